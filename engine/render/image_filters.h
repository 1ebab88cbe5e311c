#pragma once
// CPU image passes used where the software renderer has no shader: the box blur
// behind the blur pass, and the alpha mask of sprite masks.

#include "engine/render/image.h"

namespace engine {

class ImageFilters {
 public:
  // Separable box blur of the given radius in pixels, repeated passes times (three
  // passes come close to a Gaussian). Radius 0 leaves the image as it is.
  static void box_blur(Image& image, int radius, int passes = 3);
  // Keeps the pixels of image where mask's alpha exceeds cutoff and clears the
  // rest. Colours written onto a transparent target came out premultiplied; they
  // are divided back so edges do not darken when composited again.
  static void apply_mask(Image& image, const Image& mask, float cutoff);
};

}  // namespace engine
