/*
 * Drives the puzzle board from code: queued taps and fixed engine steps stand in for input and
 * real time. Set-up hangs the puzzle update on the engine's frame, so each step taken here moves
 * the turn machine on. The order is begin, load a level, run until waiting, then taps or boosters;
 * loading steps no frames itself. Game state lives in spv_ns, shared with the rest of Main, while
 * hv_ns keeps just the hook and a running frame count. Snapshot and grid read that state without
 * changing it.
 */
#include "puzzle/board/main_screen_puzzle_headless.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

// The downcast holds only while this object is a base part of a Main; a standalone instance must
// not reach it.
Main& MainScreenPuzzleHeadless::main() { return static_cast<Main&>(*this); }
const Main& MainScreenPuzzleHeadless::main() const { return static_cast<const Main&>(*this); }

MainScreenPuzzleHeadless::~MainScreenPuzzleHeadless() {
  if (!hv_ns.begun) return;
  // The hook's lambda holds a raw Main pointer, so it must go before Main does. The engine may
  // already be gone, hence the null test.
  if (auto* engine = engine::Engine::current_or_null()) engine->remove_frame_hook(hv_ns.frame_hook);
}

std::optional<std::string> MainScreenPuzzleHeadless::screen_puzzle_headless_begin() {
  if (hv_ns.begun) return std::nullopt;
  // A config already set is kept. If the file is missing, unreadable or not a JSON object, set-up
  // goes on without a document and reports nothing here.
  if (!main().rcv_ns.config) {
    // The shipped document only: a tool's run must not depend on a fetched copy.
    engine::Engine& engine = engine::Engine::current();
    if (const auto file = engine.files().find_shipped_resource(MainConfig::SHIPPED_DEFAULT_PATH)) {
      if (const auto text = engine::Files::read_file_text(*file)) {
        Value doc = Value::parse(*text, nullptr, false);
        if (doc.is_object()) main().remote_config_set_document(std::make_shared<const Value>(std::move(doc)));
      }
    }
  }
  // On an error begun stays false and no hook is added, so a later call tries again.
  if (auto error = main().screen_puzzle_init_once()) return error;
  Main* m = &main();
  hv_ns.frame_hook =
      engine::Engine::current().add_frame_hook(engine::FramePhase::Update, m, [m] { m->screen_puzzle_update(); });
  hv_ns.begun = true;
  return std::nullopt;
}

LevelLoadResult MainScreenPuzzleHeadless::screen_puzzle_headless_load_level(std::string_view level_text, int32_t seed) {
  auto& spv = main().spv_ns;
  // Seeding comes before the load and the reset, so random draws in either follow from the seed. A
  // failed load skips the reset but leaves the generator reseeded.
  main().rnd_puzzle = Random(seed);
  LevelLoadResult result = Board::load_level_from_string(level_text, spv.board, spv.cdefs, spv.serializers);
  if (!result) return result;
  main().screen_puzzle_reset_level(false, false);
  return result;
}

void MainScreenPuzzleHeadless::screen_puzzle_headless_frame() {
  engine::Engine::current().step_frame(FRAME_STEP);
  // The count runs on across levels and taps; nothing here sets it back to zero.
  ++hv_ns.frames;
}

bool MainScreenPuzzleHeadless::screen_puzzle_headless_is_waiting() const {
  const auto& spv = main().spv_ns;
  const auto s = spv.turn_state;
  const bool tap_state =
      s == ScreenPuzzleTurnState::Waiting_User_Tap || s == ScreenPuzzleTurnState::Waiting_Inbooster_Chip_Selection;
  // An in-level booster in use ends its turn before its own clip ends (which unlocks
  // input and runs the turn's end once more): the board waits only once it is over.
  const bool booster_over = s == ScreenPuzzleTurnState::Waiting_Inbooster_Chip_Selection || spv.selected_inbooster < 0;
  // Collected pieces still flying would change the targets after this point.
  return tap_state && booster_over && !spv.pending_tap && !spv.turn_started && !spv.turn_ended &&
         spv.board.num_busy_for_level_complete == 0;
}

// max_frames is a ceiling on the running count, not an allowance per call: with 500 frames already
// run, 600 leaves 100. The test comes before the step, so a board that already waits costs no
// frame.
bool MainScreenPuzzleHeadless::screen_puzzle_headless_run_until_waiting(int64_t max_frames) {
  while (hv_ns.frames < max_frames) {
    if (screen_puzzle_headless_is_waiting()) return true;
    screen_puzzle_headless_frame();
  }
  // Catches a board that came to rest on the very last allowed frame.
  return screen_puzzle_headless_is_waiting();
}

bool MainScreenPuzzleHeadless::screen_puzzle_headless_tap(int32_t x, int32_t y, int64_t max_frames) {
  if (hv_ns.frames >= max_frames) return false;
  main().screen_puzzle_queue_tap(x, y);
  // One frame runs before the first waiting test, so the update can take up the tap. A true result
  // says only that the board waits, not that the tap changed anything.
  screen_puzzle_headless_frame();
  return screen_puzzle_headless_run_until_waiting(max_frames);
}

bool MainScreenPuzzleHeadless::screen_puzzle_headless_booster(int32_t selection, int32_t x, int32_t y,
                                                              int64_t max_frames) {
  if (hv_ns.frames >= max_frames) return false;
  auto& spv = main().spv_ns;
  spv.selected_inbooster = selection;
  main().screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Waiting_Inbooster_Chip_Selection, false);
  main().screen_puzzle_queue_tap(x, y);
  screen_puzzle_headless_frame();
  // An accepted booster has moved on to Inbooster_Anim_Playing by now, and one with no item left
  // has gone back to Waiting_User_Tap. Still being in selection means the cell refused it.
  // Selection also counts as waiting, so without this reset the next tap would go to the booster.
  if (spv.turn_state == ScreenPuzzleTurnState::Waiting_Inbooster_Chip_Selection) {
    // Refused: the booster stays selected; the board waits for a tap again.
    spv.selected_inbooster = -1;
    main().screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Waiting_User_Tap, false);
  }
  return screen_puzzle_headless_run_until_waiting(max_frames);
}

Value MainScreenPuzzleHeadless::screen_puzzle_headless_snapshot() const {
  const auto& spv = main().spv_ns;
  const auto& board = spv.board;
  Value out = Value::object();
  out["state"] = std::string(enum_name(spv.turn_state));
  out["moves_left"] = spv.remaining_moves;
  Value targets = Value::array();
  // Keeps the loop within MAX_TARGETS even if the level declares more.
  const int32_t count = std::min<int32_t>(board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    targets.push_back({{"cid", spv.remaining_targets[i].cid}, {"amount", spv.remaining_targets[i].amount}});
  }
  out["targets"] = std::move(targets);
  Value cells = Value::array();
  Value overlays = Value::array();
  Value lives = Value::array();
  Value overlay_lives = Value::array();
  Value extra = Value::object();
  Value overlay_extra = Value::object();
  // The arrays share one index, x + MAX_SIZE * y; on a board 11 wide, 25 is x 3, y 2. Disabled
  // cells are listed too, which keeps the positions aligned.
  for (size_t i = 0; i < board.cells.size(); ++i) {
    const auto& cell = board.cells[i];
    cells.push_back(cell.cd.cid);
    overlays.push_back(cell.ocd.cid);
    // Empty and link cells (cid 0 or negative) have no life of their own.
    lives.push_back(cell.cd.cid > 0 ? cell.cd.life : 0);
    overlay_lives.push_back(cell.ocd.cid > 0 ? cell.ocd.life : 0);
    if (cell.cd.cid > 0 && cell.cd.acc) {
      // Only chips that report a state get an entry, keyed by cell index as text; a missing key
      // means nothing to report.
      if (Value state = cell.cd.acc->extra_state(cell.cd); !state.is_null())
        extra[std::to_string(i)] = std::move(state);
    }
    if (cell.ocd.cid > 0 && cell.ocd.acc) {
      if (Value state = cell.ocd.acc->extra_state(cell.ocd); !state.is_null()) {
        overlay_extra[std::to_string(i)] = std::move(state);
      }
    }
  }
  out["cells"] = std::move(cells);
  out["overlays"] = std::move(overlays);
  out["lives"] = std::move(lives);
  out["overlay_lives"] = std::move(overlay_lives);
  out["extra"] = std::move(extra);
  out["overlay_extra"] = std::move(overlay_extra);
  out["frames"] = hv_ns.frames;
  return out;
}

std::string MainScreenPuzzleHeadless::screen_puzzle_headless_grid() const {
  const auto& spv = main().spv_ns;
  const auto& board = spv.board;
  std::string out = "state " + std::string(enum_name(spv.turn_state)) + ", moves left " +
                    std::to_string(spv.remaining_moves) + ", frames " + std::to_string(hv_ns.frames) + "\n";
  const int32_t count = std::min<int32_t>(board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    out += "target " + std::to_string(spv.remaining_targets[i].cid) + ": " +
           std::to_string(spv.remaining_targets[i].amount) + "\n";
  }
  for (int32_t y = 0; y < Board::MAX_SIZE; ++y) {
    for (int32_t x = 0; x < Board::MAX_SIZE; ++x) {
      const auto& cell = board.cells[x + Board::MAX_SIZE * y];
      char buf[16];
      if (!cell.is_enabled) {
        std::snprintf(buf, sizeof buf, "%4s", ".");
      } else if (cell.ocd.cid != 0) {
        // The star takes the fourth column, so rows stay aligned for ids of up to three
        // characters: chip 12 prints as "  12" bare and " 12*" under an overlay. Negative overlay
        // ids get the star too, though the snapshot gives them life 0.
        std::snprintf(buf, sizeof buf, "%3d*", cell.cd.cid);
      } else {
        std::snprintf(buf, sizeof buf, "%4d", cell.cd.cid);
      }
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace Tovu
