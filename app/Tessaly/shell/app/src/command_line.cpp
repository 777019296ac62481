#include "shell_app/command_line.h"

#include <cstdlib>
#include <memory>

#include <kmtutils/unicode.h>

namespace shell_app {
namespace {

struct SwitchName {
  const char* name;
  ECommand command;
  bool perUser;
};

constexpr SwitchName kSwitches[] = {
    {"regserver", ECommand::Register, false},         {"register", ECommand::Register, false},
    {"regserverperuser", ECommand::Register, true},   {"registerperuser", ECommand::Register, true},
    {"unregserver", ECommand::Unregister, false},     {"unregister", ECommand::Unregister, false},
    {"unregserverperuser", ECommand::Unregister, true}, {"unregisterperuser", ECommand::Unregister, true},
    {"embedding", ECommand::Automation, false},       {"automation", ECommand::Automation, false},
};

const SwitchName* FindSwitch(const std::string& name)
{
  for (const SwitchName& known : kSwitches)
    if (name == known.name) return &known;
  return nullptr;
}

// Whether the argument is a switch, with its known name when it has one. "-" and "--" always
// start a switch; "/" only a known one, since an absolute path starts with it too.
bool SwitchOf(const std::string& argument, const SwitchName*& known)
{
  std::size_t start = 0;
  if (argument.rfind("--", 0) == 0)
    start = 2;
  else if (!argument.empty() && (argument[0] == '/' || argument[0] == '-'))
    start = 1;
  else
    return false;
  std::string name;
  for (const char c : argument.substr(start)) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  known = FindSwitch(name);
  return known != nullptr || argument[0] == '-';
}

// An existing file's absolute path with links resolved; empty for anything that does not exist.
std::wstring AbsoluteExistingPath(const std::string& argument)
{
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(argument.c_str(), nullptr), &std::free);
  return resolved ? kmtutils::DecodeUtf8(resolved.get()) : std::wstring();
}

}  // namespace

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments)
{
  CCommandLineInfo info;
  bool fileSeen = false;
  for (const std::string& argument : arguments) {
    const SwitchName* known = nullptr;
    if (SwitchOf(argument, known)) {
      if (known != nullptr) {
        info.command = known->command;
        info.perUser = known->perUser;
      }
    } else if (!fileSeen) {
      fileSeen = true;
      info.fileName = AbsoluteExistingPath(argument);
    }
  }
  return info;
}

}  // namespace shell_app
