/*
 * Shows a long list with views for the rows in the window. reload asks the source for the row
 * sizes and turns them into offsets from the content's top; update_rows, run on each late update,
 * compares these with the scrolled window, hides rows that left it and asks the source for views
 * of rows that entered. Hidden views wait in a free list per template, where take_row_view finds
 * them. The source is not owned, and new data shows up after a reload.
 */
#include "engine/ui/recycling_list_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/settings_json.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

// A copy lists nothing until its own data source arrives.
RecyclingListView::RecyclingListView(const RecyclingListView& other)
    : Component(other), spacing(other.spacing), padding(other.padding) {}

void RecyclingListView::apply_settings(const nlohmann::ordered_json& settings) {
  const SettingsJson s(settings);
  s.read("spacing", spacing);
  s.read("padding", padding);
}

ScrollRect* RecyclingListView::scroll() const { return get_component<ScrollRect>(); }

RectTransform* RecyclingListView::content() const {
  ScrollRect* s = scroll();
  return s ? s->content : nullptr;
}

std::pair<float, float> RecyclingListView::window() const {
  ScrollRect* s = scroll();
  RectTransform* c = content();
  if (!s || !c) return {0, 0};
  RectTransform* view = s->viewport ? s->viewport : get_component<RectTransform>();
  if (!view) return {0, 0};
  Vec3 corners[4];
  c->world_corners(corners);
  const float content_top = view->transform().inverse_transform_point(corners[1]).y;
  const RectF v = view->rect();
  // Measured in the view's local space: content whose top stands 120 above the view's top has been
  // scrolled by 120.
  return {content_top - (v.y + v.h), v.h};
}

GameObject* RecyclingListView::take_row_view(const GameObject& row_template) {
  auto& spare = free_[&row_template];
  while (!spare.empty()) {
    GameObject* view = spare.back().get();
    spare.pop_back();
    // A spare view may have been destroyed while it waited; its reference is then empty and is
    // dropped.
    if (!view) continue;
    view->set_active(true);
    return view;
  }
  RectTransform* c = content();
  GameObject* view = GameObject::instantiate(row_template, c ? &c->transform() : &transform());
  if (!view) return nullptr;
  ++made_;
  // Remembers the template, so that hide can return the view to the right free list.
  template_of_[view] = &row_template;
  view->set_active(true);
  return view;
}

void RecyclingListView::place(GameObject& view, int row) {
  auto* r = view.get_component<RectTransform>();
  if (!r) return;
  // Anchored and pivoted at the top centre, a row with offset 45 lies at y -45. Its width is kept
  // and its height comes from the source.
  r->set_anchors({0.5f, 1}, {0.5f, 1});
  r->set_pivot({0.5f, 1});
  r->set_size_delta({r->size_delta().x, sizes_[static_cast<size_t>(row)]});
  r->set_anchored_position({0, -offsets_[static_cast<size_t>(row)]});
}

void RecyclingListView::hide(int row) {
  const auto it = shown_.find(row);
  if (it == shown_.end()) return;
  if (GameObject* view = it->second.get()) {
    view->set_active(false);
    const auto t = template_of_.find(view);
    if (t != template_of_.end()) free_[t->second].emplace_back(view);
  }
  shown_.erase(it);
}

void RecyclingListView::update_rows() {
  if (!source_ || offsets_.empty()) return;
  const auto [top, height] = window();
  const float bottom = top + height;
  for (auto it = shown_.begin(); it != shown_.end();) {
    const auto row = static_cast<size_t>(it->first);
    const bool on_screen = row < offsets_.size() && offsets_[row] < bottom && offsets_[row] + sizes_[row] > top;
    // The iterator moves on first, because hide erases the entry it stood on.
    ++it;
    if (!on_screen || !shown_.at(static_cast<int>(row)).alive()) hide(static_cast<int>(row));
  }
  // The first row reaching below the top, then every row starting above the bottom.
  auto first = std::upper_bound(offsets_.begin(), offsets_.end(), top);
  // The row before the first one that starts below the top may still reach into the window:
  // offsets 0, 50 and 100 with top 60 give row 1.
  size_t row = first == offsets_.begin() ? 0 : static_cast<size_t>(first - offsets_.begin()) - 1;
  for (; row < offsets_.size() && offsets_[row] < bottom; ++row) {
    const int r = static_cast<int>(row);
    // The first candidate can end above the top when the top lies in the spacing after it.
    if (offsets_[row] + sizes_[row] <= top || shown_.count(r)) continue;
    GameObject* view = source_->row_view(*this, r);
    if (!view) continue;
    place(*view, r);
    shown_[r] = view;
  }
}

void RecyclingListView::reload(float position_factor) {
  while (!shown_.empty()) hide(shown_.begin()->first);
  offsets_.clear();
  sizes_.clear();
  // With padding 10, spacing 5 and two rows of 40 the offsets are 10 and 55, y ends at 100, and
  // the content is 100 - 5 + 10 = 105 high.
  float y = padding;
  const int n = source_ ? std::max(0, source_->row_count(*this)) : 0;
  for (int r = 0; r < n; ++r) {
    const float size = std::max(0.0f, source_->row_size(*this, r));
    offsets_.push_back(y);
    sizes_.push_back(size);
    y += size + spacing;
  }
  if (RectTransform* c = content()) {
    const float total = n > 0 ? y - spacing + padding : 2 * padding;
    c->set_size_delta({c->size_delta().x, total});
  }
  if (ScrollRect* s = scroll()) {
    s->stop_movement();
    // The scroll view counts from the bottom, where 1 is the top, so the factor is turned round.
    s->set_normalized_position({s->normalized_position().x, 1 - std::clamp(position_factor, 0.0f, 1.0f)});
  }
  update_rows();
}

// Does not ask the source again, so row sizes and offsets stay. A refresh_row must not reload the
// list, as that would erase entries under this loop.
void RecyclingListView::refresh_visible_rows() {
  for (auto& [row, ref] : shown_) {
    GameObject* view = ref.get();
    if (!view) continue;
    for (Component* c : view->get_components<Component>()) {
      if (auto* r = dynamic_cast<RecyclableRow*>(c)) r->refresh_row();
    }
  }
}

void RecyclingListView::jump_to_row(int row) {
  if (row < 0 || static_cast<size_t>(row) >= offsets_.size()) return;
  const auto [top, height] = window();
  RectTransform* c = content();
  if (!c) return;
  const float total = c->rect().h;
  const float range = total - height;
  if (range > 0) {
    // With content 1000 and a view of 400 the range is 600: a row at 300 gives 0.5, and one at 800
    // is clamped to 1, the end of the list.
    const float factor = std::clamp(offsets_[static_cast<size_t>(row)] / range, 0.0f, 1.0f);
    if (ScrollRect* s = scroll()) {
      s->stop_movement();
      s->set_normalized_position({s->normalized_position().x, 1 - factor});
    }
  }
  (void)top;
  // Fills the new window now instead of at the next late update.
  update_rows();
}

void RecyclingListView::late_update() { update_rows(); }

}  // namespace engine
