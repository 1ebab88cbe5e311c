/*
 * Boots the whole game scene in a headless test and checks what survives a reload and what stops
 * the boot. The fixture points the engine at two temporary folders, one for saved data and one
 * holding a copy of the shipped data. Results come back through static members of Preloader and
 * Main, so they are reset between tests and cases. Frames are run by hand after each build or
 * reload before the new state is read.
 */
#include "app/boot_scene.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/log_handler.h"
#include "shell/preloader.h"
#include "tests/support/temp_dir.h"

namespace Tovu::App {
namespace {

class BootSceneTest : public ::testing::Test {
 protected:
  BootSceneTest() {
    engine.files().set_persistent_dir(dir.path());
    // The copy below lets a test rewrite version.txt without touching the shipped data. The
    // relative path "data" means the tests must start in the folder that contains it.
    engine.files().set_resources_dir(resources.path());
    // The shipped data, with a version of the test's own.
    std::filesystem::copy("data", resources.path(), std::filesystem::copy_options::recursive);
    Preloader::keep_info_lines = true;
    Preloader::fatal_error.reset();
  }
  ~BootSceneTest() override {
    LogHandler::uninstall();
    Preloader::keep_info_lines = false;
    Preloader::fatal_error.reset();
  }
  void set_version(std::string_view text) {
    std::filesystem::remove(resources.path() / "version.txt");
    resources.write("version.txt", text);
  }

  engine::Engine engine;
  Tovu::Test::TempDir dir;
  Tovu::Test::TempDir resources;
  engine::LogCapture log;
};

TEST_F(BootSceneTest, TwoReloadsStartTheGameAfreshAndKeepAPendingChange) {
  set_version("4711\n");
  BootOptions options;
  options.seed = 7;
  build_boot_scene(engine, options);
  engine.run_frames(5);
  ASSERT_TRUE(Preloader::instance);
  // The trailing newline in "4711\n" is accepted, while a letter as in "12a" is not.
  EXPECT_EQ(Preloader::instance->build_number, 4711);
  for (int reload = 1; reload <= 2; ++reload) {
    Main* old = Main::instance;
    ASSERT_TRUE(old) << reload;
    ASSERT_TRUE(old->ds.data);
    EXPECT_EQ(old->pv_ns.active_screen_id, ScreenID::Applaunch);
    // The handle is taken before reload() so that the old session's timer can still be asked
    // afterwards, without going through the old Main.
    const engine::TaskHandle timer = old->main_vars_ns.session_timer;
    EXPECT_FALSE(timer.done());
    EXPECT_EQ(log.count("[main] created"), static_cast<size_t>(reload));
    // A change marked but not yet written: the reload writes it first.
    old->ds.data->settings.gdpr_permission = reload == 1;
    old->ds.save(false);
    old->reload();
    EXPECT_TRUE(timer.done()) << reload;
    engine.run_frames(5);
    ASSERT_TRUE(Main::instance) << reload;
    EXPECT_EQ(log.count("[main] created"), static_cast<size_t>(reload + 1));
    EXPECT_TRUE(Preloader::instance->is_reloading);
    EXPECT_EQ(Main::instance->ds.data->settings.gdpr_permission, reload == 1) << reload;
    EXPECT_EQ(engine.scenes().active_scene().name(), Preloader::MAIN_SCENE);
  }
  EXPECT_FALSE(Preloader::fatal_error);
}

TEST_F(BootSceneTest, ABadVersionStopsTheBootOutsideTheEditingEnvironment) {
  struct Case {
    std::optional<std::string> version;
    bool editing;
    std::string error;  // empty: boots
  };
  const Case cases[] = {
      {std::nullopt, false, "[preloader] the resource \"version\" is missing"},
      {"12a", false, "[preloader] the resource \"version\" is not a build number: '12a'"},
      {"", false, "[preloader] the resource \"version\" is not a build number: ''"},
      {"12a", true, ""},
  };
  for (const Case& c : cases) {
    engine::Engine local;
    local.files().set_persistent_dir(dir.path());
    local.files().set_resources_dir(resources.path());
    local.set_editing_environment(c.editing);
    std::filesystem::remove(resources.path() / "version.txt");
    // A missing file and an empty one are separate cases: nullopt writes nothing, "" writes an
    // empty file, and their errors differ.
    if (c.version) resources.write("version.txt", *c.version);
    Preloader::fatal_error.reset();
    build_boot_scene(local);
    if (c.error.empty()) {
      EXPECT_FALSE(Preloader::fatal_error);
      // The editing environment keeps the number set on the object.
      ASSERT_TRUE(Preloader::instance);
      EXPECT_EQ(Preloader::instance->build_number, 1);
    } else {
      ASSERT_TRUE(Preloader::fatal_error) << c.error;
      EXPECT_EQ(*Preloader::fatal_error, c.error);
    }
  }
}

}  // namespace
}  // namespace Tovu::App
