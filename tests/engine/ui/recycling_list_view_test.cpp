/*
 * Checks that a scrolling list keeps views only for the rows inside its window and reuses them as
 * it moves. The fixture is the list's data source as well: the list asks it for the row count, the
 * sizes and the views, and the fixture draws the views from the list's own pool. Tests change the
 * row count or the scroll position and then compare the range of shown rows.
 */
#include "engine/ui/recycling_list_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A row view that remembers its row and how often the list refreshed it.
class TestRow final : public Component, public RecyclableRow {
  ENGINE_COMPONENT(TestRow)
 public:
  int row = -1;
  int refreshes = 0;
  void refresh_row() override { ++refreshes; }
};

// A 200 x 300 list at the canvas centre over rows 100 high, spaced by 10.
struct ListScene : UiScene, RecyclingListDataSource {
  ListScene() {
    RectTransform* view = rect("List", {200, 400}, {200, 300});
    view->game_object().add_component<RectMask>();
    scroll = view->game_object().add_component<ScrollRect>();
    GameObject* c = GameObject::create("Content", &view->transform());
    content = c->add_component<RectTransform>();
    content->set_anchors({0, 1}, {1, 1});
    // Anchored to the top edge with the pivot there too, the content grows downwards, and rows
    // have negative y.
    content->set_pivot({0.5f, 1});
    content->set_anchored_position({0, 0});
    scroll->content = content;
    list = view->game_object().add_component<RecyclingListView>();
    list->spacing = 10;
    list->set_data_source(this);
    row_template = GameObject::create("Row");
    // The height of 50 differs from the 100 that row_size reports; the spacing checked below
    // follows row_size.
    row_template->add_component<RectTransform>()->set_size_delta({200, 50});
    row_template->add_component<TestRow>();
    // The template is only a pattern to copy. It has no parent, so the destructor has to destroy
    // it.
    row_template->set_active(false);
  }
  ~ListScene() override { GameObject::destroy_now(row_template); }

  int row_count(RecyclingListView&) override { return rows; }
  float row_size(RecyclingListView&, int) override { return 100; }
  GameObject* row_view(RecyclingListView& l, int row) override {
    GameObject* v = l.take_row_view(*row_template);
    // Written on every call, because a reused view still carries the number of its former row.
    v->get_component<TestRow>()->row = row;
    ++asked;
    return v;
  }
  // The shown rows as "first..last" (they must be contiguous).
  std::string shown() const {
    const auto& v = list->visible_rows();
    if (v.empty()) return "none";
    // The map is ordered by row, so counting up from its first key finds gaps.
    int expect = v.begin()->first;
    for (const auto& [row, view] : v) {
      EXPECT_EQ(row, expect++) << "rows not contiguous";
      EXPECT_EQ(view->get_component<TestRow>()->row, row) << "a view shows another row";
      EXPECT_TRUE(view->active_self());
    }
    return std::to_string(v.begin()->first) + ".." + std::to_string(v.rbegin()->first);
  }

  int rows = 40;
  int asked = 0;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  RecyclingListView* list = nullptr;
  GameObject* row_template = nullptr;
};

TEST_F(ListScene, ShowsOnlyTheRowsInTheViewAndReusesTheirViews) {
  list->reload();
  // 40 rows and the 39 gaps between them make 4390; there is no gap after the last row.
  EXPECT_FLOAT_EQ(content->size_delta().y, 40 * 100 + 39 * 10);
  EXPECT_EQ(shown(), "0..2") << "rows at 0, 110 and 220 reach into a 300 high view";

  // Scroll the whole list, a few units per frame.
  for (int i = 1; i <= 100; ++i) {
    // 1 is the top and 0 the end. The travel is 4390 - 300 = 4090, about 41 units per step and
    // less than one row.
    scroll->set_normalized_position({0.5f, 1 - i / 100.0f});
    engine.step_frame(1.0 / 60);
    ASSERT_NE(shown(), "none");
  }
  EXPECT_EQ(shown(), "37..39");
  // At most four rows touch the window at once, for example at offset 90, which leaves one spare
  // view.
  EXPECT_LE(list->views_made(), 5u) << "views are recycled, not made per row";
  EXPECT_EQ(list->visible_rows().rbegin()->second->get_component<RectTransform>()->anchored_position().y, -39 * 110.0f);
}

TEST_F(ListScene, JumpReloadAndRefresh) {
  list->reload();
  list->jump_to_row(10);
  // Row 10 starts at 1100, and row 13 at 1430 lies beyond the window's end at 1400.
  EXPECT_EQ(shown(), "10..12");
  list->jump_to_row(39);
  // Row 39 starts at 4290, but the offset stops at 4090, where row 37 is the first to show.
  EXPECT_EQ(shown(), "37..39") << "the list stops at its end";

  const int before = asked;
  list->refresh_visible_rows();
  EXPECT_EQ(asked, before) << "a refresh redraws the shown views, it does not ask for new ones";
  for (const auto& [row, view] : list->visible_rows()) EXPECT_EQ(view->get_component<TestRow>()->refreshes, 1);

  rows = 2;
  // Two rows are 210 high, so there is nothing to scroll and row 0 shows although row 1 was asked
  // for.
  list->reload(1);
  EXPECT_EQ(shown(), "0..1") << "a list shorter than its view shows everything";
  rows = 0;
  list->reload();
  EXPECT_EQ(shown(), "none");
  // Jumping in an empty list, to a row that does not exist, must leave it empty.
  list->jump_to_row(3);
  EXPECT_EQ(shown(), "none");
}

}  // namespace
}  // namespace engine::test
