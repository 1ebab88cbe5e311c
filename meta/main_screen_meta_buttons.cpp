/*
 * Handles clicks on the meta screens' HUD and turns them into popup requests or screen switches.
 * The work is split in two: static rule functions map plain values (state, score, lives, gifts) to
 * a popup id, and the click handlers read those values from Main, ask the rule and open what it
 * names. An empty optional or a null lookup ends the click without effect. The handlers keep no
 * state of their own, so what opens depends on the data at the moment of the click. The HUD
 * reaches them by name through the registration at the end.
 */
#include "meta/main_screen_meta_buttons.h"

#include <string>

#include "core/enum_names.h"
#include "core/game_virtual_item.h"
#include "core/util_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/main.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_item.h"

namespace Tovu {

using State = Data::EventParticipationData::State;
using Reason = Data::EventParticipationData::DisplayReason;

// The cast is valid because Main derives from this class and the object is the Main part of the
// game. Calling a handler on a MainScreenMetaButtons that is not part of a Main would be undefined
// behaviour.
Main& MainScreenMetaButtons::main() { return static_cast<Main&>(*this); }

// ---------------------------------------------------------------- rules

std::optional<PopupID> MainScreenMetaButtons::meta_endless_loop_popup(EPD::State state, int32_t score) {
  // The rule compares the numeric values of State, so renumbering the enum changes what opens. The
  // score test runs first: a state at or past Waiting_Final_Leaderboard with score 0 gives no
  // popup, while score 1 in the same state goes on to the second test. There values 0 to 2 give
  // the event popup and 3 or more the leaderboard.
  const auto s = static_cast<int32_t>(state);
  if (s >= static_cast<int32_t>(State::Waiting_Final_Leaderboard) && score < 1) return std::nullopt;
  return s < 3 ? PopupID::Event4 : PopupID::Event4_Endless_Loop_Leaderboard;
}

std::optional<PopupID> MainScreenMetaButtons::meta_player_tournament_popup(EPD::State state, int32_t score) {
  const auto s = static_cast<int32_t>(state);
  // The comparison is strict here, unlike the endless-loop rule. At exactly
  // Waiting_Final_Leaderboard a player with score 0 still gets a popup; one state later the same
  // score gives none.
  if (s > static_cast<int32_t>(State::Waiting_Final_Leaderboard) && score < 1) return std::nullopt;
  return s < 3 ? PopupID::Event7 : PopupID::Event7_Player_Tournament_Leaderboard;
}

MainScreenMetaButtons::TeamTournamentAction MainScreenMetaButtons::meta_team_tournament_action(
    EPD::State state, EPD::DisplayReason reason, bool in_team) {
  // The order of the tests decides. A player outside a team gets nothing when the reason is
  // Event_Participation, but still gets the size message when the reason is Team_Size. The state
  // counts only after both reasons are ruled out.
  if (reason == Reason::Event_Participation && !in_team) return TeamTournamentAction::Nothing;
  if (reason == Reason::Team_Size) return TeamTournamentAction::Team_Size_Message;
  return state == State::Waiting_Intro_Popup ? TeamTournamentAction::Intro : TeamTournamentAction::Leaderboard;
}

std::pair<PopupID, PopupSubID> MainScreenMetaButtons::meta_lives_route(int32_t lives, int32_t max_lives,
                                                                       bool unlimited_active, bool in_team,
                                                                       size_t life_gifts) {
  // Lives wins over the team question when the count differs from the maximum and no unlimited
  // period runs. With 3 of 5 lives the result is Lives; with 5 of 5, or 3 of 5 during unlimited
  // lives, it is Team_Lives. There the sub id follows membership and gifts: in a team with 2 gifts
  // gives B2, without a team and without gifts gives B3.
  if (lives != max_lives && !unlimited_active) return {PopupID::Lives, PopupSubID::Lives_A3_NoLives_InboxRedirect};
  if (in_team) {
    return {PopupID::Team_Lives,
            life_gifts == 0 ? PopupSubID::Lives_B1_Inbox_NoLife : PopupSubID::Lives_B2_Inbox_AvailableLives};
  }
  return {PopupID::Team_Lives,
          life_gifts == 0 ? PopupSubID::Lives_B3_Inbox_NoTeamMember : PopupSubID::Lives_B4_Inbox_NoTeamMember_WithLife};
}

// A participation in the endless loop is enough to enter, whatever the level check says. The
// pointer is tested for null and not read.
bool MainScreenMetaButtons::meta_play_enters(const EPD* endless_loop, bool level_loads) {
  return endless_loop != nullptr || level_loads;
}

// ---------------------------------------------------------------- the play action

void MainScreenMetaButtons::on_screen_meta_play_helper() {
  Main& m = main();
  // The states are joined as bits, so the lookup accepts a participation in one of these three
  // states and returns null for the others. This is narrower than the endless-loop button, which
  // asks for the participation in whatever state it is.
  const int32_t mask = static_cast<int32_t>(State::Waiting_Level_Completion) |
                       static_cast<int32_t>(State::Waiting_Entry_Popup) | static_cast<int32_t>(State::Active);
  const EPD* loop = m.events_get_event_participation_data_if_state_is(EVENT_ENDLESS_LOOP, mask);
  // The level check loads the board: only when no participation decides already.
  const bool enters = meta_play_enters(loop, loop ? false : m.popup_level_load_level(true));
  m.popup_open(enters ? PopupID::Level_Enter : PopupID::No_More_Levels);
}

// ---------------------------------------------------------------- handlers

void MainScreenMetaButtons::meta_hub(const char* id) {
  // Sends a Button_Clicked message with the given id as its third field and an empty payload. The
  // handlers that use it send before they open their popup, so listeners hear of the click first.
  main().mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string(id), {}});
}

void MainScreenMetaButtons::on_screen_meta_level_clicked() {
  meta_hub("Episode_Play");
  on_screen_meta_play_helper();
}

void MainScreenMetaButtons::on_screen_meta_episodes_clicked() {
  meta_hub("Episodes");
  main().popup_open(PopupID::Meta_Episodes);
}

void MainScreenMetaButtons::on_screen_meta_quit_clicked() { main().popup_open(PopupID::Meta_Quit); }

void MainScreenMetaButtons::on_screen_meta_main_leaderboard_clicked() { main().popup_open(PopupID::Main_Leaderboard); }

void MainScreenMetaButtons::meta_section_clicked(int32_t toggle_index, ScreenID screen) {
  // Two steps that must agree: first the HUD tab is selected, then the screen is switched. If the
  // HUD item or its toggle group is missing, the first step is skipped and the screen still
  // switches. A locked tab ends the whole call, so neither step happens.
  Main& m = main();
  if (HudItem* item = HudItem::get(HudId::Switch_Main_Sections)) {
    if (auto* group = item->game_object().get_component_in_children<engine::ToggleGroup>(true)) {
      // A locked section stays closed.
      int32_t index = 0;
      for (engine::Toggle* t : group->game_object().get_components_in_children<engine::Toggle>(true)) {
        // Toggles that belong to another group nested below are skipped before the index moves.
        // The position therefore counts this group's own toggles, which is the numbering select()
        // gets as well.
        if (t->group() != group) continue;
        // The index advances in the condition itself, for each toggle that gets this far. For
        // toggle_index 2 the first two toggles fail the comparison and raise the index to 2, and
        // the third one is tested for being interactable.
        if (index++ == toggle_index && !t->is_interactable()) {
          engine::Log::info("[episode-main] section " + std::to_string(toggle_index) + " is locked");
          return;
        }
      }
      // Selecting with notification can run the tab's own action, which may already have started
      // the switch to the same screen. The check further down then finds that screen under way and
      // does not request it twice.
      select(*group, toggle_index, true);
    }
  }
  // The tabs follow the screens too: a section already shown or on its way switches nothing.
  const auto& pv = m.pv_ns;
  // During a switch the target screen is compared, otherwise the one now shown. Comparing with the
  // active screen during a switch would refuse a way back to the screen that is just being left.
  if (pv.is_screen_switching ? pv.next_screen_id == screen : pv.active_screen_id == screen) return;
  m.popup_switch_to_screen(screen, false, false, false);
}

// The toggle index and the screen in these three calls form a pair: the index is the tab's
// position in the HUD group. Reordering the tabs in the HUD means changing the numbers here.
void MainScreenMetaButtons::on_screen_meta_main_clicked() { meta_section_clicked(0, ScreenID::Episode_Main); }
void MainScreenMetaButtons::on_screen_meta_design_clicked() { meta_section_clicked(1, ScreenID::Episode_Design); }
void MainScreenMetaButtons::on_screen_meta_style_clicked() { meta_section_clicked(2, ScreenID::Episode_Style); }

namespace {

void open_offer(Main& m, MainSpecialOffers::SpecialOfferDefinition::Type type, PopupID popup_id) {
  // The first offer of the type is used, and without one nothing opens. The popup gets the offer's
  // id and its type as a number, and the HUD referrer tells it where the request came from.
  const auto* offer = m.special_offer_first_of(type);
  if (!offer) return;
  Value data = Value::object();
  data["id"] = offer->id;
  data["type"] = static_cast<int32_t>(offer->type);
  m.popup_open(popup_id, std::move(data), {}, std::string(MainScreenMetaButtons::HUD_BUTTON_REFERRER));
}

}  // namespace

void MainScreenMetaButtons::on_screen_meta_special_offer_clicked() {
  open_offer(main(), MainSpecialOffers::SpecialOfferDefinition::Type::WELCOME, PopupID::Special_Offer1);
}

void MainScreenMetaButtons::on_screen_meta_special_offer_seasonal_clicked() {
  open_offer(main(), MainSpecialOffers::SpecialOfferDefinition::Type::SEASONAL, PopupID::Special_Offer_Seasonal);
}

void MainScreenMetaButtons::meta_open_event_popup(PopupID popup_id, int32_t event_type_id, PopupSubID sub_id) {
  // The event popups find the participation again by kind.
  Value data = Value::object();
  data["event_type_id"] = event_type_id;
  // Sent as 0 whatever state the participation is in, so a popup must not read the real state from
  // this field.
  data["state"] = 0;
  main().popup_open(popup_id, std::move(data), {}, std::string(HUD_BUTTON_REFERRER), sub_id);
}

void MainScreenMetaButtons::on_screen_meta_endless_loop_clicked() {
  Main& m = main();
  const EPD* p = m.events_get_event_participation_data_any_state(EVENT_ENDLESS_LOOP);
  if (!p) return;
  // State and score come from the same participation at the time of the click. An empty answer
  // from the rule means the event is over for a player who scored nothing, and the click has no
  // effect.
  if (const auto popup = meta_endless_loop_popup(p->state, p->backend.score)) {
    meta_open_event_popup(*popup, EVENT_ENDLESS_LOOP, PopupSubID::None);
  }
}

void MainScreenMetaButtons::on_screen_meta_player_tournament_clicked() {
  Main& m = main();
  const EPD* p = m.events_get_event_participation_data_any_state(EVENT_PLAYER_TOURNAMENT);
  if (!p) return;
  if (const auto popup = meta_player_tournament_popup(p->state, p->backend.score)) {
    meta_open_event_popup(*popup, EVENT_PLAYER_TOURNAMENT, PopupSubID::None);
  }
}

void MainScreenMetaButtons::on_screen_meta_team_tournament_clicked() {
  Main& m = main();
  const EPD* p = m.events_get_event_participation_data_any_state(EVENT_TEAM_TOURNAMENT);
  if (!p) return;
  // The intro popup gets the event's kind in its data, as the other events do. The leaderboard
  // gets an empty value and is steered by its sub id instead, so the two cases cannot share one
  // call.
  switch (meta_team_tournament_action(p->state, p->backend.display_reason, m.team_is_player_in_team())) {
    case TeamTournamentAction::Nothing: return;
    case TeamTournamentAction::Team_Size_Message: Util::show_message(TEAM_SIZE_MESSAGE); return;
    case TeamTournamentAction::Intro:
      meta_open_event_popup(PopupID::Event8, EVENT_TEAM_TOURNAMENT, PopupSubID::None);
      return;
    case TeamTournamentAction::Leaderboard:
      m.popup_open(PopupID::Event8_Team_Tournament_Leaderboard, Value(), {}, std::string(HUD_BUTTON_REFERRER),
                   PopupSubID::Tournament_Main);
      return;
  }
}

void MainScreenMetaButtons::on_screen_meta_daily_challenge_clicked() {
  main().popup_open(PopupID::Daily_Challenge, Value(), {}, std::string(HUD_BUTTON_REFERRER));
}

void MainScreenMetaButtons::on_screen_meta_lives_clicked() {
  Main& m = main();
  // Lives, gifts and the rest of the route come from the player data. Before it exists there is
  // nothing to decide on, and the click is dropped.
  if (!m.ds.data) return;
  const auto [popup, sub] =
      meta_lives_route(m.ds.data->get_vi_amount(GameVirtualItem::Life), m.ci("economy.virtual_item.life.max"),
                       m.timed_vi_is_unlimited_active(GameVirtualItem::Life), m.team_is_player_in_team(),
                       m.ds.data->team.life_gifts.size());
  m.popup_open(popup, Value(), {}, {}, sub);
}

void MainScreenMetaButtons::on_screen_meta_gems_clicked() { main().popup_open(PopupID::Shop); }

void MainScreenMetaButtons::on_screen_meta_coins_clicked() { main().popup_open(PopupID::Loop_Coin); }

// ---------------------------------------------------------------- by name

void MainScreenMetaButtons::register_screen_meta_buttons_calls(CallRegistry<Main>& calls) {
  using M = MainScreenMetaButtons;
  // Wraps a member function so that it can be called with a Main. The member pointer is captured
  // by value because the stored function outlives this call, and it can be applied to a Main
  // because Main derives from this class. The names are the binding keys: a renamed string here no
  // longer matches a HUD template that uses the old one.
  const auto add = [&calls](const char* name, void (M::*fn)()) {
    calls.add_function<void>(name, std::function<void(Main&)>([fn](Main& m) { (m.*fn)(); }));
  };
  add("on_screen_meta_play_helper", &M::on_screen_meta_play_helper);
  add("on_screen_meta_level_clicked", &M::on_screen_meta_level_clicked);
  add("on_screen_meta_episodes_clicked", &M::on_screen_meta_episodes_clicked);
  add("on_screen_meta_quit_clicked", &M::on_screen_meta_quit_clicked);
  add("on_screen_meta_main_leaderboard_clicked", &M::on_screen_meta_main_leaderboard_clicked);
  add("on_screen_meta_main_clicked", &M::on_screen_meta_main_clicked);
  add("on_screen_meta_design_clicked", &M::on_screen_meta_design_clicked);
  add("on_screen_meta_style_clicked", &M::on_screen_meta_style_clicked);
  add("on_screen_meta_special_offer_clicked", &M::on_screen_meta_special_offer_clicked);
  add("on_screen_meta_special_offer_seasonal_clicked", &M::on_screen_meta_special_offer_seasonal_clicked);
  add("on_screen_meta_endless_loop_clicked", &M::on_screen_meta_endless_loop_clicked);
  add("on_screen_meta_player_tournament_clicked", &M::on_screen_meta_player_tournament_clicked);
  add("on_screen_meta_team_tournament_clicked", &M::on_screen_meta_team_tournament_clicked);
  add("on_screen_meta_daily_challenge_clicked", &M::on_screen_meta_daily_challenge_clicked);
  add("on_screen_meta_lives_clicked", &M::on_screen_meta_lives_clicked);
  add("on_screen_meta_gems_clicked", &M::on_screen_meta_gems_clicked);
  add("on_screen_meta_coins_clicked", &M::on_screen_meta_coins_clicked);
  // The cash handler has an empty body. Registering it keeps the name known, so a HUD element
  // bound to it finds a function that does nothing.
  add("on_screen_meta_cash_clicked", &M::on_screen_meta_cash_clicked);
}

}  // namespace Tovu
