// The popup priority engine on a hand-advanced clock with recording handlers
// registered by the test, popups simulated through the popup manager's stack, and the
// input counter compared around every walk; and the two shipped lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/util_calls.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "game/priority_stand_ins.h"
#include "tests/support/temp_dir.h"

namespace Tovu::test {

namespace {

using Result = MainPopupPriority::PopupPriorityCompleteResult;

// One item's handlers; an empty function is a handler the item does not have.
struct Handlers {
  // Preferred by the due check and by the look-ahead after a shown item; the walk itself still
  // asks should_show before it shows anything.
  std::function<bool()> should_show_check;
  // An active item without this handler is not due and is warned about once.
  std::function<bool()> should_show;
  std::function<void()> show;
  // Polled while the item is up. Without it the engine waits for the popup stack to empty instead.
  std::function<Result()> is_complete;
};

// Fixture that runs the priority loop on a small Main without HUD or screens. Tests register
// handlers under the names the engine derives from item ids, start the loop on a list written in
// the test and step frames by hand. Handlers note their calls in record, popups are entries pushed
// on the manager's stack, and the input counter is compared with baseline.
struct Priority : ::testing::Test {
  Priority() {
    engine.files().set_resources_dir("data");
    engine.files().set_persistent_dir(dir.path());
    main.mhub_init_once();
    // The walks need a meta screen. On another one, such as Puzzle, popup_priority_condition() is
    // false and nothing would be shown.
    main.pv_ns.active_screen_id = ScreenID::Episode_Main;
  }

  // Registers the handlers as priority_<id>_<step>. The engine lowercases list ids when it builds
  // these names, so id must be given in lower case even when the list says "A".
  void handlers(const std::string& id, Handlers h) {
    auto& calls = main.call_registry();
    const std::string base = "priority_" + id + "_";
    auto add_bool = [&](const std::string& step, std::function<bool()> fn) {
      // A missing handler stays unregistered instead of answering false, which is what lets tests
      // reach the engine's behaviour for absent handlers.
      if (!fn) return;
      // id, step and fn are captured by value because the registered function outlives this call.
      calls.add_function<bool>(base + step, std::function<bool(Main&)>([this, id, step, fn](Main&) {
                                 // Noted before the handler runs, so a handler that throws still
                                 // leaves its entry.
                                 record.push_back(id + "." + step);
                                 return fn();
                               }));
    };
    add_bool("should_show_check", h.should_show_check);
    add_bool("should_show", h.should_show);
    if (h.show) {
      calls.add_function<void>(base + "show", std::function<void(Main&)>([this, id, fn = h.show](Main&) {
                                 record.push_back(id + ".show");
                                 fn();
                               }));
    }
    if (h.is_complete) {
      calls.add_function<Result>(base + "is_complete",
                                 std::function<Result(Main&)>([this, id, fn = h.is_complete](Main&) {
                                   record.push_back(id + ".is_complete");
                                   return fn();
                                 }));
    }
  }

  // An item due until it has been shown once, whose popup is "open" from its show
  // until the test closes it (close(id)).
  void once(const std::string& id) {
    // Reading a map entry that does not exist creates it as false, so an item is due and closed
    // until its show runs, with no setup needed.
    handlers(id, {{},
                  [this, id] { return !shown_once[id]; },
                  [this, id] {
                    shown_once[id] = true;
                    open[id] = true;
                  },
                  [this, id] { return open[id] ? Result::NotCompleted : Result::Closed; }});
  }
  // Only changes what is_complete answers; the engine notices at its next poll, so run a frame
  // before checking the effect.
  void close(const std::string& id) { open[id] = false; }

  // Loads the list and starts the loop. The coroutine runs up to its first wait inside start(), so
  // the first item may already be shown when this returns, before any frame. State that the first
  // pass should see must therefore be set beforehand.
  void start(const std::string& list) {
    ASSERT_TRUE(main.popup_priority_load(list));
    // Taken before the loop starts, because the first walk can change the counter straight away.
    baseline = main.iv_ns.all_disabled;
    main.ppv_ns.loop = engine.scheduler().start(main.popup_priority_co(), &main, "popup_priority_co");
  }
  void frames(int n) { engine.run_frames(n, 1.0 / 60.0); }
  // Walks are counted by their start message, over the whole captured log; changing that text in
  // the engine breaks these counts.
  int walks() const { return static_cast<int>(log.count("popup_priority_processor_co started")); }
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(record.begin(), record.end(), entry));
  }
  // Matches the step with its leading dot at the end of the entry, so "should_show" picks
  // a.should_show and leaves out a.should_show_check.
  std::vector<std::string> only(const std::string& step) const {
    std::vector<std::string> out;
    for (const auto& r : record) {
      if (r.ends_with("." + step)) out.push_back(r);
    }
    return out;
  }

  engine::LogCapture log;
  engine::Engine engine;
  Tovu::Test::TempDir dir;
  Main main{1, 2};
  std::vector<std::string> record;
  std::map<std::string, bool> shown_once;
  std::map<std::string, bool> open;
  int32_t baseline = 0;
};

}  // namespace

// B may only show as the first item of a walk. A comes first in walk one, so B is passed over
// there and opens walk two once A has closed. The shown list keeps the ids as spelled in the list,
// although the handlers are registered in lower case.
TEST_F(Priority, PostponedItemWaitsForALaterWalk) {
  once("a");
  once("b");
  start(R"([{"id": "A", "is_active": true}, {"id": "B", "is_active": true, "postpone_if_not_first": true}])");
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"A"}));
  close("a");
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(walks(), 2);
  close("b");
  frames(5);
  EXPECT_FALSE(main.ppv_ns.walking);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
}

// a is shown but does not count as a predecessor, so b still passes as first. The same two items
// take two walks without that flag and one walk with it.
TEST_F(Priority, ItemThatDoesNotAffectPostponeLetsAPostponedItemIntoTheSameWalk) {
  once("a");
  once("b");
  start(R"([{"id": "a", "is_active": true, "do_not_affect_postpone_behaviour": true},
            {"id": "b", "is_active": true, "postpone_if_not_first": true}])");
  frames(2);
  close("a");
  frames(2);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
  close("b");
  frames(2);
  EXPECT_EQ(walks(), 1);
}

TEST_F(Priority, LeavingTheMetaScreensEndsTheWalkAtTheNextItemWithInputBalanced) {
  once("a");
  once("b");
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true}])");
  frames(2);
  ASSERT_TRUE(main.ppv_ns.walking);
  // The engine holds input off between items and gives it back while a popup waits for the player,
  // so the counter is at baseline here although the walk is running.
  EXPECT_EQ(main.iv_ns.all_disabled, baseline) << "input is on while the popup runs";
  // The screen changes while a is still open. The condition is tested again only when the walk
  // moves on to b, which is why a stays in the shown list and b never gets its show.
  main.pv_ns.active_screen_id = ScreenID::Puzzle;
  close("a");
  frames(5);
  // The message prints the reward flag; False shows that the break came from something else, here
  // the screen.
  EXPECT_TRUE(log.contains("[popup-priority] popup_priority_condition break! grv_ns.in_progress: False"));
  EXPECT_FALSE(main.ppv_ns.walking);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a"}));
  EXPECT_EQ(count("b.show"), 0);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
  // A walk that breaks off has to lower this counter just as one that ends normally, or it would
  // stay raised with nothing left to lower it.
  EXPECT_EQ(main.grv_ns.after_hvgd_enabled, 0);
  // Back on a meta screen the next pass shows the rest.
  main.pv_ns.active_screen_id = ScreenID::Episode_Design;
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
}

// The disable calls nest: after two of them one enable leaves the counter at 1 and the engine
// still held. This is checked before the first pass and again after a walk has ended.
TEST_F(Priority, DisabledCounterAtTwoThenOneStaysSilent) {
  once("a");
  once("b");
  // Held at start-up: the loop waits before its first pass.
  main.popup_priority_disable();
  main.popup_priority_disable();
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true, "postpone_if_not_first": true}])");
  frames(5);
  main.popup_priority_enable();
  frames(5);
  EXPECT_EQ(main.ppv_ns.disabled_counter, 1);
  EXPECT_TRUE(record.empty());
  main.popup_priority_enable();
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a"}));
  // Held between walks: every pass stays silent.
  main.popup_priority_disable();
  main.popup_priority_disable();
  close("a");
  frames(5);
  main.popup_priority_enable();
  // Closing a let the running walk finish and left polls in the record. Clearing it means that
  // entries found after the next five frames could only come from a pass made while held.
  record.clear();
  frames(5);
  EXPECT_TRUE(record.empty());
  main.popup_priority_enable();
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Priority, NothingDueAppliesTheScreensHudGroupOnThePassAfterFocus) {
  // The item exists but is not due, so passes find nothing to show and no walk touches the HUD
  // group.
  handlers("a", {{}, [] { return false; }, {}, {}});
  start(R"([{"id": "a", "is_active": true}])");
  frames(2);
  // Set by hand, as if a screen had gained focus with its HUD group still to be applied.
  main.ppv_ns.needs_screen_hvgd_apply = true;
  main.pv_ns.is_hvgd_applied = false;
  main.popup_priority_disable();
  frames(3);
  // A held engine must leave the request pending, not drop it, so that the group is applied after
  // the enable below.
  EXPECT_TRUE(main.ppv_ns.needs_screen_hvgd_apply) << "held while the engine is disabled";
  main.popup_priority_enable();
  frames(2);
  EXPECT_FALSE(main.ppv_ns.needs_screen_hvgd_apply);
  EXPECT_TRUE(main.pv_ns.is_hvgd_applied);
}

TEST_F(Priority, ATutorialHoldsTheWalksBackButNotTheScreensHudGroup) {
  struct Case {
    const char* name;
    bool popup_open;
    bool applied;
  };
  // A tutorial started outside a walk: the group waits for the popups only.
  const Case cases[] = {{"tutorial alone", false, true}, {"tutorial under a popup", true, false}};
  handlers("a", {{}, [] { return true; }, {}, {}});
  // Set before the loop starts: a is due on every ask, so the first pass inside start() would
  // otherwise begin a walk at once.
  main.mtv_ns.is_executing = true;
  start(R"([{"id": "a", "is_active": true}])");
  for (const auto& c : cases) {
    main.ppv_ns.needs_screen_hvgd_apply = true;
    main.pv_ns.is_hvgd_applied = false;
    main.mtv_ns.is_executing = true;
    // A default entry on the stack is enough to count as an open popup; no canvas is involved.
    if (c.popup_open) main.pv_ns.open_popups.push_back({});
    frames(3);
    EXPECT_EQ(main.pv_ns.is_hvgd_applied, c.applied) << c.name;
    EXPECT_EQ(walks(), 0) << c.name << ": no walk while the tutorial runs";
    // No frame runs between this cleanup and the next case's setup, so the moment without a
    // tutorial goes unseen and the walk count stays 0 for both cases.
    main.pv_ns.open_popups.clear();
    main.mtv_ns.is_executing = false;
    main.ppv_ns.needs_screen_hvgd_apply = false;
    main.pv_ns.is_hvgd_applied = true;
  }
}

// The flag is copied inside the show handler, because by the end of the test the group would be
// applied either way and the order could no longer be told.
TEST_F(Priority, AnItemThatNeedsTheHudHasItAppliedBeforeItShows) {
  bool applied_at_show = false;
  handlers("intro", {{},
                     [this] { return !shown_once["intro"]; },
                     [this, &applied_at_show] {
                       shown_once["intro"] = true;
                       applied_at_show = main.pv_ns.is_hvgd_applied;
                     },
                     {}});
  // The request must be pending before start(), since the walk begins inside it.
  main.ppv_ns.needs_screen_hvgd_apply = true;
  main.pv_ns.is_hvgd_applied = false;
  start(R"([{"id": "intro", "is_active": true, "needs_screen_hvgd_apply_before_show": true}])");
  frames(3);
  ASSERT_EQ(count("intro.show"), 1);
  EXPECT_TRUE(applied_at_show);
  EXPECT_FALSE(main.ppv_ns.needs_screen_hvgd_apply) << "the walk applied it";
}

// With disable_input the walk keeps its own hold on input while the item is up, hence baseline +
// 1, where the usual item gives input back.
TEST_F(Priority, DisableInputKeepsInputOffUntilCompletion) {
  once("a");
  once("b");
  start(R"([{"id": "a", "is_active": true, "disable_input": true}, {"id": "b", "is_active": true}])");
  frames(2);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline + 1);
  // Further frames must neither release the hold nor add to it: polling for completion leaves the
  // counter alone.
  frames(30);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline + 1);
  close("a");
  // One frame is enough to see a closed and show b in the same walk, so the next checks look at
  // b's time on screen.
  frames(1);
  ASSERT_EQ(main.ppv_ns.shown.size(), 2u);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline) << "b has no disable_input";
  close("b");
  frames(2);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
}

// An auto-closing item with another one due behind it is shown for its seconds and then ends the
// walk, so a and b land in two walks. a is never closed by the test: its is_complete would answer
// NotCompleted for ever, yet the loop moves on.
TEST_F(Priority, TwoDueAutoClosingItemsShowOnePerWalkInScaledTime) {
  once("a");
  once("b");
  start(R"([{"id": "a", "is_active": true, "auto_close_in_seconds": 1.0},
            {"id": "b", "is_active": true, "auto_close_in_seconds": 1.0}])");
  // At half speed a frame of 1/60 s adds 1/120 s of game time, so one second takes 120 frames.
  // After 1 + 100 frames about 0.84 s have passed and a is still up; 30 more make about 1.09 s and
  // b follows.
  engine.time().set_time_scale(0.5);
  frames(1);
  ASSERT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a"}));
  // One second of game time is two seconds at half speed.
  frames(100);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a"}));
  frames(30);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(count("a.is_complete"), 0) << "shown for its time, never polled";
  EXPECT_EQ(walks(), 2);
  // b is the last due auto-closing item: waited for like any other.
  frames(300);
  EXPECT_TRUE(main.ppv_ns.walking);
  // Roughly one poll a frame over 300 frames. Its own second has long passed, so b is held by
  // is_complete and not by the timer.
  EXPECT_GT(count("b.is_complete"), 100);
  close("b");
  frames(2);
  EXPECT_FALSE(main.ppv_ns.walking);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
}

// ActionTaken stops the walk after a even though b is due. The next pass starts again from the
// head of the list, finds a no longer due and shows b.
TEST_F(Priority, ActionTakenEndsTheWalkAndTheNextPassStartsAtTheTop) {
  bool a_shown = false;
  bool b_shown = false;
  handlers("a", {{}, [&] { return !a_shown; }, [&] { a_shown = true; }, [] { return Result::ActionTaken; }});
  handlers("b", {{}, [&] { return !b_shown; }, [&] { b_shown = true; }, [] { return Result::Closed; }});
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true}, {"id": "c", "is_active": false}])");
  // No frame has run yet: a was shown and its answer taken within start() itself.
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a"}));
  EXPECT_EQ(walks(), 1);
  // Drops the first walk's entries so that record[0] is the first question of the following pass.
  record.clear();
  frames(5);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
  // The due check and the second walk both begin with a.
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], "a.should_show");
  EXPECT_EQ(walks(), 2);
}

TEST_F(Priority, WalkAsksShouldShowWhileTheCheckAndLookAheadPreferTheCheck) {
  std::map<std::string, bool> done;
  for (const std::string id : {"a", "b"}) {
    // id is captured by value since the loop variable ends with each iteration, while done lives
    // until the end of the test and can be shared by reference.
    handlers(id, {[&, id] { return !done[id]; }, [&, id] { return !done[id]; }, [&, id] { done[id] = true; },
                  [] { return Result::Closed; }});
  }
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true}])");
  frames(5);
  // Both items offer a check, so should_show is heard only from the walk, once for each item.
  EXPECT_EQ(only("should_show"), (std::vector<std::string>{"a.should_show", "b.should_show"}));
  // The due check asks a; the look-ahead after a asks b; b is then the last item.
  const std::vector<std::string> walk = {"a.should_show_check", "a.should_show", "a.show", "b.should_show_check",
                                         "a.is_complete",       "b.should_show", "b.show", "b.is_complete"};
  // The passes after the walk have added checks, and the size must be known before the range below
  // is taken from the record.
  ASSERT_GT(record.size(), walk.size());
  EXPECT_EQ(std::vector<std::string>(record.begin(), record.begin() + walk.size()), walk);
  // Later passes only check.
  for (size_t i = walk.size(); i < record.size(); ++i) EXPECT_TRUE(record[i].ends_with(".should_show_check")) << i;
}

TEST_F(Priority, AfterHvgdEnabledIsRaisedOncePerWalkThatShowsSomething) {
  once("a");
  once("b");
  // c is due by its check, but its should_show says no: a walk that shows nothing.
  handlers("c", {[] { return true; }, [] { return false; }, {}, {}});
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true}, {"id": "c", "is_active": true}])");
  frames(1);
  // Raised when the first item of the walk shows. It is still 1 after b has shown, not 2, and
  // returns to 0 when the walk ends.
  EXPECT_EQ(main.grv_ns.after_hvgd_enabled, 1);
  close("a");
  frames(1);
  EXPECT_EQ(main.ppv_ns.shown.size(), 2u);
  EXPECT_EQ(main.grv_ns.after_hvgd_enabled, 1);
  close("b");
  frames(1);
  EXPECT_EQ(main.grv_ns.after_hvgd_enabled, 0);
  frames(5);
  // One walk showed a and b; the rest come from c, whose check keeps saying it is due while
  // should_show refuses. Those walks show nothing, and both counters must still come out where
  // they began.
  EXPECT_GT(walks(), 2) << "c makes a walk each pass";
  EXPECT_EQ(main.grv_ns.after_hvgd_enabled, 0);
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
}

// Ghost has no handlers at all and must not stop b behind it from being shown. The loop passes it
// many times over the 25 frames, yet the warning appears once, with the id in lower case.
TEST_F(Priority, ItemWithoutShouldShowIsNotDueAndWarnedOncePerSession) {
  once("b");
  start(
      R"([{"id": "Ghost", "is_active": true}, {"id": "asleep", "is_active": false}, {"id": "b", "is_active": true}])");
  frames(5);
  close("b");
  frames(20);
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"b"}));
  EXPECT_EQ(log.count("priority_ghost_should_show is missing"), 1u);
  // Inactive items are not asked, so a missing handler there goes without a warning.
  EXPECT_FALSE(log.contains("asleep"));
}

TEST_F(Priority, DefaultCompletionWaitsForThePopupStackAndQueue) {
  handlers("a", {{},
                 [&] { return main.ppv_ns.shown.empty(); },
                 [&] {
                   // The show handler puts a popup on the stack. With no is_complete handler, the
                   // walk lasts until that stack is empty again.
                   main.pv_ns.open_popups.push_back({PopupID::Settings, PopupSubID::None});
                 },
                 {}});
  start(R"([{"id": "a", "is_active": true}])");
  frames(10);
  EXPECT_TRUE(main.ppv_ns.walking);
  main.pv_ns.open_popups.clear();
  frames(1);
  EXPECT_FALSE(main.ppv_ns.walking);
  EXPECT_TRUE(log.contains("[popup-priority] popup_priority_closed: a"));
}

// Calls the condition directly, without a running loop. Every case starts from a state in which it
// holds and then changes one thing, so a false answer can be put down to that change alone.
TEST_F(Priority, QuietMomentNeedsEveryCondition) {
  struct Case {
    const char* what;
    std::function<void(Main&)> set;
  };
  const Case cases[] = {
      {"disabled", [](Main& m) { m.popup_priority_disable(); }},
      {"puzzle screen", [](Main& m) { m.pv_ns.active_screen_id = ScreenID::Puzzle; }},
      {"request queued", [](Main& m) { m.pv_ns.popup_open_close_queue.push_back({}); }},
      {"popup open",
       [](Main& m) {
         m.pv_ns.open_popups.push_back({PopupID::Settings, PopupSubID::None});
       }},
      {"reward sequence", [](Main& m) { m.grv_ns.in_progress = true; }},
      {"tutorial step", [](Main& m) { m.mtv_ns.is_executing = true; }},
      {"screen switch", [](Main& m) { m.pv_ns.is_screen_switching = true; }},
  };
  for (const auto& c : cases) {
    main.ppv_ns.disabled_counter = 0;
    main.pv_ns.active_screen_id = ScreenID::Episode_Style;
    main.pv_ns.popup_open_close_queue.clear();
    main.pv_ns.open_popups.clear();
    main.grv_ns.in_progress = false;
    main.mtv_ns.is_executing = false;
    main.pv_ns.is_screen_switching = false;
    // Confirms the reset state first; without this a leftover from the previous case could make
    // the check below pass for the wrong reason.
    EXPECT_TRUE(main.popup_priority_condition()) << c.what;
    c.set(main);
    EXPECT_FALSE(main.popup_priority_condition()) << c.what;
  }
}

// a throws from its show, but is still listed as shown and the walk goes on to b in the same pass.
// The input counter must be back at baseline, so the exception may not skip the step that gives
// input back.
TEST_F(Priority, HandlerThatThrowsIsLoggedAndTheWalkGoesOn) {
  handlers("a", {{}, [] { return true; }, [] { throw std::runtime_error("boom"); }, [] { return Result::Closed; }});
  once("b");
  start(R"([{"id": "a", "is_active": true}, {"id": "b", "is_active": true}])");
  frames(1);
  EXPECT_TRUE(log.contains("priority_a_show failed"));
  EXPECT_EQ(main.ppv_ns.shown, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(main.iv_ns.all_disabled, baseline);
}

TEST_F(Priority, ListsThatDoNotParseAreAnErrorAndAnEmptyList) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Three ways to fail: text cut off in the middle, a member of the wrong type, and an object
  // where the list should be an array.
  const Case cases[] = {
      {"[{\"id\": \"a\",", "not valid JSON"},
      {R"([{"id": "a", "is_active": "yes"}])", "is_active"},
      {R"({"id": "a"})", "Can not read"},
  };
  for (const auto& c : cases) {
    // One entry is put in beforehand, so an empty list afterwards proves that a failed load clears
    // the old items and does not merely leave them.
    main.ppv_ns.popup_priorities.assign(1, {});
    // Cleared for each case, or the common message of an earlier one would satisfy the checks
    // below.
    log.clear();
    EXPECT_FALSE(main.popup_priority_load(c.text)) << c.text;
    EXPECT_TRUE(main.ppv_ns.popup_priorities.empty()) << c.text;
    EXPECT_TRUE(log.contains(c.error)) << c.text;
    EXPECT_TRUE(log.contains("[popup-priority] Can not read _GameData/popup_priority")) << c.text;
  }
  // Unknown members are ignored, absent ones take the defaults.
  ASSERT_TRUE(main.popup_priority_load(R"([{"id": "Daily_Gift", "colour": "red"}])"));
  const auto& item = main.ppv_ns.popup_priorities.at(0);
  // An item that leaves out is_active is switched off, so a list has to name it to have the item
  // shown.
  EXPECT_FALSE(item.is_active);
  EXPECT_EQ(item.auto_close_in_seconds, 0);
  // The handler names are built at load time from the lowercased id: Daily_Gift gives
  // priority_daily_gift_ plus the step.
  EXPECT_EQ(item.fn_should_show_check, "priority_daily_gift_should_show_check");
  EXPECT_EQ(item.fn_is_complete, "priority_daily_gift_is_complete");
}

TEST_F(Priority, OutOfMovesListIsSortedStablyByPriorityWithItsHandlerNames) {
  // The priorities read 5, 1, 5, 1. Sorting upwards puts Event1_Target and d ahead of a and c, and
  // a stable sort keeps equal ones in their list order.
  ASSERT_TRUE(main.outofmoves_priority_load(R"({"outofmoves_priorities": [
      {"id": "a", "priority": 5, "step": 2}, {"id": "Event1_Target", "priority": 1, "step": 2},
      {"id": "c", "priority": 5, "step": 3}, {"id": "d", "priority": 1, "step": 3, "unknown": 1}]})"));
  std::vector<std::string> ids;
  for (const auto& item : main.oompv_ns.oompld.outofmoves_priorities) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"Event1_Target", "d", "a", "c"}));
  const auto& first = main.oompv_ns.oompld.outofmoves_priorities.front();
  // The name uses the lowercased id while the id itself keeps its capitals, as the comparison
  // above shows.
  EXPECT_EQ(first.fn_should_show, "outofmoves_priority_event1_target_should_show");
  EXPECT_EQ(first.fn_show, "outofmoves_priority_event1_target_show");

  // A priority of the wrong type fails the whole load, and the four items loaded before are gone
  // too.
  EXPECT_FALSE(main.outofmoves_priority_load(R"({"outofmoves_priorities": [{"priority": "high"}]})"));
  EXPECT_TRUE(main.oompv_ns.oompld.outofmoves_priorities.empty());
  EXPECT_TRUE(log.contains("[outofmoves_priority] Can not read"));
}

TEST_F(Priority, ShippedListsLoadFromTheResourcesOnlyAndEveryActiveItemAnswers) {
  // A copy in the persistent folder must not decide which handlers run.
  dir.write("_GameData/popup_priority.json", R"([{"id": "settings", "is_active": true}])");
  dir.write("_GameData/outofmoves-priority.json", R"({"outofmoves_priorities": []})");
  main.popup_priority_init_once();
  main.outofmoves_priority_init_once();
  EXPECT_TRUE(log.contains("[popup_priority] Definition deserialized."));
  EXPECT_TRUE(log.contains("[outofmoves_priority] Definition deserialized."));

  const auto& items = main.ppv_ns.popup_priorities;
  ASSERT_GT(items.size(), 40u);
  EXPECT_EQ(items.front().id, "update");
  EXPECT_EQ(items.back().id, "rate_us");
  EXPECT_TRUE(items.back().postpone_if_not_first);
  for (const auto& item : items) {
    EXPECT_NE(item.id, "daily_challenge_hud") << "that id has no should-show test";
    if (item.is_active) {
      // An active item without this handler would be skipped at run time with only a warning, so a
      // missing registration is caught here, by id.
      EXPECT_TRUE(main.call_registry().contains(item.fn_should_show)) << item.id;
    }
    // Items of this kind must carry a display time, which ends them without waiting for a
    // completion answer when another such item is due.
    if (item.id.ends_with("_hud") || item.id.starts_with("daily_challenge_hud")) {
      EXPECT_GT(item.auto_close_in_seconds, 0) << item.id;
    }
  }

  const auto& warnings = main.oompv_ns.oompld.outofmoves_priorities;
  ASSERT_EQ(warnings.size(), 7u);
  // The comparison is strict, so neighbours of equal priority are accepted.
  EXPECT_TRUE(std::is_sorted(warnings.begin(), warnings.end(),
                             [](const auto& a, const auto& b) { return a.priority < b.priority; }));
  for (const auto& w : warnings) {
    // The step follows from the id: those ending in _progress belong to step 3, the others to step
    // 2.
    EXPECT_EQ(w.step, w.id.ends_with("_progress") ? 3 : 2) << w.id;
    EXPECT_TRUE(w.is_active) << w.id;
  }

  // Every shipped item is answered by a stand-in, so the engine stays silent.
  EXPECT_FALSE(main.popup_priority_check());
  frames(5);
  EXPECT_EQ(walks(), 0);
  EXPECT_FALSE(log.contains("is missing"));
  const Value state = main.popup_priority_state_json();
  // items is the number of loaded entries, not the list itself.
  EXPECT_EQ(state["items"], items.size());
  EXPECT_EQ(state["disabled_counter"], 0);
  EXPECT_EQ(state["walking"], false);
  // Nothing shown is reported as an empty array and not as null.
  EXPECT_EQ(state["shown"], Value::array());
}

TEST_F(Priority, StandInsAreNamedOnceAcrossTheFolders) {
  // The views point into the strings of the four lists, so no text is copied.
  std::vector<std::string_view> all;
  for (const auto* ids : {&shell_priority_stand_ins(), &economy_priority_stand_ins(), &meta_priority_stand_ins(),
                          &events_priority_stand_ins()}) {
    all.insert(all.end(), ids->begin(), ids->end());
  }
  for (const auto id : all) {
    EXPECT_FALSE(Util::call_func(main, "priority_" + std::string(id) + "_should_show").to_bool(true)) << id;
  }
  // adjacent_find compares neighbours only, so the ids are sorted first to bring an id named by
  // two folders together.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace Tovu::test
