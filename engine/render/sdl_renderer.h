#pragma once
// The SDL2 backend. With a window it uses an SDL_Renderer on that window (the
// accelerated one when the video driver offers it, else the software one, as
// under the dummy driver). Headless and for screenshots it draws with the software
// renderer into an off-screen surface that read_pixels and save_png reach.

#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class SdlRenderer final : public Renderer {
 public:
  // An off-screen software frame of the given size; none (and a logged error) when
  // SDL cannot make one.
  static std::unique_ptr<SdlRenderer> create_offscreen(int width, int height);
  // A renderer on an existing window; the window outlives the renderer.
  static std::unique_ptr<SdlRenderer> create_for_window(SDL_Window* window, bool vsync);
  ~SdlRenderer() override;

  std::string_view name() const override { return name_; }
  int output_width() const override;
  int output_height() const override;
  int max_texture_size() const override { return max_texture_size_; }
  bool software() const { return software_; }

  TextureId create_texture(const Image& image) override;
  TextureId create_target(int width, int height) override;
  void destroy_texture(TextureId id) override;
  std::optional<RectI> texture_size(TextureId id) const override;
  size_t texture_count() const override { return textures_.size(); }

  void begin_frame(Color clear_color) override;
  void end_frame() override;
  void set_target(std::optional<TextureId> target) override;
  void clear(Color color) override;
  void set_clip(std::optional<RectI> clip) override;
  void draw(const DrawQuad& quad) override;
  void fill_rect(const RectF& rect, Color color) override;
  void draw_line(Vec2 from, Vec2 to, Color color) override;
  void draw_triangles(std::span<const Vertex> vertices, TextureId texture, BlendMode blend) override;
  std::optional<Image> read_pixels() override;
  int64_t draw_calls() const override { return draw_calls_; }

  // The output frame as a PNG.
  bool save_png(const std::filesystem::path& file);

  SDL_Renderer* sdl() const { return renderer_; }

 private:
  SdlRenderer() = default;
  bool finish_setup();
  SDL_Texture* find(TextureId id) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the off-screen output, when there is no window
  std::string name_;
  bool software_ = false;
  int max_texture_size_ = 0;
  uint32_t next_id_ = 1;
  std::unordered_map<uint32_t, SDL_Texture*> textures_;
  std::optional<TextureId> target_;
  int64_t draw_calls_ = 0;
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace engine
