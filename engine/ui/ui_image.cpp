/*
 * Paints a sprite or a plain colour over a UI rectangle, whole or cut down to a fill. The clamped
 * fill amount becomes a fraction of the unit square, and that same fraction selects both the part
 * of the rectangle and the part of the texture, so a partly filled image is cropped, not squeezed.
 * Straight fills reach the painter as one sprite, radial ones as triangles built from the outline.
 * Painting reads the fill fields afresh, so changing them needs no further call.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {

void UiImage::apply_settings(const nlohmann::ordered_json& settings) {
  apply_graphic_settings(settings);
  const SettingsJson s(settings);
  s.read("sprite", sprite);
  s.read("fill_amount", fill_amount);
  s.read("fill_origin", fill_origin);
  s.read("fill_clockwise", fill_clockwise);
  // A missing or unknown method name matches none of the comparisons and leaves the current fill
  // method as it was.
  std::string method;
  s.read("fill_method", method);
  if (method == "Horizontal") fill_method = FillMethod::Horizontal;
  if (method == "Vertical") fill_method = FillMethod::Vertical;
  if (method == "Radial_360") fill_method = FillMethod::Radial_360;
  if (method == "None") fill_method = FillMethod::None;
}

void UiImage::set_native_size() {
  Graphics* g = Graphics::current();
  RectTransform* rt = rect_transform();
  if (!g || !rt || sprite.empty()) return;
  const TextureRef tex = g->sprite_texture(sprite);
  if (tex) rt->set_size({static_cast<float>(tex.width), static_cast<float>(tex.height)});
}

std::vector<Vec2> UiImage::radial_outline(float amount, bool clockwise) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  std::vector<Vec2> out{{0.5f, 0.5f}};
  if (amount <= 0) return out;
  // Angles in turns from the top; the square's corners are added exactly so the
  // outline follows the edges.
  std::vector<float> stops;
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) stops.push_back(amount * i / steps);
  // Only corners already swept are added: amount 0.5 gets 0.125 and 0.375, so the list holds 49
  // even steps plus 2 corners. A corner may repeat a step, as 6/48 does at amount 1; its triangle
  // then has no area.
  for (float corner : {0.125f, 0.375f, 0.625f, 0.875f}) {
    if (corner < amount) stops.push_back(corner);
  }
  std::sort(stops.begin(), stops.end());
  for (float turn : stops) {
    const float angle = turn * 2 * 3.14159265f;
    const float dx = clockwise ? std::sin(angle) : -std::sin(angle);
    const float dy = std::cos(angle);
    // Stretches the direction until its longer component reaches 0.5, the edge of the square. At
    // turn 0.125 both components are about 0.707, so t is about 0.707 and the point is the corner
    // (1, 1). The longer component never falls below about 0.707, so the division is sound.
    const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    out.push_back({0.5f + dx * t, 0.5f + dy * t});
  }
  return out;
}

void UiImage::paint(UiPainter& painter, float alpha) {
  const RectTransform* rt = rect_transform();
  if (!rt) return;
  const float amount = std::clamp(fill_amount, 0.0f, 1.0f);
  if (fill_method != FillMethod::None && amount <= 0) return;
  // A Look's sprite (clip sprite tracks, skeleton skins) replaces the image's own.
  const Look* look = get_component<Look>();
  const std::string& shown = look && !look->sprite().empty() ? look->sprite() : sprite;
  TextureRef tex;
  if (!shown.empty()) tex = painter.graphics().sprite_texture(shown);
  Color tint = color * tint_;
  tint.a *= alpha;
  if (tint.a <= 0) return;
  RectF r = rt->rect();
  const Transform& t = transform();

  if (fill_method == FillMethod::Radial_360) {
    const std::vector<Vec2> fan = radial_outline(amount, fill_clockwise);
    std::vector<Vertex> vertices;
    // Maps a point of the unit square to the world and to the texture; v is flipped because the
    // square's y runs up.
    auto corner = [&](Vec2 uv) {
      const Vec3 w = t.transform_point({r.x + r.w * uv.x, r.y + r.h * uv.y, 0});
      return Vertex{w.xy(), tint, {uv.x, 1 - uv.y}};
    };
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      vertices.push_back(corner(fan[0]));
      vertices.push_back(corner(fan[i]));
      vertices.push_back(corner(fan[i + 1]));
    }
    painter.triangles(std::move(vertices), tex.id);
    return;
  }

  // The shown fraction of the rectangle and of the texture (texture y runs down).
  RectF uv{0, 0, 1, 1};
  if (fill_method == FillMethod::Horizontal) {
    uv.w = amount;
    if (fill_origin == 1) uv.x = 1 - amount;
  } else if (fill_method == FillMethod::Vertical) {
    uv.h = amount;
    if (fill_origin == 1) uv.y = 1 - amount;
  }
  const RectF part{r.x + r.w * uv.x, r.y + r.h * uv.y, r.w * uv.w, r.h * uv.h};
  SpriteDraw draw;
  const Vec3 scale = t.lossy_scale();
  draw.center = t.transform_point({part.x + part.w * 0.5f, part.y + part.h * 0.5f, 0}).xy();
  draw.size = {part.w * scale.x, part.h * scale.y};
  draw.rotation = t.euler_angles().z;
  draw.tint = tint;
  if (tex) {
    draw.texture = tex.id;
    if (fill_method != FillMethod::None) {
      // The source is in texture pixels with y down. A vertical fill of 0.25 from the bottom of a
      // 100 pixel high texture takes y = (1 - 0 - 0.25) * 100 = 75 and height 25, the lowest
      // quarter.
      draw.src = RectF{uv.x * tex.width, (1 - uv.y - uv.h) * tex.height, uv.w * tex.width, uv.h * tex.height};
    }
  }
  painter.sprite(draw);
}

}  // namespace engine
