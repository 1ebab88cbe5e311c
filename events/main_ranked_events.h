#pragma once
// MainRankedEvents: the server-ranked events (endless loop 4, player tournament 7,
// team tournament 8) and the standing leaderboards (5, 6). Won levels add score; the
// server ranks, and after an accepted claim the kind queues its rank rewards here.
// This family holds the kinds' hooks, the rank reward table, their priority items
// and heads-up items, the event popups Event4/7/8 and Loop_Coin, the three event
// leaderboard popups and the main leaderboard.
//
// Rows come from other players and the server: every text from a row is escaped
// before it reaches a text component, and crests go through the crest reader, so an
// invalid one shows no crest.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/call_registry.h"
#include "core/data.h"
#include "core/leaderboard_cache.h"
#include "core/popup_id.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/render/render_types.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

class Main;
class Accessor_Popup_Leaderboard_Row;

class MainRankedEvents {
 public:
  using EPD = Data::EventParticipationData;
  using Participant = LeaderboardCache::Participant;

  // ---- rank reward table ----
  // One reward the table grants: its id and the configuration path of its entry.
  struct RankReward {
    int32_t reward_id = 0;
    std::string config_path;
    bool operator==(const RankReward&) const = default;
  };
  // What a participation's rank earns, in grant order (team reward before the
  // contribution reward). Kind 7 with Entry gives the entry reward.
  static std::vector<RankReward> events_rank_rewards(int32_t kind, const EPD& epd, EPD::RewardType reward_type);
  // Entry index of a position in the kind-4 (4 entries) and kind-7 (5 entries) tables.
  static int32_t events_event4_entry_index(int32_t rank);
  static int32_t events_event7_entry_index(int32_t rank);
  void events_event4_get_rewards(EPD::RewardType reward_type);
  void events_event7_get_rewards(EPD::RewardType reward_type);
  void events_event8_get_rewards(EPD::RewardType reward_type);
  std::string events_event4_get_completion_reward_name_for_rank(int32_t rank);
  static std::string events_event8_get_completion_reward_name_for_rank(int32_t rank);
  static std::string events_event8_get_contribution_reward_name_for_rank(int32_t rank);

  // ---- priority items and heads-up items ----
  bool priority_event_intro_should_show(int32_t kind);
  void priority_event_intro_show(int32_t kind);
  // The entry and completion items open the kind's leaderboard popup.
  void priority_event_leaderboard_show(int32_t kind, int32_t phase);
  // A claim item: shows while reward_id waits; when it does not wait, moves the
  // participation on once the matching claim is Claimed (advance_state_mask: the
  // states in which it may; 0: never).
  bool priority_reward_claim_should_show(int32_t kind, int32_t reward_id, bool entry_claim, int32_t advance_state_mask);
  void priority_reward_claim_show(int32_t reward_id, bool advance, bool reset_reference);
  int32_t priority_reward_claim_is_complete();
  // The participation a heads-up item looks at: the first above
  // Waiting_Entry_Reward_Claim, else the first at most Active.
  EPD* events_hud_participation(int32_t kind);
  bool priority_event_hud_should_show(int32_t kind);
  void priority_event_hud_show(int32_t kind);
  int32_t priority_event_hud_is_complete(int32_t kind);
  void hud_event_refresh(int32_t kind);

  // ---- event popups Event4, Event7, Event8 and Loop_Coin ----
  void popup_ranked_event_prepare(int32_t kind, Value data);
  void popup_event4_closed();
  void on_popup_ranked_event_close_clicked(int32_t kind);
  void on_popup_ranked_event_action_clicked(int32_t kind);
  void on_popup_event8_join_clicked();
  void on_popup_loop_coin_tap_to_continue_clicked();

  // ---- event leaderboard popups ----
  enum class TeamTournamentLeaderboardType : int32_t { Team_Battle = 0, My_Team = 1 };
  struct EventLeaderboardVars {
    engine::Ref<engine::GameObject> cur_open_tooltip;
    float prev_scroll_y_val = 0;
    engine::Ref<engine::Transform> tr_player_row;
    TeamTournamentLeaderboardType ttlt = TeamTournamentLeaderboardType::Team_Battle;
    bool notification_placed = false;
    // The last drawing's list name and row count, and whether the pinned row shows.
    std::string list_name;
    int32_t rows = 0;
    bool pinned_shown = false;
    // Run-time bookkeeping: the scroll listener is added once per run; rows are
    // stacked from the top; requests sent (tests); the side the last tooltip took.
    bool scroll_bound = false;
    float content_height = 0;
    int32_t requests = 0;
    bool last_tooltip_up = false;
  };
  // Kinds 4, 7, 8 in that order.
  EventLeaderboardVars elv_ns[3];
  EventLeaderboardVars& leaderboard_vars(int32_t kind);

  static std::optional<PopupID> events_leaderboard_popup_id(int32_t kind);
  // The cached list's name of the popup now: <event_id>, or <event_id>_<tab> for kind 8.
  std::string events_leaderboard_list_name(int32_t kind);
  void popup_event_leaderboard_prepare(int32_t kind);
  void popup_event_leaderboard_prepare_helper(int32_t kind);
  void popup_event_leaderboard_draw(int32_t kind);
  // Builds one row (position p) under the list, or the pinned copy.
  void popup_event_leaderboard_prepare_row(int32_t kind, const Participant& participant, int32_t p, bool pinned);
  void popup_event_leaderboard_scroll_handler(int32_t kind, bool manual_scroll_position);
  bool popup_event_leaderboard_should_show_player_row(int32_t kind, bool manual_scroll_position);
  void on_popup_event_leaderboard_scroll_value_changed(int32_t kind);
  void on_popup_event_leaderboard_row_reward_tooltip_opened(int32_t kind, Accessor_Popup_Leaderboard_Row& row,
                                                            int32_t rank);
  void popup_event_leaderboard_close_cur_tooltip(int32_t kind);
  void on_popup_event_leaderboard_close_clicked(int32_t kind);
  void on_popup_event_leaderboard_info_clicked(int32_t kind);
  void on_popup_team_tournament_tab_clicked(TeamTournamentLeaderboardType tab);
  // The looks a row takes, in order (team look, rank look, gift look); own/others last.
  static std::vector<std::string> events_leaderboard_row_looks(int32_t kind, TeamTournamentLeaderboardType tab,
                                                               const Participant& participant, int32_t p);
  static std::string events_rank_look(int32_t p);

  // ---- main leaderboard ----
  enum class MainLeaderboardType : int32_t { Player_Global = 0, Player_Local = 1, Team_Global = 2, Team_Local = 3 };
  static MainLeaderboardType popup_leaderboard_get_leaderboard_type(bool is_player, bool is_local);
  static std::string main_leaderboard_type_name(MainLeaderboardType type);
  struct PopupMainLeaderboardVarsNonSerializable {
    bool is_player = true;
    MainLeaderboardType mlt = MainLeaderboardType::Player_Global;
    std::optional<LeaderboardCache> cur_leaderboard_cache;
    // Requests sent (tests and the state dump).
    int32_t requests = 0;
  };
  PopupMainLeaderboardVarsNonSerializable pmlv_ns;
  int32_t popup_main_leaderboard_get_event_id() const;
  void popup_main_leaderboard_init_once();
  void popup_main_leaderboard_prepare();
  void popup_main_leaderboard_prepare_helper();
  void on_popup_main_leaderboard_player_tab_clicked();
  void on_popup_main_leaderboard_team_tab_clicked();
  void on_popup_main_leaderboard_close_clicked();
  void on_popup_main_leaderboard_locality_selected(bool is_local);

  // ---- shared ----
  // The pointer's last screen position: the engine's, or the last scripted tap.
  std::optional<engine::Vec2> last_pointer_screen;
  engine::Vec2 leaderboard_pointer_position() const;
  // "leaderboard" of the session state while one of these popups is open; null otherwise.
  Value leaderboard_state_json();

  void register_ranked_event_calls(CallRegistry<Main>& calls);
  // The rewards hooks of kinds 4, 7 and 8 (called by the event sync).
  void events_register_ranked_hooks();

 private:
  Main& main();
};

// The leaderboard popups' by-name methods (events/main_popup_main_leaderboard.cpp).
void register_ranked_leaderboard_calls(CallRegistry<Main>& calls);

}  // namespace Tovu
