/*
 * Exercises the message hub, where callbacks are stored under key messages and a sent message runs
 * the callbacks of the keys it matches. Matching is loose: a key's None type and its empty or
 * absent texts accept anything, and data is ignored. Finding a key to unsubscribe is strict and
 * compares all its parts. A send first collects its callbacks and then calls them in order, so a
 * callback may change the table or send again.
 */
#include "shell/main_mhub.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

using T = MHubMessageType;
// Stands for an absent text and is not the same as T::None, the message type that matches all
// types.
constexpr std::nullopt_t NONE = std::nullopt;

// The fixture records callback runs in calls, whose order the tests compare. The log capture takes
// the line that a send writes.
struct Hub : ::testing::Test {
  engine::LogCapture quiet;
  Main main{1, 2};
  std::vector<std::string> calls;

  // A callback of owner "this test" that records tag and the message id it got.
  MHubCallback recorder(const std::string& name, const std::string& tag) {
    // The fixture is the owner and name is the callback's name; tag only shows up in calls. A
    // message without an id is recorded with "-".
    return {this, name, [this, tag](const MHubMessage& m) { calls.push_back(tag + ":" + m.id.value_or("-")); }};
  }
  MHubCallback recorder(const std::string& name) { return recorder(name, name); }
};

// The first message of a case is the key and the second the one sent, and the rule is not
// symmetric: a key without an id accepts "Shop", but a key with "Shop" rejects a message without
// an id. A None type lifts only the type check, so a category beside it still filters.
TEST_F(Hub, MatchRule) {
  struct Case {
    MHubMessage key;
    MHubMessage message;
    bool match;
  };
  const Value d1 = Value(1);
  const Value d2 = Value::parse(R"({"k": 2})");
  const Case cases[] = {
      // A popup key by id only.
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Closed, NONE, "Shop", {}}, true},
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Closed, "Main", "Shop", {}}, true},
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Closed, NONE, "Settings", {}}, false},
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Opened, NONE, "Shop", {}}, false},
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Closed, NONE, NONE, {}}, false},
      {{T::Popup_Closed, NONE, "Shop", {}}, {T::Popup_Closed, NONE, "shop", {}}, false},
      // None matches every message.
      {{T::None, NONE, NONE, {}}, {T::Puzzle, "Blast", "2", d1}, true},
      {{T::None, NONE, NONE, {}}, {T::Button_Clicked, NONE, NONE, {}}, true},
      {{T::None, "", "", {}}, {T::Screen_Opened, "Episode", "Episode_Main", {}}, true},
      // Categories compare whole and exactly.
      {{T::Screen_Opened, "Episode", NONE, {}}, {T::Screen_Opened, "Episode_Select", "Episode_Main", {}}, false},
      {{T::Screen_Opened, "Episode", NONE, {}}, {T::Screen_Opened, "Episode", "Episode_Main", {}}, true},
      {{T::Screen_Opened, "Episode", NONE, {}}, {T::Screen_Opened, "episode", "Episode_Main", {}}, false},
      {{T::Screen_Opened, "Episode", NONE, {}}, {T::Screen_Opened, NONE, "Episode_Main", {}}, false},
      {{T::None, "Blast", NONE, {}}, {T::Puzzle, "Blast", "4", {}}, true},
      // Empty and absent texts both match everything.
      {{T::Puzzle, "", "", {}}, {T::Puzzle, "Blast", "2", {}}, true},
      {{T::Puzzle, NONE, "", {}}, {T::Puzzle, NONE, NONE, {}}, true},
      // Data is never matched.
      {{T::Puzzle, "Blast", "2", d1}, {T::Puzzle, "Blast", "2", d2}, true},
      {{T::Puzzle, "Blast", "2", d2}, {T::Puzzle, "Blast", "2", {}}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The key goes first; swapping the arguments would turn the message's absent texts into
    // wildcards.
    EXPECT_EQ(Main::mhub_conditions_met(cases[i].key, cases[i].message), cases[i].match) << "case " << i;
  }
}

TEST_F(Hub, EmptyAndAbsentCategoryAreTwoKeysThatBothMatch) {
  const MHubMessage empty{T::Puzzle, "", NONE, {}};
  const MHubMessage absent{T::Puzzle, NONE, NONE, {}};
  main.mhub_sub(empty, recorder("a"));
  main.mhub_sub(absent, recorder("b"));
  // The two keys match the same messages but are not equal, so each gets its own entry.
  ASSERT_EQ(main.mhubv_ns.subscribers.size(), 2u);
  main.mhub_send({T::Puzzle, "Blast", "2", {}});
  // Keys are served in the order in which they were first subscribed.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));
  main.mhub_unsub(absent, recorder("a"));  // not under that key
  // A newly built recorder removes the earlier one, because owner and name are compared and the
  // function is not.
  main.mhub_unsub(absent, recorder("b"));
  EXPECT_EQ(main.mhub_subscriber_count(empty), 1u);
  EXPECT_EQ(main.mhub_subscriber_count(absent), 0u);
}

TEST_F(Hub, KeysDifferingOnlyInDataAreTwoKeysThatBothMatch) {
  const MHubMessage k1{T::Timer_Expired, "Lives", "Lives", Value(1)};
  const MHubMessage k2{T::Timer_Expired, "Lives", "Lives", Value::parse(R"([2])")};
  main.mhub_sub(k1, recorder("a"));
  main.mhub_sub(k2, recorder("a"));
  ASSERT_EQ(main.mhubv_ns.subscribers.size(), 2u);
  main.mhub_send({T::Timer_Expired, "Lives", "Lives", Value(false)});
  // The same callback under two matching keys runs once for each; a send does not merge
  // duplicates.
  EXPECT_EQ(calls.size(), 2u);
  // The key must be given with the data it was subscribed with.
  main.mhub_unsub({T::Timer_Expired, "Lives", "Lives", {}}, recorder("a"));
  EXPECT_EQ(main.mhubv_ns.subscribers.size(), 2u);
  main.mhub_unsub(k2, recorder("a"));
  // Removing the last callback of a key removes the key as well, so the table does not collect
  // empty entries.
  ASSERT_EQ(main.mhubv_ns.subscribers.size(), 1u);
  EXPECT_EQ(main.mhubv_ns.subscribers[0].key, k1);
}

TEST_F(Hub, SameCallbackTwiceRunsTwiceAndOneUnsubLeavesOne) {
  const MHubMessage key{T::Reward, NONE, NONE, {}};
  main.mhub_sub(key, recorder("a", "first"));
  main.mhub_sub(key, recorder("b"));
  main.mhub_sub(key, recorder("a", "second"));
  main.mhub_send({T::Reward, NONE, "7", {}});
  // Callbacks of one key run in subscription order, and the repeated one keeps both of its places.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:7", "b:7", "second:7"}));
  calls.clear();
  // The last occurrence goes; the owner and the name are the identity.
  main.mhub_unsub(key, {this, "a", nullptr});
  main.mhub_send({T::Reward, NONE, "7", {}});
  EXPECT_EQ(calls, (std::vector<std::string>{"first:7", "b:7"}));
  // Another owner's callback of the same name is another callback.
  main.mhub_unsub(key, {&calls, "b", nullptr});
  // The two left are "a" with the tag "first" and "b"; the foreign owner's request removed
  // nothing.
  EXPECT_EQ(main.mhub_subscriber_count(key), 2u);
  main.mhub_unsub(key, recorder("a"));
  main.mhub_unsub(key, recorder("b"));
  EXPECT_TRUE(main.mhubv_ns.subscribers.empty());
  main.mhub_unsub(key, recorder("b"));  // unknown key: ignored
}

TEST_F(Hub, SendNotesTheCallbacksBeforeCallingThem) {
  const MHubMessage key{T::Puzzle, "Blast", NONE, {}};
  const MHubMessage other{T::Puzzle, NONE, NONE, {}};
  // This callback is subscribed first so that its changes happen while the others are still
  // waiting. It touches its own key and a later one, because both must already be collected by
  // then.
  main.mhub_sub(key, {this, "changer", [&](const MHubMessage&) {
                        calls.push_back("changer");
                        main.mhub_sub(key, recorder("added"));
                        main.mhub_sub(other, recorder("added_other"));
                        main.mhub_unsub(key, recorder("removed"));
                        main.mhub_unsub(other, recorder("removed_other"));
                      }});
  main.mhub_sub(key, recorder("removed"));
  main.mhub_sub(other, recorder("removed_other"));
  main.mhub_send({T::Puzzle, "Blast", "3", {}});
  // Removed during the send: still called in it. Added during it: not called.
  EXPECT_EQ(calls, (std::vector<std::string>{"changer", "removed:3", "removed_other:3"}));
  calls.clear();
  // The changer would add its recorders once more on the next send, so it goes first.
  main.mhub_unsub(key, {this, "changer", nullptr});
  main.mhub_send({T::Puzzle, "Blast", "3", {}});
  // The second send sees the changed table: the added callbacks run and the removed ones do not.
  EXPECT_EQ(calls, (std::vector<std::string>{"added:3", "added_other:3"}));
}

TEST_F(Hub, ReentrantSendCompletesBeforeTheOuterGoesOn) {
  main.mhub_sub({T::Popup_Closed, NONE, "Shop", {}}, {this, "chain", [&](const MHubMessage&) {
                                                        calls.push_back("outer-first");
                                                        main.mhub_send({T::Popup_Opened, NONE, "Settings", {}});
                                                      }});
  main.mhub_sub({T::Popup_Opened, NONE, NONE, {}}, recorder("inner"));
  main.mhub_sub({T::None, NONE, NONE, {}}, recorder("all"));
  main.mhub_send({T::Popup_Closed, NONE, "Shop", {}});
  // The nested send runs in full inside the first callback, including the catch-all key. Only then
  // does the outer send reach that key with "Shop".
  EXPECT_EQ(calls, (std::vector<std::string>{"outer-first", "inner:Settings", "all:Settings", "all:Shop"}));
}

TEST_F(Hub, ThrowingCallbackStopsTheSendAndReachesTheSender) {
  const MHubMessage key{T::Purchase, NONE, NONE, {}};
  main.mhub_sub(key, recorder("before"));
  main.mhub_sub(key, {this, "thrower", [](const MHubMessage&) { throw std::runtime_error("store gone"); }});
  main.mhub_sub(key, recorder("after"));
  main.mhub_sub({T::None, NONE, NONE, {}}, recorder("later_key"));
  EXPECT_THROW(main.mhub_send({T::Purchase, "1", "gems_1", {}}), std::runtime_error);
  // The exception ends the whole send: neither the rest of this key nor the later matching key is
  // called.
  EXPECT_EQ(calls, (std::vector<std::string>{"before:gems_1"}));
  // The table is left as it was, so the throwing callback stays subscribed and would throw on the
  // next send too.
  EXPECT_EQ(main.mhub_subscriber_count(key), 3u);
  EXPECT_EQ(main.mhubv_ns.subscribers.size(), 2u);
}

TEST_F(Hub, SendLogsTheMessageWithAbsentTextsAsNothing) {
  // This inner capture receives the lines in place of the fixture's. No one is subscribed, which
  // shows that a send logs even without a receiver.
  engine::LogCapture log;
  main.mhub_send({T::Popup_Closed, NONE, "Shop", {}});
  main.mhub_send({T::Puzzle, "Blast", "", {}});
  ASSERT_EQ(log.lines().size(), 2u);
  // An absent category leaves two spaces after "cat:", the same as an empty one would, so the log
  // cannot tell them apart.
  EXPECT_EQ(log.lines()[0].text, "[mhub] type: Popup_Closed cat:  id: Shop");
  EXPECT_EQ(log.lines()[1].text, "[mhub] type: Puzzle cat: Blast id: ");
}

TEST_F(Hub, InitOnceEmptiesTheTable) {
  main.mhub_sub({T::Custom, NONE, NONE, {}}, recorder("a"));
  // Earlier subscriptions are dropped, so subscribe after this call.
  main.mhub_init_once();
  EXPECT_TRUE(main.mhubv_ns.subscribers.empty());
  main.mhub_send({T::Custom, NONE, "Prebooster_Tutorial", {}});
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace Tovu
