// The join requests popup on its shipped template against the fake game server: the
// rows drawn from the cached requests, a decided row leaving the screen and the cache,
// the empty look after the last one, and a failed answer keeping the row.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_components.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"
#include "net/team_backend_action_type.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "teams/accessor_team_crest.h"
#include "teams/accessor_team_views.h"
#include "tests/net/backend_fixture.h"

namespace Tovu {
namespace {

// Plays a team leader's decisions on join requests, from the click to the row's end. open() fills
// the cache and draws it once; decide() then presses a row's button and waits until the server has
// the request and input is free again. A successful answer removes the row and its cache entry, so
// the indexes of the rows behind it move up. A refused answer leaves both as they were, and the
// same row can be decided again.
class TeamRequestsTest : public BackendTest {
 protected:
  TeamRequestsTest() : ui(eng) {
    engine::register_anim_components(eng.components());
    engine::register_render_components(eng.components(), nullptr);
    engine::register_ui_components(eng.components(), nullptr);
    register_shell_components(eng.components(), nullptr);
    register_hud_components(eng.components(), nullptr);
    register_screen_components(eng.components(), nullptr);
    register_team_components(eng.components(), nullptr);
  }
  // Destroys the popup while ui and the base class's members still exist.
  ~TeamRequestsTest() override {
    if (popup) engine::GameObject::destroy_now(popup);
  }
  // Takes the requests as JSON text, puts them into the cache as if they had been fetched, and
  // draws them, so that a case can look at the rows straight away.
  Main& open(const char* requests) {
    Main& m = start();
    m.backend_teams_init_once();
    // The configuration came from the test's folder; the templates are the shipped ones.
    eng.files().set_resources_dir("data");
    engine::TemplateLibrary templates(eng.files());
    popup = templates.instantiate("Popups/Team_Requests", nullptr, {});
    const auto index = static_cast<size_t>(PopupID::Team_Requests);
    // Grows the list when it is too short and never cuts it.
    m.main_vars_s.popup_canvases.resize(std::max(m.main_vars_s.popup_canvases.size(), index + 1));
    m.main_vars_s.popup_canvases[index] = popup;
    m.tv_ns.join_request_data = TeamDefinition::TeamJoinRequestData{Value::parse(requests)};
    m.popup_team_requests_prepare_helper();
    return m;
  }
  engine::Transform& rows() { return *popup->get_component<Accessor_PopupTeamRequests>()->tr_content_requests_root; }
  // Needs an index below the current row count; neither the row nor its component is checked.
  Accessor_PopupTeamRequests_RequestRow& row(size_t i) {
    return *rows().child(i)->game_object().get_component<Accessor_PopupTeamRequests_RequestRow>();
  }
  bool empty_look() { return popup->find_child("Root/Panel/Empty")->active_self(); }
  void run_frames(int n) {
    for (int i = 0; i < n; ++i) eng.step_frame(0.05);
  }
  // The request count is noted before the click, so an older request cannot end the wait. Both
  // conditions are needed: a new request alone does not show that its answer was handled, and free
  // input alone could be true before anything was sent.
  bool decide(bool approve, size_t i) {
    sent = server.requests().size();
    Accessor_PopupTeamRequests_RequestRow& r = row(i);
    (approve ? r.btn_confirm : r.btn_reject)->on_click.invoke();
    return run_until([&] { return main->iv_ns.all_disabled == 0 && server.requests().size() > sent; });
  }

  engine::UiSystem ui;
  engine::GameObject* popup = nullptr;
  engine::LogCapture log;
  size_t sent = 0;
};

// The three decisions build on each other: Ann's approval is refused, the second player is
// declined, and then Ann is approved, which empties the list.
TEST_F(TeamRequestsTest, RowsShowTheRequestsAndLeaveWhenDecided) {
  Main& m = open(R"([{"id": "c-1", "name": "Ann"}, {"id": "c-2", "name": ""}])");
  ASSERT_EQ(rows().child_count(), 2u);
  EXPECT_FALSE(empty_look());
  EXPECT_EQ(row(0).txt_requesting_player->text(), "Ann wants to join");
  EXPECT_EQ(row(1).txt_requesting_player->text(), "Player wants to join") << "an empty name";

  // A refused answer keeps the row and its entry, and gives input back.
  server.answer("/v2/team/approve", R"({"success":false,"err":"no"})");
  ASSERT_TRUE(decide(true, 0));
  EXPECT_TRUE(log.contains("An error occured, please try again."));
  // 1.5 seconds of game time, so that a row leaving with a delay would be noticed.
  run_frames(30);
  EXPECT_EQ(rows().child_count(), 2u);
  EXPECT_EQ(m.tv_ns.join_request_data->data.size(), 2u);

  server.answer("/v2/team/reject", R"({"success":true,"data":{}})");
  ASSERT_TRUE(decide(false, 1));
  // The id in the request proves that the button belongs to the second row and not to the first.
  EXPECT_EQ(Value::parse(server.requests().back().body)["t_client_id"], "c-2");
  // A separate wait, because the row may still be on the screen when decide() returns.
  ASSERT_TRUE(run_until([&] { return rows().child_count() == 1; }));
  EXPECT_TRUE(log.contains("[team] Join Request Declined"));
  EXPECT_EQ(m.tv_ns.join_request_data->data.size(), 1u);
  run_frames(2);
  EXPECT_FALSE(empty_look()) << "one row is left";

  server.answer("/v2/team/approve", R"({"success":true,"data":{}})");
  // Ann is still at index 0, since the row that left was behind hers. The new answer replaces the
  // refusal for the same path.
  ASSERT_TRUE(decide(true, 0));
  ASSERT_TRUE(run_until([&] { return rows().child_count() == 0; }));
  run_frames(2);
  EXPECT_TRUE(empty_look()) << "the last row leaves the empty look";
  EXPECT_TRUE(m.tv_ns.join_request_data->data.empty());
}

// With no requests the first draw alone must show the empty look; no row has to leave for it.
TEST_F(TeamRequestsTest, AnEmptyListShowsTheEmptyLook) {
  open("[]");
  EXPECT_EQ(rows().child_count(), 0u);
  EXPECT_TRUE(empty_look());
}

}  // namespace
}  // namespace Tovu
