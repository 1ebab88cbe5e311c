#pragma once
// A greedy bot for whole levels: it taps the group that does the most for the
// remaining targets (bigger groups of a target colour first, groups that make a
// power-up, power-ups), breaking ties with its own seeded generator, until the
// targets are met or no move is left.

#include <array>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "game/main.h"

namespace Tovu::Test {

struct BotResult {
  bool won = false;
  int32_t taps = 0;
  bool stuck = false;  // a turn did not settle
};

inline bool targets_met(Main& m) {
  const int32_t count = std::min<int32_t>(m.spv_ns.board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    if (m.spv_ns.remaining_targets[i].amount > 0) return false;
  }
  return true;
}

// Plays the level already loaded into the puzzle board (settled).
inline BotResult play_level_greedy(Main& m, int32_t seed, int64_t turn_frame_limit, int32_t max_taps) {
  Board& board = m.spv_ns.board;
  Random bot(seed * 7919 + 17);
  BotResult result;
  if (!m.screen_puzzle_headless_run_until_waiting(m.hv_ns.frames + turn_frame_limit)) {
    result.stuck = true;
    return result;
  }
  while (result.taps < max_taps) {
    if (targets_met(m)) {
      result.won = true;
      return result;
    }
    if (m.spv_ns.remaining_moves <= 0) return result;
    std::array<bool, 8> wanted{};
    const int32_t count = std::min<int32_t>(board.pld.num_targets, Board::MAX_TARGETS);
    for (int32_t i = 0; i < count; ++i) {
      const auto& t = m.spv_ns.remaining_targets[i];
      if (t.amount > 0 && Board::is_basic_chip(t.cid)) wanted[static_cast<size_t>(t.cid)] = true;
    }
    double best = -1;
    int32_t best_cell = -1;
    std::array<int16_t, Board::NUM_CELLS> group{};
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& c = board.get_cell_at_index_no_link(i);
      if (!c.is_enabled || c.cd.cid <= 0 || c.cd.is_busy) continue;
      double score = -1;
      if (Board::is_power_up(c.cd.cid)) {
        score = 9;
      } else if (Board::is_basic_chip(c.cd.cid)) {
        int32_t n = 0;
        m.screen_puzzle_flood_select_chips(c, c, c.cd, group, n, &Main::flood_to_same_coloured);
        if (n < 2) continue;
        score = n * (wanted[static_cast<size_t>(c.cd.cid)] ? 3.0 : 1.0) + (n >= 5 ? 6 : 0);
      } else {
        continue;
      }
      score += bot.next_double();
      if (score > best) {
        best = score;
        best_cell = i;
      }
    }
    if (best_cell < 0) return result;
    ++result.taps;
    if (!m.screen_puzzle_headless_tap(best_cell % Board::MAX_SIZE, best_cell / Board::MAX_SIZE,
                                      m.hv_ns.frames + turn_frame_limit)) {
      result.stuck = true;
      return result;
    }
  }
  result.won = targets_met(m);
  return result;
}

}  // namespace Tovu::Test
