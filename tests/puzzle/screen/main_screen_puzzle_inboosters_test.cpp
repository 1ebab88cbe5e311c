/*
 * Presses the three in-level booster buttons on a settled board and checks which look each shows,
 * whether it takes presses, and how a press moves the turn between waiting for a tap and waiting
 * for a chip to be picked. The tests build BoosterWorlds with one of each booster, call the press
 * handler directly, and read turn state, looks and stock back from the main object. Where a test
 * changes stock, free uses or tutorial state by hand, it calls the matching refresh before reading
 * the buttons.
 */
#include "puzzle/screen/main_screen_puzzle_inboosters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/datastore.h"
#include "tests/puzzle/board/puzzle_world.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using VI = GameVirtualItem;

// A settled board and a player holding one of each in-level booster.
class BoosterWorld : public Test::PuzzleWorld {
 public:
  explicit BoosterWorld(int32_t level) {
    DatastoreEnv env;
    env.persistent_dir = dir.path();
    env.temporary_cache_dir = dir.path() / "cache";
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main.ds.env() = std::move(env);
    main.ds.data = std::make_shared<Data>();
    for (VI vi : {VI::Inbooster_1, VI::Inbooster_2, VI::Inbooster_3}) main.ds.data->set_vi_amount(vi, 1);
    load({"2 3 4 5", "2 3 4 5", "6 7 6 7"}, {{"level_index", level}});
    // EXPECT is needed here, because the ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(settle());
  }
  // Id and data must both match, and a queued close of the same popup does not count.
  bool queued(PopupID id, const Value& data) {
    const auto& q = main.pv_ns.popup_open_close_queue;
    return std::any_of(q.begin(), q.end(),
                       [&](const auto& r) { return r.should_open && r.popup_id == id && r.data == data; });
  }
  // Members are built before the constructor body runs, so the path already exists when the
  // environment is filled.
  Test::TempDir dir;
};

TEST(InlevelBoosterButtons, UnlockLevelsDecideLookAndPresses) {
  struct Case {
    int32_t level;
    std::array<bool, 3> unlocked;
  };
  // Levels 9 and 10 stand on either side of the first unlock; 13 and 18 add the second and the
  // third button.
  const Case cases[] = {
      {9, {false, false, false}},
      {10, {true, false, false}},
      {13, {true, true, false}},
      {18, {true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    BoosterWorld w(c.level);
    auto& m = w.main;
    ASSERT_EQ(w.state(), TS::Waiting_User_Tap);
    for (int32_t i = 0; i < 3; ++i) {
      const bool on = c.unlocked[static_cast<size_t>(i)];
      EXPECT_EQ(m.spib_ns.interactable[static_cast<size_t>(i)], on) << i;
      EXPECT_EQ(m.spib_ns.looks[static_cast<size_t>(i)],
                on ? "Button_Reset_PreBooster_Present" : "Button_Reset_PreBooster_Locked")
          << i;
      // A locked button does nothing, held booster or not.
      m.on_screen_puzzle_inbooster_clicked_internal(i);
      EXPECT_EQ(w.state(), on ? TS::Waiting_Inbooster_Chip_Selection : TS::Waiting_User_Tap) << i;
      // The second press drops the selection again. Without it the next button's press would
      // cancel this one instead of selecting its own booster.
      if (on) m.on_screen_puzzle_inbooster_clicked_internal(i);
    }
  }
}

TEST(InlevelBoosterButtons, AnotherButtonCancelsTheSelection) {
  BoosterWorld w(18);
  auto& m = w.main;
  m.on_screen_puzzle_inbooster_clicked_internal(0);
  ASSERT_EQ(w.state(), TS::Waiting_Inbooster_Chip_Selection);
  EXPECT_EQ(m.spv_ns.selected_inbooster, 0);
  EXPECT_EQ(m.spib_ns.looks[0], "Button_Reset_PreBooster_Selected");
  m.on_screen_puzzle_inbooster_clicked_internal(1);
  EXPECT_EQ(w.state(), TS::Waiting_User_Tap);
  EXPECT_EQ(m.spv_ns.selected_inbooster, -1) << "button 2 cancelled booster 1 instead of selecting itself";
  EXPECT_EQ(m.spib_ns.looks[0], "Button_Reset_PreBooster_Present");
}

TEST(InlevelBoosterButtons, NoneInStockOpensTheBuyPopupUnlessTheLevelGivesOneFree) {
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    BoosterWorld w(18);
    auto& m = w.main;
    m.ds.data->set_vi_amount(MainScreenPuzzleInboosters::screen_puzzle_inbooster_item(i), 0);
    m.screen_puzzle_ui_prepare_inboosters();
    EXPECT_EQ(m.spib_ns.looks[static_cast<size_t>(i)], "Button_Reset_PreBooster_NotPresent");
    m.on_screen_puzzle_inbooster_clicked_internal(i);
    // The popup's data is the button index plus 3, so buttons 0, 1 and 2 ask for 3, 4 and 5.
    EXPECT_TRUE(w.queued(PopupID::Level_Booster_Buy, Value(i + 3)));
    EXPECT_EQ(w.state(), TS::Waiting_User_Tap);
    // A free use on the level: the free look, and a press selects it.
    BoosterWorld free(18);
    Main& f = free.main;
    f.ds.data->set_vi_amount(MainScreenPuzzleInboosters::screen_puzzle_inbooster_item(i), 0);
    // Free uses count from another offset than the popup data: index plus 6, so 6, 7 and 8.
    f.spv_ns.board.set_timed_free_vi_available(i + 6, true);
    f.screen_puzzle_ui_prepare_inboosters();
    EXPECT_EQ(f.spib_ns.looks[static_cast<size_t>(i)], "Button_Reset_PreBooster_FreePresent");
    f.on_screen_puzzle_inbooster_clicked_internal(i);
    EXPECT_EQ(free.state(), TS::Waiting_Inbooster_Chip_Selection);
  }
}

TEST(InlevelBoosterButtons, ATutorialStepLocksSingleButtonsAndHoldsTheSelection) {
  BoosterWorld w(18);
  auto& m = w.main;
  Tutorial::Step step;
  // True means locked. Level 18 unlocks all three buttons, so the third one going dead can only
  // come from the tutorial step.
  step.puzzle.locking.inboosters = {false, false, true};
  m.mtv_ns.cur_step = step;
  m.mtv_ns.is_executing = true;
  m.screen_puzzle_update_inbooster_state();
  EXPECT_EQ(m.spib_ns.interactable, (std::array<bool, 3>{true, true, false}));
  m.on_screen_puzzle_inbooster_clicked_internal(0);
  ASSERT_EQ(w.state(), TS::Waiting_Inbooster_Chip_Selection);
  // While a tutorial runs a second press does not cancel.
  m.on_screen_puzzle_inbooster_clicked_internal(0);
  EXPECT_EQ(w.state(), TS::Waiting_Inbooster_Chip_Selection);
}

TEST(InlevelBoosterButtons, PressesNeedHudInputAndTheTurnWaitingForATap) {
  BoosterWorld w(18);
  auto& m = w.main;
  m.input_disable(Main::InputStateFor::Hud);
  m.on_screen_puzzle_inbooster_clicked_internal(0);
  EXPECT_EQ(w.state(), TS::Waiting_User_Tap);
  // Hud input is given back first, so that the dead buttons below are down to the turn state
  // alone.
  m.input_enable(Main::InputStateFor::Hud);
  // A turn in progress: the buttons take no presses.
  m.screen_puzzle_set_turn_state(TS::Cascade, false);
  EXPECT_EQ(m.spib_ns.interactable, (std::array<bool, 3>{false, false, false}));
}

TEST(InlevelBoosterButtons, AUsedBoosterComesOutOfThePlayersStock) {
  BoosterWorld w(18);
  auto& m = w.main;
  m.on_screen_puzzle_inbooster_clicked_internal(0);
  ASSERT_TRUE(w.tap(0, 0));
  EXPECT_EQ(m.ds.data->get_vi_amount(VI::Inbooster_1), 0);
  // No refresh is called by the test, so using the booster has to repaint the button itself when
  // the stock goes from 1 to 0.
  EXPECT_EQ(m.spib_ns.looks[0], "Button_Reset_PreBooster_NotPresent");
}

}  // namespace
}  // namespace Tovu
