#pragma once
// MainPopupMetaEpisodeTasks: the episode tasks popup Meta_Episode_Tasks (8), where
// coins are spent. Its cards list the current episode's open tasks (plus the
// next-episode or the endless-loop card); the heads-up progress panel above shows
// the episode's bar with one chest per stage. Each opening runs one frame task with
// input off: the cards slide in, a task completed since the last opening plays its
// completion while a marker flies into the bar and the bar fills, then one waiting
// stage reward and one progress box are handed out through the reward presentation.
//
// Also the tasks button's badge and the priority item "episode_tasks_autoopen".
// Stage rewards in the ledger are matched by reward id and by their configuration
// name: a progress box shares the id of the first stage's chest. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/reward_id.h"
#include "core/value.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;
class Accessor_PopupBase;
class Accessor_PopupMetaEpisodeTasks;
class Accessor_PopupMetaEpisodeTask;
class Accessor_Hud_EpisodeProgress;
template <class Target>
class CallRegistry;

class MainPopupMetaEpisodeTasks {
 public:
  static constexpr const char* TAG = "[episode_tasks]";
  static constexpr const char* TWEEN_ID = "SCREEN_META_EPISODE_TASKS";
  static constexpr const char* IDLE_TWEEN_ID = "Idle_Episode_Tasks";
  static constexpr const char* FLIGHT_TASK_DO = "Tween_EpisodeTasks_TaskDo";
  static constexpr const char* FLIGHT_TASK_PROGRESS = "Tween_EpisodeTasks_TaskProgress";
  static constexpr const char* TOOLTIP_NAME = "Tooltip_DailyGift_WeeklyReward";
  static constexpr const char* PROGRESS_BOX_CONFIG = "economy.reward.episode_progress";
  static constexpr int32_t NEXT_EVENT_TASK_ID = 999;
  static constexpr int32_t ENDLESS_LOOP_TASK_ID = 998;
  static constexpr double IDLE_FIRST_DELAY = 0.4;
  static constexpr double IDLE_STEP_DELAY = 0.45;
  static constexpr double COMPLETE_MARKER_AT = 1.0 / 3.0;

  struct PopupMetaEpisodeTasksProgressInfoSub {
    int32_t coin_value = 0;
    RewardId reward_id = RewardId::NONE;
  };
  struct PopupMetaEpisodeTasksProgressInfo {
    std::vector<PopupMetaEpisodeTasksProgressInfoSub> sub_info;
    float progress_bar_value = 0;
  };

  struct PopupMetaEpisodeTasksVarsNonSerializable {
    engine::Ref<Accessor_PopupBase> acc_base;
    engine::Ref<Accessor_PopupMetaEpisodeTasks> acc;
    int32_t num_recently_done = 0;
    std::vector<int32_t> active_task_ids;
    PopupMetaEpisodeTasksProgressInfo progress_info_after;
    PopupMetaEpisodeTasksProgressInfo progress_info_before;
    // 0 nobody; 1 episode-complete sequence runs; 2 it opened this popup; 3 the next
    // episode is being entered.
    int32_t popup_priority_state = 0;
    int32_t progress_sequence_in_progress = 0;
    bool episode_tasks_auto_open_start_the_event = false;
    bool episode_tasks_auto_open_next_event = false;
    engine::Ref<engine::GameObject> cur_open_tooltip;

    // The bar fill has ended (or was never started).
    bool fill_completed = true;
    // The opening sequence holds one disable of all input; a restart gives it back first.
    bool sequence_holds_input = false;
    // "intro", "cards", "complete", "fill", "reward", "box", "done": what --state shows.
    std::string sequence = "done";
    // Chests shown by the last preparation, per stage.
    std::vector<bool> chests_shown;
    // Do-task runs started (the tests count coin flights by them).
    int32_t task_do_flights = 0;
  };
  PopupMetaEpisodeTasksVarsNonSerializable petv_ns;

  // ---- popup manager ----
  void popup_meta_episode_tasks_init_once();
  void popup_meta_episode_tasks_prepare();
  engine::Task popup_meta_episode_tasks_opened();
  void popup_meta_episode_tasks_closed();
  engine::Task popup_meta_episode_tasks_front_from_back();

  // ---- heads-up display ----
  void hud_Button_EpisodeTasks_refresh();
  void hud_Panel_EpisodeTasks_Progress_will_close();
  void hud_Panel_EpisodeTasks_Progress_closed();
  // The badge count: affordable open tasks, else 1 when the next episode is offered.
  int32_t popup_meta_episode_tasks_badge_count() const;

  // ---- priority item "episode_tasks_autoopen" ----
  bool priority_episode_tasks_autoopen_should_show_check();
  bool priority_episode_tasks_autoopen_should_show();
  void priority_episode_tasks_autoopen_show();
  bool priority_episode_tasks_autoopen_should_show_internal(bool read_only);

  // ---- operations ----
  void popup_meta_episode_tasks_close(int32_t button_id);
  void popup_meta_episode_tasks_calculate_progress_info(PopupMetaEpisodeTasksProgressInfo& pi, int32_t except_task_id);
  engine::GameObject* popup_meta_episode_tasks_add_task(const EpisodeDefinition::Task& task, bool is_completed);
  engine::Task on_popup_meta_episode_do_task_clicked(engine::Ref<Accessor_PopupMetaEpisodeTask> acc,
                                                     EpisodeDefinition::Task task);
  void on_popup_meta_episode_tasks_reward_clicked(engine::GameObject* tooltip, int32_t i);
  engine::Task popup_meta_episode_tasks_resize_tooltip_co(engine::Ref<engine::GameObject> tooltip);
  void popup_meta_episode_tasks_close_cur_tooltip();

  // ---- opening sequence ----
  engine::Task popup_episode_tasks_progress_sequence(engine::Vec3 start_pos);
  // Card x for card i of m cards on a canvas W wide with cards w wide.
  static float popup_meta_episode_tasks_card_x(float margin, float spacing, float canvas_w, float card_w, int32_t i,
                                               int32_t m);
  // Sorted by task_index; equal indices keep definition order.
  static void popup_meta_episode_tasks_sort(std::vector<int32_t>& ids, const EpisodeDefinition& epd);

  // The pending stage reward of a stage (by id and configuration name), or null.
  const Data::RewardData* popup_meta_episode_tasks_pending_stage_reward(int32_t stage) const;
  // Moves the record at index to the front of the records sharing its id, so that the
  // presentation (which takes the first by id) shows and applies exactly this one.
  void popup_meta_episode_tasks_bring_forward(size_t index);

  // The cards on screen, the bar, the chests and the sequence (--state "tasks_popup").
  Value popup_meta_episode_tasks_state_json() const;

  void register_popup_meta_episode_tasks_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  Accessor_Hud_EpisodeProgress* progress_panel() const;
  Data::EpisodeData* current_progress();
  engine::Task opening_sequence();
  void sequence_take_input();
  void sequence_give_input();
};

}  // namespace Tovu
