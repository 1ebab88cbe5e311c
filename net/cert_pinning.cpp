/*
 * Decides whether a server's certificate leads to a pinned root. The constructor hashes the public
 * key of each pinned certificate once; ValidateCertificate and check_chain then both hand a leaf
 * to validate_cert, which climbs from issuer to issuer through certificates_ until a pinned
 * self-signed certificate ends the walk. Rejections go through refuse, which logs the cause and
 * returns false.
 */
#include "net/cert_pinning.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>

#include "core/util_archive.h"
#include "engine/core/log.h"

namespace Tovu {

namespace {

using engine::Log;

bool refuse(const std::string& cause) {
  Log::error("[ssl] Validation: failed: " + cause);
  return false;
}

// X509_NAME_oneline cuts a long name to fit the buffer, so this text is for log messages and not
// for comparing names.
std::string subject_text(X509* cert) {
  char buffer[256];
  X509_NAME_oneline(X509_get_subject_name(cert), buffer, sizeof buffer);
  return buffer;
}

std::string issuer_text(X509* cert) {
  char buffer[256];
  X509_NAME_oneline(X509_get_issuer_name(cert), buffer, sizeof buffer);
  return buffer;
}

// The signature of cert verifies with signer's public key.
bool signed_by(X509* cert, X509* signer) {
  EVP_PKEY* key = X509_get0_pubkey(signer);
  // X509_verify gives a negative number on some errors, so a plain truth test would take such an
  // error for a match.
  return key && X509_verify(cert, key) == 1;
}

}  // namespace

void X509Free::operator()(X509* c) const { X509_free(c); }

SpkiDigest spki_sha256(X509* cert) {
  SpkiDigest digest{};
  X509_PUBKEY* spki = X509_get_X509_PUBKEY(cert);
  unsigned char* der = nullptr;
  const int len = spki ? i2d_X509_PUBKEY(spki, &der) : -1;
  if (len > 0) {
    unsigned int out_len = 0;
    EVP_Digest(der, static_cast<size_t>(len), digest.data(), &out_len, EVP_sha256(), nullptr);
  }
  // i2d_X509_PUBKEY allocates the buffer when der comes in null, so it is released here;
  // OPENSSL_free accepts a null der.
  OPENSSL_free(der);
  return digest;
}

std::string spki_pin_text(X509* cert) { return "sha256/" + Util::to_base64(spki_sha256(cert)); }

X509Ptr parse_certificate(std::span<const uint8_t> bytes) {
  const unsigned char* p = bytes.data();
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(bytes.size())));
  // d2i_X509 moves p just past what it read. A 900-byte certificate in 904 bytes leaves p four
  // short of the end, so the input does not count as DER and is tried as PEM.
  if (cert && p == bytes.data() + bytes.size()) return cert;
  cert.reset();
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  if (bio) {
    cert.reset(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
  }
  return cert;
}

AcceptAllCertificatesSignedWithASpecificKeyPublicKey::AcceptAllCertificatesSignedWithASpecificKeyPublicKey(
    std::vector<X509Ptr> certificates)
    : certificates_(std::move(certificates)) {
  digests_.reserve(certificates_.size());
  // The entries must not be null, as spki_sha256 reads each one. The loop uses the member because
  // the parameter has been moved from.
  for (const auto& c : certificates_) digests_.push_back(spki_sha256(c.get()));
}

size_t AcceptAllCertificatesSignedWithASpecificKeyPublicKey::distinct_key_count() const {
  std::vector<SpkiDigest> keys = digests_;
  std::sort(keys.begin(), keys.end());
  // std::unique only joins neighbours, hence the sort: three certificates of which two share a key
  // count as 2.
  return static_cast<size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::is_pinned(X509* cert) const {
  const SpkiDigest digest = spki_sha256(cert);
  return std::find(digests_.begin(), digests_.end(), digest) != digests_.end();
}

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::ValidateCertificate(
    std::span<const uint8_t> cert_data) const {
  const unsigned char* p = cert_data.data();
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(cert_data.size())));
  if (!cert) return refuse("the server's certificate does not parse");
  return validate_cert(cert.get());
}

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::check_chain(const engine::CertificateChain& chain) const {
  if (chain.certificates.empty() || !chain.certificates.front()) return refuse("the server sent no certificate");
  // Only the leaf is used; the issuers are looked up among the pinned certificates, not in the
  // chain.
  return validate_cert(chain.certificates.front());
}

bool AcceptAllCertificatesSignedWithASpecificKeyPublicKey::validate_cert(X509* cert) const {
  if (certificates_.empty()) return refuse("no pinned certificates are loaded");
  X509* current = cert;
  // One step per pinned certificate at most: a cycle of issuer links ends here.
  for (size_t step = 0; step <= certificates_.size(); ++step) {
    const bool self_issued = X509_NAME_cmp(X509_get_subject_name(current), X509_get_issuer_name(current)) == 0;
    // The name comparison alone proves nothing, so the key must be pinned and the signature must
    // verify too. A pinned self-signed leaf passes at step 0.
    if (self_issued && is_pinned(current) && signed_by(current, current)) {
      Log::info("[ssl] Validation: success");
      return true;
    }
    // Every pinned certificate of the issuer's name, in list order: an authority may
    // keep an old and a new key under one name.
    X509* next = nullptr;
    bool named = false;
    for (const auto& candidate : certificates_) {
      if (X509_NAME_cmp(X509_get_subject_name(candidate.get()), X509_get_issuer_name(current)) != 0) continue;
      named = true;
      if (signed_by(current, candidate.get())) {
        next = candidate.get();
        break;
      }
    }
    if (!named) return refuse("no pinned certificate named " + issuer_text(current));
    if (!next) return refuse("no pinned key of " + issuer_text(current) + " signed " + subject_text(current));
    // next belongs to certificates_, so it outlives the walk. With two pinned certificates, steps
    // 0, 1 and 2 cover leaf, intermediate and root.
    current = next;
  }
  return refuse("the pinned certificates lead in a cycle");
}

}  // namespace Tovu
