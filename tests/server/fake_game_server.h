#pragma once
// The fake game server: HTTP (or HTTPS with the test certificates) on 127.0.0.1 on a
// free port, serving from its own threads while a test drives the client. Each path
// has a script of answers, used in order (the last one repeats): a body with an HTTP
// status, a delay before answering, a body dripped in small pieces, or a body cut
// short of its Content-Length. A second, plain listener (drop_endpoint) reads each
// request and closes the connection without an answer. Every request is recorded:
// method, path, headers, and the body text as sent (its JSON keys in arrival order).

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/http/test_certificates.h"

namespace Test {

class FakeGameServer {
 public:
  enum class Mode { Answer, Drip, Truncated };
  struct Script {
    Mode mode = Mode::Answer;
    int status = 200;
    std::string body = R"({"success":true})";
    std::string content_type = "application/json";
    std::chrono::milliseconds delay{0};
    // Drip: this many bytes per piece, with delay between pieces.
    size_t drip_bytes = 8;
  };
  struct Recorded {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    std::string body;
    bool has_header(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string header(const std::string& name) const;
  };

  FakeGameServer();
  explicit FakeGameServer(const TestCertificates& certs);
  // HTTPS with this leaf and key, sending the chain certificates after the leaf.
  FakeGameServer(X509* leaf, EVP_PKEY* key, const std::vector<X509*>& chain);
  ~FakeGameServer();
  FakeGameServer(const FakeGameServer&) = delete;
  FakeGameServer& operator=(const FakeGameServer&) = delete;

  int port() const { return port_; }
  // The address the game's backend.api_endpoint names (no trailing separator).
  std::string endpoint() const;
  std::string url(const std::string& path) const { return endpoint() + path; }
  // An endpoint on the same host whose every connection is dropped unanswered.
  std::string drop_endpoint();

  // Replaces the script of a path ("/v2/sync"); answers are used in order.
  void script(const std::string& path, std::vector<Script> answers);
  void answer(const std::string& path, int status, std::string body);
  // A JSON answer of 200.
  void answer(const std::string& path, std::string body) { answer(path, 200, std::move(body)); }

  std::vector<Recorded> requests() const;
  size_t request_count() const;

 private:
  void start(std::unique_ptr<httplib::Server> server, std::string scheme);
  Script next_script(const std::string& path);
  void handle(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Script>> scripts_;
  std::vector<Recorded> requests_;
  int drop_fd_ = -1;
  int drop_port_ = 0;
  std::atomic<bool> drop_stop_{false};
  std::thread drop_thread_;
};

}  // namespace Test
