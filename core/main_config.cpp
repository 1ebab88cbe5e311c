/*
 * Serves typed configuration values by path from one current JSON document, and refreshes that
 * document from a server. At awake the document is the copy saved for this app version, or the
 * shipped default when that copy will not do. The typed getters look in config_cache first, then
 * query the document, convert the value and remember it under the kind asked for, so replacing the
 * document must also empty the cache. Returning from pause can start a fetch task, which waits for
 * the network gate, downloads with retries, applies the new document and saves it for the next
 * start.
 */
#include "core/main_config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/custom_yield_wait_for.h"
#include "core/json_text.h"
#include "core/random.h"
#include "core/retry_backoff.h"
#include "core/util_device.h"
#include "core/util_files.h"
#include "core/util_version.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "game/main.h"

namespace Tovu {
namespace {

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

[[noreturn]] void conversion_error(std::string_view path, const Value& v, const char* kind) {
  throw ConfigConversionError("configuration " + quoted(path) + ": " + std::string(v.type_name()) +
                              " does not convert to " + kind);
}

// The result is a view into the caller's text and lives no longer than that text. The casts to
// unsigned char are needed because std::isspace is undefined for negative char values.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Accepts numbers, numeric texts and flags, and throws for whatever does not fit 32 bits instead
// of wrapping. A branch that finds its value unfit falls out of the chain to the throw at the end.
int32_t to_int32(const Value& v, std::string_view path) {
  constexpr double LO = std::numeric_limits<int32_t>::min();
  constexpr double HI = std::numeric_limits<int32_t>::max();
  // Must come before the is_number_integer test, which is also true for unsigned values: a huge
  // unsigned number read as int64_t could turn negative.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() <= static_cast<uint64_t>(HI)) return static_cast<int32_t>(v.get<uint64_t>());
  } else if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i >= LO && i <= HI) return static_cast<int32_t>(i);
  } else if (v.is_number_float()) {
    // Halves go to the even neighbour (the default rounding mode).
    const double r = std::nearbyint(v.get<double>());
    if (std::isfinite(r) && r >= LO && r <= HI) return static_cast<int32_t>(r);
  } else if (v.is_string()) {
    std::string_view s = trimmed(v.get_ref<const std::string&>());
    // std::from_chars does not take a leading plus, so it is dropped here: " +7 " is trimmed to
    // "+7" and gives 7.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12.5" stops at the point and is refused, not cut to 12. An
    // overflowing text fails through ec.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return out;
  } else if (v.is_boolean()) {
    return v.get<bool>() ? 1 : 0;
  }
  conversion_error(path, v, "an integer");
}

float to_float(const Value& v, std::string_view path) {
  if (v.is_number()) return v.get<float>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
  if (v.is_string()) {
    std::string_view s = trimmed(v.get_ref<const std::string&>());
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double out = 0;
    // std::from_chars ignores the locale, so the decimal point is a point on any device: "1.5"
    // gives 1.5 where a comma is customary too.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return static_cast<float>(out);
  }
  conversion_error(path, v, "a number");
}

// Numbers count as true unless zero, so 0.5 is true. Among texts just "true" and "false" pass, in
// any letter case; "1" or "yes" as text throws.
bool to_bool(const Value& v, std::string_view path) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string()) {
    const std::string_view s = trimmed(v.get_ref<const std::string&>());
    auto same = [&](std::string_view word) {
      if (s.size() != word.size()) return false;
      for (size_t i = 0; i < s.size(); ++i) {
        // Only the configuration text is lowered, so word must be given in lower case.
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
      }
      return true;
    };
    if (same("true")) return true;
    if (same("false")) return false;
  }
  conversion_error(path, v, "a flag");
}

// None for null; the invariant text of numbers and flags.
std::optional<std::string> to_text(const Value& v, std::string_view path) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) {
    char buf[64];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // double, whatever the locale: 0.1 gives "0.1" and 2.0 gives "2". That fits well within the
    // buffer.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
    return std::string(buf, ec == std::errc() ? end : buf);
  }
  conversion_error(path, v, "a text");
}

std::shared_ptr<Value> parse_object(std::string_view text) {
  std::string error;
  auto doc = std::make_shared<Value>(Json::parse_checked(text, &error));
  // Tested before the object check, because a discarded value is no object either and the parser's
  // cause would be lost.
  if (doc->is_discarded()) throw ConfigError("the configuration document is not JSON: " + error);
  if (!doc->is_object()) throw ConfigError("the configuration document is not a JSON object");
  return doc;
}

// The pinning handler shared by every pinned request. Until the pinned certificate
// list is built it adds no check: the client's normal chain and host verification,
// which is always on, decides.
const std::shared_ptr<const engine::CertificateCheck>& refuse_all_cert_handler() {
  static const auto handler = std::make_shared<const engine::CertificateCheck>([](const engine::CertificateChain&) {
    engine::Log::error("[ssl] Validation: failed: certificate pinning is not initialised");
    return false;
  });
  return handler;
}

// Restores a flag when the task that set it ends in any way (finished, failed, stopped).
struct FlagReset {
  // A reference, so the flag's owner must outlive the task that holds this guard.
  bool& flag;
  ~FlagReset() { flag = false; }
};

}  // namespace

// Valid only while this object is the base of a living Main, so not from this class's constructor
// or destructor.
Main& MainConfig::main() { return static_cast<Main&>(*this); }

MainConfig::MainConfig() { rcv_ns.retry_seed = Random::clock_seed() ^ 0x68E31DA4; }

MainConfig::~MainConfig() {
  // The installed source captures this, so it must be gone before the object is.
  if (low_mem_source_installed_) Util::set_low_mem_limit_source(nullptr);
}

// Before a document is set, lookups run against a static empty object and find nothing. The
// reference is good until the document is replaced.
const Value& MainConfig::document() {
  static const Value EMPTY = Value::object();
  return rcv_ns.config ? *rcv_ns.config : EMPTY;
}

// Counts the lookups that reach the document; reads answered by the cache do not come here. The
// pointer leads into the current document, so convert or copy the value before anything replaces
// that document.
const Value* MainConfig::query(std::string_view path) {
  ++rcv_ns.query_count;
  return ConfigPath::select(document(), path);
}

// Gives null for a missing path and throws when the value is of the other kind. A missing path is
// remembered as monostate, so the next read skips the search.
std::shared_ptr<Value> MainConfig::get_json(std::string_view path, bool want_array) {
  const char* kind = want_array ? "an array" : "an object";
  if (const auto it = rcv_ns.config_cache.find(path); it != rcv_ns.config_cache.end()) {
    if (std::holds_alternative<std::monostate>(it->second)) return nullptr;
    if (!want_array && std::holds_alternative<ConfigObject>(it->second))
      return std::get<ConfigObject>(it->second).value;
    if (want_array && std::holds_alternative<ConfigArray>(it->second)) return std::get<ConfigArray>(it->second).value;
    throw ConfigTypeError("configuration " + quoted(path) + " was read before as another kind than " + kind);
  }
  const Value* v = query(path);
  if (!v) {
    rcv_ns.config_cache.emplace(std::string(path), std::monostate{});
    return nullptr;
  }
  if (want_array ? !v->is_array() : !v->is_object()) {
    throw ConfigTypeError("configuration " + quoted(path) + ": " + v->type_name() + " is not " + kind);
  }
  // The copy outlives a change of document. Later reads of the path get this same object, so a
  // change made through one pointer shows to all its holders until the cache is emptied.
  auto copy = std::make_shared<Value>(*v);
  if (want_array) {
    rcv_ns.config_cache.emplace(std::string(path), ConfigArray{copy});
  } else {
    rcv_ns.config_cache.emplace(std::string(path), ConfigObject{copy});
  }
  return copy;
}

std::shared_ptr<Value> MainConfig::co(std::string_view path) { return get_json(path, false); }
std::shared_ptr<Value> MainConfig::ca(std::string_view path) { return get_json(path, true); }

// Missing and null both give none and are remembered as monostate. Numbers and flags are turned
// into text and remembered as text, so a later ci or cb on the same path throws ConfigTypeError
// until the cache is cleared.
std::optional<std::string> MainConfig::cs(std::string_view path) {
  if (const auto it = rcv_ns.config_cache.find(path); it != rcv_ns.config_cache.end()) {
    if (std::holds_alternative<std::monostate>(it->second)) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    throw ConfigTypeError("configuration " + quoted(path) + " was read before as another kind than a text");
  }
  const Value* v = query(path);
  std::optional<std::string> text = v ? to_text(*v, path) : std::nullopt;
  if (text) {
    rcv_ns.config_cache.emplace(std::string(path), *text);
  } else {
    rcv_ns.config_cache.emplace(std::string(path), std::monostate{});
  }
  return text;
}

// Shared body of ci, cf and cb. Unlike the object and text getters it has no empty answer: a
// missing path throws, and neither that nor a failed conversion is remembered, so the next call
// searches again.
template <class T>
T MainConfig::get_scalar(std::string_view path, const char* kind, T (*convert)(const Value&, std::string_view)) {
  if (const auto it = rcv_ns.config_cache.find(path); it != rcv_ns.config_cache.end()) {
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    // Another getter, such as cs, has already found this path missing or null.
    if (std::holds_alternative<std::monostate>(it->second)) {
      throw ConfigMissingError("configuration " + quoted(path) + " is missing");
    }
    throw ConfigTypeError("configuration " + quoted(path) + " was read before as another kind than " + kind);
  }
  const Value* v = query(path);
  if (!v) throw ConfigMissingError("configuration " + quoted(path) + " is missing");
  const T value = convert(*v, path);
  rcv_ns.config_cache.emplace(std::string(path), value);
  return value;
}

int32_t MainConfig::ci(std::string_view path) { return get_scalar<int32_t>(path, "an integer", to_int32); }
float MainConfig::cf(std::string_view path) { return get_scalar<float>(path, "a number", to_float); }
bool MainConfig::cb(std::string_view path) { return get_scalar<bool>(path, "a flag", to_bool); }

// The document and the cache must change together, or getters would go on answering with values of
// the old document. A null document is allowed and reads as empty.
void MainConfig::remote_config_set_document(std::shared_ptr<const Value> doc) {
  rcv_ns.config = std::move(doc);
  rcv_ns.config_cache.clear();
}

// Version 1.2.3 gives "config_1_2_3.json". Each app version thus looks for its own copy and does
// not pick up one saved under another version.
std::string MainConfig::remote_config_copy_name(std::string_view app_version) {
  std::string name = "config_";
  for (const char c : app_version) name += c == '.' ? '_' : c;
  return name + ".json";
}

void MainConfig::remote_config_init_once_at_awake() {
  engine::Log::info("[remoteconfig] remote_config_init_once_at_awake");
  rcv_ns.config_cache.clear();
  // The source reads the value when it is called, not here, so it may be installed before a
  // document is chosen and follows later changes.
  Util::set_low_mem_limit_source([this] { return cf("backend.asset_bundles.low_mem_limits_in_gb.android"); });
  low_mem_source_installed_ = true;

  std::shared_ptr<const Value> shipped;
  try {
    const auto text = Util::read_all_text(SHIPPED_DEFAULT_PATH, true);
    if (!text) throw ConfigError("no such resource");
    shipped = parse_object(*text);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[remoteconfig] shipped default configuration \"") + SHIPPED_DEFAULT_PATH +
                       "\" cannot be used: " + e.what());
  }
  // Never left null from here on: an unusable resource becomes an empty object, so the fallback
  // below still has a document to set.
  rcv_ns.shipped_default = shipped ? shipped : std::make_shared<const Value>(Value::object());

  // A copy that is missing, unreadable, unparsable or incomplete is passed over quietly.
  try {
    const engine::Files& files = engine::Engine::current().files();
    const auto copy = files.persistent_path(remote_config_copy_name(Util::get_app_version()));
    std::error_code ec;
    if (copy && std::filesystem::is_regular_file(*copy, ec)) {
      if (const auto text = engine::Files::read_file_text(*copy)) {
        // The copy has to be made current before the test, since cs reads the current document. If
        // the address turns out missing or empty, the shipped default replaces it below, which
        // also clears what cs remembered.
        remote_config_set_document(parse_object(*text));
        const auto url = cs("backend.asset_bundles.url_prod");
        if (url && !url->empty()) return;
      }
    }
  } catch (const std::exception&) {
  }
  remote_config_set_document(rcv_ns.shipped_default);
}

void MainConfig::remote_config_init_once_at_start() {
  engine::Log::info("[remoteconfig] remote_config_init_once_at_start");
}

void MainConfig::remote_config_on_application_pause(bool pause_status) {
  // Acts on the return from pause, not on going into it.
  if (pause_status) return;
  // The shipped configuration names no server: the game plays on its own copy.
  if (const auto base = cs("backend.remote_config.url"); base && base->empty()) {
    engine::Log::info("[remoteconfig] no configuration server configured; nothing fetched");
    return;
  }
  // One task waiting at the gate is enough: it downloads as soon as the gate opens.
  if (rcv_ns.is_fetch_waiting_at_gate) return;
  engine::Engine::current().scheduler().start(remote_config_fetch_async(), &main(), "remote_config_fetch_async");
}

// Without a consent callback the gate stays shut. The tracking status is not even asked for until
// consent is given.
bool MainConfig::remote_config_network_gate_open() {
  const bool consent = rcv_ns.gdpr_permission && rcv_ns.gdpr_permission();
  return consent && main().mmp_get_tracking_auth_status() != 0;
}

std::string MainConfig::remote_config_url() {
  const auto base = cs("backend.remote_config.url");
  if (!base || base->empty()) throw ConfigMissingError("configuration \"backend.remote_config.url\" is missing");
  // Nothing is put between base and version, so the base must bring its own closing slash: "base/"
  // with version 1.2.3 gives "base/1.2.3/config.json".
  return *base + Util::get_app_version() + "/config.json";
}

// Gives the extra certificate check for a module, or null when pinning is off for it. The flag's
// path is the module's name in lower case, so Remote_Config reads
// "backend.cert_pinning.remote_config".
std::shared_ptr<const engine::CertificateCheck> MainConfig::ssl_get_cert_handler(Module module) {
  // Until ssl_cert_check is set, the stand-by handler is used, which logs and answers false for
  // any chain.
  const auto shared_cert_handler = [this] { return ssl_cert_check ? ssl_cert_check : refuse_all_cert_handler(); };
  std::string path = "backend.cert_pinning.";
  for (const char c : enum_name(module)) path += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (rcv_ns.shipped_default) {
    try {
      // Read straight from the shipped default, past the cache and the current document: a fetched
      // configuration can switch pinning on, but cannot switch it off where the shipped one
      // demands it.
      const Value* floor = ConfigPath::select(*rcv_ns.shipped_default, path);
      if (floor && to_bool(*floor, path)) return shared_cert_handler();
    } catch (const ConfigError&) {
    }
  }
  return cb(path) ? shared_cert_handler() : nullptr;
}

engine::Task MainConfig::remote_config_fetch_async() {
  {
    // The flag covers just this block, so it drops as the gate opens, and a later return from
    // pause may start another task. That task ends at the in-progress test below if this one is
    // still downloading.
    rcv_ns.is_fetch_waiting_at_gate = true;
    FlagReset waiting{rcv_ns.is_fetch_waiting_at_gate};
    while (!remote_config_network_gate_open()) co_await engine::next_frame();
  }
  if (rcv_ns.is_remote_fetch_in_progress) co_return;
  // Nothing suspends between the test and this line, so another task on the same scheduler cannot
  // slip in and start a second download.
  rcv_ns.is_remote_fetch_in_progress = true;
  FlagReset in_progress{rcv_ns.is_remote_fetch_in_progress};

  if (!rcv_ns.http) {
    rcv_ns.http = std::make_shared<engine::HttpClient>();
    rcv_ns.http->attach(engine::Engine::current());
  }
  const std::shared_ptr<engine::HttpClient> http = rcv_ns.http;
  // Built once, so the retries keep to the same address. A missing address throws here, and the
  // guard above still resets the flag.
  const std::string url = remote_config_url();
  RetryBackoff::Options retry;
  retry.floor_seconds = FETCH_RETRY_SECONDS;
  retry.cap_seconds = FETCH_RETRY_CAP_SECONDS;
  RetryBackoff backoff(retry, rcv_ns.retry_seed);
  CustomYieldWaitFor retry_wait(static_cast<float>(FETCH_RETRY_SECONDS));
  for (;;) {
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Get;
    request.url = url;
    request.timeout_seconds = FETCH_TIMEOUT_SECONDS;
    // Asked anew for each attempt, so a check that was set up during the wait is used on the next
    // try.
    if (auto check = ssl_get_cert_handler(Module::Remote_Config)) {
      // Capturing check by value keeps the handler alive for as long as the request holds this
      // function.
      request.certificate_check = [check](const engine::CertificateChain& chain) { return (*check)(chain); };
      request.plain_http_refusal = PINNED_NEEDS_HTTPS;
    }
    engine::Log::info("[remoteconfig] Downloading: " + url);
    const engine::HttpResponse response = co_await http->start(std::move(request));
    if (!response.ok()) {
      const std::string why = !response.error.empty() ? response.error : "HTTP " + std::to_string(response.status);
      engine::Log::error("[remoteconfig] Downloading: " + url + " " + why);
      // When the backoff offers no delay the cap is used, so the task does not give up: the loop
      // ends once a configuration is both applied and saved.
      retry_wait.reset(static_cast<float>(backoff.failed().value_or(FETCH_RETRY_CAP_SECONDS)));
      co_await engine::wait_for(retry_wait);
      continue;
    }
    // A view into response, which must stay alive until the text has been written to disk below.
    const std::string_view text = response.body_text();
    std::shared_ptr<const Value> doc;
    try {
      doc = parse_object(text);
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[remoteconfig] fetched configuration does not parse: ") + e.what());
    }
    if (doc) {
      // Kept so that a failed save can put it back. Applying, saving and restoring run without a
      // suspension, so other tasks on the scheduler do not see a document that was then withdrawn.
      std::shared_ptr<const Value> previous = rcv_ns.config;
      remote_config_set_document(doc);
      try {
        const auto copy =
            engine::Engine::current().files().persistent_path(remote_config_copy_name(Util::get_app_version()));
        if (!copy) throw Util::FileError("the copy's name leaves the persistent folder");
        std::filesystem::create_directories(copy->parent_path());
        // Writes the text as received, not the parsed document written out again.
        Util::write_all_text_atomic(*copy, text);
        break;
      } catch (const std::exception& e) {
        // Also empties the cache through the setter. Control then falls to the wait below, and the
        // whole download is tried again.
        remote_config_set_document(std::move(previous));
        engine::Log::error(std::string("[remoteconfig] fetched configuration cannot be saved: ") + e.what());
      }
    }
    // Not "at once": a server that keeps answering badly must not be hammered.
    retry_wait.reset(static_cast<float>(backoff.failed().value_or(FETCH_RETRY_CAP_SECONDS)));
    co_await engine::wait_for(retry_wait);
  }
  rcv_ns.config_cache.clear();
  // Reset before the closing log line; the guard covers the other ways out, such as an exception
  // or a stopped task.
  rcv_ns.is_remote_fetch_in_progress = false;
  engine::Log::info("[remoteconfig] config fetched and applied");
}

}  // namespace Tovu
