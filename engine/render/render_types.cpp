/*
 * Converts between colours and the hex text of data files, giving none for malformed text and
 * leaving out an alpha byte of 255 when writing.
 */
#include "engine/render/render_types.h"

#include <cstdio>

namespace engine {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parse_color(std::string_view text) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  uint8_t channels[4] = {0, 0, 0, 255};
  // Digit pairs start at i + 1, past the '#': in "#ff8000", i = 2 reads '8' and '0', giving 128
  // for channels[1].
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hex_digit(text[i + 1]);
    const int lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return rgba8(channels[0], channels[1], channels[2], channels[3]);
}

std::string color_hex(Color c) {
  // Nine characters at most, plus the terminating zero.
  char buffer[10];
  if (to_byte(c.a) == 255) {
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", to_byte(c.r), to_byte(c.g), to_byte(c.b));
  } else {
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a));
  }
  return buffer;
}

}  // namespace engine
