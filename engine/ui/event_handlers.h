#pragma once
// The interfaces a component implements to hear UI events. The event system sends
// each event to the nearest object (the hit object or one of its parents) that has
// an enabled component implementing it, and there to every such component.

#include <string_view>

#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(PointerEventData& data) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(PointerEventData& data) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void on_pointer_enter(PointerEventData& data) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void on_pointer_exit(PointerEventData& data) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void on_pointer_click(PointerEventData& data) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void on_begin_drag(PointerEventData& data) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void on_drag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void on_end_drag(PointerEventData& data) = 0;
};
// Enter or Space while the object is selected.
class SubmitHandler {
 public:
  virtual ~SubmitHandler() = default;
  virtual void on_submit() = 0;
};
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void on_select() = 0;
  virtual void on_deselect() = 0;
};
// Keys and typed text while the object is selected (input fields); true when the
// key was taken, so Enter, Space and Escape do not also act.
class KeyInputHandler {
 public:
  virtual ~KeyInputHandler() = default;
  virtual bool on_text_input(std::string_view utf8) = 0;
  virtual bool on_key(int key) = 0;
};

}  // namespace engine
