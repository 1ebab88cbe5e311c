// Loading levels out of packages (records, just_check, missing entries, the download
// first, refused files), spawn tuning by attempt, difficulty, the endless-loop record
// and package manifests.

#include <gtest/gtest.h>

#include <set>

#include "tests/puzzle/screen/levels_world.h"

namespace Tovu {
namespace {

using Test::level_text;
using Test::package;

// Level 5 has one variant file, level 7 has four over two curve groups, and level 9 has one that
// is not a control. The tests rely on these shapes for single variants, for draws and for a
// missing control.
constexpr const char* FIXTURE_MANIFEST = R"({
  "5": {"index": 5, "num_levels": 1, "curve_groups": [
    {"id": 1, "curve_variants": [{"id": 2, "level_variants": [{"id": 3, "version": 4, "control": true}]}]}]},
  "7": {"index": 7, "num_levels": 4, "curve_groups": [
    {"id": 0, "curve_variants": [
      {"id": 0, "level_variants": [{"id": 1, "version": 1, "control": false}, {"id": 2, "version": 3, "control": true}]},
      {"id": 1, "level_variants": [{"id": 1, "version": 1, "control": true}]}]},
    {"id": 1, "curve_variants": [{"id": 0, "level_variants": [{"id": 5, "version": 2, "control": true}]}]}]},
  "9": {"index": 9, "num_levels": 1, "curve_groups": [
    {"id": 0, "curve_variants": [{"id": 0, "level_variants": [{"id": 1, "version": 1, "control": false}]}]}]}
})";

class Levels : public Test::LevelsWorld {
 protected:
  void SetUp() override {
    // Must come first: it creates the folders that the calls below write into.
    LevelsWorld::SetUp();
    // The numbers in a name are level, curve group, curve variant, variant and version. The move
    // counts differ from file to file, so max_moves tells which one was loaded. The text of level
    // 9 has nothing but a format version, and the reader refuses it.
    ship("_GameData/Levels/levels0.zip", package({{"level_5_1_2_3_4.json", level_text(5, 1, 2, 3, 4, 22)},
                                                  {"level_7_0_0_1_1.json", level_text(7, 0, 0, 1, 1, 15)},
                                                  {"level_7_0_0_2_3.json", level_text(7, 0, 0, 2, 3, 17)},
                                                  {"level_7_0_1_1_1.json", level_text(7, 0, 1, 1, 1, 16)},
                                                  {"level_7_1_0_5_2.json", level_text(7, 1, 0, 5, 2, 18)},
                                                  {"level_9_0_0_1_1.json", "{\"format_version\": 12}"},
                                                  {"manifest.json", FIXTURE_MANIFEST}}));
    // One rule for levels 1 to 99: from attempt 3 the ratio is 0.5, from 5 it is 0.3 and from 8 it
    // is 0.1.
    ship("_GameData/level_spawn_ratio_overrides.json", R"({"defaults": [{"start": 1, "end": 99,
        "min": {"attempt": 3, "spawn_ratio": 0.5}, "mid": {"attempt": 5, "spawn_ratio": 0.3},
        "max": {"attempt": 8, "spawn_ratio": 0.1}}]})");
    // Mixes the line ends \r\n, \n and \r, and adds a heading and a last line with a single
    // column. Just the two complete rows, 7,31 and 5,28, are to be read.
    ship("_GameData/endless_loop.txt", "position,moves,note\r\n7,31,a\n5,28,b\r12\n");
  }

  // The arguments come in the order of the numbers in a file name. Fields not set here keep their
  // defaults.
  Data::ABTestParticipationData record(int32_t level, int32_t group, int32_t curve, int32_t variant, int32_t version) {
    Data::ABTestParticipationData r;
    r.type = 1;
    r.feature_id = level;
    r.curve_group = group;
    r.curve_variant = curve;
    r.variant_id = variant;
    r.level_version = version;
    return r;
  }
  Board& board() { return m().spv_ns.board; }
};

TEST_F(Levels, LoadsTheFileARecordNamesAndJustChecksWithoutTouchingTheBoard) {
  start();
  // The path is formed from the record alone: no such file is in the package.
  EXPECT_EQ(Main::ab_test_get_level_path(record(5, 0, 1, 2, 3)), "level_5_0_1_2_3");
  ASSERT_TRUE(m().levels_load_level(record(5, 1, 2, 3, 4), board(), false));
  EXPECT_EQ(board().pld.level_index, 5);
  EXPECT_EQ(board().pld.max_moves, 22);
  EXPECT_EQ(board().pld.curve_group, 1);

  // A mark that no level file holds. It survives the second call only if just_check leaves the
  // board alone.
  board().pld.max_moves = 777;
  EXPECT_TRUE(m().levels_load_level(record(5, 1, 2, 3, 4), board(), true));
  EXPECT_EQ(board().pld.max_moves, 777);
}

// Tells apart the ways in which a load returns false: no record and a missing file stay silent, a
// refused text and a negative index fail as well, and a missing package is logged.
TEST_F(Levels, MissingRefusedOrAbsentLevelsAreNotLoaded) {
  start();
  engine::LogCapture log;
  EXPECT_FALSE(m().levels_load_level(std::nullopt, board(), false));
  EXPECT_FALSE(m().levels_load_level(record(5, 9, 9, 9, 9), board(), false));
  EXPECT_FALSE(m().levels_load_level(record(5, 9, 9, 9, 9), board(), true));
  EXPECT_TRUE(log.lines().empty()) << "a missing file is an answer, not a fault";
  // The reader refuses the file: the level is not loaded, whatever the text's length.
  EXPECT_FALSE(m().levels_load_level(9, "level_9_0_0_1_1", board(), false));
  EXPECT_FALSE(m().levels_load_level(-1, "level_-1_0_0_1_1", board(), false));
  // Drops what the refusals above may have logged, so the count below belongs to the last call.
  log.clear();
  EXPECT_FALSE(m().levels_load_level(120, "level_120_0_0_1_1", board(), true));
  // A package spans fifty levels: 120 / 50 is 2, hence levels2.zip.
  EXPECT_EQ(log.count("no package _GameData/Levels/levels2.zip"), 1u);
}

// Covers three entries. Level 5 is in both packages and gives the downloaded 11 moves, not the
// shipped 22. One file of level 7 is missing from the download, and another is there but
// unreadable; both come from the shipped package.
TEST_F(Levels, TheDownloadedCopyWinsAndTheShippedOneStandsInForWhatItLacks) {
  download("_GameData/Levels/levels0.zip.bytes", package({{"level_5_1_2_3_4.json", level_text(5, 1, 2, 3, 4, 11)},
                                                          {"level_7_1_0_5_2.json", "not a level"},
                                                          {"manifest.json", FIXTURE_MANIFEST}}));
  start();
  engine::LogCapture log;
  ASSERT_TRUE(m().levels_load_level(5, "level_5_1_2_3_4", board(), false));
  EXPECT_EQ(board().pld.max_moves, 11);
  ASSERT_TRUE(m().levels_load_level(7, "level_7_0_0_2_3", board(), false));
  EXPECT_EQ(board().pld.max_moves, 17);
  EXPECT_TRUE(log.contains("has no level_7_0_0_2_3.json; using the shipped package"));
  ASSERT_TRUE(m().levels_load_level(7, "level_7_1_0_5_2", board(), false));
  EXPECT_EQ(board().pld.max_moves, 18);
  EXPECT_TRUE(log.contains("refused; trying the shipped one"));
}

// A download that cannot be opened as a zip must block neither the level nor the manifest; both
// are then read from the shipped package.
TEST_F(Levels, ABrokenDownloadFallsBackToTheShippedPackage) {
  download("_GameData/Levels/levels0.zip.bytes", Tovu::Test::bytes_of("PK this is no zip"));
  start();
  engine::LogCapture log;
  ASSERT_TRUE(m().levels_load_level(5, "level_5_1_2_3_4", board(), false));
  EXPECT_EQ(board().pld.max_moves, 22);
  EXPECT_TRUE(log.contains("cannot give level_5_1_2_3_4.json"));
  EXPECT_TRUE(m().levels_get_manifest_of_level_package(5).has_value());
}

TEST_F(Levels, AnOversizedEntryIsRefused) {
  std::string huge = level_text(5, 1, 2, 3, 4, 22);
  // Inserts before the closing brace, so the text stays valid JSON and size is the one reason to
  // refuse it. The padding alone is as long as the limit, and the rest takes the entry over it.
  huge.insert(huge.size() - 1, ",\"pad\":\"" + std::string(Main::MAX_LEVEL_ENTRY_BYTES, 'x') + "\"");
  download("_GameData/Levels/levels0.zip.bytes", package({{"level_5_1_2_3_4.json", huge}}));
  start();
  engine::LogCapture log;
  ASSERT_TRUE(m().levels_load_level(5, "level_5_1_2_3_4", board(), false));
  // The shipped copy is loaded instead. Both carry 22 moves, so it is the log line that shows the
  // refusal.
  EXPECT_EQ(board().pld.max_moves, 22);
  EXPECT_TRUE(log.contains("is larger than 1048576 bytes"));
}

// The level texts carry no difficulty, so the number has to be worked out from the index while
// loading. The cases sit on both sides of a change, such as 60 with 3 and 61 with 1.
TEST_F(Levels, DifficultyComesFromTheIndex) {
  struct Case {
    int32_t index;
    int32_t difficulty;
  };
  const Case cases[] = {{36, 1}, {46, 2}, {50, 2}, {60, 3}, {61, 1}};
  std::vector<std::pair<std::string, std::string>> p0;
  std::vector<std::pair<std::string, std::string>> p1;
  for (const auto& c : cases) {
    const std::string name = "level_" + std::to_string(c.index) + "_0_0_1_1";
    (c.index < 50 ? p0 : p1).emplace_back(name + ".json", level_text(c.index, 0, 0, 1, 1, 30));
  }
  // Replaces the package from SetUp. Neither of these has a manifest, which loading by name does
  // not need.
  ship("_GameData/Levels/levels0.zip", package(p0));
  ship("_GameData/Levels/levels1.zip", package(p1));
  start();
  for (const auto& c : cases) {
    ASSERT_TRUE(m().levels_load_level(c.index, "level_" + std::to_string(c.index) + "_0_0_1_1", board(), false));
    EXPECT_EQ(board().pld.difficulty, c.difficulty) << c.index;
  }
}

// The attempt is the stored play count plus one, and the rule turns it into a ratio. One colour's
// weight is multiplied by that ratio: 100 becomes 50 at attempt 4 and 10 at attempt 8.
TEST_F(Levels, SpawnTuningFollowsTheAttempt) {
  start();
  // Overwrites the rules read from the shipped table, so level 99 below is covered by none.
  m().lvv_ns.csrd.defaults = {
      {.start = 40, .end = 50, .disallowed_colors = {}, .min = {3, 0.5}, .mid = {5, 0.3}, .max = {8, 0.1}}};
  m().lvv_ns.csrd.exceptions = {
      {.start = 45, .end = 50, .disallowed_colors = {2, 3}, .min = {1, 0.5}, .mid = {5, 0.3}, .max = {8, 0.1}}};
  // Sets the play count, fills a fresh board, seeds the random source and tunes. Weights not given
  // are set to 0, and only as many as were given are returned, so input and result can be compared
  // directly.
  auto weights_after = [&](int32_t level, int32_t plays, std::vector<int32_t> weights, int32_t seed) {
    data().analytics.play_count_by_level_index[level] = plays;
    Board b;
    for (size_t i = 0; i < b.pld.spawn_weights.size(); ++i) {
      b.pld.spawn_weights[i] = {static_cast<int16_t>(i + 2), i < weights.size() ? weights[i] : 0};
    }
    m().rnd = Random(seed);
    m().levels_tune_spawn_weights(level, b);
    std::vector<int32_t> out;
    for (size_t i = 0; i < weights.size(); ++i) out.push_back(b.pld.spawn_weights[i].weight);
    return out;
  };
  using W = std::vector<int32_t>;
  // Level 46 by the defaults: Blue 100, Green 100, Red 100 (Red is chip 6: Pink and Purple weigh 0).
  const W colours = {100, 100, 0, 0, 100};
  EXPECT_EQ(weights_after(46, 1, colours, 1), colours) << "attempt 2: ratio 1";
  std::set<W> seen;
  // The colour is drawn, so twenty seeds are tried and the results gathered in a set. It must hold
  // both allowed outcomes and no third one.
  for (int32_t seed = 1; seed <= 20; ++seed) seen.insert(weights_after(46, 3, colours, seed));
  EXPECT_EQ(seen, (std::set<W>{{50, 100, 0, 0, 100}, {100, 50, 0, 0, 100}})) << "attempt 4: never the last colour";
  EXPECT_EQ(weights_after(46, 7, {100, 90}, 1), (W{10, 90})) << "attempt 8: ratio 0.1; 90 is never tuned";
  // The exception holds for its start only: 45 disallows Blue and Green, so Red is tuned at attempt 1.
  EXPECT_EQ(weights_after(45, 0, colours, 1), (W{100, 100, 0, 0, 50}));
  // Level 47 lies inside the exception's range but not at its start, so the defaults apply, and at
  // attempt 1 they change nothing.
  EXPECT_EQ(weights_after(47, 0, colours, 1), colours);
  // The colour is drawn from rnd: the puzzle source stays where the level's seed put it.
  m().rnd_puzzle = Random(5);
  // Counts the draws before and after, which shows that the puzzle source was not touched,
  // whatever values it would give.
  const int64_t before = m().rnd_puzzle.draws();
  weights_after(46, 3, colours, 1);
  EXPECT_EQ(m().rnd_puzzle.draws(), before);
  // No rule: nothing changes (and it is said).
  engine::LogCapture log;
  EXPECT_EQ(weights_after(99, 7, colours, 1), colours);
  EXPECT_TRUE(log.contains("no spawn-ratio rule covers level 99"));
}

TEST_F(Levels, LoadingTunesByThePlaysOfTheSave) {
  start();
  // Seven plays make this attempt 8, where the shipped rule gives 0.1.
  data().analytics.play_count_by_level_index[5] = 7;
  ASSERT_TRUE(m().levels_load_level(5, "level_5_1_2_3_4", board(), false));
  int32_t tuned = 0;
  // Which colour is tuned depends on the draw, so the test counts the weights of 10 and does not
  // name a chip.
  for (const auto& w : board().pld.spawn_weights) tuned += w.weight == 10 ? 1 : 0;
  EXPECT_EQ(tuned, 1);
}

// Positions count from 1 and wrap round the table: with two entries, position 3 is the first
// again. Level 7 gives level_7_1_0_5_2, the control of the last curve variant in its last curve
// group.
TEST_F(Levels, EndlessLoopRecordNamesTheControlVariantOfTheLastCurveVariant) {
  start();
  ASSERT_EQ(m().lvv_ns.endless_loop_index_move_list, (std::vector<std::pair<int32_t, int32_t>>{{7, 31}, {5, 28}}));
  const auto r = m().levels_get_endless_loop_data(1);
  ASSERT_TRUE(r);
  // The id is 1000000 plus the level index.
  EXPECT_EQ(r->ab_test_id, 1000007);
  EXPECT_EQ(r->type, 1);
  EXPECT_EQ(r->feature_id, 7);
  EXPECT_TRUE(r->control);
  EXPECT_TRUE(r->not_included);
  EXPECT_TRUE(r->ab_tests_ready);
  EXPECT_EQ(Main::ab_test_get_level_path(*r), "level_7_1_0_5_2");
  EXPECT_EQ(Main::ab_test_get_level_path(*m().levels_get_endless_loop_data(2)), "level_5_1_2_3_4");
  EXPECT_EQ(Main::ab_test_get_level_path(*m().levels_get_endless_loop_data(3)), "level_7_1_0_5_2");

  engine::LogCapture log;
  // Position 0 lies before the first entry and gives no record instead of wrapping.
  EXPECT_FALSE(m().levels_get_endless_loop_data(0));
  EXPECT_TRUE(log.contains("endless-loop position 0"));
  // The one variant of level 9 is not a control, so there is nothing to name.
  m().lvv_ns.endless_loop_index_move_list = {{9, 20}};
  EXPECT_FALSE(m().levels_get_endless_loop_data(1));
  EXPECT_TRUE(log.contains("level 9 has no control variant"));
  // An empty table must give no record as well; wrapping a position by a size of zero would be a
  // division by zero.
  m().lvv_ns.endless_loop_index_move_list.clear();
  EXPECT_FALSE(m().levels_get_endless_loop_data(1));
}

TEST_F(Levels, PositionFortyOneOfFortyIsTheFirstEntry) {
  std::string table;
  // The first row is level 5 and the other 39 are level 7, so the level shows which row was
  // reached. Position 41 wraps to index 40 % 40 = 0, while 40 is still the last row, index 39.
  for (int32_t i = 0; i < 40; ++i) table += std::to_string(i == 0 ? 5 : 7) + "," + std::to_string(20 + i) + ",x\n";
  ship("_GameData/endless_loop.txt", table);
  start();
  ASSERT_EQ(m().lvv_ns.endless_loop_index_move_list.size(), 40u);
  EXPECT_EQ(m().levels_get_endless_loop_data(41)->feature_id, 5);
  EXPECT_EQ(m().levels_get_endless_loop_data(40)->feature_id, 7);
}

// A level that the manifest does not list gives no value and no log line, while an unreadable or
// absent package is logged once for the level asked for.
TEST_F(Levels, ManifestLookups) {
  start();
  engine::LogCapture log;
  const auto seven = m().levels_get_manifest_of_level_package(7);
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->num_levels, 4);
  ASSERT_EQ(seven->curve_groups.size(), 2u);
  EXPECT_EQ(seven->curve_groups[0].curve_variants[0].level_variants[1].version, 3);
  EXPECT_FALSE(m().levels_get_manifest_of_level_package(6));
  EXPECT_TRUE(log.lines().empty()) << "a level without a member logs nothing";

  // Shipped after start() and still seen, because a package is opened when it is asked for. The
  // manifest in it is broken JSON.
  ship("_GameData/Levels/levels1.zip", package({{"manifest.json", "{\"50\": [}"}}));
  EXPECT_FALSE(m().levels_get_manifest_of_level_package(50));
  EXPECT_FALSE(m().levels_get_manifest_of_level_package(150));
  EXPECT_EQ(log.count("[remote-levels] Could not load level package! level_index: 50"), 1u);
  EXPECT_EQ(log.count("[remote-levels] Could not load level package! level_index: 150"), 1u);
}

// A draw leaves two traces in the save: the record of the current level, and the curve variant
// chosen for its curve group. The first is replaced when another level is asked for, the second
// stays.
TEST_F(Levels, LevelRecordsAreDrawnOnceAndCurveVariantsRemembered) {
  start();
  const auto first = m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ab_test_id, 1000007);
  EXPECT_FALSE(first->not_included);
  // A draw changes the save, so the data must be marked for writing.
  EXPECT_TRUE(m().ds.is_dirty);
  ASSERT_EQ(data().ab_test_participations.size(), 1u);
  ASSERT_EQ(data().curve_participations.size(), 1u);
  const auto again = m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
  EXPECT_EQ(Main::ab_test_get_level_path(*again), Main::ab_test_get_level_path(*first));

  // Another level replaces the record; coming back draws anew in the remembered curve.
  ASSERT_TRUE(m().ab_test_get_participation_data(Main::ABTestType::Level, 5));
  ASSERT_EQ(data().ab_test_participations.size(), 1u);
  EXPECT_EQ(data().ab_test_participations[0].feature_id, 5);
  // One matching draw could be luck, so the change of level is repeated ten times. Asking for
  // level 5 in between throws out the record of level 7 and forces a new draw.
  for (int32_t i = 0; i < 10; ++i) {
    m().ab_test_get_participation_data(Main::ABTestType::Level, 5);
    const auto back = m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
    EXPECT_EQ(back->curve_group, first->curve_group);
    EXPECT_EQ(back->curve_variant, first->curve_variant);
  }
  EXPECT_FALSE(m().ab_test_get_participation_data(Main::ABTestType::Level, 6)) << "no manifest entry";

  // A record whose file is gone is drawn again from the manifest.
  data().ab_test_participations = {record(7, 0, 0, 9, 9)};
  data().ab_test_participations[0].type = 1;
  const auto redrawn = m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
  ASSERT_TRUE(redrawn);
  // Variant 9 is not in the manifest, so a new draw cannot return it. The check after this shows
  // that the new record names a file that exists.
  EXPECT_NE(redrawn->variant_id, 9);
  EXPECT_TRUE(m().levels_load_level(redrawn, board(), true));
}

// A report is due when a record is drawn for a level with more than one variant file. Level 5 has
// one and stays silent, level 7 has four.
TEST_F(Levels, OnlyLevelsWithSeveralVariantFilesAreReportedAsEntered) {
  start();
  std::vector<Value> entered;
  // Keeps just the ab_test_enter events, so other analytics do not disturb the counts.
  m().analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name == "ab_test_enter") entered.push_back(p);
  };
  ASSERT_TRUE(m().ab_test_get_participation_data(Main::ABTestType::Level, 5));
  // Reports arrive a frame late, so frames have to pass before an empty list means anything.
  for (int i = 0; i < 3; ++i) engine_->step_frame(1.0 / 60);
  EXPECT_TRUE(entered.empty()) << "num_levels 1 is no experiment";

  const auto seven = m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
  ASSERT_TRUE(seven);
  EXPECT_TRUE(entered.empty()) << "reported a frame later";
  for (int i = 0; i < 3; ++i) engine_->step_frame(1.0 / 60);
  ASSERT_EQ(entered.size(), 1u);
  const auto& report = entered[0];
  EXPECT_EQ(report["ab_test_id"], 1000007);
  EXPECT_EQ(report["ab_test_type"], 1);
  EXPECT_EQ(report["ab_test_feature_id"], 7);
  // Which curve was drawn is random, so the report is compared with the returned record and not
  // with fixed numbers.
  EXPECT_EQ(report["ab_test_curve_group"], seven->curve_group);
  EXPECT_EQ(report["ab_test_curve_variant"], seven->curve_variant);
  EXPECT_EQ(report["ab_test_control"], seven->control);
  // Asking again for the stored record is no new entry.
  m().ab_test_get_participation_data(Main::ABTestType::Level, 7);
  for (int i = 0; i < 3; ++i) engine_->step_frame(1.0 / 60);
  EXPECT_EQ(entered.size(), 1u);
}

// Level 120, then 121, then 120 again: the curve variant drawn for curve group 1 at
// level 120 comes back at 121 (which lists group 3 first, with no remembered pair)
// and at 120, whose record was replaced in between.
TEST_F(Levels, RememberedCurvePairCarriesAcrossLevels) {
  // The version is the id plus one in both variants; the file names built below follow the same
  // rule with v and v + 1.
  const std::string lv = R"([{"id": 0, "version": 1, "control": true}, {"id": 1, "version": 2, "control": false}])";
  const std::string curves = R"([{"id": 0, "level_variants": )" + lv + R"(}, {"id": 1, "level_variants": )" + lv +
                             R"(}, {"id": 2, "level_variants": )" + lv + "}]";
  // num_levels counts the variant files: one group of three curves with two variants gives 6 for
  // level 120, and two groups give 12 for level 121.
  const std::string manifest =
      R"({"120": {"index": 120, "num_levels": 6, "curve_groups": [{"id": 1, "curve_variants": )" + curves +
      R"(}]}, "121": {"index": 121, "num_levels": 12, "curve_groups": [{"id": 3, "curve_variants": )" + curves +
      R"(}, {"id": 1, "curve_variants": )" + curves + "}]}}";
  std::vector<std::pair<std::string, std::string>> entries = {{"manifest.json", manifest}};
  // Writes files for both groups at both levels, so whichever record is drawn has its file. For
  // level 120 this includes group 3, which its manifest does not list and which is therefore not
  // drawn.
  for (int32_t level : {120, 121}) {
    for (int32_t group : {1, 3}) {
      for (int32_t curve = 0; curve < 3; ++curve) {
        for (int32_t v = 0; v < 2; ++v) {
          entries.push_back({"level_" + std::to_string(level) + "_" + std::to_string(group) + "_" +
                                 std::to_string(curve) + "_" + std::to_string(v) + "_" + std::to_string(v + 1) +
                                 ".json",
                             level_text(level, group, curve, v, v + 1, 20)});
        }
      }
    }
  }
  // Levels 120 and 121 share this package, as both divided by 50 give 2.
  ship("_GameData/Levels/levels2.zip", package(entries));
  start();
  const auto first = m().ab_test_get_participation_data(Main::ABTestType::Level, 120);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->curve_group, 1);
  const auto next = m().ab_test_get_participation_data(Main::ABTestType::Level, 121);
  ASSERT_TRUE(next);
  // Group 3 comes first in the manifest of level 121, so getting group 1 shows that the remembered
  // pair decides before the order of the list.
  EXPECT_EQ(next->curve_group, 1);
  EXPECT_EQ(next->curve_variant, first->curve_variant);
  // The record of level 121 has taken the place of the one for 120, so the next call has to draw
  // again.
  ASSERT_EQ(data().ab_test_participations.size(), 1u);
  const auto back = m().ab_test_get_participation_data(Main::ABTestType::Level, 120);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->curve_variant, first->curve_variant);
  // Three draws over two levels used the same pair, and it is stored once.
  EXPECT_EQ(data().curve_participations.size(), 1u);
  EXPECT_TRUE(m().levels_load_level(back, board(), true));
}

}  // namespace
}  // namespace Tovu
