#pragma once
// `quenbarrow level run FILE [--seed N] [--tap X,Y]... [--max-frames N] [--json]`:
// plays a level file headless with the shipped definitions and prints the settled
// board after the first settle and after each tap (one JSON object per line with
// --json, else a readable grid). A level that cannot be loaded prints
// "Error: Can not load level " with the file and the cause on stderr and exits 2.

#include <span>
#include <string>

namespace Tovu::App {

int run_level_command(std::span<const std::string> args);

}  // namespace Tovu::App
