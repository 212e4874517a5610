#pragma once
#include <string>

#include "resscript/res_interfaces.h"
#include "resscript/res_line.h"

class CResScript;

// What made a load fail: the physical line number (0 when the file could not
// be read) and a short reason.
struct ResDecodeError {
  int line = 0;
  std::string message;
};

// Reads the text forms into a script, and single objects' texts.
class CResDecoder {
 public:
  explicit CResDecoder(CResScript* script) : script_(script) {}

  // Fills the script (a fresh root) from file; on failure the tree is released.
  bool Load(IFileObject* file, bool ignoreIds, bool decipher, ResDecodeError* error = nullptr);
  // Parses an already read (and deciphered) text; same rules as Load.
  bool LoadText(const char* begin, const char* end, bool ignoreIds, ResDecodeError* error);

  // The text of the object with id from the source file (plain text only).
  bool ExtractObjectText(int id, std::string* out);
  // A free-standing object from one object's text, or null without "{".
  static IResObject* ParseObjectText(const char* text);

 private:
  CResScript* script_;
  std::string buffer_;
  resscript::MacroList macros_;
};
