#pragma once
// MainInput: the input gate's lock counters. Locking is counted, never set: every
// disable has exactly one matching enable, and the counters have no floor. An area
// accepts touches while neither the all-input counter nor its own is above 0.
//
// Called by the turn rules (all input off from a turn's start to its completion)
// and by every sequence that touches must not interrupt.

#include <array>
#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

#define QB_INPUT_STATE_FOR(X) \
  X(Puzzle, 0)                \
  X(Hud, 1)                   \
  X(Popup_Canvas, 2)          \
  X(Episode_Canvas, 3)        \
  X(Showroom_Canvas, 4)       \
  X(Applaunch_Canvas, 5)

class MainInput {
 public:
  QB_MEMBER_ENUM(InputStateFor, int32_t, QB_INPUT_STATE_FOR)
  static constexpr int32_t NUM_AREAS = 6;

  struct InputVarsNonSerializable {
    int32_t disable_all_counter = 0;
    std::array<int32_t, NUM_AREAS> disable_counters{};
  };
  InputVarsNonSerializable input_ns;

  void input_disable_all() { ++input_ns.disable_all_counter; }
  void input_enable_all() { --input_ns.disable_all_counter; }
  void input_disable(InputStateFor area) { ++input_ns.disable_counters[static_cast<size_t>(area)]; }
  void input_enable(InputStateFor area) { --input_ns.disable_counters[static_cast<size_t>(area)]; }
  bool input_is_enabled(InputStateFor area) const {
    return input_ns.disable_all_counter <= 0 && input_ns.disable_counters[static_cast<size_t>(area)] <= 0;
  }
};

#undef QB_INPUT_STATE_FOR

}  // namespace Tovu
