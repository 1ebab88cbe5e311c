#pragma once
// UtilExtensions: transform helpers for views that re-hang their pieces, and a deep
// copy of any value with a JSON form (to_json / from_json).

#include <memory>
#include <optional>

#include "core/value.h"
#include "engine/core/transform.h"

namespace Tovu::UtilExtensions {

// Hangs t under parent (null: a scene root) keeping t's local position, rotation
// and scale.
inline void SetParentMaintainLocals(engine::Transform& t, engine::Transform* parent) {
  const engine::Vec3 position = t.local_position();
  const engine::Quat rotation = t.local_rotation();
  const engine::Vec3 scale = t.local_scale();
  t.set_parent(parent, false);
  t.set_local_position(position);
  t.set_local_rotation(rotation);
  t.set_local_scale(scale);
}

// Local position (0, 0, 0), no rotation, local scale (1, 1, 1).
inline void ResetLocal(engine::Transform& t) { t.reset_local(); }

// An independent copy through the JSON form; none when the form is null.
template <class T>
std::optional<T> DeepClone(const T& obj) {
  const Value form = obj;
  if (form.is_null()) return std::nullopt;
  return form.template get<T>();
}

// The same for an object held by pointer; null in, null out.
template <class T>
std::unique_ptr<T> DeepClone(const T* obj) {
  if (!obj) return nullptr;
  std::optional<T> copy = DeepClone(*obj);
  return copy ? std::make_unique<T>(std::move(*copy)) : nullptr;
}

}  // namespace Tovu::UtilExtensions
