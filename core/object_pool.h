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
// The holders hang in a scene; when that scene goes, so do the copies. Each copy's
// life is watched: a dead copy is dropped from the list (logged) before any use, and
// a holder or template that has gone is made again or reported, never dereferenced.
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
      : template_object_(&template_object),
        template_name_(template_object.name()),
        holder_name_(template_name_ + " Type: " + type_name() + " Size: " + std::to_string(size)),
        create_all_(create_all) {
    holder();
    pool_.reserve(static_cast<size_t>(std::max(size, 0)));
    lives_.reserve(pool_.capacity());
    if (create_all) {
      for (int32_t i = 0; i < size; ++i) {
        T* item = make_copy();
        if (!item) break;
        push(item);
        component_object(item).set_active(false);
      }
      go_count_ = static_cast<int32_t>(pool_.size());
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Lends a copy, hung under parent (top level when null) with its local placement kept.
  T* get(engine::Transform* parent) {
    drop_dead();
    T* item = nullptr;
    if (next_ == go_count_) {
      if (pool_.capacity() == static_cast<size_t>(go_count_)) {
        pool_.reserve(pool_.capacity() + GROWTH);
        lives_.reserve(pool_.capacity());
      }
      item = make_copy();
      if (!item) return nullptr;
      push(item);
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
    drop_dead();
    const auto it = std::find(pool_.begin(), pool_.begin() + next_, item);
    if (it == pool_.begin() + next_) {
      engine::Log::error("[pool] put_back of an object this pool has not lent: " + template_object_->name());
      return;
    }
    const auto position = static_cast<int32_t>(it - pool_.begin());
    --next_;
    if (position != next_) {
      std::swap(pool_[position], pool_[next_]);
      std::swap(lives_[position], lives_[next_]);
    }
    engine::GameObject& object = component_object(item);
    object.set_active(false);
    if (engine::GameObject* h = holder()) object.transform().set_parent(&h->transform(), false);
  }

  // Whether item is one of the copies lent now.
  bool lent(const T* item) {
    drop_dead();
    return std::find(pool_.begin(), pool_.begin() + next_, item) != pool_.begin() + next_;
  }

  // Takes back every lent copy at once, keeping their world placement and the order
  // of the list.
  void reset() {
    drop_dead();
    engine::GameObject* h = holder();
    for (int32_t i = 0; i < next_; ++i) {
      engine::GameObject& object = component_object(pool_[i]);
      object.set_active(false);
      if (h) object.transform().set_parent(&h->transform(), true);
    }
    next_ = 0;
  }

  // Destroys every copy; the pool can be used again afterwards.
  void clear() {
    drop_dead();
    for (T* item : pool_) engine::GameObject::destroy_now(&component_object(item));
    pool_.clear();
    lives_.clear();
    next_ = 0;
    go_count_ = 0;
  }

  // Drops copies destroyed with their scene (lent or free); the count goes to the log.
  void drop_dead() {
    int32_t dropped = 0;
    for (size_t i = 0; i < pool_.size();) {
      if (!lives_[i].expired()) {
        ++i;
        continue;
      }
      if (static_cast<int32_t>(i) < next_) --next_;
      pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(i));
      lives_.erase(lives_.begin() + static_cast<std::ptrdiff_t>(i));
      ++dropped;
    }
    if (dropped == 0) return;
    go_count_ = static_cast<int32_t>(pool_.size());
    engine::Log::warning("[pool] " + std::to_string(dropped) + " copies of " + template_name_ +
                         " went with their scene; dropped");
  }

  int32_t next() const { return next_; }
  int32_t go_count() const { return go_count_; }
  bool create_all() const { return create_all_; }
  // The copies, lent ones first; only live ones once any operation has run since
  // a scene went (drop_dead).
  const std::vector<T*>& pool() const { return pool_; }
  engine::GameObject* pool_holder() const { return pool_holder_.get(); }
  // Null once the template has gone.
  const engine::GameObject* template_object() const { return template_object_.get(); }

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

  // The pool's own holder, made again (under the shared one) when its scene took it.
  engine::GameObject* holder() {
    if (!pool_holder_) {
      engine::GameObject* holders = shared_holder();
      pool_holder_ = engine::GameObject::create(holder_name_, holders ? &holders->transform() : nullptr);
    }
    return pool_holder_.get();
  }

  void push(T* item) {
    pool_.push_back(item);
    lives_.push_back(item->life_token());
  }

  T* make_copy() {
    const engine::GameObject* original = template_object_.get();
    if (!original) {
      if (!template_gone_logged_) engine::Log::error("[pool] the template " + template_name_ + " has gone");
      template_gone_logged_ = true;
      return nullptr;
    }
    engine::GameObject* h = holder();
    engine::GameObject* copy = engine::GameObject::instantiate(*original, h ? &h->transform() : nullptr);
    T* item = copy->get_component<T>();
    if (!item) {
      engine::Log::error("[pool] template " + template_name_ + " has no " + type_name());
      engine::GameObject::destroy_now(copy);
    }
    return item;
  }

  engine::Ref<engine::GameObject> template_object_;
  std::string template_name_;
  std::string holder_name_;
  bool create_all_;
  bool template_gone_logged_ = false;
  engine::Ref<engine::GameObject> pool_holder_;
  std::vector<T*> pool_;
  // The life of each copy, beside it.
  std::vector<std::weak_ptr<const void>> lives_;
  int32_t next_ = 0;
  int32_t go_count_ = 0;
};

}  // namespace Tovu
