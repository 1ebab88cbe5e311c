#pragma once
// MainScreenPuzzleHeadless: plays a level without a window, for `quenbarrow level
// run`, tests and benchmarks: loads a level file with the shipped definitions,
// builds the board, runs frames at a fixed step until the turn waits for a tap,
// plays taps, and describes the board (as one JSON object or as a readable grid).
//
// The engine must exist; screen_puzzle_init_once must have run (headless_begin
// runs it). The frame step is the engine's own with the puzzle update in its
// Update phase.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"
#include "puzzle/board/level_load_result.h"

namespace Tovu {

class Main;

class MainScreenPuzzleHeadless {
 public:
  static constexpr double FRAME_STEP = 1.0 / 60.0;

  struct HeadlessVarsNonSerializable {
    bool begun = false;
    // The level flow decides and ends levels here too (off: turns only, for the tools).
    bool decide_levels = false;
    uint64_t frame_hook = 0;
    int64_t frames = 0;
  };
  HeadlessVarsNonSerializable hv_ns;

  MainScreenPuzzleHeadless() = default;
  // Takes the per-frame hook out of the engine, which may outlive Main.
  ~MainScreenPuzzleHeadless();
  MainScreenPuzzleHeadless(const MainScreenPuzzleHeadless&) = delete;
  MainScreenPuzzleHeadless& operator=(const MainScreenPuzzleHeadless&) = delete;

  // Set-up once: the puzzle screen's one-time set-up and the per-frame hook.
  std::optional<std::string> screen_puzzle_headless_begin();
  // Reads the level into the board and resets it (the opening sequence is skipped:
  // the board falls at once). rnd_puzzle is reseeded with seed first.
  LevelLoadResult screen_puzzle_headless_load_level(std::string_view level_text, int32_t seed);
  // One engine frame.
  void screen_puzzle_headless_frame();
  // Frames until the board waits for a tap (or the limit); true when it waits.
  bool screen_puzzle_headless_run_until_waiting(int64_t max_frames);
  // A tap on (x, y), then frames until the board waits again; true when it waits.
  bool screen_puzzle_headless_tap(int32_t x, int32_t y, int64_t max_frames);
  // Booster selection (0..2) used on (x, y), then frames until the board waits again.
  bool screen_puzzle_headless_booster(int32_t selection, int32_t x, int32_t y, int64_t max_frames);
  // The turn waits for a tap: a tap state, nothing pending, the last turn closed.
  bool screen_puzzle_headless_is_waiting() const;

  // state, moves_left, targets, cells (121 chip ids), overlays (121), frames.
  Value screen_puzzle_headless_snapshot() const;
  std::string screen_puzzle_headless_grid() const;

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
