#include "engine/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/engine/http/loopback_server.h"
#include "tests/engine/http/test_certificates.h"

namespace {

using engine::HttpCall;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpResult;

// A port on 127.0.0.1 that nobody listens on.
int closed_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  // The port was left at 0, so bind() let the kernel pick a free one; it has to be read back
  // before the socket closes. As listen() is never called, a connection to that port is refused.
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

HttpRequest get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  // Shorter than the 20 s cap in run_until, so a stalled request ends with its own result before
  // the loop gives up.
  r.timeout_seconds = 10;
  return r;
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() { client.attach(engine); }

  // Runs frames until done() holds, between frames waiting for socket activity
  // rather than spinning. The wall-clock cap only stops a broken test.
  bool run_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      client.wait_for_activity(20);
      engine.step_frame(1.0 / 60.0);
    }
    return true;
  }
  // Returns the response by value, so callers may pass a temporary handle straight from start()
  // and keep the answer after the handle is gone. Reaching the cap records a test failure but does
  // not stop the test here.
  HttpResponse finish(const HttpCall& call) {
    EXPECT_TRUE(run_until([&] { return call.done(); }));
    return call.response();
  }

  engine::Engine engine;
  // Declared after the engine it is attached to, so it is destroyed first, while that engine still
  // exists.
  engine::HttpClient client;
};

TEST_F(HttpClientTest, GetAndPostRoundTripFromFrameTasks) {
  ::Test::LoopbackServer server;
  std::optional<HttpResponse> got, posted;
  // The lambda needs a name that outlives the coroutine: the captures live in the lambda object,
  // not in the coroutine frame, and are used again after each co_await.
  auto task = [&]() -> engine::Task {
    got = co_await client.start(get(server.url("/hello")));
    HttpRequest post = get(server.url("/echo"));
    post.method = HttpMethod::Post;
    post.headers = {{"Content-Type", "application/json"}, {"X-Test", "abc"}};
    // The length is given because of the zero byte inside: 7 bytes of JSON, 1 zero and 4 of "tail"
    // make 12. A body handled as a C string would come back cut to 7.
    post.body = std::string("{\"a\":1}\0tail", 12);
    posted = co_await client.start(std::move(post));
  };
  engine.scheduler().start(task(), this);
  // posted is set last, after the first request has ended, so waiting for it covers both.
  ASSERT_TRUE(run_until([&] { return posted.has_value(); }));

  EXPECT_EQ(got->result, HttpResult::Ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->body_text(), "hello");
  // The server sends this name as Content-Type; the lookup must not depend on case.
  EXPECT_EQ(got->header("content-type"), "text/plain");
  EXPECT_TRUE(got->error.empty());

  EXPECT_TRUE(posted->ok());
  EXPECT_EQ(posted->body_text(), std::string_view("{\"a\":1}\0tail", 12));
  EXPECT_EQ(posted->header("X-Method"), "POST");
  EXPECT_EQ(posted->header("X-Type"), "application/json");
  EXPECT_EQ(posted->header("X-Seen"), "abc");
}

TEST_F(HttpClientTest, DownloadProgressFollowsTheBytesReceived) {
  ::Test::LoopbackServer server;
  const HttpCall call = client.start(get(server.url("/slow")));
  EXPECT_EQ(call.progress(), 0.0);
  std::vector<double> seen;
  ASSERT_TRUE(run_until([&] {
    // Sampled before done() is tested, so the values run from the first look to the finished call.
    // The sort check below then proves that progress never falls back.
    seen.push_back(call.progress());
    return call.done();
  }));
  EXPECT_EQ(call.bytes_expected(), 65536u);
  EXPECT_EQ(call.bytes_received(), 65536u);
  EXPECT_EQ(call.progress(), 1.0);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0 && p < 1; }))
      << "some frame saw a part of the answer";

  const HttpCall failed = client.start(get("http://127.0.0.1:1/none"));
  run_until([&] { return failed.done(); });
  EXPECT_EQ(failed.progress(), 0.0) << "no answer, no progress";
  EXPECT_EQ(HttpCall().progress(), 0.0);
}

TEST_F(HttpClientTest, AnswersThatAreNotSuccessStillArriveAndRedirectsAreNotFollowed) {
  ::Test::LoopbackServer server;
  const HttpResponse missing = finish(client.start(get(server.url("/nothing"))));
  // The result tells whether an answer arrived, not whether it was a good one. A 404 is therefore
  // Ok here, while ok() also looks at the status and is false.
  EXPECT_EQ(missing.result, HttpResult::Ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.ok());

  const HttpResponse moved = finish(client.start(get(server.url("/redirect"))));
  EXPECT_EQ(moved.status, 302);
  EXPECT_NE(moved.body_text(), "hello");
}

TEST_F(HttpClientTest, FailuresEndTheRequestWithTheirResultAndALogLine) {
  ::Test::LoopbackServer server;
  const std::string refused_url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/x";
  // This path holds its answer back, so only the time-out can end the request. The query is there
  // to show that it stays out of the log line.
  HttpRequest slow = get(server.url("/hold?token=secret"));
  slow.timeout_seconds = 0.2;
  HttpRequest large = get(server.url("/hello"));
  // "hello" has 5 bytes, so the limit of 3 is passed.
  large.max_body_bytes = 3;
  struct Case {
    const char* name;
    HttpRequest request;
    HttpResult result;
    const char* error;
  };
  const Case cases[] = {
      {"time-out", slow, HttpResult::Timed_Out, "timed out"},
      {"refused", get(refused_url), HttpResult::Connect_Failed, "onnect"},
      {"too large", large, HttpResult::Too_Large, "larger than 3 bytes"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the count of one line belongs to this request alone.
    engine::LogCapture log;
    const HttpResponse r = finish(client.start(c.request));
    EXPECT_EQ(r.result, c.result) << c.name << ": " << engine::http_result_name(r.result) << " " << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_EQ(log.count("[http] GET "), 1u) << c.name;
    EXPECT_FALSE(log.contains("secret")) << c.name;
  }
  EXPECT_EQ(client.running_count(), 0u);
}

TEST_F(HttpClientTest, RequestsThatCouldGoElsewhereAreRefusedBeforeAnyConnection) {
  ::Test::LoopbackServer server;
  const auto with_header = [&](std::string name, std::string value) {
    HttpRequest r = get(server.url("/hello"));
    // A good header comes first, so the check has to look beyond the first entry to find the bad
    // one.
    r.headers = {{"X-Fine", "yes"}, {std::move(name), std::move(value)}};
    return r;
  };
  struct Case {
    const char* name;
    HttpRequest request;
    const char* error;
  };
  const Case cases[] = {
      {"other scheme", get("ftp://127.0.0.1:1/file"), "not an http"},
      {"no scheme", get("127.0.0.1/hello"), "not an http"},
      {"space in address", get(server.url("/hello HTTP/1.1\r\nHost: x")), "not an http"},
      {"line break in value", with_header("X-Test", "a\r\nX-Injected: 1"), "bad header \"X-Test\""},
      {"colon in name", with_header("X-Test: 1\r\nX", "b"), "bad header \"X-Test: 1??X\""},
      {"empty name", with_header("", "b"), "bad header"},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    int told = 0;
    HttpCall call = client.start(c.request, [&](const HttpResponse&) { ++told; });
    // A refused request is finished as soon as start() returns, but its callback waits for the
    // next frame. The caller thus has its handle before it is told, which is why told goes from 0
    // to 1 only after step_frame.
    EXPECT_TRUE(call.done()) << c.name;
    EXPECT_EQ(call.response().result, HttpResult::Failed) << c.name;
    EXPECT_NE(call.response().error.find(c.error), std::string::npos) << c.name << ": " << call.response().error;
    EXPECT_EQ(log.count("failed: "), 1u) << c.name;
    EXPECT_EQ(told, 0) << c.name << ": told inside start()";
    engine.step_frame(1.0 / 60.0);
    EXPECT_EQ(told, 1) << c.name;
  }
  EXPECT_EQ(client.running_count(), 0u);
}

TEST_F(HttpClientTest, EnvironmentProxyIsIgnored) {
  ::Test::LoopbackServer server;
  const std::string proxy = "http://127.0.0.1:" + std::to_string(closed_port());
  // Both variables name a port that refuses connections, so a client that honoured either one
  // would get no body.
  setenv("http_proxy", proxy.c_str(), 1);
  setenv("ALL_PROXY", proxy.c_str(), 1);
  const HttpResponse r = finish(client.start(get(server.url("/hello"))));
  // The environment belongs to the whole process, so the variables are removed again before later
  // tests run.
  unsetenv("http_proxy");
  unsetenv("ALL_PROXY");
  EXPECT_EQ(r.body_text(), "hello");
}

TEST_F(HttpClientTest, CancelEndsTheRequestAtOnceAndWakesItsWaiter) {
  ::Test::LoopbackServer server;
  int told = 0;
  HttpCall call = client.start(get(server.url("/hold")), [&](const HttpResponse& r) {
    ++told;
    EXPECT_EQ(r.result, HttpResult::Cancelled);
  });
  std::optional<HttpResult> seen;
  int64_t resumed_frame = -1;
  auto waiter = [&]() -> engine::Task {
    const HttpResponse& r = co_await call;
    seen = r.result;
    resumed_frame = engine.time().frame_count();
  };
  engine.scheduler().start(waiter(), this);
  // Waits until the server holds the request, so that cancel() meets one in flight rather than one
  // that has not been sent.
  ASSERT_TRUE(run_until([&] { return server.held_count() == 1; }));
  EXPECT_FALSE(call.done());

  engine::LogCapture log;
  call.cancel();
  EXPECT_TRUE(call.done());
  EXPECT_EQ(call.response().result, HttpResult::Cancelled);
  EXPECT_EQ(client.running_count(), 0u);
  // The callback runs inside cancel(), whereas the task waiting on the call resumes in the next
  // frame: with cancel in frame n, resumed_frame is n + 1.
  EXPECT_EQ(told, 1);
  const int64_t cancel_frame = engine.time().frame_count();
  engine.step_frame(1.0 / 60.0);
  EXPECT_EQ(seen, HttpResult::Cancelled);
  EXPECT_EQ(resumed_frame, cancel_frame + 1);
  // Cancelling a finished call does nothing; the callback is not run a second time.
  call.cancel();
  EXPECT_EQ(told, 1);
  // The capture began just before the first cancel(), so this shows that cancelling writes no log
  // line.
  EXPECT_TRUE(log.lines().empty());
}

TEST(HttpClient, DestroyingTheClientCancelsWhatRuns) {
  ::Test::LoopbackServer server;
  HttpCall call;
  {
    engine::HttpClient client;
    call = client.start(get(server.url("/hold")));
    // No engine is attached here, so the client is polled by hand once before its scope ends.
    client.poll();
  }
  EXPECT_TRUE(call.done());
  EXPECT_EQ(call.response().result, HttpResult::Cancelled);
  // The handle outlives its client, and cancel() on it must still be harmless.
  call.cancel();
}

TEST_F(HttpClientTest, FiftyConcurrentRequestsEachWakeTheirTaskInTheFrameTheyEnd) {
  ::Test::LoopbackServer server;
  constexpr int N = 50;
  // All vectors get their full size up front, because the tasks and callbacks write to elements by
  // index while requests run and a waiting task refers to its element of calls.
  std::vector<HttpCall> calls(N);
  std::vector<int64_t> ended_frame(N, -1), resumed_frame(N, -1);
  std::vector<std::string> bodies(N);
  // The index is a parameter, so each coroutine frame keeps its own copy while the loop below
  // moves on.
  auto waiter = [&](int i) -> engine::Task {
    const HttpResponse& r = co_await calls[i];
    bodies[i] = std::string(r.body_text());
    resumed_frame[i] = engine.time().frame_count();
  };
  for (int i = 0; i < N; ++i) {
    calls[i] = client.start(get(server.url("/id/" + std::to_string(i))),
                            [&, i](const HttpResponse&) { ended_frame[i] = engine.time().frame_count(); });
    // The waiter starts after calls[i] is assigned, since it awaits that very handle.
    engine.scheduler().start(waiter(i), this);
  }
  EXPECT_EQ(client.running_count(), size_t{N});
  ASSERT_TRUE(run_until([&] { return std::ranges::all_of(resumed_frame, [](int64_t f) { return f >= 0; }); }));
  for (int i = 0; i < N; ++i) {
    EXPECT_EQ(calls[i].response().result, HttpResult::Ok) << i << " " << calls[i].response().error;
    EXPECT_EQ(bodies[i], std::to_string(i));
    // For a request that ends by itself, the callback and the waiting task run in the same frame,
    // with no frame of delay between them.
    EXPECT_EQ(resumed_frame[i], ended_frame[i]) << i;
  }
  EXPECT_EQ(client.running_count(), 0u);
}

class HttpsTest : public HttpClientTest {
 protected:
  HttpRequest tls_get(const ::Test::LoopbackServer& server, const ::Test::TestCertificates& certs) {
    HttpRequest r = get(server.url("/hello"));
    // Without this the generated authority is unknown and the handshake fails, as the untrusted
    // case further down shows.
    r.ca_pem = certs.ca_pem;
    return r;
  }
};

TEST_F(HttpsTest, VerifiedPeerIsShownToTheCheckAsGeneratedAndCanBeAccepted) {
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  ::Test::LoopbackServer server(certs);
  std::vector<std::vector<uint8_t>> seen;
  bool leaf_matches = false;
  HttpRequest r = tls_get(server, certs);
  r.certificate_check = [&](const engine::CertificateChain& chain) {
    seen = chain.der;
    // X509_cmp returns 0 for equal certificates. The emptiness test has to come first, because
    // front() on an empty list is undefined.
    leaf_matches = !chain.certificates.empty() && X509_cmp(chain.certificates.front(), certs.server.get()) == 0;
    return true;
  };
  const HttpResponse answer = finish(client.start(r));
  EXPECT_TRUE(answer.ok()) << answer.error;
  EXPECT_EQ(answer.body_text(), "hello");
  // The chain is ordered from the server's own certificate to the authority that signed it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], ::Test::der_of(certs.server.get()));
  EXPECT_EQ(seen[1], ::Test::der_of(certs.ca.get()));
  EXPECT_TRUE(leaf_matches);

  // A second checked request shakes hands again rather than reusing the connection.
  seen.clear();
  EXPECT_TRUE(finish(client.start(r)).ok());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HttpsTest, CheckRefusesThePeer) {
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  ::Test::LoopbackServer server(certs);
  HttpRequest r = tls_get(server, certs);
  r.certificate_check = [](const engine::CertificateChain&) { return false; };
  engine::LogCapture log;
  const HttpResponse answer = finish(client.start(r));
  EXPECT_EQ(answer.result, HttpResult::Certificate_Refused);
  // The refusal comes before any HTTP answer is taken in, so the status stays 0 and the body
  // empty.
  EXPECT_EQ(answer.status, 0);
  EXPECT_TRUE(answer.body.empty());
  EXPECT_TRUE(log.contains("[http] GET " + server.url("/hello") + " failed: certificate refused"));
}

TEST_F(HttpsTest, CheckCannotOverruleChainOrHostNameVerification) {
  const auto good = ::Test::TestCertificates::make("IP:127.0.0.1");
  const auto other_host = ::Test::TestCertificates::make("DNS:localhost");
  ::Test::LoopbackServer good_server(good);
  ::Test::LoopbackServer other_server(other_host);
  int checks = 0;
  const auto accept_all = [&](const engine::CertificateChain&) {
    ++checks;
    return true;
  };
  HttpRequest untrusted = get(good_server.url("/hello"));  // system anchors only
  HttpRequest wrong_host = tls_get(other_server, other_host);
  struct Case {
    const char* name;
    HttpRequest request;
    int checks;
  };
  // The number is how often the callback should run. An untrusted chain fails before the callback
  // is asked, so 0; a wrong host name still has a valid chain, so it is asked once, says yes, and
  // the request fails all the same.
  Case cases[] = {{"untrusted chain", untrusted, 0}, {"wrong host", wrong_host, 1}};
  for (auto& c : cases) {
    for (bool with_check : {false, true}) {
      checks = 0;
      // The case is reused for both rounds, so the callback is set or cleared anew each time;
      // without one the count must stay 0.
      c.request.certificate_check = with_check ? engine::CertificateCheck(accept_all) : nullptr;
      engine::LogCapture log;
      const HttpResponse answer = finish(client.start(c.request));
      EXPECT_EQ(answer.result, HttpResult::Tls_Failed) << c.name << " " << answer.error;
      EXPECT_EQ(checks, with_check ? c.checks : 0) << c.name;
      EXPECT_EQ(log.count("[http] GET "), 1u) << c.name;
    }
  }
}

}  // namespace
