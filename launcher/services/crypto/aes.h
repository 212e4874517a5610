#pragma once
#include <cstddef>
#include <cstdint>

// Rijndael deciphering with 16-, 24- or 32-byte keys and blocks, in ECB, CBC
// or CFB chaining. Used for the protected fields of the sign-in reply.
class AES {
 public:
  enum Mode { kEcb = 0, kCbc = 1, kCfb = 2 };
  static constexpr int kMaxBlock = 32;

  virtual ~AES() = default;

  // Initialises the object for a key of keyLength bytes and a block of
  // blockSize bytes, with chain (blockSize bytes) as the initial chaining
  // block. Any length other than 16, 24 or 32 leaves the object uninitialised.
  void MakeKey(const std::uint8_t* key, const std::uint8_t* chain, int keyLength, int blockSize);

  // Deciphers length bytes of input into output (length bytes). Does nothing
  // when the object is uninitialised, the length is 0 or the length is not a
  // multiple of the block size.
  void Decrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length, int mode);

  bool initialised() const { return initialised_; }
  int rounds() const { return rounds_; }

 private:
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void AddRoundKey(std::uint8_t* state, int round) const;

  int keyLength_ = 0;
  int blockSize_ = 0;
  int rounds_ = 0;
  // Round keys in the state's byte order: round r starts at r * blockSize_.
  std::uint8_t roundKeys_[kMaxBlock * 15] = {};
  std::uint8_t initialChain_[kMaxBlock] = {};
  std::uint8_t chain_[kMaxBlock] = {};
  bool initialised_ = false;
};
