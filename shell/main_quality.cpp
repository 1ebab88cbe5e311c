/*
 * Keeps smoothed figures for frame time and allocated memory, and passes serious log messages to
 * the analytics. Each update picks the statistics of the active screen and feeds both averages: a
 * new value goes through a median of the last eight samples, which removes single spikes, and that
 * median enters a mean over a window of 3600. main_quality_init_once must run first, since without
 * its buffers the update does nothing.
 */
#include "shell/main_quality.h"

#include <malloc.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "game/main.h"

namespace Tovu {

Main& MainQuality::main() { return static_cast<Main&>(*this); }

void MainQuality::main_quality_init_once() {
  for (MainQualityStatistics* s : {&mqv_ns.meta, &mqv_ns.puzzle}) {
    main_quality_moving_average_init(s->frame_times_ma);
    main_quality_moving_average_init(s->mem_alloc_ma);
    s->num_low_mem_warnings = 0;
  }
  // Linux has no low-memory notification to register with: main_quality_on_low_memory
  // is the entry a platform that has one (and the tests) call.
}

void MainQuality::main_quality_moving_average_init(MainQualityMovingAverage& ma) {
  // Resets both cursors to -1, so the first increment lands on slot 0.
  ma = MainQualityMovingAverage{};
  ma.cbuffer = std::make_unique<float[]>(MainQualityMovingAverage::num_calculation_window_frames);
}

MainQuality::MainQualityStatistics* MainQuality::main_quality_statistics_for_active_screen() {
  switch (main().pv_ns.active_screen_id) {
    case ScreenID::Episode_Main:
    case ScreenID::Episode_Design:
    case ScreenID::Episode_Style:
    case ScreenID::Episode_Design_Select:
    case ScreenID::Cinematic:
    case ScreenID::Episode_Style_Select: return &mqv_ns.meta;
    case ScreenID::Puzzle: return &mqv_ns.puzzle;
    // Other screens return null, and then neither the averages nor the warning count change.
    default: return nullptr;
  }
}

void MainQuality::main_quality_update() {
  MainQualityStatistics* s = main_quality_statistics_for_active_screen();
  if (!s || !s->frame_times_ma.cbuffer) return;
  const auto* engine = engine::Engine::current_or_null();
  const double dt = engine ? engine->time().unscaled_delta_time() : 0.0;
  main_quality_moving_average_update(s->frame_times_ma, static_cast<float>(dt));
  main_quality_moving_average_update(s->mem_alloc_ma, static_cast<float>(main_quality_allocated_bytes()));
}

void MainQuality::main_quality_moving_median8_calculate(MainQualityMovingAverage& ma) {
  // The cursor is 7 only once eight samples are stored, and this test waits for one more. For 1 to
  // 8 the median is (4 + 5) * 0.5 = 4.5.
  if (ma.last8_cursor > 7) {
    ma.last8_sorted = ma.last8;
    std::sort(ma.last8_sorted.begin(), ma.last8_sorted.end());
    ma.med = (ma.last8_sorted[3] + ma.last8_sorted[4]) * 0.5f;
  } else {
    ma.med = 0;
  }
}

void MainQuality::main_quality_moving_average_update(MainQualityMovingAverage& ma, float new_value) {
  constexpr int32_t window = MainQualityMovingAverage::num_calculation_window_frames;
  ++ma.last8_cursor;
  ma.last8[static_cast<size_t>(ma.last8_cursor % 8)] = new_value;
  main_quality_moving_median8_calculate(ma);
  // A median of 0, as during the first samples, never enters the window, so it cannot pull the
  // mean down.
  if (!(ma.med > 0) || !ma.cbuffer) return;
  ++ma.cbuffer_cursor;
  const int32_t p = ma.cbuffer_cursor % window;
  if (ma.num_cbuffer_used == window) {
    // Full: a running mean, constant time per frame.
    ma.mean += (ma.med - ma.cbuffer[p]) * MainQualityMovingAverage::reciprocal_num_calculation_window_frames;
    ma.cbuffer[p] = ma.med;
  } else {
    // The cursor and the used count advance together here, so the filled slots are 0 to
    // num_cbuffer_used - 1 and the sum covers exactly those.
    ++ma.num_cbuffer_used;
    ma.cbuffer[p] = ma.med;
    float sum = 0;
    for (int32_t i = 0; i < ma.num_cbuffer_used; ++i) sum += ma.cbuffer[i];
    ma.mean = sum / static_cast<float>(ma.num_cbuffer_used);
  }
  // Keep the running count from overflowing in a session of years.
  if (ma.cbuffer_cursor >= window * 1000) ma.cbuffer_cursor -= window * 1000;
  // Keeps the slot (the value modulo 8) and stays above 7, so the median carries on without a gap:
  // 8000000 becomes 8000.
  if (ma.last8_cursor >= 8 * 1000000) ma.last8_cursor = 8 * 1000 + ma.last8_cursor % 8;
}

void MainQuality::main_quality_on_low_memory() {
  if (MainQualityStatistics* s = main_quality_statistics_for_active_screen()) ++s->num_low_mem_warnings;
}

namespace {

std::string forwarded_text(std::string_view text) {
  // Cut first, then quotes are swapped one for one, so the result never exceeds the limit.
  std::string out(text.substr(0, MainQuality::MAX_FORWARDED_CHARS));
  std::replace(out.begin(), out.end(), '"', '\'');
  return out;
}

}  // namespace

void MainQuality::main_quality_engine_log_callback(std::string_view message, std::string_view stack_trace,
                                                   engine::LogLevel type) {
  if (type != engine::LogLevel::Error && type != engine::LogLevel::Warning && type != engine::LogLevel::Exception) {
    return;
  }
  main().analytics_message_log(type, forwarded_text(message), forwarded_text(stack_trace));
}

uint64_t MainQuality::main_quality_allocated_bytes() {
  // mallinfo2 fills a struct on the stack: no allocation. (Under a sanitizer's own
  // allocator it reads 0.)
  const struct mallinfo2 info = mallinfo2();
  // uordblks counts the heap blocks in use and hblkhd the blocks mapped separately; large
  // allocations appear only in the second.
  return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}

}  // namespace Tovu
