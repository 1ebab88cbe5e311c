/*
 * Binds clip events to fixed depth windows; the handlers share set_zwindow, which moves either the
 * target or this object's own transform.
 */
#include "shell/animation_helper_set_zwindow.h"

#include "engine/anim/clip_event_table.h"
#include "engine/core/game_object.h"
#include "game/main.h"

namespace Tovu {

bool AnimationHelper_Set_ZWindow::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "zwindow_target") return false;
  zwindow_target = &target;
  return true;
}

// Without the remap, a clone would go on moving the target of the object it was copied from.
void AnimationHelper_Set_ZWindow::on_cloned(const engine::CloneMap& map) { zwindow_target = map.remap(zwindow_target); }

void AnimationHelper_Set_ZWindow::register_clip_events() {
  using Z = AnimationHelper_Set_ZWindow;
  engine::ClipEventTable::define<Z>()
      .on("set_zwindow_standard", &Z::set_zwindow_standard)
      .on("set_zwindow_fall", &Z::set_zwindow_fall)
      .on("set_zwindow_overlay", &Z::set_zwindow_overlay)
      .on("set_zwindow_abovechips", &Z::set_zwindow_abovechips)
      .on("set_zwindow_mergemove", &Z::set_zwindow_mergemove)
      .on("set_zwindow_mergetopchip", &Z::set_zwindow_mergetopchip)
      .on("set_zwindow_mergecombo", &Z::set_zwindow_mergecombo);
}

void AnimationHelper_Set_ZWindow::set_zwindow(Board::ZWindow zwindow) {
  engine::Transform& tr = zwindow_target ? zwindow_target->transform() : transform();
  // The position is a local copy that the board helper changes in place, so it must be written
  // back to take effect.
  engine::Vec3 p = tr.local_position();
  Main::screen_puzzle_set_zwindow(p, zwindow);
  tr.set_local_position(p);
}

}  // namespace Tovu
