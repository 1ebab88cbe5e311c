/*
 * Plays the queued cinematics of the episodes in an overlay on top of the room.
 * cinematic_init_once loads the script and builds the overlay; later the popup priority calls
 * decide whether to show, switch to the Cinematic screen and ask whether it has ended. Opening
 * that screen starts cinematic_execute, which takes records from the front of the queue, runs
 * their command groups one after another and finally returns to the room. in_progress spans the
 * whole run, while the skip flag and the line count start anew with each record. The button
 * handlers only set flags or counters that the running tasks read.
 */
#include "meta/main_cinematic.h"

#include <algorithm>

#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/template_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"

namespace Tovu {

namespace {

using Log = engine::Log;

// The ten clips whose first frames are the overlay's rest pose, and their layers.
struct ClipLayer {
  // The clip name has to match a clip of the overlay's player; cinematic_execute gives the clip's
  // state this layer.
  const char* clip;
  int layer;
};
// The array is also the order in which sample_rest_pose applies the first frames.
constexpr ClipLayer IN_CLIPS[] = {{"Bars_SlideIn", 1},
                                  {"ChrLeft1_SlideIn", 2},
                                  {"ChrLeft2_SlideIn", 3},
                                  {"ChrRight1_SlideIn", 4},
                                  {"ChrRight2_SlideIn", 5},
                                  {"Panel_SlideIn_ChrLeft1", 7},
                                  {"Panel_SlideIn_ChrLeft2", 8},
                                  {"Panel_SlideIn_ChrRight1", 9},
                                  {"Panel_SlideIn_ChrRight2", 10},
                                  {"Panel_SlideIn_ChrMiddle", 11}};
// A SlideOut has the same layer as the SlideIn of the same bars or character, such as 4 for
// ChrRight1. These clips get a layer but take no part in the rest pose.
constexpr ClipLayer OTHER_CLIPS[] = {{"Bars_SlideOut", 1},      {"ChrLeft1_SlideOut", 2},  {"ChrLeft2_SlideOut", 3},
                                     {"ChrRight1_SlideOut", 4}, {"ChrRight2_SlideOut", 5}, {"Panel_NextArrow", 6}};

// Gives null if the root is null or the path leads to no object, so callers can store the result
// and test it later.
template <class T>
T* find(engine::GameObject* root, std::string_view path) {
  engine::GameObject* g = root ? root->find_child(path) : nullptr;
  return g ? g->get_component<T>() : nullptr;
}

}  // namespace

// Works only because this object is the base part of a Main; static_cast does not check that at
// run time.
Main& MainCinematic::main() { return static_cast<Main&>(*this); }
const Main& MainCinematic::main() const { return static_cast<const Main&>(*this); }

// Replaces the loaded script, also when the new text is unreadable: the script is then empty and
// script_readable is false, which keeps priority_cinematic_should_show from starting anything.
// Single refused commands or scenes are only logged.
bool MainCinematic::cinematic_load_script(std::string_view text) {
  CinematicScriptRead read = read_cinematic_script(text, MainEpisodes::CINEMATICS_RESOURCE);
  for (const auto& p : read.problems) Log::error(std::string(TAG) + " " + p);
  cv_ns.script_readable = read.readable;
  cv_ns.script = std::move(read.script);
  return read.readable;
}

void MainCinematic::cinematic_init_once() {
  Main& m = main();
  auto& engine = engine::Engine::current();
  if (const auto text = engine.files().read_resource_text(MainEpisodes::CINEMATICS_RESOURCE)) {
    cinematic_load_script(*text);
  } else {
    Log::error(std::string(TAG) + " " + MainEpisodes::CINEMATICS_RESOURCE + " is missing");
    cv_ns.script_readable = false;
  }
  cv_ns.chrs_in_screen.clear();
  cv_ns.chr_names.clear();
  // Indexed by slot, with an empty name at 0 because slots count from 1. The sides alternate: slot
  // 2 is ChrRight1 and slot 3 is ChrLeft2.
  cv_ns.chr_go_name = {"", "ChrLeft1", "ChrRight1", "ChrLeft2", "ChrRight2"};

  // The overlay sits beside the screens, above them and below the popups.
  engine::Transform* parent = nullptr;
  // Takes the parent of the first screen that has one. If none has, the overlay is created with a
  // null parent.
  for (const auto& screen : m.main_vars_s.screens) {
    if (screen && screen->transform().parent()) {
      parent = screen->transform().parent();
      break;
    }
  }
  engine::HandlerLookup handlers;
  // The overlay's buttons name their handlers as text, and both lambdas look them up in the call
  // registry. They hold Main by reference, so it has to outlive the overlay.
  handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
  handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
  engine::TemplateLibrary templates(engine.files());
  engine::GameObject* root = templates.instantiate(OVERLAY_TEMPLATE, parent, handlers);
  if (!root) {
    Log::error(std::string(TAG) + " the dialogue overlay " + OVERLAY_TEMPLATE + " cannot be built");
    // The dialogue references stay empty. The methods below test root and anim before using them,
    // so a queue can still be worked through without an overlay.
    return;
  }
  auto& d = cv_ns.dialogue;
  d.root = root;
  d.panel = root->find_child("Panel");
  d.tint = root->find_child("Tint");
  d.txt_dialogue = find<engine::Text>(root, "Panel/Text");
  for (int i = 0; i < 5; ++i)
    d.txt_speaker_names[i] = find<engine::Text>(root, "Panel/Tags/Tag" + std::to_string(i) + "/Text");
  for (int slot = 1; slot <= NUM_SLOTS; ++slot) {
    engine::GameObject* g = root->find_child("Characters/" + cv_ns.chr_go_name[slot]);
    // A slot that the template lacks leaves its entries empty; the other slots are still filled.
    if (!g) continue;
    d.chr_animations[slot] = g->get_component<engine::ClipPlayer>();
    if (engine::GameObject* r = g->find_child("Root")) d.chr_roots[slot] = &r->transform();
  }
  d.btn_next = root->find_child("Panel/Next");
  d.go_btn_skip = root->find_child("Skip");
  d.anim_bars = root->get_component<engine::ClipPlayer>();
  // The bars and the panel share the one player on the root, which is also cv_ns.anim. Waiting for
  // that player therefore waits for both.
  d.anim_panel = d.anim_bars;
  cv_ns.anim = d.anim_bars;
  if (cv_ns.anim) {
    for (const auto& c : IN_CLIPS) {
      // Clips the template already brought along are not added a second time.
      if (!cv_ns.anim->has(c.clip)) cv_ns.anim->add_clip(std::string(c.clip));
    }
  }
  sample_rest_pose();
  root->set_active(false);
}

// Puts the overlay into the first or last frame of a clip without playing it. The state is
// switched on at full weight for one sample() and then gets its old enabled flag back. A state
// that was off is also rewound to time 0; one that was on stays at the sampled time.
void MainCinematic::sample_clip(const std::string& clip, bool last_frame) {
  engine::ClipPlayer* player = cv_ns.anim.get();
  if (!player) return;
  engine::ClipState* st = player->state(clip);
  if (!st) return;
  const bool was = st->enabled();
  st->set_normalized_time(last_frame ? 1 : 0);
  st->set_weight(1);
  st->set_enabled(true);
  player->sample();
  st->set_enabled(was);
  if (!was) st->set_time(0);
}

// Brings the overlay to its state before a scene: playing clips are stopped first, then the first
// frames of the slide-in clips are applied and the next arrow is hidden. cinematic_execute uses it
// before and after each scene it plays.
void MainCinematic::sample_rest_pose() {
  if (cv_ns.anim) cv_ns.anim->stop();
  for (const auto& c : IN_CLIPS) sample_clip(c.clip, false);
  if (auto* next = cv_ns.dialogue.btn_next.get()) next->set_active(false);
}

// Takes the clip name by value, so the coroutine owns its copy while it waits. It ends at once if
// the player or the clip does not exist or the object is inactive.
engine::Task MainCinematic::play_and_wait(std::string clip) {
  engine::ClipPlayer* player = cv_ns.anim.get();
  if (!player || !player->has(clip) || !player->game_object().active_in_hierarchy()) co_return;
  player->play(clip);
  // The wait tests the reference in each frame, so it also ends if the player goes away meanwhile.
  engine::Ref<engine::ClipPlayer> ref = player;
  while (ref && ref->is_playing()) co_await engine::next_frame();
}

// Looks for the current episode anywhere in the queue, not only at the front. Without a current
// episode or player data nothing is pending.
bool MainCinematic::cinematic_is_pending() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return false;
  const int32_t id = m.smv_ns.epd->id;
  const auto& queue = m.ds.data->play_cinematic_records;
  return std::any_of(queue.begin(), queue.end(), [id](const auto& r) { return r.episode_id == id; });
}

// The setting of the first queued record of the current episode, which need not be the front
// record. Design is the answer when there is none.
MainCinematic::Setting MainCinematic::cinematic_get_pending_cinematic_setting() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return Setting::Design;
  for (const auto& r : m.ds.data->play_cinematic_records) {
    if (r.episode_id == m.smv_ns.epd->id) return static_cast<Setting>(r.setting);
  }
  return Setting::Design;
}

bool MainCinematic::priority_cinematic_should_show() {
  // An unreadable script must not drop the queue: nothing plays until a build
  // with a readable one.
  return cv_ns.script_readable && cinematic_is_pending();
}

void MainCinematic::priority_cinematic_show() {
  Main& m = main();
  // Set before the screen switch, so priority_cinematic_is_complete answers NotCompleted from here
  // until cinematic_execute has finished.
  cv_ns.in_progress = true;
  if (m.ds.data && !m.ds.data->play_cinematic_records.empty()) {
    // Has to come before the switch: it reads the active screen to learn which room is being left,
    // and it points the Cinematic screen at the room that should be in view.
    cinematic_prepare_setting(static_cast<Setting>(m.ds.data->play_cinematic_records.front().setting));
  }
  m.popup_switch_to_screen(ScreenID::Cinematic, true, true, false);
}

MainPopupPriority::PopupPriorityCompleteResult MainCinematic::priority_cinematic_is_complete() {
  return cv_ns.in_progress ? MainPopupPriority::PopupPriorityCompleteResult::NotCompleted
                           : MainPopupPriority::PopupPriorityCompleteResult::Closed;
}

// Makes the room for the given setting the visible one and lets the Cinematic screen stand for it.
// The room to hide is told by the active screen or, if that is already Cinematic, by the previous
// setting. For example, a Style record after a Design record finds Cinematic active and Design as
// the old setting, so Episode_Main is switched off.
void MainCinematic::cinematic_prepare_setting(Setting n) {
  Main& m = main();
  auto& screens = m.main_vars_s.screens;
  const auto at = [&screens](ScreenID id) -> engine::Ref<engine::GameObject>& {
    return screens[static_cast<size_t>(id)];
  };
  const ScreenID s = m.pv_ns.active_screen_id;
  // Read before the next line overwrites it; the tests below need both the old and the new
  // setting.
  const Setting p = cv_ns.cur_setting;
  cv_ns.cur_setting = n;
  // The entry (object and canvas) names the room, so switches keep it in view.
  auto& canvases = m.main_vars_s.screen_canvases;
  // Copies the object and the canvas together, so the two entries keep naming the same room.
  const auto point_cinematic_at = [&screens, &canvases](ScreenID room) {
    screens[static_cast<size_t>(ScreenID::Cinematic)] = screens[static_cast<size_t>(room)];
    canvases[static_cast<size_t>(ScreenID::Cinematic)] = canvases[static_cast<size_t>(room)];
  };
  const auto deactivate = [&at](ScreenID id) {
    if (engine::GameObject* g = at(id).get()) g->set_active(false);
  };
  // 1
  const bool in_style = s == ScreenID::Episode_Style || s == ScreenID::Episode_Style_Select;
  if ((in_style && n == Setting::Design) ||
      (!in_style && p == Setting::Style && n == Setting::Design && s == ScreenID::Cinematic)) {
    deactivate(ScreenID::Episode_Style);
  }
  // 2
  const bool in_design =
      s == ScreenID::Episode_Main || s == ScreenID::Episode_Design || s == ScreenID::Episode_Design_Select;
  bool style = n == Setting::Style;
  if (in_design && n == Setting::Style) {
    deactivate(ScreenID::Episode_Main);
  } else if (!in_design && p == Setting::Design && n == Setting::Style && s == ScreenID::Cinematic) {
    deactivate(ScreenID::Episode_Main);
  }
  if (style) {
    // 3
    point_cinematic_at(ScreenID::Episode_Style);
    if (engine::GameObject* g = at(ScreenID::Episode_Style).get()) g->set_active(true);
    Util::call_func(m, "screen_episode_style_update_screen", Value::array({true}));
    // In the style room a slot that holds the style character is put straight into its slid-out
    // pose and leaves chrs_in_screen, so the end of the scene plays no SlideOut for it. At the
    // start of a record the set is empty, because cinematic_reset has just cleared it.
    if (cv_ns.in_progress) {
      const std::string style_name = style_character();
      for (auto it = cv_ns.chrs_in_screen.begin(); it != cv_ns.chrs_in_screen.end();) {
        const auto name = cv_ns.chr_names.find(*it);
        if (name != cv_ns.chr_names.end() && name->second == style_name) {
          sample_clip(cv_ns.chr_go_name[static_cast<size_t>(*it)] + "_SlideOut", true);
          // erase returns the next position, so the iterator moves on by itself only in the other
          // branch.
          it = cv_ns.chrs_in_screen.erase(it);
        } else {
          ++it;
        }
      }
    }
  } else {
    // 4
    point_cinematic_at(ScreenID::Episode_Main);
    if (engine::GameObject* g = at(ScreenID::Episode_Main).get()) g->set_active(true);
    Util::call_func(m, "screen_episode_design_update_screen");
  }
}

engine::Task MainCinematic::screen_cinematic_opened() {
  Main& m = main();
  // The runner is its own task; the starter waits for it so the screen's opening
  // step ends at once.
  engine::Engine::current().scheduler().start(
      [](Main& mm) -> engine::Task {
        // Main comes in as a parameter: a capture would live in the temporary lambda, which is
        // gone before this coroutine ends.
        engine::TaskHandle runner =
            engine::Engine::current().scheduler().start(mm.cinematic_execute(), &mm, "cinematic_execute");
        co_await runner;
      }(m),
      &m, "cinematic starter");
  co_return;
}

// Clears what belongs to one record, so skipping one scene does not skip the next. is_bars_shown
// is left alone, because it spans the whole run and cinematic_execute clears it once at the start.
void MainCinematic::cinematic_reset() {
  cv_ns.is_skip_clicked = false;
  cv_ns.num_busy = 0;
  cv_ns.is_panel_shown = false;
  cv_ns.chrs_in_screen.clear();
  cv_ns.start_time_ut = main().ds.now_ut();
  cv_ns.num_progress = 0;
}

// Empties each slot's root from the last child backwards. The loop ends only because destroy_now
// lowers the child count at once; a delayed removal would keep it running.
void MainCinematic::destroy_slot_objects() {
  for (int slot = 1; slot <= NUM_SLOTS; ++slot) {
    engine::Transform* r = cv_ns.dialogue.chr_roots[static_cast<size_t>(slot)].get();
    if (!r) continue;
    while (r->child_count() > 0) engine::GameObject::destroy_now(&r->child(r->child_count() - 1)->game_object());
  }
}

// Works through the queue from the front until it is empty, also through records of other episodes
// than the current one. Each record is either dropped or played and moved to the seen list, and
// the queue is saved after both. The closing steps run once, after the last record.
engine::Task MainCinematic::cinematic_execute() {
  Main& m = main();
  // 1
  cv_ns.is_bars_shown = false;
  cv_ns.cur_cr.reset();
  // 2
  while (m.ds.data && !m.ds.data->play_cinematic_records.empty()) {
    // 2.1
    const Data::CinematicPlayRecord cr = m.ds.data->play_cinematic_records.front();
    // cur_cr keeps the last record taken, even a dropped one; the Close message and the way back
    // to the room use it after the queue is empty.
    cv_ns.cur_cr = cr;
    const auto progress = m.ds.data->epd.find(cr.episode_id);
    cv_ns.epd = progress != m.ds.data->epd.end() ? progress->second : Data::EpisodeData{};
    // 2.2
    if (m.smv_ns.loaded_episode_assets != cr.episode_id) {
      // The scene plays in the room of its own episode, so another episode's content is loaded and
      // awaited before the room is refreshed.
      engine::TaskHandle load = engine::Engine::current().scheduler().start(
          m.screen_episode_load_episode_assets(cr.episode_id, false), &m, "cinematic episode content");
      co_await load;
      Util::call_func(m, "screen_episode_design_update_screen");
    }
    // 2.3
    const CinematicEntry* entry = cv_ns.script.entry(cr.episode_id);
    cinematic_reset();
    // 2.4: a scene the script lacks, an episode without a script entry and a record
    // of an episode the player has no progress in are dropped alike.
    const CinematicScene* scene = entry ? entry->scene(cr.cinematic_id) : nullptr;
    if (!scene || progress == m.ds.data->epd.end()) {
      // A scene that an existing entry simply lacks is dropped without a warning; only a lacking
      // entry or lacking progress is logged.
      if (!entry || progress == m.ds.data->epd.end()) {
        Log::warning(std::string(TAG) + " dropped scene " + std::to_string(cr.episode_id) + "_" +
                     std::to_string(cr.cinematic_id) + (entry ? ": no progress of its episode" : ": no script entry"));
      }
      // Has to happen before continue, or the loop would meet the same record again and never end.
      m.ds.data->play_cinematic_records.erase(m.ds.data->play_cinematic_records.begin());
      m.ds.save(false);
      continue;
    }
    // 2.5
    m.analytics_message_cinematic_started(cr.episode_id, cr.cinematic_id);
    cinematic_prepare_setting(static_cast<Setting>(cr.setting));
    if (engine::GameObject* root = cv_ns.dialogue.root.get()) root->set_active(true);
    // Clears characters left in the slots before the overlay goes back to its rest pose and the
    // bars come in.
    destroy_slot_objects();
    sample_rest_pose();
    if (engine::ClipPlayer* player = cv_ns.anim.get()) {
      for (const auto& c : IN_CLIPS) {
        if (engine::ClipState* st = player->state(c.clip)) st->set_layer(c.layer);
      }
      for (const auto& c : OTHER_CLIPS) {
        if (engine::ClipState* st = player->state(c.clip)) st->set_layer(c.layer);
      }
    }
    {
      engine::TaskHandle bars =
          engine::Engine::current().scheduler().start(Cinematic_Command_BAR_SHOW(CinematicCommand{}), &m, "BAR_SHOW");
      co_await bars;
    }
    // 2.6: the groups are copied, so a reload of the script cannot pull them away.
    const std::vector<CinematicCommandGroup> groups = scene->command_groups;
    // 0 until the first group begins, then counted from 1; cinematic_state_json reports it.
    cv_ns.group_index = 0;
    for (const auto& group : groups) {
      ++cv_ns.group_index;
      engine::Task t = cinematic_execute_command_group(group);
      // Each group is awaited before the next one starts. After a skip the remaining groups still
      // pass through here, but only their SCREEN commands run, so the room ends up where the
      // script leaves it.
      engine::TaskHandle h = engine::Engine::current().scheduler().start(std::move(t), &m, "cinematic group");
      co_await h;
    }
    // 2.7
    if (engine::ClipPlayer* player = cv_ns.anim.get(); player && player->game_object().active_in_hierarchy()) {
      // The panel and the characters slide out together, and one wait covers them since they share
      // the player. A character in slot 3 leaves with "ChrLeft2_SlideOut".
      if (cv_ns.active_chr_id != 0)
        player->play("Panel_SlideOut_" + cinematic_get_panel_name_for_char(cv_ns.active_chr_id));
      for (const int32_t slot : cv_ns.chrs_in_screen) {
        player->play(cv_ns.chr_go_name[static_cast<size_t>(slot)] + "_SlideOut");
      }
      engine::Ref<engine::ClipPlayer> ref = player;
      while (ref && ref->is_playing()) co_await engine::next_frame();
    }
    // 2.8
    sample_rest_pose();
    destroy_slot_objects();
    const int32_t secs = m.ds.now_ut() - cv_ns.start_time_ut;
    m.analytics_message_cinematic_completed(cr.episode_id, cr.cinematic_id, cv_ns.is_skip_clicked, cv_ns.num_progress,
                                            secs);
    // Keeps the answer for cinematic_state_json, which reads it once the run is over.
    cv_ns.last_skipped = cv_ns.is_skip_clicked;
    // The record leaves the queue only now, after the scene. If the task is stopped in the middle,
    // the record is still at the front and has not been marked as seen.
    m.ds.data->seen_cinematic_records.push_back(cr);
    // Tested again, because the queue may have changed during the waits since the record was read.
    if (!m.ds.data->play_cinematic_records.empty()) {
      m.ds.data->play_cinematic_records.erase(m.ds.data->play_cinematic_records.begin());
    }
    m.ds.save(false);
    ++cv_ns.records_played;
  }
  // 3
  if (cv_ns.is_bars_shown) {
    engine::TaskHandle bars =
        engine::Engine::current().scheduler().start(Cinematic_Command_BAR_HIDE(CinematicCommand{}), &m, "BAR_HIDE");
    co_await bars;
  }
  if (engine::GameObject* root = cv_ns.dialogue.root.get()) root->set_active(false);
  // Empty only if the queue held nothing when the run began. Episode 3 with cinematic 12 is sent
  // as "3_12".
  if (cv_ns.cur_cr) {
    m.mhub_send(MHubMessage{MHubMessageType::Cinematic,
                            std::string("Close"),
                            std::to_string(cv_ns.cur_cr->episode_id) + "_" + std::to_string(cv_ns.cur_cr->cinematic_id),
                            {}});
  }
  m.secv_ns.suppress_decoration_select_anim = false;
  {
    // Awaited before in_progress is cleared, so the priority step does not see Closed while the
    // screen is still changing.
    engine::TaskHandle back = engine::Engine::current().scheduler().start(cinematic_switch_to_proper_episode_section(),
                                                                          &m, "cinematic back to the room");
    co_await back;
  }
  cv_ns.in_progress = false;
  if (cv_ns.cb) {
    // Moved out and cleared before the call, so a callback that sets a new cb does not have it
    // wiped afterwards.
    auto cb = std::move(cv_ns.cb);
    cv_ns.cb = nullptr;
    cb();
  }
}

// Starts the commands of a group side by side, in script order, and returns when num_busy is back
// at zero. A command that should hold up the next group therefore has to be counted in num_busy.
engine::Task MainCinematic::cinematic_execute_command_group(const CinematicCommandGroup& cmd_grp) {
  Main& m = main();
  auto& scheduler = engine::Engine::current().scheduler();
  // 1
  cv_ns.num_busy = 0;
  // The parameter is a reference, and a coroutine keeps only that reference across its waits; the
  // copy keeps the commands alive.
  const CinematicCommandGroup group = cmd_grp;
  // 2
  for (const auto& c : group) {
    // Started first and without looking at the skip flag, because the room still has to change
    // when the dialogue is skipped.
    if (c.type == CinematicCommandType::SCREEN) scheduler.start(Cinematic_Command_SCREEN(c), &m, "SCREEN");
  }
  // 3
  if (!cv_ns.is_skip_clicked) {
    for (const auto& c : group) {
      using T = CinematicCommandType;
      engine::Task t;
      switch (c.type) {
        case T::SET_CHR: t = Cinematic_Command_SET_CHR(c); break;
        case T::CHR_ENTER: t = Cinematic_Command_CHR_ENTER(c); break;
        case T::CHR_ANIM: t = Cinematic_Command_CHR_ANIM(c); break;
        case T::CHR_ANIM_OVERRIDE: t = Cinematic_Command_CHR_ANIM_OVERRIDE(c); break;
        case T::CHR_SKIN: t = Cinematic_Command_CHR_SKIN(c); break;
        case T::CHR_SAY: t = Cinematic_Command_CHR_SAY(c); break;
        case T::CHR_EXIT: t = Cinematic_Command_CHR_EXIT(c); break;
        case T::PANEL_HIDE: t = Cinematic_Command_PANEL_HIDE(c); break;
        case T::BAR_SHOW: t = Cinematic_Command_BAR_SHOW(c); break;
        case T::BAR_HIDE: t = Cinematic_Command_BAR_HIDE(c); break;
        // Already started above. This continue belongs to the loop, so it also jumps over the
        // start call below, which would otherwise get an empty task.
        case T::SCREEN: continue;
      }
      scheduler.start(std::move(t), &m, std::string(cinematic_command_type_name(c.type)));
    }
  }
  // 4
  while (cv_ns.num_busy > 0) co_await engine::next_frame();
}

// Leaves the Cinematic screen for the room that cur_setting names, which is the one the last scene
// ended in. Nothing happens if no record was taken or that room is already the active screen. It
// then waits until the switch has been reported or is visible, and until no switch is running.
engine::Task MainCinematic::cinematic_switch_to_proper_episode_section() {
  Main& m = main();
  if (!cv_ns.cur_cr) co_return;
  const ScreenID to = cv_ns.cur_setting == Setting::Style ? ScreenID::Episode_Style : ScreenID::Episode_Main;
  if (m.pv_ns.active_screen_id == to) co_return;
  // Shared, so a callback after this task was stopped writes nothing freed.
  auto done = std::make_shared<bool>(false);
  m.popup_switch_to_screen(to, false, false, false, [done] { *done = true; });
  while (!*done && m.pv_ns.active_screen_id != to) co_await engine::next_frame();
  while (m.pv_ns.is_screen_switching) co_await engine::next_frame();
}

// Only the press that finds the counter at 0 sets continue_pressed and gives the haptic tick;
// further presses are just counted until the counter is 0 again.
void MainCinematic::on_screen_meta_dialogue_continue_pressed() {
  const bool was_zero = cv_ns.continue_press_counter == 0;
  ++cv_ns.continue_press_counter;
  if (was_zero) {
    cv_ns.continue_pressed = true;
    Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  }
}

// Only sets the flag. A group looks at it when it starts, so later groups leave out everything but
// their SCREEN commands.
void MainCinematic::on_screen_meta_dialogue_skip_clicked() {
  cv_ns.is_skip_clicked = true;
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
}

// A snapshot of the running scene as JSON. Before the first record episode and id are 0; after a
// run they still name its last record, and skipped then comes from last_skipped.
Value MainCinematic::cinematic_state_json() const {
  Value out = Value::object();
  out["running"] = cv_ns.in_progress;
  out["episode"] = cv_ns.cur_cr ? cv_ns.cur_cr->episode_id : 0;
  out["id"] = cv_ns.cur_cr ? cv_ns.cur_cr->cinematic_id : 0;
  out["group"] = cv_ns.group_index;
  out["lines"] = cv_ns.num_progress;
  out["speaker"] = cv_ns.speaker_name;
  out["typed"] = cv_ns.line_typed;
  out["text"] = cv_ns.line_text;
  out["skipped"] = cv_ns.in_progress ? cv_ns.is_skip_clicked : cv_ns.last_skipped;
  // Centres in the 540x960 layout (origin top left), where a tap presses them.
  const engine::GameObject* root = cv_ns.dialogue.root.get();
  const auto where = [root](const engine::GameObject* g) {
    const auto* rect = g ? g->get_component<engine::RectTransform>() : nullptr;
    const auto* frame = root ? root->get_component<engine::RectTransform>() : nullptr;
    // An object or overlay that does not exist gives [0, 0], the same as the size test below,
    // which prevents a division by zero.
    if (!rect || !frame) return Value::array({0, 0});
    engine::Vec3 c[4];
    engine::Vec3 f[4];
    rect->world_corners(c);
    frame->world_corners(f);
    const float w = f[2].x - f[0].x;
    const float h = f[2].y - f[0].y;
    if (w <= 0 || h <= 0) return Value::array({0, 0});
    // The centre is the middle between two opposite corners, scaled from the overlay's size to the
    // layout. World y grows upwards, so it is measured down from the top edge: a centre a quarter
    // of the way in from the left and from the top gives 135 and 240. Fractions are cut off.
    const float x = ((c[0].x + c[2].x) * 0.5f - f[0].x) / w * 540;
    const float y = (f[2].y - (c[0].y + c[2].y) * 0.5f) / h * 960;
    return Value::array({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  };
  out["continue"] = where(cv_ns.dialogue.root ? cv_ns.dialogue.root->find_child("Continue") : nullptr);
  out["skip"] = where(cv_ns.dialogue.go_btn_skip.get());
  return out;
}

// Makes the methods callable by name. The overlay's handlers are looked up by these same strings,
// so a renamed entry has to be renamed wherever its name is used.
void MainCinematic::register_cinematic_calls(CallRegistry<Main>& calls) {
  using Complete = MainPopupPriority::PopupPriorityCompleteResult;
  calls.add_function<bool>("priority_cinematic_should_show",
                           std::function<bool(Main&)>([](Main& m) { return m.priority_cinematic_should_show(); }));
  calls.add_function<void>("priority_cinematic_show",
                           std::function<void(Main&)>([](Main& m) { m.priority_cinematic_show(); }));
  calls.add_function<Complete>("priority_cinematic_is_complete", std::function<Complete(Main&)>([](Main& m) {
                                 return m.priority_cinematic_is_complete();
                               }));
  calls.add_function<bool>("cinematic_is_pending",
                           std::function<bool(Main&)>([](Main& m) { return m.cinematic_is_pending(); }));
  calls.add_function<int32_t>("cinematic_get_pending_cinematic_setting", std::function<int32_t(Main&)>([](Main& m) {
                                // The setting goes out as a plain number, so callers of the
                                // registry depend on the numeric values of the enum.
                                return static_cast<int32_t>(m.cinematic_get_pending_cinematic_setting());
                              }));
  // The back key and the other steps of the screen do nothing during a scene.
  for (const char* step : {"screen_cinematic_init_once", "screen_cinematic_init", "screen_cinematic_finit",
                           "screen_cinematic_back_clicked"}) {
    // Each step still needs an entry that returns a task, even though the task ends at once.
    calls.add_function<engine::Task>(step,
                                     std::function<engine::Task(Main&)>([](Main&) -> engine::Task { co_return; }));
  }
  calls.add_function<engine::Task>("screen_cinematic_opened", std::function<engine::Task(Main&)>(
                                                                  [](Main& m) { return m.screen_cinematic_opened(); }));
  calls.add_function<void>("on_screen_meta_dialogue_continue_pressed",
                           std::function<void(Main&)>([](Main& m) { m.on_screen_meta_dialogue_continue_pressed(); }));
  calls.add_function<void>("on_screen_meta_dialogue_continue_released",
                           std::function<void(Main&)>([](Main& m) { m.on_screen_meta_dialogue_continue_released(); }));
  calls.add_function<void>("on_screen_meta_dialogue_skip_clicked",
                           std::function<void(Main&)>([](Main& m) { m.on_screen_meta_dialogue_skip_clicked(); }));
}

}  // namespace Tovu
