#pragma once
// The UI service of one engine: the screen it lays out for, the event system, the
// per-frame layout of every canvas (late-update phase) and the drawing of the
// screen-space canvases over the scene (an overlay of Graphics). The runner or the
// test creates one after the engine; the newest live one is current.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_screen.h"

namespace engine {

class Canvas;
class Graphics;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem* current() { return current_; }

  Engine& engine() { return engine_; }
  EventSystem& events() { return events_; }

  const UiScreen& screen() const { return screen_; }
  // A fixed screen; stops following the renderer's output size.
  void set_screen(const UiScreen& screen);
  // The screen follows the current renderer's output size (the default); the safe
  // area then covers the whole output unless an inset is set.
  void follow_output();
  // Insets of the safe area in pixels (notch at the top, home bar at the bottom).
  void set_safe_insets(float left, float top, float right, float bottom);

  // Every enabled canvas on an active object, in scene order.
  std::vector<Canvas*> canvases() const;
  // Fits every root canvas to the screen and lays out the rectangles below.
  void layout();

  // Called by a screen-space Canvas when Graphics collects it this frame.
  void queue_overlay(Canvas& canvas, Graphics& graphics);

 private:
  void update_screen();
  void paint_overlays(Graphics& graphics);

  static UiSystem* current_;
  UiSystem* previous_ = nullptr;
  Engine& engine_;
  EventSystem events_{*this};
  UiScreen screen_;
  bool follow_output_ = true;
  float insets_[4] = {0, 0, 0, 0};
  std::vector<Ref<Canvas>> overlay_queue_;
  Graphics* overlay_graphics_ = nullptr;
  uint64_t overlay_id_ = 0;
};

}  // namespace engine
