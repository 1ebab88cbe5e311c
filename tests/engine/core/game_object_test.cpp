/*
 * Checks the life of game objects, components and scenes by comparing the exact sequence of
 * callbacks with an expected list. Probe components write their callbacks through a global pointer
 * into the fixture's log, and tests empty that log between steps so that a comparison covers just
 * the latest action. Some effects come at once, such as awake, enable and destroy_now, while
 * others need step_frame, such as start, update and a plain destroy. Small local components then
 * change the scene from inside their own callbacks to test re-entrancy.
 */
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Points at the running fixture's log and is null outside a Scenes test. Probes reach the log this
// way because those made by name or by instantiate get no chance to be handed one.
std::vector<std::string>* journal = nullptr;

// Writes every lifecycle call as "<label>.<hook>".
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
  explicit Probe(std::string label = "p") : label(std::move(label)) {}
  std::string label;
  Probe* peer = nullptr;  // a reference that instantiate must remap

 protected:
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  // Until this runs on the copy, peer still points into the source tree; remap swaps it for the
  // matching component of the copied tree.
  void on_cloned(const CloneMap& map) override { peer = map.remap(peer); }

 private:
  void note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

class Scenes : public ::testing::Test {
 protected:
  Scenes() { journal = &log; }
  // This body runs before the members are destroyed, so a probe callback made while the engine is
  // torn down finds a null journal and writes nothing.
  ~Scenes() override { journal = nullptr; }

  // Declared before engine and therefore destroyed after it.
  std::vector<std::string> log;
  Engine engine;

  // Returns the lines gathered so far and leaves the log empty, so the next comparison starts
  // afresh. A bare take() discards lines that a test does not care about.
  std::vector<std::string> take() { return std::exchange(log, {}); }
  using Lines = std::vector<std::string>;
};

// awake and enable run inside add_component, while start waits for the next frame and comes just
// before the first update. Switching the object off and on repeats disable and enable, but not
// awake.
TEST_F(Scenes, LifecycleRunsInOrderAcrossFrames) {
  GameObject* g = GameObject::create("G");
  g->add_component<Probe>("a");
  EXPECT_EQ(take(), (Lines{"a.awake", "a.enable"}));
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(take(), (Lines{"a.start", "a.update", "a.late"}));
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(take(), (Lines{"a.update", "a.late"}));
  g->set_active(false);
  EXPECT_EQ(take(), (Lines{"a.disable"}));
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(take().empty());
  g->set_active(true);
  EXPECT_EQ(take(), (Lines{"a.enable"}));
  GameObject::destroy_now(g);
  EXPECT_EQ(take(), (Lines{"a.disable", "a.destroy"}));
}

TEST_F(Scenes, StartRunsAfterEveryObjectOfTheSceneExists) {
  std::vector<size_t> roots_seen;
  struct Counter : Component {
    ENGINE_COMPONENT(Counter)
    std::vector<size_t>* seen = nullptr;
    // Counts the scene's roots at the moment start runs. If start ran during building, the counts
    // would grow as 1, 2, 3 instead of being 3 for all three objects.
    void start() override { seen->push_back(Engine::current().scenes().find_scene("Level")->root_count()); }
  };
  // The builder sets seen after add_component has returned. That works because start is held back
  // until a frame is stepped; a start inside add_component would meet a null pointer.
  engine.scenes().register_scene("Level", [&](Scene&) {
    for (int i = 0; i < 3; ++i)
      GameObject::create("R" + std::to_string(i))->add_component<Counter>()->seen = &roots_seen;
  });
  Scene* level = engine.scenes().load_scene("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(roots_seen.empty());
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(roots_seen, (std::vector<size_t>{3, 3, 3}));
}

TEST_F(Scenes, ComponentOnInactiveObjectWaitsForActivation) {
  GameObject* parent = GameObject::create("P");
  GameObject* child = GameObject::create("C", &parent->transform());
  parent->set_active(false);
  // The child's own flag is on, but its parent is off, so even awake is held back until the whole
  // chain above is active.
  child->add_component<Probe>("c");
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(child->active_in_hierarchy());
  EXPECT_TRUE(child->active_self());
  parent->set_active(true);
  EXPECT_EQ(take(), (Lines{"c.awake", "c.enable"}));
}

TEST_F(Scenes, DisabledComponentIsNotUpdatedAndStartsWhenEnabled) {
  GameObject* g = GameObject::create("G");
  Probe* p = g->add_component<Probe>("a");
  p->set_enabled(false);
  engine.step_frame(1.0 / 60);
  // The component was switched off before its first frame, so start has not run yet; it stays due
  // and runs in the first frame that finds the component enabled.
  EXPECT_EQ(take(), (Lines{"a.awake", "a.enable", "a.disable"}));
  p->set_enabled(true);
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(take(), (Lines{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(Scenes, DeactivationStopsTasksOfObjectAndComponentsOnly) {
  GameObject* parent = GameObject::create("P");
  GameObject* child = GameObject::create("C", &parent->transform());
  GameObject* other = GameObject::create("O");
  Probe* p = child->add_component<Probe>("c");
  auto forever = []() -> Task {
    for (;;) co_await next_frame();
  };
  TaskHandle on_object = child->start_task(forever(), "object");
  TaskHandle on_component = p->start_task(forever(), "component");
  TaskHandle elsewhere = other->start_task(forever(), "other");
  p->set_enabled(false);  // disabling a component alone keeps its tasks
  EXPECT_FALSE(on_component.done());
  // Switching off the parent reaches down to the child and ends tasks started on the child object
  // as well as on its component.
  parent->set_active(false);
  EXPECT_TRUE(on_object.done());
  EXPECT_TRUE(on_component.done());
  EXPECT_FALSE(elsewhere.done());

  LogCapture capture;
  // Starting a task on an inactive object does not throw: it logs an error and returns a handle
  // that is already done.
  TaskHandle refused = child->start_task(forever(), "late");
  EXPECT_TRUE(refused.done());
  EXPECT_TRUE(capture.contains("[scene] error: task 'late' not started: 'C' is not active"));
}

TEST_F(Scenes, DestroyWaitsForTheEndOfTheFrameDestroyNowDoesNot) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  a->add_component<Probe>("a");
  b->add_component<Probe>("b");
  // A Ref can outlive its object and then reports alive() as false, where a raw pointer would
  // dangle.
  Ref<GameObject> ra(a), rb(b);
  engine.step_frame(1.0 / 60);
  take();

  struct Killer : Component {
    ENGINE_COMPONENT(Killer)
    Ref<GameObject> target;
    bool now = false;
    void update() override {
      // get() gives null once the target is gone, so later updates of Killer do nothing until a
      // new target is set.
      if (GameObject* t = target.get()) now ? GameObject::destroy_now(t) : GameObject::destroy(t);
    }
  };
  GameObject* k = GameObject::create("K");
  k->add_component<Killer>()->target = a;
  engine.step_frame(1.0 / 60);  // Killer starts, destroys A in its first update
  EXPECT_FALSE(ra.alive());
  // A still updated and late-updated in the frame it was destroyed.
  EXPECT_EQ(take(), (Lines{"a.update", "b.update", "a.late", "b.late", "a.disable", "a.destroy"}));

  auto* killer = k->get_component<Killer>();
  killer->target = b;
  killer->now = true;
  engine.step_frame(1.0 / 60);
  EXPECT_FALSE(rb.alive());
  // B was created before K, so it is updated first and then destroyed during K's update. That is
  // why b.update is there but b.late is not.
  EXPECT_EQ(take(), (Lines{"b.update", "b.disable", "b.destroy"}));
  EXPECT_EQ(engine.scenes().roots(), std::vector<GameObject*>{k});
}

TEST_F(Scenes, DestroyingAComponentKeepsItsObject) {
  GameObject* g = GameObject::create("G");
  Probe* p = g->add_component<Probe>("a");
  // The cast makes the component itself the thing to destroy, leaving its object in place.
  GameObject::destroy(static_cast<Component*>(p));
  // A plain destroy is only a request: the component can still be found until the destroy phase of
  // the next step.
  EXPECT_EQ(g->get_component<Probe>(), p);
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(g->get_component<Probe>(), nullptr);
  // The count is 0 although the object still has its transform, so the transform is not included.
  EXPECT_EQ(g->component_count(), 0u);
  EXPECT_EQ(take(), (Lines{"a.awake", "a.enable", "a.start", "a.update", "a.late", "a.disable", "a.destroy"}));
}

TEST_F(Scenes, InstantiateCopiesTheTreeAndKeepsActivity) {
  GameObject* tmpl = GameObject::create("Tmpl");
  GameObject* a = GameObject::create("A", &tmpl->transform());
  GameObject* b = GameObject::create("B", &a->transform());
  b->set_tag("Marker");
  a->transform().set_local_position({1, 2, 3});
  Probe* pa = a->add_component<Probe>("pa");
  Probe* pb = b->add_component<Probe>("pb");
  pa->peer = pb;
  // The copy takes over the root's own active flag, so an inactive template gives an inactive copy
  // whose probes stay asleep until it is switched on.
  tmpl->set_active(false);
  take();

  GameObject* copy = GameObject::instantiate(*tmpl);
  EXPECT_EQ(copy->name(), "Tmpl(Clone)");
  EXPECT_FALSE(copy->active_self());
  EXPECT_TRUE(take().empty());  // inactive copy: nothing awakes
  GameObject* cb = copy->find_child("A/B");
  ASSERT_NE(cb, nullptr);
  EXPECT_NE(cb, b);
  EXPECT_NE(cb->instance_id(), b->instance_id());
  EXPECT_EQ(cb->tag(), "Marker");
  EXPECT_EQ(copy->find_child("A")->transform().local_position(), (Vec3{1, 2, 3}));
  auto* ca = copy->find_child("A")->get_component<Probe>();
  EXPECT_EQ(ca->peer, cb->get_component<Probe>());  // remapped into the copy

  tmpl->set_active(true);
  take();
  GameObject* parent = GameObject::create("Parent");
  // Here the root is active and just A is off. The copy keeps both flags, so its root is active
  // under Parent while the probes on A and B, below the inactive A, write nothing.
  a->set_active(false);
  take();
  GameObject* active_copy = GameObject::instantiate(*tmpl, &parent->transform());
  EXPECT_EQ(active_copy->parent(), parent);
  EXPECT_TRUE(active_copy->active_in_hierarchy());
  EXPECT_FALSE(active_copy->find_child("A")->active_self());
  EXPECT_TRUE(take().empty());
}

TEST_F(Scenes, LookupsByPathTypeAndTag) {
  struct Marker : Component {
    ENGINE_COMPONENT(Marker)
  };
  GameObject* root = GameObject::create("Root");
  GameObject* a = GameObject::create("A", &root->transform());
  GameObject* b = GameObject::create("B", &a->transform());
  GameObject* b2 = GameObject::create("B", &root->transform());
  b->add_component<Marker>();
  b->set_tag("T");
  b2->set_tag("T");
  // Turning A off also hides b, which sits below it, while root and b2 stay active. The lookups
  // below differ in whether they include b.
  a->set_active(false);

  EXPECT_EQ(root->find_child("A/B"), b);  // inactive ones included
  // A single name is matched against direct children, so this finds b2 and not the other "B" under
  // A.
  EXPECT_EQ(root->find_child("B"), b2);
  EXPECT_EQ(root->find_child("A/C"), nullptr);
  EXPECT_EQ(root->find_child(""), nullptr);
  EXPECT_EQ(root->transform().find("A/B"), &b->transform());
  EXPECT_EQ(GameObject::find("Root/B"), b2);
  EXPECT_EQ(GameObject::find("Root/A/B"), nullptr);  // scene lookups see active objects only

  EXPECT_EQ(root->get_component_in_children<Marker>(), nullptr);
  EXPECT_EQ(root->get_component_in_children<Marker>(true), b->get_component<Marker>());
  // The search upwards begins at the object itself, so b finds its own transform. The true
  // argument lets inactive objects count, which b needs here.
  EXPECT_EQ(b->get_component_in_parent<Transform>(true), &b->transform());
  EXPECT_EQ(b2->get_component_in_parent<Marker>(), nullptr);
  EXPECT_EQ(GameObject::find_objects_with_tag("T"), std::vector<GameObject*>{b2});
  a->set_active(true);
  // With A on again, both tagged objects qualify; the one below A is found first although b2 is
  // nearer to the root.
  EXPECT_EQ(GameObject::find_with_tag("T"), b);
  EXPECT_EQ(root->get_components_in_children<Marker>().size(), 1u);
}

TEST_F(Scenes, InstanceIdsAreUniqueAndStable) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  const int64_t id = a->instance_id();
  EXPECT_NE(id, b->instance_id());
  // Neither a new parent nor a change of activity may give an object a new id.
  a->transform().set_parent(&b->transform());
  a->set_active(false);
  EXPECT_EQ(a->instance_id(), id);
}

TEST_F(Scenes, ComponentsCreatedByRegisteredName) {
  ASSERT_TRUE(engine.components().add<Probe>());
  LogCapture capture;
  // A second registration under the same name is refused with false and an error line, and the
  // first stays usable, as the creation by name below shows.
  EXPECT_FALSE(engine.components().add<Probe>());
  GameObject* g = GameObject::create("G");
  EXPECT_NE(dynamic_cast<Probe*>(g->add_component_by_name("Probe")), nullptr);
  // An unknown name gives null, so callers must check the result before using it.
  EXPECT_EQ(g->add_component_by_name("Nope"), nullptr);
  EXPECT_TRUE(capture.contains("[scene] error: component type 'Probe' registered twice"));
  EXPECT_TRUE(capture.contains("[scene] error: unknown component type 'Nope'"));
}

TEST_F(Scenes, AdditiveScenesLoadAndUnloadByName) {
  int built = 0;
  // The builder runs once per load, which built counts. While it runs, the scene being built is
  // the creation scene, so the GameObject::create call inside puts Main there and not next to the
  // Preloader object.
  engine.scenes().register_scene("Scenes/Puzzle", [&](Scene& s) {
    ++built;
    GameObject::create("Main")->add_component<Probe>("main");
    EXPECT_EQ(&engine.scenes().creation_scene(), &s);
  });
  GameObject* boot = GameObject::create("Preloader");
  // The call just queues the load; the builder has not run until a frame is stepped.
  SceneOperation load = engine.scenes().load_scene_async("Scenes/Puzzle");
  EXPECT_FALSE(load.done());
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(load.done() && load.succeeded());
  EXPECT_EQ(built, 1);
  // The load is carried out early in the frame, so Main wakes, starts and gets both updates within
  // that same step.
  EXPECT_EQ(take(), (Lines{"main.awake", "main.enable", "main.start", "main.update", "main.late"}));
  Scene* puzzle = engine.scenes().find_scene("Scenes/Puzzle");
  ASSERT_NE(puzzle, nullptr);
  // roots() lists the active scene alone, so Main is missing from it, while GameObject::find also
  // searches the scene loaded beside it.
  EXPECT_EQ(engine.scenes().roots(), std::vector<GameObject*>{boot});  // boot stays active
  EXPECT_NE(GameObject::find("Main"), nullptr);

  SceneOperation unload = engine.scenes().unload_scene_async("Scenes/Puzzle");
  EXPECT_TRUE(unload.valid());
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(unload.done() && unload.succeeded());
  EXPECT_EQ(take(), (Lines{"main.disable", "main.destroy"}));  // unloads run before updates
  EXPECT_EQ(engine.scenes().find_scene("Scenes/Puzzle"), nullptr);
  // With no such scene loaded any more, the returned operation is not valid, unlike the accepted
  // request above.
  EXPECT_FALSE(engine.scenes().unload_scene_async("Scenes/Puzzle").valid());

  LogCapture capture;
  EXPECT_FALSE(engine.scenes().unload_scene("Boot"));
  EXPECT_EQ(engine.scenes().load_scene("Nowhere"), nullptr);
  EXPECT_TRUE(capture.contains("[scene] error: no scene named 'Nowhere'"));
  // Unloading removes the scene but not its registration, so it can be loaded again and the
  // builder runs a second time.
  EXPECT_NE(engine.scenes().load_scene("Scenes/Puzzle"), nullptr);
  EXPECT_EQ(built, 2);
}

TEST_F(Scenes, ChangesMadeFromCallbacksAreSafe) {
  // A component that, on its first update, destroys its own object at once and
  // adds a component elsewhere; that one starts in the next frame.
  struct SelfDestruct : Component {
    ENGINE_COMPONENT(SelfDestruct)
    GameObject* other = nullptr;
    // Changes the scene twice while components are being updated: "late" wakes at once on another
    // object, then the component's own object goes away. Nothing after destroy_now may touch a
    // member, since the object that holds this component is gone.
    void update() override {
      other->add_component<Probe>("late");
      GameObject::destroy_now(&game_object());
    }
  };
  GameObject* other = GameObject::create("Other");
  GameObject* doomed = GameObject::create("Doomed");
  doomed->add_component<SelfDestruct>()->other = other;
  doomed->add_component<Probe>("doomed");
  Ref<GameObject> ref(doomed);
  take();
  engine.step_frame(1.0 / 60);
  EXPECT_FALSE(ref.alive());
  // doomed.start is there because the starts come before the frame's updates. doomed.update is
  // missing because the object was destroyed before that probe had its turn.
  EXPECT_EQ(take(), (Lines{"doomed.start", "late.awake", "late.enable", "doomed.disable", "doomed.destroy"}));
  engine.step_frame(1.0 / 60);
  EXPECT_EQ(take(), (Lines{"late.start", "late.update", "late.late"}));
}

TEST_F(Scenes, DestroyRequestedDuringDestroyRunsInTheSamePhase) {
  struct Chain : Component {
    ENGINE_COMPONENT(Chain)
    GameObject* next = nullptr;
    // Asks for another destroy while the destroy phase is already running. The phase has to go on
    // until no request is left, so a takes b with it in a single step.
    void on_destroy() override { GameObject::destroy(next); }
  };
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  a->add_component<Chain>()->next = b;
  b->add_component<Probe>("b");
  GameObject::destroy(a);
  GameObject::destroy(a);  // twice is harmless
  take();
  engine.step_frame(1.0 / 60);
  EXPECT_TRUE(engine.scenes().roots().empty());
  // b was not yet marked during the updates, so it has a full frame before it is destroyed.
  EXPECT_EQ(take(), (Lines{"b.start", "b.update", "b.late", "b.disable", "b.destroy"}));
  EXPECT_EQ(engine.scenes().pending_destroy_count(), 0u);
}

TEST_F(Scenes, ChildrenOfADestroyedObjectGoWithItAndStopTheirTasks) {
  GameObject* parent = GameObject::create("P");
  GameObject* child = GameObject::create("C", &parent->transform());
  GameObject* inactive = GameObject::create("I", &parent->transform());
  child->add_component<Probe>("c");
  inactive->set_active(false);
  // This probe sits on an object that is already off, so it never wakes, and its label must not
  // turn up in the log.
  inactive->add_component<Probe>("never awake");
  auto forever = []() -> Task {
    for (;;) co_await next_frame();
  };
  TaskHandle h = child->start_task(forever());
  Ref<GameObject> rc(child), ri(inactive);
  take();
  GameObject::destroy_now(parent);
  EXPECT_TRUE(h.done());
  EXPECT_FALSE(rc.alive());
  EXPECT_FALSE(ri.alive());
  EXPECT_EQ(take(), (Lines{"c.disable", "c.destroy"}));  // no destroy without awake
  // Destroying the parent also ends the child's task, so the scheduler holds nothing afterwards.
  EXPECT_EQ(engine.scheduler().live_count(), 0u);
}

TEST_F(Scenes, DestroyingAnAncestorFromOnDestroyIsSafe) {
  struct KillParent : Component {
    ENGINE_COMPONENT(KillParent)
    void on_destroy() override {
      // The parent still contains the child whose on_destroy is running, so the nested destroy_now
      // meets that child again and must not destroy it a second time.
      if (GameObject* p = game_object().parent()) GameObject::destroy_now(p);
    }
  };
  GameObject* grand = GameObject::create("G");
  GameObject* parent = GameObject::create("P", &grand->transform());
  GameObject* child = GameObject::create("C", &parent->transform());
  child->add_component<KillParent>();
  parent->add_component<Probe>("p");
  GameObject* sibling = GameObject::create("S", &parent->transform());
  sibling->add_component<Probe>("s");
  Ref<GameObject> rc(child), rp(parent);
  take();
  GameObject::destroy_now(child);
  EXPECT_FALSE(rc.alive());
  EXPECT_FALSE(rp.alive());
  EXPECT_EQ(grand->child_count(), 0u);
  // The subtree is first disabled as a whole and then destroyed, parent before sibling in both
  // passes. The lines are not interleaved as p.disable, p.destroy, s.disable, s.destroy.
  EXPECT_EQ(take(), (Lines{"p.disable", "s.disable", "p.destroy", "s.destroy"}));
}

}  // namespace
}  // namespace engine
