#pragma once
// MainAnalytics: the analytics hooks that the board rules call. Until the analytics
// subsystem is built they keep what they are given (per-play counters, the move
// recording of a level) so that callers can be checked and later code finds the
// values where it expects them.
//
// Called by the turn rules: turn completion, removal, taps, created power-ups; by the
// screen and popup managers: screens and popups shown and left.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/popup_id.h"
#include "core/screen_id.h"
#include "core/social_login.h"
#include "core/value.h"
#include "engine/core/log.h"

namespace Tovu {

class MainAnalytics {
 public:
  static constexpr std::size_t MAX_RECORDING_BYTES = 4096;
  static constexpr std::size_t MAX_LOG_RECORDS = 100;

  // One screen or popup report. kind: "screen_opened", "screen_closed",
  // "popup_opened", "popup_closed", "popup_sent_to_back", "popup_bring_to_back".
  struct UiReport {
    std::string kind;
    std::string name;
    PopupSubID popup_sub_id = PopupSubID::None;
    // Popup opened only; absent differs from empty.
    std::optional<std::string> referrer;
    int32_t button_id = 0;
  };
  // Reports are capped so a long session without analytics cannot grow them forever.
  static constexpr std::size_t MAX_UI_REPORTS = 1024;

  struct AnalyticsVarsNonSerializable {
    // Rockets, bombs and discos made in this play.
    std::array<int32_t, 3> num_powerup_gen{};
    int32_t num_shuffles = 0;
    int32_t num_boards_settled = 0;
    int32_t num_chips_removed = 0;
    std::vector<int32_t> empty_moves_reports;
    std::vector<uint8_t> recording;
    // The open spend record (MainAnalyticsSpend): property name to value.
    Value spend_p = Value::object();
    // The forwarded log records, newest last (at most MAX_LOG_RECORDS).
    struct LogRecord {
      engine::LogLevel type = engine::LogLevel::Error;
      std::string message;
      std::string stack_trace;
    };
    std::deque<LogRecord> log_records;
    // The screen and popup reports, oldest first; kept until analytics sends them.
    std::vector<UiReport> ui_reports;
    // Button reports ("puzzle-haptic-on"), oldest first, at most MAX_UI_REPORTS.
    std::vector<std::string> button_clicks;
  };
  AnalyticsVarsNonSerializable av_ns;
  // Social accounts linked in this session, oldest first (outside the per-play stats).
  std::vector<SocialLoginData::Provider> accounts_linked;

  void analytics_puzzle_init_per_play_stats();
  void analytics_message_puzzle_board_settled();
  void analytics_message_puzzle_chip_removed(int16_t cid, int32_t uid, bool is_disco_generated);
  void analytics_message_puzzle_empty_moves(int32_t count);
  void analytics_message_puzzle_powerup_generated(int16_t cid, bool by_disco_combo, bool by_remaining_moves);
  void analytics_puzzle_recording_move_tap(int32_t cell_index);
  // The player linked a social account (the provider only: never its ids or tokens).
  void analytics_account_linked(SocialLoginData::Provider provider);
  // The end of log forwarding: kept in memory until the analytics store exists;
  // nothing is written or sent.
  void analytics_log(engine::LogLevel type, std::string message, std::string stack_trace);

  // A button of note was clicked; kept in av_ns.button_clicks until analytics sends.
  void analytics_message_button_click(std::string name);
  void analytics_message_screen_opened(ScreenID screen);
  void analytics_message_screen_closed(ScreenID screen);
  void analytics_message_popup_opened(PopupID popup, PopupSubID sub_id, const std::optional<std::string>& referrer);
  void analytics_message_popup_closed(PopupID popup, PopupSubID sub_id, int32_t button_clicked_id);
  void analytics_message_popup_sent_to_back(PopupID popup, PopupSubID sub_id);
  void analytics_message_popup_bring_to_back(PopupID popup, PopupSubID sub_id);

 private:
  void analytics_add_ui_report(UiReport report);
};

}  // namespace Tovu
