#pragma once
// An HTTP server on 127.0.0.1 (plain, or TLS with test certificates) on a free port,
// serving from its own threads while the test drives the client on the test thread.
//   GET  /hello          "hello"
//   POST /echo           the body back; request method, content type and X-Test
//                        header come back as X-Method, X-Type and X-Seen
//   GET  /id/<n>         "<n>"
//   GET  /redirect       302 to /hello
//   GET  /hold           answers only once release() is called (or at shutdown)

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/engine/http/test_certificates.h"

namespace Test {

class LoopbackServer {
 public:
  LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}
  explicit LoopbackServer(const TestCertificates& certs)
      : LoopbackServer(std::make_unique<httplib::SSLServer>(certs.server.get(), certs.server_key.get()), "https") {}

  ~LoopbackServer() {
    release();
    // stop() only works once the accept loop runs; the listening socket already
    // queues connections before that, so this wait is short.
    while (!server_->is_running()) std::this_thread::yield();
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path; }
  // Lets every held request (and those still to come) answer.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  int held_count() const { return held_.load(); }

 private:
  LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    // Enough workers for every connection of the busiest test, each closed after
    // one answer so no worker idles on a kept-alive connection.
    server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_->set_keep_alive_max_count(1);
    server_->Get("/hello",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server_->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Method", req.method);
      res.set_header("X-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Seen", req.get_header_value("X-Test"));
      res.set_content(req.body, "application/octet-stream");
    });
    server_->Get(R"(/id/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    // 64 KB with its length, in 8 KB pieces 5 ms apart: progress can be watched.
    server_->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(65536, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string piece(std::min<size_t>(8192, 65536 - offset), 'q');
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    server_->Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_->Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      ++held_;
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  std::atomic<int> held_{0};
};

}  // namespace Test
