/*
 * Takes the process from boot to a running main scene, and back through the same path on a reload.
 * awake() does the synchronous part and start() then launches load_main_scene() as a task, unless
 * a fatal error is already recorded. unload_main_scene() ends by awaiting that same loading task,
 * so a first launch and a reload share one handover. Failures are gathered in the static
 * fatal_error, which also ends the wait for the main object.
 */
#include "shell/preloader.h"

#include <charconv>

#include "core/main_vars.h"
#include "core/util_time.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/log_handler.h"

namespace Tovu {

using engine::Log;

namespace {

void set_active(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->set_active(active);
}

// The live central object's scene references, or null before it exists.
MainVars::MainVarsSerializable* main_vars() { return MainVars::current_vars(); }

}  // namespace

int64_t Preloader::msecs_since_launch() { return Util::msecs_since_launch(); }

// Accepts a whole non-negative int32 and nothing else: "12\r\n" is trimmed to "12" and gives 12,
// while "12a", " 12", "-3" and 3000000000 are refused. error is written only on refusal.
std::optional<int32_t> Preloader::parse_build_number(std::string_view text, std::string& error) {
  // A trailing line end is how text files end.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first non-digit, so the end pointer must be compared to catch
  // trailing text.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) {
    error = "the resource \"version\" is not a build number: '" + std::string(text.substr(0, 40)) + "'";
    return std::nullopt;
  }
  return value;
}

// Every failure is logged, but only the first is kept as the reason.
void Preloader::fail(std::string reason) {
  Log::error("[preloader] " + reason);
  if (!fatal_error) fatal_error = "[preloader] " + reason;
}

void Preloader::awake() {
  LogHandler::install(keep_info_lines);
  engine::Engine& engine = engine::Engine::current();
  // The editing environment keeps the number set on the object.
  if (!engine.editing_environment()) {
    const auto text = engine.files().read_resource_text(VERSION_RESOURCE);
    // Leaving here skips the rest of awake(), so instance is not set and the launch time is not
    // recorded.
    if (!text) return fail("the resource \"version\" is missing");
    std::string error;
    const auto number = parse_build_number(*text, error);
    if (!number) return fail(error);
    build_number = *number;
  }
  Log::info("[preloader] build number " + std::to_string(build_number));
  launch_time_msecs = msecs_since_launch();
  instance = this;
  if (launch_screen && launch_screen->transform().parent()) {
    launch_screen->transform().parent()->game_object().set_active(true);
  }
}

void Preloader::on_destroy() {
  // Clears the pointer only if it is this object's, so destroying another copy leaves it intact.
  if (instance == this) instance = nullptr;
}

void Preloader::start() {
  if (fatal_error || started_loading_) return;
  started_loading_ = true;
  Log::info("[preloader] start");
  set_active(launch_screen, true);
  start_task(load_main_scene(), "preloader load");
}

engine::Task Preloader::load_main_scene() {
  engine::SceneManager& scenes = engine::Engine::current().scenes();
  set_active(preloader_camera, true);
  set_active(launch_screen, true);
  Log::info("[preloader] loading " + std::string(MAIN_SCENE));
  const engine::SceneOperation load = scenes.load_scene_async(MAIN_SCENE);
  while (!load.done()) co_await engine::next_frame();
  if (!load.succeeded()) {
    fail("cannot load the scene " + std::string(MAIN_SCENE));
    co_return;
  }
  Log::info("[preloader] waiting for the main object");
  // A finished scene load does not suffice: the handover needs the main object's references, so it
  // polls once per frame.
  while (!main_vars()) {
    if (fatal_error) co_return;
    co_await engine::next_frame();
  }
  Log::info("[preloader] main object ready");
  if (auto* vars = main_vars()) {
    // The main scene's camera and launch picture go on before the boot ones go off, which leaves
    // no gap in the display.
    set_active(vars->main_camera, true);
    set_active(vars->launch_screen, true);
  }
  scenes.set_active_scene(MAIN_SCENE);
  set_active(launch_screen, false);
  set_active(preloader_camera, false);
}

void Preloader::reload() {
  Log::info("[preloader] reload");
  is_reloading = true;
  start_task(unload_main_scene(), "preloader reload");
}

engine::Task Preloader::unload_main_scene() {
  engine::Engine& engine = engine::Engine::current();
  if (auto* vars = main_vars()) set_active(vars->launch_screen, false);
  // The launch picture covers the switch.
  set_active(preloader_camera, true);
  set_active(launch_screen, true);
  engine::Animation::of(engine).tweens().kill_all(false);
  engine::SceneOperation unload = engine.scenes().unload_scene_async(MAIN_SCENE);
  // An unload request may yield no valid operation; it is then repeated each frame until one is
  // accepted.
  while (!unload.valid()) {
    co_await engine::next_frame();
    unload = engine.scenes().unload_scene_async(MAIN_SCENE);
  }
  while (!unload.done()) co_await engine::next_frame();
  Log::info("[preloader] reload: main scene unloaded");
  co_await load_main_scene();
}

}  // namespace Tovu
