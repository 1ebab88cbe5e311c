// Cost of the HTTP client on the game thread: one frame's poll() with requests in
// flight, and whole loopback round trips (plain and TLS).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/http/http_client.h"
#include "tests/engine/http/loopback_server.h"

namespace {

engine::HttpRequest request(std::string url, const std::string& ca_pem = {}) {
  engine::HttpRequest r;
  r.url = std::move(url);
  r.ca_pem = ca_pem;
  return r;
}

// poll() while N requests wait on a server that has not answered yet.
void BM_PollWithRequestsInFlight(benchmark::State& state) {
  Test::LoopbackServer server;
  engine::HttpClient client;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) client.start(request(server.url("/hold")));
  while (server.held_count() < std::min<int>(n, engine::HttpClient::MAX_HOST_CONNECTIONS)) {
    client.wait_for_activity(10);
    client.poll();
  }
  for (auto _ : state) client.poll();
  client.cancel_all();
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(0)->Arg(1)->Arg(6)->Arg(50);

void round_trips(benchmark::State& state, Test::LoopbackServer& server, const std::string& ca_pem, bool checked) {
  engine::HttpClient client;
  engine::HttpRequest r = request(server.url("/hello"), ca_pem);
  if (checked) r.certificate_check = [](const engine::CertificateChain& chain) { return !chain.der.empty(); };
  for (auto _ : state) {
    engine::HttpCall call = client.start(r);
    while (!call.done()) {
      client.wait_for_activity(10);
      client.poll();
    }
    if (!call.response().ok()) state.SkipWithError(call.response().error.c_str());
  }
}

void BM_RoundTripPlain(benchmark::State& state) {
  Test::LoopbackServer server;
  round_trips(state, server, {}, false);
}
BENCHMARK(BM_RoundTripPlain)->Unit(benchmark::kMicrosecond);

void BM_RoundTripTls(benchmark::State& state) {
  const auto certs = Test::TestCertificates::make("IP:127.0.0.1");
  Test::LoopbackServer server(certs);
  round_trips(state, server, certs.ca_pem, state.range(0) != 0);
}
BENCHMARK(BM_RoundTripTls)->Arg(0)->Arg(1)->ArgName("checked")->Unit(benchmark::kMicrosecond);

}  // namespace
