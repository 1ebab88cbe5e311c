/*
 * Lets the player choose and confirm one of a decoration task's options, with the same code
 * serving the design and the style room. One shared state block, secv_ns, tells the rooms apart: a
 * configure call fills in the screen ids, the redraw callback and the task type, and must run
 * before a selection opens. Opening stores the task and redraws the room from a copy of the saved
 * list as options are tapped. Confirming writes the choice into the save, charges a purchase,
 * waits for the install and switches to the next screen. The flag selection_open and the counter
 * confirmations_running decide which taps count in between.
 */
#include "meta/main_screen_episode_common.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/util_anim.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/main.h"
#include "meta/accessor_showroom.h"
#include "shell/bottom_hud_helpers.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using Log = engine::Log;
using DecoTask = EpisodeDefinition::Task;

// The downcast is unchecked, so it holds only while this object is the base part of a Main.
Main& MainScreenEpisodeCommon::main() { return static_cast<Main&>(*this); }
const Main& MainScreenEpisodeCommon::main() const { return static_cast<const Main&>(*this); }

namespace {

// Null means the episode has no task with this id, which can happen with ids read from the save.
// The pointer leads into epd.tasks and is good only while that list stays unchanged.
const DecoTask* find_task(const EpisodeDefinition& epd, int32_t id) {
  for (const auto& t : epd.tasks) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Only the task id counts here; the option that was chosen makes no difference.
bool has_record(const MainScreenEpisodeCommon::CompletionList& list, int32_t task_id) {
  return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.task_id == task_id; });
}

// A task without dependencies passes, since all_of is true for an empty list.
bool dependencies_met(const DecoTask& t, const MainScreenEpisodeCommon::CompletionList& list) {
  return std::all_of(t.dependencies.begin(), t.dependencies.end(), [&](int32_t d) { return has_record(list, d); });
}

}  // namespace

// The centre of a UI object in the 540x960 reference layout, y down; null off a canvas.
Value MainScreenEpisodeCommon::layout_point(engine::GameObject& g) {
  // Works by proportion: an object centred a quarter of the way in from the left and top edges of
  // the root canvas gives [135, 240], whatever the canvas's real size.
  auto* rt = g.get_component<engine::RectTransform>();
  // Measured against the root canvas rather than the nearest one, so objects on nested canvases
  // share one frame of reference.
  engine::Canvas* canvas = g.get_component_in_parent<engine::Canvas>();
  engine::Canvas* root = canvas ? canvas->root_canvas() : nullptr;
  auto* root_rt = root ? root->game_object().get_component<engine::RectTransform>() : nullptr;
  if (!rt || !root_rt) return nullptr;
  engine::Vec3 c[4];
  engine::Vec3 r[4];
  rt->world_corners(c);
  root_rt->world_corners(r);
  const float w = r[2].x - r[0].x;
  const float h = r[2].y - r[0].y;
  // A canvas without an extent would lead to a division by zero below.
  if (w <= 0 || h <= 0) return nullptr;
  const float x = ((c[0].x + c[2].x) * 0.5f - r[0].x) / w * 540.0f;
  // World y grows upwards, so the distance is taken from the top edge, corner 2, to turn it into y
  // down.
  const float y = (r[2].y - (c[0].y + c[2].y) * 0.5f) / h * 960.0f;
  return Value::array({static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
}

// ---------------------------------------------------------------- rules

bool MainScreenEpisodeCommon::decoration_task_is_choosable(const DecoTask& task) {
  // False just for a task with at most one option and no manual approval. Such a task skips the
  // choice and is confirmed as soon as its selection opens.
  return task.manual_approve || task.num_options > 1;
}

// A purchase with one option and manual approval gives {true, false, false}, two options give
// {true, true, false} and three give all true. Active entries run from the first on without gaps,
// so an entry's position equals its option index.
std::array<bool, 3> MainScreenEpisodeCommon::decoration_option_entries_active(const DecoTask& task, bool is_editing) {
  const int32_t n = task.num_options;
  return {n > 1 || (!is_editing && task.manual_approve), n > 1, n == 3};
}

// With an install template the wait is at least INSTALL_MIN_SECONDS, and longer if the redraw
// takes longer. Without one it is the redraw time, with a negative value turned into 0.
double MainScreenEpisodeCommon::decoration_install_wait(double redraw_seconds, bool has_install_template) {
  if (has_install_template) return std::max(redraw_seconds, INSTALL_MIN_SECONDS);
  return redraw_seconds > 0 ? redraw_seconds : 0;
}

// The player stays in the room after an edit, when a cinematic is waiting, or when no active task
// was found. Otherwise the type of the first active task decides: a design task or the episode's
// completion leads to Episode_Main, other types to Episode_Style.
ScreenID MainScreenEpisodeCommon::decoration_next_screen(ScreenID room, bool is_editing, bool cinematic_pending,
                                                         const std::optional<DecoTask::Type>& first_active_type) {
  if (cinematic_pending || is_editing || !first_active_type) return room;
  switch (*first_active_type) {
    case DecoTask::Type::Design:
    case DecoTask::Type::Episode_Complete: return ScreenID::Episode_Main;
    default: return ScreenID::Episode_Style;
  }
}

// ---------------------------------------------------------------- configuration

void MainScreenEpisodeCommon::screen_episode_design_configure_common() {
  secv_ns.screen_id = ScreenID::Episode_Design;
  secv_ns.select_screen_id = ScreenID::Episode_Design_Select;
  // The returned seconds are how long the redraw takes; the confirmation uses them as its waiting
  // time.
  secv_ns.update_screen = [this](const CompletionList& list) {
    return main().screen_episode_design_update_screen(list, false, {});
  };
  // Both rooms share secv_ns, so the style room's callback has to be cleared here or it would run
  // after a design confirmation too.
  secv_ns.ok_cb = nullptr;
  secv_ns.task_type = DecoTask::Type::Design;
}

void MainScreenEpisodeCommon::screen_episode_style_configure_common() {
  secv_ns.screen_id = ScreenID::Episode_Style;
  secv_ns.select_screen_id = ScreenID::Episode_Style_Select;
  secv_ns.update_screen = [this](const CompletionList& list) {
    return main().screen_episode_style_update_screen(list);
  };
  // The confirmation awaits this task after the choice is recorded and before it leaves the
  // selection screen.
  secv_ns.ok_cb = [this] { return main().on_screen_episode_style_select_ok_clicked(); };
  secv_ns.task_type = DecoTask::Type::Style;
}

// Gives the list inside the save itself, so writing through the pointer changes saved data. It is
// null without a current episode, without loaded data, or when the episode has no entry yet; using
// find keeps a mere read from creating that entry.
MainScreenEpisodeCommon::CompletionList* MainScreenEpisodeCommon::screen_episode_common_saved_list() {
  Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return nullptr;
  auto it = m.ds.data->epd.find(m.smv_ns.epd->id);
  if (it == m.ds.data->epd.end()) return nullptr;
  return &it->second.task_ids_completed;
}

// Keeps the order of the completion records. With records 3, 5 and 8, where 5 has one option and 8
// belongs to the other room, the result is {3}. Records whose task the episode no longer defines
// are dropped.
std::vector<int32_t> MainScreenEpisodeCommon::decoration_pin_task_ids(const EpisodeDefinition& epd,
                                                                      const CompletionList& done, DecoTask::Type type) {
  std::vector<int32_t> ids;
  for (const auto& r : done) {
    const DecoTask* t = find_task(epd, r.task_id);
    // A one-option task cannot be changed later, even with manual approval.
    if (t && t->type == type && t->num_options > 1) ids.push_back(t->id);
  }
  return ids;
}

// Shows an edit pin for each bought task of the current room that can still be changed. Without
// should_attach_listeners only visibility and icons are refreshed and the click handlers stay as
// they are.
void MainScreenEpisodeCommon::screen_episode_common_decoration_selection_prepare_buttons(bool should_attach_listeners) {
  Main& m = main();
  engine::GameObject* root = secv_ns.go_decorationselect.get();
  if (!root || !m.smv_ns.epd) return;
  // Everything is hidden first, so pins left from an earlier state do not remain when their task
  // has no matching record now.
  for (size_t i = 0; i < root->child_count(); ++i) root->child(i)->set_active(false);
  const CompletionList* saved = screen_episode_common_saved_list();
  if (!saved) return;
  for (const int32_t id : decoration_pin_task_ids(*m.smv_ns.epd, *saved, secv_ns.task_type)) {
    engine::GameObject* pin = root->find_child("Button_Edit_" + std::to_string(id));
    if (!pin) continue;
    pin->set_active(true);
    if (engine::GameObject* note = pin->find_child("Root/Root2/Button/Notification")) note->set_active(false);
    const DecoTask* task = find_task(*m.smv_ns.epd, id);
    const std::string icon = "Icons/Decoration/" + task->editing_icon;
    for (const char* path : {"Root/Root2/Button/Content/Icon", "Root/Root2/Button/Content/IconShadow"}) {
      engine::GameObject* g = pin->find_child(path);
      // A task without an icon name keeps the sprite the pin already has.
      if (!g || task->editing_icon.empty()) continue;
      if (auto* image = g->get_component<engine::UiImage>()) image->sprite = icon;
    }
    if (!should_attach_listeners) continue;
    engine::GameObject* button = pin->find_child("Root/Root2/Button");
    auto* b = button ? button->get_component<engine::Button>() : nullptr;
    if (!b) continue;
    const auto* acc = pin->get_component<Accessor_Pin>();
    const float factor = acc ? acc->zoom_factor : 1.0f;
    const engine::Vec3 delta = acc ? acc->zoom_delta : engine::Vec3{0, 0, 0};
    // Preparing can run repeatedly on the same pins; without this, one tap would call the handler
    // several times.
    b->on_click.remove_all_listeners();
    // Task and zoom are captured by value, so a later click does not depend on the loop's
    // variables or on the episode definition still being there.
    b->on_click.add_listener([this, t = *task, factor, delta] {
      screen_episode_common_decoration_selection_button_clicked_handler(t, factor, delta);
    });
  }
}

void MainScreenEpisodeCommon::screen_episode_common_decoration_selection_button_clicked_handler(
    const DecoTask& task, float zoom_factor, engine::Vec3 zoom_delta) {
  Main& m = main();
  // A second tap during the switch, or while a selection is open, would start another switch on
  // top of the first.
  if (m.pv_ns.is_screen_switching || secv_ns.selection_open) return;
  // The parameters travel as a Value through the screen switch and are read back under the same
  // keys in screen_episode_common_select_opened, so keys have to be changed in both places.
  Value data = Value::object();
  data["task"] = Json::to_json(task);
  data["is_editing"] = true;
  data["zoom_factor"] = zoom_factor;
  data["zoom_delta"] = Value::array({zoom_delta.x, zoom_delta.y, zoom_delta.z});
  m.popup_switch_to_screen(secv_ns.select_screen_id, false, false, false, {}, std::move(data));
}

// Each room zooms its own root. The task type must already be configured, or the wrong one would
// move.
engine::Transform* MainScreenEpisodeCommon::screen_episode_common_zoom_root() {
  Accessor_ScreenMeta* acc = main().smv_s.acc.get();
  if (!acc) return nullptr;
  return secv_ns.task_type == DecoTask::Type::Style ? acc->tr_zoom_root_style.get() : acc->tr_zoom_root.get();
}

void MainScreenEpisodeCommon::screen_episode_common_select_init_once() {
  HudItem* item = HudItem::get(HudId::Panel_DecorationEdit);
  Accessor_DecorationSelection* acc =
      item ? item->game_object().get_component_in_children<Accessor_DecorationSelection>(true) : nullptr;
  // The HUD's templates know only the shell's components: the panel's view is added here.
  if (item && !acc) acc = item->game_object().add_component<Accessor_DecorationSelection>();
  secv_ns.acc_decoration_select = acc;
  if (!acc) {
    Log::warning(std::string(TAG) + " the option panel has no Accessor_DecorationSelection");
    return;
  }
  // Must come before the loop, which reads the panel's item references.
  acc->find_parts();
  for (size_t k = 0; k < Accessor_DecorationSelection::NUM_OPTIONS; ++k) {
    engine::GameObject* g = acc->go_items[k].get();
    auto* toggle = g ? g->get_component<engine::Toggle>() : nullptr;
    if (!toggle) continue;
    // Clears earlier handlers so that running this again does not make one toggle change count
    // twice.
    toggle->on_value_changed.remove_all_listeners();
    toggle->on_value_changed.add_listener([this, k](bool on) {
      // Picking another option also switches the old toggle off; reacting to that change as well
      // would select the option just left.
      if (on) on_screen_episode_common_decoration_selection_item_clicked(static_cast<int32_t>(k));
    });
  }
}

// ---------------------------------------------------------------- selection

void MainScreenEpisodeCommon::screen_episode_common_decoration_select_prepare(
    const ScreenEpisodeCommonSelectParams& params) {
  // Three cases share this path. An edit starts with its saved option previewed and OK shown, a
  // purchase with a choice starts with nothing chosen and no OK, and a task without a choice is
  // confirmed at the end of this method.
  Main& m = main();
  const DecoTask& t = params.task;
  const bool choosable = decoration_task_is_choosable(t);
  secv_ns.decoration_select_is_editing = params.is_editing;
  secv_ns.decoration_select_task = t;
  // An index of -1 means nothing is chosen yet, and the OK handler refuses to confirm in that
  // state.
  secv_ns.decoration_select_selection_index = -1;
  secv_ns.last_modified_task_id_for_prepare_scene = 0;
  secv_ns.last_completed_task_id_for_popup_display = -1;
  secv_ns.selection_open = true;
  secv_ns.preview.reset();

  secv_ns.cancel_shown = params.is_editing;
  secv_ns.ok_shown = params.is_editing && choosable;
  HudItem::is_conditions_met(HudId::Panel_DecorationEdit, true);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_Cancel, secv_ns.cancel_shown);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_OK, secv_ns.ok_shown);
  secv_ns.option_entries_active = decoration_option_entries_active(t, params.is_editing);

  // Saved option ids count from 1 and indexes from 0, so saved option 3 starts at index 2. The max
  // keeps a stored 0 from becoming -1, and a task without a record starts at index 0.
  int32_t initial = 0;
  if (const CompletionList* saved = screen_episode_common_saved_list()) {
    for (const auto& r : *saved) {
      if (r.task_id == t.id) initial = std::max(0, r.option_id - 1);
    }
  }
  Accessor_DecorationSelection* panel = secv_ns.acc_decoration_select.get();
  if (panel) {
    for (size_t k = 0; k < Accessor_DecorationSelection::NUM_OPTIONS; ++k) {
      if (engine::GameObject* g = panel->go_items[k].get()) g->set_active(secv_ns.option_entries_active[k]);
    }
    // The panel is reused between selections, so the toggle of the last one is cleared before this
    // task's choice, if it has one, is shown.
    if (engine::ToggleGroup* group = panel->toggle_group.get()) group->set_all_off(false);
  }
  // For a task without a choice this call only sets the index, since the method returns before
  // previewing. A purchase with a choice is left out so that the player has to tap an option
  // first.
  if (params.is_editing || !choosable)
    on_screen_episode_common_decoration_selection_item_clicked_internal(initial, true);
  for (int32_t k = 0; panel && k < t.num_options && k < static_cast<int32_t>(Accessor_DecorationSelection::NUM_OPTIONS);
       ++k) {
    const auto i = static_cast<size_t>(k);
    // The sprite name also counts options from 1: the first option of task 12 is "12-1-icon".
    const std::string name = std::to_string(t.id) + "-" + std::to_string(k + 1) + "-icon";
    if (const auto sprite = m.screen_episode_load_episode_asset_task_thumbnail(name, false); sprite) {
      if (engine::UiImage* image = panel->images_overlays[i].get()) image->sprite = *sprite;
    }
    if (engine::Text* caption = panel->txt_options[i].get()) {
      // An option without its own text gets an empty caption, which removes the text of the task
      // shown before.
      caption->set_text(i < t.option_texts.size() ? t.option_texts[i] : std::string());
    }
  }
  if (choosable) {
    // A zoom still running would write to the same transform as the new one.
    engine::tweens::kill(TWEEN_ZOOM);
    // Factor 0 together with a zero offset stands for no zoom; played as it is, it would shrink
    // the room to nothing.
    const bool no_zoom = params.zoom_factor && *params.zoom_factor == 0 && params.zoom_delta.x == 0 &&
                         params.zoom_delta.y == 0 && params.zoom_delta.z == 0;
    if (engine::Transform* zoom = screen_episode_common_zoom_root(); zoom && params.zoom_factor && !no_zoom) {
      auto seq = engine::tweens::sequence();
      auto scale = engine::tweens::scale(*zoom, *params.zoom_factor, ZOOM_SECONDS);
      auto move = engine::tweens::move(*zoom, params.zoom_delta, ZOOM_SECONDS);
      if (const auto* curve = Util::get_named_curve("Camera_Zoom_In")) {
        scale->set_ease(*curve);
        move->set_ease(*curve);
      }
      // Both tweens are inserted at time 0, so scaling and moving run side by side.
      seq->insert(0, scale).insert(0, move);
      // The id lets the zoom out find and stop this sequence.
      seq->set_id(TWEEN_ZOOM);
    }
  }
  // Not choosable: one option without approval, confirmed at once without a zoom.
  if (!choosable) on_screen_episode_common_decoration_selection_ok_clicked_manual();
}

// Handles a tap on an option. Taps are dropped while no selection is open or a confirmation runs,
// and so are indexes outside the entries or of an entry that is not active for this task.
void MainScreenEpisodeCommon::on_screen_episode_common_decoration_selection_item_clicked(int32_t index) {
  if (!secv_ns.selection_open || secv_ns.confirmations_running > 0) return;
  const auto& active = secv_ns.option_entries_active;
  if (index < 0 || index >= static_cast<int32_t>(active.size()) || !active[static_cast<size_t>(index)]) return;
  // For a purchase this is where OK first appears, as there was nothing to confirm before.
  secv_ns.ok_shown = true;
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_OK, true);
  HudItem::refresh(true);
  on_screen_episode_common_decoration_selection_item_clicked_internal(index, false);
}

void MainScreenEpisodeCommon::on_screen_episode_common_decoration_selection_item_clicked_internal(int32_t index,
                                                                                                  bool initial) {
  const DecoTask& t = secv_ns.decoration_select_task;
  secv_ns.decoration_select_selection_index = index;
  // The toggle shows the choice; its change notification is this call already.
  if (Accessor_DecorationSelection* panel = secv_ns.acc_decoration_select.get(); panel && index >= 0) {
    if (engine::ToggleGroup* group = panel->toggle_group.get()) select(*group, index, false);
  }
  // Previews work on a copy: the saved list changes only on confirmation.
  CompletionList copy;
  if (const CompletionList* saved = screen_episode_common_saved_list()) copy = *saved;
  // The index is already stored at this point, so a task without a choice can be confirmed
  // although it has no preview.
  if (!decoration_task_is_choosable(t)) return;
  // The preselected option of an edit is what the room already shows, so it does not count as a
  // modification. A tapped option does, but as a preview and not as an install.
  if (!initial) {
    secv_ns.last_modified_task_id_for_prepare_scene = t.id;
    secv_ns.last_modified_task_is_install_for_prepare_scene = false;
  }
  screen_episode_common_decoration_selection_update_selection_for_task(t.id, index + 1, copy, true);
  secv_ns.preview = std::move(copy);
}

// Replaces the option of an existing record or appends a new one, so repeated choices do not add a
// second record for the same task. With {12, 1} in the list, choosing option 3 gives {12, 3}.
// Returns the redraw's seconds, or 0 when nothing is redrawn.
float MainScreenEpisodeCommon::screen_episode_common_decoration_selection_update_selection_for_task(
    int32_t task_id, int32_t option_id, CompletionList& list, bool update_screen) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.task_id == task_id; });
  if (it != list.end()) {
    it->option_id = option_id;
  } else {
    list.push_back({task_id, option_id});
  }
  if (!update_screen) return 0;
  Main& m = main();
  // Both rooms are marked, whichever one the task belongs to, so each is taken as out of date.
  m.smv_ns.design_is_dirty = true;
  m.smv_ns.style_is_dirty = true;
  return secv_ns.update_screen ? secv_ns.update_screen(list) : 0.0f;
}

void MainScreenEpisodeCommon::on_screen_episode_common_decoration_selection_ok_clicked() {
  // A tap arriving while a confirmation runs (or before an option was chosen) is ignored.
  if (!secv_ns.selection_open || secv_ns.confirmations_running > 0 || !secv_ns.ok_shown ||
      secv_ns.decoration_select_selection_index < 0)
    return;
  Main& m = main();
  // Input goes off before the coroutine starts; the coroutine turns it on again as its last step.
  // The false passed on means no redraw, because the tapped option is already on display from its
  // preview.
  m.input_disable_all();
  engine::Engine::current().scheduler().start(on_screen_episode_common_selection_ok_clicked_internal(false), &m,
                                              "decoration confirm");
}

// Confirms without a tap on OK, so it does not test ok_shown. It passes true because a task
// without a choice had no preview and the room must still be redrawn.
void MainScreenEpisodeCommon::on_screen_episode_common_decoration_selection_ok_clicked_manual() {
  if (!secv_ns.selection_open || secv_ns.confirmations_running > 0) return;
  Main& m = main();
  if (secv_ns.decoration_select_selection_index < 0) secv_ns.decoration_select_selection_index = 0;
  m.input_disable_all();
  engine::Engine::current().scheduler().start(on_screen_episode_common_selection_ok_clicked_internal(true), &m,
                                              "decoration confirm");
}

void MainScreenEpisodeCommon::on_screen_episode_common_decoration_selection_cancel_clicked() {
  if (!secv_ns.selection_open || !secv_ns.decoration_select_is_editing || secv_ns.confirmations_running > 0) return;
  Main& m = main();
  m.smv_ns.design_is_dirty = true;
  m.smv_ns.style_is_dirty = true;
  secv_ns.preview.reset();
  // Redrawing from the saved list takes the previewed option off the room again; the save itself
  // was not touched by the preview.
  if (const CompletionList* saved = screen_episode_common_saved_list(); saved && secv_ns.update_screen) {
    secv_ns.update_screen(*saved);
  }
  HudItem::is_conditions_met(HudId::Panel_DecorationEdit, false, false);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_Cancel, false, false);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_OK, false, false);
  // Cleared before the switch, since an open selection makes the edit pins ignore taps.
  secv_ns.selection_open = false;
  secv_ns.ok_shown = secv_ns.cancel_shown = false;
  m.popup_switch_to_screen(secv_ns.screen_id, true, true, false);
}

void MainScreenEpisodeCommon::screen_episode_common_select_back_clicked() {
  // A purchase cannot be abandoned from the selection; an edit is cancelled.
  if (secv_ns.decoration_select_is_editing) on_screen_episode_common_decoration_selection_cancel_clicked();
}

engine::Task MainScreenEpisodeCommon::screen_episode_common_select_opened(Value data) {
  ScreenEpisodeCommonSelectParams params;
  bool ok = false;
  try {
    // A missing or malformed task throws here. The error is logged and the method ends before any
    // selection state is set, so selection_open stays as it was.
    params.task = Json::from_json<DecoTask>(data.at("task"));
    params.is_editing = data.value("is_editing", false);
    if (data.contains("zoom_factor") && data["zoom_factor"].is_number())
      params.zoom_factor = data["zoom_factor"].get<float>();
    // Two numbers are enough for the offset; the third falls back to 0.
    if (const auto d = data.find("zoom_delta"); d != data.end() && d->is_array() && d->size() >= 2) {
      params.zoom_delta = {(*d)[0].get<float>(), (*d)[1].get<float>(), d->size() > 2 ? (*d)[2].get<float>() : 0.0f};
    }
    ok = true;
  } catch (const std::exception& e) {
    Log::error(std::string(TAG) + " selection opened without its parameters: " + e.what());
  }
  if (!ok) co_return;
  // A purchase comes without its pin: the task's pin gives the zoom when there is one.
  if (!params.zoom_factor) {
    if (engine::GameObject* root = secv_ns.go_decorationselect.get()) {
      if (engine::GameObject* pin = root->find_child("Button_Edit_" + std::to_string(params.task.id))) {
        if (const auto* acc = pin->get_component<Accessor_Pin>()) {
          params.zoom_factor = acc->zoom_factor;
          params.zoom_delta = acc->zoom_delta;
        }
      }
    }
  }
  main().screen_episode_show_room();
  co_await engine::next_frame();
  co_await engine::next_frame();
  // Sets selection_open, and for a task without a choice it already starts the confirmation as a
  // separate coroutine while this one goes on waiting for the HUD.
  screen_episode_common_decoration_select_prepare(params);
  // The HUD's refresh started by the panel, then its end.
  for (int i = 0; i < 30 && !engine::tweens::is_tweening("HUD"); ++i) co_await engine::next_frame();
  while (engine::tweens::is_tweening("HUD")) co_await engine::next_frame();
}

// Registered as the selection screens' closing step, so leaving a selection brings the room back
// to its normal size and place.
engine::Task MainScreenEpisodeCommon::screen_episode_common_select_finit() {
  engine::Task zoom = screen_episode_common_select_maybe_zoom_out();
  co_await zoom;
}

engine::Task MainScreenEpisodeCommon::screen_episode_common_select_maybe_zoom_out() {
  Main& m = main();
  m.input_disable_all();
  engine::Transform* zoom = screen_episode_common_zoom_root();
  // A missing zoom root counts as at rest, so a room that was not zoomed costs no waiting time.
  const bool at_rest =
      !zoom || (zoom->local_scale().x == 1 && zoom->local_position().x == 0 && zoom->local_position().y == 0);
  if (!at_rest) {
    // The selection can be left while the zoom in is still running; both would otherwise pull on
    // the same transform.
    engine::tweens::kill(TWEEN_ZOOM);
    auto seq = engine::tweens::sequence();
    auto scale = engine::tweens::scale(*zoom, 1.0f, ZOOM_SECONDS);
    auto move = engine::tweens::move(*zoom, {0, 0, 0}, ZOOM_SECONDS);
    if (const auto* curve = Util::get_named_curve("Camera_Zoom_Out")) {
      scale->set_ease(*curve);
      move->set_ease(*curve);
    }
    seq->insert(0, scale).insert(0, move);
    seq->set_id(TWEEN_ZOOM);
    while (engine::tweens::is_tweening(TWEEN_ZOOM)) co_await engine::next_frame();
  }
  // Reached with and without a zoom, so it matches the disabling at the top in both cases.
  m.input_enable_all();
}

// ---------------------------------------------------------------- confirmation

float MainScreenEpisodeCommon::decoration_confirm_record(bool update_screen) {
  // Writes the chosen option into the save and returns the redraw's seconds, or 0 without an
  // episode. An edit and a task that is already bought change only the option and return early.
  // Only a new purchase goes on to rewards, coins, cinematics and analytics.
  Main& m = main();
  const DecoTask& t = secv_ns.decoration_select_task;
  const int32_t option_id = secv_ns.decoration_select_selection_index + 1;
  secv_ns.last_modified_task_id_for_prepare_scene = t.id;
  // Marks the change as an install, where an option tapped for preview sets this to false.
  secv_ns.last_modified_task_is_install_for_prepare_scene = true;
  if (!m.smv_ns.epd || !m.ds.data) {
    Log::error(std::string(TAG) + " confirmation of task " + std::to_string(t.id) + " without an episode");
    return 0;
  }
  const EpisodeDefinition& e = *m.smv_ns.epd;
  Data& d = *m.ds.data;
  // The first purchase in an episode creates its entry here, which is why the id is filled in
  // right after.
  Data::EpisodeData& p = d.epd[e.id];
  p.id = e.id;
  if (secv_ns.decoration_select_is_editing) {
    return screen_episode_common_decoration_selection_update_selection_for_task(t.id, option_id, p.task_ids_completed,
                                                                                update_screen);
  }
  if (has_record(p.task_ids_completed, t.id)) {
    // Paid already (a second confirmation of the same purchase): never pay twice.
    Log::warning(std::string(TAG) + " task " + std::to_string(t.id) + " of episode " + std::to_string(e.id) +
                 " is already bought");
    return screen_episode_common_decoration_selection_update_selection_for_task(t.id, option_id, p.task_ids_completed,
                                                                                update_screen);
  }
  // Every record of the purchase reaches the file in one write, before any wait.
  Datastore::WriteHold hold(m.ds);
  // Sums the cost of the tasks done so far and must run before the new record is added, or this
  // task's cost would be counted twice. With done tasks costing 3 and 2 and a new one costing 4,
  // progress goes from 5 to 9.
  int32_t before = 0;
  for (const auto& r : p.task_ids_completed) {
    if (const DecoTask* done = find_task(e, r.task_id)) before += done->cost_coins;
  }
  const float r = screen_episode_common_decoration_selection_update_selection_for_task(
      t.id, option_id, p.task_ids_completed, update_screen);
  secv_ns.last_completed_task_id_for_popup_display = t.id;
  // Episode 1 gives no stage rewards.
  if (e.id != 1) {
    const int32_t total = MainEpisodes::episode_progress_total(e);
    // One expensive task can cross several stages at once, and a reward is requested for each. A
    // stage without a reward pack is logged and does not stop the purchase.
    for (const int32_t stage : MainEpisodes::episode_progress_stages_crossed(total, before, before + t.cost_coins)) {
      if (!m.episode_progress_grant_stage_reward(e.id, stage)) {
        Log::error(std::string(TAG) + " episode " + std::to_string(e.id) + " stage " + std::to_string(stage) +
                   ": no reward pack configured; nothing granted");
      }
    }
  }
  p.last_task_completion_progress_not_shown = true;
  d.dec_currency_amount(GameCurrency::Coin, t.cost_coins);
  // An id of 0 means the task has no cinematic. This task's closing cinematic is queued ahead of
  // the opening ones of the tasks it unlocks.
  if (t.post_cinematic_id != 0) {
    d.play_cinematic_records.push_back(
        {e.id, static_cast<int32_t>(t.post_cinematic_setting), t.post_cinematic_id, t.post_cinematic_is_skippable});
  }
  for (const int32_t id : t.dependants) {
    const DecoTask* u = find_task(e, id);
    // The new record is already in the list, so a dependant that waited only for this task passes
    // now. One that needs tasks 4 and 7 is left out when 7 is bought while 4 is still open.
    if (!u || u->pre_cinematic_id == 0 || !dependencies_met(*u, p.task_ids_completed)) continue;
    d.play_cinematic_records.push_back(
        {e.id, static_cast<int32_t>(u->pre_cinematic_setting), u->pre_cinematic_id, u->pre_cinematic_is_skippable});
  }
  m.ds.save(true);
  m.analytics_message_decoration_purchased(Data::LevelProgressType::Core, e.id, t.id, option_id);
  m.analytics_message_task_completed(Data::LevelProgressType::Core, e.id, t.id);
  return r;
}

// Runs a confirmation from the sound to the next screen. Callers have turned input off and checked
// that no other confirmation is running; the counter raised here keeps further taps out until the
// switch is over.
engine::Task MainScreenEpisodeCommon::on_screen_episode_common_selection_ok_clicked_internal(bool update_screen) {
  Main& m = main();
  ++secv_ns.confirmations_running;
  // Task, mode and option are copied before the first wait, so the later steps do not depend on
  // shared state that another selection would overwrite.
  const DecoTask t = secv_ns.decoration_select_task;
  const bool editing = secv_ns.decoration_select_is_editing;
  const int32_t option_id = secv_ns.decoration_select_selection_index + 1;
  m.main_sound_play_sfx(SoundID::Meta_Decoration_Install, -1, 0.01f);
  // Recorded before the waits below, so an interruption during the install animation finds the
  // purchase already made.
  const float r = decoration_confirm_record(update_screen);
  secv_ns.preview.reset();
  const int32_t episode_id = m.smv_ns.epd ? m.smv_ns.epd->id : 0;

  // Install animation: content, optional per task.
  const std::string install =
      std::string(INSTALL_ANIMATION_ROOT) + std::to_string(episode_id) + "/" + std::to_string(t.id);
  bool has_template = false;
  // The template may be stored with or without the extension: for task 12 of episode 3 the path
  // ends in "3/12.json" or "3/12".
  for (const char* ext : {".json", ""}) {
    if (engine::Engine::current().files().read_resource_text(install + ext)) has_template = true;
  }
  const double wait = decoration_install_wait(r, has_template);
  if (wait > 0) co_await engine::wait_seconds(wait);

  HudItem::is_conditions_met(HudId::Panel_DecorationEdit, false, false);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_Cancel, false, false);
  HudItem::is_conditions_met(HudId::Button_DecorationSelection_OK, false, false);
  HudItem::refresh(true);
  secv_ns.ok_shown = secv_ns.cancel_shown = false;

  // The style character's animation overrides, also written again by an edit.
  if (m.smv_ns.epd && m.ds.data && (!t.post_talk_anim_override.empty() || !t.post_idle_anim_override.empty())) {
    // Overrides are kept per episode and character. Only the names that are set are written, so a
    // task that changes one animation leaves an earlier override of the other in place.
    auto& overrides = m.ds.data->epd[episode_id].character_anim_overrides[m.smv_ns.epd->style_character_name];
    if (!t.post_talk_anim_override.empty()) overrides["F_Talk"] = t.post_talk_anim_override;
    if (!t.post_idle_anim_override.empty()) overrides["F_Idle"] = t.post_idle_anim_override;
    m.ds.save(false);
  }
  if (secv_ns.ok_cb) {
    engine::Task step = secv_ns.ok_cb();
    co_await step;
  }

  std::optional<DecoTask::Type> first_active;
  if (editing) {
    m.analytics_message_decoration_edited(Data::LevelProgressType::Core, episode_id, t.id, option_id);
  } else {
    if (m.smv_ns.epd && m.ds.data) {
      const CompletionList& list = m.ds.data->epd[episode_id].task_ids_completed;
      for (const int32_t id : t.dependants) {
        const DecoTask* u = find_task(*m.smv_ns.epd, id);
        // The purchase is already in this list, so tasks it has just unlocked refresh the
        // notification.
        if (u && dependencies_met(*u, list))
          MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Task_Notification);
      }
    }
    MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Coin);
  }
  const bool pending = m.cinematic_is_pending();
  if (pending) secv_ns.suppress_decoration_select_anim = true;
  // The next task is looked up only when it can matter: an edit or a pending cinematic stays in
  // the room anyway, and an empty first_active has the same effect.
  if (!pending && !editing && m.smv_ns.epd) {
    const auto active = m.episode_get_active_tasks();
    if (!active.empty()) {
      if (const DecoTask* first = find_task(*m.smv_ns.epd, active.front())) first_active = first->type;
    }
  }
  const ScreenID next = decoration_next_screen(secv_ns.screen_id, editing, pending, first_active);
  // The selection is closed before the switch begins, so the screen that opens next is not blocked
  // by it.
  secv_ns.selection_open = false;
  engine::Task sw = m.popup_switch_to_screen_coroutine(next, false, false, false, {}, {});
  co_await sw;
  // Lowered only after the switch has finished, and input comes back last, so no tap can reach a
  // selection that is half closed.
  --secv_ns.confirmations_running;
  m.input_enable_all();
}

// ---------------------------------------------------------------- state and calls

Value MainScreenEpisodeCommon::screen_episode_common_selection_state_json() const {
  // Null tells the reader that no selection is open. Otherwise the result holds the task, the
  // mode, the chosen index (-1 for none) and the places to tap.
  if (!secv_ns.selection_open) return nullptr;
  Value out = Value::object();
  out["task"] = secv_ns.decoration_select_task.id;
  out["editing"] = secv_ns.decoration_select_is_editing;
  out["index"] = secv_ns.decoration_select_selection_index;
  // Positions in the 540x960 reference layout (y down) of what can be tapped.
  Value options = Value::array();
  const Accessor_DecorationSelection* panel = secv_ns.acc_decoration_select.get();
  for (size_t k = 0; k < secv_ns.option_entries_active.size(); ++k) {
    engine::GameObject* g = panel ? panel->go_items[k].get() : nullptr;
    if (!secv_ns.option_entries_active[k]) continue;
    // An active option without a usable object adds null instead of being skipped, so positions in
    // the array still match the option indexes.
    options.push_back(g ? layout_point(*g) : Value(nullptr));
  }
  out["options"] = std::move(options);
  const auto button = [](HudId id, bool shown) -> Value {
    // A button that is not shown gives null, so only what can be tapped has a position.
    HudItem* item = shown ? HudItem::get(id) : nullptr;
    engine::GameObject* root = item ? item->game_object().find_child("Root") : nullptr;
    return root ? layout_point(*root) : Value(nullptr);
  };
  out["ok"] = button(HudId::Button_DecorationSelection_OK, secv_ns.ok_shown);
  out["cancel"] = button(HudId::Button_DecorationSelection_Cancel, secv_ns.cancel_shown);
  return out;
}

// Makes the selection callable by name. Both rooms get the same set of handlers under their own
// prefix and differ only in init, which configures the shared state and so has to run before
// opened.
void MainScreenEpisodeCommon::register_screen_episode_common_calls(CallRegistry<Main>& calls) {
  for (const char* prefix : {"screen_episode_design_select_", "screen_episode_style_select_"}) {
    const bool design = std::string(prefix).find("design") != std::string::npos;
    calls.add_function<void>(std::string(prefix) + "init_once",
                             std::function<void(Main&)>([](Main& m) { m.screen_episode_common_select_init_once(); }));
    // The flag is captured by value, because the handler runs long after the loop variable is
    // gone.
    calls.add_function<void>(std::string(prefix) + "init", std::function<void(Main&)>([design](Main& m) {
                               if (design) {
                                 m.screen_episode_design_configure_common();
                               } else {
                                 m.screen_episode_style_configure_common();
                                 m.screen_episode_style_update_screen(false);
                               }
                               m.screen_episode_show_room();
                             }));
    calls.add_function<engine::Task, Value>(std::string(prefix) + "opened",
                                            std::function<engine::Task(Main&, Value)>([](Main& m, Value arg) {
                                              // Called with the argument array: the switch data is its first entry.
                                              Value data = arg.is_array() && !arg.empty() ? arg[0] : arg;
                                              return m.screen_episode_common_select_opened(std::move(data));
                                            }));
    calls.add_function<engine::Task>(std::string(prefix) + "finit", std::function<engine::Task(Main&)>([](Main& m) {
                                       return m.screen_episode_common_select_finit();
                                     }));
    calls.add_function<void>(std::string(prefix) + "back_clicked", std::function<void(Main&)>([](Main& m) {
                               m.screen_episode_common_select_back_clicked();
                             }));
  }
  // The taps on the option panel are registered once, without a prefix, because both rooms share
  // the panel and secv_ns already says which room is meant.
  calls.add_function<void, int32_t>("on_screen_episode_common_decoration_selection_item_clicked",
                                    std::function<void(Main&, int32_t)>([](Main& m, int32_t index) {
                                      m.on_screen_episode_common_decoration_selection_item_clicked(index);
                                    }));
  calls.add_function<void>(
      "on_screen_episode_common_decoration_selection_ok_clicked",
      std::function<void(Main&)>([](Main& m) { m.on_screen_episode_common_decoration_selection_ok_clicked(); }));
  calls.add_function<void>(
      "on_screen_episode_common_decoration_selection_cancel_clicked",
      std::function<void(Main&)>([](Main& m) { m.on_screen_episode_common_decoration_selection_cancel_clicked(); }));
}

}  // namespace Tovu
