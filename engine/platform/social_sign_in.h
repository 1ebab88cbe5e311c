#pragma once
// One social sign-in provider's service (Facebook login, Google sign-in), narrowed
// to what the game uses: start it, sign in with a result record, ask whether a
// player is signed in, sign out. The desktop build has no provider that can sign
// in (that needs registered client identifiers and a server that accepts their
// tokens): UnavailableSignIn answers every sign-in with NOT_AVAILABLE. Tests drive
// whole flows with ScriptedSignIn (fake_social_sign_in.h).
//
// Every call and every answer is on the game thread. A service may answer a
// sign-in at once, inside the call, or in a later frame.
//
// The result holds tokens: whoever receives it never writes them to a log.

#include <functional>
#include <string>

namespace engine {

class SocialSignIn {
 public:
  static constexpr const char* NOT_AVAILABLE = "not available on this platform";

  struct Request {
    // Only with what the service still holds of an earlier sign-in; never prompts.
    bool silent = false;
    // Ask for a code the game server can exchange.
    bool server_auth = false;
  };
  struct Result {
    bool success = false;
    bool cancelled = false;
    // Empty on success and on a cancellation.
    std::string error;
    std::string user_id;
    std::string access_token;
    std::string server_auth_code;
    std::string identity_token;
  };
  using Callback = std::function<void(const Result&)>;

  virtual ~SocialSignIn() = default;

  // Starts the service; done is called once it can take requests.
  virtual void start(std::function<void()> done) = 0;
  // Exactly one answer per request.
  virtual void sign_in(const Request& request, Callback answer) = 0;
  virtual bool signed_in() const = 0;
  // The signed-in player's id, empty when none.
  virtual std::string current_user_id() const = 0;
  virtual void sign_out() = 0;
};

class UnavailableSignIn final : public SocialSignIn {
 public:
  void start(std::function<void()> done) override {
    if (done) done();
  }
  void sign_in(const Request&, Callback answer) override {
    Result r;
    r.error = NOT_AVAILABLE;
    if (answer) answer(r);
  }
  bool signed_in() const override { return false; }
  std::string current_user_id() const override { return {}; }
  void sign_out() override {}
};

}  // namespace engine
