/*
 * Draws sorted items through one camera, a layer at a time. render picks the target and viewport,
 * then takes one of three paths for a run of items in the same layer: plain drawing, drawing under
 * a narrower clip, or draw_masked_layer, which composes the layer off screen. World positions
 * become target pixels with the same width and height throughout a call. The two scratch targets
 * are kept between calls. Target and clip are renderer state, so a path that changes them has to
 * leave them fit for the next layer.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image_filters.h"

namespace engine {

namespace {

// Rectangles that do not overlap give an empty rectangle, not none, because set_clip takes none as
// no clip at all and the layer would show unmasked.
std::optional<RectI> intersect(RectI a, RectI b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  if (r <= x || bottom <= y) return RectI{x, y, 0, 0};
  return RectI{x, y, r - x, bottom - y};
}

RectI project_rect(const RectF& world, const CameraView& camera, int w, int h) {
  const Vec2 a = camera.world_to_screen(Vec2{world.x, world.y}, w, h);
  const Vec2 b = camera.world_to_screen(Vec2{world.x + world.w, world.y + world.h}, w, h);
  // World y and screen y run opposite ways, so min and max sort the corners. Edges are rounded,
  // not the size: 10.4 and 20.6 become 10 and 21, a width of 11, and rectangles sharing an edge
  // still meet.
  const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))),
            x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y))),
            y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return RectI{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (layer_target_) renderer_.destroy_texture(layer_target_);
  if (mask_target_) renderer_.destroy_texture(mask_target_);
}

DrawQuad SceneRenderer::project(const SpriteDraw& sprite, const CameraView& camera, int target_width,
                                int target_height) {
  const float ppu = camera.pixels_per_unit(target_width, target_height);
  const Vec2 c = camera.world_to_screen(sprite.center, target_width, target_height);
  const float w = sprite.size.x * ppu, h = sprite.size.y * ppu;
  DrawQuad quad;
  quad.texture = sprite.texture;
  quad.src = sprite.src;
  quad.dst = RectF{c.x - w / 2, c.y - h / 2, w, h};
  // World angles turn counter-clockwise with y up; screen angles clockwise with y down.
  quad.angle = -sprite.rotation;
  quad.flip = sprite.flip;
  quad.tint = sprite.tint;
  quad.blend = sprite.blend;
  return quad;
}

TextureId SceneRenderer::scratch(TextureId& slot, int w, int h) {
  if (slot) {
    const auto size = renderer_.texture_size(slot);
    // A target of another size is replaced. A reused one keeps its old pixels, so the caller
    // clears it before drawing.
    if (size && size->w == w && size->h == h) return slot;
    renderer_.destroy_texture(slot);
  }
  slot = renderer_.create_target(w, h);
  return slot;
}

void SceneRenderer::draw_item(const DrawItem& item, const CameraView& camera, int w, int h) {
  if (item.kind == DrawItem::Kind::Sprite) {
    renderer_.draw(project(item.sprite, camera, w, h));
    return;
  }
  // Projection works on a copy, so the list's vertices stay in world units and can be drawn again
  // through another camera. The member vector keeps its capacity between items.
  projected_.assign(item.vertices.begin(), item.vertices.end());
  for (Vertex& v : projected_) v.position = camera.world_to_screen(v.position, w, h);
  renderer_.draw_triangles(projected_, item.sprite.texture, item.sprite.blend);
}

void SceneRenderer::render(const CameraView& camera, DrawList& list) {
  int w = renderer_.output_width(), h = renderer_.output_height();
  if (camera.target) {
    const auto size = renderer_.texture_size(*camera.target);
    if (!size) return;
    w = size->w;
    h = size->h;
  }
  const RectI viewport = camera.pixel_rect(w, h);
  renderer_.set_target(camera.target);
  renderer_.set_clip(std::nullopt);
  if (camera.clear_color) {
    // SDL's clear ignores the clip, so a camera covering just part of the target fills its
    // viewport rectangle instead.
    if (viewport == RectI{0, 0, w, h}) {
      renderer_.clear(*camera.clear_color);
    } else {
      renderer_.set_clip(viewport);
      renderer_.fill_rect(RectF{static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                                static_cast<float>(viewport.w), static_cast<float>(viewport.h)},
                          *camera.clear_color);
    }
  }
  const auto& items = list.sorted();
  std::vector<const DrawItem*> layer_items;
  std::vector<const MaskDraw*> layer_masks;
  size_t i = 0;
  while (i < items.size()) {
    const int layer = items[i].layer;
    // The grouping relies on sorted() placing items of one layer side by side: [i, end) is then
    // the whole layer.
    size_t end = i;
    while (end < items.size() && items[end].layer == layer) ++end;
    if (camera.hidden_layers.contains(layer)) {
      i = end;
      continue;
    }
    layer_masks.clear();
    for (const MaskDraw& mask : list.masks()) {
      if (mask.layers.contains(layer)) layer_masks.push_back(&mask);
    }
    if (layer_masks.empty()) {
      renderer_.set_clip(viewport);
      for (size_t k = i; k < end; ++k) draw_item(items[k], camera, w, h);
    } else if (layer_masks.size() == 1 && layer_masks[0]->rectangle) {
      renderer_.set_clip(intersect(viewport, project_rect(layer_masks[0]->rect, camera, w, h)));
      for (size_t k = i; k < end; ++k) draw_item(items[k], camera, w, h);
    } else {
      layer_items.clear();
      for (size_t k = i; k < end; ++k) layer_items.push_back(&items[k]);
      draw_masked_layer(layer_items, layer_masks, camera, viewport, w, h);
    }
    i = end;
  }
  renderer_.set_clip(std::nullopt);
}

void SceneRenderer::draw_masked_layer(const std::vector<const DrawItem*>& items,
                                      const std::vector<const MaskDraw*>& masks, const CameraView& camera,
                                      RectI viewport, int w, int h) {
  const std::optional<TextureId> destination = camera.target;
  const TextureId layer_target = scratch(layer_target_, w, h);
  const TextureId mask_target = scratch(mask_target_, w, h);
  if (!layer_target || !mask_target) return;

  renderer_.set_target(layer_target);
  renderer_.set_clip(std::nullopt);
  renderer_.clear(Color::clear());
  renderer_.set_clip(viewport);
  for (const DrawItem* item : items) draw_item(*item, camera, w, h);
  renderer_.set_clip(std::nullopt);
  // read_pixels reads the current target, so the layer is fetched before switching to the mask
  // target.
  auto layer_pixels = renderer_.read_pixels();

  renderer_.set_target(mask_target);
  renderer_.clear(Color::clear());
  for (const MaskDraw* mask : masks) {
    if (mask->rectangle) {
      const RectI r = project_rect(mask->rect, camera, w, h);
      renderer_.fill_rect(
          RectF{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)},
          Color::white());
    } else {
      SpriteDraw shape = mask->sprite;
      // Alpha blending raises the alpha of the cleared mask target, where SDL's additive mode
      // would leave it at 0. Overlapping masks build up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
      // 0.75.
      shape.blend = BlendMode::Alpha;
      renderer_.draw(project(shape, camera, w, h));
    }
  }
  auto mask_pixels = renderer_.read_pixels();
  // Restored before the early returns below, so the layers after this one go to the camera's
  // target.
  renderer_.set_target(destination);
  // A backend that cannot read back (null) shows nothing of a masked layer.
  if (!layer_pixels || !mask_pixels) return;

  ImageFilters::apply_mask(*layer_pixels, *mask_pixels, masks.front()->alpha_cutoff);
  const TextureId composed = renderer_.create_texture(*layer_pixels);
  if (!composed) return;
  renderer_.set_clip(viewport);
  DrawQuad quad;
  quad.texture = composed;
  quad.dst = RectF{0, 0, static_cast<float>(w), static_cast<float>(h)};
  renderer_.draw(quad);
  renderer_.set_clip(std::nullopt);
  // The composed texture serves this one draw; kept, it would add a texture per masked layer per
  // frame.
  renderer_.destroy_texture(composed);
}

}  // namespace engine
