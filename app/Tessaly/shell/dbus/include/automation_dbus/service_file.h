#pragma once
// The bus service file that lets the session bus start the program for its first client:
// $XDG_DATA_HOME/dbus-1/services/com.torvane.Tessaly6.service, whose Exec line names the
// program by its real path with "--automation". "--regserver" writes it, "--unregserver"
// removes it.

#include <string>
#include <vector>

namespace automation_dbus {

// Where the file goes for this user; empty when no data folder can be named (neither an
// absolute XDG_DATA_HOME nor HOME).
std::string ServiceFilePath();

// The service files of the name that the session bus reads, in its order: the user's, then
// one in each folder of XDG_DATA_DIRS ("/usr/local/share:/usr/share" when unset). The first
// one that exists is the one the bus uses.
std::vector<std::string> ServiceFileCandidates();

// The program that a service file's Exec line names, unquoted as the bus splits it; empty
// when the text has no Exec line.
std::string ExecProgram(const std::string& serviceFileText);

// The file's text for a program at that absolute path.
std::string ServiceFileText(const std::string& program);

// Writes the file for the program (made absolute and real first), replacing an earlier one
// whole. False with a message when it cannot.
bool WriteServiceFile(const std::string& program, std::string& error);
// Removes the file; one that is not there is no failure.
bool RemoveServiceFile(std::string& error);

// Writes the user's file for the program unless the file the bus would use names a program
// that exists: the program's first start makes it reachable without a step of the user's.
// True when it wrote the file; a file it cannot write is a line on the error stream.
bool OfferServiceFile(const std::string& program);

// The two modes of the program: 0 on success, else 1 with a line on the error stream.
int RunRegisterMode(const std::string& program);
int RunUnregisterMode();

}  // namespace automation_dbus
