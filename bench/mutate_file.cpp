// One mutated copy of a file, for the whole-update mutation run
// (run-update-mutation-bench.sh), with the same edits as the in-process runs:
//
//   mutate_file [--script-text] <input> <output> <seed>
//
// With --script-text the input is an enciphered resource script: its text is
// mutated and enciphered again, so the engine's loader sees a damaged script
// rather than damaged cipher blocks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/byte_mutation.h"
#include "bench/script_cipher.h"

int main(int argc, char** argv) {
  const bool scriptText = argc == 5 && std::strcmp(argv[1], "--script-text") == 0;
  if (scriptText) ++argv;
  if (argc != (scriptText ? 5 : 4)) {
    std::fprintf(stderr, "usage: mutate_file [--script-text] <input> <output> <seed>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || original.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  std::ofstream out(argv[2], std::ios::binary);
  out << (scriptText ? ScriptCipher(Mutate(ScriptCipher(original), random)) : Mutate(original, random));
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
