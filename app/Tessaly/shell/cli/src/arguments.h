#pragma once
// The command line of one command: its options in the long forms of a Unix tool, its
// positional arguments, and the two kinds of failure a command ends with before or besides
// the server's: a wrong command line (exit status 2) and a call that cannot be made (1).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace automation_client {

// A wrong command line: the command's usage is shown and the status is 2.
struct UsageError {
  std::string text;
};

// A call that cannot be made or did not succeed on this side (a path that cannot be made
// absolute, a file that cannot be read): one line and status 1.
struct CallFailure {
  std::string text;
};

// One option a command takes: "--name VALUE" (or "--name=VALUE") when it takes a value,
// else a switch. Aliases are older spellings that name the same option.
struct OptionSpec {
  std::string name;
  bool takesValue = false;
  std::vector<std::string> aliases;
};

class Arguments {
public:
  // Reads the arguments after the command's name; "--" ends the options. Throws UsageError
  // for an unknown option or a value that is missing.
  Arguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Has(const std::string& name) const;
  const std::string& Value(const std::string& name) const;
  std::optional<std::string> Optional(const std::string& name) const;
  // The option's value as an unsigned 32-bit number; UsageError for anything else.
  std::uint32_t Number(const std::string& name) const;
  bool Help() const { return help_; }

private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
  bool help_ = false;
};

// The path made absolute against the current folder, as the server takes only absolute
// paths. CallFailure for an empty path or when the current folder is gone.
std::string Absolute(const std::string& path);

// The text on one line: each run of line breaks becomes one blank.
std::string OneLine(const std::string& text);

}  // namespace automation_client
