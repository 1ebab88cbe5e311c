/*
 * Loads JPEG pictures by path, keeps them decoded with a use count each, and also encodes pictures
 * to JPEG. A get looks in the cache, then in the list of missing paths, and only then fetches
 * bytes and decodes them; a failure at either step puts the path on that list. Putbacks only lower
 * counts, and memory is freed solely by the clearing function, so a pointer from a get outlives
 * its putback until the next clear. All this state sits in the shared Util instance, and nothing
 * here takes a lock.
 */
#include "core/util_jpeg.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu::Util {

namespace {

// mgr must stay the first member: the error handler gets a pointer to mgr and casts it back to the
// whole JpegError.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the decoder's error state is at hand.
void on_jpeg_error(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, err->message);
  std::longjmp(err->jump, 1);
}

// Drops warnings and trace output, so damage the decoder can recover from still gives a picture;
// only errors that reach error_exit fail the decode.
void on_jpeg_message(j_common_ptr, int) {}

// The bundle is asked by file name alone, "art/7/back-c.jpg" as "back-c.jpg", while the resources
// are asked by the full path. A bundle without the picture falls through to the resources.
std::optional<std::vector<uint8_t>> find_bytes(UtilComponent& util, std::string_view path) {
  if (util.bundle_bytes) {
    const auto slash = path.rfind('/');
    if (auto bytes = util.bundle_bytes(slash == std::string_view::npos ? path : path.substr(slash + 1))) return bytes;
  }
  auto* engine = engine::Engine::current_or_null();
  if (!engine) return std::nullopt;
  return engine->files().read_resource_bytes(path);
}

// Runs one step of the decoder; a decoder error jumps back here. The steps keep no
// objects with destructors, so the jump skips nothing.
bool guarded(JpegError& err, void (*step)(jpeg_decompress_struct&, void*), jpeg_decompress_struct& info, void* arg) {
  // setjmp gives 0 when armed and 1 after an error. It is armed again for each step because a jump
  // is valid only while this call is still on the stack.
  if (setjmp(err.jump)) return false;
  step(info, arg);
  return true;
}

void read_header_step(jpeg_decompress_struct& info, void* arg) {
  const auto* bytes = static_cast<const std::span<const uint8_t>*>(arg);
  // The decoder reads from the caller's bytes without copying them, so they must stay alive until
  // the pixel step has finished.
  jpeg_mem_src(&info, bytes->data(), static_cast<unsigned long>(bytes->size()));
  jpeg_read_header(&info, TRUE);
  // Set between the two calls because reading the header resets the output format and starting
  // fixes it. Four bytes per pixel match the rows of engine::Image.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
}

void read_pixels_step(jpeg_decompress_struct& info, void* arg) {
  auto* image = static_cast<engine::Image*>(arg);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(image->row(static_cast<int>(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
}

}  // namespace

bool decode_jpeg(std::span<const uint8_t> bytes, Texture2D& texture, std::string* error) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = on_jpeg_error;
  err.mgr.emit_message = on_jpeg_message;
  jpeg_create_decompress(&info);
  bool ok = !bytes.empty() && guarded(err, read_header_step, info, &bytes);
  engine::Image image;
  if (ok) {
    // The output size is known only once the header step has started the decoder, hence two
    // guarded steps with the allocation between them.
    image = engine::Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    ok = !image.empty() && guarded(err, read_pixels_step, info, &image);
  }
  jpeg_destroy_decompress(&info);
  if (!ok) {
    if (error) *error = err.message[0] ? err.message : "not a picture";
    return false;
  }
  // The texture is changed only here, after every step has succeeded.
  texture.image = std::move(image);
  return true;
}

std::vector<uint8_t> encode_jpeg(const engine::Image& image, JpegHalf half, int quality) {
  if (image.empty()) return {};
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  const bool grey = half == JpegHalf::Alpha;
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults are derived from in_color_space, so it is set before this call, and the quality
  // after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(image.width()) * (grey ? 1 : 3));
  while (info.next_scanline < info.image_height) {
    const auto* in = reinterpret_cast<const uint8_t*>(image.row(static_cast<int>(info.next_scanline)));
    for (int x = 0; x < image.width(); ++x) {
      const uint8_t* p = in + x * 4;
      if (grey) {
        // The fourth byte of each pixel is its alpha; the colour half copies the first three.
        row[static_cast<size_t>(x)] = p[3];
      } else {
        std::copy(p, p + 3, row.begin() + x * 3);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  // Copied after finishing, which flushes the last data and settles out and size. The buffer was
  // allocated by libjpeg and is not released by the destroy call, so it is freed separately.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

void set_jpeg_episode_assets(std::string loaded_episode_assets,
                             std::function<std::optional<std::vector<uint8_t>>(std::string_view)> bundle_bytes) {
  if (!instance) return;
  // Compared before the id is overwritten. Pictures already decoded stay cached.
  if (instance->loaded_episode_assets != loaded_episode_assets) instance->jpeg_missing.clear();
  instance->loaded_episode_assets = std::move(loaded_episode_assets);
  instance->bundle_bytes = std::move(bundle_bytes);
}

Texture2D* get_jpeg_texture(std::string_view path) {
  if (!instance) return nullptr;
  UtilComponent& util = *instance;
  if (auto it = util.jpeg_textures.find(path); it != util.jpeg_textures.end()) {
    ++it->second.ref_count;
    return it->second.texture.get();
  }
  if (util.jpeg_missing.contains(path)) return nullptr;
  const auto bytes = find_bytes(util, path);
  if (!bytes) {
    util.jpeg_missing.emplace(std::string(path), true);
    return nullptr;
  }
  auto texture = std::make_unique<Texture2D>(1, 1, Texture2D::Format::RGB24);
  texture->linear = true;
  texture->name = std::string(path);
  std::string error;
  if (!decode_jpeg(*bytes, *texture, &error)) {
    engine::Log::error("[jpeg] cannot decode " + std::string(path) + ": " + error);
    util.jpeg_missing.emplace(std::string(path), true);
    return nullptr;
  }
  // The record is made only after a successful decode, so a cached entry always has a texture.
  auto& record = util.jpeg_textures[std::string(path)];
  record.ref_count = 1;
  record.texture = std::move(texture);
  return record.texture.get();
}

// The texture use is taken once, when the sprite is made. Two gets of a new path leave the sprite
// at 2 uses and add 1 to the texture.
Sprite2D* get_jpeg_sprite(std::string_view path) {
  if (!instance) return nullptr;
  UtilComponent& util = *instance;
  if (auto it = util.jpeg_sprites.find(path); it != util.jpeg_sprites.end()) {
    ++it->second.ref_count;
    return it->second.sprite.get();
  }
  Texture2D* texture = get_jpeg_texture(path);
  if (!texture) return nullptr;
  auto& record = util.jpeg_sprites[std::string(path)];
  record.ref_count = 1;
  record.sprite = std::make_unique<Sprite2D>(Sprite2D{texture, 0, 0});
  return record.sprite.get();
}

void putback_jpeg_texture(std::string_view path) {
  if (!instance) return;
  if (auto it = instance->jpeg_textures.find(path); it != instance->jpeg_textures.end()) --it->second.ref_count;
}

void putback_jpeg_sprite(std::string_view path) {
  if (!instance) return;
  if (auto it = instance->jpeg_sprites.find(path); it != instance->jpeg_sprites.end()) --it->second.ref_count;
}

void clear_jpeg_textures_and_sprites() {
  if (!instance) return;
  // Sprites first: each holds a use of the texture it was made from.
  std::erase_if(instance->jpeg_sprites, [](const auto& entry) {
    if (entry.second.ref_count > 0) return false;
    // Dropping the sprite's hold here lets the pass below free the texture in the same run: a
    // texture held only by this sprite goes from 1 to 0.
    putback_jpeg_texture(entry.first);
    return true;
  });
  std::erase_if(instance->jpeg_textures, [](const auto& entry) { return entry.second.ref_count <= 0; });
}

}  // namespace Tovu::Util
