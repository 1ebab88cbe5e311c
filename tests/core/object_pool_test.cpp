/*
 * Exercises a pool that lends copies of one original object and takes them back. The pool keeps
 * its copies in one list split at next(): lent copies stand before that index and free ones from
 * it on. Lending hands out the copy at next(), and returning swaps a copy with the last lent one.
 * The tests hold this split through growth, reset, clear and the loss of copies that went with
 * their scene.
 */
#include "core/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Tovu {
namespace {

class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
  int id = 0;
};

// The engine member is built before the constructor body runs, so the objects below are created
// while an engine exists.
struct PoolTest : ::testing::Test {
  PoolTest() {
    original = engine::GameObject::create("Piece");
    original->add_component<Marker>();
    // A placement away from the origin lets the tests tell a kept position from a default one.
    original->transform().set_local_position({5, 6, 7});
    parent = engine::GameObject::create("Parent");
  }
  engine::Engine engine;
  engine::GameObject* original = nullptr;
  engine::GameObject* parent = nullptr;
};

TEST_F(PoolTest, LendsFromTheFrontAndTheLastReturnedCopyGoesOutNext) {
  // With true as the last argument the copies are built up front, inactive, under the pool's
  // holder.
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
  // The list was [a, b, c] with next() at 3. Returning a swaps slots 0 and 2 and lowers next() to
  // 2, giving [c, b, a], so the following get lends slot 2, which is a again.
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
  // Room for the asked size is reserved at once, even though no copy exists yet.
  EXPECT_EQ(pool.pool().capacity(), 2u);
  pool.get(nullptr);
  pool.get(nullptr);
  EXPECT_EQ(pool.pool().capacity(), 2u);
  pool.get(nullptr);
  // The third get finds the two slots full and reserves 100 more, 2 + 100 = 102, but makes just
  // the one copy it needs.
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
  // A cleared pool stays usable: with no copies left, get makes a new one.
  EXPECT_NE(pool.get(nullptr), nullptr);
}

TEST_F(PoolTest, PrebuiltCopiesGoOutInListOrderBeforeANewOneIsMade) {
  ObjectPool<Marker> pool(*original, 3, true);
  // Taken as a copy of the list, because the fourth get below appends to the pool's own.
  const std::vector<Marker*> made = pool.pool();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.get(nullptr), made[i]) << i;
  EXPECT_EQ(pool.go_count(), 3);
  Marker* fourth = pool.get(nullptr);
  EXPECT_EQ(pool.go_count(), 4);
  EXPECT_EQ(pool.pool().back(), fourth);
  EXPECT_EQ(std::count(made.begin(), made.end(), fourth), 0);
  EXPECT_TRUE(fourth->game_object().active_self());
}

TEST_F(PoolTest, EmptyPoolMakesItsFirstCopyOnTheFirstGet) {
  ObjectPool<Marker> pool(*original, 0, false);
  EXPECT_EQ(pool.pool_holder()->child_count(), 0u);
  EXPECT_NE(pool.get(nullptr), nullptr);
  EXPECT_EQ(pool.go_count(), 1);
  // Growth is by a fixed step rather than by a factor, so a capacity of 0 still grows: 0 + 100 =
  // 100.
  EXPECT_EQ(pool.pool().capacity(), 100u);
}

TEST_F(PoolTest, ReturnOrderDecidesTheLendingOrder) {
  ObjectPool<Marker> pool(*original, 4, true);
  Marker* a = pool.get(nullptr);
  Marker* b = pool.get(nullptr);
  Marker* c = pool.get(nullptr);
  // From [a, b, c, d] with next() at 3, returning b swaps slots 1 and 2 to give [a, c, b, d] and
  // next() 2; returning a then swaps slots 0 and 1 to give [c, a, b, d] and next() 1.
  pool.put_back(b);
  pool.put_back(a);
  // In use: c only, at the front; a (returned last) is lent first, then b.
  EXPECT_EQ(pool.next(), 1);
  EXPECT_EQ(pool.pool()[0], c);
  EXPECT_EQ(pool.get(nullptr), a);
  EXPECT_EQ(pool.get(nullptr), b);
  EXPECT_EQ(pool.go_count(), 4);
}

TEST_F(PoolTest, ASecondReturnOrAStrangerChangesNothing) {
  engine::LogCapture log;
  ObjectPool<Marker> pool(*original, 2, true);
  Marker* a = pool.get(nullptr);
  pool.get(nullptr);
  pool.put_back(a);
  // Here a is already in the free part. Lowering next() for it again would mark the copy that is
  // still lent as free.
  const std::vector<Marker*> before = pool.pool();
  pool.put_back(a);
  pool.put_back(original->get_component<Marker>());
  EXPECT_EQ(pool.next(), 1);
  EXPECT_EQ(pool.pool(), before);
  EXPECT_EQ(log.count("[pool] put_back of an object this pool has not lent"), 2u);
}

TEST_F(PoolTest, ResetKeepsTheListOrderAndWorldPlacement) {
  parent->transform().set_position({100, 0, 0});
  ObjectPool<Marker> pool(*original, 3, true);
  for (int i = 0; i < 3; ++i) pool.get(&parent->transform());
  const std::vector<Marker*> before = pool.pool();
  pool.reset();
  EXPECT_EQ(pool.pool(), before);
  for (Marker* m : pool.pool()) {
    EXPECT_FALSE(m->game_object().active_self());
    EXPECT_EQ(m->game_object().parent(), pool.pool_holder());
    // The copies hung at local (5, 6, 7) under a parent at (100, 0, 0), so their world position is
    // (105, 6, 7). Moving them to the holder keeps that world position, not the local one.
    EXPECT_EQ(m->transform().position(), (engine::Vec3{105, 6, 7}));
  }
  EXPECT_EQ(pool.get(nullptr), before[0]);
}

TEST_F(PoolTest, CopiesThatWentWithTheirSceneAreDroppedAndMadeAgain) {
  engine.scenes().register_scene("Level", [](engine::Scene&) {});
  ASSERT_NE(engine.scenes().load_scene("Level"), nullptr);
  ASSERT_TRUE(engine.scenes().set_active_scene("Level"));
  // Built after "Level" has become the active scene, so that unloading the scene takes the free
  // copies along.
  ObjectPool<Marker> pool(*original, 3, true);
  // One copy is lent under a parent of the boot scene; the free ones hang in "Level".
  Marker* kept = pool.get(&parent->transform());
  ASSERT_TRUE(engine.scenes().unload_scene("Level"));

  engine::LogCapture log;
  // Two of the three copies are gone, so reset must drop their entries before it touches the rest,
  // and the surviving copy needs a live holder to hang under.
  pool.reset();
  EXPECT_TRUE(log.contains("[pool] 2 copies of Piece went with their scene; dropped"));
  EXPECT_EQ(pool.go_count(), 1);
  ASSERT_NE(pool.pool_holder(), nullptr);
  EXPECT_EQ(kept->game_object().parent(), pool.pool_holder());
  EXPECT_EQ(pool.get(nullptr), kept);
  Marker* fresh = pool.get(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, kept);
  EXPECT_EQ(pool.go_count(), 2);
  EXPECT_TRUE(pool.lent(fresh));
}

}  // namespace
}  // namespace Tovu
