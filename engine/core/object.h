#pragma once
// The base of every scene object and component: an instance id that is unique for
// the process and stable for the object's life, and a life token that weak
// references (Ref<T>) watch, so a tween or a task can tell that its target is gone.

#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  virtual ~Object() = default;

  int64_t instance_id() const { return id_; }
  // Expires when the object is destroyed.
  std::weak_ptr<const void> life_token() const { return life_; }

 protected:
  Object() : id_(next_id_++), life_(std::make_shared<char>(0)) {}
  // A copy is a new object: new id, new life.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }

 private:
  static inline int64_t next_id_ = 1;
  int64_t id_;
  std::shared_ptr<const void> life_;
};

// A weak reference to a scene object, component or transform: get() is null once
// the target has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : target_(target) {  // NOLINT: converting on purpose
    if (target) life_ = target->life_token();
  }

  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace engine
