#pragma once
// Reading a script file for the tool, with the decoder's error position.
#include <string>

class CResScript;

struct LoadedFile {
  CResScript* script = nullptr;  // owned by the caller (Release), null on failure
  std::string error;             // "<path>:<line>: <reason>" or "<path>: <reason>"
};

LoadedFile LoadScriptForTool(const std::string& path, bool enciphered);
bool ReadBytes(const std::string& path, std::string* bytes);
bool WriteBytes(const std::string& path, const std::string& bytes);
