#include "engine/render/sprite_catalogue.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

constexpr const char* CATALOGUE = R"({
  "pixels_per_unit": 50,
  "sprites": {
    "chips/Blue": {"shape": "circle", "fill": "#4289f3"},
    "icons/coin": {"shape": "circle", "fill": "#ffc83d", "size": [32, 32]}
  }
})";

TEST(SpriteCatalogue, PngBeatsSpecAndSpecsAreDrawnOncePerRun) {
  Tovu::Test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "sprites/icons");
  Image png(10, 12);
  png.set_pixel(0, 0, rgba8(1, 2, 3));
  ASSERT_TRUE(png.save_png(dir.path() / "sprites/icons/coin.png"));

  SpriteCatalogue catalogue;
  ASSERT_TRUE(catalogue.load_text(CATALOGUE, "test", dir.path()));
  EXPECT_EQ(catalogue.pixels_per_unit(), 50);

  const SpriteInfo coin = catalogue.get("icons/coin");
  ASSERT_NE(coin.image, nullptr);
  EXPECT_TRUE(coin.from_file);
  EXPECT_EQ(coin.image->width(), 10);
  EXPECT_EQ(coin.image->pixel(0, 0), rgba8(1, 2, 3));

  const SpriteInfo blue = catalogue.get("chips/Blue");
  EXPECT_FALSE(blue.from_file);
  EXPECT_EQ(blue.image->width(), 96);
  const SpriteInfo again = catalogue.get("chips/Blue");
  EXPECT_EQ(again.image, blue.image);
  EXPECT_EQ(catalogue.generated_count(), 2u);
}

TEST(SpriteCatalogue, UnknownNameGetsOneWarningAndAStandIn) {
  SpriteCatalogue catalogue;
  ASSERT_TRUE(catalogue.load_text(CATALOGUE, "test", std::nullopt));
  LogCapture log;
  EXPECT_FALSE(catalogue.has("chips/Teal"));
  const SpriteInfo first = catalogue.get("chips/Teal");
  const SpriteInfo second = catalogue.get("chips/Teal");
  ASSERT_NE(first.image, nullptr);
  EXPECT_TRUE(first.placeholder_only);
  EXPECT_TRUE(second.placeholder_only);
  EXPECT_EQ(log.count("[render] unknown sprite 'chips/Teal'"), 1u);
}

TEST(SpriteCatalogue, BadEntriesAreReportedAndGoodOnesKept) {
  SpriteCatalogue catalogue;
  LogCapture log;
  EXPECT_FALSE(catalogue.load_text(
      R"({"sprites": {"ok": {"shape": "star"}, "bad": {"shape": "blob"}, "../up": {"shape": "circle"}}})", "cat.json",
      std::nullopt));
  EXPECT_TRUE(catalogue.has("ok"));
  EXPECT_FALSE(catalogue.has("bad"));
  EXPECT_FALSE(catalogue.has("../up"));
  ASSERT_EQ(catalogue.errors().size(), 2u);
  EXPECT_EQ(catalogue.errors()[0], "cat.json: sprites.bad: unknown shape \"blob\"");
  EXPECT_EQ(catalogue.errors()[1], "cat.json: sprites.../up: not a valid sprite name");
}

TEST(SpriteCatalogue, ShippedCatalogueLoadsCleanly) {
  Files files;
  SpriteCatalogue catalogue;
  EXPECT_TRUE(catalogue.load(files));
  EXPECT_TRUE(catalogue.errors().empty());
  EXPECT_TRUE(catalogue.has("chips/Yellow"));
}

}  // namespace
}  // namespace engine
