#pragma once
// AnimationHelper_Set_ZWindow: clip events that move a transform's depth into one
// of the board's depth windows (a chip lifted above the others while it merges,
// falls or flies), keeping its offset inside the window and its x and y.
// zwindow_target is set with the scene; empty means this object's transform.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/template_bindable.h"
#include "puzzle/board/board.h"

namespace Tovu {

class AnimationHelper_Set_ZWindow final : public engine::Component, public engine::TemplateBindable {
  ENGINE_COMPONENT(AnimationHelper_Set_ZWindow)

  engine::GameObject* zwindow_target = nullptr;

  bool set_reference(std::string_view field, engine::GameObject& target) override;
  void on_cloned(const engine::CloneMap& map) override;

  // The clip-event table; once at start-up.
  static void register_clip_events();

  void set_zwindow(Board::ZWindow zwindow);
  void set_zwindow_standard() { set_zwindow(Board::ZWindow::LAYER7_STANDARD); }
  void set_zwindow_fall() { set_zwindow(Board::ZWindow::LAYER6_FALL); }
  void set_zwindow_overlay() { set_zwindow(Board::ZWindow::LAYER5_OVERLAY); }
  void set_zwindow_abovechips() { set_zwindow(Board::ZWindow::LAYER4_ABOVECHIPS); }
  void set_zwindow_mergemove() { set_zwindow(Board::ZWindow::LAYER3_MERGEMOVE); }
  void set_zwindow_mergetopchip() { set_zwindow(Board::ZWindow::LAYER2_MERGETOPCHIP); }
  void set_zwindow_mergecombo() { set_zwindow(Board::ZWindow::LAYER1_MERGECOMBO); }
};

}  // namespace Tovu
