#pragma once
// Classification and parsing of the lines of a resource script's text form.
#include <string>
#include <utility>
#include <vector>

namespace resscript {

enum class LineKind { Blank, Comment, Macro, Header, Open, Close, Member, Malformed };

// Decides a line's kind by scanning it from the left (the line holds no line end).
LineKind ClassifyLine(const std::string& line);

struct Macro {
  std::string name;
  std::string value;
};
using MacroList = std::vector<Macro>;

// Parses a macro definition line; false when it has no separator.
bool ParseMacroLine(const std::string& line, Macro* macro);

// Replaces every occurrence of each macro's name, macros in definition order
// (each time the first occurrence from the line's start, so an occurrence
// that a replacement forms with the text before it is replaced too).
// A macro whose value contains its own name would be replaced forever: a
// line that uses one counts as malformed (false). Any other line ends by
// itself; as a bound against hostile input, kMaxMacroReplacements
// replacements of one macro in one line, or a line grown beyond
// kMaxSubstitutedLine, also make it malformed. Neither bound is near a real
// script's: a line would need tens of thousands of uses of one macro.
constexpr int kMaxMacroReplacements = 1 << 16;
constexpr size_t kMaxSubstitutedLine = 1 << 20;
bool SubstituteMacros(const MacroList& macros, std::string* line);

struct Header {
  std::string name;
  std::string typeName;
  int id = 0;
};
// Parses an object header line (macros already substituted).
Header ParseHeaderLine(const std::string& line);

// Splits a member line at its first "=" into trimmed name and value.
std::pair<std::string, std::string> ParseMemberLine(const std::string& line);

// Splits a text buffer into lines: a line ends at any run of CR and LF.
// Tracks the physical line number (1-based) of the line last returned.
class LineReader {
 public:
  LineReader(const char* begin, const char* end) : pos_(begin), end_(end) {}
  bool Next(std::string* line);
  int LineNumber() const { return lineNumber_; }

 private:
  const char* pos_;
  const char* end_;
  int lineNumber_ = 0;
  int nextLineNumber_ = 1;
};

}  // namespace resscript
