#pragma once
// Main::GameCurrency: the currencies the economy counts (amounts in Data.currencies).
// Reached as Main::GameCurrency.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

#define QB_GAME_CURRENCIES(X) X(None, 0) X(Realcurrency, 1) X(Coin, 2) X(Gems, 3) X(Money, 4)
QB_ENUM(GameCurrency, int32_t, QB_GAME_CURRENCIES)

}  // namespace Tovu
