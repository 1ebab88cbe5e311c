/*
 * Gathers the statistics of one puzzle play in av_ns.ppa, along with a compact byte recording of
 * its moves. The init method clears the counters and surveys the starting board; the message
 * methods then add to them as chips vanish, power-ups appear and the board settles. Element
 * tallies depend on the id list that the survey builds, so init has to run before the first
 * message. The recording has its own cursor and start call, and most of its bytes get their
 * meaning purely from the order of the calls.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <string>

#include "analytics/main_analytics.h"
#include "core/util_archive.h"
#include "core/util_time.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

namespace {

using PerPlay = MainAnalytics::AnalyticsPerPuzzlePlay;

// Single precision, nearest with halves to even (the default rounding mode).
int32_t round_even(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// An undefined share (total 0) reads 0.
int32_t percent(int32_t done, int32_t total) {
  // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
  // 38.
  return total == 0 ? 0 : round_even(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
}

// Through the board's visual-to-file map of colour indices.
size_t colour_index(const Board& board, int16_t cid) {
  // Needs a basic chip id, because the difference is used as an unchecked index. The clamp below
  // keeps the mapped colour inside the NUM_CHIPS tallies whatever the map holds.
  const auto i = static_cast<size_t>(cid - Board::basic_chip_ids.front());
  return static_cast<size_t>(std::clamp(board.visual_chip_cid_2_file_chip_cid[i], 0, PerPlay::NUM_CHIPS - 1));
}

bool is_element_candidate(int16_t cid) { return cid >= 2 && !Board::is_power_up(cid) && !Board::is_basic_chip(cid); }

// Zero also marks a spent slot, since the removal handler overwrites a matched uid with 0, so a
// chip with uid 0 must not match.
bool is_prebooster_uid(const std::array<int32_t, 3>& uids, int32_t uid) {
  return uid != 0 && std::find(uids.begin(), uids.end(), uid) != uids.end();
}

}  // namespace

// The result indexes the per-type arrays: 0 for rockets, 1 for the bomb, 2 for everything else. An
// id that is no power-up also lands in 2, so callers check first where that matters.
int32_t MainAnalytics::analytics_puzzle_helper_get_powerup_type(int16_t cid) {
  if (Board::is_power_up_rocket(cid)) return 0;
  if (cid == Board::power_up_bomb_id) return 1;
  return 2;
}

// Variants that share a target collapse into one id, with the linked target taking precedence. The
// survey and the removal handler both translate through here, which is what lets a removed chip
// find its row. An id without a definition stands for itself.
int16_t MainAnalytics::analytics_puzzle_get_element_id(int16_t cid) const {
  const ChipDefinition* def = main().spv_ns.cdefs.find(cid);
  if (!def) return cid;
  if (def->linked_target_id != 0) return def->linked_target_id;
  if (def->target_id != 0) return def->target_id;
  return def->id;
}

// In editor mode nothing is touched, so earlier figures stay. Otherwise the board and the
// prebooster uids are read as they are now and must already be set up.
void MainAnalytics::analytics_puzzle_init_per_play_stats() {
  Main& m = main();
  const auto& spv = m.spv_ns;
  if (spv.editor_mode) return;
  PerPlay& a = av_ns.ppa;
  a.num_prebooster_activated_in_puzzle = {};
  a.num_prebooster_used = {};
  a.numtrx_inbooster_p = {};
  a.num_inbooster_used = {};
  const auto& data = m.ds.data;
  constexpr std::array<GameVirtualItem, 3> inboosters = {GameVirtualItem::Inbooster_1, GameVirtualItem::Inbooster_2,
                                                         GameVirtualItem::Inbooster_3};
  for (size_t i = 0; i < inboosters.size(); ++i) a.num_inbooster_s[i] = data ? data->get_vi_amount(inboosters[i]) : 0;
  for (auto* v : {&a.num_powerup_s, &a.num_powerup_gen, &a.num_powerup_gen_by_disco_combo,
                  &a.num_powerup_gen_by_remaining_moves, &a.num_powerup_used}) {
    *v = {};
  }
  a.num_powerupcombo_used = {};
  a.name_element = a.num_element_s = a.num_element_col = {};
  a.num_chip_s = a.num_chip_col = {};
  a.num_colors_used = a.num_grid = a.num_emptygrid_s = 0;
  a.num_empty_moves_4 = a.num_empty_moves_5 = a.num_empty_moves_6 = a.num_empty_moves_6plus = 0;
  a.time_level_started_ut = Util::time_unix();
  a.num_extramoves_used = a.num_shuffles = a.numtrx_extramoves_p = 0;
  a.amount_gems_p = a.amount_gems_spent = a.amount_realcurrency_spent = 0;
  a.target_all_025 = a.target_all_050 = a.target_all_066 = a.target_all_075 = 0;
  a.target_last5 = {};
  a.target_all_last5 = a.target_all_first5 = 0;
  a.target_last = {};
  a.target_all_last = 0;
  a.used_elements = {};
  a.num_used_elements = 0;

  const Board& board = spv.board;
  // Merges colours that can spawn with colours lying on the board, so one found in both counts
  // once and one that can only spawn still counts.
  std::array<bool, PerPlay::NUM_CHIPS> colours{};
  for (const auto& w : board.pld.spawn_weights) {
    const int32_t c = w.cid - Board::basic_chip_ids.front();
    if (w.weight >= 1 && c >= 0 && c < PerPlay::NUM_CHIPS) colours[static_cast<size_t>(c)] = true;
  }
  for (int32_t y = board.min.y; y <= board.max.y; ++y) {
    for (int32_t x = board.min.x; x <= board.max.x; ++x) {
      int32_t index = x + Board::MAX_SIZE * y;
      if (index < 0 || index >= Board::NUM_CELLS) continue;
      const int16_t own = board.cells[static_cast<size_t>(index)].cd.cid;
      // A negative id is an offset to the cell that holds the chip: -1 at index 25 means cell 24
      // is read instead. The index is checked again because the offset could lead out of the
      // array.
      if (own < 0) index += own;
      if (index < 0 || index >= Board::NUM_CELLS) continue;
      const Board::Cell& cell = board.cells[static_cast<size_t>(index)];
      if (!cell.is_enabled) continue;
      ++a.num_grid;
      const int16_t cid = cell.cd.cid;
      if (cid == 0 && cell.ocd.cid == 0) ++a.num_emptygrid_s;
      if (Board::is_basic_chip(cid)) {
        const size_t c = colour_index(board, cid);
        ++a.num_chip_s[c];
        colours[c] = true;
        continue;
      }
      if (Board::is_power_up(cid)) {
        // Preboosters are kept out of the starting power-ups; their activation has its own counter
        // in the removal handler.
        if (!is_prebooster_uid(spv.pre_level_boost_chip_uids, cell.cd.uid))
          ++a.num_powerup_s[static_cast<size_t>(analytics_puzzle_helper_get_powerup_type(cid))];
        continue;
      }
      int16_t picked = cid;
      // The cell's ocd entry is consulted only when its main chip is no element, so a cell adds to
      // one element row at most.
      if (!is_element_candidate(picked)) picked = cell.ocd.cid;
      if (!is_element_candidate(picked)) continue;
      const int16_t id = analytics_puzzle_get_element_id(picked);
      const auto end = a.used_elements.begin() + a.num_used_elements;
      auto at = std::find(a.used_elements.begin(), end, id);
      if (at == end) {
        // With the table full, new kinds are dropped while listed kinds go on counting. The
        // position found here is the row shared by name_element, num_element_s and
        // num_element_col.
        if (a.num_used_elements >= PerPlay::NUM_ELEMENTS) continue;
        a.used_elements[static_cast<size_t>(a.num_used_elements)] = id;
        a.name_element[static_cast<size_t>(a.num_used_elements)] = id;
        at = a.used_elements.begin() + a.num_used_elements;
        ++a.num_used_elements;
      }
      ++a.num_element_s[static_cast<size_t>(at - a.used_elements.begin())];
    }
  }
  a.num_colors_used = static_cast<int32_t>(std::count(colours.begin(), colours.end(), true));
}

void MainAnalytics::analytics_message_puzzle_chip_removed(int16_t cid, int32_t uid, bool is_disco_generated) {
  PerPlay& a = av_ns.ppa;
  if (Board::is_power_up(cid)) {
    // Returns before the uid lookup, so a prebooster slot is not spent by such a removal.
    if (is_disco_generated) return;
    const auto type = static_cast<size_t>(analytics_puzzle_helper_get_powerup_type(cid));
    auto& uids = main().spv_ns.pre_level_boost_chip_uids;
    // A prebooster is credited once. Its slot is then zeroed, and a later removal with the same
    // uid would count as an ordinary power-up.
    const auto it = uid != 0 ? std::find(uids.begin(), uids.end(), uid) : uids.end();
    if (it != uids.end()) {
      ++a.num_prebooster_activated_in_puzzle[type];
      *it = 0;
    } else {
      ++a.num_powerup_used[type];
    }
    return;
  }
  if (Board::is_basic_chip(cid)) {
    ++a.num_chip_col[colour_index(main().spv_ns.board, cid)];
    return;
  }
  if (cid < 2) return;
  const int16_t id = analytics_puzzle_get_element_id(cid);
  // Only kinds found by the survey have a row; an element kind that first appears during play is
  // not counted.
  for (int32_t i = 0; i < a.num_used_elements; ++i) {
    if (a.name_element[static_cast<size_t>(i)] == id) {
      ++a.num_element_col[static_cast<size_t>(i)];
      return;
    }
  }
}

// Exactly one array is raised per call, and the disco combo wins if both flags are set.
void MainAnalytics::analytics_message_puzzle_powerup_generated(int16_t cid, bool by_disco_combo,
                                                               bool by_remaining_moves) {
  PerPlay& a = av_ns.ppa;
  const auto type = static_cast<size_t>(analytics_puzzle_helper_get_powerup_type(cid));
  auto& counts = by_disco_combo       ? a.num_powerup_gen_by_disco_combo
                 : by_remaining_moves ? a.num_powerup_gen_by_remaining_moves
                                      : a.num_powerup_gen;
  ++counts[type];
}

void MainAnalytics::analytics_message_puzzle_powerupcombo(int16_t type) {
  PerPlay& a = av_ns.ppa;
  // The range check protects the index below, where the rocket-rocket combo becomes slot 0.
  if (type < Board::power_up_combo_rocket_rocket_id || type > Board::power_up_combo_disco_disco_id) return;
  ++a.num_powerupcombo_used[static_cast<size_t>(type - Board::power_up_combo_rocket_rocket_id)];
}

void MainAnalytics::analytics_message_puzzle_inbooster_used(int32_t index) {
  PerPlay& a = av_ns.ppa;
  if (index >= 0 && index < PerPlay::NUM_INBOOSTERS) ++a.num_inbooster_used[static_cast<size_t>(index)];
}

void MainAnalytics::analytics_message_puzzle_board_settled() {
  PerPlay& a = av_ns.ppa;
  const auto& spv = main().spv_ns;
  const int32_t left = spv.remaining_moves;
  if (left == 0 && a.numtrx_extramoves_p == 0) a.time_level_played_until_out_of_moves_ut = Util::time_unix();
  // Progress snapshots stop once extra moves are in play, because budget minus remaining moves no
  // longer gives the moves made.
  if (a.numtrx_extramoves_p > 0) {
    if (left != 5) ++a.num_extramoves_used;
    return;
  }
  const auto& pld = spv.board.pld;
  const int32_t budget = pld.max_moves;
  const int32_t made = budget - left;
  // Maps a fraction of the budget to a whole move number. A budget of 30 gives 8, 15, 20 and 22
  // for the four marks, as 7.5 and 22.5 both round to even.
  const auto quarter = [budget](float f) { return round_even(static_cast<float>(budget) * f); };
  std::array<int32_t, 4> target_pct{};
  int32_t done_sum = 0;
  // The overall share is weighted by amount: 10 of 10 and 0 of 30 make 25 percent, not the average
  // of 50.
  int32_t total_sum = 0;
  const int32_t n = std::clamp(pld.num_targets, 0, static_cast<int32_t>(target_pct.size()));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t total = pld.targets[static_cast<size_t>(i)].amount;
    const int32_t done = total - spv.remaining_targets[static_cast<size_t>(i)].amount;
    done_sum += done;
    total_sum += total;
    target_pct[static_cast<size_t>(i)] = percent(done, total);
  }
  const int32_t all = percent(done_sum, total_sum);
  // Snapshots are taken on equality, so a mark is written only if the board settles at that very
  // move; settling there again overwrites it.
  if (made == quarter(0.25f)) a.target_all_025 = all;
  if (made == quarter(0.5f)) a.target_all_050 = all;
  if (made == quarter(0.66f)) a.target_all_066 = all;
  if (made == quarter(0.75f)) a.target_all_075 = all;
  if (made == 5) {
    a.target_all_first5 = all;
  } else if (left == 1) {
    a.target_all_last = all;
    a.target_last = target_pct;
  } else if (left == 5) {
    a.target_all_last5 = all;
    a.target_last5 = target_pct;
  }
}

void MainAnalytics::analytics_message_puzzle_empty_moves(int32_t count) {
  Log::info("Empty Moves Event. Total consecutive: " + std::to_string(count));
  PerPlay& a = av_ns.ppa;
  // If a run is reported at every step, one that reaches 6 raises the first three counters once
  // each, and every report from 7 on raises the last.
  if (count == 4) ++a.num_empty_moves_4;
  if (count == 5) ++a.num_empty_moves_5;
  if (count == 6) ++a.num_empty_moves_6;
  if (count >= 7) ++a.num_empty_moves_6plus;
}

// ---- move recording ----

namespace {

// The single gate for writing: once the buffer is full, further bytes are dropped silently and the
// cursor stays put.
void append(PerPlay& a, uint8_t byte) {
  if (a.recording_index >= PerPlay::MAX_RECORDING_SIZE) return;
  a.recording[static_cast<size_t>(a.recording_index++)] = byte;
}

}  // namespace

// Rewinds the cursor and writes a 30-byte header: two lead bytes, then seven 32-bit values. Must
// come before the other recording calls, since it discards what they wrote.
void MainAnalytics::analytics_puzzle_recording_start(int32_t level_index, int32_t curve_id, int32_t curve_variant,
                                                     int32_t level_variant, int32_t level_version, int32_t max_moves,
                                                     int32_t seed) {
  PerPlay& a = av_ns.ppa;
  a.recording_index = 0;
  append(a, 'V');
  append(a, 2);
  for (const int32_t v : {level_index, curve_id, curve_variant, level_variant, level_version, max_moves, seed}) {
    const auto u = static_cast<uint32_t>(v);
    // Low byte first, so 300 becomes 2C 01 00 00. The unsigned copy keeps the shifts well defined
    // for negative values.
    for (int shift = 0; shift < 32; shift += 8) append(a, static_cast<uint8_t>(u >> shift));
  }
}

// Like the other single-value calls, this keeps just the low 8 bits and adds no tag, so a reader
// must know the call order.
void MainAnalytics::analytics_puzzle_recording_num_preboosters(int32_t num_preboosters) {
  append(av_ns.ppa, static_cast<uint8_t>(num_preboosters));
}

void MainAnalytics::analytics_puzzle_recording_prebooster(int16_t prebooster_cid) {
  append(av_ns.ppa, static_cast<uint8_t>(prebooster_cid));
}

void MainAnalytics::analytics_puzzle_recording_num_rndcount(int32_t num_rndcount) {
  append(av_ns.ppa, static_cast<uint8_t>(num_rndcount));
}

void MainAnalytics::analytics_puzzle_recording_move_tap(int32_t cell_index) {
  append(av_ns.ppa, static_cast<uint8_t>(cell_index));
}

// Takes three bytes where a tap takes one. The leading 0xFF sets the two apart as long as no tap
// is recorded at index 255. Id 2 is stored as 3.
void MainAnalytics::analytics_puzzle_recording_move_inbooster(int32_t inbooster_id, int32_t cell_index) {
  PerPlay& a = av_ns.ppa;
  if (a.recording_index >= PerPlay::MAX_RECORDING_SIZE) return;
  append(a, 0xFF);
  append(a, static_cast<uint8_t>(inbooster_id == 2 ? 3 : inbooster_id));
  append(a, static_cast<uint8_t>(cell_index));
}

// Encodes only the bytes up to the cursor, as older bytes may remain behind it. The bounds keep a
// negative cursor from turning into a huge size.
std::string MainAnalytics::analytics_puzzle_recording_base64() const {
  const PerPlay& a = av_ns.ppa;
  const auto used = std::min(static_cast<size_t>(std::max(a.recording_index, 0)), a.recording.size());
  return Util::to_base64(std::span<const uint8_t>(a.recording.data(), used));
}

}  // namespace Tovu
