#pragma once
// A UI image of pixels that game code owns and may change (a composed team crest),
// stretched over the rectangle and tinted by its colour. The owner points it at the
// image and bumps the revision after changing the pixels; the texture is made again
// then. Without an image nothing is drawn.

#include <cstdint>

#include "engine/ui/graphic.h"

namespace engine {

class Image;

class RawImage final : public Graphic {
  ENGINE_COMPONENT(RawImage)

  RawImage() = default;
  RawImage(const RawImage& other) : Graphic(other) {}  // a copy shows nothing until told

  // Not owned; must outlive its display or be cleared first.
  void set_image(const Image* image, uint64_t revision);
  void clear() { set_image(nullptr, 0); }
  const Image* image() const { return image_; }
  uint64_t revision() const { return revision_; }

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void paint(UiPainter& painter, float alpha) override;

 protected:
  void on_disable() override;
  void on_destroy() override;

 private:
  void release();

  const Image* image_ = nullptr;
  uint64_t revision_ = 0;
};

}  // namespace engine
