/*
 * Turns a list of completed decoration tasks into what the design room and the style room show,
 * and runs the screens of both. The design redraw keeps one object per task under the overlays
 * object, named task id, hyphen, option id, and compares those names with the list to decide what
 * stays, goes or is built. The style redraw turns the same kind of list into skin names and puts
 * them on the character as one composed skin. Each redraw does nothing until its dirty flag is
 * set, and the design redraw also reads the last modified task from secv_ns to choose what
 * animates. Screen handlers are registered by name and load the assets before they configure and
 * draw a room.
 */
#include "meta/main_screen_episode_design.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/main.h"
#include "meta/accessor_screen_meta.h"
#include "shell/hud_item.h"

namespace Tovu {

using DecoTask = EpisodeDefinition::Task;

// An unchecked downcast: it holds only while this object is the base part of a Main. A
// free-standing MainScreenEpisodeDesign would make these calls undefined behaviour.
Main& MainScreenEpisodeDesign::main() { return static_cast<Main&>(*this); }
const Main& MainScreenEpisodeDesign::main() const { return static_cast<const Main&>(*this); }

namespace {

// The result points into epd.tasks, so it lasts only while that definition and its vector stay
// unchanged. Null means the id is unknown, which callers treat as a record to skip.
const DecoTask* find_task(const EpisodeDefinition& epd, int32_t id) {
  for (const auto& t : epd.tasks) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// Sheet positions are room pixels; the world has 100 pixels to the unit.
constexpr float PIXELS_PER_UNIT = 100.0f;
constexpr const char* ROOM_LAYER = "Background";

// "12-3" gives "12", so groups of one task match whatever their option. A name without a hyphen
// comes back whole, because substr accepts npos as the length.
std::string leading_id(const std::string& name) { return name.substr(0, name.find('-')); }

// Sets the start alpha at once, so a piece fading in does not show fully for a frame before its
// tween begins. The tweens hold a Ref and check it, because a redraw can destroy the renderer
// while they run. They share the id TWEEN_UPDATE, by which the next redraw stops them. The colour
// becomes white, whatever tint was there.
void fade(engine::GameObject& root, float from, float to) {
  for (engine::SpriteRenderer* sr : root.get_components_in_children<engine::SpriteRenderer>(true)) {
    engine::Ref<engine::SpriteRenderer> ref(sr);
    sr->color = engine::Color{1, 1, 1, from};
    engine::tweens::value(from, to, MainScreenEpisodeDesign::FADE_SECONDS, [ref](float a) {
      if (engine::SpriteRenderer* r = ref.get()) r->color = engine::Color{1, 1, 1, a};
    })->set_id(MainScreenEpisodeDesign::TWEEN_UPDATE);
  }
}

}  // namespace

// Reduces an object name to the form remove_images is compared with. "Custom_lamp (Clone)" loses
// both marks and then its space, which leaves "lamp". Entries of remove_images must therefore hold
// no spaces or marks, or they match nothing.
std::string MainScreenEpisodeDesign::screen_episode_design_piece_key(std::string name) {
  for (const char* part : {"(Clone)", "(Custom)", "Custom_"}) {
    for (size_t at = name.find(part); at != std::string::npos; at = name.find(part)) {
      name.erase(at, std::char_traits<char>::length(part));
    }
  }
  // The parameter is unsigned char because isspace is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
  return name;
}

// Redraws from the saved list. It does not set the dirty flag itself, so when the flag is clear
// this only switches which room is visible. With no saved list the pieces stay as they are.
void MainScreenEpisodeDesign::screen_episode_design_update_screen() {
  Main& m = main();
  screen_episode_show_room();
  if (CompletionList* saved = m.screen_episode_common_saved_list()) {
    const CompletionList copy = *saved;
    screen_episode_design_update_screen(copy, false, {});
  }
}

// Returns how long the animations it started last: FADE_SECONDS if a piece fades or a group drops,
// else 0. List order matters, since the remove_images of a record hide pieces that earlier records
// have put up.
float MainScreenEpisodeDesign::screen_episode_design_update_screen(
    const CompletionList& completed_task_ids, bool for_episode_complete,
    const std::vector<std::string>& tasks_with_custom_anim) {
  Main& m = main();
  auto& smv = m.smv_ns;
  auto& secv = m.secv_ns;
  // 1
  // Without a room (no meta screen) the flag waits for one.
  engine::GameObject* overlays = smv.task_overlays.get();
  if (!smv.design_is_dirty || !overlays || !smv.epd) return 0;
  // Cleared only past the check, so a call made before the room or the definition exists does not
  // use up the request.
  smv.design_is_dirty = false;
  float seconds = 0;
  const EpisodeDefinition& epd = *smv.epd;
  // 2
  engine::tweens::kill(TWEEN_UPDATE);
  // 3: animated pieces go unless they came from custom templates.
  for (engine::ClipPlayer* player : overlays->get_components_in_children<engine::ClipPlayer>(false)) {
    engine::GameObject& g = player->game_object();
    engine::Transform* parent = g.transform().parent();
    // The mark comes from the name given to custom pieces further down, such as "lamp (Custom)". A
    // player is spared when it sits on such a piece or directly below it; deeper ones are not
    // recognised.
    const bool custom = g.name().find("Custom") != std::string::npos ||
                        (parent && parent->game_object().name().find("Custom") != std::string::npos);
    if (!custom && &g != overlays) engine::GameObject::destroy_now(&g);
  }
  // Handler names inside a template are looked up in the call registry and called with a null
  // argument.
  engine::HandlerLookup handlers;
  handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
  handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
  const int32_t modified = secv.last_modified_task_id_for_prepare_scene;
  const bool install = secv.last_modified_task_is_install_for_prepare_scene;
  // 4
  for (const auto& record : completed_task_ids) {
    // A saved record whose task is not in this definition draws nothing and hides nothing.
    const DecoTask* t = find_task(epd, record.task_id);
    if (!t) continue;
    const bool is_modified = t->id == modified;
    // 4.1
    if (!t->remove_images.empty()) {
      // Removal runs before this record's own group is built, so it cannot hide the pieces built
      // for it in this pass. Pieces of any group can be hit, not just those of one task.
      for (size_t gi = 0; gi < overlays->child_count(); ++gi) {
        engine::GameObject* group = overlays->child(gi);
        for (size_t ci = 0; ci < group->child_count(); ++ci) {
          engine::GameObject* piece = group->child(ci);
          const std::string key = screen_episode_design_piece_key(piece->name());
          if (std::find(t->remove_images.begin(), t->remove_images.end(), key) == t->remove_images.end()) continue;
          // Only a piece that is still active fades out. Fading one that is already hidden would
          // start a tween nobody sees and lengthen the returned time.
          if (is_modified && piece->active_self()) {
            fade(*piece, 1, 0);
            seconds = std::max(seconds, FADE_SECONDS);
          } else {
            piece->set_active(false);
          }
        }
      }
    }
    // 4.2
    const std::string name = std::to_string(t->id) + "-" + std::to_string(record.option_id);
    bool drawn = false;
    for (size_t gi = 0; gi < overlays->child_count(); ++gi) {
      engine::GameObject* group = overlays->child(gi);
      const bool takes_part = !for_episode_complete ||
                              std::find(tasks_with_custom_anim.begin(), tasks_with_custom_anim.end(), group->name()) !=
                                  tasks_with_custom_anim.end();
      if (!takes_part) continue;
      // An exact name match means the option is already drawn. The modified task is still rebuilt
      // when it has several options, so that its animation can play on new pieces; with a single
      // option the existing group is kept.
      if (group->name() == name && (!is_modified || t->num_options == 1)) {
        drawn = true;
        break;
      }
      // Same task, but another option or a rebuild: for record 12 with option 2, an existing
      // "12-1" fails the test above, has the leading id "12" and is destroyed. The loop must stop
      // here, because the destruction shifts the child indices it walks over.
      if (leading_id(group->name()) == std::to_string(t->id)) {
        engine::GameObject::destroy_now(group);
        break;
      }
    }
    if (drawn) continue;
    // 4.3, 4.4
    engine::GameObject* group = engine::GameObject::create(name, &overlays->transform());
    // Only the modified task animates. A first installation follows the install flags and a later
    // change of option the edit flags, so one task can drop in when bought and merely fade when
    // edited.
    const bool fades = is_modified && (install ? t->install_fade : t->edit_fade);
    const bool drops = is_modified && (install ? t->install_drop : t->edit_drop);
    // 4.5
    for (int32_t side = 0; side < NUM_SIDES; ++side) {
      // The result arrives in a buffer and a count kept in smv_ns, so the entries of one side have
      // to be used before the lookup for the next side.
      m.screen_episode_find_episode_visual(t->id, record.option_id, side);
      for (int32_t i = 0; i < smv.num_sprites_in_temp_buffer; ++i) {
        const auto& entry = smv.temp_sprite_return_buffer[static_cast<size_t>(i)];
        if (!entry.spr) continue;
        const std::string& piece_name = entry.spr->name;
        engine::GameObject* piece = nullptr;
        // A custom template wins over the plain one of the same sprite name. The "(Custom)" suffix
        // has to stay: it protects animated pieces from the clean-up at the start of the next
        // redraw, and the piece key strips it again for remove_images.
        if (auto custom = m.screen_episode_load_episode_asset_prefab("Custom_" + piece_name)) {
          piece = custom->instantiate(&group->transform(), handlers);
          if (piece) piece->set_name(piece_name + " (Custom)");
        } else if (auto plain = m.screen_episode_load_episode_asset_prefab(piece_name)) {
          piece = plain->instantiate(&group->transform(), handlers);
          if (piece) piece->set_name(piece_name);
        }
        // Also tells a template that failed to instantiate from one that worked; after a failure
        // the sheet sprite below takes its place.
        if (piece) {
          // For a template the entry's z becomes depth in the group, with x and y at the group's
          // origin. For a bare sheet sprite the same number becomes the order in the layer
          // instead.
          piece->transform().set_local_position({0, 0, static_cast<float>(entry.z)});
        } else {
          // No template: the sheet sprite itself, where the sheet puts it.
          piece = engine::GameObject::create(piece_name, &group->transform());
          auto* sr = piece->add_component<engine::SpriteRenderer>();
          sr->set_sprite(entry.spr->sprite);
          sr->sorting_layer = ROOM_LAYER;
          sr->order_in_layer = entry.z;
          // Pixels to units: a sheet position of (250, -120) becomes (2.5, -1.2). Depth stays 0
          // because order_in_layer does the sorting here.
          piece->transform().set_local_position(
              {entry.spr->position.x / PIXELS_PER_UNIT, entry.spr->position.y / PIXELS_PER_UNIT, 0});
        }
        if (fades) {
          fade(*piece, 0, 1);
          seconds = std::max(seconds, FADE_SECONDS);
        }
      }
    }
    // 4.6
    if (group->child_count() == 0) {
      // An empty group must not remain: its name would match on the next redraw and the option
      // would count as drawn without showing anything.
      engine::GameObject::destroy_now(group);
      continue;
    }
    // The whole group falls as one, from DROP_HEIGHT pixels converted to units down to y 0, with x
    // and z kept. It can run together with the fades of its pieces, and since both last
    // FADE_SECONDS the returned time does not add up.
    if (drops) {
      const auto p = group->transform().local_position();
      group->transform().set_local_position({p.x, DROP_HEIGHT / PIXELS_PER_UNIT, p.z});
      engine::tweens::move_local(group->transform(), {p.x, 0, p.z}, FADE_SECONDS)
          ->set_ease("EaseOutBounce")
          .set_id(TWEEN_DROP);
      seconds = std::max(seconds, FADE_SECONDS);
    }
  }
  // 5
  secv.last_modified_task_id_for_prepare_scene = 0;
  // Both values serve one redraw. Left set, they would make the next redraw animate the same task
  // again; an early return above leaves them for the redraw that does run.
  secv.last_modified_task_is_install_for_prepare_scene = false;
  return seconds;
}

// ---------------------------------------------------------------- style room

std::vector<std::string> MainScreenEpisodeDesign::screen_episode_style_skin_names(const engine::SkeletonData& data,
                                                                                  const EpisodeDefinition& epd,
                                                                                  const CompletionList& list) {
  // Begins with the default skins and then applies the style records in list order. For episode 3,
  // task 7, option 2 the default "3_7_0" goes and "3_7_2" is added at the end. Only names found in
  // skin_order are added, so an option without a skin leaves its part with neither.
  std::vector<std::string> skins;
  const auto take_off = [&skins](const std::string& name) {
    skins.erase(std::remove(skins.begin(), skins.end(), name), skins.end());
  };
  for (const std::string& name : data.skin_order) {
    // The length test comes first because size() - 2 would wrap around for a shorter name.
    if (name.size() >= 2 && name.compare(name.size() - 2, 2, "_0") == 0) skins.push_back(name);
  }
  const std::string episode = std::to_string(epd.id) + "_";
  for (const auto& r : list) {
    const DecoTask* t = find_task(epd, r.task_id);
    if (!t || t->type != DecoTask::Type::Style) continue;
    const std::string part = episode + std::to_string(t->id) + "_";
    take_off(part + "0");
    for (const std::string& name : data.skin_order) {
      if (name == part + std::to_string(r.option_id)) skins.push_back(name);
      // Runs after the push above, so a task that lists its own chosen skin here loses it again. A
      // skin taken off can return only if a later record chooses it.
      if (std::find(t->remove_skins.begin(), t->remove_skins.end(), name) != t->remove_skins.end()) take_off(name);
    }
  }
  return skins;
}

engine::Skeleton* MainScreenEpisodeDesign::screen_episode_style_skeleton() const {
  engine::GameObject* g = main().smv_ns.style_character_skeleton.get();
  return g ? g->get_component_in_children<engine::Skeleton>(true) : nullptr;
}

// Dresses the given skeleton, which need not be the one in the room, and keeps the names in
// style_skins for the state output. That list therefore describes the last skeleton dressed.
// Without a skeleton or a definition both the skin and the list stay as they were.
void MainScreenEpisodeDesign::screen_episode_set_character_skin(engine::Skeleton* skeleton,
                                                                const CompletionList& completed_task_ids) {
  Main& m = main();
  if (!skeleton || !m.smv_ns.epd) return;
  const engine::SkeletonData& data = skeleton->data();
  std::vector<const engine::SkeletonSkin*> parts;
  sdv_ns.style_skins = screen_episode_style_skin_names(data, *m.smv_ns.epd, completed_task_ids);
  for (const std::string& name : sdv_ns.style_skins) parts.push_back(data.find_skin(name));
  skeleton->set_skin(engine::Skeleton::compose(STYLE_SKIN, parts));
  // Changing the skin alone can leave slots with attachments from the previous one; going back to
  // the setup pose makes them resolve through the new skin.
  skeleton->set_slots_to_setup_pose();
}

// Without a saved list the character gets an empty one, which means the default "_0" skins.
void MainScreenEpisodeDesign::screen_episode_set_character_skin_to_current(engine::Skeleton* skeleton) {
  Main& m = main();
  const CompletionList* saved = m.screen_episode_common_saved_list();
  screen_episode_set_character_skin(skeleton, saved ? *saved : CompletionList{});
}

// Returns 0 because a skin changes at once, so a caller that waits for the redraw has no animation
// to wait for.
float MainScreenEpisodeDesign::screen_episode_style_update_screen(const CompletionList& completed_task_ids) {
  Main& m = main();
  if (!m.smv_ns.style_is_dirty) return 0;
  m.smv_ns.style_is_dirty = false;
  screen_episode_set_character_skin(screen_episode_style_skeleton(), completed_task_ids);
  return 0;
}

// Unlike the design counterpart, a missing saved list still leads to a redraw, with the default
// skins. The idle starts even when the dirty flag was clear, unless the caller asks for none.
void MainScreenEpisodeDesign::screen_episode_style_update_screen(bool dont_play_idle) {
  Main& m = main();
  screen_episode_show_room();
  const CompletionList* saved = m.screen_episode_common_saved_list();
  const CompletionList copy = saved ? *saved : CompletionList{};
  screen_episode_style_update_screen(copy);
  if (!dont_play_idle) screen_episode_style_play_idle();
}

void MainScreenEpisodeDesign::screen_episode_style_play_idle() {
  Main& m = main();
  engine::Skeleton* skeleton = screen_episode_style_skeleton();
  if (!skeleton || !m.smv_ns.epd) return;
  const std::string idle = m.cinematic_chr_get_anim_name(m.smv_ns.epd->style_character_name, std::string("F_Idle"));
  m.skeleton_play_anim(skeleton, idle, true, 0, -1, false, false, false, 1.0f, -1);
}

void MainScreenEpisodeDesign::screen_episode_style_override_anim(const std::string& chr_name,
                                                                 const std::string& old_anim_name,
                                                                 const std::string& override_anim_name) {
  Main& m = main();
  if (!m.ds.data || !m.smv_ns.epd) return;
  // Indexing may have just created the episode's entry, so the id is written each time. A second
  // override for the same character and animation replaces the first.
  Data::EpisodeData& p = m.ds.data->epd[m.smv_ns.epd->id];
  p.id = m.smv_ns.epd->id;
  p.character_anim_overrides[chr_name][old_anim_name] = override_anim_name;
  m.ds.save(false);
}

// Keeps input off while the character reacts to the chosen option. No path returns early, so the
// disable at the top is matched by the enable at the end.
engine::Task MainScreenEpisodeDesign::on_screen_episode_style_select_ok_clicked() {
  Main& m = main();
  m.input_disable_all();
  // Started as a task of its own and not awaited, so the zoom and the character's reaction run at
  // the same time. Input comes back after the reaction, whether or not the zoom has finished.
  engine::Engine::current().scheduler().start(m.screen_episode_common_select_maybe_zoom_out(), &m, "style zoom out");
  const DecoTask task = m.secv_ns.decoration_select_task;
  // Shared ownership keeps the entry readable during the wait, even after the skeleton has let go
  // of it. The wait ends with the first full play or when the entry ends early; without the second
  // test an interrupted animation would leave input off for good.
  std::shared_ptr<engine::TrackEntry> post;
  if (engine::Skeleton* skeleton = screen_episode_style_skeleton(); skeleton && m.smv_ns.epd) {
    post = m.skeleton_play_anim(skeleton, task.post_character_animation, false, 0, -1, false, false, false, 1.0f, -1);
    // The idle is requested only when the reaction really started; otherwise whatever the skeleton
    // is playing goes on.
    if (post) {
      const std::string idle = m.cinematic_chr_get_anim_name(m.smv_ns.epd->style_character_name, std::string("F_Idle"));
      m.skeleton_play_anim(skeleton, idle, true, 0, 0, false, false, false, 1.0f, -1);
    }
  }
  // A skeleton without the animation plays nothing: the wait ends at once.
  while (post && post->completions == 0 && !post->ended) co_await engine::next_frame();
  m.input_enable_all();
}

// ---------------------------------------------------------------- room screens

void MainScreenEpisodeDesign::screen_episode_rooms_share_main_screen() {
  // Makes the four room and selection screens use the object and canvas of Episode_Main, so moving
  // between them keeps the same room. A repeated call changes nothing, since the slots already
  // hold the shared object. Without Episode_Main the screens keep their own.
  auto& v = main().main_vars_s;
  const auto at = [](ScreenID id) { return static_cast<size_t>(id); };
  engine::GameObject* shared = v.screens[at(ScreenID::Episode_Main)].get();
  if (!shared) return;
  for (const ScreenID id : {ScreenID::Episode_Design, ScreenID::Episode_Style, ScreenID::Episode_Design_Select,
                            ScreenID::Episode_Style_Select}) {
    engine::GameObject* own = v.screens[at(id)].get();
    if (own == shared) continue;
    if (own) engine::GameObject::destroy(own);
    v.screens[at(id)] = shared;
    v.screen_canvases[at(id)] = v.screen_canvases[at(ScreenID::Episode_Main)];
  }
}

void MainScreenEpisodeDesign::screen_episode_show_room() {
  Main& m = main();
  Accessor_ScreenMeta* acc = m.smv_s.acc.get();
  if (!acc) return;
  const auto& pv = m.pv_ns;
  // During a switch the target screen counts, so the right room is up before the switch ends. A
  // cinematic belongs to neither room by its id and follows its current setting; other screens
  // show the design room.
  const ScreenID s = pv.is_screen_switching ? pv.next_screen_id : pv.active_screen_id;
  const bool style = s == ScreenID::Episode_Style || s == ScreenID::Episode_Style_Select ||
                     (s == ScreenID::Cinematic && m.cv_ns.cur_setting == DecoTask::Type::Style);
  if (engine::Transform* t = acc->tr_zoom_root.get()) t->game_object().set_active(!style);
  if (engine::Transform* t = acc->tr_zoom_root_style.get()) t->game_object().set_active(style);
}

// Loading is awaited first because the configuration and both redraws work on the loaded episode.
// With no definition yet the id comes from max_episode_id, or is 0 without save data.
engine::Task MainScreenEpisodeDesign::screen_episode_room_init(bool style) {
  Main& m = main();
  const int32_t id = m.smv_ns.epd ? m.smv_ns.epd->id : (m.ds.data ? m.ds.data->max_episode_id : 0);
  engine::Task load = m.screen_episode_load_episode_assets(id, false);
  co_await load;
  const ScreenID prev = m.pv_ns.prev_screen_id;
  // Music is started only on arrival from these two screens; coming from others, what is playing
  // is left alone.
  if (prev == ScreenID::Puzzle || prev == ScreenID::Applaunch) m.main_sound_play_music(false);
  if (style) {
    m.screen_episode_style_configure_common();
  } else {
    m.screen_episode_design_configure_common();
  }
  m.screen_episode_update_buttons();
  // Both rooms are redrawn whichever one opens, each subject to its own dirty flag. Which of them
  // is visible depends on the screen being switched to, not on the style argument.
  screen_episode_design_update_screen();
  screen_episode_style_update_screen(false);
}

// Serves both opening and regaining focus, so the pins are prepared again each time; closing the
// room or losing focus has hidden them.
engine::Task MainScreenEpisodeDesign::screen_episode_common_opened() {
  Main& m = main();
  screen_episode_show_room();
  m.screen_episode_common_decoration_selection_prepare_buttons(true);
  if (engine::ClipPlayer* anim = m.secv_ns.anim_decorationselect.get();
      anim && !m.secv_ns.suppress_decoration_select_anim && anim->has("Button_Edit_Open")) {
    anim->play("Button_Edit_Open");
  }
  co_await engine::next_frame();
}

engine::Task MainScreenEpisodeDesign::screen_episode_room_finit() {
  Main& m = main();
  if (engine::ClipPlayer* anim = m.secv_ns.anim_decorationselect.get();
      anim && !m.secv_ns.suppress_decoration_select_anim && anim->has("Button_Edit_Close")) {
    anim->play("Button_Edit_Close");
  }
  // The pins belong to the room screens: the screens after them share the object.
  if (engine::GameObject* pins = m.secv_ns.go_decorationselect.get()) {
    for (size_t i = 0; i < pins->child_count(); ++i) pins->child(i)->set_active(false);
  }
  // The assets are dropped only on the way to these two screens. Elsewhere they stay loaded, so
  // the selection screens and a return to the room find the pieces in place.
  const ScreenID next = m.pv_ns.next_screen_id;
  if (next == ScreenID::Puzzle || next == ScreenID::Showroom) m.screen_episode_unload_assets();
  // Nothing is awaited, but this statement is what makes the function a coroutine; the work is
  // done in one go once the task runs.
  co_return;
}

// ---------------------------------------------------------------- state

namespace {

// Toggles below the group object that belong to another group are left out. The order of the
// result matters, because the state output names the tabs by position.
std::vector<engine::Toggle*> main_section_toggles() {
  std::vector<engine::Toggle*> out;
  HudItem* item = HudItem::get(HudId::Switch_Main_Sections);
  auto* group = item ? item->game_object().get_component_in_children<engine::ToggleGroup>(true) : nullptr;
  if (!group) return out;
  for (engine::Toggle* t : group->game_object().get_components_in_children<engine::Toggle>(true)) {
    if (t->group() == group) out.push_back(t);
  }
  return out;
}

}  // namespace

// Fills the episode's part of the state from live objects: group names such as "12-2" are read
// from the scene, not from the saved list, so a preview shows up here too.
void MainScreenEpisodeDesign::screen_episode_design_state_json(Value& episode) {
  Main& m = main();
  Value groups = Value::array();
  if (engine::GameObject* overlays = m.smv_ns.task_overlays.get()) {
    for (size_t i = 0; i < overlays->child_count(); ++i) groups.push_back(overlays->child(i)->name());
  }
  episode["design_room"] = std::move(groups);
  Value skins = Value::array();
  for (const std::string& s : sdv_ns.style_skins) skins.push_back(s);
  episode["style_skins"] = std::move(skins);
  static constexpr const char* SECTIONS[] = {"Main", "Design", "Style"};
  Value sections = Value::array();
  Value toggles = Value::array();
  const std::vector<engine::Toggle*> tabs = main_section_toggles();
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Lists just the tabs that can be used, so its positions do not line up with the tabs. The
    // toggles array below keeps one entry per tab, null for a hidden one. A tab beyond the three
    // names appears only there.
    if (tabs[i]->is_interactable() && i < std::size(SECTIONS)) sections.push_back(SECTIONS[i]);
    toggles.push_back(tabs[i]->game_object().active_in_hierarchy()
                          ? MainScreenEpisodeCommon::layout_point(tabs[i]->game_object())
                          : nullptr);
  }
  episode["sections"] = std::move(sections);
  episode["section_toggles"] = std::move(toggles);
  Value pins = Value::object();
  if (engine::GameObject* root = m.secv_ns.go_decorationselect.get(); root && root->active_in_hierarchy()) {
    for (size_t i = 0; i < root->child_count(); ++i) {
      engine::GameObject* pin = root->child(i);
      engine::GameObject* button = pin->find_child("Root/Root2/Button");
      // rfind with position 0 tests for a prefix only. A visible pin "Button_Edit_12" that has its
      // button is stored under the key "12"; other children of the object are passed over.
      if (!pin->active_in_hierarchy() || !button || pin->name().rfind("Button_Edit_", 0) != 0) continue;
      pins[pin->name().substr(std::char_traits<char>::length("Button_Edit_"))] =
          MainScreenEpisodeCommon::layout_point(*button);
    }
  }
  episode["pins"] = std::move(pins);
}

void MainScreenEpisodeDesign::register_screen_episode_design_calls(CallRegistry<Main>& calls) {
  calls.add_function<void>("screen_episode_design_update_screen",
                           std::function<void(Main&)>([](Main& m) { m.screen_episode_design_update_screen(); }));
  calls.add_function<void, bool>("screen_episode_style_update_screen",
                                 std::function<void(Main&, bool)>([](Main& m, bool dont_play_idle) {
                                   m.screen_episode_style_update_screen(dont_play_idle);
                                 }));
  using TaskFn = std::function<engine::Task(Main&)>;
  // Registers the same set of handlers for both rooms, with names built from prefix and step, such
  // as "screen_episode_style_init". Renaming a suffix breaks callers that look the handler up by
  // its name.
  for (const bool style : {false, true}) {
    const std::string prefix = style ? "screen_episode_style_" : "screen_episode_design_";
    calls.add_function<engine::Task>(prefix + "init_once", TaskFn([](Main&) -> engine::Task { co_return; }));
    // The lambda is not a coroutine itself: it passes style by value into one, so the task does
    // not depend on the lambda's capture after the call returns.
    calls.add_function<engine::Task>(prefix + "init",
                                     TaskFn([style](Main& m) { return m.screen_episode_room_init(style); }));
    calls.add_function<engine::Task>(prefix + "opened",
                                     TaskFn([](Main& m) { return m.screen_episode_common_opened(); }));
    calls.add_function<engine::Task>(prefix + "on_focus",
                                     TaskFn([](Main& m) { return m.screen_episode_common_opened(); }));
    // Losing focus runs the full closing step, so the pins are hidden and, if the next screen
    // calls for it, the assets are unloaded.
    calls.add_function<engine::Task>(prefix + "on_focus_lost",
                                     TaskFn([](Main& m) { return m.screen_episode_room_finit(); }));
    calls.add_function<engine::Task>(prefix + "finit", TaskFn([](Main& m) { return m.screen_episode_room_finit(); }));
    calls.add_function<void>(prefix + "back_clicked",
                             std::function<void(Main&)>([](Main& m) { m.on_screen_meta_quit_clicked(); }));
  }
  calls.add_function<engine::Task>("on_screen_episode_style_select_ok_clicked",
                                   TaskFn([](Main& m) { return m.on_screen_episode_style_select_ok_clicked(); }));
}

}  // namespace Tovu
