/*
 * Owns the renderer and gathers what one frame draws, then renders it. When attached, a hook in
 * the engine's render phase walks the loaded scenes, lets components submit cameras and draw
 * items, and calls render_frame, which draws and then empties both lists. Textures for sprites,
 * images and text are created on first request and kept between frames.
 */
#include "engine/render/graphics.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/render/fonts.h"
#include "engine/render/render_component.h"

namespace engine {

Graphics* Graphics::current_ = nullptr;

// The former current_ is saved before the body replaces it, so instances can nest. scene_renderer_
// is built from *renderer_, so renderer_ must stay declared before it in the class.
Graphics::Graphics(std::unique_ptr<Renderer> renderer)
    : previous_(current_),
      renderer_(std::move(renderer)),
      scene_renderer_(std::make_unique<SceneRenderer>(*renderer_)) {
  current_ = this;
}

Graphics::~Graphics() {
  // The frame hook captures this, so it has to go before the members it uses.
  detach();
  scene_renderer_.reset();
  for (auto& [name, ref] : sprite_textures_) renderer_->destroy_texture(ref.id);
  for (auto& [key, ref] : text_textures_) renderer_->destroy_texture(ref.id);
  // Restores the former instance only if no later one has taken over current_.
  if (current_ == this) current_ = previous_;
}

void Graphics::load(const Files& files) {
  sprites_.load(files);
  layers_.load(files);
  materials_.load(files);
}

TextureRef Graphics::sprite_texture(std::string_view name) {
  if (const auto it = sprite_textures_.find(name); it != sprite_textures_.end()) return it->second;
  const SpriteInfo info = sprites_.get(name);
  TextureRef ref;
  if (info.image && !info.image->empty()) {
    ref.id = renderer_->create_texture(*info.image);
    ref.width = info.image->width();
    ref.height = info.image->height();
  }
  ref.pixels_per_unit = info.pixels_per_unit;
  // A sprite without an image is cached too, as a reference with no texture but with its scale, so
  // it is not looked up again each frame.
  sprite_textures_.emplace(std::string(name), ref);
  return ref;
}

TextureRef Graphics::image_texture(const void* owner, const Image& image, uint64_t revision) {
  auto it = image_textures_.find(owner);
  // The texture is reused only while both the image's address and the revision match. A caller
  // that changes pixels in place must pass a new revision, or the old texture goes on being shown.
  if (it != image_textures_.end() && it->second.image == &image && it->second.revision == revision) {
    return it->second.ref;
  }
  if (it != image_textures_.end() && it->second.ref) renderer_->destroy_texture(it->second.ref.id);
  ImageTexture entry;
  entry.image = &image;
  entry.revision = revision;
  if (!image.empty()) {
    entry.ref.id = renderer_->create_texture(image);
    entry.ref.width = image.width();
    entry.ref.height = image.height();
  }
  image_textures_[owner] = entry;
  return entry.ref;
}

// An owner with no entry is ignored, so a second call does nothing.
void Graphics::release_image_texture(const void* owner) {
  const auto it = image_textures_.find(owner);
  if (it == image_textures_.end()) return;
  if (it->second.ref) renderer_->destroy_texture(it->second.ref.id);
  image_textures_.erase(it);
}

TextureRef Graphics::text_texture(std::string_view text, int pixel_size, Color color, bool bold) {
  // Packs the colour into one integer for the key: bytes 255, 0, 0, 255 give 0xff0000ff.
  // Fonts::render converts with the same to_byte, so colours that share a key also give the same
  // pixels.
  const uint32_t rgba = (uint32_t{to_byte(color.r)} << 24) | (uint32_t{to_byte(color.g)} << 16) |
                        (uint32_t{to_byte(color.b)} << 8) | to_byte(color.a);
  auto key = std::make_tuple(std::string(text), pixel_size, rgba, bold);
  if (const auto it = text_textures_.find(key); it != text_textures_.end()) return it->second;
  const Image image = Fonts::shared().render(text, pixel_size, color, bold);
  TextureRef ref;
  if (!image.empty()) {
    ref.id = renderer_->create_texture(image);
    ref.width = image.width();
    ref.height = image.height();
  }
  // Text takes the sprite catalogue's general scale, so its size in world units follows that of
  // the sprites.
  ref.pixels_per_unit = sprites_.pixels_per_unit();
  text_textures_.emplace(std::move(key), ref);
  return ref;
}

// Both overlay lists draw their ids from one counter, which lets remove_overlay search the two
// with a single id.
uint64_t Graphics::add_overlay(std::function<void(Renderer&)> pass) {
  overlays_.emplace_back(next_overlay_, std::move(pass));
  return next_overlay_++;
}

uint64_t Graphics::add_top_overlay(std::function<void(Renderer&)> pass) {
  top_overlays_.emplace_back(next_overlay_, std::move(pass));
  return next_overlay_++;
}

void Graphics::remove_overlay(uint64_t id) {
  std::erase_if(overlays_, [id](const auto& entry) { return entry.first == id; });
  std::erase_if(top_overlays_, [id](const auto& entry) { return entry.first == id; });
}

void Graphics::render_frame(Color clear_color) {
  renderer_->begin_frame(clear_color);
  // Cameras into render textures first, so the output cameras can show them.
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const CameraView& a, const CameraView& b) {
    // A camera with a texture at depth 9 still comes before an output camera at depth 0. The
    // stable sort leaves equal depths in submission order.
    if (a.target.has_value() != b.target.has_value()) return a.target.has_value();
    return a.depth < b.depth;
  });
  for (const CameraView& camera : cameras_) scene_renderer_->render(camera, draw_list_);
  // The last camera may have drawn into a texture, while overlays belong on the output.
  renderer_->set_target(std::nullopt);
  // Iterating over a copy lets a pass add or remove overlays without invalidating the loop.
  // Changes to this list take effect next frame; the top list is copied later, so a pass here can
  // still alter it for this frame.
  const auto overlays = overlays_;
  for (const auto& [id, pass] : overlays) pass(*renderer_);
  const auto top_overlays = top_overlays_;
  for (const auto& [id, pass] : top_overlays) pass(*renderer_);
  renderer_->end_frame();
  // Cameras and draw items last one frame, so components have to submit them again for the next.
  cameras_.clear();
  draw_list_.clear();
}

}  // namespace engine

namespace engine {

namespace {

// An inactive object ends the walk for its whole subtree. Components submit before children do, so
// with equal layer, order and z a child is drawn over its parent.
void collect_tree(const GameObject& object, Graphics& graphics) {
  if (!object.active_in_hierarchy()) return;
  for (size_t i = 0; i < object.component_count(); ++i) {
    auto* c = dynamic_cast<RenderComponent*>(object.component(i));
    if (c && c->enabled()) c->submit(graphics);
  }
  for (size_t i = 0; i < object.child_count(); ++i) collect_tree(*object.child(i), graphics);
}

}  // namespace

void Graphics::collect(Engine& engine) {
  for (const Scene* scene : engine.scenes().loaded_scenes()) {
    for (const GameObject* root : scene->roots()) collect_tree(*root, *this);
  }
}

void Graphics::attach(Engine& engine) {
  // Removes an earlier hook first, so attaching twice does not render each frame twice.
  detach();
  attached_ = &engine;
  hook_ = engine.add_frame_hook(FramePhase::Render, static_cast<const void*>(this), [this] {
    // Must run before render_frame, which draws what was collected and then clears it.
    collect(*attached_);
    render_frame();
  });
}

void Graphics::detach() {
  // The engine is touched only while it is still the current one; otherwise the pointer is just
  // dropped. Calling this when nothing is attached has no effect.
  if (attached_ && Engine::current_or_null() == attached_) attached_->remove_frame_hook(hook_);
  attached_ = nullptr;
}

}  // namespace engine
