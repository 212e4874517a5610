/*
 * Dispatches a command line by the command name and the count of positional arguments; any other
 * combination prints the usage text and returns 2. Every command loads the script through
 * LoadOrReport, which writes any error to err, then does its work and releases the script. Each
 * command returns 1 on failure and 0 on success. encipher and decipher only use the loaded tree as
 * a check, then transform the raw file bytes instead of writing the tree out.
 */
#include "tools/resscript-tool/tool_commands.h"

#include <algorithm>

#include "resscript/res_compiled_writer.h"
#include "resscript/res_encrypt.h"
#include "resscript/res_script.h"
#include "tools/resscript-tool/script_file.h"
#include "resscript/struct_defs.h"
#include "tools/resscript-tool/tree_printer.h"

namespace {

constexpr char kUsage[] =
    "usage: resscript-tool <command> ...\n"
    "  print <script> [--enciphered]            print the tree\n"
    "  validate <script> [--enciphered]         check the file; the first bad line is named\n"
    "  encipher <plain script> <out>            write the enciphered form\n"
    "  decipher <enciphered script> <out>       write the plain text form\n"
    "  compile <script> <struct defs> <out.rcf> [--enciphered]\n"
    "                                           write the compiled form\n";

struct Options {
  std::vector<std::string> positional;
  bool enciphered = false;
};

// args[0] is the command and is skipped. --enciphered may appear anywhere and any number of times;
// every other argument is kept as positional, in order.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--enciphered")
      options.enciphered = true;
    else
      options.positional.push_back(args[i]);
  }
  return options;
}

// Loads a script or reports why not; the caller releases it.
CResScript* LoadOrReport(const std::string& path, bool enciphered, std::ostream& err) {
  LoadedFile loaded = LoadScriptForTool(path, enciphered);
  if (!loaded.script) err << "error: " << loaded.error << "\n";
  return loaded.script;
}

int Print(const Options& options, std::ostream& out, std::ostream& err) {
  CResScript* script = LoadOrReport(options.positional[0], options.enciphered, err);
  if (!script) return 1;
  PrintTree(script->GetRoot(), 0, out);
  script->Release();
  return 0;
}

int Validate(const Options& options, std::ostream& out, std::ostream& err) {
  CResScript* script = LoadOrReport(options.positional[0], options.enciphered, err);
  if (!script) return 1;
  // The report goes to out, not err, and names the object count of the loaded script.
  out << options.positional[0] << ": ok, " << script->GetObjectCount() << " objects\n";
  script->Release();
  return 0;
}

// The cipher is a pure transform of the bytes; the input is checked first so
// that a broken file is never converted silently.
int Convert(const Options& options, bool toEnciphered, std::ostream& out, std::ostream& err) {
  const std::string& in = options.positional[0];
  // Enciphering needs a plain input and deciphering an enciphered one, so the load flag is the
  // inverse of the target form.
  CResScript* script = LoadOrReport(in, !toEnciphered, err);
  if (!script) return 1;
  // The loaded tree serves only as a check; it is released before the bytes are read again from
  // disk.
  script->Release();
  std::string bytes;
  if (!ReadBytes(in, &bytes)) {
    err << "error: cannot read " << in << "\n";
    return 1;
  }
  const size_t length = bytes.size();
  // The transform runs over the buffer grown by three zero bytes, which are then cut off again, so
  // the output has exactly the input's length.
  bytes.resize(length + 3);
  CEncrypt::Transform(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<uint32_t>(length + 3));
  bytes.resize(length);
  if (!WriteBytes(options.positional[1], bytes)) {
    err << "error: cannot write " << options.positional[1] << "\n";
    return 1;
  }
  out << "wrote " << options.positional[1] << "\n";
  return 0;
}

int Compile(const Options& options, std::ostream& out, std::ostream& err) {
  std::string defsText;
  // The defs file is read before the script is loaded, so a missing defs file fails without
  // loading the script.
  if (!ReadBytes(options.positional[1], &defsText)) {
    err << "error: cannot read " << options.positional[1] << "\n";
    return 1;
  }
  CResScript* script = LoadOrReport(options.positional[0], options.enciphered, err);
  if (!script) return 1;
  resscript::StructDefError defsError;
  std::vector<uint8_t> image;
  std::string problem;
  int code = 0;
  // The parsed defs go into the script's own struct definitions, which BuildCompiled then reads.
  // The chain stops at the first failure, and the script is released on every path.
  if (!resscript::ParseStructDefs(defsText, &script->MutableStructDefs(), &defsError)) {
    err << "error: " << options.positional[1] << ":" << defsError.line << ": " << defsError.message << "\n";
    code = 1;
  } else if (!resscript::BuildCompiled(script, script->StructDefs(), &image, &problem)) {
    err << "error: " << problem << "\n";
    code = 1;
  } else if (!WriteBytes(options.positional[2], std::string(image.begin(), image.end()))) {
    err << "error: cannot write " << options.positional[2] << "\n";
    code = 1;
  } else {
    out << "wrote " << options.positional[2] << " (" << image.size() << " bytes)\n";
  }
  script->Release();
  return code;
}

}  // namespace

int RunResScriptTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Options options = ParseOptions(args);
  // An empty argument list gives an empty command, which matches nothing and reaches the usage
  // text.
  const std::string command = args.empty() ? std::string() : args[0];
  // The count leaves out --enciphered, so "print a.txt --enciphered" still counts as one
  // positional argument.
  const size_t count = options.positional.size();
  if (command == "print" && count == 1) return Print(options, out, err);
  if (command == "validate" && count == 1) return Validate(options, out, err);
  if (command == "encipher" && count == 2) return Convert(options, true, out, err);
  if (command == "decipher" && count == 2) return Convert(options, false, out, err);
  if (command == "compile" && count == 3) return Compile(options, out, err);
  err << kUsage;
  return 2;
}
