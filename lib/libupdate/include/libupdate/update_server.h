#pragma once
// Where the update manifest is asked for, and as whom. These are installation settings:
// the server and the user name in the machine hive, the password, protected, in the
// user's own hive; none is built into the program.

#include <string>

namespace libupdate {

struct CUpdateServer {
  std::string url;       // an https URL, optionally with a port and a path prefix
  std::string user;      // empty: no credentials are sent
  std::string password;  // wiped when the object goes

  CUpdateServer() = default;
  CUpdateServer(const CUpdateServer&) = default;
  CUpdateServer& operator=(const CUpdateServer&) = default;
  ~CUpdateServer();
};

// "Software\Torvane\Free Examora 6\Update", below HKEY_LOCAL_MACHINE ("Server", "User")
// and HKEY_CURRENT_USER ("Password", protected).
std::wstring GetUpdateServerKey();

// The values as they stand now; missing ones are empty.
CUpdateServer ReadUpdateServer();

}  // namespace libupdate
