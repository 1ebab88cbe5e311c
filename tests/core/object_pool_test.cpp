#include "core/object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Tovu {
namespace {

class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
  int id = 0;
};

struct PoolTest : ::testing::Test {
  PoolTest() {
    original = engine::GameObject::create("Piece");
    original->add_component<Marker>();
    original->transform().set_local_position({5, 6, 7});
    parent = engine::GameObject::create("Parent");
  }
  engine::Engine engine;
  engine::GameObject* original = nullptr;
  engine::GameObject* parent = nullptr;
};

TEST_F(PoolTest, LendsFromTheFrontAndTheLastReturnedCopyGoesOutNext) {
  ObjectPool<Marker> pool(*original, 3, true);
  ASSERT_EQ(pool.go_count(), 3);
  for (Marker* m : pool.pool()) EXPECT_FALSE(m->game_object().active_self());
  EXPECT_EQ(pool.pool_holder()->name(), "Piece Type: Marker Size: 3");
  EXPECT_EQ(pool.pool_holder()->parent()->name(), "PoolsHolder");

  Marker* a = pool.get(&parent->transform());
  Marker* b = pool.get(&parent->transform());
  Marker* c = pool.get(nullptr);
  EXPECT_EQ(a, pool.pool()[0]);
  EXPECT_EQ(b, pool.pool()[1]);
  EXPECT_TRUE(a->game_object().active_self());
  EXPECT_EQ(a->game_object().parent(), parent);
  EXPECT_EQ(c->game_object().parent(), nullptr);
  EXPECT_EQ(a->transform().local_position(), (engine::Vec3{5, 6, 7}));

  // Returning the first swaps the last lent copy into its place.
  pool.put_back(a);
  EXPECT_EQ(pool.next(), 2);
  EXPECT_EQ(pool.pool()[0], c);
  EXPECT_EQ(pool.pool()[2], a);
  EXPECT_FALSE(a->game_object().active_self());
  EXPECT_EQ(a->game_object().parent(), pool.pool_holder());
  EXPECT_EQ(pool.get(nullptr), a);
}

TEST_F(PoolTest, GrowsBy100SlotsAndMakesCopiesOnDemand) {
  ObjectPool<Marker> pool(*original, 2, false);
  EXPECT_EQ(pool.go_count(), 0);
  EXPECT_EQ(pool.pool().capacity(), 2u);
  pool.get(nullptr);
  pool.get(nullptr);
  EXPECT_EQ(pool.pool().capacity(), 2u);
  pool.get(nullptr);
  EXPECT_EQ(pool.pool().capacity(), 102u);
  EXPECT_EQ(pool.go_count(), 3);
  EXPECT_EQ(pool.next(), 3);
}

TEST_F(PoolTest, ResetTakesEverythingBackAndClearDestroysIt) {
  ObjectPool<Marker> pool(*original, 4, false);
  for (int i = 0; i < 4; ++i) pool.get(&parent->transform());
  pool.reset();
  EXPECT_EQ(pool.next(), 0);
  EXPECT_EQ(pool.go_count(), 4);
  EXPECT_EQ(parent->child_count(), 0u);
  pool.clear();
  EXPECT_EQ(pool.go_count(), 0);
  EXPECT_EQ(pool.pool_holder()->child_count(), 0u);
  EXPECT_NE(pool.get(nullptr), nullptr);
}

}  // namespace
}  // namespace Tovu
