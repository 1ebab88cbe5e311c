// Feature tests: eligibility, the draws of an entry (test, variant, percentage) and
// their order, one running test at a time, ended tests and final variants, the
// lookups and the summary, and the clean-up of records whose tests are gone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/fake_device_info.h"
#include "game/main.h"

namespace Tovu {
namespace {

using Type = Main::ABTestType;

class FeatureTests : public ::testing::Test {
 protected:
  FeatureTests() {
    // The version that the min_version and until_version rows are compared with. The fake is
    // installed before Main is made, so Main sees it from the start.
    device.version = "1.24.0";
    previous_ = engine::DeviceInfo::install(&device);
    main = std::make_unique<Main>(11, 12);
    main->ds.data = std::make_shared<Data>();
    main->ab_test_init_once();
  }
  // Main goes first, while the fake device is still installed, and then the previous device is put
  // back. Restoring it also keeps the global pointer from outliving the fake, which is a member of
  // this fixture.
  ~FeatureTests() override {
    main.reset();
    engine::DeviceInfo::install(previous_);
  }

  // Builds a test that this device may enter: active, with a version range around 1.24.0 and no
  // further limits. Each case then changes what it needs.
  static Main::ABTest test(int32_t id, float percentage = 1, int32_t variants = 2) {
    Main::ABTest t;
    t.id = id;
    t.active = true;
    t.min_version = "0.0.0";
    t.until_version = "999.999.999";
    t.type = Type::Feature;
    t.feature_id = id;
    t.percentage = percentage;
    // Variant 0 is the control, and the data is 100 plus the index, so three variants carry 100,
    // 101 and 102 and a record shows which one it was given.
    for (int32_t i = 0; i < variants; ++i) t.variants.push_back({i, i == 0, Value(100 + i)});
    return t;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.step_frame(1.0 / 60);
  }
  Data& data() { return *main->ds.data; }
  std::vector<Data::ABTestParticipationData>& records() { return data().ab_test_participations; }

  engine::FakeDeviceInfo device;
  engine::Engine eng;
  // Declared after the engine and the device, so it would be destroyed before them in any case.
  std::unique_ptr<Main> main;

 private:
  engine::DeviceInfo* previous_ = nullptr;
};

TEST_F(FeatureTests, EligibilityDecidesWhetherARecordIsMade) {
  struct Case {
    const char* name;
    std::function<void(Main::ABTest&, Data&)> edit;
    bool recorded;
  };
  // Each row bends the eligible test in one respect. The level bound is inclusive: 4 is below a
  // minimum of 5 and 5 is enough. The two empty versions differ: an empty min_version keeps
  // everyone out, while an empty until_version sets no limit.
  const std::vector<Case> cases = {
      {"eligible", [](auto&, auto&) {}, true},
      {"inactive", [](auto& t, auto&) { t.active = false; }, false},
      {"only new users at episode 3",
       [](auto& t, auto& d) {
         t.only_new_users = true;
         d.max_episode_id = 3;
       },
       false},
      {"only new users at episode 0", [](auto& t, auto&) { t.only_new_users = true; }, true},
      {"below min level",
       [](auto& t, auto& d) {
         t.min_level = 5;
         d.level_progress[0].index = 4;
       },
       false},
      {"at min level",
       [](auto& t, auto& d) {
         t.min_level = 5;
         d.level_progress[0].index = 5;
       },
       true},
      {"empty min_version", [](auto& t, auto&) { t.min_version = ""; }, false},
      {"newer min_version", [](auto& t, auto&) { t.min_version = "1.24.1"; }, false},
      {"older until_version", [](auto& t, auto&) { t.until_version = "1.23.9"; }, false},
      {"empty until_version is no bound", [](auto& t, auto&) { t.until_version = ""; }, true},
      {"type Level", [](auto& t, auto&) { t.type = Type::Level; }, false},
      {"type None", [](auto& t, auto&) { t.type = Type::None; }, false},
      {"type Feature_Event", [](auto& t, auto&) { t.type = Type::Feature_Event; }, true},
      {"no variants", [](auto& t, auto&) { t.variants.clear(); }, false},
  };
  for (const Case& c : cases) {
    // A record left from the previous row would stop test 7 from being decided again, so each row
    // starts with new data.
    data() = Data();
    Main::ABTest t = test(7);
    c.edit(t, data());
    main->abtv_ns.tests = {t};
    // Opened for each row, so a message found in it belongs to that row.
    engine::LogCapture log;
    main->ab_test_process();
    // Must stop on a wrong size, since the checks below read the first record.
    ASSERT_EQ(records().size(), c.recorded ? 1u : 0u) << c.name;
    if (c.recorded) {
      EXPECT_FALSE(records()[0].not_included) << c.name << ": percentage 1 always enters";
      EXPECT_EQ(records()[0].type, static_cast<int32_t>(t.type)) << c.name;
      EXPECT_TRUE(records()[0].keep_if_ab_test_is_absent) << c.name;
    }
    if (t.variants.empty()) {
      EXPECT_TRUE(log.contains("[ab-test] test 7 has no variants")) << c.name;
    }
  }
}

TEST_F(FeatureTests, AnExistingRecordIsNeverDecidedAgain) {
  Data::ABTestParticipationData kept;
  kept.ab_test_id = 7;
  kept.type = static_cast<int32_t>(Type::Feature);
  kept.feature_id = 7;
  kept.control = true;
  // With percentage 1 a new decision would let the player in, so this flag would turn false if the
  // record were decided again.
  kept.not_included = true;
  kept.keep_if_ab_test_is_absent = true;
  records() = {kept};
  main->abtv_ns.tests = {test(7)};
  main->ab_test_process();
  ASSERT_EQ(records().size(), 1u);
  EXPECT_TRUE(records()[0].not_included);
}

// The three draws of an entry, in order: the test, the variant, then d in [1, 100).
TEST_F(FeatureTests, PercentageDrawFollowsTheTestAndVariantDraws) {
  // Since d runs from 1 to 99, percentage 1 gives 100 >= d for every draw and 0 gives 0 >= d for
  // none. With 0.5 the limit is 50, so d from 1 to 50 enters, about half of the seeds.
  for (const float percentage : {1.0f, 0.0f, 0.5f}) {
    int entered = 0;
    for (int32_t seed = 1; seed <= 60; ++seed) {
      data() = Data();
      main->abtv_ns.tests = {test(7, percentage, 3)};
      main->rnd = Random(seed);
      // A second generator with the same seed predicts each draw. It must make the same calls in
      // the same order, or all later values shift.
      Random mirror(seed);
      // The result is not needed, but the draw that picks the test happens even with one candidate
      // and has to be used up here.
      mirror.next(0, 100);
      const int32_t variant = mirror.next(0, 3);
      const int32_t d = mirror.next(1, 100);
      main->ab_test_process();
      ASSERT_EQ(records().size(), 1u);
      const auto& r = records()[0];
      const bool expect_in = percentage * 100.0f >= static_cast<float>(d);
      ASSERT_EQ(!r.not_included, expect_in) << "seed " << seed << " percentage " << percentage;
      if (expect_in) {
        ++entered;
        EXPECT_EQ(r.variant_id, variant == 0 ? 0 : variant);
        EXPECT_EQ(r.control, variant == 0);
        EXPECT_EQ(r.variant_data.json(), Value(100 + variant));
      } else {
        // A player who stays out is recorded as control, whatever variant was drawn.
        EXPECT_TRUE(r.control);
      }
      // The count is 3 for those who enter and for those who do not, so the outcome does not shift
      // later random values.
      EXPECT_EQ(main->rnd.draws(), 3) << "no other draws";
    }
    if (percentage == 1.0f) {
      EXPECT_EQ(entered, 60);
    }
    if (percentage == 0.0f) {
      EXPECT_EQ(entered, 0);
    }
    if (percentage == 0.5f) {
      // About 30 of the 60 seeds are expected to enter. The loose bound rules out a draw that
      // almost never succeeds.
      EXPECT_GT(entered, 10);
    }
  }
}

TEST_F(FeatureTests, EntryIsReportedOnceAFrameLaterAndASecondPassChangesNothing) {
  std::vector<Value> entered;
  main->analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name == "ab_test_enter") entered.push_back(p);
  };
  main->abtv_ns.tests = {test(7)};
  main->ab_test_process();
  ASSERT_EQ(records().size(), 1u);
  EXPECT_TRUE(entered.empty()) << "the hook reports one frame later";
  // Opened after the pass, so the log line has to come from the frames that follow.
  engine::LogCapture log;
  frames(2);
  ASSERT_EQ(entered.size(), 1u);
  const auto& report = entered[0];
  EXPECT_EQ(report["ab_test_id"], 7);
  // A feature test has no curve, and the report says so with -1 for both the group and the
  // variant.
  EXPECT_EQ(report["ab_test_curve_group"], -1);
  EXPECT_EQ(report["ab_test_curve_variant"], -1);
  EXPECT_TRUE(log.contains("[ab-test] 7 " + std::to_string(records()[0].variant_id)));
  // A copy, because a reference would follow any change made by the second pass and the comparison
  // would prove nothing.
  const auto before = records()[0];
  // The first pass changed the data. Clearing the flag lets the last check see what the second
  // pass alone does.
  main->ds.is_dirty = false;
  main->ab_test_process();
  frames(2);
  EXPECT_EQ(entered.size(), 1u);
  EXPECT_EQ(records()[0].variant_id, before.variant_id);
  EXPECT_FALSE(main->ds.is_dirty);
}

TEST_F(FeatureTests, TwoTestsInOnePassEnterOneAtMostAndTheOtherNeverLater) {
  main->abtv_ns.tests = {test(7), test(8)};
  main->ab_test_process();
  ASSERT_EQ(records().size(), 2u);
  // Each negated flag counts as 0 or 1, so the sum is the number of tests entered. Both have
  // percentage 1, so the second stays out because one is already running, not through a draw.
  const int included = !records()[0].not_included + !records()[1].not_included;
  EXPECT_EQ(included, 1);
  const int32_t entered_id = records()[0].not_included ? records()[1].ab_test_id : records()[0].ab_test_id;
  const int32_t other_id = entered_id == 7 ? 8 : 7;

  // The entered test ends; the other one stays out for good.
  for (auto& t : main->abtv_ns.tests) t.active = t.id != entered_id;
  // The first pass ends the entered test. The second starts with nothing running, which is when
  // the other test might wrongly be let in.
  main->ab_test_process();
  main->ab_test_process();
  for (const auto& r : records()) {
    if (r.ab_test_id == other_id) {
      EXPECT_TRUE(r.not_included);
    }
    if (r.ab_test_id == entered_id) {
      EXPECT_TRUE(r.test_ended);
    }
  }
}

TEST_F(FeatureTests, AnEndedTestsFinalVariantReachesEveryone) {
  struct Case {
    const char* name;
    bool control;
    bool not_included;
  };
  for (const Case c : {Case{"control", true, false}, Case{"not included", true, true}, Case{"variant", false, false}}) {
    Data::ABTestParticipationData r;
    r.ab_test_id = 7;
    r.type = static_cast<int32_t>(Type::Feature);
    // Differs from the test id, so the lookup below has to match on the feature and not on the
    // test.
    r.feature_id = 70;
    r.variant_id = c.control ? 0 : 1;
    r.control = c.control;
    r.not_included = c.not_included;
    records() = {r};
    Main::ABTest t = test(7);
    t.feature_id = 70;
    t.active = false;
    // The records hold variant 0 or 1, so a 2 in a result can come only from this final variant.
    t.final_variant_id = 2;
    main->abtv_ns.tests = {t};
    main->ds.is_dirty = false;
    main->ab_test_process();
    // Ending a test changes its record, so the data must be marked for saving.
    EXPECT_TRUE(main->ds.is_dirty) << c.name;
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records()[0].test_ended) << c.name;
    EXPECT_EQ(records()[0].final_variant_id, 2) << c.name;
    const auto seen = main->ab_test_get_participation_data(Type::Feature, 70);
    ASSERT_TRUE(seen);
    // The lookup answers with the final variant for all three players and clears the control and
    // not_included flags, even for the one who was never in the test. The test id stays 7.
    EXPECT_EQ(seen->variant_id, 2) << c.name;
    EXPECT_FALSE(seen->control) << c.name;
    EXPECT_FALSE(seen->not_included) << c.name;
    EXPECT_EQ(seen->ab_test_id, 7) << c.name;
    const auto summary = main->ab_test_get_feature_test_participation_data();
    // The summary differs from the lookup here: it reports tests the player took part in, so a
    // player who stayed out gets id 0 although the feature itself is on.
    if (c.not_included) {
      EXPECT_EQ(summary.ab_test_id, 0) << c.name;
      EXPECT_TRUE(summary.not_included) << c.name;
    } else {
      EXPECT_EQ(summary.variant_id, 2) << c.name;
      EXPECT_FALSE(summary.control) << c.name;
    }
  }
}

TEST_F(FeatureTests, LookupsWithoutARecord) {
  Main::ABTest t = test(7);
  // An ended test with a final variant and no record for this player. The lookup still hands out
  // variant 1, but reports not_included and test id 0, since the player never took part.
  t.active = false;
  t.final_variant_id = 1;
  main->abtv_ns.tests = {t};
  const auto r = main->ab_test_get_participation_data(Type::Feature, 7);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->variant_id, 1);
  EXPECT_FALSE(r->control);
  EXPECT_TRUE(r->not_included);
  EXPECT_EQ(r->ab_test_id, 0);
  EXPECT_EQ(r->curve_group, 0);

  // Same id but another type, so test 7 does not match and the answer is the plain control.
  const auto none = main->ab_test_get_participation_data(Type::Feature_Event, 7);
  EXPECT_TRUE(none->control);
  EXPECT_TRUE(none->not_included);
  const auto plain = main->ab_test_get_participation_data(Type::None, 0);
  EXPECT_EQ(plain->curve_group, -1);
  EXPECT_TRUE(plain->ab_tests_ready);
  EXPECT_TRUE(records().empty()) << "feature lookups save nothing";
}

TEST_F(FeatureTests, RecordsOfVanishedTestsGoUnlessTheyMayBeKept) {
  auto record = [](int32_t id, Type type, bool keep) {
    Data::ABTestParticipationData r;
    r.ab_test_id = id;
    r.type = static_cast<int32_t>(type);
    r.keep_if_ab_test_is_absent = keep;
    return r;
  };
  // Record 1 goes, as its test is gone and it may not be kept. Record 2 stays because of its flag,
  // record 1000005 because the clean-up leaves type Level alone, and record 4 because its test
  // still exists.
  records() = {record(1, Type::Feature, false), record(2, Type::Feature, true), record(1000005, Type::Level, false),
               record(4, Type::Feature_Event, false)};
  main->abtv_ns.tests = {test(4)};
  main->abtv_ns.tests[0].type = Type::Feature_Event;
  main->ds.is_dirty = false;
  main->ab_test_process();
  std::vector<int32_t> ids;
  for (const auto& r : records()) ids.push_back(r.ab_test_id);
  // The remaining records keep their order.
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 1000005, 4}));
  EXPECT_TRUE(main->ds.is_dirty);
}

}  // namespace
}  // namespace Tovu
