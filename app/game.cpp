#include "app/game.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/boot_scene.h"
#include "app/component_types.h"
#include "app/session.h"
#include "core/util_time.h"
#include "engine/app/headless_runner.h"
#include "engine/app/windowed_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/analytics_data_privacy.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/desktop_device_info.h"
#include "engine/platform/url_opener.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/template_library.h"
#include "engine/ui/imgui_layer.h"
#include "engine/ui/sdl_input.h"
#include "engine/ui/ui_sample.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/accessor_reward.h"
#include "shell/hud_builder.h"
#include "shell/preloader.h"
#include "shell/screens_scene.h"

namespace Tovu::App {

namespace {

volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int) { quit_requested = 1; }

// The quit popup's answer: the save is written already; the loop ends as on closing.
bool player_quit() { return Main::instance && Main::instance->pmsv_ns.quit_requested; }

// The window while the windowed game runs, for raising it from a notification click.
SDL_Window* game_window = nullptr;

// The size of headless frames and screenshots: the window's portrait shape.
constexpr int HEADLESS_WIDTH = 540;
constexpr int HEADLESS_HEIGHT = 960;

int64_t wall_clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The backdrop texture lives with Main, which outlives the renderer that made it.
void release_render_textures() {
  if (Main::instance && Main::instance->main_vars_s.blur_rt) Main::instance->main_vars_s.blur_rt->release();
}

int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return EXIT_USAGE;
}

}  // namespace

int32_t machine_utc_offset(int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

int run_game(const GameOptions& options) {
  if (!options.headless) {
    if (const std::string problem = engine::WindowedRunner::display_problem(); !problem.empty()) {
      std::fprintf(stderr, "quenbarrow: %s\n", problem.c_str());
      return EXIT_USAGE;
    }
  }
  // A bad script stops the run before it starts.
  std::vector<ScriptLine> script;
  if (options.input) {
    try {
      script = read_script(*options.input, options.frames);
    } catch (const ScriptError& e) {
      return fail(e.what);
    }
  }

  // A level file that cannot be read stops the run before it starts.
  std::optional<std::string> level_text;
  if (options.level) {
    level_text = engine::Files::read_file_text(*options.level);
    if (!level_text) return fail(*options.level + ": cannot read the file");
  }

  // The platform's own usage analytics wait for the player's consent.
  engine::AnalyticsDataPrivacy::InitStepOne();
  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  // Headless, the wall clock follows the fixed step, so scripted runs repeat exactly.
  if (options.headless) {
    const int64_t start_ms = options.clock ? *options.clock * 1000 : wall_clock_ms();
    const int32_t offset = options.clock_utc_offset.value_or(machine_utc_offset(start_ms / 1000));
    Util::set_clock_override(Util::ClockOverride{start_ms, offset});
    engine.add_frame_hook(engine::FramePhase::Events, &engine, [&engine, start_ms, offset] {
      const auto elapsed = static_cast<int64_t>(std::llround(engine.time().unscaled_time() * 1000.0));
      Util::set_clock_override(Util::ClockOverride{start_ms + elapsed, offset});
    });
  }

  // Canvases lay out and draw, and input reaches them, through the UI service.
  engine::UiSystem ui(engine);
  // The level editor's panels.
  std::unique_ptr<engine::ImGuiLayer> imgui;
  if (options.edit_level) imgui = std::make_unique<engine::ImGuiLayer>(ui);
  register_component_types(engine.components(), nullptr);
  Preloader::keep_info_lines = options.verbose;
  Preloader::fatal_error.reset();
  BootOptions boot;
  boot.seed = options.seed;
  const int32_t seed_for_level = options.seed.value_or(1);
  const std::string level_file = options.level.value_or("");
  boot.before_startup = [headless = options.headless, showroom = options.showroom, &level_text, seed_for_level,
                         level_file, edit_level = options.edit_level, level_server = options.level_server](Main& main) {
    main.spe_ns.start_path = edit_level;
    if (level_server) main.spe_ns.level_file_server = *level_server;
    // A testing aid: the showroom's meta button shows.
    main.ssv_ns.button_forced = showroom;
    main.ssv_ns.open_room_edit_at_start = showroom;
    // Only a game in a window shows notifications on the desktop's service; a click
    // on one brings the window to the front.
    main.nv_ns.use_session_bus = !headless;
    // Pages open in the desktop's browser only from a window; headless runs log them.
    main.pgv_ns.url_opener = std::make_shared<engine::DesktopUrlOpener>(!headless);
    main.psv_ns.clipboard = std::make_shared<engine::DesktopClipboard>(!headless);
    // The intro keeps the desktop's screen saver off until the launch screen closes.
    main.vpv_ns.keep_display_awake = [headless](bool awake) {
      if (headless) return;
      if (awake) {
        SDL_DisableScreenSaver();
      } else {
        SDL_EnableScreenSaver();
      }
    };
    if (level_text) {
      main.sps_ns.level_text = level_text;
      main.sps_ns.level_seed = seed_for_level;
      main.sps_ns.level_file = level_file;
    }
    main.nv_ns.on_activated = [] {
      if (game_window) SDL_RaiseWindow(game_window);
    };
  };
  if (options.sample == "screens" || options.sample == "popups" || options.sample == "generic") {
    boot.after_build = [sample = *options.sample](Main& main, engine::GameObject&) {
      screens_run_sample(main, sample);
    };
  }
  boot.showcase = options.sample == "showcase" || options.sample == "hud";
  if (options.sample == "hud") {
    // The HUD sample over the launch picture, in place of the picture's drawn top bar.
    boot.after_build = [](Main& main, engine::GameObject& launch_screen) {
      if (engine::GameObject* bar = launch_screen.find_child("Showcase/Hud")) {
        bar->set_active(false);
      }
      hud_build_sample(main, nullptr);
    };
  }
  if (options.sample == "rewards") {
    boot.after_build = [](Main&, engine::GameObject&) { rewards_build_sample(); };
  }
  build_boot_scene(engine, boot);
  if (Preloader::fatal_error) return fail(*Preloader::fatal_error);
  // Sound through SDL2_mixer with a window, the null backend headless (or without a
  // device); made before the main scene loads, as Main's sound start-up takes its sources.
  const std::unique_ptr<engine::Audio> audio = engine::Audio::create(options.headless, &engine.files());
  engine.add_frame_hook(engine::FramePhase::Update, audio.get(),
                        [&engine, &audio] { audio->update(engine.time().unscaled_delta_time()); });
  if (options.sample == engine::UiSample::POPUP) engine::UiSample::build_popup();

  auto pause = [](bool paused) {
    if (Main::instance) Main::instance->main_on_application_pause(paused);
  };
  auto back = [] {
    if (Main::instance) Main::instance->main_on_back_key();
  };
  engine::RunnerCallbacks callbacks;
  callbacks.on_pause = [pause] { pause(true); };
  callbacks.on_resume = [pause] { pause(false); };
  callbacks.on_back = back;
  callbacks.quit_requested = [] { return quit_requested != 0 || Preloader::fatal_error.has_value() || player_quit(); };

  std::unique_ptr<SessionScript> session;
  if (options.input) {
    auto popup = [](const nlohmann::json& line) {
      std::string error;
      if (const auto parsed = screens_parse_popup_line(line, error); parsed && Main::instance) {
        screens_open_popup_line(*Main::instance, *parsed);
      }
    };
    auto cell = [&ui](int x, int y) -> std::optional<engine::Vec2> {
      Main* m = Main::instance;
      if (!m || m->pv_ns.active_screen_id != ScreenID::Puzzle || m->spv_ns.board.max.x < 0 ||
          !m->spv_ns.go_chips_holder || !m->spv_ns.go_chips_holder->active_in_hierarchy()) {
        return std::nullopt;
      }
      const engine::Vec2 p = m->screen_puzzle_cell_screen_pos(x, y);
      return engine::Vec2{p.x, static_cast<float>(ui.screen().height) - p.y};
    };
    session =
        std::make_unique<SessionScript>(*options.input, std::move(script), ScriptActions{back, pause, popup, cell});
    session->attach(engine, ui);
  }
  // A script line that cannot be played ends the run.
  callbacks.quit_requested = [&session] {
    return quit_requested != 0 || Preloader::fatal_error.has_value() || player_quit() ||
           (session && session->fatal().has_value());
  };
  RunFacts facts;
  engine.add_frame_hook(engine::FramePhase::Render, &facts, [&facts] {
    if (facts.first_frame_ms < 0) facts.first_frame_ms = Util::msecs_since_process_start();
  });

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
    release_render_textures();
    graphics.detach();
    if (software && !Preloader::fatal_error) {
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
    game_window = runner.window();
    // The scene's cameras draw in the render phase; the frame rate cap of the
    // start-up paces the frames (no vsync).
    std::unique_ptr<engine::Graphics> graphics;
    engine::SdlRenderer* window_renderer = nullptr;
    if (auto renderer = engine::SdlRenderer::create_for_window(runner.window(), false)) {
      window_renderer = renderer.get();
      engine::DeviceInfo::GraphicsInfo gpu;
      gpu.device_name = std::string(renderer->name());
      gpu.device_type = renderer->software() ? 3 : 1;
      gpu.max_texture_size = renderer->max_texture_size();
      gpu.npot_support = 2;
      gpu.supported_render_target_count = 1;
      engine::DesktopDeviceInfo::set_graphics_info(gpu);
      graphics = std::make_unique<engine::Graphics>(std::move(renderer));
      graphics->load(engine.files());
      graphics->attach(engine);
    }
    result = runner.run(engine, callbacks);
    // The window's last frame, read back from the renderer.
    if (options.screenshot && window_renderer && !Preloader::fatal_error) {
      if (!window_renderer->save_png(*options.screenshot)) {
        std::fprintf(stderr, "quenbarrow: cannot write %s (see the log above)\n", options.screenshot->c_str());
      } else {
        engine::Log::info("[render] screenshot " + *options.screenshot);
      }
    }
    game_window = nullptr;
    release_render_textures();
    if (graphics) graphics->detach();
  }
  if (session) session->detach();
  if (session && session->fatal()) {
    Util::set_clock_override(std::nullopt);
    return fail(*session->fatal());
  }
  engine.remove_frame_hooks(audio.get());
  engine.remove_frame_hooks(&facts);
  engine.remove_frame_hooks(&engine);
  if (Preloader::fatal_error) return fail(*Preloader::fatal_error);

  // A clean end (frames reached, window closed, signal) is a pause first, as a phone
  // is backgrounded before it closes, then writes the save once.
  if (Main::instance && Main::instance->ds.data) {
    Main::instance->main_on_application_pause(true);
    Main::instance->ds.save(true);
  }
  engine::Log::info("[main] exit after " + std::to_string(result.frames) + " frames");
  if (options.state) {
    facts.frames = result.frames;
    if (session) facts.input_missed = session->missed();
    std::printf("%s\n", state_json(Main::instance, facts).dump().c_str());
  }
  Util::set_clock_override(std::nullopt);
  return EXIT_OK;
}

}  // namespace Tovu::App
