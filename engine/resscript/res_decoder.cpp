/*
 * Reads a script file into memory, optionally deciphers it, and parses it line by line into the
 * script's object tree. Load fills a buffer and hands it to LoadText. LoadText tracks the current
 * object, the last header read and the macros defined so far, so a header must come before its "{"
 * and a macro before its use. Any failure releases the whole tree.
 */
#include "resscript/res_decoder.h"

#include "resscript/res_encrypt.h"
#include "resscript/res_object.h"
#include "resscript/res_script.h"

using resscript::Header;
using resscript::LineKind;

namespace {

void Fail(ResDecodeError* error, int line, const char* message) {
  if (error) *error = {line, message};
}

}  // namespace

bool CResDecoder::Load(IFileObject* file, bool ignoreIds, bool decipher, ResDecodeError* error) {
  if (!file || !file->Open("rb")) {
    Fail(error, 0, "cannot open the file");
    return false;
  }
  const int length = file->GetLength();
  if (length < 0) {
    file->Close();
    Fail(error, 0, "cannot read the file");
    return false;
  }
  // Three extra bytes hold a closing CR, LF and terminator, so the last line ends like the others;
  // they count in the cipher's n but are overwritten after deciphering.
  buffer_.assign(static_cast<size_t>(length) + 3, '\0');
  const int read = file->Read(&buffer_[0], length);
  file->Close();
  if (read != length) {
    Fail(error, 0, "cannot read the file");
    return false;
  }
  if (decipher) {
    CEncrypt::Transform(reinterpret_cast<unsigned char*>(&buffer_[0]), static_cast<uint32_t>(length) + 3);
  }
  buffer_[static_cast<size_t>(length)] = '\r';
  buffer_[static_cast<size_t>(length) + 1] = '\n';
  buffer_[static_cast<size_t>(length) + 2] = '\0';
  return LoadText(buffer_.data(), buffer_.data() + buffer_.size(), ignoreIds, error);
}

bool CResDecoder::LoadText(const char* begin, const char* end, bool ignoreIds, ResDecodeError* error) {
  // Each parse starts from a new root with an empty macro list.
  CResObject* current = script_->CreateRoot(0);
  macros_.clear();
  Header header;
  int depth = 0;
  resscript::LineReader reader(begin, end);
  std::string line;
  while (reader.Next(&line)) {
    const LineKind kind = resscript::ClassifyLine(line);
    bool ok = true;
    const char* problem = "malformed line";
    if (kind == LineKind::Malformed) {
      ok = false;
    } else if (kind == LineKind::Macro) {
      resscript::Macro macro;
      ok = resscript::ParseMacroLine(line, &macro);
      problem = "macro definition without a value";
      if (ok) macros_.push_back(macro);
    } else if (kind == LineKind::Header || kind == LineKind::Member) {
      ok = resscript::SubstituteMacros(macros_, &line);
      problem = "macro expands without end";
      if (ok && kind == LineKind::Header) {
        header = resscript::ParseHeaderLine(line);
        // With ignoreIds, every object takes an id chosen by the script instead of the file's.
        if (ignoreIds) header.id = 0;
      } else if (ok) {
        const auto member = resscript::ParseMemberLine(line);
        current->SetString(member.first.c_str(), member.second.c_str());
      }
    } else if (kind == LineKind::Open) {
      // The object is built from the last header seen; a "{" with no header before it gets an
      // empty name and type.
      auto* object = new CResObject(script_, header.name, header.typeName, 0, current->GetID());
      // A header id already taken (two "{" after one header, or two headers
      // with one id) would leave one object unreachable and can make an object
      // its own child: such an object takes a fresh id instead.
      const int id = script_->FindObject(header.id) ? 0 : header.id;
      script_->RegisterObject(id, object);
      current->AddChild(object);
      current = object;
      ++depth;
    } else if (kind == LineKind::Close && depth > 0) {
      auto* parent = static_cast<CResObject*>(script_->FindObject(current->GetParentID()));
      current = parent ? parent : static_cast<CResObject*>(script_->GetRoot());
      --depth;
    }
    if (!ok) {
      Fail(error, reader.LineNumber(), problem);
      script_->ReleaseTree();
      return false;
    }
  }
  return true;
}
