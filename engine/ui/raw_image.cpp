/*
 * Draws an image's pixels as one sprite over the rectangle. Setting an image just stores it with
 * its revision; paint passes both to the graphics layer, with this object as the key, to get the
 * texture. That texture is released when the image changes or the component is disabled or
 * destroyed.
 */
#include "engine/ui/raw_image.h"

#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace engine {

void RawImage::set_image(const Image* image, uint64_t revision) {
  if (image != image_) release();
  image_ = image;
  revision_ = revision;
}

void RawImage::apply_settings(const nlohmann::ordered_json& settings) { apply_graphic_settings(settings); }

void RawImage::paint(UiPainter& painter, float alpha) {
  const RectTransform* rt = rect_transform();
  if (!rt || !image_ || image_->empty()) return;
  Color tint = color * tint_;
  tint.a *= alpha;
  if (tint.a <= 0) return;
  const TextureRef tex = painter.graphics().image_texture(this, *image_, revision_);
  if (!tex) return;
  const RectF r = rt->rect();
  const Transform& t = transform();
  SpriteDraw draw;
  const Vec3 scale = t.lossy_scale();
  // The sprite is placed by its centre, not the pivot: with pivot (0, 0) and size 100 by 50 that
  // is the local point (50, 25).
  draw.center = t.transform_point({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0}).xy();
  draw.size = {r.w * scale.x, r.h * scale.y};
  draw.rotation = t.euler_angles().z;
  draw.tint = tint;
  draw.texture = tex.id;
  painter.sprite(draw);
}

void RawImage::release() {
  if (Graphics* g = Graphics::current()) g->release_image_texture(this);
}

void RawImage::on_disable() { release(); }
void RawImage::on_destroy() { release(); }

}  // namespace engine
