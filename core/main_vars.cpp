#include "core/main_vars.h"

#include "core/util_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/main.h"

namespace Tovu {

Main& MainVars::main() { return static_cast<Main&>(*this); }

void MainVars::main_vars_init_scene_objects() {
  auto& engine = engine::Engine::current();

  auto* util = engine::GameObject::create("Util");
  util->add_component<Util::UtilComponent>();
  auto* ac = util->add_component<Accessor_AnimationConfig>();
  ac->load_file(engine.files());
  main_vars_s.ac = ac;

  main_vars_s.anim_canvas = engine::GameObject::create("AnimCanvas");

  auto* banner = engine::GameObject::create("MessageBanner");
  auto* text = engine::GameObject::create("Text", &banner->transform());
  main_vars_s.txt_message = text->add_component<engine::TextLabel>();
  main_vars_s.txt_message->sorting_layer = "UI";
  auto* player = banner->add_component<engine::ClipPlayer>();
  if (!player->add_clip(std::string(MESSAGE_CLIP))) engine::Log::error("[main] the message banner has no clip");
  main_vars_s.anim_message = player;
  // Hidden until a message shows it; the clip's first key makes it visible.
  banner->transform().set_local_scale(engine::Vec3::zero());

  auto* blocker = engine::GameObject::create("PurchaseInProgressBlocker");
  blocker->set_active(false);
  main_vars_s.go_purchase_in_progress_blocker = blocker;

  auto* loading = engine::GameObject::create("LoadingOverlay");
  loading->set_active(false);
  main_vars_s.cg_loading = loading;
}

}  // namespace Tovu
