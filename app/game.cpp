#include "app/game.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/boot_scene.h"
#include "app/component_types.h"
#include "engine/app/headless_runner.h"
#include "engine/app/windowed_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/template_library.h"
#include "engine/ui/sdl_input.h"
#include "engine/ui/ui_sample.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/screens_scene.h"

namespace Tovu::App {

namespace {

volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int) { quit_requested = 1; }

// The size of headless frames and screenshots: the window's portrait shape.
constexpr int HEADLESS_WIDTH = 540;
constexpr int HEADLESS_HEIGHT = 960;

// Until the launch screen has art of its own, the launch picture shows the sample
// scene of placeholder art (when the resources have it).
void show_launch_picture(engine::Engine& engine, Main& main) {
  if (!engine.files().find_resource("templates/Samples/Showcase.json")) return;
  engine::GameObject* picture = engine.scenes().boot_scene().find("LaunchPicture");
  engine::HandlerLookup handlers;
  handlers.is_known = [&main](std::string_view name) { return main.call_registry().contains(name); };
  handlers.invoke = [&main](std::string_view name) { main.call_registry().call(main, name, nullptr); };
  engine::TemplateLibrary templates(engine.files());
  templates.instantiate("Samples/Showcase", picture ? &picture->transform() : nullptr, handlers);
}

}  // namespace

int run_game(const GameOptions& options) {
  if (!options.headless) {
    if (const std::string problem = engine::WindowedRunner::display_problem(); !problem.empty()) {
      std::fprintf(stderr, "quenbarrow: %s\n", problem.c_str());
      return EXIT_USAGE;
    }
  }

  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  register_component_types(engine.components(), nullptr);
  build_boot_scene(engine);
  Main main;
  main.init_once();
  show_launch_picture(engine, main);
  // Canvases lay out and draw, and input reaches them, through the UI service.
  engine::UiSystem ui(engine);
  if (options.sample == engine::UiSample::POPUP) engine::UiSample::build_popup();
  // The HUD sample over the launch picture (in place of the picture's drawn top bar),
  // until the main scene builds the HUD itself.
  if (options.sample == "hud") {
    if (engine::GameObject* bar = engine::GameObject::find("LaunchPicture/Showcase/Hud")) bar->set_active(false);
    hud_build_sample(main, nullptr);
  }
  // The screens and popups over the boot scene, with the HUD, until the main scene
  // builds them itself.
  if (options.sample == "screens" || options.sample == "popups") {
    if (engine::GameObject* picture = engine.scenes().boot_scene().find("LaunchPicture")) picture->set_active(false);
    hud_build(main, nullptr);
    screens_build_scene(main, nullptr);
    main.mhub_init_once();
    main.popup_init_once();
    screens_run_sample(main, *options.sample);
  }

  // Sound through SDL2_mixer with a window, the null backend headless (or without a device).
  const std::unique_ptr<engine::Audio> audio = engine::Audio::create(options.headless, &engine.files());
  engine.add_frame_hook(engine::FramePhase::Update, audio.get(),
                        [&engine, &audio] { audio->update(engine.time().unscaled_delta_time()); });

  engine::RunnerCallbacks callbacks;
  callbacks.on_pause = [] { engine::Log::info("[main] application pause"); };
  callbacks.on_resume = [] { engine::Log::info("[main] application resume"); };
  callbacks.on_back = [] { engine::Log::info("[main] back key"); };
  callbacks.quit_requested = [] { return quit_requested != 0; };

  engine::RunResult result;
  if (options.headless) {
    // Headless frames draw nowhere, unless a screenshot asks for the software path.
    engine::SdlRenderer* software = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    if (options.screenshot) {
      auto offscreen = engine::SdlRenderer::create_offscreen(HEADLESS_WIDTH, HEADLESS_HEIGHT);
      if (!offscreen) {
        std::fprintf(stderr, "quenbarrow: cannot draw off-screen for the screenshot (see the log above)\n");
        return EXIT_USAGE;
      }
      software = offscreen.get();
      renderer = std::move(offscreen);
    } else {
      renderer = std::make_unique<engine::NullRenderer>(HEADLESS_WIDTH, HEADLESS_HEIGHT);
    }
    engine::Graphics graphics(std::move(renderer));
    graphics.load(engine.files());
    graphics.attach(engine);
    result = engine::HeadlessRunner({options.frames}).run(engine, callbacks);
    graphics.detach();
    if (software) {
      if (!software->save_png(*options.screenshot)) {
        std::fprintf(stderr, "quenbarrow: cannot write %s (see the log above)\n", options.screenshot->c_str());
        return EXIT_USAGE;
      }
      engine::Log::info("[render] screenshot " + *options.screenshot);
    }
  } else {
    engine::WindowedRunner::Options window;
    window.frames = options.frames;
    engine::WindowedRunner runner(window);
    if (!runner.open()) {
      std::fprintf(stderr, "quenbarrow: cannot open a window (see the log above); run with --headless\n");
      return EXIT_USAGE;
    }
    engine::SdlInput::connect(runner, ui);
    // The scene's cameras draw in the render phase, presented in step with the display.
    std::unique_ptr<engine::Graphics> graphics;
    if (auto renderer = engine::SdlRenderer::create_for_window(runner.window(), true)) {
      graphics = std::make_unique<engine::Graphics>(std::move(renderer));
      graphics->load(engine.files());
      graphics->attach(engine);
    }
    result = runner.run(engine, callbacks);
    if (graphics) graphics->detach();
  }
  engine.remove_frame_hooks(audio.get());
  engine::Log::info("[main] exit after " + std::to_string(result.frames) + " frames");
  return EXIT_OK;
}

}  // namespace Tovu::App
