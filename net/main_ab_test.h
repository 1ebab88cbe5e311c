#pragma once
// MainABTest: the A/B tests family.
//
// Feature tests (Feature, Feature_Event): run-time definitions in abtv_ns.tests,
// replaced as a whole by their owner (the special offers), then ab_test_process. A
// player takes part in at most one running feature test; each test is decided once:
// the first time it is eligible the player either enters it (test, variant and
// percentage drawn from Main::rnd, in that order) or is recorded as not included for
// good. Records follow their tests: ended when the test turns inactive (the final
// variant copied), removed when it is no longer listed unless they may be kept.
//
// Level tests: every level of a level package may exist as several variant files
// (curve groups, curve variants and level variants in the package manifest); the
// player's assignment of the level asked for is drawn from Main::rnd when none is
// stored, kept in the save data, and names the file to load. The curve variant got
// for a curve group is remembered for good and reused for later levels that offer
// that group.
//
// Called by the level popup and `level run --index` (the record of the main track's
// level), the endless loop's record builder (is_tests_ready), the event sync and the
// special offers (processing, feature lookups), analytics (the summary) and
// `abtest show`. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <vector>

#include "core/data.h"
#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu {

class Main;

#define QB_AB_TEST_TYPES(X) X(None, 0) X(Level, 1) X(Feature, 2) X(Feature_Event, 3)
#define QB_AB_TEST_IDS(X) X(None, 0) X(Level_Tests_Start, 1000000) X(Event_Tests_Start, 2000000)
#define QB_AB_TEST_FEATURE_IDS(X)            \
  X(None, 0)                                 \
  X(SpecialOffer_Start, 1)                   \
  X(SpecialOffer_WelcomeOffer_Start, 1)      \
  X(SpecialOffer_WelcomeOffer_End, 9999)     \
  X(SpecialOffer_SeasonalOffer_Start, 10000) \
  X(SpecialOffer_SeasonalOffer_End, 19999) X(SpecialOffer_End, 19999) X(Episode1_Design_Or_Style, 100004)

class MainABTest {
 public:
  QB_MEMBER_ENUM(ABTestType, int32_t, QB_AB_TEST_TYPES)
  QB_MEMBER_ENUM(ABTestID, int32_t, QB_AB_TEST_IDS)
  QB_MEMBER_ENUM(ABTestFeatureID, int32_t, QB_AB_TEST_FEATURE_IDS)

  struct ABTestVariant {
    int32_t id = 0;
    bool control = false;
    // The owner's value (the special offers: the variant key as an integer).
    Value data;
  };
  // A feature test, built at run time by its owner; never saved.
  struct ABTest {
    int32_t id = 0;
    std::string info;
    bool active = false;
    int32_t min_level = 0;
    std::string min_version;
    std::string until_version;
    bool only_new_users = false;
    ABTestType type = ABTestType::None;
    int32_t feature_id = 0;
    float percentage = 0;
    std::vector<ABTestVariant> variants;
    int32_t final_variant_id = -1;
    bool auto_delete_participation_ab_test_is_absent = false;
  };

  struct ABTestVarsNonSerializable {
    std::vector<ABTest> tests;
    bool is_tests_ready = false;
  };
  ABTestVarsNonSerializable abtv_ns;

  // Start-up step: the test list is ready (empty until its owner fills it), then processed.
  void ab_test_init_once();

  // Brings the saved records in line with abtv_ns.tests and enters the player into a
  // feature test when one may be entered.
  void ab_test_process();
  // The entry step of the processing.
  void ab_test_maybe_enter_feature_tests();
  // Makes or updates the player's record of a feature test; without a variant the
  // record says not included.
  void ab_test_create_or_update_feature_test_participation_record(const ABTest& ab_test,
                                                                  const std::optional<ABTestVariant>& variant);
  static bool ab_test_is_feature_test(ABTestType ab_test_type);
  // The first included feature record, as a new record (control, not included when none).
  Data::ABTestParticipationData ab_test_get_feature_test_participation_data();

  // The player's assignment for a test. Level: the saved record of level feature_id,
  // drawn when none is stored or its file is gone; none when the level has no
  // manifest entry. Feature, Feature_Event: a new summary record, never saved.
  // None: the default record.
  std::optional<Data::ABTestParticipationData> ab_test_get_participation_data(ABTestType type, int32_t feature_id);
  // "level_<feature_id>_<curve_group>_<curve_variant>_<variant_id>_<level_version>".
  static std::string ab_test_get_level_path(const Data::ABTestParticipationData& abtpd);
  // The record of the main track's level and its level path (the argument is not read).
  std::pair<std::optional<Data::ABTestParticipationData>, std::string> ab_test_get_level_participation_info(
      int32_t level_index);

  // A summary of the first included feature test (Feature or Feature_Event) the
  // player takes part in: ab_test_id 0 and control when there is none; an ended test
  // with a final variant reports that variant, not in control.
  Data::ABTestParticipationData ab_test_get_feature_test_participation_data() const;

  // The record every lookup starts from.
  Data::ABTestParticipationData ab_test_default_record() const;

 private:
  Main& main();
  std::optional<Data::ABTestParticipationData> ab_test_get_feature_participation(ABTestType type, int32_t feature_id);
  const ABTest* ab_test_find(ABTestType type, int32_t feature_id) const;
  void ab_test_start_entered_report(const Data::ABTestParticipationData& r);
};

#undef QB_AB_TEST_TYPES
#undef QB_AB_TEST_IDS
#undef QB_AB_TEST_FEATURE_IDS

}  // namespace Tovu
