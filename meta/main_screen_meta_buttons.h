#pragma once
// MainScreenMetaButtons: the handlers of the meta screens' HUD buttons (play,
// episode list, quit, settings, sections, offers, events, daily challenge, lives,
// gems, coins), each bound by name in the HUD templates, and the play action that
// decides whether the next level can be entered. A handler whose target is not
// there (no offer, no participation, a finished event without score) does nothing.
// Popups are requested by id even where their own view is not built yet: the popup
// manager shows its placeholder. Main thread only.

#include <cstdint>
#include <optional>
#include <utility>

#include "core/data.h"
#include "core/popup_id.h"
#include "core/popup_sub_id.h"
#include "core/screen_id.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenMetaButtons {
 public:
  using EPD = Data::EventParticipationData;
  static constexpr const char* HUD_BUTTON_REFERRER = "Hud_Button";
  static constexpr const char* TEAM_SIZE_MESSAGE =
      "You need a minimum of 5 players in your team to join Team Tournament!";
  static constexpr int32_t EVENT_ENDLESS_LOOP = 4;
  static constexpr int32_t EVENT_PLAYER_TOURNAMENT = 7;
  static constexpr int32_t EVENT_TEAM_TOURNAMENT = 8;

  // ---- rules (pure) ----
  // The popup the endless-loop or player-tournament button opens; none: nothing.
  static std::optional<PopupID> meta_endless_loop_popup(EPD::State state, int32_t score);
  static std::optional<PopupID> meta_player_tournament_popup(EPD::State state, int32_t score);
  enum class TeamTournamentAction { Nothing, Team_Size_Message, Intro, Leaderboard };
  static TeamTournamentAction meta_team_tournament_action(EPD::State state, EPD::DisplayReason reason, bool in_team);
  // The lives button: Lives or Team_Lives with its variant.
  static std::pair<PopupID, PopupSubID> meta_lives_route(int32_t lives, int32_t max_lives, bool unlimited_active,
                                                         bool in_team, size_t life_gifts);
  // Whether the play action opens Level_Enter (else No_More_Levels).
  static bool meta_play_enters(const EPD* endless_loop, bool level_loads);

  // ---- the play action ----
  void on_screen_meta_play_helper();

  // ---- handlers bound in the HUD ----
  void on_screen_meta_level_clicked();
  void on_screen_meta_episodes_clicked();
  void on_screen_meta_quit_clicked();
  void on_screen_meta_main_leaderboard_clicked();
  void on_screen_meta_main_clicked();
  void on_screen_meta_design_clicked();
  void on_screen_meta_style_clicked();
  void on_screen_meta_special_offer_clicked();
  void on_screen_meta_special_offer_seasonal_clicked();
  void on_screen_meta_endless_loop_clicked();
  void on_screen_meta_player_tournament_clicked();
  void on_screen_meta_team_tournament_clicked();
  void on_screen_meta_daily_challenge_clicked();
  void on_screen_meta_lives_clicked();
  void on_screen_meta_gems_clicked();
  void on_screen_meta_coins_clicked();
  void on_screen_meta_cash_clicked() {}

  void register_screen_meta_buttons_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  // Selects the section toggle (with its action) and switches to screen.
  void meta_section_clicked(int32_t toggle_index, ScreenID screen);
  void meta_hub(const char* id);
  void meta_open_event_popup(PopupID popup_id, int32_t event_type_id, PopupSubID sub_id);
};

}  // namespace Tovu
