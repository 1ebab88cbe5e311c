/*
 * Keeps A/B test entries and content bundle downloads in acv_ns, each kind in its own list with
 * the newest at the back. A test entry comes in directly through analytics_ab_test_entered or
 * through the coroutine, which waits a frame and then calls it. An entry also overwrites the
 * shared user properties, so these describe the last test entered while the list still holds
 * earlier ones.
 */
#include "analytics/main_analytics_content.h"

#include "engine/core/log.h"

namespace Tovu {

namespace {
// Makes room before adding, so a list cannot grow past MAX_REPORTS: with 1024 reports held, the
// oldest is erased and the push brings the size back to 1024.
template <class T>
void keep(std::vector<T>& list, T value) {
  if (list.size() >= MainAnalyticsContent::MAX_REPORTS) list.erase(list.begin());
  list.push_back(std::move(value));
}
}  // namespace

engine::Task MainAnalyticsContent::analytics_message_ab_test_entered_co(int32_t ab_test_id, int32_t type,
                                                                        int32_t feature_id, int32_t variant_id,
                                                                        int32_t curve_group, int32_t curve_variant,
                                                                        bool control) {
  // The parameters are plain values held in the coroutine frame, so they outlive the caller's own
  // variables during this wait.
  co_await engine::next_frame();
  analytics_ab_test_entered(ab_test_id, type, feature_id, variant_id, curve_group, curve_variant, control);
}

void MainAnalyticsContent::analytics_ab_test_entered(int32_t ab_test_id, int32_t type, int32_t feature_id,
                                                     int32_t variant_id, int32_t curve_group, int32_t curve_variant,
                                                     bool control) {
  keep(acv_ns.ab_test_entered, {ab_test_id, type, feature_id, variant_id, curve_group, curve_variant, control});
  Value& p = acv_ns.user_properties;
  p["ab_test_id"] = ab_test_id;
  p["ab_test_type"] = type;
  p["ab_test_feature_id"] = feature_id;
  p["ab_test_variant_id"] = variant_id;
  p["ab_test_curve_group"] = curve_group;
  p["ab_test_curve_variant"] = curve_variant;
  p["ab_test_control"] = control;
  engine::Log::info("[ab-test] " + std::to_string(ab_test_id) + " " + std::to_string(variant_id));
}

void MainAnalyticsContent::analytics_message_asset_bundle_start(int32_t id, const std::string& name, int32_t type,
                                                                int32_t placement) {
  keep(acv_ns.asset_bundle, {"start", id, name, type, placement, 0, 0});
}

void MainAnalyticsContent::analytics_message_asset_bundle_complete(int32_t id, const std::string& name, int32_t type,
                                                                   int32_t placement, float duration_in_secs,
                                                                   float amount_in_mbytes) {
  keep(acv_ns.asset_bundle, {"complete", id, name, type, placement, duration_in_secs, amount_in_mbytes});
}

}  // namespace Tovu
