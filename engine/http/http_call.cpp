/*
 * Reads through to the shared request state; an empty handle counts as done and answers with a
 * fixed Cancelled response.
 */
#include "engine/http/http_call.h"

#include <algorithm>

#include "engine/http/http_call_state.h"
#include "engine/http/http_client.h"

namespace engine {

namespace {
const HttpResponse EMPTY_RESPONSE{HttpResult::Cancelled, 0, {}, {}, "no request"};
}  // namespace

bool HttpCall::done() const { return !state_ || state_->finished; }

const HttpResponse& HttpCall::response() const { return state_ ? state_->response : EMPTY_RESPONSE; }

uint64_t HttpCall::bytes_received() const { return state_ ? state_->response.body.size() : 0; }

uint64_t HttpCall::bytes_expected() const { return state_ ? state_->bytes_expected : 0; }

double HttpCall::progress() const {
  if (!state_) return 0;
  if (state_->finished && state_->response.result == HttpResult::Ok) return 1;
  const uint64_t expected = state_->bytes_expected;
  if (expected == 0) return 0;
  // The body is counted after curl has decoded any compression, so it can outgrow Content-Length;
  // 300 bytes against an expected 100 still give 1.
  return std::min(1.0, static_cast<double>(state_->response.body.size()) / static_cast<double>(expected));
}

void HttpCall::cancel() {
  if (state_ && !state_->finished && state_->client) state_->client->cancel(state_);
}

void HttpCall::Awaiter::await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept {
  // An empty call still needs something to poll: no_call never keeps waiting, so the await ends at
  // the next frame. It is static because the wait object must outlive this function.
  static struct : CustomWait {
    bool keep_waiting() override { return false; }
  } no_call;
  CustomWait& wait = state ? static_cast<CustomWait&>(*state) : no_call;
  WaitCustom{wait}.await_suspend(h);
}

const HttpResponse& HttpCall::Awaiter::await_resume() const noexcept {
  return state ? state->response : EMPTY_RESPONSE;
}

}  // namespace engine
