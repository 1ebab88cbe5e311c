#pragma once
// Placeholder art: the game ships no drawn art, so every sprite without a PNG is
// drawn at start-up from a small description (shape, colours, outline, glyph or short
// label). The sprite catalogue calls draw() once per sprite and keeps the result
// for the run.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/image.h"

namespace engine {

// Solid covers every pixel, edge to edge: plain fills that are stretched over large areas.
enum class PlaceholderShape {
  Circle,
  Square,
  Rounded,
  Diamond,
  Triangle,
  Hexagon,
  Star,
  Heart,
  Pill,
  Cross,
  Ring,
  Solid
};

const char* shape_name(PlaceholderShape shape);
std::optional<PlaceholderShape> parse_shape(std::string_view name);

struct PlaceholderSpec {
  PlaceholderShape shape = PlaceholderShape::Rounded;
  int width = 96;
  int height = 96;
  Color fill = rgba8(0x9a, 0xa5, 0xb1);
  // Darker fill by default (see outline_or_default).
  std::optional<Color> outline;
  int outline_width = 4;
  // A glyph or short label drawn in the middle; empty for none.
  std::string label;
  std::optional<Color> label_color;
  // Lighter top and darker bottom, so shapes do not look flat.
  bool shaded = true;

  Color outline_or_default() const;
  Color label_or_default() const;

  // Reads a description from its JSON form; the error names the offending field.
  static std::optional<PlaceholderSpec> from_json(const nlohmann::ordered_json& json, std::string& error);
};

class PlaceholderArt {
 public:
  // Draws the description; labels need the fonts (skipped without them).
  static Image draw(const PlaceholderSpec& desc);
  // Signed distance in pixels from the shape's edge (negative inside) at offset
  // (x, y) from the centre, y pointing up, for a shape of half size (hw, hh).
  static float distance(PlaceholderShape shape, float x, float y, float hw, float hh);
};

}  // namespace engine
