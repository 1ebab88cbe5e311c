#pragma once
// MainPopupLives: the popups that close the loop of a level besides the enter and
// failed ones. Level_Quit asks before giving up a running level (through the same
// warning walk as the out-of-moves popup) and leads to Level_Failed; Lives refills
// lives for gems, uses lives gifted by team mates or leads to Team_Lives;
// No_More_Levels only closes; Shuffle_Compensation refunds what the level used when
// the board could not be shuffled playable, and restarts the level.
//
// Holds `plqv_ns` and `plivesv_ns`. The popup manager calls the handlers by name;
// buttons are bound in the popup templates. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "core/popup_sub_id.h"
#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupLives {
 public:
  struct PopupLevelQuitNonSerializable {
    engine::Ref<engine::GameObject> go_popup;
  };
  PopupLevelQuitNonSerializable plqv_ns;

  struct PopupLivesVarsNonSerializable {
    engine::Ref<engine::GameObject> go_popup;
    // The spend entry of the life refill.
    std::shared_ptr<Value> p_data;
    PopupSubID sub_id = PopupSubID::None;
    // The look last sampled (tests read it).
    std::string look;
  };
  PopupLivesVarsNonSerializable plivesv_ns;

  // ---- Level_Quit ----
  void popup_level_quit_init_once();
  void popup_level_quit_prepare();
  void on_popup_level_quit_close_clicked();
  void on_popup_level_quit_continue_clicked();
  void on_popup_level_quit_quit_clicked();

  // ---- Lives ----
  void popup_lives_prepare();
  void on_popup_lives_close_clicked();
  void on_popup_lives_refill_clicked();
  void on_popup_lives_use_free_lives_clicked();
  void on_popup_lives_free_lives_clicked();
  void on_popup_lives_no_free_lives_clicked();
  void on_popup_lives_play_level_clicked();
  // The look clip of a lives popup variant for a number of gifts and a maximum.
  static std::string popup_lives_look(PopupSubID sub_id, int32_t num_gifts, int32_t max_lives);
  // Team_Lives' variant for team membership and gifts.
  static PopupSubID popup_lives_team_sub_id(bool in_team, bool has_gifts);

  // ---- No_More_Levels ----
  void on_popup_no_more_levels_close_clicked();
  void on_popup_no_more_levels_continue_clicked();

  // ---- Shuffle_Compensation ----
  void popup_shuffle_compensation_prepare();
  void on_popup_shuffle_compensation_restart_clicked();
  engine::Task popup_shuffle_compensation_restart_clicked();

  void register_popup_lives_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
