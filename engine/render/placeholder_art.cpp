/*
 * Rasterises simple shapes by signed distance. from_json builds a checked description; draw asks
 * distance how far each pixel centre lies from the shape's edge and turns the answer into
 * coverage, outline blend and alpha, then lays the label on top. The shape helpers share one
 * convention: y points up and negative means inside.
 */
#include "engine/render/placeholder_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/fonts.h"

namespace engine {

namespace {

struct ShapeName {
  PlaceholderShape shape;
  const char* name;
};

// Read in both directions, by shape_name and parse_shape. The array size must match the rows: a
// spare row would hold a null name, which parse_shape would then compare against.
constexpr std::array<ShapeName, 12> SHAPES = {{{PlaceholderShape::Circle, "circle"},
                                               {PlaceholderShape::Square, "square"},
                                               {PlaceholderShape::Rounded, "rounded"},
                                               {PlaceholderShape::Diamond, "diamond"},
                                               {PlaceholderShape::Triangle, "triangle"},
                                               {PlaceholderShape::Hexagon, "hexagon"},
                                               {PlaceholderShape::Star, "star"},
                                               {PlaceholderShape::Heart, "heart"},
                                               {PlaceholderShape::Pill, "pill"},
                                               {PlaceholderShape::Cross, "cross"},
                                               {PlaceholderShape::Ring, "ring"},
                                               {PlaceholderShape::Solid, "solid"}}};

float length(float x, float y) { return std::sqrt(x * x + y * y); }
// Zero counts as positive, so the result is never 0.
float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Rounded box of half size (hw, hh). The first term is the distance outside the inner box, the
// second the depth within it, and subtracting the radius grows it back with round corners. With hw
// = hh = 10 and radius 2, (13, 0) gives 5 + 0 - 2 = 3 and the centre gives 0 - 8 - 2 = -10.
float box(float x, float y, float hw, float hh, float radius) {
  const float qx = std::abs(x) - hw + radius;
  const float qy = std::abs(y) - hh + radius;
  return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Equilateral triangle, apex up, with half side r and its centroid at the origin. Mirroring x and
// folding the slanted side onto the base leaves one segment to measure.
float triangle(float x, float y, float r) {
  const float k = std::sqrt(3.0f);
  x = std::abs(x) - r;
  y = y + r / k;
  if (x + k * y > 0) {
    const float nx = (x - k * y) / 2, ny = (-k * x - y) / 2;
    x = nx;
    y = ny;
  }
  x -= std::clamp(x, -2 * r, 0.0f);
  return -length(x, y) * sign(y);
}

// Here r runs from the centre to a flat side, not to a corner. The constants are the cosine, sine
// and tangent of 30 degrees; folding by them leaves only the top side to measure.
float hexagon(float x, float y, float r) {
  const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
  x = std::abs(x);
  y = std::abs(y);
  const float d = 2 * std::min(kx * x + ky * y, 0.0f);
  x -= d * kx;
  y -= d * ky;
  x -= std::clamp(x, -kz * r, kz * r);
  y -= r;
  return length(x, y) * sign(y);
}

// Five-pointed star with its tips at radius r and its inner corners at rf * r. The folds across
// the 36 degree axes bring every edge onto the one from the top tip to the next inner corner.
float star(float x, float y, float r, float rf) {
  const float k1x = 0.809016994375f, k1y = -0.587785252292f;
  const float k2x = -k1x, k2y = k1y;
  x = std::abs(x);
  float d = 2 * std::max(k1x * x + k1y * y, 0.0f);
  x -= d * k1x;
  y -= d * k1y;
  d = 2 * std::max(k2x * x + k2y * y, 0.0f);
  x -= d * k2x;
  y -= d * k2y;
  x = std::abs(x);
  y -= r;
  const float bax = rf * -k1y, bay = rf * k1x - 1;
  const float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
  return length(x - bax * h, y - bay * h) * sign(y * bax - x * bay);
}

// The heart spans x in [-0.6, 0.6] and y in [0, 1.05] in its own units.
float heart(float x, float y) {
  x = std::abs(x);
  // The upper part is a circle around (0.25, 0.75), mirrored by the absolute x.
  if (y + x > 1) return length(x - 0.25f, y - 0.75f) - std::sqrt(2.0f) / 4;
  const float m = 0.5f * std::max(x + y, 0.0f);
  // Squared distances to the notch at (0, 1) and to the nearest point of the diagonal x = y, whose
  // lower end is the tip at (0, 0). The smaller one counts, and points above the diagonal are
  // inside.
  const float a = (x * x) + (y - 1) * (y - 1);
  const float b = (x - m) * (x - m) + (y - m) * (y - m);
  return std::sqrt(std::min(a, b)) * sign(x - y);
}

Color shade(Color c, float f) {
  if (f >= 0) return Color{c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
  return Color{c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), c.a};
}

float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

const char* shape_name(PlaceholderShape shape) {
  for (const auto& s : SHAPES) {
    if (s.shape == shape) return s.name;
  }
  return "rounded";
}

std::optional<PlaceholderShape> parse_shape(std::string_view name) {
  for (const auto& s : SHAPES) {
    if (name == s.name) return s.shape;
  }
  return std::nullopt;
}

Color PlaceholderSpec::outline_or_default() const { return outline ? *outline : shade(fill, -0.45f); }

Color PlaceholderSpec::label_or_default() const {
  if (label_color) return *label_color;
  // Dark text on light fills, white on the others. The default fill has a luminance of about 0.64,
  // so its label is dark.
  return luminance(fill) > 0.55f ? rgba8(0x20, 0x20, 0x28) : Color::white();
}

std::optional<PlaceholderSpec> PlaceholderSpec::from_json(const nlohmann::ordered_json& json, std::string& error) {
  if (!json.is_object()) {
    error = "a placeholder must be an object";
    return std::nullopt;
  }
  // Fields left out keep their defaults, so an empty object is valid. The first bad field ends the
  // reading with no result.
  PlaceholderSpec desc;
  for (const auto& [key, value] : json.items()) {
    if (key == "shape") {
      // A value that is not a string and an unknown name end up the same, so the error prints the
      // raw JSON value.
      const auto shape = value.is_string() ? parse_shape(value.get<std::string>()) : std::nullopt;
      if (!shape) {
        error = "unknown shape " + value.dump();
        return std::nullopt;
      }
      desc.shape = *shape;
    } else if (key == "size") {
      if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer() ||
          value[0].get<int>() < 1 || value[1].get<int>() < 1 || value[0].get<int>() > 2048 ||
          value[1].get<int>() > 2048) {
        error = "size must be [width, height] from 1 to 2048";
        return std::nullopt;
      }
      desc.width = value[0].get<int>();
      desc.height = value[1].get<int>();
    } else if (key == "fill" || key == "outline" || key == "label_color") {
      const auto color = value.is_string() ? parse_color(value.get<std::string>()) : std::nullopt;
      if (!color) {
        error = key + " must be a colour \"#rrggbb\" or \"#rrggbbaa\"";
        return std::nullopt;
      }
      if (key == "fill") desc.fill = *color;
      if (key == "outline") desc.outline = *color;
      if (key == "label_color") desc.label_color = *color;
    } else if (key == "outline_width") {
      if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 64) {
        error = "outline_width must be an integer from 0 to 64";
        return std::nullopt;
      }
      desc.outline_width = value.get<int>();
    } else if (key == "label") {
      // The limit counts bytes, not characters: 24 ASCII letters fit, but only 8 characters of
      // three UTF-8 bytes.
      if (!value.is_string() || value.get<std::string>().size() > 24) {
        error = "label must be a text of at most 24 bytes";
        return std::nullopt;
      }
      desc.label = value.get<std::string>();
    } else if (key == "shaded") {
      if (!value.is_boolean()) {
        error = "shaded must be true or false";
        return std::nullopt;
      }
      desc.shaded = value.get<bool>();
    } else {
      // Rejecting unknown keys makes a misspelt field an error instead of a silently kept default.
      error = "unknown field \"" + key + "\"";
      return std::nullopt;
    }
  }
  return desc;
}

float PlaceholderArt::distance(PlaceholderShape shape, float x, float y, float hw, float hh) {
  const float r = std::min(hw, hh);
  switch (shape) {
    case PlaceholderShape::Circle: return length(x, y) - r;
    case PlaceholderShape::Square: return box(x, y, hw, hh, r * 0.08f);
    case PlaceholderShape::Rounded: return box(x, y, hw, hh, r * 0.3f);
    // A radius equal to the smaller half side turns the short ends into half circles.
    case PlaceholderShape::Pill: return box(x, y, hw, hh, r);
    case PlaceholderShape::Diamond: {
      // Scaled so the diamond touches the box on both axes.
      const float d = std::abs(x) / hw + std::abs(y) / hh - 1;
      // d is a ratio; this factor turns it into pixels measured square to the edge. For half sizes
      // 30 and 40 it is 24, so the centre lies 24 pixels inside.
      return d * (hw * hh) / std::sqrt(hw * hw + hh * hh);
    }
    case PlaceholderShape::Triangle: {
      // Side 2s is sqrt(3) s tall; the shift centres its box rather than its centroid.
      const float s = std::min(hw, hh * 2 / std::sqrt(3.0f));
      return triangle(x, y + s / (2 * std::sqrt(3.0f)), s);
    }
    // Swapping x and y puts flat sides left and right and a corner on top.
    case PlaceholderShape::Hexagon: return hexagon(y, x, r * 0.95f);
    case PlaceholderShape::Star: return star(x, y - r * 0.06f, r, 0.45f);
    case PlaceholderShape::Heart: {
      const float s = r / 0.56f;
      // Dividing by s enters the heart's own units, and multiplying the result by s returns to
      // pixels, which the edge smoothing in draw relies on.
      return heart(x / s, (y + r * 0.95f) / s) * s;
    }
    case PlaceholderShape::Cross: {
      const float arm = r * 0.34f;
      // The smaller of two distances is the union of the two bars.
      return std::min(box(x, y, r, arm, arm * 0.4f), box(x, y, arm, r, arm * 0.4f));
    }
    // A band around radius 0.72 r, 0.28 r to each side, so it runs from 0.44 r to r.
    case PlaceholderShape::Ring: return std::abs(length(x, y) - r * 0.72f) - r * 0.28f;
    // The same depth for every pixel, without an edge. At 96 by 96 it is -95, which gives full
    // coverage and leaves an outline of 4 unseen.
    case PlaceholderShape::Solid: return -(hw + hh + 2);
  }
  return 0;
}

Image PlaceholderArt::draw(const PlaceholderSpec& desc) {
  Image image(desc.width, desc.height);
  if (image.empty()) return image;
  // Leaves room inside the image for the soft edge, which reaches half a pixel beyond the shape.
  const float margin = 1.5f;
  const float hw = desc.width / 2.0f - margin, hh = desc.height / 2.0f - margin;
  const Color outline = desc.outline_or_default();
  const float ow = static_cast<float>(desc.outline_width);
  for (int py = 0; py < desc.height; ++py) {
    uint8_t* row = reinterpret_cast<uint8_t*>(image.row(py));
    // Samples at pixel centres and flips the axis, as rows run downwards while distance expects y
    // upwards.
    const float y = desc.height / 2.0f - (py + 0.5f);
    const float t = (py + 0.5f) / desc.height;
    // Runs from about 0.28 lighter in the top row to about 0.22 darker in the bottom one.
    const Color fill = desc.shaded ? shade(desc.fill, 0.28f - 0.5f * t) : desc.fill;
    for (int px = 0; px < desc.width; ++px) {
      const float x = (px + 0.5f) - desc.width / 2.0f;
      const float d = distance(desc.shape, x, y, hw, hh);
      // Full from half a pixel inside the edge, half on it, none from half a pixel outside.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      // Blend fill into outline across one pixel at the outline's inner edge.
      const float inner = ow > 0 ? std::clamp(-d - ow + 0.5f, 0.0f, 1.0f) : 1.0f;
      // With an outline of 4, d = -3.5 is pure outline, -4 an even mix and -4.5 pure fill.
      const Color c{outline.r + (fill.r - outline.r) * inner, outline.g + (fill.g - outline.g) * inner,
                    outline.b + (fill.b - outline.b) * inner, 1};
      uint8_t* p = row + px * 4;
      p[0] = to_byte(c.r);
      p[1] = to_byte(c.g);
      p[2] = to_byte(c.b);
      const float alpha = outline.a + (desc.fill.a - outline.a) * inner;
      // Coverage goes into alpha alone, so edge pixels keep their full colour.
      p[3] = static_cast<uint8_t>(coverage * alpha * 255 + 0.5f);
    }
  }
  if (!desc.label.empty()) {
    // As large as fits in the middle half of the shape.
    Fonts& fonts = Fonts::shared();
    int size = std::max(8, desc.height / 2);
    // At 96 by 96 the size starts at 48 and shrinks until the text is at most 67 wide. It stops at
    // 8, even if the text is still wider.
    const int max_w = std::max(8, desc.width * 7 / 10);
    while (size > 8 && fonts.measure(desc.label, size, true).w > max_w) --size;
    const Image text = fonts.render(desc.label, size, desc.label_or_default(), true);
    if (!text.empty()) {
      // Text larger than the image gives negative offsets; SDL clips the blit to the surface.
      SDL_Rect dst{(desc.width - text.width()) / 2, (desc.height - text.height()) / 2, text.width(), text.height()};
      SDL_BlitSurface(text.surface(), nullptr, image.surface(), &dst);
    }
  }
  return image;
}

}  // namespace engine
