/*
 * Drives a ClipPlayer through engine frames and compares what its clips did: the handlers they
 * called, noted in a shared journal, and the transforms, looks and active flags they left. The
 * fixture supplies a view with a Listener and a player, plus a child named Marker for tracks to
 * move, and take() empties the journal so a check sees just what happened since the previous one.
 * The expected times rest on one rule: the first frame after play() poses the clip where it
 * stands, and later frames add their delta.
 */
#include "engine/anim/clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_components.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// A power of two, so sums such as 0.25 and 0.5 are exact and a frame lands on an event's time, not
// just near it.
constexpr double DT = 0.125;

// The handlers are component methods with no route to the fixture, so they write through this
// pointer. The fixture sets it in its constructor and clears it in its destructor; handlers may
// run only in between.
std::vector<std::string>* journal = nullptr;

// Answers clip events by writing them down.
class Listener : public Component {
  ENGINE_COMPONENT(Listener)
  void mark() { journal->push_back("mark"); }
  // An event without a text arrives here as an empty string and is noted as "say:".
  void say(const std::string& text) { journal->push_back("say:" + text); }
  void stop_all() {
    journal->push_back("stop_all");
    get_component<ClipPlayer>()->stop();
  }
  void destroy_me() {
    journal->push_back("destroy_me");
    // The object is destroyed while its player is still firing events. This listener goes with it,
    // so the journal line has to come first and nothing may use a member afterwards.
    GameObject::destroy_now(&game_object());
  }
};

// A derived view that adds one handler and inherits the rest.
class LoudListener : public Listener {
  ENGINE_COMPONENT(LoudListener)
  void blast() { journal->push_back("blast"); }
};

// EXPECT does not end the test, so a clip that fails to parse is reported and an empty one
// returned in its place.
Clip make_clip(const char* json) {
  std::string error;
  auto clip = Clip::parse(json, &error);
  EXPECT_TRUE(clip) << error;
  return clip ? std::move(*clip) : Clip();
}

ClipPtr shared(const char* json) { return std::make_shared<const Clip>(make_clip(json)); }

class ClipPlayers : public ::testing::Test {
 protected:
  ClipPlayers() {
    journal = &log;
    // A clip names its handler by text alone; this table ties those names to Listener's methods.
    ClipEventTable::define<Listener>()
        .on("mark", &Listener::mark)
        .on("say", &Listener::say)
        .on("stop_all", &Listener::stop_all)
        .on("destroy_me", &Listener::destroy_me);
    // Naming Listener as the base is what lets a LoudListener answer "say" when only "blast" is
    // added here.
    ClipEventTable::define<LoudListener, Listener>().on("blast", &LoudListener::blast);
    // The memory of warnings already given is shared between tests; without this reset, a warning
    // issued in one test could be missing from the count in another.
    ClipPlayer::reset_event_warnings();
    object = GameObject::create("View");
    marker = GameObject::create("Marker", &object->transform());
    object->add_component<Listener>();
    player = object->add_component<ClipPlayer>();
  }
  ~ClipPlayers() override { journal = nullptr; }

  void frames(int n) { engine.run_frames(n, DT); }
  // Swaps the contents out and leaves the vector itself in place, so journal stays valid.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  using Lines = std::vector<std::string>;

  std::vector<std::string> log;
  // As a member it is built before the constructor's body runs, which creates game objects without
  // naming an engine.
  Engine engine;
  GameObject* object = nullptr;
  GameObject* marker = nullptr;
  ClipPlayer* player = nullptr;
};

// Events at 0, 0.25 (two), 0.5 and the end; a marker moving along x, 0 to 10.
constexpr const char* SWEEP = R"({
  "name": "Sweep", "length": 1.0,
  "events": [{"time": 0, "method": "say", "text": "begin"}, {"time": 0.25, "method": "say", "text": "a"},
             {"time": 0.25, "method": "say", "text": "b"}, {"time": 0.5, "method": "mark"},
             {"time": 1.0, "method": "say", "text": "end"}],
  "tracks": [{"path": "Marker", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [10, 0]}]}]
})";

TEST_F(ClipPlayers, EventsFireOnceInOrderAndTheClipStopsOnItsLastFrame) {
  player->add_clip(shared(SWEEP));
  ASSERT_TRUE(player->play("Sweep"));
  EXPECT_TRUE(take().empty());  // nothing before the frame's step
  frames(1);                    // posed at time 0
  EXPECT_EQ(take(), Lines{"say:begin"});
  EXPECT_EQ(marker->transform().local_position().x, 0);
  // Two frames bring the time to 0.25, so x is 10 * 0.25 = 2.5. The pair of events at that time
  // comes in file order.
  frames(2);
  EXPECT_EQ(take(), (Lines{"say:a", "say:b"}));
  EXPECT_EQ(marker->transform().local_position().x, 2.5f);
  frames(1);
  EXPECT_TRUE(take().empty());
  // The step starts at 0.375 and would reach 10.375, but the clip ends at 1.0: the events at 0.5
  // and 1.0 fire once each, the marker keeps the last key's position, and the state's time returns
  // to 0.
  engine.step_frame(10);  // one long frame passes the rest
  EXPECT_EQ(take(), (Lines{"mark", "say:end"}));
  EXPECT_EQ(marker->transform().local_position().x, 10);
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(player->state("Sweep")->time(), 0);
  frames(3);
  EXPECT_TRUE(take().empty());
}

TEST_F(ClipPlayers, BackwardsPlayFiresEventsInReverse) {
  ClipState* st = player->add_clip(shared(SWEEP));
  st->set_speed(-1);
  // Backwards play starts from wherever the time stands, so it is put at the end first; from 0
  // there would be nothing left to play.
  st->set_time(1.0);
  player->play("Sweep");
  frames(1);
  EXPECT_EQ(take(), Lines{"say:end"});
  EXPECT_EQ(marker->transform().local_position().x, 10);
  // Four frames go from 1.0 down to 0.5 and the next two to 0.25, where the two events that share
  // a time come out in reverse file order, b before a. The last two reach 0, which ends the clip.
  frames(4);
  EXPECT_EQ(take(), Lines{"mark"});
  frames(2);
  EXPECT_EQ(take(), (Lines{"say:b", "say:a"}));
  frames(2);
  EXPECT_EQ(take(), Lines{"say:begin"});
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(marker->transform().local_position().x, 0);
}

TEST_F(ClipPlayers, LoopsFireEveryPassAlsoAcrossSeveralInOneFrame) {
  ClipState* st = player->add_clip(shared(R"({"name": "Spin", "length": 0.5, "wrap": "loop",
      "events": [{"time": 0.25, "method": "mark"}]})"));
  player->play("Spin");
  frames(1);
  frames(4);  // 0.5 s: one pass
  EXPECT_EQ(take(), Lines{"mark"});
  // The time runs on from 0.5 to 2.0 and is not folded back into the clip, so the normalised time
  // is 2.0 / 0.5 = 4. The event is crossed at 0.75, 1.25 and 1.75.
  engine.step_frame(1.5);  // three more passes
  EXPECT_EQ(take(), (Lines{"mark", "mark", "mark"}));
  EXPECT_TRUE(player->is_playing());
  EXPECT_DOUBLE_EQ(st->normalized_time(), 4.0);

  st->set_speed(-1);
  // From 2.0 back to 1.0, crossing the event at 1.75 and 1.25.
  engine.step_frame(1.0);  // two passes backwards
  EXPECT_EQ(take(), (Lines{"mark", "mark"}));
}

TEST_F(ClipPlayers, ClampForeverHoldsTheLastFrameAndKeepsPlaying) {
  player->add_clip(shared(R"({"name": "Grow", "length": 0.25, "wrap": "clamp_forever",
      "events": [{"time": 0.25, "method": "mark"}],
      "tracks": [{"path": "", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 3}]}]})"));
  player->play("Grow");
  // Nine frames after the pose make 1.125 s, far beyond the length of 0.25, yet the event on the
  // last frame fires just once.
  frames(10);
  EXPECT_EQ(take(), Lines{"mark"});
  EXPECT_TRUE(player->is_playing("Grow"));
  // An empty path means the player's own object, and a single number scales all three axes.
  EXPECT_EQ(object->transform().local_scale(), (Vec3{3, 3, 3}));
}

TEST_F(ClipPlayers, PlayStopsTheClipsOfItsLayerOnly) {
  const char* clips[] = {
      R"({"name": "A", "length": 1})",
      R"({"name": "B", "length": 1})",
      R"({"name": "Top", "length": 1})",
  };
  for (const char* c : clips) player->add_clip(shared(c));
  // Takes Top out of the layer that A and B share, so playing one of those leaves it running.
  player->state("Top")->set_layer(100);
  player->play("A");
  player->play("Top");
  frames(2);
  player->play("B");
  EXPECT_FALSE(player->is_playing("A"));
  // A clip stopped by another one is also rewound.
  EXPECT_EQ(player->state("A")->time(), 0);
  EXPECT_TRUE(player->is_playing("B"));
  EXPECT_TRUE(player->is_playing("Top"));
  // Playing a clip that plays already keeps its time.
  const double top_time = player->state("Top")->time();
  player->play("Top");
  EXPECT_EQ(player->state("Top")->time(), top_time);
  player->play("A", ClipPlayer::PlayMode::Stop_All);
  EXPECT_FALSE(player->is_playing("B"));
  EXPECT_FALSE(player->is_playing("Top"));

  LogCapture capture;
  EXPECT_FALSE(player->play("Missing"));
  EXPECT_TRUE(capture.contains("[anim] View has no clip \"Missing\""));
}

TEST_F(ClipPlayers, QueuedClipStartsWhenItsLayerIsFree) {
  player->add_clip(
      shared(R"({"name": "Land", "length": 0.25, "events": [{"time": 0.25, "method": "say", "text": "landed"}]})"));
  player->add_clip(shared(
      R"({"name": "Idle", "length": 0.5, "wrap": "loop", "events": [{"time": 0, "method": "say", "text": "idle"}]})"));
  player->play("Land");
  player->play_queued("Idle");
  EXPECT_FALSE(player->is_playing("Idle"));
  frames(3);  // Land: posed at 0, then 0.125, 0.25 (ends; Idle takes over the same frame)
  EXPECT_EQ(take(), Lines{"say:landed"});
  EXPECT_TRUE(player->is_playing("Idle"));
  EXPECT_TRUE(player->is_playing());
  frames(1);
  EXPECT_EQ(take(), Lines{"say:idle"});
  // Idle took over at time 0 in the frame that ended Land, so this frame already advances it
  // instead of posing it at 0. Its event at 0 waits for this first step.
  EXPECT_DOUBLE_EQ(player->state("Idle")->time(), 0.125);

  // With nothing playing in its layer, a queued clip starts at once.
  player->stop();
  EXPECT_TRUE(player->play_queued("Land"));
  EXPECT_TRUE(player->is_playing("Land"));
}

TEST_F(ClipPlayers, SamplePosesTheFirstOrLastFrameWithoutPlaying) {
  ClipState* st = player->add_clip(shared(R"({"name": "Pop", "length": 0.5,
      "events": [{"time": 0, "method": "mark"}],
      "tracks": [{"path": "Marker", "property": "scale", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 2}]},
                 {"path": "Marker", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
                 {"path": "Marker", "property": "sprite", "keys": [{"time": 0, "value": "closed"}, {"time": 0.5, "value": "open"}]},
                 {"path": "Marker", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}]})"));
  st->set_weight(0.25f);
  // Pose at normalised time 1: weight 1 for the pose, restored afterwards.
  auto pose_at = [&](double normalized) {
    st->set_normalized_time(normalized);
    const float weight = st->weight();
    st->set_weight(1);
    // Enabled just around sample(), so that later frames neither advance the clip nor fire its
    // event at 0.
    st->set_enabled(true);
    player->sample();
    st->set_enabled(false);
    st->set_weight(weight);
  };
  pose_at(1);
  EXPECT_EQ(marker->transform().local_scale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(marker->active_self());
  // The test adds no Look itself; finding one means that posing the alpha and sprite tracks put it
  // on Marker.
  const Look* look = marker->get_component<Look>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->alpha(), 1);
  EXPECT_EQ(look->sprite(), "open");
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(st->weight(), 0.25f);
  pose_at(0);
  EXPECT_EQ(marker->transform().local_scale(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(marker->active_self());
  EXPECT_EQ(look->sprite(), "closed");
  frames(2);
  EXPECT_TRUE(take().empty());  // sampling fires no events
}

TEST_F(ClipPlayers, HandlersMayStopTheClipOrDestroyThePlayer) {
  player->add_clip(shared(R"({"name": "Stop", "length": 1,
      "events": [{"time": 0.25, "method": "stop_all"}, {"time": 0.25, "method": "mark"}]})"));
  player->play("Stop");
  // A step of 0 uses up the posing frame, so the next step starts at 0 and passes the events in
  // one go.
  engine.step_frame(0);
  engine.step_frame(0.5);
  EXPECT_EQ(take(), Lines{"stop_all"});  // the rest of the stopped run does not fire
  EXPECT_FALSE(player->is_playing());

  player->add_clip(shared(R"({"name": "Die", "length": 1,
      "events": [{"time": 0.25, "method": "destroy_me"}, {"time": 0.5, "method": "mark"}]})"));
  player->play("Die");
  engine.step_frame(0);
  // Both events lie within this step, but the first handler destroys the player. The walk over the
  // events must notice that and leave the second alone.
  engine.step_frame(1);
  EXPECT_EQ(take(), Lines{"destroy_me"});
  // The destroyed player has also left the engine's list, so the frames below have nothing to
  // step. The fixture's object and player pointers must not be used from here on.
  EXPECT_EQ(Animation::of(engine).player_count(), 0u);
  frames(2);
}

TEST_F(ClipPlayers, EventsReachInheritedHandlersAndUnhandledOnesWarnOnce) {
  GameObject* bomb = GameObject::create("Bomb");
  bomb->add_component<LoudListener>();
  auto* p = bomb->add_component<ClipPlayer>();
  p->add_clip(shared(R"({"name": "Blast", "length": 0.5, "wrap": "loop",
      "events": [{"time": 0.125, "method": "blast"}, {"time": 0.25, "method": "say"}, {"time": 0.375, "method": "nobody"}]})"));
  LogCapture capture;
  p->play("Blast");
  // One posing frame and eight steps make 1.0 s, two passes of the clip. "nobody" is reached in
  // both passes but warned about once.
  frames(9);
  EXPECT_EQ(take(), (Lines{"blast", "say:", "blast", "say:"}));
  EXPECT_EQ(capture.count("[anim] no handler for event \"nobody\" of clip \"Blast\" on Bomb"), 1u);
}

TEST_F(ClipPlayers, TaskWaitsWhileTheClipPlays) {
  player->add_clip(shared(R"({"name": "Half", "length": 0.5})"));
  int frames_waited = -1;
  bool done = false;
  // The coroutine reads its captures from the lambda object, not from copies in its own frame, so
  // the lambda is kept in a local that lives as long as the task runs.
  auto task = [&]() -> Task {
    player->play("Half");
    const int64_t start = engine.time().frame_count();
    co_await wait_while_playing(*player, "Half");
    frames_waited = static_cast<int>(engine.time().frame_count() - start);
    done = true;
  };
  object->start_task(task());
  frames(4);
  EXPECT_FALSE(done);
  frames(2);
  EXPECT_TRUE(done);
  // Posed at 0 in the next frame, 4 frames to 0.5 s; players step after the tasks,
  // so the wait sees the end one frame later.
  EXPECT_EQ(frames_waited, 6);

  // Deactivating the object stops its clips, which ends a wait on them.
  player->play("Half");
  object->set_active(false);
  EXPECT_FALSE(player->is_playing());
}

TEST_F(ClipPlayers, AnimatorPlaysMappedClipsWhenAParameterChanges) {
  player->add_clip(shared(R"({"name": "Open", "length": 1})"));
  player->add_clip(shared(R"({"name": "Closed", "length": 1})"));
  auto* animator = object->add_component<Animator>();
  // Each mapping ties one value of a parameter to a clip: "state" becoming 1 plays Open, "locked"
  // becoming true plays Closed. "locked" has no starting value here and can still be set later.
  animator->apply_settings(nlohmann::ordered_json::parse(R"({"ints": {"state": 0},
      "clips": [{"parameter": "state", "value": 1, "clip": "Open"}, {"parameter": "locked", "value": true, "clip": "Closed"}]})"));
  EXPECT_TRUE(animator->has_parameter("state"));
  // The clip starts within the call; no frame has to pass.
  animator->set_integer("state", 1);
  EXPECT_TRUE(player->is_playing("Open"));
  player->stop();
  animator->set_integer("state", 1);  // unchanged: nothing replays
  EXPECT_FALSE(player->is_playing());
  animator->set_bool("locked", true);
  EXPECT_TRUE(player->is_playing("Closed"));
  // Asking for a parameter that does not exist gives 0 or false, not an error.
  EXPECT_EQ(animator->get_integer("unknown"), 0);
  EXPECT_FALSE(animator->get_bool("unknown"));
}

TEST_F(ClipPlayers, CopiesKeepTheClipsButPlayNothing) {
  player->add_clip(shared(SWEEP))->set_layer(3);
  player->set_default_clip("Sweep");
  player->play();
  // Copied while the original is playing, to show that clips, layers and the default clip carry
  // over but the running state does not.
  GameObject* copy = GameObject::instantiate(*object);
  auto* p = copy->get_component<ClipPlayer>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->has("Sweep"));
  EXPECT_EQ(p->state("Sweep")->layer(), 3);
  EXPECT_FALSE(p->is_playing());
  // Without a name, play() starts the default clip, which the copy took over.
  p->play();
  frames(3);
  // The track finds Marker by its path below the copy, so the copy's own child moves: a pose, then
  // two steps to 0.25.
  EXPECT_EQ(copy->find_child("Marker")->transform().local_position().x, 2.5f);
  // The clip is still playing at this point, so removing it has to stop it as well.
  p->remove_clip("Sweep");
  EXPECT_FALSE(p->has("Sweep"));
  EXPECT_FALSE(p->is_playing());
}

// A clip that hides the object and moves its marker: the rest pose undoes both,
// on the object it was recorded on and on a copy (its own objects).
TEST_F(ClipPlayers, TheRestPoseUndoesTheLastFrameOnTheRecordedObjectAndOnCopies) {
  // The track on "Missing" leads to no object; recording and restoring must both pass over it.
  player->add_clip(shared(R"({
    "name": "Vanish", "length": 0.25,
    "tracks": [{"path": "", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0}]},
               {"path": "", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0}]},
               {"path": "Marker", "property": "active", "keys": [{"time": 0, "value": false}]},
               {"path": "Missing", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]}]
  })"));
  player->add_clip(shared(SWEEP));
  // Moved off the origin before recording, so a restored (3, 4) cannot be mistaken for the first
  // key of Sweep at (0, 0).
  marker->transform().set_local_position({3, 4, 0});
  EXPECT_FALSE(player->has_rest_pose());
  player->restore_rest_pose();  // nothing recorded: nothing happens
  player->capture_rest_pose();
  ASSERT_TRUE(player->has_rest_pose());
  // Copied after the recording, so the copy has a rest pose that must apply to its own objects and
  // not to the original's.
  GameObject* copy = GameObject::instantiate(*object);

  for (GameObject* view : {object, copy}) {
    auto* p = view->get_component<ClipPlayer>();
    GameObject* m = view->find_child("Marker");
    p->play("Vanish");
    p->play_queued("Sweep", ClipPlayer::QueueMode::Play_Now);
    frames(4);
    // These checks prove that the view really was changed; without them, the ones after the
    // restore could pass with nothing restored.
    ASSERT_FALSE(p->is_playing("Vanish"));
    ASSERT_EQ(view->transform().local_scale().x, 0.0f);
    ASSERT_FALSE(m->active_self());
    p->stop();
    p->restore_rest_pose();
    EXPECT_EQ(view->transform().local_scale().x, 1.0f);
    EXPECT_EQ(Look::of(*view).alpha(), 1.0f);
    EXPECT_TRUE(m->active_self());
    EXPECT_EQ(m->transform().local_position().x, 3.0f);
    EXPECT_EQ(m->transform().local_position().y, 4.0f);
  }
}

TEST_F(ClipPlayers, TemplatesCreateAPlayerByNameWithItsClipsFromTheLibrary) {
  // Registered first, because the component is created further down from its name alone.
  register_anim_components(engine.components());
  Animation::of(engine).clips().add(make_clip(SWEEP));
  GameObject* view = GameObject::create("FromTemplate");
  GameObject::create("Marker", &view->transform());
  Component* c = view->add_component_by_name("ClipPlayer");
  ASSERT_NE(c, nullptr);
  // "clips" lists what to fetch from the engine's library, filled above without any file, and
  // "clip" picks the default that play() starts.
  c->apply_settings(nlohmann::ordered_json::parse(R"({"clips": ["Sweep"], "clip": "Sweep"})"));
  auto* p = static_cast<ClipPlayer*>(c);
  EXPECT_TRUE(p->has("Sweep"));
  EXPECT_TRUE(p->play());
  frames(3);
  EXPECT_EQ(view->find_child("Marker")->transform().local_position().x, 2.5f);
}

}  // namespace
}  // namespace engine
