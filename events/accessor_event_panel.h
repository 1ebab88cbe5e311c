/*
 * Holds references into the event panels' object trees so that other code can write progress,
 * rewards and counters without searching for the objects. A template fills the references by field
 * name, and cloning then points them at the clone's own objects. The level event panel also
 * records the frame in which it awoke and compares it with the current one when it is disabled, to
 * decide whether to destroy itself.
 */
#pragma once
// The level event panel's view (Accessor_EventPanel) and the counters of the neon
// and rocket-rush panels (Accessor_Event2Panel, Accessor_Event9Panel) that show
// what the last level brought. A panel destroys itself once it is disabled more
// than 30 frames after it was made, so panels of an earlier entering go as soon as
// the panel area hides.

#include <cstdint>
#include <string_view>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "shell/accessor_reward.h"

namespace Tovu {

class Accessor_EventPanel : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_EventPanel)

 public:
  engine::Ref<engine::Slider> sl_progress;
  engine::Ref<engine::GameObject> tr_box_root;
  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::GameObject> tr_box_posscale_ref;
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> txt_progress;
  engine::Ref<Accessor_Reward> acc_reward;
  // Main::EventID of the panel.
  int32_t event_id = 0;
  bool is_collect_tween_anim_played = false;
  // The engine frame in which the panel awoke, not the number of frames it has lived.
  int64_t frame_count = 0;

  static constexpr int64_t SELF_DESTRUCT_FRAMES = 30;

  void awake() override { frame_count = frame_now(); }
  // A panel made in frame 100 survives being disabled in frame 130, as the difference is exactly
  // 30, and is destroyed when disabled in frame 131. The test runs only on disabling, so a panel
  // that stays enabled is kept however old it is.
  void on_disable() override {
    if (frame_now() - frame_count > SELF_DESTRUCT_FRAMES) engine::GameObject::destroy(&game_object());
  }
  // Returns false for a name it does not know. The names must match the template's fields exactly,
  // so renaming one here means renaming it there.
  bool set_reference(std::string_view field, engine::GameObject& target) override {
    if (field == "sl_progress") {
      sl_progress = target.get_component<engine::Slider>();
    } else if (field == "tr_box_root") {
      tr_box_root = &target;
    } else if (field == "anim") {
      anim = target.get_component<engine::ClipPlayer>();
    } else if (field == "tr_box_posscale_ref") {
      tr_box_posscale_ref = &target;
    } else if (field == "btn") {
      btn = target.get_component<engine::Button>();
    } else if (field == "txt_progress") {
      txt_progress = target.get_component<engine::Text>();
    } else if (field == "acc_reward") {
      acc_reward = target.get_component<Accessor_Reward>();
    } else {
      return false;
    }
    return true;
  }
  // Without this a cloned panel would go on pointing at the objects of the panel it was copied
  // from. A new reference field needs its line here as well as in set_reference.
  void on_cloned(const engine::CloneMap& map) override {
    sl_progress = map.remap(sl_progress.get());
    tr_box_root = map.remap(tr_box_root.get());
    anim = map.remap(anim.get());
    tr_box_posscale_ref = map.remap(tr_box_posscale_ref.get());
    btn = map.remap(btn.get());
    txt_progress = map.remap(txt_progress.get());
    acc_reward = map.remap(acc_reward.get());
  }

 private:
  // Without an engine the frame is 0, so the age in on_disable cannot be positive and nothing is
  // destroyed during shutdown.
  static int64_t frame_now() {
    auto* e = engine::Engine::current_or_null();
    return e ? e->time().frame_count() : 0;
  }
};

// The counter texts of a panel that shows collected chips.
class Accessor_GoldenTagPanel : public engine::Component, public engine::TemplateBindable {
 public:
  engine::Ref<engine::Text> txt_collected_neon_chips;
  engine::Ref<engine::Text> txt_collected_neon_chips_golden_tag;

  bool set_reference(std::string_view field, engine::GameObject& target) override {
    // Whole names are compared, so the shorter name cannot catch the longer one that begins with
    // it, in whatever order they are tested.
    if (field == "txt_collected_neon_chips_golden_tag") {
      txt_collected_neon_chips_golden_tag = target.get_component<engine::Text>();
    } else if (field == "txt_collected_neon_chips") {
      txt_collected_neon_chips = target.get_component<engine::Text>();
    } else {
      return false;
    }
    return true;
  }
  void on_cloned(const engine::CloneMap& map) override {
    txt_collected_neon_chips = map.remap(txt_collected_neon_chips.get());
    txt_collected_neon_chips_golden_tag = map.remap(txt_collected_neon_chips_golden_tag.get());
  }
};

// Adds only a component type of its own, so that the two panels can be told apart by type while
// sharing the fields and their binding.
class Accessor_Event2Panel final : public Accessor_GoldenTagPanel {
  ENGINE_COMPONENT(Accessor_Event2Panel)
};

class Accessor_Event9Panel final : public Accessor_GoldenTagPanel {
  ENGINE_COMPONENT(Accessor_Event9Panel)
};

}  // namespace Tovu
