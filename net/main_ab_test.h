#pragma once
// MainABTest: the A/B tests family. This part holds level tests: every level of a
// level package may exist as several variant files (curve groups, curve variants and
// level variants in the package manifest); the player's assignment of the level asked
// for is drawn from Main::rnd when none is stored, kept in the save data, and names
// the file to load. The curve variant got for a curve group is remembered for good and
// reused for later levels that offer that group.
//
// Called by the level popup and `level run --index` (the record of the main track's
// level), and by the endless loop's record builder (is_tests_ready). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/data.h"
#include "core/enum_names.h"

namespace Tovu {

class Main;

#define QB_AB_TEST_TYPES(X) X(None, 0) X(Level, 1) X(Feature, 2) X(Feature_Event, 3)
#define QB_AB_TEST_IDS(X) X(None, 0) X(Level_Tests_Start, 1000000) X(Event_Tests_Start, 2000000)

class MainABTest {
 public:
  QB_MEMBER_ENUM(ABTestType, int32_t, QB_AB_TEST_TYPES)
  QB_MEMBER_ENUM(ABTestID, int32_t, QB_AB_TEST_IDS)

  struct ABTestVarsNonSerializable {
    bool is_tests_ready = false;
  };
  ABTestVarsNonSerializable abtv_ns;

  // Start-up step: the test list is ready (empty until its owner fills it).
  void ab_test_init_once();

  // The player's assignment for a test. Level: the saved record of level feature_id,
  // drawn when none is stored or its file is gone; none when the level has no
  // manifest entry. None: the default record.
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
};

#undef QB_AB_TEST_TYPES
#undef QB_AB_TEST_IDS

}  // namespace Tovu
