#pragma once
// MainCertPinning: loads the pinned certificates shipped with the game at start-up
// and installs the one shared check that MainConfig::ssl_get_cert_handler hands to
// pinned modules. The archives are read from the shipped resources only: a writable
// file in the persistent folder must not replace the pins.
//
// Called by Main::init_once (first step) and by tools that talk to servers. Main
// thread only.

#include <memory>
#include <string>
#include <vector>

#include "net/cert_pinning.h"

namespace Tovu {

class Main;

class MainCertPinning {
 public:
  // One authority family per archive, so each is the other's backup pin.
  static constexpr const char* AMAZON_CERTS = "amazon-certs.zip";
  static constexpr const char* DIGICERT_CERTS = "digicert-certs.zip";

  struct SslVarsNonSerializable {
    // Filled while the archives load; handed to cert_handler afterwards.
    std::vector<X509Ptr> certificates;
    // Built by ssl_init_once, then never changed; shared by every pinned request.
    std::shared_ptr<const AcceptAllCertificatesSignedWithASpecificKeyPublicKey> cert_handler;
  };
  SslVarsNonSerializable ssl_ns;

  // Logs "[ssl] init_once", loads both archives, logs every distinct pin and warns
  // when fewer than two keys are pinned; installs the check on the configuration.
  void ssl_init_once();
  // Appends every certificate entry of the shipped archive; an unreadable archive or
  // an entry that is not a certificate is logged and skipped.
  void ssl_load_certs_from_zip(const std::string& filename);
  // Makes the list, in order, the pinned certificates of a new shared check and
  // installs it (ssl_init_once's last step; tests pin their own authorities).
  void ssl_install_pins(std::vector<X509Ptr> certificates);

 private:
  Main& main();
};

}  // namespace Tovu
