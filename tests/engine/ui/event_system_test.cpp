/*
 * Checks how the event system picks the target of a pointer or key and which handlers then hear
 * about it. The tests stack buttons, canvases, groups and scene objects at known places, send
 * presses, moves and releases, and compare click counters or recorded event names. The recorders
 * write to a log owned by the test, so the order of events across several objects can be compared
 * as one list. Counters run on through a test, which means that an expected number includes the
 * clicks of the steps before it.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/hit_area_2d.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Records the pointer events one object hears.
class Recorder final : public Component,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerClickHandler {
  // No access label follows, yet the tests set log from outside, so the class relies on the macro
  // leaving the access public.
  ENGINE_COMPONENT(Recorder)
  std::vector<std::string>* log = nullptr;
  void on_pointer_down(PointerEventData&) override { add("down"); }
  void on_pointer_up(PointerEventData&) override { add("up"); }
  void on_pointer_enter(PointerEventData&) override { add("enter"); }
  void on_pointer_exit(PointerEventData&) override { add("exit"); }
  void on_pointer_click(PointerEventData&) override { add("click"); }
  // The object's name goes in front so that several recorders can share one log. The log pointer
  // starts null and has to be set before the first event arrives.
  void add(const char* what) { log->push_back(game_object().name() + ":" + what); }
};

// Records drags.
class DragRecorder final : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
  ENGINE_COMPONENT(DragRecorder)
  std::vector<std::string>* log = nullptr;
  void on_begin_drag(PointerEventData&) override { log->push_back("begin"); }
  void on_drag(PointerEventData&) override { log->push_back("drag"); }
  void on_end_drag(PointerEventData&) override { log->push_back("end"); }
};

using EventSystemTest = UiScene;

TEST_F(EventSystemTest, ClickReachesOnlyTheTopMostTarget) {
  int back = 0, front = 0, other_canvas = 0;
  button("Back", {200, 400}, {200, 200}, back);
  button("Front", {220, 420}, {100, 100}, front);  // later sibling: drawn over Back
  // Back spans x 100 to 300 and Front x 170 to 270, so this point lies on both, while x 120 below
  // lies on Back alone.
  tap({230, 430});
  EXPECT_EQ(back, 0);
  EXPECT_EQ(front, 1);
  tap({120, 320});  // only Back is there
  EXPECT_EQ(back, 1);
  EXPECT_EQ(front, 1);

  // A canvas sorted higher covers the first one wherever it has a target.
  Canvas* top = make_canvas("Top", 5);
  ui.layout();
  button("Cover", {220, 420}, {40, 40}, other_canvas, &top->game_object());
  tap({220, 420});
  EXPECT_EQ(other_canvas, 1);
  EXPECT_EQ(front, 1);
  // A graphic that is not a raycast target does not cover anything.
  UiImage* glass = image("Glass", {200, 400}, {400, 800}, &top->game_object());
  glass->raycast_target = false;
  // This point is outside Cover, which ends at x 240, but inside Front and under the glass, so the
  // click has to pass through the glass.
  tap({260, 460});
  EXPECT_EQ(front, 2);
}

TEST_F(EventSystemTest, GroupsAndRaycastersGateClicks) {
  int under = 0, panel = 0;
  button("Under", {200, 400}, {300, 300}, under);
  Canvas* popup = make_canvas("Popup", 1);
  ui.layout();
  // The popup button lies wholly over Under, so the two counters tell which canvas received each
  // tap.
  Button* b = button("PopupButton", {200, 400}, {100, 100}, panel, &popup->game_object());
  auto* group = popup->game_object().add_component<CanvasGroup>();

  tap({200, 400});
  EXPECT_EQ(panel, 1);

  // Not blocking: touches fall through to what lies beneath.
  group->blocks_raycasts = false;
  tap({200, 400});
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(under, 1);
  group->blocks_raycasts = true;

  // Not interactable: the press lands on the button, which ignores it.
  group->interactable = false;
  tap({200, 400});
  EXPECT_EQ(panel, 1);
  // Unlike a group that does not block, one that is not interactable still swallows the touch:
  // Under keeps its count of 1.
  EXPECT_EQ(under, 1);
  // The button's own flag was not changed; the answer takes the group above it into account.
  EXPECT_FALSE(b->is_interactable());
  group->interactable = true;

  // A disabled raycaster takes the whole canvas out of input.
  popup->get_component<GraphicRaycaster>()->set_enabled(false);
  tap({200, 400});
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(under, 2);
  popup->get_component<GraphicRaycaster>()->set_enabled(true);
  tap({200, 400});
  EXPECT_EQ(panel, 2);
}

TEST_F(EventSystemTest, DragThresholdDecidesClickOrDrag) {
  struct Case {
    float threshold;
    float move;
    bool click;
  };
  // The threshold is in pixels, whatever the screen's density.
  const Case cases[] = {{10, 9, true}, {10, 10, false}, {20, 19, true}, {20, 21, false}};
  for (const Case& c : cases) {
    UiScreen s = ui.screen();
    s.density = 2;
    ui.set_screen(s);
    ui.events().drag_threshold = c.threshold;
    std::vector<std::string> drags;
    int clicks = 0;
    GameObject* list = &rect("List", {200, 400}, {300, 300})->game_object();
    list->add_component<UiImage>();
    list->add_component<DragRecorder>()->log = &drags;
    button("Item", {200, 400}, {100, 100}, clicks, list);

    ui.events().pointer_down(0, screen({200, 400}));
    // A single move past the threshold yields both the begin and the first drag event.
    ui.events().pointer_move(0, screen({200, 400 + c.move}));
    ui.events().pointer_up(0, screen({200, 400 + c.move}));
    // The item reaches 50 from its centre and the longest move is 21, so the release is still over
    // it. A missing click is therefore due to the drag, not to leaving the item.
    EXPECT_EQ(clicks, c.click ? 1 : 0) << "threshold " << c.threshold << " move " << c.move;
    // The item has no drag handler: the drag goes on to the list above it.
    const std::vector<std::string> expected =
        c.click ? std::vector<std::string>{} : std::vector<std::string>{"begin", "drag", "end"};
    EXPECT_EQ(drags, expected);
    // Removed at once so that the next case does not stack its list on this one, whose recorder
    // points at a vector that ends with this pass.
    GameObject::destroy_now(list);
  }
}

TEST_F(EventSystemTest, PointerEventsInOrderWithHover) {
  std::vector<std::string> log;
  GameObject* a = &image("A", {100, 100}, {100, 100})->game_object();
  GameObject* b = &image("B", {300, 100}, {100, 100})->game_object();
  a->add_component<Recorder>()->log = &log;
  b->add_component<Recorder>()->log = &log;

  EventSystem& events = ui.events();
  // Moving the mouse without a button held is enough for an enter event.
  events.pointer_move(EventSystem::MOUSE, screen({100, 100}));
  events.pointer_down(EventSystem::MOUSE, screen({100, 100}));
  events.pointer_move(EventSystem::MOUSE, screen({300, 100}));  // beyond the threshold; no drag handler
  // The up event goes to A, where the press began, although the pointer is over B by now.
  events.pointer_up(EventSystem::MOUSE, screen({300, 100}));
  // The release is not over the pressed object: no click.
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:up"}));

  log.clear();
  tap({300, 100});  // a finger (the mouse still hovers B): enters, and exits on release
  // Hover is tracked per pointer: B hears a second enter although the mouse never left it.
  EXPECT_EQ(log, (std::vector<std::string>{"B:enter", "B:down", "B:up", "B:click", "B:exit"}));
}

TEST_F(EventSystemTest, KeysActOnTheSelectionAndEscapeIsBack) {
  int first = 0, second = 0, back = 0;
  Button* a = button("A", {100, 100}, {80, 80}, first);
  button("B", {300, 100}, {80, 80}, second);
  ui.events().on_back.add_listener([&back] { ++back; });

  ui.events().key(UiKey::Enter);  // nothing selected
  EXPECT_EQ(first + second, 0);
  tap({300, 100});  // selects B
  EXPECT_EQ(second, 1);
  ui.events().key(UiKey::Enter);
  ui.events().key(UiKey::Space);
  // One click from the tap, one from Enter and one from Space.
  EXPECT_EQ(second, 3);
  ui.events().set_selected(&a->game_object());
  ui.events().key(UiKey::Space);
  EXPECT_EQ(first, 1);
  ui.events().key(UiKey::Escape);
  // The selected button acts on Enter and Space but leaves Escape to the back event.
  EXPECT_EQ(back, 1);
  tap({200, 700});  // nothing there: the selection is cleared
  EXPECT_EQ(ui.events().selected(), nullptr);
}

TEST_F(EventSystemTest, PointersReachSceneObjectsWithHitAreasBelowTheUi) {
  GameObject* cam = GameObject::create("Camera");
  cam->add_component<Camera>()->orthographic_size = 4;  // 8 units over 800 pixels
  std::vector<std::string> log;
  GameObject* chip = GameObject::create("Chip");
  // The view is 100 pixels per unit, so one unit right of and above the screen centre (200, 400)
  // is (300, 300), with screen y running down.
  chip->transform().set_position({1, 1, 0});  // screen (300, 300)
  chip->add_component<HitArea2D>()->size = {1, 1};
  chip->add_component<Recorder>()->log = &log;
  GameObject* far = GameObject::create("Far");
  // Same x and y as the chip but at another depth. The expected log has no entry from it, so of
  // two stacked hit areas just one hears the pointer.
  far->transform().set_position({1, 1, 5});
  far->add_component<HitArea2D>();
  far->add_component<Recorder>()->log = &log;

  ui.events().pointer_down(1, {300, 300});
  ui.events().pointer_up(1, {300, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"Chip:enter", "Chip:down", "Chip:up", "Chip:click", "Chip:exit"}));
  // A hit area in the scene does not count as UI, even where it takes the pointer.
  EXPECT_FALSE(ui.events().is_pointer_over_ui({300, 300}));

  int blocked = 0;
  button("Over", {300, 500}, {100, 100}, blocked);  // canvas y up: screen (300, 300)
  log.clear();
  ui.events().pointer_down(1, {300, 300});
  ui.events().pointer_up(1, {300, 300});
  // The button now covers the chip, and the UI is served first: the chip hears nothing.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(blocked, 1);
}

TEST_F(EventSystemTest, ButtonListenerTiersAndTapThroughTheRelay) {
  int clicks = 0, bound = 0;
  Button* b = button("B", {200, 400}, {100, 100}, clicks);
  // This listener belongs to the bound tier, apart from those added to on_click. The two counters
  // keep the tiers apart for the rest of the test.
  b->bind_event("on_click", [&bound] { ++bound; });
  std::vector<std::string> relay_log;
  auto* relay = b->game_object().add_component<PointerEventRelay>();
  relay->add(PointerEventType::Down, [&](PointerEventData&) { relay_log.push_back("down"); });
  relay->add(PointerEventType::Up, [&](PointerEventData&) { relay_log.push_back("up"); });

  b->tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(bound, 1);
  // A tap made from code sends the press and the release too, so other handlers on the same object
  // hear them.
  EXPECT_EQ(relay_log, (std::vector<std::string>{"down", "up"}));

  // Clears the run-time tier only: the next tap raises bound to 2 and leaves clicks at 1.
  b->on_click.remove_all_listeners();
  b->tap();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(bound, 2);

  b->set_interactable(false);
  b->tap();
  EXPECT_EQ(bound, 2);

  // A copy (an instantiated template) keeps the bound tier only.
  b->set_interactable(true);
  // Added again so that the copy has a run-time listener to lose; without it, clicks would stay at
  // 1 whatever the copy kept.
  b->on_click.add_listener([&clicks] { ++clicks; });
  GameObject* copy = GameObject::instantiate(b->game_object(), &canvas->transform());
  copy->get_component<Button>()->tap();
  EXPECT_EQ(bound, 3);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
