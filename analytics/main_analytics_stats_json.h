#pragma once
// The per-play counters as JSON, keyed by their field names: arrays stay arrays
// (by power-up type, combo, booster, element position or colour), the per-target
// milestones are target_1_last5 .. target_4_last5 and target_1_last .. target_4_last.
// The recording is not part of it. For `level run --json` and the tools reading it.

#include "analytics/main_analytics.h"
#include "core/value.h"

namespace Tovu {

Value analytics_per_play_stats_json(const MainAnalytics::AnalyticsPerPuzzlePlay& ppa);

}  // namespace Tovu
