#pragma once
// A handle on one request started by HttpClient: shared, cheap to copy, safe to
// keep after the request ended or the client is gone. A frame task waits for the
// answer with `const HttpResponse& r = co_await call;` (at least one frame, like
// every wait).

#include <coroutine>
#include <cstdint>
#include <memory>

#include "engine/core/task.h"
#include "engine/http/http_response.h"

namespace engine {

struct HttpCallState;

class HttpCall {
 public:
  HttpCall() = default;
  explicit HttpCall(std::shared_ptr<HttpCallState> state) : state_(std::move(state)) {}

  bool valid() const { return state_ != nullptr; }
  // True once the request ended (answered, failed or cancelled); true when empty.
  bool done() const;
  // The response; its result stays Pending until done().
  const HttpResponse& response() const;
  // Download progress: body bytes received so far, and the answer's Content-Length
  // (0 while no length is known). progress() is their ratio, 0 without a length and
  // 1 once the request ended with an answer.
  uint64_t bytes_received() const;
  uint64_t bytes_expected() const;
  double progress() const;
  // Ends the request at once with Cancelled; harmless once it is done.
  void cancel();

  struct Awaiter {
    std::shared_ptr<HttpCallState> state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::TaskPromise> h) const noexcept;
    const HttpResponse& await_resume() const noexcept;
  };
  Awaiter operator co_await() const noexcept { return {state_}; }

 private:
  std::shared_ptr<HttpCallState> state_;
};

}  // namespace engine
