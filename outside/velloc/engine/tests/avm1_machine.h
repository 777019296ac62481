#pragma once
// A small AVM1 machine for the tests, written apart from the engine's compiler so that it
// checks the byte code against the format rather than against the compiler's own idea of
// it. It runs the actions the engine writes; any other action fails the run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace avm1 {

using Bytes = std::vector<std::uint8_t>;

struct Object;
using ObjectPtr = std::shared_ptr<Object>;

struct Value {
  enum class Kind { Undefined, Null, Boolean, Number, String, Object };
  Kind kind = Kind::Undefined;
  bool boolean = false;
  double number = 0;
  std::u16string text;  // UTF-16 units, as the player holds strings
  ObjectPtr object;

  static Value Text(std::u16string units);
  static Value Of(ObjectPtr object);
  static Value Number(double number);
  static Value Boolean(bool value);
};

struct Object {
  std::map<std::u16string, Value> members;
  // A function defined by the byte code: its body and the scope chain it was defined in.
  std::string functionName;
  Bytes body;
  std::vector<std::u16string> parameters;
  std::vector<ObjectPtr> scope;
  bool isFunction = false;
  // A function of the host, with `this` and the arguments.
  std::function<Value(const ObjectPtr& self, const std::vector<Value>& arguments)> native;
};

class CError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class CMachine {
public:
  CMachine();
  // Functions hold the scope they were defined in, which holds them: the cycles are cut here.
  ~CMachine();
  CMachine(const CMachine&) = delete;
  CMachine& operator=(const CMachine&) = delete;

  // Runs the body of a DoAction tag on the timeline.
  void RunFrame(const Bytes& actions);
  // Calls a function value with `this` and the arguments.
  Value Call(const Value& function, const ObjectPtr& self, const std::vector<Value>& arguments);

  ObjectPtr global = std::make_shared<Object>();
  ObjectPtr timeline = std::make_shared<Object>();
  bool stopped = false;
  std::vector<std::pair<std::string, std::string>> urls;  // GetURL: url, target

private:
  Value Run(const Bytes& code, std::vector<ObjectPtr> scope, const ObjectPtr& self, const ObjectPtr& activation);
};

// The actions of a DoAction body, one line each: "Push \"s\"", "GetVariable", "If +12" ...
std::vector<std::string> Disassemble(const Bytes& actions);

// The DoAction bodies of an uncompressed movie's main timeline, in file order, with the
// frame each belongs to.
struct FrameActions {
  int frame = 0;
  Bytes actions;
};
std::vector<FrameActions> DoActionTags(const Bytes& swf);

std::u16string U16(const std::string& ascii);
std::string Narrow(const std::u16string& units);  // ASCII only, for messages

}  // namespace avm1
