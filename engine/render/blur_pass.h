#pragma once
// The blur pass behind popups: reads a render texture back, box-blurs it on the
// CPU (the software renderer has no shaders) and writes the result into another
// render texture of the same size. On a backend without read-back (null) it only
// clears the destination.

#include "engine/render/render_texture.h"

namespace engine {

class BlurPass {
 public:
  static bool apply(Renderer& renderer, const RenderTexture& source, RenderTexture& destination, int radius,
                    int passes = 3);
};

}  // namespace engine
