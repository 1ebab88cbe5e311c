/*
 * Checks deep copying of a nested record and two transform helpers, one that reparents and one
 * that resets.
 */
#include "core/util_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Tovu {
namespace {

// The record contains itself through a vector, which gives the clone test a graph with more than
// one level.
struct Record {
  std::string name;
  std::vector<int> values;
  std::vector<Record> children;
};

void to_json(Value& j, const Record& r) { j = Value{{"name", r.name}, {"values", r.values}, {"children", r.children}}; }
// Must read the same three keys that to_json writes. A field missing from either function would be
// lost in a copy made through this form. Reading children comes back here once per child.
void from_json(const Value& j, Record& r) {
  j.at("name").get_to(r.name);
  j.at("values").get_to(r.values);
  j.at("children").get_to(r.children);
}

TEST(UtilExtensions, DeepCloneCopiesTheWholeGraph) {
  Record original{"root", {1, 2}, {Record{"leaf", {3}, {}}}};
  std::optional<Record> copy = UtilExtensions::DeepClone(original);
  ASSERT_TRUE(copy);
  // Changes a vector two levels down in the copy; a shared child would show the 4 in the original
  // too.
  copy->children[0].values.push_back(4);
  EXPECT_EQ(original.children[0].values, std::vector<int>{3});
  EXPECT_EQ(copy->children[0].name, "leaf");

  const Record* none = nullptr;
  EXPECT_EQ(UtilExtensions::DeepClone(none), nullptr);
  EXPECT_FALSE(UtilExtensions::DeepClone(Value()));  // a null form gives none
}

TEST(UtilExtensions, ReparentKeepsLocalsAndResetClearsThem) {
  engine::Engine engine;
  auto* parent = engine::GameObject::create("Parent");
  auto* child = engine::GameObject::create("Child");
  // The parent is moved and scaled so that keeping the world placement would be noticed: the
  // child's local x would become (1 - 10) / 3 = -3 instead of 1.
  parent->transform().set_local_position({10, 10, 0});
  parent->transform().set_local_scale({3, 3, 3});
  child->transform().set_local_position({1, 2, 3});
  child->transform().set_local_euler_angles({0, 0, 30});
  child->transform().set_local_scale({2, 2, 2});

  UtilExtensions::SetParentMaintainLocals(child->transform(), &parent->transform());
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(child->transform().local_position(), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(child->transform().local_scale(), (engine::Vec3{2, 2, 2}));
  EXPECT_NEAR(child->transform().local_euler_angles().z, 30, 1e-3);

  UtilExtensions::ResetLocal(child->transform());
  EXPECT_EQ(child->transform().local_position(), engine::Vec3::zero());
  EXPECT_EQ(child->transform().local_rotation(), engine::Quat::identity());
  EXPECT_EQ(child->transform().local_scale(), engine::Vec3::one());
  // With its locals cleared the child sits exactly on its parent, which also shows that the reset
  // did not detach it.
  EXPECT_EQ(child->transform().position(), (engine::Vec3{10, 10, 0}));
}

}  // namespace
}  // namespace Tovu
