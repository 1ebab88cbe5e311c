/*
 * Tests a component that shows episode JPEG pictures in place of a view's placeholder. The mapper
 * gets a base path, either from the placeholder sprite's name and the loaded episode or through
 * update_image, and takes its textures from a cache that all views share. Each view adds to a
 * picture's use count and gives it up when disabled or pointed elsewhere. Entries without users
 * stay cached until a separate purge removes them.
 */
#include "core/sprite_renderer_jpeg_mapper.h"

#include <gtest/gtest.h>

#include <string>

#include "core/util_jpeg.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/core/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using engine::GameObject;

// A picture is a pair of files: the base path plus "-c.jpg" for colour and "-a.jpg" for alpha.
constexpr const char* COLOUR = "_GameData/Episodes/3/Small/room_12-c.jpg";
constexpr const char* ALPHA = "_GameData/Episodes/3/Small/room_12-a.jpg";

class JpegMapper : public ::testing::Test {
 protected:
  JpegMapper() {
    engine.files().set_resources_dir(dir.path());
    engine.files().set_persistent_dir(dir.path() / "persistent");
    for (const char* path : {COLOUR, ALPHA, "_GameData/Episodes/3/Small/room_13-c.jpg"}) {
      const auto bytes = ::Tovu::Test::encode_jpeg(4, 4, 10, 20, 30);
      dir.write(path, std::string(bytes.begin(), bytes.end()));
    }
    util = GameObject::create("Util")->add_component<Util::UtilComponent>();
    // Has to come before any view is made, since a view's path is built from the episode set here.
    Util::set_jpeg_episode_assets("3", {});
  }
  // A view with a placeholder sprite, mapped by the sprite's name.
  SpriteRenderer_JpegMapper* room_view(const char* sprite) {
    auto* go = GameObject::create("Room");
    go->add_component<engine::SpriteRenderer>()->sprite = sprite;
    // Added last because the mapper derives its path from the sprite's name and loads right away;
    // the tests read the results without stepping a frame.
    return go->add_component<SpriteRenderer_JpegMapper>();
  }
  // Gives 0 both for a picture that is not cached and for one that is cached without users.
  int32_t uses(const std::string& path) const {
    auto it = util->jpeg_textures.find(path);
    return it == util->jpeg_textures.end() ? 0 : it->second.ref_count;
  }

  ::Tovu::Test::TempDir dir;
  // Declared after dir, so the engine is destroyed first, before the directory it was pointed at.
  engine::Engine engine;
  Util::UtilComponent* util = nullptr;
};

TEST_F(JpegMapper, PathComesFromThePlaceholderAndTheLoadedEpisode) {
  SpriteRenderer_JpegMapper* view = room_view("room_12");
  EXPECT_EQ(view->jpeg_path, "_GameData/Episodes/3/Small/room_12");
  ASSERT_NE(view->texture_main, nullptr);
  ASSERT_NE(view->texture_alpha, nullptr);
  EXPECT_EQ(view->texture_main->name, COLOUR);
  EXPECT_EQ(view->texture_alpha->name, ALPHA);
  // The derived path stays, also after the episode assets change.
  Util::set_jpeg_episode_assets("4", {});
  view->ResetAndEnable();
  EXPECT_EQ(view->jpeg_path, "_GameData/Episodes/3/Small/room_12");
  // Enabling again must not count the same texture twice, or the purge could never free it.
  EXPECT_EQ(uses(COLOUR), 1);
}

TEST_F(JpegMapper, TwoViewsShareAPictureUntilBothAreDisabled) {
  SpriteRenderer_JpegMapper* a = room_view("room_12");
  SpriteRenderer_JpegMapper* b = room_view("room_12");
  EXPECT_EQ(a->texture_main, b->texture_main);
  EXPECT_EQ(uses(COLOUR), 2);
  engine.run_frames(3);  // loaded views load nothing more
  EXPECT_EQ(uses(COLOUR), 2);

  a->game_object().set_active(false);
  Util::clear_jpeg_textures_and_sprites();
  // The purge passes over this entry because b still uses it: the count went from 2 to 1, not to
  // 0.
  EXPECT_EQ(uses(COLOUR), 1);
  // Disabling just the component releases the texture in the same way as deactivating the whole
  // object did for a.
  b->set_enabled(false);
  EXPECT_EQ(b->texture_main, nullptr);
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_TRUE(util->jpeg_textures.empty());
}

TEST_F(JpegMapper, ImageViewGivesItsSpriteBackWhenPointedElsewhere) {
  auto* go = GameObject::create("Intro");
  go->add_component<engine::UiImage>();
  auto* view = go->add_component<SpriteRenderer_JpegMapper>();
  view->update_image("_GameData/Episodes/3/Small/room_12");
  // For an image view, update_image only sets the path; the picture is loaded in the next frame.
  engine.step_frame(1.0 / 60);
  ASSERT_NE(view->sprite_main, nullptr);
  EXPECT_EQ(util->jpeg_sprites.at(COLOUR).ref_count, 1);

  view->update_image("_GameData/Episodes/3/Small/room_13");
  engine.step_frame(1.0 / 60);
  ASSERT_NE(view->sprite_main, nullptr);
  // The replaced picture has no holder left: a purge frees its sprite and texture.
  Util::clear_jpeg_textures_and_sprites();
  EXPECT_FALSE(util->jpeg_sprites.contains(COLOUR));
  EXPECT_FALSE(util->jpeg_textures.contains(COLOUR));
  EXPECT_TRUE(util->jpeg_sprites.contains("_GameData/Episodes/3/Small/room_13-c.jpg"));
}

TEST_F(JpegMapper, ViewsDrawWhatTheMapperHolds) {
  // An image gets the colour picture drawn over its placeholder until the mapper
  // lets go of it.
  auto* go = GameObject::create("Intro");
  go->add_component<engine::UiImage>();
  auto* view = go->add_component<SpriteRenderer_JpegMapper>();
  EXPECT_EQ(go->get_component<engine::RawImage>(), nullptr);
  view->update_image("_GameData/Episodes/3/Small/room_12");
  engine.step_frame(1.0 / 60);
  ASSERT_NE(view->sprite_main, nullptr);
  auto* raw = go->get_component<engine::RawImage>();
  ASSERT_NE(raw, nullptr);
  // The image is borrowed from the cached texture, not copied, so the mapper has to clear this
  // pointer before the texture can be freed.
  EXPECT_EQ(raw->image(), &view->sprite_main->texture->image);
  view->update_image("_GameData/Episodes/3/Small/room_13");
  // The old picture is let go at once, while the new one arrives with the next frame; in between
  // nothing is drawn over the placeholder.
  EXPECT_EQ(raw->image(), nullptr);
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(raw->image(), &view->sprite_main->texture->image);
  view->set_enabled(false);
  EXPECT_EQ(raw->image(), nullptr);

  // A renderer is stood in for by the colour picture with the grey picture as alpha.
  SpriteRenderer_JpegMapper* room = room_view("room_12");
  auto* stand_in = room->game_object().get_component<JpegPictureRenderer>();
  ASSERT_NE(stand_in, nullptr);
  const engine::Image* shown = stand_in->picture();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->width(), 4);
  EXPECT_NEAR(shown->pixel(1, 1).b, 30 / 255.0, 0.03);
  // Both files were written with the same colour 10, 20, 30, so the expected alpha of 10 / 255 is
  // the first channel of the alpha file. The tolerance allows for JPEG's lossy coding.
  EXPECT_NEAR(shown->pixel(1, 1).a, 10 / 255.0, 0.03);
  EXPECT_FALSE(room->sr->enabled());
  room->game_object().set_active(false);
  EXPECT_EQ(stand_in->picture(), nullptr);
  EXPECT_TRUE(room->sr->enabled());
}

TEST_F(JpegMapper, MissingPictureLeavesThePlaceholderAndIsNotCached) {
  SpriteRenderer_JpegMapper* view = room_view("room_99");
  engine.run_frames(5);
  EXPECT_EQ(view->texture_main, nullptr);
  EXPECT_TRUE(util->jpeg_textures.empty());
  // One entry for the colour file and one for the alpha file, still two after five frames.
  EXPECT_EQ(util->jpeg_missing.size(), 2u);
}

}  // namespace
}  // namespace Tovu
