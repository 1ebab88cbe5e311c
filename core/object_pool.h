#pragma once
// ObjectPool<T>: copies of one template scene object, lent out and taken back, so
// play never creates or destroys views. T is the component callers want from each
// copy (a chip view kind, or engine::Transform for plain objects).
//
// The copies in use always fill the front of `pool` (positions 0 .. next - 1); the
// copy returned last is lent next; the list grows by 100 slots at a time. Free
// copies hang inactive under the pool's own holder, which hangs under the scene
// object "PoolsHolder" (made as a root when the scene has none).
//
// Used by the puzzle screen (chip views per chip id, board pieces, custom element
// objects) and by every feature that shows many short-lived objects. Main thread.

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Tovu {

template <class T>
class ObjectPool {
 public:
  static constexpr int32_t GROWTH = 100;

  ObjectPool(engine::GameObject& template_object, int32_t size, bool create_all)
      : template_object_(&template_object), create_all_(create_all) {
    engine::GameObject* holders = shared_holder();
    pool_holder_ =
        engine::GameObject::create(template_object.name() + " Type: " + type_name() + " Size: " + std::to_string(size),
                                   holders ? &holders->transform() : nullptr);
    pool_.reserve(static_cast<size_t>(std::max(size, 0)));
    if (create_all) {
      for (int32_t i = 0; i < size; ++i) {
        T* item = make_copy();
        if (!item) break;
        pool_.push_back(item);
        component_object(item).set_active(false);
      }
      go_count_ = static_cast<int32_t>(pool_.size());
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Lends a copy, hung under parent (top level when null) with its local placement kept.
  T* get(engine::Transform* parent) {
    T* item = nullptr;
    if (next_ == go_count_) {
      if (pool_.capacity() == static_cast<size_t>(go_count_)) pool_.reserve(pool_.capacity() + GROWTH);
      item = make_copy();
      if (!item) return nullptr;
      pool_.push_back(item);
      ++go_count_;
      ++next_;
    } else {
      item = pool_[next_++];
      component_object(item).set_active(true);
    }
    component_object(item).transform().set_parent(parent, false);
    return item;
  }

  // Takes back a copy this pool lent; it ends inactive under the holder.
  void put_back(T* item) {
    const auto it = std::find(pool_.begin(), pool_.begin() + next_, item);
    if (it == pool_.begin() + next_) {
      engine::Log::error("[pool] put_back of an object this pool has not lent: " + template_object_->name());
      return;
    }
    const auto position = static_cast<int32_t>(it - pool_.begin());
    --next_;
    if (position != next_) std::swap(pool_[position], pool_[next_]);
    engine::GameObject& object = component_object(item);
    object.set_active(false);
    if (engine::GameObject* holder = pool_holder_.get()) object.transform().set_parent(&holder->transform(), false);
  }

  // Takes back every lent copy at once, keeping their world placement and the order
  // of the list.
  void reset() {
    engine::GameObject* holder = pool_holder_.get();
    for (int32_t i = 0; i < next_; ++i) {
      engine::GameObject& object = component_object(pool_[i]);
      object.set_active(false);
      if (holder) object.transform().set_parent(&holder->transform(), true);
    }
    next_ = 0;
  }

  // Destroys every copy; the pool can be used again afterwards.
  void clear() {
    for (T* item : pool_) engine::GameObject::destroy_now(&component_object(item));
    pool_.clear();
    next_ = 0;
    go_count_ = 0;
  }

  int32_t next() const { return next_; }
  int32_t go_count() const { return go_count_; }
  bool create_all() const { return create_all_; }
  const std::vector<T*>& pool() const { return pool_; }
  engine::GameObject* pool_holder() const { return pool_holder_.get(); }
  const engine::GameObject& template_object() const { return *template_object_; }

 private:
  static engine::GameObject& component_object(T* item) {
    if constexpr (std::is_same_v<T, engine::Transform>) {
      return item->game_object();
    } else {
      return item->game_object();
    }
  }

  static std::string type_name() {
    if constexpr (requires { T::static_type_name(); }) {
      return std::string(T::static_type_name());
    } else if constexpr (std::is_same_v<T, engine::Transform>) {
      return "Transform";
    } else {
      return typeid(T).name();
    }
  }

  // One holder per item type; found again when the scene that held it is gone.
  static engine::GameObject* shared_holder() {
    static engine::Ref<engine::GameObject> holder;
    if (!holder) {
      engine::GameObject* found = engine::GameObject::find("PoolsHolder");
      holder = found ? found : engine::GameObject::create("PoolsHolder");
    }
    return holder.get();
  }

  T* make_copy() {
    engine::GameObject* holder = pool_holder_.get();
    engine::GameObject* copy =
        engine::GameObject::instantiate(*template_object_, holder ? &holder->transform() : nullptr);
    T* item = copy->get_component<T>();
    if (!item) {
      engine::Log::error("[pool] template " + template_object_->name() + " has no " + type_name());
      engine::GameObject::destroy_now(copy);
    }
    return item;
  }

  engine::GameObject* template_object_;
  bool create_all_;
  engine::Ref<engine::GameObject> pool_holder_;
  std::vector<T*> pool_;
  int32_t next_ = 0;
  int32_t go_count_ = 0;
};

}  // namespace Tovu
