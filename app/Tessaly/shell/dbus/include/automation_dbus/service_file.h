#pragma once
// The bus service file that lets the session bus start the program for its first client:
// $XDG_DATA_HOME/dbus-1/services/com.torvane.Tessaly6.service, whose Exec line names the
// program by its real path with "--automation". "--regserver" writes it, "--unregserver"
// removes it.

#include <string>

namespace automation_dbus {

// Where the file goes for this user; empty when no data folder can be named (neither an
// absolute XDG_DATA_HOME nor HOME).
std::string ServiceFilePath();

// The file's text for a program at that absolute path.
std::string ServiceFileText(const std::string& program);

// Writes the file for the program (made absolute and real first), replacing an earlier one
// whole. False with a message when it cannot.
bool WriteServiceFile(const std::string& program, std::string& error);
// Removes the file; one that is not there is no failure.
bool RemoveServiceFile(std::string& error);

// The two modes of the program: 0 on success, else 1 with a line on the error stream.
int RunRegisterMode(const std::string& program);
int RunUnregisterMode();

}  // namespace automation_dbus
