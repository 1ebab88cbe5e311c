/*
 * Checks the counters that decide which input areas of the game react. Disabling an area adds one
 * to its counter and enabling subtracts one; the area is on while its counter is zero or less and
 * the global counter allows it. Steps take a bit mask or a single flag, and their result is pushed
 * to the HUD lock and to the raycasters of the canvas areas. The fixture builds those canvases and
 * reads the pushed state back, so that counters and scene can be compared after a step.
 */
#include "shell/main_input.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/main.h"

namespace Tovu {
namespace {

using F = Main::InputStateFor;
using Counters = std::map<F, int32_t>;

// This order is also the order of the canvas entries in applied(), so the literal vectors in the
// tests depend on it.
constexpr std::array<F, 4> CANVASES = {F::Popup_Canvas, F::Episode_Canvas, F::Showroom_Canvas, F::Applaunch_Canvas};

// Each canvas area's reference has a raycaster of its own and one on an inactive
// object below it.
struct Gate : ::testing::Test {
  // Members are constructed before this body runs, so canvas() can already use the engine and the
  // raycaster map.
  Gate() {
    auto& vars = main.main_vars_s;
    vars.popup_raycaster = canvas("Popups");
    vars.episode_raycaster = canvas("Episodes");
    vars.showroom_raycaster = canvas("Showroom");
    vars.applaunch_raycaster = canvas("Applaunch");
  }

  // The nested raycaster sits under an inactive panel, so a search that skips inactive objects
  // would miss it and canvas_on() would report a split. Calling this again with a known name
  // replaces the pair in the map; later checks then read the new canvas.
  engine::GraphicRaycaster* canvas(const char* name) {
    auto* root = engine::GameObject::create(name);
    auto* panel = engine::GameObject::create("Panel", &root->transform());
    panel->set_active(false);
    auto* nested = engine::GameObject::create("Nested", &panel->transform());
    raycasters[name] = {root->add_component<engine::GraphicRaycaster>(),
                        nested->add_component<engine::GraphicRaycaster>()};
    return raycasters[name][0];
  }
  const char* canvas_name(F flag) const {
    switch (flag) {
      case F::Popup_Canvas: return "Popups";
      case F::Episode_Canvas: return "Episodes";
      case F::Showroom_Canvas: return "Showroom";
      // Any flag without a case lands here, so Puzzle or Hud would silently read the launch
      // canvas. Pass canvas flags only.
      default: return "Applaunch";
    }
  }
  // Whether both raycasters of the area's canvas are on (and not split).
  bool canvas_on(F flag) {
    const auto& r = raycasters[canvas_name(flag)];
    // A mismatch is recorded as a failure but does not stop the test; the root's state is returned
    // as the answer.
    EXPECT_EQ(r[0]->enabled(), r[1]->enabled()) << canvas_name(flag);
    return r[0]->enabled();
  }
  // The whole pushed state: the HUD lock and each canvas's raycasters.
  std::vector<bool> applied() {
    // The first element has the opposite sense to the rest: true means the HUD is locked, while
    // true for a canvas means it is on.
    std::vector<bool> state{main.iv_ns.hud_locked};
    for (const F f : CANVASES) state.push_back(canvas_on(f));
    return state;
  }
  // Every area's state agrees with its counters and what was pushed.
  void expect_applied() {
    // Puzzle is left out because it has neither a lock nor a canvas in this fixture to compare
    // with.
    EXPECT_EQ(main.iv_ns.hud_locked, !main.input_is_enabled(F::Hud));
    for (const F f : CANVASES) EXPECT_EQ(canvas_on(f), main.input_is_enabled(f)) << canvas_name(f);
  }

  engine::Engine engine;
  engine::LogCapture log;
  Main main{1, 2};
  std::map<std::string, std::array<engine::GraphicRaycaster*, 2>> raycasters;
};

TEST_F(Gate, StartStateLeavesOnlyTheLaunchCanvasOn) {
  main.input_init_counters();
  // One outstanding disable holds each of these areas off, so a single enable is enough to open
  // it. The launch canvas starts at 0 and is therefore on.
  EXPECT_EQ(main.iv_ns.input_state_counters, (Counters{{F::None, 0},
                                                       {F::Puzzle, 1},
                                                       {F::Hud, 1},
                                                       {F::Popup_Canvas, 1},
                                                       {F::Episode_Canvas, 1},
                                                       {F::Showroom_Canvas, 1},
                                                       {F::Applaunch_Canvas, 0}}));
  EXPECT_EQ(main.iv_ns.all_disabled, 0);
  for (const F f : {F::Puzzle, F::Hud, F::Popup_Canvas, F::Episode_Canvas, F::Showroom_Canvas}) {
    EXPECT_FALSE(main.input_is_enabled(f)) << enum_name(f);
  }
  EXPECT_TRUE(main.input_is_enabled(F::Applaunch_Canvas));
  EXPECT_TRUE(main.iv_ns.hud_locked);
  EXPECT_EQ(applied(), (std::vector<bool>{true, false, false, false, true}));
  // Screens by ScreenID 0 .. 10; the puzzle screen's set-up adds Puzzle later.
  const std::array<int32_t, 11> masks = {10, 10, 10, 2, 18, 10, 2, 2, 10, 18, 18};
  for (size_t i = 0; i < masks.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(main.iv_ns.screen_input_masks[i]), masks[i]) << "screen " << i;
  }
}

TEST_F(Gate, WithoutTheStartStateEveryAreaIsOn) {
  for (const auto& entry : enum_entries<F>()) {
    // at() throws for a missing key, so this also requires that None and the other flags have an
    // entry before any initialisation.
    EXPECT_EQ(main.iv_ns.input_state_counters.at(entry.value), 0);
    EXPECT_TRUE(main.input_is_enabled(entry.value));
  }
}

TEST_F(Gate, PopupModeStepsRestoreEveryCounterAndWhatTheyGate) {
  struct Case {
    const char* name;
    bool start_state;
  };
  // Both cases share one Main, so "fresh" has to run first: the start state would otherwise
  // already be in the counters.
  for (const Case c : {Case{"fresh", false}, Case{"start", true}}) {
    if (c.start_state) main.input_init_counters();
    const Counters before = main.iv_ns.input_state_counters;
    const auto pushed = applied();
    // 6 is binary 110, the two bits of Hud and Popup_Canvas. In the fresh case their counters go
    // from 0 to 1, in the start case from 1 to 2; both areas are off either way.
    main.input_disable(6);
    EXPECT_EQ(main.iv_ns.input_state_counters[F::Hud], before.at(F::Hud) + 1) << c.name;
    EXPECT_EQ(main.iv_ns.input_state_counters[F::Popup_Canvas], before.at(F::Popup_Canvas) + 1) << c.name;
    EXPECT_TRUE(main.iv_ns.hud_locked) << c.name;
    EXPECT_FALSE(canvas_on(F::Popup_Canvas)) << c.name;
    main.input_enable(6);
    EXPECT_EQ(main.iv_ns.input_state_counters, before) << c.name;
    EXPECT_EQ(applied(), pushed) << c.name;
  }
}

TEST_F(Gate, MaskSelectsTheFlagsOfItsBits) {
  struct Case {
    int32_t mask;
    Counters change;
  };
  // The changes are those of input_enable, so they are all -1; a flag not listed must keep its
  // counter. -7 is the bitwise complement of 6 and reaches every area except Hud and Popup_Canvas.
  // None does not move even for -1, and 64 belongs to no flag.
  const Case cases[] = {
      // The complement of popup mode: two's complement bits of -7.
      {-7, {{F::Puzzle, -1}, {F::Episode_Canvas, -1}, {F::Showroom_Canvas, -1}, {F::Applaunch_Canvas, -1}}},
      {6, {{F::Hud, -1}, {F::Popup_Canvas, -1}}},
      {-1,
       {{F::Puzzle, -1},
        {F::Hud, -1},
        {F::Popup_Canvas, -1},
        {F::Episode_Canvas, -1},
        {F::Showroom_Canvas, -1},
        {F::Applaunch_Canvas, -1}}},
      {0, {}},
      {64, {}},
  };
  main.input_init_counters();
  for (const auto& c : cases) {
    const Counters before = main.iv_ns.input_state_counters;
    main.input_enable(c.mask);
    for (const auto& [flag, value] : before) {
      const auto it = c.change.find(flag);
      EXPECT_EQ(main.iv_ns.input_state_counters[flag], value + (it == c.change.end() ? 0 : it->second))
          << "mask " << c.mask << " " << enum_name(flag);
    }
    expect_applied();
    // Disabling with the same mask is the exact inverse, which also returns the counters to the
    // start state for the next case.
    main.input_disable(c.mask);
    EXPECT_EQ(main.iv_ns.input_state_counters, before) << "mask " << c.mask;
  }
}

TEST_F(Gate, CountersHaveNoFloor) {
  main.input_enable_single(F::Hud);
  EXPECT_EQ(main.iv_ns.input_state_counters[F::Hud], -1);
  EXPECT_TRUE(main.input_is_enabled(F::Hud));
  EXPECT_FALSE(main.iv_ns.hud_locked);
  // The counter goes from -1 to 0 here, which still means enabled. The second disable brings it to
  // 1 and locks the HUD.
  main.input_disable_single(F::Hud);
  EXPECT_FALSE(main.iv_ns.hud_locked);
  main.input_disable_single(F::Hud);
  EXPECT_TRUE(main.iv_ns.hud_locked);

  // Two stacked popups each step popup mode on and off once.
  main.input_init_counters();
  // Popup_Canvas goes 1, 0, -1 over the two enables, since mask -7 does not touch it, while
  // Applaunch_Canvas climbs from 0 to 2.
  main.input_enable(6);
  main.input_disable(-7);
  main.input_enable(6);
  main.input_disable(-7);
  EXPECT_EQ(main.iv_ns.input_state_counters[F::Popup_Canvas], -1);
  EXPECT_TRUE(canvas_on(F::Popup_Canvas));
  EXPECT_FALSE(canvas_on(F::Applaunch_Canvas));
  main.input_disable(6);
  main.input_enable(-7);
  main.input_disable(6);
  main.input_enable(-7);
  // Two disables bring -1 back to 1. With a floor at 0 the sequence would be 1, 0, 0, 1, 2, and
  // one later enable would no longer open the popups.
  EXPECT_EQ(main.iv_ns.input_state_counters[F::Popup_Canvas], 1);
  expect_applied();
}

TEST_F(Gate, GlobalDisableSwitchesEverythingOffAndBackToThePerFlagState) {
  main.input_init_counters();
  // These two steps leave Hud as the one area still held off, so the saved state is a mix and a
  // blanket "all on" or "all off" after the global enable would be noticed.
  main.input_enable(-7);
  main.input_enable_single(F::Popup_Canvas);
  const Counters before = main.iv_ns.input_state_counters;
  const auto pushed = applied();
  main.input_disable_all();
  EXPECT_EQ(main.iv_ns.all_disabled, 1);
  for (const auto& entry : enum_entries<F>()) EXPECT_FALSE(main.input_is_enabled(entry.value)) << entry.name;
  EXPECT_EQ(applied(), (std::vector<bool>{true, false, false, false, false}));
  // The global switch has its own counter and leaves the counters of the areas alone; that is how
  // the earlier state can come back.
  EXPECT_EQ(main.iv_ns.input_state_counters, before);
  main.input_enable_all();
  EXPECT_EQ(main.iv_ns.all_disabled, 0);
  EXPECT_EQ(applied(), pushed);
  expect_applied();
}

TEST_F(Gate, AppliesToRaycastersSetAfterTheStep) {
  main.input_disable_single(F::Showroom_Canvas);
  // A canvas the scene hands over later follows at the next step of its area.
  main.main_vars_s.showroom_raycaster = canvas("Showroom");
  // A new canvas starts with its raycasters on, although the area's counter is 1. Setting the
  // reference pushes nothing by itself.
  EXPECT_TRUE(canvas_on(F::Showroom_Canvas));
  // Pushes the current state to the canvas without changing the counter.
  main.input_apply_current(F::Showroom_Canvas);
  EXPECT_FALSE(canvas_on(F::Showroom_Canvas));
  main.main_vars_s.showroom_raycaster.reset();
  main.input_enable_single(F::Showroom_Canvas);  // nothing to switch: no failure
  EXPECT_TRUE(main.input_is_enabled(F::Showroom_Canvas));
}

TEST_F(Gate, DebugDumpListsEveryFlagButNone) {
  main.input_init_counters();
  // Hud starts at 1, so two enables take it to -1 and the dump shows a negative counter.
  main.input_enable_single(F::Hud);
  main.input_enable_single(F::Hud);
  log.clear();
  main.input_debug_info();
  std::vector<std::string> lines;
  for (const auto& line : log.lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"[input] =============", "[input] Global Enabled: YES (0)",
                                             "    [input] Puzzle: NO (1)", "    [input] Hud: YES (-1)",
                                             "    [input] Popup_Canvas: NO (1)", "    [input] Episode_Canvas: NO (1)",
                                             "    [input] Showroom_Canvas: NO (1)",
                                             "    [input] Applaunch_Canvas: YES (0)", "[input] ============="}));
  main.input_disable_all();
  main.input_disable_all();
  log.clear();
  main.input_debug_info();
  // Nine lines are a rule, the global line, six flags and a closing rule. The assertion guards the
  // indexing below.
  ASSERT_EQ(log.lines().size(), 9u);
  EXPECT_EQ(log.lines()[1].text, "[input] Global Enabled: NO (2)");
  // The yes or no is the effective answer, including the global counter, while the number is the
  // area's own. Hud is therefore NO with -1.
  EXPECT_EQ(log.lines()[3].text, "    [input] Hud: NO (-1)");
  EXPECT_EQ(log.lines()[7].text, "    [input] Applaunch_Canvas: NO (0)");
}

TEST_F(Gate, StateAsJson) {
  main.input_init_counters();
  main.input_disable_all();
  // Unlike the debug dump, the JSON state includes None. Comparing parsed values keeps the layout
  // of this text out of the check.
  EXPECT_EQ(main.input_state_json(), Value::parse(R"({"all_disabled": 1,
    "input_state_counters": {"None": 0, "Puzzle": 1, "Hud": 1, "Popup_Canvas": 1, "Episode_Canvas": 1,
                             "Showroom_Canvas": 1, "Applaunch_Canvas": 0},
    "hud_locked": true})"));
}

}  // namespace
}  // namespace Tovu
