/*
 * Turns the text form into lines and parses each kind. LineReader yields lines with their physical
 * numbers, and ClassifyLine picks the kind from the first non-blank character. The parse functions
 * split macro, header and member lines, and SubstituteMacros runs before header and member lines
 * are parsed.
 */
#include "resscript/res_line.h"

#include <cstdlib>

#include "resscript/res_text.h"

namespace resscript {

LineKind ClassifyLine(const std::string& line) {
  bool contentSeen = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') continue;
    if (!contentSeen) {
      if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') return LineKind::Comment;
      if (c == '#') return LineKind::Macro;
      // A line starting with O or o is a header only if "object" appears anywhere in it,
      // case-insensitively; otherwise the scan goes on and it may still become a member.
      if ((c == 'O' || c == 'o') && ContainsNoCase(line, "object")) return LineKind::Header;
      if (c == '{') return LineKind::Open;
      if (c == '}') return LineKind::Close;
      if (c == '=') continue;  // a leading "=" decides nothing
    } else if (c == '=') {
      return LineKind::Member;
    }
    contentSeen = true;
  }
  // Content without an "=" after it is malformed: "abc" is malformed, "abc = 1" is a member, and
  // "= 1" is malformed because a leading "=" does not count as content.
  return contentSeen ? LineKind::Malformed : LineKind::Blank;
}

bool ParseMacroLine(const std::string& line, Macro* macro) {
  std::string text = line;
  const size_t slash = text.rfind('/');
  if (slash != std::string::npos) text.erase(slash == 0 ? 0 : slash - 1);  // drops a "//" comment
  // After trimming, the first seven characters are dropped as the directive word; name and value
  // are then split at the first space or, failing that, the first tab.
  text = Trim(DropFirst(Trim(text), 7));
  size_t separator = text.find(' ');
  if (separator == std::string::npos) separator = text.find('\t');
  if (separator == std::string::npos) return false;
  macro->name = Trim(text.substr(0, separator));
  macro->value = Trim(text.substr(separator + 1));
  return !macro->name.empty();
}

bool SubstituteMacros(const MacroList& macros, std::string* line) {
  for (const Macro& macro : macros) {
    size_t at = line->find(macro.name);
    if (at == std::string::npos) continue;
    if (macro.value.find(macro.name) != std::string::npos) return false;  // would never end
    int replacements = 0;
    while (at != std::string::npos) {
      if (++replacements > kMaxMacroReplacements) return false;
      line->replace(at, macro.name.size(), macro.value);
      if (line->size() > kMaxSubstitutedLine) return false;
      // The text before the replacement held no occurrence; one may now end
      // inside it, so the next search starts a name's length back.
      at = line->find(macro.name, at + 1 > macro.name.size() ? at + 1 - macro.name.size() : 0);
    }
  }
  return true;
}

Header ParseHeaderLine(const std::string& line) {
  // Six characters, the keyword, are dropped. "Foo : Bar = 5" gives name Foo, type Bar and id 5;
  // "Foo = 5" leaves the type empty; an absent id stays 0.
  const std::string text = DropFirst(Trim(line), 6);
  Header header;
  const size_t colon = text.find(':');
  const size_t equals = text.find('=');
  if (colon != std::string::npos) {
    header.name = Trim(text.substr(0, colon));
    const size_t typeEnd = text.find('=', colon + 1);
    header.typeName =
        Trim(text.substr(colon + 1, typeEnd == std::string::npos ? std::string::npos : typeEnd - colon - 1));
  } else {
    header.name = Trim(text.substr(0, equals));
  }
  if (equals != std::string::npos) header.id = std::atoi(text.c_str() + equals + 1);
  return header;
}

std::pair<std::string, std::string> ParseMemberLine(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return {Trim(line), std::string()};
  return {Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

bool LineReader::Next(std::string* line) {
  while (pos_ < end_ && *pos_ != '\0') {
    const char* start = pos_;
    while (pos_ < end_ && *pos_ != '\r' && *pos_ != '\n' && *pos_ != '\0') ++pos_;
    line->assign(start, pos_);
    lineNumber_ = nextLineNumber_;
    // A run of CR and LF ends the line; count the physical lines it closes.
    while (pos_ < end_ && (*pos_ == '\r' || *pos_ == '\n')) {
      if (*pos_ == '\n' || pos_ + 1 >= end_ || pos_[1] != '\n') ++nextLineNumber_;
      ++pos_;
    }
    return true;
  }
  return false;
}

}  // namespace resscript
