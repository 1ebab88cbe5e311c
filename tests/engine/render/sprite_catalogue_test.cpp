/*
 * Checks how sprite names become images and specs. A catalogue is filled from JSON text, from the
 * shipped data or from sheets, and is then asked by name: a PNG on disk comes before the drawn
 * spec, and an unknown name still yields an image. Sheets add their sprites under the sheet's
 * path, so equal names in different sheets stay apart. Faulty entries are reported with their
 * place in the JSON while the good ones remain usable.
 */
#include "engine/render/sprite_catalogue.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Both names have a spec, but the first test also puts a PNG in place for icons/coin, so the two
// sources compete for that name.
constexpr const char* CATALOGUE = R"({
  "pixels_per_unit": 50,
  "sprites": {
    "chips/Blue": {"shape": "circle", "fill": "#4289f3"},
    "icons/coin": {"shape": "circle", "fill": "#ffc83d", "size": [32, 32]}
  }
})";

TEST(SpriteCatalogue, PngBeatsSpecAndSpecsAreDrawnOncePerRun) {
  Tovu::Test::TempDir dir;
  // The path mirrors the sprite name: icons/coin is looked for as sprites/icons/coin.png under the
  // folder given to load_text.
  std::filesystem::create_directories(dir.path() / "sprites/icons");
  // The size of 10 x 12 and the marked pixel tell this file apart from the 32 x 32 circle that the
  // spec would draw.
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
  // Compares pointers, not pixels: the second request must hand out the very image made by the
  // first.
  EXPECT_EQ(again.image, blue.image);
  EXPECT_EQ(catalogue.generated_count(), 2u);
}

TEST(SpriteCatalogue, UnknownNameGetsOneWarningAndAStandIn) {
  SpriteCatalogue catalogue;
  // With nullopt there is no folder to search for PNG files, so only the specs count.
  ASSERT_TRUE(catalogue.load_text(CATALOGUE, "test", std::nullopt));
  // Set up after loading, so it captures just what the lookups below write to the log.
  LogCapture log;
  EXPECT_FALSE(catalogue.has("chips/Teal"));
  const SpriteInfo first = catalogue.get("chips/Teal");
  const SpriteInfo second = catalogue.get("chips/Teal");
  ASSERT_NE(first.image, nullptr);
  EXPECT_TRUE(first.placeholder_only);
  EXPECT_TRUE(second.placeholder_only);
  // One has() and two get() calls on the same missing name leave a single warning, so a sprite
  // missing in each frame does not flood the log.
  EXPECT_EQ(log.count("[render] unknown sprite 'chips/Teal'"), 1u);
}

TEST(SpriteCatalogue, BadEntriesAreReportedAndGoodOnesKept) {
  SpriteCatalogue catalogue;
  LogCapture log;
  // The result is false as soon as an entry is bad, yet the good entries are kept, so false does
  // not mean an empty catalogue.
  EXPECT_FALSE(catalogue.load_text(
      R"({"sprites": {"ok": {"shape": "star"}, "bad": {"shape": "blob"}, "../up": {"shape": "circle"}}})", "cat.json",
      std::nullopt));
  EXPECT_TRUE(catalogue.has("ok"));
  EXPECT_FALSE(catalogue.has("bad"));
  EXPECT_FALSE(catalogue.has("../up"));
  ASSERT_EQ(catalogue.errors().size(), 2u);
  EXPECT_EQ(catalogue.errors()[0], "cat.json: sprites.bad: unknown shape \"blob\"");
  // The text is the source name, "sprites." plus the key, then the reason. The key "../up" brings
  // two dots of its own, which makes three in a row.
  EXPECT_EQ(catalogue.errors()[1], "cat.json: sprites.../up: not a valid sprite name");
}

TEST(SpriteCatalogue, ShippedCatalogueLoadsCleanly) {
  Files files;
  SpriteCatalogue catalogue;
  EXPECT_TRUE(catalogue.load(files));
  EXPECT_TRUE(catalogue.errors().empty());
  EXPECT_TRUE(catalogue.has("chips/Yellow"));
}

// Sheets of two episodes repeat sprite names: each is found by its sheet's path.
TEST(SpriteCatalogue, SheetsAreFoundByPathAndReplacedWhole) {
  SpriteCatalogue catalogue;
  // Only the wall has a position. The lamp leaves it out and is expected at 0 further down.
  const char* first = R"({"sprites": {"3-1-wall-0-2": {"shape": "square", "fill": "#102030", "position": [-400, 120]},
                                      "3-1-lamp-1-5": {"shape": "circle", "fill": "#ffe08a"}}})";
  const char* second = R"({"sprites": {"3-1-wall-0-2": {"shape": "hexagon", "fill": "#aabbcc"}}})";
  const auto a = catalogue.add_sheet("E/1/Small/alpha-0", first);
  const auto b = catalogue.add_sheet("E/2/Small/alpha-0", second);
  // Both results are optional, so this check has to come before they are dereferenced.
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->size(), 2u);
  EXPECT_EQ((*a)[0].name, "3-1-wall-0-2");
  // The full name is the sheet path, a slash and the name inside the sheet; has(), get() and
  // desc() take this form.
  EXPECT_EQ((*a)[0].sprite, "E/1/Small/alpha-0/3-1-wall-0-2");
  EXPECT_FLOAT_EQ((*a)[0].position.x, -400);
  EXPECT_FLOAT_EQ((*a)[0].position.y, 120);
  EXPECT_FLOAT_EQ((*a)[1].position.x, 0);
  EXPECT_EQ(catalogue.desc("E/1/Small/alpha-0/3-1-wall-0-2")->shape, PlaceholderShape::Square);
  EXPECT_EQ(catalogue.desc("E/2/Small/alpha-0/3-1-wall-0-2")->shape, PlaceholderShape::Hexagon);
  EXPECT_FALSE(catalogue.get("E/1/Small/alpha-0/3-1-lamp-1-5").placeholder_only);
  EXPECT_EQ(catalogue.sheet_count(), 2u);

  // Adding under the same path replaces the whole sheet; removing forgets it.
  ASSERT_TRUE(catalogue.add_sheet("E/1/Small/alpha-0", second));
  // The second sheet has no lamp, so its absence shows that the old entries were dropped and not
  // merged with the new ones.
  EXPECT_FALSE(catalogue.has("E/1/Small/alpha-0/3-1-lamp-1-5"));
  EXPECT_EQ(catalogue.desc("E/1/Small/alpha-0/3-1-wall-0-2")->shape, PlaceholderShape::Hexagon);
  catalogue.remove_sheet("E/2/Small/alpha-0");
  EXPECT_FALSE(catalogue.has("E/2/Small/alpha-0/3-1-wall-0-2"));
  // Replacing a sheet left the count at 2, so removing one brings it to 1.
  EXPECT_EQ(catalogue.sheet_count(), 1u);
}

TEST(SpriteCatalogue, BadSheetsAndSheetEntriesAreReported) {
  SpriteCatalogue catalogue;
  LogCapture log;
  // Shared by the three calls below, which append to it, so the final comparison covers all
  // messages in call order.
  std::vector<std::string> errors;
  EXPECT_FALSE(catalogue.add_sheet("E/alpha-1", "[1, 2]", &errors));
  // The JSON is a valid empty sheet here, so the path alone causes the refusal.
  EXPECT_FALSE(catalogue.add_sheet("../up", R"({"sprites": {}})", &errors));
  // Unlike load_text, a sheet with some bad entries still gives a result, which lists the entries
  // that passed. A malformed position rejects its whole entry and does not fall back to 0.
  const auto kept = catalogue.add_sheet("E/alpha-2",
                                        R"({"sprites": {"ok-1-a-0-1": {"shape": "circle"}, "a/b": {"shape": "circle"},
                      "p-1-a-0-1": {"shape": "circle", "position": [1]}, "s-1-a-0-1": {"shape": "blob"}}})",
                                        &errors);
  ASSERT_TRUE(kept);
  // One of four entries remains: the others fail on a slash in the name, a position with one
  // number and an unknown shape.
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ(kept->front().name, "ok-1-a-0-1");
  // A "$" marks a fault of the sheet as a whole, while "sprites." and a name point at a single
  // entry.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "E/alpha-1: $: not a sprite sheet (an object with \"sprites\")",
                        "../up: $: not a valid sheet path",
                        "E/alpha-2: sprites.a/b: not a valid sprite name",
                        "E/alpha-2: sprites.p-1-a-0-1.position: must be [x, y]",
                        "E/alpha-2: sprites.s-1-a-0-1: unknown shape \"blob\"",
                    }));
}

}  // namespace
}  // namespace engine
