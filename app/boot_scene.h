#pragma once
// The boot scene the executable starts in: the Preloader object, a camera (the
// launch colour until screens draw) and the launch picture. Until the start-up flow arrives the Preloader only keeps a
// heartbeat task (one log line per minute of real time) so a run has live objects
// and tasks.

namespace engine {
class Engine;
}

namespace Tovu::App {

void build_boot_scene(engine::Engine& engine);

}  // namespace Tovu::App
