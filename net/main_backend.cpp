/*
 * Exchanges the save with the game server, links social accounts and deletes the account. An
 * operation is a task handed to backend_op, which waits for the network gate, lets one limited
 * operation run at a time, files its callback under a request number and reloads the game
 * afterwards if needs_reload was set. The operation derives that number from bv_ns.request_index
 * in its first step, posts through backend_post, and answers through backend_report.
 * backend_auto_sync repeats backend_sync in this way. Server data enters the datastore through
 * backend_maybe_received_new_data or, after a version conflict, through the player's choice.
 */
#include "net/main_backend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>
#include <utility>

#include "core/custom_yield_wait_for.h"
#include "core/random.h"
#include "core/retry_backoff.h"
#include "core/util_archive.h"
#include "core/util_time.h"
#include "core/util_version.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "game/main.h"

#ifndef QB_APP_BUNDLE_ID
#define QB_APP_BUNDLE_ID "com.tovu.quenbarrow"
#endif

namespace Tovu {

using engine::Log;
using Provider = SocialLoginData::Provider;

namespace {

using Status = MainBackend::BackendHttpStatus;

const char* yes_no(bool b) { return b ? "True" : "False"; }

std::string text_or_null(const std::optional<std::string>& s) { return s ? *s : std::string("null"); }

// Keeps the key in the request body as JSON null where the text is missing, instead of leaving the
// key out.
Value text_or_json_null(const std::optional<std::string>& s) { return s ? Value(*s) : Value(nullptr); }

// A key that holds JSON null counts as missing, so after a true result the value can be read with
// at() and converted.
bool has(const Value& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && !it->is_null();
}

// The providers signed out when the server switches the device to the player that
// another provider's link names.
std::array<Provider, 2> other_providers(Provider linked) {
  switch (linked) {
    case Provider::apple: return {Provider::google, Provider::fb};
    case Provider::google: return {Provider::apple, Provider::fb};
    default: return {Provider::google, Provider::apple};
  }
}

// For a provider of value 1 and which 1 the result is 3 + 15 + 1 = 19. Each provider owns a block
// of three ids, so PopupSubID has to keep this numbering.
PopupSubID link_notice(Provider p, int which) {
  // 3 x provider + 15 (cancelled), 16 (failed), 17 (succeeded).
  return static_cast<PopupSubID>(3 * static_cast<int32_t>(p) + 15 + which);
}

}  // namespace

// The mask differs from the one used for the bundle downloads, so the two sets of retry waits get
// different seeds even when both are made at the same instant.
MainBackend::MainBackend() { bv_ns.retry_seed = Random::clock_seed() ^ 0x2545F491; }

Main& MainBackend::main() { return static_cast<Main&>(*this); }

// Takes the place of an absent callback, so that the table of requests holds something callable
// for every operation.
void MainBackend::empty_cb(bool, std::optional<std::string>, std::shared_ptr<BackendResponseData>, BackendHttpStatus) {}

void MainBackend::backend_init_once(bool start_auto_sync) {
  bv_ns.cb_for_requests.clear();
  backend_teams_init_once();
  Log::info("[backend] init_once");
  // The task waits for the network gate itself, so it may be started before the player has given
  // permission.
  if (start_auto_sync) engine::Engine::current().scheduler().start(backend_auto_sync(), &main(), "backend_auto_sync");
}

// An empty result means that no server is configured, which backend_post turns into an error. The
// trailing slash lets the caller append a bare path such as "sync".
std::string MainBackend::backend_get_base_url() {
  const auto endpoint = main().cs("backend.api_endpoint");
  if (!endpoint || endpoint->empty()) return {};
  return *endpoint + "/v" + std::to_string(API_VERSION) + "/";
}

// Opens only with a loaded save, the stored permission and a tracking status other than 0. It is
// evaluated afresh on each call, so waiting tasks poll it once per frame; the bundle prefetch
// waits for it too.
bool MainBackend::backend_network_gate_open() {
  const auto& data = main().ds.data;
  return data && data->settings.gdpr_permission && main().mmp_get_tracking_auth_status() != 0;
}

double MainBackend::backend_timeout(double seconds) const { return bv_ns.timeout_override_seconds.value_or(seconds); }

engine::HttpRequest MainBackend::backend_get_default_uwr(const std::string& url, const Value& body, double timeout) {
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.url = url;
  request.headers.emplace_back("Content-Type", "application/json");
  // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
  // default handler would throw.
  request.body = body.dump(-1, ' ', false, Value::error_handler_t::replace);
  request.timeout_seconds = timeout;
  request.max_body_bytes = MAX_ANSWER_BYTES;
  request.ca_pem = bv_ns.ca_pem;
  request.ca_file = bv_ns.ca_file;
  // The shared handler stays with the configuration; the request only calls it.
  if (auto check = main().ssl_get_cert_handler(MainConfig::Module::Api)) {
    request.certificate_check = [check](const engine::CertificateChain& chain) { return (*check)(chain); };
    // A plain http connection presents no certificate to check, so with a handler set such an
    // address is refused.
    request.plain_http_refusal = MainConfig::PINNED_NEEDS_HTTPS;
  }
  // The HTTP client never sends "Expect: 100-continue".
  char secs[32];
  std::snprintf(secs, sizeof secs, "%g", timeout);
  Log::info("[backend] backend request created: " + url + " (timeout: " + secs + " secs)");
  return request;
}

void MainBackend::backend_add_default_params_to_request(Value& body) {
  const int32_t now = Util::time_unix();
  const int32_t now_local = Util::time_unix_local();
  const Data* d = main().ds.data.get();
  std::optional<std::string> client_id;
  std::optional<std::string> device_id;
  int32_t level_index = 0;
  // Without a loaded save the keys are still sent, with both ids null and level_index 0.
  if (d) {
    client_id = d->account.client_id;
    if (d->client_only_data) device_id = d->client_only_data->account.device_id;
    if (!d->level_progress.empty()) level_index = d->level_progress.front().index;
  }
  const auto& env = main().ds.env();
  body["client_id"] = text_or_json_null(client_id);
  body["device_id"] = text_or_json_null(device_id);
  body["app_bundle_id"] = QB_APP_BUNDLE_ID;
  body["app_version"] = Util::get_app_version();
  // The function may be unset, and calling an empty one would throw, so 0 is sent then.
  body["build_number"] = env.build_number ? env.build_number() : 0;
  body["level_index"] = level_index;
  body["time_unix"] = now;
  body["time_local_unix"] = now_local;
  body["device_platform"] = DEVICE_PLATFORM;
}

void MainBackend::backend_add_payload(Value& body) {
  // Text and version numbers come from one snapshot, so they describe the same save. The
  // compressed bytes need base64 because JSON strings cannot carry raw binary.
  const Datastore::BackendData bd = main().ds.get_data_for_backend();
  const auto gz = Util::text_to_gzip(bd.json);
  body["clientdata"] = Util::to_base64(gz);
  body["clientdata_version"] = bd.data_version;
  body["clientdata_format_version"] = bd.version;
}

// Returns nothing only for a finished request with a 2xx status: 204 passes, 304 gives "HTTP 304".
// The body is not looked at here.
std::optional<std::string> MainBackend::backend_transport_error(const engine::HttpResponse& r) {
  if (r.result != engine::HttpResult::Ok) {
    return r.error.empty() ? std::string(engine::http_result_name(r.result)) : r.error;
  }
  if (r.status < 200 || r.status >= 300) return "HTTP " + std::to_string(r.status);
  return std::nullopt;
}

// The answer is written through a reference, so the caller must keep out alive until the awaited
// task ends; the callers here hold it in their own coroutine frames.
engine::Task MainBackend::backend_post(std::string path, Value body, double timeout, engine::HttpResponse& out) {
  const std::string base = backend_get_base_url();
  if (base.empty()) {
    // Cleared first so that no status or body of an earlier use survives. The made-up failure then
    // takes the same path through backend_transport_error as a real one.
    out = {};
    out.result = engine::HttpResult::Failed;
    out.error = NO_SERVER_ERROR;
    co_return;
  }
  if (!bv_ns.http) {
    bv_ns.http = std::make_shared<engine::HttpClient>();
    bv_ns.http->attach(engine::Engine::current());
  }
  // The local copy keeps the client alive across the suspension even if bv_ns.http is replaced
  // meanwhile.
  const std::shared_ptr<engine::HttpClient> http = bv_ns.http;
  engine::HttpRequest request = backend_get_default_uwr(base + path, body, backend_timeout(timeout));
  // The body may hold sign-in tokens: nothing of it outlives the request.
  body = Value();
  out = co_await http->start(std::move(request));
}

std::string MainBackend::backend_loggable(std::string_view text) { return BackendAnswers::loggable(text); }

MainBackend::BackendAnswer MainBackend::backend_parse_answer(std::string_view text) {
  return BackendAnswers::parse(text);
}

MainBackend::BackendAnswer MainBackend::backend_parse_sync_answer(std::string_view text) {
  BackendAnswer answer = backend_parse_answer(text);
  if (answer.data) {
    // A bad field turns the whole answer into a malformed one here, before later code converts the
    // fields with get(), which throws on a wrong JSON type.
    if (const auto fault = BackendAnswers::sync_fields_fault(*answer.data)) answer = BackendAnswers::malformed(*fault);
  }
  return answer;
}

void MainBackend::backend_log_answer(const BackendAnswer& answer) {
  Log::info("[backend]         Response: ");
  Log::info(std::string("[backend]             success: ") + yes_no(answer.success));
  Log::info("[backend]             err: " + backend_loggable(answer.err.value_or(std::string())));
  Log::info("[backend]             status: " + std::string(enum_name(answer.status)));
}

void MainBackend::backend_log_error(std::string_view before_tag, std::string_view error, bool error_is_ours) {
  // The missing server address is logged once per run; otherwise the automatic sync would repeat
  // the message with every attempt.
  if (error == NO_SERVER_ERROR) {
    if (bv_ns.no_server_logged) return;
    bv_ns.no_server_logged = true;
  }
  // Text that came from outside passes through backend_loggable first; text written by this
  // program is logged as it is.
  const std::string text = error_is_ours ? std::string(error) : backend_loggable(error);
  if (before_tag.empty()) {
    Log::error("[backend]         error: " + text);
  } else {
    Log::error(std::string(before_tag) + "[backend] error: " + text);
  }
}

void MainBackend::backend_report(int32_t request, bool success, std::optional<std::string> error,
                                 std::shared_ptr<BackendResponseData> data, BackendHttpStatus status) {
  const auto it = bv_ns.cb_for_requests.find(request);
  // An unknown number or an empty callback is ignored, so a report without a listener does no
  // harm.
  if (it == bv_ns.cb_for_requests.end() || !it->second) return;
  // A copy: the callback may start operations that change the table.
  const BackendResponseCb cb = it->second;
  cb(success, std::move(error), std::move(data), status);
}

// The task passed in must not have run yet, because its first step reads the number assigned here.
// The gate is awaited before the check for a running operation, so that check reflects the moment
// the operation could really start.
engine::Task MainBackend::backend_op(engine::Task op, BackendResponseCb cb, bool bypass_single_request_limit) {
  while (!backend_network_gate_open()) co_await engine::next_frame();

  // A refused operation reports success false but status OK. backend_auto_sync therefore does not
  // take it for a network failure and keeps its normal interval.
  if (bv_ns.api_call_in_progress && !bypass_single_request_limit) {
    Log::info("[backend] An operation is already in progress. op cancelled");
    (cb ? cb : BackendResponseCb(empty_cb))(false, std::nullopt, nullptr, BackendHttpStatus::OK);
    co_return;
  }
  Log::info("[backend] op will start");
  // With request_index at 7, n becomes 7 and the index 8; the body then computes 8 - 1 = 7. No
  // suspension may come between this line and the start of the body, or another operation could
  // raise the index.
  const int32_t n = bv_ns.request_index++;
  bv_ns.cb_for_requests[n] = cb ? std::move(cb) : BackendResponseCb(empty_cb);
  if (!bypass_single_request_limit) {
    // Both flags are set before the body starts, because its first step already runs inside
    // start(). Clearing needs_reload keeps a leftover request from reloading the game after this
    // operation.
    bv_ns.api_call_in_progress = true;
    bv_ns.needs_reload = false;
  }
  // The body's first step runs inside start() and takes request_index - 1, which is n.
  const engine::TaskHandle body = engine::Engine::current().scheduler().start(std::move(op), &main(), "backend_op");
  co_await body;

  Log::info("[backend] op completed");
  // A bypassing operation did not set api_call_in_progress, so it must not clear it: a limited
  // operation may still be running under it.
  if (bypass_single_request_limit) co_return;
  // Bodies only set the flag. The reload comes after they have ended, so the callback has already
  // had its report.
  if (bv_ns.needs_reload) bv_ns.shell->reload();
  bv_ns.cb_for_requests.erase(n);
  bv_ns.api_call_in_progress = false;
}

engine::Task MainBackend::backend_auto_sync() {
  Log::info("[backend] auto_sync");
  float interval = DEFAULT_AUTO_SYNC_INTERVAL_SECONDS;
  // A missing value keeps the default silently; a value that is present but unreadable keeps it
  // with a warning.
  try {
    interval = main().cf("backend.auto_sync_interval_in_secs");
  } catch (const ConfigMissingError&) {
  } catch (const ConfigError& e) {
    Log::warning(std::string("[backend] auto_sync interval unreadable, using 60 secs: ") + e.what());
  }
  // The negated comparison also catches NaN, for which every comparison is false: both 3 and NaN
  // become 10.
  if (!(interval >= MIN_AUTO_SYNC_INTERVAL_SECONDS)) {
    char got[32];
    std::snprintf(got, sizeof got, "%g", interval);
    Log::warning(std::string("[backend] auto_sync interval of ") + got + " secs raised to 10 secs");
    interval = MIN_AUTO_SYNC_INTERVAL_SECONDS;
  }
  bv_ns.auto_sync_interval = interval;
  RetryBackoff::Options retry;
  // The floor equals the normal interval, so a failing server is not asked more often than a
  // working one.
  retry.floor_seconds = interval;
  retry.cap_seconds = interval * AUTO_SYNC_BACKOFF_CAP_INTERVALS;
  RetryBackoff backoff(retry, bv_ns.retry_seed);

  while (!backend_network_gate_open()) co_await engine::next_frame();
  CustomYieldWaitFor wait(interval);
  for (;;) {
    // Shared with the callback, which is stored in the request table and must not point into this
    // pass of the loop.
    auto failed = std::make_shared<bool>(false);
    // Named, not temporaries of the co_await expression: g++ 12 can destroy such
    // temporaries twice when the task is stopped while suspended.
    BackendResponseCb on_done = [failed](bool, std::optional<std::string>, std::shared_ptr<BackendResponseData>,
                                         BackendHttpStatus status) {
      *failed = status == BackendHttpStatus::HTTP_ERROR;
    };
    engine::Task sync = backend_op(backend_sync(), std::move(on_done), false);
    co_await sync;
    double next = interval;
    // Only HTTP_ERROR lengthens the wait. Any other outcome, even a refusal by the server, proves
    // nothing wrong with the connection and resets the backoff.
    if (*failed) {
      next = backoff.failed().value_or(interval * AUTO_SYNC_BACKOFF_CAP_INTERVALS);
    } else {
      backoff.succeeded();
    }
    // The wait begins when the sync has ended, not when it started: with an interval of 60 seconds
    // and a sync of 8, two starts lie about 68 seconds apart.
    wait.reset(static_cast<float>(next));
    co_await engine::wait_for(wait);
  }
}

// Null stands both for a save that cannot be decoded and for one that cannot be loaded; the
// callers then leave the player's present save in place.
std::shared_ptr<Data> MainBackend::backend_decode_server_data(const std::string& base64) {
  const BackendAnswers::ServerSave save = BackendAnswers::decode_server_save(base64, Data::FORMAT_VERSION);
  if (!save.text) {
    Log::error("[backend] error: " + save.fault);
    return nullptr;
  }
  Datastore::LoadResult loaded = main().ds.load_from_json_str(*save.text, false);
  if (!loaded.ok) return nullptr;
  return std::move(loaded.data);
}

bool MainBackend::backend_maybe_received_new_data(const Value& res, Provider linked_type,
                                                  const std::string& linked_id) {
  Datastore& ds = main().ds;
  Log::info("[backend] maybe_received_new_data linked_type: " + std::string(enum_name(linked_type)) +
            " linked_id: " + linked_id);
  // in_hand starts as the current save and is exchanged step by step; the datastore learns of it
  // only further down. An unreadable server save can therefore still return false without having
  // changed anything.
  std::shared_ptr<Data> in_hand = ds.data;
  int32_t server_version = in_hand ? in_hand->data_version : 0;
  if (has(res, "data")) {
    Log::info("[backend]     has new data. trying to load...");
    std::shared_ptr<Data> loaded = backend_decode_server_data(res.at("data").get<std::string>());
    Log::info(std::string("[backend]     success: ") + yes_no(loaded != nullptr));
    if (!loaded) return false;
    in_hand = std::move(loaded);
  }
  if (has(res, "data_version")) {
    server_version = res.at("data_version").get<int32_t>();
    Log::info("[backend]     has data version: " + std::to_string(server_version));
  }
  if (has(res, "client_id")) {
    const std::string id = res.at("client_id").get<std::string>();
    Log::info("[backend]     has client id: " + backend_loggable(id));
    // A client id without data names a player who has no save on the server. A fresh state is
    // built so that the former player's progress is not carried over to that id.
    if (!has(res, "data")) {
      Log::info("[backend]     but has no data. Creating a clean new game state");
      auto fresh = std::make_shared<Data>();
      fresh->owner = &ds;
      ds.init_if_necessary_then_upgrade(*fresh, {.strict_config = false});
      in_hand = std::move(fresh);
      // Overrides a data_version the answer may have named, since the fresh state does not
      // correspond to any server save.
      server_version = 0;
    }
    // At this point in_hand is either the server's save or a fresh one, never the current object,
    // so the new id is not written into the old player's data.
    in_hand->account.client_id = id;
  }

  // Cleared on entry, so a caller that wants a reload in any case has to set the flag after this
  // call.
  bv_ns.needs_reload = false;
  // With a current version of 12, an answer naming only data_version 13 is passed on with the same
  // save object, while an answer without fields leaves both sides equal and skips the update.
  if (in_hand != ds.data || (ds.data && server_version != ds.data->data_version)) {
    if (ds.got_updated_data_from_backend(server_version, in_hand)) bv_ns.needs_reload = true;
    // Until backend_op reloads, the player could still act on screens built from the old save, so
    // input is switched off.
    if (bv_ns.needs_reload) main().input_disable_all();
  }

  // Placed after the update so that, when the save was replaced, the linked id lands in the new
  // one; ds.data is read again for the same reason.
  if (linked_type != Provider::NONE && ds.data) {
    if (!ds.data->client_only_data) ds.data->client_only_data.emplace();
    auto& account = ds.data->client_only_data->account;
    switch (linked_type) {
      case Provider::apple:
        account.apple_uid = linked_id;
        account.apple_uid_sent = false;
        break;
      case Provider::google:
        account.google_uid = linked_id;
        account.google_uid_sent = false;
        break;
      case Provider::fb:
        account.fb_uid = linked_id;
        account.fb_uid_sent = false;
        break;
      case Provider::NONE: break;
    }
    main().analytics_account_linked(linked_type);
  }
  ds.is_dirty = true;
  ds.save_internal();
  return true;
}

engine::Task MainBackend::backend_sync() {
  // Has to come before the first suspension. Later another operation may have raised
  // request_index, and the report would go to the wrong callback.
  const int32_t n = bv_ns.request_index - 1;
  Datastore& ds = main().ds;
  // ds.data needs no test here, because backend_op starts the body in the same step in which the
  // gate found a loaded save.
  Log::info("[backend]     sync client_id: " + text_or_null(ds.data->account.client_id) +
            " data_version: " + std::to_string(ds.data->data_version));
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  backend_add_payload(body);
  engine::HttpResponse response;
  co_await backend_post("sync", std::move(body), SYNC_TIMEOUT_SECONDS, response);

  // Failures are sorted in three stages: no usable HTTP answer, a body that does not parse, and a
  // well-formed refusal by the server. The first two report HTTP_ERROR and so slow down the
  // automatic sync.
  if (const auto error = backend_transport_error(response)) {
    backend_log_error("        ", *error, false);
    backend_report(n, false, *error, nullptr, BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  const BackendAnswer answer = backend_parse_sync_answer(response.body_text());
  if (answer.status == BackendHttpStatus::HTTP_ERROR) {
    backend_log_error("        ", *answer.error, true);
    backend_report(n, false, answer.error, nullptr, BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  backend_log_answer(answer);
  const Value data = answer.data ? std::move(*answer.data) : Value::object();

  if (!answer.success) {
    // A deleted account is honoured in a refusal as well as in a successful answer; in both cases
    // the local save is reset and the game reloaded.
    if (answer.status == BackendHttpStatus::DELETED) {
      ds.reset();
      bv_ns.needs_reload = true;
    }
    backend_report(n, false, answer.error, nullptr, answer.status);
    co_return;
  }
  switch (answer.status) {
    case BackendHttpStatus::OK: backend_maybe_received_new_data(data, Provider::NONE, ""); break;
    case BackendHttpStatus::OK_RELOAD:
      backend_maybe_received_new_data(data, Provider::NONE, "");
      // Set after the call, because backend_maybe_received_new_data clears the flag.
      bv_ns.needs_reload = true;
      break;
    case BackendHttpStatus::DELETED:
      ds.reset();
      bv_ns.needs_reload = true;
      break;
    // Reporting is left to the helper, hence co_return: a break would run into the common report
    // below and call the callback a second time.
    case BackendHttpStatus::VERSION_CONFLICT: co_await backend_progress_choice(n, data); co_return;
    case BackendHttpStatus::NEEDS_CLIENT_UPDATE: co_await backend_forced_update(n); co_return;
    default: break;
  }
  backend_report(n, true, std::nullopt, nullptr, answer.status);
}

engine::Task MainBackend::backend_progress_choice(int32_t n, Value data) {
  BackendShell& shell = *bv_ns.shell;
  Main& m = main();
  // The choice must not appear on top of another popup, during a screen switch or in the middle of
  // a puzzle, so all these conditions have to hold in the same frame.
  const auto quiet = [&] {
    const ScreenID screen = shell.active_screen_id();
    return !shell.popup_any_open_or_queued() && !m.grv_ns.in_progress && !shell.screen_is_switching() &&
           screen != ScreenID::None && screen != ScreenID::Puzzle;
  };
  while (!quiet()) co_await engine::next_frame();

  std::shared_ptr<Data> server_data;
  if (has(data, "data")) server_data = backend_decode_server_data(data.at("data").get<std::string>());
  if (!server_data) {
    Log::error("[backend] error: the conflicting server save cannot be read; no choice is offered");
    co_return;
  }
  // If the answer names no version, the local one is used.
  const int32_t server_version =
      has(data, "data_version") ? data.at("data_version").get<int32_t>() : m.ds.data->data_version;

  shell.popup_save_progress_selection_open(server_data);
  // Clears any selection left from before, which would otherwise end the wait below at once.
  shell.popup_save_progress_selection_clear();
  std::shared_ptr<Data> chosen;
  // One round is a selection followed by a confirmation. Declining clears the selection and starts
  // over, so the loop can be left only with a confirmed save.
  for (;;) {
    while (!shell.popup_save_progress_selection_selected()) co_await engine::next_frame();
    struct Confirmation {
      bool closed = false;
      bool approved = false;
    };
    // Shared with the popup's callbacks, which may live longer than this task's frame.
    auto confirmation = std::make_shared<Confirmation>();
    PopupGenericOpenOptions options;
    options.pgt = PopupGenericType::Custom_OkCancel;
    options.custom_header = "Are you sure?";
    options.custom_message =
        "If you're sure to continue with your selected progress and sync it to the cloud, tap <b>Confirm</b> button.";
    options.custom_ok_button_name = "Confirm";
    options.custom_cancel_button_name = "Cancel";
    options.confirm_func = [confirmation] {
      confirmation->approved = true;
      confirmation->closed = true;
    };
    // The callback is handed to the shell, so a strong pointer in it could keep the shell alive
    // through its own popup.
    std::weak_ptr<BackendShell> weak_shell = bv_ns.shell;
    options.decline_func = [confirmation, weak_shell] {
      confirmation->approved = false;
      confirmation->closed = true;
      if (auto s = weak_shell.lock()) s->popup_close_top();
    };
    shell.popup_generic_open(std::move(options), PopupSubID::None);
    while (!confirmation->closed) co_await engine::next_frame();
    Log::info(std::string("Confirmation closed. approval: ") + yes_no(confirmation->approved));
    if (confirmation->approved) {
      // Read again after the confirmation instead of being remembered; if the selection has gone
      // by then, the player is asked anew.
      chosen = shell.popup_save_progress_selection_selected();
      if (chosen) break;
    }
    shell.popup_save_progress_selection_clear();
  }
  m.ds.save(true);
  m.ds.got_updated_data_from_backend(server_version, chosen);
  // Set whatever the datastore answered, so the game reloads after each confirmed choice.
  bv_ns.needs_reload = true;
  backend_report(n, true, std::nullopt, nullptr, BackendHttpStatus::VERSION_CONFLICT);
}

engine::Task MainBackend::backend_forced_update(int32_t n) {
  BackendShell& shell = *bv_ns.shell;
  while (shell.screen_is_switching() || shell.active_screen_id() == ScreenID::None) co_await engine::next_frame();
  // The operation stays in progress until the popups are closed, so no other limited operation,
  // such as the automatic sync, can start meanwhile.
  shell.popup_update_open({.is_forced = true, .reset_name = "Reset_B_DataVersionMismatch"});
  while (shell.popup_any_open_or_queued()) co_await engine::next_frame();
  backend_report(n, true, std::nullopt, nullptr, BackendHttpStatus::NEEDS_CLIENT_UPDATE);
}

engine::Task MainBackend::backend_link_co(Provider linked_type, std::optional<std::string> linked_id) {
  const int32_t n = bv_ns.request_index - 1;
  Main& m = main();
  BackendShell& shell = *bv_ns.shell;
  const std::string provider_name(enum_name(linked_type));
  Log::info("[backend]     link_with_id client_id: " + text_or_null(m.ds.data->account.client_id) +
            " linked_type: " + provider_name + " linked_id: " + linked_id.value_or(std::string()));
  // which is 0 for cancelled, 1 for failed and 2 for succeeded, as link_notice expects.
  const auto notice = [&](int which) {
    PopupGenericOpenOptions options;
    std::weak_ptr<BackendShell> weak_shell = bv_ns.shell;
    options.confirm_func = [weak_shell] {
      if (auto s = weak_shell.lock()) s->popup_close_top();
    };
    shell.popup_generic_open(std::move(options), link_notice(linked_type, which));
  };
  // Only packs the arguments for backend_report; despite its name the success path uses it too,
  // with cancelled false.
  const auto failed_link = [](std::optional<std::string> error, BackendHttpStatus status, bool cancelled) {
    auto data = std::make_shared<BackendLinkResponseData>();
    data->cancelled = cancelled;
    return std::make_tuple(std::move(error), std::move(data), status);
  };

  std::string user_id = linked_id.value_or(std::string());
  std::optional<std::string> token;
  std::optional<std::string> auth_data;
  // A caller that already knows the id skips the sign-in; the token and the sign-in data are then
  // sent as null.
  if (!linked_id) {
    Log::info("[backend]         attempting social login: " + provider_name);
    struct Outcome {
      bool done = false;
      bool success = false;
      bool cancelled = false;
      std::optional<SocialLoginData::LoginRecord> record;
    };
    // The sign-in may answer after this task is gone, so the callback writes to shared memory and
    // not into the coroutine frame.
    auto outcome = std::make_shared<Outcome>();
    shell.social_login(linked_type,
                       [outcome](bool success, bool cancelled, std::optional<SocialLoginData::LoginRecord> r) {
                         // Only the first answer counts; a repeated call would otherwise overwrite
                         // a result already being used.
                         if (outcome->done) return;
                         outcome->done = true;
                         outcome->success = success;
                         outcome->cancelled = cancelled;
                         outcome->record = std::move(r);
                       });
    while (!outcome->done) co_await engine::next_frame();
    Log::info("[backend]         social login operation completed");
    // A reported success without a record or with an empty uid is handled as a failure, because
    // there would be nothing to link.
    const bool signed_in = outcome->success && outcome->record && !outcome->record->uid.empty();
    if (signed_in) {
      auth_data = outcome->record->fields.dump(-1, ' ', false, Value::error_handler_t::replace);
      user_id = outcome->record->uid;
      token = outcome->record->token;
    }
    // The token has been copied by now, so the record is dropped before anything else waits.
    outcome->record.reset();
    if (!signed_in) {
      Log::info(outcome->cancelled ? "[backend]         social login operation cancelled"
                                   : "[backend]         social login operation failed");
      notice(outcome->cancelled ? 0 : 1);
      // Status OK with success false tells the callback that the sign-in itself failed, as opposed
      // to HTTP_ERROR for the connection.
      auto [e, d, s] = failed_link(std::nullopt, BackendHttpStatus::OK, outcome->cancelled);
      backend_report(n, false, e, d, s);
      co_return;
    }
  }
  Log::info("[backend]         social login operation succeeded");
  Value body = Value::object();
  backend_add_default_params_to_request(body);
  backend_add_payload(body);
  body["linked_type"] = provider_name;
  body["linked_id"] = user_id;
  body["linked_token"] = text_or_json_null(token);
  body["linked_auth_data"] = text_or_json_null(auth_data);
  // Drops the local copies before the long wait for the server; the body itself is handed over to
  // backend_post.
  token.reset();
  auth_data.reset();
  engine::HttpResponse response;
  co_await backend_post("link", std::move(body), SYNC_TIMEOUT_SECONDS, response);

  if (const auto error = backend_transport_error(response)) {
    backend_log_error("", *error, false);
    Log::info("[backend]         social login operation failed");
    notice(1);
    auto [e, d, s] = failed_link(*error, BackendHttpStatus::HTTP_ERROR, false);
    backend_report(n, false, e, d, s);
    co_return;
  }
  const BackendAnswer answer = backend_parse_sync_answer(response.body_text());
  if (answer.status == BackendHttpStatus::HTTP_ERROR) {
    backend_log_error("", *answer.error, true);
    Log::info("[backend]         social login operation failed");
    notice(1);
    auto [e, d, s] = failed_link(answer.error, BackendHttpStatus::HTTP_ERROR, false);
    backend_report(n, false, e, d, s);
    co_return;
  }
  // A link knows just two good outcomes. Statuses that a sync handles separately, such as
  // VERSION_CONFLICT, end here as an ordinary failure.
  if (!answer.success ||
      (answer.status != BackendHttpStatus::OK && answer.status != BackendHttpStatus::CLIENT_SWITCHED)) {
    Log::info("[backend]         social login operation failed");
    notice(1);
    auto [e, d, s] = failed_link(std::nullopt, BackendHttpStatus::OK, false);
    backend_report(n, false, e, d, s);
    co_return;
  }
  backend_log_answer(answer);
  const Value data = answer.data ? std::move(*answer.data) : Value::object();
  // Runs before the sign-outs below, so the save of the player switched to is already in place
  // when the other providers are dropped.
  backend_maybe_received_new_data(data, linked_type, user_id);
  if (answer.status == BackendHttpStatus::CLIENT_SWITCHED) {
    for (const Provider other : other_providers(linked_type)) shell.social_logout(other);
    m.ds.save(true);
  }
  auto [e, d, s] = failed_link(std::nullopt, BackendHttpStatus::OK, false);
  backend_report(n, true, e, d, s);
  // With a reload pending the success notice is left out, because backend_op reloads as soon as
  // this task has ended.
  if (!bv_ns.needs_reload) notice(2);
}

engine::Task MainBackend::backend_delete_account(std::shared_ptr<ReleaseOnce> input_lock) {
  const int32_t n = bv_ns.request_index - 1;
  Main& m = main();
  BackendShell& shell = *bv_ns.shell;
  // Each exit of this task has to run this once, or the input would stay blocked. A lock passed in
  // is released; without one the input is enabled directly.
  const auto enable_input = [&] {
    if (input_lock) {
      input_lock->release();
    } else {
      m.input_enable_all();
    }
  };
  Log::info("[backend]     delete_account");
  Value body = Value::object();
  // Only the identifying fields are sent; the save itself is not needed to delete the account.
  backend_add_default_params_to_request(body);
  engine::HttpResponse response;
  co_await backend_post("delete_account", std::move(body), SYNC_TIMEOUT_SECONDS, response);

  if (const auto error = backend_transport_error(response)) {
    backend_log_error("        ", *error, false);
    enable_input();
    backend_report(n, false, *error, nullptr, BackendHttpStatus::HTTP_ERROR);
    co_return;
  }
  const BackendAnswer answer = backend_parse_answer(response.body_text());
  if (answer.status == BackendHttpStatus::HTTP_ERROR) {
    backend_log_error("        ", *answer.error, true);
  } else {
    backend_log_answer(answer);
  }
  if (!answer.success) {
    enable_input();
    backend_report(n, false, answer.error, nullptr, answer.status);
    co_return;
  }
  PopupGenericOpenOptions options;
  std::weak_ptr<BackendShell> weak_shell = bv_ns.shell;
  options.confirm_func = [weak_shell] {
    if (auto s = weak_shell.lock()) s->popup_close_top();
  };
  shell.popup_generic_open(std::move(options), PopupSubID::AccountDeletionSuccess);
  // Input has to return before the wait below, since the player closes the popup by hand.
  enable_input();
  while (shell.popup_any_open_or_queued()) co_await engine::next_frame();
  // The local save goes only after the server has confirmed the deletion and the popups are
  // closed; a failed request leaves it untouched.
  m.ds.reset();
  bv_ns.needs_reload = true;
  backend_report(n, true, std::nullopt, nullptr, answer.status);
}

}  // namespace Tovu
