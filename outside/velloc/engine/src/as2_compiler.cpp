/*
 * Compiles ActionScript 2 text into AVM1 byte code. CLexer makes tokens, CParser builds a tree
 * from them and reads included files on the way, CClasses binds names to class files and yields
 * the classes' set-up, and CGenerator walks the result twice: once to collect strings, once to
 * write code against the constant pool. Faults travel as CScriptError with a line and perhaps a
 * file, and CompileActionScript turns them into one CEngineError. ScriptNames carries a counter
 * between calls, so generated variable names stay distinct.
 */
#include "as2_compiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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
  kNextFrame = 0x04,
  kPrevFrame = 0x05,
  kPlay = 0x06,
  kStop = 0x07,
  kSubtract = 0x0B,
  kMultiply = 0x0C,
  kDivide = 0x0D,
  kNot = 0x12,
  kPop = 0x17,
  kToInteger = 0x18,
  kGetVariable = 0x1C,
  kSetVariable = 0x1D,
  kCloneSprite = 0x24,
  kRemoveSprite = 0x25,
  kTrace = 0x26,
  kStartDrag = 0x27,
  kEndDrag = 0x28,
  kThrow = 0x2A,
  kRandomNumber = 0x30,
  kGetTime = 0x34,
  kDelete = 0x3A,
  kDelete2 = 0x3B,
  kDefineLocal = 0x3C,
  kCallFunction = 0x3D,
  kReturn = 0x3E,
  kModulo = 0x3F,
  kNewObject = 0x40,
  kDefineLocal2 = 0x41,
  kImplementsOp = 0x2C,
  kInitArray = 0x42,
  kInitObject = 0x43,
  kTypeOf = 0x44,
  kTargetPath = 0x45,
  kAdd2 = 0x47,
  kLess2 = 0x48,
  kEquals2 = 0x49,
  kToNumber = 0x4A,
  kPushDuplicate = 0x4C,
  kStackSwap = 0x4D,
  kGetMember = 0x4E,
  kSetMember = 0x4F,
  kIncrement = 0x50,
  kDecrement = 0x51,
  kCallMethod = 0x52,
  kNewMethod = 0x53,
  kInstanceOf = 0x54,
  kEnumerate2 = 0x55,
  kBitAnd = 0x60,
  kBitOr = 0x61,
  kBitXor = 0x62,
  kBitLShift = 0x63,
  kBitRShift = 0x64,
  kBitURShift = 0x65,
  kStrictEquals = 0x66,
  kGreater = 0x67,
  kExtends = 0x69,
  kGotoFrame = 0x81,
  kGetUrl = 0x83,
  kStoreRegister = 0x87,
  kConstantPool = 0x88,
  kGotoLabel = 0x8C,
  kDefineFunction2 = 0x8E,
  kTry = 0x8F,
  kPush = 0x96,
  kJump = 0x99,
  kGetUrl2 = 0x9A,
  kDefineFunction = 0x9B,
  kIf = 0x9D,
  kGotoFrame2 = 0x9F,
};

// Push value types.
enum : std::uint8_t {
  kPushString = 0,
  kPushNull = 2,
  kPushUndefined = 3,
  kPushRegister = 4,
  kPushBoolean = 5,
  kPushDouble = 6,
  kPushInteger = 7,
  kPushConstant8 = 8,
  kPushConstant16 = 9,
};

// An action with fields states their length in 16 bits, so no more than 65535 bytes fit in one.
constexpr std::size_t kMaxActionLength = 0xFFFF;
// Longer strings are pushed where they are used rather than pooled, so the pool stays small.
constexpr std::size_t kMaxPooledString = 512;

// Carries a fault out of the lexer, parser, class binder or generator. The throwing code knows the
// line but often not the file, so `file` stays empty until a handler around an include or class
// file fills it in.
class CScriptError {
public:
  CScriptError(std::uint64_t line, std::string reason) : line(line), reason(std::move(reason)) {}
  std::uint64_t line;
  std::string reason;
  std::string file;  // an included or class file; none for the script itself
};

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// ---------------------------------------------------------------------------------------------
// Tokens

enum class TokenKind { Identifier, String, Number, Punct, Include, End };

// The defaults describe the End token, with which CLexer::Run closes its list and on which the
// parser relies when it looks past the last real token.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;      // identifiers, punctuation, include paths
  std::u16string value;  // strings
  double number = 0;
  std::uint64_t line = 1;
  // True for the first token as well. The parser reads it for its line break rules: the end of a
  // statement, `return`, `throw` and postfix `++` and `--`.
  bool newLineBefore = false;
};

// ASCII only, so an identifier can later be widened byte by byte to UTF-16 for an object key.
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a character that is no hexadecimal digit; ReadNumber stops there and HexUnits throws.
int HexDigit(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class CLexer {
public:
  explicit CLexer(std::string_view text) : text_(text)
  {
    // A UTF-8 byte order mark is skipped, since ReadPunct would refuse its bytes.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  std::vector<Token> Run()
  {
    std::vector<Token> tokens;
    for (;;) {
      const std::uint64_t before = line_;
      SkipSpaceAndComments();
      Token token;
      token.line = line_;
      // A line break inside a block comment counts too, because the line is compared from before
      // the comments were skipped to after them.
      token.newLineBefore = line_ != before || tokens.empty();
      if (pos_ >= text_.size()) {
        tokens.push_back(token);
        return tokens;
      }
      // The first character picks the reader. A dot starts a number only when a digit follows, so
      // `.5` is a number while the dot in `a.b` stays punctuation.
      const char c = text_[pos_];
      if (IsIdentifierStart(c)) {
        token.kind = TokenKind::Identifier;
        while (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) token.text += text_[pos_++];
      } else if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
        token.kind = TokenKind::Number;
        token.number = ReadNumber();
      } else if (c == '"' || c == '\'') {
        token.kind = TokenKind::String;
        token.value = ReadString(c);
      } else if (c == '#') {
        token.kind = TokenKind::Include;
        token.text = ReadInclude();
      } else {
        token.kind = TokenKind::Punct;
        token.text = ReadPunct();
      }
      tokens.push_back(std::move(token));
    }
  }

  // A surrogate pair cut between two literals (code generators cut long text into portions
  // that are joined at run time) is put back together in the second one: a lone half has no
  // valid UTF-8 form, and a player that decodes strictly would make each half three U+FFFD.
  static void JoinCutPairs(std::vector<Token>& tokens)
  {
    Token* previous = nullptr;
    for (Token& token : tokens) {
      if (token.kind != TokenKind::String) continue;
      if (previous && !previous->value.empty() && !token.value.empty()) {
        const char16_t high = previous->value.back(), low = token.value.front();
        if (high >= 0xD800 && high < 0xDC00 && low >= 0xDC00 && low < 0xE000) {
          previous->value.pop_back();
          token.value.insert(token.value.begin(), high);
        }
      }
      previous = &token;
    }
  }

private:
  // The one place that advances line_; stepping over a line break without it would shift the line
  // in later error messages.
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
        // An unterminated comment is reported at the line where it opened, not at the end of the
        // text.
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

  // Adds up hexadecimal digits in a double, or checks the shape of a decimal number by hand and
  // lets from_chars convert the whole span. For 0x1F the value goes 0, 1, 31.
  double ReadNumber()
  {
    const std::size_t start = pos_;
    double value = 0;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
      pos_ += 2;
      const std::size_t digits = pos_;
      while (pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) value = value * 16 + HexDigit(text_[pos_++]);
      // A letter or digit right behind the number is refused, so `0x1G` fails instead of splitting
      // into a number and a name.
      if (pos_ == digits || (pos_ < text_.size() && IsIdentifierPart(text_[pos_]))) BadNumber(start);
      return value;
    }
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      const std::size_t digits = pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      if (pos_ == digits) BadNumber(start);
    }
    if (pos_ < text_.size() && IsIdentifierPart(text_[pos_])) BadNumber(start);
    // from_chars ignores the locale, so a dot is the decimal point whatever the process has set.
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    if (error == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
    if (error != std::errc() || end != text_.data() + pos_) BadNumber(start);
    return value;
  }

  [[noreturn]] void BadNumber(std::size_t start)
  {
    // Takes in the offending character as well: for `3px` the message quotes `3p`.
    const std::size_t end = std::min(text_.size(), pos_ + 1);
    throw CScriptError(line_, "a bad number \"" + std::string(text_.substr(start, end - start)) + "\"");
  }

  // Reads exactly `count` digits or throws with `what` as the reason; pos_ moves only after the
  // last digit has proved good.
  unsigned HexUnits(std::size_t count, const char* what)
  {
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int digit = pos_ + i < text_.size() ? HexDigit(text_[pos_ + i]) : -1;
      if (digit < 0) throw CScriptError(line_, what);
      value = value * 16 + static_cast<unsigned>(digit);
    }
    pos_ += count;
    return value;
  }

  // Held as UTF-16 units, so that a \uXXXX half of a surrogate pair keeps its place.
  std::u16string ReadString(char quote)
  {
    std::u16string value;
    ++pos_;
    for (;;) {
      const std::size_t run = pos_;
      while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\\' && text_[pos_] != '\r' && text_[pos_] != '\n')
        ++pos_;
      // Plain characters are decoded in runs. The bytes that end a run are ASCII, so a multi-byte
      // UTF-8 character is not split between two runs.
      value += kmtutils::ToUtf16(kmtutils::DecodeUtf8(text_.substr(run, pos_ - run)));
      if (pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n')
        throw CScriptError(line_, "unterminated string");
      if (text_[pos_] == quote) {
        ++pos_;
        return value;
      }
      if (pos_ + 1 >= text_.size()) throw CScriptError(line_, "unterminated string");
      const char escape = text_[pos_ + 1];
      // Steps over the backslash and the escape letter first, so HexUnits starts at the first
      // digit.
      pos_ += 2;
      switch (escape) {
        case 'b': value += u'\b'; break;
        case 'f': value += u'\f'; break;
        case 't': value += u'\t'; break;
        case 'n': value += u'\n'; break;
        case 'r': value += u'\r'; break;
        case 'v': value += u'\v'; break;
        case '"': value += u'"'; break;
        case '\'': value += u'\''; break;
        case '\\': value += u'\\'; break;
        case 'x': value += static_cast<char16_t>(HexUnits(2, "\\x needs two hexadecimal digits")); break;
        case 'u': value += static_cast<char16_t>(HexUnits(4, "\\u needs four hexadecimal digits")); break;
        default:
          if (escape == '\r' || escape == '\n') throw CScriptError(line_, "unterminated string");
          if (escape >= '0' && escape <= '7') throw CScriptError(line_, "octal escapes are not allowed; use \\x or \\u");
          throw CScriptError(line_, std::string("unknown escape \"\\") + escape + "\"");
      }
    }
  }

  // `#include "file"`: the rest of the line names the file.
  std::string ReadInclude()
  {
    // The character after the word must not continue it, so `#includes` is refused.
    if (text_.substr(pos_, 8) != "#include" || (pos_ + 8 < text_.size() && IsIdentifierPart(text_[pos_ + 8])))
      throw CScriptError(line_, "expected \"#include\" after \"#\"");
    pos_ += 8;
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
      throw CScriptError(line_, "expected a quoted file name after #include");
    const std::u16string path = ReadString(text_[pos_]);
    return kmtutils::EncodeUtf8Units(path);
  }

  std::string ReadPunct()
  {
    static const char* const kLong[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++",
                                        "--",   "+=",  "-=",  "*=",  "/=",  "%=",  "&=", "|=", "^=", "<<", ">>"};
    // The table runs from the longest operators to the shortest: `>>>=` has to be tried before
    // `>>>` and `>>`, or `a >>>= 1` would break into the wrong tokens.
    for (const char* op : kLong)
      if (text_.substr(pos_, std::strlen(op)) == op) {
        pos_ += std::strlen(op);
        return op;
      }
    // Unsigned, so bytes of 0x80 and up compare as large values and are refused here; text beyond
    // ASCII can stand only in strings and comments.
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c >= 0x80 || c < 0x20 || !std::strchr("{}()[];,<>+-*/%&|^!~?:=.", c) || c == 0)
      throw CScriptError(line_, "unexpected character");
    ++pos_;
    return std::string(1, static_cast<char>(c));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;
};

// ---------------------------------------------------------------------------------------------
// The tree

struct Node;
struct Stmt;
struct FunctionDef;
struct ClassDef;
using NodePtr = std::unique_ptr<Node>;
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

// One struct serves for all expression kinds, and `k` tells which fields count. The order of
// `kids` is fixed by kind: a call or `new` has the callee and then the arguments, a conditional
// has test, then and else, an assignment has target and source.
struct Node {
  enum class K {
    Number, String, Bool, Null, Undefined, Name, This, Super, Member, Index, Call, New, Function, Array, Object,
    Unary, Update, Binary, Logical, Conditional, Assign, Comma
  };
  K k = K::Undefined;
  std::uint64_t line = 0;
  std::string text;  // Name: the name; Member: the member; operators
  std::u16string value;
  double number = 0;
  bool flag = false;  // Bool: its value; Update: prefix
  std::vector<NodePtr> kids;
  std::vector<std::u16string> keys;  // Object
  std::shared_ptr<FunctionDef> function;
};

struct Case {
  NodePtr test;  // none for default
  StmtList body;
};

// `k` tells how to read the lists. In a plain `for`, `other` holds the init statement, exprs[0]
// the test and exprs[1] the update, null where left out. In a for-in, exprs[0] is the object
// walked and exprs[1] the target, unless `var` put its name in `names`.
struct Stmt {
  enum class K { Expr, Var, Block, If, While, Do, For, ForIn, Switch, Break, Continue, Return, Throw, Try, Function, Empty, Import, Class };
  K k = K::Empty;
  std::uint64_t line = 0;
  std::vector<NodePtr> exprs;      // Var: initialisers (or none); If/While/Do: condition; For: init, test, update
  std::vector<std::string> names;  // Var: names; Try: catch name
  StmtList body, other, finally;   // If: then/else; loops: body; Try: try/catch/finally; For: init statement in other
  std::vector<Case> cases;
  std::shared_ptr<FunctionDef> function;
  std::shared_ptr<ClassDef> cls;
  bool flag = false;  // ForIn: `var`; Try: has a catch
};

// An empty `name` marks a function used as a value: its action leaves the function on the stack,
// whereas a named one is set as a variable.
struct FunctionDef {
  std::string name;
  std::vector<std::string> parameters;
  StmtList body;
  std::uint64_t line = 0;
};

// `function` is set for methods and accessors, `init` for a variable with an initialiser; a
// variable without one has neither.
struct ClassMember {
  enum class K { Var, Method, Getter, Setter };
  K k = K::Var;
  std::string name;
  bool isStatic = false;
  std::shared_ptr<FunctionDef> function;
  NodePtr init;
  std::uint64_t line = 0;
};

// A class or interface of a class file, by its full name.
struct ClassDef {
  std::string name;
  std::string file;
  bool isInterface = false;
  // Starts as written in the file, like `interfaces`. CClasses::Emit replaces both with full
  // names, and later look-ups in classes_ rely on that.
  std::string superName;
  std::vector<std::string> interfaces;
  std::vector<std::string> imports;  // "a.b.C" or "a.b.*"
  std::shared_ptr<FunctionDef> constructor;
  std::vector<ClassMember> members;
  std::uint64_t line = 0;
};

// For an import such as `a.b.*` this gives `*`, by which CClasses::Resolve spots whole-package
// imports.
std::string ShortName(const std::string& full)
{
  const auto dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

// Empty for a name without a dot, which callers take as the top level.
std::string PackageOf(const std::string& full)
{
  const auto dot = full.rfind('.');
  return dot == std::string::npos ? std::string() : full.substr(0, dot);
}

// `a.b.C` gives `a/b/C.as`, the path asked of the ScriptSource.
std::string ClassFilePath(const std::string& full)
{
  std::string path = full;
  for (char& c : path)
    if (c == '.') c = '/';
  return path + ".as";
}

// Checked where a name is declared or read as a value. Members after a dot and object keys are not
// checked, so `a.default` and `{default: 1}` parse.
const std::set<std::string>& ReservedWords()
{
  static const std::set<std::string> kWords = {
      "break",  "case",  "catch", "class",      "continue",   "default", "delete", "do",   "dynamic", "else",
      "extends", "false", "finally", "for",     "function",   "if",      "implements", "import", "in",  "instanceof",
      "interface", "new", "null",  "private",   "public",     "return",  "static", "super", "switch", "this",
      "throw",  "true",  "try",   "typeof",     "undefined",  "var",     "void",   "while", "with",  "tellTarget"};
  return kWords;
}

// A compound form is a binary operator plus `=`. CGenerator::Assign drops the last character and
// hands the rest to BinaryOp, so a new entry here needs one there.
bool IsAssignmentOperator(const std::string& op)
{
  static const std::set<std::string> kOps = {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "&=", "|=", "^="};
  return kOps.count(op) != 0;
}

// Binary operators by precedence, loosest first.
const std::vector<std::vector<std::string>>& BinaryLevels()
{
  // Binary walks the rows by index, so the position of a row is its precedence; operators in one
  // row group from left to right.
  static const std::vector<std::vector<std::string>> kLevels = {
      {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!=", "===", "!=="}, {"<", ">", "<=", ">=", "instanceof"},
      {"<<", ">>", ">>>"}, {"+", "-"}, {"*", "/", "%"}};
  return kLevels;
}

// ---------------------------------------------------------------------------------------------
// The parser

class CParser {
public:
  // `tokens` must end with an End token, as CLexer::Run leaves it. `source` is kept as a pointer,
  // so it has to outlive the parser.
  explicit CParser(std::vector<Token> tokens, const ScriptSource* source = nullptr, int includeDepth = 0)
      : tokens_(std::move(tokens)), source_(source), includeDepth_(includeDepth)
  {
  }

  // A class file: its imports and one class or interface, which must be `expected`.
  std::shared_ptr<ClassDef> ClassFile(const std::string& expected)
  {
    // The parts are read in one fixed order, and the names of bases are kept as written, since
    // resolving them needs the class path, which the parser does not have.
    auto c = std::make_shared<ClassDef>();
    while (IsWord("import")) c->imports.push_back(Import()->names[0]);
    while (IsWord("dynamic") || IsWord("intrinsic")) Next();
    if (!IsWord("class") && !IsWord("interface")) Unexpected("\"class\" or \"interface\"");
    c->line = Line();
    c->isInterface = Next().text == "interface";
    c->name = DottedName();
    // The path asked for decides the name: a/b/C.as must declare `a.b.C`, package included.
    if (c->name != expected) throw CScriptError(c->line, "the file holds " + Quote(c->name) + ", expected " + Quote(expected));
    if (IsWord("extends")) {
      Next();
      // An interface may extend several others, so its bases go into `interfaces` and superName
      // stays empty.
      if (c->isInterface)
        c->interfaces = NameList();
      else
        c->superName = DottedName();
    }
    if (IsWord("implements")) {
      if (c->isInterface) Unexpected("\"{\"");
      Next();
      c->interfaces = NameList();
    }
    Expect("{");
    while (!IsPunct("}")) {
      if (Peek().kind == TokenKind::End) Unexpected("\"}\"");
      Member(*c);
    }
    Next();
    if (Peek().kind != TokenKind::End) Unexpected("the end of the class file");
    return c;
  }

  StmtList Program()
  {
    StmtList list = Statements();
    // Statements stops at a `}` as well as at the end, so a brace too many at the top level is
    // refused here.
    if (Peek().kind != TokenKind::End) Unexpected("a statement");
    return list;
  }

private:
  // Clamped to the last token, so looking ahead past the end sees End again.
  const Token& Peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  // Stays on the End token instead of running off the list. The reference it returns stays good
  // while the parser lives, as tokens_ is not changed after construction.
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
  bool IsWord(const char* word, std::size_t ahead = 0) const
  {
    return Peek(ahead).kind == TokenKind::Identifier && Peek(ahead).text == word;
  }
  std::uint64_t Line() const { return Peek().line; }

  // Names the token at hand in the message. `with` and `tellTarget` get a message of their own, as
  // words of the language that this compiler does not translate.
  [[noreturn]] void Unexpected(const std::string& expected) const
  {
    const Token& token = Peek();
    std::string found;
    switch (token.kind) {
      case TokenKind::End: found = "the end of the script"; break;
      case TokenKind::String: found = "a string"; break;
      case TokenKind::Number: found = "a number"; break;
      case TokenKind::Include: found = "#include"; break;
      case TokenKind::Identifier:
        if (token.text == "with" || token.text == "tellTarget") throw CScriptError(token.line, Quote(token.text) + " is not supported");
        found = Quote(token.text);
        break;
      case TokenKind::Punct: found = Quote(token.text); break;
    }
    throw CScriptError(token.line, "expected " + expected + ", found " + found);
  }

  void Expect(const char* punct)
  {
    if (!IsPunct(punct)) Unexpected(Quote(punct));
    Next();
  }

  // Refuses reserved words, so `var new` fails here with the line of the word.
  std::string Identifier(const char* what = "a name")
  {
    if (Peek().kind != TokenKind::Identifier || ReservedWords().count(Peek().text)) Unexpected(what);
    return Next().text;
  }

  // A type after a name is read and dropped: AVM1 has no types.
  void SkipType()
  {
    if (!IsPunct(":")) return;
    Next();
    if (IsWord("Void") || IsWord("Function")) {
      Next();
      return;
    }
    Identifier("a type");
    while (IsPunct(".")) {
      Next();
      Identifier("a type");
    }
  }

  void EndStatement()
  {
    // A line break ends a statement as well.
    if (IsPunct(";")) {
      Next();
      return;
    }
    // A `}` or the end of the script is left in place for the caller to read.
    if (IsPunct("}") || Peek().kind == TokenKind::End || Peek().newLineBefore) return;
    Unexpected("\";\"");
  }

  StmtList Statements()
  {
    StmtList list;
    while (Peek().kind != TokenKind::End && !IsPunct("}")) list.push_back(Statement());
    return list;
  }

  StmtList Block()
  {
    Expect("{");
    StmtList list = Statements();
    Expect("}");
    return list;
  }

  StmtPtr Make(Stmt::K k)
  {
    auto s = std::make_unique<Stmt>();
    s->k = k;
    s->line = Line();
    return s;
  }

  // Wraps the single statement after `if`, `else` or a loop head in a list, so the generator can
  // treat a bare body like a braced one.
  StmtList Sub()
  {
    StmtList list;
    list.push_back(Statement());
    return list;
  }

  NodePtr Condition()
  {
    Expect("(");
    NodePtr e = Expression();
    Expect(")");
    return e;
  }

  // Scripts nested deeper than this fail rather than run the parser out of stack.
  class CDepth {
  public:
    // Counted in Statement and Unary, through which blocks, parentheses and nested literals
    // recurse. An included file gets a parser of its own and counts from 0 again.
    explicit CDepth(CParser& parser) : parser_(parser)
    {
      if (++parser_.depth_ > kMaxDepth) throw CScriptError(parser_.Line(), "the script is nested too deeply");
    }
    ~CDepth() { --parser_.depth_; }
    CDepth(const CDepth&) = delete;
    CDepth& operator=(const CDepth&) = delete;

  private:
    static constexpr int kMaxDepth = 200;
    CParser& parser_;
  };

  StmtPtr Statement()
  {
    const CDepth depth(*this);
    const Token& token = Peek();
    if (token.kind == TokenKind::Include) {
      auto s = Make(Stmt::K::Block);
      const std::string path = Next().text;
      // The file's statements become a block in place of the directive. ScanStmt looks through
      // blocks, so variables declared in the file belong to the function or script around it.
      s->body = Include(path, s->line);
      return s;
    }
    if (IsPunct(";")) {
      auto s = Make(Stmt::K::Empty);
      Next();
      return s;
    }
    if (IsPunct("{")) {
      auto s = Make(Stmt::K::Block);
      s->body = Block();
      return s;
    }
    // What does not begin with a word is an expression by now. `{` was taken as a block above, so
    // an object literal cannot open a statement.
    if (token.kind != TokenKind::Identifier) return ExpressionStatement();
    const std::string& word = token.text;
    if (word == "var") {
      auto s = Var();
      EndStatement();
      return s;
    }
    // Only `function` followed by a name is a declaration; without one it goes on to
    // ExpressionStatement.
    if (word == "function" && Peek(1).kind == TokenKind::Identifier) {
      auto s = Make(Stmt::K::Function);
      Next();
      const std::string name = Identifier("a function name");
      s->function = Function(name);
      return s;
    }
    if (word == "if") {
      auto s = Make(Stmt::K::If);
      Next();
      s->exprs.push_back(Condition());
      s->body = Sub();
      if (IsWord("else")) {
        Next();
        s->other = Sub();
      }
      return s;
    }
    if (word == "while") {
      auto s = Make(Stmt::K::While);
      Next();
      s->exprs.push_back(Condition());
      s->body = Sub();
      return s;
    }
    if (word == "do") {
      auto s = Make(Stmt::K::Do);
      Next();
      s->body = Sub();
      if (!IsWord("while")) Unexpected("\"while\"");
      Next();
      s->exprs.push_back(Condition());
      if (IsPunct(";")) Next();
      return s;
    }
    if (word == "for") return For();
    if (word == "switch") return Switch();
    if (word == "break" || word == "continue") {
      auto s = Make(word == "break" ? Stmt::K::Break : Stmt::K::Continue);
      Next();
      EndStatement();
      return s;
    }
    if (word == "return") {
      auto s = Make(Stmt::K::Return);
      Next();
      // The value has to begin on the same line: a lone `return` gives undefined, and the next
      // line is a statement of its own.
      if (!IsPunct(";") && !IsPunct("}") && Peek().kind != TokenKind::End && !Peek().newLineBefore) s->exprs.push_back(Expression());
      EndStatement();
      return s;
    }
    if (word == "throw") {
      auto s = Make(Stmt::K::Throw);
      Next();
      if (Peek().newLineBefore) throw CScriptError(Line(), "expected a value after \"throw\" on its line");
      s->exprs.push_back(Expression());
      EndStatement();
      return s;
    }
    if (word == "try") return Try();
    if (word == "import") return Import();
    // Caught here, since Primary would report these words only as a missing value.
    if (word == "else") throw CScriptError(token.line, "\"else\" without \"if\"");
    if (word == "case" || word == "default") throw CScriptError(token.line, Quote(word) + " outside a switch");
    if (word == "catch" || word == "finally") throw CScriptError(token.line, Quote(word) + " without \"try\"");
    if (word == "with" || word == "tellTarget") throw CScriptError(token.line, Quote(word) + " is not supported");
    if (word == "class" || word == "interface" || word == "dynamic" || word == "intrinsic")
      throw CScriptError(token.line, Quote(word) + " belongs in a class file of its own");
    return ExpressionStatement();
  }

  // `names` and `exprs` grow together: `var a, b = 2` gives the names a and b and the expressions
  // null and 2. The closing `;` is left to the caller, because For reads its own.
  StmtPtr Var()
  {
    auto s = Make(Stmt::K::Var);
    Next();
    for (;;) {
      s->names.push_back(Identifier());
      SkipType();
      if (IsPunct("=")) {
        Next();
        s->exprs.push_back(Assignment());
      } else {
        s->exprs.push_back(nullptr);
      }
      if (!IsPunct(",")) break;
      Next();
    }
    return s;
  }

  StmtPtr For()
  {
    auto s = Make(Stmt::K::For);
    Next();
    Expect("(");
    // for (var k in o), for (k in o), for (o.k in o)
    if (IsWord("var") && Peek(1).kind == TokenKind::Identifier && (IsWord("in", 2) || (IsPunct(":", 2) && IsWord("in", 4)))) {
      // In `for (var k:String in o)` the tokens from `var` on are var, k, `:`, String, in, which
      // is why `in` is looked for at 2 or at 4.
      Next();
      s->k = Stmt::K::ForIn;
      s->flag = true;
      s->names.push_back(Identifier());
      SkipType();
      Next();  // in
      s->exprs.push_back(Expression());
      Expect(")");
      s->body = Sub();
      return s;
    }
    if (IsWord("var")) {
      s->other.push_back(Var());
    } else if (!IsPunct(";")) {
      // `in` is not among the binary operators, so the expression stops before it and the next
      // token tells the two loop forms apart.
      NodePtr init = Expression(/*noIn=*/true);
      if (IsWord("in")) {
        if (init->k != Node::K::Name && init->k != Node::K::Member && init->k != Node::K::Index)
          throw CScriptError(init->line, "the left side of \"in\" cannot be assigned");
        Next();
        s->k = Stmt::K::ForIn;
        // The object goes first and the target second, the reverse of the source;
        // CGenerator::ForIn reads them in that order.
        s->exprs.push_back(Expression());
        s->exprs.push_back(std::move(init));
        Expect(")");
        s->body = Sub();
        return s;
      }
      // Wrapped as an expression statement, so the value of the init is discarded and does not
      // stay on the stack.
      auto e = Make(Stmt::K::Expr);
      e->exprs.push_back(std::move(init));
      s->other.push_back(std::move(e));
    }
    Expect(";");
    s->exprs.push_back(IsPunct(";") ? nullptr : Expression());
    Expect(";");
    s->exprs.push_back(IsPunct(")") ? nullptr : Expression());
    Expect(")");
    s->body = Sub();
    return s;
  }

  StmtPtr Switch()
  {
    auto s = Make(Stmt::K::Switch);
    Next();
    s->exprs.push_back(Condition());
    Expect("{");
    bool hasDefault = false;
    while (!IsPunct("}")) {
      // A null `test` marks the default. Cases are kept in source order, as one without `break`
      // runs on into the next.
      Case c;
      if (IsWord("case")) {
        Next();
        c.test = Expression();
      } else if (IsWord("default")) {
        if (hasDefault) throw CScriptError(Line(), "a second \"default\" in one switch");
        hasDefault = true;
        Next();
      } else {
        Unexpected("\"case\", \"default\" or \"}\"");
      }
      Expect(":");
      // The body ends at the next label or the closing brace, not at `break`, which is an ordinary
      // statement.
      while (!IsWord("case") && !IsWord("default") && !IsPunct("}")) {
        if (Peek().kind == TokenKind::End) Unexpected("\"}\"");
        c.body.push_back(Statement());
      }
      s->cases.push_back(std::move(c));
    }
    Next();
    return s;
  }

  StmtPtr Try()
  {
    auto s = Make(Stmt::K::Try);
    Next();
    s->body = Block();
    if (IsWord("catch")) {
      Next();
      Expect("(");
      s->names.push_back(Identifier());
      SkipType();
      Expect(")");
      s->flag = true;
      s->other = Block();
    }
    if (IsWord("finally")) {
      Next();
      s->finally = Block();
      // An empty list stands for "no finally", so a finally block written empty gets a statement
      // that yields no code.
      if (s->finally.empty()) s->finally.push_back(Make(Stmt::K::Empty));
    }
    if (!s->flag && s->finally.empty()) Unexpected("\"catch\" or \"finally\"");
    return s;
  }

  StmtPtr ExpressionStatement()
  {
    auto s = Make(Stmt::K::Expr);
    s->exprs.push_back(Expression());
    EndStatement();
    return s;
  }

  // Expects the `(` next: the caller has read the name, or passes an empty one for a function used
  // as a value.
  std::shared_ptr<FunctionDef> Function(const std::string& name)
  {
    auto f = std::make_shared<FunctionDef>();
    f->name = name;
    f->line = Line();
    Parameters(*f);
    f->body = Block();
    return f;
  }

  void Parameters(FunctionDef& function)
  {
    FunctionDef* f = &function;
    Expect("(");
    if (!IsPunct(")")) {
      for (;;) {
        f->parameters.push_back(Identifier("a parameter name"));
        SkipType();
        if (!IsPunct(",")) break;
        Next();
      }
    }
    Expect(")");
    // Drops the return type too, as in `function f(a:Number):Void`.
    SkipType();
  }

  // -------------------------------------------------------------------------------------------
  // Expressions

  NodePtr MakeNode(Node::K k, std::uint64_t line)
  {
    auto n = std::make_unique<Node>();
    n->k = k;
    n->line = line;
    return n;
  }

  // Makes a Comma node only when a comma follows. Where commas separate items, as in arguments and
  // array elements, the parser calls Assignment instead.
  NodePtr Expression(bool noIn = false)
  {
    NodePtr e = Assignment(noIn);
    if (!IsPunct(",")) return e;
    NodePtr comma = MakeNode(Node::K::Comma, e->line);
    comma->kids.push_back(std::move(e));
    while (IsPunct(",")) {
      Next();
      comma->kids.push_back(Assignment(noIn));
    }
    return comma;
  }

  NodePtr Assignment(bool noIn = false)
  {
    NodePtr left = Conditional(noIn);
    if (Peek().kind != TokenKind::Punct || !IsAssignmentOperator(Peek().text)) return left;
    const Token& op = Next();
    // The generator has code to store into these three kinds of target, so others are refused
    // while the operator's line is at hand.
    if (left->k != Node::K::Name && left->k != Node::K::Member && left->k != Node::K::Index)
      throw CScriptError(op.line, "the left side of " + Quote(op.text) + " cannot be assigned");
    NodePtr n = MakeNode(Node::K::Assign, op.line);
    n->text = op.text;
    n->kids.push_back(std::move(left));
    // Recurses on the right side, so `a = b = 1` gives b its value first and then a.
    n->kids.push_back(Assignment(noIn));
    return n;
  }

  // The kids are test, then, else. Both branches go through Assignment, so `a ? b : c ? d : e`
  // groups to the right.
  NodePtr Conditional(bool noIn)
  {
    NodePtr test = Binary(0, noIn);
    if (!IsPunct("?")) return test;
    NodePtr n = MakeNode(Node::K::Conditional, Next().line);
    n->kids.push_back(std::move(test));
    n->kids.push_back(Assignment(noIn));
    Expect(":");
    n->kids.push_back(Assignment(noIn));
    return n;
  }

  // `instanceof` is the one binary operator that arrives as a word, so the kind of the token is
  // checked before its text.
  bool AtBinary(std::size_t level) const
  {
    const Token& t = Peek();
    if (t.kind != TokenKind::Punct && !(t.kind == TokenKind::Identifier && t.text == "instanceof")) return false;
    for (const std::string& op : BinaryLevels()[level])
      if (op == t.text) return true;
    return false;
  }

  // Takes operands from the next tighter row and folds to the left: `a - b * c - d` becomes `(a -
  // (b * c)) - d`. `&&` and `||` get a node kind of their own, because their right side may be
  // skipped at run time.
  NodePtr Binary(std::size_t level, bool noIn)
  {
    if (level == BinaryLevels().size()) return Unary();
    NodePtr left = Binary(level + 1, noIn);
    while (AtBinary(level)) {
      const Token& op = Next();
      NodePtr n = MakeNode(op.text == "&&" || op.text == "||" ? Node::K::Logical : Node::K::Binary, op.line);
      n->text = op.text;
      n->kids.push_back(std::move(left));
      n->kids.push_back(Binary(level + 1, noIn));
      left = std::move(n);
    }
    return left;
  }

  NodePtr Unary()
  {
    const CDepth depth(*this);
    const Token& t = Peek();
    const bool punct = t.kind == TokenKind::Punct && (t.text == "!" || t.text == "~" || t.text == "-" || t.text == "+");
    const bool word = t.kind == TokenKind::Identifier && (t.text == "typeof" || t.text == "void" || t.text == "delete");
    if (punct || word) {
      NodePtr n = MakeNode(Node::K::Unary, t.line);
      n->text = Next().text;
      // The operand is a Unary again, so `!!a` and `typeof -x` nest and a prefix binds tighter
      // than a binary operator.
      n->kids.push_back(Unary());
      return n;
    }
    if (IsPunct("++") || IsPunct("--")) {
      NodePtr n = MakeNode(Node::K::Update, t.line);
      n->text = Next().text;
      n->flag = true;
      n->kids.push_back(Unary());
      CheckUpdatable(*n);
      return n;
    }
    return Postfix();
  }

  // The result has to be stored back somewhere, so `++5` and `f()++` are refused.
  static void CheckUpdatable(const Node& n)
  {
    const Node& target = *n.kids[0];
    if (target.k != Node::K::Name && target.k != Node::K::Member && target.k != Node::K::Index)
      throw CScriptError(n.line, Quote(n.text) + " needs a name, a member or an element");
  }

  NodePtr Postfix()
  {
    NodePtr e = LeftHandSide();
    // A `++` on the next line is left alone and begins the statement there.
    if ((IsPunct("++") || IsPunct("--")) && !Peek().newLineBefore) {
      NodePtr n = MakeNode(Node::K::Update, Line());
      n->text = Next().text;
      n->kids.push_back(std::move(e));
      CheckUpdatable(*n);
      return n;
    }
    return e;
  }

  std::vector<NodePtr> Arguments()
  {
    Expect("(");
    std::vector<NodePtr> arguments;
    if (!IsPunct(")")) {
      for (;;) {
        arguments.push_back(Assignment());
        if (!IsPunct(",")) break;
        Next();
      }
    }
    Expect(")");
    return arguments;
  }

  // Members, elements and (unless after `new`) calls.
  NodePtr Accessors(NodePtr e, bool calls)
  {
    // Each round wraps what has been read so far, so `a.b[c](d)` becomes a call on an element of
    // the member b of a.
    for (;;) {
      if (IsPunct(".")) {
        const std::uint64_t line = Next().line;
        if (Peek().kind != TokenKind::Identifier) Unexpected("a member name");
        NodePtr n = MakeNode(Node::K::Member, line);
        n->text = Next().text;
        n->kids.push_back(std::move(e));
        e = std::move(n);
      } else if (IsPunct("[")) {
        NodePtr n = MakeNode(Node::K::Index, Next().line);
        n->kids.push_back(std::move(e));
        n->kids.push_back(Expression());
        Expect("]");
        e = std::move(n);
      } else if (calls && IsPunct("(")) {
        NodePtr n = MakeNode(Node::K::Call, Line());
        n->kids.push_back(std::move(e));
        for (NodePtr& a : Arguments()) n->kids.push_back(std::move(a));
        e = std::move(n);
      } else {
        return e;
      }
    }
  }

  NodePtr LeftHandSide()
  {
    if (IsWord("new")) {
      NodePtr n = MakeNode(Node::K::New, Next().line);
      // The callee is read without calls, so in `new a.B(1).c()` the first parentheses belong to
      // `new`. The Accessors call below then works on the new object.
      NodePtr callee = IsWord("new") ? LeftHandSide() : Accessors(Primary(), /*calls=*/false);
      n->kids.push_back(std::move(callee));
      // `new A` without parentheses is accepted and passes no arguments.
      if (IsPunct("("))
        for (NodePtr& a : Arguments()) n->kids.push_back(std::move(a));
      return Accessors(std::move(n), true);
    }
    return Accessors(Primary(), true);
  }

  NodePtr Primary()
  {
    const Token& token = Peek();
    const std::uint64_t line = token.line;
    switch (token.kind) {
      case TokenKind::String: {
        NodePtr n = MakeNode(Node::K::String, line);
        n->value = Next().value;
        return n;
      }
      case TokenKind::Number: {
        NodePtr n = MakeNode(Node::K::Number, line);
        n->number = Next().number;
        return n;
      }
      case TokenKind::Punct:
        if (IsPunct("(")) {
          Next();
          NodePtr e = Expression();
          Expect(")");
          return e;
        }
        if (IsPunct("[")) return ArrayLiteral();
        if (IsPunct("{")) return ObjectLiteral();
        Unexpected("a value");
      case TokenKind::End:
      case TokenKind::Include: Unexpected("a value");
      case TokenKind::Identifier: break;
    }
    const std::string word = token.text;
    NodePtr n;
    if (word == "true" || word == "false") {
      n = MakeNode(Node::K::Bool, line);
      n->flag = word == "true";
    } else if (word == "undefined") {
      n = MakeNode(Node::K::Undefined, line);
    } else if (word == "null") {
      n = MakeNode(Node::K::Null, line);
    } else if (word == "this") {
      n = MakeNode(Node::K::This, line);
    } else if (word == "super") {
      n = MakeNode(Node::K::Super, line);
    } else if (word == "function") {
      Next();
      n = MakeNode(Node::K::Function, line);
      if (Peek().kind == TokenKind::Identifier && !IsPunct("(")) Identifier();  // a name of its own is only for reading
      n->function = Function("");
      return n;
    } else if (word == "NaN" || word == "Infinity") {
      // Both words become number constants here, so no variable is looked up for them at run time.
      n = MakeNode(Node::K::Number, line);
      n->number = word == "NaN" ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    } else {
      if (ReservedWords().count(word)) Unexpected("a value");
      n = MakeNode(Node::K::Name, line);
      n->text = word;
    }
    Next();
    return n;
  }

  NodePtr ArrayLiteral()
  {
    NodePtr n = MakeNode(Node::K::Array, Next().line);
    // Tested again after each comma, so a trailing one is accepted: `[1, 2,]` has two elements.
    while (!IsPunct("]")) {
      n->kids.push_back(Assignment());
      if (!IsPunct(",")) break;
      Next();
    }
    Expect("]");
    return n;
  }

  // `keys` and `kids` grow in step, one key for each value, and the generator walks them by the
  // same index.
  NodePtr ObjectLiteral()
  {
    NodePtr n = MakeNode(Node::K::Object, Next().line);
    while (!IsPunct("}")) {
      const Token& key = Peek();
      if (key.kind == TokenKind::Identifier) {
        n->keys.push_back(std::u16string(key.text.begin(), key.text.end()));
      } else if (key.kind == TokenKind::String) {
        n->keys.push_back(key.value);
      } else if (key.kind == TokenKind::Number) {
        char text[40];
        // A number key becomes text of up to 15 significant digits, so `1.0` names the property
        // `1`.
        std::snprintf(text, sizeof text, "%.15g", key.number);
        n->keys.push_back(std::u16string(text, text + std::strlen(text)));
      } else {
        Unexpected("a property name");
      }
      Next();
      Expect(":");
      n->kids.push_back(Assignment());
      if (!IsPunct(",")) break;
      Next();
    }
    Expect("}");
    return n;
  }

  std::string DottedName()
  {
    std::string name = Identifier("a class name");
    while (IsPunct(".")) {
      Next();
      name += "." + Identifier("a class name");
    }
    return name;
  }

  std::vector<std::string> NameList()
  {
    std::vector<std::string> names{DottedName()};
    while (IsPunct(",")) {
      Next();
      names.push_back(DottedName());
    }
    return names;
  }

  // Serves the import lines of class files and of scripts alike. A `.*` ends the name and is kept
  // in it, for Resolve to find.
  StmtPtr Import()
  {
    auto s = Make(Stmt::K::Import);
    Next();
    std::string name = Identifier("a class or package name");
    while (IsPunct(".")) {
      Next();
      if (IsPunct("*")) {
        Next();
        name += ".*";
        break;
      }
      name += "." + Identifier("a class or package name");
    }
    s->names.push_back(name);
    EndStatement();
    return s;
  }

  // Adds to `c` what one entry of the class body declares; a single `var` line may add several
  // members, which share its `static`.
  void Member(ClassDef& c)
  {
    bool isStatic = false;
    for (;;) {
      if (IsWord("static")) {
        isStatic = true;
        Next();
      } else if (IsWord("public") || IsWord("private")) {
        Next();  // read and dropped: AVM1 has no access control
      } else {
        break;
      }
    }
    if (IsPunct(";")) {
      Next();
      return;
    }
    if (IsWord("var")) {
      if (c.isInterface) throw CScriptError(Line(), "an interface holds no variables");
      Next();
      for (;;) {
        ClassMember v;
        v.line = Line();
        v.isStatic = isStatic;
        v.name = Identifier();
        SkipType();
        if (IsPunct("=")) {
          Next();
          v.init = Assignment();
        }
        c.members.push_back(std::move(v));
        if (!IsPunct(",")) break;
        Next();
      }
      EndStatement();
      return;
    }
    if (!IsWord("function")) Unexpected("\"var\" or \"function\" in the class body");
    Next();
    ClassMember m;
    m.line = Line();
    m.isStatic = isStatic;
    m.k = ClassMember::K::Method;
    // `get` and `set` are modifiers only when a name follows, so a method that is itself called
    // `get` works: in `function get(` the next token is a parenthesis.
    if ((IsWord("get") || IsWord("set")) && Peek(1).kind == TokenKind::Identifier)
      m.k = Next().text == "get" ? ClassMember::K::Getter : ClassMember::K::Setter;
    m.name = Identifier("a method name");
    if (c.isInterface) {
      // The signature is parsed to check it and then dropped. As variables are refused above, an
      // interface ends up with no members.
      auto signature = std::make_shared<FunctionDef>();
      Parameters(*signature);
      if (IsPunct("{")) throw CScriptError(Line(), "an interface method has no body");
      EndStatement();
      return;
    }
    // The function gets no name, because the generator needs it as a value to set as a member of
    // the prototype or class.
    m.function = Function("");
    // A non-static method with the short name of the class is the constructor and is kept apart
    // from the members.
    if (m.k == ClassMember::K::Method && !isStatic && m.name == ShortName(c.name)) {
      if (c.constructor) throw CScriptError(m.line, "a second constructor");
      c.constructor = m.function;
      return;
    }
    c.members.push_back(std::move(m));
  }

  StmtList Include(const std::string& path, std::uint64_t line)
  {
    if (!source_ || !*source_) throw CScriptError(line, "#include \"" + path + "\": no file can be included here");
    // The limit also ends a file that includes itself, directly or through others.
    if (includeDepth_ >= 16) throw CScriptError(line, "#include \"" + path + "\" nests more than 16 files deep");
    const std::optional<std::string> text = (*source_)(path);
    if (!text) throw CScriptError(line, "#include \"" + path + "\": no such file");
    try {
      return CParser(CLexer(*text).Run(), source_, includeDepth_ + 1).Program();
    } catch (CScriptError& e) {
      // The innermost include fills in the file; outer handlers find it set and only pass the
      // fault on.
      if (e.file.empty()) e.file = path;
      throw;
    }
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  const ScriptSource* source_ = nullptr;
  int includeDepth_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Code with labels

class CCode {
public:
  // The push helpers append here directly. Positions stay valid because bytes are only added at
  // the end and Resolve overwrites in place.
  Bytes bytes;

  // A label is an index into this object's labels_ and means nothing in another CCode.
  int NewLabel()
  {
    labels_.push_back(kUnplaced);
    return static_cast<int>(labels_.size() - 1);
  }
  void Place(int label) { labels_[static_cast<std::size_t>(label)] = bytes.size(); }
  void Op(std::uint8_t code) { bytes.push_back(code); }
  // Writes a zero offset and notes where it stands, since the label may not have its place yet.
  void Branch(std::uint8_t op, int label)
  {
    bytes.insert(bytes.end(), {op, 2, 0, 0, 0});
    fixups_.emplace_back(bytes.size() - 2, label);
  }
  // The length covers `fields` alone; code that follows an action, such as a function's body, is
  // not counted in it.
  void Action(std::uint8_t op, const Bytes& fields)
  {
    if (fields.size() > kMaxActionLength) throw CScriptError(0, "an action longer than 64 KiB");
    bytes.insert(bytes.end(), {op, static_cast<std::uint8_t>(fields.size()), static_cast<std::uint8_t>(fields.size() >> 8)});
    bytes.insert(bytes.end(), fields.begin(), fields.end());
  }
  // Sets the jump offsets; false when one does not fit 16 bits.
  bool Resolve()
  {
    for (const auto& [at, label] : fixups_) {
      // Offsets count from the byte after the two offset bytes. For a jump at byte 0 the offset
      // stands at 3, so a label at 12 gives 12 - 5 = 7; a label behind the jump gives a negative
      // number.
      const auto offset = static_cast<std::int64_t>(labels_[static_cast<std::size_t>(label)]) - static_cast<std::int64_t>(at + 2);
      if (offset < std::numeric_limits<std::int16_t>::min() || offset > std::numeric_limits<std::int16_t>::max()) return false;
      bytes[at] = static_cast<std::uint8_t>(offset);
      bytes[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(offset) >> 8);
    }
    return true;
  }

private:
  static constexpr std::size_t kUnplaced = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> labels_;
  std::vector<std::pair<std::size_t, int>> fixups_;
};

// Adds the zero byte by which AVM1 finds the end of a string.
void AppendString(Bytes& out, const std::string& text)
{
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// What a function's body uses, for the choice of registers.
struct Usage {
  // Set by whatever reaches locals by name, an inner function or a catch; it keeps parameters and
  // locals out of registers.
  bool nested = false;
  bool usesThis = false, usesArguments = false, usesSuper = false;
  // In order of first appearance and without repeats, so register numbers follow the source.
  std::vector<std::string> locals;
};

void AddLocal(Usage& u, const std::string& name)
{
  for (const std::string& known : u.locals)
    if (known == name) return;
  u.locals.push_back(name);
}

void ScanNode(const Node* n, Usage& u)
{
  if (!n) return;
  // An inner function is not entered: its `this`, `arguments` and locals are its own.
  if (n->k == Node::K::Function) {
    u.nested = true;
    return;
  }
  if (n->k == Node::K::This) u.usesThis = true;
  // `super(...)` runs the base constructor on the current object, so `super` marks `this` as used
  // too.
  if (n->k == Node::K::Super) u.usesSuper = u.usesThis = true;
  if (n->k == Node::K::Name && n->text == "arguments") u.usesArguments = true;
  for (const NodePtr& kid : n->kids) ScanNode(kid.get(), u);
}

void ScanList(const StmtList& list, Usage& u);

void ScanStmt(const Stmt& s, Usage& u)
{
  if (s.k == Stmt::K::Function) {
    u.nested = true;
    // The function is defined as a variable at run time, so its name counts as a local and hides a
    // class or timeline function of the same name.
    AddLocal(u, s.function->name);
    return;
  }
  // AVM1 has no block scope: a `var` inside a loop or block belongs to the whole function, so the
  // scan goes through nested statements.
  if (s.k == Stmt::K::Var || (s.k == Stmt::K::ForIn && s.flag))
    for (const std::string& name : s.names) AddLocal(u, name);
  // A caught value is set by name, so it stays out of the registers.
  if (s.k == Stmt::K::Try && s.flag) u.nested = true;
  for (const NodePtr& e : s.exprs) ScanNode(e.get(), u);
  ScanList(s.body, u);
  ScanList(s.other, u);
  ScanList(s.finally, u);
  for (const Case& c : s.cases) {
    ScanNode(c.test.get(), u);
    ScanList(c.body, u);
  }
}

void ScanList(const StmtList& list, Usage& u)
{
  for (const StmtPtr& s : list) ScanStmt(*s, u);
}


// ---------------------------------------------------------------------------------------------
// Classes: found on the class path by the names a script uses, their names bound to full paths,
// their members' unqualified names to `this` or the class.

NodePtr PathNode(const std::string& full, std::uint64_t line)
{
  // Builds the tree the parser would give for the same text: `a.b.C` becomes the member C of the
  // member b of the name a.
  NodePtr node;
  std::size_t start = 0;
  for (;;) {
    const auto dot = full.find('.', start);
    const std::string part = full.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    auto n = std::make_unique<Node>();
    n->line = line;
    n->text = part;
    if (!node) {
      n->k = Node::K::Name;
    } else {
      n->k = Node::K::Member;
      n->kids.push_back(std::move(node));
    }
    node = std::move(n);
    if (dot == std::string::npos) return node;
    start = dot + 1;
  }
}

// "a.b.C" for a chain of names and members, empty for anything else.
std::string Dotted(const Node& n)
{
  if (n.k == Node::K::Name) return n.text;
  if (n.k != Node::K::Member) return {};
  // An empty result for the object carries upward, so `this.a` and `f().b` give no path.
  const std::string object = Dotted(*n.kids[0]);
  return object.empty() ? object : object + "." + n.text;
}

// Binding rewrites trees in place and notes the classes met in wanted_. Emit then loads each
// class, binds its bodies, which may want further classes, and appends its set-up after that of
// its bases. Source texts and parsed classes are cached by full name, so a class file is fetched
// and parsed once.
class CClasses {
public:
  explicit CClasses(const ScriptSource* source) : source_(source) {}

  // Binds the script's class names and gives the set-up of every class it needs, bases first.
  StmtList Bind(StmtList& program)
  {
    Context context;
    for (const StmtPtr& s : program)
      if (s->k == Stmt::K::Import) context.imports.push_back(s->names[0]);
    // Variables and functions the script declares hide classes of the same name, so they are
    // collected before any name is bound.
    Usage usage;
    ScanList(program, usage);
    context.locals.insert(usage.locals.begin(), usage.locals.end());
    BindList(program, context);
    StmtList setup;
    // Emitting a class may want more classes, which grows wanted_: each name is taken as a
    // copy, never as a reference into the vector.
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
      const std::string name = wanted_[i];
      Emit(name, setup, 0);
    }
    return setup;
  }

private:
  // What a name can mean at one place: `imports` and `package` steer Resolve, `cls` is set inside
  // a class's own bodies, and `locals` holds names that must stay as they are.
  struct Context {
    std::vector<std::string> imports;
    std::string package;
    const ClassDef* cls = nullptr;
    std::set<std::string> locals;
  };

  bool Exists(const std::string& full)
  {
    if (!source_ || !*source_) return false;
    // A miss is cached as well, so a dotted name that is no class is asked of the source only
    // once.
    const auto known = texts_.find(full);
    if (known != texts_.end()) return known->second.has_value();
    return texts_.emplace(full, (*source_)(ClassFilePath(full))).first->second.has_value();
  }

  // Tries an import of exactly this name, then the context's own package, then whole-package
  // imports, then the top level. In a class of package p with `import a.*`, the name D is looked
  // for as p.D, a.D and D.
  std::optional<std::string> Resolve(const std::string& name, const Context& context)
  {
    for (const std::string& import : context.imports)
      if (ShortName(import) == name && Exists(import)) return import;
    if (!context.package.empty() && Exists(context.package + "." + name)) return context.package + "." + name;
    for (const std::string& import : context.imports)
      if (ShortName(import) == "*" && Exists(PackageOf(import) + "." + name)) return PackageOf(import) + "." + name;
    if (Exists(name)) return name;
    return std::nullopt;
  }

  void Want(const std::string& full)
  {
    // Keeps the order of first mention without repeats, while Bind is walking the same list.
    if (std::find(wanted_.begin(), wanted_.end(), full) == wanted_.end()) wanted_.push_back(full);
  }

  std::shared_ptr<ClassDef> Load(const std::string& full, std::uint64_t line)
  {
    const auto known = classes_.find(full);
    if (known != classes_.end()) return known->second;
    if (!Exists(full)) throw CScriptError(line, "no class " + Quote(full) + " on the class path (" + ClassFilePath(full) + ")");
    std::shared_ptr<ClassDef> c;
    // A fault must name the class file and not the script that mentioned the class; an include
    // inside it has already set its own name.
    try {
      c = CParser(CLexer(*texts_[full]).Run(), source_).ClassFile(full);
    } catch (CScriptError& e) {
      if (e.file.empty()) e.file = ClassFilePath(full);
      throw;
    }
    c->file = ClassFilePath(full);
    // Shared from here on: Emit changes this same object, and Declarer reaches base classes
    // through the map.
    classes_[full] = c;
    return c;
  }

  // The class that declares `name` as a member, searching up from `c`; `wantStatic` picks the kind.
  const ClassDef* Declarer(const ClassDef* c, const std::string& name, bool wantStatic, int depth = 0)
  {
    // A null class covers a base that is not loaded. The walk needs superName as a full name,
    // which Emit has stored before it binds any body.
    if (!c || depth > 64) return nullptr;
    for (const ClassMember& m : c->members)
      if (m.name == name && m.isStatic == wantStatic) return c;
    if (c->superName.empty()) return nullptr;
    return Declarer(classes_[c->superName].get(), name, wantStatic, depth + 1);
  }

  void BindList(StmtList& list, const Context& context)
  {
    for (StmtPtr& s : list) BindStmt(*s, context);
  }

  void BindStmt(Stmt& s, const Context& context)
  {
    // A function brings its own locals, so its body is bound in a context of its own.
    if (s.k == Stmt::K::Function) return BindFunction(*s.function, context);
    for (NodePtr& e : s.exprs) BindNode(e, context);
    BindList(s.body, context);
    BindList(s.other, context);
    BindList(s.finally, context);
    for (Case& c : s.cases) {
      BindNode(c.test, context);
      BindList(c.body, context);
    }
  }

  void BindFunction(FunctionDef& f, const Context& outer)
  {
    // Starts from the outer context, since an inner function can read the variables around it and
    // they hide classes there too.
    Context inner = outer;
    inner.locals.insert(f.parameters.begin(), f.parameters.end());
    Usage usage;
    ScanList(f.body, usage);
    inner.locals.insert(usage.locals.begin(), usage.locals.end());
    BindList(f.body, inner);
  }

  // Takes the pointer by reference because the node itself may be replaced. A name that is no
  // local is tried as an instance member, then as a static one, then as a class; anything else
  // stays for the player to look up.
  void BindNode(NodePtr& n, const Context& context)
  {
    if (!n) return;
    if (n->k == Node::K::Function) return BindFunction(*n->function, context);
    if (n->k == Node::K::Name && !context.locals.count(n->text)) {
      if (context.cls) {
        // In a class with an instance variable `count`, a bare `count` becomes `this.count`;
        // members of base classes are found as well.
        if (Declarer(context.cls, n->text, false)) {
          NodePtr member = std::make_unique<Node>();
          member->k = Node::K::Member;
          member->line = n->line;
          member->text = n->text;
          auto self = std::make_unique<Node>();
          self->k = Node::K::This;
          self->line = n->line;
          member->kids.push_back(std::move(self));
          n = std::move(member);
          return;
        }
        // A static is reached through the class that declares it, so one inherited from p.Base
        // becomes `p.Base.name`.
        if (const ClassDef* owner = Declarer(context.cls, n->text, true)) {
          NodePtr member = std::make_unique<Node>();
          member->k = Node::K::Member;
          member->line = n->line;
          member->text = n->text;
          member->kids.push_back(PathNode(owner->name, n->line));
          n = std::move(member);
          return;
        }
      }
      if (const auto full = Resolve(n->text, context)) {
        Want(*full);
        // A top-level class is already written by its full name, so its node can stay.
        if (*full != n->text) n = PathNode(*full, n->line);
      }
      return;
    }
    if (n->k == Node::K::Member) {
      // A class named by its full path: a.b.C
      const std::string dotted = Dotted(*n);
      // The whole chain is tried first and shorter ones through the kids. For `a.b.C.run` the file
      // a/b/C/run.as is asked for, and when it is missing, `a.b.C` gets its turn. A local named
      // `a` rules the chain out.
      if (dotted.find('.') != std::string::npos && !context.locals.count(dotted.substr(0, dotted.find('.'))) &&
          Exists(dotted)) {
        Want(dotted);
        return;
      }
    }
    for (NodePtr& kid : n->kids) BindNode(kid, context);
  }

  // The class's set-up after those of its base and interfaces.
  void Emit(const std::string& full, StmtList& out, int depth)
  {
    // A class can be wanted by the script and be a base of others; its set-up is written once.
    if (emitted_.count(full)) return;
    // A name still in emitting_ is waiting for its own bases, so meeting it again means that the
    // chain of bases closes on itself.
    if (depth > 64 || !emitting_.insert(full).second)
      throw CScriptError(1, "class " + Quote(full) + " extends itself");
    const std::shared_ptr<ClassDef> c = Load(full, 1);
    Context context;
    context.imports = c->imports;
    context.package = PackageOf(full);
    try {
      const auto parent = [&](std::string& name) {
        const auto resolved = Resolve(name, context);
        if (!resolved) throw CScriptError(c->line, "no class " + Quote(name) + " on the class path");
        // Written back into the class, so that Declarer and the generator find the base by its
        // full name.
        name = *resolved;
        Emit(name, out, depth + 1);
      };
      if (!c->superName.empty()) parent(c->superName);
      for (std::string& name : c->interfaces) parent(name);
      // Can be checked only now, as `parent` has loaded the base into classes_.
      if (!c->superName.empty() && classes_[c->superName]->isInterface)
        throw CScriptError(c->line, Quote(full) + " extends the interface " + Quote(c->superName));
      for (const std::string& name : c->interfaces)
        if (!classes_[name]->isInterface) throw CScriptError(c->line, Quote(name) + " is a class, not an interface");
      // Set after the bases are done, because binding the bodies searches them for inherited
      // members.
      context.cls = c.get();
      if (!c->constructor && !c->isInterface) {
        // An empty constructor gives the generator a function to install, and the base call below
        // a body to go into.
        c->constructor = std::make_shared<FunctionDef>();
        c->constructor->line = c->line;
      }
      if (c->constructor && !c->superName.empty() && !CallsSuper(c->constructor->body)) {
        // The base constructor runs first when the constructor does not call it itself.
        auto call = std::make_unique<Node>();
        call->k = Node::K::Call;
        call->line = c->constructor->line;
        auto base = std::make_unique<Node>();
        base->k = Node::K::Super;
        base->line = call->line;
        call->kids.push_back(std::move(base));
        auto statement = std::make_unique<Stmt>();
        statement->k = Stmt::K::Expr;
        statement->line = call->line;
        statement->exprs.push_back(std::move(call));
        // Goes in before the body is bound and later scanned, so `super` gets its register just
        // like a written call.
        c->constructor->body.insert(c->constructor->body.begin(), std::move(statement));
      }
      if (c->constructor) BindFunction(*c->constructor, context);
      for (ClassMember& m : c->members) {
        if (m.function) BindFunction(*m.function, context);
        Context plain = context;
        plain.cls = nullptr;  // initialisers run once, outside any instance
        BindNode(m.init, plain);
      }
    } catch (CScriptError& e) {
      if (e.file.empty()) e.file = c->file;
      throw;
    }
    emitting_.erase(full);
    emitted_.insert(full);
    auto s = std::make_unique<Stmt>();
    s->k = Stmt::K::Class;
    s->line = c->line;
    s->cls = c;
    // Appended after the recursion into the bases, which is what puts them first.
    out.push_back(std::move(s));
  }

  static bool CallsSuper(const StmtList& body)
  {
    for (const StmtPtr& s : body)
      if (s->k == Stmt::K::Expr && s->exprs[0]->k == Node::K::Call && s->exprs[0]->kids[0]->k == Node::K::Super) return true;
    return false;
  }

  const ScriptSource* source_;
  std::map<std::string, std::optional<std::string>> texts_;
  std::map<std::string, std::shared_ptr<ClassDef>> classes_;
  std::vector<std::string> wanted_;
  std::set<std::string> emitting_, emitted_;
};

// ---------------------------------------------------------------------------------------------
// The code generator

struct Loop {
  int breakLabel = -1;
  int continueLabel = -1;  // -1: a switch
  // Such a loop keeps its remaining names on the stack, which a `break` or `return` has to clear.
  bool forIn = false;
  // How many try blocks of this function stood around the loop when it began; BreakOrContinue
  // compares it with the current depth.
  int tryDepth = 0;
};

// The state of the function being compiled, or of the frame's own code. 0 in the three special
// registers means none, since functions hand out registers from 1.
struct FunctionScope {
  bool inFunction = false;
  std::map<std::string, std::uint8_t> registers;  // locals and parameters held in registers
  std::set<std::string> locals;                   // every local name, in a register or not
  std::uint8_t thisRegister = 0, argumentsRegister = 0, superRegister = 0;
  // Temporaries are used like a stack above the named registers, and tempMax keeps the deepest use
  // for the register count in the function header. The defaults give registers 0 to 3, the four
  // that AVM1 has outside DefineFunction2.
  int tempBase = 0, tempLimit = 4, tempNext = 0, tempMax = 0;
  std::vector<Loop> loops;
  int tryDepth = 0;
};

class CGenerator {
public:
  // Keeps references to the program and the names, so both have to outlive Run.
  CGenerator(const StmtList& program, ScriptNames& names, int swfVersion) : program_(program), names_(names), version_(swfVersion) {}

  Bytes Run()
  {
    // Saved so that both passes number moved literals alike, and the names the first pass
    // collected are found in the pool by the second.
    const std::uint32_t firstConstant = names_.nextConstant;
    // The first pass counts the strings, the second writes them from the pool.
    Generate();
    ChoosePool();
    names_.nextConstant = firstConstant;
    counting_ = false;
    // Cleared as well, or the literals moved out in the first pass would be written a second time.
    prelude_ = Bytes();
    Bytes code = Generate();
    Bytes out;
    if (!pool_.empty()) {
      Bytes fields;
      fields.push_back(static_cast<std::uint8_t>(pool_.size()));
      fields.push_back(static_cast<std::uint8_t>(pool_.size() >> 8));
      for (const std::string& s : poolOrder_) AppendString(fields, s);
      out.insert(out.end(), {kConstantPool, static_cast<std::uint8_t>(fields.size()), static_cast<std::uint8_t>(fields.size() >> 8)});
      out.insert(out.end(), fields.begin(), fields.end());
    }
    // The pool stands first because prelude and code refer to it by index, and the prelude sets
    // variables that functions in the code read.
    out.insert(out.end(), prelude_.begin(), prelude_.end());
    out.insert(out.end(), code.begin(), code.end());
    out.push_back(kEnd);
    return out;
  }

private:
  Bytes Generate()
  {
    CCode code;
    FunctionScope scope;
    // Both point at locals of this call. FunctionBody, Try and Literal swap in their own for a
    // while and put these back.
    code_ = &code;
    scope_ = &scope;
    List(program_);
    if (!code.Resolve()) throw CScriptError(1, "the script's code is larger than 32 KiB between a jump and its end");
    return code.bytes;
  }

  void ChoosePool()
  {
    // Starts at 2 for the count that opens the action; each string then costs its bytes and a
    // zero.
    std::size_t size = 2;
    for (const std::string& s : seenOrder_) {
      // Strings are taken in order of first use, so those met early get indexes below 256, which
      // PushString can write in one byte. A long string is only passed over, while a full pool
      // ends the loop.
      if (s.size() > kMaxPooledString || pool_.size() == 0xFFFF) continue;
      if (size + s.size() + 1 > kMaxActionLength) break;
      size += s.size() + 1;
      pool_.emplace(s, static_cast<std::uint16_t>(pool_.size()));
      poolOrder_.push_back(s);
    }
  }

  // ---- pushes

  void PushHeader(std::size_t length)
  {
    // `length` counts the type byte and the value; the caller has to append exactly that many
    // bytes next.
    if (length > kMaxActionLength) throw CScriptError(line_, "a string longer than 64 KiB");
    code_->bytes.insert(code_->bytes.end(), {kPush, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)});
  }

  // The first pass notes the string and writes it out in full; the second uses its pool index if
  // it has one. Code lengths therefore differ between the passes, and the bytes of the first are
  // not kept.
  void PushString(const std::string& text)
  {
    if (counting_) {
      if (seen_.insert(text).second) seenOrder_.push_back(text);
    } else if (const auto found = pool_.find(text); found != pool_.end()) {
      if (found->second < 256) {
        PushHeader(2);
        code_->bytes.insert(code_->bytes.end(), {kPushConstant8, static_cast<std::uint8_t>(found->second)});
      } else {
        PushHeader(3);
        code_->bytes.insert(code_->bytes.end(), {kPushConstant16, static_cast<std::uint8_t>(found->second),
                                                 static_cast<std::uint8_t>(found->second >> 8)});
      }
      return;
    }
    // Two bytes more than the text: the type in front and the zero behind.
    PushHeader(text.size() + 2);
    code_->bytes.push_back(kPushString);
    AppendString(code_->bytes, text);
  }

  void PushSimple(std::uint8_t type)
  {
    PushHeader(1);
    code_->bytes.push_back(type);
  }
  void PushUndefined() { PushSimple(kPushUndefined); }
  void PushBool(bool value)
  {
    PushHeader(2);
    code_->bytes.insert(code_->bytes.end(), {kPushBoolean, static_cast<std::uint8_t>(value ? 1 : 0)});
  }
  void PushRegister(std::uint8_t r)
  {
    PushHeader(2);
    code_->bytes.insert(code_->bytes.end(), {kPushRegister, r});
  }
  // Written low byte first: 16384, which is 0x4000, gives 00 40 00 00.
  void PushInteger(std::int32_t value)
  {
    PushHeader(5);
    code_->bytes.push_back(kPushInteger);
    for (int i = 0; i < 4; ++i) code_->bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
  }
  void PushNumber(double value)
  {
    // Whole numbers that fit 32 bits take 5 bytes instead of 9. Minus zero stays a double, since
    // an integer zero has no sign, and NaN fails the first comparison.
    if (value == std::floor(value) && value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max() && !(value == 0 && std::signbit(value))) {
      PushInteger(static_cast<std::int32_t>(value));
      return;
    }
    // AVM1 doubles: the high 32 bits first, each half little-endian.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PushHeader(9);
    code_->bytes.push_back(kPushDouble);
    // 0.5 has the bits 3FE00000 00000000, so the bytes are 00 00 E0 3F and then four zeros.
    for (int i = 0; i < 4; ++i) code_->bytes.push_back(static_cast<std::uint8_t>(bits >> (32 + 8 * i)));
    for (int i = 0; i < 4; ++i) code_->bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // The value also stays on the stack, so callers that only want it stored pop it afterwards.
  void StoreRegister(std::uint8_t r) { code_->Action(kStoreRegister, Bytes{r}); }
  void Op(std::uint8_t op) { code_->Op(op); }

  void Literal(const std::u16string& value)
  {
    const std::string utf8 = kmtutils::EncodeUtf8Units(value);
    // A zero byte marks the end of a string in AVM1, so the rest of the text would be lost.
    if (utf8.find('\0') != std::string::npos) throw CScriptError(line_, "a string cannot hold \\u0000");
    if (utf8.size() + 2 > kMaxActionLength) throw CScriptError(line_, "a string longer than 64 KiB");
    // Off unless DefineFunction is compiling again a function that came out too large.
    if (!hoisting_) {
      PushString(utf8);
      return;
    }
    // The frame's own code sets it as a variable the function reads through its scope.
    const std::string name = "$velloc_text" + std::to_string(names_.nextConstant++);
    CCode* inner = code_;
    CCode prelude;
    code_ = &prelude;
    PushString(name);
    // Written out directly, so the text takes no room in the pool; only its short variable name
    // does.
    PushHeader(utf8.size() + 2);
    prelude.bytes.push_back(kPushString);
    AppendString(prelude.bytes, utf8);
    Op(kSetVariable);
    code_ = inner;
    prelude_.insert(prelude_.end(), prelude.bytes.begin(), prelude.bytes.end());
    // Inside the function the literal now costs a short push and one more byte, whatever its
    // length.
    PushString(name);
    Op(kGetVariable);
  }

  // Registers are handed out upward and freed in reverse: each user gives back as many as it took,
  // after the expressions nested in it have given back theirs.
  std::uint8_t Temp()
  {
    if (scope_->tempNext >= scope_->tempLimit) throw CScriptError(line_, "the expression is nested too deeply");
    const int r = scope_->tempBase + scope_->tempNext++;
    scope_->tempMax = std::max(scope_->tempMax, scope_->tempNext);
    return static_cast<std::uint8_t>(r);
  }
  void FreeTemps(int count) { scope_->tempNext -= count; }

  // ---- statements

  void List(const StmtList& list)
  {
    // Function declarations go first, as the language defines them before the block runs.
    for (const StmtPtr& s : list)
      if (s->k == Stmt::K::Function) Statement(*s);
    for (const StmtPtr& s : list)
      if (s->k != Stmt::K::Function) Statement(*s);
  }

  // A finished statement leaves none of its own values on the stack, which loops rely on, as their
  // body runs many times.
  void Statement(const Stmt& s)
  {
    // Kept current so that a fault raised in a push helper can name a line.
    line_ = s.line;
    switch (s.k) {
      case Stmt::K::Empty: return;
      case Stmt::K::Block: return List(s.body);
      case Stmt::K::Expr: return Discard(*s.exprs[0]);
      case Stmt::K::Var: return Var(s);
      case Stmt::K::Function: return DefineFunction(*s.function);
      case Stmt::K::If: {
        const int otherwise = code_->NewLabel(), end = code_->NewLabel();
        Value(*s.exprs[0]);
        // kIf jumps when the value is true, so the test is negated to jump past the body.
        Op(kNot);
        code_->Branch(kIf, otherwise);
        List(s.body);
        // Without an else part both labels fall on the same byte, so no jump is needed.
        if (!s.other.empty()) code_->Branch(kJump, end);
        code_->Place(otherwise);
        List(s.other);
        code_->Place(end);
        return;
      }
      case Stmt::K::While: {
        Loop loop = NewLoop();
        // `continue` has to test again, so its label stands before the condition.
        code_->Place(loop.continueLabel);
        Value(*s.exprs[0]);
        Op(kNot);
        code_->Branch(kIf, loop.breakLabel);
        Body(loop, s.body);
        code_->Branch(kJump, loop.continueLabel);
        code_->Place(loop.breakLabel);
        return;
      }
      case Stmt::K::Do: {
        Loop loop = NewLoop();
        const int top = code_->NewLabel();
        code_->Place(top);
        Body(loop, s.body);
        // In a do loop `continue` goes to the test at the end, not back to the top.
        code_->Place(loop.continueLabel);
        Value(*s.exprs[0]);
        code_->Branch(kIf, top);
        code_->Place(loop.breakLabel);
        return;
      }
      case Stmt::K::For: {
        List(s.other);
        Loop loop = NewLoop();
        const int top = code_->NewLabel();
        code_->Place(top);
        if (s.exprs[0]) {
          Value(*s.exprs[0]);
          Op(kNot);
          code_->Branch(kIf, loop.breakLabel);
        }
        Body(loop, s.body);
        // `continue` must still run the update, so its label stands between the body and the
        // update.
        code_->Place(loop.continueLabel);
        if (s.exprs[1]) Discard(*s.exprs[1]);
        code_->Branch(kJump, top);
        code_->Place(loop.breakLabel);
        return;
      }
      case Stmt::K::ForIn: return ForIn(s);
      case Stmt::K::Switch: return Switch(s);
      case Stmt::K::Break:
      case Stmt::K::Continue: return BreakOrContinue(s);
      case Stmt::K::Return:
        if (!scope_->inFunction) throw CScriptError(s.line, "\"return\" outside a function");
        // Before the value: draining pops down to each loop's null.
        for (auto it = scope_->loops.rbegin(); it != scope_->loops.rend(); ++it)
          if (it->forIn) DrainForIn();
        if (s.exprs.empty())
          PushUndefined();
        else
          Value(*s.exprs[0]);
        Op(kReturn);
        return;
      case Stmt::K::Throw:
        Value(*s.exprs[0]);
        Op(kThrow);
        return;
      case Stmt::K::Try: return Try(s);
      case Stmt::K::Import: return;
      case Stmt::K::Class:
        // The lines in a class body belong to the class's file, so a fault has to name that file.
        try {
          return Class(*s.cls);
        } catch (CScriptError& e) {
          if (e.file.empty()) e.file = s.cls->file;
          throw;
        }
    }
  }

  // Pushes _global.a.b.C.
  void PushGlobalPath(const std::string& full)
  {
    // For `a.b` this reads _global, then its member a, then b of that. A missing step gives
    // undefined, which the tests in Class take as false.
    PushString("_global");
    Op(kGetVariable);
    std::size_t start = 0;
    for (;;) {
      const auto dot = full.find('.', start);
      PushString(full.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      Op(kGetMember);
      if (dot == std::string::npos) return;
      start = dot + 1;
    }
  }

  // Sets `value` (pushed by `push`) as _global.<full>.
  template <typename F>
  void SetGlobalPath(const std::string& full, F&& push)
  {
    // SetMember needs object, name and value pushed in that order, so `push` runs after the name
    // and has to leave exactly one value.
    const std::string package = PackageOf(full);
    if (package.empty()) {
      PushString("_global");
      Op(kGetVariable);
    } else {
      PushGlobalPath(package);
    }
    PushString(ShortName(full));
    push();
    Op(kSetMember);
  }

  // The set-up the authoring tool gives a class: its packages as objects of _global, the
  // constructor, Extends, the methods and properties on the prototype, ImplementsOp, and the
  // prototype's members hidden from for-in. All of it only once, when the class is not there.
  void Class(const ClassDef& c)
  {
    line_ = c.line;
    std::string prefix;
    std::size_t start = 0;
    // Goes from the outermost package inward: for `a.b.C` first `a`, then `a.b`, as each one is
    // set as a member of the one before. A package that is there already is skipped.
    for (;;) {
      const auto dot = c.name.find('.', start);
      if (dot == std::string::npos) break;
      prefix = c.name.substr(0, dot);
      const int skip = code_->NewLabel();
      PushGlobalPath(prefix);
      code_->Branch(kIf, skip);
      SetGlobalPath(prefix, [&] {
        // Writes `new Object()`; the argument count, 0, lies below the class name.
        PushInteger(0);
        PushString("Object");
        Op(kNewObject);
      });
      code_->Place(skip);
      start = dot + 1;
    }
    const int done = code_->NewLabel();
    PushGlobalPath(c.name);
    code_->Branch(kIf, done);
    // Class set-up runs in the frame's code, so two of its four registers stay taken until
    // FreeTemps below and two are left for the initialisers.
    const std::uint8_t constructor = Temp(), prototype = Temp();
    SetGlobalPath(c.name, [&] {
      if (c.isInterface) {
        FunctionDef empty;
        empty.line = c.line;
        DefineFunction(empty);
      } else {
        DefineFunction(*c.constructor);
      }
      // Storing leaves the value in place, so SetMember still finds the constructor while later
      // steps read it from the register.
      StoreRegister(constructor);
    });
    if (!c.superName.empty()) {
      // Extends takes the base from the top of the stack and the class from below it. It gives the
      // class a new prototype object, so it has to run before the prototype is read and filled.
      PushRegister(constructor);
      PushGlobalPath(c.superName);
      Op(kExtends);
    }
    PushRegister(constructor);
    PushString("prototype");
    Op(kGetMember);
    StoreRegister(prototype);
    Op(kPop);
    if (!c.interfaces.empty()) {
      for (const std::string& name : c.interfaces) PushGlobalPath(name);
      // ImplementsOp takes the constructor first, then the count, then that many interfaces.
      PushInteger(static_cast<std::int32_t>(c.interfaces.size()));
      PushRegister(constructor);
      Op(kImplementsOp);
    }
    std::vector<std::string> properties;
    for (const ClassMember& m : c.members) {
      line_ = m.line;
      // Statics are set on the constructor itself, other members on the prototype.
      PushRegister(m.isStatic ? constructor : prototype);
      switch (m.k) {
        case ClassMember::K::Var:
          if (!m.init) {
            // There is nothing to set, so the owner pushed above is taken off again and `continue`
            // skips the SetMember.
            Op(kPop);
            continue;
          }
          PushString(m.name);
          Value(*m.init);
          break;
        case ClassMember::K::Method:
          PushString(m.name);
          DefineFunction(*m.function);
          break;
        case ClassMember::K::Getter:
        case ClassMember::K::Setter:
          // An accessor is stored as a plain method such as `__get__size`, from where the loop
          // below hands it to addProperty.
          PushString((m.k == ClassMember::K::Getter ? "__get__" : "__set__") + m.name);
          DefineFunction(*m.function);
          // A property with a getter and a setter is listed once. The prefix keeps a static
          // property apart from an instance property of the same name.
          if (std::find(properties.begin(), properties.end(), (m.isStatic ? "static " : "") + m.name) == properties.end())
            properties.push_back((m.isStatic ? "static " : "") + m.name);
          break;
      }
      Op(kSetMember);
    }
    // Each property answers through its getter and setter: addProperty(name, get, set).
    for (const std::string& entry : properties) {
      const bool isStatic = entry.rfind("static ", 0) == 0;
      const std::string name = isStatic ? entry.substr(7) : entry;
      const std::uint8_t owner = isStatic ? constructor : prototype;
      const auto accessor = [&](ClassMember::K kind, const char* prefix2) {
        for (const ClassMember& m : c.members)
          if (m.k == kind && m.name == name && m.isStatic == isStatic) {
            PushRegister(owner);
            PushString(prefix2 + name);
            Op(kGetMember);
            return;
          }
        // addProperty takes null for an accessor that is not there.
        PushSimple(kPushNull);
      };
      // Arguments are pushed last first: setter, getter, name, and then their count.
      accessor(ClassMember::K::Setter, "__set__");
      accessor(ClassMember::K::Getter, "__get__");
      PushString(name);
      PushInteger(3);
      PushRegister(owner);
      PushString("addProperty");
      Op(kCallMethod);
      Op(kPop);
    }
    // Written last argument first, this is the call ASSetPropFlags(prototype, null, 1). It comes
    // after the members are set, as it changes those that exist by then.
    PushInteger(1);
    PushSimple(kPushNull);
    PushRegister(prototype);
    PushInteger(3);
    PushString("ASSetPropFlags");
    Op(kCallFunction);
    Op(kPop);
    FreeTemps(2);
    code_->Place(done);
  }

  // Notes the try depth at the moment the loop begins; placing the labels is left to the caller.
  Loop NewLoop(bool forIn = false)
  {
    Loop loop;
    loop.breakLabel = code_->NewLabel();
    loop.continueLabel = code_->NewLabel();
    loop.forIn = forIn;
    loop.tryDepth = scope_->tryDepth;
    return loop;
  }

  void Body(const Loop& loop, const StmtList& body)
  {
    // Listed only while the body is compiled, so a `break` after it finds the next loop out.
    scope_->loops.push_back(loop);
    List(body);
    scope_->loops.pop_back();
  }

  void BreakOrContinue(const Stmt& s)
  {
    const bool isBreak = s.k == Stmt::K::Break;
    const char* word = isBreak ? "\"break\"" : "\"continue\"";
    const Loop* target = nullptr;
    // Searches from the inside out. `break` stops at the nearest loop or switch, while `continue`
    // passes over switches, whose continue label is -1.
    for (auto it = scope_->loops.rbegin(); it != scope_->loops.rend(); ++it)
      if (isBreak || it->continueLabel >= 0) {
        target = &*it;
        break;
      }
    if (!target) throw CScriptError(s.line, std::string(word) + (isBreak ? " outside a loop or switch" : " outside a loop"));
    // A try block is compiled as a CCode of its own, so a label from outside it cannot be used
    // there.
    if (target->tryDepth != scope_->tryDepth) throw CScriptError(s.line, std::string(word) + " cannot leave a try block");
    // `continue` needs no draining, since the next round takes the next name from the stack.
    if (isBreak && target->forIn) DrainForIn();
    code_->Branch(kJump, isBreak ? target->breakLabel : target->continueLabel);
  }

  // Pops the names a for…in loop has left on the stack, up to the null that ends them. The
  // stack is the caller's too: a return out of the loop would leave them to it.
  void DrainForIn()
  {
    // Each round pops one entry and compares it with null. With two names above the null it runs
    // three times and takes the null as well.
    const int drain = code_->NewLabel();
    code_->Place(drain);
    PushSimple(kPushNull);
    Op(kEquals2);
    Op(kNot);
    code_->Branch(kIf, drain);
  }

  void ForIn(const Stmt& s)
  {
    Value(*s.exprs[0]);
    // Enumerate2 replaces the object by a null with the member names above it; each round takes
    // one name off.
    Op(kEnumerate2);
    Loop loop = NewLoop(/*forIn=*/true);
    const int done = code_->NewLabel();
    code_->Place(loop.continueLabel);
    // The comparison uses up one copy. The other is the name to assign, or the null that is popped
    // at `done`.
    Op(kPushDuplicate);
    PushSimple(kPushNull);
    Op(kEquals2);
    code_->Branch(kIf, done);
    // The name on the stack goes to the loop's variable.
    if (s.flag) {
      AssignFromStack(s.names[0], /*declare=*/true);
    } else {
      const Node& target = *s.exprs[1];
      if (target.k == Node::K::Name) {
        AssignFromStack(target.text, false);
      } else {
        // SetMember wants object, key and value, but the name is on the stack already. The stack
        // goes from name, object to object, name by the first swap, then from object, name, key to
        // object, key, name by the second.
        Value(*target.kids[0]);
        Op(kStackSwap);
        Key(target);
        Op(kStackSwap);
        Op(kSetMember);
      }
    }
    Body(loop, s.body);
    code_->Branch(kJump, loop.continueLabel);
    code_->Place(done);
    // A loop that ran out still has the null on the stack. A `break` has drained it, so the break
    // label stands after this pop.
    Op(kPop);
    code_->Place(loop.breakLabel);
  }

  void AssignFromStack(const std::string& name, bool declare)
  {
    // A register is declared by the function itself, so `declare` matters only for a variable set
    // by name.
    if (const auto r = Register(name)) {
      StoreRegister(*r);
      Op(kPop);
      return;
    }
    // The name has to lie below the value, which is on the stack already, hence the swap.
    PushString(name);
    Op(kStackSwap);
    Op(declare ? kDefineLocal : kSetVariable);
  }

  void Switch(const Stmt& s)
  {
    // Each case is tested with ===; a match pops the value on its way to the case's code.
    Value(*s.exprs[0]);
    // One entry per case in both lists. At a match label the switch value is still on the stack,
    // so it is popped there before the jump to the body. Bodies thus start with a clean stack, and
    // `break` or `return` has no switch value to clear.
    std::vector<int> bodies, matches;
    int defaultBody = -1;
    for (const Case& c : s.cases) {
      bodies.push_back(code_->NewLabel());
      if (!c.test) {
        defaultBody = bodies.back();
        matches.push_back(-1);
        continue;
      }
      matches.push_back(code_->NewLabel());
      Op(kPushDuplicate);
      Value(*c.test);
      Op(kStrictEquals);
      code_->Branch(kIf, matches.back());
    }
    Loop loop = NewLoop();
    loop.continueLabel = -1;
    Op(kPop);
    // Reached when no test matched: the default body runs wherever it stands among the cases, or
    // the switch ends.
    code_->Branch(kJump, defaultBody >= 0 ? defaultBody : loop.breakLabel);
    for (std::size_t i = 0; i < matches.size(); ++i) {
      if (matches[i] < 0) continue;
      code_->Place(matches[i]);
      Op(kPop);
      code_->Branch(kJump, bodies[i]);
    }
    scope_->loops.push_back(loop);
    for (std::size_t i = 0; i < s.cases.size(); ++i) {
      // The bodies follow each other without jumps between them, which gives the fall through of a
      // case without `break`.
      code_->Place(bodies[i]);
      List(s.cases[i].body);
    }
    scope_->loops.pop_back();
    code_->Place(loop.breakLabel);
  }

  // Try's three blocks follow it, each run on its own: the player skips the catch block when
  // nothing is thrown, so the try block needs no jump over it.
  void Try(const Stmt& s)
  {
    const auto block = [&](const StmtList& list) {
      CCode inner;
      CCode* outer = code_;
      code_ = &inner;
      ++scope_->tryDepth;
      List(list);
      --scope_->tryDepth;
      code_ = outer;
      // Jumps are resolved inside the block. Their offsets are relative, so the finished bytes can
      // be copied behind the action as they are.
      if (!inner.Resolve() || inner.bytes.size() > kMaxActionLength) throw CScriptError(s.line, "a try block larger than 64 KiB");
      return inner.bytes;
    };
    const Bytes tryBlock = block(s.body);
    const Bytes catchBlock = s.flag ? block(s.other) : Bytes();
    const Bytes finallyBlock = s.finally.empty() ? Bytes() : block(s.finally);
    Bytes fields;
    // Bit 0 announces a catch block and bit 1 a finally block. The caught value is set by name, so
    // the bit for a register stays clear.
    fields.push_back(static_cast<std::uint8_t>((s.flag ? 1 : 0) | (s.finally.empty() ? 0 : 2)));
    for (const Bytes* b : {&tryBlock, &catchBlock, &finallyBlock}) {
      fields.push_back(static_cast<std::uint8_t>(b->size()));
      fields.push_back(static_cast<std::uint8_t>(b->size() >> 8));
    }
    // The field is written even when there is no catch, as an empty string.
    AppendString(fields, s.flag ? s.names[0] : std::string());
    code_->Action(kTry, fields);
    for (const Bytes* b : {&tryBlock, &catchBlock, &finallyBlock}) code_->bytes.insert(code_->bytes.end(), b->begin(), b->end());
  }

  void Var(const Stmt& s)
  {
    for (std::size_t i = 0; i < s.names.size(); ++i) {
      const std::string& name = s.names[i];
      const Node* init = s.exprs[i].get();
      if (const auto r = Register(name)) {
        // `var x;` for a local held in a register needs no code.
        if (init) {
          Value(*init);
          StoreRegister(*r);
          Op(kPop);
        }
        continue;
      }
      PushString(name);
      if (init) {
        Value(*init);
        Op(kDefineLocal);
      } else {
        Op(kDefineLocal2);
      }
    }
  }

  // No value means that the variable lives by name, in the function's activation or on the
  // timeline.
  std::optional<std::uint8_t> Register(const std::string& name) const
  {
    const auto found = scope_->registers.find(name);
    if (found == scope_->registers.end()) return std::nullopt;
    return found->second;
  }

  // ---- functions

  // Its body must fit 64 KiB. A body that does not, mostly long text, is compiled again with its
  // string literals set as variables of the frame before it.
  void DefineFunction(const FunctionDef& f)
  {
    Bytes body = FunctionBody(f);
    // When hoisting is on already, an outer function is being compiled again and another try here
    // would bring nothing.
    if (body.size() > kMaxActionLength && !hoisting_) {
      hoisting_ = true;
      body = FunctionBody(f);
      // Turned off again, so literals of the frame and of later functions go through the pool.
      hoisting_ = false;
    }
    if (body.size() > kMaxActionLength)
      throw CScriptError(f.line, "function " + (f.name.empty() ? std::string("literal") : Quote(f.name)) + " is larger than 64 KiB");
    code_->bytes.insert(code_->bytes.end(), body.begin(), body.end());
  }

  // The DefineFunction or DefineFunction2 action followed by the body.
  Bytes FunctionBody(const FunctionDef& f)
  {
    const std::set<std::string> seen(f.parameters.begin(), f.parameters.end());
    if (seen.size() != f.parameters.size()) throw CScriptError(f.line, "a parameter named twice");
    Usage usage;
    ScanList(f.body, usage);
    FunctionScope scope;
    scope.inFunction = true;
    // These names hide the timeline's functions in GlobalAction, whether or not they get a
    // register.
    for (const std::string& p : f.parameters) scope.locals.insert(p);
    for (const std::string& l : usage.locals) scope.locals.insert(l);
    // DefineFunction2, with its registers and flags, belongs to SWF 7; older movies get
    // DefineFunction and reach their locals by name.
    const bool function2 = version_ >= 7;
    std::uint16_t flags = 0;
    int next = 1;
    if (function2) {
      // Registers: this, arguments, super as used; then parameters and locals unless a nested
      // function needs them in the activation.
      if (usage.usesThis) {
        // The player fills registers from 1 in the order this, arguments, super, so `next` has to
        // run the same way. For each of the three, one flag bit asks for the register and the next
        // bit suppresses the value when the body does not use it.
        scope.thisRegister = static_cast<std::uint8_t>(next++);
        flags |= 0x01;
      } else {
        flags |= 0x02;
      }
      if (usage.usesArguments) {
        scope.argumentsRegister = static_cast<std::uint8_t>(next++);
        flags |= 0x04;
      } else {
        flags |= 0x08;
      }
      if (usage.usesSuper) {
        scope.superRegister = static_cast<std::uint8_t>(next++);
        flags |= 0x10;
      } else {
        flags |= 0x20;
      }
      if (!usage.nested) {
        std::vector<std::string> names = f.parameters;
        for (const std::string& l : usage.locals)
          if (!seen.count(l) && l != "arguments" && l != "this") names.push_back(l);
        for (const std::string& name : names) {
          // Names beyond this limit stay variables in the activation, which leaves registers free
          // for temporaries.
          if (next >= 200) break;
          scope.registers[name] = static_cast<std::uint8_t>(next++);
        }
      }
      // Temporaries begin after the last named register. With two parameters and no `this`,
      // `arguments` or `super`, the parameters get 1 and 2, temporaries start at 3, and the flags
      // are 0x02 | 0x08 | 0x20 = 0x2A.
      scope.tempBase = next;
      scope.tempLimit = 255 - next;
    }
    CCode code;
    CCode* outerCode = code_;
    FunctionScope* outerScope = scope_;
    // Put back after the body, so a later fault in the outer expression names its own line.
    const std::uint64_t outerLine = line_;
    code_ = &code;
    scope_ = &scope;
    List(f.body);
    code_ = outerCode;
    scope_ = outerScope;
    line_ = outerLine;
    if (!code.Resolve()) throw CScriptError(f.line, "function " + Quote(f.name) + " has a jump longer than 32 KiB");

    Bytes fields;
    AppendString(fields, f.name);
    fields.push_back(static_cast<std::uint8_t>(f.parameters.size()));
    fields.push_back(static_cast<std::uint8_t>(f.parameters.size() >> 8));
    if (function2) {
      // The highest register in use plus one: temporaries from 3 with two taken at once give 5.
      fields.push_back(static_cast<std::uint8_t>(scope.tempBase + scope.tempMax));
      fields.push_back(static_cast<std::uint8_t>(flags));
      fields.push_back(static_cast<std::uint8_t>(flags >> 8));
      for (const std::string& p : f.parameters) {
        const auto found = scope.registers.find(p);
        // 0 makes the player pass the parameter as a named variable instead of in a register.
        fields.push_back(found == scope.registers.end() ? 0 : found->second);
        AppendString(fields, p);
      }
    } else {
      for (const std::string& p : f.parameters) AppendString(fields, p);
    }
    // A size above 65535 loses its upper bits here; DefineFunction measures the whole result and
    // does not let such a body through.
    fields.push_back(static_cast<std::uint8_t>(code.bytes.size()));
    fields.push_back(static_cast<std::uint8_t>(code.bytes.size() >> 8));
    if (fields.size() > kMaxActionLength) throw CScriptError(f.line, "too many parameters");
    Bytes out{function2 ? kDefineFunction2 : kDefineFunction, static_cast<std::uint8_t>(fields.size()),
              static_cast<std::uint8_t>(fields.size() >> 8)};
    out.insert(out.end(), fields.begin(), fields.end());
    out.insert(out.end(), code.bytes.begin(), code.bytes.end());
    return out;
  }

  // ---- expressions

  // An expression whose value is not needed.
  void Discard(const Node& n)
  {
    line_ = n.line;
    switch (n.k) {
      // Assign and Update have shorter forms that leave nothing behind, so they return before the
      // pop.
      case Node::K::Assign: return Assign(n, false);
      case Node::K::Update: return Update(n, false);
      case Node::K::Call:
        // False means that nothing was written, and the call is compiled below as an ordinary one.
        if (GlobalAction(n, false)) return;
        break;
      case Node::K::Comma:
        for (const NodePtr& kid : n.kids) Discard(*kid);
        return;
      default: break;
    }
    Value(n);
    Op(kPop);
  }

  // Pushes what GetMember and SetMember expect above the object: a fixed name for `a.b`, a
  // computed value for `a[b]`.
  void Key(const Node& member)
  {
    if (member.k == Node::K::Member)
      PushString(member.text);
    else
      Value(*member.kids[1]);
  }

  // A register comes first, then the preloaded `arguments`; any other name is left to GetVariable,
  // which searches the scopes at run time.
  void ReadName(const std::string& name)
  {
    if (const auto r = Register(name)) return PushRegister(*r);
    if (name == "arguments" && scope_->argumentsRegister) return PushRegister(scope_->argumentsRegister);
    PushString(name);
    Op(kGetVariable);
  }

  // Writes code that leaves exactly one value on the stack; the order in which callers lay out
  // their operands depends on it.
  void Value(const Node& n)
  {
    line_ = n.line;
    switch (n.k) {
      case Node::K::Number: return PushNumber(n.number);
      case Node::K::String: return Literal(n.value);
      case Node::K::Bool: return PushBool(n.flag);
      case Node::K::Null: return PushSimple(kPushNull);
      case Node::K::Undefined: return PushUndefined();
      case Node::K::Name: return ReadName(n.text);
      case Node::K::This:
        if (scope_->thisRegister) return PushRegister(scope_->thisRegister);
        PushString("this");
        Op(kGetVariable);
        return;
      case Node::K::Super:
        if (scope_->superRegister) return PushRegister(scope_->superRegister);
        PushString("super");
        Op(kGetVariable);
        return;
      case Node::K::Member:
      case Node::K::Index:
        Value(*n.kids[0]);
        Key(n);
        Op(kGetMember);
        return;
      case Node::K::Call:
        if (!GlobalAction(n, true)) Call(n);
        return;
      case Node::K::New: return New(n);
      case Node::K::Function: return DefineFunction(*n.function);
      case Node::K::Array:
        // InitArray takes the first element from the top, so the elements are pushed last first.
        for (auto it = n.kids.rbegin(); it != n.kids.rend(); ++it) Value(**it);
        PushInteger(static_cast<std::int32_t>(n.kids.size()));
        Op(kInitArray);
        return;
      case Node::K::Object:
        for (std::size_t i = 0; i < n.kids.size(); ++i) {
          // Each name lies below its value. Names go through PushString and not Literal, so they
          // stay in the function even while literals are moved out.
          PushString(kmtutils::EncodeUtf8Units(n.keys[i]));
          Value(*n.kids[i]);
        }
        PushInteger(static_cast<std::int32_t>(n.kids.size()));
        Op(kInitObject);
        return;
      case Node::K::Unary: return Unary(n);
      case Node::K::Update: return Update(n, true);
      case Node::K::Binary: return Binary(n);
      case Node::K::Logical: {
        const int end = code_->NewLabel();
        Value(*n.kids[0]);
        // One copy decides the jump and the other is the result when the right side is skipped.
        // For `a && b` with a = 0, Not turns the upper copy into true, the jump is taken and 0
        // remains.
        Op(kPushDuplicate);
        if (n.text == "&&") Op(kNot);
        code_->Branch(kIf, end);
        Op(kPop);
        Value(*n.kids[1]);
        code_->Place(end);
        return;
      }
      case Node::K::Conditional: {
        const int then = code_->NewLabel(), end = code_->NewLabel();
        Value(*n.kids[0]);
        // The else branch is written first because kIf jumps when the test is true, which saves a
        // Not.
        code_->Branch(kIf, then);
        Value(*n.kids[2]);
        code_->Branch(kJump, end);
        code_->Place(then);
        Value(*n.kids[1]);
        code_->Place(end);
        return;
      }
      case Node::K::Assign: return Assign(n, true);
      case Node::K::Comma:
        for (std::size_t i = 0; i + 1 < n.kids.size(); ++i) Discard(*n.kids[i]);
        Value(*n.kids.back());
        return;
    }
  }

  // Pushes the arguments last first and then their count: `f(1, 2)` gives 2, 1 and the count 2.
  // `first` skips the callee.
  void PushArguments(const Node& n, std::size_t first)
  {
    for (std::size_t i = n.kids.size(); i > first; --i) Value(*n.kids[i - 1]);
    PushInteger(static_cast<std::int32_t>(n.kids.size() - first));
  }

  void Call(const Node& n)
  {
    PushArguments(n, 1);
    const Node& callee = *n.kids[0];
    switch (callee.k) {
      case Node::K::Name:
        // CallFunction looks the function up by name and cannot see a register, so a local held in
        // one is called by value further down.
        if (!Register(callee.text) && !(callee.text == "arguments" && scope_->argumentsRegister)) {
          PushString(callee.text);
          Op(kCallFunction);
          return;
        }
        break;
      case Node::K::Member:
      case Node::K::Index:
        Value(*callee.kids[0]);
        Key(callee);
        Op(kCallMethod);
        return;
      default: break;
    }
    // A function value called as it is; `super(...)` calls the base constructor on `this`.
    Value(callee);
    // With an undefined method name CallMethod calls the object itself.
    PushUndefined();
    Op(kCallMethod);
  }

  void New(const Node& n)
  {
    PushArguments(n, 1);
    const Node& callee = *n.kids[0];
    // The same choice as in Call: by name, as a member, or by value with an undefined member name
    // when the class is in a register or comes from another expression.
    if (callee.k == Node::K::Name && !Register(callee.text)) {
      PushString(callee.text);
      Op(kNewObject);
    } else if (callee.k == Node::K::Member || callee.k == Node::K::Index) {
      Value(*callee.kids[0]);
      Key(callee);
      Op(kNewMethod);
    } else {
      Value(callee);
      PushUndefined();
      Op(kNewMethod);
    }
  }

  void Unary(const Node& n)
  {
    const Node& operand = *n.kids[0];
    if (n.text == "!") {
      Value(operand);
      Op(kNot);
    } else if (n.text == "-") {
      // A negative literal becomes a single push, and `-0` keeps its sign because PushNumber
      // writes it as a double.
      if (operand.k == Node::K::Number) return PushNumber(-operand.number);
      PushInteger(0);
      Value(operand);
      Op(kSubtract);
    } else if (n.text == "+") {
      Value(operand);
      Op(kToNumber);
    } else if (n.text == "~") {
      Value(operand);
      // Flipping all bits is an exclusive or with -1: 5 ^ -1 is -6, which is ~5.
      PushInteger(-1);
      Op(kBitXor);
    } else if (n.text == "typeof") {
      Value(operand);
      Op(kTypeOf);
    } else if (n.text == "void") {
      Discard(operand);
      PushUndefined();
    } else {  // delete
      if (operand.k == Node::K::Member || operand.k == Node::K::Index) {
        Value(*operand.kids[0]);
        Key(operand);
        Op(kDelete);
      } else if (operand.k == Node::K::Name) {
        // A local in a register is no property that could be deleted, so the answer is a constant.
        if (Register(operand.text)) return PushBool(false);
        PushString(operand.text);
        Op(kDelete2);
      } else {
        // Other operands are run for their effects, and the result is true.
        Discard(operand);
        PushBool(true);
      }
    }
  }

  void BinaryOp(const std::string& op)
  {
    // Where an operator has no action of its own here, the opposite one is followed by Not, as for
    // `!=`. `at` throws for an operator that is missing, so the table has to keep up with
    // BinaryLevels and IsAssignmentOperator.
    static const std::map<std::string, std::vector<std::uint8_t>> kOps = {
        {"+", {kAdd2}},           {"-", {kSubtract}},       {"*", {kMultiply}},       {"/", {kDivide}},
        {"%", {kModulo}},         {"&", {kBitAnd}},         {"|", {kBitOr}},          {"^", {kBitXor}},
        {"<<", {kBitLShift}},     {">>", {kBitRShift}},     {">>>", {kBitURShift}},   {"==", {kEquals2}},
        {"!=", {kEquals2, kNot}}, {"===", {kStrictEquals}}, {"!==", {kStrictEquals, kNot}},
        {"<", {kLess2}},          {">", {kGreater}},        {"<=", {kGreater, kNot}}, {">=", {kLess2, kNot}},
        {"instanceof", {kInstanceOf}}};
    for (std::uint8_t code : kOps.at(op)) Op(code);
  }

  void Binary(const Node& n)
  {
    Value(*n.kids[0]);
    Value(*n.kids[1]);
    BinaryOp(n.text);
  }

  // `=` and the compound forms; `wanted` leaves the assigned value on the stack.
  void Assign(const Node& n, bool wanted)
  {
    const Node& target = *n.kids[0];
    const Node& source = *n.kids[1];
    // Drops the `=`: `>>>=` leaves `>>>`, and a plain `=` leaves an empty string, which marks a
    // simple assignment below.
    const std::string op = n.text.substr(0, n.text.size() - 1);
    // For a compound form the old value must be on the stack before this runs, as the left
    // operand.
    const auto newValue = [&] {
      Value(source);
      if (!op.empty()) BinaryOp(op);
    };
    if (target.k == Node::K::Name) {
      if (const auto r = Register(target.text)) {
        if (!op.empty()) PushRegister(*r);
        newValue();
        StoreRegister(*r);
        if (!wanted) Op(kPop);
        return;
      }
      if (!wanted) {
        PushString(target.text);
        if (!op.empty()) ReadName(target.text);
        newValue();
        Op(kSetVariable);
        return;
      }
      if (!op.empty()) ReadName(target.text);
      newValue();
      // One copy stays as the result; the other is swapped above the name for SetVariable.
      Op(kPushDuplicate);
      PushString(target.text);
      Op(kStackSwap);
      Op(kSetVariable);
      return;
    }
    // A member: the object and the key are kept in registers when they are read as well.
    if (op.empty() && !wanted) {
      Value(*target.kids[0]);
      Key(target);
      Value(source);
      Op(kSetMember);
      return;
    }
    int temps = 0;
    std::uint8_t object = 0, key = 0;
    Value(*target.kids[0]);
    // In `o[i++] += 2` the object and the key may be evaluated only once. The originals stay on
    // the stack for the SetMember at the end, and the copies in registers serve to read the old
    // value.
    if (!op.empty()) {
      object = Temp();
      ++temps;
      StoreRegister(object);
    }
    Key(target);
    if (!op.empty()) {
      key = Temp();
      ++temps;
      StoreRegister(key);
      PushRegister(object);
      PushRegister(key);
      Op(kGetMember);
    }
    newValue();
    if (wanted) {
      // The register of the object can be used again, as it was last read before the new value was
      // computed.
      const std::uint8_t result = temps ? object : Temp();
      if (!temps) ++temps;
      StoreRegister(result);
      Op(kSetMember);
      PushRegister(result);
    } else {
      Op(kSetMember);
    }
    FreeTemps(temps);
  }

  // `++` and `--`, prefix or postfix, on names, members and elements.
  void Update(const Node& n, bool wanted)
  {
    const Node& target = *n.kids[0];
    const std::uint8_t step = n.text == "++" ? kIncrement : kDecrement;
    const bool postfix = !n.flag;
    if (target.k == Node::K::Name) {
      if (const auto r = Register(target.text)) {
        PushRegister(*r);
        // `x++` gives the old value as a number, so it is converted and copied before the step.
        if (wanted && postfix) {
          Op(kToNumber);
          Op(kPushDuplicate);
        }
        Op(step);
        StoreRegister(*r);
        // The new value is on top now. For a wanted postfix it is popped to leave the old one
        // beneath; for a wanted prefix it is itself the result.
        if (!wanted || postfix) Op(kPop);
        return;
      }
      if (!wanted) {
        PushString(target.text);
        ReadName(target.text);
        Op(step);
        Op(kSetVariable);
        return;
      }
      ReadName(target.text);
      if (postfix) {
        Op(kToNumber);
        Op(kPushDuplicate);
        Op(step);
      } else {
        Op(step);
        Op(kPushDuplicate);
      }
      PushString(target.text);
      Op(kStackSwap);
      Op(kSetVariable);
      return;
    }
    // Taken before the operands are compiled, so expressions nested in them use higher registers.
    const std::uint8_t object = Temp(), key = Temp();
    Value(*target.kids[0]);
    StoreRegister(object);
    Key(target);
    StoreRegister(key);
    PushRegister(object);
    PushRegister(key);
    Op(kGetMember);
    if (wanted && postfix) {
      Op(kToNumber);
      // Object and key are on the stack for SetMember by now, so this register is free to hold the
      // result: the old value here, the new one for a prefix.
      StoreRegister(object);
      Op(step);
    } else {
      Op(step);
      if (wanted) StoreRegister(object);
    }
    Op(kSetMember);
    if (wanted) PushRegister(object);
    FreeTemps(2);
  }

  // ---- the timeline's global functions, compiled to their own actions

  const Node* Argument(const Node& call, std::size_t i) const { return i + 1 < call.kids.size() ? call.kids[i + 1].get() : nullptr; }

  // kids[0] is the callee and is left out of the count. The message gives one number or a range,
  // such as "1 to 3".
  void ArgumentCount(const Node& call, std::size_t least, std::size_t most, const std::string& name) const
  {
    const std::size_t count = call.kids.size() - 1;
    if (count < least || count > most) {
      const std::string wanted = least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
      throw CScriptError(call.line, name + " expects " + wanted + " argument" + (most == 1 ? "" : "s") + ", found " + std::to_string(count));
    }
  }

  static bool IsConstantString(const Node* n) { return n && n->k == Node::K::String; }

  // GET 1, POST 2 from a constant "GET"/"POST" argument.
  std::uint8_t SendMethod(const Node* n) const
  {
    // Without the argument no variables are sent, which is method 0. A method computed at run time
    // is refused, since it has to go into a constant flag byte.
    if (!n) return 0;
    if (n->k == Node::K::String) {
      if (n->value == u"GET") return 1;
      if (n->value == u"POST") return 2;
    }
    throw CScriptError(n->line, "expected \"GET\" or \"POST\" as the method");
  }

  // False means that nothing was written: the callee is none of these functions, or a local of
  // that name hides it. On true the call is complete, with one value on the stack if `wanted` and
  // none otherwise.
  bool GlobalAction(const Node& call, bool wanted)
  {
    const Node& callee = *call.kids[0];
    if (callee.k != Node::K::Name || scope_->locals.count(callee.text)) return false;
    const std::string& name = callee.text;
    const auto simple = [&](std::uint8_t op) {
      ArgumentCount(call, 0, 0, name);
      Op(op);
    };
    if (name == "trace") {
      ArgumentCount(call, 1, 1, name);
      Value(*Argument(call, 0));
      Op(kTrace);
    } else if (name == "play") {
      simple(kPlay);
    } else if (name == "stop") {
      simple(kStop);
    } else if (name == "nextFrame") {
      simple(kNextFrame);
    } else if (name == "prevFrame") {
      simple(kPrevFrame);
    } else if (name == "stopDrag") {
      simple(kEndDrag);
    } else if (name == "gotoAndPlay" || name == "gotoAndStop") {
      ArgumentCount(call, 1, 1, name);
      const Node& frame = *Argument(call, 0);
      const bool play = name == "gotoAndPlay";
      // Frames count from 1 in the script and from 0 in the action: gotoAndPlay(5) writes index 4,
      // and 65536 is the last frame whose index fits 16 bits.
      if (frame.k == Node::K::Number && frame.number >= 1 && frame.number <= 65536 && frame.number == std::floor(frame.number)) {
        const auto index = static_cast<std::uint16_t>(frame.number - 1);
        code_->Action(kGotoFrame, Bytes{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)});
        // GotoFrame has no field for playing on, so a Play action follows it.
        if (play) Op(kPlay);
      } else if (frame.k == Node::K::String) {
        Bytes fields;
        AppendString(fields, kmtutils::EncodeUtf8Units(frame.value));
        code_->Action(kGotoLabel, fields);
        if (play) Op(kPlay);
      } else {
        Value(frame);
        // A frame known only at run time is taken from the stack; here the flag byte itself says
        // whether to play.
        code_->Action(kGotoFrame2, Bytes{static_cast<std::uint8_t>(play ? 1 : 0)});
      }
    } else if (name == "getURL" || name == "loadMovie" || name == "loadVariables") {
      const bool get = name == "getURL";
      ArgumentCount(call, get ? 1 : 2, 3, name);
      const Node* url = Argument(call, 0);
      const Node* target = Argument(call, 1);
      const std::uint8_t method = SendMethod(Argument(call, 2));
      // GetUrl holds both texts as constants and has no field for a method, so a computed text or
      // a method needs GetUrl2.
      if (get && method == 0 && IsConstantString(url) && (!target || IsConstantString(target))) {
        Bytes fields;
        AppendString(fields, kmtutils::EncodeUtf8Units(url->value));
        AppendString(fields, target ? kmtutils::EncodeUtf8Units(target->value) : std::string());
        code_->Action(kGetUrl, fields);
      } else {
        Value(*url);
        if (target)
          Value(*target);
        else
          PushString("");
        // SendVarsMethod in the two high bits, LoadTargetFlag and LoadVariablesFlag low.
        std::uint8_t flags = static_cast<std::uint8_t>(method << 6);
        // With "POST" a loadMovie gets 2 << 6 | 0x02 = 0x82; with "GET" a loadVariables gets 1 <<
        // 6 | 0x03 = 0x43.
        if (name == "loadMovie") flags |= 0x02;
        if (name == "loadVariables") flags |= 0x03;
        code_->Action(kGetUrl2, Bytes{flags});
      }
    } else if (name == "fscommand") {
      ArgumentCount(call, 1, 2, name);
      const Node* command = Argument(call, 0);
      const Node* arguments = Argument(call, 1);
      if (IsConstantString(command) && (!arguments || IsConstantString(arguments))) {
        Bytes fields;
        // By this prefix the player tells a command for its host from an address; the arguments
        // travel in the target field.
        AppendString(fields, "FSCommand:" + kmtutils::EncodeUtf8Units(command->value));
        AppendString(fields, arguments ? kmtutils::EncodeUtf8Units(arguments->value) : std::string());
        code_->Action(kGetUrl, fields);
      } else {
        PushString("FSCommand:");
        Value(*command);
        Op(kAdd2);
        if (arguments)
          Value(*arguments);
        else
          PushString("");
        code_->Action(kGetUrl2, Bytes{0});
      }
    } else if (name == "startDrag") {
      ArgumentCount(call, 1, 6, name);
      const std::size_t count = call.kids.size() - 1;
      // The four bounds come together or not at all, so 3, 4 and 5 arguments are refused although
      // they lie in the range above.
      if (count != 1 && count != 2 && count != 6) throw CScriptError(call.line, "startDrag expects 1, 2 or 6 arguments, found " + std::to_string(count));
      if (count == 6) {
        // The bounds go deepest in source order, then 1 to say that they are there, then the lock
        // flag, and the clip on top.
        for (std::size_t i = 2; i < 6; ++i) Value(*Argument(call, i));
        PushInteger(1);
      } else {
        PushInteger(0);
      }
      if (count >= 2)
        Value(*Argument(call, 1));
      else
        PushBool(false);
      Value(*Argument(call, 0));
      Op(kStartDrag);
    } else if (name == "duplicateMovieClip") {
      ArgumentCount(call, 3, 3, name);
      Value(*Argument(call, 0));
      Value(*Argument(call, 1));
      Value(*Argument(call, 2));
      // Script depths start above the timeline's own.
      PushInteger(16384);
      // A script depth of 1 thus becomes 16385.
      Op(kAdd2);
      Op(kCloneSprite);
    } else if (name == "removeMovieClip") {
      ArgumentCount(call, 1, 1, name);
      Value(*Argument(call, 0));
      Op(kRemoveSprite);
    } else if (name == "getTimer" || name == "random" || name == "int" || name == "targetPath") {
      const bool none = name == "getTimer";
      ArgumentCount(call, none ? 0 : 1, none ? 0 : 1, name);
      if (!none) Value(*Argument(call, 0));
      // These actions leave a result, so the branch returns by itself and skips the undefined
      // pushed below for actions without one.
      Op(name == "getTimer" ? kGetTime : name == "random" ? kRandomNumber : name == "int" ? kToInteger : kTargetPath);
      if (!wanted) Op(kPop);
      return true;
    } else {
      return false;
    }
    if (wanted) PushUndefined();
    return true;
  }

  const StmtList& program_;
  ScriptNames& names_;
  int version_;
  CCode* code_ = nullptr;
  FunctionScope* scope_ = nullptr;
  std::uint64_t line_ = 1;
  // Decides what PushString does: note the string, or use the pool.
  bool counting_ = true;
  bool hoisting_ = false;
  Bytes prelude_;  // the frame's own code before the script: literals moved out of functions
  std::set<std::string> seen_;
  // Keeps the order of first use, from which the pool indexes are given out; seen_ only filters
  // repeats.
  std::vector<std::string> seenOrder_;
  std::map<std::string, std::uint16_t> pool_;
  std::vector<std::string> poolOrder_;
};

}  // namespace

// The classes' set-up goes ahead of the script's own statements, which use them. `names` is
// advanced, so calls that share it give moved literals distinct variables.
Bytes CompileActionScript(const std::string& name, std::string_view text, ScriptNames& names, int swfVersion,
                          const ScriptSource& source)
{
  try {
    std::vector<Token> tokens = CLexer(text).Run();
    // Runs on the script's own tokens before the parser takes them over.
    CLexer::JoinCutPairs(tokens);
    StmtList program = CParser(std::move(tokens), &source).Program();
    StmtList classes = CClasses(&source).Bind(program);
    for (StmtPtr& s : program) classes.push_back(std::move(s));
    return CGenerator(classes, names, swfVersion).Run();
  } catch (const CScriptError& e) {
    throw CEngineError((e.file.empty() ? name : e.file) + ", line " + std::to_string(e.line) + ": " + e.reason);
  }
}

// Builds a finished block without the compiler: one GetUrl action and the closing End. The limit
// counts both texts with their zero bytes.
Bytes GetUrlActions(const std::string& url, const std::string& target)
{
  Bytes fields;
  AppendString(fields, url);
  AppendString(fields, target);
  if (fields.size() > kMaxActionLength) throw CEngineError("the URL is longer than 64 KiB");
  Bytes out{kGetUrl, static_cast<std::uint8_t>(fields.size()), static_cast<std::uint8_t>(fields.size() >> 8)};
  out.insert(out.end(), fields.begin(), fields.end());
  out.push_back(kEnd);
  return out;
}

// Neither action has fields, so the block is just two bytes.
Bytes StopActions() { return Bytes{kStop, kEnd}; }

}  // namespace velloc
