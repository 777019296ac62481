#pragma once
// The two kinds of optional member of the quiz model. A property the quiz XML may leave out
// is a value with a defined flag (Has, Get, Set, Reset); a slide's or an answer's media is a
// non-owning reference to an asset that one of the quiz's asset lists owns (Has, Get, Set,
// Remove). Each owner passes its own texts for the failures.

#include <stdexcept>

namespace libquizdom {

template <typename T>
class COptionalValue {
public:
  bool Has() const { return defined_; }
  // std::logic_error with the message when undefined.
  const T& Get(const char* undefined_message) const
  {
    if (!defined_) throw std::logic_error(undefined_message);
    return value_;
  }
  void Set(const T& value)
  {
    value_ = value;
    defined_ = true;
  }
  // The stored value stays where no Get reaches it.
  void Reset() { defined_ = false; }

private:
  T value_{};
  bool defined_ = false;
};

template <typename T>
class COptionalReference {
public:
  bool Has() const { return target_ != nullptr; }
  // std::logic_error with the message when nothing is set.
  T& Get(const char* unset_message) const
  {
    if (!target_) throw std::logic_error(unset_message);
    return *target_;
  }
  // std::invalid_argument with the message for a null pointer; the previous reference stays.
  void Set(T* target, const char* null_message)
  {
    if (!target) throw std::invalid_argument(null_message);
    target_ = target;
  }
  void Remove() { target_ = nullptr; }

private:
  T* target_ = nullptr;
};

}  // namespace libquizdom
