/*
 * Keeps one process-wide CipherSettings in a function-local static. SetCipherSettings replaces it
 * whole only when the reply key and IV lengths fit.
 */
#include "services/crypto/cipher_settings.h"

namespace {

CipherSettings& Settings() {
  static CipherSettings settings;
  return settings;
}

}  // namespace

const CipherSettings& CurrentCipherSettings() { return Settings(); }

bool SetCipherSettings(const CipherSettings& settings) {
  if (settings.replyAesKey.size() != 32 || settings.replyAesIv.size() != 16) return false;
  Settings() = settings;
  return true;
}
