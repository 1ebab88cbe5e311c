/*
 * Moves the game from one screen to another and handles what surrounds a switch: the HUD group of
 * the focused screen, the blurred backdrop, the loading overlay and the back key. A switch is one
 * long coroutine that builds the new screen while the old one is still there, tears the old one
 * down, then hands over focus and input. Screens plug in through functions named "screen_", the
 * lower-case screen name and a step, looked up by name. The steps share the active, previous and
 * next screen ids, is_screen_switching and is_hvgd_applied in pv_ns, and their order matters
 * because the focus methods read these ids.
 */
#include "shell/main_screen.h"

#include <algorithm>
#include <cctype>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/blur_pass.h"
#include "engine/render/graphics.h"
#include "engine/render/render_component.h"
#include "engine/render/scene_renderer.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

using InputStateFor = MainInput::InputStateFor;

std::string lower(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string upper(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Does no range check; indexing the screen arrays with an id that fails valid_screen would read
// out of bounds.
size_t index_of(ScreenID id) { return static_cast<size_t>(id); }

bool valid_screen(ScreenID id) {
  return static_cast<int32_t>(id) >= 0 && static_cast<int32_t>(id) < static_cast<int32_t>(ScreenID::Max);
}

// The render components below object, cameras left out: what a camera drawn by
// hand sees, without queuing the scene's cameras for the next frame.
void submit_tree(engine::GameObject& object, engine::Graphics& graphics) {
  // An inactive object ends the walk for its whole subtree, so hidden screens add nothing to the
  // picture.
  if (!object.active_in_hierarchy()) return;
  for (size_t i = 0; i < object.component_count(); ++i) {
    auto* c = dynamic_cast<engine::RenderComponent*>(object.component(i));
    if (c && c->enabled() && !dynamic_cast<engine::Camera*>(c)) c->submit(graphics);
  }
  for (size_t i = 0; i < object.child_count(); ++i) submit_tree(*object.child(i), graphics);
}

}  // namespace

Main& MainScreen::main() { return static_cast<Main&>(*this); }

// Gives the middle part of the handler names: Episode_Main becomes "episode_main", as in
// "screen_episode_main_init".
std::string MainScreen::screen_lower_name(ScreenID screen_id) { return lower(enum_name(screen_id)); }

bool MainScreen::screen_is_meta(ScreenID screen_id) {
  // Narrower than the meta group in MainQuality: the two select screens and Cinematic do not count
  // here, so they are no target for a return and their HUD group is not postponed.
  return screen_id == ScreenID::Episode_Main || screen_id == ScreenID::Episode_Design ||
         screen_id == ScreenID::Episode_Style;
}

void MainScreen::register_screen_calls(CallRegistry<Main>& calls) {
  // Gives the name lookup something to find when the screen being left is called None; the
  // coroutine itself does nothing.
  calls.add_function<engine::Task>("screen_none_finit",
                                   std::function<engine::Task(Main&)>([](Main& m) { return m.screen_none_finit(); }));
}

engine::Task MainScreen::screen_none_finit() { co_return; }

// ---------------------------------------------------------------- switching

void MainScreen::popup_switch_to_screen(ScreenID screen_id, bool no_enter_anim, bool no_exit_anim, bool show_loading,
                                        Callback cb, Value data) {
  // Starts the switch and returns at once; a caller that needs its end uses cb or awaits the
  // coroutine version. The arguments are moved into the coroutine, which outlives this call.
  engine::Engine::current().scheduler().start(
      popup_switch_to_screen_coroutine(screen_id, no_enter_anim, no_exit_anim, show_loading, std::move(cb),
                                       std::move(data)),
      &main(), "popup_switch_to_screen");
}

engine::Task MainScreen::popup_switch_to_screen_coroutine(ScreenID screen_id, bool no_enter_anim, bool no_exit_anim,
                                                          bool show_loading, Callback cb, Value data) {
  auto& pv = main().pv_ns;
  // Asking for the screen that is already active ends here: nothing is started and cb is not
  // called.
  if (screen_id == pv.active_screen_id) co_return;
  if (pv.is_screen_switching) {
    engine::Log::warning("[popup-screen] switch_to " + std::string(enum_name(screen_id)) + " while the switch to " +
                         std::string(enum_name(pv.next_screen_id)) + " runs");
  }
  engine::TaskHandle task = engine::Engine::current().scheduler().start(
      popup_switch_to_screen_internal(screen_id, no_enter_anim, no_exit_anim, show_loading, std::move(cb),
                                      std::move(data)),
      &main(), "popup_switch_to_screen_internal");
  co_await task;
}

void MainScreen::popup_return_to_last_meta_screen(bool no_enter_anim, bool no_exit_anim, bool show_loading, Callback cb,
                                                  Value data) {
  const ScreenID prev = main().pv_ns.prev_screen_id;
  // From the puzzle, a player who came from Episode_Style goes back there; if the previous screen
  // was Cinematic, Episode_Main is used.
  const ScreenID to = screen_is_meta(prev) ? prev : ScreenID::Episode_Main;
  popup_switch_to_screen(to, no_enter_anim, no_exit_anim, show_loading, std::move(cb), std::move(data));
}

engine::Task MainScreen::popup_screen_call_func_for(ScreenID screen_id, std::string method, Value data) {
  engine::Log::info("[popup-screen]    screen_id: " + std::string(enum_name(screen_id)) + " " + method +
                    " will be called");
  // Screen Puzzle with method "init" gives "screen_puzzle_init". data holds the argument list as
  // an array, not a single argument.
  const std::string name = "screen_" + screen_lower_name(screen_id) + "_" + method;
  CallResult result = Util::call_func(main(), name, data);
  // A plain function has already finished by now; a coroutine is awaited, so the switch does not
  // go on before the screen's step is done.
  if (result.is_task()) co_await result.task();
}

engine::Task MainScreen::screen_play_clip(std::string clip) {
  engine::ClipPlayer* player = main().main_vars_s.screen_puzzle_non_canvas_anim.get();
  // A screen without such a clip is normal. It returns at once and does not wait for a HUD refresh
  // either.
  if (!player || !player->has(clip)) co_return;
  // Off and on again, so the clip starts from its beginning.
  player->set_enabled(false);
  player->set_enabled(true);
  player->play(clip);
  engine::Log::info("[popup-screen]    hud refresh in progress: " +
                    std::string(HudItem::is_refresh_in_progress() ? "True" : "False"));
  // The player is read again on every pass instead of using the local pointer, because it may be
  // gone after a frame has been awaited.
  while (HudItem::is_refresh_in_progress() || (main().main_vars_s.screen_puzzle_non_canvas_anim &&
                                               main().main_vars_s.screen_puzzle_non_canvas_anim->is_playing())) {
    co_await engine::next_frame();
  }
}

engine::Task MainScreen::popup_switch_to_screen_internal(ScreenID new_screen_id, bool no_enter_anim, bool no_exit_anim,
                                                         bool show_loading, Callback cb, Value data) {
  Main& m = main();
  auto& pv = m.pv_ns;
  auto& v = m.main_vars_s;
  // 1
  engine::Log::info("[popup-screen] switch_to " + std::string(enum_name(new_screen_id)));
  // Balanced by input_enable_all on both ways out: the invalid-id branch below and the last line.
  // A new early return has to do the same or input stays off.
  m.input_disable_all();
  pv.is_screen_switching = true;
  pv.next_screen_id = new_screen_id;
  if (!valid_screen(new_screen_id)) {
    // Nothing can be shown: the switch ends here with its input given back.
    engine::Log::error("[popup-screen] error: no screen " + std::string(enum_name(new_screen_id)));
    pv.is_screen_switching = false;
    m.input_enable_all();
    co_return;
  }
  // 2, 3
  const ScreenID prev = pv.active_screen_id;
  // False when no valid screen is active, as at the first switch; the exit clip, the loading
  // overlay and the teardown are then skipped.
  const bool has_prev = valid_screen(prev);
  if (has_prev) {
    // Separate from the global disable above: the end of the switch enables only the new screen's
    // mask, so the old screen's mask is not given back with it.
    m.input_disable(m.iv_ns.screen_input_masks[index_of(prev)]);
    m.analytics_message_screen_closed(prev);
  }
  // Must be set before popup_screen_closed, which takes the closing screen from prev_screen_id.
  pv.prev_screen_id = prev;
  // 4: the puzzle screen shows the episode main screen blurred behind the board.
  if (new_screen_id == ScreenID::Puzzle) {
    // Slots 2, 1 and 0 are the style, design and main episode screens. For the picture only slot 0
    // is active; afterwards each is active only if it was the previous screen, so coming from any
    // other screen leaves all three off.
    const auto set = [&v](size_t i, bool on) {
      if (v.screens[i]) v.screens[i]->set_active(on);
    };
    set(2, false);
    set(1, false);
    set(0, true);
    // Needs the episode main screen active right now, because inactive objects are skipped when
    // the picture is drawn.
    popup_render_meta_to_rt(true);
    set(2, prev == ScreenID::Episode_Style);
    set(1, prev == ScreenID::Episode_Design);
    set(0, prev == ScreenID::Episode_Main);
  }
  // 5
  const double start_time = engine::Engine::current().time().unscaled_time();
  // Any of these four may be null, and the old and new screen may share one object, which is why
  // the steps below compare pointers before moving or hiding anything.
  engine::GameObject* new_object = v.screens[index_of(new_screen_id)].get();
  engine::GameObject* new_canvas = v.screen_canvases[index_of(new_screen_id)].get();
  engine::GameObject* prev_object = has_prev ? v.screens[index_of(prev)].get() : nullptr;
  engine::GameObject* prev_canvas = has_prev ? v.screen_canvases[index_of(prev)].get() : nullptr;
  if (has_prev) {
    // 7
    if (!no_exit_anim) co_await screen_play_clip("screen_" + screen_lower_name(prev) + "_exit");
    // 8
    if (show_loading) {
      // The callback writes to this local through a reference. That works because the coroutine
      // stays in the loop below, keeping its frame alive, until the flag is set.
      bool shown = false;
      main_loading_show([&shown] { shown = true; }, new_screen_id, ShowLoadingReason::None);
      while (!shown) co_await engine::next_frame();
    }
    // 9: the new screen is built behind the old one.
    if (prev_object != new_object) {
      if (new_object) {
        // Only z changes; x and y are kept. The value is temporary and is set to 0 once the old
        // screen is gone.
        auto p = new_object->transform().local_position();
        new_object->transform().set_local_position({p.x, p.y, 99999});
      }
      if (prev_object) {
        auto p = prev_object->transform().local_position();
        prev_object->transform().set_local_position({p.x, p.y, 0});
      }
    }
  }
  // 10
  if (new_object) new_object->set_active(true);
  // Object and canvas are activated before init_once and init, so both handlers work on a live
  // screen.
  if (new_canvas) new_canvas->set_active(true);
  // 11
  const Value args = Value::array({data});
  if (!pv.screen_init_once_flags[index_of(new_screen_id)]) {
    // Set before the await, so a second entry while init_once is suspended does not run it again.
    pv.screen_init_once_flags[index_of(new_screen_id)] = true;
    co_await popup_screen_call_func_for(new_screen_id, "init_once", Value::array());
  }
  // Runs on every entry, after init_once on the first one. data reaches the handler as the only
  // element of the argument array.
  co_await popup_screen_call_func_for(new_screen_id, "init", args);
  // 12
  co_await engine::next_frame();
  // 13
  if (has_prev) {
    // The old screen gets two calls: pre_finit while its objects are still shown, and finit after
    // they are hidden and its tweens are stopped.
    co_await popup_screen_call_func_for(prev, "pre_finit", args);
    // An object shared with the new screen stays on; hiding it would hide the screen just built.
    if (prev_object && prev_object != new_object) prev_object->set_active(false);
    if (prev_canvas && prev_canvas != new_canvas) prev_canvas->set_active(false);
    // Tweens are found by tag, for example "SCREEN_PUZZLE". One that a screen starts without this
    // tag is not stopped here.
    engine::tweens::kill("SCREEN_" + upper(enum_name(prev)), false);
    // Has to come before is_hvgd_applied is cleared below, since it removes the old screen's
    // anchor overrides only while that flag is set.
    popup_screen_closed();
    co_await popup_screen_call_func_for(prev, "finit", Value::array());
  }
  // 14
  if (new_object) {
    // Brings the new screen back from the far z it was given while the old one was in front.
    auto p = new_object->transform().local_position();
    new_object->transform().set_local_position({p.x, p.y, 0});
  }
  // 15
  if (show_loading && has_prev) {
    bool hidden = false;
    main_loading_hide(static_cast<float>(start_time), [&hidden] { hidden = true; });
    // The HUD is hidden without animation while the overlay leaves, so the new screen's group
    // starts from an empty HUD.
    HudItem::apply_hvgd(pv.hvgd_all_hidden, false);
    while (!hidden) co_await engine::next_frame();
  }
  // 16
  pv.is_hvgd_applied = false;
  // The next call reads active_screen_id to choose the HUD group, and it would return early if
  // is_hvgd_applied were still set; both must be updated first.
  pv.active_screen_id = new_screen_id;
  popup_screen_opened(true, !no_enter_anim);
  m.analytics_message_screen_opened(new_screen_id);
  // 17
  if (!no_enter_anim) co_await screen_play_clip("screen_" + screen_lower_name(new_screen_id) + "_enter");
  // 18
  pv.is_screen_switching = false;
  engine::Log::info("[popup-screen]    switch completed");
  // is_screen_switching is already false for this handler, but input stays disabled until the end
  // of the switch.
  co_await popup_screen_call_func_for(new_screen_id, "opened", args);
  // 19
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  // 20
  screen_send_hub(true, new_screen_id);
  // Runs before input returns, so the caller can finish its own set-up without a tap getting in
  // between.
  if (cb) cb();
  m.input_enable(m.iv_ns.screen_input_masks[index_of(new_screen_id)]);
  m.input_enable_all();
}

// ---------------------------------------------------------------- focus

const HudVisibleGroupData& MainScreen::popup_get_screen_hvgd(ScreenID screen_id) const {
  const Main& m = static_cast<const Main&>(*this);
  for (const auto& pair : m.main_vars_s.screen_hvgds) {
    if (pair.screen_id == screen_id) return pair.hvgd;
  }
  // A screen without an entry of its own gets the group that hides everything, so callers need no
  // null test.
  return m.pv_ns.hvgd_all_hidden;
}

void MainScreen::screen_send_hub(bool opened, ScreenID screen_id) {
  MHubMessage message;
  message.type = opened ? MHubMessageType::Screen_Opened : MHubMessageType::Screen_Closed;
  // An invalid id has no category slot, so the message carries an empty category instead of
  // reading past the array.
  message.category = valid_screen(screen_id) ? main().pv_ns.screen_categories[index_of(screen_id)] : std::string();
  message.id = std::string(enum_name(screen_id));
  main().mhub_send(std::move(message));
}

void MainScreen::popup_screen_opened(bool special_treatment, bool is_apply_hud_animated) {
  popup_screen_gain_focus(true, special_treatment, is_apply_hud_animated);
}

void MainScreen::popup_screen_got_focus(bool special_treatment) {
  popup_screen_gain_focus(false, special_treatment, true);
}

void MainScreen::popup_screen_gain_focus(bool is_opened, bool special_treatment, bool animated) {
  Main& m = main();
  auto& pv = m.pv_ns;
  engine::Log::info(std::string("[popup-screen] ") + (is_opened ? "popup_screen_opened" : "popup_screen_got_focus") +
                    " " + std::string(enum_name(pv.active_screen_id)));
  // A group already applied makes the whole call a no-op: no second set of anchor overrides, no
  // on_focus and no hub message.
  if (pv.is_hvgd_applied) return;
  // While a tutorial runs the priority engine shows nothing and would hold the group
  // until its end; the tutorial's steps need the HUD items they point at.
  if (special_treatment && screen_is_meta(pv.active_screen_id) && !m.mtv_ns.is_executing) {
    engine::Log::info("[popup-screen]     Postponed to popup_priority control");
    // Leaves is_hvgd_applied false. If the screen loses focus before the group is applied,
    // popup_screen_lose_focus finds nothing to undo.
    m.ppv_ns.needs_screen_hvgd_apply = true;
  } else {
    // Suppressed requests return before the flag is set, so a later focus call can still apply the
    // group.
    if (HudItem::is_apply_hvgd_requests_suppressed()) return;
    pv.is_hvgd_applied = true;
    const HudVisibleGroupData& group = popup_get_screen_hvgd(pv.active_screen_id);
    // Overrides go in before the group is applied, so items appear at their overridden places.
    // popup_screen_lose_focus removes the same list.
    for (const auto& o : group.anchor_overrides) HudItem::add_anchor_override(o.hud_id, o.anchor_loc);
    HudItem::apply_lock_state(group, 0);
    HudItem::apply_hvgd(group, animated);
    if (!is_opened) {
      // Only for regained focus. A newly opened screen gets its "opened" call from the switch
      // instead.
      engine::Engine::current().scheduler().start(
          popup_screen_call_func_for(pv.active_screen_id, "on_focus", Value::array()), &m, "screen_on_focus");
    }
  }
  screen_send_hub(true, pv.active_screen_id);
}

void MainScreen::popup_screen_lost_focus() { popup_screen_lose_focus(false); }

void MainScreen::popup_screen_closed() { popup_screen_lose_focus(true); }

void MainScreen::popup_screen_lose_focus(bool is_closing) {
  Main& m = main();
  auto& pv = m.pv_ns;
  // While a switch is closing the old screen, its id has already been stored in prev_screen_id.
  const ScreenID screen = is_closing ? pv.prev_screen_id : pv.active_screen_id;
  engine::Log::info(std::string("[popup-screen] ") + (is_closing ? "popup_screen_closed" : "popup_screen_lost_focus") +
                    " " + std::string(enum_name(screen)));
  // Without an applied group there are no overrides to remove, and neither on_focus_lost nor the
  // closed message is sent.
  if (!pv.is_hvgd_applied) return;
  pv.is_hvgd_applied = false;
  for (const auto& o : popup_get_screen_hvgd(screen).anchor_overrides) HudItem::remove_anchor_override(o.hud_id);
  if (!is_closing) {
    engine::Engine::current().scheduler().start(popup_screen_call_func_for(screen, "on_focus_lost", Value::array()), &m,
                                                "screen_on_focus_lost");
  }
  screen_send_hub(false, screen);
}

void MainScreen::popup_screen_activated(bool) {
  Main& m = main();
  const ScreenID screen = m.pv_ns.active_screen_id;
  // Applies the group directly, without the is_hvgd_applied test or the postponing in
  // popup_screen_gain_focus.
  const HudVisibleGroupData& group = popup_get_screen_hvgd(screen);
  HudItem::apply_lock_state(group, 0);
  HudItem::apply_hvgd(group, true);
  Util::call_func(m, "screen_" + screen_lower_name(screen) + "_on_focus");
  screen_send_hub(true, screen);
}

// ---------------------------------------------------------------- backdrop

void MainScreen::main_blur_support_check() {
  auto& ns = main().main_vars_ns;
  // Blur starts as off, so each early return below leaves it off.
  ns.is_blur_enabled = false;
  engine::Graphics* graphics = engine::Graphics::current();
  if (!graphics) return;
  engine::RenderTexture probe;
  if (!probe.allocate(graphics->renderer(), 1, 1)) return;
  graphics->renderer().set_target(probe.id());
  // Blur is enabled only if the renderer can read back a target, tried here on a 1 by 1 texture.
  ns.is_blur_enabled = graphics->renderer().read_pixels().has_value();
  // Gives the renderer its default target back; otherwise later drawing would go into the probe.
  graphics->renderer().set_target(std::nullopt);
}

void MainScreen::popup_render_meta_to_rt(bool blur) {
  engine::Log::info("[popup] render_meta_to_rt");
  auto& v = main().main_vars_s;
  engine::Graphics* graphics = engine::Graphics::current();
  engine::Camera* blur_cam = v.blur_cam.get();
  if (!graphics || !blur_cam || !v.blur_rt) return;
  // The texture is allocated on first use and reused afterwards. If that fails, the method returns
  // before the blur camera is switched on.
  if (!v.blur_rt->allocated() && !v.blur_rt->allocate(graphics->renderer(), BLUR_WIDTH, BLUR_HEIGHT)) return;
  blur_cam->game_object().set_active(true);
  // Taken from the main camera each time, so the backdrop keeps the same scale as the live
  // picture.
  if (engine::Camera* cam = v.cam.get()) blur_cam->orthographic_size = cam->orthographic_size;
  blur_cam->viewport = {0, 0, 1, 1};
  // Drawn once, now, into the texture.
  engine::CameraView view = blur_cam->view(*graphics);
  view.target = v.blur_rt->id();
  for (const engine::Scene* scene : engine::Engine::current().scenes().loaded_scenes()) {
    for (engine::GameObject* root : scene->roots()) submit_tree(*root, *graphics);
  }
  engine::SceneRenderer(graphics->renderer()).render(view, graphics->draw_list());
  // The list is the one shared through Graphics; without clearing it, these items would be drawn
  // again with the next frame.
  graphics->draw_list().clear();
  graphics->renderer().set_target(std::nullopt);
  // Works in place, so blur_rt holds the result. With blur off, or if the temporary texture fails,
  // it keeps the sharp picture.
  if (blur) Blur(v.blur_rt.get(), BLUR_ITERATIONS);
  blur_cam->game_object().set_active(false);
}

engine::RenderTexture* MainScreen::Blur(engine::RenderTexture* source, int iterations) {
  engine::Graphics* graphics = engine::Graphics::current();
  if (!main().main_vars_ns.is_blur_enabled || !source || !graphics) return source;
  engine::RenderTexture temporary;
  if (!temporary.allocate(graphics->renderer(), BLUR_WIDTH, BLUR_HEIGHT)) return source;
  // The software renderer has no shaders: each copy is one CPU box-blur pass.
  for (int i = 0; i < iterations; ++i) {
    // Each iteration blurs into the temporary texture and back again, so it makes two passes and
    // the result always ends in source. Both targets are cleared first so nothing of the previous
    // pass remains.
    temporary.clear(engine::Color::black());
    engine::BlurPass::apply(graphics->renderer(), *source, temporary, 2, 1);
    source->clear();
    engine::BlurPass::apply(graphics->renderer(), temporary, *source, 2, 1);
  }
  temporary.release();
  return source;
}

// ---------------------------------------------------------------- loading overlay

std::string MainScreen::main_loading_choose_anim(ScreenID to_screen, ShowLoadingReason slr) {
  Main& m = main();
  int n = 0;
  if (to_screen == ScreenID::Puzzle) {
    // Without saved progress n is 0, which falls outside 1 to 8 and so leads to a random level
    // clip below.
    n = (m.ds.data && !m.ds.data->level_progress.empty()) ? m.ds.data->level_progress.front().index : 0;
    // Level 3 shows the Bomb clip and level 12 a random one. Levels 1 and 2 share the Rocket clip
    // because the table holds it twice.
    if (n < 1 || n > 8) n = m.rnd.next(1, 8);
  } else {
    n = slr == ShowLoadingReason::Episode_2 ? 10 : 9;
  }
  static constexpr const char* NAMES[] = {"",
                                          "Loading_Level_Rocket",
                                          "Loading_Level_Rocket",
                                          "Loading_Level_Bomb",
                                          "Loading_Level_Disco",
                                          "Loading_Level_RocketRocket",
                                          "Loading_Level_BombBomb",
                                          "Loading_Level_BombRocket",
                                          "Loading_Level_PowerUpCreation",
                                          "Loading_Generic",
                                          "Loading_Episode"};
  return NAMES[n];
}

void MainScreen::main_loading_show(Callback cb, ScreenID to_screen, ShowLoadingReason slr) {
  Main& m = main();
  auto& ns = m.main_vars_ns;
  // Kept because main_loading_hide builds its exit clip from the same name; choosing again could
  // give a different random one.
  ns.loading_anim_name = main_loading_choose_anim(to_screen, slr);
  engine::Log::info("[main] loading show " + ns.loading_anim_name);
  ns.anti_aliasing = 4;
  engine::CanvasGroup* overlay = m.main_vars_s.cg_loading.get();
  // Stays 0 without an overlay or an enter clip. The callback is still scheduled then, so a switch
  // waiting for it does not hang.
  double length = 0;
  if (overlay) {
    overlay->game_object().set_active(true);
    if (auto* player = overlay->game_object().get_component_in_children<engine::ClipPlayer>(true)) {
      const std::string enter = ns.loading_anim_name + "_Enter";
      if (engine::ClipState* state = player->state(enter)) {
        // Puts the overlay in the clip's first pose before playing, so the final pose of an
        // earlier showing does not flash up.
        Util::anim_sample_zero(*player, *state);
        player->play(enter);
        length = state->length();
      }
      // The hint below the overlay has its own players, started along with the enter clip; their
      // length does not affect when the callback comes.
      if (engine::GameObject* hint = player->game_object().find_child("Root/Hint")) {
        for (auto* hint_player : hint->get_components_in_children<engine::ClipPlayer>(true)) {
          if (engine::ClipState* state = hint_player->state("LoadingLevel")) {
            Util::anim_sample_zero(*hint_player, *state);
            hint_player->play("LoadingLevel");
          }
        }
      }
    }
  }
  engine::Engine::current().scheduler().delayed_call(
      length,
      [cb = std::move(cb)] {
        if (cb) cb();
      },
      &m, true, "main_loading_show");
}

void MainScreen::main_loading_hide(float, Callback cb) {
  Main& m = main();
  engine::CanvasGroup* overlay = m.main_vars_s.cg_loading.get();
  double length = 0;
  if (overlay) {
    if (auto* player = overlay->game_object().get_component_in_children<engine::ClipPlayer>(true)) {
      // Must match the clip shown by main_loading_show: "Loading_Generic" enters with
      // "Loading_Generic_Enter" and leaves with "Loading_Generic_Exit".
      const std::string exit = m.main_vars_ns.loading_anim_name + "_Exit";
      if (engine::ClipState* state = player->state(exit)) {
        player->play(exit);
        length = state->length();
      }
    }
  }
  engine::Engine::current().scheduler().delayed_call(
      length,
      [this, cb = std::move(cb)] {
        Main& m = main();
        m.main_vars_ns.anti_aliasing = 0;
        // Read again here because the exit clip has run in the meantime and the overlay may be
        // gone. cb comes last, so whoever waits sees the overlay already inactive.
        if (m.main_vars_s.cg_loading) m.main_vars_s.cg_loading->game_object().set_active(false);
        if (cb) cb();
      },
      &m, true, "main_loading_hide");
}

// ---------------------------------------------------------------- back key

void MainScreen::main_process_back_button() {
  engine::Engine::current().scheduler().start(main_process_back_button_co(), &main(), "main_process_back_button_co");
}

engine::Task MainScreen::main_process_back_button_co() {
  Main& m = main();
  auto& pv = m.pv_ns;
  // The key is dropped, not remembered, while a tutorial, a switch or another blocking process
  // runs, or while HUD input is off.
  if (m.mtv_ns.is_executing || m.grv_ns.in_progress || pv.is_screen_switching ||
      !m.input_is_enabled(InputStateFor::Hud)) {
    co_return;
  }
  // With no popup open or queued, the key belongs to the screen, through a handler such as
  // "screen_puzzle_back_clicked".
  if (pv.popup_open_close_queue.empty() && pv.open_popups.empty()) {
    const std::string name = "screen_" + screen_lower_name(pv.active_screen_id) + "_back_clicked";
    CallResult result = Util::call_func(m, name);
    // No function was found under that name, so each screen that can be active here needs a
    // registered handler, even an empty one.
    if (result.is_none()) {
      engine::Log::error("[popup-screen] " + name + " is not a frame task of Main");
    } else if (result.is_task()) {
      co_await result.task();
    }
    co_return;
  }
  if (!m.input_is_enabled(InputStateFor::Popup_Canvas)) co_return;
  const auto& holder = m.main_vars_s.active_popup_holder;
  if (!holder || holder->game_object().child_count() == 0) co_return;
  // Only the holder's first child is asked. btn_close may be null, as the forced update popup sets
  // it, and then the key does nothing.
  auto* accessor = holder->game_object().child(0)->get_component_in_children<Accessor_PopupBase>(true);
  engine::Button* close = accessor ? accessor->btn_close.get() : nullptr;
  // The key goes through the button's own on_click, under the conditions of a real tap: a hidden
  // or disabled close button cannot be triggered this way.
  if (close && close->is_interactable() && close->game_object().active_in_hierarchy()) close->on_click.invoke();
}

}  // namespace Tovu
