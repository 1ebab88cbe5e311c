/*
 * Drives the episode list popup, the episode intro and a few small popups, and registers their
 * handlers by name. The list is rebuilt on each preparation as one thumbnail per episode with the
 * endless loop last, and that order ties child index to episode id throughout. Selecting a
 * thumbnail switches its toggle, whose listener starts the coroutine that fills the detail panel;
 * the Go and back buttons lead into the coroutine that enters an episode. A non-zero
 * prev_episode_id marks an opening after a finished episode: it changes the looks and triggers the
 * celebration, which resets it. Coroutines that turn input off must turn it on again on each way
 * out.
 */
#include "meta/main_popup_meta.h"

#include <algorithm>

#include "core/animation_helper.h"
#include "core/sprite_renderer_jpeg_mapper.h"
#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/main.h"
#include "meta/accessor_episode_tasks.h"
#include "shell/hud_item.h"

namespace Tovu {

using engine::Log;

// A static downcast: it is valid only because this object is always the base part of a Main. A
// free-standing MainPopupMeta must not call it.
Main& MainPopupMeta::main() { return static_cast<Main&>(*this); }
const Main& MainPopupMeta::main() const { return static_cast<const Main&>(*this); }

namespace {

// Null for an id beyond the canvas list as well as for an empty entry, so callers need a single
// test.
engine::GameObject* popup_canvas(const Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  return index < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[index].get() : nullptr;
}

// Accepts a null root and a path that leads nowhere, and returns null for both.
engine::Button* button_at(engine::GameObject* root, std::string_view path) {
  engine::GameObject* go = root ? root->find_child(path) : nullptr;
  return go ? go->get_component<engine::Button>() : nullptr;
}

// Hands a coroutine to the engine's scheduler with Main as its owner and returns without waiting
// for it. With no current engine the task is dropped and its body is not driven on.
void start_task(Main& m, engine::Task task, const char* name) {
  if (engine::Engine* e = engine::Engine::current_or_null()) e->scheduler().start(std::move(task), &m, name);
}

constexpr const char* THUMBNAILS = "Root/Thumbnails";
constexpr const char* THUMBNAIL_PREFAB = "Root/Prefabs/Thumbnail";
constexpr const char* DETAIL = "Root/Detail";
// Measured at the thumbnail's natural size; it shrinks along with the thumbnails when the row is
// scaled.
constexpr float THUMBNAIL_GAP = 8;

}  // namespace

engine::GameObject* MainPopupMeta::list_canvas() const { return popup_canvas(main(), PopupID::Meta_Episodes); }

// ---------------------------------------------------------------- episode list

void MainPopupMeta::popup_meta_episodes_init_once() {
  engine::GameObject* canvas = list_canvas();
  pmev_ns.root = canvas;
  if (!canvas) return;
  // The Go buttons of the three looks share one handler. It reads the selected id at the time of
  // the click, so the listeners need no update when the selection changes.
  for (const char* path : {"Root/Detail/Go_Completed", "Root/Detail/Go_InProgress", "Root/Detail/Go_Locked"}) {
    if (engine::Button* b = button_at(canvas, path)) {
      b->on_click.remove_all_listeners();
      b->on_click.add_listener([this] { on_popup_meta_episode_go_clicked(); });
    }
  }
}

// data carries the finished episode as a negative number, or is null for a plain opening. With -3,
// prev_episode_id and active_episode_id_on_open both become 3. With null, prev_episode_id is 0 and
// the active episode is the current one. Another type is logged and treated like null.
void MainPopupMeta::popup_meta_episodes_prepare(Value data) {
  Main& m = main();
  if (!pmev_ns.root) popup_meta_episodes_init_once();
  // 1
  pmev_ns.prev_episode_id = 0;
  // The loaded episode's definition comes first, then the highest episode of the save, then 1 when
  // there is no save data.
  const int32_t current = m.smv_ns.epd ? m.smv_ns.epd->id : (m.ds.data ? m.ds.data->max_episode_id : 1);
  int32_t v = 0;
  if (data.is_number_integer()) {
    v = data.get<int32_t>();
  } else if (!data.is_null()) {
    Log::warning(std::string(TAG) + " episode list data is not an integer; none taken");
  }
  pmev_ns.prev_episode_id = -v;
  pmev_ns.active_episode_id_on_open = v != 0 ? -v : current;
  Log::info(std::string(TAG) +
            " pmev_ns.active_episode_id_on_open: " + std::to_string(pmev_ns.active_episode_id_on_open));
  // 2
  if (HudItem* back = HudItem::get(HudId::Back)) {
    if (auto* button = back->game_object().get_component_in_children<engine::Button>(true)) {
      button->on_click.remove_all_listeners();
      // Going back enters the episode that was active on opening instead of merely closing the
      // list. Input goes off here, and the entering coroutine turns it on again. The id is read at
      // the click, not captured.
      button->on_click.add_listener([this] {
        main().input_disable_all();
        on_popup_meta_episodes_enter_clicked(pmev_ns.active_episode_id_on_open);
      });
    }
  }
  // 3
  engine::GameObject* root = pmev_ns.root.get();
  engine::GameObject* container = root ? root->find_child(THUMBNAILS) : nullptr;
  engine::GameObject* prefab = root ? root->find_child(THUMBNAIL_PREFAB) : nullptr;
  if (!container || !prefab) {
    Log::error(std::string(TAG) + " error: the episode list has no thumbnails container or template");
    return;
  }
  if (auto* group = container->get_component<engine::ToggleGroup>()) group->set_all_off(false);
  // Removes the last child until none is left. This ends only because destroy_now detaches the
  // object at once; a deferred destruction would leave the count unchanged and the loop running.
  while (container->transform().child_count() > 0) {
    engine::GameObject::destroy_now(
        &container->transform().child(container->transform().child_count() - 1)->game_object());
  }
  // 4
  const int32_t max_id = std::max(m.asset_bundle_get_max_episode_id(), 1);
  // Creation order matters: episode id sits at child index id - 1 and the loop after the last
  // episode. Selection, the celebration and the state dump all count on it. At least one episode
  // thumbnail is made, even if the manifest reports none.
  for (int32_t id = 1; id <= max_id; ++id) {
    engine::GameObject* go = engine::GameObject::instantiate(*prefab, &container->transform());
    go->set_active(true);
    go->set_name("Episode_" + std::to_string(id));
    popup_meta_episodes_prepare_thumbnail_button(*go, m.episodes_get_epd(id));
  }
  engine::GameObject* loop = engine::GameObject::instantiate(*prefab, &container->transform());
  loop->set_active(true);
  loop->set_name("EndlessLoop");
  // A null definition is how the endless loop is told from an episode.
  popup_meta_episodes_prepare_thumbnail_button(*loop, nullptr);
  // A row centred on the container, a thumbnail's width plus a gap apart; a longer
  // manifest shrinks the thumbnails so that the row still fits.
  const size_t count = container->transform().child_count();
  float row_w = 0;
  if (auto* c = container->get_component<engine::RectTransform>()) row_w = c->size_delta().x;
  for (size_t i = 0; i < count; ++i) {
    if (auto* r = container->transform().child(i)->game_object().get_component<engine::RectTransform>()) {
      const float w = r->size_delta().x;
      // The last thumbnail has no gap after it. Six thumbnails 92 wide need 6 * 100 - 8 = 592; in
      // a row of 296 the scale is 0.5 and the step 50, so x runs from -125 to 125 and the outer
      // edges meet the row's ends at 148. A row that fits, or a container of unknown width, keeps
      // scale 1.
      const float natural = static_cast<float>(count) * (w + THUMBNAIL_GAP) - THUMBNAIL_GAP;
      const float scale = row_w > 0 && natural > row_w ? row_w / natural : 1.0f;
      r->transform().set_local_scale({scale, scale, 1});
      const float step = (w + THUMBNAIL_GAP) * scale;
      r->set_anchored_position({(static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * step, 0});
    }
  }
  // 5
  const int32_t latest = m.ds.data ? m.ds.data->max_episode_id : 1;
  // Id to index: after finishing episode 3 the thumbnail at index 2 is selected, otherwise that of
  // the latest episode. It has to come last, as the selection needs the thumbnails and their
  // listeners.
  popup_meta_episodes_select((pmev_ns.prev_episode_id != 0 ? pmev_ns.prev_episode_id : latest) - 1);
}

// Selects by child index, not by episode id. Returns false, with nothing changed, when the
// container is missing, the index is out of range or the child has no toggle.
bool MainPopupMeta::popup_meta_episodes_select(int32_t index) {
  engine::GameObject* root = pmev_ns.root.get();
  engine::GameObject* container = root ? root->find_child(THUMBNAILS) : nullptr;
  if (!container || index < 0 || static_cast<size_t>(index) >= container->transform().child_count()) return false;
  auto* toggle =
      container->transform().child(static_cast<size_t>(index))->game_object().get_component<engine::Toggle>();
  if (!toggle) return false;
  // Switched off first, so that switching on is a real change and the listener refills the detail
  // panel even for the thumbnail already selected.
  if (toggle->is_on()) toggle->set_is_on(false, false);
  toggle->set_is_on(true, true);
  return true;
}

// Sets up one copy of the template; ed is null for the endless loop. The object must already sit
// under the container, because the toggle group is found through its parent.
void MainPopupMeta::popup_meta_episodes_prepare_thumbnail_button(engine::GameObject& go, const EpisodeDefinition* ed) {
  Main& m = main();
  engine::GameObject* container = go.transform().parent() ? &go.transform().parent()->game_object() : nullptr;
  auto* toggle = go.get_component<engine::Toggle>();
  if (toggle && container) {
    if (auto* group = container->get_component<engine::ToggleGroup>()) toggle->set_group(group);
    toggle->on_value_changed.remove_all_listeners();
    const int32_t id = ed ? ed->id : -1;
    // A selection change also reports the toggle that goes off; only the one going on may load
    // content. The id is captured by value, with -1 for the loop, so the listener does not depend
    // on ed later.
    toggle->on_value_changed.add_listener([this, id](bool on) {
      if (on) start_task(main(), popup_meta_episodes_prepare_content_co(id), "popup_meta_episodes_prepare_content_co");
    });
  }
  const std::string base = ed ? "_GameData/Episodes/" + std::to_string(ed->id) : "_GameData/Episodes/EndlessLoop";
  if (engine::GameObject* icon = go.find_child("Icon")) {
    if (auto* mapper = icon->get_component<SpriteRenderer_JpegMapper>())
      mapper->update_image(base + "/Icons/thumbnail");
  }
  const int32_t latest = m.ds.data ? m.ds.data->max_episode_id : 1;
  // An episode is locked when its id lies above the highest one reached: at 3, episode 4 is locked
  // and 3 is not. The loop is never locked here.
  const bool locked = ed && latest < ed->id;
  if (auto* anim = go.get_component<engine::ClipPlayer>()) {
    const char* clip = locked ? "Button_Reset_Locked" : "Button_Reset_Unlocked";
    if (anim->has(clip)) Util::anim_sample_zero(*anim, clip);
  }
  if (engine::GameObject* name = go.find_child("Name")) {
    if (auto* t = name->get_component<engine::Text>()) {
      t->set_text(ed && !ed->name.empty() ? ed->name : std::string(ENDLESS_LOOP_NAME));
    }
  }
}

// Picks the clip that gives the detail panel its look; -1 is the endless loop. An episode below
// the latest one counts as completed without asking, and only the latest itself is checked with
// episode_is_complete.
std::string MainPopupMeta::popup_meta_episodes_look(int32_t e) const {
  const Main& m = main();
  if (e == -1) {
    const bool active =
        m.ds.data && std::any_of(m.ds.data->event_participations.begin(), m.ds.data->event_participations.end(),
                                 [](const auto& p) { return p.event_type_id == 4; });
    return std::string("PopupReset_Episode_EndlessLoop_") + (active ? "Active" : "Passive");
  }
  const int32_t latest = m.ds.data ? m.ds.data->max_episode_id : 1;
  // Has to come before the comparisons with latest. After finishing episode 3 with the save
  // already at 4, episode 4 must still look locked until its unlock clip has played. Once the
  // celebration resets prev_episode_id to 0, the same id falls through to the ordinary rules.
  if (pmev_ns.prev_episode_id != 0 && e == pmev_ns.prev_episode_id + 1) return "PopupReset_Episode_Locked";
  if (e < latest) return "PopupReset_Episode_Completed";
  if (e > latest) return "PopupReset_Episode_Locked";
  return m.episode_is_complete(e) ? "PopupReset_Episode_Completed" : "PopupReset_Episode_InProgress";
}

// Fills the detail panel for one thumbnail in two steps: the texts at once, the look and picture a
// frame later. Started by the toggle listener, so several runs may follow each other closely.
engine::Task MainPopupMeta::popup_meta_episodes_prepare_content_co(int32_t episode_id) {
  Main& m = main();
  Log::info(std::string(TAG) + " pmev_ns.popup_meta_episodes_prepare_content_co: " + std::to_string(episode_id));
  engine::Ref<engine::GameObject> root = pmev_ns.root;
  if (!root) co_return;
  // Stored before the wait, so a Go click in the very next frame already uses the new selection.
  pmev_ns.selected_episode_id = episode_id;
  engine::GameObject* detail = root->find_child(DETAIL);
  if (episode_id != -1) {
    if (const EpisodeDefinition* ed = m.episodes_get_epd(episode_id)) {
      if (engine::GameObject* n = root->find_child("Root/Detail/Name")) {
        if (auto* t = n->get_component<engine::Text>()) t->set_text(ed->name);
      }
      if (engine::GameObject* d = root->find_child("Root/Detail/Desc")) {
        if (auto* t = d->get_component<engine::Text>()) t->set_text(ed->description);
      }
    }
  } else if (engine::GameObject* n = root->find_child("Root/Detail/Name")) {
    if (auto* t = n->get_component<engine::Text>()) t->set_text(ENDLESS_LOOP_NAME);
  }
  co_await engine::next_frame();
  // The popup may have been destroyed during the frame that passed. For the same reason the detail
  // object is looked up again instead of reusing the earlier pointer.
  if (!root) co_return;
  // The result is not used; the call is made for its effect on the tasks progress panel. The
  // closing handler makes the same call with true as its second argument.
  HudItem::is_conditions_met(HudId::Panel_EpisodeTasks_Progress, false, true);
  pmev_ns.look = popup_meta_episodes_look(episode_id);
  detail = root->find_child(DETAIL);
  // A clip the panel does not have leaves the previous look standing, though pmev_ns.look already
  // names the new one.
  if (auto* anim = detail ? detail->get_component<engine::ClipPlayer>() : nullptr; anim && anim->has(pmev_ns.look)) {
    Util::anim_sample_zero(*anim, pmev_ns.look);
  }
  const std::string picture = episode_id == -1 ? std::string("_GameData/Episodes/EndlessLoop/Icons/messy")
                                               : "_GameData/Episodes/" + std::to_string(episode_id) + "/Icons/messy";
  if (engine::GameObject* pic = root->find_child("Root/Detail/Picture")) {
    if (auto* mapper = pic->get_component<SpriteRenderer_JpegMapper>()) mapper->update_image(picture);
  }
}

void MainPopupMeta::on_popup_meta_episode_go_clicked() {
  // Blocks a second click while the entry runs; the coroutine started below gives input back.
  main().input_disable_all();
  on_popup_meta_episodes_enter_clicked(pmev_ns.selected_episode_id);
}

void MainPopupMeta::on_popup_meta_episodes_enter_clicked(int32_t episode_id) {
  Log::info(std::string(TAG) + " pmev_ns.on_popup_meta_episodes_enter_clicked: " + std::to_string(episode_id));
  start_task(main(), on_popup_meta_episodes_enter_clicked_co(episode_id, {}),
             "on_popup_meta_episodes_enter_clicked_co");
}

// Enters an episode, or the endless loop for -1. The caller must have turned input off, as each of
// the three ways out turns it on once. cb runs for a loaded or newly loaded episode, but not for
// the loop. entries_started and entries_ended are equal when no entry is under way.
engine::Task MainPopupMeta::on_popup_meta_episodes_enter_clicked_co(int32_t episode_id, std::function<void()> cb) {
  Main& m = main();
  ++pmsv_ns.entries_started;
  // 1
  if (episode_id == -1) {
    m.input_enable_all();
    m.popup_kill_all_but_top();
    m.popup_close_top();
    m.on_screen_meta_play_helper();
    ++pmsv_ns.entries_ended;
    co_return;
  }
  // 2
  m.secv_ns.last_completed_task_id_for_popup_display = -1;
  // The episode's assets are already in memory, so closing the list is all that is needed.
  if (episode_id == m.smv_ns.loaded_episode_assets) {
    m.popup_close_top();
    if (cb) cb();
    m.input_enable_all();
    ++pmsv_ns.entries_ended;
    co_return;
  }
  // 3
  m.popup_priority_disable();
  m.main_sound_play_sfx(SoundID::Meta_Episode_Change, -1, 0.01f);
  const AssetBundleManifest abm = m.asset_bundle_get_episode_ab_manifest(episode_id);
  const bool present = m.asset_bundle_is_present(abm);
  if (present) {
    // The callback writes to a local by reference. That is valid because the loop below keeps the
    // coroutine, and with it the local, alive until the callback has run.
    bool shown = false;
    m.main_loading_show(
        [&shown] { shown = true; }, ScreenID::Episode_Main,
        episode_id == 2 ? MainScreen::ShowLoadingReason::Episode_2 : MainScreen::ShowLoadingReason::None);
    while (!shown) co_await engine::next_frame();
  }
  // The loading cover is up by now when the bundle is present. The load below waits until the
  // popup queue and the open list are both empty, so no popup is still closing while the episode
  // is replaced.
  m.popup_kill_all_but_top();
  m.popup_close_top();
  // 4
  while (!m.pv_ns.popup_open_close_queue.empty() || !m.pv_ns.open_popups.empty()) co_await engine::next_frame();
  {
    // The assets come before the screen, since both branches below show the episode just loaded.
    engine::Task load = m.screen_episode_load_episode_assets(episode_id, false);
    co_await load;
  }
  // 5
  if (m.pv_ns.active_screen_id != ScreenID::Episode_Main) {
    m.popup_switch_to_screen(ScreenID::Episode_Main, false, false, false);
    // One frame passes before is_screen_switching is polled, which gives the requested switch time
    // to begin. When the episode screen is already active no switch is made and the screen is
    // initialised directly.
    co_await engine::next_frame();
    while (m.pv_ns.is_screen_switching) co_await engine::next_frame();
  } else {
    engine::Task init = m.screen_episode_main_init(Value());
    co_await init;
  }
  // 6
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  // Applied only after a running refresh has ended, so that refresh cannot undo it.
  HudItem::apply_hvgd(m.pv_ns.hvgd_all_hidden, false);
  // 7
  if (present) {
    // Tests the value taken before the load, not a fresh one: the load may have made the bundle
    // present, and a cover that was not shown must not be hidden.
    bool hidden = false;
    m.main_loading_hide(0, [&hidden] { hidden = true; });
    while (!hidden) co_await engine::next_frame();
  }
  m.popup_priority_enable();
  if (cb) cb();
  m.input_enable_all();
  ++pmsv_ns.entries_ended;
}

engine::Task MainPopupMeta::popup_meta_episodes_opened(Value) {
  // Only an opening after a finished episode celebrates. The celebration is awaited, so the opened
  // step ends after it and not before.
  if (pmev_ns.prev_episode_id != 0) {
    engine::Task celebration = popup_meta_episodes_complete_episode_co();
    co_await celebration;
  }
}

// Starts the same celebration without waiting for it, for callers that are not coroutines.
void MainPopupMeta::popup_meta_episodes_complete_episode() {
  start_task(main(), popup_meta_episodes_complete_episode_co(), "popup_meta_episodes_complete_episode_co");
}

// Plays the finished episode's completion, moves the selection to the next thumbnail and plays its
// unlocking, with input off throughout. prev_episode_id must be non-zero on entry.
engine::Task MainPopupMeta::popup_meta_episodes_complete_episode_co() {
  Main& m = main();
  // Copied, so the steps below keep their episode whatever happens to the field during the waits.
  const int32_t p = pmev_ns.prev_episode_id;
  engine::Ref<engine::GameObject> root = pmev_ns.root;
  engine::GameObject* detail = root ? root->find_child(DETAIL) : nullptr;
  engine::Ref<engine::ClipPlayer> anim(detail ? detail->get_component<engine::ClipPlayer>() : nullptr);
  // Captures nothing and takes its arguments by value, so the coroutine's frame owns all it needs.
  // A missing player or clip ends it at once, and a player destroyed during the clip ends the
  // wait.
  auto play_and_wait = [](engine::Ref<engine::ClipPlayer> a, std::string clip) -> engine::Task {
    if (!a || !a->has(clip)) co_return;
    a->play(clip);
    while (a && a->is_playing(clip)) co_await engine::next_frame();
  };
  // 1
  m.input_disable_all();
  // Index p - 1 is the finished episode and index p the one after it: for p = 3 they are episodes
  // 3 and 4.
  popup_meta_episodes_select(p - 1);
  {
    engine::Task t = play_and_wait(anim, "EpisodePopup_Complete");
    co_await t;
  }
  co_await engine::wait_seconds(1);
  // 2
  popup_meta_episodes_select(p);
  co_await engine::wait_seconds(1);
  // 3
  engine::GameObject* container = root ? root->find_child(THUMBNAILS) : nullptr;
  // The container holds all episodes plus the loop. With 5 episodes there are 6 children, so after
  // p = 5 the count equals p + 1 and the thumbnail just selected is the endless loop, which has
  // its own unlock clip.
  const bool next_is_loop = container && container->transform().child_count() == static_cast<size_t>(p + 1);
  {
    engine::Task t = play_and_wait(anim, next_is_loop ? "EpisodePopup_Unlock_EndlessLoop" : "EpisodePopup_Unlock");
    co_await t;
  }
  // 4
  pmev_ns.prev_episode_id = 0;
  m.input_enable_all();
}

void MainPopupMeta::popup_meta_episodes_closed() {
  HudItem::is_conditions_met(HudId::Panel_EpisodeTasks_Progress, true, true);
  Util::gc(true);
}

void MainPopupMeta::on_popup_meta_episodes_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

// A read-only picture of the list for inspection. Without a container the thumbnails array is
// empty, while the other entries are still written.
Value MainPopupMeta::popup_meta_episodes_state_json() const {
  Value out = Value::object();
  out["selected"] = pmev_ns.selected_episode_id;
  out["look"] = pmev_ns.look;
  Value thumbs = Value::array();
  const Main& m = main();
  const int32_t latest = m.ds.data ? m.ds.data->max_episode_id : 1;
  engine::GameObject* root = pmev_ns.root.get();
  engine::GameObject* container = root ? root->find_child(THUMBNAILS) : nullptr;
  if (container) {
    for (size_t i = 0; i < container->transform().child_count(); ++i) {
      engine::GameObject& go = container->transform().child(i)->game_object();
      const bool loop = go.name() == "EndlessLoop";
      // Ids are rebuilt from the child order set in the preparation; the loop is recognised by its
      // object name and reported as -1.
      const int32_t id = loop ? -1 : static_cast<int32_t>(i) + 1;
      Value t = Value::object();
      t["id"] = id;
      t["locked"] = !loop && latest < id;
      const engine::Vec3 p = go.transform().position();
      t["at"] = Value::array({p.x, p.y});
      thumbs.push_back(std::move(t));
    }
  }
  out["thumbnails"] = std::move(thumbs);
  // The visible Go button is derived from the look and stays empty until a look has been chosen.
  std::string go_name;
  if (pmev_ns.look == "PopupReset_Episode_Completed") go_name = "Go_Completed";
  if (pmev_ns.look == "PopupReset_Episode_InProgress") go_name = "Go_InProgress";
  if (pmev_ns.look == "PopupReset_Episode_Locked") go_name = "Go_Locked";
  // A prefix test, so the active and the passive loop both map to Go_Play.
  if (pmev_ns.look.rfind("PopupReset_Episode_EndlessLoop_", 0) == 0) go_name = "Go_Play";
  out["go"] = go_name;
  return out;
}

// ---------------------------------------------------------------- episode intro

std::string MainPopupMeta::screen_episode_load_episode_intro_image_name(int32_t index) {
  Main& m = main();
  const int32_t current = m.smv_ns.epd ? m.smv_ns.epd->id : 0;
  const std::string name = "EpIntro_" + std::to_string(current) + "_" + std::to_string(index);
  // A bundle that is not remote needs the full path in the episode's folder, a remote one the bare
  // name. For episode 3 and index 1 that is _GameData/Episodes/3/IntroImages/EpIntro_3_1 against
  // EpIntro_3_1. The folder follows the loaded assets, the name the current definition.
  if (m.smv_ns.loaded_abm.loc != AssetBundleLocation::Remote) {
    return "_GameData/Episodes/" + std::to_string(m.smv_ns.loaded_episode_assets) + "/IntroImages/" + name;
  }
  return name;
}

void MainPopupMeta::popup_episode_intro_prepare() {
  Main& m = main();
  engine::GameObject* canvas = popup_canvas(m, PopupID::Episode_Intro);
  auto* acc = canvas ? canvas->get_component_in_children<Accessor_PopupEpisodeIntro>(true) : nullptr;
  if (!acc || !m.smv_ns.epd) return;
  const auto& texts = m.smv_ns.epd->intro_card_texts;
  // The cards drive the loop, not the texts: surplus texts are ignored, and a card without one is
  // logged and keeps what it showed before.
  for (size_t k = 0; k < acc->txt_intro_cards.size(); ++k) {
    if (!acc->txt_intro_cards[k]) continue;
    if (k < texts.size()) {
      acc->txt_intro_cards[k]->set_text(texts[k]);
    } else {
      Log::error(std::string(TAG) + " error: episode " + std::to_string(m.smv_ns.epd->id) + " has no intro text " +
                 std::to_string(k));
    }
  }
  for (size_t k = 0; k < acc->intro_images.size(); ++k) {
    if (!acc->intro_images[k]) continue;
    if (auto* mapper = acc->intro_images[k]->game_object().get_component<SpriteRenderer_JpegMapper>()) {
      // Image names count from 1 while the slots count from 0.
      mapper->update_image(screen_episode_load_episode_intro_image_name(static_cast<int32_t>(k) + 1));
    }
  }
}

bool MainPopupMeta::priority_episode_intro_should_show() { return main().smv_ns.should_show_episode_intro; }

void MainPopupMeta::priority_episode_intro_show() {
  // Shown once per opening scene: the flag would otherwise offer it at every quiet moment.
  main().smv_ns.should_show_episode_intro = false;
  main().popup_open(PopupID::Episode_Intro);
}

// Complete means that no popup at all is open or queued, so another popup following the intro also
// keeps this at 0.
int32_t MainPopupMeta::priority_episode_intro_is_complete() {
  const auto& pv = main().pv_ns;
  return pv.popup_open_close_queue.empty() && pv.open_popups.empty() ? 1 : 0;
}

void MainPopupMeta::on_popup_episode_intro_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

// ---------------------------------------------------------------- small popups

void MainPopupMeta::on_popup_meta_not_enough_coins_close_clicked() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  // Declining leads back to the tasks popup. The close is requested first, so that it applies to
  // this popup and not to the one being opened.
  m.popup_open(PopupID::Meta_Episode_Tasks);
}

void MainPopupMeta::on_popup_meta_not_enough_coins_play_clicked() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  m.on_screen_meta_play_helper();
}

void MainPopupMeta::on_popup_meta_not_enough_money_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// Closes the popup and starts play only once popups, screen switch and display refresh have all
// come to rest. Input and display requests are held back from the click until then.
void MainPopupMeta::on_popup_meta_not_enough_money_play_clicked() {
  Main& m = main();
  m.input_disable_all();
  HudItem::suppress_apply_hvgd_requests();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  // Main is passed as a parameter and not captured: the lambda object dies when this method
  // returns, while the coroutine runs on, and captures would die with the lambda.
  auto body = [](Main& mm) -> engine::Task {
    while (!mm.pv_ns.open_popups.empty() || !mm.pv_ns.popup_open_close_queue.empty() || mm.pv_ns.is_screen_switching ||
           HudItem::is_refresh_in_progress()) {
      co_await engine::next_frame();
    }
    // Released before play starts, so that the display requests made by the play helper are not
    // held back too.
    HudItem::allow_apply_hvgd_requests();
    mm.on_screen_meta_play_helper();
    mm.input_enable_all();
  };
  start_task(m, body(m), "on_popup_meta_not_enough_money_play_clicked");
}

void MainPopupMeta::on_popup_meta_quit_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }
void MainPopupMeta::on_popup_meta_quit_continue_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

void MainPopupMeta::on_popup_meta_quit_quit_clicked() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  // Written before the run loop ends: nothing waits for a later save.
  if (m.ds.data) m.ds.save(true);
  Log::info(std::string(TAG) + " quit asked for by the player");
  // Only raises a flag and ends nothing itself, so it is set last, after the save.
  pmsv_ns.quit_requested = true;
}

// ---------------------------------------------------------------- registry

namespace {

// Return and parameter types are deduced from the member pointer, so the registered signature
// follows the method: popup_meta_episodes_prepare gives void with one Value. Const methods do not
// match this form and would need an overload.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupMeta::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

// Registers a name that does nothing, so that a lookup by that name still finds a function.
void nothing(CallRegistry<Main>& calls, const char* name) {
  calls.add_function<void>(name, std::function<void(Main&)>([](Main&) {}));
}

}  // namespace

// The strings are the keys under which the handlers are found. Renaming a method is harmless here
// as long as its string stays; changing a string cuts off whoever calls by it.
void MainPopupMeta::register_popup_meta_calls(CallRegistry<Main>& calls) {
  using F = MainPopupMeta;
  add_call(calls, "popup_meta_episodes_init_once", &F::popup_meta_episodes_init_once);
  add_call(calls, "popup_meta_episodes_prepare", &F::popup_meta_episodes_prepare);
  add_call(calls, "popup_meta_episodes_opened", &F::popup_meta_episodes_opened);
  add_call(calls, "popup_meta_episodes_closed", &F::popup_meta_episodes_closed);
  add_call(calls, "popup_meta_episodes_complete_episode", &F::popup_meta_episodes_complete_episode);
  add_call(calls, "on_popup_meta_episodes_close_clicked", &F::on_popup_meta_episodes_close_clicked);
  add_call(calls, "on_popup_meta_episode_go_clicked", &F::on_popup_meta_episode_go_clicked);
  add_call(calls, "popup_episode_intro_prepare", &F::popup_episode_intro_prepare);
  add_call(calls, "on_popup_episode_intro_close_clicked", &F::on_popup_episode_intro_close_clicked);
  add_call(calls, "priority_episode_intro_should_show", &F::priority_episode_intro_should_show);
  add_call(calls, "priority_episode_intro_show", &F::priority_episode_intro_show);
  add_call(calls, "priority_episode_intro_is_complete", &F::priority_episode_intro_is_complete);
  // These popups have no setup of their own, but their init and prepare names are registered all
  // the same.
  for (const char* name : {"popup_meta_not_enough_coins_init_once", "popup_meta_not_enough_coins_prepare",
                           "popup_meta_not_enough_money_init_once", "popup_meta_not_enough_money_prepare",
                           "popup_meta_quit_init_once", "popup_meta_quit_prepare"}) {
    nothing(calls, name);
  }
  add_call(calls, "on_popup_meta_not_enough_coins_close_clicked", &F::on_popup_meta_not_enough_coins_close_clicked);
  add_call(calls, "on_popup_meta_not_enough_coins_play_clicked", &F::on_popup_meta_not_enough_coins_play_clicked);
  add_call(calls, "on_popup_meta_not_enough_money_close_clicked", &F::on_popup_meta_not_enough_money_close_clicked);
  add_call(calls, "on_popup_meta_not_enough_money_play_clicked", &F::on_popup_meta_not_enough_money_play_clicked);
  add_call(calls, "on_popup_meta_quit_close_clicked", &F::on_popup_meta_quit_close_clicked);
  add_call(calls, "on_popup_meta_quit_continue_clicked", &F::on_popup_meta_quit_continue_clicked);
  add_call(calls, "on_popup_meta_quit_quit_clicked", &F::on_popup_meta_quit_quit_clicked);
}

}  // namespace Tovu
