/*
 * Checks the team state that the popups and the HUD build on. A poller asks the server for change
 * stamps, compares them with the stamps of what was fetched last, and loads the team, messages,
 * help or join requests that are newer. Three sets of stamps take part: the remote ones from the
 * server, the local ones for fetched data, and the saved display ones against which the badge
 * measures news. Answers have to be in place before run_cycles lets the poller move on. Joining,
 * resetting, saved last-session values and the settling of an open founding fee are covered as
 * well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/hud_item.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using TeamStatus = MainTeam::TeamStatus;
using MemberType = TeamDefinition::MemberType;
using TeamType = TeamDefinition::TeamType;
using Times = Data::TeamDataChangeTimes;

constexpr const char* TIMES = "/v2/team/get_data_change_times";

// Builds an answer of the change stamp request. The fields are pasted in as raw JSON, and the
// comma is added just when there are some: NO_TEAM with no fields gives a data object holding the
// status alone. The pointer must not be null, because its first character is read.
std::string times_answer(const char* status, const char* fields, bool success = true) {
  return std::string(R"({"success":)") + (success ? "true" : "false") + R"(,"err":"e","data":{"status":")" + status +
         "\"" + (fields[0] ? "," : "") + fields + "}}";
}

// Adds the poller and a counter of hub messages to BackendTest.
class TeamTest : public BackendTest {
 protected:
  // Polls every second to keep the tests short. The life inbox gets a huge interval and a fresh
  // fetch time, so its own request does not mix into the traffic being checked.
  Main& start_team() {
    Main& m = start();
    m.backend_teams_init_once();
    m.pv_ns.active_screen_id = ScreenID::Episode_Main;
    m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META = 1;
    m.tv_ns.BACKEND_TEAM_GET_LIFE_INBOX_FETCH_INTERVAL = 1000000;
    m.tv_ns.last_get_life_inbox_fetch_time_ut = Util::time_unix();
    return m;
  }
  // Runs the poller until it has ended n cycles and waits.
  bool run_cycles(int n) {
    Main& m = *main;
    if (!poller_started) {
      handles.push_back(eng.scheduler().start(m.team_data_check_co(), &m, "poller"));
      poller_started = true;
    }
    return run_until([&] { return m.tv_ns.poll_cycles >= n && m.tv_ns.poll_wait_secs > 0; });
  }
  size_t requests_to(const std::string& path) {
    const auto all = server.requests();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == path; }));
  }
  int hub_messages = 0;
  // The message given here is a filter: with just the type filled in, the callback counts
  // Team_Data_Changed messages.
  void count_hub() {
    main->mhub_sub(MHubMessage{.type = MHubMessageType::Team_Data_Changed, .category = {}, .id = {}, .data = {}},
                   MHubCallback{this, "count", [this](const MHubMessage&) { ++hub_messages; }});
  }
  // A test that starts a new Main in a loop has to reset this, or run_cycles would wait for a
  // poller that was not started on the new Main.
  bool poller_started = false;
};

// ---- Change stamps ----

TEST_F(TeamTest, ChangeStampsStatusTable) {
  // remote holds the full set of stamps expected afterwards, and hub tells whether a change
  // message must have been sent.
  struct Case {
    const char* name;
    int http;
    std::string body;
    TeamStatus status;
    Times remote;
    bool hub;
    bool last_session_in_team;
  };
  // Nonzero everywhere it matters, so that a stamp that was kept can be told from one that was
  // reset to 0.
  const Times before{.team = 4, .join_requests = 4, .help_requests = 4, .messages = 4, .name_change_count = 2};
  // An accepted answer replaces the whole set: with team 7 and messages 9, the join and help
  // stamps fall from 4 to 0. A failed NO_TEAM answer drops its team stamp 9 and keeps the name
  // count 5. An HTTP error leaves the stamps but moves the status to Checking, so the saved
  // last-session flag stays. A stamp of the wrong type rejects the answer as a whole, and even the
  // status stays.
  const Case cases[] = {
      {"in a team", 200, times_answer("IN_A_TEAM", R"("team":7,"messages":9,"name_change_count":3)"),
       TeamStatus::In_A_Team, Times{.team = 7, .messages = 9, .name_change_count = 3}, true, true},
      {"already helped counts as in a team", 200, times_answer("ALREADY_HELPED", R"("team":5)"), TeamStatus::In_A_Team,
       Times{.team = 5}, true, true},
      {"ok without data is no team", 200, R"({"success":true})", TeamStatus::No_Team, Times{}, true, false},
      {"failed no team keeps stamps but the name count", 200,
       times_answer("NO_TEAM", R"("team":9,"name_change_count":5)", false), TeamStatus::No_Team,
       Times{.name_change_count = 5}, true, false},
      {"http error keeps the remote stamps", 500, "oops", TeamStatus::Checking, before, false, true},
      {"unknown status is checking", 200, times_answer("TEAM_IS_FULL", R"("team":8)"), TeamStatus::Checking,
       Times{.team = 8}, true, true},
      {"refused answer changes nothing", 200, times_answer("IN_A_TEAM", R"("team":"seven")"), TeamStatus::In_A_Team,
       before, false, true},
  };
  for (const auto& c : cases) {
    Main& m = start_team();
    count_hub();
    hub_messages = 0;
    poller_started = false;
    m.tv_ns.team_status = m.tv_ns.team_status_prev = TeamStatus::In_A_Team;
    m.tv_ns.change_times_remote = before;
    m.tv_ns.change_times_local = before;
    // Starts as true, so the cases without a team have to clear it actively.
    m.ds.data->team.is_in_team_last_session = true;
    // A stamp equal to the local one fetches nothing else.
    server.answer(TIMES, c.http, c.body);
    ASSERT_TRUE(run_cycles(1)) << c.name;
    EXPECT_EQ(m.tv_ns.team_status, c.status) << c.name;
    // Compared as JSON, which covers every serialized stamp at once, including those the case does
    // not name.
    EXPECT_EQ(Json::to_json(m.tv_ns.change_times_remote), Json::to_json(c.remote)) << c.name;
    EXPECT_EQ(hub_messages > 0, c.hub) << c.name;
    EXPECT_EQ(m.ds.data->team.is_in_team_last_session, c.last_session_in_team) << c.name;
    handles.clear();
  }
}

TEST_F(TeamTest, NoServerSendsNothingAndHasNoTeam) {
  Main& m = start("");
  m.backend_teams_init_once();
  // The saved flag would count as being in a team while the status is Checking. The final check
  // therefore needs the poller to have settled on having no team.
  m.ds.data->team.is_in_team_last_session = true;
  m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META = 1;
  // Completing two cycles shows that the poller keeps running although it has nothing to ask.
  ASSERT_TRUE(run_cycles(2));
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_FALSE(m.team_is_player_in_team());
}

// ---- Waiting ----

TEST_F(TeamTest, WaitLimitTable) {
  Main& m = start_team();
  // Three different values, so each result shows which interval was chosen.
  m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_META = 30;
  m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM = 10;
  m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM_MESSAGES = 3;
  struct Case {
    ScreenID screen;
    PopupID popup;
    double limit;
  };
  // The puzzle screen wins over an open popup, and its limit of 2 to the power 31 seconds, some 68
  // years, in effect stops polling. Elsewhere the chat uses the message interval, other team
  // popups the team interval, and no popup the meta interval.
  const Case cases[] = {
      {ScreenID::Puzzle, PopupID::Team_Chat, 2147483648.0}, {ScreenID::Episode_Main, PopupID::None, 30},
      {ScreenID::Episode_Main, PopupID::Team_Chat, 3},      {ScreenID::Episode_Design, PopupID::Team_MyTeam, 10},
      {ScreenID::Episode_Main, PopupID::Team_Join, 10},
  };
  for (const auto& c : cases) {
    m.pv_ns.active_screen_id = c.screen;
    m.tv_ns.cur_open_team_popup = c.popup;
    EXPECT_EQ(m.team_get_data_check_wait_limit(), c.limit) << enum_name(c.popup);
  }
}

// The limit must not be read just once at the start of the wait, or a wait begun on the puzzle
// screen would not end after leaving it.
TEST_F(TeamTest, WaitLimitIsReadAgainEverySecond) {
  Main& m = start_team();
  m.tv_ns.BACKEND_TEAM_DATA_CHANGE_CHECK_INTERVAL_IN_TEAM_MESSAGES = 3;
  m.pv_ns.active_screen_id = ScreenID::Puzzle;
  auto wait = eng.scheduler().start(m.team_data_check_wait_co(), &m, "wait");
  // 200 frames of 0.05 seconds make 10 seconds, which is more than the chat limit of 3 that
  // applies afterwards.
  for (int i = 0; i < 200; ++i) eng.step_frame(0.05);  // ten seconds on the puzzle screen
  EXPECT_FALSE(wait.done());
  // Leaving the puzzle screen with the counter beyond the new limit ends the wait within a second.
  m.pv_ns.active_screen_id = ScreenID::Episode_Main;
  m.tv_ns.cur_open_team_popup = PopupID::Team_Chat;
  const double left_at = now();
  ASSERT_TRUE(run_until([&] { return wait.done(); }));
  // One second until the limit is read again, plus a little for the length of a frame.
  EXPECT_LE(now() - left_at, 1.1);
}

// ---- Fetch rules ----

TEST_F(TeamTest, FetchRules) {
  Main& m = start_team();
  m.tv_ns.team_status = m.tv_ns.team_status_prev = TeamStatus::In_A_Team;
  TeamDefinition::TeamData team;
  team.id = "t-1";
  TeamDefinition::Member self;
  // This id is the player's own, so the member type in this entry is the role that decides what
  // may be fetched.
  self.id = "client-42";
  self.member_type = MemberType::Member;
  team.members.push_back(self);
  m.tv_ns.team_data = team;
  // All three lie below the stamps in the answer, 3, 4 and 6, so each fetch would be due by stamp
  // alone. What is skipped is skipped because of another rule.
  m.tv_ns.change_times_local = {.team = 1, .join_requests = 1, .messages = 5};
  TeamDefinition::TeamMessagesData cached;
  // The entry with the id dummy stands for the player's own message, shown before the server has
  // sent it back.
  cached.data = Value::parse(R"([{"id":"5-0","message":"a"},{"id":"dummy","message":"mine"}])");
  m.tv_ns.messages_data = cached;
  server.answer(TIMES, times_answer("IN_A_TEAM", R"("team":3,"join_requests":4,"messages":6)"));
  server.answer("/v2/team/get_messages",
                R"({"success":true,"data":{"status":"OK","data":[{"id":"6-0","message":"b"}]}})");
  ASSERT_TRUE(run_cycles(1));
  // A member never fetches join requests; no popup shows and the team is cached: no team fetch.
  EXPECT_EQ(requests_to("/v2/team/get_join_requests"), 0u);
  EXPECT_EQ(requests_to("/v2/team/get"), 0u);
  // Skipping the fetch leaves the local stamp at 1, so the newer team stays due and is loaded once
  // a popup needs it.
  EXPECT_EQ(m.tv_ns.change_times_local.team, 1);
  // The echoed entry goes before the fetched ones are appended; the id asked after skips it.
  const auto sent = server.requests();
  const auto get =
      std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/v2/team/get_messages"; });
  ASSERT_NE(get, sent.end());
  // The last cached entry is the echo, whose id the server does not know; the request has to use
  // the real id before it.
  EXPECT_EQ(Value::parse(get->body)["after_message_id"], "5-0");
  ASSERT_TRUE(m.tv_ns.messages_data);
  EXPECT_EQ(m.tv_ns.messages_data->data, Value::parse(R"([{"id":"5-0","message":"a"},{"id":"6-0","message":"b"}])"));
  EXPECT_EQ(m.tv_ns.change_times_local.messages, 6);

  // With a team popup showing the newer team stamp is fetched.
  m.tv_ns.cur_open_team_popup = PopupID::Team_MyTeam;
  // Each member arrives as a JSON text inside the JSON, hence the escaped quotes. Member type 3
  // reads as Leader.
  server.answer("/v2/team/get", R"({"success":true,"data":{"status":"OK","team":{"id":"t-1","name":"Tea",
      "members_str":["{\"id\":\"client-42\",\"member_type\":3,\"level_index\":40}"]}}})");
  // The second cycle in all, so one more than before.
  ASSERT_TRUE(run_cycles(2));
  EXPECT_EQ(requests_to("/v2/team/get"), 1u);
  EXPECT_EQ(m.tv_ns.change_times_local.team, 3);
  EXPECT_EQ(m.team_get_player_member_type(), MemberType::Leader);
  ASSERT_TRUE(m.tv_ns.team_data_json_str_cache_for_analytics);
  EXPECT_EQ((*m.tv_ns.team_data_json_str_cache_for_analytics)["player_member_type"], "Leader");
  // The team has one member, and its level of 40 is the whole score.
  EXPECT_EQ((*m.tv_ns.team_data_json_str_cache_for_analytics)["weekly_score"], 40);
  // Now a leader: the join requests are fetched.
  EXPECT_EQ(requests_to("/v2/team/get_join_requests"), 1u);
}

TEST_F(TeamTest, MessagesAskAfterZeroWhenOnlyEchoesAreCached) {
  Main& m = start_team();
  m.tv_ns.team_status = m.tv_ns.team_status_prev = TeamStatus::In_A_Team;
  m.tv_ns.team_data = TeamDefinition::TeamData{};
  TeamDefinition::TeamMessagesData cached;
  cached.data = Value::parse(R"([{"id":"dummy","message":"mine"}])");
  m.tv_ns.messages_data = cached;
  server.answer(TIMES, times_answer("IN_A_TEAM", R"("messages":2)"));
  server.answer("/v2/team/get_messages", R"({"success":true,"data":{"status":"OK","data":[]}})");
  ASSERT_TRUE(run_cycles(1));
  const auto sent = server.requests();
  const auto get =
      std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.path == "/v2/team/get_messages"; });
  ASSERT_NE(get, sent.end());
  // With no real id to continue from, the request starts at 0-0.
  EXPECT_EQ(Value::parse(get->body)["after_message_id"], "0-0");
  // The echo goes away even though the server returned no messages to take its place.
  EXPECT_EQ(m.tv_ns.messages_data->data, Value::array());
}

TEST_F(TeamTest, ResetDataKeepsTheNameChangeCount) {
  Main& m = start_team();
  m.tv_ns.team_data = TeamDefinition::TeamData{};
  m.tv_ns.messages_data = TeamDefinition::TeamMessagesData{};
  m.tv_ns.search_result_data = TeamDefinition::TeamSearchResultData{};
  // The remote set keeps its name change count of 2 and loses the rest, while the local set is
  // emptied completely, its name count included.
  m.tv_ns.change_times_remote = {
      .team = 3, .messages = 4, .time_to_new_help_request_in_secs = 5, .name_change_count = 2};
  m.tv_ns.change_times_local = {.team = 3, .name_change_count = 2};
  m.ds.data->team.is_in_team_last_session = true;
  m.ds.data->team.member_type_last_session = 3;
  m.team_reset_data();
  EXPECT_EQ(Json::to_json(m.tv_ns.change_times_remote), Json::to_json(Times{.name_change_count = 2}));
  EXPECT_EQ(Json::to_json(m.tv_ns.change_times_local), Json::to_json(Times{}));
  EXPECT_FALSE(m.tv_ns.team_data);
  EXPECT_FALSE(m.tv_ns.messages_data);
  EXPECT_TRUE(m.tv_ns.search_result_data);  // kept
  // Without clearing the saved values, the next Checking phase would still report the player as
  // being in a team.
  EXPECT_FALSE(m.ds.data->team.is_in_team_last_session);
  EXPECT_EQ(m.ds.data->team.member_type_last_session, 0);
}

// ---- Queries ----

TEST_F(TeamTest, StateQueries) {
  Main& m = start_team();
  m.ds.data->team.is_in_team_last_session = true;
  m.ds.data->team.team_type_last_session = 1;
  m.ds.data->team.member_type_last_session = 2;
  m.tv_ns.team_status = TeamStatus::Checking;
  EXPECT_TRUE(m.team_is_player_in_team());
  EXPECT_EQ(m.team_get_type(), TeamType::Closed);
  EXPECT_EQ(m.team_get_player_member_type(), MemberType::CoLeader);
  m.tv_ns.team_status = TeamStatus::In_A_Team;
  // The saved type is Closed, but with In_A_Team the loaded team counts. None is loaded here,
  // which gives Open.
  EXPECT_EQ(m.team_get_type(), TeamType::Open);
  m.tv_ns.team_status = TeamStatus::No_Team;
  EXPECT_FALSE(m.team_is_player_in_team());
  EXPECT_EQ(m.team_get_player_member_type(), MemberType::None);
  EXPECT_TRUE(m.team_is_member_player("client-42"));
  // A leading part of the player's id must not match, so whole ids are compared.
  EXPECT_FALSE(m.team_is_member_player("client-4"));
}

// ---- Heads-up ----

TEST_F(TeamTest, BadgeTable) {
  Main& m = start_team();
  m.tv_ns.team_status = TeamStatus::In_A_Team;
  const std::string help_from_other = R"([{"id":"h","message_obj":{"from_id":"c-7","already_helped":false}}])";
  const std::string help_from_self = R"([{"id":"h","message_obj":{"from_id":"client-42","already_helped":false}}])";
  // The order is display, local, remote, so a case reads from what was seen, through what was
  // fetched, to what the server has.
  struct Case {
    const char* name;
    Times display, local, remote;
    int inbox_names;
    std::string help;
    std::optional<std::string> badge;
  };
  // A cooldown of 60 rules out Green, leaving the other rules visible; so do eleven inbox names,
  // while ten still allow it. Messages are news when the fetched stamp is past the display one and
  // has caught up with the server: 5 against 2 with remote 5 gives Red, but 3 with remote 5 does
  // not. A remote stamp of 1 does not count as a change. A help request counts when it comes from
  // someone else.
  const Case cases[] = {
      {"all equal, cooldown running", {}, {}, {.time_to_new_help_request_in_secs = 60}, 0, "", std::nullopt},
      {"only lives can be asked", {}, {}, {}, 10, "", "Green"},
      {"eleven names: lives cannot be asked", {}, {}, {}, 11, "", std::nullopt},
      {"new join requests", {}, {}, {.join_requests = 5, .time_to_new_help_request_in_secs = 60}, 0, "", "Red"},
      {"remote stamp 1 is never news",
       {},
       {.messages = 1},
       {.join_requests = 1, .messages = 1, .time_to_new_help_request_in_secs = 60},
       0,
       "",
       std::nullopt},
      {"unread messages fetched", {.messages = 2}, {.messages = 5}, {.messages = 5}, 0, "", "Red"},
      {"messages not yet fetched",
       {.messages = 2},
       {.messages = 3},
       {.messages = 5, .time_to_new_help_request_in_secs = 60},
       0,
       "",
       std::nullopt},
      {"pending help of a mate", {}, {}, {.time_to_new_help_request_in_secs = 60}, 0, help_from_other, "Red"},
      {"own help request", {}, {}, {.time_to_new_help_request_in_secs = 60}, 0, help_from_self, std::nullopt},
  };
  for (const auto& c : cases) {
    m.ds.data->team.change_times_for_display = c.display;
    m.tv_ns.change_times_local = c.local;
    m.tv_ns.change_times_remote = c.remote;
    // Just the number of names matters here, so they may all be the same.
    m.ds.data->team.life_gifts.assign(static_cast<size_t>(c.inbox_names), "Ann");
    // Dropped in each round, so help requests do not carry over from one case to the next.
    m.tv_ns.help_request_data.reset();
    if (!c.help.empty()) m.tv_ns.help_request_data = TeamDefinition::TeamHelpData{Value::parse(c.help)};
    EXPECT_EQ(m.team_button_badge(), c.badge) << c.name;
  }
}

TEST_F(TeamTest, TabLayouts) {
  Main& m = start_team();
  m.tv_ns.team_status = TeamStatus::In_A_Team;
  struct Case {
    MemberType member;
    TeamType type;
    const char* clip;
  };
  // The leader layout needs both a closed team and a leading role. A member of a closed team and
  // the leader of an open one get the player layout.
  const Case cases[] = {
      {MemberType::CoLeader, TeamType::Closed, "Hud_Bottom_Reset_TeamLeader"},
      {MemberType::Leader, TeamType::Closed, "Hud_Bottom_Reset_TeamLeader"},
      {MemberType::Member, TeamType::Closed, "Hud_Bottom_Reset_TeamPlayer"},
      {MemberType::Leader, TeamType::Open, "Hud_Bottom_Reset_TeamPlayer"},
  };
  for (const auto& c : cases) {
    TeamDefinition::TeamData team;
    team.type = c.type;
    TeamDefinition::Member self;
    // Must be the player's own id, since the role is looked up by finding the player among the
    // members.
    self.id = "client-42";
    self.member_type = c.member;
    team.members.push_back(self);
    m.tv_ns.team_data = team;
    EXPECT_EQ(m.team_hud_layout_clip(), c.clip) << enum_name(c.member) << " " << enum_name(c.type);
  }
}

TEST_F(TeamTest, TeamButtonBelowLevelTwentyOpensTheTutorial) {
  Main& m = start_team();
  struct Case {
    int level;
    PopupID opened;
  };
  // The two sides of the limit: level 19 still gets the tutorial, level 20 the real popup.
  const Case cases[] = {{19, PopupID::Team_Tutorial_Unlock}, {20, PopupID::Team_Join}};
  for (const auto& c : cases) {
    // Both rounds use the same Main, so the queue and the open popup of the first are removed
    // before the second click.
    m.pv_ns.popup_open_close_queue.clear();
    m.tv_ns.cur_open_team_popup = PopupID::None;
    m.ds.data->level_progress[0].index = c.level;
    m.on_screen_meta_team_hud_clicked();
    // The queue is read after one frame, which gives the click's follow-up time to run.
    eng.step_frame(0.05);
    ASSERT_FALSE(m.pv_ns.popup_open_close_queue.empty()) << c.level;
    EXPECT_EQ(m.pv_ns.popup_open_close_queue.back().popup_id, c.opened) << c.level;
  }
  EXPECT_EQ(m.tv_ns.cur_open_team_popup, PopupID::Team_Join);
}

// ---- Founding fee ----

TEST_F(TeamTest, UnconfirmedFoundingFeeIsRefundedOnceOnNoTeam) {
  Main& m = start_team();
  m.spend_init_once();
  const int32_t coins = m.ds.data->get_currency_amount(GameCurrency::Coin);
  m.ds.data->team.is_team_creation_fee_deducted = true;
  // Together with the fee mark this describes a founding whose answer was lost: the coins are
  // gone, and the next definite status has to settle the matter.
  m.tv_ns.fee_settle_pending = true;
  // An error says nothing about whether the team exists, so refunding now could give the player
  // both the team and the coins.
  server.answer(TIMES, 500, "down");
  ASSERT_TRUE(run_cycles(1));
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins);  // unknown yet
  server.answer(TIMES, times_answer("NO_TEAM", ""));
  // Cycles 2 and 3 both hear NO_TEAM, yet the coins may rise by 200 just once, not by 400.
  // Clearing the mark is what ends the matter.
  ASSERT_TRUE(run_cycles(3));
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins + 200);
  EXPECT_FALSE(m.ds.data->team.is_team_creation_fee_deducted);
}

// The opposite outcome: being in a team means the founding worked after all, so the fee stays
// spent, the team counts as created and the mark is cleared.
TEST_F(TeamTest, UnconfirmedFoundingInATeamKeepsTheFee) {
  Main& m = start_team();
  const int32_t coins = m.ds.data->get_currency_amount(GameCurrency::Coin);
  m.ds.data->team.is_team_creation_fee_deducted = true;
  m.tv_ns.fee_settle_pending = true;
  server.answer(TIMES, times_answer("IN_A_TEAM", ""));
  ASSERT_TRUE(run_cycles(1));
  EXPECT_EQ(m.ds.data->get_currency_amount(GameCurrency::Coin), coins);
  EXPECT_TRUE(m.ds.data->team.is_team_created);
  EXPECT_FALSE(m.ds.data->team.is_team_creation_fee_deducted);
}

// ---- State dump ----

TEST_F(TeamTest, StateJson) {
  Main& m = start_team();
  m.tv_ns.team_status = TeamStatus::In_A_Team;
  m.tv_ns.cur_open_team_popup = PopupID::Team_Chat;
  // A running cooldown keeps the Green badge away, so the badge in the dump is null.
  m.tv_ns.change_times_remote.time_to_new_help_request_in_secs = 60;
  const Value j = m.team_state_json();
  EXPECT_EQ(j["status"], "In_A_Team");
  EXPECT_EQ(j["in_team"], true);
  EXPECT_EQ(j["open_popup"], "Team_Chat");
  EXPECT_TRUE(j["badge"].is_null());
  // No team data is loaded, so the count has to fall back to 0 although the status says the player
  // is in a team.
  EXPECT_EQ(j["members"], 0);
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

// Answers the readers refuse are failed requests: the poller goes on, no cache or
// stamp moves.
TEST_F(TeamTest, RefusedAnswersChangeNoCache) {
  struct Case {
    const char* path;
    const char* body;
  };
  // Wrong shapes at each level: an id that is a number, a team left out, an object or a text where
  // a list belongs, a body that is not an object, and data that is null.
  const Case cases[] = {
      {"/v2/team/get", R"({"success":true,"data":{"status":"OK","team":{"id":7}}})"},
      {"/v2/team/get", R"({"success":true,"data":{"status":"OK"}})"},
      {"/v2/team/get_messages", R"({"success":true,"data":{"status":"OK","data":{"id":"1-0"}}})"},
      {"/v2/team/get_help_requests", R"({"success":true,"data":{"status":"OK","data":"x"}})"},
      {"/v2/team/get_messages", "[1,2,3]"},
      {"/v2/team/get_help_requests", R"({"success":true,"data":null})"},
  };
  for (const auto& c : cases) {
    Main& m = start_team();
    poller_started = false;
    m.tv_ns.team_status = m.tv_ns.team_status_prev = TeamStatus::In_A_Team;
    // An open team popup makes the team fetch due although a team is cached; without it the cases
    // for that path would not send anything.
    m.tv_ns.cur_open_team_popup = PopupID::Team_Chat;
    TeamDefinition::TeamData team;
    team.id = "t-1";
    m.tv_ns.team_data = team;
    TeamDefinition::TeamMessagesData messages;
    messages.data = Value::parse(R"([{"id":"1-0","message":"hi"}])");
    m.tv_ns.messages_data = messages;
    m.tv_ns.help_request_data = TeamDefinition::TeamHelpData{};
    // Each stamp is 2 while the local ones have not reached it, so all three fetches are due.
    server.answer(TIMES, times_answer("IN_A_TEAM", R"("team":2,"help_requests":2,"messages":2)"));
    server.answer(c.path, c.body);
    // The second cycle matters: it is reached only if the refused answer did not end the poller.
    ASSERT_TRUE(run_cycles(2)) << c.path << " " << c.body;
    EXPECT_EQ(m.tv_ns.team_data->id, "t-1") << c.body;
    EXPECT_EQ(m.tv_ns.messages_data->data.size(), 1u) << c.body;
    EXPECT_EQ(m.tv_ns.team_status, TeamStatus::In_A_Team) << c.body;
    // The refused fetch stays due: its stamp did not move.
    const auto& local = m.tv_ns.change_times_local;
    // Looks just at the stamp that belongs to the case's path, since the other fetches are free to
    // succeed and move theirs.
    const bool stamp_moved = (std::string(c.path) == "/v2/team/get" && local.team == 2) ||
                             (std::string(c.path) == "/v2/team/get_messages" && local.messages == 2) ||
                             (std::string(c.path) == "/v2/team/get_help_requests" && local.help_requests == 2);
    EXPECT_FALSE(stamp_moved) << c.body;
    handles.clear();
  }
}

}  // namespace
}  // namespace Tovu

namespace Tovu {
namespace {

TEST_F(TeamTest, JoinStatusesAndTheirTexts) {
  using S = MainBackend::BackendHttpStatus;
  struct Text {
    S status;
    const char* text;
  };
  // The statuses a player can do something about have their own text, and HTTP_ERROR gets the
  // general one.
  const Text texts[] = {{S::LEVEL_CONDITION_FAILED, "Your level is not enough to join this team."},
                        {S::KICKED_BEFORE, "You've been kicked from this team."},
                        {S::TEAM_IS_FULL, "Team capacity is full."},
                        {S::HTTP_ERROR, "An error occured, please try again."}};
  for (const auto& t : texts) {
    EXPECT_EQ(MainTeam::team_join_failure_text(static_cast<int32_t>(t.status)), t.text) << enum_name(t.status);
  }

  Main& m = start_team();
  // Runs one join to its end and returns what the callback reported. The callback writes to locals
  // by reference, so the lambda must wait for the task before returning; false and -1 remain if it
  // is not called. EXPECT is used because ASSERT cannot return from a function with a result.
  const auto join = [&](const std::string& body) {
    server.answer("/v2/team/join", body);
    bool success = false;
    int32_t status = -1;
    handles.push_back(eng.scheduler().start(m.team_join_team("t-9",
                                                             [&](bool s, int32_t st) {
                                                               success = s;
                                                               status = st;
                                                             }),
                                            &m, "join"));
    EXPECT_TRUE(run_until([&] { return handles.back().done(); }));
    return std::make_pair(success, static_cast<S>(status));
  };
  // Waiting for approval: the team is remembered once however often the player asks.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(join(R"({"success":true,"data":{"status":"WAITING_APPROVAL"}})"),
              std::make_pair(true, S::WAITING_APPROVAL));
  }
  ASSERT_TRUE(m.tv_ns.self_join_request_data);
  EXPECT_EQ(m.tv_ns.self_join_request_data->data, Value::parse(R"(["t-9"])"));
  // The join is reported as a success, but waiting for approval does not make the player a member
  // yet.
  EXPECT_NE(m.tv_ns.team_status, TeamStatus::In_A_Team);

  EXPECT_EQ(join(R"({"success":false,"err":"full","data":{"status":"TEAM_IS_FULL"}})"),
            std::make_pair(false, S::TEAM_IS_FULL));
  // A successful answer with status OK brings no team, so it must not be reported as a join.
  EXPECT_EQ(join(R"({"success":true,"data":{"status":"OK"}})"), std::make_pair(false, S::OK));

  // A display stamp left from earlier. It has to return to 0 on joining, or new messages of the
  // team with stamps up to 4 would not count as news.
  m.ds.data->team.change_times_for_display = {.messages = 4};
  EXPECT_EQ(join(R"({"success":true,"data":{"status":"IN_A_TEAM","team":{"id":"t-9","name":"Tea",
      "members_str":["{\"id\":\"client-42\",\"member_type\":1,\"level_index\":30}"]}}})"),
            std::make_pair(true, S::IN_A_TEAM));
  EXPECT_EQ(m.tv_ns.team_status, TeamStatus::In_A_Team);
  // The previous status is moved along with the current one, so the next poll does not see the
  // join as another change of status.
  EXPECT_EQ(m.tv_ns.team_status_prev, TeamStatus::In_A_Team);
  ASSERT_TRUE(m.tv_ns.team_data);
  EXPECT_EQ(m.tv_ns.team_data->id, "t-9");
  EXPECT_TRUE(m.ds.data->team.is_in_team_last_session);
  EXPECT_EQ(m.ds.data->team.change_times_for_display.messages, 0);
  EXPECT_EQ(m.team_get_player_member_type(), MemberType::Member);
}

}  // namespace
}  // namespace Tovu
