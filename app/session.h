#pragma once
// The scripted session of `quenbarrow --input FILE`: JSON lines, each
// {"frame": F, KIND: ...}, played into the running game at their frames, and the
// run's state printed by --state. Layout coordinates are those of the 540x960
// portrait layout, origin top left; in a window they are scaled to its size.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {
class Engine;
class UiSystem;
class GameObject;
}  // namespace engine

namespace Tovu {
class Main;
}

namespace Tovu::App {

struct ScriptLine {
  enum class Kind { Tap, Key, App, Press, Popup, Cell, Drag };
  int line = 0;  // 1-based line number in the file
  long frame = 0;
  Kind kind = Kind::Tap;
  float x = 0, y = 0;          // Tap
  int cell_x = 0, cell_y = 0;  // Cell: a board cell
  // Cell and Drag: 0 the primary button (or a finger), 1 the secondary mouse button.
  int button = 0;
  // Drag: the cells passed, one per frame from the line's frame on.
  std::vector<std::pair<int, int>> cells;
  std::string text;      // Key ("back"), App ("pause"/"resume"), Press (the control's name)
  nlohmann::json popup;  // Popup: the whole line, for the popup manager's reader
};

// The script's lines; throws ScriptError on the first bad one.
struct ScriptError {
  std::string what;  // "FILE:LINE: reason"
};
std::vector<ScriptLine> parse_script(const std::string& file_name, const std::string& text, std::optional<long> frames);
std::vector<ScriptLine> read_script(const std::string& file, std::optional<long> frames);

// What a script line does to the game beside the UI's pointer input.
struct ScriptActions {
  std::function<void()> back;
  std::function<void(bool pause)> app;
  std::function<void(const nlohmann::json& line)> popup;
  // The screen point (pixels, y down) of a board cell's centre; none without a board.
  std::function<std::optional<engine::Vec2>(int x, int y)> cell;
};

// Plays the lines into the running game from an Events-phase hook.
class SessionScript {
 public:
  static constexpr long PRESS_PATIENCE_FRAMES = 600;

  SessionScript(std::string file, std::vector<ScriptLine> lines, ScriptActions actions);
  ~SessionScript();
  SessionScript(const SessionScript&) = delete;
  SessionScript& operator=(const SessionScript&) = delete;

  void attach(engine::Engine& engine, engine::UiSystem& ui);
  void detach();
  // One frame: every line due is played; a press waits until its control is hit.
  void step();

  // Line numbers of presses that found no control.
  const std::vector<int>& missed() const { return missed_; }
  // A line that could not be played and ends the run ("FILE:LINE: reason").
  const std::optional<std::string>& fatal() const { return fatal_; }

 private:
  bool press(const ScriptLine& line);
  // The drag under way: its points (screen pixels) and the next one to move to.
  struct ActiveDrag {
    std::vector<engine::Vec2> points;
    size_t next = 0;
    int button = 0;
  };
  void step_drag();
  void button_event(int button, bool down, engine::Vec2 position);

  std::string file_;
  std::vector<ScriptLine> lines_;
  ScriptActions actions_;
  size_t next_ = 0;
  long frame_ = 0;
  std::vector<int> missed_;
  std::optional<std::string> fatal_;
  std::optional<ActiveDrag> drag_;
  engine::Engine* engine_ = nullptr;
  engine::UiSystem* ui_ = nullptr;
};

// The control a press names: its object name, a handler name bound by its template
// or by code at run time, or its label text (tags stripped).
bool control_is_named(const engine::GameObject& control, const std::string& name);

// The run's state for --state: one JSON object. Each family adds its keys to the
// list in state_json (session.cpp).
struct RunFacts {
  long frames = 0;
  std::vector<int> input_missed;
  long long first_frame_ms = -1;
};
nlohmann::ordered_json state_json(Main* main, const RunFacts& facts);

}  // namespace Tovu::App
