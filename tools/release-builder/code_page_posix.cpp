#include "tools/release-builder/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// An iconv descriptor from UTF-8 to the code page, closed on every path.
class Converter {
 public:
  explicit Converter(int codePage) : handle_(iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-8")) {}
  ~Converter() {
    if (Valid()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

bool IsKnownCodePage(int codePage) { return codePage > 0 && Converter(codePage).Valid(); }

bool Utf8ToCodePage(const std::string& utf8, int codePage, std::string* bytes) {
  Converter converter(codePage);
  if (!converter.Valid()) return false;
  std::string input = utf8;
  std::vector<char> output(utf8.size() * 2 + 16);  // no code page needs more than 2 bytes per UTF-8 byte
  char* in = input.empty() ? nullptr : &input[0];
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  if (iconv(converter.Get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
  // Flush a stateful encoding's shift sequence (none for the ANSI code pages).
  if (iconv(converter.Get(), nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  bytes->assign(output.data(), output.size() - outLeft);
  return true;
}
