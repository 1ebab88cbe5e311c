/*
 * Checks gzip, base64 and zip handling against files built on the spot. The fixture points an
 * engine's persistent and shipped folders into one temporary directory. Tests put archives there
 * with write_zip and read them back by bare name, which goes through the engine's folder lookup.
 * Extraction is given full paths instead, so it does not depend on that lookup.
 */
#include "core/util_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/util_files.h"
#include "engine/core/engine.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// Writes a zip whose entries are (name, content); a name ending in '/' is a folder.
void write_zip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  fs::create_directories(path.parent_path());
  int error = 0;
  // ZIP_TRUNCATE lets a test rebuild the same path. Without it the second evil.zip would still
  // hold ok.txt, and adding that name again would fail.
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // A failed ASSERT here leaves only this helper; the calling test records the failure and runs
  // on.
  ASSERT_NE(z, nullptr);
  for (const auto& [name, content] : entries) {
    if (name.back() == '/') {
      zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // The last argument 0 leaves the bytes owned by entries. libzip reads them only in zip_close,
    // so entries must stay alive until then.
    zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

class UtilArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.files().set_persistent_dir(dir.path() / "persistent");
    engine_.files().set_resources_dir(dir.path() / "shipped");
  }
  Tovu::Test::TempDir dir;

 private:
  engine::Engine engine_;
};

TEST_F(UtilArchive, GzipRoundTripKeepsAnyText) {
  const std::string texts[] = {"", "plain", "Grüße, 你好, emoji \xF0\x9F\x8E\x89", std::string(100000, 'x') + "\n"};
  for (const auto& t : texts) {
    const auto gz = Util::text_to_gzip(t);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so even the empty text needs at
    // least 18 bytes.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1F);
    EXPECT_EQ(gz[1], 0x8B);
    EXPECT_EQ(Util::text_from_gzipped_data(gz), t);
    EXPECT_EQ(Util::text_from_gzipped_data_as_base64(Util::to_base64(gz)), t);
  }
}

TEST_F(UtilArchive, BrokenGzipAndBase64AreErrors) {
  auto gz = Util::text_to_gzip("some text that compresses");
  // Cuts into the 8-byte trailer: two bytes of the CRC remain and the length is gone, though the
  // compressed data is whole.
  const std::vector<uint8_t> truncated(gz.begin(), gz.end() - 6);
  const std::vector<uint8_t> plain = {'{', '}'};
  EXPECT_THROW(Util::text_from_gzipped_data(truncated), Util::ArchiveError);
  EXPECT_THROW(Util::text_from_gzipped_data(plain), Util::ArchiveError);
  EXPECT_THROW(Util::text_from_gzipped_data({}), Util::ArchiveError);
  // The last four bytes hold the length, so size - 5 is the final byte of the CRC before it.
  gz[gz.size() - 5] ^= 0xFF;  // the stored CRC-32 no longer matches
  EXPECT_THROW(Util::text_from_gzipped_data(gz), Util::ArchiveError);
  // The first input fails on its length, 3, which is no multiple of four. The second has a valid
  // length but a character outside the alphabet.
  EXPECT_THROW(Util::from_base64("abc"), Util::ArchiveError);
  EXPECT_THROW(Util::from_base64("ab$="), Util::ArchiveError);
}

TEST_F(UtilArchive, Base64KnownValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [raw, b64] : cases) {
    const std::string s(raw);
    const std::vector<uint8_t> bytes(s.begin(), s.end());
    EXPECT_EQ(Util::to_base64(bytes), b64);
    EXPECT_EQ(Util::from_base64(b64), bytes);
  }
}

TEST_F(UtilArchive, ReadsOneZipEntryByExactName) {
  write_zip(
      dir.path() / "shipped/levels1.zip",
      {{"levels/", ""}, {"levels/1.json", "{\"level\":1}"}, {"Manifest.json", "shipped"}, {"pic.bin", "\x01\x02"}});
  struct Case {
    const char* name;
    const char* text;
  };
  // Text reads answer an empty string for a wrong case, a folder or an unknown name, so callers
  // cannot tell these from an empty entry. The binary read below answers nullopt for a folder.
  const Case cases[] = {{"levels/1.json", "{\"level\":1}"},
                        {"Manifest.json", "shipped"},
                        {"manifest.json", ""},
                        {"levels/", ""},
                        {"levels", ""},
                        {"none", ""}};
  for (const auto& c : cases) EXPECT_EQ(Util::read_all_text_from_zip("levels1.zip", c.name), c.text) << c.name;
  EXPECT_EQ(Util::read_all_binary_from_zip("levels1.zip", "pic.bin"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Util::read_all_binary_from_zip("levels1.zip", "levels/"), std::nullopt);
}

TEST_F(UtilArchive, DownloadedArchiveWinsOverShipped) {
  write_zip(dir.path() / "shipped/levels1.zip", {{"Manifest.json", "shipped"}});
  // The persistent copy carries an extra ".bytes" suffix, while the caller still asks for
  // "levels1.zip".
  write_zip(dir.path() / "persistent/levels1.zip.bytes", {{"Manifest.json", "downloaded"}});
  EXPECT_EQ(Util::read_all_text_from_zip("levels1.zip", "Manifest.json"), "downloaded");
}

TEST_F(UtilArchive, NotAZipIsAnError) {
  dir.write("shipped/bad.zip", "PK but not really a zip");
  EXPECT_THROW(Util::read_all_text_from_zip("bad.zip", "x"), Util::ArchiveError);
  // An absent archive is a FileError, unlike an unreadable one, so callers can tell the two apart.
  EXPECT_THROW(Util::read_all_text_from_zip("missing.zip", "x"), Util::FileError);
}

TEST_F(UtilArchive, ExtractWritesEntriesAndRefusesEscapingNames) {
  // The second entry starts with a UTF-8 byte order mark, which must be gone after extraction. Its
  // literal is split because "be" would otherwise be read as more hex digits of the escape.
  write_zip(dir.path() / "good.zip", {{"a.txt", "alpha"},
                                      {"b.txt",
                                       "\xEF\xBB\xBF"
                                       "beta"}});
  Util::extract_zip((dir.path() / "good.zip").string(), (dir.path() / "out/").string());
  EXPECT_EQ(dir.read("out/a.txt"), "alpha");
  EXPECT_EQ(dir.read("out/b.txt"), "beta");

  // The last name goes down one folder and up two, so it resolves to ../escape.txt although it
  // does not begin with dots.
  for (const char* evil : {"../escape.txt", "/tmp/abs.txt", "x/../../escape.txt"}) {
    write_zip(dir.path() / "evil.zip", {{"ok.txt", "fine"}, {evil, "bad"}});
    EXPECT_THROW(Util::extract_zip((dir.path() / "evil.zip").string(), (dir.path() / "jail/").string()),
                 Util::ArchiveError)
        << evil;
    // ok.txt comes first in the archive, so its absence shows that the bad name is found before
    // the first write.
    EXPECT_FALSE(fs::exists(dir.path() / "jail/ok.txt")) << "written before refusal";
    EXPECT_FALSE(fs::exists(dir.path() / "escape.txt"));
  }
}

}  // namespace
}  // namespace Tovu
