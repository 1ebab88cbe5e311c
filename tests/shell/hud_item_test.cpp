/*
 * Checks where HUD items land and how a re-layout runs, in the fixture's headless scene. A test
 * makes its items and then calls start(), because the manager takes the list of items at that
 * moment. After that show_hide() records the wanted visibility, and either refresh_non_animated()
 * places everything within the call or an animated re-layout runs over the following frames, which
 * the tests advance by hand. Layout and Relayout are aliases of one fixture, so they differ in the
 * test report and not in their setup.
 */
#include "shell/hud_item.h"

#include <gtest/gtest.h>

#include "engine/anim/tweens.h"
#include "hud_fixture.h"

namespace Tovu::test {
namespace {

using engine::Vec2;
using Layout = HudScene;
using Relayout = HudScene;

// Each case builds its own HudWorld, so no item of one case reaches the next; hence TEST and not
// TEST_F. The first item of a row sits at a fixed start, and the next is moved on by the width of
// the item before it plus the spacing of 30. In the first case Panel_Coins has the higher priority
// and takes x = 50, and Panel_Life follows at 50 + 80 + 30 = 160 although it comes first in the
// list.
TEST(HudLayout, SlotsOfRowsAndColumns) {
  using Loc = HudItem::AnchorLocation;
  struct ItemSetup {
    HudId id;
    Loc loc;
    bool h, v;
    int priority;
    Vec2 size;
    Vec2 slot;
  };
  struct Case {
    const char* name;
    std::vector<ItemSetup> items;
  };
  // A centred row is spread around x = 0: three items 100 wide with a spacing of 30 stand 130
  // apart, at -130, 0 and 130. A column steps by heights in the same way, so the second Right item
  // is at -65 - (100 + 30) = -195.
  const Case cases[] = {
      {"TopLeft row by priority",
       {{HudId::Panel_Life, Loc::TopLeft, true, false, 5, {100, 60}, {160, -50}},
        {HudId::Panel_Coins, Loc::TopLeft, true, false, 9, {80, 60}, {50, -50}}}},
      {"Top row centred",
       {{HudId::Panel_Targets, Loc::Top, true, false, 3, {100, 60}, {-130, -50}},
        {HudId::Header_Shop, Loc::Top, true, false, 2, {100, 60}, {0, -50}},
        {HudId::Panel_Visit, Loc::Top, true, false, 1, {100, 60}, {130, -50}}}},
      {"single Top item", {{HudId::Panel_Targets, Loc::Top, true, false, 1, {240, 60}, {0, -50}}}},
      {"Right column from the lowest start",
       {{HudId::Player_Tournament, Loc::Right, false, true, 2, {80, 100}, {-50, -65}},
        {HudId::Team_Tournament, Loc::Right, false, true, 1, {80, 100}, {-50, -195}}}},
      {"equal priorities keep the list order",
       {{HudId::Panel_Life, Loc::TopLeft, true, false, 1, {100, 60}, {50, -50}},
        {HudId::Panel_Coins, Loc::TopLeft, true, false, 1, {100, 60}, {180, -50}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HudWorld scene;
    for (const ItemSetup& s : c.items) scene.item(s.id, s.loc, s.h, s.v, s.priority, s.size);
    scene.start();
    for (HudItem* it : scene.items) it->show_hide(true, false);
    HudItem::refresh_non_animated();
    // The scene keeps its items in creation order, so index i means the same item here and in the
    // case, whatever the sorting by priority did.
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(pos(scene.items[i]), c.items[i].slot) << enum_name(c.items[i].id);
      EXPECT_EQ(content(scene.items[i]), (Vec2{0, 0}));
      // The immediate re-layout leaves state alone.
      EXPECT_EQ(scene.items[i]->state, HudItem::State::Closed);
      EXPECT_TRUE(scene.items[i]->game_object().active_self());
    }
  }
}

// The offset is that of the content root below the item. One corner gives different exits by
// direction: at TopLeft a row item leaves upwards by 600 and a column item to the left by 500.
TEST_F(Layout, HiddenOffsets) {
  HudItem* top_left = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  HudItem* top_left_column = item(HudId::Panel_Profile, Loc::TopLeft, false, true, 1);
  HudItem* bottom_right_row = item(HudId::Button_Play, Loc::BottomRight, true, false, 1);
  HudItem* bottom_right_column = item(HudId::Button_AddFriend, Loc::BottomRight, false, true, 1);
  HudItem* custom = item(HudId::Tint, Loc::None, false, false, 0);
  // With Loc::None there is no edge to leave by, so this vector decides: {0, 1} gives the offset
  // {0, -600}. It is set before start(), which parks the hidden items.
  custom->custom_positioning_vector = {0, 1};
  start();
  const std::pair<HudItem*, Vec2> cases[] = {{top_left, {0, 600}},
                                             {top_left_column, {-500, 0}},
                                             {bottom_right_row, {500, -600}},
                                             {bottom_right_column, {0, 0}},
                                             {custom, {0, -600}}};
  for (const auto& [it, offset] : cases) {
    EXPECT_EQ(content(it), offset) << enum_name(it->ID);
    EXPECT_FALSE(it->game_object().active_self());
    EXPECT_FALSE(it->is_touchable());
  }
}

// The blend is 0 at 4:3, 1 at 16:9, linear between them and clamped outside: 1.5 gives (1.5 -
// 1.3333) / (1.7778 - 1.3333) = 0.375, while 1.0 stays at 0 and 2.2 at 1.
TEST_F(Layout, AspectToBlend) {
  const std::pair<float, float> cases[] = {{1.5f, 0.375f}, {4.0f / 3.0f, 0}, {1.0f, 0}, {16.0f / 9.0f, 1}, {2.2f, 1}};
  for (const auto& [aspect, t] : cases) EXPECT_NEAR(HudItem::aspect_to_t(aspect), t, 1e-5f) << aspect;
  // The portrait 540 x 960 screen is 16:9.
  EXPECT_EQ(HudItem::get_spacings().spacing, (Vec2{30, 30}));
}

TEST_F(Layout, ShowHideToTheSameValueRequestsNothing) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  // The item is hidden from the start, so asking for hidden again changes nothing and must not
  // mark the manager for a re-layout.
  life->show_hide(false, true, false);
  EXPECT_FALSE(manager->mdata.needs_refresh);
  life->show_hide(true, true, false);
  EXPECT_TRUE(manager->mdata.needs_refresh);
}

TEST_F(Layout, ASixthItemOfARowIsLeftOutWithAWarning) {
  // All six share priority 1, so the list order decides and Back is the sixth.
  for (HudId id : {HudId::Panel_Life, HudId::Panel_Coins, HudId::Panel_Gems, HudId::Panel_Cash,
                   HudId::Panel_Gems_No_Icon, HudId::Back}) {
    item(id, Loc::TopLeft, true, false, 1, {20, 20});
  }
  start();
  engine::LogCapture log;
  for (HudItem* it : items) it->show_hide(true, false);
  HudItem::refresh_non_animated();
  EXPECT_TRUE(log.contains("[hud] Back left out: the row of TopLeft holds 5 items"));
  // The first grid index picks the anchor (1 is TopLeft), the second the place along the row and
  // the third the place down the column.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->mdata.grids[1][i][0], items[i]);
}

TEST_F(Layout, AnchorOverridesAreAStack) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  engine::LogCapture log;
  HudItem::remove_anchor_override(HudId::Panel_Life);
  EXPECT_TRUE(log.contains("[hud] remove_anchor_override hud_id: Panel_Life"));
  EXPECT_TRUE(manager->mdata.hud_anchor_overrides.empty());
  HudItem::add_anchor_override(HudId::Panel_Life, Loc::Top);
  EXPECT_TRUE(log.contains("[hud]     from: TopLeft to: Top"));
  EXPECT_EQ(life->get_anchor_loc(), Loc::Top);
  HudItem::remove_anchor_override(HudId::Panel_Life);
  EXPECT_EQ(life->get_anchor_loc(), Loc::TopLeft);
  // Going back is itself a pending change: the map keeps TopLeft as the new target instead of
  // dropping the entry.
  EXPECT_EQ(manager->mdata.hud_anchor_overrides.at(HudId::Panel_Life), Loc::TopLeft);
  // The immediate re-layout re-anchors in place and clears the pending map.
  HudItem::add_anchor_override(HudId::Panel_Life, Loc::Top);
  life->show_hide(true, false);
  HudItem::refresh_non_animated();
  EXPECT_EQ(life->cur_anchor_loc, Loc::Top);
  EXPECT_EQ(life->rt->anchor_min(), (Vec2{0.5f, 1}));
  EXPECT_EQ(pos(life), (Vec2{0, -50}));
  EXPECT_TRUE(manager->mdata.hud_anchor_overrides.empty());
}

// A false third argument asks for a debounced re-layout, and a new request restarts the half
// second. The five requests come 0.1 s apart, the last at about 0.4 s asking for visible (i = 4),
// so one re-layout is due near 0.9 s.
TEST_F(Relayout, ABurstGivesOneRelayoutHalfASecondAfterTheLast) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  engine::LogCapture log;
  double last_request = 0;
  for (int i = 0; i < 5; ++i) {
    life->show_hide(i % 2 == 0, true, false);
    last_request = engine.time().unscaled_time();
    frames(6);  // 0.1 s
  }
  double started = -1;
  // The last frames(6) has already used 0.1 s of the wait. If no re-layout starts within 120
  // frames, started stays at -1 and the check below fails.
  for (int i = 0; i < 120 && started < 0; ++i) {
    frames(1);
    if (log.contains("[hud] refresh_internal")) started = engine.time().unscaled_time();
  }
  EXPECT_NEAR(started - last_request, 0.5, 2.5 / 60);
  settle();
  // One more second is longer than the debounce, so a leftover request would show up as a second
  // re-layout.
  frames(60);
  EXPECT_EQ(log.count("[hud] refresh_internal"), 1u);
  EXPECT_TRUE(life->is_visible);
}

TEST_F(Relayout, ImmediateRequestDuringARelayoutIsServedByTheLoop) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  HudItem* coins = item(HudId::Panel_Coins, Loc::TopLeft, true, false, 0);
  start();
  engine::LogCapture log;
  // A true third argument skips the debounce, so the re-layout is already running when the call
  // returns.
  life->show_hide(true, true, true);
  EXPECT_TRUE(HudItem::is_refresh_in_progress());
  EXPECT_EQ(log.count("[hud] refresh_internal"), 1u);
  coins->show_hide(true, true, true);
  EXPECT_EQ(log.count("[hud] refresh_internal"), 1u);
  // is_visible changes when a re-layout takes the request up, so it lags behind the call here.
  EXPECT_FALSE(coins->is_visible);
  for (int i = 0; i < 120 && log.count("[hud] refresh_internal") < 2; ++i) frames(1);
  EXPECT_EQ(log.count("[hud] refresh_internal"), 2u);
  EXPECT_TRUE(coins->is_visible);
  // Served 0.5 s after the loop saw it, once the first one had ended.
  EXPECT_GE(engine.time().unscaled_time(), 0.5);
}

TEST_F(Relayout, InProgressUntilTheExitHasClosedTheItem) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  show({life});
  HudItem::refresh_non_animated();
  bool in_progress_at_hook = false;
  // The closed hook has to run while the re-layout still counts as in progress, so code that waits
  // for the flag to drop finds the hook already called.
  main.call_registry().add_function<void>("hud_Panel_Life_closed", std::function<void(Main&)>([&](Main&) {
                                            in_progress_at_hook = HudItem::is_refresh_in_progress();
                                          }));
  life->show_hide(false, true, true);
  EXPECT_EQ(life->state, HudItem::State::Closing);
  while (HudItem::is_refresh_in_progress()) {
    EXPECT_TRUE(life->game_object().active_self());
    frames(1);
  }
  EXPECT_TRUE(in_progress_at_hook);
  EXPECT_FALSE(life->game_object().active_self());
  EXPECT_EQ(life->state, HudItem::State::Closed);
  EXPECT_EQ(content(life), (Vec2{0, 600}));
}

TEST_F(Relayout, NothingToChangeEndsWithinTheCall) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  show({life});
  HudItem::refresh_non_animated();
  // The item already stands in its slot, so even an immediate refresh has no tween to wait for and
  // must lower the flag before it returns.
  HudItem::refresh(true);
  EXPECT_FALSE(HudItem::is_refresh_in_progress());
  EXPECT_FALSE(engine::tweens::is_tweening(HudItem::TWEEN_ID));
}

// The item leaves at its old anchor, is re-anchored once it is out, and enters at the new one.
// Panel_Life starts behind Panel_Coins at 50 + 80 + 30 = 160 and ends at 50 as the new first item
// of the row.
TEST_F(Relayout, OverrideMovesAnItemOutReanchorsAndBringsItIn) {
  HudItem* coins = item(HudId::Panel_Coins, Loc::TopLeft, true, false, 9, {80, 60});
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 5, {100, 60});
  start();
  show({coins, life});
  HudItem::refresh_non_animated();
  ASSERT_EQ(pos(life), (Vec2{160, -50}));

  HudItem::add_anchor_override(HudId::Panel_Coins, Loc::Top);
  HudItem::refresh(true);
  EXPECT_EQ(coins->state, HudItem::State::Closing);
  // Still anchored at TopLeft while the exit runs; the neighbour closes the gap.
  EXPECT_EQ(coins->cur_anchor_loc, Loc::TopLeft);
  EXPECT_TRUE(engine::tweens::is_tweening(HudItem::TWEEN_ID));
  int frames_to_reanchor = 0;
  while (coins->cur_anchor_loc == Loc::TopLeft && frames_to_reanchor < 120) {
    frames(1);
    ++frames_to_reanchor;
  }
  EXPECT_EQ(coins->cur_anchor_loc, Loc::Top);
  EXPECT_GE(frames_to_reanchor, 20);  // after the 1/3 s exit
  EXPECT_EQ(coins->state, HudItem::State::Opening);
  settle();
  EXPECT_EQ(coins->state, HudItem::State::Opened);
  EXPECT_EQ(pos(coins), (Vec2{0, -50}));
  EXPECT_EQ(content(coins), (Vec2{0, 0}));
  EXPECT_EQ(pos(life), (Vec2{50, -50}));
  EXPECT_TRUE(manager->mdata.hud_anchor_overrides.empty());
}

// Panel_Life belongs to both a row and a column. At first it is the corner, and the column goes on
// at -50 - (80 + 30) = -160. Once Back, 60 high, takes the corner, the column counts both: -50 -
// (60 + 30) - (80 + 30) = -250, while Panel_Life itself stands in the row at 50 + 60 + 30 = 140.
TEST_F(Relayout, ColumnItemStepsPastAMovingCornerItem) {
  HudItem* corner = item(HudId::Panel_Life, Loc::TopLeft, true, true, 5, {100, 80});
  HudItem* column = item(HudId::Panel_Profile, Loc::TopLeft, false, true, 1, {100, 60});
  HudItem* first = item(HudId::Back, Loc::TopLeft, true, false, 9, {60, 60});
  start();
  show({corner, column});
  HudItem::refresh_non_animated();
  EXPECT_EQ(pos(corner), (Vec2{50, -50}));
  EXPECT_EQ(pos(column), (Vec2{50, -160}));
  // A new first row item pushes the corner item along the row. The column now
  // starts with the new corner; the moving item keeps its row tween, and the
  // column item's slot still steps past its height.
  first->show_hide(true, true, true);
  EXPECT_EQ(manager->mdata.grids[1][0][1], corner);
  settle();
  EXPECT_EQ(pos(first), (Vec2{50, -50}));
  EXPECT_EQ(pos(corner), (Vec2{140, -50}));
  EXPECT_EQ(pos(column), (Vec2{50, -50 - 90 - 110}));
}

// Touch follows the request and not the animation: the item can be touched as soon as it starts to
// open and is locked as soon as it starts to close. The refresh hook belongs to the entry and has
// run before the exit begins.
TEST_F(Relayout, HookOrderOfAnEntryAndAnExit) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  start();
  for (const char* step : {"will_open", "refresh", "will_close", "closed"}) record_hook(HudId::Panel_Life, step);
  life->show_hide(true, true, true);
  EXPECT_EQ(hooks, (std::vector<std::string>{"hud_Panel_Life_will_open"}));
  EXPECT_TRUE(life->is_touchable());
  settle();
  life->show_hide(false, true, true);
  EXPECT_FALSE(life->is_touchable());
  settle();
  EXPECT_EQ(hooks, (std::vector<std::string>{"hud_Panel_Life_will_open", "hud_Panel_Life_refresh",
                                             "hud_Panel_Life_will_close", "hud_Panel_Life_closed"}));
}

}  // namespace
}  // namespace Tovu::test
