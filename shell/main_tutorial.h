#pragma once
// MainTutorial: the tutorial runner. Tutorials are scripts of steps read from the
// shipped "_GameData/tutorials" (the persistent folder never overrides them: a
// dropped file must not change what runs, what is granted or which popups open).
// A hub message whose key and the saved state match a tutorial's first step starts
// it; one matched while another runs is queued (only the last one survives).
//
// Each step may show a view ("Tutorials/<tutorial id>-<step id>") under an object
// found by tag path, lock HUD items (layer 1) and components, raise a HUD canvas,
// restrict the board's cells, run actions before and after, and waits for its
// trigger. Input is disabled around each step's own work and enabled while it
// waits; every disable has its enable, over each step and the whole tutorial.
//
// While is_executing is set the priority loop, the back key, team polling and the
// board's input follow the runner's state (allowed_cells, the step's booster locks
// and target cells).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/mhub_message.h"
#include "core/tutorial.h"
#include "core/value.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/ui/canvas.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainTutorial {
 public:
  using Cell = Tutorial::Step::Puzzle::Cell;

  static constexpr const char* TEXT_TAG = "Tutorial_Text";
  static constexpr const char* CLIP_OPEN = "Tutorial_Open";
  static constexpr const char* CLIP_LOOP = "Tutorial";
  static constexpr const char* CLIP_CLOSE = "Tutorial_Close";
  // The wait for a view's "Tutorial_Text" object gives up after this (unscaled).
  static constexpr double TEXT_WAIT_SECS = 5.0;

  struct MainTutorialVarsNonSerializable {
    struct CanvasStateBackup {
      engine::Ref<engine::Canvas> canvas;
      bool sorting_override = false;
      std::string sorting_layer;
      int32_t sorting_order = 0;
    };
    struct ComponentStateBackup {
      engine::Ref<engine::Component> mb;
      bool enabled = false;
    };

    std::vector<CanvasStateBackup> canvas_state_backup;
    std::vector<Tutorial> td;
    // The tutorial of the level being played (set by the level loader).
    std::optional<Tutorial> active_level_td;
    std::optional<Tutorial> cur_tutorial;
    // A copy of the running step: the tutorial may be replaced while it runs.
    std::optional<Tutorial::Step> cur_step;
    // True from the start of a tutorial to its end.
    bool is_executing = false;
    std::vector<ComponentStateBackup> lock_path_backup;
    std::vector<Cell> allowed_cells;
    engine::Ref<engine::GameObject> go_step;
    int32_t last_created_chip_uid = 0;
    int32_t target_cell_index = 0;
    engine::TaskHandle executing_tutorial;
    std::optional<Tutorial> queued_tutorial;
  };
  MainTutorialVarsNonSerializable mtv_ns;

  void tutorial_init_once();
  // Replaces the list (start-up reads the shipped one; tests their own).
  void tutorial_load(std::vector<Tutorial> tutorials);
  void tutorial_mhub_listener(const MHubMessage& message);
  bool tutorial_check_conditions_and_maybe_execute(const MHubMessage& message, bool should_execute_if_found);
  // Whether the header's trigger and saved-state conditions match the message.
  bool tutorial_conditions_met(const Tutorial& tutorial, const MHubMessage& message) const;
  void tutorial_execute(const std::optional<Tutorial>& tutorial);
  engine::Task tutorial_execute_co();
  void tutorial_reset_step();
  std::string tutorial_enrich_text(const std::string& text);
  engine::Task tutorial_auto_action(Tutorial::Step::AutoAction aa);
  engine::Task tutorial_end_step_v2();
  void tutorial_end();
  // A view placed for the first allowed cell, moved onto the created power-up's
  // cell (board y grows downwards, view y upwards).
  static engine::Vec3 tutorial_center_on(engine::Vec3 pos, Cell first_allowed, Cell created, float piece);
  // The episode the meta screens show; until they track one, the newest reached.
  int32_t tutorial_current_episode() const;

  bool priority_tutorial_should_show();
  void priority_tutorial_show();
  int32_t priority_tutorial_is_complete();

  // The "tutorial" fragment of the state dump: running, step and queued ids or null.
  Value tutorial_state_json() const;

  void register_tutorial_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  engine::Task tutorial_run_step_co(const Tutorial::Step& step, std::string header_id);
  engine::Task tutorial_give_currency_co(std::string currency, std::string amount);
  void tutorial_lock_components(const Tutorial::Step::Locking& locking);
};

}  // namespace Tovu
