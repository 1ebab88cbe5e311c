#pragma once
// Preloader: the boot scene's object. It installs the log filter, reads the build
// number from the text resource "version", records the launch time and loads the
// main scene (the one holding Main) over the boot scene, then hands the display to
// it. A reload unloads the main scene and loads it again, so the whole game starts
// afresh without restarting the process. It lives for the whole process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Tovu {

class Preloader final : public engine::Component {
 public:
  static constexpr std::string_view MAIN_SCENE = "Scenes/Puzzle";
  static constexpr std::string_view VERSION_RESOURCE = "version";

  static inline Preloader* instance = nullptr;
  // Information lines pass the log filter (--verbose); read by the first boot step.
  static inline bool keep_info_lines = false;
  // Why the game cannot go on (a bad "version", a failed start-up step); the
  // runner ends the run with it.
  static inline std::optional<std::string> fatal_error;

  int64_t launch_time_msecs = 0;
  bool is_reloading = false;
  engine::Ref<engine::GameObject> launch_screen;
  engine::Ref<engine::GameObject> preloader_camera;
  int32_t build_number = 1;

  std::string_view type_name() const override { return "Preloader"; }
  // One boot object per process: a copy starts without state.
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<Preloader>(); }

  // Unloads the main scene and loads it again.
  void reload();

  static int64_t msecs_since_launch();
  // Tracking authorisation answers without asking on the desktop.
  static int32_t mmp_get_tracking_auth_status() { return 3; }
  static bool mmp_is_tracking_enabled() { return true; }

  // The build number parsed from the resource text, or the reason it is not one.
  static std::optional<int32_t> parse_build_number(std::string_view text, std::string& error);

 protected:
  void awake() override;
  void start() override;
  void on_destroy() override;

 private:
  engine::Task load_main_scene();
  engine::Task unload_main_scene();
  void fail(std::string reason);

  bool started_loading_ = false;
};

}  // namespace Tovu
