#pragma once
// MainScreenAppLaunch: the launch screen (Applaunch), the first screen of every run
// and reload. It opens the title, asks for consent, shows the migration result,
// fetches the first episode's content bundle, offers Play and the sign-in buttons,
// plays the intro on the very first start and opens the first episode screen.
//
// The launch sequence is one frame task per run (screen_applaunch_opened_post),
// started by "opened" so that the screen switch ends while it goes on. The clips
// live on the launch screen's root (main_vars_s.launch_screen), in four layers;
// button layouts are "LaunchScreeen_ResetButtons_<variant>" sampled at time 0.
//
// Until the episode screens exist, the episode calls here are stand-ins: the
// shipped episodes and tasks are read directly and the episode screens are
// switched to by id.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/episode_definition.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "net/asset_bundle_manifest.h"

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Tovu {

class Main;
class Data;
class Accessor_PopupDownload;
class VideoPlayer;
template <class Target>
class CallRegistry;

class MainScreenAppLaunch {
 public:
  static constexpr const char* LAYOUT_PREFIX = "LaunchScreeen_ResetButtons_";
  static constexpr float PROGRESS_SLIDER_FLOOR = 0.066f;

  struct ScreenAppLaunchVarsNonSerializable {
    // Data.is_intro_seen just before the screen closes: pre_finit plays the close then.
    bool intro_seen = false;
    bool is_ab_download_required = false;
    int32_t episode_id = 1;
    bool is_play_clicked = false;
    // The last layout suffix sampled ("Google", "None_WithPlay", "None").
    std::optional<std::string> layout;
    enum class Intro { None, Playing, Done };
    Intro intro = Intro::None;
    // The sequence's task (stopped with the main object).
    engine::TaskHandle sequence;
  };
  ScreenAppLaunchVarsNonSerializable salv_ns;

  struct MainVideoVars {
    engine::Ref<VideoPlayer> vp;
    engine::Ref<engine::GameObject> go_vp_skip_button;
    engine::Ref<engine::GameObject> go_vp_camera;
    engine::Ref<engine::GameObject> go_vp_canvas;
    bool is_vp_skip_clicked = false;
    double intro_video_start_time_in_secs = 0;
    // The display was kept awake by the intro; finit restores it.
    bool screen_saver_held = false;
    // Keeps the display awake (true) or gives it back to the system setting; the
    // windowed game installs the window's. Empty: nothing to do (headless).
    std::function<void(bool keep_awake)> keep_display_awake;
  };
  MainVideoVars vpv_ns;

  // Screen handlers, called by name.
  engine::Task screen_applaunch_init_once();
  engine::Task screen_applaunch_init();
  engine::Task screen_applaunch_opened(Value data);
  engine::Task screen_applaunch_pre_finit();
  engine::Task screen_applaunch_finit();
  engine::Task screen_applaunch_back_clicked();

  engine::Task screen_applaunch_opened_post();
  void screen_applaunch_prepare_buttons();
  void screen_applaunch_show_intro();
  engine::Task vp_frame_ready_co();
  engine::Task screen_applaunch_goto_episode();
  EpisodeDefinition::Task::Type screen_applaunch_determine_active_task_setting();

  void on_screen_applaunch_play_clicked();
  void on_screen_applaunch_fb_clicked();
  void on_screen_applaunch_apple_clicked();
  void on_screen_applaunch_google_clicked();
  void on_main_vp_clicked();
  void on_main_vp_skip_clicked();
  void on_screen_applaunch_social_login_succeeded();
  void on_screen_applaunch_social_login_failed();

  // The episode that opens first: max_episode_id, or the one before it when the
  // newest has barely begun (at most one task, no opening cinematic) or its opening
  // cinematic was not seen. Never below 1.
  static int32_t screen_applaunch_first_episode(const Data& data, const EpisodeDefinition* epd);
  // The template with "[PROGRESS]" replaced by p*100 rounded half to even.
  static std::string screen_applaunch_progress_text(const std::string& templ, double p);
  // Shows a download progress p (0 to 1) on the screen's text and slider (never below the floor).
  void screen_applaunch_show_progress(double p);

  // Samples "LaunchScreeen_ResetButtons_<variant>" and records it.
  void screen_applaunch_sample_layout(const std::string& variant);
  // Where the bound value displays take their updates up again after start-up.
  void values_refresh_resume();

  // Stand-ins of the episodes: the shipped definitions (loaded once) and the first
  // open tasks of the current episode.
  const EpisodeDefinition* screen_applaunch_epd(int32_t episode_id);
  std::vector<int32_t> screen_applaunch_active_tasks();

  // The "--state" key "launch".
  Value screen_applaunch_state_json() const;

  void register_screen_applaunch_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  engine::ClipPlayer* launch_anim();
  Accessor_PopupDownload* launch_view();
  void report(int32_t stage);
  engine::Task wait_clip(std::string clip);
  void play_clip(const std::string& clip);
  void destroy_video_objects();
  void social_clicked(int32_t provider);
  engine::Task social_link_co(int32_t provider);
  bool episodes_loaded_ = false;
};

}  // namespace Tovu
