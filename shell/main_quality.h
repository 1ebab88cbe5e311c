#pragma once
// MainQuality: the quality monitor and the log forwarder. Moving statistics of frame
// time and allocated memory, one set for the puzzle screen and one for the meta
// screens, and the count of low-memory warnings; the analytics events read them.
// While the main object is enabled, errors, warnings and exceptions that reach the
// engine's log are forwarded to the analytics log.
//
// Called by the start-up (main_quality_init_once), the frame step
// (main_quality_update) and the main scene's component (log callback).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace Tovu {

class Main;

class MainQuality {
 public:
  struct MainQualityMovingAverage {
    static constexpr int32_t num_calculation_window_frames = 3600;
    static constexpr float reciprocal_num_calculation_window_frames = 1.0f / 3600.0f;

    std::array<float, 8> last8{};
    std::array<float, 8> last8_sorted{};
    // Allocated once by main_quality_moving_average_init.
    std::unique_ptr<float[]> cbuffer;
    int32_t cbuffer_cursor = -1;
    int32_t last8_cursor = -1;
    int32_t num_cbuffer_used = 0;
    float mean = 0;
    float med = 0;
  };
  struct MainQualityStatistics {
    MainQualityMovingAverage frame_times_ma;
    MainQualityMovingAverage mem_alloc_ma;
    int32_t num_low_mem_warnings = 0;
  };
  struct MainQualityVarsNonSerializable {
    MainQualityStatistics puzzle;
    MainQualityStatistics meta;
  };
  MainQualityVarsNonSerializable mqv_ns;

  // Messages and stack traces forwarded are cut to this many characters.
  static constexpr size_t MAX_FORWARDED_CHARS = 8192;

  void main_quality_init_once();
  static void main_quality_moving_average_init(MainQualityMovingAverage& ma);
  void main_quality_update();
  static void main_quality_moving_average_update(MainQualityMovingAverage& ma, float new_value);
  static void main_quality_moving_median8_calculate(MainQualityMovingAverage& ma);
  // The operating system's low-memory warning. Linux sends none; tests raise it.
  void main_quality_on_low_memory();
  void main_quality_engine_log_callback(std::string_view message, std::string_view stack_trace, engine::LogLevel type);

  // The statistics of the active screen, or null where frames are not counted.
  MainQualityStatistics* main_quality_statistics_for_active_screen();

  // The engine's total allocated memory in bytes, read without allocating.
  static uint64_t main_quality_allocated_bytes();

 private:
  Main& main();
};

}  // namespace Tovu
