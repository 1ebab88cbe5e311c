// The about and info popups (leave confirmations, the member list, the join button's
// local refusals) and the lives inbox (taking one life or filling up, row indexes
// while rows close) on their shipped templates against the fake game server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_components.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"
#include "teams/accessor_team_views.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

using MemberType = TeamDefinition::MemberType;

// Walks the role and size table: only a leader's answer depends on the size. A leader of 5 or 2
// gets Team_Leave2 and a leader alone gets Team_Leave3, while the other roles get Team_Leave1,
// including None with a single member.
TEST(TeamAboutRules, LeaveConfirmationByRoleAndSize) {
  const struct {
    MemberType role;
    size_t members;
    PopupSubID sub_id;
  } cases[] = {
      {MemberType::Member, 5, PopupSubID::Team_Leave1}, {MemberType::CoLeader, 5, PopupSubID::Team_Leave1},
      {MemberType::None, 1, PopupSubID::Team_Leave1},   {MemberType::Leader, 5, PopupSubID::Team_Leave2},
      {MemberType::Leader, 2, PopupSubID::Team_Leave2}, {MemberType::Leader, 1, PopupSubID::Team_Leave3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MainTeam::popup_team_leave_sub_id(c.role, c.members), c.sub_id)
        << enum_name(c.role) << " of " << c.members;
  }
  // There are two clips for four roles: a co-leader shares the leader's, and None falls back to
  // the member's.
  EXPECT_EQ(MainTeam::popup_team_about_clip(MemberType::Leader), "PopupReset_TeamAbout_Leader");
  EXPECT_EQ(MainTeam::popup_team_about_clip(MemberType::CoLeader), "PopupReset_TeamAbout_Leader");
  EXPECT_EQ(MainTeam::popup_team_about_clip(MemberType::Member), "PopupReset_TeamAbout_Member");
  EXPECT_EQ(MainTeam::popup_team_about_clip(MemberType::None), "PopupReset_TeamAbout_Member");
}

TeamDefinition::Member member(const char* id, const char* name, MemberType type, int level = 40) {
  TeamDefinition::Member m;
  m.id = id;
  m.name = name;
  m.member_type = type;
  m.level_index = level;
  return m;
}

// Runs the popup code of Main against real popup templates. A test calls begin() first and load()
// second, because load() stores the popup in the running Main's canvas table. It then answers
// paths on the server and steps frames until the effect shows.
class TeamPopupsOnServerTest : public BackendTest {
 protected:
  // The component types have to be known to the engine before load() instantiates a template,
  // since the tests fetch those components from the popup afterwards.
  TeamPopupsOnServerTest() : ui(eng) {
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_team_components(eng.components(), nullptr);
  }
  // The popups are raw pointers owned by this fixture. This body runs before the ui member and the
  // base class are torn down, so the objects go while the engine still exists.
  ~TeamPopupsOnServerTest() override {
    for (engine::GameObject* p : popups) engine::GameObject::destroy_now(p);
  }
  // The resource folder is switched twice: startup reads the test's own folder, then "data" is set
  // so that load() finds the popup templates. The observer keeps only events named "team", in
  // order of arrival, so back() is the newest.
  Main& begin() {
    // The configuration comes from the test's folder again (a case may follow another).
    eng.files().set_resources_dir(dir.path() / "shipped");
    Main& m = start();
    m.backend_teams_init_once();
    m.spend_init_once();
    eng.files().set_resources_dir("data");
    m.analytics_sink_observer = [this](const std::string& name, const Value& p) {
      if (name == "team") team_events.push_back(p);
    };
    return m;
  }
  // The template name comes from the enum name, so PopupID::Team_Info loads "Popups/Team_Info".
  // The canvas table is indexed by the enum value and only ever grows here, so loading a second
  // popup leaves the slot of the first intact.
  engine::GameObject* load(PopupID id) {
    engine::TemplateLibrary templates(eng.files());
    engine::GameObject* popup = templates.instantiate("Popups/" + std::string(enum_name(id)), nullptr, {});
    const auto index = static_cast<size_t>(id);
    main->main_vars_s.popup_canvases.resize(std::max(main->main_vars_s.popup_canvases.size(), index + 1));
    main->main_vars_s.popup_canvases[index] = popup;
    popups.push_back(popup);
    return popup;
  }
  // Steps a fixed number of frames, for checks that have no condition to wait for, such as that no
  // request goes out. Five frames at the default step advance the engine by 0.25.
  void run_frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) {
      http->wait_for_activity(1);
      eng.step_frame(dt);
    }
  }
  // Counts every request to the path since the server began recording, so callers take the count
  // before an action and compare it with the count after.
  size_t sent_to(const std::string& path) {
    size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path == path) ++n;
    return n;
  }

  engine::UiSystem ui;
  std::vector<engine::GameObject*> popups;
  std::vector<Value> team_events;
  engine::LogCapture log;
};

TEST_F(TeamPopupsOnServerTest, InfoPopupListsMembersAndRefusesAFullTeamLocally) {
  Main& m = begin();
  engine::GameObject* popup = load(PopupID::Team_Info);
  TeamDefinition::TeamData team;
  team.id = "t-9";
  team.name = "<b>Otters</b>";
  // The rows keep the order given here, not the order of levels: the second row is the nameless
  // member of level 35, ahead of level 40. The empty name tests the "Player" fallback.
  team.members = {member("a", "Ann", MemberType::Leader, 120), member("b", "", MemberType::Member, 35),
                  member("c", "Cid", MemberType::CoLeader, 40), member("d", "Dan", MemberType::Member, 12)};
  m.popup_team_info_prepare(team);
  auto* acc = popup->get_component<Accessor_PopupTeamInfo>();
  ASSERT_NE(acc, nullptr);
  ASSERT_EQ(acc->tr_members_root->child_count(), 4u);
  const auto row = [&](size_t i) {
    return acc->tr_members_root->child(i)->game_object().get_component<Accessor_PopupTeam_MemberRow>();
  };
  EXPECT_EQ(row(1)->txt_member_name->text(), "Player");
  EXPECT_EQ(row(3)->txt_rank.front()->text(), "4");
  EXPECT_TRUE(row(0)->game_object().find_child("Rank/Medal")->active_self()) << "the first three get a medal";
  EXPECT_FALSE(row(3)->game_object().find_child("Rank/Medal")->active_self());
  // The name is text chosen by players, so its tags must appear as escaped characters and not act
  // as markup.
  EXPECT_EQ(acc->acc_info->txt_team_name->text(), "&lt;b&gt;Otters&lt;/b&gt;");
  // The score is the sum of the members' levels: 120 + 35 + 40 + 12 = 207.
  EXPECT_EQ(acc->acc_info->txt_team_score->text(), "207");
  EXPECT_TRUE(popup->find_child("Root/Panel/Join")->active_self());

  // Copying the id.
  m.on_popup_team_info_id_text_clicked();
  EXPECT_EQ(m.clipboard_state_json(), "t-9");

  // 30 members: refused without a request; 29: the request goes out.
  const struct {
    size_t members;
    // The full team goes first. Once the 29 case has left a request pending, a further join is
    // refused locally for that reason, which would blur which rule stopped it.
    bool sent;
  } cases[] = {{30, false}, {29, true}};
  server.answer("/v2/team/join", R"({"success":true,"data":{"status":"WAITING_APPROVAL"}})");
  for (const auto& c : cases) {
    team.members.assign(c.members, member("x", "X", MemberType::Member));
    m.popup_team_info_prepare(team);
    const size_t before = sent_to("/v2/team/join");
    m.on_popup_team_info_join_button_clicked();
    // The result is deliberately not asserted. With 30 members no request is expected, so the
    // condition stays false and the run uses up its limit, which gives a stray request time to
    // show up in the count below.
    run_until([&] { return m.iv_ns.all_disabled == 0 && sent_to("/v2/team/join") > before; }, 0.05, 60);
    EXPECT_EQ(sent_to("/v2/team/join") - before, c.sent ? 1u : 0u) << c.members;
  }
  EXPECT_TRUE(log.contains("Team capacity is full."));
  // WAITING_APPROVAL does not make the player a member; it marks this team id as pending, and the
  // second click further down is refused because of it.
  ASSERT_TRUE(run_until([&] { return m.popup_team_join_is_pending("t-9"); }));
  run_frames(2);
  EXPECT_TRUE(popup->find_child("Root/Panel/Pending")->active_self()) << "a pending request poses Pending";
  const size_t before = sent_to("/v2/team/join");
  m.on_popup_team_info_join_button_clicked();
  run_frames(5);
  EXPECT_EQ(sent_to("/v2/team/join"), before);
  EXPECT_TRUE(log.contains("Your join request has been sent. Waiting for approval."));
}

TEST_F(TeamPopupsOnServerTest, AboutPosesByRoleAndLeavingEndsTheMembershipOnlyOnSuccess) {
  Main& m = begin();
  engine::GameObject* popup = load(PopupID::Team_About);
  TeamDefinition::TeamData team;
  team.id = "t-1";
  team.members = {member("client-42", "Me", MemberType::CoLeader), member("z", "Zed", MemberType::Leader)};
  // Current and previous status start equal, so the test begins inside a team rather than at the
  // moment of joining one.
  m.tv_ns.team_status = m.tv_ns.team_status_prev = MainTeam::TeamStatus::In_A_Team;
  m.tv_ns.team_data = team;
  // The saved membership is filled in as well, so that the successful leave below has something to
  // clear.
  m.ds.data->team.is_in_team_last_session = true;
  m.ds.data->team.member_type_last_session = static_cast<int32_t>(MemberType::CoLeader);
  m.popup_team_about_prepare();
  EXPECT_TRUE(popup->find_child("Root/Panel/Edit")->active_self()) << "a co-leader may edit";

  // The server does answer here, but with success false. The membership must survive that, and the
  // player sees the general error message.
  server.answer("/v2/team/leave", R"({"success":false,"err":"no"})");
  handles.push_back(eng.scheduler().start(m.popup_team_about_leave_co(), &m, "leave"));
  ASSERT_TRUE(run_until([&] { return handles.back().done(); }));
  EXPECT_TRUE(log.contains("An error occured, please try again."));
  EXPECT_EQ(m.tv_ns.team_status, MainTeam::TeamStatus::In_A_Team);
  // Only the popup queue's own hold is left (the confirmation's close is queued).
  EXPECT_EQ(m.iv_ns.all_disabled, m.pv_ns.input_disabled_for_popup_open_close_sequence ? 1 : 0);

  // The same path now answers with success, so the second attempt must clear the live team state
  // and the saved membership together.
  server.answer("/v2/team/leave", R"({"success":true,"data":{}})");
  handles.push_back(eng.scheduler().start(m.popup_team_about_leave_co(), &m, "leave"));
  ASSERT_TRUE(run_until([&] { return handles.back().done(); }));
  EXPECT_EQ(m.tv_ns.team_status, MainTeam::TeamStatus::No_Team);
  EXPECT_FALSE(m.tv_ns.team_data);
  EXPECT_FALSE(m.ds.data->team.is_in_team_last_session);
  EXPECT_EQ(m.ds.data->team.member_type_last_session, static_cast<int32_t>(MemberType::None));
  EXPECT_EQ(m.iv_ns.all_disabled, m.pv_ns.input_disabled_for_popup_open_close_sequence ? 1 : 0);
  ASSERT_FALSE(team_events.empty());
  EXPECT_EQ(team_events.back()["sub_type"], "leave");

  m.tv_ns.team_status = MainTeam::TeamStatus::In_A_Team;
  m.tv_ns.team_data = team;
  // The local player's entry is still a co-leader in the restored copy, so it is lowered to
  // Member. Preparing the same popup again must then hide the Edit button it showed before.
  m.tv_ns.team_data->members[0].member_type = MemberType::Member;
  m.popup_team_about_prepare();
  EXPECT_FALSE(popup->find_child("Root/Panel/Edit")->active_self());
}

TEST_F(TeamPopupsOnServerTest, TheJoinListsInfoButtonOpensTheFetchedTeam) {
  Main& m = begin();
  server.answer("/v2/team/get", R"({"success":false,"err":"gone"})");
  m.popup_team_join_info_button_clicked("t-7");
  ASSERT_TRUE(run_until([&] { return log.contains("An error occured, please try again."); }));
  EXPECT_TRUE(m.pv_ns.popup_open_close_queue.empty()) << "nothing opens after a failed fetch";

  // Each entry of members_str is itself a JSON text inside a JSON string, hence the escaped
  // quotes. The raw literal passes the backslashes on to the server unchanged.
  server.answer("/v2/team/get", R"({"success":true,"data":{"status":"OK","team":{"id":"t-7","name":"Tea",
      "members_str":["{\"id\":\"m-1\",\"member_type\":3,\"level_index\":40}"]}}})");
  m.popup_team_join_info_button_clicked("t-7");
  ASSERT_TRUE(run_until([&] { return !m.pv_ns.popup_open_close_queue.empty(); }));
  EXPECT_EQ(Value::parse(server.requests().back().body)["team_id"], "t-7");
  const auto& request = m.pv_ns.popup_open_close_queue.back();
  EXPECT_EQ(request.popup_id, PopupID::Team_Info);
  EXPECT_EQ(request.data["id"], "t-7");
  // The team travels to the popup as JSON inside the queued request, so decoding it again must
  // still yield the one member.
  EXPECT_EQ(Json::from_json<TeamDefinition::TeamData>(request.data).members.size(), 1u);
}

class TeamLivesTest : public TeamPopupsOnServerTest {
 protected:
  // Lives, gifts and the open popup entry with its variant are set before prepare, which builds
  // the rows and the pose from them. A test may call this repeatedly; popup then refers to the
  // latest one.
  Main& open(int32_t lives, std::vector<std::string> gifts, PopupSubID sub_id) {
    Main& m = begin();
    popup = load(PopupID::Team_Lives);
    m.ds.data->set_vi_amount(GameVirtualItem::Life, lives);
    m.ds.data->team.life_gifts = std::move(gifts);
    m.pv_ns.open_popups.push_back({PopupID::Team_Lives, sub_id});
    m.popup_team_lives_prepare();
    return m;
  }
  Accessor_PopupTeamLives& view() { return *popup->get_component<Accessor_PopupTeamLives>(); }
  // Finds a row by its place among the children, which still include rows that are closing. That
  // place can therefore differ from the row's own index into life_gifts. The caller keeps i below
  // row_count().
  Accessor_PopupTeamLives_LifeRow& row(size_t i) {
    return *view().tr_content_lives_root->child(i)->game_object().get_component<Accessor_PopupTeamLives_LifeRow>();
  }
  size_t row_count() { return view().tr_content_lives_root->child_count(); }
  int32_t lives() { return main->ds.data->get_vi_amount(GameVirtualItem::Life); }
  // Searches from the newest event back and returns -1 when there is none, so a missing event
  // cannot pass for an amount.
  int64_t help_used() {
    for (auto it = team_events.rbegin(); it != team_events.rend(); ++it)
      if ((*it)["sub_type"] == "help_used") return (*it)["amount"].get<int64_t>();
    return -1;
  }
  // An alias for convenience; the popups list of the base fixture owns the object.
  engine::GameObject* popup = nullptr;
};

TEST_F(TeamLivesTest, FillingTakesUpToTheMaximum) {
  Main& m = open(3, {"Ann", "Bob", "Cid", "Dan"}, PopupSubID::Lives_B2_Inbox_AvailableLives);
  ASSERT_EQ(row_count(), 4u);
  EXPECT_TRUE(popup->find_child("Root/Panel/FillLives")->active_self());
  m.on_popup_team_lives_fill_lives_button_clicked();
  // Filling takes gifts from the front until the maximum of 5: 3 lives plus Ann's and Bob's make
  // 5, and Cid and Dan stay.
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(m.ds.data->team.life_gifts, (std::vector<std::string>{"Cid", "Dan"}));
  EXPECT_EQ(help_used(), 2);
  // The gift list shrinks at once, but the rows leave over the following frames, so the row count
  // has to be waited for.
  ASSERT_TRUE(run_until([&] { return row_count() == 2; }));
  EXPECT_EQ(row(0).txt_player_name->text(), "Cid sent you a life!");
  EXPECT_TRUE(m.pv_ns.popup_open_close_queue.empty()) << "the popup stays open";

  m.on_popup_team_lives_fill_lives_button_clicked();
  EXPECT_TRUE(log.contains("Your lives are full."));
  EXPECT_EQ(m.ds.data->team.life_gifts.size(), 2u);
}

TEST_F(TeamLivesTest, TakingOneMovesTheLaterRowsDown) {
  Main& m = open(1, {"Ann", "", "Cid"}, PopupSubID::Lives_B2_Inbox_AvailableLives);
  EXPECT_EQ(row(1).txt_player_name->text(), "Player sent you a life!");
  // Removes entry 1 of 3. Ann's row keeps index 0 and Cid's moves from 2 to 1; without that shift,
  // a later click on it would point past the end of the two remaining gifts.
  row(1).btn_add->on_click.invoke();
  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(m.ds.data->team.life_gifts, (std::vector<std::string>{"Ann", "Cid"}));
  EXPECT_EQ(row(2).index, 1) << "the third row now points at the second entry";
  EXPECT_EQ(help_used(), 1);

  // Taking the first while the second still closes leaves the closing row's index.
  row(0).btn_add->on_click.invoke();
  EXPECT_EQ(row(1).index, 1) << "a closing row keeps its index";
  EXPECT_EQ(row(2).index, 0);
  EXPECT_EQ(m.ds.data->team.life_gifts, (std::vector<std::string>{"Cid"}));
  // Both closing rows are gone now, so Cid's row has become child 0, matching its index.
  ASSERT_TRUE(run_until([&] { return row_count() == 1; }));
  row(0).btn_add->on_click.invoke();
  EXPECT_TRUE(m.ds.data->team.life_gifts.empty());
  EXPECT_FALSE(m.pv_ns.popup_open_close_queue.empty()) << "the last life closes the popup";
  // No frame has run since the click, so the row still exists and can be read while it shows the
  // gain.
  EXPECT_NE(row(0).game_object().find_child("CurrencyTween/Text")->get_component<engine::Text>()->text().find("+1"),
            std::string::npos);
}

TEST_F(TeamLivesTest, UnlimitedLivesCountAsFull) {
  Main& m = open(2, {"Ann"}, PopupSubID::Lives_B4_Inbox_NoTeamMember_WithLife);
  // With 2 lives the player is below the maximum, so it is the unlimited time that makes both
  // buttons refuse. Each click logs the message once, and the gift is kept.
  m.timed_vi_add_unlimited_time(GameVirtualItem::Life, 30);
  m.on_popup_team_lives_fill_lives_button_clicked();
  row(0).btn_add->on_click.invoke();
  EXPECT_EQ(log.count("Your lives are full."), 2u);
  EXPECT_EQ(m.ds.data->team.life_gifts.size(), 1u);
}

TEST_F(TeamLivesTest, VariantsPoseTheirLook) {
  const struct {
    PopupSubID sub_id;
    const char* shown;
  } cases[] = {{PopupSubID::Lives_B1_Inbox_NoLife, "Request"},
               {PopupSubID::Lives_B3_Inbox_NoTeamMember, "Join"},
               {PopupSubID::Lives_B4_Inbox_NoTeamMember_WithLife, "FillLives"}};
  // Each variant shows exactly one of the three buttons. The gift list is empty and the lives are
  // the same each time, so the sub id alone decides the look.
  for (const auto& c : cases) {
    open(5, {}, c.sub_id);
    for (const char* b : {"Request", "Join", "FillLives"}) {
      EXPECT_EQ(popup->find_child(std::string("Root/Panel/") + b)->active_self(), std::string(b) == c.shown)
          << enum_name(c.sub_id) << " " << b;
    }
  }
}

}  // namespace
}  // namespace Tovu
