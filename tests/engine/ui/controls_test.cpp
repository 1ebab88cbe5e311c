/*
 * Drives toggles in a group, a slider and an input field with pointer, key and text events, and
 * compares what their listeners heard with the state the controls report. Each test builds its
 * controls on the fixture's canvas, attaches listeners that append to local lists, and then sends
 * input. Because whole lists are compared, a doubled, missing or misordered notification fails
 * just as a wrong final value does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using ControlsTest = UiScene;

Toggle* toggle(UiScene& s, const char* name, Vec2 at, ToggleGroup* group) {
  UiImage* img = s.image(name, at, {60, 60});
  auto* t = img->game_object().add_component<Toggle>();
  UiImage* check = s.image("Check", at, {30, 30}, &img->game_object());
  // The check lies over the middle of the box, where the tests tap, so it is kept out of hit
  // testing and the box itself takes the touch.
  check->raycast_target = false;
  t->check_graphic = check;
  t->set_group(group);
  return t;
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
  auto* group = canvas->game_object().add_component<ToggleGroup>();
  Toggle* a = toggle(*this, "A", {100, 100}, group);
  Toggle* b = toggle(*this, "B", {200, 100}, group);
  std::vector<std::string> changes;
  a->on_value_changed.add_listener([&](bool on) { changes.push_back(on ? "a on" : "a off"); });
  b->on_value_changed.add_listener([&](bool on) { changes.push_back(on ? "b on" : "b off"); });

  tap({100, 100});
  tap({200, 100});
  tap({200, 100});  // the one that is on stays on
  // The old toggle goes off before the new one reports on, and the third tap adds no entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"a on", "a off", "b on"}));
  EXPECT_FALSE(a->is_on());
  EXPECT_TRUE(b->is_on());
  EXPECT_FALSE(a->check_graphic->enabled());
  EXPECT_TRUE(b->check_graphic->enabled());

  group->allow_switch_off = true;
  // With switching off allowed, the same tap turns B off and adds the fourth entry, "b off".
  tap({200, 100});
  EXPECT_FALSE(group->any_on());
  a->set_is_on(true, false);  // quietly
  // The false argument skips the listeners, so the count stays at 4, yet the group already sees A
  // as on.
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(group->first_on(), a);
}

TEST_F(ControlsTest, SliderFollowsThePointer) {
  RectTransform* track = rect("Slider", {200, 400}, {200, 20});
  track->game_object().add_component<UiImage>();
  auto* slider = track->game_object().add_component<Slider>();
  GameObject* fill = GameObject::create("Fill", &track->transform());
  slider->fill_rect = fill->add_component<RectTransform>();
  slider->min_value = 0;
  slider->max_value = 10;
  slider->whole_numbers = true;
  std::vector<float> values;
  slider->on_value_changed.add_listener([&](float v) { values.push_back(v); });

  // The track is 200 wide around x 200, so it spans 100 to 300: x 150 gives 0.25 * 10 = 2.5, and x
  // 262 gives 8.1, which rounds to 8.
  ui.events().pointer_down(0, screen({150, 400}));  // a quarter along
  ui.events().pointer_move(0, screen({262, 400}));  // 81 %
  ui.events().pointer_move(0, screen({400, 400}));  // past the end
  ui.events().pointer_up(0, screen({400, 400}));
  EXPECT_EQ(values, (std::vector<float>{3, 8, 10}));  // 2.5 rounds to 3 (away from zero)
  EXPECT_FLOAT_EQ(slider->fill_rect->anchor_max().x, 1);
  slider->set_value(5, false);
  EXPECT_FLOAT_EQ(slider->fill_rect->anchor_max().x, 0.5f);
  EXPECT_EQ(values.size(), 3u);
}

TEST_F(ControlsTest, InputFieldTypesThroughTheValidator) {
  UiImage* box = image("Name", {200, 400}, {200, 50});
  auto* field = box->game_object().add_component<InputField>();
  RectTransform* text_rt = rect("Text", box->game_object(), {200, 400}, {190, 40});
  field->text_component = text_rt->game_object().add_component<Text>();
  UiImage* hint = image("Placeholder", {200, 400}, {190, 40}, &box->game_object());
  field->placeholder = hint;
  field->character_limit = 6;
  // Letters only, upper-cased; the halves of characters outside the basic plane
  // are refused one at a time, so an emoji never gets in.
  std::vector<std::string> refused;
  // Returning 0 refuses the unit; another result is inserted in its place.
  field->validator = [&](std::string_view, int, char16_t unit) -> char16_t {
    if (unit >= 'a' && unit <= 'z') return static_cast<char16_t>(unit - 'a' + 'A');
    if ((unit >= 'A' && unit <= 'Z') || unit == 0xE9) return unit;
    refused.push_back(std::to_string(static_cast<int>(unit)));
    return 0;
  };
  std::vector<std::string> ended;
  field->on_end_edit.add_listener([&](const std::string& t) { ended.push_back(t); });

  EventSystem& events = ui.events();
  events.text_input("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(hint->enabled());
  tap({200, 400});
  EXPECT_TRUE(field->is_focused());
  EXPECT_FALSE(hint->enabled());
  events.text_input("ab1\xF0\x9F\x98\x80\xC3\xA9");  // "ab1😀é"
  EXPECT_EQ(field->text(), "AB\xC3\xA9");
  // 49 is the digit 1 and 55357 the first half of the emoji; the second half leaves no entry.
  EXPECT_EQ(refused, (std::vector<std::string>{"49", "55357"}));
  // The caret stands after the last letter, so Left puts it before that letter and Backspace
  // removes the B.
  events.key(UiKey::Left);
  events.key(UiKey::Backspace);
  EXPECT_EQ(field->text(), "A\xC3\xA9");
  EXPECT_EQ(field->caret_position(), 1);
  events.text_input("xyzwvu");  // up to the limit of 6
  // Two characters were there, so four of the six fit, inserted at the caret. The limit counts
  // characters: this text is 6 characters but 7 bytes.
  EXPECT_EQ(field->text(), "AXYZW\xC3\xA9");
  EXPECT_EQ(field->text_component->text(), field->text());

  int backs = 0;
  events.on_back.add_listener([&] { ++backs; });
  events.key(UiKey::Space);  // arrives as typed text; the key itself is taken
  EXPECT_TRUE(field->is_focused());
  events.key(UiKey::Enter);
  EXPECT_FALSE(field->is_focused());
  EXPECT_EQ(ended, (std::vector<std::string>{"AXYZW\xC3\xA9"}));
  events.key(UiKey::Escape);  // the field no longer takes it
  // Exactly one also shows that the keys sent while the field had focus did not count as back.
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace engine::test
