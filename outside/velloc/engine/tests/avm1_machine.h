#pragma once
// A small AVM1 machine for the tests, written apart from the engine's compiler so that it
// checks the byte code against the format rather than against the compiler's own idea of
// it. It runs the actions the engine writes; any other action fails the run.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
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

struct Constants {
  std::vector<std::u16string> strings;
};

struct Object {
  std::map<std::u16string, Value> members;
  std::set<std::u16string> hidden;  // left out of for-in
  std::map<std::u16string, std::pair<Value, Value>> properties;  // addProperty: getter, setter
  std::vector<ObjectPtr> interfaces;                              // ImplementsOp, on a prototype
  bool isArray = false;
  // The super object of a method: members from the base prototype, called on `superThis`.
  bool isSuper = false;
  ObjectPtr superHome, superThis;
  Value superConstructor;
  // A function defined by the byte code: its body, the scope chain and constant pool it was
  // defined with, and for DefineFunction2 its registers.
  std::string functionName;
  Bytes body;
  std::vector<std::u16string> parameters;
  std::vector<std::uint8_t> parameterRegisters;
  std::vector<ObjectPtr> scope;
  std::shared_ptr<Constants> constants;
  bool isFunction = false;
  bool function2 = false;
  std::uint8_t registerCount = 0;
  std::uint16_t flags = 0;
  // A function of the host, with `this` and the arguments.
  std::function<Value(const ObjectPtr& self, const std::vector<Value>& arguments)> native;
};

class CError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A value thrown by the script and not caught.
class CThrown : public CError {
public:
  explicit CThrown(Value value) : CError("a value was thrown and not caught"), value(std::move(value)) {}
  Value value;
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
  // As Call, for a method found on `home` (the object or prototype that holds it), which its
  // `super` starts above.
  Value CallMethod(const Value& function, const ObjectPtr& self, const std::vector<Value>& arguments, const ObjectPtr& home);

  ObjectPtr global = std::make_shared<Object>();
  ObjectPtr timeline = std::make_shared<Object>();
  bool stopped = false;
  std::vector<std::pair<std::string, std::string>> urls;  // GetURL and GetURL2: url, target
  std::vector<std::string> timelineActions;                // play, gotoFrame 3, startDrag ...
  std::vector<std::u16string> traces;
  int swfVersion = 8;

  // A value as the player writes it in a trace.
  static std::u16string ToText(const Value& v);

private:
  struct Frame;
  Value Run(const Bytes& code, Frame& frame, bool* returned);
  Value GetMember(const Value& object, const std::u16string& name, ObjectPtr* home = nullptr);
  void SetMember(const ObjectPtr& object, const std::u16string& name, Value value);
  ObjectPtr NewArray(const std::vector<Value>& items);
  Value globalRegisters_[4];
  std::vector<ObjectPtr> made_;  // every object made, for the cycle cut
};

// The actions of a DoAction body, one line each: "Push \"s\"", "GetVariable", "If +12" ...
// Constants are shown as the strings they stand for.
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
std::string Utf8(const std::u16string& units);

}  // namespace avm1
