/*
 * Drives the tween layer through a real engine stepped in fixed frames and compares the animated
 * values with exact numbers. A test builds tweens or sequences whose setters write into local
 * variables, objects or looks, advances the engine, then checks values, callback order and the
 * manager's active count. Callbacks append to one shared log, so the order of its entries is the
 * order in which things fired. Expected values follow from frame count times frame length, which
 * is why most tweens that are read midway use a linear ease.
 */
#include "engine/anim/tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Frames of 1/8 s: exact binary fractions, so timings compare exactly.
constexpr double DT = 0.125;

// Members initialise in declaration order: manager is a reference obtained from engine, so engine
// has to stay declared above it.
class Tweens : public ::testing::Test {
 protected:
  Engine engine;
  TweenManager& manager = Animation::of(engine).tweens();
  std::vector<std::string> log;

  void frames(int n) { engine.run_frames(n, DT); }
  // The text is copied into the callback but the log is reached through this, so a noted tween
  // must not fire after the fixture is gone.
  Tween::Callback note(std::string text) {
    return [this, text] { log.push_back(text); };
  }
};

// With frames of 0.125 s the 0.25 s delay takes two frames, and the 1 s run from 0 to 8 then moves
// by 1 a frame.
TEST_F(Tweens, ValueTweenRunsInTheUpdatePhaseWithDelayAndCallbacks) {
  float v = -1;
  auto t = tweens::value(0, 8, 1.0, [&](float x) { v = x; });
  t->set_ease(Ease::Linear).set_delay(0.25).on_start(note("start")).on_complete(note("complete"));
  EXPECT_EQ(v, -1);  // nothing before the first update
  frames(1);
  EXPECT_EQ(v, -1);
  EXPECT_TRUE(log.empty());
  frames(1);  // the delay is over: started at its start value
  EXPECT_EQ(v, 0);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  frames(1);
  EXPECT_EQ(v, 1);
  // One step is already done, so seven more make the full second: 1 + 7 = 8.
  frames(7);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(manager.active_count(), 0u);
  // One frame past the end shows that neither callback fires a second time.
  frames(1);
  EXPECT_EQ(log.size(), 2u);
}

// The relative end 4 is added to the start 10, so the first loop heads for 14. A loop of 0.5 s
// lasts four frames and moves by 1 in each.
TEST_F(Tweens, LoopsRestartYoyoAndIncrementalWithRelativeEnds) {
  struct Case {
    LoopType type;
    std::vector<float> expected;  // after each of 8 frames of a 0.5 s tween from 10 by +4
  };
  // On frame 4 a loop ends exactly. Restart already shows the next loop's start, 10, and reaches
  // 14 only at the very end; Yoyo turns at 14; Incremental goes on from 14 towards 18.
  const Case cases[] = {
      {LoopType::Restart, {11, 12, 13, 10, 11, 12, 13, 14}},
      {LoopType::Yoyo, {11, 12, 13, 14, 13, 12, 11, 10}},
      {LoopType::Incremental, {11, 12, 13, 14, 15, 16, 17, 18}},
  };
  for (const auto& c : cases) {
    float v = 10;
    // The getter supplies the start value. Both lambdas refer to a variable of this iteration, so
    // the tween has to be finished within the eight frames below; the is_active check confirms it.
    auto t = tweens::to([&] { return v; }, [&](float x) { v = x; }, 4, 0.5);
    t->set_relative().set_loops(2, c.type).set_ease(Ease::Linear);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
      frames(1);
      seen.push_back(v);
    }
    EXPECT_EQ(seen, c.expected) << static_cast<int>(c.type);
    EXPECT_FALSE(t->is_active());
  }
}

// Two equal pairs, one on game time and one on unscaled time, show which clock each follows.
TEST_F(Tweens, GameTimeStopsAtTimeScaleZeroUnscaledRunsOn) {
  float scaled = 0, real = 0;
  tweens::value(0, 1, 1.0, [&](float x) { scaled = x; })->set_ease(Ease::Linear);
  tweens::value(0, 1, 1.0, [&](float x) { real = x; })->set_ease(Ease::Linear).set_unscaled();
  // The last argument puts this call on unscaled time. Keeping the pointer allows asking about the
  // call after it has fired.
  const TweenPtr call = tweens::delayed_call(0.5, note("real call"), true);
  tweens::delayed_call(0.5, note("game call"));
  engine.time().set_time_scale(0);
  // Four frames are 0.5 s of real time but no game time, so only the unscaled tween and call
  // advance.
  frames(4);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"real call"});
  EXPECT_FALSE(call->is_active());
  engine.time().set_time_scale(2);
  // At scale 2 these two frames count as 2 * 0.125 * 2 = 0.5 s of game time, just enough for the
  // game call.
  frames(2);
  EXPECT_EQ(scaled, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"real call", "game call"}));
}

TEST_F(Tweens, EasingByNameOrCurve) {
  float named = 0, curved = 0;
  tweens::value(0, 1, 1.0, [&](float x) { named = x; })->set_ease("EaseInQuad");
  // A curve that reaches the end at half time and holds it.
  tweens::value(0, 10, 1.0, [&](float x) {
    curved = x;
  })->set_ease(AnimationCurve::from_points_linear({{0, 0}, {0.5f, 1}, {1, 1}}));
  // A curve drawn over 0..2 s stretches to the tween's 1 s.
  float stretched = 0;
  tweens::value(0, 1, 1.0, [&](float x) {
    stretched = x;
  })->set_ease(AnimationCurve::from_points_linear({{0, 0}, {2, 1}}));
  // At 0.25 of the duration the quadratic ease gives 0.25 * 0.25 = 0.0625. The first curve is
  // halfway up its rise, 0.5 of 10 = 5. The second is read at 0.5 on its own 0..2 axis, which
  // gives 0.25.
  frames(2);
  EXPECT_FLOAT_EQ(named, 0.0625f);
  EXPECT_FLOAT_EQ(curved, 5);
  EXPECT_FLOAT_EQ(stretched, 0.25f);
  LogCapture capture;
  // Easing names are matched with their case: this one differs from the accepted name above only
  // in its capitals, and the failure is a log line.
  tweens::value(0, 1, 1.0, [](float) {})->set_ease("easeinquad");
  EXPECT_TRUE(capture.contains("[tween] unknown easing \"easeinquad\""));
}

// A changed end starts the 1 s duration over. Had the elapsed half second been kept, the four
// frames after the first change would reach 12 and not 8.
TEST_F(Tweens, ChangeEndValueRestartsTowardsTheNewEnd) {
  float v = 0;
  auto t = tweens::to([&] { return v; }, [&](float x) { v = x; }, 8, 1.0);
  t->set_ease(Ease::Linear);
  frames(4);
  EXPECT_EQ(v, 4);
  t->change_end_value(12, true);  // from where it is now: 4 -> 12
  frames(4);
  EXPECT_EQ(v, 8);
  t->change_end_value(0);  // keeps the start value 4
  frames(8);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(t->is_active());
}

// Steps are laid out on the sequence's own timeline, and the checks walk along it in steps of
// 0.125 s.
TEST_F(Tweens, SequenceAppendJoinInsertAndCallbacksTakeTheirPlaces) {
  GameObject* obj = GameObject::create("Obj");
  Transform& tr = obj->transform();
  // The reference does not keep the sequence alive; it relies on the animation layer holding it,
  // and is last used before the sequence completes.
  Sequence& seq = *tweens::sequence();
  // 0.0-0.5 move, joined by a scale; 0.5-1.0 a second move; a callback inserted at
  // 0.25; a value joined at the position of that last insert; a trailing callback.
  float joined = 0;
  seq.append(tweens::move_local(tr, {4, 0, 0}, 0.5)->set_ease(Ease::Linear))
      .join(tweens::scale(tr, 3.0f, 0.5)->set_ease(Ease::Linear))
      .append(tweens::move_local(tr, {4, 8, 0}, 0.5)->set_ease(Ease::Linear))
      .insert_callback(0.25, note("at 0.25"))
      .join(tweens::value(0, 1, 0.25, [&](float x) { joined = x; })->set_ease(Ease::Linear))
      .append_callback(note("end"));
  seq.on_complete(note("complete"));
  // The joined value runs from 0.25 to 0.5, inside the time already taken up by the moves, so it
  // adds nothing to the length.
  EXPECT_DOUBLE_EQ(seq.duration(), 1.0);
  EXPECT_EQ(manager.active_count(), 1u);  // the steps belong to the sequence

  // At 0.125 s the first steps are a quarter done: x is 1 of 4, and the scale has gone from 1 to
  // 1.5 on its way to 3.
  frames(1);
  EXPECT_EQ(tr.local_position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(tr.local_scale(), (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_TRUE(log.empty());
  // At 0.25 s the inserted callback is due and the joined value is only at its start, still 0.
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"at 0.25"});
  EXPECT_EQ(joined, 0);
  frames(1);
  EXPECT_EQ(joined, 0.5f);
  // Now at 0.625 s, a quarter into the second move: y is 2 of 8.
  frames(2);
  EXPECT_EQ(tr.local_position(), (Vec3{4, 2, 0}));  // the second move starts from the first one's end
  EXPECT_EQ(joined, 1);
  frames(3);
  EXPECT_EQ(tr.local_position(), (Vec3{4, 8, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.25", "end", "complete"}));
  EXPECT_EQ(manager.active_count(), 0u);
}

// A single 5 s step covers both 0.5 s loops, so no step is ever seen midway. Each must still reach
// its end and report in timeline order, with the sequence's own callback once, after the last
// loop.
TEST_F(Tweens, SequenceStepsFinishInOrderWhenOneFramePassesThemAll) {
  Sequence& seq = *tweens::sequence();
  float a = 0, b = 0;
  seq.append(tweens::value(0, 1, 0.25, [&](float x) { a = x; })->on_complete(note("a")))
      .append_callback(note("cb"))
      .append(tweens::value(0, 1, 0.25, [&](float x) { b = x; })->on_complete(note("b")));
  seq.set_loops(2).on_complete(note("seq"));
  engine.step_frame(5.0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b", "a", "cb", "b", "seq"}));
}

// The timeline is a for 0.25 s, a pause of 0.25 s, then inner for 0.25 s: six frames forwards and
// six back. Backwards b has to return to 0 before the pause and a only moves after it.
TEST_F(Tweens, SequenceYoyoPlaysItsStepsBackAndNestedSequencesKeepTheirPlace) {
  float a = 0, b = 0;
  auto inner = tweens::sequence();
  inner->append(tweens::value(0, 1, 0.25, [&](float x) { b = x; })->set_ease(Ease::Linear));
  auto outer = tweens::sequence();
  outer->append(tweens::value(0, 1, 0.25, [&](float x) { a = x; })->set_ease(Ease::Linear))
      .append_interval(0.25)
      .append(inner)
      .set_loops(2, LoopType::Yoyo);
  outer->on_complete(note("done"));
  EXPECT_DOUBLE_EQ(outer->duration(), 0.75);
  std::vector<std::pair<float, float>> seen;
  for (int i = 0; i < 12; ++i) {
    frames(1);
    seen.emplace_back(a, b);
  }
  const std::vector<std::pair<float, float>> expected = {
      {0.5f, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0.5f}, {1, 1},  // forwards
      {1, 0.5f}, {1, 0}, {1, 0}, {1, 0}, {0.5f, 0}, {0, 0},  // backwards
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log, std::vector<std::string>{"done"});
}

// With endless loops there is no last end to jump to, so completing goes to the end of the loop in
// progress. After 1.25 s that loop is at 0.25, so v goes from 1 to 4.
TEST_F(Tweens, CompletingAnEndlessTweenEndsItsCurrentLoop) {
  float v = 0;
  auto t = tweens::value(0, 4, 1.0, [&](float x) { v = x; });
  t->set_loops(-1).set_ease(Ease::Linear).set_id("spin").on_complete(note("complete"));
  frames(10);  // 1.25 s: in the second loop
  EXPECT_EQ(v, 1);
  EXPECT_EQ(tweens::complete("spin"), 1);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(log, std::vector<std::string>{"complete"});
  EXPECT_FALSE(t->is_active());
}

TEST_F(Tweens, KillByIdWithAndWithoutCompletingAndCompleteById) {
  float a = 0, b = 0, c = 0;
  tweens::value(0, 1, 1.0, [&](float x) { a = x; })->set_id("SCREEN_PUZZLE").on_complete(note("a"));
  tweens::value(0, 1, 1.0, [&](float x) { b = x; })->set_id("SCREEN_PUZZLE").on_complete(note("b"));
  tweens::value(0, 1, 1.0, [&](float x) { c = x; })->set_id("HUD").on_complete(note("c"));
  tweens::delayed_call(0.5, note("call"))->set_id("SCREEN_PUZZLE");
  frames(1);
  EXPECT_TRUE(tweens::is_tweening("SCREEN_PUZZLE"));

  // The count covers both value tweens and the delayed call, since they share the id.
  EXPECT_EQ(tweens::kill("SCREEN_PUZZLE"), 3);
  EXPECT_FALSE(tweens::is_tweening("SCREEN_PUZZLE"));
  EXPECT_TRUE(log.empty());  // killed where they were
  // The value is neither put back nor carried to its end. The ease is not set here, so only the
  // bounds are checked.
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 1);

  EXPECT_EQ(tweens::complete("HUD"), 1);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(log, std::vector<std::string>{"c"});

  tweens::value(0, 1, 1.0, [&](float x) { b = x; })->set_id("X").on_complete(note("b2"));
  tweens::delayed_call(3, note("late call"))->set_id("X");
  // Completing fires the delayed call at once although its 3 s have not passed, and both callbacks
  // run in order of creation.
  EXPECT_EQ(tweens::kill("X", true), 2);  // completed first, even before their first update
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b2", "late call"}));
  frames(20);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(tweens::kill("nothing"), 0);
}

// The manager's set of tweens changes while it is being updated, so the update must survive both
// removal and addition from inside a callback.
TEST_F(Tweens, CallbacksMayKillAndCreateTweens) {
  float v = 0;
  tweens::delayed_call(0.125, [&] {
    log.push_back("first");
    // Kills come before the new call is made, otherwise that call would be removed as well.
    tweens::kill_all();
    tweens::delayed_call(0.125, note("made in callback"));
  });
  tweens::value(0, 1, 1.0, [&](float x) { v = x; });
  frames(1);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  // The value is recorded and not assumed; what matters is that the next frame leaves it alone.
  const float frozen = v;
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "made in callback"}));
  EXPECT_EQ(v, frozen);
}

// Covers a move, a fade and a sequence step, with one target destroyed at once and the other at
// the end of a frame.
TEST_F(Tweens, SafeModeDropsTweensOfDestroyedTargetsQuietly) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  Look& look = Look::of(*b);
  tweens::move(a->transform(), {10, 0, 0}, 1.0)->on_complete(note("move"));
  tweens::alpha(look, 0, 1.0)->on_complete(note("alpha"));
  tweens::sequence()->append(tweens::scale(b->transform(), 2.0f, 1.0)).append_callback(note("seq"));
  frames(2);
  LogCapture capture;
  GameObject::destroy_now(a);
  GameObject::destroy(b);  // gone at the end of this frame
  // Twenty frames are 2.5 s, longer than the 1 s tweens, so a survivor would have called back by
  // now.
  frames(20);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(manager.active_count(), 0u);
  EXPECT_EQ(tweens::complete(""), 0);

  // Without safe mode the tween is still dropped, but with a log line that names its id in
  // brackets.
  manager.set_safe_mode(false);
  GameObject* c = GameObject::create("C");
  tweens::move(c->transform(), {1, 0, 0}, 1.0)->set_id("c");
  GameObject::destroy_now(c);
  frames(1);
  EXPECT_TRUE(capture.contains("[tween] the target of a tween is gone; dropped (c)"));
}

// Speed is even over length, not over waypoints: halfway through the time x is near 4 of 8,
// although the first waypoint lies at 2.
TEST_F(Tweens, PathGoesThroughItsWaypointsAtAnEvenSpeed) {
  GameObject* obj = GameObject::create("P");
  Transform& tr = obj->transform();
  // A straight path: Catmull-Rom through collinear points stays on the line.
  auto timed = tweens::path(tr, {{2, 0, 0}, {8, 0, 0}}, 1.0);
  timed->set_ease(Ease::Linear);
  frames(4);
  EXPECT_NEAR(tr.position().x, 4, 0.05);
  // Length is compared with a tolerance, while the end position below must match the last waypoint
  // exactly.
  EXPECT_NEAR(timed->path_length(), 8, 0.01);
  frames(4);
  EXPECT_EQ(tr.position(), (Vec3{8, 0, 0}));

  GameObject* other = GameObject::create("Q");
  // From the origin the straight legs are 2 + 2 = 4 units, which take 1 s at speed 4. The curve
  // rounds the corner and is longer, so the duration is too.
  auto fast = tweens::path_at_speed(other->transform(), {{0, 2, 0}, {2, 2, 0}}, 4.0, true);
  fast->set_ease(Ease::Linear);
  EXPECT_GT(fast->duration(), 1.0);  // longer than the 4 units of the polyline
  const double duration = fast->duration();
  // Half the time is half the length, which lies near the corner at y = 2.
  engine.step_frame(duration / 2);
  const Vec3 mid = other->transform().local_position();
  EXPECT_GT(mid.y, 1.5f);
  engine.step_frame(duration / 2);
  EXPECT_EQ(other->transform().local_position(), (Vec3{2, 2, 0}));
}

TEST_F(Tweens, RotationAndColourTweens) {
  GameObject* obj = GameObject::create("R");
  tweens::rotate_local(obj->transform(), {0, 0, 90}, 0.5)->set_ease(Ease::Linear);
  Look& look = Look::of(*obj);
  tweens::color(look, Color{0, 0, 1, 0}, 0.5)->set_ease(Ease::Linear);
  // Two frames are half of the 0.5 s: 90 degrees gives 45, and red and alpha fall from 1 to 0.5.
  frames(2);
  EXPECT_NEAR(obj->transform().local_euler_angles().z, 45, 1e-3);
  EXPECT_FLOAT_EQ(look.color().r, 0.5f);
  EXPECT_FLOAT_EQ(look.color().a, 0.5f);
}

// Tweens are created without naming an engine, so they must land in the living one and vanish with
// it. The variable first lives outside the inner block so that a stray later write would show.
TEST(Animation, EachEngineGetsItsOwnLayerThatGoesWithIt) {
  float first = 0;
  {
    Engine engine;
    tweens::value(0, 1, 1.0, [&](float x) { first = x; })->set_ease(Ease::Linear);
    engine.run_frames(2, DT);
    EXPECT_EQ(Animation::find(engine)->tweens().active_count(), 1u);
  }
  EXPECT_EQ(first, 0.25f);
  // A later engine (perhaps at the same address) starts with an empty layer.
  Engine engine;
  // Looking a layer up does not create it; the tween made below does.
  EXPECT_EQ(Animation::find(engine), nullptr);
  float second = 0;
  tweens::value(0, 1, 1.0, [&](float x) { second = x; })->set_ease(Ease::Linear);
  engine.run_frames(1, DT);
  EXPECT_EQ(second, 0.125f);
  EXPECT_EQ(first, 0.25f);
  EXPECT_EQ(Animation::current().tweens().active_count(), 1u);
}

}  // namespace
}  // namespace engine
