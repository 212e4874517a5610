/*
 * Reads and writes whole files as raw bytes, and loads a resource script through the decoder. A
 * decoder failure becomes a one-line message that carries the path and, when the decoder reports
 * one, the line number.
 */
#include "tools/resscript-tool/script_file.h"

#include <fstream>
#include <sstream>

#include "resscript/res_decoder.h"
#include "resscript/res_encrypt.h"
#include "resscript/res_script.h"
#include "resscript/std_file_object.h"

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Success is judged after the flush, so a write that fails shows up as false.
  return static_cast<bool>(out.flush());
}

LoadedFile LoadScriptForTool(const std::string& path, bool enciphered) {
  LoadedFile result;
  auto* script = new CResScript();
  // The script is given the file object it reads from, and the decoder then loads from that same
  // source.
  script->SetSource(new CStdFileObject2(path.c_str()), true);
  CResDecoder decoder(script);
  ResDecodeError error;
  if (!decoder.Load(script->Source(), false, enciphered, &error)) {
    result.error = path + (error.line > 0 ? ":" + std::to_string(error.line) : std::string()) + ": " + error.message;
    // On failure the script is released here and result.script stays null. On success the caller
    // must Release it.
    script->Release();
    return result;
  }
  result.script = script;
  return result;
}
