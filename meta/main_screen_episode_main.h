#pragma once
// MainScreenEpisodeMain: the episode main screen (the design room under the meta
// HUD) and what the five episode screens share of it: the refresh of the meta
// buttons, the announcement of newly unlocked tasks (priority item
// "new_tasks_anim"), the episode-complete sequence with its replay of the room, the
// start of the next episode, and the intro flag set by the opening scene's close.
//
// The episode-complete sequence turns all input off and holds back HUD group
// requests from its first step to its last. Its records (the Episode_Complete task,
// the reward of the episode's last stage and the next episode's start) reach the
// file in one forced write before the reward presentation: a kill during the
// presentation keeps the reward (the ledger applies it at the next start), a kill
// before leaves the task open to do again.
//
// Main thread only; the screens do no per-frame work.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;
class Accessor_ScreenMeta;
template <class Target>
class CallRegistry;

class MainScreenEpisodeMain {
 public:
  using CompletionList = std::vector<Data::EpisodeData::TaskCompletionData>;
  static constexpr const char* TAG = "[episode-main]";
  static constexpr const char* NEW_TASK_CLIP = "Hud_NewTaskItem";
  static constexpr const char* UNLOCK_CLIP = "Button_Unlock";
  static constexpr const char* RESET_UNLOCKED_CLIP = "Button_Reset_Unlocked";
  static constexpr const char* RESET_LOCKED_CLIP = "Button_Reset_Locked";
  // Seconds the whole replay of the room takes: episode 1, every other episode.
  static constexpr double REPLAY_SECONDS_FIRST = 5.0;
  static constexpr double REPLAY_SECONDS_OTHER = 10.0;

  struct ScreenMetaVarsSerializable {
    engine::Ref<Accessor_ScreenMeta> acc;
  };
  ScreenMetaVarsSerializable smv_s;

  struct EpisodeMainVarsNonSerializable {
    // Set up once per run (the launch screen).
    bool init_once_done = false;
    // The episode-complete sequence runs.
    bool completing = false;
    // Replayed tasks of the running sequence (tests and --state read it).
    std::vector<int32_t> replayed;
    // Task ids the running announcement still has to show.
    std::vector<int32_t> announcing;
    // Interactable state of the design and style toggles after the last refresh;
    // none before the first.
    std::optional<bool> design_open;
    std::optional<bool> style_open;
  };
  EpisodeMainVarsNonSerializable emv_ns;

  // ---- rules (pure) ----
  // Whether the style toggle and the design toggle unlock, from the episode's tasks
  // in definition order, its open tasks and its completion list.
  struct SectionsOpen {
    bool style = false;
    bool design = false;
  };
  static SectionsOpen screen_episode_sections_open(const EpisodeDefinition& epd, const std::vector<int32_t>& active,
                                                   const CompletionList& done);
  // The clip a section toggle plays when its interactable state goes from was to now;
  // empty when nothing changed.
  static std::string screen_episode_section_clip(bool was, bool now, bool play_unlock_anim);
  // The dependants of task_id whose dependencies are all completed, in order.
  static std::vector<int32_t> screen_episode_new_task_ids(const EpisodeDefinition& epd, int32_t task_id,
                                                          const CompletionList& done);
  // The tasks the episode-complete replay counts: completed, neither Style nor
  // Episode_Complete (the start marker included).
  static int32_t screen_episode_replay_count(const EpisodeDefinition& epd, const CompletionList& done);
  // Seconds per replayed task; 0 when nothing is counted.
  static double screen_episode_replay_seconds_per_task(int32_t episode_id, int32_t count);

  // ---- screen handlers ----
  void screen_episode_main_init_once_helper();
  engine::Task screen_episode_main_init_once();
  engine::Task screen_episode_main_init(Value data);
  engine::Task screen_episode_main_opened(Value data);
  void screen_episode_main_on_focus();
  engine::Task screen_episode_main_finit();
  engine::Task screen_episode_main_back_clicked();

  // ---- buttons ----
  void screen_episode_update_buttons();
  void screen_episode_update_main_section_buttons(bool play_unlock_anim);
  void screen_episode_update_endless_loop_button();
  void screen_episode_update_player_tournament_button();
  void screen_episode_update_team_tournament_button();
  void screen_episode_update_daily_challenge_button();
  void screen_episode_update_play_button();
  void screen_episode_update_episode_related_buttons() {}

  // ---- new-task announcement ----
  bool priority_new_tasks_anim_should_show();
  void priority_new_tasks_anim_show();
  int32_t priority_new_tasks_anim_is_complete();
  void screen_episode_play_new_tasks_anim();
  engine::Task screen_episode_maybe_play_new_tasks_anim_co();
  void screen_episode_reset_new_task_anims();

  // ---- the end of an episode ----
  engine::Task screen_episode_main_episode_complete_animation();
  void screen_episode_episode_completed();
  void screen_main_mhub_cinematic_close_listener(const std::string& message_id);

  // The meta screen's own parts of the "episode" key of --state: "buttons",
  // "announcing", "completing".
  void screen_episode_main_state_json(Value& episode);

  void register_screen_episode_main_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  // The saved progress of the episode on screen, or null.
  Data::EpisodeData* progress_on_screen();
  // Clears the task overlays (the design room drawn from nothing).
  void clear_task_overlays();
};

}  // namespace Tovu
