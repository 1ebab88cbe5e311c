/*
 * Feeds saves of several ages to the store and checks what loading turns them into. Current saves
 * pass through unchanged, older versions are upgraded in one load, and saves of an older game go
 * through a separate migration that turns levels and purchases into gems. load_plain() is the
 * usual way in: it writes JSON under the save's name, loads it and hands back the resulting data.
 * Episode definitions, the gem table, the build number and the clock are fixture members, so they
 * have to be set before the load that uses them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/datastore.h"
#include "tests/core/datastore_fixture.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;
using State = Data::EventParticipationData::State;

// Cut-down episode definitions for the coin recount. The tasks of episode 1 cost 0, 100 and 200
// coins, those of episode 2 cost 150 and 50. A changed cost or option count here changes the
// results expected by the recount tests, and the failure test needs episode 3 to be absent.
constexpr const char* EPISODES = R"([
  {"id": 1, "opening_cinematic_id": 5, "opening_cinematic_setting": 1, "opening_cinematic_is_skippable": true,
   "tasks": [{"id": 0, "cost_coins": 0, "num_options": 1},
             {"id": 1, "cost_coins": 100, "num_options": 3, "type": 0},
             {"id": 2, "cost_coins": 200, "num_options": 2, "type": 2}]},
  {"id": 2, "tasks": [{"id": 10, "cost_coins": 150, "num_options": 3}, {"id": 11, "cost_coins": 50, "type": 2}]}
])";

class DatastoreUpgradeTest : public DatastoreTest {
 protected:
  DatastoreUpgradeTest() { episodes = EPISODES; }
  // Plain JSON is accepted under the encrypted name, so a test can spell its save out. The
  // reference points into the data object the store holds now; after a restart or another load,
  // take a new one.
  Data& load_plain(std::string_view json) {
    write(Datastore::ENCRYPTED_FILENAME, json);
    store().load();
    return *store().data;
  }
};

TEST_F(DatastoreUpgradeTest, AFreshDataGetsTheStartingAmounts) {
  Data d;
  // The result tells whether the data changed in a way that has to be written, and filling in the
  // starting amounts counts as such a change.
  EXPECT_TRUE(store().init_if_necessary_then_upgrade(d));
  EXPECT_TRUE(d.initted);
  EXPECT_EQ(d.version, 11);
  // No two amounts in this test are equal, so mixed-up configuration keys cannot go unnoticed.
  const std::pair<GameVirtualItem, int32_t> items[] = {
      {GameVirtualItem::Life, 5},         {GameVirtualItem::Prebooster_1, 1}, {GameVirtualItem::Prebooster_2, 2},
      {GameVirtualItem::Prebooster_3, 3}, {GameVirtualItem::Inbooster_1, 4},  {GameVirtualItem::Inbooster_2, 6},
      {GameVirtualItem::Inbooster_3, 7}};
  for (const auto& [vi, amount] : items) EXPECT_EQ(d.virtual_items.at(vi), amount) << enum_name(vi);
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 100);
  EXPECT_EQ(d.currencies.at(GameCurrency::Money), 8);
  EXPECT_EQ(d.currencies.at(GameCurrency::Gems), 9);
  // A missing key fails a normal read.
  config.erase("economy.currency.money.initial");
  // This takes a second object because d is already initted and no longer needs its starting
  // amounts.
  Data other;
  EXPECT_ANY_THROW(store().init_if_necessary_then_upgrade(other));
}

TEST_F(DatastoreUpgradeTest, ACurrentSaveIsUnchangedButStampsTheBuild) {
  Data d;
  d.initted = true;
  d.analytics.latest_build_number = build;
  EXPECT_FALSE(store().init_if_necessary_then_upgrade(d));
  EXPECT_EQ(d.analytics.latest_version, "1.2.3");
  EXPECT_EQ(d.analytics.latest_version_install_date, now);
  // Loaded from a file: nothing is written back.
  const std::string text = Datastore::Encrypt(Json::dump(Json::to_json(d)));
  write(Datastore::ENCRYPTED_FILENAME, text);
  // Moving the clock makes the new stamp differ from the one in the file. Memory then holds the
  // later date and the file the earlier one, which shows that the stamp alone causes no write.
  now += 100;
  store().load();
  EXPECT_EQ(store().data->analytics.latest_version_install_date, now);
  EXPECT_EQ(read(Datastore::ENCRYPTED_FILENAME), text);
}

TEST_F(DatastoreUpgradeTest, AVersion5SaveIsUpgradedInOnePass) {
  // The old event states are single bits from 1 to 32, given out of numeric order, so a mapping
  // that merely follows the position would fail.
  const Data& d = load_plain(R"({
    "version": 5, "initted": true,
    "account": {"client_id": "c-1", "device_id": "dev-1", "device_id_sent": true, "idfa": "idfa-1",
                "push_token": "pt", "fb_uid": "fb-1", "fb_uid_sent": true, "apple_uid": "ap-1", "google_uid": "g-1"},
    "virtual_items": {"Extramoves": 3, "Life": 4},
    "unlimited_lives_end_time_at_ut": 1700000500,
    "special_offer_records": {"$values": [{"special_offer_id": 2}]},
    "event_participations": {"$values": [{"event_id": 7, "state": 4}, {"event_id": 8, "state": 1},
                                         {"event_id": 9, "state": 32}, {"event_id": 10, "state": 2},
                                         {"event_id": 11, "state": 8}, {"event_id": 12, "state": 16}]},
    "level_progress": {"$values": [{"index": 30, "variant": 1}, {"index": 2}]}
  })");
  EXPECT_EQ(d.version, 11);
  EXPECT_EQ(d.account.client_id, "c-1");
  const auto& moved = d.client_only_data->account;
  EXPECT_EQ(moved.device_id, "dev-1");
  EXPECT_TRUE(moved.device_id_sent);
  EXPECT_EQ(moved.idfa, "idfa-1");
  EXPECT_EQ(moved.push_token, "pt");
  EXPECT_EQ(moved.fb_uid, "fb-1");
  EXPECT_TRUE(moved.fb_uid_sent);
  EXPECT_EQ(moved.apple_uid, "ap-1");
  EXPECT_EQ(moved.google_uid, "g-1");
  // The identifiers are moved, not copied. One left behind in account would not be covered when
  // client_only_data is dropped from the text for the backend.
  for (const auto* left : {&d.account.device_id, &d.account.idfa, &d.account.fb_uid, &d.account.apple_uid}) {
    EXPECT_FALSE(left->has_value());
  }
  EXPECT_FALSE(d.account.device_id_sent);
  EXPECT_FALSE(d.account.fb_uid_sent);
  // The 3 extra moves of the old save are set to 0, while the 4 lives stay.
  EXPECT_EQ(d.virtual_items.at(GameVirtualItem::Extramoves), 0);
  EXPECT_EQ(d.virtual_items.at(GameVirtualItem::Life), 4);
  // The single old end time for lives is written to both items.
  EXPECT_EQ(d.unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Life), 1700000500);
  EXPECT_EQ(d.unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Timed_Infinite_Life), 1700000500);
  EXPECT_TRUE(d.special_offer_records.empty());

  // In the order of the events above, the old states 4, 1, 32, 2, 8 and 16 become these.
  const State expected[] = {State::Waiting_Completion_Popup,
                            State::Waiting_Intro_Popup,
                            State::Waiting_Final_Leaderboard,
                            State::Active,
                            State::Completed,
                            State::Delete};
  ASSERT_EQ(d.event_participations.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(d.event_participations[i].state, expected[i]) << i;
    // The old event_id value moves to event_type_id, 7 to 12 here, and event_id itself starts
    // again at 0.
    EXPECT_EQ(d.event_participations[i].event_type_id, 7 + static_cast<int32_t>(i));
    EXPECT_EQ(d.event_participations[i].event_id, 0);
  }
  // The save lists two entries; the upgrade adds a third one with index 0.
  ASSERT_EQ(d.level_progress.size(), 3u);
  EXPECT_EQ(d.level_progress[0].index, 30);
  EXPECT_EQ(d.level_progress[2].index, 0);
  EXPECT_EQ(saved_json()["version"], 11);  // changed, so written
  EXPECT_TRUE(saved_json()["account"]["idfa"].is_null());
}

TEST_F(DatastoreUpgradeTest, CoinRecountAfterTheFirstEpisode) {
  // The balance is worked out anew, so the stored 99999 coins do not count. Task 0 is free and
  // tasks 1, 2 and 10 cost 100 + 200 + 150 = 450, which leaves 5500 - 450 = 5050.
  const Data& d = load_plain(R"({
    "version": 9, "initted": true, "max_episode_id": 2,
    "currencies": {"Coin": 99999},
    "level_progress": {"$values": [{"index": 12}, {}, {}]},
    "epd": {"1": {"id": 1, "task_ids_completed": {"$values": [{"task_id": 0, "option_id": 1},
               {"task_id": 1, "option_id": 5}, {"task_id": 2, "option_id": 2}]}},
            "2": {"id": 2, "task_ids_completed": {"$values": [{"task_id": 10, "option_id": 1}]}}}
  })");
  EXPECT_TRUE(log.contains("Total Earned: 5500"));
  EXPECT_TRUE(log.contains("Total Spent: 450"));
  EXPECT_TRUE(log.contains("Total Coins: 5050"));
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 5050);
  const auto& tasks = d.epd.at(1).task_ids_completed;
  // Task 1 has 3 options, so the stored 5 is cut to 4.
  EXPECT_EQ(tasks[1].option_id, 4);  // capped at the options + 1
  EXPECT_EQ(tasks[2].option_id, 2);
}

TEST_F(DatastoreUpgradeTest, CoinRecountInTheFirstEpisodeStartsItOver) {
  bool screen_memory_reset = false;
  // The hook has to be in place before the load, because the upgrade calls it while loading.
  store().env().reset_episode_screen_memory = [&] { screen_memory_reset = true; };
  const Data& d = load_plain(R"({
    "version": 9, "initted": true, "max_episode_id": 1,
    "level_progress": {"$values": [{"index": 3}, {}, {}]},
    "epd": {"1": {"id": 1, "task_ids_completed": {"$values": [{"task_id": 0, "option_id": 1},
               {"task_id": 1, "option_id": 2}]}}},
    "seen_cinematic_records": {"$values": [{"episode_id": 1, "cinematic_id": 3}]}
  })");
  // Earned 100 + 450 * 2, spent 100, then the 100 of episode 1 given back.
  EXPECT_TRUE(log.contains("Total Coins: 900"));
  // The logged total is taken before the refund, hence 900 in the log and 1000 here.
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 1000);
  // Only the free first task stays completed; the paid one can be done again with the refunded
  // coins.
  ASSERT_EQ(d.epd.at(1).task_ids_completed.size(), 1u);
  EXPECT_EQ(d.epd.at(1).task_ids_completed[0].task_id, 0);
  EXPECT_EQ(d.epd.at(1).task_ids_completed[0].option_id, 1);
  EXPECT_TRUE(d.seen_cinematic_records.empty());
  // The opening cinematic of episode 1 is queued with the values from EPISODES, so it is due to
  // play again after the restart of the episode.
  ASSERT_EQ(d.play_cinematic_records.size(), 1u);
  EXPECT_EQ(d.play_cinematic_records[0].cinematic_id, 5);
  EXPECT_EQ(d.play_cinematic_records[0].setting, 1);
  EXPECT_TRUE(d.play_cinematic_records[0].is_skippable);
  EXPECT_TRUE(screen_memory_reset);
}

TEST_F(DatastoreUpgradeTest, ACoinRecountThatFailsIsLoggedAndTheRestOfTheUpgradeRuns) {
  const Data& d = load_plain(R"({
    "version": 9, "initted": true, "max_episode_id": 3, "currencies": {"Coin": 42},
    "epd": {"3": {"id": 3, "task_ids_completed": {"$values": [{"task_id": 1}]}}},
    "event_participations": {"$values": [{"event_id": 4, "state": 2}]}
  })");
  EXPECT_TRUE(log.contains("[datastore] error: coin recount: episode 3 is missing"));
  // A failed recount leaves the balance as it was. Event state 2 still becomes Active and the
  // version still reaches 11, so one failing step does not hold up the others.
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 42);
  EXPECT_EQ(d.event_participations[0].state, State::Active);
  EXPECT_EQ(d.version, 11);
}

TEST_F(DatastoreUpgradeTest, ANewBuildClearsTheCachesOnTheStartUpLoadOnly) {
  const fs::path crests = dir.path() / "cache" / "Crests";
  const fs::path levels = dir.path() / "persistent" / "_GameData" / "Levels";
  dir.write("cache/Crests/a.png", "x");
  Data d;
  d.initted = true;
  // This is one below the fixture's build 7, so the load counts as the first start of a new build.
  d.analytics.latest_build_number = 6;
  write(Datastore::ENCRYPTED_FILENAME, Json::dump(Json::to_json(d)));
  store().load();  // no Levels folder: the crests go all the same
  EXPECT_FALSE(fs::exists(crests));

  dir.write("cache/Crests/b.png", "x");
  dir.write("persistent/_GameData/Levels/pack_1.zip", "x");
  // The same store has already done its start-up load. A newer build number seen from now on must
  // not delete files that the running session may be using.
  build = 8;
  store().load_from_json_str(std::string("broken"), false);  // a fallback mid-session
  store().reset();                                           // and a reset's load
  EXPECT_TRUE(fs::exists(crests));
  EXPECT_TRUE(fs::exists(levels));
  build = 9;  // the reset wrote build 8 into the save
  restart().load();
  EXPECT_FALSE(fs::exists(crests));
  EXPECT_FALSE(fs::exists(levels));
}

// A printf pattern with %s for the consent and %d for the level, so a literal percent sign added
// to this JSON would have to be doubled. Unlike the saves above, it has no version and no initted
// member.
constexpr const char* OLD_SAVE = R"({
  "account": {"user_id": 123456, "fb_user_id": "fb-9", "idfa": null, "idfv": "v-1", "adid": "ad-1",
              "gps_adid": "g-1", "push_token": "p-1"},
  "analytics": {"currencies": {"Coin": {"amount_p": 100}}},
  "settings": {"gdpr_permission": %s},
  "level_progress": {"$values": [{"index": %d}]}
})";

std::string old_save(bool consent, int level) {
  // snprintf() cuts off what does not fit, so a much longer OLD_SAVE would need a larger buffer.
  char text[1024];
  std::snprintf(text, sizeof text, OLD_SAVE, consent ? "true" : "false", level);
  return text;
}

TEST_F(DatastoreUpgradeTest, MigrationOfAnOlderGamesSaveGivesGems) {
  // The level is rounded down to a multiple of ten for the lookup: level 57 uses the entry for 50
  // and gives 40 gems.
  diamond_map = Value::parse(R"({"10": 5, "50": 40})");
  const Data& d = load_plain(old_save(false, 57));
  EXPECT_TRUE(log.contains("[user-migration] coin_purchased: 100"));
  ASSERT_TRUE(store().um_ns.has_value());
  EXPECT_EQ(store().um_ns->diamond_fixed, 350);
  EXPECT_EQ(store().um_ns->diamond_from_levels, 40);
  EXPECT_EQ(store().um_ns->diamond_from_purchases, 335);
  // The three parts 350 + 40 + 335 = 725 come on top of the configured 9 gems.
  EXPECT_EQ(d.currencies.at(GameCurrency::Gems), 9 + 725);
  EXPECT_FALSE(d.settings.gdpr_permission);  // no consent is granted by the move
  // The numeric user_id becomes text. Some identifiers also change their name on the way:
  // fb_user_id ends up in fb_uid and adid in mmp_device_id.
  EXPECT_EQ(d.account.client_id, "123456");
  const auto& ids = d.client_only_data->account;
  EXPECT_EQ(ids.fb_uid, "fb-9");
  EXPECT_EQ(ids.idfa, "");
  EXPECT_EQ(ids.idfv, "v-1");
  EXPECT_EQ(ids.mmp_device_id, "ad-1");
  EXPECT_EQ(ids.gps_adid, "g-1");
  EXPECT_EQ(ids.push_token, "p-1");
  EXPECT_FALSE(ids.device_id.has_value());
  EXPECT_EQ(saved_json()["currencies"]["Gems"], 734);

  restart();
  // Level 9 lies below the first step of ten, so it gives 0 gems without needing an entry in the
  // table. The consent given in the old save is carried over too.
  const Data& below_ten = load_plain(old_save(true, 9));
  EXPECT_EQ(store().um_ns->diamond_from_levels, 0);
  EXPECT_EQ(below_ten.currencies.at(GameCurrency::Gems), 9 + 350 + 335);
  EXPECT_TRUE(below_ten.settings.gdpr_permission);
}

TEST_F(DatastoreUpgradeTest, AFailedMigrationKeepsTheOldSaveAndSaysWhatWasMissing) {
  // Level 57 needs the entry for 50, and the lower entry for 10 is not used in its place.
  diamond_map = Value::parse(R"({"10": 5})");
  const std::string text = old_save(true, 57);
  const Data& d = load_plain(text);
  EXPECT_TRUE(log.contains("[user-migration] error: user_migration_level_diamond_map has no entry for level 50"));
  EXPECT_FALSE(store().um_ns.has_value());
  // The old save is kept byte for byte, and the player starts with the plain 9 gems, so no partial
  // award is left from the failed migration.
  EXPECT_EQ(read(Datastore::BACKUP_FILENAME), text);
  EXPECT_EQ(d.currencies.at(GameCurrency::Gems), 9);

  // Server data is never migrated.
  const auto result = store().load_from_json_str(text, false);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(store().um_ns.has_value());
}

}  // namespace
}  // namespace Tovu
