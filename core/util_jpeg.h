#pragma once
// Util picture cache: decoded JPEG pictures of the episode artwork, shared by every
// view that shows the same path, with a use count per path. A picture with
// see-through parts comes as a pair: "<path>-c.jpg" (colour) and "<path>-a.jpg"
// (its transparency). Views take a use with get_* and give it back with putback_*;
// clear_jpeg_textures_and_sprites (run by Util::gc when screens change) frees what
// no view uses. Pictures come from the loaded episode content bundle when it has
// them, else from the shipped resources; a path found in neither is remembered as
// missing until the loaded episode assets change, so views do not look it up again
// every frame. All of it lives in the Util component; without one, gets answer none
// and putbacks do nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/texture_2d.h"
#include "core/util_component.h"

namespace Tovu::Util {

// Takes one use of the decoded texture of path; none when the picture is missing.
Texture2D* get_jpeg_texture(std::string_view path);
// Takes one use of the sprite of path (made over its texture, which the sprite
// holds one use of); none when the picture is missing.
Sprite2D* get_jpeg_sprite(std::string_view path);
// Give one use back; an unknown path does nothing.
void putback_jpeg_texture(std::string_view path);
void putback_jpeg_sprite(std::string_view path);
// Frees every sprite, then every texture, whose use count is 0 or less. A freed
// sprite gives back the use it held of its texture.
void clear_jpeg_textures_and_sprites();

// Decodes JPEG bytes into a 24-bit texture sized by the picture; false (the texture
// untouched) when the bytes are not a JPEG picture.
bool decode_jpeg(std::span<const uint8_t> bytes, Texture2D& texture, std::string* error = nullptr);

// The halves of a pair: the colour picture (alpha left out), or the transparency as
// a grey picture.
enum class JpegHalf { Colour, Alpha };
inline constexpr const char* JPEG_COLOUR_SUFFIX = "-c.jpg";
inline constexpr const char* JPEG_ALPHA_SUFFIX = "-a.jpg";

// Encodes one half of the picture at quality 1 to 100; empty when the image is.
std::vector<uint8_t> encode_jpeg(const engine::Image& image, JpegHalf half, int quality);

// Where pictures come from. The content bundle of the loaded episode answers by the
// last part of a path; the episode id names the assets now loaded (a change forgets
// the remembered missing pictures).
void set_jpeg_episode_assets(std::string loaded_episode_assets,
                             std::function<std::optional<std::vector<uint8_t>>(std::string_view)> bundle_bytes);

}  // namespace Tovu::Util
