#include "avm1_machine.h"

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

namespace avm1 {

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

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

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
  CCursor(const Bytes& bytes, std::size_t pos, std::size_t end) : bytes_(bytes), pos_(pos), end_(end) {}

  std::uint8_t U8()
  {
    Need(1);
    return bytes_[pos_++];
  }
  std::uint16_t U16()
  {
    Need(2);
    const std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32()
  {
    const std::uint32_t low = U16();
    return low | (static_cast<std::uint32_t>(U16()) << 16);
  }
  // A zero-terminated string: UTF-8 whose three-byte forms may carry a lone surrogate half.
  std::u16string String()
  {
    std::u16string out;
    for (;;) {
      const std::uint8_t lead = U8();
      if (lead == 0) return out;
      std::uint32_t code = 0;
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
      if (code >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        out += static_cast<char16_t>(code);
      }
    }
  }
  std::size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }

private:
  void Need(std::size_t n) const
  {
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

Action ReadAction(const Bytes& code, std::size_t pc)
{
  if (pc >= code.size()) throw CError("the code runs past its end without ActionEnd");
  Action a;
  a.code = code[pc];
  a.fields = pc + 1;
  if (a.code >= 0x80) {
    if (pc + 3 > code.size()) throw CError("an action header runs past the end");
    a.length = static_cast<std::size_t>(code[pc + 1] | (code[pc + 2] << 8));
    a.fields = pc + 3;
  }
  a.next = a.fields + a.length;
  if (a.next > code.size()) throw CError("an action runs past the end of the code");
  return a;
}

std::vector<Value> PushedValues(const Bytes& code, const Action& a)
{
  std::vector<Value> values;
  CCursor c(code, a.fields, a.next);
  while (!c.AtEnd()) {
    const std::uint8_t type = c.U8();
    switch (type) {
      case 0: values.push_back(Value::Text(c.String())); break;
      case 1: {
        const std::uint32_t bits = c.U32();
        float f;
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
      case 5: values.push_back(Value::Boolean(c.U8() != 0)); break;
      case 6: {
        const std::uint64_t high = c.U32();
        const std::uint64_t low = c.U32();
        const std::uint64_t bits = (high << 32) | low;
        double d;
        std::memcpy(&d, &bits, 8);
        values.push_back(Value::Number(d));
        break;
      }
      case 7: values.push_back(Value::Number(static_cast<std::int32_t>(c.U32()))); break;
      default: throw CError("push type " + std::to_string(type) + " is not expected");
    }
  }
  return values;
}

std::string Describe(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::Undefined: return "undefined";
    case Value::Kind::Null: return "null";
    case Value::Kind::Boolean: return v.boolean ? "true" : "false";
    case Value::Kind::Number: {
      std::ostringstream s;
      s << v.number;
      return s.str();
    }
    case Value::Kind::String: return "\"" + Narrow(v.text) + "\"";
    case Value::Kind::Object: return "object";
  }
  return "?";
}

const std::map<std::uint8_t, std::string>& Names()
{
  static const std::map<std::uint8_t, std::string> kNames = {
      {0x00, "End"},         {0x07, "Stop"},         {0x12, "Not"},          {0x17, "Pop"},
      {0x1C, "GetVariable"}, {0x1D, "SetVariable"},  {0x3C, "DefineLocal"},  {0x3D, "CallFunction"},
      {0x3E, "Return"},      {0x40, "NewObject"},    {0x41, "DefineLocal2"}, {0x47, "Add2"},
      {0x49, "Equals2"},     {0x4E, "GetMember"},    {0x4F, "SetMember"},    {0x52, "CallMethod"},
      {0x53, "NewMethod"},   {0x83, "GetURL"},       {0x96, "Push"},         {0x99, "Jump"},
      {0x9B, "DefineFunction"}, {0x9D, "If"}};
  return kNames;
}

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

std::u16string ToText(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::String: return v.text;
    case Value::Kind::Object: return U16("[object Object]");
    default: return U16(Describe(v) == "undefined" ? "undefined" : Describe(v));
  }
}

double ToNumber(const Value& v)
{
  switch (v.kind) {
    case Value::Kind::Number: return v.number;
    case Value::Kind::Boolean: return v.boolean ? 1 : 0;
    case Value::Kind::Null: return 0;
    default: return std::nan("");
  }
}

// Abstract equality as far as scripts of this kind need it.
bool Equals(const Value& a, const Value& b)
{
  const auto nullish = [](const Value& v) { return v.kind == Value::Kind::Undefined || v.kind == Value::Kind::Null; };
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
  if (a.kind == Value::Kind::Object || b.kind == Value::Kind::Object) return false;
  return ToNumber(a) == ToNumber(b);
}

}  // namespace

CMachine::CMachine() = default;

CMachine::~CMachine()
{
  std::vector<ObjectPtr> pending{global, timeline};
  std::set<Object*> seen;
  while (!pending.empty()) {
    ObjectPtr object = std::move(pending.back());
    pending.pop_back();
    if (!object || !seen.insert(object.get()).second) continue;
    for (auto& [name, value] : object->members)
      if (value.object) pending.push_back(value.object);
    for (ObjectPtr& outer : object->scope) pending.push_back(outer);
    object->members.clear();
    object->scope.clear();
  }
}

void CMachine::RunFrame(const Bytes& actions) { Run(actions, {global, timeline}, timeline, nullptr); }

Value CMachine::Call(const Value& function, const ObjectPtr& self, const std::vector<Value>& arguments)
{
  if (function.kind != Value::Kind::Object) throw CError("a call of something that is not a function");
  const ObjectPtr& f = function.object;
  if (f->native) return f->native(self, arguments);
  if (!f->isFunction) throw CError("a call of an object that is not a function");
  auto activation = std::make_shared<Object>();
  for (std::size_t i = 0; i < f->parameters.size(); ++i)
    activation->members[f->parameters[i]] = i < arguments.size() ? arguments[i] : Value{};
  std::vector<ObjectPtr> scope = f->scope;
  scope.push_back(activation);
  return Run(f->body, scope, self, activation);
}

Value CMachine::Run(const Bytes& code, std::vector<ObjectPtr> scope, const ObjectPtr& self, const ObjectPtr& activation)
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
    if (!(count >= 0) || count > static_cast<double>(stack.size())) throw CError("a bad argument count");
    std::vector<Value> arguments;
    for (int i = 0; i < static_cast<int>(count); ++i) arguments.push_back(pop());
    return arguments;
  };
  const auto lookup = [&](const std::u16string& name) -> Value {
    if (name == u"this") return self ? Value::Of(self) : Value{};
    for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
      const auto found = (*it)->members.find(name);
      if (found != (*it)->members.end()) return found->second;
    }
    return Value{};
  };
  // Locals of a function live in its activation, everything else on the timeline.
  const ObjectPtr& locals = activation ? activation : timeline;

  std::size_t pc = 0;
  for (;;) {
    const Action a = ReadAction(code, pc);
    std::size_t next = a.next;
    switch (a.code) {
      case 0x00: return Value{};
      case 0x07: stopped = true; break;
      case 0x96:
        for (Value& v : PushedValues(code, a)) stack.push_back(std::move(v));
        break;
      case 0x17: pop(); break;
      case 0x12: stack.push_back(Value::Boolean(!ToBoolean(pop()))); break;
      case 0x1C: stack.push_back(lookup(ToText(pop()))); break;
      case 0x1D: {
        Value value = pop();
        const std::u16string name = ToText(pop());
        ObjectPtr target = timeline;
        for (auto it = scope.rbegin(); it != scope.rend(); ++it)
          if ((*it)->members.count(name)) {
            target = *it;
            break;
          }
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
        if (!locals->members.count(name)) locals->members[name] = Value{};
        break;
      }
      case 0x4E: {
        const std::u16string name = ToText(pop());
        const Value object = pop();
        if (object.kind != Value::Kind::Object) {
          stack.push_back(Value{});
          break;
        }
        const auto found = object.object->members.find(name);
        stack.push_back(found == object.object->members.end() ? Value{} : found->second);
        break;
      }
      case 0x4F: {
        Value value = pop();
        const std::u16string name = ToText(pop());
        const Value object = pop();
        if (object.kind != Value::Kind::Object) throw CError("SetMember on something that is not an object: " + Narrow(name));
        object.object->members[name] = std::move(value);
        break;
      }
      case 0x3D: {
        const std::u16string name = ToText(pop());
        const std::vector<Value> arguments = popArguments();
        const Value function = lookup(name);
        if (function.kind != Value::Kind::Object) throw CError("no function " + Narrow(name));
        stack.push_back(Call(function, nullptr, arguments));
        break;
      }
      case 0x52: {
        const Value name = pop();
        const Value object = pop();
        const std::vector<Value> arguments = popArguments();
        if (name.kind == Value::Kind::Undefined || (name.kind == Value::Kind::String && name.text.empty())) {
          stack.push_back(Call(object, nullptr, arguments));
          break;
        }
        if (object.kind != Value::Kind::Object) throw CError("a method call on something that is not an object: " + Narrow(ToText(name)));
        const auto found = object.object->members.find(ToText(name));
        if (found == object.object->members.end()) throw CError("no method " + Narrow(ToText(name)));
        stack.push_back(Call(found->second, object.object, arguments));
        break;
      }
      case 0x40:
      case 0x53: {
        Value constructor;
        std::u16string name;
        if (a.code == 0x40) {
          name = ToText(pop());
          constructor = lookup(name);
        } else {
          name = ToText(pop());
          const Value object = pop();
          if (object.kind == Value::Kind::Object && object.object->members.count(name))
            constructor = object.object->members[name];
        }
        const std::vector<Value> arguments = popArguments();
        if (constructor.kind != Value::Kind::Object) throw CError("no constructor " + Narrow(name));
        auto made = std::make_shared<Object>();
        const Value result = Call(constructor, made, arguments);
        stack.push_back(result.kind == Value::Kind::Object ? result : Value::Of(made));
        break;
      }
      case 0x47: {
        const Value b = pop();
        const Value a2 = pop();
        if (a2.kind == Value::Kind::String || b.kind == Value::Kind::String)
          stack.push_back(Value::Text(ToText(a2) + ToText(b)));
        else
          stack.push_back(Value::Number(ToNumber(a2) + ToNumber(b)));
        break;
      }
      case 0x49: {
        const Value b = pop();
        const Value a2 = pop();
        stack.push_back(Value::Boolean(Equals(a2, b)));
        break;
      }
      case 0x3E: return pop();
      case 0x83: {
        CCursor c(code, a.fields, a.next);
        const std::string url = Narrow(c.String());
        urls.emplace_back(url, Narrow(c.String()));
        break;
      }
      case 0x99:
      case 0x9D: {
        CCursor c(code, a.fields, a.next);
        const auto offset = static_cast<std::int16_t>(c.U16());
        if (a.code == 0x99 || ToBoolean(pop())) next = static_cast<std::size_t>(static_cast<std::int64_t>(a.next) + offset);
        break;
      }
      case 0x9B: {
        CCursor c(code, a.fields, a.next);
        auto f = std::make_shared<Object>();
        f->isFunction = true;
        const std::u16string name = c.String();
        f->functionName = Narrow(name);
        const std::uint16_t count = c.U16();
        for (int i = 0; i < count; ++i) f->parameters.push_back(c.String());
        const std::size_t size = c.U16();
        if (a.next + size > code.size()) throw CError("a function body runs past the code");
        f->body.assign(code.begin() + static_cast<std::ptrdiff_t>(a.next), code.begin() + static_cast<std::ptrdiff_t>(a.next + size));
        // The body has no ActionEnd of its own; running off its end returns.
        f->body.push_back(0x00);
        f->scope = scope;
        next = a.next + size;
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

std::vector<std::string> Disassemble(const Bytes& actions)
{
  std::vector<std::string> lines;
  std::size_t pc = 0;
  while (pc < actions.size()) {
    const Action a = ReadAction(actions, pc);
    const auto name = Names().find(a.code);
    std::string line = name == Names().end() ? "Unknown" : name->second;
    if (a.code == 0x96) {
      for (const Value& v : PushedValues(actions, a)) line += " " + Describe(v);
    } else if (a.code == 0x99 || a.code == 0x9D) {
      CCursor c(actions, a.fields, a.next);
      line += " " + std::to_string(static_cast<std::int16_t>(c.U16()));
    } else if (a.code == 0x9B) {
      CCursor c(actions, a.fields, a.next);
      line += " " + Narrow(c.String()) + "(";
      const std::uint16_t count = c.U16();
      for (int i = 0; i < count; ++i) line += (i ? "," : "") + Narrow(c.String());
      line += ") " + std::to_string(c.U16());
    }
    lines.push_back(line);
    pc = a.next;
  }
  return lines;
}

std::vector<FrameActions> DoActionTags(const Bytes& swf)
{
  if (swf.size() < 9 || swf[0] != 'F' || swf[1] != 'W' || swf[2] != 'S') throw CError("not an uncompressed movie");
  const int bits = swf[8] >> 3;
  std::size_t pos = 8 + static_cast<std::size_t>((5 + 4 * bits + 7) / 8) + 4;
  std::vector<FrameActions> found;
  int frame = 0;
  while (pos + 2 <= swf.size()) {
    const unsigned header = swf[pos] | (swf[pos + 1] << 8);
    pos += 2;
    std::size_t length = header & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > swf.size()) throw CError("a tag header runs past the end");
      length = swf[pos] | (swf[pos + 1] << 8) | (swf[pos + 2] << 16) | (static_cast<std::size_t>(swf[pos + 3]) << 24);
      pos += 4;
    }
    if (pos + length > swf.size()) throw CError("a tag runs past the end");
    const unsigned code = header >> 6;
    if (code == 12) found.push_back({frame, Bytes(swf.begin() + static_cast<std::ptrdiff_t>(pos), swf.begin() + static_cast<std::ptrdiff_t>(pos + length))});
    if (code == 1) ++frame;
    if (code == 0) break;
    pos += length;
  }
  return found;
}

}  // namespace avm1
