// The launch screen's sequence on the shipped scene: a Main on a test folder, the
// screens and popups built from the data, and the launch stages and button layouts
// compared after each run of frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "shell/accessor_popup_views.h"
#include "shell/video_player.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu::test {

namespace {

using Stages = std::vector<int32_t>;

// Helpers for runs of the launch screen. A test prepares the save, calls start() and then advances
// with run_until(), comparing stages, layouts and the input level on the way.
struct Launch : ShippedMain {
  // The save loaded, the scene built, the launch screen opened.
  Main& start() {
    Main& m = build();
    // The recorder is put in before the screen opens, so that the first request to keep the
    // display awake is caught too.
    m.vpv_ns.keep_display_awake = [this](bool awake) { display_awake.push_back(awake); };
    m.popup_switch_to_screen(ScreenID::Applaunch, true, true, false);
    return m;
  }
  // The stages this run reported from the launch screen on.
  Stages stages() const {
    Stages out;
    // The list keeps the order of reporting and is not sorted by number: 1100 stands ahead of 500
    // in the expected lists.
    for (const auto& [stage, msecs] : main->main_vars_ns.launch_stages) {
      if (static_cast<int32_t>(stage) >= 400) out.push_back(static_cast<int32_t>(stage));
    }
    return out;
  }
  // The buttons shown and waiting for Play.
  bool waiting_for_play() const {
    engine::GameObject* play = main->main_vars_s.launch_screen->find_child("Content/Buttons/Play");
    const auto* button = play ? play->get_component<engine::Button>() : nullptr;
    // A chosen layout is not enough. An open popup, a running screen switch or disabled input also
    // means that the screen is not yet waiting for the player, so all of them have to be clear
    // before a test clicks.
    return button && button->is_active_and_enabled() && !main->salv_ns.is_play_clicked &&
           !main->pv_ns.is_screen_switching && main->salv_ns.layout.has_value() && no_popups() &&
           main->iv_ns.all_disabled == 0;
  }
  // Returns void because ASSERT_TRUE leaves the function it stands in with a plain return. A
  // failure ends this helper and not the calling test.
  void consent() {
    ASSERT_TRUE(run_until([&] { return top_is(PopupID::GDPR); }));
    main->on_popup_gdpr_ok_clicked();
  }
  // Has to be called before start(), which loads the save. Both flags matter: the permission keeps
  // the consent popup away, and is_intro_seen keeps the intro from playing.
  void returning_player() {
    save_with([](Data& d) {
      d.settings.gdpr_permission = true;
      d.is_intro_seen = true;
    });
  }

  std::vector<bool> display_awake;
};

}  // namespace

// Without a prepared save the run goes through consent and the intro. Consent brings the stages
// 500 and 600, which runs with a stored permission lack. The intro brings 1700 by the time it
// plays, and 1800 follows after the skip.
TEST_F(Launch, FirstStartAsksConsentOffersGoogleAndPlaysTheIntroBeforeTheEpisode) {
  Main& m = start();
  consent();
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  EXPECT_EQ(m.salv_ns.layout, "Google");
  EXPECT_EQ(stages(), (Stages{400, 1100, 500, 600, 1200}));
  // The intro objects wait for the intro.
  ASSERT_TRUE(m.vpv_ns.vp);

  m.on_screen_applaunch_play_clicked();
  ASSERT_TRUE(run_until(
      [&] { return m.salv_ns.intro == MainScreenAppLaunch::ScreenAppLaunchVarsNonSerializable::Intro::Playing; }));
  EXPECT_EQ(stages(), (Stages{400, 1100, 500, 600, 1200, 1500, 1600, 1700}));
  // One true so far; the matching false is expected only after the intro has ended.
  EXPECT_EQ(display_awake, (std::vector<bool>{true}));
  // A tap shows the skip button, which ends the intro.
  EXPECT_FALSE(m.vpv_ns.go_vp_skip_button->active_self());
  // Skipping takes two steps: a tap on the video reveals the button, and the button ends the
  // intro.
  m.on_main_vp_clicked();
  EXPECT_TRUE(m.vpv_ns.go_vp_skip_button->active_self());
  m.on_main_vp_skip_clicked();
  ASSERT_TRUE(
      run_until([&] { return m.pv_ns.active_screen_id == ScreenID::Episode_Main && !m.pv_ns.is_screen_switching; }));
  EXPECT_EQ(stages(), (Stages{400, 1100, 500, 600, 1200, 1500, 1600, 1700, 1800, 1900}));
  EXPECT_TRUE(m.ds.data->is_intro_seen);
  EXPECT_EQ(display_awake, (std::vector<bool>{true, false}));
  EXPECT_FALSE(m.vpv_ns.vp);
  EXPECT_EQ(m.salv_ns.episode_id, 1);
  // The bound values were let go once, by the launch screen.
  EXPECT_EQ(MonitorAndDisplayValues::updates_suspended(), 0);
}

TEST_F(Launch, ALaterStartDropsTheVideoAtOnceAndClosesInPreFinit) {
  returning_player();
  Main& m = start();
  // Waits for the layout alone and not for waiting_for_play(), to see that the video is already
  // gone when the layout is chosen.
  ASSERT_TRUE(run_until([&] { return m.salv_ns.layout.has_value(); }));
  EXPECT_FALSE(m.vpv_ns.vp);
  EXPECT_FALSE(m.vpv_ns.go_vp_camera);
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  EXPECT_EQ(m.salv_ns.layout, "Google");
  m.on_screen_applaunch_play_clicked();
  ASSERT_TRUE(
      run_until([&] { return m.pv_ns.active_screen_id == ScreenID::Episode_Main && !m.pv_ns.is_screen_switching; }));
  // 1500 and 1600 come from pre_finit, after the switch began.
  EXPECT_EQ(stages(), (Stages{400, 1100, 1200, 1500, 1600, 1900}));
  // No intro plays, so the display is not asked to stay awake, and 1700 and 1800 are absent from
  // the stages above.
  EXPECT_TRUE(display_awake.empty());
  EXPECT_FALSE(m.main_vars_s.launch_screen->active_self());
}

TEST_F(Launch, AReloadShowsNoButtonsAndDoesNotWaitForPlay) {
  returning_player();
  Preloader preloader;
  // Set before start(), so the flag is up when the launch screen opens. No click on Play follows:
  // the run has to reach Episode_Main by itself.
  preloader.is_reloading = true;
  Preloader::instance = &preloader;
  Main& m = start();
  ASSERT_TRUE(
      run_until([&] { return m.pv_ns.active_screen_id == ScreenID::Episode_Main && !m.pv_ns.is_screen_switching; }));
  // None hides the whole Buttons object, unlike None_WithPlay, which keeps Play on screen.
  EXPECT_EQ(m.salv_ns.layout, "None");
  EXPECT_FALSE(m.main_vars_s.launch_screen->find_child("Content/Buttons")->active_self());
  EXPECT_EQ(stages(), (Stages{400, 1100, 1200, 1500, 1600, 1900}));
}

TEST_F(Launch, AStoredSignInIdLeavesOnlyPlay) {
  save_with([](Data& d) {
    d.settings.gdpr_permission = true;
    d.is_intro_seen = true;
    // client_only_data is optional, so it is created if the save has none before the id is written
    // into it.
    if (!d.client_only_data) d.client_only_data.emplace();
    d.client_only_data->account.google_uid = "g-77";
  });
  Main& m = start();
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  EXPECT_EQ(m.salv_ns.layout, "None_WithPlay");
  // Asks for the state in the hierarchy, so a button under an inactive parent counts as hidden
  // too.
  EXPECT_FALSE(m.main_vars_s.launch_screen->find_child("Content/Buttons/Google")->active_in_hierarchy());
  EXPECT_TRUE(m.main_vars_s.launch_screen->find_child("Content/Buttons/Play")->active_in_hierarchy());
}

TEST_F(Launch, AFailedLinkBringsGoogleBackWhenItsNoticeCloses) {
  returning_player();
  Main& m = start();
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  // The scripted failure answers the sign-in request that the click below sends.
  google->script = {engine::ScriptedSignIn::failure("no account")};
  // Keeps the level from before the click, because the failed link has to give back exactly as
  // much input as it took.
  const int32_t input_before = m.iv_ns.all_disabled;
  m.on_screen_applaunch_google_clicked();
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Generic); }));
  EXPECT_EQ(m.pgv_ns.sub_id, PopupSubID::Connection_GoogleFailed);
  EXPECT_EQ(m.salv_ns.layout, "None");
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  frames(2);
  EXPECT_EQ(m.salv_ns.layout, "Google");
  EXPECT_EQ(m.iv_ns.all_disabled, input_before);
  // The listener went with its popup: a later notice leaves the layout alone.
  m.screen_applaunch_sample_layout("None_WithPlay");
  // The layout was just set by hand to None_WithPlay, so a listener still attached would give
  // itself away by changing it to Google when this second notice closes.
  PopupGenericOpenOptions options;
  m.popup_generic_open(std::move(options), PopupSubID::None);
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::Generic); }));
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  ASSERT_TRUE(run_until([&] { return no_popups(); }));
  EXPECT_EQ(m.salv_ns.layout, "None_WithPlay");
}

// Another API call is marked as running, so the link is refused at once. Unlike a failed sign-in,
// this opens no notice, so Google has to come back without a popup being closed first.
TEST_F(Launch, ALinkRefusedByTheOneOperationLimitShowsGoogleAtOnceWithInputBalanced) {
  returning_player();
  Main& m = start();
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  const int32_t input_before = m.iv_ns.all_disabled;
  m.bv_ns.api_call_in_progress = true;
  m.on_screen_applaunch_google_clicked();
  ASSERT_TRUE(run_until([&] { return m.iv_ns.all_disabled == input_before; }, 30));
  EXPECT_EQ(m.salv_ns.layout, "Google");
  EXPECT_TRUE(no_popups());
  // The empty list shows that the refusal came before a sign-in was requested.
  EXPECT_TRUE(google->requests.empty());
  m.bv_ns.api_call_in_progress = false;
}

TEST_F(Launch, AMigratedSaveShowsItsGemsBeforeTheButtons) {
  // The shipped configuration gives the migration its starting amounts.
  config = engine::Files::read_file_text("data/_GameData/config.json").value_or("{}");
  // An earlier game's save below level 10 (no level gems): the migration runs at load.
  dir.write("persistent/data.json.encrypted", R"({
    "account": {"user_id": 4242, "fb_user_id": null, "idfa": null, "idfv": null, "adid": null,
                "gps_adid": null, "push_token": null},
    "analytics": {"currencies": {"Coin": {"amount_p": 0}}},
    "settings": {"gdpr_permission": true},
    "level_progress": {"$values": [{"index": 9}]}
  })");
  Main& m = start();
  ASSERT_TRUE(m.ds.um_ns.has_value());
  ASSERT_TRUE(run_until([&] { return top_is(PopupID::User_Migration); }));
  auto* view = m.main_vars_s.popup_canvases[static_cast<size_t>(PopupID::User_Migration)]
                   ->get_component_in_children<Accessor_PopupUserMigration>(true);
  ASSERT_TRUE(view && view->txt_total_amount);
  // The total is the sum of three parts. The save holds one level entry with index 9, so the level
  // part is 0 and its row is hidden, while the fixed part has a row of its own.
  const int32_t total =
      m.ds.um_ns->diamond_fixed + m.ds.um_ns->diamond_from_levels + m.ds.um_ns->diamond_from_purchases;
  EXPECT_EQ(view->txt_total_amount->text(), "<sprite name=\"Gem\">" + std::to_string(total));
  // A row without gems is hidden.
  EXPECT_EQ(m.ds.um_ns->diamond_from_levels, 0);
  EXPECT_FALSE(view->root_levels_completed_amount->active_self());
  EXPECT_TRUE(view->root_fixed_reward->active_self());
  m.popup_user_migration_confirm_clicked();
  ASSERT_TRUE(run_until([&] { return waiting_for_play(); }));
  // 900 and 1000 appear in this run with the migration; 500 and 600 are absent because the old
  // save already carries the permission.
  EXPECT_EQ(stages(), (Stages{400, 1100, 900, 1000, 1200}));
}

// A value below 0.066 is raised to it, so 0.03 shows as 0.066, and from there on p is shown
// unchanged: 0.5 stays 0.5.
TEST_F(Launch, TheProgressSliderNeverShowsLessThanItsFloor) {
  Main& m = start();
  auto* view = m.main_vars_s.launch_screen->get_component<Accessor_PopupDownload>();
  ASSERT_TRUE(view && view->slider_progress && view->slider_progress->fill_rect);
  EXPECT_FALSE(view->slider_progress->interactable);
  struct Case {
    float p;
    float shown;
  };
  for (const Case c :
       {Case{0.0f, 0.066f}, Case{0.03f, 0.066f}, Case{0.066f, 0.066f}, Case{0.5f, 0.5f}, Case{1.0f, 1.0f}}) {
    m.screen_applaunch_show_progress(c.p);
    EXPECT_FLOAT_EQ(view->slider_progress->value(), c.shown) << c.p;
    // The right edge of the fill is what the player sees; checking value() alone would miss a fill
    // that had not followed it.
    EXPECT_FLOAT_EQ(view->slider_progress->fill_rect->anchor_max().x, c.shown) << c.p;
  }
  // The text comes from the last case, p = 1.
  EXPECT_EQ(view->txt_progress->text(), "Downloading 100%");
}

// Preparing the popup again has to replace the old rows: there are two children after the second
// call too, where adding would give four. The local save comes first and the server's second.
TEST_F(ShippedMain, TheSaveProgressSelectionOpenedTwiceHoldsTwoChoicesThisComputersFirst) {
  Main& m = build();
  auto cloud = std::make_shared<Data>(*m.ds.data);
  // The copy stands for a save from the server, so it must not keep the owner of the local one.
  cloud->owner = nullptr;
  // An amount of its own lets the text tell the two rows apart.
  cloud->currencies[GameCurrency::Coin] = 4321;
  m.pspsv_ns.server_data = cloud;
  // popup_canvases is indexed by the numeric value of the PopupID.
  auto* view = m.main_vars_s.popup_canvases[static_cast<size_t>(PopupID::Save_Progress_Selection)]
                   ->get_component_in_children<Accessor_PopupSaveProgressSelection>(true);
  ASSERT_TRUE(view && view->tr_save_progress_items_root);
  for (int opening = 0; opening < 2; ++opening) {
    m.popup_save_progress_selection_prepare(cloud);
    engine::Transform* root = view->tr_save_progress_items_root.get();
    ASSERT_EQ(root->child_count(), 2u) << opening;
    auto* first = root->child(0)->game_object().get_component<Accessor_PopupSaveProgressSelection_Item>();
    auto* second = root->child(1)->game_object().get_component<Accessor_PopupSaveProgressSelection_Item>();
    ASSERT_TRUE(first && second && first->txt_coins && second->txt_coins);
    EXPECT_EQ(first->txt_coins->text(), std::to_string(m.ds.data->get_currency_amount(GameCurrency::Coin)));
    EXPECT_EQ(second->txt_coins->text(), "4321");
  }
}

}  // namespace Tovu::test
