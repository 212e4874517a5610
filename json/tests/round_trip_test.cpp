// Property: the text form is stable. For generated values v,
// json(parse(json(v))) == json(v). (Numbers are written with 16 digits, so
// they need not come back bit for bit, but their text does.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "json/jsonv.h"

namespace {

using jsonv::Array;
using jsonv::Object;
using jsonv::Value;

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  Object MakeObject(int depth) {
    Object o;
    const int members = Pick(0, depth > 3 ? 1 : 5);
    for (int i = 0; i < members; ++i) o.import(MakeBytes(), MakeValue(depth + 1));
    return o;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Bytes that stress escaping and the reader: quotes of both kinds,
  // backslashes, slashes that could look like comments, control bytes, bytes
  // from 0x80 up.
  std::string MakeBytes() {
    static const char kTricky[] = "\"'\\/u{}[],:\t\n\r\b\f";
    std::string bytes;
    const int length = Pick(0, 10);
    for (int i = 0; i < length; ++i) {
      switch (Pick(0, 3)) {
        case 0:
          bytes += kTricky[Pick(0, static_cast<int>(sizeof kTricky) - 2)];
          break;
        case 1:
          bytes += static_cast<char>(Pick(0, 255));
          break;
        default:
          bytes += static_cast<char>(Pick('a', 'z'));
          break;
      }
    }
    return bytes;
  }

  double MakeNumber() {
    switch (Pick(0, 5)) {
      case 0:
        return Pick(-100000, 100000);
      case 1:
        return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
      case 2: {  // any bit pattern: subnormals, extremes, infinities, NaN
        const std::uint64_t bits = std::uniform_int_distribution<std::uint64_t>()(random_);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      case 3: {
        const double specials[] = {0.0,
                                   -0.0,
                                   0.1,
                                   1e21,
                                   1e-7,
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::denorm_min(),
                                   std::numeric_limits<double>::min()};
        return specials[Pick(0, 7)];
      }
      default:
        return std::uniform_real_distribution<double>(0, 1)(random_) * std::pow(10.0, Pick(-320, 308));
    }
  }

  Value MakeValue(int depth) {
    switch (Pick(0, depth > 3 ? 4 : 6)) {
      case 0:
        return MakeNumber();
      case 1:
        return MakeBytes();
      case 2:
        return Pick(0, 1) == 1;
      case 3:
        return Pick(0, 1) == 1 ? Value(nullptr) : Value();  // invalid is written as null
      case 4:
        return MakeNumber();
      case 5: {
        Array a;
        const int n = Pick(0, 4);
        for (int i = 0; i < n; ++i) a.append(MakeValue(depth + 1));
        return a;
      }
      default:
        return MakeObject(depth);
    }
  }

  std::mt19937 random_;
};

TEST(JsonvRoundTrip, TextFormIsStable) {
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    Generator generator(seed);
    const Object original = generator.MakeObject(0);
    const std::string text = original.json();
    Object read;
    ASSERT_TRUE(read.parse(text)) << "seed " << seed << "\n" << text;
    ASSERT_EQ(read.json(), text) << "seed " << seed;
    ASSERT_EQ(read.size(), original.size()) << "seed " << seed;
  }
}

}  // namespace
