/*
 * Lays out and paints a UI tree. layout() fits a root overlay canvas to the screen and then
 * refreshes the rectangles below it, parents first. submit() looks at the root canvas's render
 * mode: a world-space tree is painted into the scene's draw list at once, while an overlay tree is
 * queued with the UI system for paint_overlay(). Both paths walk the tree with the same
 * paint_tree(), which talks to a UiPainter and so does not know where the pixels go. Nested
 * enabled canvases are left out of that walk and paint themselves.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Into the scene's draw list, at the canvas's sorting layer and order.
class WorldPainter final : public UiPainter {
 public:
  WorldPainter(Graphics& graphics, int layer, int order) : graphics_(graphics), layer_(layer), order_(order) {}
  Graphics& graphics() override { return graphics_; }
  void sprite(const SpriteDraw& draw) override {
    if (draw.texture) {
      graphics_.draw_list().add_sprite(draw, layer_, order_, 0);
      return;
    }
    const float hw = draw.size.x * 0.5f, hh = draw.size.y * 0.5f;
    const Vec2 c = draw.center;
    const Vertex a{{c.x - hw, c.y - hh}, draw.tint, {}}, b{{c.x + hw, c.y - hh}, draw.tint, {}};
    const Vertex d{{c.x + hw, c.y + hh}, draw.tint, {}}, e{{c.x - hw, c.y + hh}, draw.tint, {}};
    graphics_.draw_list().add_triangles({a, b, d, a, d, e}, {}, draw.blend, layer_, order_, 0);
  }
  void triangles(std::vector<Vertex> vertices, TextureId texture) override {
    graphics_.draw_list().add_triangles(std::move(vertices), texture, BlendMode::Alpha, layer_, order_, 0);
  }
  void push_clip(const RectF&) override {}
  void pop_clip() override {}
  float pixel_scale(const Transform&) const override { return 1; }

 private:
  Graphics& graphics_;
  int layer_;
  int order_;
};

// Straight into the output: world units are pixels with y up.
class OverlayPainter final : public UiPainter {
 public:
  OverlayPainter(Graphics& graphics, Renderer& renderer)
      : graphics_(graphics), renderer_(renderer), height_(static_cast<float>(renderer.output_height())) {}
  // The clip is state of the renderer, so it is cleared here to keep it from cutting whatever is
  // drawn next.
  ~OverlayPainter() override { renderer_.set_clip(std::nullopt); }
  Graphics& graphics() override { return graphics_; }
  void sprite(const SpriteDraw& draw) override {
    // Sprite centres count y up from the bottom, the output counts it down from the top: with a
    // height of 600, a centre at y 100 and a size of 40, the top edge is 600 - 100 - 20 = 480. A
    // negative size means mirroring, so the rectangle takes its absolute value.
    const RectF dst{draw.center.x - std::fabs(draw.size.x) * 0.5f,
                    height_ - draw.center.y - std::fabs(draw.size.y) * 0.5f, std::fabs(draw.size.x),
                    std::fabs(draw.size.y)};
    if (!draw.texture) {
      renderer_.fill_rect(dst, draw.tint);
      return;
    }
    DrawQuad quad;
    quad.texture = draw.texture;
    quad.src = draw.src;
    quad.dst = dst;
    // Turning the y axis over reverses the sense of rotation.
    quad.angle = -draw.rotation;
    // A negative size and a flip flag cancel each other, so the two are combined as an exclusive
    // or.
    quad.flip = {(draw.size.x < 0) != draw.flip.x, (draw.size.y < 0) != draw.flip.y};
    quad.tint = draw.tint;
    quad.blend = draw.blend;
    renderer_.draw(quad);
  }
  void triangles(std::vector<Vertex> vertices, TextureId texture) override {
    for (Vertex& v : vertices) v.position.y = height_ - v.position.y;
    renderer_.draw_triangles(vertices, texture, BlendMode::Alpha);
  }
  void push_clip(const RectF& world) override {
    // The world rectangle's y is its bottom edge, so its height is subtracted too to get the top
    // edge in pixels.
    RectI r{static_cast<int>(std::floor(world.x)), static_cast<int>(std::floor(height_ - world.y - world.h)),
            static_cast<int>(std::ceil(world.w)), static_cast<int>(std::ceil(world.h))};
    if (!clips_.empty()) {
      const RectI& o = clips_.back();
      const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
      const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
      // A nested clip can only shrink the one around it; rectangles that do not overlap give a
      // size of 0 rather than a negative one.
      r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(r);
    renderer_.set_clip(r);
  }
  void pop_clip() override {
    if (!clips_.empty()) clips_.pop_back();
    renderer_.set_clip(clips_.empty() ? std::nullopt : std::optional<RectI>(clips_.back()));
  }
  float pixel_scale(const Transform& transform) const override { return std::fabs(transform.lossy_scale().y); }

 private:
  Graphics& graphics_;
  Renderer& renderer_;
  float height_;
  std::vector<RectI> clips_;
};

RectF world_aabb(const RectTransform& rt) {
  Vec3 c[4];
  rt.world_corners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void layout_tree(GameObject& object) {
  if (auto* rt = object.get_component<RectTransform>()) rt->refresh_layout();
  for (size_t i = 0; i < object.child_count(); ++i) layout_tree(*object.child(i));
}

// Paints the object's own graphics first and then its children, so children cover their parents.
// The alpha is settled in a pass over all components before any graphic is painted, which makes a
// group count for graphics listed ahead of it on the same object.
void paint_tree(const Canvas& canvas, GameObject& object, UiPainter& painter, float parent_alpha) {
  if (!object.active_in_hierarchy()) return;
  // A disabled nested canvas does not stop the walk: its graphics are painted as part of this
  // canvas.
  if (auto* nested = object.get_component<Canvas>(); nested && nested != &canvas && nested->enabled()) return;
  float alpha = parent_alpha;
  bool mask = false;
  for (size_t i = 0; i < object.component_count(); ++i) {
    Component* c = object.component(i);
    if (auto* group = dynamic_cast<CanvasGroup*>(c); group && group->enabled()) {
      alpha = group->ignore_parent_groups ? group->alpha : alpha * group->alpha;
    }
    if (auto* m = dynamic_cast<RectMask*>(c); m && m->enabled()) mask = true;
  }
  for (size_t i = 0; i < object.component_count(); ++i) {
    if (auto* g = dynamic_cast<Graphic*>(object.component(i)); g && g->enabled()) g->paint(painter, alpha);
  }
  const RectTransform* rt = object.get_component<RectTransform>();
  // The clip is pushed after the object's own graphics, so a mask cuts its children but not
  // itself.
  if (mask && rt) painter.push_clip(world_aabb(*rt));
  for (size_t i = 0; i < object.child_count(); ++i) paint_tree(canvas, *object.child(i), painter, alpha);
  if (mask && rt) painter.pop_clip();
}

// The alpha of the groups above a nested canvas, which paints its own tree.
float inherited_alpha(const GameObject& object) {
  // Starts at the parent because paint_tree() multiplies in the groups on the canvas object
  // itself.
  const GameObject* parent = object.parent();
  return parent ? CanvasGroup::state_of(*parent).alpha : 1.0f;
}

}  // namespace

void Canvas::apply_settings(const nlohmann::ordered_json& settings) {
  apply_sorting(settings);
  const SettingsJson s(settings);
  s.read("sorting_order", order_in_layer);
  s.read("override_sorting", override_sorting);
  s.read("reference_resolution", reference_resolution);
  s.read("match_width_or_height", match_width_or_height);
  std::string mode;
  s.read("render_mode", mode);
  if (mode == "World_Space") render_mode = CanvasRenderMode::World_Space;
  if (mode == "Screen_Space_Overlay") render_mode = CanvasRenderMode::Screen_Space_Overlay;
}

void Canvas::awake() {
  if (!get_component<RectTransform>()) game_object().add_component<RectTransform>();
}

RectTransform& Canvas::rect_transform() {
  if (auto* rt = get_component<RectTransform>()) return *rt;
  return *game_object().add_component<RectTransform>();
}

bool Canvas::is_root() const {
  for (const GameObject* g = game_object().parent(); g; g = g->parent()) {
    if (const auto* c = g->get_component<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::root_canvas() {
  Canvas* root = this;
  for (GameObject* g = game_object().parent(); g; g = g->parent()) {
    if (auto* c = g->get_component<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

const Canvas& Canvas::sorting_canvas() const {
  if (override_sorting) return *this;
  // The nearest enabled canvas above answers for itself in turn, so the search climbs until one
  // overrides or none is left above.
  for (const GameObject* g = game_object().parent(); g; g = g->parent()) {
    if (const auto* c = g->get_component<Canvas>(); c && c->enabled()) return c->sorting_canvas();
  }
  return *this;
}

float Canvas::scale_for(const UiScreen& screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.width <= 0 || screen.height <= 0) return 1;
  // The ratios are blended as logarithms, so that twice as wide and half as high cancel out at
  // match 0.5. With a reference of 800x600 and a screen of 1600x600, lw is 1 and lh is 0: match 0
  // gives 2, match 1 gives 1 and match 0.5 gives about 1.41.
  const float lw = std::log2(screen.width / reference.x);
  const float lh = std::log2(screen.height / reference.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::layout(const UiScreen& screen) {
  RectTransform& rt = rect_transform();
  if (render_mode == CanvasRenderMode::Screen_Space_Overlay && is_root()) {
    scale_factor_ = scale_for(screen, reference_resolution, match_width_or_height);
    const float s = scale_factor_;
    rt.set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.set_pivot({0.5f, 0.5f});
    // The size is divided by the scale that is set below, so the rectangle still covers the
    // screen: 1600 pixels at scale 2 are 800 canvas units.
    rt.set_size_delta({screen.width / s, screen.height / s});
    Transform& t = transform();
    t.set_local_scale({s, s, 1});
    t.set_rotation(Quat::identity());
    t.set_position({screen.width * 0.5f, screen.height * 0.5f, 0});
  } else {
    scale_factor_ = std::fabs(transform().lossy_scale().y);
  }
  for (size_t i = 0; i < game_object().child_count(); ++i) layout_tree(*game_object().child(i));
}

void Canvas::submit(Graphics& graphics) {
  const Canvas& sorting = sorting_canvas();
  const Canvas* root = const_cast<Canvas*>(this)->root_canvas();
  // The root's mode decides, so a nested canvas's own render_mode has no say here.
  if (root->render_mode == CanvasRenderMode::World_Space) {
    WorldPainter painter(graphics, sorting.layer_index(graphics), sorting.order_in_layer);
    paint_tree(*this, game_object(), painter, inherited_alpha(game_object()));
    return;
  }
  if (UiSystem* ui = UiSystem::current()) ui->queue_overlay(*this, graphics);
}

void Canvas::paint_overlay(Graphics& graphics, Renderer& renderer) {
  OverlayPainter painter(graphics, renderer);
  paint_tree(*this, game_object(), painter, inherited_alpha(game_object()));
}

}  // namespace engine
