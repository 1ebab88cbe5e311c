#pragma once
// Turns pointer and key input into UI events: pointer down, up, enter, exit, click,
// begin drag, drag and end drag; the selected object; Escape as back; Enter and
// Space submitting the selected control. Input comes from SDL (SdlInput, fed by the
// windowed runner's event listener) or from tests as synthetic calls; each call is
// handled at once.
//
// A press goes to the top-most hit of the raycast (graphics of canvases with an
// enabled raycaster first, then 2D hit areas of scene objects). Moving the pointer
// further than the drag threshold (pixels; the game widens it by the screen's
// density once at start-up) from the press
// starts a drag and cancels the click; releasing without a drag over the pressed
// object is a click.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {

class GameObject;
class UiSystem;

enum class UiKey { Escape, Enter, Space, Backspace, Delete, Left, Right, Home, End };

// Sees pointer and key input before the UI does: an immediate-mode interface drawn
// over the scene (tool panels). Button 0 is the primary pointer (the left mouse
// button or the first finger), 1 the secondary (right) mouse button.
class RawInputListener {
 public:
  virtual ~RawInputListener() = default;
  // True when the interface takes the press: the UI then hears nothing of it until
  // its release.
  virtual bool raw_button(int button, bool down, Vec2 position) = 0;
  virtual void raw_move(Vec2 position) = 0;
  virtual void raw_wheel(float steps) = 0;
  virtual void raw_key(UiKey key) = 0;
  virtual void raw_text(std::string_view utf8) = 0;
};

struct RaycastHit {
  GameObject* object = nullptr;
  Vec3 world_position;
  bool ui = true;
};

class EventSystem {
 public:
  static constexpr float DRAG_THRESHOLD = 10;
  static constexpr int MOUSE = -1;

  explicit EventSystem(UiSystem& ui) : ui_(ui) {}
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  bool enabled = true;
  // In pixels.
  float drag_threshold = DRAG_THRESHOLD;
  float drag_threshold_pixels() const { return drag_threshold; }

  // ---- input, screen pixels with y down ----
  void pointer_down(int pointer_id, Vec2 position);
  void pointer_move(int pointer_id, Vec2 position);
  void pointer_up(int pointer_id, Vec2 position);
  // The mouse left the window: hover ends.
  void pointer_leave(int pointer_id);
  void key(UiKey key);
  void text_input(std::string_view utf8);
  // The secondary mouse button and the wheel (steps, up positive): only the raw
  // listener hears them; the UI's controls answer the primary pointer alone.
  void secondary_down(Vec2 position);
  void secondary_up(Vec2 position);
  void wheel(float steps);

  // One listener at a time; null removes it.
  void set_raw_listener(RawInputListener* listener) { raw_ = listener; }
  RawInputListener* raw_listener() const { return raw_; }

  // Every hit under a screen point, top-most first.
  std::vector<RaycastHit> raycast_all(Vec2 position) const;
  bool is_pointer_over_ui(Vec2 position) const;
  // A screen point in the world of a UI object's canvas (screen space: pixels with
  // y up; world space: through the scene's camera); none without a camera.
  std::optional<Vec2> screen_to_world(const GameObject& ui_object, Vec2 position) const;

  GameObject* selected() const { return selected_.get(); }
  // Deselects the old object and selects the new (their SelectHandlers hear it).
  void set_selected(GameObject* object);

  // Escape (the back key), unless a selected input takes it.
  UiEvent<> on_back;

  // A tap on the object as a finger would give it, without a raycast: pointer down,
  // pointer up and click on the handlers the object or its parents have.
  void tap(GameObject& object);

  // Presses of the primary pointer (the left mouse button or the first finger) so
  // far, counted also while the system is disabled: a wait for "any tap" compares
  // it between frames.
  uint64_t primary_presses() const { return primary_presses_; }

  // The state of a pointer that is down or hovering; null when unknown.
  const PointerEventData* pointer(int pointer_id) const;

 private:
  struct Pointer {
    PointerEventData data;
    Ref<GameObject> press, drag, enter, raw_press;
    bool hovering = false;
  };

  void refresh(Pointer& p);
  void update_hover(Pointer& p, GameObject* over);
  Pointer& state(int pointer_id);

  // Passes a primary-pointer event to the raw listener; true when the UI must not
  // hear it (a press the listener took, until its release).
  bool raw_primary(int pointer_id, int phase, Vec2 position);

  UiSystem& ui_;
  RawInputListener* raw_ = nullptr;
  std::optional<int> raw_captured_;
  std::map<int, Pointer> pointers_;
  Ref<GameObject> selected_;
  uint64_t primary_presses_ = 0;
};

}  // namespace engine
