/*
 * Checks file reading, text decoding and folder operations in a temporary directory. The fixture
 * maps the engine's persistent and shipped folders to two subfolders, so a test chooses which copy
 * exists by where it writes. Reads by relative name go through those folders; the fixed-buffer
 * read and the folder functions take real paths.
 */
#include "core/util_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/core/engine.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

class UtilFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.files().set_persistent_dir(dir.path() / "persistent");
    engine_.files().set_resources_dir(dir.path() / "shipped");
  }
  Tovu::Test::TempDir dir;

 private:
  engine::Engine engine_;
};

TEST_F(UtilFiles, TextPrefersPersistentCopyUnlessResourcesAreForced) {
  dir.write("shipped/_GameData/config.json", "shipped");
  dir.write("persistent/_GameData/config.json", "downloaded");
  EXPECT_EQ(Util::read_all_text("_GameData/config.json"), "downloaded");
  // The flag skips the persistent copy even though one exists.
  EXPECT_EQ(Util::read_all_text("_GameData/config.json", true), "shipped");
  // The resource path drops ".json": "config.json" loads the resource "config".
  dir.write("shipped/levels/manifest", "plain");
  EXPECT_EQ(Util::read_all_text("levels/manifest.json"), "plain");
  EXPECT_EQ(Util::read_all_text("missing.json"), std::nullopt);
  // A path that climbs out of the folders gives nullopt, the same answer as a missing file; the
  // byte reader throws for both.
  EXPECT_EQ(Util::read_all_text("../outside"), std::nullopt);
}

TEST_F(UtilFiles, TextDecodingHonoursByteOrderMarks) {
  const std::array<uint8_t, 6> utf8 = {0xEF, 0xBB, 0xBF, 'h', 'i', '!'};
  // After the FF FE mark each unit is low byte first: E9 00 is U+00E9, and 3D D8 is 0xD83D, half
  // of a surrogate pair. With no partner it becomes U+FFFD, written EF BF BD.
  const std::array<uint8_t, 8> utf16le = {0xFF, 0xFE, 'h', 0, 0xE9, 0, 0x3D, 0xD8};  // "hé" + lone surrogate
  // FE FF means high byte first, so 20 AC is U+20AC, three bytes in UTF-8.
  const std::array<uint8_t, 6> utf16be = {0xFE, 0xFF, 0x20, 0xAC, 0, 'x'};
  EXPECT_EQ(Util::decode_text(utf8), "hi!");
  EXPECT_EQ(Util::decode_text(utf16le), "h\xC3\xA9\xEF\xBF\xBD");
  EXPECT_EQ(Util::decode_text(utf16be),
            "\xE2\x82\xAC"
            "x");
}

TEST_F(UtilFiles, BytesPreferDownloadedDotBytesCopy) {
  dir.write("shipped/levels1.zip", "old");
  EXPECT_EQ(Util::read_all_bytes("levels1.zip"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The copy with the ".bytes" suffix takes over on the next read, so the earlier result was not
  // kept.
  dir.write("persistent/levels1.zip.bytes", "new");
  EXPECT_EQ(Util::read_all_bytes("levels1.zip"), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_THROW(Util::read_all_bytes("nowhere.zip"), Util::FileError);
  EXPECT_THROW(Util::read_all_bytes("../../etc/passwd"), Util::FileError);
}

TEST_F(UtilFiles, FixedBufferReadRefusesFilesThatDoNotFit) {
  const fs::path small = dir.write("crest.png", "12345678");
  // Eight bytes into eight is the boundary case: a file that fills the buffer exactly is accepted.
  std::array<uint8_t, 8> exact{};
  EXPECT_EQ(Util::read_all_bytes(exact, small), 8u);
  EXPECT_EQ(exact[7], '8');
  std::array<uint8_t, 10> guarded{};
  guarded.fill(0xAA);
  // The file is one byte longer than the 7-byte span. The three bytes behind the span would reveal
  // an overrun, and the first seven a partial write.
  EXPECT_THROW(Util::read_all_bytes(std::span(guarded).first(7), small), Util::FileError);
  for (uint8_t b : guarded) EXPECT_EQ(b, 0xAA);  // nothing written on refusal
  EXPECT_THROW(Util::read_all_bytes(exact, dir.path() / "none"), Util::FileError);
}

TEST_F(UtilFiles, DirectoryCopyKeepsExistingFiles) {
  dir.write("src/a.txt", "new a");
  dir.write("src/b.txt", "new b");
  dir.write("src/sub/c.txt", "new c");
  dir.write("dst/a.txt", "old a");
  // With false only the files directly in the folder are copied, and dst/sub is not even created.
  Util::DirectoryCopy(dir.path() / "src", dir.path() / "dst", false);
  EXPECT_EQ(dir.read("dst/a.txt"), "old a");
  EXPECT_EQ(dir.read("dst/b.txt"), "new b");
  EXPECT_FALSE(fs::exists(dir.path() / "dst/sub"));
  // The second run meets b.txt from the first and must pass over it without an error.
  Util::DirectoryCopy(dir.path() / "src", dir.path() / "dst", true);
  EXPECT_EQ(dir.read("dst/sub/c.txt"), "new c");
  EXPECT_THROW(Util::DirectoryCopy(dir.path() / "nope", dir.path() / "dst", true), Util::FileError);
}

TEST_F(UtilFiles, DirectoryContentsDelete) {
  dir.write("cache/x", "1");
  dir.write("cache/deep/y", "2");
  // The flag decides whether the emptied folder itself goes too; nested folders are removed either
  // way.
  Util::DirectoryContentsDelete(dir.path() / "cache", false);
  EXPECT_TRUE(fs::is_directory(dir.path() / "cache"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "cache"));
  Util::DirectoryContentsDelete(dir.path() / "cache", true);
  EXPECT_FALSE(fs::exists(dir.path() / "cache"));
  Util::DirectoryContentsDelete(dir.path() / "cache", true);  // missing: nothing happens
}

}  // namespace
}  // namespace Tovu
