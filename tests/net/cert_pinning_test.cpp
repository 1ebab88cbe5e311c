/*
 * Makes certificate families in memory, serves them from a fake TLS server and checks which ones a
 * sync accepts under certificate pinning. Two checks have to pass in turn: the normal verification
 * against the one trust anchor in ca_pem, then the comparison with the pinned certificates. Most
 * cases satisfy the first, so that the second alone decides. Pins reach a Main through
 * ssl_install_pins, or from the shipped archives through ssl_init_once, and must be set after
 * start, which builds a new Main. The last tests call the pin check and the certificate parser
 * directly, without a connection.
 */
#include "net/cert_pinning.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include "engine/core/log.h"
#include "tests/net/backend_fixture.h"
#include "tests/net/write_zip.h"

namespace Tovu {
namespace {

using ::Test::CertPtr;
using ::Test::KeyPtr;
using Status = MainBackend::BackendHttpStatus;

// Throws instead of returning null, since it also runs in member initialisers, where a fatal test
// assertion cannot be used.
KeyPtr new_key() {
  KeyPtr key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("key generation failed");
  return key;
}

// Filled by position at the call sites, so the order of the fields matters. The pointers are
// borrowed and only have to live until issue returns.
struct Issue {
  const char* name;
  // Becomes the certificate's public key, and also signs it when no issuer_key is given.
  EVP_PKEY* key;
  X509* issuer = nullptr;  // none: self-issued under issuer_name
  // Independent of issuer: the cycle certificates further down give a signing key and a name but
  // no issuer certificate.
  EVP_PKEY* issuer_key = nullptr;
  const char* issuer_name = nullptr;  // overrides the issuer's subject
  bool ca = true;
  // Only written into leaves; with ca set it has no effect.
  const char* san = "IP:127.0.0.1";
  long not_after = 24 * 3600;  // seconds from now
};

// The subject has to be set before the issuer, because a self-issued certificate copies its own
// subject. The signature comes last, as it covers all that was set before it.
CertPtr issue(const Issue& i) {
  CertPtr cert(X509_new());
  static long serial = 100;
  // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial);
  // Validity starts two hours back. With a not_after of -3600 the certificate was thus valid for
  // one hour and ended an hour ago, which makes it expired and not malformed.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -7200);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), i.not_after);
  X509_set_pubkey(cert.get(), i.key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(i.name), -1, -1, 0);
  if (i.issuer_name) {
    X509_NAME* n = X509_NAME_new();
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(i.issuer_name), -1, -1, 0);
    // The name is copied into the certificate, so the local one has to be freed here.
    X509_set_issuer_name(cert.get(), n);
    X509_NAME_free(n);
  } else {
    X509_set_issuer_name(cert.get(), i.issuer ? X509_get_subject_name(i.issuer) : X509_get_subject_name(cert.get()));
  }
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, i.issuer ? i.issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  // X509_add_ext stores a copy of the extension, so the one built here is freed each time; -1
  // appends it at the end.
  const auto add = [&](int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  };
  if (i.ca) {
    add(NID_basic_constraints, "critical,CA:TRUE");
    add(NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add(NID_basic_constraints, "CA:FALSE");
    add(NID_ext_key_usage, "serverAuth");
    add(NID_subject_alt_name, i.san);
  }
  X509_sign(cert.get(), i.issuer_key ? i.issuer_key : i.key, EVP_sha256());
  return cert;
}

// Shares the certificate and raises its reference count. The pin list takes ownership of what it
// is given, while the families keep and free their own reference.
X509Ptr copy(X509* cert) {
  X509_up_ref(cert);
  return X509Ptr(cert);
}

// A root, an intermediate it signed and a leaf for 127.0.0.1 the intermediate signed.
struct Family {
  // The keys are created before the constructor's body runs, which needs them to sign.
  KeyPtr root_key = new_key(), mid_key = new_key(), leaf_key = new_key();
  CertPtr root, mid, leaf;
  // Two families built with equal names have equal subjects and issuers but different keys, so
  // only a signature check can tell them apart.
  Family(const char* root_name, const char* mid_name) {
    root = issue({root_name, root_key.get()});
    mid = issue({mid_name, mid_key.get(), root.get(), root_key.get()});
    leaf = issue({"loopback", leaf_key.get(), mid.get(), mid_key.get(), nullptr, false});
  }
  // Keeps the key and the issuer of the normal leaf, so the server can present it with leaf_key
  // and only the host name or the end date differs.
  CertPtr leaf_with(const char* san, long not_after) const {
    return issue({"loopback", leaf_key.get(), mid.get(), mid_key.get(), nullptr, false, san, not_after});
  }
};

class CertPinningTest : public BackendTest {
 protected:
  // The first family pinned, the second its backup; the impostor has the first's names.
  Family pinned{"Pin Test Root", "Pin Test Intermediate"};
  Family backup{"Backup Root", "Backup Intermediate"};
  Family impostor{"Pin Test Root", "Pin Test Intermediate"};
};

TEST_F(CertPinningTest, TlsRequestsThroughTheSharedCheck) {
  // The intermediate under its old key, signed by the same root: one name, two keys.
  const KeyPtr old_mid_key = new_key();
  // Pinned ahead of the current intermediate in one case, so a check that stops at the first
  // certificate with the right name would wrongly refuse the leaf.
  const CertPtr old_mid = issue({"Pin Test Intermediate", old_mid_key.get(), pinned.root.get(), pinned.root_key.get()});
  const KeyPtr self_key = new_key();
  const CertPtr self_signed = issue({"loopback", self_key.get(), nullptr, nullptr, nullptr, false});
  const CertPtr wrong_host = pinned.leaf_with("DNS:game.example", 24 * 3600);
  const CertPtr expired = pinned.leaf_with("IP:127.0.0.1", -3600);
  // Two pinned certificates that name each other as issuer, and a served twin of the
  // first one that the normal verification can anchor at the pinned root.
  const KeyPtr cycle_a_key = new_key(), cycle_b_key = new_key();
  const CertPtr cycle_a =
      issue({"Cycle A", cycle_a_key.get(), nullptr, cycle_b_key.get(), "Cycle B"});  // signed by B's key
  const CertPtr cycle_b = issue({"Cycle B", cycle_b_key.get(), nullptr, cycle_a_key.get(), "Cycle A"});
  // Same name and key as cycle_a but signed by the pinned root. The normal verification therefore
  // succeeds from the leaf over this one to the root, while the pin check, following issuer names
  // in its own list, goes from Cycle A to Cycle B and back.
  const CertPtr served_a = issue({"Cycle A", cycle_a_key.get(), pinned.root.get(), pinned.root_key.get()});
  // Signed with cycle_a's key, so its signature also holds under the pinned cycle_a and the walk
  // gets into the cycle.
  const CertPtr cycle_leaf =
      issue({"loopback", pinned.leaf_key.get(), served_a.get(), cycle_a_key.get(), nullptr, false});

  X509* const root = pinned.root.get();
  X509* const mid = pinned.mid.get();
  const std::vector<X509*> both = {mid, root, backup.mid.get(), backup.root.get()};
  X509* const impostor_root = impostor.root.get();
  // The error of a chain that passed the normal verification and was then refused by the pin
  // check. The wrong host and the expired leaf expect other texts, because they already fail
  // before it.
  constexpr const char* REFUSED = "certificate refused by the request's check";

  struct Case {
    const char* name;
    X509* leaf;
    EVP_PKEY* key;
    std::vector<X509*> chain;  // sent after the leaf
    // Impostors and the self-signed leaf bring their own anchor. With the pinned root here they
    // would fail the normal verification and prove nothing about pins.
    X509* anchor;              // the only trust anchor of the run
    std::vector<X509*> pins;
    bool pinning_shipped = true;
    // Null means no document is fetched. Pinning is on when either the shipped configuration or
    // the fetched document asks for it: shipped true with fetched false is checked, and so is
    // shipped false with fetched true.
    const char* downloaded = nullptr;  // the api switch of a fetched document
    bool success = false;
    const char* error = nullptr;  // contained in the callback's error
    const char* log = nullptr;    // contained in the log
  };
  // The logged reasons differ by how far the walk gets: no pin with the issuer's name, a pin with
  // that name whose key did not sign, or no pins at all.
  const Case cases[] = {
      {"leaf, pinned intermediate, pinned root",
       pinned.leaf.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       {mid, root},
       true,
       nullptr,
       true,
       nullptr,
       "[ssl] Validation: success"},
      {"backup family",
       backup.leaf.get(),
       backup.leaf_key.get(),
       {backup.mid.get()},
       backup.root.get(),
       both,
       true,
       nullptr,
       true},
      {"unpinned intermediate",
       pinned.leaf.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       {root},
       true,
       nullptr,
       false,
       REFUSED,
       "[ssl] Validation: failed: no pinned certificate named /CN=Pin Test Intermediate"},
      {"impostor with the pinned names",
       impostor.leaf.get(),
       impostor.leaf_key.get(),
       {impostor.mid.get()},
       impostor_root,
       both,
       true,
       nullptr,
       false,
       REFUSED,
       "[ssl] Validation: failed: no pinned key of /CN=Pin Test Intermediate"},
      {"unpinned self-signed leaf",
       self_signed.get(),
       self_key.get(),
       {},
       self_signed.get(),
       both,
       true,
       nullptr,
       false,
       REFUSED,
       "[ssl] Validation: failed"},
      {"second of two pinned certificates of one name signed",
       pinned.leaf.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       {old_mid.get(), mid, root},
       true,
       nullptr,
       true},
      {"wrong host name although pinned",
       wrong_host.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       both,
       true,
       nullptr,
       false,
       "127.0.0.1"},
      {"expired leaf although pinned",
       expired.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       both,
       true,
       nullptr,
       false,
       "expired"},
      {"pinning off: no check",
       impostor.leaf.get(),
       impostor.leaf_key.get(),
       {impostor.mid.get()},
       impostor_root,
       both,
       false,
       nullptr,
       true},
      {"fetched document turns pinning off: still checked",
       impostor.leaf.get(),
       impostor.leaf_key.get(),
       {impostor.mid.get()},
       impostor_root,
       both,
       true,
       "false",
       false,
       REFUSED},
      {"fetched document turns pinning on",
       impostor.leaf.get(),
       impostor.leaf_key.get(),
       {impostor.mid.get()},
       impostor_root,
       both,
       false,
       "true",
       false,
       REFUSED},
      {"empty pinned list",
       pinned.leaf.get(),
       pinned.leaf_key.get(),
       {mid},
       root,
       {},
       true,
       nullptr,
       false,
       REFUSED,
       "[ssl] Validation: failed: no pinned certificates are loaded"},
      {"pinned list in a cycle",
       cycle_leaf.get(),
       pinned.leaf_key.get(),
       {served_a.get()},
       root,
       {cycle_a.get(), cycle_b.get(), root},
       true,
       nullptr,
       false,
       REFUSED,
       "[ssl] Validation: failed: the pinned certificates lead in a cycle"},
  };
  for (const Case& c : cases) {
    ::Test::FakeGameServer tls(c.leaf, c.key, c.chain);
    // The answer raises the data version to 3, which is how a successful sync is recognised below.
    tls.answer("/v2/sync", R"({"success":true,"data":{"status":"OK","data_version":3}})");
    Main& m =
        start(tls.endpoint(), [&](Value& config) { config["backend"]["cert_pinning"]["api"] = c.pinning_shipped; });
    m.bv_ns.ca_pem = ::Test::pem_of(c.anchor);
    std::vector<X509Ptr> pins;
    for (X509* p : c.pins) pins.push_back(copy(p));
    m.ssl_install_pins(std::move(pins));
    if (c.downloaded) {
      // Works on a copy of the current configuration, so only the switch differs and the document
      // already in use stays unchanged.
      auto doc = std::make_shared<Value>(*m.rcv_ns.config);
      (*doc)["backend"]["cert_pinning"]["api"] = std::string(c.downloaded) == "true";
      m.remote_config_set_document(std::move(doc));
    }
    // Taken after start has saved, so any later difference in the file comes from the sync.
    const std::string file_before = save_file();
    const int32_t version_before = m.ds.data->data_version;
    engine::LogCapture log;
    const auto result = op(m.backend_sync());
    ASSERT_TRUE(run_until([&] { return op_done(); })) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    if (c.success) {
      EXPECT_EQ(m.ds.data->data_version, 3) << c.name;
    } else {
      EXPECT_EQ(result->status, Status::HTTP_ERROR) << c.name;
      ASSERT_TRUE(result->error) << c.name;
      if (c.error) {
        EXPECT_NE(result->error->find(c.error), std::string::npos) << c.name << ": " << *result->error;
      }
      EXPECT_EQ(save_file(), file_before) << c.name;
      EXPECT_EQ(m.ds.data->data_version, version_before) << c.name;
      // The connection is refused during the handshake, before the client has sent a request with
      // the player's data.
      EXPECT_EQ(tls.request_count(), 0u) << c.name;
    }
    if (c.log) {
      EXPECT_TRUE(log.contains(c.log)) << c.name;
    }
  }
}

TEST_F(CertPinningTest, PinnedModuleSpeaksHttpsExceptOnTheLoopback) {
  struct Case {
    const char* name;
    std::string endpoint;
    bool success;
  };
  // Only the two loopback cases can reach this answer; the others name a different host.
  server.answer("/v2/sync", R"({"success":true,"data":{"status":"OK","data_version":4}})");
  const Case cases[] = {
      // A documentation address: a connection attempt would hang, not refuse.
      {"plain http off the machine", "http://192.0.2.10:8080", false},
      {"plain http by host name", "http://api.example.com", false},
      {"plain http to 127.0.0.1", server.endpoint(), true},
      {"plain http to localhost", "http://localhost:" + std::to_string(server.port()), true},
  };
  for (const Case& c : cases) {
    Main& m = start(c.endpoint, [](Value& config) { config["backend"]["cert_pinning"]["api"] = true; });
    std::vector<X509Ptr> pins;
    pins.push_back(copy(pinned.root.get()));
    // With a pin loaded, an empty list cannot be the cause of a refusal.
    m.ssl_install_pins(std::move(pins));
    const std::string file_before = save_file();
    const auto result = op(m.backend_sync());
    // 40 frames of 0.05 s allow 2 s on the game clock, so the refusal has to come without waiting
    // for a connection.
    ASSERT_TRUE(run_until([&] { return op_done(); }, 0.05, 40)) << c.name;
    EXPECT_EQ(result->success, c.success) << c.name;
    if (!c.success) {
      EXPECT_EQ(result->status, Status::HTTP_ERROR) << c.name;
      EXPECT_EQ(result->error.value_or(""), "pinned module needs https") << c.name;
      EXPECT_EQ(save_file(), file_before) << c.name;
    }
  }
}

TEST_F(CertPinningTest, PinnedModuleWithoutPinsLoadedRefuses) {
  ::Test::FakeGameServer tls(pinned.leaf.get(), pinned.leaf_key.get(), {pinned.mid.get()});
  Main& m = start(tls.endpoint(), [](Value& config) { config["backend"]["cert_pinning"]["api"] = true; });
  // The server's chain passes the normal verification this way, which leaves the pin check as the
  // one to refuse. Neither ssl_install_pins nor ssl_init_once has run, and that is logged
  // differently from a list that is loaded but empty.
  m.bv_ns.ca_pem = ::Test::pem_of(pinned.root.get());
  engine::LogCapture log;
  const auto result = op(m.backend_sync());
  ASSERT_TRUE(run_until([&] { return op_done(); }));
  EXPECT_FALSE(result->success);
  EXPECT_TRUE(log.contains("[ssl] Validation: failed: certificate pinning is not initialised"));
}

// ---- Loading the archives ----

std::string der_text(X509* cert) {
  const auto der = ::Test::der_of(cert);
  // Built from iterators because DER contains zero bytes, at which a C string would end.
  return std::string(der.begin(), der.end());
}

TEST_F(CertPinningTest, InitLoadsBothShippedArchivesInOrder) {
  Main& m = start();
  // Four entries that yield two pins: the folder entry and the text file are passed over, and
  // certificates are taken in DER and PEM form, also from a subfolder.
  write_zip(dir.path() / "shipped" / "amazon-certs.zip", {{"roots/", ""},
                                                          {"roots/pinned.cer", der_text(pinned.root.get())},
                                                          {"notes.txt", "not a certificate"},
                                                          {"mid.pem", ::Test::pem_of(pinned.mid.get())}});
  write_zip(dir.path() / "shipped" / "digicert-certs.zip", {{"backup.cer", der_text(backup.root.get())}});
  // A writable copy must not replace the pins.
  write_zip(dir.path() / "persistent" / "amazon-certs.zip.bytes", {{"x.cer", der_text(impostor.root.get())}});

  engine::LogCapture log;
  m.ssl_init_once();
  ASSERT_TRUE(m.ssl_ns.cert_handler);
  const auto& list = m.ssl_ns.cert_handler->certificates();
  ASSERT_EQ(list.size(), 3u);
  // Pins keep the order of the archives, and inside an archive the order of its entries.
  EXPECT_EQ(X509_cmp(list[0].get(), pinned.root.get()), 0);
  EXPECT_EQ(X509_cmp(list[1].get(), pinned.mid.get()), 0);
  EXPECT_EQ(X509_cmp(list[2].get(), backup.root.get()), 0);
  EXPECT_TRUE(log.contains("[ssl] init_once"));
  EXPECT_TRUE(log.contains("[ssl] ssl_load_certs_from_zip: amazon-certs.zip"));
  EXPECT_TRUE(log.contains("entry \"notes.txt\" is not a certificate; skipped"));
  EXPECT_EQ(log.count("[ssl] pin sha256/"), 3u);
  EXPECT_TRUE(log.contains("[ssl] pin " + spki_pin_text(backup.root.get())));
  // Three different keys are loaded, so there is a spare beside the one in use and the warning
  // stays away.
  EXPECT_FALSE(log.contains("no backup pin"));
  EXPECT_TRUE(m.ssl_ns.cert_handler->validate_cert(pinned.leaf.get()));
  EXPECT_TRUE(m.ssl_ns.cert_handler->validate_cert(backup.root.get()));
  // The impostor's leaf names a pinned intermediate as its issuer, but that key did not sign it.
  EXPECT_FALSE(m.ssl_ns.cert_handler->validate_cert(impostor.leaf.get()));
  // Only the backup root is pinned here. The leaf was signed by the backup intermediate, which is
  // neither in the list nor handed to this call.
  EXPECT_FALSE(m.ssl_ns.cert_handler->validate_cert(backup.leaf.get()));
}

TEST_F(CertPinningTest, InitGoesOnPastMissingOrBrokenArchives) {
  Main& m = start(server.endpoint(), [](Value& config) { config["backend"]["cert_pinning"]["api"] = true; });
  std::filesystem::create_directories(dir.path() / "shipped");
  // The temporary stream is closed at the end of the statement, so the broken archive is on disk
  // before it is loaded.
  std::ofstream(dir.path() / "shipped" / "digicert-certs.zip") << "not a zip";
  engine::LogCapture log;
  m.ssl_init_once();
  EXPECT_TRUE(log.contains("[ssl] ssl_load_certs_from_zip: amazon-certs.zip: no such shipped resource; skipped"));
  EXPECT_TRUE(log.contains("[ssl] ssl_load_certs_from_zip: digicert-certs.zip: "));
  EXPECT_TRUE(log.contains("[ssl] 0 distinct pinned key(s): no backup pin"));
  // The handler exists even when no archive could be read. Its empty list refuses each
  // certificate, so a failed load does not switch pinning off.
  ASSERT_TRUE(m.ssl_ns.cert_handler);
  EXPECT_TRUE(m.ssl_ns.cert_handler->certificates().empty());
  // Pinned with nothing loaded: refused.
  const auto check = m.ssl_get_cert_handler(MainConfig::Module::Api);
  ASSERT_TRUE(check);
  engine::CertificateChain chain;
  // The chain only borrows the certificate; the fixture keeps it alive.
  chain.certificates.push_back(pinned.leaf.get());
  EXPECT_FALSE((*check)(chain));
  EXPECT_TRUE(log.contains("[ssl] Validation: failed: no pinned certificates are loaded"));
}

TEST_F(CertPinningTest, PinsAreKeysNotCertificates) {
  // The root re-issued with the same key and names but other dates and serial.
  const CertPtr reissued =
      issue({"Pin Test Root", pinned.root_key.get(), nullptr, nullptr, nullptr, true, "IP:127.0.0.1", 3 * 24 * 3600});
  // Makes sure the two really are different certificates, or the equal pin texts below would show
  // nothing.
  ASSERT_NE(X509_cmp(reissued.get(), pinned.root.get()), 0);
  EXPECT_EQ(spki_pin_text(reissued.get()), spki_pin_text(pinned.root.get()));
  std::vector<X509Ptr> pins;
  pins.push_back(copy(pinned.mid.get()));
  pins.push_back(copy(reissued.get()));
  // Added twice on purpose: three certificates but two keys, the intermediate's and the root's, so
  // the count has to be 2.
  pins.push_back(copy(reissued.get()));
  AcceptAllCertificatesSignedWithASpecificKeyPublicKey check(std::move(pins));
  EXPECT_EQ(check.distinct_key_count(), 2u);
  // The leaf leads to the pinned intermediate and from there to the re-issued root, whose
  // unchanged key still verifies the old signature.
  EXPECT_TRUE(check.ValidateCertificate(::Test::der_of(pinned.leaf.get())));
  EXPECT_FALSE(check.ValidateCertificate(::Test::der_of(impostor.leaf.get())));
  const std::vector<uint8_t> garbage = {1, 2, 3};
  // Bytes that are no certificate count as a refusal and do not throw.
  EXPECT_FALSE(check.ValidateCertificate(garbage));
}

TEST(CertificateParsing, DerPemAndNeither) {
  const KeyPtr key = new_key();
  const CertPtr cert = issue({"Parse", key.get()});
  const auto der = ::Test::der_of(cert.get());
  const std::string pem = ::Test::pem_of(cert.get());
  EXPECT_TRUE(parse_certificate(der));
  // The span covers the PEM text without the string's closing zero, so the parser cannot count on
  // one being there.
  EXPECT_TRUE(parse_certificate(std::span(reinterpret_cast<const uint8_t*>(pem.data()), pem.size())));
  // Ten bytes short, the outer DER length promises more data than there is, and the parser has to
  // report that instead of reading on.
  std::vector<uint8_t> cut(der.begin(), der.end() - 10);
  EXPECT_FALSE(parse_certificate(cut));
  EXPECT_FALSE(parse_certificate(std::span<const uint8_t>()));
}

}  // namespace
}  // namespace Tovu
