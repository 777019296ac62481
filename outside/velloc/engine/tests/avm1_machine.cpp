/*
 * Runs AVM1 bytecode on a small stack machine and records what a script asks of the player
 * (timeline commands, URLs, traces) in lists instead of carrying it out. RunFrame and CallMethod
 * build a Frame and pass it to Run, which decodes one action at a time and re-enters CallMethod
 * for script calls, getters and setters. Objects are member maps linked by "__proto__", and those
 * the machine creates are also kept in made_ so that the destructor can break their cycles.
 * Malformed bytecode throws CError, while a script's own throw travels as CThrown. Disassemble and
 * DoActionTags need no machine and work on bytes alone.
 */
#include "avm1_machine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace avm1 {

// This maker and the three below set kind and the one field that goes with it, leaving the others
// at their defaults. The destructor relies on this when it tests value.object without looking at
// kind.
Value Value::Text(std::u16string units)
{
  Value v;
  v.kind = Kind::String;
  v.text = std::move(units);
  return v;
}

Value Value::Of(ObjectPtr object)
{
  Value v;
  v.kind = Kind::Object;
  v.object = std::move(object);
  return v;
}

Value Value::Number(double number)
{
  Value v;
  v.kind = Kind::Number;
  v.number = number;
  return v;
}

Value Value::Boolean(bool value)
{
  Value v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}

// Widens byte by byte with no decoding, so the input must be plain ASCII, as the literals and
// number texts passed here are.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Lossy on purpose of output: a unit from 0x80 up becomes '?', so a surrogate pair gives two of
// them. Use Utf8 where the real text matters, as the URL actions do.
std::string Narrow(const std::u16string& units)
{
  std::string out;
  for (char16_t c : units) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

namespace {

// Reads the fields of one action.
class CCursor {
public:
  // Keeps a reference to the bytes, so they must outlive the cursor. The end is not compared with
  // the size of the bytes; callers pass the next field of an Action, which ReadAction has already
  // checked.
  CCursor(const Bytes& bytes, std::size_t pos, std::size_t end) : bytes_(bytes), pos_(pos), end_(end) {}

  std::uint8_t U8()
  {
    Need(1);
    return bytes_[pos_++];
  }
  // Little-endian: the bytes 34 12 give 0x1234.
  std::uint16_t U16()
  {
    Need(2);
    const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32()
  {
    // The low half is read in a statement of its own because the two operands of | have no fixed
    // order of evaluation, and each read moves pos_.
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  // A zero-terminated string: UTF-8 whose three-byte forms may carry a lone surrogate half.
  std::u16string String()
  {
    std::u16string out;
    for (;;) {
      // The terminating zero is consumed too, so the next read starts at the following field. A
      // string without one runs into the check in Need and throws.
      const std::uint8_t lead = U8();
      if (lead == 0) return out;
      std::uint32_t code = 0;
      // The number of continuation bytes still to come; each adds six bits to code.
      int extra = 0;
      if (lead < 0x80)
        code = lead;
      else if ((lead & 0xE0) == 0xC0)
        code = lead & 0x1F, extra = 1;
      else if ((lead & 0xF0) == 0xE0)
        code = lead & 0x0F, extra = 2;
      else if ((lead & 0xF8) == 0xF0)
        code = lead & 0x07, extra = 3;
      else
        throw CError("bad UTF-8 lead byte in a string");
      for (int i = 0; i < extra; ++i) {
        const std::uint8_t next = U8();
        if ((next & 0xC0) != 0x80) throw CError("bad UTF-8 continuation in a string");
        code = (code << 6) | (next & 0x3F);
      }
      // Codes above 16 bits become a surrogate pair. For F0 9F 98 80 the code is 0x1F600; less
      // 0x10000 that is 0xF600, whose top bits 0x3D give 0xD83D and whose low ten bits 0x200 give
      // 0xDE00.
      if (code >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        // A surrogate half that came as its own three-byte form passes through here unchanged, and
        // Utf8 writes it back in the same form.
        out += static_cast<char16_t>(code);
      }
    }
  }
  std::size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }

private:
  void Need(std::size_t n) const
  {
    // Checked before the bytes are touched, so a failed read throws without moving pos_ or reading
    // outside the action.
    if (pos_ + n > end_) throw CError("an action runs past its end");
  }
  const Bytes& bytes_;
  std::size_t pos_, end_;
};

struct Action {
  std::uint8_t code = 0;
  std::size_t fields = 0;  // where the fields start
  std::size_t length = 0;  // of the fields
  std::size_t next = 0;    // the action after this one
};

// Splits the action at pc into its parts and guarantees to callers that fields and next both lie
// within the code. Code that follows the action, such as a function body or try blocks, is not
// part of length.
Action ReadAction(const Bytes& code, std::size_t pc)
{
  if (pc >= code.size()) throw CError("the code runs past its end without ActionEnd");
  Action a;
  a.code = code[pc];
  a.fields = pc + 1;
  // Codes from 0x80 up carry a two-byte length; lower ones have no fields, so fields equals next.
  // With 99 02 00 at pc 10, fields is 13, length 2 and next 15.
  if (a.code >= 0x80) {
    if (pc + 3 > code.size()) throw CError("an action header runs past the end");
    a.length = static_cast<std::size_t>(code[pc + 1] | (code[pc + 2] << 8));
    a.fields = pc + 3;
  }
  a.next = a.fields + a.length;
  if (a.next > code.size()) throw CError("an action runs past the end of the code");
  return a;
}

// The values of one Push; constants and registers are read through the functions given.
std::vector<Value> PushedValues(const Bytes& code, const Action& a, const std::function<Value(std::size_t)>& constant,
                                const std::function<Value(std::uint8_t)>& reg)
{
  // Values are kept in the order they are encoded, so the last one ends up on top of the stack
  // when Run pushes them.
  std::vector<Value> values;
  CCursor c(code, a.fields, a.next);
  while (!c.AtEnd()) {
    const std::uint8_t type = c.U8();
    switch (type) {
      case 0: values.push_back(Value::Text(c.String())); break;
      case 1: {
        const std::uint32_t bits = c.U32();
        float f;
        // Copying the bits reinterprets them as a float without breaking aliasing rules; the float
        // is then widened to a double.
        std::memcpy(&f, &bits, 4);
        values.push_back(Value::Number(f));
        break;
      }
      case 2: {
        Value null;
        null.kind = Value::Kind::Null;
        values.push_back(null);
        break;
      }
      case 3: values.push_back(Value{}); break;
      case 4: values.push_back(reg(c.U8())); break;
      case 5: values.push_back(Value::Boolean(c.U8() != 0)); break;
      case 6: {
        // A double is stored with its high word first, though each word is itself little-endian.
        // The number 1 is therefore 00 00 F0 3F 00 00 00 00.
        const std::uint64_t high = c.U32();
        const std::uint64_t low = c.U32();
        const std::uint64_t bits = (high << 32) | low;
        double d;
        std::memcpy(&d, &bits, 8);
        values.push_back(Value::Number(d));
        break;
      }
      // The cast to a signed type comes before the widening, so FF FF FF FF is -1 and not
      // 4294967295.
      case 7: values.push_back(Value::Number(static_cast<std::int32_t>(c.U32()))); break;
      // Types 8 and 9 differ in the width of the index: one byte reaches the first 256 constants,
      // two bytes the rest of the pool.
      case 8: values.push_back(constant(c.U8())); break;
      case 9: values.push_back(constant(c.U16())); break;
      default: throw CError("push type " + std::to_string(type) + " is not expected");
    }
  }
  return values;
}

// Formats a number with at most 15 significant digits, so 0.1 + 0.2 shows as 0.3. Array elements
// are stored under this text as well (see Key), so a change here also changes how they are found.
std::string NumberText(double d)
{
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Catches negative zero too, which the format below would print as "-0".
  if (d == 0) return "0";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  std::string s = buffer;
  // "1e-07" is written "1e-7" by the player.
  const auto e = s.find('e');
  if (e != std::string::npos) {
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
    // The exponent has a sign in printf output even when positive, so its first character can be
    // split off without a test; 1e+20 keeps its plus.
    const char sign = exponent[0];
    exponent = exponent.substr(1);
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    s = mantissa + "e" + sign + exponent;
  }
  return s;
}

// Text for listings: strings are quoted and narrowed, and objects are not looked into. ToText also
// uses it for null and booleans, so those words are visible to scripts.
std::string Describe(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::Undefined: return "undefined";
    case Value::Kind::Null: return "null";
    case Value::Kind::Boolean: return v.boolean ? "true" : "false";
    case Value::Kind::Number: return NumberText(v.number);
    case Value::Kind::String: return "\"" + Narrow(v.text) + "\"";
    case Value::Kind::Object: return "object";
  }
  return "?";
}

// Names for the listing made by Disassemble. Run does not consult this table, so a new action
// needs an entry here and a case there; without the entry it is listed as Unknown.
const std::map<std::uint8_t, std::string>& Names()
{
  static const std::map<std::uint8_t, std::string> kNames = {
      {0x00, "End"},          {0x04, "NextFrame"},     {0x05, "PrevFrame"},      {0x06, "Play"},
      {0x07, "Stop"},         {0x0B, "Subtract"},      {0x0C, "Multiply"},       {0x0D, "Divide"},
      {0x12, "Not"},          {0x17, "Pop"},           {0x18, "ToInteger"},      {0x1C, "GetVariable"},
      {0x1D, "SetVariable"},  {0x24, "CloneSprite"},   {0x25, "RemoveSprite"},   {0x26, "Trace"},
      {0x27, "StartDrag"},    {0x28, "EndDrag"},       {0x2A, "Throw"},          {0x2C, "ImplementsOp"},
      {0x30, "RandomNumber"}, {0x69, "Extends"},
      {0x34, "GetTime"},      {0x3A, "Delete"},        {0x3B, "Delete2"},        {0x3C, "DefineLocal"},
      {0x3D, "CallFunction"}, {0x3E, "Return"},        {0x3F, "Modulo"},         {0x40, "NewObject"},
      {0x41, "DefineLocal2"}, {0x42, "InitArray"},     {0x43, "InitObject"},     {0x44, "TypeOf"},
      {0x45, "TargetPath"},   {0x47, "Add2"},          {0x48, "Less2"},          {0x49, "Equals2"},
      {0x4A, "ToNumber"},     {0x4B, "ToString"},      {0x4C, "PushDuplicate"},  {0x4D, "StackSwap"},
      {0x4E, "GetMember"},    {0x4F, "SetMember"},     {0x50, "Increment"},      {0x51, "Decrement"},
      {0x52, "CallMethod"},   {0x53, "NewMethod"},     {0x54, "InstanceOf"},     {0x55, "Enumerate2"},
      {0x60, "BitAnd"},       {0x61, "BitOr"},         {0x62, "BitXor"},         {0x63, "BitLShift"},
      {0x64, "BitRShift"},    {0x65, "BitURShift"},    {0x66, "StrictEquals"},   {0x67, "Greater"},
      {0x81, "GotoFrame"},    {0x83, "GetURL"},        {0x87, "StoreRegister"},  {0x88, "ConstantPool"},
      {0x8C, "GotoLabel"},    {0x8E, "DefineFunction2"}, {0x8F, "Try"},         {0x96, "Push"},
      {0x99, "Jump"},         {0x9A, "GetURL2"},       {0x9B, "DefineFunction"}, {0x9D, "If"},
      {0x9F, "GotoFrame2"}};
  return kNames;
}

// A string counts as true whenever it has a character, so "0" and "false" are both true. Objects
// are true even when they are empty arrays.
bool ToBoolean(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::Undefined:
    case Value::Kind::Null: return false;
    case Value::Kind::Boolean: return v.boolean;
    case Value::Kind::Number: return v.number != 0 && !std::isnan(v.number);
    case Value::Kind::String: return !v.text.empty();  // SWF 7 and later
    case Value::Kind::Object: return true;
  }
  return false;
}

// Turns text into a number with the whole text required to parse. SetMember also uses it to tell
// array indexes from other names, relying on NaN for names such as "push".
double TextToNumber(const std::u16string& text)
{
  // Units outside ASCII become '?', which no number contains, so such text ends as NaN.
  std::string s = Narrow(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank or empty text is NaN here, not 0.
  if (first == std::string::npos) return std::nan("");
  s = s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
  // Hexadecimal is parsed as an integer after the prefix, so "0x1F" gives 31; leftover characters
  // make it NaN.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str() + 2, &end, 16);
    return *end ? std::nan("") : static_cast<double>(v);
  }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // Trailing text such as the px in "12px" leaves end short of the terminator. The other tests
  // turn away words that strtod itself takes as numbers, such as "inf" and "Infinity".
  if (*end || s == "inf" || s == "nan" || s.find("nfinity") != std::string::npos) return std::nan("");
  return v;
}

// Undefined and objects give NaN. An object is not turned into text first, so callers that want
// that, such as Equals and Less, pass it through Primitive beforehand.
double ToNumber(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::Number: return v.number;
    case Value::Kind::Boolean: return v.boolean ? 1 : 0;
    case Value::Kind::Null: return 0;  // null is 0 in AVM1 arithmetic of SWF 7
    case Value::Kind::String: return TextToNumber(v.text);
    default: return std::nan("");
  }
}

// Wraps a number into 32 bits for the bit actions. 4294967295 becomes -1, 2147483648 becomes
// -2147483648, and NaN and the infinities become 0.
std::int32_t ToInt32(double d)
{
  if (!std::isfinite(d)) return 0;
  // Reducing modulo 2^32 before the integer casts matters, since casting a double that is out of
  // range is undefined. A negative remainder is lifted by 2^32, so -1 is cast as 4294967295.
  const double m = std::fmod(std::trunc(d), 4294967296.0);
  const auto u = static_cast<std::uint32_t>(static_cast<std::int64_t>(m < 0 ? m + 4294967296.0 : m));
  return static_cast<std::int32_t>(u);
}

// Objects become text through ToText; no script method such as toString is run. An array holding
// the number 5 therefore becomes "5".
Value Primitive(const Value& v)
{
  if (v.kind != Value::Kind::Object) return v;
  return Value::Text(CMachine::ToText(v));
}

// Abstract equality.
bool Equals(const Value& a, const Value& b)
{
  const auto nullish = [](const Value& v) { return v.kind == Value::Kind::Undefined || v.kind == Value::Kind::Null; };
  // Null and undefined equal each other and nothing else. This must come before the numeric
  // comparison, where null would count as 0 and equal the number 0.
  if (nullish(a) || nullish(b)) return nullish(a) && nullish(b);
  if (a.kind == b.kind) {
    switch (a.kind) {
      case Value::Kind::Boolean: return a.boolean == b.boolean;
      case Value::Kind::Number: return a.number == b.number;
      case Value::Kind::String: return a.text == b.text;
      case Value::Kind::Object: return a.object == b.object;
      default: return true;
    }
  }
  // Primitive yields a string, so the recursion ends after at most one step for each side.
  if (a.kind == Value::Kind::Object) return Equals(Primitive(a), b);
  if (b.kind == Value::Kind::Object) return Equals(a, Primitive(b));
  // Mixed kinds meet as numbers: true equals "1" because both give 1, and text that is no number
  // equals nothing, as NaN differs from itself.
  return ToNumber(a) == ToNumber(b);
}

// With the kinds already equal, Equals converts nothing. The test on kind is also what keeps null
// and undefined apart.
bool StrictEquals(const Value& a, const Value& b)
{
  if (a.kind != b.kind) return false;
  return Equals(a, b);
}

// a < b: true, false or undefined (NaN).
Value Less(const Value& a0, const Value& b0)
{
  const Value a = Primitive(a0), b = Primitive(b0);
  // Two strings compare by code unit, so "10" is less than "9"; if either side is not a string,
  // both are compared as numbers.
  if (a.kind == Value::Kind::String && b.kind == Value::Kind::String) return Value::Boolean(a.text < b.text);
  const double x = ToNumber(a), y = ToNumber(b);
  if (std::isnan(x) || std::isnan(y)) return Value{};
  return Value::Boolean(x < y);
}

// Array elements live in the ordinary member map under their decimal text, so index 3 is the
// member "3".
std::u16string Key(double index) { return U16(NumberText(index)); }

}  // namespace

std::string Utf8(const std::u16string& units)
{
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t c = units[i];
    // Joins a high half with the low half after it: D83D DE00 gives 0x1F600. The increment inside
    // the expression skips the low half so that it is not written a second time; an unpaired half
    // stays as it is and takes the three-byte form below.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Works without a machine, so it cannot call script code: an object's own toString is not
// consulted. This is the conversion used for member names, traces and concatenation alike.
std::u16string CMachine::ToText(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::String: return v.text;
    case Value::Kind::Object: {
      const Object& o = *v.object;
      // Arrays are joined with commas, nested ones included. Holes, undefined and null add no text
      // but keep their comma, so 1, undefined, 3 becomes "1,,3".
      if (o.isArray) {
        std::u16string out;
        const auto length = o.members.find(u"length");
        const double n = length == o.members.end() ? 0 : length->second.number;
        for (double i = 0; i < n; ++i) {
          if (i > 0) out += u",";
          const auto item = o.members.find(Key(i));
          if (item != o.members.end() && item->second.kind != Value::Kind::Undefined && item->second.kind != Value::Kind::Null)
            out += ToText(item->second);
        }
        return out;
      }
      if (o.isFunction || o.native) return u"[type Function]";
      return u"[object Object]";
    }
    default: return U16(Describe(v) == "undefined" ? "undefined" : v.kind == Value::Kind::Number ? NumberText(v.number) : Describe(v));
  }
}

// The state of one running body. Try blocks run with the same Frame as the code around them, so
// changes to registers and constants made inside a block are seen after it.
struct CMachine::Frame {
  // Outermost scope first; lookups walk it from the back so that the innermost wins.
  std::vector<ObjectPtr> scope;
  ObjectPtr self;
  ObjectPtr activation;  // locals; none on the timeline
  // Borrowed: points at the four registers shared by the machine or at an array that CallMethod
  // keeps alive for the length of the call.
  Value* registers = nullptr;
  std::size_t registerCount = 0;
  // Empty until a ConstantPool action runs, unless the frame is a function's, which starts with
  // the pool in force where it was defined.
  std::shared_ptr<Constants> constants;
};

// Builds the built-in classes the machine offers to scripts. Array and Object must be on global
// before any script runs, because NewArray and function definitions take their prototypes from
// there.
CMachine::CMachine()
{
  // Wraps a C++ function as a callable object and enters it in made_. CallMethod hands such a
  // function the receiver and the arguments directly, with no frame, scope or registers.
  const auto native = [this](std::function<Value(const ObjectPtr&, const std::vector<Value>&)> f) {
    auto o = std::make_shared<Object>();
    o->native = std::move(f);
    made_.push_back(o);
    return Value::Of(o);
  };
  auto arrayPrototype = std::make_shared<Object>();
  made_.push_back(arrayPrototype);
  // Writes elements straight into the members, past SetMember, so it has to update length itself.
  // Pushing two values on an array of length 2 fills "2" and "3" and returns 4.
  arrayPrototype->members[u"push"] = native([](const ObjectPtr& self, const std::vector<Value>& arguments) {
    double n = self->members[u"length"].number;
    for (const Value& v : arguments) self->members[Key(n++)] = v;
    self->members[u"length"] = Value::Number(n);
    return Value::Number(n);
  });
  arrayPrototype->members[u"pop"] = native([](const ObjectPtr& self, const std::vector<Value>&) {
    const double n = self->members[u"length"].number;
    // An empty array gives undefined and keeps its length of 0.
    if (n <= 0) return Value{};
    const Value last = self->members[Key(n - 1)];
    self->members.erase(Key(n - 1));
    self->members[u"length"] = Value::Number(n - 1);
    return last;
  });
  arrayPrototype->members[u"join"] = native([](const ObjectPtr& self, const std::vector<Value>& arguments) {
    const std::u16string separator = arguments.empty() ? u"," : ToText(arguments[0]);
    std::u16string out;
    const double n = self->members[u"length"].number;
    for (double i = 0; i < n; ++i) {
      if (i > 0) out += separator;
      const Value& item = self->members[Key(i)];
      if (item.kind != Value::Kind::Undefined && item.kind != Value::Kind::Null) out += ToText(item);
    }
    return Value::Text(out);
  });
  // Sorts by text and stores the texts back, so 10, 9, 1 becomes "1", "10", "9" and the elements
  // are strings afterwards. Arguments are not read.
  arrayPrototype->members[u"sort"] = native([](const ObjectPtr& self, const std::vector<Value>&) {
    const double n = self->members[u"length"].number;
    std::vector<std::u16string> items;
    for (double i = 0; i < n; ++i) items.push_back(ToText(self->members[Key(i)]));
    std::sort(items.begin(), items.end());
    for (double i = 0; i < n; ++i) self->members[Key(i)] = Value::Text(items[static_cast<std::size_t>(i)]);
    return Value::Of(self);
  });
  // Hides the methods so that Enumerate2 does not list them for each array. It has to follow the
  // assignments above, since it covers the names present at this moment.
  for (const auto& [name, value] : arrayPrototype->members) arrayPrototype->hidden.insert(name);
  // A single number is taken as a length, giving an array with no elements; other arguments become
  // the elements. Because an object is returned, the New actions use it in place of the one they
  // had made.
  const Value arrayClass = native([this](const ObjectPtr&, const std::vector<Value>& arguments) {
    if (arguments.size() == 1 && arguments[0].kind == Value::Kind::Number) {
      ObjectPtr a = NewArray({});
      a->members[u"length"] = arguments[0];
      return Value::Of(a);
    }
    return Value::Of(NewArray(arguments));
  });
  arrayClass.object->members[u"prototype"] = Value::Of(arrayPrototype);
  global->members[u"Array"] = arrayClass;
  global->members[u"String"] = native([](const ObjectPtr&, const std::vector<Value>& arguments) {
    return Value::Text(arguments.empty() ? u"" : ToText(arguments[0]));
  });
  global->members[u"Number"] = native([](const ObjectPtr&, const std::vector<Value>& arguments) {
    return Value::Number(arguments.empty() ? 0 : ToNumber(arguments[0]));
  });
  global->members[u"isNaN"] = native([](const ObjectPtr&, const std::vector<Value>& arguments) {
    return Value::Boolean(arguments.empty() || std::isnan(ToNumber(arguments[0])));
  });
  auto objectPrototype = std::make_shared<Object>();
  made_.push_back(objectPrototype);
  // Takes a name, a getter and a setter, and stores them on the receiver, usually a prototype. The
  // getter must be an object; a setter that is not one makes the property read-only, since
  // SetMember then drops the write.
  objectPrototype->members[u"addProperty"] = native([](const ObjectPtr& self, const std::vector<Value>& arguments) {
    if (!self || arguments.size() < 3 || arguments[1].kind != Value::Kind::Object) return Value::Boolean(false);
    self->properties[ToText(arguments[0])] = {arguments[1], arguments[2]};
    return Value::Boolean(true);
  });
  objectPrototype->hidden.insert(u"addProperty");
  global->members[u"ASSetPropFlags"] = native([](const ObjectPtr&, const std::vector<Value>& arguments) {
    if (arguments.size() < 3 || arguments[0].kind != Value::Kind::Object) return Value{};
    Object& o = *arguments[0].object;
    // Bit 1 hides names from Enumerate2, and a call without it changes nothing.
    if (!(static_cast<int>(ToNumber(arguments[2])) & 1)) return Value{};
    // A null name hides the members the object has now; those added later stay visible.
    if (arguments[1].kind == Value::Kind::Null)
      for (const auto& [name, value] : o.members) o.hidden.insert(name);
    else
      o.hidden.insert(ToText(arguments[1]));
    return Value{};
  });
  // Returns undefined, so the New actions keep the plain object they made, already linked to this
  // prototype.
  const Value objectClass = native([](const ObjectPtr&, const std::vector<Value>&) { return Value{}; });
  objectClass.object->members[u"prototype"] = Value::Of(objectPrototype);
  global->members[u"Object"] = objectClass;
  auto error = std::make_shared<Object>();
  made_.push_back(error);
  error->isFunction = true;
  // Works on the receiver it is given, so a derived class that calls super with a text gets the
  // message on its own object.
  error->native = [](const ObjectPtr& self, const std::vector<Value>& arguments) {
    if (self) self->members[u"message"] = arguments.empty() ? Value::Text(u"Error") : arguments[0];
    return Value{};
  };
  auto errorPrototype = std::make_shared<Object>();
  made_.push_back(errorPrototype);
  errorPrototype->members[u"toString"] = native([](const ObjectPtr& self, const std::vector<Value>&) {
    return self ? self->members[u"message"] : Value{};
  });
  errorPrototype->hidden.insert(u"toString");
  error->members[u"prototype"] = Value::Of(errorPrototype);
  global->members[u"Error"] = Value::Of(error);
  auto math = std::make_shared<Object>();
  made_.push_back(math);
  math->members[u"floor"] = native([](const ObjectPtr&, const std::vector<Value>& a) {
    return Value::Number(std::floor(a.empty() ? std::nan("") : ToNumber(a[0])));
  });
  global->members[u"Math"] = Value::Of(math);
}

// Objects refer to one another in cycles, for example a function and the constructor link of its
// prototype, which shared pointers alone would not free. The walk visits what is reachable and
// cuts the links.
CMachine::~CMachine()
{
  std::vector<ObjectPtr> pending = made_;
  pending.push_back(global);
  pending.push_back(timeline);
  for (Value& r : globalRegisters_) r = Value{};
  std::set<Object*> seen;
  while (!pending.empty()) {
    // The local pointer keeps the object alive while its maps are cleared, even if those held the
    // last other reference.
    ObjectPtr object = std::move(pending.back());
    pending.pop_back();
    if (!object || !seen.insert(object.get()).second) continue;
    // Children are queued before the maps are cleared; the other way round their links would be
    // gone before they were visited.
    for (auto& [name, value] : object->members)
      if (value.object) pending.push_back(value.object);
    for (ObjectPtr& outer : object->scope) pending.push_back(outer);
    object->members.clear();
    object->scope.clear();
    object->properties.clear();
    object->interfaces.clear();
    object->superHome.reset();
    object->superThis.reset();
    object->superConstructor = Value{};
  }
}

// Stores a member, first looking up the prototype chain for a property with a setter. A plain
// write lands on the object itself, so a prototype's value is shadowed and not changed.
void CMachine::SetMember(const ObjectPtr& object, const std::u16string& name, Value value)
{
  ObjectPtr o = object;
  // The limit of 64 steps ends the walk if a script has made the prototype chain circular.
  for (int depth = 0; o && depth < 64; ++depth) {
    const auto property = o->properties.find(name);
    if (property != o->properties.end()) {
      // The setter runs on the object written to, while the place it was found is passed as home
      // so that super inside it resolves from there. A property without a setter swallows the
      // write.
      if (property->second.second.kind == Value::Kind::Object) CallMethod(property->second.second, object, {value}, o);
      return;
    }
    // A plain member nearer to the object hides a property further up the chain.
    if (o->members.count(name)) break;
    const auto proto = o->members.find(u"__proto__");
    if (proto == o->members.end() || proto->second.kind != Value::Kind::Object) break;
    o = proto->second.object;
  }
  Object& target = *object;
  if (target.isArray) {
    // Names that are no index, "length" among them, give NaN and fail the comparisons, so they are
    // stored like others. Writing "5" to an array of length 3 raises its length to 6 and leaves 3
    // and 4 as holes.
    const double index = TextToNumber(name);
    if (index >= 0 && index == std::floor(index) && index >= target.members[u"length"].number)
      target.members[u"length"] = Value::Number(index + 1);
  }
  target.members[name] = std::move(value);
}

// The elements are copied under the keys "0", "1" and so on; length is an ordinary member that the
// code here has to keep up to date.
ObjectPtr CMachine::NewArray(const std::vector<Value>& items)
{
  auto a = std::make_shared<Object>();
  made_.push_back(a);
  a->isArray = true;
  for (std::size_t i = 0; i < items.size(); ++i) a->members[Key(static_cast<double>(i))] = items[i];
  a->members[u"length"] = Value::Number(static_cast<double>(items.size()));
  // The link that makes push, join and the rest reachable. Hiding it and length leaves the indexes
  // as what an enumeration finds.
  a->members[u"__proto__"] = GetMember(global->members[u"Array"], u"prototype");
  a->hidden = {u"length", u"__proto__"};
  return a;
}

// Reads a member through the prototype chain, running a getter where one is found. When home is
// given it receives the object that held the member, which CallMethod needs for super; on a miss
// it is left unchanged and the result is undefined.
Value CMachine::GetMember(const Value& object, const std::u16string& name, ObjectPtr* home)
{
  if (object.kind == Value::Kind::String) {
    if (name == u"length") return Value::Number(static_cast<double>(object.text.size()));
    return Value{};
  }
  if (object.kind != Value::Kind::Object) return Value{};
  ObjectPtr o = object.object;
  ObjectPtr self = o;
  // For super the search starts above the current class, but a getter found there still runs on
  // the real receiver.
  if (o->isSuper) {
    self = o->superThis;
    o = o->superHome;
  }
  for (int depth = 0; o && depth < 64; ++depth) {
    // On one object a property wins over a plain member of the same name.
    const auto property = o->properties.find(name);
    if (property != o->properties.end()) {
      if (home) *home = o;
      return property->second.first.kind == Value::Kind::Object ? CallMethod(property->second.first, self, {}, o) : Value{};
    }
    const auto found = o->members.find(name);
    if (found != o->members.end()) {
      if (home) *home = o;
      return found->second;
    }
    const auto proto = o->members.find(u"__proto__");
    if (proto == o->members.end() || proto->second.kind != Value::Kind::Object) break;
    o = proto->second.object;
  }
  return Value{};
}

// Runs timeline code. With no activation its locals are timeline members, so they outlast the
// frame, as do the four shared registers; the constant pool does not, and the code must bring its
// own before using constants.
void CMachine::RunFrame(const Bytes& actions)
{
  Frame frame;
  // The timeline comes last and is searched first, so its variables shadow global ones.
  frame.scope = {global, timeline};
  frame.self = timeline;
  frame.registers = globalRegisters_;
  frame.registerCount = 4;
  bool returned = false;
  Run(actions, frame, &returned);
}

// For calls where no lookup found a holder. The receiver stands in as home, so super starts at the
// receiver's own prototype; without a receiver there is no class above to reach.
Value CMachine::Call(const Value& function, const ObjectPtr& self, const std::vector<Value>& arguments)
{
  return CallMethod(function, self, arguments, self ? self : nullptr);
}

// Sets up the frame for a script function and runs its body. The order matters: parameters are
// placed first and the preloaded registers after them, so a preload wins if both name the same
// register.
Value CMachine::CallMethod(const Value& function, const ObjectPtr& self, const std::vector<Value>& arguments, const ObjectPtr& home)
{
  if (function.kind != Value::Kind::Object) throw CError("a call of something that is not a function");
  const ObjectPtr& f = function.object;
  if (f->native) return f->native(self, arguments);
  if (!f->isFunction) throw CError("a call of an object that is not a function");
  // Kept in made_ because a function defined during the call holds this activation in its scope
  // after the call ends.
  auto activation = std::make_shared<Object>();
  made_.push_back(activation);
  Frame frame;
  // The scope comes from where the function was defined, not from its caller, and the new
  // activation goes innermost.
  frame.scope = f->scope;
  frame.scope.push_back(activation);
  frame.self = self;
  frame.activation = activation;
  frame.constants = f->constants;
  // At least one register, so that index 0 and the data pointer are valid even with a count of 0.
  std::vector<Value> registers(std::max<std::size_t>(f->registerCount, 1));
  if (f->function2) {
    frame.registers = registers.data();
    frame.registerCount = registers.size();
  } else {
    // Functions of the older kind share the four registers of the timeline, so what they store
    // there is visible to their caller.
    frame.registers = globalRegisters_;
    frame.registerCount = 4;
  }
  const Value argumentsArray = Value::Of(NewArray(arguments));
  // super: the members above the prototype the method was found on, and its base constructor.
  const auto super = [&] {
    auto o = std::make_shared<Object>();
    made_.push_back(o);
    o->isSuper = true;
    o->superThis = self;
    if (home) {
      // If B extends A and the method was found on B's prototype, home is that prototype: its
      // "__proto__" is A's prototype, where super's members are sought, and its "__constructor__"
      // is A, which super() calls.
      const auto proto = home->members.find(u"__proto__");
      if (proto != home->members.end()) o->superHome = proto->second.object;
      const auto base = home->members.find(u"__constructor__");
      if (base != home->members.end()) o->superConstructor = base->second;
    }
    return Value::Of(o);
  };
  for (std::size_t i = 0; i < f->parameters.size(); ++i) {
    // Missing arguments are undefined; surplus ones can be reached through the arguments array
    // alone.
    const Value v = i < arguments.size() ? arguments[i] : Value{};
    // Register 0 means that the parameter is a named local in the activation.
    const std::uint8_t r = f->function2 ? f->parameterRegisters[i] : 0;
    if (r) {
      if (r >= registers.size()) throw CError("a parameter register past the register count");
      registers[r] = v;
    } else {
      activation->members[f->parameters[i]] = v;
    }
  }
  if (f->function2) {
    // Preloads fill registers from 1 in the fixed order below, with no gaps for absent ones. Flags
    // 0x41 put this in register 1 and the timeline in register 2.
    std::size_t next = 1;
    const auto preload = [&](const Value& v) {
      if (next >= registers.size()) throw CError("a preloaded register past the register count");
      registers[next++] = v;
    };
    if (f->flags & 0x01) preload(self ? Value::Of(self) : Value{});
    if (f->flags & 0x04) preload(argumentsArray);
    if (f->flags & 0x10) preload(super());
    if (f->flags & 0x40) preload(Value::Of(timeline));
    // The value is undefined, but the slot still has to be used up, or the global object after it
    // would land one register too low.
    if (f->flags & 0x80) preload(Value{});
    if (f->flags & 0x100) preload(Value::Of(global));
    // Bit 0x08 suppresses the named variable. Bit 0x04 does not, so with that one alone the array
    // is both in a register and under its name. For super, either of its two bits leaves the name
    // out.
    if (!(f->flags & 0x08)) activation->members[u"arguments"] = argumentsArray;
    if (!(f->flags & 0x30)) activation->members[u"super"] = super();
  } else {
    activation->members[u"arguments"] = argumentsArray;
    activation->members[u"super"] = super();
  }
  bool returned = false;
  return Run(f->body, frame, &returned);
}

// Executes code until End, Return or its end. The value stack belongs to this one call, so nested
// bodies and try blocks start with an empty one. The returned flag is set by a Return, directly or
// from within a try block, and left alone when the code merely ends.
Value CMachine::Run(const Bytes& code, Frame& frame, bool* returned)
{
  std::vector<Value> stack;
  const auto pop = [&] {
    if (stack.empty()) throw CError("the stack is empty");
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
  };
  const auto popArguments = [&] {
    const double count = ToNumber(pop());
    // The negated comparison also rejects NaN. The size is taken after the count has been popped,
    // so it covers just the values that can be arguments.
    if (!(count >= 0) || count > static_cast<double>(stack.size())) throw CError("a bad argument count");
    std::vector<Value> arguments;
    // The first argument lies on top, so popping gives them in calling order.
    for (int i = 0; i < static_cast<int>(count); ++i) arguments.push_back(pop());
    return arguments;
  };
  // Finds a variable by name. The three special names are answered before the scopes, so a
  // variable cannot shadow them. Scopes are searched by their own members, without prototypes or
  // getters, and an unknown name is undefined rather than an error.
  const auto lookup = [&](const std::u16string& name) -> Value {
    if (name == u"this") return frame.self ? Value::Of(frame.self) : Value{};
    if (name == u"_global") return Value::Of(global);
    if (name == u"_root") return Value::Of(timeline);
    for (auto it = frame.scope.rbegin(); it != frame.scope.rend(); ++it) {
      const auto found = (*it)->members.find(name);
      if (found != (*it)->members.end()) return found->second;
    }
    return Value{};
  };
  const auto constant = [&](std::size_t i) {
    if (!frame.constants || i >= frame.constants->strings.size()) throw CError("a constant past the pool");
    return Value::Text(frame.constants->strings[i]);
  };
  const auto reg = [&](std::uint8_t r) {
    if (r >= frame.registerCount) throw CError("register " + std::to_string(r) + " past the register count");
    return frame.registers[r];
  };
  const auto makeObject = [&](const Value& constructor) {
    auto made = std::make_shared<Object>();
    made_.push_back(made);
    // The prototype is fixed when the object is made. If the constructor has none, the link is
    // undefined and the walks up the chain stop there.
    made->members[u"__proto__"] = GetMember(constructor, u"prototype");
    made->hidden.insert(u"__proto__");
    return made;
  };
  // Locals of a function live in its activation, everything else on the timeline.
  const ObjectPtr& locals = frame.activation ? frame.activation : timeline;
  const auto number = [&](double d) { stack.push_back(Value::Number(d)); };

  std::size_t pc = 0;
  for (;;) {
    // Reaching the exact end counts as a normal finish, and a jump may land there too.
    if (pc == code.size()) return Value{};
    const Action a = ReadAction(code, pc);
    // Defaults to the action that follows; jumps, try blocks and function definitions replace it.
    std::size_t next = a.next;
    switch (a.code) {
      case 0x00: return Value{};
      case 0x04: timelineActions.push_back("nextFrame"); break;
      case 0x05: timelineActions.push_back("prevFrame"); break;
      case 0x06: timelineActions.push_back("play"); break;
      case 0x07:
        stopped = true;
        timelineActions.push_back("stop");
        break;
      case 0x96:
        for (Value& v : PushedValues(code, a, constant, reg)) stack.push_back(std::move(v));
        break;
      case 0x88: {
        CCursor c(code, a.fields, a.next);
        // A fresh pool, not the old one refilled: functions defined earlier share the old one and
        // go on indexing it.
        auto pool = std::make_shared<Constants>();
        const std::uint16_t count = c.U16();
        for (int i = 0; i < count; ++i) pool->strings.push_back(c.String());
        if (!c.AtEnd()) throw CError("ConstantPool has bytes after its strings");
        frame.constants = pool;
        break;
      }
      case 0x87: {
        CCursor c(code, a.fields, a.next);
        const std::uint8_t r = c.U8();
        if (r >= frame.registerCount) throw CError("StoreRegister past the register count");
        if (stack.empty()) throw CError("the stack is empty");
        // The value is copied and stays on the stack.
        frame.registers[r] = stack.back();
        break;
      }
      case 0x17: pop(); break;
      case 0x4C:
        if (stack.empty()) throw CError("the stack is empty");
        stack.push_back(stack.back());
        break;
      case 0x4D: {
        Value b = pop();
        Value a2 = pop();
        stack.push_back(std::move(b));
        stack.push_back(std::move(a2));
        break;
      }
      case 0x12: stack.push_back(Value::Boolean(!ToBoolean(pop()))); break;
      case 0x1C: stack.push_back(lookup(ToText(pop()))); break;
      case 0x1D: {
        Value value = pop();
        const std::u16string name = ToText(pop());
        // The name is set in the innermost scope that already has it, and on the timeline if none
        // does.
        ObjectPtr target = timeline;
        for (auto it = frame.scope.rbegin(); it != frame.scope.rend(); ++it)
          if ((*it)->members.count(name)) {
            target = *it;
            break;
          }
        // Global members are not overwritten by a plain assignment; the new value goes on the
        // timeline, where it shadows the global one.
        if (target == global) target = timeline;
        target->members[name] = std::move(value);
        break;
      }
      case 0x3C: {
        Value value = pop();
        locals->members[ToText(pop())] = std::move(value);
        break;
      }
      case 0x41: {
        const std::u16string name = ToText(pop());
        // A declaration without a value leaves an existing local alone, so redeclaring a parameter
        // does not clear it.
        if (!locals->members.count(name)) locals->members[name] = Value{};
        break;
      }
      case 0x3A: {
        const std::u16string name = ToText(pop());
        const Value object = pop();
        // Removes a member of the object itself; one inherited from a prototype stays and the
        // result is false.
        stack.push_back(Value::Boolean(object.kind == Value::Kind::Object && object.object->members.erase(name) > 0));
        break;
      }
      case 0x3B: {
        const std::u16string name = ToText(pop());
        bool deleted = false;
        // Stops at the first scope, from the inside out, that had the name, so an outer variable
        // of the same name survives.
        for (auto it = frame.scope.rbegin(); it != frame.scope.rend() && !deleted; ++it) deleted = (*it)->members.erase(name) > 0;
        stack.push_back(Value::Boolean(deleted));
        break;
      }
      case 0x4E: {
        const std::u16string name = ToText(pop());
        const Value object = pop();
        stack.push_back(GetMember(object, name));
        break;
      }
      case 0x4F: {
        Value value = pop();
        const std::u16string name = ToText(pop());
        const Value object = pop();
        // Stricter than reading: GetMember on a value that is not an object gives undefined, while
        // a write to one ends the run.
        if (object.kind != Value::Kind::Object) throw CError("SetMember on something that is not an object: " + Narrow(name));
        SetMember(object.object, name, std::move(value));
        break;
      }
      case 0x3D: {
        const std::u16string name = ToText(pop());
        const std::vector<Value> arguments = popArguments();
        const Value function = lookup(name);
        if (function.kind != Value::Kind::Object) throw CError("no function " + Narrow(name));
        // There is no receiver, so this is undefined inside the function.
        stack.push_back(Call(function, nullptr, arguments));
        break;
      }
      case 0x52: {
        const Value name = pop();
        const Value object = pop();
        const std::vector<Value> arguments = popArguments();
        const bool isSuper = object.kind == Value::Kind::Object && object.object->isSuper;
        // An undefined or empty name means that the object is itself the function to call; for
        // super it is the base constructor.
        if (name.kind == Value::Kind::Undefined || (name.kind == Value::Kind::String && name.text.empty())) {
          if (isSuper) {
            // super(...): the base constructor on this object.
            const Value base = object.object->superConstructor;
            // Passing superHome as home moves super up one level for the next constructor. With C
            // extending B extending A, B runs with B's prototype as home, whose base is A; keeping
            // C's would make B call itself again.
            stack.push_back(CallMethod(base, object.object->superThis, arguments, object.object->superHome));
          } else {
            stack.push_back(Call(object, nullptr, arguments));
          }
          break;
        }
        ObjectPtr home;
        const Value method = GetMember(object, ToText(name), &home);
        if (method.kind != Value::Kind::Object) throw CError("no method " + Narrow(ToText(name)));
        const ObjectPtr self = isSuper ? object.object->superThis : object.kind == Value::Kind::Object ? object.object : nullptr;
        stack.push_back(CallMethod(method, self, arguments, home));
        break;
      }
      case 0x40:
      case 0x53: {
        Value constructor;
        const Value nameValue = pop();
        const std::u16string name = ToText(nameValue);
        if (a.code == 0x40) {
          constructor = lookup(name);
        } else {
          const Value object = pop();
          // An undefined name means that the popped object is the constructor itself.
          constructor = nameValue.kind == Value::Kind::Undefined ? object : GetMember(object, name);
        }
        const std::vector<Value> arguments = popArguments();
        if (constructor.kind != Value::Kind::Object) throw CError("no constructor " + Narrow(name));
        ObjectPtr made = makeObject(constructor);
        const Value prototype = GetMember(constructor, u"prototype");
        // The prototype is passed as home so that super in the constructor finds the class above,
        // just as in a method found on that prototype.
        const Value result = CallMethod(constructor, made, arguments, prototype.kind == Value::Kind::Object ? prototype.object : nullptr);
        // A constructor that returns an object replaces the one made for it, which is how the
        // built-in Array works.
        stack.push_back(result.kind == Value::Kind::Object ? result : Value::Of(made));
        break;
      }
      case 0x42: {
        const std::vector<Value> items = popArguments();
        stack.push_back(Value::Of(NewArray(items)));
        break;
      }
      case 0x43: {
        const double count = ToNumber(pop());
        // Each member takes two stack values, a name with its value above it, so a count of 3
        // needs 6.
        if (!(count >= 0) || count * 2 > static_cast<double>(stack.size())) throw CError("a bad InitObject count");
        ObjectPtr o = makeObject(lookup(u"Object"));
        for (int i = 0; i < static_cast<int>(count); ++i) {
          Value value = pop();
          // Pairs come off in reverse, so if a name occurs twice the pair pushed first is written
          // last and stays.
          o->members[ToText(pop())] = std::move(value);
        }
        stack.push_back(Value::Of(o));
        break;
      }
      case 0x44: {
        const Value v = pop();
        const char* type = "undefined";
        switch (v.kind) {
          case Value::Kind::Undefined: break;
          case Value::Kind::Null: type = "null"; break;
          case Value::Kind::Boolean: type = "boolean"; break;
          case Value::Kind::Number: type = "number"; break;
          case Value::Kind::String: type = "string"; break;
          case Value::Kind::Object: type = v.object->isFunction || v.object->native ? "function" : "object"; break;
        }
        stack.push_back(Value::Text(U16(type)));
        break;
      }
      case 0x54: {
        const Value constructor = pop();
        const Value object = pop();
        const Value prototype = GetMember(constructor, u"prototype");
        bool found = false;
        // An interface is met through the interfaces a prototype implements, and theirs.
        std::function<bool(const ObjectPtr&, int)> implements = [&](const ObjectPtr& p, int depth) {
          // The depth limit ends the search when interfaces refer to one another in a circle.
          if (depth > 64) return false;
          for (const ObjectPtr& i : p->interfaces) {
            const Value ip = GetMember(Value::Of(i), u"prototype");
            if (ip.kind != Value::Kind::Object) continue;
            if (ip.object == prototype.object || implements(ip.object, depth + 1)) return true;
          }
          return false;
        };
        if (object.kind == Value::Kind::Object && prototype.kind == Value::Kind::Object) {
          Value p = GetMember(object, u"__proto__");
          // Climbs from the object's prototype, testing each step directly and through its
          // interfaces. The object itself is not compared.
          for (int depth = 0; p.kind == Value::Kind::Object && depth < 64 && !found; ++depth) {
            found = p.object == prototype.object || implements(p.object, 0);
            const auto up = p.object->members.find(u"__proto__");
            p = up == p.object->members.end() ? Value{} : up->second;
          }
        }
        stack.push_back(Value::Boolean(found));
        break;
      }
      case 0x55: {
        const Value object = pop();
        Value null;
        null.kind = Value::Kind::Null;
        // The marker goes below the names, so a script that pops names until it meets null knows
        // when it is done.
        stack.push_back(null);
        // The object's own members, then those its prototypes add.
        std::set<std::u16string> seen;
        ObjectPtr o = object.kind == Value::Kind::Object ? object.object : nullptr;
        // A name already pushed from nearer the object is skipped, so an overridden member is
        // listed once.
        for (int depth = 0; o && depth < 64; ++depth) {
          for (const auto& [name, value] : o->members)
            if (!o->hidden.count(name) && seen.insert(name).second) stack.push_back(Value::Text(name));
          const auto proto = o->members.find(u"__proto__");
          o = proto == o->members.end() ? nullptr : proto->second.object;
        }
        break;
      }
      case 0x47: {
        // The right operand is on top. Objects turn into text here, which makes adding to an array
        // a concatenation.
        const Value b = Primitive(pop());
        const Value a2 = Primitive(pop());
        // One string is enough to concatenate: 1 and "2" give "12".
        if (a2.kind == Value::Kind::String || b.kind == Value::Kind::String)
          stack.push_back(Value::Text(ToText(a2) + ToText(b)));
        else
          number(ToNumber(a2) + ToNumber(b));
        break;
      }
      case 0x0B:
      case 0x0C:
      case 0x0D:
      case 0x3F: {
        const double b = ToNumber(pop());
        const double a2 = ToNumber(pop());
        // Division by zero gives an infinity or NaN rather than an error, and the modulo takes the
        // sign of the left operand, so -7 by 3 gives -1.
        number(a.code == 0x0B ? a2 - b : a.code == 0x0C ? a2 * b : a.code == 0x0D ? a2 / b : std::fmod(a2, b));
        break;
      }
      case 0x60:
      case 0x61:
      case 0x62:
      case 0x63:
      case 0x64:
      case 0x65: {
        const std::int32_t b = ToInt32(ToNumber(pop()));
        const std::int32_t a2 = ToInt32(ToNumber(pop()));
        const auto ua = static_cast<std::uint32_t>(a2);
        // Shift counts use their low five bits, so 33 shifts by 1; a C++ shift by 32 or more would
        // be undefined.
        const unsigned shift = static_cast<std::uint32_t>(b) & 31;
        switch (a.code) {
          case 0x60: number(a2 & b); break;
          case 0x61: number(a2 | b); break;
          case 0x62: number(a2 ^ b); break;
          // Shifted as unsigned and then read as signed, so 1 shifted by 31 gives -2147483648.
          case 0x63: number(static_cast<std::int32_t>(ua << shift)); break;
          case 0x64: number(a2 >> shift); break;
          // The unsigned shift stays unsigned in the result: -1 shifted by 0 gives 4294967295.
          default: number(static_cast<double>(ua >> shift)); break;
        }
        break;
      }
      case 0x48:
      case 0x67: {
        const Value b = pop();
        const Value a2 = pop();
        // Greater is Less with its operands exchanged, so both give undefined when a number is
        // NaN.
        stack.push_back(a.code == 0x48 ? Less(a2, b) : Less(b, a2));
        break;
      }
      case 0x49: {
        const Value b = pop();
        const Value a2 = pop();
        stack.push_back(Value::Boolean(Equals(a2, b)));
        break;
      }
      case 0x66: {
        const Value b = pop();
        const Value a2 = pop();
        stack.push_back(Value::Boolean(StrictEquals(a2, b)));
        break;
      }
      case 0x69: {
        const Value base = pop();
        const Value sub = pop();
        if (base.kind != Value::Kind::Object || sub.kind != Value::Kind::Object) throw CError("Extends of something that is not a class");
        // The subclass gets a new prototype, so methods or interfaces put on the old one before
        // this action are lost to it.
        auto prototype = std::make_shared<Object>();
        made_.push_back(prototype);
        prototype->members[u"__proto__"] = GetMember(base, u"prototype");
        // Read by CallMethod when it builds super; without it super() has no constructor to call.
        prototype->members[u"__constructor__"] = base;
        prototype->hidden = {u"__proto__", u"__constructor__"};
        sub.object->members[u"prototype"] = Value::Of(prototype);
        break;
      }
      case 0x2C: {
        const Value constructor = pop();
        const std::vector<Value> interfaces = popArguments();
        const Value prototype = GetMember(constructor, u"prototype");
        if (prototype.kind != Value::Kind::Object) throw CError("ImplementsOp on something that is not a class");
        for (const Value& i : interfaces) {
          if (i.kind != Value::Kind::Object) throw CError("ImplementsOp with something that is not an interface");
          // The interface's constructor is stored, and InstanceOf looks up its prototype when it
          // tests. The list belongs to the current prototype, so Extends has to run before this.
          prototype.object->interfaces.push_back(i.object);
        }
        break;
      }
      case 0x50: number(ToNumber(pop()) + 1); break;
      case 0x51: number(ToNumber(pop()) - 1); break;
      case 0x4A: number(ToNumber(pop())); break;
      case 0x4B: stack.push_back(Value::Text(ToText(pop()))); break;
      // Cuts off the fraction without wrapping to 32 bits, and NaN stays NaN.
      case 0x18: number(std::trunc(ToNumber(pop()))); break;
      case 0x26: traces.push_back(ToText(pop())); break;
      // The clock stands at 0, so results do not depend on when a run takes place.
      case 0x34: number(0); break;
      case 0x30: {
        // A limit of 10 gives 5; limits up to 1, and NaN, give 0.
        const double max = ToNumber(pop());
        number(max > 1 ? std::floor(max / 2) : 0);  // a fixed draw keeps the runs repeatable
        break;
      }
      case 0x45: {
        const Value target = pop();
        // The path is whatever the object has under "_target", and undefined if it has none.
        stack.push_back(target.kind == Value::Kind::Object ? GetMember(target, u"_target") : Value{});
        break;
      }
      case 0x24: {
        const double depth = ToNumber(pop());
        const std::u16string name = ToText(pop());
        const std::u16string source = ToText(pop());
        timelineActions.push_back("duplicate " + Narrow(source) + " " + Narrow(name) + " " + NumberText(depth));
        break;
      }
      case 0x25: timelineActions.push_back("remove " + Narrow(ToText(pop()))); break;
      case 0x27: {
        const std::u16string target = ToText(pop());
        const bool lock = ToBoolean(pop());
        std::string line = "startDrag " + Narrow(target) + (lock ? " locked" : "");
        if (ToBoolean(pop())) {
          // The rectangle is on the stack only when the flag just popped is true. Declarations in
          // one statement are evaluated from left to right, so the pops come in the order written.
          const double bottom = ToNumber(pop()), right = ToNumber(pop()), top = ToNumber(pop()), left = ToNumber(pop());
          line += " " + NumberText(left) + "," + NumberText(top) + "," + NumberText(right) + "," + NumberText(bottom);
        }
        timelineActions.push_back(line);
        break;
      }
      case 0x28: timelineActions.push_back("stopDrag"); break;
      case 0x81: {
        CCursor c(code, a.fields, a.next);
        timelineActions.push_back("gotoFrame " + std::to_string(c.U16()));
        break;
      }
      case 0x8C: {
        CCursor c(code, a.fields, a.next);
        timelineActions.push_back("gotoLabel " + Narrow(c.String()));
        break;
      }
      case 0x9F: {
        CCursor c(code, a.fields, a.next);
        const std::uint8_t flags = c.U8();
        // With this bit the action has more fields, which the code below does not read.
        if (flags & 2) throw CError("GotoFrame2 with a scene bias is not expected");
        // The frame can be a number or a label; both are logged as text.
        timelineActions.push_back(std::string(flags & 1 ? "gotoAndPlay " : "gotoAndStop ") + Narrow(ToText(pop())));
        break;
      }
      case 0x3E: {
        *returned = true;
        // A Return needs a value on the stack, even if it is undefined.
        Value result = pop();
        // The players' stack is one for all calls: what a function leaves goes to its caller.
        if (!stack.empty()) throw CError("a return leaves " + std::to_string(stack.size()) + " values on the stack");
        return result;
      }
      // Thrown as a C++ exception, so it unwinds through nested calls until a Try with a catch
      // block takes it or it leaves the machine.
      case 0x2A: throw CThrown(pop());
      case 0x83: {
        CCursor c(code, a.fields, a.next);
        // Read into a variable first, because the order in which two reads inside one argument
        // list happen is not fixed and would decide which string is the URL.
        const std::string url = Utf8(c.String());
        urls.emplace_back(url, Utf8(c.String()));
        break;
      }
      case 0x9A: {
        CCursor c(code, a.fields, a.next);
        const std::uint8_t flags = c.U8();
        const std::string target = Utf8(ToText(pop()));
        std::string url = Utf8(ToText(pop()));
        // The top two bits choose the method and the low two add their words: flags 0x41 log the
        // URL followed by " GET variables".
        const int method = flags >> 6;
        if (method) url += method == 1 ? " GET" : " POST";
        if (flags & 1) url += " variables";
        if (flags & 2) url += " into";
        urls.emplace_back(url, target);
        break;
      }
      case 0x99:
      case 0x9D: {
        CCursor c(code, a.fields, a.next);
        const auto offset = static_cast<std::int16_t>(c.U16());
        // The offset is signed and counts from the action after this one: a five-byte jump at 10
        // with offset -15 goes to 0. The condition is popped for If alone.
        if (a.code == 0x99 || ToBoolean(pop())) next = static_cast<std::size_t>(static_cast<std::int64_t>(a.next) + offset);
        // Also catches a target before the start, which wraps to a huge unsigned value.
        if (next > code.size()) throw CError("a jump past the code");
        break;
      }
      case 0x8F: {
        CCursor c(code, a.fields, a.next);
        const std::uint8_t flags = c.U8();
        // The sizes cover the three blocks that follow the action, one after another. They are
        // declared in field order, which is the order they are read in.
        const std::size_t trySize = c.U16(), catchSize = c.U16(), finallySize = c.U16();
        std::u16string catchName;
        std::uint8_t catchRegister = 0;
        if (flags & 4)
          catchRegister = c.U8();
        else
          catchName = c.String();
        const std::size_t start = a.next;
        if (start + trySize + catchSize + finallySize > code.size()) throw CError("a try block runs past the code");
        // Copies a block and closes it with an End. Since the copy is run as code of its own,
        // jumps inside it are measured and checked against the block and not the surrounding code.
        const auto slice = [&](std::size_t from, std::size_t size) {
          Bytes block(code.begin() + static_cast<std::ptrdiff_t>(from), code.begin() + static_cast<std::ptrdiff_t>(from + size));
          block.push_back(0x00);
          return block;
        };
        Value result;
        // Tells a Return inside a block from the block just ending; the return must wait until the
        // finally block has run.
        bool done = false;
        try {
          result = Run(slice(start, trySize), frame, &done);
        } catch (const CThrown& thrown) {
          // With no catch block, the finally block still runs before the exception goes on, and a
          // Return inside it discards the exception.
          if (!(flags & 1)) {
            if (flags & 2) {
              bool finallyReturned = false;
              const Value r = Run(slice(start + trySize + catchSize, finallySize), frame, &finallyReturned);
              if (finallyReturned) {
                *returned = true;
                return r;
              }
            }
            throw;
          }
          // The thrown value goes to a register or to a named local, as the header chose, before
          // the catch block starts.
          if (flags & 4) {
            if (catchRegister >= frame.registerCount) throw CError("a catch register past the register count");
            frame.registers[catchRegister] = thrown.value;
          } else {
            locals->members[catchName] = thrown.value;
          }
          result = Run(slice(start + trySize, catchSize), frame, &done);
        }
        if (flags & 2) {
          bool finallyReturned = false;
          const Value r = Run(slice(start + trySize + catchSize, finallySize), frame, &finallyReturned);
          // A Return in the finally block overrides a result from the try or catch block.
          if (finallyReturned) {
            *returned = true;
            return r;
          }
        }
        if (done) {
          *returned = true;
          return result;
        }
        // Resumes after the three blocks, which have been run as copies already.
        next = start + trySize + catchSize + finallySize;
        break;
      }
      case 0x9B:
      case 0x8E: {
        CCursor c(code, a.fields, a.next);
        auto f = std::make_shared<Object>();
        made_.push_back(f);
        f->isFunction = true;
        f->function2 = a.code == 0x8E;
        const std::u16string name = c.String();
        f->functionName = Narrow(name);
        const std::uint16_t count = c.U16();
        if (f->function2) {
          f->registerCount = c.U8();
          f->flags = c.U16();
          if (f->flags & 0xFE00) throw CError("DefineFunction2 with reserved flags set");
        }
        for (int i = 0; i < count; ++i) {
          // The register byte precedes the name. Plain functions have no such byte and record 0,
          // so the two lists keep the same length.
          f->parameterRegisters.push_back(f->function2 ? c.U8() : 0);
          f->parameters.push_back(c.String());
        }
        // The body follows the action and is not counted in its length, so next has to skip it
        // below or it would run at the point of definition.
        const std::size_t size = c.U16();
        if (!c.AtEnd()) throw CError("a function header has bytes after its size");
        if (a.next + size > code.size()) throw CError("a function body runs past the code");
        f->body.assign(code.begin() + static_cast<std::ptrdiff_t>(a.next), code.begin() + static_cast<std::ptrdiff_t>(a.next + size));
        // The body has no ActionEnd of its own; running off its end returns.
        f->body.push_back(0x00);
        // Copies the list but shares the scope objects, so the function sees later changes to the
        // variables around it. The pool is shared likewise, since the body indexes the constants
        // in force here.
        f->scope = frame.scope;
        f->constants = frame.constants;
        auto prototype = std::make_shared<Object>();
        made_.push_back(prototype);
        prototype->members[u"constructor"] = Value::Of(f);
        // Links the new prototype to Object's, which is how addProperty becomes reachable from a
        // class.
        prototype->members[u"__proto__"] = GetMember(lookup(u"Object"), u"prototype");
        prototype->hidden = {u"constructor", u"__proto__"};
        f->members[u"prototype"] = Value::Of(prototype);
        f->hidden.insert(u"prototype");
        next = a.next + size;
        // An anonymous function is a value on the stack; a named one becomes a local and pushes
        // nothing.
        if (name.empty())
          stack.push_back(Value::Of(f));
        else
          locals->members[name] = Value::Of(f);
        break;
      }
      default: {
        std::ostringstream s;
        s << "unexpected action 0x" << std::hex << static_cast<int>(a.code);
        throw CError(s.str());
      }
    }
    pc = next;
  }
}

// Lists one line per action in byte order. Function bodies and try blocks are not skipped, so
// their actions follow the line of their header.
std::vector<std::string> Disassemble(const Bytes& actions)
{
  std::vector<std::string> lines;
  // Follows the pools in listing order, so a constant is resolved in the pool seen last before it.
  std::vector<std::u16string> pool;
  const auto constant = [&](std::size_t i) {
    if (i >= pool.size()) throw CError("a constant past the pool");
    return Value::Text(pool[i]);
  };
  // Registers have no value in a listing, so they are passed as text such as "r:3", a form the
  // Push case prints without quotes.
  const auto reg = [](std::uint8_t r) { return Value::Text(U16("r:" + std::to_string(r))); };
  std::size_t pc = 0;
  while (pc < actions.size()) {
    const Action a = ReadAction(actions, pc);
    const auto name = Names().find(a.code);
    std::string line = name == Names().end() ? "Unknown" : name->second;
    CCursor c(actions, a.fields, a.next);
    if (a.code == 0x96) {
      for (const Value& v : PushedValues(actions, a, constant, reg))
        line += " " + (v.kind == Value::Kind::String && v.text.substr(0, 2) == u"r:" ? Narrow(v.text) : Describe(v));
    } else if (a.code == 0x88) {
      const std::uint16_t count = c.U16();
      pool.clear();
      for (int i = 0; i < count; ++i) {
        pool.push_back(c.String());
        line += " \"" + Narrow(pool.back()) + "\"";
      }
    } else if (a.code == 0x99 || a.code == 0x9D) {
      // Printed as a signed offset from the next action, not as a target.
      line += " " + std::to_string(static_cast<std::int16_t>(c.U16()));
    } else if (a.code == 0x87) {
      line += " " + std::to_string(c.U8());
    } else if (a.code == 0x81) {
      line += " " + std::to_string(c.U16());
    } else if (a.code == 0x83 || a.code == 0x8C) {
      line += " \"" + Narrow(c.String()) + "\"";
      if (a.code == 0x83) line += " \"" + Narrow(c.String()) + "\"";
    } else if (a.code == 0x9A || a.code == 0x9F) {
      line += " " + std::to_string(c.U8());
    } else if (a.code == 0x9B || a.code == 0x8E) {
      line += " " + Narrow(c.String()) + "(";
      const std::uint16_t count = c.U16();
      std::string header;
      if (a.code == 0x8E) {
        header = " registers " + std::to_string(c.U8());
        header += " flags " + std::to_string(c.U16());
      }
      // Parameters are joined by commas, with the register in front when it is not 0: x in
      // register 2 and a plain y give (r2:x,y).
      for (int i = 0; i < count; ++i) {
        line += i ? "," : "";
        if (a.code == 0x8E) {
          const std::uint8_t r = c.U8();
          if (r) line += "r" + std::to_string(r) + ":";
        }
        line += Narrow(c.String());
      }
      // The body size is the last header field and so must be read after the parameters.
      line += ")" + header + " " + std::to_string(c.U16());
    }
    lines.push_back(line);
    pc = a.next;
  }
  return lines;
}

// Collects the code of the top-level DoAction tags with the zero-based frame each belongs to. Tags
// nested inside a sprite are stepped over with the sprite.
std::vector<FrameActions> DoActionTags(const Bytes& swf)
{
  if (swf.size() < 9 || swf[0] != 'F' || swf[1] != 'W' || swf[2] != 'S') throw CError("not an uncompressed movie");
  const int bits = swf[8] >> 3;
  // After the eight fixed bytes comes a rectangle of 5 bits plus four fields of the given width,
  // rounded up to bytes, then four bytes of frame rate and count. A width of 15 takes 65 bits, so
  // 9 bytes, and the tags start at 21.
  std::size_t pos = 8 + static_cast<std::size_t>((5 + 4 * bits + 7) / 8) + 4;
  std::vector<FrameActions> found;
  int frame = 0;
  while (pos + 2 <= swf.size()) {
    const unsigned header = swf[pos] | (swf[pos + 1] << 8);
    pos += 2;
    // The low six bits are the length and the rest is the code, so 0x0307 is code 12 with 7 bytes.
    // A length of 0x3F means that the real one follows in four bytes.
    std::size_t length = header & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > swf.size()) throw CError("a tag header runs past the end");
      // The top byte is widened before its shift, since a set high bit would overflow a signed
      // int.
      length = swf[pos] | (swf[pos + 1] << 8) | (swf[pos + 2] << 16) | (static_cast<std::size_t>(swf[pos + 3]) << 24);
      pos += 4;
    }
    if (pos + length > swf.size()) throw CError("a tag runs past the end");
    const unsigned code = header >> 6;
    if (code == 12) found.push_back({frame, Bytes(swf.begin() + static_cast<std::ptrdiff_t>(pos), swf.begin() + static_cast<std::ptrdiff_t>(pos + length))});
    // ShowFrame closes a frame, so code that comes before the first one belongs to frame 0.
    if (code == 1) ++frame;
    if (code == 0) break;
    pos += length;
  }
  return found;
}

}  // namespace avm1
