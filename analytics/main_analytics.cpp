#include "analytics/main_analytics.h"

#include <string>

#include "engine/core/log.h"

namespace Tovu {

void MainAnalytics::analytics_puzzle_init_per_play_stats() { av_ns = {}; }

void MainAnalytics::analytics_message_puzzle_board_settled() { ++av_ns.num_boards_settled; }

void MainAnalytics::analytics_message_puzzle_chip_removed(int16_t, int32_t, bool) { ++av_ns.num_chips_removed; }

void MainAnalytics::analytics_message_puzzle_empty_moves(int32_t count) {
  engine::Log::info("Empty Moves Event. Total consecutive: " + std::to_string(count));
  av_ns.empty_moves_reports.push_back(count);
}

void MainAnalytics::analytics_message_puzzle_powerup_generated(int16_t cid, bool, bool) {
  if (cid == 8 || cid == 9) ++av_ns.num_powerup_gen[0];
  if (cid == 10) ++av_ns.num_powerup_gen[1];
  if (cid >= 11 && cid <= 16) ++av_ns.num_powerup_gen[2];
}

void MainAnalytics::analytics_puzzle_recording_move_tap(int32_t cell_index) {
  if (av_ns.recording.size() < MAX_RECORDING_BYTES) av_ns.recording.push_back(static_cast<uint8_t>(cell_index));
}

void MainAnalytics::analytics_account_linked(SocialLoginData::Provider provider) {
  accounts_linked.push_back(provider);
  engine::Log::info("[analytics] account_linked " + std::string(enum_name(provider)));
}

void MainAnalytics::analytics_log(engine::LogLevel type, std::string message, std::string stack_trace) {
  auto& records = av_ns.log_records;
  records.push_back({type, std::move(message), std::move(stack_trace)});
  while (records.size() > MAX_LOG_RECORDS) records.pop_front();
}

}  // namespace Tovu
