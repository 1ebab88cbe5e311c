#pragma once
// The engine's HTTP client: requests run side by side on libcurl's multi interface
// and advance only inside poll(), which never blocks, on the game thread. Attached
// to the engine it polls once per frame in the Update phase; a request ends in the
// poll that sees its last byte or its failure, its on_done runs there, and the
// frame tasks awaiting its HttpCall resume in the same frame's task pass.
//
// TLS goes through the system's OpenSSL with chain and host-name verification always
// on; a request's certificate check can only refuse more. Requests never use a proxy
// from the environment and never follow redirects: they go exactly where the caller
// points them.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/task.h"
#include "engine/http/http_call.h"
#include "engine/http/http_request.h"

namespace engine {

struct HttpCallState;

class HttpClient {
 public:
  // Connections open at once to one host; further requests to it wait their turn
  // inside the client (their time-out runs meanwhile).
  static constexpr long MAX_HOST_CONNECTIONS = 6;

  HttpClient();
  ~HttpClient();  // cancels what is still running
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; on_done (optional) runs from poll() once it ends, and also
  // when it is cancelled. A request that cannot start ends at once with Failed.
  HttpCall start(HttpRequest request, std::function<void(const HttpResponse&)> on_done = {});
  // Moves every running request on by what the sockets hold now; never blocks.
  void poll();
  // Polls once per frame from the engine's Update phase, after the component
  // updates and before the frame tasks. The client must be detached (or destroyed)
  // before the engine goes.
  void attach(Engine& engine);
  void detach();
  // Blocks up to max_ms for socket activity; for tools and tests, never in a frame.
  void wait_for_activity(int max_ms);

  size_t running_count() const { return running_.size(); }
  void cancel(const std::shared_ptr<HttpCallState>& state);
  void cancel_all();

 private:
  void finish(const std::shared_ptr<HttpCallState>& state, HttpResult result, std::string error);
  void release_transfer(const std::shared_ptr<HttpCallState>& state);
  void tell(const std::shared_ptr<HttpCallState>& state);

  void* multi_ = nullptr;
  std::vector<std::shared_ptr<HttpCallState>> running_;  // in start order
  std::vector<std::shared_ptr<HttpCallState>> refused_;  // failed at start, told at the next poll
  Engine* engine_ = nullptr;
};

}  // namespace engine
