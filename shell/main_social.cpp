/*
 * Puts the sign-in providers behind one callback that receives success, cancelled and an optional
 * record. A Google request runs as a frame task that polls a shared answer, while a Facebook
 * request parks its callback in fbv_ns until the service replies. Both reach their service through
 * an accessor that creates it on first use, so a different service has to be installed before
 * that. Signing out of either also clears the stored id in the device's account data and saves.
 * The Facebook start-up task idles until fb_service_start has run and the service has reported
 * back.
 */
#include "shell/main_social.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

const char* true_false(bool b) { return b ? "True" : "False"; }

// Null until the save data and its client-only part exist; callers then treat the player as having
// no stored id and skip the save. The pointer leads into ds.data, so fetch it again after a frame
// wait instead of keeping it.
Data::ClientOnlyData::AccountData* device_account(Main& m) {
  if (!m.ds.data || !m.ds.data->client_only_data) return nullptr;
  return &m.ds.data->client_only_data->account;
}

// The main object owns the task, so a reload, which stops that object's tasks, also ends a sign-in
// that is still waiting, and its callback then does not run.
void start_task(Main& m, engine::Task task, const char* name) {
  engine::Engine::current().scheduler().start(std::move(task), &m, name);
}

}  // namespace

Main& MainSocial::main() { return static_cast<Main&>(*this); }

// A service already placed in gv_ns.service is kept. The returned reference is valid until that
// pointer is replaced.
engine::SocialSignIn& MainSocial::google_service() {
  if (!gv_ns.service) gv_ns.service = std::make_shared<engine::UnavailableSignIn>();
  return *gv_ns.service;
}

engine::SocialSignIn& MainSocial::fb_service() {
  if (!fbv_ns.service) fbv_ns.service = std::make_shared<engine::UnavailableSignIn>();
  return *fbv_ns.service;
}

// ---------------------------------------------------------------- Apple

void MainSocial::apple_init_once() { Log::info("[apple-signin] init_once"); }

bool MainSocial::apple_is_supported() {
  Log::info("[apple-signin] is_supported");
  return false;
}

void MainSocial::apple_is_logged_in(IsLoggedInCallback cb) {
  Log::info("[apple-signin] is_logged_in");
  Log::info("[apple-signin]     false");
  if (cb) cb(false);
}

void MainSocial::apple_login(LoginCallback cb) {
  Log::info("[apple-signin] login");
  // Dropped before the attempt, so a failed sign-in leaves no older record behind.
  apv_ns.apple_login_data.reset();
  // The lambda captures nothing and takes what it needs as parameters: those live in the
  // coroutine's frame, while captures would live in the closure, which is gone when apple_login
  // returns.
  auto co = [](MainSocial& self, LoginCallback cb) -> engine::Task {
    Log::info(std::string("[apple-signin] login_co (Another operation is in progress: ") +
              true_false(self.apv_ns.in_progress) + ")");
    Log::warning("[apple-signin]         failure: Wrong Platform");
    if (cb) cb(false, false, std::nullopt);
    co_return;
  };
  start_task(main(), co(*this, std::move(cb)), "apple_login_co");
}

// Takes no callback, so the failure shows in the log alone.
engine::Task MainSocial::apple_attempt_quick_login_co() {
  Log::info("[apple-signin] attempt_quick_login_co");
  Log::warning("[apple-signin]         failure: Wrong Platform");
  co_return;
}

void MainSocial::apple_get_login_data(const std::string& apple_uid) {
  Log::info("[apple-signin] get_login_data. apple_uid: " + apple_uid);
}

void MainSocial::apple_logout() { Log::info("[apple-signin] logout"); }

// ---------------------------------------------------------------- Google

void MainSocial::google_init_once() {
  Log::info("[google-signin] init_once");
  // The desktop's service needs no client identifier and logs nothing of its own.
  google_service().start({});
  google_is_logged_in({});
}

void MainSocial::google_login(LoginCallback cb) {
  Log::info("[google-signin] login");
  // Must be empty before the task runs: google_login_co reads a record present after the silent
  // attempt as that attempt's success, and an old one would skip the interactive sign-in.
  gv_ns.google_login_data.reset();
  start_task(main(), google_login_co(std::move(cb)), "google_login_co");
}

engine::Task MainSocial::google_login_co(LoginCallback cb) {
  Log::info("[google-signin] login_co");
  while (gv_ns.in_progress) co_await engine::next_frame();
  {
    engine::Task silent = google_login_helper(true, true, {});
    co_await silent;
  }
  if (gv_ns.google_login_data) {
    if (cb) cb(true, false, gv_ns.google_login_data);
    co_return;
  }
  {
    engine::Task interactive = google_login_helper(false, true, {});
    co_await interactive;
  }
  const bool ok = gv_ns.google_login_data.has_value();
  // The helper passes on no more than whether a record exists, so a sign-in the player cancelled
  // arrives here as a plain failure with cancelled false.
  if (cb) cb(ok, false, ok ? gv_ns.google_login_data : std::nullopt);
}

// Sends one request, waits a frame at a time for the reply and leaves its result in
// gv_ns.google_login_data, which google_login_co reads afterwards. There is no timeout: a service
// that does not answer keeps this task waiting.
engine::Task MainSocial::google_login_helper(bool is_silent, bool enable_server_auth, std::function<void(bool)> cb) {
  Log::info(std::string("[google-signin] login_helper is_silent: ") + true_false(is_silent) +
            " enable_server_auth: " + true_false(enable_server_auth));
  struct Answer {
    bool done = false;
    engine::SocialSignIn::Result result;
  };
  // Shared with the service's callback, so a reply that comes after this task was stopped still
  // writes to live memory.
  auto answer = std::make_shared<Answer>();
  google_service().sign_in({.silent = is_silent, .server_auth = enable_server_auth},
                           [answer](const engine::SocialSignIn::Result& r) {
                             // The first reply counts; a later one must not change the result
                             // while the task is reading it.
                             if (answer->done) return;
                             answer->done = true;
                             answer->result = r;
                           });
  while (!answer->done) co_await engine::next_frame();
  const engine::SocialSignIn::Result& r = answer->result;
  // A success without a user id is treated as a failure, because the record would have nothing to
  // link.
  if (r.success && !r.user_id.empty()) {
    LoginRecord record;
    record.provider = Provider::google;
    record.uid = r.user_id;
    record.token = r.identity_token;
    record.fields = Value::object();
    record.fields["uid"] = r.user_id;
    record.fields["access_token"] = r.access_token;
    record.fields["server_auth_code"] = r.server_auth_code;
    record.fields["user_token"] = r.identity_token;
    gv_ns.google_login_data = std::move(record);
    // Removes the tokens from the shared answer, which the service's callback may keep alive. r
    // refers to this same object, so nothing can be read through it from here on.
    answer->result = {};
    Log::info("[google-signin]     true");
    if (cb) cb(true);
  } else {
    answer->result = {};
    Log::info("[google-signin]     false");
    if (cb) cb(false);
  }
}

// Looks at the stored id, not at the service or the last login record. A successful google_login
// alone does not change the answer; google_uid has to be stored first, and an empty text counts as
// signed out.
void MainSocial::google_is_logged_in(IsLoggedInCallback cb) {
  Log::info("[google-signin] is_logged_in");
  const Data::ClientOnlyData::AccountData* account = device_account(main());
  const bool in = account && account->google_uid && !account->google_uid->empty();
  if (cb) cb(in);
}

void MainSocial::google_logout() {
  google_service().sign_out();
  if (Data::ClientOnlyData::AccountData* account = device_account(main())) {
    // The id and its sent flag are reset together, so an id stored later does not start out marked
    // as sent.
    account->google_uid = std::nullopt;
    account->google_uid_sent = false;
    main().ds.save(true);
  }
  Log::info("[google-signin] logout");
}

// ---------------------------------------------------------------- Facebook

void MainSocial::fb_init_once() {
  Log::info("[fb-signin] init_once");
  start_task(main(), fb_init_once_co(), "fb_init_once_co");
}

engine::Task MainSocial::fb_init_once_co() {
  Log::info(std::string("[fb-signin] init_once_co fbv_ns.initialization_completed(b): ") +
            true_false(fbv_ns.initialization_completed));
  while (!fbv_ns.initialization_completed) co_await engine::next_frame();
  Log::info(std::string("[fb-signin] init_once_co fbv_ns.initialization_completed(a): ") +
            true_false(fbv_ns.initialization_completed));
  // Called for its side effect: if the service holds no session, this signs out and clears the
  // stored Facebook id.
  fb_is_logged_in({});
}

void MainSocial::fb_service_start() {
  fb_service().start([this] { fbv_ns.initialization_completed = true; });
}

void MainSocial::fb_login(LoginCallback cb) {
  Log::info("[fb-signin] login");
  // Stored before the request, so a service that answers from inside sign_in already finds it.
  fbv_ns.cb = std::move(cb);
  fb_service().sign_in({}, [this](const engine::SocialSignIn::Result& r) { fb_login_callback(r); });
}

void MainSocial::fb_login_callback(const engine::SocialSignIn::Result& result) {
  // The access token never reaches the log.
  Log::info("[fb-signin] login_callback " + result.error + " " + true_false(result.cancelled));
  // All three must agree: a result flagged as a success that also carries an error text counts as
  // a failure.
  const bool success = result.error.empty() && !result.cancelled && result.success;
  std::optional<LoginRecord> record;
  if (success) {
    LoginRecord r;
    r.provider = Provider::fb;
    r.uid = fb_get_current_user_id();
    if (r.uid.empty()) r.uid = result.user_id;
    r.token = result.access_token;
    r.fields = Value::object();
    r.fields["uid"] = r.uid;
    r.fields["access_token"] = result.access_token;
    r.fields["auth_token"] = "";
    r.fields["nonce"] = "";
    record = std::move(r);
  }
  // Taken out and cleared before the call, so a callback that starts another Facebook sign-in can
  // store its own without losing it, and a repeated answer finds nothing to call.
  LoginCallback cb = std::move(fbv_ns.cb);
  fbv_ns.cb = nullptr;
  if (cb) cb(success, result.cancelled, std::move(record));
}

std::string MainSocial::fb_get_current_user_id() { return fb_service().current_user_id(); }

// Asks the service, unlike the Google test. With no session it also signs out, so a mere query can
// clear the stored id and save.
void MainSocial::fb_is_logged_in(IsLoggedInCallback cb) {
  Log::info("[fb-signin] is_logged_in");
  const bool in = fb_service().signed_in();
  if (!in) fb_logout();
  Log::info(std::string("[fb-signin]     ") + true_false(in));
  if (cb) cb(in);
}

void MainSocial::fb_logout() {
  fb_service().sign_out();
  if (Data::ClientOnlyData::AccountData* account = device_account(main())) {
    // Becomes an empty text where google_uid becomes an empty optional, so a test for a Facebook
    // id has to treat empty text as none.
    account->fb_uid = std::string();
    account->fb_uid_sent = false;
    main().ds.save(true);
  }
  Log::info("[fb-signin] logout");
}

// ---------------------------------------------------------------- by provider

void MainSocial::social_login(Provider provider, LoginCallback cb) {
  switch (provider) {
    case Provider::apple: apple_login(std::move(cb)); return;
    case Provider::fb: fb_login(std::move(cb)); return;
    case Provider::google: google_login(std::move(cb)); return;
    default: break;
  }
  Log::warning("[main] no sign-in provider " + std::string(enum_name(provider)));
  // An unhandled provider still gets its answer, so the caller is not left waiting.
  if (cb) cb(false, false, std::nullopt);
}

void MainSocial::social_logout(Provider provider) {
  switch (provider) {
    case Provider::apple: apple_logout(); break;
    case Provider::fb: fb_logout(); break;
    case Provider::google: google_logout(); break;
    default: break;
  }
}

}  // namespace Tovu
