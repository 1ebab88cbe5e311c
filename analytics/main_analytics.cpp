/*
 * Builds the property map that events start from and keeps the store of older event records in
 * events.json. analytics_prepare_user_properties gathers device, save, session and live-event
 * state into one map through analytics_fill_common_properties, which calls the two list builders
 * for "events" and "events_new". A failure on that path is logged and costs the keys not yet
 * written, not the event. The store half must run with the save loaded: it reads events.json, or
 * else moves the records held in the save into it, and clears the save's copy only after the write
 * succeeded.
 */
#include "analytics/main_analytics.h"

#include <exception>
#include <string>

#include "core/util_device.h"
#include "core/util_files.h"
#include "core/util_services.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/main.h"
#include "shell/preloader.h"

namespace Tovu {

using engine::Log;

// The cast holds only because the object is always the MainAnalytics base part of a Main; a
// MainAnalytics created on its own must not call this.
Main& MainAnalytics::main() { return static_cast<Main&>(*this); }
const Main& MainAnalytics::main() const { return static_cast<const Main&>(*this); }

// Records.

namespace {

// An empty optional becomes a null value, so the key is still present in the map and a reader can
// tell "no text" from an empty text.
Value opt_text(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

}  // namespace

Value MainAnalytics::AnalyticsEvent::to_value() const {
  Value v = Value::object();
  v["id"] = id;
  v["stage"] = stage;
  v["percentage"] = percentage;
  v["progression"] = progression;
  v["progression_at_last_level_start"] = progression_at_last_level_start;
  v["stage_at_last_level_start"] = stage_at_last_level_start;
  v["stage_target"] = stage_target;
  v["completion_target"] = completion_target;
  v["custom"] = custom ? *custom : Value();
  return v;
}

// Every key is written for every event. For events that are not team based the team keys carry the
// struct defaults: null id, zeros and false.
Value MainAnalytics::AnalyticsEventNew::to_value() const {
  Value v = Value::object();
  v["id"] = id;
  v["type_id"] = type_id;
  v["entry_claim_state"] = entry_claim_state;
  v["completion_claim_state"] = completion_claim_state;
  v["end_date_ut"] = end_date_ut;
  v["start_date_ut"] = start_date_ut;
  v["group_creation_date_ut"] = group_creation_date_ut;
  v["initial_level"] = initial_level;
  v["rank"] = rank;
  v["score"] = score;
  v["state"] = state;
  v["run_id"] = opt_text(run_id);
  v["group_id"] = opt_text(group_id);
  v["bucket_index"] = bucket_index;
  v["is_completed"] = is_completed;
  v["team_id"] = opt_text(team_id);
  v["team_player_score"] = team_player_score;
  v["team_player_rank"] = team_player_rank;
  v["team_size"] = team_size;
  v["team_is_closed"] = team_is_closed;
  v["team_required_level"] = team_required_level;
  v["team_player_member_type"] = team_player_member_type;
  return v;
}

Value MainAnalytics::AnalyticsShowroomItem::to_value() const {
  return Value{{"id", id}, {"rarity", rarity}, {"style", style}, {"cost", cost}};
}

namespace {

// A missing key and an explicit null both read as no text. Any other kind throws with the key in
// the message, which ends the reading of the whole record.
std::optional<std::string> read_opt_text(const Value& v, const char* key) {
  const auto it = v.find(key);
  if (it == v.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string(key) + ": expected text, found " + it->type_name());
  return it->get<std::string>();
}

// Missing and null read as 0. The test is on the stored kind, so 12 is accepted while 12.0 or "12"
// throws.
int32_t read_int(const Value& v, const char* key) {
  const auto it = v.find(key);
  if (it == v.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + ": expected an integer");
  return it->get<int32_t>();
}

}  // namespace

// Reads one stored record, the counterpart of to_value. The first member of a wrong kind throws,
// so a caller gets a complete record or none; analytics_load_or_init_events relies on that to
// reject a list as a whole.
MainAnalytics::ServerEventFormat MainAnalytics::ServerEventFormat::from_value(const Value& v) {
  if (!v.is_object()) throw std::runtime_error(std::string("event: expected an object, found ") + v.type_name());
  ServerEventFormat e;
  e.hash = read_opt_text(v, "hash");
  e.event_index = read_opt_text(v, "event_index");
  e.event_name = read_opt_text(v, "event_name");
  e.client_id = read_opt_text(v, "client_id");
  e.time_unix = read_int(v, "time_unix");
  e.time_local_unix = read_int(v, "time_local_unix");
  e.app_id = read_opt_text(v, "app_id");
  e.app_version = read_opt_text(v, "app_version");
  e.device_platform = read_int(v, "device_platform");
  e.data = read_opt_text(v, "data");
  return e;
}

Value MainAnalytics::ServerEventFormat::to_value() const {
  Value v = Value::object();
  v["hash"] = opt_text(hash);
  v["event_index"] = opt_text(event_index);
  v["event_name"] = opt_text(event_name);
  v["client_id"] = opt_text(client_id);
  v["time_unix"] = time_unix;
  v["time_local_unix"] = time_local_unix;
  v["app_id"] = opt_text(app_id);
  v["app_version"] = opt_text(app_version);
  v["device_platform"] = device_platform;
  v["data"] = opt_text(data);
  return v;
}

// Common properties.

Value MainAnalytics::analytics_prepare_user_properties(std::optional<Value> props) {
  // A value that is not an object is dropped and a new map is started. Keys the caller put in
  // stay, except where a common key of the same name overwrites them.
  Value p = props && props->is_object() ? std::move(*props) : Value::object();
  try {
    // p is filled in place, so a throw midway keeps what was set before it. If "events" throws,
    // for example, the map has everything up to "dinfo_battery_status" but lacks "events",
    // "events_new", "team" and "life_inbox_amount".
    analytics_fill_common_properties(p);
  } catch (const std::exception& e) {
    Log::exception(std::string("[analytics] common properties: ") + e.what(), "analytics_prepare_user_properties");
  }
  return p;
}

// The order of the assignments matters on failure: whatever stands after a throwing step is
// missing from the event. Steps that can fail are therefore best kept late.
void MainAnalytics::analytics_fill_common_properties(Value& p) {
  Main& m = main();
  // This stops before any key is set, so without a save the event carries only the caller's own
  // properties.
  if (!m.ds.data) throw std::runtime_error("no saved data loaded");
  Data& data = *m.ds.data;
  Data::Analytics& a = data.analytics;
  const engine::DeviceInfo& device = engine::DeviceInfo::current();
  const int32_t now = Util::time_unix();
  // The progress list is indexed by the enum value. A list too short for the type gives level 0
  // instead of a read past its end.
  const auto level_index_of = [&data](Data::LevelProgressType type) {
    const auto i = static_cast<size_t>(type);
    return i < data.level_progress.size() ? data.level_progress[i].index : 0;
  };

  p["lang_code"] = Util::get_language_code();
  p["build_number"] =
      Preloader::instance ? Preloader::instance->build_number : static_cast<int32_t>(device.build_number());
  p["device_type"] = Util::is_device_tablet() ? 2 : 1;
  p["device_os_ver"] = device.operating_system();
  const std::string model = device.device_model();
  p["device_model"] = model == engine::DeviceInfo::NO_DEVICE_ID ? std::string("Unknown") : model;
  p["ios14_conversion_value"] = static_cast<int32_t>(data.conversion_value);
  p["screen_id"] = static_cast<int32_t>(m.pv_ns.active_screen_id);
  const auto& open = m.pv_ns.open_popups;
  // back() on an empty list is undefined, so -1 stands for no open popup in both keys. Otherwise
  // the last entry of the list is reported.
  p["popup_id"] = open.empty() ? -1 : static_cast<int32_t>(open.back().popup_id);
  p["popup_sub_id"] = open.empty() ? -1 : static_cast<int32_t>(open.back().popup_sub_id);
  const int32_t level_index = level_index_of(Data::LevelProgressType::Core);
  p["level_index"] = level_index;
  // The saved assignment is read as it stands: building an event never draws one.
  for (const auto& t : data.ab_test_participations) {
    // Only a level test for the current core level matches, and the first match wins. Without one,
    // the five level test keys are left out of the map, not set to null.
    if (t.type != static_cast<int32_t>(Main::ABTestType::Level) || t.feature_id != level_index) continue;
    p["level_control"] = t.control;
    p["level_curve_group"] = t.curve_group;
    p["level_curve_variant"] = t.curve_variant;
    p["level_variant"] = t.variant_id;
    p["level_version"] = t.level_version;
    break;
  }
  // Kind 4 (endless loop) in Waiting_Level_Completion, Waiting_Entry_Popup or Active.
  p["endless_loop_level_index"] = m.events_get_event_participation_data_if_state_is(4, 26)
                                      ? level_index_of(Data::LevelProgressType::Endless_Loop)
                                      : -1;
  const auto feature = m.ab_test_get_feature_test_participation_data();
  p["feature_ab_test_id"] = feature.ab_test_id;
  p["feature_ab_test_variant_id"] = feature.variant_id;
  p["feature_ab_test_is_control"] = feature.control;
  // Episode 1 and task 0 are what is sent when no episode is current or the save has no entry for
  // it.
  int32_t episode_id = 1;
  int32_t task_id = 0;
  if (m.smv_ns.epd) {
    if (const auto it = data.epd.find(m.smv_ns.epd->id); it != data.epd.end()) {
      episode_id = it->second.id;
      const auto& done = it->second.task_ids_completed;
      // The last completed task is reported, not the one in progress; 0 means none is done yet.
      task_id = done.empty() ? 0 : done.back().task_id;
    }
  }
  p["episode_id"] = episode_id;
  p["task_id"] = task_id;
  // -1 marks unlimited lives, so it must not be read as an amount.
  p["num_lives"] =
      m.timed_vi_is_unlimited_active(GameVirtualItem::Life) ? -1 : data.get_vi_amount(GameVirtualItem::Life);
  p["amount_coins"] = data.get_currency_amount(GameCurrency::Coin);
  p["amount_money"] = data.get_currency_amount(GameCurrency::Money);
  p["amount_diamonds"] = data.get_currency_amount(GameCurrency::Gems);
  for (const char* key : {"event_level_index", "event_level_variant", "event_level_version", "event_level_difficulty",
                          "event_episode_id", "event_task_id"}) {
    p[key] = 0;
  }
  const auto& session = a.session;
  p["session_id"] = opt_text(session.id);
  p["session_source"] = m.nv_ns.is_launched_from_notification ? 2 : 1;
  p["session_index"] = session.index;
  p["extended_session"] = session.extended;
  // The subtraction is done in 64 bits and narrowed afterwards. A device clock set back during the
  // session gives a negative time.
  p["session_time"] = static_cast<int32_t>(static_cast<int64_t>(now) - session.start_time);
  p["install_date"] = a.install_date;
  p["install_version"] = opt_text(a.install_version);
  p["install_build_number"] = a.install_build_number;
  p["install_source"] = 1;
  p["reinstall_date"] = a.reinstall_date;
  p["reinstall_source"] = 0;
  p["days_away"] = static_cast<int32_t>((static_cast<int64_t>(now) - session.start_time) / 86400);
  p["days_played"] = a.days_played;
  p["is_notifications_on_os"] = Util::android_is_notifications_enabled();
  p["is_notifications_on"] = data.settings.is_notifications_on;
  p["is_haptic_supported"] = Util::is_haptic_supported();
  p["is_haptic_on"] = data.settings.is_haptic_on;
  p["is_music_on"] = data.settings.is_music_on;
  p["is_sfx_on"] = data.settings.is_sfx_on;
  p["dailygift_weekly_package_id"] = data.daily_gift.weekly_package_id;
  p["dailygift_weekly_progress"] = data.daily_gift.weekly_progress;
  p["dailygift_monthly_progress"] = data.daily_gift.monthly_progress;
  const auto& real = a.get_currency_tracking_record(a.currencies, GameCurrency::Realcurrency);
  p["totaltrx_realcurrency_spent"] = real.trx_spent;
  p["total_realcurrency_spent"] = real.amount_spent;
  const auto& gems = a.get_currency_tracking_record(a.currencies, GameCurrency::Gems);
  p["totaltrx_diamonds_p"] = gems.trx_p;
  p["total_diamonds_p"] = gems.amount_p;
  p["totaltrx_diamonds_spent"] = gems.trx_spent;
  p["total_diamonds_spent"] = gems.amount_spent;
  p["mem_reserved"] = device.allocator_reserved_bytes();
  const auto& q = m.mqv_ns;
  p["num_low_mem_warnings_puzzle"] = q.puzzle.num_low_mem_warnings;
  p["num_low_mem_warnings_meta"] = q.meta.num_low_mem_warnings;
  p["mem_puzzle_med"] = static_cast<int64_t>(q.puzzle.mem_alloc_ma.med);
  p["mem_puzzle_mean"] = static_cast<int64_t>(q.puzzle.mem_alloc_ma.mean);
  p["mem_meta_med"] = static_cast<int64_t>(q.meta.mem_alloc_ma.med);
  p["mem_meta_mean"] = static_cast<int64_t>(q.meta.mem_alloc_ma.mean);
  // Turns a frame time in seconds into whole frames per second, cutting the fraction: 0.017 gives
  // 58.8 and so 58. Zero or less gives 0, since dividing by zero would yield infinity, which has
  // no defined conversion to an integer.
  const auto fps = [](float frame_time) { return frame_time > 0 ? static_cast<int32_t>(1.0f / frame_time) : 0; };
  p["fps_puzzle_med"] = fps(q.puzzle.frame_times_ma.med);
  p["fps_puzzle_fps_mean"] = fps(q.puzzle.frame_times_ma.mean);
  p["fps_meta_med"] = fps(q.meta.frame_times_ma.med);
  p["fps_meta_mean"] = fps(q.meta.frame_times_ma.mean);
  const auto space = device.storage_space(m.ds.env().persistent_dir);
  p["disk_space_available"] = static_cast<int32_t>(space.available_mb);
  p["disk_space_total"] = static_cast<int32_t>(space.total_mb);
  p["dinfo_battery_level"] = device.battery_level();
  p["dinfo_battery_status"] = static_cast<int32_t>(device.battery_status());
  // A null result means no active event, and the key is then left out. "events_new" differs: it is
  // always set, if need be to an empty list.
  if (Value events = analytics_events_property(); !events.is_null()) p["events"] = std::move(events);
  p["events_new"] = analytics_events_new_property();
  if (m.tv_ns.team_data_json_str_cache_for_analytics) p["team"] = *m.tv_ns.team_data_json_str_cache_for_analytics;
  p["life_inbox_amount"] = static_cast<int32_t>(data.team.life_gifts.size());
}

// Returns null when no uncompleted event is active. Otherwise the list has one entry for each
// locally run event, and the daily challenge is appended last, even if every active event was
// skipped as server driven.
Value MainAnalytics::analytics_events_property() {
  Main& m = main();
  const auto epds = m.events_get_active_non_completed_epds(false);
  if (epds.empty()) return Value();
  Value list = Value::array();
  for (const Data::EventParticipationData* epd : epds) {
    const EventData* ed = m.events_get_event_data(epd->event_type_id);
    // This throw leaves the function and also ends the filling of the common properties. The
    // builder of "events_new" skips an unknown kind instead.
    if (!ed) throw std::runtime_error("no definition of event kind " + std::to_string(epd->event_type_id));
    // Server-driven events are reported by analytics_events_new_property; skipping them here keeps
    // an event out of both lists at once.
    if (ed->backend_controlled) continue;
    AnalyticsEvent e;
    e.id = epd->event_type_id;
    e.progression = epd->progression;
    e.progression_at_last_level_start = epd->progression_at_last_level_start;
    e.stage_at_last_level_start = epd->stage_at_last_level_start;
    // Custom data is asked for only while the puzzle screen is active; elsewhere the entry carries
    // a null "custom".
    if (m.pv_ns.active_screen_id == ScreenID::Puzzle) {
      e.custom = m.events_get_custom_analytic_data_for_level_complete(*epd, *ed);
    }
    // An event without stages keeps 0 for stage, percentage and both targets, and back() below is
    // never called on an empty list.
    if (!ed->stages.empty()) {
      e.stage = Main::events_get_cur_stage(*epd, *ed, false);
      e.completion_target = ed->stages.back().progression_target;
      // Progress is measured against the last stage's target, not the current one. With targets
      // 10, 40 and 120 and a progression of 30, the result is 30 / 120 * 100 = 25. A last target
      // of 0 gives 0 instead of a division by zero, and progress beyond the last target gives more
      // than 100.
      e.percentage = e.completion_target == 0
                         ? 0.0f
                         : static_cast<float>(e.progression) / static_cast<float>(e.completion_target) * 100.0f;
      // A negative stage takes the first stage's target, while "stage" itself still reports the
      // negative number. The index relies on events_get_cur_stage staying below the number of
      // stages.
      e.stage_target = ed->stages[static_cast<size_t>(std::max(e.stage, 0))].progression_target;
    }
    list.push_back(e.to_value());
  }
  // The daily challenge's entry fails on its own, without a log line.
  try {
    const auto& dc = m.ds.data->daily_challenge;
    AnalyticsEvent e;
    e.id = 10;
    // Set explicitly because the struct's default for both "at last level start" members is -1.
    e.progression_at_last_level_start = 0;
    e.stage_at_last_level_start = 0;
    Value custom = Value::object();
    custom["daily_progress"] = dc.current_progress;
    custom["daily_target"] = m.daily_challenge_get_current_day_target();
    custom["daily_challenge_id"] = static_cast<int32_t>(m.daily_challenge_get_data_of_current_day().type);
    custom["day"] = dc.current_day;
    custom["daily_success"] = m.daily_challenge_is_day_complete();
    custom["cumulative_success"] = dc.completed_days;
    custom["cycle_index"] = dc.current_loop_index;
    e.custom = std::move(custom);
    // Added as the final step, so a throw in any call above leaves the list without this entry and
    // never with a half-filled one.
    list.push_back(e.to_value());
  } catch (const std::exception&) {
  }
  return list;
}

// Walks all participations in the save, not just active ones, so a reader needs "state" to tell
// them apart.
Value MainAnalytics::analytics_events_new_property() {
  Main& m = main();
  Value list = Value::array();
  for (const auto& epd : m.ds.data->event_participations) {
    const EventData* ed = m.events_get_event_data(epd.event_type_id);
    if (!ed || !ed->backend_controlled) continue;
    const auto& b = epd.backend;
    AnalyticsEventNew e;
    // Here "id" is the event id from the backend record and the kind goes into "type_id"; in the
    // "events" list "id" is the kind itself.
    e.id = b.event_id;
    e.type_id = epd.event_type_id;
    e.entry_claim_state = static_cast<int32_t>(b.entry_claim_state);
    e.completion_claim_state = static_cast<int32_t>(b.completion_claim_state);
    e.end_date_ut = b.end_date_ut;
    e.start_date_ut = b.start_date_ut;
    e.group_creation_date_ut = b.group_creation_date_ut;
    e.initial_level = b.initial_level;
    e.rank = b.rank;
    e.score = b.score;
    e.run_id = b.run_id;
    e.group_id = b.group_id;
    e.bucket_index = b.bucket_index;
    e.is_completed = b.is_completed;
    e.state = static_cast<int32_t>(epd.state);
    if (ed->is_team_based) {
      e.team_id = b.team_id;
      e.team_player_score = b.in_team_score;
      e.team_player_rank = b.in_team_rank;
      // Score and rank come from the participation, but size, type and required level come from
      // the loaded team data. Until that is loaded, an entry can have a team id and a score
      // together with a size of 0.
      if (const auto& team = m.tv_ns.team_data) {
        e.team_size = static_cast<int32_t>(team->members.size());
        e.team_is_closed = team->type == TeamDefinition::TeamType::Closed;
        e.team_required_level = team->required_level;
        e.team_player_member_type = static_cast<int32_t>(m.team_get_player_member_type(*m.ds.data));
      }
    }
    list.push_back(e.to_value());
  }
  return list;
}

// The observer is tested first because calling an empty std::function throws.
void MainAnalytics::analytics_send_event(const std::string& name, const Value& properties) {
  // No transport exists: the event ends here.
  if (analytics_sink_observer) analytics_sink_observer(name, properties);
}

// Event store.

void MainAnalytics::analytics_load_or_init_events() {
  // A readable events.json wins and the save is not consulted. In every other case the store
  // starts empty and takes over the records from the save, if it has any. Each way out goes
  // through analytics_ensure_event_storage, so a store with a list exists afterwards.
  Main& m = main();
  const std::filesystem::path file = m.ds.env().persistent_dir / "events.json";
  bool loaded = false;
  const engine::Files::FileRead read = engine::Files::read_file_checked(file);
  if (read.text) {
    try {
      const Value j = Value::parse(*read.text);
      // A file holding just null counts as loaded: the store is created empty at the end and
      // nothing is moved from the save.
      if (j.is_null()) {
        av_ns.event_storage.reset();
      } else {
        if (!j.is_object()) throw std::runtime_error(std::string("expected an object, found ") + j.type_name());
        // The content is collected in a local store and handed over only once all of it was read,
        // so one bad record cannot leave a partly filled store behind.
        AnalyticsEventsStorage store;
        if (const auto it = j.find("events"); it != j.end() && !it->is_null()) {
          if (!it->is_array()) throw std::runtime_error("events: expected a list");
          store.events.emplace();
          for (const Value& e : *it) store.events->push_back(ServerEventFormat::from_value(e));
        } else {
          // A new store starts with an empty list, so the missing or null list has to be cleared
          // explicitly. analytics_ensure_event_storage later turns it into an empty one.
          store.events.reset();
        }
        // A missing index stays 0. Unlike "events", an explicit null is not accepted and fails the
        // whole file.
        if (const auto it = j.find("event_index"); it != j.end()) {
          if (!it->is_number()) throw std::runtime_error("event_index: expected a number");
          store.event_index = it->get<double>();
        }
        av_ns.event_storage = std::move(store);
      }
      loaded = true;
    } catch (const std::exception& e) {
      Log::exception(std::string("[analytics] events.json cannot be read: ") + e.what(),
                     "analytics_load_or_init_events");
    }
  } else if (!read.absent) {
    // A file that does not exist is the normal first run and is not logged; only a failed read is.
    Log::exception("[analytics] events.json cannot be read: " + read.error, "analytics_load_or_init_events");
  }
  if (!loaded) {
    av_ns.event_storage = AnalyticsEventsStorage{};
    Data::Analytics& a = m.ds.data->analytics;
    // A non-zero index marks a save that still holds its events. It is set to 0 after a successful
    // move, so the move is not repeated.
    if (a.event_index != 0) {
      auto& store = *av_ns.event_storage;
      store.event_index = a.event_index;
      store.events.emplace();
      try {
        if (a.events) {
          for (const Value& e : *a.events) store.events->push_back(ServerEventFormat::from_value(e));
        }
      } catch (const std::exception& e) {
        // The save keeps them: nothing is moved while one cannot be read.
        Log::exception(std::string("[analytics] saved events cannot be moved: ") + e.what(),
                       "analytics_load_or_init_events");
        // Drops the records already copied and the copied index, so that the store does not hold
        // part of what the save still owns.
        av_ns.event_storage = AnalyticsEventsStorage{};
        analytics_ensure_event_storage();
        return;
      }
      // The saved copy goes only once the file holds it.
      if (analytics_save_events()) {
        // If the write failed, this is skipped: the records are then in the store and in the save,
        // and the non-zero index keeps marking them as unmoved. is_dirty flags the changed save.
        a.event_index = 0;
        a.events.reset();
        m.ds.is_dirty = true;
      }
    }
  }
  analytics_ensure_event_storage();
}

// Returns false without a store, in which case nothing is written. A store without a list is
// written with an empty one, so the file always has both keys.
bool MainAnalytics::analytics_save_events() {
  if (!av_ns.event_storage) return false;
  const auto& store = *av_ns.event_storage;
  Value j = Value::object();
  Value list = Value::array();
  if (store.events) {
    for (const auto& e : *store.events) list.push_back(e.to_value());
  }
  j["events"] = std::move(list);
  j["event_index"] = store.event_index;
  try {
    // Turning the value into text stands inside the try as well, so a failure there also returns
    // false and the caller keeps the save's copy.
    Util::write_all_text_atomic(main().ds.env().persistent_dir / "events.json", j.dump());
    return true;
  } catch (const std::exception& e) {
    Log::error(std::string("[analytics] events.json not written, the saved events stay in the save: ") + e.what());
    return false;
  }
}

// Two optionals are nested here: the store, and the list within it. Afterwards both are set and
// can be dereferenced; existing records and the index are left alone.
void MainAnalytics::analytics_ensure_event_storage() {
  if (!av_ns.event_storage) av_ns.event_storage = AnalyticsEventsStorage{};
  if (!av_ns.event_storage->events) av_ns.event_storage->events.emplace();
}

// Without a loaded save the session, days and conversion keys are left out, not zeroed; the other
// two keys are always present.
Value MainAnalytics::analytics_state_json() {
  const Main& m = main();
  Value j = Value::object();
  if (m.ds.data) {
    const auto& a = m.ds.data->analytics;
    j["session_index"] = a.session.index;
    j["extended"] = a.session.extended;
    j["days_played"] = a.days_played;
    j["conversion_value"] = static_cast<int32_t>(m.ds.data->conversion_value);
  }
  j["third_party_sdks_initialized"] = av_ns.third_party_sdks_initialized;
  j["mmp"] = m.mmp_state_json();
  return j;
}

}  // namespace Tovu
