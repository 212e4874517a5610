/*
 * Rijndael block deciphering for keys and blocks of 16, 24 or 32 bytes. The S-boxes are computed
 * once from GF(2^8) arithmetic. MakeKey must run before Decrypt; it expands the key schedule and
 * sets chain_. Decrypt then walks the input block by block in ECB, CBC or CFB. CBC and CFB carry
 * chain_ from block to block and across calls, so consecutive Decrypt calls continue one stream.
 * The state is column-major: byte r of column c sits at c * 4 + r.
 */
#include "services/crypto/aes.h"

#include <cstring>

namespace {

// Multiplication by x in GF(2^8): shift left, and when the top bit falls out, reduce with 0x1b.
// Example: 0x80 shifts to 0x00, then XOR 0x1b gives 0x1b.
std::uint8_t Xtime(std::uint8_t x) { return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add: for each set bit of b, XOR in the current multiple of a, then double a. Example:
// Multiply(0x57, 0x13) = 0xfe.
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = Xtime(a);
    b >>= 1;
  }
  return product;
}

// The S-box and its inverse, computed from their definition (multiplicative
// inverse in GF(2^8) followed by the affine transform).
struct SBoxes {
  // Finds each inverse by trying all 255 candidates. x = 0 has no inverse, keeps 0 and maps
  // through the affine step to 0x63.
  SBoxes() {
    for (int x = 0; x < 256; ++x) {
      std::uint8_t inverse = 0;
      for (int y = 1; y < 256 && x != 0; ++y) {
        if (Multiply(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
          inverse = static_cast<std::uint8_t>(y);
          break;
        }
      }
      std::uint8_t s = inverse;
      std::uint8_t result = inverse;
      // Affine step: XOR the byte with its four left rotations, then with 0x63.
      for (int i = 0; i < 4; ++i) {
        s = static_cast<std::uint8_t>((s << 1) | (s >> 7));
        result ^= s;
      }
      result ^= 0x63;
      forward[x] = result;
      // The S-box is a permutation, so indexing by result fills every entry of backward exactly
      // once.
      backward[result] = static_cast<std::uint8_t>(x);
    }
  }
  std::uint8_t forward[256];
  std::uint8_t backward[256];
};

// The function-local static is built once, on first use.
const SBoxes& Boxes() {
  static const SBoxes boxes;
  return boxes;
}

// Row shift offsets of Rijndael for rows 1..3, by block size in words.
int ShiftOffset(int row, int columns) {
  if (row == 0) return 0;
  // A 32-byte block (8 columns) shifts rows by 1, 3 and 4; 16- and 24-byte blocks shift by the row
  // number.
  if (columns == 8) return row == 1 ? 1 : row + 1;  // 1, 3, 4
  return row;                                       // 1, 2, 3
}

void ShiftRows(std::uint8_t* state, int columns, bool inverse) {
  // The copy is needed because each row is rotated in place.
  std::uint8_t copy[AES::kMaxBlock];
  std::memcpy(copy, state, static_cast<std::size_t>(columns) * 4);
  for (int row = 1; row < 4; ++row) {
    const int shift = ShiftOffset(row, columns);
    for (int c = 0; c < columns; ++c) {
      // Adding columns keeps the inverse index non-negative. Example: 4 columns, shift 1, inverse,
      // c = 0 takes its byte from column 3.
      const int from = inverse ? (c - shift + columns) % columns : (c + shift) % columns;
      state[c * 4 + row] = copy[from * 4 + row];
    }
  }
}

void MixColumns(std::uint8_t* state, int columns, bool inverse) {
  static const std::uint8_t kForward[4] = {2, 3, 1, 1};
  static const std::uint8_t kInverse[4] = {14, 11, 13, 9};
  const std::uint8_t* m = inverse ? kInverse : kForward;
  for (int c = 0; c < columns; ++c) {
    std::uint8_t* col = state + c * 4;
    std::uint8_t out[4];
    for (int r = 0; r < 4; ++r) {
      // Row r uses the coefficients rotated by r. Row 0 gets 2,3,1,1 and row 1 gets 1,2,3,1.
      out[r] = static_cast<std::uint8_t>(Multiply(col[0], m[(4 - r) % 4]) ^ Multiply(col[1], m[(5 - r) % 4]) ^
                                         Multiply(col[2], m[(6 - r) % 4]) ^ Multiply(col[3], m[(7 - r) % 4]));
    }
    std::memcpy(col, out, 4);
  }
}

void SubBytes(std::uint8_t* state, int bytes, const std::uint8_t* box) {
  for (int i = 0; i < bytes; ++i) state[i] = box[state[i]];
}

bool ValidLength(int length) { return length == 16 || length == 24 || length == 32; }

}  // namespace

void AES::MakeKey(const std::uint8_t* key, const std::uint8_t* chain, int keyLength, int blockSize) {
  // Cleared first, so a rejected length leaves Decrypt a no-op.
  initialised_ = false;
  if (!ValidLength(keyLength) || !ValidLength(blockSize)) return;
  keyLength_ = keyLength;
  blockSize_ = blockSize;
  const int keyWords = keyLength / 4;
  const int columns = blockSize / 4;
  // Rounds are max(key words, block words) + 6. A 32-byte key with a 16-byte block gives 14;
  // roundKeys_ holds 15 rounds of the largest block.
  rounds_ = (keyWords > columns ? keyWords : columns) + 6;
  std::memcpy(initialChain_, chain, static_cast<std::size_t>(blockSize));
  std::memcpy(chain_, chain, static_cast<std::size_t>(blockSize));

  // Key schedule over 4-byte words; word i of the schedule is column
  // (i % columns) of round key (i / columns).
  const int totalWords = columns * (rounds_ + 1);
  const std::uint8_t* sbox = Boxes().forward;
  std::memcpy(roundKeys_, key, static_cast<std::size_t>(keyLength));
  std::uint8_t roundConstant = 1;
  for (int i = keyWords; i < totalWords; ++i) {
    std::uint8_t temp[4];
    std::memcpy(temp, roundKeys_ + (i - 1) * 4, 4);
    // Every key-length-th word gets RotWord, SubWord and the round constant in one step. The
    // constant doubles via Xtime: 1, 2, 4 … 0x80, 0x1b, 0x36.
    if (i % keyWords == 0) {
      const std::uint8_t first = temp[0];
      temp[0] = static_cast<std::uint8_t>(sbox[temp[1]] ^ roundConstant);
      temp[1] = sbox[temp[2]];
      temp[2] = sbox[temp[3]];
      temp[3] = sbox[first];
      roundConstant = Xtime(roundConstant);
    } else if (keyWords > 6 && i % keyWords == 4) {
      for (std::uint8_t& b : temp) b = sbox[b];
    }
    for (int j = 0; j < 4; ++j)
      roundKeys_[i * 4 + j] = static_cast<std::uint8_t>(roundKeys_[(i - keyWords) * 4 + j] ^ temp[j]);
  }
  initialised_ = true;
}

void AES::AddRoundKey(std::uint8_t* state, int round) const {
  // Round r begins at r * blockSize_, because a round key has as many bytes as the block.
  const std::uint8_t* key = roundKeys_ + round * blockSize_;
  for (int i = 0; i < blockSize_; ++i) state[i] ^= key[i];
}

void AES::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const int columns = blockSize_ / 4;
  std::uint8_t state[kMaxBlock];
  std::memcpy(state, in, static_cast<std::size_t>(blockSize_));
  AddRoundKey(state, 0);
  for (int round = 1; round <= rounds_; ++round) {
    SubBytes(state, blockSize_, Boxes().forward);
    ShiftRows(state, columns, false);
    // The last round has no MixColumns.
    if (round != rounds_) MixColumns(state, columns, false);
    AddRoundKey(state, round);
  }
  std::memcpy(out, state, static_cast<std::size_t>(blockSize_));
}

void AES::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const int columns = blockSize_ / 4;
  std::uint8_t state[kMaxBlock];
  std::memcpy(state, in, static_cast<std::size_t>(blockSize_));
  // Decryption applies the inverse steps in reverse order, from the last round key down to key 0.
  // Inverse MixColumns is skipped after key 0.
  AddRoundKey(state, rounds_);
  for (int round = rounds_ - 1; round >= 0; --round) {
    ShiftRows(state, columns, true);
    SubBytes(state, blockSize_, Boxes().backward);
    AddRoundKey(state, round);
    if (round != 0) MixColumns(state, columns, true);
  }
  std::memcpy(out, state, static_cast<std::size_t>(blockSize_));
}

void AES::Decrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length, int mode) {
  // Rejected input leaves output and chain_ untouched.
  if (!initialised_ || length == 0 || length % static_cast<std::size_t>(blockSize_) != 0) return;
  const std::size_t block = static_cast<std::size_t>(blockSize_);
  std::uint8_t work[kMaxBlock];
  for (std::size_t offset = 0; offset < length; offset += block) {
    const std::uint8_t* in = input + offset;
    std::uint8_t* out = output + offset;
    switch (mode) {
      case kCbc:
        DecryptBlock(in, work);
        // CBC: plain = D(cipher) XOR the previous cipher block; this cipher block then becomes the
        // chain.
        for (std::size_t i = 0; i < block; ++i) work[i] ^= chain_[i];
        std::memcpy(chain_, in, block);  // before out is written: in and out may be the same buffer
        std::memcpy(out, work, block);
        break;
      case kCfb:
        // CFB uses the forward cipher on chain_ as a keystream; the cipher block then becomes the
        // chain.
        EncryptBlock(chain_, work);
        for (std::size_t i = 0; i < block; ++i) work[i] ^= in[i];
        std::memcpy(chain_, in, block);
        std::memcpy(out, work, block);
        break;
      default:
        // Any other mode value deciphers each block alone (ECB).
        DecryptBlock(in, out);
        break;
    }
  }
}
