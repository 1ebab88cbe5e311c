#pragma once
// A headless puzzle for turn-level tests: an engine reading the shipped data, one
// Main with the puzzle screen set up, and levels built from a literal grid of chip
// ids (rows top to bottom, "." for a disabled cell, "_" for an empty one).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/chip_clips.h"

namespace Tovu::Test {

inline std::filesystem::path puzzle_source_dir() { return QB_SOURCE_DIR; }

// A level file text: the grid's chips, spawns of the given colours.
inline std::string grid_level(const std::vector<std::string>& rows, int32_t max_moves = 30,
                              const std::vector<int32_t>& spawns = {2, 3, 4, 5, 6, 7}) {
  std::string cells;
  for (size_t y = 0; y < rows.size(); ++y) {
    size_t x = 0;
    size_t pos = 0;
    const std::string& row = rows[y];
    while (pos < row.size()) {
      while (pos < row.size() && row[pos] == ' ') ++pos;
      if (pos >= row.size()) break;
      size_t end = row.find(' ', pos);
      if (end == std::string::npos) end = row.size();
      const std::string token = row.substr(pos, end - pos);
      pos = end;
      if (token != ".") {
        if (!cells.empty()) cells += ",";
        const std::string id = token == "_" ? "0" : token;
        cells += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"cid1\":{\"id\":" + id + "}}";
      }
      ++x;
    }
  }
  std::string weights;
  // Every basic colour is listed; those not spawned weigh 0.
  for (int32_t c = 2; c <= 7; ++c) {
    const bool spawned = std::find(spawns.begin(), spawns.end(), c) != spawns.end();
    if (!weights.empty()) weights += ",";
    weights += "{\"cid\":" + std::to_string(c) + ",\"weight\":" + (spawned ? "100" : "0") + "}";
  }
  return "{\"format_version\":12,\"level_index\":30,\"max_moves\":" + std::to_string(max_moves) +
         ",\"targets\":[{\"cid\":6,\"amount\":99}],\"spawn_weights\":[" + weights + "],\"cells\":[" + cells + "]}";
}

class HeadlessPuzzle : public ::testing::Test {
 protected:
  static constexpr int64_t FRAME_LIMIT = 20000;

  void SetUp() override { restart(); }
  // A fresh engine (its clock at zero) and a fresh Main.
  void restart() {
    main_.reset();
    engine_.reset();
    engine::Log::set_min_level(engine::LogLevel::Warning);
    engine_ = std::make_unique<engine::Engine>();
    engine_->files().set_resources_dir(puzzle_source_dir() / "data");
    main_ = std::make_unique<Main>(1, 1);
    main_->spv_ns.turn_watchdog = true;
    ChipClips::keep_history = true;
    auto error = main_->screen_puzzle_headless_begin();
    ASSERT_FALSE(error) << *error;
  }
  void TearDown() override {
    main_.reset();
    engine_.reset();
  }

  Main& m() { return *main_; }
  Board& board() { return main_->spv_ns.board; }
  Board::Cell& cell(int32_t x, int32_t y) { return board().get_cell_at(x, y); }

  // Loads the grid and lets it settle.
  void load(const std::vector<std::string>& rows, int32_t seed = 1,
            const std::vector<int32_t>& spawns = {2, 3, 4, 5, 6, 7}) {
    const auto result = m().screen_puzzle_headless_load_level(grid_level(rows, 30, spawns), seed);
    ASSERT_TRUE(result) << result.error;
    ASSERT_TRUE(m().screen_puzzle_headless_run_until_waiting(FRAME_LIMIT));
  }
  bool tap(int32_t x, int32_t y) { return m().screen_puzzle_headless_tap(x, y, m().hv_ns.frames + FRAME_LIMIT); }
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) m().screen_puzzle_headless_frame();
  }
  // Uids of the chips on the board now, by cell index (0 where none).
  std::vector<int32_t> uids() {
    std::vector<int32_t> out;
    for (const auto& c : board().cells) out.push_back(c.cd.uid);
    return out;
  }
  bool on_board(int32_t uid) { return &board().find_chip_by_uid(uid) != &board().empty_cell; }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Main> main_;
};

}  // namespace Tovu::Test
