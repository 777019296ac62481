/*
 * Reads a command's arguments in one pass into positional arguments and a map of option values,
 * which the getters then look up by name. Wrong input ends in a thrown UsageError. Two helpers
 * stand apart from this: one makes a path absolute or throws CallFailure, the other folds text
 * onto one line.
 */
#include "arguments.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace automation_client {
namespace {

namespace fs = std::filesystem;

// The result points into specs, so it is good only as long as that vector is unchanged.
const OptionSpec* FindSpec(const std::vector<OptionSpec>& specs, const std::string& name)
{
  for (const OptionSpec& spec : specs) {
    if (spec.name == name || std::find(spec.aliases.begin(), spec.aliases.end(), name) != spec.aliases.end())
      return &spec;
  }
  return nullptr;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs)
{
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are too short to be options and count as positional.
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      help_ = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) throw UsageError{"unknown option " + arg};
    const std::size_t equals = arg.find('=');
    // For "--out=a=b" the first '=' is at 5, so the name is the 3 characters "out" and the value
    // is "a=b".
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* spec = FindSpec(specs, name);
    if (spec == nullptr) throw UsageError{"unknown option --" + name};
    if (!spec->takesValue) {
      if (equals != std::string::npos) throw UsageError{"--" + name + " takes no value"};
      // Stored under the main name even when an alias was typed, so getters must ask for the main
      // name. A repeated option overwrites the earlier value.
      values_[spec->name] = "";
      continue;
    }
    if (equals != std::string::npos) {
      values_[spec->name] = arg.substr(equals + 1);
    } else {
      if (i + 1 >= args.size()) throw UsageError{"--" + name + " needs a value"};
      // The next argument is taken as it is, even when it begins with a dash.
      values_[spec->name] = args[++i];
    }
  }
}

bool Arguments::Has(const std::string& name) const { return values_.count(name) != 0; }

// Throws std::out_of_range for an option that was not given, so check Has first or use Optional.
const std::string& Arguments::Value(const std::string& name) const { return values_.at(name); }

std::optional<std::string> Arguments::Optional(const std::string& name) const
{
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::uint32_t Arguments::Number(const std::string& name) const
{
  const std::string& text = Value(name);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" is caught by the end check
  // and 4294967296 by the error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw UsageError{"--" + name + " needs a whole number from 0 to 4294967295, not \"" + text + "\""};
  return value;
}

std::string Absolute(const std::string& path)
{
  if (path.empty()) throw CallFailure{"an empty path names no file"};
  // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without looking at links on
  // disk.
  if (path.front() == '/') return fs::path(path).lexically_normal().string();
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error)
    throw CallFailure{"cannot make " + path + " absolute: the current folder is gone (" + error.message() + ")"};
  return (current / path).lexically_normal().string();
}

std::string OneLine(const std::string& text)
{
  std::string line;
  bool breaking = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      breaking = true;
      continue;
    }
    // The blank is written only when another character follows, so breaks at either end vanish:
    // "a\r\n\nb\n" gives "a b".
    if (breaking && !line.empty() && line.back() != ' ') line += ' ';
    breaking = false;
    line += c;
  }
  return line;
}

}  // namespace automation_client
