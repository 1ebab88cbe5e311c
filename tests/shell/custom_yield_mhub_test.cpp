/*
 * Checks a wait object that holds a task until a message matching its key is sent. Constructing
 * the wait subscribes it to the message hub, the first matching message completes and unsubscribes
 * it, and the task goes on in the following frame. Destroying the wait also removes the
 * subscription, whether its task is stopped or another callback drops it during a send.
 */
#include "shell/custom_yield_mhub.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {
namespace {

using T = MHubMessageType;
// An empty category or name in a key matches whatever the message carries, so this key also
// accepts a "Shop" message with category "Main".
const MHubMessage SHOP_CLOSED{T::Popup_Closed, std::nullopt, "Shop", {}};

// The key is taken by value and so lives in the coroutine's own frame, as does the wait, which
// goes away with a stopped task. The engine and resumed_frame are references and must outlive the
// task.
engine::Task wait_for_message(MHubMessage key, const engine::Engine& engine, int64_t& resumed_frame) {
  CustomYield_MHub wait(std::move(key));
  co_await engine::wait_for(wait);
  resumed_frame = engine.time().frame_count();
}

// The waits are not handed a Main, so the fixture keeps one alive for them. A resumed value of -1
// means the task has not passed its wait.
struct Yield : ::testing::Test {
  engine::LogCapture quiet;
  engine::Engine engine;
  Main main{1, 2};
  int64_t resumed = -1;

  engine::TaskHandle start() {
    return engine.scheduler().start(wait_for_message(SHOP_CLOSED, engine, resumed), this, "wait");
  }
};

TEST_F(Yield, TaskResumesInTheFrameAfterTheMessage) {
  start();
  engine.run_frames(2);
  main.mhub_send({T::Popup_Closed, std::nullopt, "Settings", {}});
  engine.run_frames(2);
  EXPECT_EQ(resumed, -1);
  // Between frames.
  main.mhub_send({T::Popup_Closed, std::nullopt, "Shop", {}});
  EXPECT_EQ(resumed, -1);
  // The subscription is dropped during the send, before the task has resumed.
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 0u);
  const int64_t sent_after = engine.time().frame_count();
  engine.run_frames(1);
  EXPECT_EQ(resumed, sent_after + 1);

  // Inside a frame, before the tasks run: still the next frame.
  resumed = -1;
  start();
  engine.run_frames(1);
  int64_t sent_in = -1;
  const auto hook = engine.add_frame_hook(engine::FramePhase::Update, this, [&] {
    // Sends once only, so that sent_in keeps the frame of the message the task waits for.
    if (sent_in >= 0) return;
    sent_in = engine.time().frame_count();
    main.mhub_send({T::Popup_Closed, std::nullopt, "Shop", {}});
  });
  engine.run_frames(1);
  EXPECT_EQ(resumed, -1);
  engine.remove_frame_hook(hook);
  engine.run_frames(1);
  EXPECT_EQ(resumed, sent_in + 1);
}

TEST_F(Yield, CompletesOnTheFirstMessageOnlyAndCallsItsCallback) {
  int calls = 0;
  CustomYield_MHub wait(SHOP_CLOSED, [&](const MHubMessage& m) {
    ++calls;
    EXPECT_EQ(m.category, "Main");  // the sent message, not the key
  });
  EXPECT_TRUE(wait.keep_waiting());
  main.mhub_send({T::Popup_Closed, "Main", "Shop", {}});
  main.mhub_send({T::Popup_Closed, "Main", "Shop", {}});
  EXPECT_EQ(calls, 1);
  // Set during the send itself, while keep_waiting() is checked only after a further frame.
  EXPECT_TRUE(wait.is_completed);
  engine.run_frames(1);
  EXPECT_FALSE(wait.keep_waiting());
}

TEST_F(Yield, ANewWaitMadeInTheCallbackIsNotCompletedByThatMessage) {
  std::unique_ptr<CustomYield_MHub> second;
  CustomYield_MHub first(SHOP_CLOSED,
                         [&](const MHubMessage&) { second = std::make_unique<CustomYield_MHub>(SHOP_CLOSED); });
  main.mhub_send(SHOP_CLOSED);
  EXPECT_TRUE(first.is_completed);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->is_completed);
  // The one subscriber left is the second wait, as the first has already removed itself.
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 1u);
  main.mhub_send(SHOP_CLOSED);
  EXPECT_TRUE(second->is_completed);
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 0u);
}

TEST_F(Yield, AStoppedTaskLeavesNoSubscriber) {
  auto handle = start();
  // Already 1 with no frame run, so start() carries the task as far as its wait.
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 1u);
  handle.stop();
  engine.run_frames(1);
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 0u);
  main.mhub_send(SHOP_CLOSED);
  engine.run_frames(1);
  EXPECT_EQ(resumed, -1);
}

TEST_F(Yield, AWaitGoneDuringTheSendThatNotedItIsNotCalled) {
  std::unique_ptr<CustomYield_MHub> wait;
  // A key subscribed before the wait's, so its callback runs first and drops the wait.
  main.mhub_sub({T::Popup_Closed, std::nullopt, std::nullopt, {}},
                {this, "dropper", [&](const MHubMessage&) { wait.reset(); }});
  wait = std::make_unique<CustomYield_MHub>(SHOP_CLOSED);
  main.mhub_send(SHOP_CLOSED);
  EXPECT_FALSE(wait);
  EXPECT_EQ(main.mhub_subscriber_count(SHOP_CLOSED), 0u);
}

}  // namespace
}  // namespace Tovu
