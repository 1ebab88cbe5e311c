#pragma once
// Runs the game itself: the engine, the central object and the frame loop.

#include <cstdint>

#include "app/cli.h"

namespace Tovu::App {

int run_game(const GameOptions& options);
// The machine's local-clock offset from UTC at that moment, in seconds.
int32_t machine_utc_offset(int64_t unix_seconds);

}  // namespace Tovu::App
