/*
 * Runs an httplib server on its own thread and answers each request from a per-path queue of
 * scripts. A handler first records the request, then takes the next script, then sleeps or streams
 * as the script says. One mutex guards the records and the scripts; it is released before the
 * waiting starts, so a slow answer does not hold up other requests or the test. The dropping
 * listener is a separate raw socket with its own thread, started on demand, and it adds to the
 * same list of records. The destructor ends that thread first and the server after it.
 */
#include "tests/server/fake_game_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace Test {

// Names compare without regard to case. A missing header and an empty one both give "", so
// has_header is needed to tell them apart.
std::string FakeGameServer::Recorded::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

FakeGameServer::FakeGameServer() { start(std::make_unique<httplib::Server>(), "http"); }

FakeGameServer::FakeGameServer(const TestCertificates& certs) {
  start(std::make_unique<httplib::SSLServer>(certs.server.get(), certs.server_key.get()), "https");
}

// The setup callback runs inside the SSLServer constructor, so capturing the arguments by
// reference is fine. OpenSSL takes its own references to the leaf, key and chain, and the caller
// keeps its own to free. A false return makes the server invalid, which becomes the exception
// below.
FakeGameServer::FakeGameServer(X509* leaf, EVP_PKEY* key, const std::vector<X509*>& chain) {
  auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
    if (SSL_CTX_use_certificate(&ctx, leaf) != 1 || SSL_CTX_use_PrivateKey(&ctx, key) != 1) return false;
    for (X509* cert : chain)
      if (SSL_CTX_add1_chain_cert(&ctx, cert) != 1) return false;
    return true;
  });
  if (!server->is_valid()) throw std::runtime_error("cannot set up the TLS server");
  start(std::move(server), "https");
}

FakeGameServer::~FakeGameServer() {
  if (drop_thread_.joinable()) {
    // The flag is set before the shutdown, so the thread sees it when its poll wakes. The
    // descriptor is closed only after the join, because the thread uses it until then.
    drop_stop_ = true;
    ::shutdown(drop_fd_, SHUT_RDWR);
    drop_thread_.join();
    ::close(drop_fd_);
  }
  while (!server_->is_running()) std::this_thread::yield();
  // Calling stop on a server that is not yet listening has no effect, and the join would then
  // never return; hence the wait just above.
  server_->stop();
  thread_.join();
}

std::string FakeGameServer::endpoint() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

void FakeGameServer::start(std::unique_ptr<httplib::Server> server, std::string scheme) {
  server_ = std::move(server);
  scheme_ = std::move(scheme);
  // One answer per connection, so stopping never waits on an idle kept-alive one.
  server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
  server_->set_keep_alive_max_count(1);
  server_->set_payload_max_length(size_t{64} << 20);
  // The patterns match every path, so a request without a script is still recorded and gets the
  // 404 from next_script.
  server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  // Binding happens before the thread starts, so the port is known once the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void FakeGameServer::script(const std::string& path, std::vector<Script> answers) {
  std::lock_guard lock(mutex_);
  scripts_[path] = std::deque<Script>(answers.begin(), answers.end());
}

void FakeGameServer::answer(const std::string& path, int status, std::string body) {
  Script s;
  s.status = status;
  s.body = std::move(body);
  script(path, {s});
}

FakeGameServer::Script FakeGameServer::next_script(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = scripts_.find(path);
  if (it == scripts_.end() || it->second.empty()) {
    Script missing;
    missing.status = 404;
    missing.body = R"({"success":false,"err":"no such path"})";
    return missing;
  }
  Script s = it->second.front();
  // With answers A and B, three requests get A, B and B: the front is removed only while another
  // one follows it. An empty script counts as no script.
  if (it->second.size() > 1) it->second.pop_front();
  return s;
}

void FakeGameServer::handle(const httplib::Request& req, httplib::Response& res) {
  {
    std::lock_guard lock(mutex_);
    Recorded r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    r.body = req.body;
    // Recorded before the answer is chosen, so a test can see a request that is still being
    // delayed.
    requests_.push_back(std::move(r));
  }
  const Script s = next_script(req.path);
  if (s.mode != Mode::Drip && s.delay.count() > 0) std::this_thread::sleep_for(s.delay);
  res.status = s.status;
  switch (s.mode) {
    case Mode::Answer: res.set_content(s.body, s.content_type); break;
    case Mode::Drip: {
      // The provider is called after this handler has returned, so it shares ownership of the body
      // instead of pointing into the local script.
      auto body = std::make_shared<std::string>(s.body);
      res.set_content_provider(body->size(), s.content_type, [body, s](size_t offset, size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(s.delay);
        // A 20-byte body with pieces of 8 goes out as 8, 8 and 4 bytes, with the delay before the
        // first piece as well.
        const size_t n = std::min(s.drip_bytes, body->size() - offset);
        sink.write(body->data() + offset, n);
        return true;
      });
      break;
    }
    case Mode::Truncated: {
      auto body = std::make_shared<std::string>(s.body);
      // Announces the whole length, sends half, then closes the connection.
      res.set_content_provider(body->size(), s.content_type, [body](size_t offset, size_t, httplib::DataSink& sink) {
        // For the 16-byte default body the first call writes 8 bytes; the next call comes with
        // offset 8, and returning false makes httplib give up the connection.
        if (offset > 0) return false;
        sink.write(body->data(), body->size() / 2);
        return true;
      });
      break;
    }
  }
}

std::vector<FakeGameServer::Recorded> FakeGameServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t FakeGameServer::request_count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

}  // namespace Test

namespace Test {

std::string FakeGameServer::drop_endpoint() {
  std::lock_guard lock(mutex_);
  // The listener starts on the first call, and later calls return the same address.
  if (!drop_thread_.joinable()) {
    drop_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (drop_fd_ < 0 || ::bind(drop_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(drop_fd_, 16) != 0 || ::getsockname(drop_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    drop_port_ = ntohs(addr.sin_port);
    drop_thread_ = std::thread([this] {
      while (!drop_stop_) {
        // The timeout lets the loop check the stop flag every 50 ms even when nobody connects.
        pollfd p{drop_fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept(drop_fd_, nullptr, nullptr);
        if (c < 0) continue;
        // Read the request, then close without a byte of answer.
        char buf[4096];
        std::string head;
        // Reading ends at the blank line after the headers, at 500 ms of silence, or when the
        // client closes. Body and headers are not recorded here.
        while (head.find("\r\n\r\n") == std::string::npos) {
          pollfd q{c, POLLIN, 0};
          if (::poll(&q, 1, 500) <= 0) break;
          const ssize_t n = ::recv(c, buf, sizeof buf, 0);
          if (n <= 0) break;
          head.append(buf, static_cast<size_t>(n));
        }
        {
          std::lock_guard lock(mutex_);
          Recorded r;
          // In "POST /v2/sync HTTP/1.1" the spaces are at 4 and 13, which gives the method "POST"
          // and the 8-character path "/v2/sync". A connection that sent nothing is still recorded,
          // with both empty.
          const size_t sp1 = head.find(' ');
          const size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
          r.method = head.substr(0, sp1);
          if (sp2 != std::string::npos) r.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
          requests_.push_back(std::move(r));
        }
        ::close(c);
      }
    });
  }
  return "http://127.0.0.1:" + std::to_string(drop_port_);
}

}  // namespace Test
