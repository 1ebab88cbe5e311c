#pragma once
// MainDailyChallenge: one task a day in a cycle of 30 days (make rockets, win with
// moves to spare ...). Days are counted on the local wall clock (local-clock
// seconds), so a day changes at local midnight. Levels add to the day's progress up
// to a target chosen by the level the day began at; a completed day queues the day
// reward, 7, 15, 22 and 30 completed days the four cycle rewards. The popup's claim
// grants them (they are queued with do_not_auto_ensure).
//
// The configuration's limits (30 days, ascending buckets, a target per bucket) are
// checked at start-up; a breach logs one "[daily-challenge]" error and the challenge
// has no target (-1). A clock set back before the stored day changes nothing.
//
// Called by the level flow (progress, play counts), the display bindings, the
// analytics common properties and the challenge's priority items.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;
template <class T>
class CallRegistry;

// clang-format off
#define QB_DAILY_CHALLENGE_TYPES(X) \
  X(None, 0) X(Generate_Rocket, 1) X(Generate_Bomb, 2) X(Generate_Disco, 3) X(Total_Remaining_Moves, 4) \
  X(Complete_Level_First_Try, 5) X(Generate_Disco_Disco, 6) X(Beat_Hard_Level_Type, 7) X(Collect_Chip, 8) \
  X(Generate_Combo, 9)
// clang-format on

class MainDailyChallenge {
 public:
  QB_MEMBER_ENUM(DailyChallengeType, int32_t, QB_DAILY_CHALLENGE_TYPES)
  static constexpr int32_t DAYS_PER_CYCLE = 30;
  static constexpr int64_t SECONDS_PER_DAY = 86400;
  static constexpr std::array<int32_t, 4> MILESTONE_DAYS = {7, 15, 22, 30};
  static constexpr int32_t FIRST_MONTHLY_REWARD_ID = 22;
  static constexpr int32_t DAY_COMPLETE_REWARD_ID = 26;

  struct DailyChallengeDefinition {
    DailyChallengeType type = DailyChallengeType::None;
    std::vector<int32_t> targets;
  };

  // What the level just finished counted (its per-play statistics), as the level
  // flow hands it over before daily_challenge_progress.
  struct LevelCounts {
    // Rocket 0, bomb 1, disco 2.
    std::array<int32_t, 3> num_powerup_gen{};
    std::array<int32_t, 3> num_powerup_gen_by_disco_combo{};
    // Rocket+rocket 0, bomb+rocket 1, bomb+bomb 2, disco+rocket 3, disco+bomb 4, disco+disco 5.
    std::array<int32_t, 6> num_powerupcombo_used{};
    std::vector<int32_t> num_chip_col;
    // The chip ids the remaining moves became at a win.
    std::vector<int16_t> converted;
    int32_t remaining_moves = 0;
    // 1 Easy, 2 Hard, 3 SuperHard.
    int32_t difficulty = 1;
  };

  struct DailyChallengeVarsNonSerializable {
    // Indexed by the cycle day 0..29.
    std::vector<DailyChallengeDefinition> daily_challenge_defs;
    std::vector<int32_t> level_buckets;
    // The configuration kept its limits.
    bool config_valid = false;
    // A level is being played: its progress belongs to the day it started on.
    bool is_daily_challenge_active = false;
    LevelCounts level;
    engine::TaskHandle timer;
    // Refreshes of the remaining-time displays; the heads-up display installs them.
    std::function<void()> remaining_time_refresh;
    // The heads-up bar's fill tween is waiting for the amount clip.
    bool hud_fill_pending = false;
  };
  DailyChallengeVarsNonSerializable dcv_ns;

  void daily_challenge_init_once();
  // Reads and checks the configuration's challenges and buckets.
  void daily_challenge_load_definitions();
  engine::Task daily_challenge_timer_co();
  // Brings the state to the current day and queues a reached milestone's reward.
  void daily_challenge_update();
  bool daily_challenge_is_ftux_level_passed() const;
  DailyChallengeDefinition daily_challenge_get_data_of_day(int32_t day) const;
  DailyChallengeDefinition daily_challenge_get_data_of_current_day() const;
  // Today's progress target; -1 below the challenge's first level or without one.
  int32_t daily_challenge_get_current_day_target() const;
  bool daily_challenge_is_day_complete() const;
  // dcv_ns.level from the play just finished: its per-play counters, the chips the
  // remaining moves became, the moves left and the difficulty.
  void daily_challenge_take_play_counts();
  // A finished level's amount (dcv_ns.level); the caller saves.
  void daily_challenge_progress(bool is_level_success);
  // What a level of that result counts for a challenge type.
  int32_t daily_challenge_amount(DailyChallengeType type, bool is_level_success);
  int32_t daily_challenge_get_daily_play_count_for_level_index(int32_t level_index);
  int32_t daily_challenge_get_daily_play_count_for_endless_loop_level_index(int32_t level_index);
  void daily_challenge_inc_daily_play_count_for_level_index(int32_t level_index);
  void daily_challenge_inc_daily_play_count_for_endless_loop_level_index(int32_t level_index);
  // Seconds until the current challenge day ends, and the current cycle; never negative.
  int64_t daily_challenge_get_remaining_time_of_day() const;
  int64_t daily_challenge_get_remaining_time_of_loop() const;
  // Whole days from one local-clock moment to another, truncated toward zero.
  static int64_t daily_challenge_days_between(int64_t from_local, int64_t to_local);
  // The heads-up bar: the visible part of its fill image starts at 0.1713 and spans 0.6574.
  static constexpr float HUD_FILL_START = 0.1713f;
  static constexpr float HUD_FILL_SPAN = 0.6574f;
  static float daily_challenge_hud_fill_amount(float fraction);
  // A day or cycle reward (22..26) waits in the ledger.
  bool daily_challenge_has_pending_reward() const;
  // Whole local days since the first activation; -1 before it.
  int64_t daily_challenge_calendar_days() const;

  // Priority items; each should-show test first brings the state up to date.
  bool priority_daily_challenge_intro_should_show();
  bool priority_daily_challenge_progress_should_show();
  bool priority_daily_challenge_hud_progress_should_show();
  bool priority_daily_challenge_hud_complete_should_show();
  bool priority_daily_challenge_completion_today_should_show();
  bool priority_daily_challenge_completion_previousdays_should_show();
  void priority_daily_challenge_open_popup();
  void priority_daily_challenge_hud_show();
  int32_t priority_daily_challenge_hud_is_complete();
  // Done once the claim's rewards are presented and no popup is left; rolls the day.
  int32_t priority_daily_challenge_claim_is_complete();
  void hud_Daily_Challenge_will_open();
  void daily_challenge_on_hud_click();
  void register_daily_challenge_calls(CallRegistry<Main>& calls);

  // "challenge" of the session state's "daily".
  Value daily_challenge_state_json() const;

  // The challenge popup: prepare chooses the view (intro, in progress, completed,
  // completed without claim), opened animates what is new since the last look, the
  // complete button runs the claim (diamond flight, day reward, cycle bar, milestone).
  struct PopupDailyChallengeVarsNonSerialized {
    engine::Ref<engine::GameObject> cur_open_tooltip;
    // Open the target tooltip once the popup has opened (a type shown the first time).
    bool auto_open_target_tooltip = false;
    // The view clip prepare posed.
    std::string view_clip;
    engine::TaskHandle claim;
    // The cycle bar is still moving toward its milestone claim.
    bool cycle_bar_pending = false;
    // The milestone the running claim presents (22..25), or 0.
    int32_t claimed_milestone = 0;
  };
  PopupDailyChallengeVarsNonSerialized pdcv_ns;

  void popup_daily_challenge_prepare();
  void popup_daily_challenge_opened();
  void popup_daily_challenge_closed();
  void on_popup_daily_challenge_close_clicked();
  void on_popup_daily_challenge_action_intro_clicked();
  void on_popup_daily_challenge_action_inprogress_clicked();
  void on_popup_daily_challenge_action_continue_clicked();
  void on_popup_daily_challenge_action_complete_clicked();
  void on_popup_daily_challenge_info_clicked();
  void on_popup_daily_challenge_info_tap_to_continue_clicked();
  void on_popup_daily_challenge_target_clicked(engine::GameObject* tooltip);
  void on_popup_daily_challenge_monthly_reward_clicked(engine::GameObject* tooltip, int32_t index);
  void popup_daily_challenge_close_cur_tooltip();
  engine::Task on_popup_daily_challenge_action_complete_clicked_co();
  // Only a milestone reward waits (the day reward is granted already).
  bool popup_daily_challenge_only_milestone_pending() const;
  bool popup_daily_challenge_reward_pending(int32_t reward_id) const;

 private:
  Main& main();
  const Main& main() const;
  bool daily_challenge_loop_event_runs() const;
  bool daily_challenge_ready_for_priority();
  bool daily_challenge_progress_would_show() const;
  void daily_challenge_queue_reward(int32_t reward_id, const std::string& name);
  void register_popup_daily_challenge_calls(CallRegistry<Main>& calls);
  void popup_daily_challenge_cycle_bar_step();
  void popup_daily_challenge_milestone_claim();
};

#undef QB_DAILY_CHALLENGE_TYPES

}  // namespace Tovu
