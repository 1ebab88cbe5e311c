/*
 * Implements Renderer on SDL2 for two kinds of output: a window, or a software renderer drawing
 * into a memory surface. Both factories fill in an object step by step, run finish_setup and hand
 * back null when a step fails. Textures live in a map from counted ids to SDL handles; callers
 * hold the ids, and looking up an unknown id gives null. Target, clip, blend mode and texture tint
 * are SDL state that outlasts a call, so drawing methods set what they need, and draw_triangles
 * and read_pixels put back renderer state they change.
 */
#include "engine/render/sdl_renderer.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

SDL_BlendMode to_sdl(BlendMode mode) {
  switch (mode) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create_offscreen(int width, int height) {
  // Owned from the start, so a return on a failed step runs the destructor, which copes with a
  // null renderer_ or frame_.
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  // Width and height are raised to at least 1: a request for 0 by 600 gives a 1 by 600 frame.
  r->frame_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->frame_) {
    Log::error(std::string("[render] cannot allocate the off-screen frame: ") + SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->frame_);
  if (!r->renderer_) {
    Log::error(std::string("[render] cannot create the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  if (!r->finish_setup()) return nullptr;
  return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_for_window(SDL_Window* window, bool vsync) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  r->window_ = window;
  const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  r->renderer_ = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
  // The dummy video driver (and machines without a GPU) only have the software one.
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!r->renderer_) {
    Log::error(std::string("[render] cannot create a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  if (!r->finish_setup()) return nullptr;
  return r;
}

bool SdlRenderer::finish_setup() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) {
    Log::error(std::string("[render] cannot query the renderer: ") + SDL_GetError());
    return false;
  }
  name_ = info.name ? info.name : "sdl";
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || name_ == "software";
  // The software renderer reports 0 here: it has no limit, so 0 is kept as "none".
  max_texture_size_ = std::max(info.max_texture_width, info.max_texture_height);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Log::info("[render] renderer " + name_ + (software_ ? " (software)" : ""));
  return true;
}

SdlRenderer::~SdlRenderer() {
  // The order matters: SDL_DestroyRenderer frees the renderer's textures too, so the handles go
  // first, and the software renderer draws into frame_, so the surface goes last. The window is
  // not destroyed here.
  for (auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (frame_) SDL_FreeSurface(frame_);
}

int SdlRenderer::output_width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::output_height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

SDL_Texture* SdlRenderer::find(TextureId id) const {
  const auto it = textures_.find(id.value);
  return it == textures_.end() ? nullptr : it->second;
}

TextureId SdlRenderer::create_texture(const Image& image) {
  if (image.empty()) return {};
  // A limit of 0 skips this check; otherwise one side over the limit is enough to refuse, so with
  // a limit of 4096 an image of 5000x10 gets no texture.
  if (max_texture_size_ > 0 && (image.width() > max_texture_size_ || image.height() > max_texture_size_)) {
    Log::error("[render] texture " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
               " exceeds the device limit " + std::to_string(max_texture_size_));
    return {};
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image.surface());
  if (!texture) {
    Log::error(std::string("[render] cannot create a texture: ") + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Ids count upward, so an id kept after destroy_texture does not come to mean the next texture
  // created.
  const TextureId id{next_id_++};
  textures_[id.value] = texture;
  return id;
}

TextureId SdlRenderer::create_target(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) {
    Log::error(std::string("[render] cannot create a render texture: ") + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const TextureId id{next_id_++};
  textures_[id.value] = texture;
  // A new target holds undefined pixels until cleared. The current target is saved and put back
  // because SceneRenderer creates scratch targets in the middle of drawing; target_ is not touched
  // and so still matches.
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, texture);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, previous);
  return id;
}

void SdlRenderer::destroy_texture(TextureId id) {
  const auto it = textures_.find(id.value);
  if (it == textures_.end()) return;
  // Leaves the target before it is destroyed; otherwise target_ would name an erased id, and
  // read_pixels relies on finding it in the map.
  if (target_ && *target_ == id) set_target(std::nullopt);
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

std::optional<RectI> SdlRenderer::texture_size(TextureId id) const {
  SDL_Texture* texture = find(id);
  if (!texture) return std::nullopt;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return RectI{0, 0, w, h};
}

void SdlRenderer::begin_frame(Color clear_color) {
  draw_calls_ = 0;
  // The target is reset first, so that lifting the clip and clearing act on the output.
  set_target(std::nullopt);
  set_clip(std::nullopt);
  clear(clear_color);
}

void SdlRenderer::end_frame() {
  set_target(std::nullopt);
  // Off screen there is no window to present to; the frame is fetched with read_pixels or
  // save_png.
  if (window_) SDL_RenderPresent(renderer_);
}

void SdlRenderer::set_target(std::optional<TextureId> target) {
  SDL_Texture* texture = target ? find(*target) : nullptr;
  // An unknown id is logged and changes nothing, so later calls keep drawing into the target set
  // before.
  if (target && !texture) {
    Log::error("[render] unknown render target " + std::to_string(target->value));
    return;
  }
  SDL_SetRenderTarget(renderer_, texture);
  target_ = texture ? target : std::nullopt;
}

void SdlRenderer::clear(Color color) {
  SDL_SetRenderDrawColor(renderer_, to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a));
  SDL_RenderClear(renderer_);
}

void SdlRenderer::set_clip(std::optional<RectI> clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Negative sizes become 0, an empty clip, which differs from the null above that turns clipping
  // off.
  const SDL_Rect rect{clip->x, clip->y, std::max(0, clip->w), std::max(0, clip->h)};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::draw(const DrawQuad& quad) {
  SDL_Texture* texture = find(quad.texture);
  if (!texture || quad.dst.w == 0 || quad.dst.h == 0) return;
  // Tint, alpha and blend are stored on the SDL texture, which several quads may share, so they
  // are set again for this quad.
  SDL_SetTextureColorMod(texture, to_byte(quad.tint.r), to_byte(quad.tint.g), to_byte(quad.tint.b));
  SDL_SetTextureAlphaMod(texture, to_byte(quad.tint.a));
  SDL_SetTextureBlendMode(texture, to_sdl(quad.blend));
  SDL_Rect src{};
  if (quad.src) {
    src = SDL_Rect{static_cast<int>(quad.src->x), static_cast<int>(quad.src->y), static_cast<int>(quad.src->w),
                   static_cast<int>(quad.src->h)};
  }
  // Negative sizes are flips on that axis.
  RectF dst = quad.dst;
  bool flip_x = quad.flip.x, flip_y = quad.flip.y;
  // With x = 100 and w = -40 the quad becomes x = 60 and w = 40, the same area mirrored. A flip
  // already asked for cancels out.
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flip_x = !flip_x;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flip_y = !flip_y;
  }
  const SDL_FRect dst_rect{dst.x, dst.y, dst.w, dst.h};
  const int flags = (flip_x ? SDL_FLIP_HORIZONTAL : 0) | (flip_y ? SDL_FLIP_VERTICAL : 0);
  if (quad.angle == 0 && flags == 0) {
    SDL_RenderCopyF(renderer_, texture, quad.src ? &src : nullptr, &dst_rect);
  } else {
    // The null centre makes SDL rotate about the middle of dst_rect, as DrawQuad describes.
    SDL_RenderCopyExF(renderer_, texture, quad.src ? &src : nullptr, &dst_rect, quad.angle, nullptr,
                      static_cast<SDL_RendererFlip>(flags));
  }
  ++draw_calls_;
}

void SdlRenderer::fill_rect(const RectF& rect, Color color) {
  SDL_SetRenderDrawColor(renderer_, to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a));
  const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(renderer_, &r);
  ++draw_calls_;
}

void SdlRenderer::draw_line(Vec2 from, Vec2 to, Color color) {
  SDL_SetRenderDrawColor(renderer_, to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a));
  SDL_RenderDrawLineF(renderer_, from.x, from.y, to.x, to.y);
  ++draw_calls_;
}

void SdlRenderer::draw_triangles(std::span<const Vertex> vertices, TextureId texture, BlendMode blend) {
  if (vertices.size() < 3) return;
  SDL_Texture* t = texture ? find(texture) : nullptr;
  // Leftover vertices that make no full triangle are dropped: 8 vertices give 6.
  scratch_.resize(vertices.size() - vertices.size() % 3);
  for (size_t i = 0; i < scratch_.size(); ++i) {
    const Vertex& v = vertices[i];
    scratch_[i] = SDL_Vertex{SDL_FPoint{v.position.x, v.position.y},
                             SDL_Color{to_byte(v.color.r), to_byte(v.color.g), to_byte(v.color.b), to_byte(v.color.a)},
                             SDL_FPoint{v.uv.x, v.uv.y}};
  }
  if (t) {
    // draw leaves its tint on the texture, where it would be multiplied into the vertex colours.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, to_sdl(blend));
  } else {
    // Without a texture, SDL blends geometry by the renderer's own draw mode, which is put back
    // below because fills and lines depend on it.
    SDL_SetRenderDrawBlendMode(renderer_, to_sdl(blend));
  }
  SDL_RenderGeometry(renderer_, t, scratch_.data(), static_cast<int>(scratch_.size()), nullptr, 0);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  ++draw_calls_;
}

std::optional<Image> SdlRenderer::read_pixels() {
  int w = 0, h = 0;
  if (target_) {
    SDL_QueryTexture(find(*target_), nullptr, nullptr, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  Image image(w, h);
  if (image.empty()) return std::nullopt;
  // The clip would limit the read as well.
  SDL_Rect clip{};
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int rc =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.surface()->pixels, image.surface()->pitch);
  // Put back before the error check, so a failed read leaves the clip as it was.
  if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
  if (rc != 0) {
    Log::error(std::string("[render] cannot read pixels: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

bool SdlRenderer::save_png(const std::filesystem::path& file) {
  // The output is saved whatever target is set, and the target is restored before the result is
  // checked. SDL treats a window's back buffer as invalid once presented, so a call after
  // end_frame may not find the frame.
  const auto previous = target_;
  set_target(std::nullopt);
  auto image = read_pixels();
  set_target(previous);
  if (!image) return false;
  return image->save_png(file);
}

}  // namespace engine
