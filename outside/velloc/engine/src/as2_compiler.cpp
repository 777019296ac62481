#include "as2_compiler.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "engine_error.h"
#include "kmtutils/unicode.h"
#include "kmtutils/utf16_units.h"

namespace velloc {

namespace {

// AVM1 action codes this compiler writes.
enum : std::uint8_t {
  kEnd = 0x00,
  kStop = 0x07,
  kNot = 0x12,
  kPop = 0x17,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kDefineLocal = 0x3C,
  kCallFunction = 0x3D,
  kReturn = 0x3E,
  kNewObject = 0x40,
  kDefineLocal2 = 0x41,
  kAdd2 = 0x47,
  kEquals2 = 0x49,
  kGetMember = 0x4E,
  kSetMember = 0x4F,
  kCallMethod = 0x52,
  kNewMethod = 0x53,
  kGetUrl = 0x83,
  kJump = 0x99,
  kDefineFunction = 0x9B,
  kIf = 0x9D,
  kPush = 0x96,
};

// Push value types.
enum : std::uint8_t { kPushString = 0, kPushNull = 2, kPushUndefined = 3, kPushBoolean = 5, kPushDouble = 6, kPushInteger = 7 };

constexpr std::size_t kMaxActionLength = 0xFFFF;

enum class TokenKind { Identifier, String, Number, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;      // identifiers, punctuation
  std::u16string value;  // strings
  double number = 0;
  std::uint64_t line = 1;
};

class CScriptError {
public:
  CScriptError(std::uint64_t line, std::string reason) : line(line), reason(std::move(reason)) {}
  std::uint64_t line;
  std::string reason;
};

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

class CLexer {
public:
  explicit CLexer(std::string_view text) : text_(text)
  {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  std::vector<Token> Run()
  {
    std::vector<Token> tokens;
    for (;;) {
      SkipSpaceAndComments();
      Token token;
      token.line = line_;
      if (pos_ >= text_.size()) {
        tokens.push_back(token);
        return tokens;
      }
      const char c = text_[pos_];
      if (IsIdentifierStart(c)) {
        token.kind = TokenKind::Identifier;
        while (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) token.text += text_[pos_++];
      } else if (c >= '0' && c <= '9') {
        token.kind = TokenKind::Number;
        token.number = ReadNumber();
      } else if (c == '"') {
        token.kind = TokenKind::String;
        token.value = ReadString();
      } else if (c == '\'') {
        throw CScriptError(line_, "single-quoted strings are not supported");
      } else {
        token.kind = TokenKind::Punct;
        token.text = ReadPunct();
      }
      tokens.push_back(std::move(token));
    }
  }

private:
  void NewLine()
  {
    // "\r\n" is one line break, so is a lone "\r" or "\n".
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  void SkipSpaceAndComments()
  {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\r' || c == '\n') {
        NewLine();
      } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const std::uint64_t start = line_;
        pos_ += 2;
        for (;;) {
          if (pos_ >= text_.size()) throw CScriptError(start, "unterminated comment");
          if (text_.substr(pos_, 2) == "*/") {
            pos_ += 2;
            break;
          }
          if (text_[pos_] == '\r' || text_[pos_] == '\n')
            NewLine();
          else
            ++pos_;
        }
      } else {
        return;
      }
    }
  }

  double ReadNumber()
  {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.')) ++pos_;
    if (pos_ < text_.size() && IsIdentifierPart(text_[pos_]))
      throw CScriptError(line_, "a bad number \"" + std::string(text_.substr(start, pos_ + 1 - start)) + "\"");
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    if (error != std::errc() || end != text_.data() + pos_)
      throw CScriptError(line_, "a bad number \"" + std::string(text_.substr(start, pos_ - start)) + "\"");
    return value;
  }

  // Held as UTF-16 units, so that a \uXXXX half of a surrogate pair keeps its place.
  std::u16string ReadString()
  {
    std::u16string value;
    ++pos_;
    for (;;) {
      const std::size_t run = pos_;
      while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' && text_[pos_] != '\r' && text_[pos_] != '\n')
        ++pos_;
      value += kmtutils::ToUtf16(kmtutils::DecodeUtf8(text_.substr(run, pos_ - run)));
      if (pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n')
        throw CScriptError(line_, "unterminated string");
      if (text_[pos_] == '"') {
        ++pos_;
        return value;
      }
      if (pos_ + 1 >= text_.size()) throw CScriptError(line_, "unterminated string");
      const char escape = text_[pos_ + 1];
      pos_ += 2;
      switch (escape) {
        case 't': value += u'\t'; break;
        case 'n': value += u'\n'; break;
        case 'r': value += u'\r'; break;
        case '"': value += u'"'; break;
        case '\\': value += u'\\'; break;
        case 'u': {
          unsigned unit = 0;
          const auto [end, error] = std::from_chars(text_.data() + pos_, text_.data() + std::min(pos_ + 4, text_.size()), unit, 16);
          if (error != std::errc() || end != text_.data() + pos_ + 4)
            throw CScriptError(line_, "\\u needs four hexadecimal digits");
          pos_ += 4;
          value += static_cast<char16_t>(unit);
          break;
        }
        default:
          if (escape == '\r' || escape == '\n') throw CScriptError(line_, "unterminated string");
          throw CScriptError(line_, std::string("unknown escape \"\\") + escape + "\"");
      }
    }
  }

  std::string ReadPunct()
  {
    static const char* const kLong[] = {"===", "!==", "==", "!=", "+=", "-=", "*=", "/=", "&&", "||", "++", "--", "<=", ">="};
    for (const char* op : kLong)
      if (text_.substr(pos_, std::strlen(op)) == op) {
        pos_ += std::strlen(op);
        return op;
      }
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c >= 0x80 || c < 0x20) throw CScriptError(line_, "unexpected character");
    ++pos_;
    return std::string(1, static_cast<char>(c));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;
};

// Words of the language that the generated code never uses.
bool IsUnsupportedKeyword(const std::string& word)
{
  static const std::set<std::string> kWords = {"while",  "for",        "do",      "switch",    "case",   "default",
                                               "break",  "continue",   "with",    "try",       "catch",  "finally",
                                               "throw",  "delete",     "typeof",  "instanceof", "class", "interface",
                                               "extends", "implements", "import",  "dynamic",   "static", "public",
                                               "private", "in",        "void",    "tellTarget", "super"};
  return kWords.count(word) != 0;
}

bool IsReserved(const std::string& word)
{
  static const std::set<std::string> kWords = {"var", "function", "if", "else", "return", "new", "this", "true", "false", "undefined", "null"};
  return kWords.count(word) != 0 || IsUnsupportedKeyword(word);
}

void PushHeader(Bytes& out, std::size_t length)
{
  out.push_back(kPush);
  out.push_back(static_cast<std::uint8_t>(length));
  out.push_back(static_cast<std::uint8_t>(length >> 8));
}

void Op(Bytes& out, std::uint8_t code) { out.push_back(code); }

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// What a name, a member or any other expression stands for: read, assigned or called.
struct Reference {
  enum class Kind { Value, Variable, Member } kind = Kind::Value;
  Bytes code;         // Value: pushes it; Member: pushes the object
  std::string name;   // Variable and Member
  bool isCall = false;
};

class CCompiler {
public:
  CCompiler(std::vector<Token> tokens, ScriptNames& names) : tokens_(std::move(tokens)), names_(names) {}

  Bytes Program()
  {
    Bytes body = Statements(/*inFunction=*/false);
    if (Peek().kind != TokenKind::End) Unexpected();
    Bytes out = prelude_;
    Append(out, body);
    Op(out, kEnd);
    return out;
  }

private:
  const Token& Peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  const Token& Next()
  {
    const Token& token = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return token;
  }
  bool IsPunct(const char* text, std::size_t ahead = 0) const
  {
    return Peek(ahead).kind == TokenKind::Punct && Peek(ahead).text == text;
  }
  bool IsWord(const char* word) const { return Peek().kind == TokenKind::Identifier && Peek().text == word; }

  [[noreturn]] void Unexpected() const
  {
    const Token& token = Peek();
    switch (token.kind) {
      case TokenKind::End: throw CScriptError(token.line, "unexpected end of the script");
      case TokenKind::String: throw CScriptError(token.line, "unexpected string");
      case TokenKind::Number: throw CScriptError(token.line, "unexpected number");
      case TokenKind::Identifier:
        if (IsUnsupportedKeyword(token.text)) throw CScriptError(token.line, "\"" + token.text + "\" is not supported");
        throw CScriptError(token.line, "unexpected \"" + token.text + "\"");
      case TokenKind::Punct: throw CScriptError(token.line, "\"" + token.text + "\" is not supported here");
    }
    throw CScriptError(token.line, "unexpected token");
  }

  void Expect(const char* punct)
  {
    if (!IsPunct(punct)) {
      if (Peek().kind == TokenKind::Punct || Peek().kind == TokenKind::End)
        throw CScriptError(Peek().line, std::string("expected \"") + punct + "\"");
      Unexpected();
    }
    Next();
  }

  std::string Identifier()
  {
    if (Peek().kind != TokenKind::Identifier || IsReserved(Peek().text)) {
      if (Peek().kind == TokenKind::Identifier && IsUnsupportedKeyword(Peek().text)) Unexpected();
      throw CScriptError(Peek().line, "expected a name");
    }
    return Next().text;
  }

  // A type annotation after a name is read and dropped: AVM1 has no types.
  void SkipType()
  {
    if (!IsPunct(":")) return;
    Next();
    Identifier();
    while (IsPunct(".")) {
      Next();
      Identifier();
    }
  }

  // Statements up to "}" or the end. Function declarations go first, as the language defines
  // them before the code of their block runs.
  Bytes Statements(bool inFunction)
  {
    Bytes declarations, code;
    while (Peek().kind != TokenKind::End && !IsPunct("}")) Statement(declarations, code, inFunction);
    Append(declarations, code);
    return declarations;
  }

  void Statement(Bytes& declarations, Bytes& code, bool inFunction)
  {
    const Token& token = Peek();
    if (IsPunct(";")) {
      Next();
      return;
    }
    if (IsPunct("{")) {
      Next();
      Append(code, Statements(inFunction));
      Expect("}");
      return;
    }
    if (token.kind == TokenKind::Identifier) {
      if (token.text == "var") return Var(code);
      if (token.text == "function" && Peek(1).kind == TokenKind::Identifier) {
        Next();
        Append(declarations, Function(Identifier()));
        return;
      }
      if (token.text == "if") return If(code, inFunction);
      if (token.text == "return") {
        if (!inFunction) throw CScriptError(token.line, "\"return\" outside a function");
        Next();
        if (IsPunct(";") || IsPunct("}"))
          PushUndefined(code);
        else
          Append(code, Expression());
        Op(code, kReturn);
        EndStatement();
        return;
      }
      if (token.text == "else") throw CScriptError(token.line, "\"else\" without \"if\"");
    }
    ExpressionStatement(code);
  }

  void EndStatement()
  {
    // A line break ends a statement as well.
    if (IsPunct(";")) {
      Next();
      return;
    }
    if (IsPunct("}") || Peek().kind == TokenKind::End || Peek().line > tokens_[pos_ - 1].line) return;
    Unexpected();
  }

  void Var(Bytes& code)
  {
    Next();
    for (;;) {
      const std::string name = Identifier();
      SkipType();
      PushString(code, name);
      if (IsPunct("=")) {
        Next();
        Append(code, Expression());
        Op(code, kDefineLocal);
      } else {
        Op(code, kDefineLocal2);
      }
      if (!IsPunct(",")) break;
      Next();
    }
    EndStatement();
  }

  void If(Bytes& code, bool inFunction)
  {
    Next();
    Expect("(");
    Bytes condition = Expression();
    Expect(")");
    Bytes then = Branch(inFunction);
    Bytes otherwise;
    const bool hasElse = IsWord("else");
    if (hasElse) {
      Next();
      otherwise = Branch(inFunction);
      Bytes jump;
      Jump(jump, kJump, otherwise.size());
      Append(then, jump);
    }
    Append(code, condition);
    Op(code, kNot);
    Jump(code, kIf, then.size());
    Append(code, then);
    Append(code, otherwise);
  }

  Bytes Branch(bool inFunction)
  {
    Bytes declarations, code;
    Statement(declarations, code, inFunction);
    Append(declarations, code);
    return declarations;
  }

  void Jump(Bytes& out, std::uint8_t op, std::size_t distance)
  {
    if (distance > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
      throw CScriptError(Peek().line, "the block is larger than 32 KiB");
    out.push_back(op);
    out.push_back(2);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(distance));
    out.push_back(static_cast<std::uint8_t>(distance >> 8));
  }

  void ExpressionStatement(Bytes& code)
  {
    const std::uint64_t line = Peek().line;
    Reference target = Postfix();
    if (IsPunct("=") || IsPunct("+=")) {
      const bool add = Next().text == "+=";
      if (target.kind == Reference::Kind::Value) throw CScriptError(line, "the left side cannot be assigned");
      Bytes value;
      if (add) {
        Append(value, Read(target));
        Append(value, Expression());
        Op(value, kAdd2);
      } else {
        value = Expression();
      }
      Assign(code, target, value);
    } else if (target.isCall) {
      Append(code, target.code);
      Op(code, kPop);
    } else {
      if (Peek().kind == TokenKind::Punct && Peek().text != ";") Unexpected();
      throw CScriptError(line, "a statement must be an assignment or a call");
    }
    EndStatement();
  }

  void Assign(Bytes& code, const Reference& target, const Bytes& value)
  {
    if (target.kind == Reference::Kind::Variable) {
      PushString(code, target.name);
      Append(code, value);
      Op(code, kSetVariable);
    } else {
      Append(code, target.code);
      PushString(code, target.name);
      Append(code, value);
      Op(code, kSetMember);
    }
  }

  Bytes Read(const Reference& reference)
  {
    Bytes out;
    switch (reference.kind) {
      case Reference::Kind::Value: return reference.code;
      case Reference::Kind::Variable:
        PushString(out, reference.name);
        Op(out, kGetVariable);
        return out;
      case Reference::Kind::Member:
        out = reference.code;
        PushString(out, reference.name);
        Op(out, kGetMember);
        return out;
    }
    return out;
  }

  Bytes Expression()
  {
    Bytes left = Read(Postfix());
    if (IsPunct("==") || IsPunct("!=")) {
      const bool equal = Next().text == "==";
      Append(left, Read(Postfix()));
      Op(left, kEquals2);
      if (!equal) Op(left, kNot);
      if (IsPunct("==") || IsPunct("!=")) Unexpected();
    }
    if (Peek().kind == TokenKind::Punct && !IsPunct(")") && !IsPunct(",") && !IsPunct(";") && !IsPunct("}") &&
        !IsPunct("]"))
      Unexpected();
    return left;
  }

  // Arguments are pushed last first, then their count.
  Bytes Arguments()
  {
    Expect("(");
    std::vector<Bytes> arguments;
    if (!IsPunct(")")) {
      for (;;) {
        arguments.push_back(Expression());
        if (!IsPunct(",")) break;
        Next();
      }
    }
    Expect(")");
    Bytes out;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) Append(out, *it);
    PushInteger(out, static_cast<std::int32_t>(arguments.size()));
    return out;
  }

  Reference Postfix()
  {
    Reference ref = Primary();
    for (;;) {
      if (IsPunct(".")) {
        Next();
        Bytes object = Read(ref);
        ref = Reference{Reference::Kind::Member, std::move(object), Identifier(), false};
      } else if (IsPunct("(")) {
        Bytes call = Arguments();
        switch (ref.kind) {
          case Reference::Kind::Variable:
            PushString(call, ref.name);
            Op(call, kCallFunction);
            break;
          case Reference::Kind::Member:
            Append(call, ref.code);
            PushString(call, ref.name);
            Op(call, kCallMethod);
            break;
          case Reference::Kind::Value:
            Append(call, ref.code);
            PushUndefined(call);
            Op(call, kCallMethod);
            break;
        }
        ref = Reference{Reference::Kind::Value, std::move(call), {}, true};
      } else if (IsPunct("[")) {
        throw CScriptError(Peek().line, "\"[\" is not supported");
      } else {
        return ref;
      }
    }
  }

  Reference Primary()
  {
    const Token& token = Peek();
    Reference ref;
    switch (token.kind) {
      case TokenKind::String:
        Literal(ref.code, Next().value);
        return ref;
      case TokenKind::Number:
        PushNumber(ref.code, Next().number);
        return ref;
      case TokenKind::Punct:
        if (IsPunct("(")) {
          Next();
          ref.code = Expression();
          Expect(")");
          return ref;
        }
        Unexpected();
      case TokenKind::End: Unexpected();
      case TokenKind::Identifier: break;
    }
    const std::string word = token.text;
    if (word == "true" || word == "false") {
      Next();
      PushHeader(ref.code, 2);
      ref.code.push_back(kPushBoolean);
      ref.code.push_back(word == "true" ? 1 : 0);
    } else if (word == "undefined") {
      Next();
      PushUndefined(ref.code);
    } else if (word == "null") {
      Next();
      PushHeader(ref.code, 1);
      ref.code.push_back(kPushNull);
    } else if (word == "this") {
      Next();
      PushString(ref.code, "this");
      Op(ref.code, kGetVariable);
    } else if (word == "function") {
      Next();
      ref.code = Function("");
    } else if (word == "new") {
      Next();
      Reference constructor{Reference::Kind::Variable, {}, Identifier(), false};
      while (IsPunct(".")) {
        Next();
        Bytes object = Read(constructor);
        constructor = Reference{Reference::Kind::Member, std::move(object), Identifier(), false};
      }
      ref.code = IsPunct("(") ? Arguments() : Bytes{};
      if (ref.code.empty()) PushInteger(ref.code, 0);
      if (constructor.kind == Reference::Kind::Variable) {
        PushString(ref.code, constructor.name);
        Op(ref.code, kNewObject);
      } else {
        Append(ref.code, constructor.code);
        PushString(ref.code, constructor.name);
        Op(ref.code, kNewMethod);
      }
    } else {
      if (IsReserved(word)) Unexpected();
      ref.kind = Reference::Kind::Variable;
      ref.name = Next().text;
    }
    return ref;
  }

  // DefineFunction: its body must fit 64 KiB. A body that does not, mostly long text, is
  // compiled again with its string literals set as variables of the frame before it, which
  // the function reaches through its scope.
  Bytes Function(const std::string& name)
  {
    const std::uint64_t line = Peek().line;
    Expect("(");
    std::vector<std::string> parameters;
    if (!IsPunct(")")) {
      for (;;) {
        parameters.push_back(Identifier());
        SkipType();
        if (!IsPunct(",")) break;
        Next();
      }
    }
    Expect(")");
    SkipType();
    Expect("{");
    const std::size_t bodyStart = pos_;
    const std::size_t preludeSize = prelude_.size();
    const std::uint32_t nextConstant = names_.nextConstant;
    const bool hoisting = hoisting_;
    Bytes body = Statements(/*inFunction=*/true);
    if (body.size() > kMaxActionLength && !hoisting_) {
      pos_ = bodyStart;
      prelude_.resize(preludeSize);
      names_.nextConstant = nextConstant;
      hoisting_ = true;
      body = Statements(/*inFunction=*/true);
      hoisting_ = hoisting;
    }
    Expect("}");
    if (body.size() > kMaxActionLength)
      throw CScriptError(line, "function " + (name.empty() ? std::string("literal") : "\"" + name + "\"") +
                                   " is larger than 64 KiB");
    Bytes fields;
    AppendString(fields, name);
    fields.push_back(static_cast<std::uint8_t>(parameters.size()));
    fields.push_back(static_cast<std::uint8_t>(parameters.size() >> 8));
    for (const std::string& parameter : parameters) AppendString(fields, parameter);
    fields.push_back(static_cast<std::uint8_t>(body.size()));
    fields.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    if (fields.size() > kMaxActionLength) throw CScriptError(line, "too many parameters");
    Bytes out;
    out.push_back(kDefineFunction);
    out.push_back(static_cast<std::uint8_t>(fields.size()));
    out.push_back(static_cast<std::uint8_t>(fields.size() >> 8));
    Append(out, fields);
    Append(out, body);
    return out;
  }

  void Literal(Bytes& out, const std::u16string& value)
  {
    if (!hoisting_) {
      PushText(out, kmtutils::EncodeUtf8Units(value));
      return;
    }
    const std::string name = "$velloc_text" + std::to_string(names_.nextConstant++);
    PushString(prelude_, name);
    PushText(prelude_, kmtutils::EncodeUtf8Units(value));
    Op(prelude_, kSetVariable);
    PushString(out, name);
    Op(out, kGetVariable);
  }

  void PushText(Bytes& out, const std::string& utf8)
  {
    if (utf8.find('\0') != std::string::npos) throw CScriptError(tokens_[pos_ ? pos_ - 1 : 0].line, "a string cannot hold \\u0000");
    if (utf8.size() + 2 > kMaxActionLength) throw CScriptError(tokens_[pos_ ? pos_ - 1 : 0].line, "a string longer than 64 KiB");
    PushString(out, utf8);
  }

  static void AppendString(Bytes& out, const std::string& text)
  {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }

  static void PushString(Bytes& out, const std::string& text)
  {
    PushHeader(out, text.size() + 2);
    out.push_back(kPushString);
    AppendString(out, text);
  }

  static void PushUndefined(Bytes& out)
  {
    PushHeader(out, 1);
    out.push_back(kPushUndefined);
  }

  static void PushInteger(Bytes& out, std::int32_t value)
  {
    PushHeader(out, 5);
    out.push_back(kPushInteger);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
  }

  static void PushNumber(Bytes& out, double value)
  {
    if (value == std::floor(value) && value <= std::numeric_limits<std::int32_t>::max()) {
      PushInteger(out, static_cast<std::int32_t>(value));
      return;
    }
    // AVM1 doubles: the high 32 bits first, each half little-endian.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PushHeader(out, 9);
    out.push_back(kPushDouble);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (32 + 8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  ScriptNames& names_;
  Bytes prelude_;  // the frame's own code before the script: literals moved out of functions
  bool hoisting_ = false;
};

}  // namespace

Bytes CompileActionScript(const std::string& name, std::string_view text, ScriptNames& names)
{
  try {
    return CCompiler(CLexer(text).Run(), names).Program();
  } catch (const CScriptError& e) {
    throw CEngineError(name + ", line " + std::to_string(e.line) + ": " + e.reason);
  }
}

Bytes GetUrlActions(const std::string& url, const std::string& target)
{
  Bytes fields;
  fields.insert(fields.end(), url.begin(), url.end());
  fields.push_back(0);
  fields.insert(fields.end(), target.begin(), target.end());
  fields.push_back(0);
  if (fields.size() > kMaxActionLength) throw CEngineError("the URL is longer than 64 KiB");
  Bytes out{kGetUrl, static_cast<std::uint8_t>(fields.size()), static_cast<std::uint8_t>(fields.size() >> 8)};
  Append(out, fields);
  Op(out, kEnd);
  return out;
}

Bytes StopActions() { return Bytes{kStop, kEnd}; }

}  // namespace velloc
