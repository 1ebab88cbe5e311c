#pragma once
// The boot scene the executable starts in (the Preloader, a camera and the launch
// picture) and the main scene "Scenes/Puzzle" it loads: the Main object, whose
// component owns the central object, the main camera and the launch screen. The
// central object lives as long as the main scene: a reload makes a new one.

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Tovu {
class Main;
}

namespace Tovu::App {

struct BootOptions {
  // Seeds rnd and rnd_puzzle of every central object made; none seeds from the clock.
  std::optional<int32_t> seed;
  // Called on each new central object before its start-up runs (platform links).
  std::function<void(Main&)> before_startup;
  // The placeholder showcase over the launch screen (--sample showcase and hud).
  bool showcase = false;
  // Called once the main scene is built, with the showcase's holder (samples).
  std::function<void(Main&, engine::GameObject& launch_screen)> after_build;
};

// Builds the boot scene and registers the main scene's builder.
void build_boot_scene(engine::Engine& engine, const BootOptions& options = {});

}  // namespace Tovu::App
