/*
 * Checks the animation helpers of Util: posing and playing clips, waiting for a group of clips,
 * delayed calls, named curves and the flight of icons to a counter. The helpers are free calls
 * that find their surroundings in shared state, so the fixture first sets up a Util object, the
 * animation config and a canvas. The play group is shared too: play_anims_start opens it,
 * play_anims_add fills it, and the wait then follows it until its clips stop or another group
 * starts. Time moves only when a test steps the engine.
 */
#include "core/util_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "core/main_vars.h"
#include "core/util_component.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr double DT = 1.0 / 60.0;

engine::ClipPtr clip(const char* json) {
  std::string error;
  auto parsed = engine::Clip::parse(json, &error);
  // A clip that does not parse is recorded as a failure with its reason, and an empty clip lets
  // the test run on without a null.
  EXPECT_TRUE(parsed) << error;
  return std::make_shared<const engine::Clip>(parsed ? std::move(*parsed) : engine::Clip());
}

// Marker moves along x from 0 to 10 over half a second.
constexpr const char* SLIDE = R"({"name": "Slide", "length": 0.5,
  "tracks": [{"path": "Marker", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [10, 0]}]}]})";

// Order matters here: the engine is declared first, so it exists before the constructor makes
// objects and is destroyed after the other members.
class UtilAnim : public ::testing::Test {
 protected:
  UtilAnim() {
    util_go = GameObject::create("Util");
    util_go->add_component<Util::UtilComponent>();
    vars.main_vars_s.ac = util_go->add_component<Accessor_AnimationConfig>();
    vars.main_vars_s.anim_canvas = GameObject::create("AnimCanvas");
    view = GameObject::create("View");
    // The clip's track finds its target by the path "Marker" below the player's object, so this
    // name and parent must stay.
    marker = GameObject::create("Marker", &view->transform());
    player = view->add_component<engine::ClipPlayer>();
    player->add_clip(clip(SLIDE));
  }

  // Runs a task on the Util object until it ends; the frames it took.
  int run(engine::Task task, int limit = 1000) {
    engine::TaskHandle h = util_go->start_task(std::move(task));
    int frames = 0;
    // The limit keeps a task that never ends from hanging the test; the caller then gets the limit
    // back as the frame count.
    while (!h.done() && frames < limit) {
      engine.step_frame(DT);
      ++frames;
    }
    return frames;
  }

  engine::Engine engine;
  MainVars vars;
  GameObject* util_go = nullptr;
  GameObject* view = nullptr;
  GameObject* marker = nullptr;
  engine::ClipPlayer* player = nullptr;
};

TEST_F(UtilAnim, SamplingPosesTheFirstOrLastFrameWithoutPlaying) {
  engine::ClipState* st = player->state("Slide");
  st->set_weight(0.25f);
  Util::anim_sample_one(*player, "Slide");
  // The pose is the full 10 and not 2.5, so sampling does not blend with the weight of 0.25. That
  // weight must be back in place afterwards.
  EXPECT_FLOAT_EQ(marker->transform().local_position().x, 10);
  EXPECT_FALSE(player->is_playing());
  EXPECT_FLOAT_EQ(st->weight(), 0.25f);
  EXPECT_DOUBLE_EQ(st->normalized_time(), 1);

  Util::anim_sample_zero(*player, "Slide");
  EXPECT_FLOAT_EQ(marker->transform().local_position().x, 0);
  EXPECT_FALSE(player->is_playing());
  // Nothing plays in the frames after.
  marker->transform().set_local_position({3, 0, 0});
  engine.run_frames(5, DT);
  EXPECT_FLOAT_EQ(marker->transform().local_position().x, 3);

  EXPECT_THROW(Util::anim_sample_zero(*player, "Missing"), Util::AnimError);
}

TEST_F(UtilAnim, WaitForOneClipEndsWhenItStops) {
  const int frames = run(Util::play_anim_wait_for_completion(*player, "Slide"));
  // Half a second is 30 frames of 1/60 s; three more or fewer are allowed for start and end.
  EXPECT_NEAR(frames * DT, 0.5, 3 * DT);
  EXPECT_FLOAT_EQ(marker->transform().local_position().x, 10);
}

TEST_F(UtilAnim, StartingASecondGroupEndsTheFirstWaitAtItsNextCheck) {
  // A second player is needed so that the state of the first clip can be checked on its own.
  auto* other = GameObject::create("Other");
  GameObject::create("Marker", &other->transform());
  auto* other_player = other->add_component<engine::ClipPlayer>();
  other_player->add_clip(clip(SLIDE));

  Util::play_anims_start();
  Util::play_anims_add(*player, "Slide");
  engine::TaskHandle first = util_go->start_task(Util::play_anims_wait_for_completion());
  // Three frames are 0.05 s of a 0.5 s clip, so the first wait can not have ended by itself.
  engine.run_frames(3, DT);
  ASSERT_FALSE(first.done());

  Util::play_anims_start();
  Util::play_anims_add(*other_player, "Slide");
  engine::TaskHandle second = util_go->start_task(Util::play_anims_wait_for_completion());
  engine.step_frame(DT);
  EXPECT_TRUE(first.done());
  EXPECT_FALSE(second.done());
  EXPECT_TRUE(player->is_playing());  // the clip itself plays on
}

TEST_F(UtilAnim, GroupRefusesAnEleventhClip) {
  engine::LogCapture log;
  Util::play_anims_start();
  // The eleventh call is dropped with one log line; the ten already in the group stay and can
  // still be waited for.
  for (int i = 0; i < 11; ++i) Util::play_anims_add(*player, "Slide");
  EXPECT_EQ(Util::anim_count, Util::MAX_GROUP_ANIMS);
  EXPECT_EQ(log.count("[util] the play group holds 10 clips"), 1u);
  run(Util::play_anims_wait_for_completion());
  EXPECT_FALSE(player->is_playing());
}

TEST_F(UtilAnim, PlayFixRestartsKnownClipsOnly) {
  // Unlike sampling, a missing clip is passed over here without a throw.
  Util::anim_play_fix(*player, "Missing");
  EXPECT_FALSE(player->is_playing());
  Util::anim_play_fix(*player, "Slide");
  EXPECT_TRUE(player->is_playing("Slide"));
}

TEST_F(UtilAnim, DelayedCallWaitsGameTime) {
  int calls = 0;
  Util::DoItWithDelay(0.5, [&] { ++calls; });
  // 20 frames are 0.33 s, before the delay of 0.5 s; 12 more make 0.53 s, just after it.
  engine.run_frames(20, DT);
  EXPECT_EQ(calls, 0);
  engine.run_frames(12, DT);
  EXPECT_EQ(calls, 1);
}

TEST_F(UtilAnim, NamedCurvesAreFoundByExactName) {
  // Two curves share the name and the first one wins: the line gives 0.5 at 0.5, where the
  // constant would give 5.
  vars.main_vars_s.ac->named_curves = {{"Swing", engine::AnimationCurve::linear(0, 0, 1, 1)},
                                       {"Swing", engine::AnimationCurve::constant(5)}};
  ASSERT_NE(Util::get_named_curve("Swing"), nullptr);
  EXPECT_FLOAT_EQ(Util::get_named_curve("Swing")->evaluate(0.5f), 0.5f);
  EXPECT_EQ(Util::get_named_curve("swing"), nullptr);
}

Accessor_AnimationConfig::ResourceAnimData coins() {
  Accessor_AnimationConfig::ResourceAnimData rad;
  rad.name = "Coin";
  rad.amount_min = 10;
  rad.amount_max = 100;
  rad.num_anim_min = 3;
  rad.num_anim_max = 12;
  rad.spawn_delay = 0.1f;
  rad.duration_min = 0.6f;
  rad.duration_max = 0.6f;
  rad.post_tween_duration = 0.2f;
  rad.start_scale = 0.5f;
  rad.end_scale = 1;
  rad.deflect_dist = 80;
  rad.deflect_ease = "Swing";
  return rad;
}

TEST(ResourceFlightPlan, CountAndTimeFollowTheAmount) {
  struct Case {
    double amount;
    int32_t count;
  };
  // The count runs in a line from 3 at 10 to 12 at 100 and is held at both ends. For 40 that is 3
  // + 9 * 30/90 = 6; for 55 it is 7.5, which becomes 8.
  const Case cases[] = {{55, 8}, {0, 3}, {10, 3}, {1000, 12}, {100, 12}, {40, 6}};
  for (const auto& c : cases) EXPECT_EQ(Util::resource_anim_plan(coins(), c.amount).count, c.count) << c.amount;
  auto rad = coins();
  // With equal bounds the range is zero and there is nothing to divide by, so the smallest count
  // is used, even for 500.
  rad.amount_max = rad.amount_min;
  EXPECT_EQ(Util::resource_anim_plan(rad, 500).count, 3);
  rad = coins();
  rad.num_anim_min = rad.num_anim_max = 5;
  // Five icons have four gaps of 0.1 s; adding 0.6 s of flight and 0.2 s at the end gives 1.2 s.
  EXPECT_NEAR(Util::resource_anim_plan(rad, 50).total, 1.2, 1e-6);
}

TEST_F(UtilAnim, FlightOfIconsEndsAtItsCounterWithinTheTunedTime) {
  auto rad = coins();
  rad.num_anim_min = rad.num_anim_max = 5;
  // Out and back, so the swinging child lands where its parent does.
  vars.main_vars_s.ac->named_curves = {
      {"Swing", engine::AnimationCurve::from_points_linear({{0, 0}, {0.5f, 1}, {1, 0}})}};
  auto* icon = GameObject::create("CoinIcon");
  GameObject::create("Art", &icon->transform());
  icon->set_active(false);
  rad.template_go = icon;
  vars.main_vars_s.ac->resource_anims = {rad};
  engine::Transform& canvas = vars.main_vars_s.anim_canvas->transform();
  const Vec3 from{0, 0, 0};
  const Vec3 counter{300, 400, 0};

  engine::TaskHandle flight = util_go->start_task(Util::resource_anim(from, counter, 50, "Coin", -1, -1, false));
  // No frame has been stepped yet, so the first icon must appear during start_task itself.
  ASSERT_EQ(canvas.child_count(), 1u);
  EXPECT_EQ(canvas.child(0)->local_scale().x, 0.5f);  // -1 takes the tuned start scale
  // Where each icon (by instance id) and its swinging child were last seen.
  std::map<int64_t, std::pair<Vec3, Vec3>> last_seen;
  float max_swing = 0;
  int frames = 0;
  while (!flight.done() && frames < 200) {
    engine.step_frame(DT);
    ++frames;
    for (size_t i = 0; i < canvas.child_count(); ++i) {
      engine::Transform& tr = *canvas.child(i);
      last_seen[tr.game_object().instance_id()] = {tr.position(), tr.child(0)->position()};
      max_swing = std::max(max_swing, tr.child(0)->local_position().length());
    }
  }
  // 0.4 s of spawns, 0.6 s of flight, 0.2 s after the last landing.
  EXPECT_NEAR(frames * DT, 1.2, 2 * DT);
  // One entry for each of the five icons, so none was missed and no object was used for two
  // flights.
  ASSERT_EQ(last_seen.size(), 5u);
  for (const auto& [id, seen] : last_seen) {
    EXPECT_NEAR(seen.first.x, counter.x, 0.01) << id;
    EXPECT_NEAR(seen.first.y, counter.y, 0.01) << id;
    EXPECT_NEAR(seen.second.x, counter.x, 0.5) << id;
    EXPECT_NEAR(seen.second.y, counter.y, 0.5) << id;
  }
  // The end position alone would also pass without any swing; this proves the child went well out
  // towards its 80 units.
  EXPECT_GT(max_swing, 40);
  // The last icon is gone from the canvas one frame after the task ends, so the count is taken
  // after another step.
  engine.step_frame(DT);
  EXPECT_EQ(canvas.child_count(), 0u);
}

TEST_F(UtilAnim, IconSwingsSidewaysDuringTheFlight) {
  auto rad = coins();
  rad.num_anim_min = rad.num_anim_max = 1;
  vars.main_vars_s.ac->named_curves = {
      {"Swing", engine::AnimationCurve::from_points_linear({{0, 0}, {0.5f, 1}, {1, 0}})}};
  rad.icon_sprite = "icons/coin";
  vars.main_vars_s.ac->resource_anims = {rad};
  util_go->start_task(Util::resource_anim({0, 0, 0}, {0, 100, 0}, 10, "Coin", 0, -1, true));
  engine::Transform& canvas = vars.main_vars_s.anim_canvas->transform();
  ASSERT_EQ(canvas.child_count(), 1u);
  EXPECT_EQ(canvas.child(0)->local_scale().x, 0.0f);  // a given 0 is used as it is
  // 19 frames are 0.317 s of the 0.6 s flight, just past the middle. At a progress of 19/36 the
  // curve gives about 0.94, or 75.6 units, which the tolerance of 5 still accepts.
  engine.run_frames(19, DT);                          // half way
  // Flying up (+y), the side is +x (direction x z), 80 units out at the peak.
  EXPECT_NEAR(canvas.child(0)->child(0)->local_position().x, 80, 5);
  // 38 frames in total are 0.63 s: after the landing at 0.6 s and before the icon is destroyed at
  // 0.8 s, so child(0) still exists.
  engine.run_frames(19, DT);
  // Hidden on landing, destroyed 0.2 s later.
  EXPECT_FALSE(canvas.child(0)->game_object().active_self());
}

TEST_F(UtilAnim, UnknownFlightNameIsTheCallersError) {
  // The returned task is never started here, so the throw has to come from the call itself and not
  // from a later frame.
  EXPECT_THROW(Util::resource_anim({0, 0, 0}, {1, 1, 0}, 5, "Nope"), Util::AnimError);
}

}  // namespace
}  // namespace Tovu
