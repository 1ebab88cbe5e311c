/*
 * Checks what the team popups show and what they send. Most tests start a Main against the
 * fixture's server, prepare an answer for a path, run a popup task to its end, and then compare
 * coins, team state, logged texts and received requests. Creating a team touches the most state:
 * the name check comes before the payment, and the server's answer decides whether the fee is
 * kept, returned or left open. Several tests end by checking that all_disabled is back at 0, since
 * a task that blocks input has to release it on failure as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using TeamStatus = MainTeam::TeamStatus;
using MemberType = TeamDefinition::MemberType;
using TeamType = TeamDefinition::TeamType;

// Builds on BackendTest, which supplies the server, the engine, Main and the list of task handles.
class TeamPopupsTest : public BackendTest {
 protected:
  // Starts a Main whose player has no team. The previous status is set along with the current one,
  // so no status change is pending. A name change count of 2 lets team creation pass the name
  // check; a count of 1 makes it open the name popup.
  Main& start_team() {
    Main& m = start();
    m.backend_teams_init_once();
    m.spend_init_once();
    m.tv_ns.team_status = m.tv_ns.team_status_prev = TeamStatus::No_Team;
    m.tv_ns.change_times_remote.name_change_count = 2;
    return m;
  }
  // Runs a popup task to its end and keeps its handle. The ASSERT leaves just this helper on a
  // timeout, so the calling test goes on to its own checks.
  void run(engine::Task task) {
    handles.push_back(eng.scheduler().start(std::move(task), main.get(), "test task"));
    ASSERT_TRUE(run_until([&] { return handles.back().done(); }));
  }
  size_t requests_to(const std::string& path) {
    const auto all = server.requests();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.path == path; }));
  }
  // Walks the requests from the newest back, so a path called several times gives its latest body.
  // A path that was not called gives a null value.
  Value last_body(const std::string& path) {
    const auto all = server.requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->path == path) return Value::parse(it->body);
    return nullptr;
  }
  int32_t coins() { return main->ds.data->get_currency_amount(GameCurrency::Coin); }
  void set_level(int32_t level) {
    auto& progress = main->ds.data->level_progress;
    // The progress list may still be empty at this point; it needs entries before the first one,
    // which holds the level, can be written.
    if (progress.empty()) progress.resize(3);
    progress[0].index = level;
  }
  engine::LogCapture log;
};

// ---- Common parts ----

TEST_F(TeamPopupsTest, InfoPanelSumsAndRowClips) {
  TeamDefinition::TeamData team;
  team.name = "<b>Tea</b>";
  team.type = TeamType::Closed;
  team.required_level = 50;
  // The sums to expect: help 2 + 0 + 5 = 7, and levels 40 + 35 + 120 = 195, which is the team
  // score.
  for (auto [help, level] : {std::pair{2, 40}, {0, 35}, {5, 120}}) {
    TeamDefinition::Member member;
    member.weekly_help_amount = help;
    member.level_index = level;
    team.members.push_back(member);
  }
  const auto texts = MainTeam::popup_team_info_common_texts(team);
  EXPECT_EQ(texts.help_points, "7");
  EXPECT_EQ(texts.team_score, "195");
  EXPECT_EQ(texts.member_count, "3");
  EXPECT_EQ(texts.team_type, "Closed");
  EXPECT_EQ(texts.required_level, "50");
  // Peer markup is shown literally.
  EXPECT_NE(texts.name, team.name);
  EXPECT_EQ(texts.name.find("<b>"), std::string::npos);

  // Ranks 1 to 3 have their own clip and the rest share one, so both 4 and 29 are tried.
  const std::pair<int, const char*> ranks[] = {{1, "RowReset_Rank_1st"},
                                               {2, "RowReset_Rank_2nd"},
                                               {3, "RowReset_Rank_3rd"},
                                               {4, "RowReset_Rank_4thAndMore"},
                                               {29, "RowReset_Rank_4thAndMore"}};
  for (auto [rank, clip] : ranks) EXPECT_EQ(MainTeam::popup_team_rank_clip(rank), clip) << rank;
  EXPECT_EQ(MainTeam::popup_team_member_type_clip(MemberType::CoLeader), "RowReset_TeamInfo_CoLeader");
  EXPECT_EQ(MainTeam::popup_team_peer_name(""), "Player");
  EXPECT_EQ(MainTeam::currency_tween_text("Gem", 2), "<sprite name=\"Gem\">+2");
}

TEST_F(TeamPopupsTest, NameCheckOpensTheNamePopupAndReleasesThePriorityEngine) {
  Main& m = start_team();
  set_level(300);
  m.ds.data->set_currency_amount(GameCurrency::Coin, 1000);
  m.tv_ns.change_times_remote.name_change_count = 1;
  // Something else may already hold the priority engine, so the later checks compare with this
  // value and not with 0.
  const int32_t held = m.ppv_ns.disabled_counter;
  // The task ends while the name popup is still open. The hold on the priority engine therefore
  // outlives it and is released by the Popup_Closed message.
  run(m.popup_team_create_create("Tea Lovers", ""));
  EXPECT_TRUE(m.tv_ns.popup_priority_disabled);
  EXPECT_EQ(m.ppv_ns.disabled_counter, held + 1);
  // Nothing paid, nothing sent.
  EXPECT_EQ(coins(), 1000);
  EXPECT_EQ(requests_to("/v2/team/create"), 0u);
  // Closed with no name: still nothing sent, and the engine runs again.
  m.mhub_send(MHubMessage{MHubMessageType::Popup_Closed, std::nullopt, std::string("Change_Name"), {}});
  // One frame is stepped so that a creation started by the closing would have the chance to show
  // up as a request.
  engine::Engine::current().step_frame(0.05);
  EXPECT_FALSE(m.tv_ns.popup_priority_disabled);
  EXPECT_EQ(m.ppv_ns.disabled_counter, held);
  EXPECT_EQ(requests_to("/v2/team/create"), 0u);
  // A second close finds no listener left.
  m.mhub_send(MHubMessage{MHubMessageType::Popup_Closed, std::nullopt, std::string("Change_Name"), {}});
  // If the listener were still subscribed, this second message would release the hold again and
  // push the counter below its starting value.
  EXPECT_EQ(m.ppv_ns.disabled_counter, held);
}

// ---- Join ----

TEST_F(TeamPopupsTest, SearchTrimsAndNeedsThreeCharacters) {
  Main& m = start_team();
  // Five characters as typed, but two after trimming. The length is judged on the trimmed text, so
  // nothing is sent.
  run(m.popup_team_join_search("  ab "));
  EXPECT_TRUE(log.contains("Type at least 3 characters for searching."));
  EXPECT_FALSE(m.tv_ns.manual_search_active);
  EXPECT_EQ(requests_to("/v2/team/search"), 0u);

  server.answer("/v2/team/search",
                R"({"success":true,"data":{"data":[{"id":"t-1","name":"abc","member_count":"29"}]}})");
  run(m.popup_team_join_search(" abc"));
  ASSERT_EQ(requests_to("/v2/team/search"), 1u);
  EXPECT_EQ(last_body("/v2/team/search")["t_name"], "abc");
  EXPECT_TRUE(m.tv_ns.manual_search_active);
  EXPECT_EQ(m.iv_ns.all_disabled, 0);

  // A failed search keeps the rows and the manual flag.
  const auto before = m.tv_ns.search_result_data ? Json::to_json(*m.tv_ns.search_result_data) : Value();
  server.answer("/v2/team/search", 500, "oops");
  run(m.popup_team_join_search("xyz"));
  EXPECT_TRUE(m.tv_ns.manual_search_active);
  EXPECT_EQ(m.tv_ns.search_result_data ? Json::to_json(*m.tv_ns.search_result_data) : Value(), before);
  EXPECT_EQ(m.iv_ns.all_disabled, 0);

  // Clearing drops the rows together with the manual flag, while a failed search leaves both.
  m.on_popup_team_join_search_clear_button_clicked();
  EXPECT_FALSE(m.tv_ns.manual_search_active);
  EXPECT_FALSE(m.tv_ns.search_result_data);
}

TEST_F(TeamPopupsTest, JoiningAPendingTeamSendsNothing) {
  Main& m = start_team();
  m.tv_ns.self_join_request_data.emplace();
  // The pending requests are a plain array of team ids, and a team counts as pending when its id
  // is in it.
  m.tv_ns.self_join_request_data->data = Value::parse(R"(["t-7"])");
  EXPECT_TRUE(m.popup_team_join_is_pending("t-7"));
  EXPECT_FALSE(m.popup_team_join_is_pending("t-8"));
  m.popup_team_join_join_clicked(Value::parse(R"({"id":"t-7","name":"Tea"})"));
  EXPECT_TRUE(log.contains("Your join request has been sent. Waiting for approval."));
  // Joining would run as a task, so a frame passes before the absence of a request means anything.
  engine::Engine::current().step_frame(0.05);
  EXPECT_EQ(requests_to("/v2/team/join"), 0u);
  EXPECT_EQ(m.iv_ns.all_disabled, 0);
}

// ---- Create ----

TEST_F(TeamPopupsTest, RequiredLevelSteps) {
  Main& m = start_team();
  set_level(120);
  // Without a team the popup is prepared for creating; with one, as further down, it switches to
  // edit mode and takes over that team's values.
  m.popup_team_create_prepare(std::nullopt);
  auto& level = m.ptcv_ns.team_data.required_level;
  // The steps are 50 wide and end at the player's own level. At level 120 the value goes 0, 50,
  // 100, and the next step to 150 is refused with a text that names 150.
  for (int expected : {50, 100}) {
    m.on_popup_team_create_required_level_next_button_clicked();
    EXPECT_EQ(level, expected);
  }
  m.on_popup_team_create_required_level_next_button_clicked();
  EXPECT_EQ(level, 100);
  EXPECT_TRUE(log.contains("Reach level 150 to increase the required level limit."));

  set_level(180);
  TeamDefinition::TeamData team;
  team.required_level = 75;
  team.logo = "kept";
  m.popup_team_create_prepare(team);
  EXPECT_TRUE(m.ptcv_ns.is_edit_mode);
  EXPECT_EQ(m.ptcv_ns.team_data.logo, "kept");
  // The step is added to the current value without rounding: 75 + 50 = 125, which level 180
  // allows.
  m.on_popup_team_create_required_level_next_button_clicked();
  EXPECT_EQ(m.ptcv_ns.team_data.required_level, 125);
  m.ptcv_ns.team_data.required_level = 30;
  // 30 - 50 would be negative, so the value stops at 0.
  m.on_popup_team_create_required_level_prev_button_clicked();
  EXPECT_EQ(m.ptcv_ns.team_data.required_level, 0);

  // Both type buttons flip; two presses restore it.
  m.on_popup_team_create_team_type_prev_button_clicked();
  EXPECT_EQ(m.ptcv_ns.team_data.type, TeamType::Closed);
  m.on_popup_team_create_team_type_next_button_clicked();
  EXPECT_EQ(m.ptcv_ns.team_data.type, TeamType::Open);
}

// The random crest is drawn from the first CREST_TILL_FLAGS entries, or from the whole catalogue
// when it is shorter.
TEST_F(TeamPopupsTest, RandomCrestComesFromTheFirstEntries) {
  Main& m = start_team();
  m.tv_ns.team_crests_data = TeamDefinition::TeamCrestsData{};
  // An empty catalogue has to be handled before drawing an index, and gives an empty string.
  EXPECT_EQ(m.popup_team_create_random_crest(), "");
  for (int n : {1, 50, 200}) {
    Value crests = Value::array();
    std::set<std::string> allowed;
    for (int i = 0; i < n; ++i) {
      // Each entry has its own icon text, so its serialized string is unique and shows which entry
      // was drawn.
      crests.push_back(Value{{"icon_image", "icon" + std::to_string(i)}});
      if (i < MainTeam::CREST_TILL_FLAGS) allowed.insert(MainTeam::team_serialize_crest(crests.back()));
    }
    m.tv_ns.team_crests_data->team_crests = crests;
    std::set<std::string> seen;
    // Enough draws to see every entry: with 50 equally likely crests, the chance that a given one
    // stays out of 2000 draws is 0.98 to the power 2000, about 3e-18.
    for (int k = 0; k < 2000; ++k) seen.insert(m.popup_team_create_random_crest());
    for (const auto& s : seen) EXPECT_TRUE(allowed.count(s)) << n << " " << s;
    // Every allowed crest can come, the last one of a short catalogue included.
    if (n <= 50) {
      EXPECT_EQ(seen.size(), allowed.size()) << n;
    }
  }
}

TEST_F(TeamPopupsTest, FoundingFeeRules) {
  struct Case {
    const char* name;
    int http;
    const char* body;
    bool founded;
    bool refunded;
  };
  // A clear refusal returns the fee. With a transport failure it is unknown whether the server
  // founded the team, so the fee stays paid and marked until a later answer decides.
  const Case cases[] = {
      {"success", 200, R"({"success":true,"data":{"team":{"id":"t-new"}}})", true, false},
      {"refused", 200, R"({"success":false,"err":"taken","data":{"status":"NO_TEAM"}})", false, true},
      {"transport failure keeps the fee for the change stamps", 500, "oops", false, false},
  };
  for (const auto& c : cases) {
    Main& m = start_team();
    set_level(60);
    // The player has a name, so creation goes on to the payment instead of opening the name popup.
    m.ds.data->settings.name = "Ann";
    m.ds.data->set_currency_amount(GameCurrency::Coin, 1000);
    m.popup_team_create_prepare(std::nullopt);
    server.answer("/v2/team/create", c.http, c.body);
    run(m.popup_team_create_create("  Tea Lovers ", std::string(200, 'd')));
    const Value sent = last_body("/v2/team/create");
    EXPECT_EQ(sent["t_name"], "Tea Lovers") << c.name;
    // The description of 200 characters is cut to 119 before it is sent.
    EXPECT_EQ(sent["t_description"].get<std::string>().size(), 119u) << c.name;
    // The fee is 200: 1000 becomes 800, and a refund brings it back to 1000.
    EXPECT_EQ(coins(), c.refunded ? 1000 : 800) << c.name;
    const auto& saved = m.ds.data->team;
    EXPECT_EQ(saved.is_team_created, c.founded) << c.name;
    // The mark is still set right after a successful founding. In this table just the refund
    // clears it.
    EXPECT_EQ(saved.is_team_creation_fee_deducted, !c.refunded) << c.name;
    EXPECT_EQ(m.tv_ns.team_status == TeamStatus::In_A_Team, c.founded) << c.name;
    if (c.founded) {
      ASSERT_TRUE(m.tv_ns.team_data) << c.name;
      EXPECT_EQ(m.tv_ns.team_data->id, "t-new");
      // The founder is the sole member of the new team, as its leader and with the current level.
      ASSERT_EQ(m.tv_ns.team_data->members.size(), 1u);
      EXPECT_EQ(m.tv_ns.team_data->members[0].member_type, MemberType::Leader);
      EXPECT_EQ(m.tv_ns.team_data->members[0].level_index, 60);
      EXPECT_EQ(m.team_get_player_member_type(), MemberType::Leader);
    }
    // A founded team opens the team tab, which holds input until it settles.
    if (!c.founded) {
      EXPECT_EQ(m.iv_ns.all_disabled, 0) << c.name;
    }
    // Drops this round's task handles before the next round starts a Main again.
    handles.clear();
  }
}

TEST_F(TeamPopupsTest, ShortNameAndFailedEditPayNothing) {
  Main& m = start_team();
  set_level(60);
  m.ds.data->set_currency_amount(GameCurrency::Coin, 1000);
  m.popup_team_create_prepare(std::nullopt);
  run(m.popup_team_create_create(" ab ", ""));
  EXPECT_TRUE(log.contains("Type at least 3 characters for the team name."));
  // Counts requests to any path, so the short name must be rejected before anything at all is
  // sent.
  EXPECT_EQ(server.request_count(), 0u);

  TeamDefinition::TeamData team;
  team.id = "t-1";
  // Passing a team selects edit mode, so the same create call goes to the update path and takes no
  // fee. Coins must stay at 1000 without a refund being involved.
  m.popup_team_create_prepare(team);
  server.answer("/v2/team/update", R"({"success":false,"err":"no"})");
  run(m.popup_team_create_create("New Name", ""));
  EXPECT_EQ(requests_to("/v2/team/update"), 1u);
  EXPECT_EQ(coins(), 1000);
  EXPECT_FALSE(m.ds.data->team.is_team_creation_fee_deducted);
  EXPECT_TRUE(log.contains("An error occured, please try again."));
  EXPECT_EQ(m.iv_ns.all_disabled, 0);
}

// ---- My team ----

TEST_F(TeamPopupsTest, TooltipRules) {
  using M = MemberType;
  // role is the player's own, row is that of the tapped member, and self tells whether the tapped
  // row is the player's.
  struct Case {
    M role, row;
    bool self;
    float pointer_y;
    const char* placement;  // nullptr: no tooltip
    const char* variant;
  };
  const float divider = 400;
  // A plain member gets no tooltip, nor does a tap on one's own row or a co-leader's tap on the
  // leader. The variant follows the tapped member: promote for a member, demote for a co-leader.
  // The pointer height picks the placement: 150 or more above the divider gives Top, so 150 is Top
  // and 149 is Bottom.
  const Case cases[] = {
      {M::Member, M::Member, false, 0, nullptr, ""},
      {M::CoLeader, M::Leader, false, 0, nullptr, ""},
      {M::CoLeader, M::CoLeader, true, 0, nullptr, ""},
      {M::Leader, M::Leader, true, 0, nullptr, ""},
      {M::Leader, M::CoLeader, false, divider + 100, "Tooltip_Reset_TeamMemberAction_Bottom",
       "Tooltip_Reset_TeamMemberAction_Demote"},
      {M::Leader, M::Member, false, divider + 150, "Tooltip_Reset_TeamMemberAction_Top",
       "Tooltip_Reset_TeamMemberAction_Promote"},
      {M::CoLeader, M::Member, false, divider + 149, "Tooltip_Reset_TeamMemberAction_Bottom",
       "Tooltip_Reset_TeamMemberAction_Promote"},
      // A co-leader on a co-leader keeps the variant the tooltip last had.
      {M::CoLeader, M::CoLeader, false, divider + 200, "Tooltip_Reset_TeamMemberAction_Top", ""},
  };
  for (const auto& c : cases) {
    const auto pose = MainTeam::popup_team_myteam_tooltip_pose(c.role, c.row, c.self, c.pointer_y, divider);
    ASSERT_EQ(pose.has_value(), c.placement != nullptr) << enum_name(c.role) << enum_name(c.row);
    // Without a pose there is nothing to compare, and reading through the empty optional must be
    // avoided.
    if (!pose) continue;
    EXPECT_EQ(pose->placement, c.placement);
    EXPECT_EQ(pose->variant, c.variant);
  }
  // A scroll of 19 units leaves the tooltip open and one of 21 closes it. One sample goes up and
  // the other down, so the distance matters and not the direction.
  EXPECT_FALSE(MainTeam::popup_team_myteam_scroll_closes_tooltip(100, 119));
  EXPECT_TRUE(MainTeam::popup_team_myteam_scroll_closes_tooltip(100, 79));
}

TEST_F(TeamPopupsTest, MemberActionFailureKeepsTheConfirmation) {
  Main& m = start_team();
  TeamDefinition::Member member;
  member.id = "c-2";
  member.name = "Bo";
  server.answer("/v2/team/kick", R"({"success":false,"err":"no"})");
  run(m.popup_team_myteam_member_action(TeamBackendActionType::Kick, member));
  // The request names the member by id; the name is used for the confirmation text.
  EXPECT_EQ(last_body("/v2/team/kick")["t_client_id"], "c-2");
  EXPECT_TRUE(log.contains("An error occured, please try again."));
  EXPECT_EQ(m.iv_ns.all_disabled, 0);
  // Replaces the refusal for the same path, so repeating the action with the same member now
  // succeeds.
  server.answer("/v2/team/kick", R"({"success":true,"data":{}})");
  run(m.popup_team_myteam_member_action(TeamBackendActionType::Kick, member));
  EXPECT_TRUE(log.contains("[team] Kick Member confirmed: Bo"));
}

}  // namespace
}  // namespace Tovu
