#pragma once
// The salts the launcher signs its account requests with, shared with the
// account service: settings ([OPTION] AUTH_ENVELOPE_SALT and
// AUTH_QUESTION_SALT of "./configload.ini", else "./configbase.ini"), with
// the service's current values as defaults. Read at every request.
#include "account/auth_request.h"

class ProfileStore;

constexpr char kDefaultEnvelopeSalt[] = "7c2e91d04b8a56f3e0d17a9c4b62f8e5";
constexpr char kDefaultQuestionSalt[] = "a94f0c3e72d81b65c0e9f4a27d3b85e1";

AuthSalts ReadAuthSalts(ProfileStore& store);
