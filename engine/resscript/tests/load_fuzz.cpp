// Fuzzes the script loader: any bytes, plain and deciphered, with and
// without ids; a loaded tree is compiled and edited to exercise the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resscript/res_compiled_writer.h"
#include "resscript/res_decoder.h"
#include "resscript/res_encrypt.h"
#include "resscript/res_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 1) {
    text.resize(text.size() + 3);
    CEncrypt::Transform(reinterpret_cast<unsigned char*>(&text[0]), static_cast<uint32_t>(text.size()));
    text.resize(text.size() - 3);
  }
  text += "\r\n";
  text += '\0';
  auto* script = new CResScript();
  CResDecoder decoder(script);
  ResDecodeError error;
  if (decoder.LoadText(text.data(), text.data() + text.size(), (flags & 2) != 0, &error)) {
    if (flags & 8) {
      // The same bytes as struct definitions, then the compiled form of the tree.
      StructDefMap defs;
      resscript::ParseStructDefs(text, &defs, nullptr);
      std::vector<uint8_t> image;
      resscript::BuildCompiled(script, defs, &image, nullptr);
    }
    IResObject* root = script->GetRoot();
    if (root && root->GetChildCount() > 0) {
      IResObject* clone = root->GetChild(0) ? root->GetChild(0)->Clone(flags & 4) : nullptr;
      if (clone) clone->Release();
      root->DeleteChildAt(0);
    }
  }
  script->Release();
  return 0;
}
