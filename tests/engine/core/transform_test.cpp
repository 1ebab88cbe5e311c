/*
 * Checks how local and world position, rotation and scale convert into each other through parents,
 * and how reparenting and sibling order reshape the object tree. The tree tests share a fixture
 * that builds a new Engine for each test, so the list of roots holds just what that test created.
 * Float results go through one tolerance helper, while tree structure is compared exactly. The
 * quaternion test needs no engine and stands outside the fixture.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

void expect_near(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class Transforms : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(Transforms, WorldValuesComposeThroughParents) {
  GameObject* p = GameObject::create("P");
  GameObject* c = GameObject::create("C", &p->transform());
  p->transform().set_local_position({10, 0, 5});
  p->transform().set_local_euler_angles({0, 0, 90});
  p->transform().set_local_scale({2, 2, 1});
  c->transform().set_local_position({1, 0, 1});
  // Scale applies first, then rotation, then translation: (1, 0, 1) scales to (2, 0, 1), turns 90
  // degrees about z to (0, 2, 1) and moves by (10, 0, 5) to (10, 2, 6).
  expect_near(c->transform().position(), {10, 2, 6});
  expect_near(c->transform().euler_angles(), {0, 0, 90});
  expect_near(c->transform().lossy_scale(), {2, 2, 1});
  expect_near(p->transform().inverse_transform_point(c->transform().position()), {1, 0, 1});

  c->transform().set_position({0, 0, 0});
  expect_near(c->transform().position(), {0, 0, 0});
  // The same steps undone: (0, 0, 0) minus (10, 0, 5) is (-10, 0, -5), turned back it is (0, 10,
  // -5), and halving x and y leaves (0, 5, -5).
  expect_near(c->transform().local_position(), {0, 5, -5});
}

TEST_F(Transforms, ReparentingKeepsWorldOrLocalValues) {
  GameObject* p = GameObject::create("P");
  GameObject* q = GameObject::create("Q");
  GameObject* c = GameObject::create("C");
  p->transform().set_local_position({5, 5, 0});
  p->transform().set_local_scale({2, 2, 2});
  p->transform().set_local_euler_angles({0, 0, 45});
  c->transform().set_local_position({1, 1, 1});

  ASSERT_TRUE(c->transform().set_parent(&p->transform()));
  expect_near(c->transform().position(), {1, 1, 1});
  expect_near(c->transform().lossy_scale(), {1, 1, 1});
  expect_near(c->transform().euler_angles(), {0, 0, 0});

  ASSERT_TRUE(c->transform().set_parent(&q->transform(), false));
  expect_near(c->transform().local_position(), c->transform().position());
  EXPECT_EQ(c->parent(), q);
  EXPECT_EQ(p->child_count(), 0u);

  LogCapture capture;
  // C already hangs under Q, so this would close a loop; the call returns false and logs instead.
  EXPECT_FALSE(q->transform().set_parent(&c->transform()));
  EXPECT_TRUE(capture.contains("[scene] error: cannot put 'Q' under 'C'"));
  c->transform().set_parent(nullptr);
  EXPECT_EQ(engine.scenes().roots(), (std::vector<GameObject*>{p, q, c}));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* p = GameObject::create("P");
  GameObject* c = GameObject::create("C");
  p->set_active(false);
  auto forever = []() -> Task {
    // The task never ends by itself, so done() below can only come from the deactivation.
    for (;;) co_await next_frame();
  };
  TaskHandle h = c->start_task(forever());
  c->transform().set_parent(&p->transform());
  EXPECT_FALSE(c->active_in_hierarchy());
  EXPECT_TRUE(h.done());
}

TEST_F(Transforms, SiblingOrderCanBeChanged) {
  GameObject* p = GameObject::create("P");
  GameObject* a = GameObject::create("A", &p->transform());
  GameObject* b = GameObject::create("B", &p->transform());
  GameObject* c = GameObject::create("C", &p->transform());
  c->transform().set_as_first_sibling();
  EXPECT_EQ(p->child(0), c);
  EXPECT_EQ(a->transform().sibling_index(), 1);
  a->transform().set_as_last_sibling();
  EXPECT_EQ(p->child(1), b);
  EXPECT_EQ(p->child(2), a);
}

TEST(Quat, EulerRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 350}, {0, 0, 270}};
  for (const Vec3& e : cases) {
    const Quat q = Quat::euler(e);
    const Quat back = Quat::euler(q.euler_angles());
    // Several sets of angles can describe one rotation, so the turned vectors are compared, not
    // the angles.
    const Vec3 v{0.3f, -1.2f, 2.0f};
    expect_near(q * v, back * v);
  }
  expect_near(Quat::euler({0, 0, 90}) * Vec3{1, 0, 0}, {0, 1, 0});
}

}  // namespace
}  // namespace engine
