#pragma once
// Certificate pinning: the one certificate check shared by every pinned network
// module. It runs in the HTTP client's certificate-check hook, after the normal
// verification (trust anchors, host name, validity) passed, so it only narrows what
// TLS accepts. A chain is accepted when the signatures lead from its leaf through
// pinned certificates to a pinned self-signed root.
//
// Pins are public keys: a certificate counts as pinned when the SHA-256 of its
// SubjectPublicKeyInfo equals a pinned one's, so an authority that re-issues its
// certificate with the same key still matches. Names only choose candidates; the
// signature check decides.
//
// Built once at start-up (Main::ssl_init_once) and immutable afterwards, so the
// hook may run it from inside HttpClient::poll.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/http/http_request.h"

namespace Tovu {

struct X509Free {
  void operator()(X509* c) const;
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

using SpkiDigest = std::array<uint8_t, 32>;

// SHA-256 of the certificate's DER SubjectPublicKeyInfo; all zero when it has none.
SpkiDigest spki_sha256(X509* cert);
// "sha256/" + Base64 of that digest (the usual pin notation).
std::string spki_pin_text(X509* cert);
// One certificate in DER or PEM; null when the bytes are neither.
X509Ptr parse_certificate(std::span<const uint8_t> bytes);

class AcceptAllCertificatesSignedWithASpecificKeyPublicKey {
 public:
  explicit AcceptAllCertificatesSignedWithASpecificKeyPublicKey(std::vector<X509Ptr> certificates);

  // The server's certificate in DER form.
  bool ValidateCertificate(std::span<const uint8_t> cert_data) const;
  bool validate_cert(X509* cert) const;
  // The hook's view: the verified chain, walked from its leaf.
  bool check_chain(const engine::CertificateChain& chain) const;

  const std::vector<X509Ptr>& certificates() const { return certificates_; }
  size_t distinct_key_count() const;

 private:
  bool is_pinned(X509* cert) const;

  std::vector<X509Ptr> certificates_;
  std::vector<SpkiDigest> digests_;  // of certificates_, same order
};

}  // namespace Tovu
