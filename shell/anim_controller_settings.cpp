/*
 * Drives a drawer with a single clip whose start is the closed pose and whose end is the open one,
 * and keeps three toggles in line with the saved settings. awake and reset look up the clip state
 * and pose it closed; each tap on the drawer button rewires and refreshes the toggles, then sets
 * the clip's direction. A toggle's handler flips its value in the save data, saves, and for sound
 * and music also tells Main.
 */
#include "shell/anim_controller_settings.h"

#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/anim_controller_toggle_button.h"

namespace Tovu {

namespace {

// Null until both Main and its save data exist. The click handlers test this result and may then
// dereference Main::instance without a check of its own.
Data::SettingsData* settings() {
  Main* m = Main::instance;
  return m && m->ds.data ? &m->ds.data->settings : nullptr;
}

}  // namespace

// anim and ast are left out because ast is a raw pointer into the source's clip player; the copy's
// awake looks up its own. The copied references still name the source's parts until on_cloned
// remaps them.
AnimController_Settings::AnimController_Settings(const AnimController_Settings& other)
    : engine::Component(other),
      engine::TemplateBindable(other),
      sfx(other.sfx),
      music(other.music),
      haptic(other.haptic),
      btn(other.btn),
      btn_quit(other.btn_quit) {}

bool AnimController_Settings::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "sfx") {
    sfx = target.get_component<engine::ClipPlayer>();
  } else if (field == "music") {
    music = target.get_component<engine::ClipPlayer>();
  } else if (field == "haptic") {
    haptic = target.get_component<engine::ClipPlayer>();
  } else if (field == "btn") {
    btn = target.get_component<engine::Button>();
  } else if (field == "btn_quit") {
    btn_quit = target.get_component<engine::Button>();
  } else {
    return false;
  }
  return true;
}

void AnimController_Settings::on_cloned(const engine::CloneMap& map) {
  sfx = map.remap(sfx.get());
  music = map.remap(music.get());
  haptic = map.remap(haptic.get());
  btn = map.remap(btn.get());
  btn_quit = map.remap(btn_quit.get());
}

void AnimController_Settings::awake() {
  update_anim_and_ast();
  const engine::Ref<AnimController_Settings> self(this);
  if (engine::Button* b = btn.get()) {
    b->on_click.add_listener([self] {
      if (AnimController_Settings* s = self.get()) s->on_click();
    });
    b->add_runtime_handler("on_click");
  }
  if (engine::Button* b = btn_quit.get()) {
    b->on_click.add_listener([self] {
      if (AnimController_Settings* s = self.get()) s->on_quit_clicked();
    });
    b->add_runtime_handler("on_quit_clicked");
  }
}

// Writes the clip's first frame to the objects without playing it. The state is enabled at full
// weight just for the one sample call, then disabled again so that the drawer does not start to
// move.
void AnimController_Settings::pose_closed() {
  engine::ClipPlayer* player = anim.get();
  if (!player || !ast) return;
  ast->set_time(0);
  ast->set_enabled(true);
  ast->set_weight(1);
  player->sample();
  ast->set_enabled(false);
}

void AnimController_Settings::update_anim_and_ast() {
  anim = get_component<engine::ClipPlayer>();
  // ast stays null without a player or a default clip. pose_closed and on_click test for that, so
  // such a drawer does not move but its toggles are still wired and refreshed.
  ast = anim ? anim->state(anim->default_clip()) : nullptr;
  if (!ast) {
    if (anim) engine::Log::warning("[anim-controller] " + game_object().name() + ": the drawer has no default clip");
    return;
  }
  pose_closed();
  // on_click recognises an open drawer by a normalized time of 1 or more, so the clip has to hold
  // its end rather than rewind when it finishes.
  ast->set_wrap_mode(engine::WrapMode::Clamp_Forever);
}

void AnimController_Settings::reset() {
  update_anim_and_ast();
  pose_closed();
  refresh_state();
}

// The scene references name clip players, but the toggle is a component on the same object and is
// reached through the player. A null reference or an object without a toggle gives null, which
// refresh_state skips.
AnimController_ToggleButton* AnimController_Settings::toggle_of(const engine::Ref<engine::ClipPlayer>& player) {
  const engine::ClipPlayer* p = player.get();
  return p ? p->get_component<AnimController_ToggleButton>() : nullptr;
}

void AnimController_Settings::refresh_state() {
  const engine::Ref<AnimController_Settings> self(this);
  struct Wiring {
    AnimController_ToggleButton* toggle;
    const char* name;
    void (AnimController_Settings::*fn)();
  };
  const Wiring wiring[] = {{toggle_of(sfx), "on_sfx_clicked", &AnimController_Settings::on_sfx_clicked},
                           {toggle_of(music), "on_music_clicked", &AnimController_Settings::on_music_clicked},
                           {toggle_of(haptic), "on_haptic_clicked", &AnimController_Settings::on_haptic_clicked}};
  for (const Wiring& w : wiring) {
    if (!w.toggle) continue;
    // This method runs on every drawer tap and every reset, so the old listeners must go first.
    // Otherwise they would pile up, and after two refreshes one tap would flip a setting twice and
    // leave it unchanged.
    w.toggle->remove_runtime_listeners();
    // The listener goes on both the select and the unselect event, so a tap in either direction
    // reaches the same handler, which flips the stored value.
    w.toggle->add_runtime_listener(w.name, [self, fn = w.fn] {
      if (AnimController_Settings* s = self.get()) (s->*fn)();
    });
  }
  const Data::SettingsData* st = settings();
  if (!st) return;
  // Selected look = setting off.
  auto show = [](AnimController_ToggleButton* toggle, bool is_on) {
    if (!toggle) return;
    if (is_on) {
      // Passing false keeps the events silent; raising them here would run the click handler and
      // flip the very setting being shown.
      toggle->on_unselected(false);
    } else {
      toggle->on_selected(false);
    }
  };
  show(wiring[0].toggle, st->is_sfx_on);
  show(wiring[1].toggle, st->is_music_on);
  if (wiring[2].toggle && wiring[2].toggle->game_object().active_in_hierarchy())
    show(wiring[2].toggle, st->is_haptic_on);
}

void AnimController_Settings::on_click() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  refresh_state();
  if (!ast) return;
  // The held clip's time can run past its ends, so it is put back to the exact end before the
  // direction changes. From 1.5, for example, closing would otherwise spend half a clip length
  // without visible motion. Starting at 0 plays at speed 1, starting at 1 plays at speed -1.
  if (ast->normalized_time() <= 0) {
    ast->set_normalized_time(0);
    ast->set_speed(1);
  } else if (ast->normalized_time() >= 1) {
    ast->set_normalized_time(1);
    ast->set_speed(-1);
  } else {
    // Moving: turn round where it is.
    ast->set_speed(-ast->speed());
    // The clip is already enabled and weighted here, so only its sign changes: a drawer opening at
    // 0.4 with speed 1 goes back from 0.4 with speed -1.
    return;
  }
  ast->set_weight(1);
  ast->set_enabled(true);
}

void AnimController_Settings::on_music_clicked() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  Data::SettingsData* st = settings();
  if (!st) return;
  st->is_music_on = !st->is_music_on;
  Main& m = *Main::instance;
  // The flipped value is stored before the save is requested, and the sound side is then handed
  // the new value.
  m.ds.save(false);
  m.main_sound_music_setting_updated(st->is_music_on);
}

void AnimController_Settings::on_sfx_clicked() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  Data::SettingsData* st = settings();
  if (!st) return;
  st->is_sfx_on = !st->is_sfx_on;
  Main& m = *Main::instance;
  m.ds.save(false);
  m.main_sound_sfx_setting_updated(st->is_sfx_on);
}

void AnimController_Settings::on_haptic_clicked() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  Data::SettingsData* st = settings();
  if (!st) return;
  Main& m = *Main::instance;
  // Reports the value before the click.
  m.analytics_message_button_click(std::string("puzzle-haptic-") + (st->is_haptic_on ? "on" : "off"));
  st->is_haptic_on = !st->is_haptic_on;
  m.ds.save(false);
}

void AnimController_Settings::on_quit_clicked() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  // Goes through the same toggle as the drawer button, so a fully open drawer starts to close
  // while the quit is handled.
  on_click();
  on_quit_clicked_no_anim();
}

// The quit step without touching the drawer, for callers that do not want its clip to move.
// Without Main only the haptic runs.
void AnimController_Settings::on_quit_clicked_no_anim() {
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  Main* m = Main::instance;
  if (!m) return;
  // Both quit handlers belong to the level flow and the meta screens; called by name.
  const bool in_puzzle = m->pv_ns.active_screen_id == ScreenID::Puzzle;
  Util::call_func(*m, in_puzzle ? "on_screen_puzzle_quit_clicked" : "on_screen_meta_quit_clicked");
}

}  // namespace Tovu
