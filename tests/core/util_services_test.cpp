/*
 * Checks the message banner, purchase blocker, haptics and store calls in a scene built by
 * MainVars. The fixture loads the shipped data and creates the scene objects, and tests then call
 * Util and look at those objects or at the captured log. The last test does without the scene to
 * cover the missing-object paths.
 */
#include "core/util_services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_account.h"
#include "core/main_vars.h"
#include "core/util_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu {
namespace {

class UtilServices : public ::testing::Test {
 protected:
  UtilServices() {
    // Resources are looked up under the working directory, so the tests must be run from a folder
    // that contains "data".
    engine.files().set_resources_dir(std::filesystem::current_path() / "data");
    vars.main_vars_init_scene_objects();
  }

  engine::Engine engine;
  MainVars vars;
  // Members are built before the constructor body runs, so this capture already sees what the
  // scene setup logs.
  engine::LogCapture log;
};

TEST_F(UtilServices, SceneObjectsAreMadeWithTheShippedTuningAndBanner) {
  auto& v = vars.main_vars_s;
  ASSERT_TRUE(v.ac);
  EXPECT_FALSE(v.ac->resource_anims.empty());
  ASSERT_NE(Util::instance, nullptr);
  ASSERT_TRUE(v.anim_message);
  EXPECT_TRUE(v.anim_message->has(MainVars::MESSAGE_CLIP));
  ASSERT_TRUE(v.go_purchase_in_progress_blocker);
  EXPECT_FALSE(v.go_purchase_in_progress_blocker->active_self());
  ASSERT_TRUE(v.cg_loading);
  EXPECT_FALSE(v.cg_loading->game_object().active_self());
  // The message is evaluated only on failure, when there is at least one line, so front() is never
  // called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(UtilServices, MessageBannerShowsTheTextAndHidesAgain) {
  auto& v = vars.main_vars_s;
  engine::GameObject& banner = v.anim_message->game_object();
  Util::show_message("Not enough coins");
  EXPECT_EQ(v.txt_message->text(), "Not enough coins");
  // Messages play over frames, so the banner must be fully shown by frame 60; its scale is the
  // sign of that.
  engine.run_frames(60);
  EXPECT_FLOAT_EQ(banner.transform().local_scale().x, 1);
  // A second message restarts the clip.
  Util::show_message("Saved");
  engine.run_frames(60);
  EXPECT_EQ(v.txt_message->text(), "Saved");
  EXPECT_FLOAT_EQ(banner.transform().local_scale().x, 1);
  // 180 frames after the second message the clip has ended and the scale is back to 0, which is
  // how the banner hides.
  engine.run_frames(120);
  EXPECT_FALSE(v.anim_message->is_playing());
  EXPECT_FLOAT_EQ(banner.transform().local_scale().x, 0);
}

TEST_F(UtilServices, PurchaseBlockerIsShownAndHidden) {
  Util::show_purchase_in_progress_blocker();
  EXPECT_TRUE(vars.main_vars_s.go_purchase_in_progress_blocker->active_self());
  Util::hide_purchase_in_progress_blocker();
  EXPECT_FALSE(vars.main_vars_s.go_purchase_in_progress_blocker->active_self());
}

TEST_F(UtilServices, HapticsFollowTheSettingAndHaveNoOutput) {
  data_record::SettingsData settings;
  EXPECT_FALSE(Util::is_haptic_allowed());  // no save loaded
  // The source returns a pointer to the local settings, so later changes to them take effect at
  // once without being set again.
  Util::instance->settings = [&] { return &settings; };
  settings.is_haptic_on = false;
  EXPECT_FALSE(Util::is_haptic_allowed());
  Util::haptic(Util::HapticFeedbackType::Success);
  settings.is_haptic_on = true;
  EXPECT_TRUE(Util::is_haptic_allowed());
  // Allowed and supported are separate answers: the setting is on, yet there is no hardware
  // output. The calls below must then stay silent, in the log as well.
  EXPECT_FALSE(Util::is_haptic_supported());
  Util::haptic(Util::HapticFeedbackType::Success);
  Util::Vibrate();
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UtilServices, StoreServicesAreLoggedAndNothingIsLaunched) {
  Util::request_store_review("com.example.game");
  EXPECT_TRUE(log.contains("[util] store review requested"));
  Util::open_store_page("com.example.game");
  EXPECT_TRUE(log.contains("market://details?id=com.example.game"));
  EXPECT_FALSE(Util::android_is_notifications_enabled());
  bool called = false;
  Util::ShowNativeYesNoDialogue("Title", "Message", [&](int32_t) { called = true; });
  Util::ShowNativeOKDialogue("Title", "Message");
  // The frames give a delayed answer time to arrive; the callback must still not be called.
  engine.run_frames(2);
  EXPECT_FALSE(called);
}

// No MainVars exists here, so banner and blocker are missing. Each call logs one line and returns.
TEST(UtilServicesWithoutScene, MissingSceneObjectsAreLoggedNotFatal) {
  engine::Engine engine;
  engine::LogCapture log;
  Util::show_message("hello");
  Util::show_purchase_in_progress_blocker();
  EXPECT_TRUE(log.contains("[util] no message banner"));
  EXPECT_TRUE(log.contains("[util] no purchase blocker"));
}

}  // namespace
}  // namespace Tovu
