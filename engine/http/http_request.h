#pragma once
// What one HTTP request asks for: method, address, headers, body, time-out, the
// trust anchors and an optional certificate check. Built by the caller (the game's
// server client, content downloads) from its configuration and handed to
// HttpClient::start.

#include <openssl/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// The peer's certificates as verified against the trust anchors, leaf first and
// the anchor last. The X509 pointers are borrowed and valid only during the check.
struct CertificateChain {
  std::string url;
  std::vector<X509*> certificates;
  std::vector<std::vector<uint8_t>> der;
};

// Runs during the TLS handshake, after the chain has passed the normal
// verification (the host name is checked too, after it); returning false refuses
// the connection. It cannot accept a chain the normal verification refused. It runs
// inside HttpClient::poll and must not call the client.
using CertificateCheck = std::function<bool(const CertificateChain& chain)>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  // http:// or https:// only; redirects are not followed
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with Post
  // The whole request, connecting included, in wall-clock seconds.
  double timeout_seconds = 30;
  // Trust anchors in place of the system's: a PEM bundle file, or PEM text.
  std::string ca_file;
  std::string ca_pem;
  CertificateCheck certificate_check;
  // When set, a plain http:// address to a host outside this machine (loopback is
  // 127.0.0.0/8, ::1 and localhost) is refused before connecting, with this error
  // text: a certificate check never runs without TLS.
  std::string plain_http_refusal;
  // Answers with a longer body are cut off with Too_Large: server answers are untrusted.
  size_t max_body_bytes = 64u << 20;
};

}  // namespace engine
