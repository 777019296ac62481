#pragma once
// The uploader program's work, apart from its process: reading its command line and the FTP
// folder the publisher left, sending that folder to the FTP account, and handing an archive
// to the desktop's mail program.
//
// Command line: the mode (0 FTP, 1 e-mail), then each text as the hexadecimal digits of its
// UTF-16 units.
//   0: configuration file, host, remote path, port[, user]. The configuration file lists the
//      files to send (the publisher's binary file list); the password, when there is one, is
//      in "ftpUploaderPassword" beside it (mode 0600), read and deleted at once.
//   1: archive, its file name, subject, body, recipient.

#include <cstdint>
#include <string>
#include <vector>

namespace uploader {

struct CFtpJob {
  std::wstring config;
  std::wstring host;
  std::wstring path;
  std::uint16_t port = 21;
  std::wstring user;
};

struct CMailJob {
  std::wstring archive;
  std::wstring name;
  std::wstring subject;
  std::wstring body;
  std::wstring recipient;
};

struct CJob {
  int mode = -1;
  CFtpJob ftp;
  CMailJob mail;
};

// The arguments after the program's name. False with the reason for anything else.
bool ParseArguments(const std::vector<std::string>& arguments, CJob& job, std::string& error);

// The file list: per file its length in UTF-16 units (4 bytes, little-endian), then the
// units and a terminating zero unit. False with the reason for a damaged list.
bool ReadFileList(const std::string& bytes, std::vector<std::wstring>& files, std::string& error);

// Sends every listed file to the account's folder under its path relative to the
// configuration file's folder. Every listed file must be a regular file inside it; nothing is
// sent otherwise. False with the reason when anything fails. However it ends, it removes what
// it was handed and nothing else: the password file at once, the configuration file (when it
// has its name, "ftpUploaderConfig.cfg") and the listed files, unless the list was refused.
// It never removes a folder: the configuration's folder and its other files stay.
bool RunFtp(const CFtpJob& job, std::string& error);

// Hands subject, attachment and recipient to the mail program (TESSALY_MAIL_PROGRAM, else
// "xdg-email") as its argv and waits for it; false with the reason when it cannot start or
// fails. The archive stays: the mail program reads it later.
bool RunMail(const CMailJob& job, std::string& error);

// Parses and runs; the process's exit code: 0 done, 1 failed, 2 bad command line.
int Run(const std::vector<std::string>& arguments, std::string& error);

}  // namespace uploader
