/*
 * Checks what works on top of single HUD items: groups that set the visibility of all items at
 * once, the locks that decide touch, the notification badges with their poll, and the choice of
 * tabs. ThreeItems and BadgeItem make their items and call start() in the constructor, so their
 * tests begin with a running manager. Results of non-animated calls are read at once, while for
 * re-layouts and badge clips the tests advance the frames by hand. The two tab tests need no
 * manager.
 */
#include "shell/hud_visible_group.h"

#include <gtest/gtest.h>

#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "hud_fixture.h"
#include "shell/bottom_hud_helpers.h"

namespace Tovu::test {
namespace {

using engine::Vec2;
using Groups = HudScene;
using Locks = HudScene;
using Badges = HudScene;

// Takes the lists by value and moves them in; the fields not set here, such as the lock lists,
// keep their defaults.
HudVisibleGroupData group_of(HudVisibleGroupData::InitialState state, std::vector<HudId> visible,
                             std::vector<HudId> hidden) {
  HudVisibleGroupData g;
  g.initial_state = state;
  g.visible = std::move(visible);
  g.hidden = std::move(hidden);
  return g;
}

// The order in the constructor matters: start() hands over the items made so far, so an item added
// after it would be missing from the manager's list.
struct ThreeItems : HudScene {
  ThreeItems() {
    life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 2);
    tint = item(HudId::Tint, Loc::None, false, false, 0);
    play = item(HudId::Button_Play, Loc::BottomRight, true, false, 1);
    start();
  }
  // Reads is_visible, the state a re-layout has applied, and not target_visible, the request. The
  // order is life, tint, play.
  std::vector<bool> shown() const { return {life->is_visible, tint->is_visible, play->is_visible}; }
  HudItem* life;
  HudItem* tint;
  HudItem* play;
};

using GroupApply = ThreeItems;

// A group puts the items in its initial state except for those in the opposite list: AllHidden
// with Tint in visible shows Tint alone, and AllVisible with Panel_Life in hidden shows the other
// two. The third case names Tint in hidden under AllHidden, which adds nothing. The cases share
// one scene, so each also has to undo the one before.
TEST_F(GroupApply, InitialStateAndExceptions) {
  struct Case {
    HudVisibleGroupData group;
    std::vector<bool> shown;
  };
  // HudId::Panel_Stars_OBSOLETE has no item here: skipped.
  const Case cases[] = {
      {group_of(HudVisibleGroupData::InitialState::AllHidden, {HudId::Tint, HudId::Panel_Stars_OBSOLETE}, {}),
       {false, true, false}},
      {group_of(HudVisibleGroupData::InitialState::AllVisible, {}, {HudId::Panel_Life}), {false, true, true}},
      {group_of(HudVisibleGroupData::InitialState::AllHidden, {}, {HudId::Tint}), {false, false, false}},
  };
  for (const Case& c : cases) {
    HudItem::apply_hvgd(c.group, false);
    EXPECT_EQ(shown(), c.shown);
  }
  // Animated: the re-layout starts within the call.
  HudItem::apply_hvgd(cases[0].group, true);
  // The third case left Tint hidden, so applying the first group again has something to open.
  EXPECT_TRUE(HudItem::is_refresh_in_progress());
  EXPECT_EQ(tint->state, HudItem::State::Opening);
  settle();
  EXPECT_EQ(shown(), cases[0].shown);
}

TEST_F(GroupApply, SuppressedGroupsAreDropped) {
  engine::LogCapture log;
  HudItem::suppress_apply_hvgd_requests();
  EXPECT_TRUE(HudItem::is_apply_hvgd_requests_suppressed());
  // A suppressed group is dropped and not stored: neither the applied nor the target visibility
  // changes.
  HudItem::apply_hvgd(group_of(HudVisibleGroupData::InitialState::AllVisible, {}, {}), true);
  EXPECT_TRUE(log.contains("apply_hvgd"));
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(life->target_visible);
  HudItem::allow_apply_hvgd_requests();
  HudItem::allow_apply_hvgd_requests();  // unbalanced
  EXPECT_TRUE(log.contains("[hud] allow_apply_hvgd_requests without a matching suppress"));
  EXPECT_FALSE(HudItem::is_apply_hvgd_requests_suppressed());
  HudItem::apply_hvgd(group_of(HudVisibleGroupData::InitialState::AllVisible, {}, {}), false);
  EXPECT_FALSE(life->target_visible);
}

// The second group asks for an immediate layout while the first is still animating. Its targets
// change within the call, but is_visible follows in a later re-layout, after the first has ended
// and the half second has passed. The 120 frames (2 s) leave room for both.
TEST_F(GroupApply, NonAnimatedDuringAnAnimatedRelayoutWaitsForTheDebounce) {
  HudItem::apply_hvgd(group_of(HudVisibleGroupData::InitialState::AllHidden, {HudId::Panel_Life}, {}), true);
  ASSERT_TRUE(HudItem::is_refresh_in_progress());
  HudItem::apply_hvgd(group_of(HudVisibleGroupData::InitialState::AllHidden, {HudId::Button_Play}, {}), false);
  // Flags changed, the immediate re-layout skipped.
  EXPECT_FALSE(life->target_visible);
  EXPECT_TRUE(play->target_visible);
  EXPECT_FALSE(play->is_visible);
  for (int i = 0; i < 120 && !play->is_visible; ++i) frames(1);
  EXPECT_TRUE(play->is_visible);
  settle();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

using LockSources = ThreeItems;

// An item can be touched when none of four sources locks it: its own hiding, lock layer 0, lock
// layer 1 and the global lock. Releasing one source brings back what the others say, so
// Button_Play returns after layer 1 and again after the global lock, while Panel_Life stays locked
// by layer 0.
TEST_F(LockSources, FourSourcesCombine) {
  HudItem::apply_hvgd(group_of(HudVisibleGroupData::InitialState::AllVisible, {}, {HudId::Tint}), false);
  auto touchable = [this] {
    return std::vector<bool>{life->is_touchable(), tint->is_touchable(), play->is_touchable()};
  };
  EXPECT_EQ(touchable(), (std::vector<bool>{true, false, true}));  // the hidden tint locks itself

  HudVisibleGroupData layer0;
  layer0.initial_lock_state = HudVisibleGroupData::InitialLockState::AllLocked;
  // Tint is listed here and still can't be touched, since a layer does not lift the lock an item
  // has for being hidden.
  layer0.unlock = {HudId::Button_Play, HudId::Tint};
  HudItem::apply_lock_state(layer0, 0);
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, true}));

  HudVisibleGroupData layer1;
  layer1.initial_lock_state = HudVisibleGroupData::InitialLockState::AllLocked;
  HudItem::apply_lock_state(layer1, 1);
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, false}));

  engine::LogCapture log;
  // Unlocks layer 1 alone; the state of layer 0 must survive it.
  HudItem::lock_unlock_all(false, 1);
  EXPECT_TRUE(log.contains("lock_unlock_all False"));
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, true}));

  HudItem::global_lock_unlock(true);
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, false}));
  HudItem::global_lock_unlock(false);
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, true}));

  HudVisibleGroupData open;
  open.initial_lock_state = HudVisibleGroupData::InitialLockState::AllUnlocked;
  open._lock = {HudId::Panel_Life};
  // Applying a group to layer 0 again replaces its earlier state: the layer is now open and _lock
  // closes Panel_Life as the exception. The result is the same as before, reached the other way
  // round.
  HudItem::apply_lock_state(open, 0);
  EXPECT_EQ(touchable(), (std::vector<bool>{false, false, true}));
}

TEST_F(Locks, AGlobalLockAskedBeforeTheHudExistsHolds) {
  HudItem* life = item(HudId::Panel_Life, Loc::TopLeft, true, false, 1);
  // There is no manager yet, so the lock has to be remembered until start() and then hold for an
  // item shown later.
  HudItem::global_lock_unlock(true);
  start();
  life->show_hide(true, false);
  HudItem::refresh_non_animated();
  EXPECT_FALSE(life->is_touchable());
  HudItem::global_lock_unlock(false);
  EXPECT_TRUE(life->is_touchable());
}

// badge() comes after item(), because it hangs the badge under the item's first child. The item is
// then shown and laid out, so its object is active when the clips play.
struct BadgeItem : HudScene {
  BadgeItem() {
    tasks = item(HudId::Button_EpisodeTasks, Loc::BottomLeft, true, false, 1);
    badge(*tasks);
    start();
    tasks->show_hide(true, false);
    HudItem::refresh_non_animated();
    anim = tasks->notification_entry_list[0].notification_anim.get();
    b = &anim->game_object();
  }
  // The badge's own image stands for on and off; badge() creates it disabled.
  bool image_on() const { return b->get_component<engine::UiImage>()->enabled(); }
  std::string text() const { return b->find_child("Text")->get_component<engine::Text>()->text(); }
  // Gives up after 120 frames (2 s), so a clip that doesn't end can't hang the test.
  void finish_clip() {
    for (int i = 0; i < 120 && anim->is_playing(); ++i) frames(1);
  }
  HudItem* tasks;
  engine::ClipPlayer* anim;
  engine::GameObject* b;
};

using BadgeShow = BadgeItem;

// The count picks clip and text: 7 plays the Big clips and writes 7, while -1 plays the plain
// clips and leaves the text empty. The rows run in order on one badge, so each show is followed by
// its hide, and finish_clip() has to come between them because a request during a clip is dropped.
TEST_F(BadgeShow, ClipsTextAndColours) {
  const auto red = HudItem::NotificationColor::Red;
  const auto green = HudItem::NotificationColor::Green;
  struct Case {
    bool show;
    int count;
    const char* clip;
    const char* text;
  };
  const Case cases[] = {{true, 7, "Notification_Open_Big", "7"},
                        {false, 7, "Notification_Close_Big", "7"},
                        {true, -1, "Notification_Open", ""},
                        {false, -1, "Notification_Close", ""}};
  for (const Case& c : cases) {
    HudItem::show_hide_notification(HudId::Button_EpisodeTasks, c.show, 0, c.count, red);
    EXPECT_EQ(image_on(), c.show) << c.clip;
    EXPECT_TRUE(anim->is_playing(c.clip)) << c.clip;
    EXPECT_EQ(text(), c.text) << c.clip;
    finish_clip();
  }
  // Already on: only the colour changes.
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, true, 0, 3, red);
  finish_clip();
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, true, 0, 9, green);
  EXPECT_FALSE(anim->is_playing());
  // The badge was on with 3, so the call with 9 plays no clip and leaves the text as it was.
  EXPECT_EQ(text(), "3");
  EXPECT_FALSE(b->find_child("IconRed")->active_self());
  EXPECT_TRUE(b->find_child("IconGreen")->active_self());
  // A missing sub id is ignored.
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, false, 4, -1, red);
  EXPECT_TRUE(image_on());
}

// A hide that arrives during the opening clip is lost and not queued, so the badge ends up open at
// scale 1. Hiding the item itself is different: it switches the badge off without waiting for a
// clip.
TEST_F(BadgeShow, RequestsDuringTheClipAreDroppedAndDeactivationClears) {
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, true, 0, 2, HudItem::NotificationColor::Red);
  ASSERT_TRUE(anim->is_playing());
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, false, 0, 2, HudItem::NotificationColor::Red);
  EXPECT_TRUE(image_on());
  finish_clip();
  EXPECT_EQ(b->transform().local_scale().x, 1);
  tasks->show_hide(false, false);
  HudItem::refresh_non_animated();
  EXPECT_FALSE(image_on());
  EXPECT_EQ(b->transform().local_scale().x, 0);  // the end of Notification_Close
}

TEST_F(BadgeShow, PollCallsRefreshOfOpenedItemsOnly) {
  int refreshes = 0;
  main.call_registry().replace_function<void>("hud_Button_EpisodeTasks_refresh",
                                              std::function<void(Main&)>([&](Main&) { ++refreshes; }));
  // refresh_non_animated() leaves the state at Closed and the poll asks for Opened, so the state
  // is set by hand.
  tasks->state = HudItem::State::Opened;
  frames(32);
  EXPECT_EQ(refreshes, 1);
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  ScreenID active = ScreenID::Episode_Main;
  bool switching = false;
  // The callbacks refer to locals of this test; HudWorld's destructor empties HudItem::screens, so
  // they don't reach the next test.
  HudItem::screens.active_screen_id = [&] { return active; };
  HudItem::screens.is_screen_switching = [&] { return switching; };
  // Each entry breaks one condition of the poll. The loop restores the good state first, so a
  // count of 0 can be put down to that one condition.
  const Case quiet[] = {
      {"launch screen", [&] { active = ScreenID::Applaunch; }},
      {"screen switch", [&] { switching = true; }},
      {"badge clip playing",
       [&] {
         HudItem::show_hide_notification(HudId::Button_EpisodeTasks, true, 0, -1, HudItem::NotificationColor::Red);
       }},
      {"not opened", [&] { tasks->state = HudItem::State::Opening; }},
      {"not active", [&] { tasks->is_active = false; }},
  };
  for (const Case& c : quiet) {
    active = ScreenID::Episode_Main;
    switching = false;
    tasks->state = HudItem::State::Opened;
    tasks->is_active = true;
    // A clip left from the badge case would silence the poll by itself in the cases after it.
    anim->stop();
    frames(31);
    refreshes = 0;
    c.set();
    // Long clips would end within the wait; a short wait still covers one poll.
    frames(2);
    EXPECT_EQ(refreshes, 0) << c.name;
  }
}

// The next screen decides if it belongs to a tab: Episode_Main gives 0 even while
// Episode_Design_Select is active. With None as the next screen the active one counts, so
// Episode_Style_Select gives 2. The value -1 means that the helper has no tab for the screen.
TEST(BottomHudHelpers, TabsForTheScreens) {
  using S = ScreenID;
  struct Case {
    S next, active;
    int episode, showroom;
  };
  const Case cases[] = {{S::Episode_Main, S::Episode_Design_Select, 0, -1},
                        {S::Episode_Design, S::None, 1, -1},
                        {S::Puzzle, S::Episode_Design_Select, 1, -1},
                        {S::Episode_Style, S::None, 2, -1},
                        {S::None, S::Episode_Style_Select, 2, -1},
                        {S::Showroom, S::None, -1, 0},
                        {S::Showroom_Room_Edit, S::None, -1, 1},
                        {S::Showroom_Table_Edit, S::None, -1, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Episode_BottomHud_Helper::tab_for(c.next, c.active), c.episode);
    EXPECT_EQ(Showroom_BottomHud_Helper::tab_for(c.next), c.showroom);
  }
}

// select() returns true when it has switched a tab. The tab already on, index 7 among three tabs
// and a tab that is not interactable all give false.
TEST_F(Groups, SelectSwitchesATabOnceAndSkipsLockedOnes) {
  engine::GameObject* g = engine::GameObject::create("Tabs", &canvas->transform());
  auto* group = g->add_component<engine::ToggleGroup>();
  std::vector<engine::Toggle*> tabs;
  int changes = 0;
  for (int i = 0; i < 3; ++i) {
    auto* t = engine::GameObject::create("Tab" + std::to_string(i), &g->transform())->add_component<engine::Toggle>();
    t->set_group(group);
    // Counts switching on and not off, so a change of tab adds 1 and not 2.
    t->on_value_changed.add_listener([&changes](bool on) { changes += on ? 1 : 0; });
    tabs.push_back(t);
  }
  EXPECT_TRUE(select(*group, 1));
  EXPECT_TRUE(tabs[1]->is_on());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(select(*group, 1));
  EXPECT_FALSE(select(*group, 7));
  tabs[2]->set_interactable(false);
  EXPECT_FALSE(select(*group, 2));
  // With false as the last argument the listeners are not called, so changes stays at 1, but the
  // group still turns the old tab off.
  EXPECT_TRUE(select(*group, 0, false));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(tabs[0]->is_on());
  EXPECT_FALSE(tabs[1]->is_on());
}

}  // namespace
}  // namespace Tovu::test
