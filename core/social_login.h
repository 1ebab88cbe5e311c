#pragma once
// Main::SocialLoginData: the social sign-in providers and the record a sign-in gives.
// The record holds access tokens: it travels to the game server with a link request
// and is never logged, saved or handed to analytics.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu {

struct SocialLoginData {
#define QB_SOCIAL_LOGIN_PROVIDERS(X) X(NONE, 0) X(apple, 1) X(fb, 2) X(google, 3)
  QB_MEMBER_ENUM(Provider, int32_t, QB_SOCIAL_LOGIN_PROVIDERS)
#undef QB_SOCIAL_LOGIN_PROVIDERS

  // One provider's login record (AppleLoginData, FBLoginData, GoogleLoginData).
  struct LoginRecord {
    Provider provider = Provider::NONE;
    std::string uid;
    // The token the server checks: Apple's identity_token, Facebook's access_token,
    // Google's user_token; none when the provider gave none.
    std::optional<std::string> token;
    // Every field of the record by name, the uid included, in the record's order.
    Value fields = Value::object();
  };

  // A sign-in's one answer: (success, cancelled, the record on success).
  using LoginCallback = std::function<void(bool success, bool cancelled, std::optional<LoginRecord> record)>;
};

}  // namespace Tovu
