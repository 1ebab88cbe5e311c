/*
 * Turns game messages into attribution events and passes the client's install data on to
 * analytics. Hub messages run through mmp_milestone_event, which names the event, and mmp_event,
 * which sends it or queues it while mmpv_ns.initialization_completed is false. mmp_init_once sets
 * that flag once its wait is over and then drains the queue. The conversion-data callbacks work
 * apart from the queue and share a saved flag, so install data is reported once.
 */
#include "analytics/main_mmp.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

#ifndef QB_MMP_DEV_KEY
#define QB_MMP_DEV_KEY ""
#endif

namespace Tovu {

using engine::Log;

namespace {

// The whole text must be a number that fits 32 bits. "12" gives 12, while "12a" stops before its
// end, an empty text has no digits and an overflowing one sets ec, so these give none. from_chars
// skips no spaces and takes no leading plus.
std::optional<int32_t> parse_int(std::string_view text) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Trigger (episode, task) and the label its event carries.
struct TaskMilestone {
  int32_t episode;
  int32_t task;
  int32_t label_episode;
  int32_t label_task;
};
// Some neighbouring tasks share a label: completing task 2 of episode 2 matches {2, 2, 2, 1} and
// is sent as task_ep2_1_completed, the same name as task 1. A task without a row sends nothing.
constexpr std::array<TaskMilestone, 29> TASK_MILESTONES{{
    {1, 1, 1, 1}, {1, 2, 1, 2},   {1, 3, 1, 3},   {1, 4, 1, 4},   {1, 5, 1, 5},   {1, 6, 1, 6},
    {1, 7, 1, 7}, {1, 8, 1, 8},   {1, 20, 1, 20}, {1, 21, 1, 21}, {2, 1, 2, 1},   {2, 2, 2, 1},
    {2, 3, 2, 3}, {2, 12, 2, 12}, {2, 37, 2, 37}, {2, 38, 2, 38}, {3, 1, 3, 1},   {3, 2, 3, 1},
    {3, 3, 3, 1}, {3, 4, 3, 4},   {3, 5, 3, 5},   {3, 38, 3, 38}, {3, 39, 3, 39}, {4, 1, 4, 1},
    {4, 2, 4, 1}, {4, 3, 4, 3},   {4, 6, 4, 6},   {4, 39, 4, 39}, {4, 40, 4, 40},
}};
constexpr std::array<int32_t, 20> LEVEL_MILESTONES{1,  2,  3,  4,  5,   6,   7,   8,   9,   10,
                                                   20, 30, 40, 50, 100, 150, 200, 250, 300, 350};

float seconds_since_launch(int64_t msecs) { return static_cast<float>(msecs) / 1000.0f; }

std::string float_text(float value) {
  std::array<char, 32> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

MainMMP::MainMMP() { listener_.owner = this; }

// The cast holds only while the object is the MainMMP part of a Main, so this class must not be
// created on its own and then used.
Main& MainMMP::main() { return static_cast<Main&>(*this); }

// A coroutine that spans many frames; client_id is taken by value so that the coroutine's frame
// owns its copy however late the body runs.
engine::Task MainMMP::mmp_init_once(std::string client_id) {
  Main& m = main();
  // Subscribed before the wait, so milestones reached in the meantime already go to mmp_event and
  // are queued.
  m.mhub_sub({}, {this, "mmp_mhub_listener", [this](const MHubMessage& message) { mmp_mhub_listener(message); }});
  engine::AttributionClient& client = engine::AttributionClient::current();
  client.set_debug(false);
  client.init(QB_MMP_DEV_KEY, std::nullopt, &listener_);
  client.set_customer_user_id(client_id);
  // Checked once a frame. The order matters: the data pointer is tested before it is read, and the
  // tracking status is asked for only once the permission is given. The time test is strict, so
  // 60000 ms still waits and 60500 ms passes.
  const auto may_start = [&m, this] {
    return m.ds.data && m.ds.data->settings.gdpr_permission && mmp_get_tracking_auth_status() != 0 &&
           seconds_since_launch(Util::msecs_since_launch()) > 60.0f;
  };
  while (!may_start()) co_await engine::next_frame();
  const int64_t msecs = Util::msecs_since_launch();
  Log::info("[mmp] Started, seconds from launch: " + float_text(seconds_since_launch(msecs)));
  m.analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage::MMP_STARTED, msecs);
  client.start();
  if (!m.ds.data) co_return;
  if (!m.ds.data->client_only_data) m.ds.data->client_only_data.emplace();
  auto& account = m.ds.data->client_only_data->account;
  // A stored id is kept; the client is asked only when there is none, and the answer is saved so
  // that later launches find it.
  if (!account.mmp_device_id || account.mmp_device_id->empty()) {
    account.mmp_device_id = mmp_get_device_id();
    m.ds.save(false);
  }
  // The answer may arrive at a later time, so the data is looked up and tested again instead of
  // keeping the account reference from above. The mapping is sent again here because gps_adid is
  // known only now.
  client.request_advertising_id([this](const std::string& id, bool, const std::string&) {
    Main& mm = main();
    if (!mm.ds.data || !mm.ds.data->client_only_data) return;
    mm.ds.data->client_only_data->account.gps_adid = id;
    mm.analytics_id_mapping();
    mm.ds.save(false);
  });
  m.analytics_id_mapping();
  // Must come before the drain: mmp_event reads this flag and would otherwise put each queued
  // event back in the queue.
  mmpv_ns.initialization_completed = true;
  if (mmpv_ns.queued_events) {
    // The events are moved to a local list first, so the loop does not walk a vector that
    // mmp_event could append to. The clear leaves the moved-from vector surely empty, which
    // mmp_state_json then reports as 0.
    auto queued = std::move(*mmpv_ns.queued_events);
    mmpv_ns.queued_events->clear();
    for (auto& e : queued) mmp_event(e.name, std::move(e.parameters));
  }
}

void MainMMP::mmp_event(const std::string& name, std::optional<std::map<std::string, std::string>> parameters) {
  if (!mmpv_ns.initialization_completed) {
    if (!mmpv_ns.queued_events) mmpv_ns.queued_events.emplace();
    mmpv_ns.queued_events->push_back({name, std::move(parameters)});
    return;
  }
  engine::AttributionClient::current().send_event(name, parameters);
  Log::info("[mmp] Event: " + name);
  // Kept only for mmp_state_json. The 21st name pushes out the first.
  mmpv_ns.sent_names.push_back(name);
  while (mmpv_ns.sent_names.size() > MMPVarsNonSerializable::MAX_SENT_NAMES) mmpv_ns.sent_names.pop_front();
}

std::string MainMMP::mmp_revenue_text(double amount) {
  std::array<char, 64> buffer{};
  // to_chars ignores the locale: the separator is always ".".
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount);
  return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

void MainMMP::mmp_send_purchase_event(double amount, const std::string& iso_currency) {
  mmp_event("af_purchase", std::map<std::string, std::string>{{"af_currency", iso_currency},
                                                              {"af_revenue", mmp_revenue_text(amount)}});
}

// Depends on the message alone, so it can be called without a started client. A missing category
// or id is read as an empty text, which matches none of the cases below.
std::optional<std::string> MainMMP::mmp_milestone_event(const MHubMessage& message) {
  const std::string_view category = message.category ? std::string_view(*message.category) : std::string_view();
  const std::string_view id = message.id ? std::string_view(*message.id) : std::string_view();
  switch (message.type) {
    case MHubMessageType::Puzzle: {
      if (category != "Success") return std::nullopt;
      const auto level = parse_int(id);
      if (!level) return std::nullopt;
      for (const int32_t l : LEVEL_MILESTONES) {
        if (l == *level) return "level_" + std::to_string(l) + "_completed";
      }
      return std::nullopt;
    }
    case MHubMessageType::Episode: {
      if (category == "Completed") {
        const auto episode = parse_int(id);
        if (episode && *episode >= 1 && *episode <= 4) return "episode_" + std::to_string(*episode) + "_completed";
        return std::nullopt;
      }
      if (category != "Task_Completed") return std::nullopt;
      // The id is split at the first dash: "2-12" gives episode 2 and task 12. In "2-3-4" the task
      // part is "3-4", which parse_int refuses.
      const size_t dash = id.find('-');
      if (dash == std::string_view::npos) return std::nullopt;
      const auto episode = parse_int(id.substr(0, dash));
      const auto task = parse_int(id.substr(dash + 1));
      if (!episode || !task) return std::nullopt;
      for (const auto& t : TASK_MILESTONES) {
        if (t.episode == *episode && t.task == *task) {
          return "task_ep" + std::to_string(t.label_episode) + "_" + std::to_string(t.label_task) + "_completed";
        }
      }
      return std::nullopt;
    }
    case MHubMessageType::Tutorial:
      if (category == "Completed" && id == "14") return std::string("dailygift_tutorial_complete");
      return std::nullopt;
    case MHubMessageType::Virtual_Purchase: {
      // For this message type the category holds the currency's enum value as text, so renumbering
      // GameCurrency on the sending side must go with this one.
      const auto currency = parse_int(category);
      if (currency && *currency == static_cast<int32_t>(GameCurrency::Gems)) return std::string("diamond_spend");
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

void MainMMP::mmp_mhub_listener(const MHubMessage& message) {
  if (auto name = mmp_milestone_event(message)) mmp_event(*name, std::nullopt);
}

std::string MainMMP::mmp_get_device_id() { return engine::AttributionClient::current().get_device_id(); }

int32_t MainMMP::mmp_get_tracking_auth_status() {
  const int32_t now = Util::time_unix();
  auto& v = mmpv_ns;
  // Callers may ask every frame, so the client is asked at most once in a given second. With
  // last_call_ut at 100, a call at 100 returns the stored value and a call at 101 asks again,
  // since 1 < 1 is false. Zero means not asked yet.
  if (v.last_call_ut > 0 && static_cast<int64_t>(now) - v.last_call_ut <
                                MMPVarsNonSerializable::TRACKING_AUTH_STATUS_ALLOWED_CALL_INTERVAL_IN_SECS) {
    return v.tracking_auth_status_last_value;
  }
  v.last_call_ut = now;
  v.tracking_auth_status_last_value = engine::AttributionClient::current().tracking_authorization_status();
  return v.tracking_auth_status_last_value;
}

namespace {
// A free function with the callback by value, so the task's frame owns it after the caller has
// returned. Calling an empty std::function would throw, hence the test.
engine::Task tracking_auth_consent_co(MainMMP& mmp, std::function<void(int32_t)> callback) {
  if (callback) callback(mmp.mmp_get_tracking_auth_status());
  co_return;
}
}  // namespace

void MainMMP::mmp_get_tracking_auth_consent(std::function<void(int32_t)> callback) {
  engine::Engine::current().scheduler().start(tracking_auth_consent_co(*this, std::move(callback)), &main(),
                                              "mmp_get_tracking_auth_consent");
}

void MainMMP::mmp_set_device_pn_token(const std::string& token) {
  engine::AttributionClient::current().update_uninstall_token(token);
}

void MainMMP::mmp_on_conversion_data_success(const std::string& raw) {
  Main& m = main();
  // Success and failure share this flag, so whichever notice comes first is reported and later
  // ones are dropped, also in later launches once the flag is saved.
  if (!m.ds.data || m.ds.data->mmp_data.ua_data_sent) return;
  Value map = Value::object();
  // When the raw text cannot be turned into a map, the report still goes out with the raw text and
  // an empty object.
  if (const auto parsed = engine::AttributionClient::current().conversion_data_to_map(raw)) {
    for (const auto& [key, value] : *parsed) map[key] = value;
  }
  const int64_t msecs = Util::msecs_since_launch();
  m.analytics_mmp_ua_success(raw, map, msecs);
  m.analytics_app_launch(MainVars::AnalyticsAppLaunchStage::MMP_UA_RECEIVED_SUCCESS, msecs);
  m.ds.data->mmp_data.ua_data_sent = true;
  m.ds.save(false);
}

void MainMMP::mmp_on_conversion_data_fail(const std::string& error) {
  Main& m = main();
  if (!m.ds.data || m.ds.data->mmp_data.ua_data_sent) return;
  const int64_t msecs = Util::msecs_since_launch();
  m.analytics_mmp_ua_fail(error, msecs);
  m.analytics_app_launch(MainVars::AnalyticsAppLaunchStage::MMP_UA_RECEIVED_FAIL, msecs);
  m.ds.data->mmp_data.ua_data_sent = true;
  m.ds.save(false);
}

void MainMMP::mmp_on_app_open_attribution(const std::string&) {}

void MainMMP::mmp_on_app_open_attribution_failure(const std::string&) {}

Value MainMMP::mmp_state_json() const {
  Value j = Value::object();
  j["started"] = mmpv_ns.initialization_completed;
  // Reads 0 both before the first event is queued and after the drain.
  j["queued"] = mmpv_ns.queued_events ? static_cast<int32_t>(mmpv_ns.queued_events->size()) : 0;
  Value sent = Value::array();
  for (const auto& name : mmpv_ns.sent_names) sent.push_back(name);
  j["sent"] = std::move(sent);
  return j;
}

}  // namespace Tovu
