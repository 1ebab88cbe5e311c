/*
 * Turns certificates from two shipped archives into the check stored in main().ssl_cert_check.
 * ssl_init_once gathers them in ssl_ns.certificates, and ssl_install_pins takes them over, logs
 * their pins and publishes the handler. An archive or entry that cannot be read is logged and
 * skipped.
 */
#include "net/main_cert_pinning.h"

#include <algorithm>
#include <exception>

#include "core/util_archive.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

// Valid only while this object is the base part of a Main; static_cast does not check it.
Main& MainCertPinning::main() { return static_cast<Main&>(*this); }

void MainCertPinning::ssl_init_once() {
  Log::info("[ssl] init_once");
  ssl_ns.certificates.clear();
  ssl_load_certs_from_zip(AMAZON_CERTS);
  ssl_load_certs_from_zip(DIGICERT_CERTS);
  // Moved into a local and the member cleared, so the handler becomes the owner and the shared
  // list is empty again.
  std::vector<X509Ptr> loaded = std::move(ssl_ns.certificates);
  ssl_ns.certificates.clear();
  ssl_install_pins(std::move(loaded));
}

void MainCertPinning::ssl_install_pins(std::vector<X509Ptr> certificates) {
  auto handler = std::make_shared<const AcceptAllCertificatesSignedWithASpecificKeyPublicKey>(std::move(certificates));
  std::vector<std::string> logged;
  for (const auto& cert : handler->certificates()) {
    std::string pin = spki_pin_text(cert.get());
    // Certificates sharing a key give the same pin, so three certificates over two keys count as
    // two.
    if (std::find(logged.begin(), logged.end(), pin) != logged.end()) continue;
    Log::info("[ssl] pin " + pin);
    logged.push_back(std::move(pin));
  }
  if (logged.size() < 2) {
    Log::warning("[ssl] " + std::to_string(logged.size()) + " distinct pinned key(s): no backup pin");
  }
  ssl_ns.cert_handler = handler;
  // The lambda holds its own reference, so the handler lives as long as the check does.
  main().ssl_cert_check = std::make_shared<const engine::CertificateCheck>(
      [handler](const engine::CertificateChain& chain) { return handler->check_chain(chain); });
}

void MainCertPinning::ssl_load_certs_from_zip(const std::string& filename) {
  Log::info("[ssl] ssl_load_certs_from_zip: " + filename);
  try {
    const auto file = engine::Engine::current().files().find_shipped_resource(filename);
    if (!file) throw Util::ArchiveError("no such shipped resource");
    const auto bytes = engine::Files::read_file_bytes(*file);
    if (!bytes) throw Util::ArchiveError("cannot read " + file->string());
    for (const auto& entry : Util::zip_file_entries(*bytes)) {
      if (X509Ptr cert = parse_certificate(entry.bytes)) {
        ssl_ns.certificates.push_back(std::move(cert));
      } else {
        Log::error("[ssl] ssl_load_certs_from_zip: " + filename + ": entry \"" + entry.name +
                   "\" is not a certificate; skipped");
      }
    }
  } catch (const std::exception& e) {
    Log::error("[ssl] ssl_load_certs_from_zip: " + filename + ": " + e.what() + "; skipped");
  }
}

}  // namespace Tovu
