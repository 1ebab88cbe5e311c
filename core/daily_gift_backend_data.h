#pragma once
// DailyGiftBackendData: the server's daily gift answer. When `reward` is set the
// daily-gift code copies the three numbers into Data::DailyGiftData and hands out
// the gift.

#include <cstdint>
#include "core/json_record.h"

namespace Tovu {

struct DailyGiftBackendData {
  int32_t weekly_package_id = 0;
  int32_t weekly_progress = 0;
  int32_t monthly_progress = 0;
  // A gift is due.
  bool reward = false;
  QB_JSON_RECORD(DailyGiftBackendData, "Tovu.DailyGiftBackendData, qb_core", QB_JSON_FIELD(weekly_package_id),
                 QB_JSON_FIELD(weekly_progress), QB_JSON_FIELD(monthly_progress), QB_JSON_FIELD(reward))
};

}  // namespace Tovu
