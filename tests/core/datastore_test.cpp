/*
 * Drives the save store through real files in a temporary folder and checks both what it holds in
 * memory and what ends up on disk. A test usually plants a file, calls load(), and then looks at
 * the data, the files and the captured log. One save_internal line in the log stands for one save,
 * so counting those lines shows when saving was delayed, merged or skipped. Fixture variables such
 * as config, build and autosave feed the store, so a test sets them before the call that depends
 * on them. A later start is played through by calling restart() before load().
 */
#include "core/datastore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/save_cipher.h"
#include "tests/core/datastore_fixture.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// A start with no file at all must create one inside load(), without a save call from outside.
TEST_F(DatastoreTest, FirstStartWritesAFileThatDecryptsToTheExpectedJson) {
  store().load();
  ASSERT_TRUE(fs::exists(file(Datastore::ENCRYPTED_FILENAME)));
  const std::string text = read(Datastore::ENCRYPTED_FILENAME);
  // Base64 without line breaks comes in groups of four characters, and the cipher works on whole
  // blocks of 16 bytes.
  EXPECT_EQ(text.size() % 4, 0u);
  EXPECT_EQ(SaveCipher::base64_decode(text).size() % 16, 0u);
  const std::string json = Datastore::Decrypt(text);
  // rfind() with start position 0 can match only at the very beginning, so this is a prefix test:
  // the type tag has to be the first member.
  EXPECT_EQ(json.rfind("{\n  \"$type\": \"Tovu.Data, qb_core\",", 0), 0u);
  EXPECT_EQ(json, store().serialize());
  const Value j = Value::parse(json);
  EXPECT_EQ(j["version"], 11);
  EXPECT_EQ(j["initted"], true);
  EXPECT_EQ(j["currencies"]["Coin"], 100);
  EXPECT_EQ(j["currencies"]["Gems"], 9);
  EXPECT_EQ(j["virtual_items"]["Inbooster_3"], 7);
  EXPECT_EQ(j["analytics"]["latest_build_number"], 7);
  EXPECT_EQ(j["analytics"]["latest_version"], "1.2.3");
  // The write made by load() itself leaves the data clean, so no autosave is pending after a first
  // start.
  EXPECT_FALSE(store().is_dirty);
  EXPECT_EQ(log.count("error"), 0u);
}

TEST_F(DatastoreTest, EncryptionRoundTripsEveryTextAndRefusesDamage) {
  // The third text holds a letter outside ASCII and an emoji that UTF-16 stores as a surrogate
  // pair. The 5000 letters become 10000 bytes, exactly 625 blocks of 16, so padding is also tried
  // where the text ends on a block boundary.
  for (const std::string& text : std::vector<std::string>{"", "{}", "Ädelheid 🎉 \"quoted\"", std::string(5000, 'x')}) {
    const std::string enc = Datastore::Encrypt(text);
    EXPECT_EQ(enc.size() % 4, 0u);
    EXPECT_EQ(enc.find('\n'), std::string::npos);
    EXPECT_EQ(Datastore::Decrypt(enc), text);
  }
  // The plain text is UTF-16LE: one block of "{}" is 4 bytes of plain text padded to 16.
  EXPECT_EQ(SaveCipher::utf8_to_utf16le("{é"), std::string("{\0\xe9\0", 4));
  EXPECT_EQ(SaveCipher::base64_decode(Datastore::Encrypt("{}")).size(), 16u);

  std::string enc = Datastore::Encrypt("{\"a\": 1}");
  // QUJD is well-formed base64, but its three bytes are not a whole block. QUJDRA= has seven
  // characters, which is not a multiple of four. Both have to fail with the cipher's own error
  // type.
  const char* broken[] = {"not base64!", "QUJD", "", "QUJDRA="};
  for (const char* b : broken) EXPECT_THROW(Datastore::Decrypt(b), SaveCipher::Error) << b;
  // Base64 ends in at most two padding signs, so the third character from the end still carries
  // data. Choosing between A and B makes sure the character really changes.
  enc[enc.size() - 3] = enc[enc.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_ANY_THROW(Datastore::Decrypt(enc));
}

TEST_F(DatastoreTest, PlainJsonUnderTheEncryptedNameLoads) {
  Data d;
  d.initted = true;
  d.currencies[GameCurrency::Coin] = 4321;
  const std::string plain = Json::dump(Json::to_json(d));
  write(Datastore::ENCRYPTED_FILENAME, plain);
  store().load();
  EXPECT_EQ(store().data->currencies.at(GameCurrency::Coin), 4321);
  // Plain JSON under this name counts as a readable save, so loading it takes neither the backup
  // path nor the error log.
  EXPECT_FALSE(fs::exists(file(Datastore::BACKUP_FILENAME)));
  EXPECT_EQ(log.count("error"), 0u);
  // The build stamp is no change: the file stays until the next save.
  EXPECT_EQ(read(Datastore::ENCRYPTED_FILENAME), plain);
  store().save(true);
  EXPECT_EQ(saved_json()["currencies"]["Coin"], 4321);
}

TEST_F(DatastoreTest, BrokenSavesAreKeptAsBackupsAndNeverOverwrittenWithoutOne) {
  // The explicit length of 12 keeps the zero byte in the middle; built from the literal alone, the
  // string would stop after three bytes. The backup is compared byte for byte, so it has to be a
  // copy of the raw file.
  const std::string garbage("\x13\x37\xff\x00garbage\x80", 12);
  write(Datastore::ENCRYPTED_FILENAME, garbage);
  store().load();
  EXPECT_TRUE(log.contains("[datastore] error: "));
  EXPECT_EQ(read(Datastore::BACKUP_FILENAME), garbage);
  EXPECT_EQ(saved_json()["initted"], true);

  // This text is valid JSON, but version has the wrong type. Such a save is handled like
  // unreadable bytes: set aside first, then replaced.
  const std::string second = "{\"version\": \"eleven\"}";
  write(Datastore::ENCRYPTED_FILENAME, second);
  restart().load();
  // The plain backup name is taken by now, so the earlier backup is left alone and the second
  // broken save goes to the first numbered name.
  EXPECT_EQ(read(Datastore::BACKUP_FILENAME), garbage);
  EXPECT_EQ(read("data.json.backup.1"), second);

  // Every backup name taken: the broken save stays as it is and nothing is written.
  for (int i = 2; i <= Datastore::MAX_NUMBERED_BACKUPS; ++i)
    write(("data.json.backup." + std::to_string(i)).c_str(), "x");
  // The load above replaced the broken text with a fresh save, so it has to be planted again.
  write(Datastore::ENCRYPTED_FILENAME, second);
  log.clear();
  restart().load();
  EXPECT_TRUE(log.contains("could not be backed up"));
  // The session goes on with fresh data in memory, but saving is switched off, since a write would
  // destroy the only copy of the broken save. Even the forced save below must leave the file
  // untouched.
  EXPECT_TRUE(store().writes_suspended());
  EXPECT_EQ(store().data->version, 11);
  store().save(true);
  EXPECT_EQ(read(Datastore::ENCRYPTED_FILENAME), second);
}

TEST_F(DatastoreTest, TheFallbackDoesNotFailOnAMissingStartingAmount) {
  // On the normal path a missing starting amount throws. Here the store is already recovering from
  // a broken save, so it logs the key and takes 0, while Coin still gets its configured 100.
  config.erase("economy.currency.gems.initial");
  write(Datastore::ENCRYPTED_FILENAME, "not a save");
  store().load();
  EXPECT_TRUE(log.contains("economy.currency.gems.initial taken as 0"));
  EXPECT_EQ(store().data->currencies.at(GameCurrency::Gems), 0);
  EXPECT_EQ(store().data->currencies.at(GameCurrency::Coin), 100);
  EXPECT_TRUE(fs::exists(file(Datastore::BACKUP_FILENAME)));
}

TEST_F(DatastoreTest, LegacyFileAloneLoadsAndTheFirstSaveDeletesIt) {
  Data d;
  d.initted = true;
  d.max_episode_id = 3;
  d.analytics.latest_build_number = build;
  write(Datastore::filename, Json::dump(Json::to_json(d)));
  store().load();
  EXPECT_EQ(store().data->max_episode_id, 3);
  EXPECT_TRUE(fs::exists(file(Datastore::filename)));  // nothing changed, nothing written
  store().save(true);
  // The old file goes only once its content has been saved under the new name; deleting it on load
  // would lose the progress if no save followed.
  EXPECT_FALSE(fs::exists(file(Datastore::filename)));
  EXPECT_EQ(saved_json()["max_episode_id"], 3);
}

TEST_F(DatastoreTest, AutosaveCoalescesSavesAndSkipsTheRewardLoadingSecond) {
  store().load();
  log.clear();
  // save(false) only marks the data as dirty. The ten requests become one write at the first tick,
  // and the second tick finds nothing left to write.
  for (int i = 0; i < 10; ++i) store().save(false);
  EXPECT_EQ(log.count("[datastore] save_internal"), 0u);
  store().one_sec_passed_handler();
  store().one_sec_passed_handler();
  EXPECT_EQ(log.count("[datastore] save_internal"), 1u);
  // A forced save does not wait for a tick and writes even though nothing is pending.
  store().save(true);
  EXPECT_EQ(log.count("[datastore] save_internal"), 2u);

  // Autosave is held back only while all four conditions hold: the puzzle screen, an unfinished
  // turn, a running reward sequence and a visible loading overlay. The turn state here only has to
  // differ from the completed one.
  const AutosaveState blocking{.active_screen_id = ScreenID::Puzzle,
                               .turn_state = 5,
                               .reward_sequence_in_progress = true,
                               .loading_overlay_shown = true};
  struct Case {
    const char* what;
    AutosaveState state;
    bool writes;
  };
  // Each copy breaks one of the four conditions, and that alone must let the write through.
  AutosaveState other_screen = blocking, completed = blocking, no_rewards = blocking, no_overlay = blocking;
  other_screen.active_screen_id = ScreenID::Episode_Main;
  completed.turn_state = AutosaveState::TURN_STATE_COMPLETED;
  no_rewards.reward_sequence_in_progress = false;
  no_overlay.loading_overlay_shown = false;
  const Case cases[] = {{"all four hold", blocking, false},
                        {"another screen", other_screen, true},
                        {"turn completed", completed, true},
                        {"no reward sequence", no_rewards, true},
                        {"no loading overlay", no_overlay, true}};
  for (const auto& c : cases) {
    autosave = c.state;
    store().save(false);
    log.clear();
    store().one_sec_passed_handler();
    EXPECT_EQ(log.count("[datastore] save_internal"), c.writes ? 1u : 0u) << c.what;
    // A skipped write leaves the flag set, so the request is not lost and a later tick can carry
    // it out.
    EXPECT_EQ(store().is_dirty, !c.writes) << c.what;
  }
}

TEST_F(DatastoreTest, AWriteFailureIsReportedOnceAndRetried) {
  store().load();
  const fs::path dir_path = file("");
  fs::remove_all(dir_path);
  // An ordinary file with the folder's name makes creating the folder fail.
  dir.write("persistent", "a file where the folder should be");
  log.clear();
  store().save(true);
  EXPECT_FALSE(store().save_internal());
  EXPECT_TRUE(store().is_dirty);
  // Two attempts failed, one through save() and one through the direct call, yet the log holds a
  // single line. The data stays dirty, so it is still due to be written.
  EXPECT_EQ(log.count("[datastore] error: save failed"), 1u);
  EXPECT_TRUE(log.contains("cannot create the data folder " + dir_path.parent_path().string()));
  fs::remove(dir.path() / "persistent");
  EXPECT_TRUE(store().save_internal());
  EXPECT_FALSE(store().is_dirty);
}

TEST_F(DatastoreTest, DataForTheBackendLeavesOutTheDeviceLocalPart) {
  store().load();
  store().data->data_version = 41;
  store().data->client_only_data->account.idfa = "idfa-1";
  const auto backend = store().get_data_for_backend();
  EXPECT_EQ(backend.data_version, 41);
  EXPECT_EQ(backend.version, 11);
  const Value j = Value::parse(backend.json);
  EXPECT_TRUE(j["client_only_data"].is_null());
  // The version travels beside the JSON as a value of its own: the text carries 0 while the result
  // carries 41.
  EXPECT_EQ(j["data_version"], 0);
  EXPECT_EQ(store().data->data_version, 41);
  EXPECT_EQ(store().data->client_only_data->account.idfa, "idfa-1");
}

TEST_F(DatastoreTest, AdoptingServerDataKeepsTheDeviceIdentifiers) {
  store().load();
  store().data->client_only_data->account.idfa = "idfa-1";
  log.clear();
  // Version 0 saves nothing, while version 3 saves once. Both calls hand in the object the store
  // already holds and return false; the call further down hands in a different object and returns
  // true.
  EXPECT_FALSE(store().got_updated_data_from_backend(0, store().data));
  EXPECT_EQ(log.count("[datastore] save_internal"), 0u);
  EXPECT_FALSE(store().got_updated_data_from_backend(3, store().data));
  EXPECT_EQ(log.count("[datastore] save_internal"), 1u);
  EXPECT_TRUE(log.contains("[datastore] got_updated_data_from_backend serverdata_version: 3"));

  // A new build's caches stay while a server copy is adopted.
  fs::create_directories(dir.path() / "cache" / "Crests");
  build = 8;
  const auto backend = store().get_data_for_backend();
  // This copy is built from the backend text, which has no device part, so the identifier checked
  // below must have been carried over from the data being replaced.
  auto server = std::make_shared<Data>(Json::from_json<Data>(Value::parse(backend.json)));
  server->currencies[GameCurrency::Coin] = 777;
  EXPECT_TRUE(store().got_updated_data_from_backend(9, server));
  // This compares pointers: the store takes over the object itself, not a copy of it.
  EXPECT_EQ(store().data, server);
  EXPECT_EQ(store().data->client_only_data->account.idfa, "idfa-1");
  EXPECT_EQ(saved_json()["data_version"], 9);
  EXPECT_EQ(saved_json()["currencies"]["Coin"], 777);
  EXPECT_TRUE(fs::exists(dir.path() / "cache" / "Crests"));
}

TEST_F(DatastoreTest, ResetWipesSaveAndBackupsAndTheNextClientIdIsAGuid) {
  store().load();
  EXPECT_EQ(store().data->get_client_id(), "6f9619ff-8b86-d011-b42d-00c04fc96400");  // "n/a" device: a GUID
  write(Datastore::BACKUP_FILENAME, "old");
  write("data.json.backup.1", "old");
  store().reset();
  EXPECT_TRUE(fs::exists(file(Datastore::MARKER_FILENAME)));
  EXPECT_FALSE(fs::exists(file(Datastore::BACKUP_FILENAME)));
  EXPECT_FALSE(fs::exists(file("data.json.backup.1")));
  EXPECT_EQ(saved_json()["account"]["client_id"], "");
  EXPECT_EQ(store().data->get_client_id(), "6f9619ff-8b86-d011-b42d-00c04fc96401");
  // No save is called in between: get_client_id() stores a newly made id by itself, so the id
  // survives a restart.
  EXPECT_EQ(saved_json()["account"]["client_id"], "6f9619ff-8b86-d011-b42d-00c04fc96401");
}

TEST_F(DatastoreTest, TheSaveTextForSupportIsExactlyTheJson) {
  std::string error;
  EXPECT_FALSE(Datastore::read_save_text(dir.path() / "persistent", error).has_value());
  EXPECT_NE(error.find("no save file at "), std::string::npos);
  store().load();
  const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, store().serialize());
  write(Datastore::ENCRYPTED_FILENAME, "garbage");
  EXPECT_FALSE(Datastore::read_save_text(dir.path() / "persistent", error).has_value());
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST_F(DatastoreTest, ForcedSavesInsideAHoldFoldIntoOneWrite) {
  store().load();
  log.clear();
  {
    // While a hold is open, forced saves are only remembered. The end of the inner hold writes
    // nothing because the outer one is still open, and the tick is held back as well. The end of
    // the outer hold then makes one write for both requests, with 100 + 5 = 105 coins.
    Datastore::WriteHold outer(store());
    store().data->inc_currency_amount(GameCurrency::Coin, 5, INT32_MAX);
    store().save(true);
    {
      Datastore::WriteHold inner(store());
      store().save_now();
    }
    store().one_sec_passed_handler();
    EXPECT_EQ(log.count("[datastore] save_internal"), 0u);
  }
  EXPECT_EQ(log.count("[datastore] save_internal"), 1u);
  EXPECT_EQ(saved_json()["currencies"]["Coin"], 105);
  { Datastore::WriteHold idle(store()); }
  EXPECT_EQ(log.count("[datastore] save_internal"), 1u) << "a hold without a forced save writes nothing";
}

}  // namespace
}  // namespace Tovu
