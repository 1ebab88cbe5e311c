/*
 * Checks a fixed-size pool that lends textures by crest id and counts the holders of each id. A
 * texture is blank, in use or released, and those three counts add up to the pool size. get()
 * shares a texture in use, revives a released one with its pixels, or takes another texture and
 * tries the cached picture on disk; its exists flag tells the caller whether the pixels are
 * already there. put_back() drops one holder, and the last one moves the texture to the released
 * list, from which the oldest is reused first.
 */
#include "core/texture_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

constexpr const char* A = "1:2:3:4:5:6:7:8";
constexpr const char* B = "2:2:3:4:5:6:7:8";
// The -1 places give this id double dashes in its file name, which the disk test relies on.
constexpr const char* C = "3:-1:5:2:7:0:12:-1";

// The pools are locals of the tests, so they are destroyed before the folder and the log capture
// they use.
class TexturePools : public ::testing::Test {
 protected:
  std::unique_ptr<TexturePool> make(int32_t size) {
    auto pool = std::make_unique<TexturePool>(size, 64, 64);
    pool->set_cache_dir(dir.path());
    return pool;
  }
  // A cached crest picture of the given size under the pool's cache folder.
  void cache(std::string_view file_name, int side) {
    std::filesystem::create_directories(dir.path() / "Crests");
    engine::Image image(side, side);
    // One red pixel lets a test tell a decoded picture from a blank texture; full red survives
    // 8-bit PNG exactly.
    image.set_pixel(0, 0, engine::Color{1, 0, 0, 1});
    ASSERT_TRUE(image.save_png(dir.path() / "Crests" / std::string(file_name)));
  }

  ::Tovu::Test::TempDir dir;
  engine::LogCapture log;
};

TEST_F(TexturePools, LendsUntilFullThenRefusesWithALogLine) {
  TexturePool pool(2, 64, 32);
  pool.set_cache_dir(dir.path());
  // Starts as true to prove that get() writes the flag itself when there is nothing to show yet.
  bool exists = true;
  Texture2D* a = pool.get(A, exists);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(exists);
  EXPECT_EQ(a->name, A);
  EXPECT_EQ(a->width(), 64);
  EXPECT_EQ(a->height(), 32);
  Texture2D* b = pool.get(B, exists);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.in_use_count(), 2);

  exists = true;
  // A full pool with no released texture gives null and still clears the flag.
  EXPECT_EQ(pool.get(C, exists), nullptr);
  EXPECT_FALSE(exists);
  EXPECT_EQ(log.count("[texture-pool] Texture pool reached max size!"), 1u);
  EXPECT_EQ(pool.in_use_count(), 2);
}

TEST_F(TexturePools, SharedIdIsReleasedWithItsLastHolderAndComesBackWithoutARead) {
  auto owned = make(2);
  TexturePool& pool = *owned;
  bool exists = false;
  Texture2D* a = pool.get(A, exists);
  EXPECT_EQ(pool.get(A, exists), a);
  EXPECT_TRUE(exists);
  EXPECT_EQ(pool.usage_count(A), 2);
  EXPECT_EQ(pool.in_use_count(), 1);

  // Two get() calls need two put_back() calls: the count goes from 2 to 1 with nothing released,
  // then to 0.
  pool.put_back(a);
  EXPECT_EQ(pool.usage_count(A), 1);
  EXPECT_EQ(pool.released_count(), 0u);
  pool.put_back(a);
  EXPECT_EQ(pool.usage_count(A), 0);
  EXPECT_EQ(pool.in_use_count(), 0);
  EXPECT_EQ(pool.released_ids(), std::vector<std::string>{A});

  // The file appears now, but a released texture still holds its pixels: no read.
  cache("1-2-3-4-5-6-7-8.png", 8);
  exists = false;
  EXPECT_EQ(pool.get(A, exists), a);
  EXPECT_TRUE(exists);
  EXPECT_FALSE(log.contains("Reading from disk"));
  EXPECT_EQ(pool.released_count(), 0u);
  EXPECT_EQ(pool.in_use_count(), 1);
}

TEST_F(TexturePools, RecyclesTheTextureReleasedLongestAgo) {
  auto owned = make(2);
  TexturePool& pool = *owned;
  bool exists = false;
  Texture2D* a = pool.get(A, exists);
  Texture2D* b = pool.get(B, exists);
  pool.put_back(a);
  pool.put_back(b);
  // The list has the newest release first, so the next texture to be recycled is at its end: A
  // here.
  EXPECT_EQ(pool.released_ids(), (std::vector<std::string>{B, A}));

  exists = true;
  Texture2D* c = pool.get(C, exists);
  EXPECT_EQ(c, a);
  // The recycled texture held A's picture, which is no use for C, so the caller is told to draw.
  EXPECT_FALSE(exists);
  EXPECT_EQ(c->name, C);
  EXPECT_EQ(pool.released_ids(), std::vector<std::string>{B});
  // A's id is forgotten: asking for it now takes the last released texture, b's.
  EXPECT_EQ(pool.get(A, exists), b);
  EXPECT_FALSE(exists);
  EXPECT_EQ(pool.blank_count() + pool.released_count() + pool.in_use_count(), 2u);
}

TEST_F(TexturePools, CachedCrestIsReadFromTheFileNamedWithDashes) {
  // Each colon becomes a dash and minus signs stay, so "3:-1:5" turns into "3--1-5".
  cache("3--1-5-2-7-0-12--1.png", 16);
  auto owned = make(2);
  TexturePool& pool = *owned;
  bool exists = false;
  Texture2D* c = pool.get(C, exists);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(exists);
  EXPECT_TRUE(log.contains("[texture-pool] Reading from disk"));
  // Decoding sizes the texture by the picture.
  EXPECT_EQ(c->width(), 16);
  EXPECT_EQ(c->image.pixel(0, 0).r, 1.0f);
  EXPECT_EQ(pool.crest_file(C), dir.path() / "Crests" / "3--1-5-2-7-0-12--1.png");
}

TEST_F(TexturePools, IdsThatAreNotCrestIdsNeverNameAFile) {
  // A file where a crafted id would point, were it used as a name.
  std::filesystem::create_directories(dir.path() / "Crests");
  cache("../evil.png", 4);
  // Three places for three ids, so a full pool can not be the reason for a failure.
  auto owned = make(3);
  TexturePool& pool = *owned;
  for (const char* id : {"../evil", "/etc/passwd", "1:2:3"}) {
    bool exists = true;
    Texture2D* t = pool.get(id, exists);
    // A refused id still gets a texture; it just has no file behind it.
    ASSERT_NE(t, nullptr) << id;
    EXPECT_FALSE(exists) << id;
    EXPECT_FALSE(pool.crest_file(id)) << id;
  }
  EXPECT_FALSE(log.contains("Reading from disk"));
  // At least three, since both get() and crest_file() are given each bad id.
  EXPECT_GE(log.count("[team] Invalid crest id refused"), 3u);
}

TEST_F(TexturePools, PutBackOfNullOrAStrangerChangesNothing) {
  auto owned = make(1);
  TexturePool& pool = *owned;
  bool exists = false;
  Texture2D* a = pool.get(A, exists);
  pool.put_back(nullptr);
  EXPECT_EQ(log.count("[texture-pool] put_back null"), 1u);
  Texture2D stranger(4, 4);
  pool.put_back(&stranger);
  EXPECT_EQ(pool.usage_count(A), 1);
  pool.put_back(a);
  // The second return must neither take the count below zero nor list the texture twice.
  pool.put_back(a);  // already returned
  EXPECT_EQ(pool.in_use_count(), 0);
  EXPECT_EQ(pool.released_count(), 1u);
}

}  // namespace
}  // namespace Tovu
