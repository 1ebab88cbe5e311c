/*
 * Builds the scene objects that the rest of the game reaches through main_vars_s: a root "Util"
 * object with its component and animation tuning, and a root canvas holding four overlays. Two
 * local helpers create each child with its rect already placed, and the builder then adds the
 * visuals and stores the references. The canvas must exist first, since every overlay is parented
 * to it. The blocker and loading overlay end inactive, while the banner stays active but at zero
 * scale.
 */
#include "core/main_vars.h"

#include "core/util_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"

namespace Tovu {

namespace {

// Anchors on opposite corners with a zero size delta make the rect match its parent at whatever
// size the parent has.
engine::GameObject& stretched(const char* name, engine::GameObject& parent) {
  auto* g = engine::GameObject::create(name, &parent.transform());
  auto* rt = g->add_component<engine::RectTransform>();
  rt->set_anchors({0, 0}, {1, 1});
  rt->set_size_delta({0, 0});
  return *g;
}

// Both anchors share the parent's middle, so the size delta is the full size and position is an
// offset from that middle: the banner's {0, 120} puts it 120 units off centre vertically.
engine::GameObject& centred(const char* name, engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size) {
  auto* g = engine::GameObject::create(name, &parent.transform());
  auto* rt = g->add_component<engine::RectTransform>();
  rt->set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->set_size_delta(size);
  rt->set_anchored_position(position);
  return *g;
}

}  // namespace

// The unchecked cast is valid only while this object is the MainVars base of a Main; a standalone
// MainVars must not call it.
Main& MainVars::main() { return static_cast<Main&>(*this); }

void MainVars::main_vars_init_scene_objects() {
  auto& engine = engine::Engine::current();

  auto* util = engine::GameObject::create("Util");
  util->add_component<Util::UtilComponent>();
  auto* ac = util->add_component<Accessor_AnimationConfig>();
  ac->load_file(engine.files());
  main_vars_s.ac = ac;

  // Over every screen and popup.
  auto* root = engine::GameObject::create("MainCanvas");
  root->add_component<engine::RectTransform>();
  auto* canvas = root->add_component<engine::Canvas>();
  canvas->reference_resolution = {540, 960};
  canvas->match_width_or_height = 0.5f;
  canvas->order_in_layer = 100;
  root->add_component<engine::GraphicRaycaster>();

  main_vars_s.anim_canvas = &stretched("AnimCanvas", *root);

  auto* blocker = &stretched("PurchaseInProgressBlocker", *root);
  // Invisible, but it takes every touch.
  blocker->add_component<engine::UiImage>()->color = {0, 0, 0, 0.01f};
  // Left active, it would cover the whole canvas and swallow input with no purchase running.
  blocker->set_active(false);
  main_vars_s.go_purchase_in_progress_blocker = blocker;

  auto* loading = &stretched("LoadingOverlay", *root);
  loading->add_component<engine::UiImage>()->color = {0.05f, 0.06f, 0.1f, 0.85f};
  main_vars_s.cg_loading = loading->add_component<engine::CanvasGroup>();
  auto* loading_text = &centred("Text", *loading, {0, 0}, {400, 60});
  loading_text->add_component<engine::Text>()->set_text("Loading...");
  loading_text->get_component<engine::Text>()->align_h = engine::TextAlignH::Center;
  loading->set_active(false);

  auto* banner = &centred("MessageBanner", *root, {0, 120}, {460, 90});
  // A notice only: it never takes a touch, shown or hidden at scale 0.
  auto* banner_image = banner->add_component<engine::UiImage>();
  banner_image->color = {0.1f, 0.12f, 0.2f, 0.9f};
  banner_image->raycast_target = false;
  auto* text = &centred("Text", *banner, {0, 0}, {430, 70});
  main_vars_s.txt_message = text->add_component<engine::Text>();
  // Image and text each carry their own flag, so clearing only the image's would leave the text
  // taking touches.
  main_vars_s.txt_message->raycast_target = false;
  main_vars_s.txt_message->align_h = engine::TextAlignH::Center;
  main_vars_s.txt_message->align_v = engine::TextAlignV::Middle;
  // The player sits on the banner itself, so scaling it carries the image and its text child
  // together.
  auto* player = banner->add_component<engine::ClipPlayer>();
  // A failed load is only logged: the player is still recorded and set-up goes on.
  if (!player->add_clip(std::string(MESSAGE_CLIP))) engine::Log::error("[main] the message banner has no clip");
  main_vars_s.anim_message = player;
  // Hidden until a message shows it; the clip's first key makes it visible.
  banner->transform().set_local_scale(engine::Vec3::zero());
}

}  // namespace Tovu
