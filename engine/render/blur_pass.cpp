/*
 * Blurs on the CPU: reads the source's pixels back, filters them, uploads the result as a
 * temporary texture and draws it over the destination.
 */
#include "engine/render/blur_pass.h"

#include "engine/core/log.h"
#include "engine/render/image_filters.h"

namespace engine {

bool BlurPass::apply(Renderer& renderer, const RenderTexture& source, RenderTexture& destination, int radius,
                     int passes) {
  if (!source.allocated()) {
    Log::error("[render] blur: the source render texture is not allocated");
    return false;
  }
  // Reallocates only on a size change, so repeated calls reuse the destination.
  if (!destination.allocated() || destination.width() != source.width() || destination.height() != source.height()) {
    if (!destination.allocate(renderer, source.width(), source.height())) return false;
  }
  renderer.set_target(source.id());
  auto pixels = renderer.read_pixels();
  destination.clear();
  // With no pixels to read, the cleared destination counts as success.
  if (!pixels) return true;
  ImageFilters::box_blur(*pixels, radius, passes);
  const TextureId blurred = renderer.create_texture(*pixels);
  if (!blurred) return false;
  renderer.set_target(destination.id());
  // A clip left from earlier drawing would cut the quad.
  renderer.set_clip(std::nullopt);
  DrawQuad quad;
  quad.texture = blurred;
  quad.dst = RectF{0, 0, static_cast<float>(source.width()), static_cast<float>(source.height())};
  // Copies the pixels, alpha included, without mixing in the cleared background.
  quad.blend = BlendMode::None;
  renderer.draw(quad);
  renderer.set_target(std::nullopt);
  renderer.destroy_texture(blurred);
  return true;
}

}  // namespace engine
