/*
 * Turns the start and the end of a puzzle level into saved play counters and one analytics event
 * each. The two message methods update counters first, then call a sender that begins with the
 * common user properties, adds the level keys and picks the event name by whether the endless loop
 * is open. The complete event repeats the start keys, read again from the per-play stats in
 * av_ns.ppa, which the start message resets. After a lost level it can also list the progress lost
 * in live events.
 */
#include "analytics/main_analytics_level.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <string>

#include "analytics/main_analytics.h"
#include "core/mhub_message.h"
#include "core/util_time.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

constexpr int32_t ENDLESS_LOOP_KIND = 4;
constexpr int32_t RUNNING_STATES = 26;
// Compared with session.duration, in seconds: 8 * 60.
constexpr int32_t EIGHT_MINUTES_SECS = 480;

// Follows the current rounding mode, by default half to even: 12.5 becomes 12 and 13.5 becomes 14,
// where std::round would give 13 and 14.
int32_t round_even(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The start value is the int 0, so the adding is done in int and an empty array gives 0.
template <class A>
int32_t sum(const A& a) {
  return std::accumulate(a.begin(), a.end(), 0);
}

// Runs fn on both episode records, so a level counts for the Core and the Event track alike. fn
// must take its record by reference, or it would change a copy.
void episode_records(Data& data, auto fn) {
  fn(data.analytics.get_episode_tracking_record(Data::LevelProgressType::Core));
  fn(data.analytics.get_episode_tracking_record(Data::LevelProgressType::Event));
}

// The enum value is the index into level_progress. A type past the end of the list gives 0 instead
// of an out-of-range read.
int32_t progress_index(const Data& data, Data::LevelProgressType type) {
  const auto i = static_cast<size_t>(type);
  return i < data.level_progress.size() ? data.level_progress[i].index : 0;
}

// Reads a key that analytics_prepare_user_properties must have put into p. A missing or
// non-integer value throws, and the catch in analytics_puzzle_add_level_start_parameters ends the
// key list there.
int32_t int_key(const Value& p, const char* key) {
  const auto it = p.find(key);
  if (it == p.end() || !it->is_number_integer()) throw std::runtime_error(std::string("no common key ") + key);
  return it->get<int32_t>();
}

}  // namespace

// Either the level_loaded flag or a single enabled cell is enough. The two methods that add level
// keys ask this first and leave p unchanged on false, so the event then goes out without them.
bool analytics_level_is_loaded(const Main& m) {
  const auto& cells = m.spv_ns.board.cells_loaded;
  return m.sps_ns.level_loaded ||
         std::any_of(cells.begin(), cells.end(), [](const Board::Cell& c) { return c.is_enabled; });
}

// Chooses between the endless loop and the plain variant of event names and play counters. It is
// asked anew at each use, so a loop that opens or closes during a level changes the name of the
// complete event.
bool MainAnalytics::analytics_is_endless_loop_open() {
  return main().events_get_event_participation_data_if_state_is(ENDLESS_LOOP_KIND, RUNNING_STATES) != nullptr;
}

// With ignore_level_count_record set, only the counters and the save are skipped; the stats reset,
// the event snapshots and the start event still happen.
void MainAnalytics::analytics_message_puzzle_started(bool ignore_level_count_record) {
  Main& m = main();
  // Has to come before the start event is built, which reads av_ns.ppa; stats left from the
  // previous play would go out otherwise.
  analytics_puzzle_init_per_play_stats();
  const auto& data = m.ds.data;
  if (!ignore_level_count_record && data) {
    episode_records(*data, [](auto& r) { ++r.num_levels_played; });
    // An endless loop level is counted under the loop's own progress index, any other under the
    // index of the level on the board. Each start raises the lasting and the daily counter of one
    // kind only.
    if (analytics_is_endless_loop_open()) {
      const int32_t index = progress_index(*data, Data::LevelProgressType::Endless_Loop);
      data->analytics.inc_play_count_for_endless_loop_level_index(index);
      m.daily_challenge_inc_daily_play_count_for_endless_loop_level_index(index);
    } else {
      const int32_t index = m.spv_ns.board.pld.level_index;
      data->analytics.inc_play_count_for_level_index(index);
      m.daily_challenge_inc_daily_play_count_for_level_index(index);
    }
    // The counters are raised and saved before analytics_puzzle_level_start, which reads a play
    // count back for num_played.
    m.ds.save(true);
  }
  // Remembers where the active events stand as the level starts;
  // analytics_message_puzzle_completed overwrites both fields with -1.
  for (Data::EventParticipationData* epd : m.events_get_active_non_completed_epds(false)) {
    epd->progression_at_last_level_start = epd->progression;
    epd->stage_at_last_level_start = m.events_get_cur_stage(*epd, false);
  }
  analytics_puzzle_level_start();
}

void MainAnalytics::analytics_message_puzzle_completed(bool success, const std::vector<Value>& level_rewards,
                                                       const std::vector<Value>& mystery_chest_rewards) {
  Main& m = main();
  auto& ppa = av_ns.ppa;
  // When numtrx_extramoves_p is 0 the time is stamped now. Otherwise the value already stored
  // stays, and time_spent_secs ends at that earlier moment.
  if (ppa.numtrx_extramoves_p == 0) ppa.time_level_played_until_out_of_moves_ut = Util::time_unix();
  const auto& data = m.ds.data;
  if (success && data) {
    auto& session = data->analytics.session;
    // At 479 seconds the flag is left as it is, at 480 it is set. A later success does not clear
    // it.
    if (session.duration >= EIGHT_MINUTES_SECS) session.is_level_success_after_8mins = true;
    ++session.num_level_success;
    episode_records(*data, [](auto& r) { ++r.num_levels_passed; });
    m.ds.save(true);
  }
  if (success) {
    m.mhub_send({MHubMessageType::Puzzle, "Success", std::to_string(m.spv_ns.board.pld.level_index), Value()});
  }
  // Levels of the endless loop write no bucket. For the others it comes from the Core progress
  // index, not from the level on the board.
  if (!analytics_is_endless_loop_open() && data) {
    m.analytics_conversion_value_write_level_bucket(progress_index(*data, Data::LevelProgressType::Core));
  }
  analytics_puzzle_level_complete(success, level_rewards, mystery_chest_rewards);
  // Cleared only after the complete event has been built, so the values from level start are still
  // in place while the lost events are worked out.
  for (Data::EventParticipationData* epd : m.events_get_active_non_completed_epds(false)) {
    epd->progression_at_last_level_start = -1;
    epd->stage_at_last_level_start = -1;
  }
}

void MainAnalytics::analytics_puzzle_level_start() {
  // The common properties must come first, because the level keys read level_index or
  // endless_loop_level_index back out of p.
  Value p = analytics_prepare_user_properties();
  analytics_puzzle_add_level_start_parameters(p);
  analytics_send_event(analytics_is_endless_loop_open() ? "endless_loop_level_start" : "level_start", p);
}

void MainAnalytics::analytics_puzzle_level_complete(bool success, const std::vector<Value>& level_rewards,
                                                    const std::vector<Value>& mystery_chest_rewards) {
  Value p = analytics_prepare_user_properties();
  analytics_puzzle_add_level_start_parameters(p);
  analytics_puzzle_add_level_complete_parameters(success, p, level_rewards, mystery_chest_rewards);
  analytics_send_event(analytics_is_endless_loop_open() ? "endless_loop_level_complete" : "level_complete", p);
}

void MainAnalytics::analytics_puzzle_add_level_start_parameters(Value& p) {
  Main& m = main();
  if (!analytics_level_is_loaded(m)) return;
  try {
    const auto& ppa = av_ns.ppa;
    const auto& pld = m.spv_ns.board.pld;
    // A loaded level can outlast its screen. Away from the puzzle screen the board values go out
    // as 0 with their keys present, while the original_level_ keys still describe the loaded
    // level.
    const bool on_puzzle = m.pv_ns.active_screen_id == ScreenID::Puzzle;
    p["board_type"] = on_puzzle ? pld.type : 0;
    std::array<int32_t, 3> placed{};
    if (on_puzzle) {
      // Keeps the loop inside the array whatever the stored count says: -1 becomes 0, and a count
      // above the array's size becomes that size.
      const int32_t n = std::clamp(pld.num_pre_level_boosts, 0, static_cast<int32_t>(pld.pre_level_boosts.size()));
      for (int32_t i = 0; i < n; ++i) {
        const int16_t cid = pld.pre_level_boosts[static_cast<size_t>(i)];
        // Boosts that are not power-ups are passed over. The type serves as an index, so it must
        // be 0, 1 or 2 here.
        if (Board::is_power_up(cid)) ++placed[static_cast<size_t>(analytics_puzzle_helper_get_powerup_type(cid))];
      }
    }
    // Arrays count from 0 and keys from 1: placed[0] = 1 sets is_prebooster_1_sel to true.
    for (size_t i = 0; i < placed.size(); ++i) p["is_prebooster_" + std::to_string(i + 1) + "_sel"] = placed[i] > 0;
    constexpr std::array<GameVirtualItem, 3> preboosters = {
        GameVirtualItem::Prebooster_1, GameVirtualItem::Prebooster_2, GameVirtualItem::Prebooster_3};
    for (size_t i = 0; i < preboosters.size(); ++i) {
      // Boosts placed on the board are added to those owned, so 2 owned and 1 placed give 3.
      // Without loaded data the owned part is 0.
      const int32_t owned = m.ds.data ? m.ds.data->get_vi_amount(preboosters[i]) : 0;
      p["num_prebooster_" + std::to_string(i + 1) + "_s"] = owned + placed[i];
    }
    for (size_t i = 0; i < ppa.num_inbooster_s.size(); ++i)
      p["num_inbooster_" + std::to_string(i + 1) + "_s"] = ppa.num_inbooster_s[i];
    p["num_moves_s"] = on_puzzle ? pld.max_moves : 0;
    p["level_difficulty"] = on_puzzle ? pld.difficulty : 0;
    for (size_t i = 0; i < ppa.num_powerup_s.size(); ++i)
      p["num_powerup_" + std::to_string(i + 1) + "_s"] = ppa.num_powerup_s[i];
    static constexpr std::array<const char*, 6> colours = {"blue", "green", "pink", "purple", "red", "yellow"};
    // The order of the colours must match the index order of num_chip_s, and of num_chip_col in
    // the complete event, or counts go out under the wrong colour.
    for (size_t i = 0; i < colours.size(); ++i) p[std::string("num_chip_") + colours[i] + "_s"] = ppa.num_chip_s[i];
    const int32_t chips = sum(ppa.num_chip_s);
    p["num_chips_s"] = chips;
    for (size_t i = 0; i < ppa.name_element.size(); ++i) {
      p["name_element_" + std::to_string(i + 1)] = ppa.name_element[i];
      p["num_element_" + std::to_string(i + 1) + "_s"] = ppa.num_element_s[i];
    }
    const int32_t elements = sum(ppa.num_element_s);
    p["num_elements_s"] = elements;
    // At most four targets get keys. Unused slots are sent as 0, so the set of keys does not
    // depend on the level.
    for (int32_t i = 0; i < Board::MAX_TARGETS && i < 4; ++i) {
      const bool has = on_puzzle && i < pld.num_targets;
      const auto& t = pld.targets[static_cast<size_t>(i)];
      // The cast to uint16_t keeps the id from going out negative: -1 is sent as 65535.
      p["target_" + std::to_string(i + 1) + "_name"] =
          has ? static_cast<int32_t>(static_cast<uint16_t>(analytics_puzzle_get_element_id(t.cid))) : 0;
      p["num_target_" + std::to_string(i + 1) + "_s"] = has ? t.amount : 0;
    }
    p["num_colors_used"] = ppa.num_colors_used;
    p["num_grid"] = ppa.num_grid;
    p["num_gridempty_s"] = ppa.num_emptygrid_s;
    // A start board without non-empty cells has no ratio: 0.
    const int32_t filled = ppa.num_grid - ppa.num_emptygrid_s;
    // Percentage of the non-empty cells: with 81 cells, 9 of them empty, 54 chips give 54 / 72,
    // which is 75.
    const auto ratio = [filled](int32_t n) {
      return filled == 0 ? 0 : round_even(static_cast<float>(n) / static_cast<float>(filled) * 100.0f);
    };
    p["chip_ratio"] = ratio(chips);
    p["element_ratio"] = ratio(elements);
    int32_t played = 0;
    // The index comes from the common keys in p, not from the board. If that key is missing,
    // int_key throws, and num_played and the original_level_ keys are left out.
    if (on_puzzle && m.ds.data) {
      auto& a = m.ds.data->analytics;
      played = analytics_is_endless_loop_open()
                   ? a.get_play_count_for_endless_loop_level_index(int_key(p, "endless_loop_level_index"))
                   : a.get_play_count_for_level_index(int_key(p, "level_index"));
    }
    p["num_played"] = played;
    p["original_level_index"] = pld.level_index;
    p["original_level_curve_group"] = pld.curve_group;
    p["original_level_curve_variant"] = pld.curve_variant;
    p["original_level_variant"] = pld.variant;
    p["original_level_version"] = pld.version;
    p["original_level_control"] = pld.control;
  } catch (const std::exception& e) {
    // Keys written before the exception stay in p and the caller still sends the event, so a
    // failure costs some keys but not the whole event.
    Log::exception("[analytics] level-start keys: " + std::string(e.what()), "");
  }
}

void MainAnalytics::analytics_puzzle_add_level_complete_parameters(bool success, Value& p, const std::vector<Value>&,
                                                                   const std::vector<Value>&) {
  Main& m = main();
  if (!analytics_level_is_loaded(m)) return;
  try {
    const auto& ppa = av_ns.ppa;
    const auto& pld = m.spv_ns.board.pld;
    const bool on_puzzle = m.pv_ns.active_screen_id == ScreenID::Puzzle;
    // Builds one-based keys: prefix "num_powerup_", suffix "_gen" and values 2, 0 give
    // num_powerup_1_gen = 2 and num_powerup_2_gen = 0. The suffix keeps used and generated counts
    // of one prefix apart.
    const auto numbered = [&p](const std::string& prefix, const auto& values, const std::string& suffix) {
      for (size_t i = 0; i < values.size(); ++i) p[prefix + std::to_string(i + 1) + suffix] = values[i];
    };
    p["success"] = success;
    p["level_difficulty"] = on_puzzle ? pld.difficulty : 0;
    p["time_spent_secs"] = ppa.time_level_played_until_out_of_moves_ut - ppa.time_level_started_ut;
    p["num_moves_e"] = m.spv_ns.remaining_moves;
    p["num_shuffles"] = ppa.num_shuffles;
    numbered("numtrx_inbooster_", ppa.numtrx_inbooster_p, "_p");
    p["numtrx_extramoves_p"] = ppa.numtrx_extramoves_p;
    p["amount_diamonds_p"] = ppa.amount_gems_p;
    p["amount_diamonds_spent"] = ppa.amount_gems_spent;
    p["amount_realcurrency_spent"] = ppa.amount_realcurrency_spent;
    numbered("num_inbooster_", ppa.num_inbooster_used, "_used");
    numbered("num_prebooster_", ppa.num_prebooster_activated_in_puzzle, "_used");
    numbered("num_powerup_", ppa.num_powerup_used, "_used");
    p["num_powerups_used"] = sum(ppa.num_powerup_used);
    numbered("num_powerupcombo_", ppa.num_powerupcombo_used, "_used");
    p["num_powerupcombos_used"] = sum(ppa.num_powerupcombo_used);
    numbered("num_powerup_", ppa.num_powerup_gen, "_gen");
    p["num_powerups_gen"] = sum(ppa.num_powerup_gen);
    numbered("num_powerup_", ppa.num_powerup_gen_by_disco_combo, "_gen_by_disco_combo");
    numbered("num_element_", ppa.num_element_col, "_col");
    p["num_elements_col"] = sum(ppa.num_element_col);
    static constexpr std::array<const char*, 6> colours = {"blue", "green", "pink", "purple", "red", "yellow"};
    for (size_t i = 0; i < colours.size(); ++i) p[std::string("num_chip_") + colours[i] + "_col"] = ppa.num_chip_col[i];
    p["num_chips_col"] = sum(ppa.num_chip_col);
    p["target_all_025"] = ppa.target_all_025;
    p["target_all_050"] = ppa.target_all_050;
    p["target_all_066"] = ppa.target_all_066;
    p["target_all_075"] = ppa.target_all_075;
    numbered("target_", ppa.target_last5, "_last5");
    p["target_all_first5"] = ppa.target_all_first5;
    p["target_all_last5"] = ppa.target_all_last5;
    numbered("target_", ppa.target_last, "_last");
    p["target_all_last"] = ppa.target_all_last;
    p["empty_move_4"] = ppa.num_empty_moves_4;
    p["empty_move_5"] = ppa.num_empty_moves_5;
    p["empty_move_6"] = ppa.num_empty_moves_6;
    p["empty_move_6plus"] = ppa.num_empty_moves_6plus;
    p["original_level_index"] = pld.level_index;
    p["original_level_control"] = pld.control;
    p["original_level_curve_group"] = pld.curve_group;
    p["original_level_curve_variant"] = pld.curve_variant;
    p["original_level_variant"] = pld.variant;
    p["original_level_version"] = pld.version;
    p["recording"] = analytics_puzzle_recording_base64();
    // On success, or with no active event, the key is absent. On a loss it may be an empty list,
    // when analytics_puzzle_events_lost skips all the events.
    if (!success && !m.events_get_active_non_completed_epds(false).empty()) {
      Value lost = Value::array();
      for (const AnalyticsEventLost& e : analytics_puzzle_events_lost()) {
        lost.push_back({{"id", e.id},
                        {"amount", e.amount},
                        {"percentage", e.percentage},
                        {"percentage_stage", e.percentage_stage}});
      }
      p["events_lost"] = std::move(lost);
    }
  } catch (const std::exception& e) {
    Log::exception("[analytics] level-complete keys: " + std::string(e.what()), "");
  }
  // The recording is logged on purpose: it replays the play.
  if (const auto it = p.find("recording"); it != p.end() && it->is_string())
    Log::info("[recording] Recording: " + it->get<std::string>());
}

std::vector<MainAnalytics::AnalyticsEventLost> MainAnalytics::analytics_puzzle_events_lost() {
  Main& m = main();
  std::vector<AnalyticsEventLost> out;
  for (Data::EventParticipationData* epd : m.events_get_active_non_completed_epds(false)) {
    const EventData* ed = m.events_get_event_data(epd->event_type_id);
    // Events without a definition have no targets to measure against; those marked
    // backend_controlled are left out as well.
    if (!ed || ed->backend_controlled) continue;
    AnalyticsEventLost e;
    e.id = epd->event_type_id;
    e.amount = m.events_get_progress(*epd, *ed);
    // Targets are running totals, so the last one stands for the whole event: with targets 10 and
    // 30, an amount of 15 is 50 percent.
    std::vector<int32_t> targets;
    for (const auto& s : ed->stages) targets.push_back(s.progression_target);
    const int32_t last = targets.empty() ? 0 : targets.back();
    // A last target of 0 has no share: 0.
    e.percentage = last == 0 ? 0.0f : static_cast<float>(e.amount) / static_cast<float>(last) * 100.0f;
    e.percentage_stage = analytics_events_lost_percentage_stage(targets, m.events_get_cur_stage(*epd, false),
                                                                epd->progression, e.amount);
    out.push_back(e);
  }
  return out;
}

// Spreads amount over the stages from cur on, starting at total progress v, and adds up the share
// of each stage it covers. With targets 10 and 30, cur 0, v 5 and amount 15, the first stage takes
// 5 of 10 (0.5) and the remaining 10 fill 10 of 20 in the second (0.5), so the result is 100.
// Crossing several stages can give more than 100.
float MainAnalytics::analytics_events_lost_percentage_stage(const std::vector<int32_t>& targets, int32_t cur, int32_t v,
                                                            int32_t amount) {
  const auto n = static_cast<int32_t>(targets.size());
  float total = 0;
  int32_t s = cur;
  int32_t t = amount;
  while (t >= 1 && s >= 0 && s < n) {
    const int32_t low = s == 0 ? 0 : targets[static_cast<size_t>(s - 1)];
    const int32_t high = targets[static_cast<size_t>(s)];
    const float span = static_cast<float>(high - low);
    // A stage without width adds nothing and cannot hold the rest.
    if (span <= 0) {
      ++s;
      continue;
    }
    // The rest ends inside this stage. Reaching high exactly takes the path below instead, which
    // adds the same share and leaves t at 0.
    if (t + v < high) {
      total += static_cast<float>(t) / span;
      break;
    }
    total += static_cast<float>(high - v) / span;
    ++s;
    // Takes off the part this stage used, high - v, and must run before v moves up to high. After
    // the last stage t becomes 0 and the loop ends.
    t = s < n ? t + v - high : 0;
    v = high;
  }
  return total * 100.0f;
}

}  // namespace Tovu
