/*
 * Checks the picture cache on the Util component and the JPEG encoding of colour and transparency
 * halves. Textures and sprites are cached by path with a use count: get adds a use, putback
 * removes one, and a purge frees entries with no uses left. A sprite holds one use of its texture,
 * which links the two tables. Pictures come from an episode's bundle first and then from the
 * shipped files.
 */
#include "core/util_jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/util_services.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tests/core/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using engine::GameObject;

using ::Tovu::Test::encode_jpeg;

class PictureCache : public ::testing::Test {
 protected:
  // Both pictures are 8 by 4, which later tells them apart from bundled ones. The Util component
  // is added last and holds the cache tables that the tests inspect.
  PictureCache() {
    engine.files().set_resources_dir(dir.path());
    engine.files().set_persistent_dir(dir.path() / "persistent");
    write("_GameData/Episodes/3/Small/room_12-c.jpg", encode_jpeg(8, 4, 200, 40, 40));
    write("_GameData/Episodes/3/Small/room_12-a.jpg", encode_jpeg(8, 4, 255, 255, 255));
    util = GameObject::create("Util")->add_component<Util::UtilComponent>();
  }
  void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    dir.write(rel, std::string(bytes.begin(), bytes.end()));
  }
  int32_t texture_uses(const std::string& path) const {
    // -99 stands for a path that is not cached, so a missing entry cannot be mistaken for one with
    // zero uses.
    auto it = util->jpeg_textures.find(path);
    return it == util->jpeg_textures.end() ? -99 : it->second.ref_count;
  }

  ::Tovu::Test::TempDir dir;
  engine::Engine engine;
  Util::UtilComponent* util = nullptr;
};

constexpr const char* COLOUR = "_GameData/Episodes/3/Small/room_12-c.jpg";

bool decode_jpeg_half(const engine::Image& picture, Util::JpegHalf half, Texture2D& out) {
  // Goes through real JPEG bytes, so colours come back slightly changed and tests compare them
  // with a tolerance.
  const auto bytes = Util::encode_jpeg(picture, half, 90);
  return Util::decode_jpeg(bytes, out);
}
constexpr const char* ALPHA = "_GameData/Episodes/3/Small/room_12-a.jpg";

TEST_F(PictureCache, ViewsShareOneTextureThatAPurgeFreesOnlyWhenUnused) {
  Texture2D* first = Util::get_jpeg_texture(COLOUR);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 8);
  EXPECT_EQ(first->height(), 4);
  EXPECT_EQ(first->format, Texture2D::Format::RGB24);
  EXPECT_NEAR(first->image.pixel(3, 2).r, 200 / 255.0, 0.05);
  EXPECT_EQ(Util::get_jpeg_texture(COLOUR), first);
  EXPECT_EQ(texture_uses(COLOUR), 2);

  Util::putback_jpeg_texture(COLOUR);
  // One of the two uses is still out, so this purge must leave the texture in place.
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_EQ(texture_uses(COLOUR), 1);
  Util::putback_jpeg_texture(COLOUR);
  // gc frees unused pictures too, even with false; the count reached 0 on the line before.
  Util::gc(false);
  EXPECT_TRUE(util->jpeg_textures.empty());
  // Giving back more than was taken, or an unknown path, changes nothing more.
  Util::putback_jpeg_texture(COLOUR);
  Util::putback_jpeg_sprite("nothing");
}

TEST_F(PictureCache, SpriteHoldsItsTextureAndGivesItBackWhenPurged) {
  Util::Sprite2D* sprite = Util::get_jpeg_sprite(COLOUR);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture, util->jpeg_textures.at(COLOUR).texture.get());
  EXPECT_EQ(sprite->pivot_x, 0);
  EXPECT_EQ(texture_uses(COLOUR), 1);  // the sprite's use
  // A second request raises the sprite's own count to 2.
  EXPECT_EQ(Util::get_jpeg_sprite(COLOUR), sprite);
  EXPECT_EQ(util->jpeg_sprites.at(COLOUR).ref_count, 2);

  // A sprite in use keeps itself and its texture.
  Util::putback_jpeg_sprite(COLOUR);
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_EQ(util->jpeg_sprites.size(), 1u);
  EXPECT_EQ(util->jpeg_textures.size(), 1u);

  // The last use gone, one purge frees the sprite and, through its use, the texture.
  Util::putback_jpeg_sprite(COLOUR);
  // The purge has to handle sprites before textures. In the other order the texture would still
  // count the sprite's use and survive until the next purge.
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_TRUE(util->jpeg_sprites.empty());
  EXPECT_TRUE(util->jpeg_textures.empty());
}

TEST_F(PictureCache, TextureHeldByAViewOutlivesThePurgeOfItsSprite) {
  Util::get_jpeg_sprite(ALPHA);
  Util::get_jpeg_texture(ALPHA);
  // One use belongs to the sprite and one to the direct request. Purging the sprite returns only
  // its own, so the count ends at 1.
  EXPECT_EQ(texture_uses(ALPHA), 2);
  Util::putback_jpeg_sprite(ALPHA);
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_TRUE(util->jpeg_sprites.empty());
  EXPECT_EQ(texture_uses(ALPHA), 1);
}

TEST_F(PictureCache, BundleComesFirstByTheLastPartOfThePath) {
  const auto bundle_picture = encode_jpeg(2, 2, 0, 0, 255);
  int asked = 0;
  // The lookup receives just the file name, not the folders. The bundled picture is 2 pixels wide
  // and the shipped one 8, so the width shows which source was used.
  Util::set_jpeg_episode_assets("3", [&](std::string_view name) -> std::optional<std::vector<uint8_t>> {
    ++asked;
    if (name == "room_12-c.jpg") return bundle_picture;
    return std::nullopt;
  });
  EXPECT_EQ(Util::get_jpeg_texture(COLOUR)->width(), 2);
  EXPECT_EQ(Util::get_jpeg_texture(ALPHA)->width(), 8);  // not in the bundle: shipped
  // One question per picture: the miss for the alpha picture falls through to the shipped file
  // without asking again.
  EXPECT_EQ(asked, 2);
}

TEST_F(PictureCache, MissingPictureIsRememberedUntilTheEpisodeAssetsChange) {
  int asked = 0;
  auto bundle = [&](std::string_view) -> std::optional<std::vector<uint8_t>> {
    ++asked;
    return std::nullopt;
  };
  Util::set_jpeg_episode_assets("3", bundle);
  const char* missing = "_GameData/Episodes/3/Small/room_99-c.jpg";
  // Five requests lead to one lookup, since the miss is remembered outside jpeg_textures, which
  // stays empty.
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Util::get_jpeg_texture(missing), nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(util->jpeg_textures.empty());

  // The picture arrives with the next episode's assets.
  write("_GameData/Episodes/3/Small/room_99-c.jpg", encode_jpeg(4, 4, 1, 2, 3));
  // Setting the same episode again keeps the remembered miss, although the file now exists.
  Util::set_jpeg_episode_assets("3", bundle);
  EXPECT_EQ(Util::get_jpeg_texture(missing), nullptr);
  // A different episode id clears the misses. The bundle still has nothing, so the picture comes
  // from the shipped file.
  Util::set_jpeg_episode_assets("4", bundle);
  EXPECT_NE(Util::get_jpeg_texture(missing), nullptr);
}

TEST_F(PictureCache, BrokenPictureIsLoggedOnceAndNotCached) {
  engine::LogCapture log;
  dir.write("_GameData/broken-c.jpg", "not a jpeg at all");
  EXPECT_EQ(Util::get_jpeg_texture("_GameData/broken-c.jpg"), nullptr);
  // The failure is remembered like a missing file, so a view asking every frame does not fill the
  // log.
  EXPECT_EQ(Util::get_jpeg_texture("_GameData/broken-c.jpg"), nullptr);
  EXPECT_EQ(log.count("[jpeg] cannot decode _GameData/broken-c.jpg"), 1u);
  EXPECT_TRUE(util->jpeg_textures.empty());
}

TEST(JpegPair, HalvesKeepTheColourAndTheTransparency) {
  engine::Image picture(16, 8);
  for (int y = 0; y < 8; ++y) {
    // One colour throughout, opaque for x below 8 and fully transparent from there on, so each
    // half can be checked apart from the other.
    for (int x = 0; x < 16; ++x) picture.set_pixel(x, y, engine::rgba8(200, 40, 40, x < 8 ? 255 : 0));
  }
  Texture2D colour;
  Texture2D alpha;
  ASSERT_TRUE(decode_jpeg_half(picture, Util::JpegHalf::Colour, colour));
  ASSERT_TRUE(decode_jpeg_half(picture, Util::JpegHalf::Alpha, alpha));
  ASSERT_EQ(colour.width(), 16);
  ASSERT_EQ(alpha.height(), 8);
  // Colour without its transparency; the grey half reads back as grey pixels.
  EXPECT_NEAR(colour.image.pixel(12, 4).r, 200 / 255.0, 0.05);
  // Pixel 12 lies in the transparent part, yet the colour half keeps its red and reads back
  // opaque.
  EXPECT_NEAR(colour.image.pixel(12, 4).a, 1.0, 1e-6);
  // Opaque becomes white and transparent black. The samples at 2 and 13 stay clear of the edge at
  // x = 8, where compression can blur the values.
  EXPECT_NEAR(alpha.image.pixel(2, 4).r, 1.0, 0.05);
  EXPECT_NEAR(alpha.image.pixel(2, 4).b, 1.0, 0.05);
  EXPECT_NEAR(alpha.image.pixel(13, 4).g, 0.0, 0.05);
  // An empty image gives no bytes instead of a broken file.
  EXPECT_TRUE(Util::encode_jpeg(engine::Image(), Util::JpegHalf::Colour, 80).empty());
}

// Uses no fixture because that would add the Util component. Requests then answer null, and giving
// back or purging does nothing.
TEST(PictureCacheWithoutUtil, AnswersNone) {
  engine::Engine engine;
  EXPECT_EQ(Util::get_jpeg_texture(COLOUR), nullptr);
  EXPECT_EQ(Util::get_jpeg_sprite(COLOUR), nullptr);
  Util::putback_jpeg_texture(COLOUR);
  Util::clear_jpeg_textures_and_sprites();
}

}  // namespace
}  // namespace Tovu
