/*
 * Builds the boot scene and registers the builder of the main scene. The boot scene holds a
 * camera, a launch picture and the Preloader; the main scene holds its own camera, the launch
 * screen, the UI root and the object whose MainBehaviour owns Main. Both builders create the key
 * object inactive, fill in its component's fields and only then activate it, because activation
 * runs code that reads them. MainBehaviour then passes the engine's life-cycle calls on to Main.
 */
#include "app/boot_scene.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/template_library.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/preloader.h"
#include "shell/screens_scene.h"

namespace Tovu::App {

namespace {

constexpr engine::Color LAUNCH_COLOUR = engine::rgba8(0x1d, 0x2b, 0x3a);

// The component of the Main object: it owns the central object. Start-up runs at
// its creation, the start sequence when the engine starts it, the frame step every
// frame; the log forwarder listens while it is enabled. Main and its tasks end
// with it.
class MainBehaviour final : public engine::Component {
 public:
  std::string_view type_name() const override { return "MainBehaviour"; }
  // The central object is not copied: a copy starts empty.
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<MainBehaviour>(); }

  // These fields are inputs to awake and must be set while the object is still inactive; a later
  // change to them does not reach Main.
  std::optional<int32_t> seed;
  std::function<void(Main&)> before_startup;
  engine::Ref<engine::GameObject> main_camera;
  engine::Ref<engine::GameObject> launch_screen;
  engine::Ref<engine::GameObject> scene_root;

  Main* main() const { return main_.get(); }

 protected:
  void awake() override {
    // With a seed, both constructor arguments come from it, so equal seeds give equal pairs.
    // Without one, Main's default constructor decides.
    main_ = seed ? std::make_unique<Main>(*seed, *seed ^ 0x5bd1e995) : std::make_unique<Main>();
    // A scripted run replays exactly: every Play and Retry uses the run's seed.
    main_->plv_ns.fixed_seed = seed;
    main_->main_vars_init_scene_objects();
    main_->main_vars_s.main_camera = main_camera;
    main_->main_vars_s.launch_screen = launch_screen;
    // The HUD, the screens, the popups and the loading overlay, made once with the scene.
    hud_build(*main_, scene_root ? &scene_root->transform() : nullptr);
    screens_build_scene(*main_, scene_root ? &scene_root->transform() : nullptr);
    main_->generic_rewards_build_scene(scene_root ? &scene_root->transform() : nullptr);
    // The hook runs after the scene objects and the UI exist but before init_once, so it can still
    // change what start-up sees.
    if (before_startup) before_startup(*main_);
    main_->init_once();
    // An error already recorded is kept, so the first failure is the one that stays.
    if (main_->main_vars_ns.startup_failure && !Preloader::fatal_error) {
      Preloader::fatal_error = main_->main_vars_ns.startup_failure;
    }
  }
  void on_enable() override {
    // Zero means no listener, so enabling twice does not register a second one and log lines are
    // not forwarded twice.
    if (!main_ || listener_) return;
    Main* m = main_.get();
    // The lambda holds a plain pointer to Main, so on_disable must remove it before on_destroy
    // frees Main.
    listener_ =
        engine::Log::add_listener([m](engine::LogLevel level, std::string_view message, std::string_view stack_trace) {
          m->main_quality_engine_log_callback(message, stack_trace, level);
        });
  }
  void on_disable() override {
    if (listener_) engine::Log::remove_listener(listener_);
    listener_ = 0;
  }
  void start() override {
    // After a failed start-up startup_done stays unset, so neither the start sequence nor the
    // frame step runs on a half-built Main.
    if (main_ && main_->main_vars_ns.startup_done) main_->main_start();
  }
  void update() override {
    if (main_ && main_->main_vars_ns.startup_done) main_->main_update();
  }
  void on_destroy() override { main_.reset(); }

 private:
  std::unique_ptr<Main> main_;
  engine::Log::ListenerId listener_ = 0;
};

// The sample scene of placeholder art (when the resources have it), asked for by
// the showcase samples.
void show_launch_picture(engine::Engine& engine, engine::GameObject& parent, Main& main) {
  if (!engine.files().find_resource("templates/Samples/Showcase.json")) return;
  engine::HandlerLookup handlers;
  // Both handlers hold Main by reference, so the objects made from the template must not call them
  // after Main is gone. A name counts as known when Main's call registry has it.
  handlers.is_known = [&main](std::string_view name) { return main.call_registry().contains(name); };
  handlers.invoke = [&main](std::string_view name) { main.main_call_logged(name); };
  engine::TemplateLibrary templates(engine.files());
  templates.instantiate("Samples/Showcase", &parent.transform(), handlers);
}

engine::GameObject* make_camera(const char* name, engine::Scene& scene) {
  engine::GameObject* camera = engine::GameObject::create(name, scene);
  camera->set_tag("MainCamera");
  camera->add_component<engine::Camera>()->background = LAUNCH_COLOUR;
  return camera;
}

void build_main_scene(engine::Engine& engine, engine::Scene& scene, const BootOptions& options) {
  engine::GameObject* camera = make_camera("MainCamera", scene);
  camera->set_active(false);
  engine::GameObject* launch_screen = engine::GameObject::create("LaunchScreen", scene);
  launch_screen->set_active(false);
  engine::GameObject* holder = engine::GameObject::create("Main", scene);
  // Inactive while the component is added and filled: awake reads the seed, the hook and the scene
  // objects.
  holder->set_active(false);
  auto* behaviour = holder->add_component<MainBehaviour>();
  behaviour->seed = options.seed;
  behaviour->before_startup = options.before_startup;
  behaviour->main_camera = camera;
  behaviour->launch_screen = launch_screen;
  behaviour->scene_root = engine::GameObject::create("Ui", scene);
  // Runs awake, which creates Main; the pointer read on the next line is null before this.
  holder->set_active(true);
  if (Main* main = behaviour->main()) {
    if (options.showcase) {
      show_launch_picture(engine, *launch_screen, *main);
      launch_screen->set_active(true);
    }
    // Runs after init_once and after the showcase picture, so it sees the finished scene, whereas
    // before_startup runs ahead of start-up.
    if (options.after_build) options.after_build(*main, *launch_screen);
  }
}

}  // namespace

void build_boot_scene(engine::Engine& engine, const BootOptions& options) {
  engine::Scene& boot = engine.scenes().boot_scene();
  engine::GameObject* camera = make_camera("Camera", boot);
  engine::GameObject* launch_root = engine::GameObject::create("LaunchPicture", boot);
  engine::GameObject* launch_picture = engine::GameObject::create("Picture", &launch_root->transform());
  launch_root->set_active(false);
  engine::GameObject* preloader = engine::GameObject::create("Preloader", boot);
  preloader->set_active(false);
  auto* component = preloader->add_component<Preloader>();
  component->preloader_camera = camera;
  component->launch_screen = launch_picture;
  // The builder runs after this function has returned, so options is captured by copy. The engine
  // is captured by reference and must outlive the registration.
  engine.scenes().register_scene(std::string(Preloader::MAIN_SCENE), [&engine, options](engine::Scene& scene) {
    build_main_scene(engine, scene, options);
  });
  // Comes last, so that the Preloader wakes with its camera and launch screen set and the main
  // scene already registered.
  preloader->set_active(true);
}

}  // namespace Tovu::App
