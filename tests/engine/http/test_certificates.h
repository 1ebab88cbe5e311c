/*
 * Builds a throwaway authority and a server certificate in memory through OpenSSL, and exports
 * certificates as PEM or DER for clients and comparisons. Making a set creates both keys, signs
 * the authority with its own key, then signs the server certificate with that same key. Keys and
 * certificates sit in unique pointers that call the matching OpenSSL free function, so a set can
 * be moved but not copied. Failed key generation, extensions or signing throw.
 */
#pragma once
// A certificate authority and a server certificate it signed, made fresh for each
// test run (EC P-256, valid for a day), for the TLS loopback server.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Test {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

inline std::string pem_of(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  const long len = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data only points into the buffer owned by the BIO, so the text is copied before
  // BIO_free.
  std::string pem(data, static_cast<size_t>(len));
  BIO_free(bio);
  return pem;
}

inline std::vector<uint8_t> der_of(X509* cert) {
  const int len = i2d_X509(cert, nullptr);
  std::vector<uint8_t> der(static_cast<size_t>(len));
  // The first i2d_X509 call only measures. The second writes and moves its pointer past the end,
  // so it gets a separate variable.
  unsigned char* out = der.data();
  i2d_X509(cert, &out);
  return der;
}

struct TestCertificates {
  KeyPtr ca_key;
  CertPtr ca;
  KeyPtr server_key;
  CertPtr server;
  std::string ca_pem;

  // subject_alt_name in OpenSSL's notation: "IP:127.0.0.1", "DNS:localhost".
  static TestCertificates make(const std::string& subject_alt_name) {
    TestCertificates t;
    t.ca_key.reset(EVP_EC_gen("P-256"));
    t.server_key.reset(EVP_EC_gen("P-256"));
    if (!t.ca_key || !t.server_key) throw std::runtime_error("key generation failed");
    t.ca = issue(1, "Quenbarrow Test CA", t.ca_key.get(), nullptr, t.ca_key.get(),
                 {{NID_basic_constraints, "critical,CA:TRUE"},
                  {NID_key_usage, "critical,keyCertSign,cRLSign"},
                  {NID_subject_key_identifier, "hash"}});
    // Comes after the authority because "keyid" copies the subject key identifier out of the
    // issuer's certificate.
    t.server = issue(2, "loopback", t.server_key.get(), t.ca.get(), t.ca_key.get(),
                     {{NID_basic_constraints, "CA:FALSE"},
                      {NID_ext_key_usage, "serverAuth"},
                      {NID_subject_alt_name, subject_alt_name},
                      {NID_authority_key_identifier, "keyid"}});
    t.ca_pem = pem_of(t.ca.get());
    return t;
  }

 private:
  struct Ext {
    int nid;
    std::string value;
  };

  // Signs a certificate for key with issuer_key; no issuer means self-signed.
  static CertPtr issue(long serial, const char* common_name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key,
                       const std::vector<Ext>& exts) {
    CertPtr cert(X509_new());
    // Versions count from 0, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    // Gives the extension code the certificates it derives values from; "hash" reads the subject's
    // public key, so that is set earlier.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& e : exts) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, e.nid, e.value.c_str());
      if (!ext) throw std::runtime_error("bad extension " + e.value);
      X509_add_ext(cert.get(), ext, -1);
      // X509_add_ext stores a copy, so this one is still ours to free.
      X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers all the fields set above.
    if (X509_sign(cert.get(), issuer_key, EVP_sha256()) == 0) throw std::runtime_error("signing failed");
    return cert;
  }
};

}  // namespace Test
