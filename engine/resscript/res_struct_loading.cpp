// CResScript::LoadStructDefs: reads a struct definition file.
#include <string>

#include "resscript/res_script.h"
#include "resscript/std_file_object.h"

// Reads the whole file and merges it into structDefs_ through ParseStructDefs. Returns 0 for a
// null path, a file that will not open, or a bad field line; definitions parsed before that line
// are kept.
int CResScript::LoadStructDefs(const char* path) {
  if (!path) return 0;
  CStdFileObject2 file(path);
  if (!file.Open("r")) return 0;
  std::string text;
  char chunk[2048];
  for (int read = file.Read(chunk, sizeof chunk); read > 0; read = file.Read(chunk, sizeof chunk))
    text.append(chunk, static_cast<size_t>(read));
  file.Close();
  return resscript::ParseStructDefs(text, &structDefs_, nullptr) ? 1 : 0;
}
