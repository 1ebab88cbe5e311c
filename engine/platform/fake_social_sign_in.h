#pragma once
// A sign-in service for tests: each interactive sign-in takes the next scripted
// outcome (success with a user id and tokens, cancel, error); with nothing
// scripted it fails. A silent sign-in succeeds only after an interactive success
// (and until a sign-out), with that record, and takes nothing from the script.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/social_sign_in.h"

namespace engine {

class ScriptedSignIn final : public SocialSignIn {
 public:
  static Result success(std::string user_id, std::string access_token, std::string identity_token = {},
                        std::string server_auth_code = {}) {
    Result r;
    r.success = true;
    r.user_id = std::move(user_id);
    r.access_token = std::move(access_token);
    r.identity_token = std::move(identity_token);
    r.server_auth_code = std::move(server_auth_code);
    return r;
  }
  static Result cancel() {
    Result r;
    r.cancelled = true;
    return r;
  }
  static Result failure(std::string error) {
    Result r;
    r.error = std::move(error);
    return r;
  }

  std::deque<Result> script;
  // Every request, in order.
  std::vector<Request> requests;
  int starts = 0;
  int sign_outs = 0;

  void start(std::function<void()> done) override {
    ++starts;
    if (done) done();
  }
  void sign_in(const Request& request, Callback answer) override {
    requests.push_back(request);
    Result r = failure("nothing scripted");
    if (request.silent) {
      if (session_)
        r = *session_;
      else
        r = failure("no earlier sign-in");
    } else if (!script.empty()) {
      r = std::move(script.front());
      script.pop_front();
      if (r.success) session_ = r;
    }
    if (answer) answer(r);
  }
  bool signed_in() const override { return session_.has_value(); }
  std::string current_user_id() const override { return session_ ? session_->user_id : std::string(); }
  void sign_out() override {
    ++sign_outs;
    session_.reset();
  }

  int interactive_requests() const {
    int n = 0;
    for (const auto& r : requests) n += r.silent ? 0 : 1;
    return n;
  }

 private:
  std::optional<Result> session_;
};

}  // namespace engine
