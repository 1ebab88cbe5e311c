/*
 * Builds a complete popup in code, without a template, as a tree of game objects. One helper makes
 * a placed rectangle, and the label and button helpers add their components on top of it. The
 * popup is assembled from the root canvas downwards, because a node needs its parent to exist.
 * Positions and sizes are in the units of the canvas's 540 by 960 reference resolution.
 */
#include "engine/ui/ui_sample.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {

// Creates a child of the parent with the given anchors, size and position. The pivot is left at
// its default, so a caller that needs another one sets it afterwards.
RectTransform* node(const char* name, GameObject& parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 position, Vec2 size) {
  GameObject* g = GameObject::create(name, &parent.transform());
  auto* rt = g->add_component<RectTransform>();
  rt->set_anchors(anchor_min, anchor_max);
  rt->set_size_delta(size);
  rt->set_anchored_position(position);
  return rt;
}

Text* label(GameObject& parent, const char* name, std::string text, int size, Vec2 box, Vec2 position = {}) {
  RectTransform* rt = node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
  auto* t = rt->game_object().add_component<Text>();
  t->set_text(std::move(text));
  t->font_size = size;
  t->align_h = TextAlignH::Center;
  t->align_v = TextAlignV::Middle;
  // The text must not catch the pointer, or it would stand between the pointer and the button or
  // list it lies on.
  t->raycast_target = false;
  return t;
}

Button* button(GameObject& parent, const char* name, const char* sprite, const char* caption, Vec2 position) {
  RectTransform* rt = node(name, parent, {0.5f, 0}, {0.5f, 0}, position, {180, 70});
  auto* img = rt->game_object().add_component<UiImage>();
  img->sprite = sprite;
  auto* b = rt->game_object().add_component<Button>();
  b->target_graphic = img;
  // The caption becomes part of a rich text string, so any tags in it are read as markup.
  Text* t = label(rt->game_object(), "Label", std::string("<b>") + caption + "</b>", 30, {170, 60});
  t->color = Color::white();
  return b;
}

}  // namespace

GameObject* UiSample::build_popup() {
  GameObject* root = GameObject::create("SamplePopup");
  root->add_component<RectTransform>();
  auto* canvas = root->add_component<Canvas>();
  canvas->reference_resolution = {540, 960};
  canvas->match_width_or_height = 0.5f;
  canvas->order_in_layer = 10;
  root->add_component<GraphicRaycaster>();

  // Anchors at opposite corners with no size of its own make this rectangle follow the whole
  // canvas at any screen shape.
  RectTransform* dim = node("Dim", *root, {0, 0}, {1, 1}, {}, {});
  dim->game_object().add_component<UiImage>()->color = {0, 0, 0, 0.55f};

  RectTransform* panel = node("Panel", *root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 680});
  auto* panel_image = panel->game_object().add_component<UiImage>();
  panel_image->sprite = "ui/panel";
  GameObject& p = panel->game_object();

  Text* title = label(p, "Title", "<b>Daily Reward</b>", 44, {420, 60}, {0, 290});
  title->color = {0.85f, 0.42f, 0.1f, 1};
  Text* body = label(p, "Body",
                     "Come back tomorrow for <color=#d08a00><b>250</b></color> <sprite name=\"icons/coin\"> "
                     "and a <size=120%>bonus</size> life <sprite name=\"icons/life\">!",
                     26, {400, 100}, {0, 200});
  body->wrap = true;
  body->color = {0.25f, 0.22f, 0.3f, 1};

  // The list: a masked viewport and a content column taller than it.
  RectTransform* list = node("List", p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {400, 300});
  list->game_object().add_component<UiImage>()->color = {0.1f, 0.12f, 0.2f, 0.6f};
  list->game_object().add_component<RectMask>();
  auto* scroll = list->game_object().add_component<ScrollRect>();
  const int rows = 8;
  const float row_h = 60;
  // Eight rows of 60 make the column 480 high in a viewport of 300, which leaves 180 to scroll.
  RectTransform* content = node("Content", list->game_object(), {0, 1}, {1, 1}, {}, {0, rows * row_h});
  // With the pivot on the top edge the column hangs down from the top of the viewport. The
  // position is set again after the pivot, since it is measured to the pivot.
  content->set_pivot({0.5f, 1});
  content->set_anchored_position({0, 0});
  scroll->content = content;
  static const char* ICONS[] = {"icons/coin", "icons/gem", "icons/life", "icons/star"};
  for (int i = 0; i < rows; ++i) {
    const std::string name = "Row" + std::to_string(i);
    // Each row sits in the middle of its 60 unit slot: row 0 at y -30, row 1 at -90, row 7 at
    // -450. It is 12 narrower than the column and 52 high, which leaves a gap of 8 between rows.
    RectTransform* row =
        node(name.c_str(), content->game_object(), {0, 1}, {1, 1}, {0, -row_h * i - row_h / 2}, {-12, row_h - 8});
    row->game_object().add_component<UiImage>()->color =
        i % 2 ? Color{0.25f, 0.3f, 0.45f, 1} : Color{0.32f, 0.38f, 0.55f, 1};
    // The four icons repeat, so row 4 shows the coin again while its caption reads day 5.
    Text* t = label(row->game_object(), "Text",
                    "<sprite name=\"" + std::string(ICONS[i % 4]) + "\">  Reward day " + std::to_string(i + 1), 24,
                    {360, 48});
    t->align_h = TextAlignH::Left;
  }

  // The centres lie 210 apart and a button is 180 wide, which leaves 30 between the two.
  button(p, "Ok", "ui/button_green", "Collect", {-105, 70});
  button(p, "Cancel", "ui/button_red", "Later", {105, 70});
  return root;
}

}  // namespace engine
