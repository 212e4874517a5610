/*
 * Tests that DecodeZipEntryName picks the stored bytes or a Unicode Path field's UTF-8 name, and
 * whether the result counts as UTF-8, from the flags, the extra field and the system that made the
 * entry. It also checks that every truncation of an extra field falls back to the stored name, and
 * what IsValidUtf8 accepts. The helpers build extra fields byte by byte, with little-endian
 * lengths and a zlib CRC-32.
 */
#include "archive/zip_entry_name.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

using archive::DecodeZipEntryName;

// Low byte first, as zip stores all its numbers.
std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(unsigned long v) { return Le16(v & 0xFFFF) + Le16((v >> 16) & 0xFFFF); }

unsigned long Crc(const std::string& bytes) {
  // Starts from the CRC of no bytes, the same way the decoder computes the stored name's CRC.
  return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

// An Info-ZIP Unicode Path field for the stored name, claiming `crcOf`'s CRC.
std::string UnicodePath(const std::string& utf8, const std::string& crcOf, char version = 1) {
  // Version byte, then the CRC of `crcOf`, then the name. For kUtf8 the body is 1 + 4 + 10 = 15
  // bytes, and the whole field is 19.
  const std::string body = std::string(1, version) + Le32(Crc(crcOf)) + utf8;
  return Le16(0x7075) + Le16(static_cast<unsigned>(body.size())) + body;
}

const std::string kGbk = "\xcb\xb5\xc3\xf7.txt";           // "说明.txt" in GBK
const std::string kUtf8 = "\xe8\xaf\xb4\xe6\x98\x8e.txt";  // "说明.txt" in UTF-8
// A 9-byte field with some other id, so the Unicode Path field has to be found behind it.
const std::string kOtherField = Le16(0x5455) + Le16(5) + std::string("\x01\x00\x00\x00\x00", 5);

TEST(ZipEntryName, EncodingFollowsTheFlagAndAMatchingUnicodePathField) {
  struct Case {
    const char* what;
    std::string stored;
    uint16_t flags;
    std::string extra;
    std::string name;
    bool utf8;
    uint16_t madeBy = 20;  // MS-DOS / Windows
  };
  // The cut to 12 bytes keeps the 4-byte header claiming 15 body bytes but leaves only 8, so the
  // field is treated as damaged. The 3-byte header is shorter than the 4 bytes an id and a size
  // need.
  const Case cases[] = {
      {"plain code-page name", kGbk, 0, "", kGbk, false},
      {"UTF-8 flag", kUtf8, 0x0800, "", kUtf8, true},
      {"UTF-8 flag wins over a field", kUtf8, 0x0808, UnicodePath("other", kUtf8), kUtf8, true},
      {"field after another field", kGbk, 0, kOtherField + UnicodePath(kUtf8, kGbk), kUtf8, true},
      {"stale field (entry renamed)", kGbk, 0, UnicodePath(kUtf8, "old name"), kGbk, false},
      {"unknown field version", kGbk, 0, UnicodePath(kUtf8, kGbk, 2), kGbk, false},
      {"field with an empty name", kGbk, 0, UnicodePath("", kGbk), kGbk, false},
      {"field running past the end", kGbk, 0, UnicodePath(kUtf8, kGbk).substr(0, 12), kGbk, false},
      {"truncated field header", kGbk, 0, std::string("\x75\x70\x09", 3), kGbk, false},
      {"other fields only", kGbk, 0, kOtherField, kGbk, false},
      {"UTF-8 bytes made on Windows", kUtf8, 0, "", kUtf8, false},
      {"UTF-8 bytes made on Unix", kUtf8, 0, "", kUtf8, true, 0x031E},
      {"code-page bytes made on Unix", kGbk, 0, "", kGbk, false, 0x031E},
      {"field wins on Unix", "x.txt", 0, UnicodePath(kUtf8, "x.txt"), kUtf8, true, 0x031E},
  };
  for (const Case& c : cases) {
    // madeBy 0x031E has upper byte 3, kZipHostUnix; the default 20 has upper byte 0.
    const archive::ZipEntryName decoded = DecodeZipEntryName(c.stored, c.flags, c.extra, c.madeBy);
    EXPECT_EQ(c.name, decoded.bytes) << c.what;
    EXPECT_EQ(c.utf8, decoded.utf8) << c.what;
  }
}

TEST(ZipEntryName, EveryCutOfAFieldIsReadWithoutOverrun) {
  const std::string extra = kOtherField + UnicodePath(kUtf8, kGbk);
  for (size_t cut = 0; cut < extra.size(); ++cut) {
    // The full extra is 9 + 19 = 28 bytes. Cuts of 10 to 12 leave less than a header after the
    // first field, and cuts of 13 to 27 leave less body than the field claims, so each cut falls
    // back to kGbk.
    const archive::ZipEntryName decoded = DecodeZipEntryName(kGbk, 0, extra.substr(0, cut), 20);
    EXPECT_EQ(kGbk, decoded.bytes) << cut;
  }
}

TEST(ZipEntryName, Utf8Validation) {
  for (const char* good : {"", "abc", "\xc3\xbc", "\xe8\xaf\xb4", "\xf0\x9f\x98\x80", "\xef\xbf\xbf"}) {
    EXPECT_TRUE(archive::IsValidUtf8(good)) << good;
  }
  // These fail, in order, as: a lone continuation byte; a missing continuation; an overlong value
  // (0x2F, below 0x80); another overlong; a surrogate (0xD800); a value above 0x10FFFF; a lead
  // byte of five bytes; the kGbk bytes, where 0xF7 is no continuation; and a cut three-byte form.
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                          "\xf8\x88\x80\x80\x80", "\xcb\xb5\xc3\xf7", "\xe8\xaf"}) {
    EXPECT_FALSE(archive::IsValidUtf8(bad)) << bad;
  }
}

}  // namespace
