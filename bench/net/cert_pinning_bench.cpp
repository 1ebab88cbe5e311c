// Certificate pinning: one HTTPS request to the fake game server on 127.0.0.1 (a
// fresh handshake each time) with and without the pinned check, the pinned walk on
// its own, and loading the two shipped archives as start-up does.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "game/main.h"
#include "net/cert_pinning.h"
#include "tests/server/fake_game_server.h"

namespace {

using namespace Tovu;

// Builds a handler whose only pin is root. The caller keeps its own reference to the certificate.
std::shared_ptr<const AcceptAllCertificatesSignedWithASpecificKeyPublicKey> pinned_to(X509* root) {
  // The X509Ptr below takes over one reference and frees it with the handler. Without this extra
  // one, the handler and the caller's certs would both release the same reference.
  X509_up_ref(root);
  std::vector<X509Ptr> pins;
  pins.emplace_back(root);
  return std::make_shared<const AcceptAllCertificatesSignedWithASpecificKeyPublicKey>(std::move(pins));
}

void BM_TlsRoundTrip(benchmark::State& state) {
  // The argument is 0 or 1. Both runs trust the same test CA through ca_pem, so the difference
  // between their times is the cost of the pinned check.
  const bool checked = state.range(0) != 0;
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  ::Test::FakeGameServer server(certs);
  server.answer("/v2/sync", R"({"success":true})");
  const auto handler = pinned_to(certs.ca.get());
  engine::HttpClient http;
  engine::LogCapture quiet;
  for (auto _ : state) {
    // Built anew in each iteration because start takes it by move.
    engine::HttpRequest request;
    request.url = server.url("/v2/sync");
    request.ca_pem = certs.ca_pem;
    if (checked) {
      request.certificate_check = [handler](const engine::CertificateChain& chain) {
        return handler->check_chain(chain);
      };
    }
    const engine::HttpCall call = http.start(std::move(request));
    while (!call.done()) {
      http.poll();
      http.wait_for_activity(1);
    }
    // A request that failed early would otherwise pass for a fast round trip, so the run is
    // reported as an error.
    if (!call.response().ok()) state.SkipWithError(call.response().error.c_str());
    quiet.clear();
  }
}
BENCHMARK(BM_TlsRoundTrip)->Arg(0)->Arg(1)->ArgName("checked")->Unit(benchmark::kMicrosecond);

void BM_PinnedWalkLeafToRoot(benchmark::State& state) {
  const auto certs = ::Test::TestCertificates::make("IP:127.0.0.1");
  const auto handler = pinned_to(certs.ca.get());
  engine::LogCapture quiet;
  for (auto _ : state) {
    // The pin is the CA and the certificate given is the server's own, so the leaf itself is not
    // the pinned one.
    benchmark::DoNotOptimize(handler->validate_cert(certs.server.get()));
    quiet.clear();
  }
}
BENCHMARK(BM_PinnedWalkLeafToRoot)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedArchives(benchmark::State& state) {
  engine::Engine eng;
  // A relative path, so the program has to be started from the directory that holds data.
  eng.files().set_resources_dir("data");
  Main main(1, 2);
  engine::LogCapture quiet;
  for (auto _ : state) {
    main.ssl_init_once();
    quiet.clear();
  }
  // Dereferences cert_handler, so it must be set by the time the loop is over.
  state.counters["pins"] = static_cast<double>(main.ssl_ns.cert_handler->certificates().size());
}
BENCHMARK(BM_LoadShippedArchives)->Unit(benchmark::kMicrosecond);

}  // namespace
