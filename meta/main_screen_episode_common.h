#pragma once
// MainScreenEpisodeCommon: the state the design and style rooms share (secv_ns) and the
// decoration selection on top of them: the option panel of a task, previews drawn
// from a copy of the completion list, cancel, and the confirmation that records the
// chosen option, pays for a purchase and moves on to the next screen.
//
// A purchase's records (completion, coins, stage rewards, scene records) reach the
// file in one forced write before the confirmation waits for anything: a kill after
// OK loses nothing, and a restart never pays twice, because the completion record
// and the lower balance are written together.
//
// Main thread only. The caller of a confirmation has turned all input off; the
// confirmation turns it on again when its screen switch ends.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/screen_id.h"
#include "core/value.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "meta/accessor_screen_meta.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenEpisodeCommon {
 public:
  using CompletionList = std::vector<Data::EpisodeData::TaskCompletionData>;
  static constexpr const char* TAG = "[decoration]";

  // The centre of a UI object in the 540x960 reference layout, y down; null off a canvas.
  static Value layout_point(engine::GameObject& g);
  static constexpr const char* INSTALL_ANIMATION_ROOT = "_GameData/Episodes/InstallAnimation/";
  // An install animation plays at least this long.
  static constexpr double INSTALL_MIN_SECONDS = 1.0;

  struct ScreenEpisodeCommonVarsNonSerializable {
    // Room of the configuration (cancel and confirmation return there) and its
    // selection screen.
    ScreenID screen_id = ScreenID::None;
    ScreenID select_screen_id = ScreenID::None;
    // Redraws the room from a completion list; returns the seconds its animation takes.
    std::function<float(const CompletionList&)> update_screen;
    // Extra step near the end of a confirmation (the style room's), or none.
    std::function<engine::Task()> ok_cb;
    EpisodeDefinition::Task::Type task_type = EpisodeDefinition::Task::Type::Design;
    engine::Ref<engine::GameObject> go_decorationselect;
    engine::Ref<engine::ClipPlayer> anim_decorationselect;
    int32_t last_modified_task_id_for_prepare_scene = 0;
    bool last_modified_task_is_install_for_prepare_scene = false;
    // The task whose new dependants the announcement shows; 0 = the episode's first
    // tasks (task 0's dependants), -1 = none.
    int32_t last_completed_task_id_for_popup_display = 0;
    EpisodeDefinition::Task decoration_select_task;
    bool decoration_select_is_editing = false;
    bool suppress_decoration_select_anim = false;
    // Zero-based option shown in the room; -1 none yet.
    int32_t decoration_select_selection_index = -1;
    // The option entries of the panel (three at most) and whether OK and Cancel show.
    std::array<bool, 3> option_entries_active{};
    bool ok_shown = false;
    bool cancel_shown = false;
    // A selection screen is open (Opening to Confirming or Cancelled).
    bool selection_open = false;
    // The list the room shows while a selection previews (a copy; never the saved one).
    std::optional<CompletionList> preview;
    // Confirmations started and ended (input counters balance on every path).
    int32_t confirmations_running = 0;
    // The option panel (found when the selection screens first open).
    engine::Ref<Accessor_DecorationSelection> acc_decoration_select;
  };
  ScreenEpisodeCommonVarsNonSerializable secv_ns;

  // Switch data of a selection screen.
  struct ScreenEpisodeCommonSelectParams {
    // The pin's zoom; none without a pin.
    std::optional<float> zoom_factor;
    EpisodeDefinition::Task task;
    bool is_editing = false;
    // World position the zoom root moves to (with a pin).
    engine::Vec3 zoom_delta{0, 0, 0};
  };
  static constexpr const char* TWEEN_ZOOM = "SCREEN_EPISODE_COMMON_ZOOM";
  static constexpr double ZOOM_SECONDS = 0.5;

  // Rules of the panel.
  // A task offers a choice when it has two options or more, or needs approval.
  static bool decoration_task_is_choosable(const EpisodeDefinition::Task& task);
  static std::array<bool, 3> decoration_option_entries_active(const EpisodeDefinition::Task& task, bool is_editing);
  // The seconds a confirmation waits after its first frame: the redraw's, at least
  // INSTALL_MIN_SECONDS while an install animation plays.
  static double decoration_install_wait(double redraw_seconds, bool has_install_template);
  // The screen a confirmation ends on (from the room of the selection).
  static ScreenID decoration_next_screen(ScreenID room, bool is_editing, bool cinematic_pending,
                                         const std::optional<EpisodeDefinition::Task::Type>& first_active_type);

  void screen_episode_design_configure_common();
  void screen_episode_style_configure_common();

  // Opens the option panel for a task.
  void screen_episode_common_decoration_select_prepare(const ScreenEpisodeCommonSelectParams& params);
  void on_screen_episode_common_decoration_selection_item_clicked(int32_t index);
  void on_screen_episode_common_decoration_selection_item_clicked_internal(int32_t index, bool initial);
  // Records option_id (one-based) for the task in list; redraws when update_screen.
  float screen_episode_common_decoration_selection_update_selection_for_task(int32_t task_id, int32_t option_id,
                                                                             CompletionList& list, bool update_screen);
  void on_screen_episode_common_decoration_selection_ok_clicked();
  void on_screen_episode_common_decoration_selection_ok_clicked_manual();
  void on_screen_episode_common_decoration_selection_cancel_clicked();
  // The confirmation frame task.
  engine::Task on_screen_episode_common_selection_ok_clicked_internal(bool update_screen);
  // Steps 1 to 4 of a confirmation, run in its first frame: records the option and,
  // for a purchase, the rewards, coins and scene records, written at once. Returns the
  // redraw's seconds.
  float decoration_confirm_record(bool update_screen);

  // Selection screen handlers (design select and style select share them).
  engine::Task screen_episode_common_select_opened(Value data);
  engine::Task screen_episode_common_select_finit();
  // The panel's parts (the HUD item's Accessor_DecorationSelection) and its option
  // listeners; once per run.
  void screen_episode_common_select_init_once();
  // Zooms the room of the configuration back to scale 1 at the origin.
  engine::Task screen_episode_common_select_maybe_zoom_out();
  // The zoom root of the configuration, or null.
  engine::Transform* screen_episode_common_zoom_root();
  // The pin's tap: the selection of its task, editing.
  void screen_episode_common_decoration_selection_button_clicked_handler(const EpisodeDefinition::Task& task,
                                                                         float zoom_factor, engine::Vec3 zoom_delta);
  void screen_episode_common_select_back_clicked();

  // The completed tasks whose edit pins the room shows: of the configuration's type,
  // with more than one option, in completion order.
  static std::vector<int32_t> decoration_pin_task_ids(const EpisodeDefinition& epd, const CompletionList& done,
                                                      EpisodeDefinition::Task::Type type);
  // Shows the edit pins of the completed tasks (nothing without the decoration-select object).
  void screen_episode_common_decoration_selection_prepare_buttons(bool should_attach_listeners);

  // The current episode's saved completion list, or null.
  CompletionList* screen_episode_common_saved_list();
  // The "selection" key of the episode's --state: null or the open panel.
  Value screen_episode_common_selection_state_json() const;

  void register_screen_episode_common_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
