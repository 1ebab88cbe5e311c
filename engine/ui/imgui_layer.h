#pragma once
// ImGuiLayer: Dear ImGui on this engine, for tool panels drawn over the game. Its
// input is the event system's (the raw listener sees every pointer, wheel, key and
// text event, the ones a scripted session replays too); its triangles go through
// the current Graphics' renderer as the last overlay of a frame (the null backend
// draws nothing, the software renderer draws them into screenshots).
//
// The frame: the Events phase applies the queued input and starts an ImGui frame,
// game code issues ImGui calls in its updates, the End_Of_Frame phase finishes it and
// the Render phase draws it. ImGui of this version samples the button state once per
// frame, so a press and a release that arrive together are played over two frames:
// at most one button change per frame.
//
// One layer at a time; the newest live one is current. Main thread only.

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"

struct ImGuiContext;

namespace engine {

class UiSystem;
class Graphics;

class ImGuiLayer final : public RawInputListener {
 public:
  // The pointer as this frame's interface sees it: screen pixels, y down; button 0
  // primary, 1 secondary.
  struct PointerFrame {
    Vec2 position{-1, -1};
    std::array<bool, 2> held{};
    std::array<bool, 2> pressed{};
    std::array<bool, 2> released{};
  };

  explicit ImGuiLayer(UiSystem& ui);
  ~ImGuiLayer() override;
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  static ImGuiLayer* current() { return current_; }

  // Between the Events and End_Of_Frame phases of a frame: ImGui calls are allowed.
  bool in_frame() const { return in_frame_; }
  const PointerFrame& pointer() const { return pointer_; }
  // The interface wants the pointer: it lies over one of its windows (or a modal is
  // open), or a control holds it.
  bool wants_pointer() const;
  bool is_over_interface(Vec2 position) const;

  // Records the last ImGui item under its label (the text before "##"), so tools and
  // scripted sessions find a control by what it shows.
  void note_item(std::string_view label);
  // The centre of the control of that label in the last whole frame; none when no
  // visible control had it.
  std::optional<Vec2> find_item(std::string_view label) const;

  // ---- RawInputListener ----
  bool raw_button(int button, bool down, Vec2 position) override;
  void raw_move(Vec2 position) override;
  void raw_wheel(float steps) override;
  void raw_key(UiKey key) override;
  void raw_text(std::string_view utf8) override;

  // The frame steps, called by the layer's frame hooks (tests call them by hand).
  void begin_frame();
  void end_frame();

 private:
  struct Input {
    enum class Kind { Move, Button, Wheel, Key, Text } kind = Kind::Move;
    Vec2 position;
    int button = 0;
    bool down = false;
    float steps = 0;
    UiKey key = UiKey::Escape;
    std::string text;
  };

  void apply_input();
  void draw(Renderer& renderer);
  void ensure_font_texture(Renderer& renderer);

  static ImGuiLayer* current_;
  ImGuiLayer* previous_ = nullptr;
  UiSystem& ui_;
  ImGuiContext* context_ = nullptr;
  std::deque<Input> queue_;
  PointerFrame pointer_;
  std::array<bool, 9> keys_held_{};
  bool in_frame_ = false;
  bool frame_rendered_ = false;
  double last_time_ = -1;
  std::map<std::string, RectF, std::less<>> items_;
  std::map<std::string, RectF, std::less<>> last_items_;
  Renderer* font_renderer_ = nullptr;
  TextureId font_texture_;
  Graphics* overlay_graphics_ = nullptr;
  uint64_t overlay_id_ = 0;
  std::vector<Vertex> scratch_;
};

}  // namespace engine
