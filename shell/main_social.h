#pragma once
// MainSocial: the game's side of the three sign-in providers (Sign in with Apple,
// Facebook, Google): start-up hooks, sign-in with one callback shape, the
// signed-in tests, sign-out and the login records. The account link itself is
// the server client's (backend_link_co); it signs in through these.
//
// This desktop build has no provider that can sign in: Apple answers every call at
// once that nobody is signed in or that the sign-in failed, and Facebook and Google
// run on an engine::UnavailableSignIn service that fails every sign-in with "not
// available on this platform". Tests install engine::ScriptedSignIn services.
//
// Being signed in is the stored id (apple_uid, fb_uid, google_uid of the device's
// account data). Login records hold tokens and are never logged, by any provider.
//
// Timing: a Google sign-in is a frame task (silent attempt, then one interactive
// one); a Facebook sign-in keeps its callback until the service answers (a second
// one replaces it). Every callback runs on the game thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/social_login.h"
#include "engine/core/task.h"
#include "engine/platform/social_sign_in.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainSocial {
 public:
  using Provider = SocialLoginData::Provider;
  using LoginRecord = SocialLoginData::LoginRecord;
  using LoginCallback = SocialLoginData::LoginCallback;
  using IsLoggedInCallback = std::function<void(bool is_logged_in)>;

  struct AppleVarsNonSerializable {
    std::optional<LoginRecord> apple_login_data;
    // Logged only.
    bool in_progress = false;
  };
  struct FacebookVarsNonSerializable {
    // Set once the Facebook service has finished its start (the analytics start-up
    // starts it, after consent and tracking authorisation).
    bool initialization_completed = false;
    // The callback of the sign-in that is running.
    LoginCallback cb;
    std::shared_ptr<engine::SocialSignIn> service;
  };
  struct GoogleVarsNonSerializable {
    // The last successful sign-in, or none.
    std::optional<LoginRecord> google_login_data;
    // While set, a new sign-in waits a frame at a time before it starts.
    bool in_progress = false;
    std::shared_ptr<engine::SocialSignIn> service;
  };
  AppleVarsNonSerializable apv_ns;
  FacebookVarsNonSerializable fbv_ns;
  GoogleVarsNonSerializable gv_ns;

  // ---- Sign in with Apple: not on this platform.
  void apple_init_once();
  void apple_update() {}
  bool apple_is_supported();
  void apple_is_logged_in(IsLoggedInCallback cb);
  void apple_login(LoginCallback cb);
  engine::Task apple_attempt_quick_login_co();
  void apple_get_login_data(const std::string& apple_uid);
  void apple_logout();

  // ---- Google.
  void google_init_once();
  void google_login(LoginCallback cb);
  // One attempt; cb (optional) gets whether it succeeded.
  engine::Task google_login_helper(bool is_silent, bool enable_server_auth, std::function<void(bool)> cb);
  void google_is_logged_in(IsLoggedInCallback cb);
  void google_logout();

  // ---- Facebook.
  void fb_init_once();
  // Starts the Facebook service and marks its start complete when it is; the
  // analytics start-up calls it once consent and tracking authorisation are in.
  void fb_service_start();
  void fb_login(LoginCallback cb);
  // The Facebook service's answer to fb_login.
  void fb_login_callback(const engine::SocialSignIn::Result& result);
  std::string fb_get_current_user_id();
  void fb_is_logged_in(IsLoggedInCallback cb);
  void fb_logout();

  // The provider's sign-in and sign-out, by provider (the server client's link).
  void social_login(Provider provider, LoginCallback cb);
  void social_logout(Provider provider);

  // The services, made (unavailable on the desktop) on first use.
  engine::SocialSignIn& google_service();
  engine::SocialSignIn& fb_service();

 private:
  engine::Task google_login_co(LoginCallback cb);
  engine::Task fb_init_once_co();
  Main& main();
};

}  // namespace Tovu
