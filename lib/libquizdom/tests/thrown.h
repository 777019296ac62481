#pragma once
// What an action throws, told apart by class, for tables of failure cases.

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace quizdom_test {

enum class Kind { Nothing, LogicError, InvalidArgument, OutOfRange, RuntimeError, Other };

struct Thrown {
  Kind kind = Kind::Nothing;
  std::string message;
  bool operator==(const Thrown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Thrown& thrown)
{
  static const char* const names[] = {"nothing", "logic_error", "invalid_argument", "out_of_range", "runtime_error",
                                      "other"};
  return out << names[static_cast<int>(thrown.kind)] << " \"" << thrown.message << "\"";
}

// The most derived of the standard classes the model uses.
inline Thrown ThrownBy(const std::function<void()>& action)
{
  try {
    action();
  } catch (const std::invalid_argument& e) {
    return {Kind::InvalidArgument, e.what()};
  } catch (const std::out_of_range& e) {
    return {Kind::OutOfRange, e.what()};
  } catch (const std::logic_error& e) {
    return {Kind::LogicError, e.what()};
  } catch (const std::runtime_error& e) {
    return {Kind::RuntimeError, e.what()};
  } catch (const std::exception& e) {
    return {Kind::Other, e.what()};
  }
  return {};
}

}  // namespace quizdom_test
