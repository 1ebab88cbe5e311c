#pragma once
// Accessor_BoosterTooltip: a small tooltip on a booster button of the puzzle HUD.
// Its button takes clicks only while check_go shows; a click closes the other
// tooltips of its group and plays "Tooltip_OpenClose" once (the tooltip opens and
// closes by itself). Becoming enabled or disabled, and any frame without check_go,
// poses the clip closed. Nothing happens on a click while a tutorial runs.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/template_bindable.h"

namespace engine {
class Button;
class ClipPlayer;
class ComponentRegistry;
class GameObject;
}  // namespace engine

namespace Tovu {

class Accessor_BoosterTooltip final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(Accessor_BoosterTooltip)

 public:
  static constexpr const char* CLIP = "Tooltip_OpenClose";

  engine::Ref<engine::GameObject> check_go;
  engine::Ref<engine::Button> button;
  // The other tooltips of the same group (numbered fields "others.0" ...).
  std::vector<engine::Ref<engine::GameObject>> others;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  void on_click();
  // Poses the clip at its start: the tooltip shows closed.
  void close();

 protected:
  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  engine::ClipPlayer* anim() const;
  bool listening_ = false;
};

void register_booster_tooltip_component(engine::ComponentRegistry& registry);

}  // namespace Tovu
