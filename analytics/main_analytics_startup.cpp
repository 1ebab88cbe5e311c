// Analytics start-up, the services start behind the network gate, identifier
// mapping, launch stages, forwarded engine errors and the install-attribution events.

#include <string>

#include "analytics/main_analytics.h"
#include "core/enum_names.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/analytics_data_privacy.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new stage. A value outside the enum falls through to "UNKNOWN".
const char* launch_stage_name(MainVars::AnalyticsAppLaunchStage stage) {
  using S = MainVars::AnalyticsAppLaunchStage;
  switch (stage) {
    case S::LAUNCH: return "LAUNCH";
    case S::MAIN_AWAKE_S: return "MAIN_AWAKE_S";
    case S::MAIN_AWAKE_E: return "MAIN_AWAKE_E";
    case S::MAIN_START: return "MAIN_START";
    case S::SCREEN_APP_LAUNCH_S: return "SCREEN_APP_LAUNCH_S";
    case S::POPUP_GDPR_S: return "POPUP_GDPR_S";
    case S::POPUP_GDPR_E: return "POPUP_GDPR_E";
    case S::POPUP_ATT_S: return "POPUP_ATT_S";
    case S::POPUP_ATT_E: return "POPUP_ATT_E";
    case S::POPUP_MIGRATION_S: return "POPUP_MIGRATION_S";
    case S::POPUP_MIGRATION_E: return "POPUP_MIGRATION_E";
    case S::MMP_STARTED: return "MMP_STARTED";
    case S::MMP_UA_RECEIVED_SUCCESS: return "MMP_UA_RECEIVED_SUCCESS";
    case S::MMP_UA_RECEIVED_FAIL: return "MMP_UA_RECEIVED_FAIL";
    case S::SCREEN_APP_LAUNCH_OPEN_ANIM_S: return "SCREEN_APP_LAUNCH_OPEN_ANIM_S";
    case S::SCREEN_APP_LAUNCH_OPEN_ANIM_E: return "SCREEN_APP_LAUNCH_OPEN_ANIM_E";
    case S::SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_S: return "SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_S";
    case S::SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_E: return "SCREEN_APP_LAUNCH_ASSET_BUNDLE_DOWNLOAD_E";
    case S::SCREEN_APP_LAUNCH_CLOSE_ANIM_S: return "SCREEN_APP_LAUNCH_CLOSE_ANIM_S";
    case S::SCREEN_APP_LAUNCH_CLOSE_ANIM_E: return "SCREEN_APP_LAUNCH_CLOSE_ANIM_E";
    case S::SCREEN_APP_LAUNCH_INTRO_S: return "SCREEN_APP_LAUNCH_INTRO_S";
    case S::SCREEN_APP_LAUNCH_INTRO_E: return "SCREEN_APP_LAUNCH_INTRO_E";
    case S::SCREEN_APP_LAUNCH_E: return "SCREEN_APP_LAUNCH_E";
  }
  return "UNKNOWN";
}

}  // namespace

// Resets the session's analytics state and loads the events before starting the service task,
// which may then wait many frames for permission.
void MainAnalytics::analytics_init_once() {
  av_ns.popups.clear();
  av_ns.screens.clear();
  // Stays false until the task started below has passed the gate and seen fbv_ns report its
  // initialization as completed.
  av_ns.third_party_sdks_initialized = false;
  analytics_load_or_init_events();
  engine::Engine::current().scheduler().start(analytics_start_3rd_party_analytics(), &main(),
                                              "analytics_start_3rd_party_analytics");
}

// Runs as a coroutine that yields a frame at a time, so waiting for the player's consent does not
// block the game. Nothing below the first wait runs until the gate opens.
engine::Task MainAnalytics::analytics_start_3rd_party_analytics() {
  Main& m = main();
  // Evaluated anew each frame, since save data, permission and tracking status can all arrive
  // later. The data is tested first because the settings are reached through it.
  const auto gate_open = [&m] {
    return m.ds.data && m.ds.data->settings.gdpr_permission && m.mmp_get_tracking_auth_status() != 0;
  };
  while (!gate_open()) co_await engine::next_frame();
  // Data collection is resumed only behind the gate; moving this call above the wait would start
  // it without the permission.
  engine::AnalyticsDataPrivacy::UserHasOptedIntoDataCollection_LetsResumeAnalyticsInitialization();
  // Started as a task of its own and not awaited, so the lines below do not depend on it having
  // finished.
  engine::Engine::current().scheduler().start(m.mmp_init_once(m.ds.data->get_client_id()), &m, "mmp_init_once");
  m.fb_start_app_events();
  analytics_id_mapping();
  while (!m.fbv_ns.initialization_completed) co_await engine::next_frame();
  av_ns.third_party_sdks_initialized = true;
}

// Sends the identifiers when at least one usable identifier has not been sent before. If a push
// token turns up after an earlier mapping, its flag alone triggers a new event, and that event
// carries all the identifiers again.
void MainAnalytics::analytics_id_mapping() {
  Main& m = main();
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  // This call has to come before the check below, because it creates the record that the check
  // looks for.
  const std::string device_id = data.get_device_id();
  // get_device_id made the device-local record.
  if (!data.client_only_data) return;
  auto& ids = data.client_only_data->account;
  bool changed = false;
  // An absent or empty identifier leaves its flag untouched, so it can still trigger an event once
  // it has a value. A flag that is already set is never counted as a change.
  const auto mark = [&changed](const std::optional<std::string>& value, bool& sent) {
    if (sent || !value || value->empty()) return;
    sent = true;
    changed = true;
  };
  mark(device_id, ids.device_id_sent);
  mark(ids.mmp_device_id, ids.mmp_device_id_sent);
  mark(ids.idfa, ids.idfa_sent);
  mark(ids.idfv, ids.idfv_sent);
  mark(ids.gps_adid, ids.gps_adid_sent);
  mark(ids.push_token, ids.push_token_sent);
  mark(ids.fb_uid, ids.fb_uid_sent);
  mark(ids.apple_uid, ids.apple_uid_sent);
  mark(ids.google_uid, ids.google_uid_sent);
  // The flags were set in the saved record just above, so a second call with the same identifiers
  // ends here without an event.
  if (!changed) return;
  // Missing and empty identifiers become null, so the event has the same keys whichever of them
  // are known.
  const auto text = [](const std::optional<std::string>& s) { return s && !s->empty() ? Value(*s) : Value(); };
  Value p = analytics_prepare_user_properties();
  p["tovu_device_id"] = device_id;
  p["fb_uid"] = text(ids.fb_uid);
  p["apple_uid"] = text(ids.apple_uid);
  p["google_uid"] = text(ids.google_uid);
  p["mmp_device_id"] = text(ids.mmp_device_id);
  p["idfa"] = text(ids.idfa);
  p["idfv"] = text(ids.idfv);
  p["gps_adid"] = text(ids.gps_adid);
  p["pn_token"] = text(ids.push_token);
  analytics_send_event("id_mapping", p);
}

void MainAnalytics::analytics_app_launch(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs_since_launch) {
  // The attribution-tracking prompt stages belong to a platform with that prompt.
  if (stage == MainVars::AnalyticsAppLaunchStage::POPUP_ATT_S ||
      stage == MainVars::AnalyticsAppLaunchStage::POPUP_ATT_E)
    return;
  Log::info(std::string("[app-launch] ") + launch_stage_name(stage));
  // The stage is recorded even before save data exists; only the event below needs the data.
  main().main_vars_ns.launch_stages.emplace_back(stage, msecs_since_launch);
  if (!main().ds.data) return;
  Value p = analytics_prepare_user_properties();
  // The event carries the stage's number and the log its name, so changing an enumerator's value
  // changes what is sent.
  p["stage"] = static_cast<int32_t>(stage);
  p["msecs_since_launch"] = msecs_since_launch;
  analytics_send_event("app_launch", p);
}

void MainAnalytics::analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs_since_launch) {
  analytics_app_launch(stage, msecs_since_launch);
}

void MainAnalytics::analytics_log(engine::LogLevel type, const std::string& message, const std::string& stack_trace) {
  // Preparing the user properties may itself log an error, which would come back into this method.
  // The flag drops such a nested call and so prevents endless recursion.
  if (!main().ds.data || in_analytics_log_) return;
  in_analytics_log_ = true;
  Value p = analytics_prepare_user_properties();
  // Cleared as soon as the properties are ready, so the guard covers only that step and not the
  // sending.
  in_analytics_log_ = false;
  // Every type other than Error and Warning is reported as "Exception".
  const char* name = type == engine::LogLevel::Error     ? "Error"
                     : type == engine::LogLevel::Warning ? "Warning"
                                                         : "Exception";
  p["log_type"] = name;
  p["log_message"] = message;
  p["log_stack_trace"] = stack_trace;
  analytics_send_event("log", p);
}

void MainAnalytics::analytics_message_log(engine::LogLevel type, const std::string& message,
                                          const std::string& stack_trace) {
  const auto* engine = engine::Engine::current_or_null();
  // Messages are dropped only when a running engine says it is in the editing environment; without
  // an engine they are passed on.
  if (engine && engine->editing_environment()) return;
  analytics_log(type, message, stack_trace);
}

void MainAnalytics::analytics_mmp_ua_success(const std::string& raw, const Value& conversion_data,
                                             int64_t msecs_since_launch) {
  // The data is sent twice, as the raw text and as the parsed value.
  Value p = analytics_prepare_user_properties();
  p["success"] = true;
  p["raw_conversion_data"] = raw;
  p["conversion_data"] = conversion_data;
  p["msecs_since_launch"] = msecs_since_launch;
  analytics_send_event("mmp_ua", p);
}

void MainAnalytics::analytics_mmp_ua_fail(const std::string& error, int64_t msecs_since_launch) {
  Value p = analytics_prepare_user_properties();
  // Success and failure share the event name "mmp_ua", so this key is what separates them; a
  // failure carries an error text in place of the conversion data.
  p["success"] = false;
  p["error"] = error;
  p["msecs_since_launch"] = msecs_since_launch;
  analytics_send_event("mmp_ua", p);
}

void MainAnalytics::analytics_message_mmp_ua_success(const std::string& raw, const Value& conversion_data,
                                                     int64_t msecs_since_launch) {
  analytics_mmp_ua_success(raw, conversion_data, msecs_since_launch);
}

void MainAnalytics::analytics_message_mmp_ua_fail(const std::string& error, int64_t msecs_since_launch) {
  analytics_mmp_ua_fail(error, msecs_since_launch);
}

}  // namespace Tovu
