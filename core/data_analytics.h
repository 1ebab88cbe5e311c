/*
 * Keeps counters in maps keyed by level index, currency, item, screen or popup, next to single
 * values for the install and the current session. Currency and item records exist twice with the
 * same map types, once for the lifetime and once in each episode record, so one pair of static
 * accessors serves both. A caller picks the episode record by progress type, then passes its map
 * to an accessor and changes the returned record in place. Nothing here saves; changes last only
 * once the owning data is written.
 */
#pragma once
// Data::Analytics: the analytics counters that gameplay also reads (plays per level,
// spend flow, sessions, visits), with their accessors. Part of the saved data.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/json_record.h"
#include "core/popup_id.h"
#include "core/screen_id.h"

namespace Tovu::data_record {

// The values of Core, Event and Endless_Loop double as positions in Analytics::episode.
// Renumbering them would attach saved episode records to another type. Max has no record there.
#define QB_LEVEL_PROGRESS_TYPES(X) X(Core, 0) X(Event, 1) X(Endless_Loop, 2) X(Max, 3)
QB_ENUM(LevelProgressType, int32_t, QB_LEVEL_PROGRESS_TYPES)

struct Analytics {
  // Three pairs of trx and amount counters, all starting at 0. The accessors hand the record out
  // by reference and keep no pair in step, so the caller updates both halves.
  struct TrackingRecord {
    int32_t trx_p = 0;
    int32_t amount_p = 0;
    int32_t trx_spent = 0;
    int32_t amount_spent = 0;
    int32_t trx_r = 0;
    int32_t amount_r = 0;
    QB_JSON_RECORD(TrackingRecord, "Tovu.Data+Analytics+TrackingRecord, qb_core", QB_JSON_FIELD(trx_p),
                   QB_JSON_FIELD(amount_p), QB_JSON_FIELD(trx_spent), QB_JSON_FIELD(amount_spent), QB_JSON_FIELD(trx_r),
                   QB_JSON_FIELD(amount_r))
  };

  using CurrencyTracking = std::map<GameCurrency, TrackingRecord>;
  using ResourceTracking = std::map<GameVirtualItem, TrackingRecord>;

  // Holds its own currency and resource maps, separate from the lifetime ones in Analytics. A
  // change to one set does not reach the other, so an event that counts for both has to be
  // recorded in both.
  struct EpisodeTrackingRecord {
    int32_t start_time_unix = 0;
    int32_t end_time_unix = 0;
    int32_t num_levels_played = 0;
    int32_t num_levels_passed = 0;
    CurrencyTracking currencies;
    ResourceTracking resources;
    QB_JSON_RECORD(EpisodeTrackingRecord, "Tovu.Data+Analytics+EpisodeTrackingRecord, qb_core",
                   QB_JSON_FIELD(start_time_unix), QB_JSON_FIELD(end_time_unix), QB_JSON_FIELD(num_levels_played),
                   QB_JSON_FIELD(num_levels_passed), QB_JSON_FIELD(currencies), QB_JSON_FIELD(resources))
  };

  struct SessionData {
    // Unset in a new record, which differs from a set but empty text.
    std::optional<std::string> id;
    int32_t index = 0;
    int32_t start_time = 0;
    int32_t duration = 0;
    bool extended = false;
    int32_t num_sent_to_background = 0;
    bool sent_to_background = false;
    int32_t sent_to_background_time = 0;
    int32_t num_level_success = 0;
    bool is_level_success_after_8mins = false;
    QB_JSON_RECORD(SessionData, "Tovu.Data+Analytics+SessionData, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(index),
                   QB_JSON_FIELD(start_time), QB_JSON_FIELD(duration), QB_JSON_FIELD(extended),
                   QB_JSON_FIELD(num_sent_to_background), QB_JSON_FIELD(sent_to_background),
                   QB_JSON_FIELD(sent_to_background_time), QB_JSON_FIELD(num_level_success),
                   QB_JSON_FIELD(is_level_success_after_8mins))
  };

  std::map<int32_t, int32_t> play_count_by_level_index;
  std::map<int32_t, int32_t> play_count_by_endless_loop_level_index;
  std::map<int32_t, int32_t> numtrx_extra_moves_by_level_index;
  std::map<int32_t, int32_t> amount_gems_purchased_by_level_index;
  CurrencyTracking currencies;
  ResourceTracking resources;
  // One record each for Core, Event and Endless_Loop, in that order. A loaded save may bring
  // another length, which get_episode_tracking_record() allows for.
  Json::Array<EpisodeTrackingRecord> episode = Json::Array<EpisodeTrackingRecord>(3);
  int32_t install_date = 0;
  std::optional<std::string> install_version;
  int32_t install_build_number = 0;
  int32_t latest_version_install_date = 0;
  std::optional<std::string> latest_version;
  int32_t latest_build_number = 0;
  int32_t reinstall_date = 0;
  int32_t days_played = 0;
  int32_t last_days_played_counted = 0;
  SessionData session;
  std::map<ScreenID, int32_t> num_visits_for_screen;
  std::map<PopupID, int32_t> num_visits_for_popup;
  // The earlier place of the analytics event queue, kept as raw JSON objects: the
  // analytics subsystem converts them when it moves them into its own store.
  std::optional<std::vector<Value>> events = std::vector<Value>();
  // A double holds whole numbers exactly up to 2^53, well past the range of int32_t.
  double event_index = 0;

  // A field is saved only if it is named in this list, so a new counter has to be added here as
  // well as declared above.
  QB_JSON_RECORD(Analytics, "Tovu.Data+Analytics, qb_core", QB_JSON_FIELD(play_count_by_level_index),
                 QB_JSON_FIELD(play_count_by_endless_loop_level_index),
                 QB_JSON_FIELD(numtrx_extra_moves_by_level_index), QB_JSON_FIELD(amount_gems_purchased_by_level_index),
                 QB_JSON_FIELD(currencies), QB_JSON_FIELD(resources), QB_JSON_FIELD(episode),
                 QB_JSON_FIELD(install_date), QB_JSON_FIELD(install_version), QB_JSON_FIELD(install_build_number),
                 QB_JSON_FIELD(latest_version_install_date), QB_JSON_FIELD(latest_version),
                 QB_JSON_FIELD(latest_build_number), QB_JSON_FIELD(reinstall_date), QB_JSON_FIELD(days_played),
                 QB_JSON_FIELD(last_days_played_counted), QB_JSON_FIELD(session), QB_JSON_FIELD(num_visits_for_screen),
                 QB_JSON_FIELD(num_visits_for_popup), QB_JSON_FIELD(events), QB_JSON_FIELD(event_index))

  // Level-index counters: reading creates a zero entry, as incrementing does.
  int32_t get_play_count_for_level_index(int32_t level_index) { return play_count_by_level_index[level_index]; }
  // The map creates a missing entry as 0 before the increment, so the first call for level 7
  // leaves 1 and the second 2.
  void inc_play_count_for_level_index(int32_t level_index) { ++play_count_by_level_index[level_index]; }
  int32_t get_play_count_for_endless_loop_level_index(int32_t level_index) {
    return play_count_by_endless_loop_level_index[level_index];
  }
  void inc_play_count_for_endless_loop_level_index(int32_t level_index) {
    ++play_count_by_endless_loop_level_index[level_index];
  }
  int32_t get_numtrx_extra_moves_for_level_index(int32_t level_index) {
    return numtrx_extra_moves_by_level_index[level_index];
  }
  void inc_numtrx_extra_moves_for_level_index(int32_t level_index) { ++numtrx_extra_moves_by_level_index[level_index]; }
  int32_t get_amount_gems_purchased_for_level_index(int32_t level_index) {
    return amount_gems_purchased_by_level_index[level_index];
  }
  void inc_amount_gems_purchased_for_level_index(int32_t level_index) {
    ++amount_gems_purchased_by_level_index[level_index];
  }

  // Visit counters: reading a missing key answers 0 and stores nothing.
  int32_t get_visits_for_screen(ScreenID screen_id) const {
    // find() keeps the reader const and keeps a mere query from adding a zero entry to the save.
    const auto it = num_visits_for_screen.find(screen_id);
    return it == num_visits_for_screen.end() ? 0 : it->second;
  }
  void inc_visits_for_screen(ScreenID screen_id) {
    // Reads through the getter, so a screen without an entry counts as 0 and is stored as 1.
    num_visits_for_screen[screen_id] = get_visits_for_screen(screen_id) + 1;
  }
  int32_t get_visits_for_popup(PopupID popup_id) const {
    const auto it = num_visits_for_popup.find(popup_id);
    return it == num_visits_for_popup.end() ? 0 : it->second;
  }
  void inc_visits_for_popup(PopupID popup_id) { num_visits_for_popup[popup_id] = get_visits_for_popup(popup_id) + 1; }

  // The record of that key in the given map (lifetime or episode), created empty.
  static TrackingRecord& get_currency_tracking_record(CurrencyTracking& currencies, GameCurrency currency) {
    // The reference stays valid while other keys are added to the map, but not once this entry is
    // erased or the map is destroyed.
    return currencies[currency];
  }
  static TrackingRecord& get_resource_tracking_record(ResourceTracking& resources, GameVirtualItem resource) {
    return resources[resource];
  }
  // coe is Core, Event or Endless_Loop; anything else raises std::out_of_range.
  EpisodeTrackingRecord& get_episode_tracking_record(LevelProgressType coe) {
    const auto i = static_cast<int32_t>(coe);
    // The check comes before the resize, so a bad type leaves the array untouched. Max, for
    // example, has the value 3 and throws with a text ending in "index 3".
    if (i < 0 || i > 2) throw std::out_of_range("[data] episode tracking record index " + std::to_string(i));
    // A shorter array from a save grows to three records, so the index below is within bounds; a
    // longer one keeps its extra records.
    if (episode.size() < 3) episode.resize(3);
    return episode[static_cast<size_t>(i)];
  }
};

}  // namespace Tovu::data_record
