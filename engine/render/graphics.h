#pragma once
// The render service of one running game: the renderer backend, the sprite
// catalogue, sorting layers, materials, the per-frame draw list and cameras, and
// the textures made from sprites and labels (made once, kept for the run). The
// runner creates it and calls render_frame once per frame; render components find
// it through Graphics::current() and add to the frame's draw list.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_catalogue.h"

namespace engine {

class Engine;
class Files;
class GameObject;

// A texture ready to draw, with its size in pixels and world scale.
struct TextureRef {
  TextureId id;
  int width = 0;
  int height = 0;
  float pixels_per_unit = 100;
  explicit operator bool() const { return static_cast<bool>(id); }
};

class Graphics {
 public:
  explicit Graphics(std::unique_ptr<Renderer> renderer);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The newest live Graphics, or nullptr (headless tools without rendering).
  static Graphics* current() { return current_; }

  // Reads the sprite catalogue, sorting layers and materials from the resources.
  void load(const Files& files);

  Renderer& renderer() { return *renderer_; }
  SpriteCatalogue& sprites() { return sprites_; }
  SortingLayers& sorting_layers() { return layers_; }
  MaterialLibrary& materials() { return materials_; }
  DrawList& draw_list() { return draw_list_; }

  TextureRef sprite_texture(std::string_view name);
  // A label's texture; cached by text, size, colour and weight.
  TextureRef text_texture(std::string_view text, int pixel_size, Color color, bool bold = false);
  // The texture of pixels owned by game code (a composed crest), one per owner, made
  // again whenever the owner's revision of the pixels changes. The owner calls
  // release_image_texture when it stops showing them.
  TextureRef image_texture(const void* owner, const Image& image, uint64_t revision);
  void release_image_texture(const void* owner);
  size_t image_texture_count() const { return image_textures_.size(); }

  // Cameras of this frame, drawn by depth (lower first), then in submission order.
  void submit_camera(const CameraView& camera) { cameras_.push_back(camera); }
  // Drawing straight into the output after the cameras, before presenting (the
  // screen-space UI), every frame in the order added, until removed.
  uint64_t add_overlay(std::function<void(Renderer&)> pass);
  // Like add_overlay, but drawn after every ordinary overlay (tool panels over the UI).
  uint64_t add_top_overlay(std::function<void(Renderer&)> pass);
  void remove_overlay(uint64_t id);

  // Draws the frame: every submitted camera over the draw list, the overlays, then
  // presents and empties the list. Without a camera the scene part is only cleared.
  void render_frame(Color clear_color = Color::black());

  // Gathers the render components of the engine's loaded scenes (scene order, each
  // object before its children) into this frame's draw list and cameras.
  void collect(Engine& engine);
  // collect + render_frame in the engine's render phase, every frame until detach.
  void attach(Engine& engine);
  void detach();

 private:
  static Graphics* current_;
  Graphics* previous_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  SpriteCatalogue sprites_;
  SortingLayers layers_;
  MaterialLibrary materials_;
  DrawList draw_list_;
  std::unique_ptr<SceneRenderer> scene_renderer_;
  std::vector<CameraView> cameras_;
  std::map<std::string, TextureRef, std::less<>> sprite_textures_;
  std::map<std::tuple<std::string, int, uint32_t, bool>, TextureRef> text_textures_;
  struct ImageTexture {
    TextureRef ref;
    const Image* image = nullptr;
    uint64_t revision = 0;
  };
  std::map<const void*, ImageTexture> image_textures_;
  Engine* attached_ = nullptr;
  uint64_t hook_ = 0;
  std::vector<std::pair<uint64_t, std::function<void(Renderer&)>>> overlays_;
  std::vector<std::pair<uint64_t, std::function<void(Renderer&)>>> top_overlays_;
  uint64_t next_overlay_ = 1;
};

}  // namespace engine
