/*
 * Keeps the UI's screen up to date, lays out the root canvases once a frame in the late update,
 * and paints queued canvases over the scene. Layout refreshes the screen first, so canvases see
 * the current output size. Painting runs separately, from a callback registered with Graphics, and
 * uses up the queue filled since the last painting.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"

namespace engine {

UiSystem* UiSystem::current_ = nullptr;

namespace {

// An inactive object cuts off everything below it, while a disabled canvas is skipped but its
// children are still searched. Parents come before their children.
void collect_canvases(GameObject& object, std::vector<Canvas*>& out) {
  if (!object.active_in_hierarchy()) return;
  if (auto* c = object.get_component<Canvas>(); c && c->enabled()) out.push_back(c);
  for (size_t i = 0; i < object.child_count(); ++i) collect_canvases(*object.child(i), out);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : previous_(current_), engine_(engine) {
  current_ = this;
  engine_.add_frame_hook(FramePhase::Late_Update, this, [this] { layout(); });
}

// The hook and the overlay callback both capture this object, so they must go before it does. The
// stored Graphics pointer is used only while it is still the current one, since it may otherwise
// have been destroyed.
UiSystem::~UiSystem() {
  engine_.remove_frame_hooks(this);
  if (overlay_graphics_ && Graphics::current() == overlay_graphics_) overlay_graphics_->remove_overlay(overlay_id_);
  if (current_ == this) current_ = previous_;
}

void UiSystem::set_screen(const UiScreen& screen) {
  screen_ = screen;
  follow_output_ = false;
}

void UiSystem::follow_output() { follow_output_ = true; }

void UiSystem::set_safe_insets(float left, float top, float right, float bottom) {
  insets_[0] = left, insets_[1] = top, insets_[2] = right, insets_[3] = bottom;
  update_screen();
}

void UiSystem::update_screen() {
  if (follow_output_) {
    if (Graphics* g = Graphics::current()) {
      screen_.width = g->renderer().output_width();
      screen_.height = g->renderer().output_height();
    }
  }
  // On 540 by 960 with a top inset of 40 and a bottom one of 20, the safe area is {0, 40, 540,
  // 900}. A fixed screen with no insets keeps the safe area it was given.
  if (follow_output_ || insets_[0] || insets_[1] || insets_[2] || insets_[3]) {
    screen_.safe_area = {insets_[0], insets_[1], screen_.width - insets_[0] - insets_[2],
                         screen_.height - insets_[1] - insets_[3]};
  }
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (const Scene* scene : engine_.scenes().loaded_scenes()) {
    for (GameObject* root : scene->roots()) collect_canvases(*root, out);
  }
  return out;
}

void UiSystem::layout() {
  update_screen();
  for (Canvas* c : canvases()) {
    if (c->is_root()) c->layout(screen_);
  }
}

void UiSystem::queue_overlay(Canvas& canvas, Graphics& graphics) {
  // The callback is registered once for a Graphics and stays; later calls only add to the queue.
  // Another Graphics moves the registration.
  if (overlay_graphics_ != &graphics) {
    if (overlay_graphics_ && Graphics::current() == overlay_graphics_) overlay_graphics_->remove_overlay(overlay_id_);
    overlay_graphics_ = &graphics;
    overlay_id_ = graphics.add_overlay([this, &graphics](Renderer&) { paint_overlays(graphics); });
  }
  overlay_queue_.emplace_back(&canvas);
}

void UiSystem::paint_overlays(Graphics& graphics) {
  std::vector<Canvas*> list;
  // A canvas may have been destroyed since it was queued; its reference is then empty and is
  // dropped.
  for (const Ref<Canvas>& c : overlay_queue_) {
    if (c) list.push_back(c.get());
  }
  overlay_queue_.clear();
  // Sorts by layer first, then by order within the layer; equal canvases keep the order in which
  // they were queued.
  std::stable_sort(list.begin(), list.end(), [&](Canvas* a, Canvas* b) {
    const Canvas& sa = a->sorting_canvas();
    const Canvas& sb = b->sorting_canvas();
    const int la = graphics.sorting_layers().index(sa.sorting_layer);
    const int lb = graphics.sorting_layers().index(sb.sorting_layer);
    if (la != lb) return la < lb;
    return sa.order_in_layer < sb.order_in_layer;
  });
  for (Canvas* c : list) c->paint_overlay(graphics, graphics.renderer());
}

}  // namespace engine
