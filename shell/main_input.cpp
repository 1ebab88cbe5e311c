/*
 * Counts disable and enable requests per input area and pushes the resulting state to whatever the
 * area gates. A mask call splits into single-flag steps, each changing one counter and applying
 * it; the global pair changes one shared counter and reapplies every flag. input_init_counters
 * discards all counts, so it has to run before callers start pairing their requests. The last two
 * methods report the same counters as log lines and as JSON.
 */
#include "shell/main_input.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

using InputStateFor = MainInput::InputStateFor;

// The flags in ascending order of their values, None first.
std::span<const EnumEntry<InputStateFor>> flags() { return enum_entries<InputStateFor>(); }

// None is 0, so no mask ever selects it. Mask 31 selects 1, 2, 4, 8 and 16 but not 32.
bool selected(int32_t mask, InputStateFor flag) { return (mask & static_cast<int32_t>(flag)) > 0; }

// Every raycaster on the reference's object and below it, inactive ones included.
void switch_raycasters(const engine::Ref<engine::GraphicRaycaster>& ref, bool enabled) {
  engine::GraphicRaycaster* root = ref.get();
  // With no reference there is nothing to switch, but the counter keeps the request and a later
  // step applies it once the reference is set.
  if (!root) return;
  for (auto* raycaster : root->game_object().get_components_in_children<engine::GraphicRaycaster>(true)) {
    raycaster->set_enabled(enabled);
  }
}

}  // namespace

// Valid only when this object is the base part of a Main; a free-standing MainInput must not reach
// it.
Main& MainInput::main() { return static_cast<Main&>(*this); }

std::map<InputStateFor, int32_t> MainInput::zero_counters() {
  std::map<InputStateFor, int32_t> counters;
  for (const auto& entry : flags()) counters[entry.value] = 0;
  return counters;
}

int32_t MainInput::counter(InputStateFor flag) const {
  // A value without an entry, such as two flags combined, reads as 0, so ask about one flag at a
  // time.
  const auto it = iv_ns.input_state_counters.find(flag);
  return it == iv_ns.input_state_counters.end() ? 0 : it->second;
}

void MainInput::input_init_counters() {
  iv_ns.input_state_counters = zero_counters();
  iv_ns.all_disabled = 0;
  // Every screen starts with the HUD, and some add a canvas below: Showroom ends up as 2 | 16 =
  // 18.
  for (auto& mask : iv_ns.screen_input_masks) mask = InputStateFor::Hud;
  const auto add = [this](ScreenID screen, InputStateFor flag) {
    auto& mask = iv_ns.screen_input_masks[static_cast<size_t>(screen)];
    mask = mask | flag;
  };
  for (const ScreenID s : {ScreenID::Episode_Main, ScreenID::Episode_Design, ScreenID::Episode_Style,
                           ScreenID::Episode_Design_Select, ScreenID::Episode_Style_Select}) {
    add(s, InputStateFor::Episode_Canvas);
  }
  for (const ScreenID s : {ScreenID::Showroom, ScreenID::Showroom_Room_Edit, ScreenID::Showroom_Table_Edit}) {
    add(s, InputStateFor::Showroom_Canvas);
  }
  // Everything but the launch canvas: the launch screen is the first to take touches.
  input_disable(31);
}

void MainInput::input_disable(int32_t mask) {
  for (const auto& entry : flags()) {
    if (selected(mask, entry.value)) input_disable_single(entry.value);
  }
}

void MainInput::input_enable(int32_t mask) {
  for (const auto& entry : flags()) {
    if (selected(mask, entry.value)) input_enable_single(entry.value);
  }
}

void MainInput::input_disable_single(InputStateFor flag) {
  ++iv_ns.input_state_counters[flag];
  input_apply_current(flag);
}

void MainInput::input_enable_single(InputStateFor flag) {
  // May go below 0. From -1, one disable only returns the counter to 0 and the area stays on; the
  // second turns it off.
  --iv_ns.input_state_counters[flag];
  input_apply_current(flag);
}

void MainInput::input_disable_all() {
  ++iv_ns.all_disabled;
  for (const auto& entry : flags()) input_apply_current(entry.value);
}

void MainInput::input_enable_all() {
  --iv_ns.all_disabled;
  // Each area falls back to its own counter: one still at 1 stays off, one at 0 comes back on.
  for (const auto& entry : flags()) input_apply_current(entry.value);
}

bool MainInput::input_is_enabled(InputStateFor flag) const { return counter(flag) <= 0 && iv_ns.all_disabled <= 0; }

void MainInput::input_apply_current(InputStateFor flag) {
  const int32_t c = counter(flag);
  const bool enabled = c <= 0 && iv_ns.all_disabled <= 0;
  const auto& vars = main().main_vars_s;
  switch (flag) {
    case InputStateFor::Hud: input_apply_hud_lock(!enabled); break;
    case InputStateFor::Popup_Canvas: switch_raycasters(vars.popup_raycaster, enabled); break;
    case InputStateFor::Episode_Canvas: switch_raycasters(vars.episode_raycaster, enabled); break;
    case InputStateFor::Showroom_Canvas: switch_raycasters(vars.showroom_raycaster, enabled); break;
    case InputStateFor::Applaunch_Canvas: switch_raycasters(vars.applaunch_raycaster, enabled); break;
    case InputStateFor::None:
    case InputStateFor::Puzzle: break;
  }
}

void MainInput::input_apply_hud_lock(bool lock) {
  iv_ns.hud_locked = lock;
  HudItem::global_lock_unlock(lock);
}

void MainInput::input_debug_info() const {
  engine::Log::info("[input] =============");
  engine::Log::info(std::string("[input] Global Enabled: ") + (iv_ns.all_disabled < 1 ? "YES" : "NO") + " (" +
                    std::to_string(iv_ns.all_disabled) + ")");
  for (const auto& entry : flags()) {
    // None gates nothing, so the log leaves it out, while input_state_json lists it.
    if (entry.value == InputStateFor::None) continue;
    const int32_t c = counter(entry.value);
    const char* state = c > 0 || iv_ns.all_disabled > 0 ? "NO" : "YES";
    engine::Log::info("    [input] " + std::string(entry.name) + ": " + state + " (" + std::to_string(c) + ")");
  }
  engine::Log::info("[input] =============");
}

Value MainInput::input_state_json() const {
  Value counters = Value::object();
  for (const auto& entry : flags()) counters[std::string(entry.name)] = counter(entry.value);
  Value state = Value::object();
  state["all_disabled"] = iv_ns.all_disabled;
  state["input_state_counters"] = std::move(counters);
  state["hud_locked"] = iv_ns.hud_locked;
  return state;
}

}  // namespace Tovu
