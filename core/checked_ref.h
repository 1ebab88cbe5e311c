#pragma once
// CheckedRef<T>: a pointer that knows when its target is gone. Board cells, puzzle
// tasks and chip views hold pooled views and chip definitions that a scene switch
// or a reload of definitions can take away; through a CheckedRef such a holder sees
// an empty pointer (and one error in the log) instead of freed memory.
//
// The target's life is a weak token: a scene object's or component's own
// (engine::Object::life_token), or any shared owner's (the definitions' set).
// Converts to T* implicitly so holders keep reading like pointers. Main thread.

#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"

namespace Tovu {

template <class T>
class CheckedRef {
 public:
  CheckedRef() = default;
  CheckedRef(std::nullptr_t) {}  // NOLINT: converting on purpose
  // A scene object or component, watched through its own life token.
  CheckedRef(T* target) : target_(target), kind_(kind()) {  // NOLINT: converting on purpose
    if (target) life_ = target->life_token();
  }
  // A target that lives as long as `life` (a part of a component, a shared definition).
  CheckedRef(T* target, std::weak_ptr<const void> life) : target_(target), life_(std::move(life)), kind_(kind()) {
    if (!target_) life_.reset();
  }

  // Null once the target is gone; the first such read logs it.
  T* get() const {
    if (!target_ || !life_.expired()) return target_;
    gone();
    return nullptr;
  }
  operator T*() const { return get(); }  // NOLINT: reads like the pointer it replaces
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Whether a target was set and has gone since (without logging).
  bool expired() const { return target_ && life_.expired(); }
  void reset() { *this = CheckedRef(); }

 private:
  void gone() const {
    engine::Log::error(std::string("[ref] a held ") + kind_ +
                       " has gone (its scene or set was replaced); treated as empty");
    target_ = nullptr;
    life_.reset();
  }
  // Taken where T is complete; holders may copy the reference where it is not.
  static const char* kind() {
    if constexpr (requires { T::static_type_name(); }) {
      return T::static_type_name().data();
    } else {
      return typeid(T).name();
    }
  }

  mutable T* target_ = nullptr;
  mutable std::weak_ptr<const void> life_;
  const char* kind_ = "";
};

}  // namespace Tovu
