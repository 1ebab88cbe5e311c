#pragma once
// MainConfig: the configuration document of Main. Every tunable number of the game
// is read through six typed getters that take a path (ConfigPath) and keep one cache
// keyed by the exact path text, so per-frame code pays for a query once per
// document: co (object), ca (array), cs (text), ci (integer), cf (number), cb (flag).
// It also chooses the document at start-up (the copy fetched for this app version
// when it is complete, else the shipped default "_GameData/config") and fetches a
// newer copy behind the network gate when the application comes back to the front.
//
// Called by every subsystem (getters), by Main::init_once (start-up load) and by the
// shell's pause handling (fetch). Main thread only.
//
// Getter failures are exceptions, never log lines: ConfigMissingError for a missing
// integer, number or flag; ConfigConversionError when a value does not convert;
// ConfigTypeError for a value of the wrong kind, including a path first read by a
// getter of another kind; ConfigPathError for a malformed or ambiguous path.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/config_path.h"
#include "core/enum_names.h"
#include "core/value.h"
#include "engine/core/task.h"
#include "engine/http/http_request.h"

namespace engine {
class HttpClient;
}

namespace Tovu {

class Main;

struct ConfigTypeError : ConfigError {
  using ConfigError::ConfigError;
};
struct ConfigConversionError : ConfigError {
  using ConfigError::ConfigError;
};
struct ConfigMissingError : ConfigError {
  using ConfigError::ConfigError;
};

#define QB_MAIN_MODULES(X) X(Api, 0) X(Remote_Config, 1) X(Remote_Levels, 2) X(Analytics, 3) X(Asset_Bundles, 4)

class MainConfig {
 public:
  // The network modules, each with its own certificate pinning switch.
  QB_MEMBER_ENUM(Module, int32_t, QB_MAIN_MODULES)

  static constexpr const char* SHIPPED_DEFAULT_PATH = "_GameData/config";
  // A failed fetch waits 5 s, then longer after each further failure, up to 5 minutes.
  static constexpr double FETCH_RETRY_SECONDS = 5;
  static constexpr double FETCH_RETRY_CAP_SECONDS = 300;
  static constexpr double FETCH_TIMEOUT_SECONDS = 30;
  // The transport error of a pinned module's request to a plain http address.
  static constexpr const char* PINNED_NEEDS_HTTPS = "pinned module needs https";

  // Cached objects and arrays are the caller's own copies: a caller may edit one in
  // place (the shop adds keys) and the same path text hands it out again, while the
  // document itself never changes. Copies outlive the document they came from.
  struct ConfigObject {
    std::shared_ptr<Value> value;
  };
  struct ConfigArray {
    std::shared_ptr<Value> value;
  };
  // monostate: the path was read and nothing was there.
  using ConfigCacheEntry = std::variant<std::monostate, ConfigObject, ConfigArray, std::string, int32_t, float, bool>;

  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  struct RemoteConfigVarsNonSerializable {
    // The current document; replaced as a whole, never edited.
    std::shared_ptr<const Value> config;
    std::unordered_map<std::string, ConfigCacheEntry, PathHash, std::equal_to<>> config_cache;
    // Set while a fetch task owns the download.
    bool is_remote_fetch_in_progress = false;

    // The shipped default as parsed at start-up: the floor of the pinning switches.
    std::shared_ptr<const Value> shipped_default;
    // True while a fetch task waits at the network gate (at most one does).
    bool is_fetch_waiting_at_gate = false;
    // The player's consent half of the network gate; none counts as withheld.
    std::function<bool()> gdpr_permission;
    // The client the fetch uses; made (and polled) at the first fetch when unset.
    std::shared_ptr<engine::HttpClient> http;
    // Path queries run on the document (cache misses), for diagnostics and tests.
    uint64_t query_count = 0;
    // The seed of the fetch's retry generator (its own, never the game's).
    int32_t retry_seed = 0;
  };
  RemoteConfigVarsNonSerializable rcv_ns;

  MainConfig();
  ~MainConfig();
  MainConfig(const MainConfig&) = delete;
  MainConfig& operator=(const MainConfig&) = delete;

  std::shared_ptr<Value> co(std::string_view path);
  std::shared_ptr<Value> ca(std::string_view path);
  std::optional<std::string> cs(std::string_view path);
  int32_t ci(std::string_view path);
  float cf(std::string_view path);
  bool cb(std::string_view path);

  // Start-up: the fetched copy of this version when it holds a non-empty
  // "backend.asset_bundles.url_prod", else the shipped default.
  void remote_config_init_once_at_awake();
  void remote_config_init_once_at_start();
  // false (back in front) starts a fetch task unless one already waits at the gate;
  // an empty "backend.remote_config.url" fetches nothing.
  void remote_config_on_application_pause(bool pause_status);
  engine::Task remote_config_fetch_async();

  // Makes doc the document and empties the cache.
  void remote_config_set_document(std::shared_ptr<const Value> doc);
  // "config_<version with . as _>.json" in the persistent folder.
  static std::string remote_config_copy_name(std::string_view app_version);
  // "backend.remote_config.url" + app version + "/config.json".
  std::string remote_config_url();
  // Consent given and tracking authorised.
  bool remote_config_network_gate_open();

  // The one shared certificate check of pinned modules, or none. A module is pinned
  // when the document's switch says so or the shipped default's does: a downloaded
  // document can turn pinning on, never off.
  std::shared_ptr<const engine::CertificateCheck> ssl_get_cert_handler(Module module);
  // The shared check, installed by Main::ssl_init_once; until then a pinned module
  // refuses every certificate (pinning fails closed).
  std::shared_ptr<const engine::CertificateCheck> ssl_cert_check;

 private:
  Main& main();
  const Value& document();
  const Value* query(std::string_view path);
  std::shared_ptr<Value> get_json(std::string_view path, bool want_array);
  template <class T>
  T get_scalar(std::string_view path, const char* kind, T (*convert)(const Value&, std::string_view));

  bool low_mem_source_installed_ = false;
};

}  // namespace Tovu
