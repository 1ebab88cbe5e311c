// Save files as a hostile user or a damaged disk leaves them: the start-up load
// never crashes, hangs or reads without bound, and the original bytes stay
// recoverable (in the backup chain, or the file left untouched).

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/datastore.h"
#include "core/save_cipher.h"
#include "engine/core/files.h"
#include "tests/core/datastore_fixture.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// The text of a well-formed save with the given coins. Coins serve as the mark by which the tests
// tell which save was loaded.
std::string save_json(int32_t coins, int32_t version = Data::FORMAT_VERSION) {
  Data d;
  d.initted = true;
  d.version = version;
  d.currencies[GameCurrency::Coin] = coins;
  return Json::dump(Json::to_json(d));
}

std::string all_lines(const engine::LogCapture& log) {
  std::string out;
  for (const auto& line : log.lines()) out += line.text + "\n";
  return out;
}

// Breaks the text into lines of the given width. The last piece may be shorter and gets a line end
// too, as substr stops at the end of the text.
std::string wrapped(const std::string& text, size_t width, const char* line_end) {
  std::string out;
  for (size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + line_end;
  return out;
}

TEST_F(DatastoreTest, HostileSavesLoadOrFallBackWithTheOriginalKept) {
  // What must become of the file: Loaded means it was read and no backup was needed, Backup that a
  // copy with the same bytes was set aside, Untouched that the path is no regular file and the
  // store stops writing.
  enum class Kept { Loaded, Backup, Untouched };
  struct Case {
    const char* name;
    std::function<void(const fs::path& save)> make;
    Kept kept;
    // 100 is the fixture's initial coin amount, so it stands for a start with new data; 123456 can
    // only have come from the file.
    int32_t coins;    // the coins after the load
    const char* log;  // a line the load logs
  };
  const std::string encrypted = Datastore::Encrypt(save_json(123456));
  const Case cases[] = {
      {"deep nesting",
       [](const fs::path& p) {
         // The encryption is sound, so the load gets as far as the JSON text and fails there, at
         // 50,000 levels against a limit of 512.
         std::ofstream(p) << Datastore::Encrypt(std::string(50000, '[') + std::string(50000, ']'));
       },
       Kept::Backup, 100, "JSON nested deeper than 512"},
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }, Kept::Untouched, 100,
       "is a directory"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, Kept::Untouched, 100,
       "is not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, Kept::Untouched, 100,
       "is not a regular file"},
      {"larger than the cap",
       [](const fs::path& p) {
         // resize_file needs an existing file, hence the single byte first. It then grows the file
         // to one byte over the limit without the test having to write out the content.
         std::ofstream(p) << "x";
         fs::resize_file(p, engine::Files::MAX_FILE_SIZE + 1);
       },
       Kept::Backup, 100, "is larger than 64 MB"},
      {"a trailing newline", [&](const fs::path& p) { std::ofstream(p) << encrypted << "\n"; }, Kept::Loaded, 123456,
       nullptr},
      {"CRLF wrapped at 76", [&](const fs::path& p) { std::ofstream(p) << wrapped(encrypted, 76, "\r\n"); },
       Kept::Loaded, 123456, nullptr},
      {"wrapped at 76", [&](const fs::path& p) { std::ofstream(p) << wrapped(encrypted, 76, "\n"); }, Kept::Loaded,
       123456, nullptr},
      {"a newer version",
       [](const fs::path& p) {
         // Edited as plain JSON, since Data has no member for the unknown key. The coins still
         // load, but the original is backed up because a newer format may hold more than this
         // build understands.
         Value doc = Value::parse(save_json(123456));
         doc["version"] = 12;
         doc["future_member"] = {{"kept", true}};
         std::ofstream(p) << Datastore::Encrypt(doc.dump());
       },
       Kept::Backup, 123456, "has format version 12, newer than this build's 11"},
      {"JSON null", [](const fs::path& p) { std::ofstream(p) << Datastore::Encrypt("null"); }, Kept::Backup, 100,
       "the JSON text is not an object"},
      {"a JSON array", [](const fs::path& p) { std::ofstream(p) << Datastore::Encrypt("[1,2,3]"); }, Kept::Backup, 100,
       "the JSON text is not an object"},
      {"bad Base64", [](const fs::path& p) { std::ofstream(p) << "QUJD\x01\x02!A"; }, Kept::Backup, 100,
       "cannot be loaded: bad Base64 (character)"},
      {"damaged cipher text",
       [](const fs::path& p) { std::ofstream(p) << SaveCipher::base64_encode(std::string(16, 'a')); }, Kept::Backup,
       100, "cannot be loaded: bad cipher text (padding)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the backups of the case before as well, which would otherwise be taken for this
    // one's. A link is removed itself, not followed.
    fs::remove_all(dir.path() / "persistent");
    fs::create_directories(dir.path() / "persistent");
    const fs::path save = file(Datastore::ENCRYPTED_FILENAME);
    c.make(save);
    std::error_code ec;
    // symlink_status looks at the link and not at its target. Only a regular file may be read
    // here: the FIFO would block and /dev/zero would never end.
    const bool regular = fs::is_regular_file(fs::symlink_status(save, ec));
    const std::string original = regular ? dir.read("persistent/" + std::string(Datastore::ENCRYPTED_FILENAME)) : "";
    // Cleared after the set-up, so that a line from an earlier case cannot satisfy this one.
    log.clear();
    restart().load();
    ASSERT_TRUE(store().data);
    EXPECT_EQ(store().data->currencies.at(GameCurrency::Coin), c.coins);
    if (c.log) {
      EXPECT_TRUE(log.contains(c.log)) << all_lines(log);
    }
    switch (c.kept) {
      case Kept::Loaded:
        EXPECT_FALSE(fs::exists(file(Datastore::BACKUP_FILENAME)));
        EXPECT_EQ(log.count("error"), 0u) << all_lines(log);
        break;
      case Kept::Backup:
        // The backup must match byte for byte. With the original kept there, the store is free to
        // write again.
        EXPECT_EQ(read(Datastore::BACKUP_FILENAME), original);
        EXPECT_FALSE(store().writes_suspended());
        break;
      case Kept::Untouched:
        EXPECT_FALSE(fs::exists(file(Datastore::BACKUP_FILENAME)));
        EXPECT_TRUE(store().writes_suspended());
        // Even a forced save must not put a regular file in place of what was found there.
        store().save(true);
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(save)));
        break;
    }
    // No log line carries the file's bytes.
    for (const char ch : all_lines(log)) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << int(ch);
  }
}

TEST_F(DatastoreTest, ASaveOfANewerVersionKeepsItsVersionAndUnknownMembers) {
  Value doc = Value::parse(save_json(123456));
  doc["version"] = 12;
  doc["future_member"] = {{"kept", true}};
  write(Datastore::ENCRYPTED_FILENAME, Datastore::Encrypt(doc.dump()));
  store().load();
  // One more coin than in the file, so the new save and the backup of the old one can be told
  // apart.
  store().data->currencies[GameCurrency::Coin] = 123457;
  store().save(true);
  const Value saved = saved_json();
  // The version stays 12 and is not lowered to this build's own, and the unknown member is written
  // back with it.
  EXPECT_EQ(saved["version"], 12);
  EXPECT_EQ(saved["future_member"], (Value{{"kept", true}}));
  EXPECT_EQ(saved["currencies"]["Coin"], 123457);
  EXPECT_EQ(Value::parse(Datastore::Decrypt(read(Datastore::BACKUP_FILENAME)))["currencies"]["Coin"], 123456);
  // The next start finds the file this build wrote: no second copy, writes go on.
  log.clear();
  restart().load();
  EXPECT_TRUE(log.contains("has format version 12"));
  // A second backup would get this numbered name.
  EXPECT_FALSE(fs::exists(file("data.json.backup.1")));
  EXPECT_FALSE(store().writes_suspended());
  EXPECT_EQ(store().data->currencies.at(GameCurrency::Coin), 123457);
}

TEST_F(DatastoreTest, TheSaveTextForSupportFindsTheLegacyFileAndDropsAByteOrderMark) {
  const std::string json = save_json(42);
  // Plain JSON under the legacy name, led by the three bytes of a UTF-8 byte order mark, which is
  // not part of the JSON.
  write(Datastore::filename, "\xEF\xBB\xBF" + json);
  std::string error;
  const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
  ASSERT_TRUE(text.has_value()) << error;
  EXPECT_EQ(*text, json);
  store().load();
  EXPECT_EQ(store().data->currencies.at(GameCurrency::Coin), 42);

  // A directory in place of the encrypted file must give no text and an error that names the file
  // and the cause.
  fs::create_directories(file(Datastore::ENCRYPTED_FILENAME));
  EXPECT_FALSE(Datastore::read_save_text(dir.path() / "persistent", error).has_value());
  EXPECT_NE(error.find("data.json.encrypted cannot be read: is a directory"), std::string::npos) << error;
}

TEST(SaveCipherBase64, WhiteSpaceIsSkippedAndOtherDamageNamed) {
  const std::string enc = SaveCipher::base64_encode("any bytes \x01\xff");
  // White space at the start, between two groups of four and at the end; the decoded bytes include
  // a control character and one above ASCII.
  EXPECT_EQ(SaveCipher::base64_decode(" " + enc.substr(0, 4) + "\r\n\t" + enc.substr(4) + "\n"), "any bytes \x01\xff");
  struct Case {
    std::string text;
    const char* cause;
  };
  // Each text fails one step later than the last: three characters are no full group, the next has
  // a character outside the alphabet, four valid ones give 3 bytes and not a block of 16, and one
  // whole block of arbitrary bytes decrypts to wrong padding.
  const Case cases[] = {
      {"QUJ", "bad Base64 (length)"},
      {"QU\x80J", "bad Base64 (character)"},
      {"QUJD", "bad cipher text (not whole blocks)"},
      {SaveCipher::base64_encode(std::string(16, 'a')), "bad cipher text (padding)"},
  };
  for (const auto& c : cases) {
    try {
      SaveCipher::decrypt(c.text);
      // Reached only if decrypt accepts the text, which would otherwise pass without a word.
      ADD_FAILURE() << c.cause;
    } catch (const SaveCipher::Error& e) {
      EXPECT_STREQ(e.what(), c.cause);
    }
  }
}

}  // namespace
}  // namespace Tovu
