// Meta and interface analytics events: screens, popups, buttons, episodes, tasks,
// decorations, cinematics, tutorials, the showroom, A/B tests, content bundles,
// live events, account links and team actions.

#include <string>

#include "analytics/main_analytics.h"
#include "core/enum_names.h"
#include "core/util_time.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

// Shared by the start and the complete event, so both describe a bundle under the same four keys
// and can be matched.
void set_asset_bundle_properties(Value& p, int32_t bundle_id, const std::string& name, int32_t type,
                                 int32_t placement) {
  p["asset_bundle_id"] = bundle_id;
  p["asset_bundle_name"] = name;
  p["asset_bundle_type"] = type;
  p["asset_bundle_placement"] = placement;
}

// Episode, task and decoration events: "_core" for the main track, "_event" for
// the others (the game passes only Core).
std::string with_track(const char* base, Data::LevelProgressType coe) {
  // For example, "task" with Core gives "task_core".
  return std::string(base) + (coe == Data::LevelProgressType::Core ? "_core" : "_event");
}

}  // namespace

// Key of the av_ns.popups map. The sub id is part of it, so two variants of one popup have
// separate times; opening, covering and closing must pass the same pair to reach the same record.
std::string MainAnalytics::analytics_popup_key(PopupID popup, PopupSubID sub_id) {
  return std::string(enum_name(popup)) + "_" + std::string(enum_name(sub_id));
}

// Screens and popups.

void MainAnalytics::analytics_message_popup_opened(PopupID popup, PopupSubID sub_id,
                                                   const std::optional<std::string>& referrer) {
  Main& m = main();
  // Creates the record or reuses the one from an earlier opening, and starts its time again from
  // 0. An old button_clicked_id stays in it, but the opening event does not send that field.
  auto& info = av_ns.popups[analytics_popup_key(popup, sub_id)];
  info.screen_id = m.pv_ns.active_screen_id;
  info.referrer = referrer;
  info.opened_time_unix = Util::time_unix();
  info.time_spent = 0;
  // Raised before the event is built, which reads the count back as num_visits. Visits are counted
  // per popup, not per sub id.
  if (m.ds.data) m.ds.data->analytics.inc_visits_for_popup(popup);
  analytics_popup(popup, sub_id, info, true);
}

// A close or cover without an opening has no record to add to: ignored.
void MainAnalytics::analytics_message_popup_closed(PopupID popup, PopupSubID sub_id, int32_t button_clicked_id) {
  const auto it = av_ns.popups.find(analytics_popup_key(popup, sub_id));
  if (it == av_ns.popups.end()) return;
  auto& info = it->second;
  info.button_clicked_id = button_clicked_id;
  // Adds the last visible span to those saved when the popup was covered. Opened at 100, covered
  // at 130, shown again at 200 and closed at 210, it was visible for 30 + 10 = 40 seconds.
  info.time_spent += Util::time_unix() - info.opened_time_unix;
  analytics_popup(popup, sub_id, info, false);
}

// Stops the clock of a covered popup by adding the span so far to time_spent. opened_time_unix is
// left alone, so analytics_message_popup_bring_to_back has to run before the close, or that span
// is added a second time.
void MainAnalytics::analytics_message_popup_sent_to_back(PopupID popup, PopupSubID sub_id) {
  const auto it = av_ns.popups.find(analytics_popup_key(popup, sub_id));
  if (it == av_ns.popups.end()) return;
  it->second.time_spent += Util::time_unix() - it->second.opened_time_unix;
}

// Starts a new visible span: only the opening time moves, while time_spent keeps the spans already
// added. No event is sent, and the visit count does not change.
void MainAnalytics::analytics_message_popup_bring_to_back(PopupID popup, PopupSubID sub_id) {
  const auto it = av_ns.popups.find(analytics_popup_key(popup, sub_id));
  if (it == av_ns.popups.end()) return;
  it->second.opened_time_unix = Util::time_unix();
}

// Works like the opening of a popup, but with one record per screen id and no referrer. The visit
// is counted before the event reads it.
void MainAnalytics::analytics_message_screen_opened(ScreenID screen) {
  auto& info = av_ns.screens[screen];
  info.screen_id = screen;
  info.opened_time_unix = Util::time_unix();
  info.time_spent = 0;
  if (main().ds.data) main().ds.data->analytics.inc_visits_for_screen(screen);
  analytics_screen(screen, info, true);
}

// Screens have no covering step, so the time is the whole span from opening to closing. Closing a
// screen that has no record sends nothing.
void MainAnalytics::analytics_message_screen_closed(ScreenID screen) {
  const auto it = av_ns.screens.find(screen);
  if (it == av_ns.screens.end()) return;
  it->second.time_spent += Util::time_unix() - it->second.opened_time_unix;
  analytics_screen(screen, it->second, false);
}

// Sends the same event for opening and closing, told apart by type: true for opening. The visit
// count lives in the saved data, so without it there is no event, though the callers have already
// updated the record.
void MainAnalytics::analytics_popup(PopupID popup, PopupSubID sub_id, const AnalyticsScreenAndPopupInfo& info,
                                    bool opening) {
  if (!main().ds.data) return;
  Value p = analytics_prepare_user_properties();
  p["screen_id"] = static_cast<int32_t>(info.screen_id);
  p["popup_id"] = static_cast<int32_t>(popup);
  p["popup_sub_id"] = static_cast<int32_t>(sub_id);
  // Without a referrer the key is still sent, with a null value.
  p["referrer"] = info.referrer ? Value(*info.referrer) : Value();
  p["type"] = opening;
  p["num_visits"] = main().ds.data->analytics.get_visits_for_popup(popup);
  // Time and button are known only at the close; an opening event leaves both keys out.
  if (!opening) {
    p["time_spent_secs"] = info.time_spent;
    p["button_clicked_id"] = info.button_clicked_id;
  }
  analytics_send_event("popup", p);
}

// Same scheme as analytics_popup: type is true for opening, and the time is added only at the
// close.
void MainAnalytics::analytics_screen(ScreenID screen, const AnalyticsScreenAndPopupInfo& info, bool opening) {
  if (!main().ds.data) return;
  Value p = analytics_prepare_user_properties();
  p["screen_id"] = static_cast<int32_t>(info.screen_id);
  p["type"] = opening;
  p["num_visits"] = main().ds.data->analytics.get_visits_for_screen(screen);
  if (!opening) p["time_spent_secs"] = info.time_spent;
  analytics_send_event("screen", p);
}

// The message method is what the game calls, the method without "message" builds and sends the
// event. Many pairs below are split the same way.
void MainAnalytics::analytics_message_button_click(const std::string& button_id) { analytics_button_click(button_id); }

void MainAnalytics::analytics_button_click(const std::string& button_id) {
  Value p = analytics_prepare_user_properties();
  // A string here, while the popup event sends an integer under the same key.
  p["button_clicked_id"] = button_id;
  analytics_send_event("button_click", p);
}

// Episodes, tasks, decorations.

void MainAnalytics::analytics_message_meta_episode_started(Data::LevelProgressType coe) {
  Main& m = main();
  if (!m.ds.data) return;
  // Start of the span that analytics_episode_completed measures. Core and Event have separate
  // records, so the two tracks can run at the same time.
  m.ds.data->analytics.get_episode_tracking_record(coe).start_time_unix = Util::time_unix();
  m.ds.is_dirty = true;
  analytics_episode_start(coe);
}

void MainAnalytics::analytics_message_meta_episode_completed(Data::LevelProgressType coe) {
  Main& m = main();
  if (!m.ds.data) return;
  // Has to be stamped before analytics_episode_completed, which works out the length of the
  // episode from it.
  m.ds.data->analytics.get_episode_tracking_record(coe).end_time_unix = Util::time_unix();
  m.ds.is_dirty = true;
  analytics_episode_completed(coe);
  // The hub message names max_episode_id from the saved data, as this method is not given an
  // episode id.
  m.mhub_send({MHubMessageType::Episode, std::string("Completed"), std::to_string(m.ds.data->max_episode_id), {}});
}

void MainAnalytics::analytics_episode_start(Data::LevelProgressType coe) {
  analytics_send_event(with_track("episode_start", coe), analytics_prepare_user_properties());
}

// Reads the saved data without a check, so it may be called only once that is loaded;
// analytics_message_meta_episode_completed makes sure of it.
void MainAnalytics::analytics_episode_completed(Data::LevelProgressType coe) {
  Data::Analytics& a = main().ds.data->analytics;
  auto& r = a.get_episode_tracking_record(coe);
  Value p = analytics_prepare_user_properties();
  // Both stamps are in seconds: 5400 between them gives 90 minutes.
  p["mins_passed_episode"] = (r.end_time_unix - r.start_time_unix) / 60;
  // Both counts come from the puzzle start and completion messages, which raise them in the Core
  // and the Event record together.
  p["num_levels_passed_episode"] = r.num_levels_passed;
  p["num_levels_played_episode"] = r.num_levels_played;
  const auto& real = a.get_currency_tracking_record(r.currencies, GameCurrency::Realcurrency);
  p["totaltrx_realcurrency_spent_episode"] = real.trx_spent;
  p["total_realcurrency_spent_episode"] = real.amount_spent;
  // Gems go out under the name diamonds, so a search for the event key will not lead to the
  // currency's name in the code.
  const auto& gems = a.get_currency_tracking_record(r.currencies, GameCurrency::Gems);
  p["totaltrx_diamonds_spent_episode"] = gems.trx_spent;
  p["total_diamonds_spent_episode"] = gems.amount_spent;
  p["totaltrx_diamonds_p_episode"] = gems.trx_p;
  p["total_diamonds_p_episode"] = gems.amount_p;
  analytics_send_event(with_track("episode_complete", coe), p);
}

void MainAnalytics::analytics_message_task_started(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id) {
  analytics_task(coe, episode_id, task_id, true);
}

// Unlike a start, a completion is also passed to the hub, as episode and task joined by a dash:
// episode 3 and task 7 give "3-7".
void MainAnalytics::analytics_message_task_completed(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id) {
  analytics_task(coe, episode_id, task_id, false);
  main().mhub_send({MHubMessageType::Episode,
                    std::string("Task_Completed"),
                    std::to_string(episode_id) + "-" + std::to_string(task_id),
                    {}});
}

// One event for start and completion, told apart by type: true for a start. The episode definition
// supplies cost and task type, the saved data the number of completed tasks.
void MainAnalytics::analytics_task(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id, bool started) {
  Main& m = main();
  const EpisodeDefinition* epd = m.episodes_get_epd(episode_id);
  int32_t cost_coins = 0;
  // These defaults are what goes out when the episode or the task is not found: cost 0 and type
  // Next_Event. The event is sent all the same.
  auto task_type = EpisodeDefinition::Task::Type::Next_Event;
  if (epd) {
    for (const auto& t : epd->tasks) {
      if (t.id != task_id) continue;
      cost_coins = t.cost_coins;
      task_type = t.type;
      break;
    }
  }
  int32_t num_completed = 0;
  if (m.ds.data) {
    // Uses find so that asking about an episode the player has no record of does not create one;
    // the count is then 0. Otherwise it is the number stored at this moment, so it matters whether
    // the caller stores the task before or after this call.
    if (const auto it = m.ds.data->epd.find(episode_id); it != m.ds.data->epd.end()) {
      num_completed = static_cast<int32_t>(it->second.task_ids_completed.size());
    }
  }
  Value p = analytics_prepare_user_properties();
  p["type"] = started;
  p["episode_id_c"] = episode_id;
  p["task_id_c"] = task_id;
  p["cost_coins"] = cost_coins;
  p["task_type"] = static_cast<int32_t>(task_type);
  p["num_tasks"] = epd ? static_cast<int32_t>(epd->tasks.size()) : 0;
  p["num_tasks_completed"] = num_completed;
  analytics_send_event(with_track("task", coe), p);
}

// Purchase and edit share one event: type is false for a purchase and true for an edit.
void MainAnalytics::analytics_message_decoration_purchased(Data::LevelProgressType coe, int32_t episode_id,
                                                           int32_t task_id, int32_t option_index) {
  analytics_decoration(coe, episode_id, task_id, option_index, false);
}

void MainAnalytics::analytics_message_decoration_edited(Data::LevelProgressType coe, int32_t episode_id,
                                                        int32_t task_id, int32_t option_index) {
  analytics_decoration(coe, episode_id, task_id, option_index, true);
}

void MainAnalytics::analytics_decoration(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id,
                                         int32_t option_index, bool edit) {
  // Sent as it is when the episode or the task is unknown, as in analytics_task.
  auto task_type = EpisodeDefinition::Task::Type::Next_Event;
  if (const EpisodeDefinition* epd = main().episodes_get_epd(episode_id)) {
    for (const auto& t : epd->tasks) {
      if (t.id == task_id) task_type = t.type;
    }
  }
  Value p = analytics_prepare_user_properties();
  p["type"] = edit;
  p["episode_id_c"] = episode_id;
  p["task_id_c"] = task_id;
  p["task_type"] = static_cast<int32_t>(task_type);
  p["option_index"] = option_index;
  analytics_send_event(with_track("decoration", coe), p);
}

// Cinematics and tutorials.

void MainAnalytics::analytics_message_cinematic_started(int32_t episode_id, int32_t cinematic_id) {
  analytics_cinematic_started(episode_id, cinematic_id);
}

void MainAnalytics::analytics_message_cinematic_completed(int32_t episode_id, int32_t cinematic_id, bool skip_clicked,
                                                          int32_t num_progress, int32_t seconds_watched) {
  analytics_cinematic_completed(episode_id, cinematic_id, skip_clicked, num_progress, seconds_watched);
}

// Start and end share the event name "cinematic"; type is true here and false in
// analytics_cinematic_completed.
void MainAnalytics::analytics_cinematic_started(int32_t episode_id, int32_t cinematic_id) {
  Value p = analytics_prepare_user_properties();
  p["cinematic_episode_id"] = episode_id;
  p["cinematic_id"] = cinematic_id;
  p["type"] = true;
  analytics_send_event("cinematic", p);
}

// Skip flag, progress and seconds watched are passed in by the caller; no clock is kept here,
// unlike for screens and popups.
void MainAnalytics::analytics_cinematic_completed(int32_t episode_id, int32_t cinematic_id, bool skip_clicked,
                                                  int32_t num_progress, int32_t seconds_watched) {
  Value p = analytics_prepare_user_properties();
  p["cinematic_episode_id"] = episode_id;
  p["cinematic_id"] = cinematic_id;
  p["is_skip_clicked"] = skip_clicked;
  p["num_progress"] = num_progress;
  p["time_spent_secs"] = seconds_watched;
  p["type"] = false;
  analytics_send_event("cinematic", p);
}

void MainAnalytics::analytics_message_tutorial(const std::string& tutorial_id, int32_t num_steps, bool start) {
  analytics_tutorial(tutorial_id, num_steps, start);
}

void MainAnalytics::analytics_message_tutorial_step(const std::string& tutorial_id, int32_t step_index,
                                                    int32_t num_steps, bool start) {
  analytics_tutorial_step(tutorial_id, step_index, num_steps, start);
}

// Covers the tutorial as a whole, with type true at its start and false at its end. Single steps
// go out as "tutorial_step", which adds the step index.
void MainAnalytics::analytics_tutorial(const std::string& tutorial_id, int32_t num_steps, bool start) {
  Value p = analytics_prepare_user_properties();
  p["tutorial_id"] = tutorial_id;
  p["tutorial_num_steps"] = num_steps;
  p["type"] = start;
  analytics_send_event("tutorial", p);
}

void MainAnalytics::analytics_tutorial_step(const std::string& tutorial_id, int32_t step_index, int32_t num_steps,
                                            bool start) {
  Value p = analytics_prepare_user_properties();
  p["tutorial_id"] = tutorial_id;
  p["tutorial_step_index"] = step_index;
  p["tutorial_num_steps"] = num_steps;
  p["type"] = start;
  analytics_send_event("tutorial_step", p);
}

// Showroom.

MainAnalytics::AnalyticsShowroomItem MainAnalytics::analytics_showroom_item_helper(int32_t item_id) const {
  AnalyticsShowroomItem out;
  out.id = item_id;
  // For an unknown item only the id is filled in; cost, rarity and style keep the defaults of the
  // struct.
  if (const auto* item = main().economy_get_item(item_id)) {
    out.cost = item->price;
    out.rarity = static_cast<int32_t>(item->item_rarity);
    out.style = static_cast<int32_t>(item->style);
  }
  return out;
}

void MainAnalytics::analytics_message_showroom_action(int32_t item_id, int32_t action) {
  // An id of 0 or below is dropped silently, while a positive id that cannot be found is logged
  // below, so only the second case shows up in the log.
  if (item_id <= 0) return;
  // An item the economy does not know is a defect of the caller's data: nothing to describe.
  if (!main().economy_get_item(item_id)) {
    Log::warning("[analytics] showroom action " + std::to_string(action) + " for unknown item " +
                 std::to_string(item_id));
    return;
  }
  analytics_showroom_action(analytics_showroom_item_helper(item_id), action);
}

void MainAnalytics::analytics_showroom_action(const AnalyticsShowroomItem& item, int32_t action) {
  Value p = analytics_prepare_user_properties();
  // The item goes out as one nested value, not as separate keys of the event.
  p["showroom_item"] = item.to_value();
  p["type"] = action;
  analytics_send_event("showroom", p);
}

// Sorts a list of reward entries into the showroom lists by their virtual item type. Entries that
// are not virtual items, or whose type has no mapping, are passed over, so the lists may hold
// fewer entries than the input.
MainAnalytics::AnalyticsShowroomElements MainAnalytics::analytics_showroom_elements_helper(
    const std::vector<Value>& items) const {
  AnalyticsShowroomElements out;
  const auto& mapping = main().main_vars_ns.config_virtual_item_to_game_virtual_item_mapping;
  for (const Value& item : items) {
    // The object test must come first: value() throws when it is called on anything but an object.
    if (!item.is_object() || item.value("type", std::string()) != "virtual_item") continue;
    const auto vi_it = mapping.find(item.value("virtual_item_type", std::string()));
    if (vi_it == mapping.end()) continue;
    const auto id_it = item.find("id");
    // A missing or non-integer id becomes 0 and the entry is still added to its list.
    const int32_t id = id_it != item.end() && id_it->is_number_integer() ? id_it->get<int32_t>() : 0;
    // The two category lists take the bare id. The two item lists go through
    // analytics_showroom_item_helper, which adds cost, rarity and style when the economy knows the
    // item.
    switch (static_cast<int32_t>(vi_it->second)) {
      case 12: out.unlocked_category_ids.push_back(id); break;
      case 13: out.unlocked_subcategory_ids.push_back(id); break;
      case 14: out.unlocked_showroom_items.push_back(analytics_showroom_item_helper(id)); break;
      case 15: out.showroom_items.push_back(analytics_showroom_item_helper(id)); break;
      default: break;
    }
  }
  return out;
}

// A/B tests, bundles, live events, accounts.

void MainAnalytics::analytics_message_ab_test_entered(int32_t test_id, int32_t type, int32_t feature_id,
                                                      int32_t variant_id, int32_t curve_group, int32_t curve_variant,
                                                      bool control) {
  // Only starts the coroutine, so the event has not been sent yet when this returns.
  engine::Engine::current().scheduler().start(
      analytics_message_ab_test_entered_co(test_id, type, feature_id, variant_id, curve_group, curve_variant, control),
      &main(), "analytics_message_ab_test_entered_co");
}

engine::Task MainAnalytics::analytics_message_ab_test_entered_co(int32_t test_id, int32_t type, int32_t feature_id,
                                                                 int32_t variant_id, int32_t curve_group,
                                                                 int32_t curve_variant, bool control) {
  // One frame later the assignment is complete when the common properties read it.
  co_await engine::next_frame();
  analytics_ab_test_entered(test_id, type, feature_id, variant_id, curve_group, curve_variant, control);
}

void MainAnalytics::analytics_ab_test_entered(int32_t test_id, int32_t type, int32_t feature_id, int32_t variant_id,
                                              int32_t curve_group, int32_t curve_variant, bool control) {
  Value p = analytics_prepare_user_properties();
  // Written after the common properties, so the values passed in replace any that are there under
  // the same names.
  p["ab_test_id"] = test_id;
  p["ab_test_type"] = type;
  p["ab_test_feature_id"] = feature_id;
  p["ab_test_variant_id"] = variant_id;
  p["ab_test_curve_group"] = curve_group;
  p["ab_test_curve_variant"] = curve_variant;
  p["ab_test_control"] = control;
  analytics_send_event("ab_test_enter", p);
  Log::info("[ab-test] " + std::to_string(test_id) + " " + std::to_string(variant_id));
}

void MainAnalytics::analytics_message_asset_bundle_start(int32_t bundle_id, const std::string& name, int32_t type,
                                                         int32_t placement) {
  analytics_asset_bundle_start(bundle_id, name, type, placement);
}

void MainAnalytics::analytics_message_asset_bundle_complete(int32_t bundle_id, const std::string& name, int32_t type,
                                                            int32_t placement, float duration_secs, float size_mbytes) {
  analytics_asset_bundle_complete(bundle_id, name, type, placement, duration_secs, size_mbytes);
}

void MainAnalytics::analytics_asset_bundle_start(int32_t bundle_id, const std::string& name, int32_t type,
                                                 int32_t placement) {
  Value p = analytics_prepare_user_properties();
  set_asset_bundle_properties(p, bundle_id, name, type, placement);
  analytics_send_event("asset_bundle_start", p);
}

// The start keys are repeated beside duration and size, so a completion can be read without its
// start event.
void MainAnalytics::analytics_asset_bundle_complete(int32_t bundle_id, const std::string& name, int32_t type,
                                                    int32_t placement, float duration_secs, float size_mbytes) {
  Value p = analytics_prepare_user_properties();
  set_asset_bundle_properties(p, bundle_id, name, type, placement);
  p["duration_in_secs"] = duration_secs;
  p["amount_in_mbytes"] = size_mbytes;
  analytics_send_event("asset_bundle_complete", p);
}

void MainAnalytics::analytics_message_event_status(int32_t event_id, int32_t event_type, bool start) {
  analytics_event_status(event_id, event_type, start);
}

// Reports that a live event starts or ends. The log lines repeat the values sent, so the event can
// be followed in the log.
void MainAnalytics::analytics_event_status(int32_t event_id, int32_t event_type, bool start) {
  Value p = analytics_prepare_user_properties();
  p["type"] = start;
  p["event_id"] = event_id;
  p["event_type"] = event_type;
  analytics_send_event("event_status", p);
  Log::info("[analytics-event] status");
  Log::info(std::string("[analytics-event]     is_start: ") + (start ? "True" : "False"));
  Log::info("[analytics-event]     event_id: " + std::to_string(event_id));
  Log::info("[analytics-event]     event_type: " + std::to_string(event_type));
}

// All nine values have the same integer type, so the compiler will not notice two swapped
// arguments; callers must keep this order.
void MainAnalytics::analytics_message_event_progress(int32_t event_id, int32_t stage_before,
                                                     int32_t stage_before_target, int32_t progress_before,
                                                     int32_t stage_after, int32_t stage_after_target,
                                                     int32_t progress_after, int32_t total_target, int32_t amount) {
  analytics_event_progress(event_id, stage_before, stage_before_target, progress_before, stage_after,
                           stage_after_target, progress_after, total_target, amount);
}

void MainAnalytics::analytics_event_progress(int32_t event_id, int32_t stage_before, int32_t stage_before_target,
                                             int32_t progress_before, int32_t stage_after, int32_t stage_after_target,
                                             int32_t progress_after, int32_t total_target, int32_t amount) {
  Value p = analytics_prepare_user_properties();
  p["event_id"] = event_id;
  p["stage_before"] = stage_before;
  p["stage_before_target"] = stage_before_target;
  p["progress_before"] = progress_before;
  p["stage_after"] = stage_after;
  p["stage_after_target"] = stage_after_target;
  p["progress_after"] = progress_after;
  p["total_target"] = total_target;
  // The amount goes out as "progress", next to the progress values before and after.
  p["progress"] = amount;
  analytics_send_event("event_progress", p);
}

void MainAnalytics::analytics_message_account_linked(SocialLoginData::Provider provider) {
  analytics_account_linked(provider);
}

// The link is put in accounts_linked and logged before the data check, so it is remembered even
// when no event can be sent.
void MainAnalytics::analytics_account_linked(SocialLoginData::Provider provider) {
  accounts_linked.push_back(provider);
  Log::info("[analytics] account_linked " + std::string(enum_name(provider)));
  if (!main().ds.data) return;
  Value p = analytics_prepare_user_properties();
  p["account_type"] = static_cast<int32_t>(provider);
  analytics_send_event("account_link", p);
}

// Teams.

void MainAnalytics::analytics_team_event(std::string_view sub_type,
                                         const std::vector<std::pair<std::string, Value>>& pairs) {
  // Builds the one "team" event behind all the team messages below: sub_type names the action and
  // pairs holds the keys only that action has.
  Value p = analytics_prepare_user_properties();
  p["sub_type"] = std::string(sub_type);
  for (const auto& [key, value] : pairs) {
    // Integers stay numbers and strings stay plain text. Other values are sent as their JSON text:
    // true becomes "true" and null becomes "null". Calling dump() on a string would add quotes
    // around it, hence the separate case.
    if (value.is_number_integer()) {
      p[key] = value;
    } else {
      p[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
  }
  analytics_send_event("team", p);
}

void MainAnalytics::analytics_message_team_created() { analytics_team_event("create", {}); }
void MainAnalytics::analytics_message_team_updated() { analytics_team_event("update", {}); }
// The view is copied into a string of its own, so the event does not depend on the caller's
// buffer.
void MainAnalytics::analytics_message_team_joined(std::string_view join_source) {
  analytics_team_event("join", {{"team_join_source", std::string(join_source)}});
}
// A request names the target team as well as the source; a direct join sends the source alone.
void MainAnalytics::analytics_message_team_join_request_sent(const std::string& team_id, std::string_view join_source) {
  analytics_team_event("join_request", {{"target_team_id", team_id}, {"team_join_source", std::string(join_source)}});
}
void MainAnalytics::analytics_message_team_left(const std::string& team_id) {
  analytics_team_event("leave", {{"target_team_id", team_id}});
}
// This and the other actions on a member name the player under target_player_id, so they can be
// compared by one key.
void MainAnalytics::analytics_message_team_approved(const std::string& player_id) {
  analytics_team_event("approve", {{"target_player_id", player_id}});
}
void MainAnalytics::analytics_message_team_rejected(const std::string& player_id) {
  analytics_team_event("reject", {{"target_player_id", player_id}});
}
void MainAnalytics::analytics_message_team_kicked(const std::string& player_id) {
  analytics_team_event("kick", {{"target_player_id", player_id}});
}
void MainAnalytics::analytics_message_team_promoted(const std::string& player_id) {
  analytics_team_event("promote", {{"target_player_id", player_id}});
}
void MainAnalytics::analytics_message_team_demoted(const std::string& player_id) {
  analytics_team_event("demote", {{"target_player_id", player_id}});
}
void MainAnalytics::analytics_message_team_help_requested() { analytics_team_event("help_request", {}); }
// fill_status is an integer and so reaches the event as a number, not as text.
void MainAnalytics::analytics_message_team_helped(const std::string& member_id, int32_t fill_status) {
  analytics_team_event("help", {{"target_player_id", member_id}, {"fill_status", fill_status}});
}
void MainAnalytics::analytics_message_team_help_received(int32_t amount) {
  analytics_team_event("help_received", {{"amount", amount}});
}
void MainAnalytics::analytics_message_team_help_used(int32_t amount) {
  analytics_team_event("help_used", {{"amount", amount}});
}
// Reports only that a message was sent; its text is not part of the event.
void MainAnalytics::analytics_message_team_message_sent() { analytics_team_event("message", {}); }

}  // namespace Tovu
