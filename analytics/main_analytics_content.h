#pragma once
// MainAnalyticsContent: the analytics hooks of the A/B tests and the content bundles.
// Until the analytics store sends events they are kept in memory, in order, so that
// callers can be checked: entries into tests (with the common user properties they
// set) and bundle download starts and completions.
//
// Called by MainABTest (entries) and MainAssetBundle (downloads). Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainAnalyticsContent {
 public:
  // Kept reports are capped so a long session without analytics cannot grow them forever.
  static constexpr std::size_t MAX_REPORTS = 1024;

  struct ABTestEnteredReport {
    int32_t ab_test_id = 0;
    int32_t type = 0;
    int32_t feature_id = 0;
    int32_t variant_id = 0;
    int32_t curve_group = 0;
    int32_t curve_variant = 0;
    bool control = false;
  };
  // kind: "start" or "complete" (duration and megabytes only with complete).
  struct AssetBundleReport {
    std::string kind;
    int32_t id = 0;
    std::string name;
    int32_t type = 0;
    int32_t placement = 0;
    float duration_in_secs = 0;
    float amount_in_mbytes = 0;
  };
  struct AnalyticsContentVarsNonSerializable {
    std::vector<ABTestEnteredReport> ab_test_entered;
    std::vector<AssetBundleReport> asset_bundle;
    // The common user properties these hooks set ("ab_test_id", ...).
    Value user_properties = Value::object();
  };
  AnalyticsContentVarsNonSerializable acv_ns;

  // One frame after it starts: analytics_ab_test_entered with the same values.
  engine::Task analytics_message_ab_test_entered_co(int32_t ab_test_id, int32_t type, int32_t feature_id,
                                                    int32_t variant_id, int32_t curve_group, int32_t curve_variant,
                                                    bool control);
  // Sets the test's values in the common user properties and logs "[ab-test] <id> <variant>".
  void analytics_ab_test_entered(int32_t ab_test_id, int32_t type, int32_t feature_id, int32_t variant_id,
                                 int32_t curve_group, int32_t curve_variant, bool control);
  void analytics_message_asset_bundle_start(int32_t id, const std::string& name, int32_t type, int32_t placement);
  void analytics_message_asset_bundle_complete(int32_t id, const std::string& name, int32_t type, int32_t placement,
                                               float duration_in_secs, float amount_in_mbytes);
};

}  // namespace Tovu
