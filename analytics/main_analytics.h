#pragma once
// MainAnalytics: the analytics events of the game and the counters behind them.
// Every event is a name and a property map that starts from the common properties
// (analytics_prepare_user_properties); builders hand it to the one sink,
// analytics_send_event, which discards it: there is no analytics transport. What
// the subsystem changes for the rest of the game is its saved counters (visits,
// sessions, days played, episode times), the session record, the launch-stage log
// lines, the hub notices and the attribution events.
//
// Called by the start-up (analytics_init_once), the pause handler
// (main_analytics_on_application_pause), the turn rules (per-play counters), the
// screen and popup managers, the episode, tutorial, A/B test, bundle, event and team
// code (analytics_message_* hooks) and the log forwarder (analytics_log).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "core/main_vars.h"
#include "core/popup_id.h"
#include "core/popup_sub_id.h"
#include "core/screen_id.h"
#include "core/social_login.h"
#include "core/util_time.h"
#include "core/value.h"
#include "engine/core/log.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainAnalytics {
 public:
  // One local live event in the common property "events".
  struct AnalyticsEvent {
    int32_t id = 0;
    int32_t stage = 0;
    float percentage = 0;
    int32_t progression = 0;
    int32_t progression_at_last_level_start = -1;
    int32_t stage_at_last_level_start = -1;
    int32_t stage_target = 0;
    int32_t completion_target = 0;
    std::optional<Value> custom;
    Value to_value() const;
  };
  // One server-driven live event in the common property "events_new".
  struct AnalyticsEventNew {
    int32_t id = 0;
    int32_t type_id = 0;
    int32_t entry_claim_state = 0;
    int32_t completion_claim_state = 0;
    int32_t end_date_ut = 0;
    int32_t start_date_ut = 0;
    int32_t group_creation_date_ut = 0;
    int32_t initial_level = 0;
    int32_t rank = 0;
    int32_t score = 0;
    int32_t state = 0;
    std::optional<std::string> run_id;
    std::optional<std::string> group_id;
    int32_t bucket_index = 0;
    bool is_completed = false;
    std::optional<std::string> team_id;
    int32_t team_player_score = 0;
    int32_t team_player_rank = 0;
    int32_t team_size = 0;
    bool team_is_closed = false;
    int32_t team_required_level = 0;
    int32_t team_player_member_type = 0;
    Value to_value() const;
  };
  // A live event whose progress a failed level would lose (the level analytics fill it).
  struct AnalyticsEventLost {
    int32_t id = 0;
    int32_t amount = 0;
    float percentage = 0;
    float percentage_stage = 0;
  };
  // The stored form of one event, as older save data holds it. Nothing here makes
  // new ones; they are read and written back as they are.
  struct ServerEventFormatBase {
    std::optional<std::string> hash;
    std::optional<std::string> event_index;
    std::optional<std::string> event_name;
    std::optional<std::string> client_id;
    int32_t time_unix = 0;
    int32_t time_local_unix = 0;
    std::optional<std::string> app_id;
    std::optional<std::string> app_version;
    int32_t device_platform = 0;
  };
  struct ServerEventFormat : ServerEventFormatBase {
    std::optional<std::string> data;
    // Members of another kind or unknown members are an error: what() names it.
    static ServerEventFormat from_value(const Value& v);
    Value to_value() const;
  };
  // The content of events.json.
  struct AnalyticsEventsStorage {
    std::optional<std::vector<ServerEventFormat>> events = std::vector<ServerEventFormat>();
    double event_index = 0;
  };
  // Open-time record of one screen or popup.
  struct AnalyticsScreenAndPopupInfo {
    ScreenID screen_id = ScreenID::None;
    std::optional<std::string> referrer;
    int32_t button_clicked_id = 0;
    int32_t opened_time_unix = 0;
    int32_t time_spent = 0;
  };
  struct AnalyticsShowroomItem {
    int32_t id = 0;
    int32_t rarity = 0;
    int32_t style = 0;
    int32_t cost = 0;
    Value to_value() const;
  };
  struct AnalyticsShowroomElements {
    std::vector<int32_t> unlocked_category_ids;
    std::vector<int32_t> unlocked_subcategory_ids;
    std::vector<AnalyticsShowroomItem> unlocked_showroom_items;
    std::vector<AnalyticsShowroomItem> showroom_items;
  };
  struct AnalyticsShowroomElementsSummary {
    int32_t total_unlocked_categories = 0;
    int32_t total_unlocked_subcategories = 0;
    int32_t total_unlocked_showroom_items = 0;
    int32_t total_showroom_items = 0;
  };

  // The counters of one level play, reset at each level start and never saved.
  // Arrays by power-up type are rocket 0, bomb 1, disco 2; by colour Blue, Green,
  // Pink, Purple, Red, Yellow; combos rocket+rocket, bomb+rocket, bomb+bomb,
  // disco+rocket, disco+bomb, disco+disco.
  struct AnalyticsPerPuzzlePlay {
    static constexpr int32_t MAX_RECORDING_SIZE = 4096;
    static constexpr int32_t NUM_PREBOOSTERS = 3;
    static constexpr int32_t NUM_INBOOSTERS = 3;
    static constexpr int32_t NUM_POWERUPS = 3;
    static constexpr int32_t NUM_POWERUP_COMBOS = 6;
    static constexpr int32_t NUM_ELEMENTS = 4;
    static constexpr int32_t NUM_CHIPS = 6;

    std::array<int32_t, NUM_PREBOOSTERS> num_prebooster_used{};
    std::array<int32_t, NUM_PREBOOSTERS> num_prebooster_activated_in_puzzle{};
    // recording_index bytes are in use; the rest is stale.
    std::array<uint8_t, MAX_RECORDING_SIZE> recording{};
    int32_t recording_index = 0;
    std::array<int32_t, NUM_INBOOSTERS> numtrx_inbooster_p{};
    std::array<int32_t, NUM_INBOOSTERS> num_inbooster_used{};
    std::array<int32_t, NUM_INBOOSTERS> num_inbooster_s{};
    std::array<int32_t, NUM_POWERUPS> num_powerup_s{};
    std::array<int32_t, NUM_POWERUPS> num_powerup_gen{};
    std::array<int32_t, NUM_POWERUPS> num_powerup_gen_by_disco_combo{};
    std::array<int32_t, NUM_POWERUPS> num_powerup_gen_by_remaining_moves{};
    std::array<int32_t, NUM_POWERUPS> num_powerup_used{};
    std::array<int32_t, NUM_POWERUP_COMBOS> num_powerupcombo_used{};
    std::array<int16_t, NUM_ELEMENTS> used_elements{};
    int32_t num_used_elements = 0;
    std::array<int32_t, NUM_ELEMENTS> name_element{};
    std::array<int32_t, NUM_ELEMENTS> num_element_s{};
    std::array<int32_t, NUM_ELEMENTS> num_element_col{};
    std::array<int32_t, NUM_CHIPS> num_chip_s{};
    std::array<int32_t, NUM_CHIPS> num_chip_col{};
    int32_t num_colors_used = 0;
    int32_t num_grid = 0;
    int32_t num_emptygrid_s = 0;
    int32_t num_empty_moves_4 = 0;
    int32_t num_empty_moves_5 = 0;
    int32_t num_empty_moves_6 = 0;
    int32_t num_empty_moves_6plus = 0;
    int32_t time_level_started_ut = 0;
    int32_t time_level_played_until_out_of_moves_ut = 0;
    int32_t num_extramoves_used = 0;
    // Only shuffles of the board itself count here.
    int32_t num_shuffles = 0;
    int32_t numtrx_extramoves_p = 0;
    int32_t amount_gems_p = 0;
    int32_t amount_gems_spent = 0;
    int32_t amount_realcurrency_spent = 0;
    int32_t target_all_025 = 0;
    int32_t target_all_050 = 0;
    int32_t target_all_066 = 0;
    int32_t target_all_075 = 0;
    std::array<int32_t, 4> target_last5{};
    int32_t target_all_last5 = 0;
    int32_t target_all_first5 = 0;
    std::array<int32_t, 4> target_last{};
    int32_t target_all_last = 0;
  };

  struct AnalyticsNonSerializable {
    AnalyticsPerPuzzlePlay ppa;
    // The open spend record (MainAnalyticsSpend): property name to value.
    Value spend_p = Value::object();
    // From a spend's start to its end (spends do not nest).
    bool spend_open = false;
    // Keyed by popup id name, "_" and sub id name ("Settings_None").
    std::map<std::string, AnalyticsScreenAndPopupInfo> popups;
    std::map<ScreenID, AnalyticsScreenAndPopupInfo> screens;
    std::optional<AnalyticsEventsStorage> event_storage;
    bool third_party_sdks_initialized = false;
  };
  AnalyticsNonSerializable av_ns;
  // Social accounts linked in this session, oldest first.
  std::vector<SocialLoginData::Provider> accounts_linked;
  // Test-only: sees every event the sink is given. Never set by the game.
  std::function<void(const std::string& name, const Value& properties)> analytics_sink_observer;

  // Per-play counters.
  // Resets the counters and counts the start board (not in the level editor).
  void analytics_puzzle_init_per_play_stats();
  void analytics_message_puzzle_board_settled();
  void analytics_message_puzzle_chip_removed(int16_t cid, int32_t uid, bool is_disco_generated);
  void analytics_message_puzzle_empty_moves(int32_t count);
  void analytics_message_puzzle_powerup_generated(int16_t cid, bool by_disco_combo, bool by_remaining_moves);
  // type: the combo chip id -6..-1; anything else is ignored.
  void analytics_message_puzzle_powerupcombo(int16_t type);
  void analytics_message_puzzle_inbooster_used(int32_t index);
  // The id a chip is counted under as a level target (its linked target, its
  // target, else its own id).
  int16_t analytics_puzzle_get_element_id(int16_t cid) const;
  // Rocket 0, bomb 1, anything else 2.
  static int32_t analytics_puzzle_helper_get_powerup_type(int16_t cid);

  // Move recording: 'V', version 2, seven 32-bit little-endian level fields and
  // the seed, the pre-level boosters, the draws they took, then every move.
  void analytics_puzzle_recording_start(int32_t level_index, int32_t curve_id, int32_t curve_variant,
                                        int32_t level_variant, int32_t level_version, int32_t max_moves, int32_t seed);
  void analytics_puzzle_recording_num_preboosters(int32_t num_preboosters);
  void analytics_puzzle_recording_prebooster(int16_t prebooster_cid);
  void analytics_puzzle_recording_num_rndcount(int32_t num_rndcount);
  void analytics_puzzle_recording_move_tap(int32_t cell_index);
  // inbooster_id 0..2 (the third is written as 3).
  void analytics_puzzle_recording_move_inbooster(int32_t inbooster_id, int32_t cell_index);
  // The used bytes in standard Base64.
  std::string analytics_puzzle_recording_base64() const;

  // Level start and level end. The start hook resets the statistics, counts the
  // play (not for a restart after the shuffle compensation), snapshots the active
  // events and builds "level_start"; the end hook (won, or lost at the failed
  // popup) counts a win, sends Puzzle "Success", writes the level bucket of the
  // conversion value and builds "level_complete". While an endless-loop
  // participation is open the plays count against its level and the events take
  // the "endless_loop_" names.
  void analytics_message_puzzle_started(bool ignore_level_count_record);
  void analytics_message_puzzle_completed(bool success, const std::vector<Value>& level_rewards,
                                          const std::vector<Value>& mystery_chest_rewards);
  void analytics_puzzle_level_start();
  void analytics_puzzle_level_complete(bool success, const std::vector<Value>& level_rewards,
                                       const std::vector<Value>& mystery_chest_rewards);
  // The level keys (nothing without a loaded level); a failure is logged and the
  // keys set so far stay. Spend records take them too.
  void analytics_puzzle_add_level_start_parameters(Value& p);
  void analytics_puzzle_add_level_complete_parameters(bool success, Value& p, const std::vector<Value>& level_rewards,
                                                      const std::vector<Value>& mystery_chest_rewards);
  // The progress a lost level costs each active, locally run event.
  std::vector<AnalyticsEventLost> analytics_puzzle_events_lost();
  // amount as a share of stages from stage cur with progression v (targets: each
  // stage's progression_target), times 100.
  static float analytics_events_lost_percentage_stage(const std::vector<int32_t>& targets, int32_t cur, int32_t v,
                                                      int32_t amount);
  bool analytics_is_endless_loop_open();

  // Event record, common properties and event store.
  // Fills props (a new map when none) with the common properties; a failure is
  // logged and the map as filled so far is returned.
  Value analytics_prepare_user_properties(std::optional<Value> props = std::nullopt);
  // The sink: discards the event.
  void analytics_send_event(const std::string& name, const Value& properties);
  void analytics_load_or_init_events();
  // Writes the store to events.json (atomically); false when the write failed.
  bool analytics_save_events();
  void analytics_ensure_event_storage();

  // Start-up, consent, identifier mapping, launch stages.
  void analytics_init_once();
  engine::Task analytics_start_3rd_party_analytics();
  void analytics_id_mapping();
  void analytics_app_launch(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs_since_launch);
  void analytics_message_app_launch(MainVars::AnalyticsAppLaunchStage stage, int64_t msecs_since_launch);
  void analytics_log(engine::LogLevel type, const std::string& message, const std::string& stack_trace);
  void analytics_message_log(engine::LogLevel type, const std::string& message, const std::string& stack_trace);
  void analytics_mmp_ua_success(const std::string& raw, const Value& conversion_data, int64_t msecs_since_launch);
  void analytics_mmp_ua_fail(const std::string& error, int64_t msecs_since_launch);
  void analytics_message_mmp_ua_success(const std::string& raw, const Value& conversion_data,
                                        int64_t msecs_since_launch);
  void analytics_message_mmp_ua_fail(const std::string& error, int64_t msecs_since_launch);

  // Meta and interface events: hooks.
  void analytics_message_screen_opened(ScreenID screen);
  void analytics_message_screen_closed(ScreenID screen);
  void analytics_message_popup_opened(PopupID popup, PopupSubID sub_id, const std::optional<std::string>& referrer);
  void analytics_message_popup_closed(PopupID popup, PopupSubID sub_id, int32_t button_clicked_id);
  void analytics_message_popup_sent_to_back(PopupID popup, PopupSubID sub_id);
  void analytics_message_popup_bring_to_back(PopupID popup, PopupSubID sub_id);
  void analytics_message_button_click(const std::string& button_id);
  void analytics_message_meta_episode_started(Data::LevelProgressType coe);
  void analytics_message_meta_episode_completed(Data::LevelProgressType coe);
  void analytics_message_task_started(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id);
  void analytics_message_task_completed(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id);
  void analytics_message_decoration_purchased(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id,
                                              int32_t option_index);
  void analytics_message_decoration_edited(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id,
                                           int32_t option_index);
  void analytics_message_cinematic_started(int32_t episode_id, int32_t cinematic_id);
  void analytics_message_cinematic_completed(int32_t episode_id, int32_t cinematic_id, bool skip_clicked,
                                             int32_t num_progress, int32_t seconds_watched);
  void analytics_message_tutorial(const std::string& tutorial_id, int32_t num_steps, bool start);
  void analytics_message_tutorial_step(const std::string& tutorial_id, int32_t step_index, int32_t num_steps,
                                       bool start);
  void analytics_message_showroom_action(int32_t item_id, int32_t action);
  void analytics_message_ab_test_entered(int32_t test_id, int32_t type, int32_t feature_id, int32_t variant_id,
                                         int32_t curve_group, int32_t curve_variant, bool control);
  engine::Task analytics_message_ab_test_entered_co(int32_t test_id, int32_t type, int32_t feature_id,
                                                    int32_t variant_id, int32_t curve_group, int32_t curve_variant,
                                                    bool control);
  void analytics_message_asset_bundle_start(int32_t bundle_id, const std::string& name, int32_t type,
                                            int32_t placement);
  void analytics_message_asset_bundle_complete(int32_t bundle_id, const std::string& name, int32_t type,
                                               int32_t placement, float duration_secs, float size_mbytes);
  void analytics_message_event_status(int32_t event_id, int32_t event_type, bool start);
  void analytics_message_event_progress(int32_t event_id, int32_t stage_before, int32_t stage_before_target,
                                        int32_t progress_before, int32_t stage_after, int32_t stage_after_target,
                                        int32_t progress_after, int32_t total_target, int32_t amount);
  void analytics_message_account_linked(SocialLoginData::Provider provider);
  // Team hooks.
  void analytics_message_team_created();
  void analytics_message_team_updated();
  void analytics_message_team_joined(std::string_view join_source);
  void analytics_message_team_join_request_sent(const std::string& team_id, std::string_view join_source);
  void analytics_message_team_left(const std::string& team_id);
  void analytics_message_team_approved(const std::string& player_id);
  void analytics_message_team_rejected(const std::string& player_id);
  void analytics_message_team_kicked(const std::string& player_id);
  void analytics_message_team_promoted(const std::string& player_id);
  void analytics_message_team_demoted(const std::string& player_id);
  void analytics_message_team_help_requested();
  void analytics_message_team_helped(const std::string& member_id, int32_t fill_status);
  void analytics_message_team_help_received(int32_t amount);
  void analytics_message_team_help_used(int32_t amount);
  void analytics_message_team_message_sent();

  // Meta and interface events: builders.
  void analytics_popup(PopupID popup, PopupSubID sub_id, const AnalyticsScreenAndPopupInfo& info, bool opening);
  void analytics_screen(ScreenID screen, const AnalyticsScreenAndPopupInfo& info, bool opening);
  void analytics_button_click(const std::string& button_id);
  void analytics_episode_start(Data::LevelProgressType coe);
  void analytics_episode_completed(Data::LevelProgressType coe);
  void analytics_task(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id, bool started);
  void analytics_decoration(Data::LevelProgressType coe, int32_t episode_id, int32_t task_id, int32_t option_index,
                            bool edit);
  void analytics_cinematic_started(int32_t episode_id, int32_t cinematic_id);
  void analytics_cinematic_completed(int32_t episode_id, int32_t cinematic_id, bool skip_clicked, int32_t num_progress,
                                     int32_t seconds_watched);
  void analytics_tutorial(const std::string& tutorial_id, int32_t num_steps, bool start);
  void analytics_tutorial_step(const std::string& tutorial_id, int32_t step_index, int32_t num_steps, bool start);
  void analytics_showroom_action(const AnalyticsShowroomItem& item, int32_t action);
  AnalyticsShowroomItem analytics_showroom_item_helper(int32_t item_id) const;
  AnalyticsShowroomElements analytics_showroom_elements_helper(const std::vector<Value>& items) const;
  void analytics_ab_test_entered(int32_t test_id, int32_t type, int32_t feature_id, int32_t variant_id,
                                 int32_t curve_group, int32_t curve_variant, bool control);
  void analytics_asset_bundle_start(int32_t bundle_id, const std::string& name, int32_t type, int32_t placement);
  void analytics_asset_bundle_complete(int32_t bundle_id, const std::string& name, int32_t type, int32_t placement,
                                       float duration_secs, float size_mbytes);
  void analytics_event_status(int32_t event_id, int32_t event_type, bool start);
  void analytics_event_progress(int32_t event_id, int32_t stage_before, int32_t stage_before_target,
                                int32_t progress_before, int32_t stage_after, int32_t stage_after_target,
                                int32_t progress_after, int32_t total_target, int32_t amount);
  // The player linked a social account (the provider only: never its ids or tokens).
  void analytics_account_linked(SocialLoginData::Provider provider);
  // pairs: key and value, in order; an integer stays an integer, anything else is text.
  void analytics_team_event(std::string_view sub_type, const std::vector<std::pair<std::string, Value>>& pairs);

  // Sessions, pause handling and retention.
  void main_analytics_on_application_pause(bool pause_status);
  void analytics_session_start();
  void analytics_message_session_started();
  void analytics_device_info();
  void mmp_user_retained();
  // Whole UTC calendar days from date to today.
  static int32_t analytics_helper_calendar_days_since(const Util::DateTime& date);
  int32_t analytics_helper_calendar_days_after_install();

  // The run's analytics as --state shows them (no identifiers).
  Value analytics_state_json();

 private:
  Main& main();
  const Main& main() const;
  // Fills the 78 common keys into p.
  void analytics_fill_common_properties(Value& p);
  Value analytics_events_property();
  Value analytics_events_new_property();
  static std::string analytics_popup_key(PopupID popup, PopupSubID sub_id);
  // Set while a log event is built: a failure logged while building it is not
  // forwarded again.
  bool in_analytics_log_ = false;
};

}  // namespace Tovu
