// The reader is lenient the way the services we talk to need it: "//"
// comments wherever a token is expected, strings between apostrophes, a
// missing value before "," reads as null, and a trailing comma before "]" or
// "}" is accepted.
#include "json/src/parser.h"

#include <utility>

#include "json/src/number_text.h"

namespace jsonv::detail {

namespace {

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool ReadObject(Object& object);

 private:
  // Counts one level of nesting for as long as a container is being read.
  class Level {
   public:
    explicit Level(int& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    bool TooDeep() const { return depth_ > kMaxNestingDepth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    int& depth_;
  };

  int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void SkipWhitespace();
  bool SkipComment();
  bool Match(const char* token);
  bool ReadValue(Value& value);
  bool ReadString(std::string& bytes);
  void ReadUnicodeEscape(std::string& bytes);
  bool ReadArray(Array& array);

  const std::string& text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

void Parser::SkipWhitespace() {
  while (pos_ < text_.size() && IsWhitespace(text_[pos_])) ++pos_;
}

// "//" up to the end of the line, and the white space after it.
bool Parser::SkipComment() {
  if (pos_ + 1 >= text_.size() || text_[pos_] != '/' || text_[pos_ + 1] != '/') return false;
  pos_ += 2;
  while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
  SkipWhitespace();
  return true;
}

// Skips white space, then reads the token's characters; a comment may stand
// wherever a character differs. On a mismatch the characters matched so far
// are put back and false is returned (white space and comments before the
// token stay skipped).
bool Parser::Match(const char* token) {
  SkipWhitespace();
  std::size_t tokenStart = pos_;
  std::size_t matched = 0;
  while (token[matched] != '\0') {
    if (pos_ < text_.size() && text_[pos_] == token[matched]) {
      if (matched == 0) tokenStart = pos_;
      ++pos_;
      ++matched;
    } else if (!SkipComment()) {
      if (matched > 0) pos_ = tokenStart;
      return false;
    }
  }
  return true;
}

// A value is tried as a string, a number, a boolean, null, an array and an
// object, in this order.
bool Parser::ReadValue(Value& value) {
  std::string bytes;
  if (ReadString(bytes)) {
    value = Value(std::move(bytes));
    return true;
  }
  SkipWhitespace();
  double number = 0;
  if (ReadNumber(text_, pos_, number)) {
    value = Value(number);
    return true;
  }
  if (Match("true")) {
    value = Value(true);
    return true;
  }
  if (Match("false")) {
    value = Value(false);
    return true;
  }
  // A value missing before "," counts as null: [1,,2] holds 1, null and 2.
  if (Match("null") || Peek() == ',') {
    value = Value(nullptr);
    return true;
  }
  if (Peek() == '[') {
    Array array;
    if (!ReadArray(array)) return false;
    value = Value(std::move(array));
    return true;
  }
  Object object;
  if (!ReadObject(object)) return false;
  value = Value(std::move(object));
  return true;
}

// Between quotation marks or between apostrophes. Fails when the text ends
// before the closing quote.
bool Parser::ReadString(std::string& bytes) {
  char quote = '"';
  if (!Match("\"")) {
    if (Peek() != '\'') return false;
    quote = '\'';
    ++pos_;
  }
  while (pos_ < text_.size()) {
    const char c = text_[pos_++];
    if (c == quote) return true;
    if (c != '\\') {
      bytes.push_back(c);
      continue;
    }
    if (pos_ >= text_.size()) break;
    const char escaped = text_[pos_++];
    switch (escaped) {
      case '\\':
      case '/':
        bytes.push_back(escaped);
        break;
      case 'b':
        bytes.push_back('\b');
        break;
      case 'f':
        bytes.push_back('\f');
        break;
      case 'n':
        bytes.push_back('\n');
        break;
      case 'r':
        bytes.push_back('\r');
        break;
      case 't':
        bytes.push_back('\t');
        break;
      case 'u':
        ReadUnicodeEscape(bytes);
        break;
      default:
        // The string's own quote stands for itself; any other escaped
        // character keeps its backslash.
        if (escaped != quote) bytes.push_back('\\');
        bytes.push_back(escaped);
        break;
    }
  }
  return false;
}

// "\u" takes up to four hexadecimal digits and appends one byte, the low 8
// bits of their value: "\u00e9" gives 0xE9, "\u4e2d" gives 0x2D (the library
// does not encode characters). Reading stops at the first character that is
// not a hexadecimal digit, so a short escape never swallows the closing quote;
// without any digit nothing is appended.
void Parser::ReadUnicodeEscape(std::string& bytes) {
  unsigned value = 0;
  int digits = 0;
  while (digits < 4 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
    value = value * 16 + static_cast<unsigned>(HexDigit(text_[pos_]));
    ++pos_;
    ++digits;
  }
  if (digits > 0) bytes.push_back(static_cast<char>(value & 0xFF));
}

// A value that cannot be read ends the list and is dropped; then "]" must
// follow. So "[1,]" holds one element.
bool Parser::ReadArray(Array& array) {
  const Level level(depth_);
  if (level.TooDeep() || !Match("[")) return false;
  if (Match("]")) return true;
  do {
    Value value;
    if (!ReadValue(value)) break;
    array.append(std::move(value));
  } while (Match(","));
  return Match("]");
}

// A missing key is accepted only right before "}" (a trailing comma); a value
// that cannot be read ends the members and is dropped, then "}" must follow.
// A later duplicate key replaces the earlier value.
bool Parser::ReadObject(Object& object) {
  const Level level(depth_);
  if (level.TooDeep() || !Match("{")) return false;
  if (Match("}")) return true;
  do {
    std::string key;
    if (!ReadString(key)) {
      if (Peek() == '}') break;
      return false;
    }
    if (!Match(":")) return false;
    Value value;
    if (!ReadValue(value)) break;
    object.import(key, std::move(value));
  } while (Match(","));
  return Match("}");
}

}  // namespace

bool ParseObject(const std::string& text, Object& object) {
  Parser parser(text);
  return parser.ReadObject(object);
}

}  // namespace jsonv::detail
