#pragma once
// What the event system tells a handler about one pointer (the mouse, or one
// finger): where it is (screen pixels, y down) and was pressed, what it pressed,
// what it drags and what it is over.

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

struct PointerEventData {
  // -1 the left mouse button, 0.. the fingers.
  int pointer_id = -1;
  Vec2 position;
  Vec2 delta;
  Vec2 press_position;
  // The point in the world of the hit object's canvas (or camera) under the pointer.
  Vec3 world_position;
  // The object the raycast hit at the last event, the one that took the press, the
  // one the drag goes to, and the one the pointer is over.
  GameObject* raycast_target = nullptr;
  GameObject* pointer_press = nullptr;
  GameObject* pointer_drag = nullptr;
  GameObject* pointer_enter = nullptr;
  bool dragging = false;
  bool eligible_for_click = false;
  bool pressed = false;
  // Set by a handler that consumed the event.
  bool used = false;
};

}  // namespace engine
