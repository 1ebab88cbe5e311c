#include "engine/render/placeholder_art.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/core/files.h"
#include "engine/render/sprite_catalogue.h"

namespace engine {
namespace {

// Machado et al. (2009) matrices at full severity, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
// Leaves the colour as it is, so normal vision goes through the same check as the three simulated
// kinds.
constexpr Matrix IDENTITY = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix PROTAN = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix DEUTAN = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix TRITAN = {
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// Undoes the sRGB transfer curve, because both the vision matrices and the XYZ weights below
// expect linear light.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Applies the vision matrix in linear RGB, then goes through XYZ, scaled to the D65 white point,
// to L, a and b. The clamp is needed because a matrix can leave the displayable range: pure red
// through PROTAN gives a blue of -0.003882, which becomes 0.
std::array<double, 3> lab_as_seen(Color c, const Matrix& m) {
  const double in[3] = {linear(c.r), linear(c.g), linear(c.b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // The straight segment near black replaces the cube root where its slope would grow without
  // bound.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(PlaceholderArt, BasicChipsDifferInShapeAndInColourForColourBlindPlayers) {
  Files files;  // the shipped data of the source tree
  SpriteCatalogue catalogue;
  // front() on an empty list is undefined, so the message falls back to an empty text.
  ASSERT_TRUE(catalogue.load(files)) << (catalogue.errors().empty() ? "" : catalogue.errors().front());
  const char* chips[] = {"chips/Blue", "chips/Green", "chips/Pink", "chips/Purple", "chips/Red", "chips/Yellow"};
  std::set<PlaceholderShape> shapes;
  for (const char* chip : chips) {
    const PlaceholderSpec* desc = catalogue.desc(chip);
    ASSERT_NE(desc, nullptr) << chip;
    // The set drops duplicates, so a size of 6 below proves that no two chips share a shape.
    shapes.insert(desc->shape);
  }
  EXPECT_EQ(shapes.size(), 6u);
  // Colour difference (CIE76) of every pair as seen with each kind of colour blindness.
  for (const Matrix* vision : {&IDENTITY, &PROTAN, &DEUTAN, &TRITAN}) {
    for (size_t a = 0; a < 6; ++a) {
      // Starting at a + 1 visits each pair once: 15 pairs for each kind of vision. The pointers
      // from desc() were checked for null in the loop above.
      for (size_t b = a + 1; b < 6; ++b) {
        const auto la = lab_as_seen(catalogue.desc(chips[a])->fill, *vision);
        const auto lb = lab_as_seen(catalogue.desc(chips[b])->fill, *vision);
        const double delta = std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
        EXPECT_GT(delta, 20.0) << chips[a] << " vs " << chips[b] << " vision " << (vision - &IDENTITY);
      }
    }
  }
}

TEST(PlaceholderArt, ShapesFillTheirMiddleAndLeaveCornersClear) {
  for (const auto shape : {PlaceholderShape::Circle, PlaceholderShape::Diamond, PlaceholderShape::Triangle,
                           PlaceholderShape::Hexagon, PlaceholderShape::Star, PlaceholderShape::Heart}) {
    PlaceholderSpec desc;
    desc.shape = shape;
    desc.fill = rgba8(200, 40, 40);
    // Without shading the middle keeps the plain fill, so its red can be compared with 200
    // exactly.
    desc.shaded = false;
    const Image image = PlaceholderArt::draw(desc);
    // The sample points rely on the default size of 96: (1, 1) and (94, 94) each lie one pixel in
    // from opposite corners.
    ASSERT_EQ(image.width(), 96);
    EXPECT_EQ(to_byte(image.pixel(48, 50).a), 255) << shape_name(shape);
    EXPECT_EQ(to_byte(image.pixel(48, 50).r), 200) << shape_name(shape);
    EXPECT_EQ(to_byte(image.pixel(1, 1).a), 0) << shape_name(shape);
    EXPECT_EQ(to_byte(image.pixel(94, 94).a), 0) << shape_name(shape);
  }
  PlaceholderSpec ring;
  ring.shape = PlaceholderShape::Ring;
  EXPECT_EQ(to_byte(PlaceholderArt::draw(ring).pixel(48, 48).a), 0);
  // A solid fill stretched over the screen must have no soft border ring.
  PlaceholderSpec solid;
  solid.shape = PlaceholderShape::Solid;
  solid.width = solid.height = 8;
  solid.outline_width = 0;
  solid.shaded = false;
  const Image fill = PlaceholderArt::draw(solid);
  // Naming std::pair in the first element lets the list's type be deduced. The points cover two
  // corners, an edge and the inside.
  for (const auto& [x, y] : {std::pair{0, 0}, {7, 7}, {0, 4}, {3, 3}}) EXPECT_EQ(to_byte(fill.pixel(x, y).a), 255);
}

TEST(PlaceholderArt, SpecReadingNamesTheBadField) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"shape": "blob"})", "unknown shape \"blob\""},
      {R"({"fill": "red"})", "fill must be a colour"},
      {R"({"size": [0, 10]})", "size must be"},
      {R"({"label": 5})", "label must be"},
      {R"({"colour": "#ffffff"})", "unknown field \"colour\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(PlaceholderSpec::from_json(nlohmann::ordered_json::parse(c.json), error)) << c.json;
    // Only a part of the message is compared, so the wording around it may change without breaking
    // the case.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  const auto desc = PlaceholderSpec::from_json(
      nlohmann::ordered_json::parse(R"({"shape": "star", "fill": "#102030", "size": [40, 20], "label": "A"})"), error);
  ASSERT_TRUE(desc) << error;
  EXPECT_EQ(desc->shape, PlaceholderShape::Star);
  // Comparing the hex text shows that the colour survives the way into Color and back.
  EXPECT_EQ(color_hex(desc->fill), "#102030");
  EXPECT_EQ(desc->width, 40);
  EXPECT_EQ(desc->height, 20);
}

}  // namespace
}  // namespace engine
