#pragma once
// Runs the game itself: the engine, the central object and the frame loop.

#include "app/cli.h"

namespace Tovu::App {

int run_game(const GameOptions& options);

}  // namespace Tovu::App
