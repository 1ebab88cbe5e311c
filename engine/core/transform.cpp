/*
 * Computes world placement by walking up the parent chain on every call, since only local values
 * are stored, and moves objects within the hierarchy. The world setters convert back through the
 * parent before storing. The child lists belong to the GameObjects, so the hierarchy calls work
 * through owner_.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

std::weak_ptr<const void> Transform::life_token() const { return owner_.life_token(); }

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

Vec3 Transform::transform_point(Vec3 local) const {
  // Scale, then rotate, then translate: with scale 2, no rotation and position x 10, a local x of
  // 1 becomes 12 in the parent.
  const Vec3 in_parent = local_rotation_ * Vec3::scale(local_scale_, local) + local_position_;
  const Transform* p = parent();
  return p ? p->transform_point(in_parent) : in_parent;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  const Transform* p = parent();
  const Vec3 in_parent = p ? p->inverse_transform_point(world) : world;
  // Undoes those steps in reverse order: (12 - 10) / 2 gives back 1.
  return Vec3::unscale(local_rotation_.inverse() * (in_parent - local_position_), local_scale_);
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
  const Transform* p = parent();
  local_position_ = p ? p->inverse_transform_point(world) : world;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(Quat world) {
  const Transform* p = parent();
  // The parent's inverse goes on the left, so that rotation() multiplies back to world.
  local_rotation_ = p ? p->rotation().inverse() * world : world;
}

Vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  return p ? Vec3::scale(p->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::reset_local() {
  local_position_ = Vec3::zero();
  local_rotation_ = Quat::identity();
  local_scale_ = Vec3::one();
}

// Starts at this transform, so it counts as its own child; set_parent relies on that to refuse a
// transform as its own parent.
bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &other) return true;
  }
  return false;
}

bool Transform::set_parent(Transform* new_parent, bool world_position_stays) {
  if (owner_.destroying_) return false;
  if (new_parent == parent()) return true;
  if (new_parent && new_parent->is_child_of(*this)) {
    Log::error("[scene] error: cannot put '" + owner_.name() + "' under '" + new_parent->owner_.name() +
               "', which lies inside it");
    return false;
  }
  // The world values are read before detaching, because they depend on the old parent chain.
  const Vec3 world_pos = position();
  const Quat world_rot = rotation();
  const Vec3 world_scale = lossy_scale();
  Scene* scene = new_parent ? new_parent->owner_.scene_ : owner_.scene_;
  std::unique_ptr<GameObject> self = owner_.detach();
  if (!self) return false;
  GameObject::attach(std::move(self), new_parent ? &new_parent->owner_ : nullptr, scene);
  if (world_position_stays) {
    set_position(world_pos);
    set_rotation(world_rot);
    const Transform* p = parent();
    // A world scale of 6 under a parent scale of 3 is stored as 2.
    local_scale_ = p ? Vec3::unscale(world_scale, p->lossy_scale()) : world_scale;
  }
  owner_.refresh_hierarchy();
  return true;
}

size_t Transform::child_count() const { return owner_.children_.size(); }

Transform* Transform::child(size_t index) const {
  GameObject* c = owner_.child(index);
  return c ? &c->transform_ : nullptr;
}

Transform* Transform::find(std::string_view path) const {
  GameObject* g = owner_.find_child(path);
  return g ? &g->transform_ : nullptr;
}

int Transform::sibling_index() const {
  const auto& list = owner_.siblings();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &owner_) return static_cast<int>(i);
  }
  return -1;
}

void Transform::set_sibling_index(int index) {
  auto& list = owner_.siblings();
  const int from = sibling_index();
  if (from < 0) return;
  const int last = static_cast<int>(list.size()) - 1;
  // An index outside 0..last, -1 included, means the last place.
  const int to = index < 0 || index > last ? last : index;
  if (to == from) return;
  auto item = std::move(list[from]);
  // The target is the position after removal: moving A from 0 to 2 in A B C D gives B C A D.
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(item));
}

}  // namespace engine
