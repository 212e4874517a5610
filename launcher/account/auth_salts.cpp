/*
 * Reads both signing salts with LayeredSetting, passing each one's built-in default.
 */
#include "account/auth_salts.h"

#include "settings/layered_setting.h"

AuthSalts ReadAuthSalts(ProfileStore& store) {
  AuthSalts salts;
  salts.envelope = LayeredSetting(store, "AUTH_ENVELOPE_SALT", kDefaultEnvelopeSalt);
  salts.question = LayeredSetting(store, "AUTH_QUESTION_SALT", kDefaultQuestionSalt);
  return salts;
}
