#pragma once
// MainEvents: the live-event core. Definitions come from the configuration's
// "events" array (one per kind and A/B variant); the player's state in each is a
// saved participation that moves along its definition's state sequence. Client-run
// kinds are entered and ended by local date windows (events/event_windows.h); a won
// level pours its progress into the stage ladders and queues the stage rewards.
//
// Called by the board rules (collect flights), the level flow (progress, score),
// AnimationHelper (event panels and score texts), the analytics common properties
// and the popups and priority items of the kinds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/call_registry.h"
#include "core/data.h"
#include "core/data_records.h"
#include "core/enum_names.h"
#include "core/event_data.h"
#include "core/events_visual_definition.h"
#include "core/leaderboard_cache.h"
#include "core/retry_backoff.h"
#include "core/value.h"
#include "engine/core/game_object.h"
#include "engine/core/task.h"
#include "events/event2_custom_data.h"
#include "events/events_common_popup_accessor.h"
#include "net/backend_answer.h"

namespace Tovu {

class Main;
class Board;
class ChipDefinitionSet;
class Random;

// clang-format off
#define QB_EVENT_IDS(X) \
  X(None, 0) X(E1_Powerup_Merge, 1) X(E2_Neon, 2) X(E3_Streak, 3) X(E4_Endless_Loop, 4) \
  X(E5_Player_Leaderboard, 5) X(E6_Team_Leaderboard, 6) X(E7_Player_Tournament, 7) X(E8_Team_Tournament, 8) \
  X(E9_Rocket_Rush, 9) X(E10_DailyChallenge, 10)
// clang-format on

class MainEvents {
 public:
  QB_MEMBER_ENUM(EventID, int32_t, QB_EVENT_IDS)
  using State = Data::EventParticipationData::State;

  static constexpr int32_t FIRST_EVENT_KIND = 1;
  static constexpr int32_t LAST_EVENT_KIND = 10;
  // Waiting_Level_Completion | Waiting_Entry_Popup | Active: the kind counts as running.
  static constexpr int32_t RUNNING_STATES = 26;

  struct EventsPuzzleCollectData {
    int16_t cid = 0;
    int32_t x = 0;
    int32_t y = 0;
  };
  // A kind's own measure of a won level (its "_get_progress" hook).
  using ProgressHook = std::function<int32_t(const Data::EventParticipationData&, const EventData&)>;
  using Participants = std::vector<LeaderboardCache::Participant>;
  // A kind's rewards after the server accepted a claim (its "_get_rewards" hook).
  using RewardsHook = std::function<void(Data::EventParticipationData::RewardType)>;
  // A kind's data for a new participation (its "_get_custom_data" hook).
  using CustomDataHook = std::function<Value()>;
  // A kind's own storing of a final leaderboard (its "_set_leaderboard_cache" hook).
  using LeaderboardCacheHook =
      std::function<bool(const Data::EventParticipationData&, const Participants&, const Participants&)>;
  // The server's side of the sync loop; the server client by default, a test's fake
  // or a scripted run's steps otherwise. Each calls its handler exactly once.
  using SyncHandler = std::function<void(bool success, std::optional<std::string> error,
                                         const std::optional<Value>& data, std::optional<std::string> team_id)>;
  using ClaimHandler = std::function<void(bool success, BackendHttpStatus status)>;
  using LeaderboardHandler = std::function<void(bool success, std::optional<std::string> error,
                                                const Participants& participants, const Participants& in_team)>;

  // One collect flight as shown: the kind, the text it shows, the cells it counted.
  struct CollectShown {
    int32_t kind = 0;
    std::string text;
    int32_t cells = 0;
  };

  struct EventsVarsNonSerializable {
    EventsVisualDefinition events_visualdefs;
    // The configured definitions; empty until the definitions task has read them.
    std::vector<EventData> events_data;
    // Pending requests for an event sync.
    int32_t needs_sync = 0;
    int32_t last_sync_ut = 0;
    int32_t last_claim_ut = 0;
    // Kinds that reached Completed since the last level ended.
    std::map<int32_t, bool> pending_event_completion_dict;
    int32_t BACKEND_EVENT_SYNC_INTERVAL_IN_SECS = 0;
    int32_t BACKEND_EVENT_CLAIM_INTERVAL_IN_SECS = 0;
    // Final-leaderboard requests in flight; the sync loop idles while any is.
    int32_t fetching_leaderboard = 0;
    std::map<int32_t, RewardsHook> get_rewards_hooks;
    std::map<int32_t, CustomDataHook> custom_data_hooks;
    std::map<int32_t, LeaderboardCacheHook> set_leaderboard_cache_hooks;
    // The answer being applied created a participation of a newer endless-loop run.
    bool new_endless_loop = false;
    // Failed syncs back off (floor 2 s, cap the sync interval); retry_wait_secs is
    // the wait after the failure at retry_from_ut, 0 while the last sync succeeded.
    std::optional<RetryBackoff> sync_backoff;
    int32_t retry_from_ut = 0;
    double retry_wait_secs = 0;
    bool sync_in_flight = false;
    bool claim_in_flight = false;
    // A malformed answer is logged once until a sync succeeds again.
    bool malformed_logged = false;
    // Passes of the loop, syncs and claims sent (the scripted runs print them).
    int64_t sync_requests = 0;
    int64_t claim_requests = 0;
    // The server's side; none: the server client.
    std::function<void(SyncHandler)> send_sync;
    std::function<void(int32_t event_id, Data::EventParticipationData::RewardType, ClaimHandler)> send_claim;
    std::function<void(int32_t event_id, int32_t event_type_id, bool is_local, LeaderboardHandler)> send_leaderboard;
    // The progress hooks by kind; a kind without one gives 0 (logged).
    std::map<int32_t, ProgressHook> progress_hooks;
    // Each collect flight started, oldest first, until a reader takes them (the
    // scripted level runs print them on their next line).
    std::vector<CollectShown> collect_shown;
    // Hears every collect flight asked for, before the flight starts (tests).
    std::function<void(EventID, const std::vector<EventsPuzzleCollectData>&)> collect_observer;
    // The flights' object templates by name, kept under an inactive holder; their
    // pools are the puzzle screen's template pools.
    engine::Ref<engine::GameObject> tween_template_holder;
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> tween_templates;
    // The warning block of the out-of-moves or quit popup open now (one at a time);
    // the warning handlers called by name fill it.
    Events_EventCommonPopupAccessor event_acc;
    // The panel entries called, oldest first ("events_panel_enter", "events_panel_exit").
    std::vector<std::string> panel_calls;
    // Refreshes of the remaining-time displays (1000 + kind); the heads-up display
    // installs the redraw.
    std::function<void(int32_t)> remaining_time_refresh;
    // Running countdowns by handle (the participation's timer_co).
    uint64_t next_timer_handle = 0;
    std::map<uint64_t, engine::TaskHandle> timers;
  };
  EventsVarsNonSerializable ev_ns;

  MainEvents();

  // ---- ladder kinds 1, 2, 3, 9 and the board collect flight ----
  // Starts the kind's collect flight over the listed cells as a level task.
  void events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count);
  engine::Task events_puzzle_collect_tween_co(EventID event_id, std::vector<EventsPuzzleCollectData> cells);
  // The by-name hooks of the ladder kinds (progress, custom data, analytics data).
  void events_register_ladder_hooks();
  int32_t events_event1_get_progress(const Data::EventParticipationData& epd, const EventData& ed);
  int32_t events_event2_get_progress(const Data::EventParticipationData& epd, const EventData& ed);
  int32_t events_event3_get_progress(const Data::EventParticipationData& epd, const EventData& ed);
  int32_t events_event9_get_progress(const Data::EventParticipationData& epd, const EventData& ed);
  std::optional<Value> events_event2_get_custom_analytic_data_for_level_complete(
      const Data::EventParticipationData& epd, const EventData& ed);
  std::optional<Value> events_event9_get_custom_analytic_data_for_level_complete(
      const Data::EventParticipationData& epd, const EventData& ed);
  // The neon record of a kind-2 participation, made (and kept in custom_data) when
  // it holds none or an unreadable one.
  Event2_CustomData& events_event2_custom_data(Data::EventParticipationData& epd);
  // The level's neon colour at board construction (chosen when none is kept) and
  // its hand-over at a win; both do nothing unless kind 2 is Active.
  void events_event2_on_construct_board();
  void events_event2_on_level_won();
  // The choice itself: a weight-100 basic colour other than prev drawn with rnd,
  // else the heaviest other basic colour; No_Color when there is none.
  static ChipDefinition::Color events_event2_choose_neon_color(const Board& board, const ChipDefinitionSet& cdefs,
                                                               ChipDefinition::Color prev, Random& rnd);
  // The level's difficulty times 2 while double rewards are active.
  int32_t events_level_reward_factor();
  // Instantiates a shipped template under parent at local zero, scale one; null
  // (logged once per name) when there is none.
  engine::GameObject* events_instantiate(const std::string& name, engine::GameObject* parent);

  // ---- out-of-moves and quit warnings ----
  // Binds the block to the host popup's "EventWarnings" objects and resets it.
  void events_event_common_popup_accessor_init(engine::GameObject* popup,
                                               const std::string& reset_anim_identifier_name);
  void events_event_common_popup_accessor_init(Events_EventCommonPopupAccessor& block);
  // One decline: shows the next warning step that has something to show. A
  // losses_shown_index of Max afterwards means nothing is left to warn about.
  void events_event_common_popup_accessor_warn_player();
  void events_event_common_popup_accessor_warn_player(Events_EventCommonPopupAccessor& block);
  engine::GameObject* events_event_common_popup_get_target_container(Events_EventCommonPopupAccessor& block);
  void register_events_warning_calls(CallRegistry<Main>& calls);
  void events_panel_enter(bool enable_info_popup, bool use_for_display_values, bool for_level_popups);
  void events_panel_exit();

  // ---- definitions and participation queries ----
  // The definition the player sees for a kind: the entry of the player's
  // Feature_Event variant, or the first of the kind outside a test; null when none.
  const EventData* events_get_event_data(int32_t event_type_id);
  // The participation queries return null for the control group of the kind's
  // Feature_Event test; otherwise the first saved record of the kind that matches.
  Data::EventParticipationData* events_get_event_participation_data_if_state_is(int32_t event_type_id,
                                                                                int32_t state_mask);
  Data::EventParticipationData* events_get_event_participation_data_if_state_is_greater_than(int32_t event_type_id,
                                                                                             int32_t state);
  Data::EventParticipationData* events_get_event_participation_data_if_state_is_greater_than_or_equal(
      int32_t event_type_id, int32_t state);
  Data::EventParticipationData* events_get_event_participation_data_if_state_is_lesser_than(int32_t event_type_id,
                                                                                            int32_t state);
  Data::EventParticipationData* events_get_event_participation_data_if_state_is_lesser_than_or_equal(
      int32_t event_type_id, int32_t state);
  Data::EventParticipationData* events_get_event_participation_data_any_state(int32_t event_type_id);
  Data::EventParticipationData* events_get_event_participation_data_if_active(int32_t event_type_id);
  bool events_is_event_active(int32_t event_type_id);
  bool events_is_event_active(EventID event_id) { return events_is_event_active(static_cast<int32_t>(event_id)); }
  // These four look at every record, with no A/B rule; the argument is not read.
  std::vector<Data::EventParticipationData*> events_get_active_non_completed_epds(bool use_for_display_values);
  int32_t events_get_num_active_non_completed_epds(bool use_for_display_values);
  std::vector<Data::EventParticipationData*> events_get_non_completed_epds(bool use_for_display_values);
  std::vector<Data::EventParticipationData*> events_get_epds_with_new_progress(
      const std::vector<Data::EventParticipationData*>& list);

  // ---- state machine and windows ----
  void events_init_once();
  // Waits until the definitions may change, then reads them once and drops the
  // participations of kinds without one.
  engine::Task events_update_events_from_config();
  // The definitions read now (the task's body).
  void events_load_definitions();
  void events_maybe_enter_events();
  void events_maybe_complete_events();
  // Moves a participation to the next state of its kind's sequence.
  void popup_event_update_event_state(Data::EventParticipationData& epd);
  // The local wall clock now, in local seconds; the windows are counted in it.
  static int64_t events_now_local();

  // ---- level progress, stage rewards and score ----
  static int32_t events_get_cur_stage(const Data::EventParticipationData& epd, const EventData& ed,
                                      bool use_for_display_values);
  int32_t events_get_cur_stage(const Data::EventParticipationData& epd, bool use_for_display_values);
  static int32_t events_get_reward_id_for_cur_stage(int32_t event_type_id, int32_t stage);
  int32_t events_get_progress(const Data::EventParticipationData& epd, const EventData& ed);
  // The kind's own figures for the level-complete report; none for kinds without.
  std::optional<Value> events_get_custom_analytic_data_for_level_complete(const Data::EventParticipationData& epd,
                                                                          const EventData& ed);
  // A won level of that difficulty (1..3), with or without the double-rewards bonus.
  void events_add_events_progress_and_rewards_to_ds(int32_t difficulty, bool double_rewards);
  void events_reset_for_display_values();
  void events_reset_event3_progress();
  // ---- countdowns ----
  // A countdown for every participation that is running or about to, not always-on.
  void events_restart_event_timers();
  // The countdown of the kind's participation (found again each second, since the
  // saved list may move).
  engine::Task events_timer_co(int32_t event_type_id, int32_t remaining_secs);
  // Seconds from now to the end of the participation's window, at least 0; a
  // server-run event counts in UTC, a client-run one on the local clock.
  int32_t events_remaining_secs(const Data::EventParticipationData& epd, const EventData& ed);

  // ---- leaderboard cache ----
  // The file of a list: <temporary cache>/Leaderboards/<name>.json.
  std::filesystem::path leaderboard_cache_path(const std::string& leaderboard_name);
  // Stamps the list with now and replaces its file whole; a failed write is logged.
  void leaderboard_set_cache(LeaderboardCache cache, const std::string& leaderboard_name);
  // The cached list; none when there is no file or it is not a cache.
  std::optional<LeaderboardCache> leaderboard_get_cache(const std::string& leaderboard_name);
  // Fresh while 0 <= now - last_fetch_time < 6: drawn without asking the server.
  static bool leaderboard_is_fresh(const LeaderboardCache& cache, int32_t now_ut);
  // The two lists of a team tournament under <event_id>_Team_Battle and _My_Team.
  bool events_event8_set_leaderboard_cache(const Data::EventParticipationData& epd,
                                           const std::vector<LeaderboardCache::Participant>& participants,
                                           const std::vector<LeaderboardCache::Participant>& in_team_participants);

  // ---- server sync and claims ----
  // The loop: claims offered rewards, ends and enters client-run events, and syncs
  // at the interval or at once while needs_sync is above 0. Runs until the tasks stop.
  engine::Task events_co();
  // One pass of the loop without waiting: a claim or a sync when one is due (their
  // handlers may run later). True when something was sent.
  bool events_sync_pass();
  // The claim type the loop would send for a participation now.
  Data::EventParticipationData::RewardType events_claim_type(const Data::EventParticipationData& epd);
  // A claim's answer for the participation with that server event id.
  void events_claim_answer(int32_t server_event_id, Data::EventParticipationData::RewardType reward_type, bool success,
                           BackendHttpStatus status);
  // A sync answer: checked whole, then applied; a refused answer changes nothing.
  // False when it failed or was refused.
  bool events_sync_answer(bool success, const std::optional<std::string>& error, const std::optional<Value>& data,
                          const std::optional<std::string>& team_id);
  // The final leaderboard of the participation with that server event id.
  void events_final_leaderboard_answer(int32_t server_event_id, bool success, const Participants& participants,
                                       const Participants& in_team);
  // The rank reward of a kind: kind x 1000 + 1 + rank, the rank capped so the id
  // stays in the kind's block.
  static int32_t events_get_rank_reward_id(int32_t event_type_id, int32_t rank);
  // Whether a reward of that id waits in the player's data.
  bool events_is_reward_waiting(int32_t reward_id);
  // A leaderboard request: rows checked and sorted by the reader, the list stored
  // under cache_name (both lists of a kind-8 event through its hook when
  // cache_name is empty), then the handler.
  void events_get_leaderboard(int32_t server_event_id, int32_t event_type_id, bool is_local,
                              const std::string& cache_name, LeaderboardHandler handler);
  // "events" of the session state: one object per participation.
  Value events_state_json();

  // The leaderboard score of one level (the participation is not read).
  int32_t events_calculate_score(const Data::EventParticipationData* epd);

 private:
  Main& main();
  template <typename Match>
  Data::EventParticipationData* events_find_participation(int32_t event_type_id, Match match);
  bool events_is_control_group(int32_t event_type_id);
};

#undef QB_EVENT_IDS

}  // namespace Tovu
