#pragma once
// MainInput: the input gate, which decides which parts of the screen take touches.
// Input is split into areas, each a flag of InputStateFor; any code may switch areas
// off and on again around an animation, a server call or a popup. Locking is
// counted, never set: every disable has exactly one matching enable, the counters
// have no floor (two stacked popups take Hud and Popup_Canvas below 0 by design), and
// one global counter switches everything off. An area takes touches while neither
// the global counter nor its own is above 0.
//
// Every step applies the new state at once: Hud drives the global lock of the HUD
// items, each canvas area switches the raycasters under its reference in
// main_vars_s, and the puzzle screen polls Puzzle (input_is_enabled) every frame.
//
// Main thread only. The counters start at 0; the popups' start-up sets the start
// state with input_init_counters. Without it (a headless level run) every counter
// stays 0 and every area is on.

#include <array>
#include <cstdint>
#include <map>

#include "core/enum_names.h"
#include "core/screen_id.h"
#include "core/value.h"

namespace Tovu {

class Main;

#define QB_INPUT_STATE_FOR(X) \
  X(None, 0)                  \
  X(Puzzle, 1)                \
  X(Hud, 2)                   \
  X(Popup_Canvas, 4)          \
  X(Episode_Canvas, 8)        \
  X(Showroom_Canvas, 16)      \
  X(Applaunch_Canvas, 32)

class MainInput {
 public:
  // Flags; a mask is any int, read bit by bit against the declared values.
  QB_MEMBER_ENUM(InputStateFor, int32_t, QB_INPUT_STATE_FOR)
  friend constexpr InputStateFor operator|(InputStateFor a, InputStateFor b) {
    return static_cast<InputStateFor>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
  }

  static constexpr size_t NUM_SCREEN_MASKS = static_cast<size_t>(ScreenID::Max);

  struct InputVarsNonSerializable {
    // Disable requests per declared flag (None included); above 0 the area is off.
    std::map<InputStateFor, int32_t> input_state_counters = zero_counters();
    // The areas of each screen (by ScreenID): the screen switch disables the
    // leaving screen's mask and enables the entering one's.
    std::array<InputStateFor, NUM_SCREEN_MASKS> screen_input_masks{};
    // Above 0 every area is off, whatever its own counter.
    int32_t all_disabled = 0;
    // The lock last pushed to the HUD items.
    bool hud_locked = false;
  };
  InputVarsNonSerializable iv_ns;

  // Start-up step: nothing (the popups' start-up makes the start state).
  void input_init_once() {}
  // The start state: every counter 0, each screen's mask, then input_disable(31) so
  // that only the launch canvas takes touches and the HUD is locked.
  void input_init_counters();

  // One disable or enable step for every flag of the mask.
  void input_disable(int32_t mask);
  void input_enable(int32_t mask);
  void input_disable(InputStateFor mask) { input_disable(static_cast<int32_t>(mask)); }
  void input_enable(InputStateFor mask) { input_enable(static_cast<int32_t>(mask)); }
  // One step for one flag.
  void input_disable_single(InputStateFor flag);
  void input_enable_single(InputStateFor flag);
  // The global counter; callers bracket sequences that touches must not interrupt.
  void input_disable_all();
  void input_enable_all();

  bool input_is_enabled(InputStateFor flag) const;
  // Pushes the flag's current state to what it gates; every step calls it.
  void input_apply_current(InputStateFor flag);

  // The state in the log, to find unbalanced requests (a developer aid).
  void input_debug_info() const;
  // The state as a JSON object: all_disabled, the counters by flag name, hud_locked.
  Value input_state_json() const;

 private:
  static std::map<InputStateFor, int32_t> zero_counters();
  int32_t counter(InputStateFor flag) const;
  // Where the HUD lock goes; the HUD items' global lock joins here.
  void input_apply_hud_lock(bool lock);

  Main& main();
};

#undef QB_INPUT_STATE_FOR

}  // namespace Tovu
