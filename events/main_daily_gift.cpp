#include "events/main_daily_gift.h"

#include <string>

#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

Main& MainDailyGift::main() { return static_cast<Main&>(*this); }

void MainDailyGift::daily_gift_give_rewards() {
  ++daily_gift_give_rewards_calls;
  const auto& gift = main().ds.data->daily_gift;
  engine::Log::info("[daily_gift] give_rewards package: " + std::to_string(gift.weekly_package_id) +
                    " weekly: " + std::to_string(gift.weekly_progress) +
                    " monthly: " + std::to_string(gift.monthly_progress) + " (rewards not built yet)");
}

}  // namespace Tovu
