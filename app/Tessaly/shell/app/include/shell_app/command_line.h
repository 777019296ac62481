#pragma once
// The program's command line: switches start with "/", "-" or "--" and are matched without
// regard to case; the first other argument is the quiz file. An argument that starts with "/"
// and names no known switch is a path, as absolute paths start with "/" here.

#include <string>
#include <vector>

namespace shell_app {

enum class ECommand {
  Start,       // the interactive start
  Register,    // "Regserver", "Register" and their "PerUser" forms
  Unregister,  // "Unregserver", "Unregister" and their "PerUser" forms
  Automation,  // "Embedding", "Automation": a server for automation clients
};

struct CCommandLineInfo {
  ECommand command = ECommand::Start;
  // Registration is machine-wide either way; the flag is only carried to the bus.
  bool perUser = false;
  // The file argument made absolute with links resolved; empty when none was given or it
  // names nothing that exists.
  std::wstring fileName;
};

// The arguments after the program's name. Unknown "-" and "--" switches are ignored; of
// several command switches the last one counts.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace shell_app
