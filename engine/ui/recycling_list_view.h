#pragma once
// A vertical list of many rows that keeps views only for the rows on screen. It asks
// its data source for the number of rows, each row's height and the view of a row;
// the data source takes a view made from its row template with take_row_view, which
// hands back a view of a row that scrolled away before it makes a new one. The list
// sits on a scroll view (same object) whose content holds the rows, top to bottom.
//
// A row component that wants to hear refresh_visible_rows implements RecyclableRow.

#include <map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class RectTransform;
class ScrollRect;
class RecyclingListView;

class RecyclingListDataSource {
 public:
  virtual ~RecyclingListDataSource() = default;
  virtual int row_count(RecyclingListView& list) = 0;
  virtual float row_size(RecyclingListView& list, int row) = 0;
  // The view of row (from take_row_view), filled for that row.
  virtual GameObject* row_view(RecyclingListView& list, int row) = 0;
};

class RecyclableRow {
 public:
  virtual ~RecyclableRow() = default;
  virtual void refresh_row() = 0;
};

class RecyclingListView final : public Component {
  ENGINE_COMPONENT(RecyclingListView)

  RecyclingListView() = default;
  RecyclingListView(const RecyclingListView& other);

  // Space between rows and before the first row, in content units.
  float spacing = 0;
  float padding = 0;

  void apply_settings(const nlohmann::ordered_json& settings) override;

  void set_data_source(RecyclingListDataSource* source) { source_ = source; }
  RecyclingListDataSource* data_source() const { return source_; }

  // A view of the template, recycled when one is free; active, under the content.
  GameObject* take_row_view(const GameObject& row_template);
  // Asks the data source again for everything; position 0 shows the top, 1 the bottom.
  void reload(float position_factor = 0);
  // Lets every shown row that is a RecyclableRow redraw itself.
  void refresh_visible_rows();
  // Scrolls so the row's top stands at the top of the view (as far as the list goes).
  void jump_to_row(int row);

  int row_count() const { return static_cast<int>(offsets_.size()); }
  // Shown rows by row index.
  const std::map<int, Ref<GameObject>>& visible_rows() const { return shown_; }
  // Views made so far (shown and free).
  size_t views_made() const { return made_; }

 protected:
  void late_update() override;

 private:
  ScrollRect* scroll() const;
  RectTransform* content() const;
  // The scrolled distance from the top and the view's height, in content units.
  std::pair<float, float> window() const;
  void place(GameObject& view, int row);
  void hide(int row);
  // Shows the rows in the window and recycles the rest.
  void update_rows();

  RecyclingListDataSource* source_ = nullptr;
  std::vector<float> offsets_;  // top of each row from the content's top
  std::vector<float> sizes_;
  std::map<int, Ref<GameObject>> shown_;
  std::map<const GameObject*, std::vector<Ref<GameObject>>> free_;
  std::map<const GameObject*, const GameObject*> template_of_;
  size_t made_ = 0;
};

}  // namespace engine
