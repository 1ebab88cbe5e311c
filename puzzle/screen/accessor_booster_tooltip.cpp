/*
 * Plays a tooltip clip when its button is clicked and resets it to the start when it should not
 * show. The references come in through set_reference or on_cloned, and on_enable then attaches the
 * click listener. update ties the button to check_go on each call.
 */
#include "puzzle/screen/accessor_booster_tooltip.h"

#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/main.h"

namespace Tovu {

bool Accessor_BoosterTooltip::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "check_go") {
    check_go = &target;
    return true;
  }
  if (field == "button") {
    button = target.get_component<engine::Button>();
    return true;
  }
  constexpr std::string_view prefix = "others.";
  if (!field.starts_with(prefix)) return false;
  size_t index = 0;
  for (const char c : field.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + static_cast<size_t>(c - '0');
  }
  // The limit keeps a bad index from growing the list. "others.3" on an empty list makes four
  // slots, and the three unset ones are skipped in on_click.
  if (index >= 16) return false;
  if (others.size() <= index) others.resize(index + 1);
  others[index] = &target;
  return true;
}

void Accessor_BoosterTooltip::on_cloned(const engine::CloneMap& map) {
  check_go = map.remap(check_go.get());
  button = map.remap(button.get());
  for (auto& other : others) other = map.remap(other.get());
  // The clone has its own button, so its on_enable must attach a listener again.
  listening_ = false;
}

engine::ClipPlayer* Accessor_BoosterTooltip::anim() const { return game_object().get_component<engine::ClipPlayer>(); }

void Accessor_BoosterTooltip::close() {
  engine::ClipPlayer* player = anim();
  if (player && player->has(CLIP)) Util::anim_sample_zero(*player, CLIP);
}

void Accessor_BoosterTooltip::on_enable() {
  // on_disable leaves the listener attached, so the flag stops a second one when the object is
  // enabled again.
  if (engine::Button* b = button.get(); b && !listening_) {
    listening_ = true;
    b->on_click.add_listener([this] { on_click(); });
  }
  close();
}

void Accessor_BoosterTooltip::on_disable() { close(); }

void Accessor_BoosterTooltip::update() {
  const bool shown = check_go && check_go->active_in_hierarchy();
  if (engine::Button* b = button.get()) b->set_enabled(shown);
  if (!shown) close();
}

void Accessor_BoosterTooltip::on_click() {
  Main* m = Main::instance;
  if (m && m->mtv_ns.is_executing) return;
  for (const auto& other : others) {
    engine::GameObject* go = other.get();
    auto* tooltip = go ? go->get_component<Accessor_BoosterTooltip>() : nullptr;
    // The list may hold this tooltip too. The others close even if this one then cannot open.
    if (tooltip && tooltip != this) tooltip->close();
  }
  if (!check_go || !check_go->active_in_hierarchy()) return;
  engine::ClipPlayer* player = anim();
  if (!player || !player->has(CLIP)) return;
  // Rewinds first, so a click during playback starts the clip afresh.
  Util::anim_sample_zero(*player, CLIP);
  player->play(CLIP);
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
}

void register_booster_tooltip_component(engine::ComponentRegistry& registry) {
  registry.add<Accessor_BoosterTooltip>();
}

}  // namespace Tovu
