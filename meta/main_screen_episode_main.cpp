/*
 * Runs the episode main screen, from wiring its scene objects to the sequence that ends an
 * episode. The rule functions at the top work only from the definition and completion list passed
 * in, and the handlers below apply their results to toggles, HUD items and overlays. The one-time
 * setup has to come first, because it fills the accessor, overlay root and announcement item that
 * the later steps read. The announcement and the completion sequence are coroutines spread over
 * many frames, so they copy the episode definition and look progress up again where they need it.
 * Everything is also registered by name for callers that hold only a string.
 */
#include "meta/main_screen_episode_main.h"

#include <algorithm>
#include <memory>

#include "core/enum_names.h"
#include "core/popup_id.h"
#include "core/reward_id.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/tweens.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/template_schema.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"
#include "meta/accessor_screen_meta.h"
#include "shell/hud_item.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using engine::Log;
using DecoTask = EpisodeDefinition::Task;
using MDV = MonitorAndDisplayValues::Type;

// The object is a base part of Main, so the downcast holds only while this class is used through a
// Main. It gives this code the state and methods of Main's other bases.
Main& MainScreenEpisodeMain::main() { return static_cast<Main&>(*this); }
const Main& MainScreenEpisodeMain::main() const { return static_cast<const Main&>(*this); }

namespace {

// Linear search by id. The pointer refers into the passed definition, so it is valid only as long
// as that definition is, and it is null when the id is not listed.
const DecoTask* find_task(const EpisodeDefinition& epd, int32_t id) {
  for (const auto& t : epd.tasks) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// The chosen option does not matter: a record for the task with option 1 or option 3 counts the
// same.
bool is_done(const MainScreenEpisodeMain::CompletionList& done, int32_t task_id) {
  return std::any_of(done.begin(), done.end(), [&](const auto& r) { return r.task_id == task_id; });
}

bool is_episode_screen(ScreenID s) {
  return s == ScreenID::Episode_Main || s == ScreenID::Episode_Design || s == ScreenID::Episode_Style ||
         s == ScreenID::Episode_Design_Select || s == ScreenID::Episode_Style_Select;
}

// Every participation state but Delete.
constexpr int32_t ALL_BUT_DELETE = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256;

// The section toggles of the switch, in child order.
std::vector<engine::Toggle*> section_toggles() {
  std::vector<engine::Toggle*> out;
  HudItem* item = HudItem::get(HudId::Switch_Main_Sections);
  if (!item) return out;
  auto* group = item->game_object().get_component_in_children<engine::ToggleGroup>(true);
  if (!group) return out;
  for (engine::Toggle* t : group->game_object().get_components_in_children<engine::Toggle>(true)) {
    // A toggle nested under the group's object may belong to another group or to none. Taking it
    // in would shift the indexes by which the callers pick a section.
    if (t->group() == group) out.push_back(t);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- rules

MainScreenEpisodeMain::SectionsOpen MainScreenEpisodeMain::screen_episode_sections_open(
    const EpisodeDefinition& epd, const std::vector<int32_t>& active, const CompletionList& done) {
  // The two sections open by different rules. Style opens as soon as one Style task is active or
  // done, while design needs a finished Design task that had more than one option. With one done
  // single-option Design task and one active Style task, the result is style open and design
  // closed.
  SectionsOpen open;
  for (const DecoTask& t : epd.tasks) {
    if (!open.style && t.type == DecoTask::Type::Style) {
      open.style = is_done(done, t.id) || std::find(active.begin(), active.end(), t.id) != active.end();
    }
    if (!open.design && t.type == DecoTask::Type::Design && t.num_options > 1) open.design = is_done(done, t.id);
    if (open.style && open.design) break;
  }
  return open;
}

// An empty result means nothing changed and no clip should play. Going from closed to open gives
// UNLOCK_CLIP with animation and RESET_UNLOCKED_CLIP without; going from open to closed gives
// RESET_LOCKED_CLIP whatever the animation flag says.
std::string MainScreenEpisodeMain::screen_episode_section_clip(bool was, bool now, bool play_unlock_anim) {
  if (was == now) return {};
  if (!now) return RESET_LOCKED_CLIP;
  return play_unlock_anim ? UNLOCK_CLIP : RESET_UNLOCKED_CLIP;
}

std::vector<int32_t> MainScreenEpisodeMain::screen_episode_new_task_ids(const EpisodeDefinition& epd, int32_t task_id,
                                                                        const CompletionList& done) {
  // Collects the tasks that finishing task_id has made available: its dependants with every
  // dependency in the done list. If task 3 has dependants 4 and 5, and 5 also depends on 2, then
  // with only 3 done the result is just 4. A dependant without dependencies passes, and an unknown
  // task_id gives an empty list.
  std::vector<int32_t> out;
  const DecoTask* task = find_task(epd, task_id);
  if (!task) return out;
  for (const int32_t dependant : task->dependants) {
    const DecoTask* d = find_task(epd, dependant);
    // An id in the dependants list with no task in the definition is skipped, so the ids returned
    // here can be looked up in the same definition.
    if (!d) continue;
    if (std::all_of(d->dependencies.begin(), d->dependencies.end(), [&](int32_t id) { return is_done(done, id); })) {
      out.push_back(dependant);
    }
  }
  return out;
}

int32_t MainScreenEpisodeMain::screen_episode_replay_count(const EpisodeDefinition& epd, const CompletionList& done) {
  // Style and Episode_Complete tasks are left out because the replay loop skips them too. Records
  // whose task is not in this definition are not counted either.
  int32_t n = 0;
  for (const auto& r : done) {
    const DecoTask* t = find_task(epd, r.task_id);
    if (t && t->type != DecoTask::Type::Style && t->type != DecoTask::Type::Episode_Complete) ++n;
  }
  return n;
}

double MainScreenEpisodeMain::screen_episode_replay_seconds_per_task(int32_t episode_id, int32_t count) {
  // Guards the division below. The replay takes a zero as no wait between tasks.
  if (count <= 0) return 0;
  return (episode_id == 1 ? REPLAY_SECONDS_FIRST : REPLAY_SECONDS_OTHER) / count;
}

// ---------------------------------------------------------------- helpers

Data::EpisodeData* MainScreenEpisodeMain::progress_on_screen() {
  // Null when there is no save data, no episode on screen, or no saved record for that episode. A
  // non-null result therefore also proves that smv_ns.epd is set, which callers rely on when they
  // dereference it.
  Main& m = main();
  if (!m.ds.data || !m.smv_ns.epd) return nullptr;
  const auto it = m.ds.data->epd.find(m.smv_ns.epd->id);
  return it == m.ds.data->epd.end() ? nullptr : &it->second;
}

void MainScreenEpisodeMain::clear_task_overlays() {
  if (engine::GameObject* overlays = main().smv_ns.task_overlays.get()) {
    while (overlays->child_count() > 0) engine::GameObject::destroy_now(overlays->child(0));
  }
}

// ---------------------------------------------------------------- screen handlers

void MainScreenEpisodeMain::screen_episode_main_init_once_helper() {
  // The flag makes repeated calls harmless, which matters because the room may be moved out of the
  // screen's tree and the announcement item created only once.
  Main& m = main();
  if (emv_ns.init_once_done) return;
  emv_ns.init_once_done = true;
  m.screen_episode_rooms_share_main_screen();
  engine::GameObject* screen = m.main_vars_s.screens[static_cast<size_t>(ScreenID::Episode_Main)].get();
  Accessor_ScreenMeta* acc = screen ? screen->get_component_in_children<Accessor_ScreenMeta>(true) : nullptr;
  smv_s.acc = acc;
  if (acc) {
    // The room is drawn by the world camera under the canvases: its root leaves the
    // canvas tree and follows the screen's activity from now on.
    if (engine::GameObject* room = screen->find_child("WorldRoom")) {
      room->transform().set_parent(nullptr, false);
      // Kept on the accessor because the room can no longer be found as a child of the screen once
      // it is detached.
      acc->world_root = room;
      room->set_active(screen->active_in_hierarchy());
    }
    m.smv_ns.task_overlays = acc->task_overlays ? &acc->task_overlays->game_object() : nullptr;
    m.smv_ns.tr_style_character_root =
        acc->tr_style_character_root ? &acc->tr_style_character_root->game_object() : nullptr;
    m.smv_ns.go_play = acc->go_play;
    // The pool ends up with at most one item, which the announcement reuses for each task. It
    // stays empty when the prefab or its panel root is missing, and the announcement then ends at
    // once.
    m.smv_ns.task_prefab_pool.clear();
    if (acc->prefab_new_task && acc->tr_new_task_panel_root) {
      if (engine::GameObject* item =
              engine::GameObject::instantiate(*acc->prefab_new_task, acc->tr_new_task_panel_root.get())) {
        item->set_name("NewTaskItem");
        item->set_active(false);
        m.smv_ns.task_prefab_pool.push_back(item);
      }
    }
    if (acc->img_flash) acc->img_flash->game_object().set_active(false);
  } else {
    Log::warning(std::string(TAG) + " the episode main screen has no Accessor_ScreenMeta: no room is drawn");
  }
  // Never shown on the meta screens, whichever of them opens first.
  HudItem::is_conditions_met(HudId::Button_Showroom, false, false);
  m.smv_ns.temp_sprite_return_buffer = {};
  m.smv_ns.num_sprites_in_temp_buffer = 0;
  m.smv_ns.episode_sprites.clear();
  // No episode's assets count as loaded yet, so the new-task announcement is held back until this
  // matches the id of the episode on screen.
  m.smv_ns.loaded_episode_assets = -1;
  // -1 stands for no task waiting to be announced.
  m.secv_ns.last_completed_task_id_for_popup_display = -1;
}

engine::Task MainScreenEpisodeMain::screen_episode_main_init_once() { co_return; }

engine::Task MainScreenEpisodeMain::screen_episode_main_init(Value) {
  Main& m = main();
  // The episode on screen wins, then the latest one in the save, and 0 is used when there is
  // neither.
  const int32_t id = m.smv_ns.epd ? m.smv_ns.epd->id : (m.ds.data ? m.ds.data->max_episode_id : 0);
  engine::Task load = m.screen_episode_load_episode_assets(id, false);
  // Awaited before the title and both rooms are updated, so that these run after the load has
  // finished. The episode is tested again below, since it may have been unset when the id was
  // picked.
  co_await load;
  if (Accessor_ScreenMeta* acc = smv_s.acc.get(); acc && m.smv_ns.epd) {
    if (engine::GameObject* title = acc->game_object().find_child("Root/Title/Text")) {
      if (auto* t = title->get_component<engine::Text>()) t->set_text(m.smv_ns.epd->name);
    }
  }
  m.screen_episode_design_update_screen();
  // The single argument is dont_play_idle, so false lets the style character start its idle.
  Util::call_func(m, "screen_episode_style_update_screen", Value::array({false}));
  const ScreenID prev = m.pv_ns.prev_screen_id;
  // Music is started only when coming from a puzzle or from launch. Arriving from another screen
  // leaves whatever is playing alone.
  if (prev == ScreenID::Puzzle || prev == ScreenID::Applaunch) m.main_sound_play_music(false);
  screen_episode_update_buttons();
  co_await engine::next_frame();
}

engine::Task MainScreenEpisodeMain::screen_episode_main_opened(Value) { co_await engine::next_frame(); }

void MainScreenEpisodeMain::screen_episode_main_on_focus() { screen_episode_update_buttons(); }

engine::Task MainScreenEpisodeMain::screen_episode_main_finit() {
  Main& m = main();
  const ScreenID next = m.pv_ns.next_screen_id;
  // Assets are dropped only when leaving for a puzzle or the showroom. Moving on to the design,
  // style or other screens keeps them loaded.
  if (next == ScreenID::Puzzle || next == ScreenID::Showroom) m.screen_episode_unload_assets();
  co_return;
}

engine::Task MainScreenEpisodeMain::screen_episode_main_back_clicked() {
  main().on_screen_meta_quit_clicked();
  co_return;
}

// ---------------------------------------------------------------- buttons

void MainScreenEpisodeMain::screen_episode_update_buttons() {
  const Main& m = main();
  // The screen on its way counts as well as the active one, so a refresh made during init, before
  // the screen is active, still goes through. On other screens the call does nothing.
  if (!is_episode_screen(m.pv_ns.active_screen_id) && !is_episode_screen(m.pv_ns.next_screen_id)) return;
  screen_episode_update_main_section_buttons(false);
  HudItem::is_conditions_met(HudId::Button_Showroom, false);
  screen_episode_update_endless_loop_button();
  screen_episode_update_player_tournament_button();
  screen_episode_update_team_tournament_button();
  screen_episode_update_daily_challenge_button();
  screen_episode_update_play_button();
}

void MainScreenEpisodeMain::screen_episode_update_main_section_buttons(bool play_unlock_anim) {
  Main& m = main();
  // Both sections start out closed and stay so when the episode has no progress record.
  SectionsOpen open;
  if (const Data::EpisodeData* p = progress_on_screen()) {
    open = screen_episode_sections_open(*m.smv_ns.epd, m.episode_get_active_tasks(), p->task_ids_completed);
  }
  const std::vector<engine::Toggle*> toggles = section_toggles();
  const auto apply = [&](size_t index, bool now, std::optional<bool>& remembered) {
    // With the switch missing or too short, only the state is remembered. A later call that does
    // find the toggle compares against it and plays the matching clip.
    if (index >= toggles.size()) {
      remembered = now;
      return;
    }
    engine::Toggle& toggle = *toggles[index];
    // The first call has nothing remembered and takes the toggle's own state as the old one. A
    // toggle set up as interactable whose section is open therefore plays no clip.
    const bool was = remembered.value_or(toggle.is_interactable());
    remembered = now;
    toggle.set_interactable(now);
    const std::string clip = screen_episode_section_clip(was, now, play_unlock_anim);
    if (clip.empty()) return;
    if (auto* player = toggle.game_object().get_component<engine::ClipPlayer>(); player && player->has(clip)) {
      player->play(clip);
    }
  };
  // Child 1 is the design section and child 2 the style section. Child 0 is never touched here, so
  // it stays as the scene set it. Changing the order of the toggles in the scene means changing
  // these indexes.
  apply(1, open.design, emv_ns.design_open);
  apply(2, open.style, emv_ns.style_open);
}

void MainScreenEpisodeMain::screen_episode_update_endless_loop_button() {
  const bool met = main().events_get_event_participation_data_if_state_is(MainScreenMetaButtons::EVENT_ENDLESS_LOOP,
                                                                          ALL_BUT_DELETE) != nullptr;
  HudItem::is_conditions_met(HudId::Endless_Loop, met);
  MonitorAndDisplayValues::refresh(MDV::Endless_Loop_Hud);
  MonitorAndDisplayValues::refresh(MDV::Endless_Loop_Score);
}

void MainScreenEpisodeMain::screen_episode_update_player_tournament_button() {
  const bool met = main().events_get_event_participation_data_if_state_is(
                       MainScreenMetaButtons::EVENT_PLAYER_TOURNAMENT, ALL_BUT_DELETE) != nullptr;
  HudItem::is_conditions_met(HudId::Player_Tournament, met);
  MonitorAndDisplayValues::refresh(MDV::Player_Tournament_Hud);
  MonitorAndDisplayValues::refresh(MDV::Player_Tournament_Score);
}

void MainScreenEpisodeMain::screen_episode_update_team_tournament_button() {
  const bool met = main().events_get_event_participation_data_if_state_is(MainScreenMetaButtons::EVENT_TEAM_TOURNAMENT,
                                                                          ALL_BUT_DELETE) != nullptr;
  HudItem::is_conditions_met(HudId::Team_Tournament, met);
  MonitorAndDisplayValues::refresh(MDV::Team_Tournament_Hud);
  MonitorAndDisplayValues::refresh(MDV::Team_Tournament_Score);
}

void MainScreenEpisodeMain::screen_episode_update_daily_challenge_button() {
  Main& m = main();
  bool met = false;
  if (m.ds.data && !m.ds.data->level_progress.empty()) {
    // A config read that throws is logged and leaves met at false, so the button counts as not
    // unlocked and the rest of the refresh goes on.
    try {
      // Compares the first level_progress entry with the configured level, inclusively: with a
      // configured level of 20, index 19 does not qualify and index 20 does.
      met = m.ds.data->level_progress.front().index >= m.ci("daily_challenge.ftux_level");
    } catch (const std::exception& e) {
      Log::error(std::string(TAG) + " daily challenge button: " + e.what());
    }
  }
  HudItem::is_conditions_met(HudId::Daily_Challenge, met);
}

void MainScreenEpisodeMain::screen_episode_update_play_button() {
  MonitorAndDisplayValues::refresh(MDV::Level_Difficulty);
}

// ---------------------------------------------------------------- new-task announcement

bool MainScreenEpisodeMain::priority_new_tasks_anim_should_show() {
  Main& m = main();
  if (!m.ds.data || !m.smv_ns.epd) return false;
  const int32_t id = m.smv_ns.epd->id;
  // Announces only for the latest episode, and only while its own assets are loaded, since the
  // item's icon comes from them. Looking at an older episode gives false.
  if (id != m.ds.data->max_episode_id || m.smv_ns.loaded_episode_assets != id) return false;
  const int32_t task = m.secv_ns.last_completed_task_id_for_popup_display;
  if (task == -1) return false;
  const Data::EpisodeData* p = progress_on_screen();
  return p && !screen_episode_new_task_ids(*m.smv_ns.epd, task, p->task_ids_completed).empty();
}

void MainScreenEpisodeMain::priority_new_tasks_anim_show() { screen_episode_play_new_tasks_anim(); }

int32_t MainScreenEpisodeMain::priority_new_tasks_anim_is_complete() {
  return static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::Closed);
}

void MainScreenEpisodeMain::screen_episode_play_new_tasks_anim() {
  Main& m = main();
  // The order matters. The old item is hidden and its list cleared, then the old coroutine is
  // stopped, then the new one is started. The pending id is cleared last because the new coroutine
  // reads it, and clearing it keeps the same task from being announced twice.
  screen_episode_reset_new_task_anims();
  m.smv_ns.new_task_anim_co.stop();
  m.smv_ns.new_task_anim_co = engine::Engine::current().scheduler().start(
      screen_episode_maybe_play_new_tasks_anim_co(), &m, "screen_episode_maybe_play_new_tasks_anim_co");
  m.secv_ns.last_completed_task_id_for_popup_display = -1;
}

engine::Task MainScreenEpisodeMain::screen_episode_maybe_play_new_tasks_anim_co() {
  Main& m = main();
  // Read before the show resets it.
  const int32_t task_id = m.secv_ns.last_completed_task_id_for_popup_display;
  const Data::EpisodeData* p = progress_on_screen();
  if (!p || m.smv_ns.task_prefab_pool.empty()) co_return;
  // A copy, because the loop runs over many frames and the episode on screen may change in
  // between.
  const EpisodeDefinition epd = *m.smv_ns.epd;
  // This list also steers the loop from outside: a reset that clears it ends the announcement
  // after the current item.
  emv_ns.announcing = screen_episode_new_task_ids(epd, task_id, p->task_ids_completed);
  while (!emv_ns.announcing.empty()) {
    const int32_t id = emv_ns.announcing.front();
    engine::GameObject* item = m.smv_ns.task_prefab_pool.front().get();
    if (!item) break;
    item->set_active(true);
    // The same item is shown for each task, so whatever its last clip did to position, rotation or
    // scale is undone first.
    item->transform().set_local_position({0, 0, 0});
    item->transform().set_local_rotation({0, 0, 0});
    item->transform().set_local_scale({1, 1, 1});
    if (auto* button = item->get_component_in_children<engine::Button>(true)) {
      // The item is reused, so without this each announcement would add a listener and one click
      // would open the popup several times.
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([&m] {
        m.popup_open(PopupID::Meta_Episode_Tasks, Value(), {},
                     std::string(enum_name(PopupID::New_Task_Popup_ONLY_FOR_ANALYTICS)));
      });
    }
    if (engine::GameObject* icon = item->find_child("Root/Icon")) {
      if (auto* image = icon->get_component<engine::UiImage>()) {
        // The icon is that of option 1: task 12 asks for "12-1-icon". The general tasks icon
        // stands in when no sprite is found.
        const auto sprite = m.screen_episode_load_episode_asset_task_thumbnail(std::to_string(id) + "-1-icon", false);
        image->sprite = sprite.value_or("hud/icon_tasks");
      }
    }
    if (engine::GameObject* label = item->find_child("Root/Name")) {
      if (auto* text = label->get_component<engine::Text>()) {
        const DecoTask* t = find_task(epd, id);
        text->set_text(t ? t->task_name : std::string());
      }
    }
    auto* anim = item->get_component<engine::ClipPlayer>();
    if (anim && anim->has(NEW_TASK_CLIP)) {
      anim->play(NEW_TASK_CLIP);
      while (anim && anim->is_playing()) co_await engine::next_frame();
    } else {
      // Without the clip the item is shown for a single frame, and the loop still yields instead
      // of running through all tasks at once.
      co_await engine::next_frame();
    }
    item->set_active(false);
    // The list is tested again because a reset may have emptied it during the waits above, and
    // erasing from an empty vector is undefined.
    if (!emv_ns.announcing.empty()) emv_ns.announcing.erase(emv_ns.announcing.begin());
    co_await engine::next_frame();
  }
}

void MainScreenEpisodeMain::screen_episode_reset_new_task_anims() {
  Main& m = main();
  // Emptying the list first lets a running announcement leave its loop when it resumes. The steps
  // after this each need an object that may not exist, so the list is cleared before the early
  // returns.
  emv_ns.announcing.clear();
  if (m.smv_ns.task_prefab_pool.empty()) return;
  if (engine::GameObject* item = m.smv_ns.task_prefab_pool.front().get()) item->set_active(false);
  Accessor_ScreenMeta* acc = smv_s.acc.get();
  if (!acc || !acc->anim_new_task_panel) return;
  acc->anim_new_task_panel->stop();
  if (!acc->clip_new_task_panel.empty() && acc->anim_new_task_panel->has(acc->clip_new_task_panel)) {
    acc->anim_new_task_panel->remove_clip(acc->clip_new_task_panel);
  }
}

// ---------------------------------------------------------------- the end of an episode

engine::Task MainScreenEpisodeMain::screen_episode_main_episode_complete_animation() {
  Main& m = main();
  if (!m.ds.data || !m.smv_ns.epd) co_return;
  emv_ns.completing = true;
  emv_ns.replayed.clear();
  const int32_t episode_id = m.ds.data->max_episode_id;
  const EpisodeDefinition* latest = m.episodes_get_epd(episode_id);
  // Copied because step 7 can start the next episode while this sequence still needs the finished
  // one. If the latest episode has no definition, the one on screen is used.
  const EpisodeDefinition epd = latest ? *latest : *m.smv_ns.epd;
  // Looks the record up by the id taken at the start, on each call, so it still finds the finished
  // episode after max_episode_id has moved on.
  const auto progress = [&m, episode_id]() -> Data::EpisodeData* {
    const auto it = m.ds.data->epd.find(episode_id);
    return it == m.ds.data->epd.end() ? nullptr : &it->second;
  };
  Accessor_ScreenMeta* acc = smv_s.acc.get();
  // 1
  m.input_disable_all();
  HudItem::apply_hvgd(m.pv_ns.hvgd_all_hidden, true);
  // Holds back other HUD changes while the sequence runs. It is paired with
  // allow_apply_hvgd_requests in step 11, and an exit added in between would have to lift it and
  // enable input again.
  HudItem::suppress_apply_hvgd_requests();
  co_await engine::wait_seconds(2.0);
  // 2
  engine::UiImage* flash = acc ? acc->img_flash.get() : nullptr;
  if (flash) {
    flash->game_object().set_active(true);
    flash->color = engine::Color::white();
  }
  Util::haptic(Util::HapticFeedbackType::High_Intensity);
  m.main_sound_music_fadeout(false, 0);
  const int32_t sound_index = episode_id == 1 ? 1 : 0;
  engine::tweens::delayed_call(
      0.01, [&m, sound_index] { m.main_sound_play_sfx(SoundID::Meta_Episode_Complete, sound_index, 0); });
  // The replay list starts with task 0, option 1 in place of the first saved record, which is why
  // the loop in step 5 begins at index 1.
  CompletionList replay{{.task_id = 0, .option_id = 1}};
  clear_task_overlays();
  m.secv_ns.last_modified_task_id_for_prepare_scene = 0;
  m.secv_ns.last_modified_task_is_install_for_prepare_scene = false;
  // The redraw is lazy and needs this flag, so it is set before each call here and in the loop
  // below.
  m.smv_ns.design_is_dirty = true;
  m.screen_episode_design_update_screen(replay, true, {});
  co_await engine::wait_seconds(0.5);
  // 3
  if (flash) {
    bool faded = false;
    engine::tweens::value(1.0f, 0.0f, 1.0, [flash](float a) { flash->color.a = a; })->on_complete([&faded] {
      faded = true;
    });
    while (!faded) co_await engine::next_frame();
    flash->game_object().set_active(false);
  }
  // 4
  const CompletionList done = progress() ? progress()->task_ids_completed : CompletionList{};
  const int32_t n = screen_episode_replay_count(epd, done);
  const double per_task = screen_episode_replay_seconds_per_task(episode_id, n);
  // 5
  for (size_t i = 1; i < done.size(); ++i) {
    const DecoTask* t = find_task(epd, done[i].task_id);
    if (!t || t->type == DecoTask::Type::Style || t->type == DecoTask::Type::Episode_Complete) continue;
    // The list grows by one record per pass and the whole of it is handed to the redraw. After two
    // replayed tasks it holds task 0 and those two.
    replay.push_back(done[i]);
    emv_ns.replayed.push_back(t->id);
    std::vector<std::string> custom;
    if (engine::GameObject* overlays = m.smv_ns.task_overlays.get()) {
      // Runs from the last child to the first because destroying a group shifts the ones after it.
      // With three children it visits 2, 1 and 0, and the test before the decrement keeps the
      // unsigned index from wrapping.
      for (size_t c = overlays->child_count(); c-- > 0;) {
        engine::GameObject* group = overlays->child(c);
        auto* player = group->get_component_in_children<engine::ClipPlayer>(true);
        engine::GameObject* parent = player && player->game_object().transform().parent()
                                         ? &player->game_object().transform().parent()->game_object()
                                         : nullptr;
        // A group is kept when the object above its clip player has "Custom" in its name, and its
        // own name is passed on as having a custom animation. Other groups are destroyed and drawn
        // again by the redraw below.
        if (parent && parent->name().find("Custom") != std::string::npos) {
          custom.push_back(group->name());
        } else {
          engine::GameObject::destroy_now(group);
        }
      }
    }
    m.smv_ns.design_is_dirty = true;
    m.secv_ns.last_modified_task_id_for_prepare_scene = t->id;
    m.secv_ns.last_modified_task_is_install_for_prepare_scene = false;
    m.screen_episode_design_update_screen(replay, true, custom);
    Util::haptic(Util::HapticFeedbackType::Low_Intensity);
    if (per_task > 0) co_await engine::wait_seconds(per_task);
  }
  // 6
  co_await engine::wait_seconds(1.0);
  // 7: one forced write holds the reward, the completion and the next episode.
  bool offer_next = false;
  {
    Datastore::WriteHold hold(m.ds);
    if (const auto pack = m.episode_progress_reward_pack(episode_id, 2)) {
      auto items = m.reward_execute_pack(*pack, RewardId::Episode_Complete_Box, GameCurrency::Coin, 1, 0,
                                         GameCurrency::Coin, true);
      m.reward_add_pending(RewardId::Episode_Complete_Box, MainEpisodes::episode_progress_stage_config_name(2),
                           std::move(items), false);
    } else {
      Log::warning(std::string(TAG) + " episode " + std::to_string(episode_id) + " has no completion reward");
    }
    if (Data::EpisodeData* p = progress()) {
      for (const DecoTask& t : epd.tasks) {
        if (t.type != DecoTask::Type::Episode_Complete) continue;
        // The completion may already be recorded, and the test avoids a second record for the same
        // task. Only the first Episode_Complete task is handled, since the loop breaks after it.
        if (!is_done(p->task_ids_completed, t.id)) p->task_ids_completed.push_back({.task_id = t.id, .option_id = 1});
        m.analytics_message_task_completed(Data::LevelProgressType::Core, episode_id, t.id);
        break;
      }
    }
    // Comes after the reward and the completion record, as it may move the save on to the next
    // episode. The forced save follows while the hold is still in scope.
    screen_episode_episode_completed();
    m.ds.save(true);
  }
  m.main_sound_music_fadein(false);
  offer_next = m.popup_meta_episode_tasks_should_add_next_event_task();
  HudItem::show_hide(HudId::Panel_EpisodeTasks_Progress, true);
  // 8
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  // 9
  HudItem* panel = HudItem::get(HudId::Panel_EpisodeTasks_Progress);
  engine::CanvasGroup* panel_group = nullptr;
  if (panel) {
    if (engine::GameObject* fx = panel->game_object().find_child("Root/FX")) fx->set_active(false);
    engine::GameObject* stage = panel->game_object().find_child("Root/Stages/Stage2");
    // Without a Stage2 object the panel's Root serves as the reference for the reward's scale and
    // position.
    if (!stage) stage = panel->game_object().find_child("Root");
    if (stage) {
      m.grv_ns.ref_scale = stage->transform().lossy_scale();
      m.grv_ns.ref_position = stage->transform().position();
      // Only the stage itself is hidden. Switching off Root would take the whole panel with it.
      if (stage->name() != "Root") stage->set_active(false);
    }
    panel_group = panel->game_object().get_component_in_children<engine::CanvasGroup>(true);
  }
  m.generic_rewards_execute(RewardId::Episode_Complete_Box, false, true, {}, std::nullopt, {});
  // The panel is made transparent as well as hidden, and step 11 sets the alpha back to 1. Without
  // that the panel would stay invisible the next time it is shown.
  if (panel_group) panel_group->alpha = 0;
  HudItem::show_hide(HudId::Panel_EpisodeTasks_Progress, false);
  // 10
  while (m.grv_ns.in_progress) co_await engine::next_frame();
  // 11
  if (panel_group) panel_group->alpha = 1;
  HudItem::allow_apply_hvgd_requests();
  // Exactly one of the two follows: the tasks popup is opened directly, or the priority popups are
  // enabled again.
  if (offer_next) {
    m.popup_open(PopupID::Meta_Episode_Tasks, Value(), {}, std::string());
  } else {
    m.popup_priority_enable();
  }
  emv_ns.completing = false;
  // Input has been off since step 1 and comes back last, after the HUD and popups are settled.
  m.input_enable_all();
}

void MainScreenEpisodeMain::screen_episode_episode_completed() {
  Main& m = main();
  if (!m.ds.data) return;
  m.analytics_message_meta_episode_completed(Data::LevelProgressType::Core);
  const int32_t latest = m.ds.data->max_episode_id;
  // The next episode starts only if the asset bundles reach that far. With a bundle maximum of 6,
  // finishing 5 starts 6, while finishing 6 only writes the log line.
  if (latest < m.asset_bundle_get_max_episode_id()) {
    m.screen_episode_episode_started(latest + 1);
  } else {
    Log::info(std::string(TAG) + " episode " + std::to_string(latest) + " was the last one available");
  }
}

void MainScreenEpisodeMain::screen_main_mhub_cinematic_close_listener(const std::string& message_id) {
  Main& m = main();
  if (!m.smv_ns.epd) return;
  // The id joins episode and cinematic with an underscore, so episode 3 with opening cinematic 7
  // gives "3_7". Closing any other cinematic leaves the intro flag as it was.
  const std::string opening =
      std::to_string(m.smv_ns.epd->id) + "_" + std::to_string(m.smv_ns.epd->opening_cinematic_id);
  if (message_id == opening) m.smv_ns.should_show_episode_intro = true;
}

// ---------------------------------------------------------------- state

void MainScreenEpisodeMain::screen_episode_main_state_json(Value& episode) {
  const Main& m = main();
  Value buttons = Value::object();
  if (HudItem::manager && is_episode_screen(m.pv_ns.active_screen_id)) {
    for (const HudItem* item : HudItem::manager->mdata.items) {
      // Lists only items that are both shown and visible. The manager has an entry of its own in
      // the list and is left out.
      if (!item || item->ID == HudId::HUD_MANAGER || !item->is_shown() || !item->is_visible) continue;
      // Prefers the root rect for the position and falls back to the item's own; an item with
      // neither is not listed.
      const engine::RectTransform* rt = item->rt_root ? item->rt_root.get() : item->rt.get();
      if (!rt) continue;
      const auto p = rt->transform().position();
      buttons[std::string(enum_name(item->ID))] =
          Value::array({static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))});
    }
  }
  episode["buttons"] = std::move(buttons);
  Value announcing = Value::array();
  for (const int32_t id : emv_ns.announcing) announcing.push_back(id);
  episode["announcing"] = std::move(announcing);
  episode["completing"] = emv_ns.completing;
}

// ---------------------------------------------------------------- by name

namespace {

using M = MainScreenEpisodeMain;

// R and A are deduced from the member pointer, so a handler's signature is written only once. The
// wrapper calls the member on the Main it is given, which works because Main derives from this
// class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (M::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

void MainScreenEpisodeMain::register_screen_episode_main_calls(CallRegistry<Main>& calls) {
  add_call(calls, "screen_episode_main_init_once_helper", &M::screen_episode_main_init_once_helper);
  add_call(calls, "screen_episode_main_init_once", &M::screen_episode_main_init_once);
  add_call(calls, "screen_episode_main_init", &M::screen_episode_main_init);
  add_call(calls, "screen_episode_main_opened", &M::screen_episode_main_opened);
  add_call(calls, "screen_episode_main_on_focus", &M::screen_episode_main_on_focus);
  add_call(calls, "screen_episode_main_finit", &M::screen_episode_main_finit);
  add_call(calls, "screen_episode_main_back_clicked", &M::screen_episode_main_back_clicked);
  add_call(calls, "screen_episode_update_buttons", &M::screen_episode_update_buttons);
  add_call(calls, "screen_episode_update_episode_related_buttons", &M::screen_episode_update_episode_related_buttons);
  add_call(calls, "priority_new_tasks_anim_should_show", &M::priority_new_tasks_anim_should_show);
  add_call(calls, "priority_new_tasks_anim_show", &M::priority_new_tasks_anim_show);
  add_call(calls, "priority_new_tasks_anim_is_complete", &M::priority_new_tasks_anim_is_complete);
  add_call(calls, "screen_episode_main_episode_complete_animation", &M::screen_episode_main_episode_complete_animation);
  calls.add_function<void, Value>(
      "screen_main_mhub_cinematic_close_listener", std::function<void(Main&, Value)>([](Main& m, Value id) {
        // A value that is not a string becomes an empty message id. That matches no opening
        // cinematic, whose id contains at least the underscore, so the call has no effect.
        m.screen_main_mhub_cinematic_close_listener(id.is_string() ? id.get<std::string>() : std::string());
      }));
}

// ---------------------------------------------------------------- scene components

void register_meta_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_ScreenMeta>();
  registry.add<NewTaskPanelHelper>();
  registry.add<Accessor_DecorationSelection>();
  // The components are registered either way; the schema is optional and only describes their
  // properties and references for templates.
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare(
      {"Accessor_ScreenMeta",
       {{"clip_new_task_panel", K::Text}},
       {"go_play", "dialogue", "task_overlays", "anim_new_task_panel", "tr_new_task_panel_root", "prefab_new_task",
        "tr_zoom_root", "tr_zoom_root_style", "tr_style_character_root", "tr_install_effect_root", "img_flash"},
       {},
       {}});
  schema->declare({"NewTaskPanelHelper", {}, {}, {}, {}});
  schema->declare({"Accessor_DecorationSelection", {}, {}, {}, {}});
}

}  // namespace Tovu

// Hides the item and clears the announcement list when the panel is switched off, so that a
// half-shown task does not reappear with it. Main may not exist at that point, hence the test.
void NewTaskPanelHelper::on_disable() {
  if (Tovu::Main* m = Tovu::Main::instance) m->screen_episode_reset_new_task_anims();
}
