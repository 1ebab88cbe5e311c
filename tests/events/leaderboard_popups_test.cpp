// The event leaderboard popups and the main leaderboard on the shipped templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "events/accessor_leaderboard.h"
#include "events/accessor_popup_daily_gift.h"
#include "events/main_ranked_events.h"
#include "shell/accessor_reward.h"
#include "teams/accessor_team_crest.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using Participant = LeaderboardCache::Participant;
using Type = MainRankedEvents::MainLeaderboardType;

// A leaderboard request that was caught instead of sent. Keeping the handler lets a test answer
// late, out of order or not at all.
struct Request {
  int32_t event_id = 0;
  int32_t kind = 0;
  bool is_local = false;
  MainEvents::LeaderboardHandler handler;
};

// Opens the real popup templates on prepared records and cached lists. Tests read the outcome from
// leaderboard_state_json() or from the rows themselves, and the requests list shows what would
// have been asked of the server.
class LeaderboardPopups : public test::ShippedMain {
 public:
  LeaderboardPopups() {
    register_events_components(engine.components(), nullptr);
    register_team_components(engine.components(), nullptr);
    // Kind 7's completion rewards matter to the tooltip test: four empty entries, then a last one
    // with two items, which also serves the places beyond the table. Kinds 5 and 6 are always on
    // and back the main leaderboard.
    config = R"({"events": [
      {"id": 4, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 8, 16, 32, 64, 128, 256]},
      {"id": 5, "active": true, "backend_controlled": true, "always_on": true, "state_sequence": [16]},
      {"id": 6, "active": true, "backend_controlled": true, "always_on": true, "state_sequence": [16]},
      {"id": 7, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 4, 8, 16, 32, 64, 128, 256],
       "completion_rewards": [{}, {}, {}, {},
         {"pack": {"fixed": [{"type": "currency", "currency_type": "coin", "amount": 10},
                             {"type": "currency", "currency_type": "gems", "amount": 1}]}}]},
      {"id": 8, "active": true, "backend_controlled": true, "state_sequence": [1, 8, 16, 32, 64, 128, 256]}]})";
    build();
    main->events_load_definitions();
    main->ev_ns.send_leaderboard = [this](int32_t event_id, int32_t kind, bool is_local,
                                          MainEvents::LeaderboardHandler h) {
      requests.push_back({event_id, kind, is_local, std::move(h)});
    };
  }
  // The event id matters here, because the names of the cached lists are built from it.
  EPD& add(int32_t kind, EPD::State state, int32_t event_id) {
    EPD epd;
    epd.event_type_id = kind;
    epd.state = state;
    epd.backend.event_id = event_id;
    main->ds.data->event_participations.push_back(epd);
    return main->ds.data->event_participations.back();
  }
  // The popups recognise the player's own row by this id, so rows() puts it on the own entry.
  std::string me() { return main->ds.data->get_client_id(); }
  // count rows; the own one (1-based position own_at, 0 for none) has own_rank.
  std::vector<Participant> rows(int count, int own_at, int32_t own_rank) {
    // Position and rank of the own row are separate: rows(12, 7, 6) puts it seventh in the list
    // with rank 6. Peers have rank equal to position, and scores fall from 999. Peer names carry
    // bold tags to test how the labels treat them.
    std::vector<Participant> out;
    for (int i = 1; i <= count; ++i) {
      Participant p;
      p.id = i == own_at ? me() : "peer" + std::to_string(i);
      p.name = i == own_at ? "Me" : "<b>Peer " + std::to_string(i) + "</b>";
      p.rank = i == own_at ? own_rank : i;
      p.score = 1000 - i;
      out.push_back(p);
    }
    return out;
  }
  // Goes through the game's own writer, so a popup opened afterwards finds the list as if an
  // earlier answer had stored it.
  void cache(const std::string& name, std::vector<Participant> list) {
    LeaderboardCache c;
    c.participants = std::move(list);
    main->leaderboard_set_cache(c, name);
  }
  Value leaderboard() { return main->leaderboard_state_json(); }
  // The parent of the rows, whose children follow the display order. Null when the popup's canvas
  // has no event leaderboard view.
  engine::Transform* content(PopupID id) {
    auto* canvas = main->main_vars_s.popup_canvases[static_cast<size_t>(id)].get();
    auto* view = canvas->get_component<Accessor_PopupEventLeaderboardBase>();
    return view ? view->tr_leaderboard_players_root.get() : nullptr;
  }
  // A null parent gives an empty list, so a missing view shows up as a failed comparison and not
  // as a crash.
  std::vector<std::string> child_names(engine::Transform* t) {
    std::vector<std::string> names;
    for (size_t i = 0; t && i < t->child_count(); ++i) names.push_back(t->child(i)->game_object().name());
    return names;
  }
  std::vector<Request> requests;
};

// The first part tests the limit on opening, the second how scrolling removes the pinned copy
// again.
TEST_F(LeaderboardPopups, EndlessLoopPinsTheOwnRowFromRankSeven) {
  struct Case {
    int32_t own_rank;
    bool pinned;
  };
  // The own row sits at position 7 in both cases and just its rank changes, so it is the rank that
  // decides about pinning.
  for (const Case c : {Case{6, false}, Case{7, true}}) {
    main->ds.data->event_participations.clear();
    add(4, EPD::State::Active, 40);
    cache("40", rows(12, 7, c.own_rank));
    open(PopupID::Event4_Endless_Loop_Leaderboard);
    const Value state = leaderboard();
    EXPECT_EQ(state["popup"], "Event4_Endless_Loop_Leaderboard");
    EXPECT_EQ(state["list"], "40");
    EXPECT_EQ(state["rows"], 12);
    EXPECT_EQ(state["pinned"], c.pinned) << c.own_rank;
    // While a pinned copy is shown, the row in the list is fully transparent, so the player does
    // not appear twice.
    EXPECT_EQ(state["own_row_alpha"], c.pinned ? 0.0 : 1.0) << c.own_rank;
    // A fresh list sends nothing.
    EXPECT_TRUE(requests.empty());
    main->popup_close_top();
    // Closing takes some frames. The next round must not open the popup while the old one is still
    // on its way out.
    ASSERT_TRUE(run_until([&] { return no_popups(); }));
  }
  // Scrolled to the bottom, the own row is in view again: the copy goes, the row is opaque.
  open(PopupID::Event4_Endless_Loop_Leaderboard);
  auto* canvas = main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Event4_Endless_Loop_Leaderboard)].get();
  auto* scroll = canvas->get_component_in_children<engine::ScrollRect>(true);
  ASSERT_NE(scroll, nullptr);
  // Continues with the list of the last round, own rank 7, so the row was pinned when the popup
  // opened.
  scroll->set_normalized_position({0, 0});
  frames(2);
  // Called directly with the kind, after two frames in which the new scroll position can take
  // effect.
  main->on_popup_event_leaderboard_scroll_value_changed(4);
  EXPECT_EQ(leaderboard()["pinned"], false);
  EXPECT_EQ(leaderboard()["own_row_alpha"], 1.0);
  // Peer names are shown as typed.
  auto* row = content(PopupID::Event4_Endless_Loop_Leaderboard)
                  ->child(0)
                  ->game_object()
                  .get_component<Accessor_Popup_Leaderboard_Row>();
  ASSERT_NE(row, nullptr);
  // Child 0 is the first peer, whose cached name contains a bold tag. The label's text must not
  // hold that tag in its raw form, where it could act as formatting.
  EXPECT_EQ(row->txt_member_name->text().find("<b>"), std::string::npos);
}

TEST_F(LeaderboardPopups, TournamentsPinFromRankSixAndEnterMovesOn) {
  // The state matters: opening the list from the entry popup state has a side effect that an
  // active record would not show.
  add(7, EPD::State::Waiting_Entry_Popup, 70);
  cache("70", rows(8, 6, 6));
  // Passes the kind as an open option, in the way the event popups hand it on.
  open(PopupID::Event7_Player_Tournament_Leaderboard, MainPopupEvent::PopupEventOpenOptions{7, {}}.to_value());
  EXPECT_EQ(leaderboard()["pinned"], true);
  // Seeing the list is what the entry state waits for.
  EXPECT_EQ(main->ds.data->event_participations[0].state, EPD::State::Active);
}

// Both tournaments share one limit: place 5 stays in the list, place 6 gets a pinned copy. The
// endless loop starts one place later, at 7.
TEST_F(LeaderboardPopups, TournamentsPinPastTheFifthPlace) {
  struct Case {
    int32_t kind;
    PopupID popup;
    int32_t own_rank;
    bool pinned;
  };
  const Case cases[] = {{7, PopupID::Event7_Player_Tournament_Leaderboard, 5, false},
                        {7, PopupID::Event7_Player_Tournament_Leaderboard, 6, true},
                        {8, PopupID::Event8_Team_Tournament_Leaderboard, 5, false},
                        {8, PopupID::Event8_Team_Tournament_Leaderboard, 6, true}};
  for (const Case& c : cases) {
    main->ds.data->event_participations.clear();
    EPD& p = add(c.kind, EPD::State::Active, 73);
    if (c.kind == 8) {
      // The own row of the team battle is the own team's.
      p.backend.team_id = "team-a";
      // No own player row is wanted here, so own_at is 0 and all ranks equal their positions.
      std::vector<Participant> teams = rows(10, 0, 0);
      // Ranks start at 1 and indexes at 0, so rank 6 is entry 5. The team id takes the role that
      // the client id has in the player lists.
      teams[static_cast<size_t>(c.own_rank - 1)].id = "team-a";
      cache("73_Team_Battle", teams);
    } else {
      cache("73", rows(10, c.own_rank, c.own_rank));
    }
    open(c.popup);
    EXPECT_EQ(leaderboard()["pinned"], c.pinned) << c.kind << " at " << c.own_rank;
    main->popup_close_top();
    ASSERT_TRUE(run_until([&] { return no_popups(); }));
  }
}

// The popup is closed between the request and its answer. The answer must then neither reopen it
// nor be lost.
TEST_F(LeaderboardPopups, StaleListAsksOnceAndTheLateAnswerStillWritesTheCache) {
  add(7, EPD::State::Active, 71);
  open(PopupID::Event7_Player_Tournament_Leaderboard);
  // No list yet: loading shows, one request for the event.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].event_id, 71);
  EXPECT_FALSE(requests[0].is_local);
  // Nothing is cached under "71", so there are no rows while the request is open.
  EXPECT_EQ(leaderboard()["rows"], 0);
  main->popup_close_top();
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  // Answers after the popup has gone, with three rows.
  requests[0].handler(true, std::nullopt, rows(3, 2, 2), {});
  EXPECT_TRUE(no_popups());
  // The next opening can use this list without having waited for it.
  const auto written = main->leaderboard_get_cache("71");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->participants.size(), 3u);
  // Slot 1 belongs to kind 7. Its row count follows the new list even though no popup is open.
  EXPECT_EQ(main->elv_ns[1].rows, 3);
}

// Both lists of the team tournament are cached in advance, so switching tabs has no reason to ask
// the server.
TEST_F(LeaderboardPopups, TeamTournamentNoticeRowAndTabsWithoutRequests) {
  EPD& p = add(8, EPD::State::Active, 80);
  p.backend.team_id = "team-a";
  std::vector<Participant> teams = rows(6, 0, 0);
  // Entry 2 has rank 3, which is inside the limit of five, so no copy is pinned below.
  teams[2].id = "team-a";
  // An empty team name makes the row fall back to the plain name, which is checked on child 4.
  teams[4].team_name = "";
  teams[4].name = "Named by the server";
  cache("80_Team_Battle", teams);
  std::vector<Participant> members = rows(4, 1, 1);
  // Two members have scored and two have not. The notice stands between these groups, so it is
  // expected after Row2.
  const int32_t scores[] = {12, 5, 0, 0};
  for (size_t i = 0; i < members.size(); ++i) members[i].score = scores[i];
  cache("80_My_Team", members);
  open(PopupID::Event8_Team_Tournament_Leaderboard);
  EXPECT_EQ(leaderboard()["list"], "80_Team_Battle");
  // The own team's row has a pinned copy; rank 3 is within the limit.
  EXPECT_EQ(leaderboard()["pinned"], false);
  auto* team_row = content(PopupID::Event8_Team_Tournament_Leaderboard)
                       ->child(4)
                       ->game_object()
                       .get_component<Accessor_Popup_Leaderboard_Row>();
  ASSERT_NE(team_row, nullptr);
  EXPECT_EQ(team_row->txt_team_name->text(), "Named by the server");

  main->on_popup_team_tournament_tab_clicked(MainRankedEvents::TeamTournamentLeaderboardType::My_Team);
  EXPECT_EQ(leaderboard()["list"], "80_My_Team");
  // The notice is a child of the same parent as the rows. A row's child index after it is
  // therefore one higher than its place in the list.
  EXPECT_EQ(child_names(content(PopupID::Event8_Team_Tournament_Leaderboard)),
            (std::vector<std::string>{"Row1", "Row2", "Notice", "Row3", "Row4"}));
  main->on_popup_team_tournament_tab_clicked(MainRankedEvents::TeamTournamentLeaderboardType::Team_Battle);
  EXPECT_TRUE(requests.empty());

  // A tab without its list shows the loading look and still asks nothing.
  std::filesystem::remove(main->leaderboard_cache_path("80_My_Team"));
  main->on_popup_team_tournament_tab_clicked(MainRankedEvents::TeamTournamentLeaderboardType::My_Team);
  // With the file removed there is nothing to show, and the rows of the earlier visit must not
  // remain.
  EXPECT_EQ(leaderboard()["rows"], 0);
  EXPECT_TRUE(requests.empty());
}

// Uses one open popup for the tooltip's direction, its contents, the switch to another row and
// finally the info button.
TEST_F(LeaderboardPopups, TooltipSideEntryAndOneAtATime) {
  add(7, EPD::State::Active, 72);
  cache("72", rows(12, 0, 0));
  open(PopupID::Event7_Player_Tournament_Leaderboard);
  MainRankedEvents& ranked = *main;
  engine::Transform* list = content(PopupID::Event7_Player_Tournament_Leaderboard);
  // No row is the player's own, so the children are exactly the twelve rows and the indexes below
  // are list positions.
  ASSERT_EQ(list->child_count(), 12u);
  auto* last = list->child(11)->game_object().get_component<Accessor_Popup_Leaderboard_Row>();
  auto* first = list->child(0)->game_object().get_component<Accessor_Popup_Leaderboard_Row>();
  // Both rows need a tooltip object. Everything after this follows these pointers.
  ASSERT_TRUE(last && first && last->go_reward_tooltip && first->go_reward_tooltip);
  // Near the list's lower edge the tooltip opens upwards, near the top downwards.
  ranked.last_pointer_screen = engine::Vec2{270, 900};
  // The last argument is the place in the list, starting at 1, so child 11 goes with 12. The
  // direction comes from the pointer position set just before.
  ranked.on_popup_event_leaderboard_row_reward_tooltip_opened(7, *last, 12);
  EXPECT_TRUE(ranked.elv_ns[1].last_tooltip_up);
  auto* tip = last->go_reward_tooltip->get_component_in_children<Accessor_Reward_Tooltip>(true);
  ASSERT_NE(tip, nullptr);
  // Position 12 lists the fixed items of the last table entry.
  size_t shown = 0;
  // Inactive widgets are visited too, so the ones that are switched on have to be counted.
  for (auto* w : tip->game_object().get_components_in_children<Accessor_Reward>(true))
    shown += w->game_object().active_self();
  // Place 12 is beyond the five reward entries, so the fifth applies, with its coin and gem items.
  EXPECT_EQ(shown, 2u);
  ranked.last_pointer_screen = engine::Vec2{270, 100};
  ranked.on_popup_event_leaderboard_row_reward_tooltip_opened(7, *first, 1);
  EXPECT_FALSE(ranked.elv_ns[1].last_tooltip_up);
  // A single pointer holds the open tooltip, so opening the first row's replaces the last row's.
  EXPECT_EQ(ranked.elv_ns[1].cur_open_tooltip.get(), first->go_reward_tooltip.get());
  engine::GameObject* closed_tip = last->go_reward_tooltip->find_child("Tip");
  ASSERT_NE(closed_tip, nullptr);
  // The earlier tooltip was closed by the second opening. The test never closes it itself.
  EXPECT_FALSE(closed_tip->active_self());

  // After the event the info button only switches to the complete look.
  main->ds.data->event_participations[0].state = EPD::State::Waiting_Completion_Popup;
  ranked.on_popup_event_leaderboard_info_clicked(7);
  frames(5);
  // The same popup is still on top, so no info popup was opened over it.
  EXPECT_TRUE(top_is(PopupID::Event7_Player_Tournament_Leaderboard));
}

// Needs no running game, as the functions under test are static.
TEST(MainLeaderboardTypes, TableAndNames) {
  struct Case {
    bool player, local;
    Type type;
    const char* name;
  };
  // The two flags give four combinations, and each has its own type. The names are also the cache
  // names of the lists.
  const Case cases[] = {{true, false, Type::Player_Global, "player_global"},
                        {true, true, Type::Player_Local, "player_local"},
                        {false, false, Type::Team_Global, "team_global"},
                        {false, true, Type::Team_Local, "team_local"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MainRankedEvents::popup_leaderboard_get_leaderboard_type(c.player, c.local), c.type);
    EXPECT_EQ(MainRankedEvents::main_leaderboard_type_name(c.type), c.name);
  }
  // The rank is left at its default. Such a row gets the look for fourth place and below, not one
  // of the top three.
  Participant rank0;
  rank0.name = "Someone";
  EXPECT_EQ(Popup_MainLeaderboard_RowView::looks(rank0, false),
            (std::vector<std::string>{"RowReset_Leaderboard_TopPlayers", "RowReset_Rank_4thAndMore",
                                      "RowReset_Leaderboard_Others"}));
  Participant team;
  team.rank = 2;
  EXPECT_EQ(
      Popup_MainLeaderboard_RowView::looks(team, true),
      (std::vector<std::string>{"RowReset_Leaderboard_TopTeams", "RowReset_Rank_2nd", "RowReset_Leaderboard_Me"}));
}

// Starts from a cached player list and an empty team tab, then answers the two team requests in
// reverse order.
TEST_F(LeaderboardPopups, MainLeaderboardStaleCacheAndMatchingAnswers) {
  // The two kinds supply the event ids for the main lists: the team requests below carry 600, the
  // id of kind 6.
  add(5, EPD::State::Active, 500);
  add(6, EPD::State::Active, 600);
  cache("player_global", rows(5, 0, 0));
  open(PopupID::Main_Leaderboard);
  // The cached player list is enough for opening, so nothing is asked yet.
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(leaderboard()["list"], "player_global");
  EXPECT_EQ(leaderboard()["rows"], 5);

  // Teams: nothing cached, so both lists of the tab are asked for.
  main->on_popup_main_leaderboard_team_tab_clicked();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].event_id, 600);
  EXPECT_FALSE(requests[0].is_local);
  EXPECT_TRUE(requests[1].is_local);
  Participant t;
  t.id = "team-z";
  t.team_id = "team-z";
  t.team_name = "Zebras";
  t.member_count = 17;
  t.rank = 0;
  // Two rows for the local list and one for the global, so the row count tells which answer is on
  // screen.
  std::vector<Participant> local = {t, t};
  // Still the five player rows: the global team list has not arrived, and the local answer must
  // not take its place.
  requests[1].handler(true, std::nullopt, local, {});
  // The local answer is cached but the global list is what is shown.
  EXPECT_EQ(leaderboard()["rows"], 5);
  EXPECT_TRUE(main->leaderboard_get_cache("team_local"));
  // This answer matches the tab and the scope being shown, so the display changes now.
  requests[0].handler(true, std::nullopt, {t}, {});
  EXPECT_EQ(leaderboard()["list"], "team_global");
  EXPECT_EQ(leaderboard()["rows"], 1);
  // A second click on the shown tab asks nothing.
  main->on_popup_main_leaderboard_team_tab_clicked();
  // Still the two requests from the first click.
  EXPECT_EQ(requests.size(), 2u);
  // Gives the scroller a few frames to build its rows before they are read.
  frames(3);
  auto* canvas = main->main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Main_Leaderboard)].get();
  auto* view = canvas->get_component<Accessor_PopupMainLeaderboard>();
  ASSERT_TRUE(view && view->scroller_controller && view->scroller_controller->scroller);
  const auto& shown = view->scroller_controller->scroller->visible_rows();
  // The scroller reports the rows in view, and the single team is one of them.
  ASSERT_EQ(shown.size(), 1u);
  auto* row = shown.begin()->second->get_component<Popup_MainLeaderboard_RowView>();
  ASSERT_NE(row, nullptr);
  // The cached member count of 17 against a team size of 30.
  EXPECT_EQ(row->txt_member_count->text(), "17/30");
  // Rank 0 is shown as it is, not left blank.
  EXPECT_EQ(row->txt_rank[0]->text(), "0");
  EXPECT_TRUE(row->team_crest_member->game_object().active_self());
}

}  // namespace
}  // namespace Tovu
