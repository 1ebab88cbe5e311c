/*
 * Checks calling methods by a name held in a string, with arguments taken from a JSON array, and
 * listing registered subclasses of a base type. A small target object registers one method of each
 * supported shape and records what reached it, so tests can compare both the returned result and
 * the side effects. Coroutine methods return a task handle, and the engine's frames must be
 * stepped for them to go on. An unknown name gives an empty result, while wrong arguments throw.
 */
#include "core/call_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/derived_types.h"
#include "core/util.h"
#include "engine/core/engine.h"

namespace Tovu {
namespace {

// A stand-in for the central object with one method of each shape.
struct Target {
  int plain_calls = 0;
  // Each coroutine step appends here, so the contents show how far a task has run and with which
  // argument.
  std::vector<std::string> task_args;
  int sum = 0;

  void popup_shop_closed() { ++plain_calls; }
  bool priority_offer_should_show() const { return true; }
  int add(int a, int b) {
    sum = a + b;
    return sum;
  }
  Value echo(const Value& v) { return v; }
  void fail() { throw std::runtime_error("broken inside"); }
  // The argument is taken by value because it is used again after the co_await. The coroutine
  // keeps its own copy, where a reference could outlive the caller's string.
  engine::Task popup_reward_co(std::string arg) {
    task_args.push_back(arg);
    co_await engine::next_frame();
    task_args.push_back(arg + " done");
  }
  engine::Task lone_co() {
    task_args.push_back("lone");
    co_return;
  }

  CallRegistry<Target>& call_registry() { return calls; }
  CallRegistry<Target> calls;

  // Each name is bound by hand to a method, and nothing else on the object can be called by name.
  Target() {
    calls.add("popup_shop_closed", &Target::popup_shop_closed);
    calls.add("priority_offer_should_show", &Target::priority_offer_should_show);
    calls.add("add", &Target::add);
    calls.add("echo", &Target::echo);
    calls.add("fail", &Target::fail);
    calls.add("popup_reward_co", &Target::popup_reward_co);
    calls.add("lone_co", &Target::lone_co);
  }
};

class CallFunc : public ::testing::Test {
 protected:
  engine::Engine engine;
  Target target;
};

TEST_F(CallFunc, MissingNameGivesNoneAndChangesNothing) {
  const Value data = Value::array({1, 2});
  EXPECT_TRUE(Util::call_func(target, "popup_missing_closed", data).is_none());
  EXPECT_TRUE(Util::call_func(target, "Popup_Shop_Closed").is_none());  // case-sensitive
  EXPECT_EQ(target.plain_calls, 0);
  EXPECT_EQ(target.sum, 0);
  // No task may be left in the scheduler by a call that found no method.
  EXPECT_EQ(engine.scheduler().live_count(), 0u);
}

TEST_F(CallFunc, MethodWithoutParametersIgnoresTheData) {
  const Value data = Value::array({"unused", 42});
  EXPECT_TRUE(Util::call_func(target, "popup_shop_closed", data).is_none());
  EXPECT_TRUE(Util::call_func(target, "popup_shop_closed").is_none());
  EXPECT_EQ(target.plain_calls, 2);
}

TEST_F(CallFunc, ResultsComeBackUnchanged) {
  EXPECT_TRUE(Util::call_func(target, "priority_offer_should_show").to_bool());
  // The array is the argument list, so its elements 2 and 3 become a and b.
  EXPECT_EQ(Util::call_func(target, "add", Value::array({2, 3})).value(), 5);
  const Value payload = {{"id", 7}, {"tags", {"a", "b"}}};
  // The payload is wrapped in an array of one, since the outer array is taken as the list of
  // arguments.
  EXPECT_EQ(Util::call_func(target, "echo", Value::array({payload})).value(), payload);
}

TEST_F(CallFunc, FrameTaskGetsOnlyTheFirstElementAndItsHandleCompletes) {
  // The method has one parameter, so "second" is dropped without an error.
  const CallResult result = Util::call_func(target, "popup_reward_co", Value::array({"first", "second"}));
  ASSERT_TRUE(result.is_task());
  // The first step has run before the call returned.
  EXPECT_EQ(target.task_args, std::vector<std::string>{"first"});
  EXPECT_FALSE(result.task().done());
  EXPECT_EQ(result.task().owner(), &target);
  // One frame is enough: the task waits for a single next_frame() and then runs to its end.
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(result.task().done());
  EXPECT_EQ(target.task_args, (std::vector<std::string>{"first", "first done"}));
}

TEST_F(CallFunc, FrameTaskWithoutParameterStartsWithoutData) {
  const CallResult result = Util::call_func(target, "lone_co", Value::array({1}));
  ASSERT_TRUE(result.is_task());
  // This coroutine never waits, so it is already done when the call returns and no frame has to be
  // stepped.
  EXPECT_TRUE(result.task().done());
  EXPECT_EQ(target.task_args, std::vector<std::string>{"lone"});
}

TEST_F(CallFunc, MismatchedArgumentsAndFailuresReachTheCaller) {
  // In turn: too few arguments, no data at all, a string where a number is needed, and an empty
  // array for a task that needs one argument. The last call shows that an exception thrown by the
  // method itself also gets through.
  EXPECT_THROW(Util::call_func(target, "add", Value::array({1})), CallError);
  EXPECT_THROW(Util::call_func(target, "add"), CallError);
  EXPECT_THROW(Util::call_func(target, "add", Value::array({"x", 1})), CallError);
  EXPECT_THROW(Util::call_func(target, "popup_reward_co", Value::array()), CallError);
  EXPECT_THROW(Util::call_func(target, "fail"), std::runtime_error);
}

TEST(CallRegistry, DuplicateNameFailsAtRegistration) {
  CallRegistry<Target> registry;
  registry.add("popup_shop_closed", &Target::popup_shop_closed);
  EXPECT_THROW(registry.add("popup_shop_closed", &Target::popup_shop_closed), std::logic_error);
  // The refused second entry leaves the first in place.
  EXPECT_EQ(registry.size(), 1u);
}

TEST(CallRegistry, OnlyRegisteredNamesAreCallable) {
  engine::Engine engine;
  Target target;
  // "sum" and "plain_calls" are members, but no handler carries those names.
  EXPECT_TRUE(Util::call_func(target, "sum").is_none());
  EXPECT_TRUE(Util::call_func(target, "plain_calls").is_none());
  EXPECT_FALSE(target.call_registry().contains("operator="));
}

struct Base {
  virtual ~Base() = default;
};
// The pure virtual f() keeps this type from being created, and Right becomes creatable by
// overriding it. Right also shows that an indirect descendant of Base can be registered.
struct Abstract : Base {
  virtual void f() = 0;
};
struct Left : Base {};
struct Right : Abstract {
  void f() override {}
};

TEST(FindAllDerivedTypes, ListsRegisteredKindsInOrderAndNeverTheBase) {
  // The registry is static and outlives the test. Clearing it first makes the count of three
  // reliable, and clearing it at the end leaves nothing for later tests.
  DerivedTypeRegistry<Base>::clear();
  DerivedTypeRegistry<Base>::add<Left>("Left");
  DerivedTypeRegistry<Base>::add<Abstract>("Abstract");
  DerivedTypeRegistry<Base>::add<Right>("Right");
  const auto& types = Util::FindAllDerivedTypes<Base>();
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0].name, "Left");
  EXPECT_EQ(types[1].name, "Abstract");
  EXPECT_FALSE(types[1].create);  // abstract: listed, not creatable
  EXPECT_TRUE(types[2].create && types[2].create());
  EXPECT_THROW(DerivedTypeRegistry<Base>::add<Left>("Left"), std::logic_error);
  DerivedTypeRegistry<Base>::clear();
}

}  // namespace
}  // namespace Tovu
