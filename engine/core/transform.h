#pragma once
// The placement of a scene object: local position (with z), rotation and scale
// relative to the parent, and the world values derived through the parent chain.
// Every GameObject has exactly one, reached with GameObject::transform(); the
// hierarchy (parent, ordered children) is kept by the objects themselves.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& game_object() const { return owner_; }
  // The owner's life token, so Ref<Transform> works like Ref<GameObject>.
  std::weak_ptr<const void> life_token() const;

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) { local_position_ = p; }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) { local_rotation_ = q; }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) { local_scale_ = s; }
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 degrees) { local_rotation_ = Quat::euler(degrees); }

  // World values, through the parent chain.
  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 degrees) { set_rotation(Quat::euler(degrees)); }
  // The world scale as a vector (exact without rotated non-uniform scales).
  Vec3 lossy_scale() const;

  // A point in this transform's space to world space and back.
  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;

  // Position, no rotation, scale one.
  void reset_local();

  // Hierarchy, forwarded to the owning objects.
  Transform* parent() const;
  // Re-parents under parent (null: a root of the current scene), as the last
  // child. world_position_stays keeps the world values, otherwise the local ones.
  // Refused (false, logged) when parent is this transform or one of its children.
  bool set_parent(Transform* parent, bool world_position_stays = true);
  size_t child_count() const;
  Transform* child(size_t index) const;
  // A descendant by path of names ("A/B"), inactive ones included; null if none.
  Transform* find(std::string_view path) const;
  int sibling_index() const;
  void set_sibling_index(int index);
  void set_as_first_sibling() { set_sibling_index(0); }
  void set_as_last_sibling() { set_sibling_index(-1); }
  bool is_child_of(const Transform& other) const;

 private:
  friend class GameObject;
  GameObject& owner_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_ = Vec3::one();
};

}  // namespace engine
