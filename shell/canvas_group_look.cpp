/*
 * Polls the Look's revision in late_update and writes the CanvasGroup's alpha once per change;
 * without a Look it does nothing.
 */
#include "shell/canvas_group_look.h"

#include "engine/anim/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace Tovu {

void CanvasGroupLook::late_update() {
  auto* look = game_object().get_component<engine::Look>();
  if (!look || look->revision() == seen_revision_) return;
  seen_revision_ = look->revision();
  if (auto* group = game_object().get_component<engine::CanvasGroup>()) group->alpha = look->alpha();
}

}  // namespace Tovu
