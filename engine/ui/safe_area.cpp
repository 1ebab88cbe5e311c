/*
 * Converts the screen's safe area into anchors and writes them to the RectTransform beside it,
 * with zero size delta and offset so the rectangle matches them.
 */
#include "engine/ui/safe_area.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void SafeArea::anchors_for(const UiScreen& screen, Vec2& min, Vec2& max) {
  const float w = screen.width > 0 ? static_cast<float>(screen.width) : 1;
  const float h = screen.height > 0 ? static_cast<float>(screen.height) : 1;
  const RectF& s = screen.safe_area;
  // Flips y: height 1000, y 50 and h 900 give 0.05 to 0.95.
  min = {s.x / w, (h - s.y - s.h) / h};
  max = {(s.x + s.w) / w, (h - s.y) / h};
}

void SafeArea::fit() {
  UiSystem* ui = UiSystem::current();
  auto* rt = get_component<RectTransform>();
  if (!ui || !rt) return;
  Vec2 min, max;
  anchors_for(ui->screen(), min, max);
  // Leaves an already fitted transform untouched.
  if (rt->anchor_min() == min && rt->anchor_max() == max && rt->size_delta() == Vec2{0, 0}) return;
  rt->set_anchors(min, max);
  rt->set_pivot({0.5f, 0.5f});
  rt->set_size_delta({0, 0});
  rt->set_anchored_position({0, 0});
}

}  // namespace engine
