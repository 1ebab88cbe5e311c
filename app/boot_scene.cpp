#include "app/boot_scene.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace Tovu::App {

namespace {

class BootHeartbeat : public engine::Component {
  ENGINE_COMPONENT(BootHeartbeat)

 protected:
  void start() override { start_task(beat(), "boot heartbeat"); }

 private:
  engine::Task beat() {
    for (int minute = 1;; ++minute) {
      co_await engine::wait_unscaled_seconds(60);
      engine::Log::info("[preloader] running for " + std::to_string(minute) + " min");
    }
  }
};

}  // namespace

void build_boot_scene(engine::Engine& engine) {
  engine::Scene& boot = engine.scenes().boot_scene();
  engine::GameObject* preloader = engine::GameObject::create("Preloader", boot);
  preloader->add_component<BootHeartbeat>();
  engine::GameObject* camera = engine::GameObject::create("Camera", boot);
  camera->set_tag("MainCamera");
  camera->add_component<engine::Camera>()->background = engine::rgba8(0x1d, 0x2b, 0x3a);
  engine::GameObject::create("LaunchPicture", boot);
}

}  // namespace Tovu::App
