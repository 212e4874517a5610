// Single objects' texts: extraction from the source file and parsing.
#include <cstdlib>
#include <string>

#include "resscript/res_decoder.h"
#include "resscript/res_object.h"
#include "resscript/res_script.h"
#include "resscript/res_text.h"

using resscript::LineKind;

namespace {

bool ReadWholeFile(IFileObject* file, std::string* text) {
  if (!file || !file->Open("r")) return false;
  std::string content;
  char chunk[2048];
  for (int read = file->Read(chunk, sizeof chunk); read > 0; read = file->Read(chunk, sizeof chunk))
    content.append(chunk, static_cast<size_t>(read));
  file->Close();
  *text = content;
  return true;
}

// True when the line contains the id's digits and either has no '=' or the number after '=' equals
// id. For id 12, "Object A = 12" matches, but "Object A12 = 5" does not, because atoi gives 5.
bool HeaderNamesId(const std::string& line, int id) {
  if (line.find(std::to_string(id)) == std::string::npos) return false;
  const size_t equals = line.find('=');
  return equals == std::string::npos || std::atoi(line.c_str() + equals + 1) == id;
}

}  // namespace

// Rereads the whole source file line by line, collecting macros and expanding them in header and
// member lines, until a header names id. From there it captures the left-trimmed lines up to the
// first Close line. If the next header comes first, it captures up to that header and appends "}".
// A malformed line, a failed macro step or reaching the end without finishing a capture makes the
// call return false.
bool CResDecoder::ExtractObjectText(int id, std::string* out) {
  out->clear();
  std::string text;
  if (!ReadWholeFile(script_->Source(), &text)) return false;
  // Macros are collected afresh on each call and applied as they accumulate, so a macro affects
  // only the lines after its definition.
  macros_.clear();
  resscript::LineReader reader(text.data(), text.data() + text.size());
  std::string line;
  std::string captured;
  bool capturing = false;
  while (reader.Next(&line)) {
    const LineKind kind = resscript::ClassifyLine(line);
    if (kind == LineKind::Malformed) return false;
    if (kind == LineKind::Blank || kind == LineKind::Comment) continue;
    if (kind == LineKind::Macro) {
      resscript::Macro macro;
      if (!resscript::ParseMacroLine(line, &macro)) return false;
      macros_.push_back(macro);
      continue;
    }
    if ((kind == LineKind::Header || kind == LineKind::Member) && !resscript::SubstituteMacros(macros_, &line))
      return false;
    if (kind == LineKind::Header) {
      // A header while capturing means the object's block ran into the next object without a Close
      // line, so the closing brace is supplied here.
      if (capturing) {
        *out = captured + "}\n";
        return true;
      }
      if (HeaderNamesId(line, id)) {
        capturing = true;
        captured = resscript::TrimLeft(line) + "\n";
      }
      continue;
    }
    if (!capturing) continue;
    captured += resscript::TrimLeft(line) + "\n";
    if (kind == LineKind::Close) {
      *out = captured;
      return true;
    }
  }
  return false;
}

int CResScript::ExtractObjectText(int id, char* out) {
  if (!out) return 0;
  std::string text;
  CResDecoder decoder(this);
  const bool found = decoder.ExtractObjectText(id, &text);
  // The caller's buffer must hold the whole object text (at most the source
  // file's length plus a few bytes, more only when macros grow the lines).
  text.copy(out, text.size());
  // When nothing is found, text stays empty, so out still becomes a terminated empty string.
  out[found ? text.size() : 0] = '\0';
  return found ? 1 : 0;
}

// Builds one new free-standing object with no script and parent id 0. The last header before the
// first Open line gives its name, type and id. Each member line after that is stored through
// SetString, and the first Close line stops parsing. Returns null when no Open line appears.
IResObject* CResDecoder::ParseObjectText(const char* text) {
  if (!text) return nullptr;
  const std::string all = text;
  resscript::Header header;
  CResObject* object = nullptr;
  size_t start = 0;
  // The <= reads a last line that has no '\n'. A text ending in '\n' yields one extra empty line,
  // which matches no case.
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    // Removes the CR left over from CR LF line ends, which SaveText writes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const LineKind kind = resscript::ClassifyLine(line);
    if (!object && kind == LineKind::Header) {
      header = resscript::ParseHeaderLine(line);
    } else if (!object && kind == LineKind::Open) {
      object = new CResObject(nullptr, header.name, header.typeName, header.id, 0);
    } else if (object && kind == LineKind::Member) {
      const auto member = resscript::ParseMemberLine(line);
      object->SetString(member.first.c_str(), member.second.c_str());
    } else if (object && kind == LineKind::Close) {
      break;
    }
    // Other lines (comments, nested headers, malformed lines) carry nothing
    // for one free-standing object and are skipped.
  }
  return object;
}

IResObject* CResScript::ParseObjectText(const char* text) { return CResDecoder::ParseObjectText(text); }
