// The text form writer (SaveText).
#include <string>

#include "resscript/res_encrypt.h"
#include "resscript/res_object.h"
#include "resscript/res_script.h"
#include "resscript/std_file_object.h"

namespace {

const char kHeaderBlock[] =
    "///////////////////////////////\n"
    "// *******    *******\n"
    "//\n"
    "//  2048\n"
    "///////////////////////////////\n"
    "\n";

void WriteObject(CResScript* script, IResObject* object, int depth, std::string* text) {
  const std::string indent(static_cast<size_t>(depth), '\t');
  *text += "\n" + indent + "Object " + object->GetName();
  if (*object->GetTypeName()) *text += std::string(":") + object->GetTypeName();
  *text += " = " + std::to_string(object->GetID()) + "\n";
  *text += indent + "{\n";
  for (int i = 0; i < object->GetMemberCount(); ++i) {
    *text += indent + "\t" + object->GetMemberName(i) + " = " + object->GetMemberValue(i) + "\n";
  }
  for (int i = 0; i < object->GetChildCount(); ++i) {
    if (IResObject* child = object->GetChild(i)) WriteObject(script, child, depth + 1, text);
  }
  *text += indent + "}\n";
}

// The file keeps the Windows text-mode line ends (CR LF) on every platform.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// The whole text is built in memory and written with one call: lines have no
// length limit (the classic 255/2148-byte line buffers are gone, nothing is
// cut), and the indentation depth is local, so writes are reentrant.
// Returns 0 when the target cannot be opened or written.
int CResScript::SaveText(const char* path, int encipher) {
  IResObject* root = GetRoot();
  if (!root) return 0;
  if (path && !source_) SetSource(new CStdFileObject2(path), true);
  const char* target = path ? path : GetSourcePath();
  if (!target) return 0;

  std::string text = kHeaderBlock;
  for (int i = 0; i < root->GetMemberCount(); ++i) {
    text += std::string(root->GetMemberName(i)) + " = " + root->GetMemberValue(i) + "\n";
  }
  for (int i = 0; i < root->GetChildCount(); ++i) {
    if (IResObject* child = root->GetChild(i)) WriteObject(this, child, 0, &text);
  }
  std::string bytes = WithCrLf(text);
  if (encipher) {
    const size_t length = bytes.size();
    bytes.resize(length + 3, '\0');
    CEncrypt::Transform(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<uint32_t>(length + 3));
    bytes.resize(length);
  }
  CStdFileObject2 file(target);
  if (!file.Open("wb")) return 0;
  const int written = file.Write(bytes.data(), static_cast<int>(bytes.size()));
  file.Close();
  return written;
}
