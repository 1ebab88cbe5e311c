/*
 * Turns a text script into checked lines, plays them into the running game, and builds the JSON
 * object that describes the run. Parsing rejects a bad line before anything is played, so the
 * player can rely on frames that never go down. Once attached, a frame hook calls step, which
 * advances a drag under way and then works through the due lines with one cursor, as pointer
 * events or as calls to the supplied actions. A press that finds no control holds back every later
 * line until it succeeds or runs out of patience. Misses and a fatal message stay on the script
 * object, and state_json receives its run figures separately through RunFacts.
 */
#include "app/session.h"

#include <algorithm>
#include <cmath>

#include "core/enum_names.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_bindable.h"
#include "engine/ui/canvas.h"
#include "engine/ui/imgui_layer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "events/main_ranked_events.h"
#include "game/main.h"
#include "shell/hud_builder.h"
#include "shell/monitor_and_display_values.h"
#include "shell/screens_scene.h"

namespace Tovu::App {

namespace {

// Taps are checked against this size and scaled from it. The message for a tap outside it spells
// the numbers out, so a change here has to be made there too.
constexpr float LAYOUT_WIDTH = 540;
constexpr float LAYOUT_HEIGHT = 960;

// Drops everything from a '<' to the next '>', so "<b>Play</b>" gives "Play". A '>' outside a tag
// is kept, while a '<' that is never closed swallows the rest of the text.
std::string strip_tags(std::string_view text) {
  std::string out;
  bool in_tag = false;
  for (char c : text) {
    if (c == '<') {
      in_tag = true;
    } else if (c == '>' && in_tag) {
      in_tag = false;
    } else if (!in_tag) {
      out.push_back(c);
    }
  }
  return out;
}

// Checks one JSON object and turns it into a ScriptLine, throwing ScriptError at the first
// problem. The line number is left at 0 for parse_script to fill in. The members are visited in
// key order, not in the order written, so no branch may count on another having run before it.
ScriptLine parse_line(const std::string& where, const std::string& text, std::optional<long> frames,
                      long previous_frame) {
  auto fail = [&where](const std::string& reason) { return ScriptError{where + ": " + reason}; };
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    throw fail("not JSON");
  }
  if (!j.is_object()) throw fail("not a JSON object");
  ScriptLine line;
  bool have_kind = false;
  bool have_frame = false;
  for (const auto& [key, value] : j.items()) {
    // Called before the value is checked, so a line with two kinds is refused for that reason even
    // when the second value is also bad.
    auto kind = [&](ScriptLine::Kind k) {
      if (have_kind) throw fail("more than one kind in one line");
      have_kind = true;
      line.kind = k;
    };
    if (key == "frame") {
      if (!value.is_number_integer() || value.get<long long>() < 0) throw fail("bad frame " + value.dump());
      line.frame = static_cast<long>(value.get<long long>());
      have_frame = true;
    } else if (key == "tap") {
      kind(ScriptLine::Kind::Tap);
      if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw fail("bad tap " + value.dump() + " (needs [x, y])");
      }
      line.x = value[0].get<float>();
      line.y = value[1].get<float>();
      // The condition is the negated form of "inside", so a value that compares false with
      // everything is refused as well. Both edges are allowed: x may be exactly 540 and y exactly
      // 960.
      if (!(line.x >= 0 && line.x <= LAYOUT_WIDTH && line.y >= 0 && line.y <= LAYOUT_HEIGHT)) {
        throw fail("tap " + value.dump() + " outside the 540x960 layout");
      }
    } else if (key == "cell") {
      kind(ScriptLine::Kind::Cell);
      if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer()) {
        throw fail("bad cell " + value.dump() + " (needs [x, y])");
      }
      line.cell_x = value[0].get<int>();
      line.cell_y = value[1].get<int>();
      // Cells count from 0, so the 11 columns and rows are 0 to 10.
      if (line.cell_x < 0 || line.cell_x > 10 || line.cell_y < 0 || line.cell_y > 10) {
        throw fail("cell " + value.dump() + " outside the 11x11 board");
      }
    } else if (key == "drag_cells") {
      kind(ScriptLine::Kind::Drag);
      // An empty list is refused here because step takes the first point of a drag without
      // checking that there is one.
      if (!value.is_array() || value.empty()) throw fail("bad drag_cells " + value.dump() + " (needs [[x, y], ...])");
      for (const auto& cell : value) {
        if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number_integer() || !cell[1].is_number_integer()) {
          throw fail("bad drag cell " + cell.dump() + " (needs [x, y])");
        }
        const int x = cell[0].get<int>(), y = cell[1].get<int>();
        if (x < 0 || x > 10 || y < 0 || y > 10) throw fail("drag cell " + cell.dump() + " outside the 11x11 board");
        line.cells.emplace_back(x, y);
      }
    } else if (key == "button" && (j.contains("cell") || j.contains("drag_cells"))) {
      if (value != "primary" && value != "secondary") {
        throw fail("unknown button " + value.dump() + " (known: primary, secondary)");
      }
      line.button = value == "secondary" ? 1 : 0;
    } else if (key == "key") {
      kind(ScriptLine::Kind::Key);
      if (!value.is_string() || value.get<std::string>() != "back") throw fail("unknown key " + value.dump());
      line.text = "back";
    } else if (key == "app") {
      kind(ScriptLine::Kind::App);
      if (!value.is_string() || (value != "pause" && value != "resume")) {
        throw fail("unknown app event " + value.dump() + " (known: pause, resume)");
      }
      line.text = value.get<std::string>();
    } else if (key == "press") {
      kind(ScriptLine::Kind::Press);
      if (!value.is_string() || value.get<std::string>().empty()) throw fail("bad press " + value.dump());
      line.text = value.get<std::string>();
    } else if (key == "popup") {
      kind(ScriptLine::Kind::Popup);
      std::string error;
      if (!screens_parse_popup_line(j, error)) throw fail(error);
      // The whole object is kept, not just this value, because the popup action reads the line
      // again when it is played, including its sub_id.
      line.popup = j;
    } else if (key == "sub_id" && j.contains("popup")) {
      // Read with its popup.
    } else {
      throw fail("unknown member '" + key + "'");
    }
  }
  if (!have_frame) throw fail("no frame");
  if (!have_kind) throw fail("nothing to do (tap, key, app, press, popup, cell or drag_cells)");
  // An equal frame is allowed, so several lines can share a frame and play in file order. Step
  // only looks at the line under its cursor, so an earlier frame further down would be played
  // late.
  if (line.frame < previous_frame) {
    throw fail("frame " + std::to_string(line.frame) + " before the previous line's " + std::to_string(previous_frame));
  }
  // Frames count from 0: with a run of 300 frames the last usable frame is 299. Without a frame
  // limit any later frame is accepted.
  if (frames && line.frame >= *frames) {
    throw fail("frame " + std::to_string(line.frame) + " not below the run's " + std::to_string(*frames) + " frames");
  }
  return line;
}

// The point of the last tap, press or cell line: the pointer position that
// pointer-dependent choices read in a run without a real pointer.
void remember_point(engine::Vec2 p) {
  if (Main::instance) Main::instance->last_pointer_screen = p;
}

// Screen pixels (y down) of a layout point.
engine::Vec2 to_screen(const engine::UiSystem& ui, float x, float y) {
  // The axes scale separately. On a 1080x1920 screen the layout point (270, 480) becomes (540,
  // 960).
  const auto& s = ui.screen();
  return {x * static_cast<float>(s.width) / LAYOUT_WIDTH, y * static_cast<float>(s.height) / LAYOUT_HEIGHT};
}

// Walks up the parents from the object, which itself counts as within. A null object gives false.
// This lets a hit on a button's label count as a hit on the button.
bool is_within(const engine::GameObject* object, const engine::GameObject& root) {
  for (const engine::GameObject* g = object; g;
       g = g->transform().parent() ? &g->transform().parent()->game_object() : nullptr) {
    if (g == &root) return true;
  }
  return false;
}

}  // namespace

// Splits the text at line feeds and hands each non-blank line to parse_line with the frame of the
// line before it. An empty text gives an empty script.
std::vector<ScriptLine> parse_script(const std::string& file_name, const std::string& text,
                                     std::optional<long> frames) {
  std::vector<ScriptLine> lines;
  size_t start = 0;
  int number = 0;
  long previous = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string content = text.substr(start, end - start);
    // Blank lines are counted before they are skipped, so error messages and missed presses name
    // the line as an editor shows it.
    ++number;
    start = end + 1;
    if (content.find_first_not_of(" \t\r") == std::string::npos) {
      if (end == text.size()) break;
      continue;
    }
    ScriptLine line = parse_line(file_name + ":" + std::to_string(number), content, frames, previous);
    line.line = number;
    previous = line.frame;
    lines.push_back(std::move(line));
    if (end == text.size()) break;
  }
  return lines;
}

std::vector<ScriptLine> read_script(const std::string& file, std::optional<long> frames) {
  const auto text = engine::Files::read_file_text(file);
  if (!text) throw ScriptError{file + ":0: cannot read the file"};
  return parse_script(file, *text, frames);
}

// The comparisons are exact, including case and spaces. Text in any child counts, so a control
// that encloses another one can match by the inner label; press then settles it by what lies under
// the point.
bool control_is_named(const engine::GameObject& control, const std::string& name) {
  if (control.name() == name) return true;
  for (const auto* bindable : control.get_components<engine::TemplateBindable>()) {
    if (bindable->has_handler(name)) return true;
  }
  for (const auto* text : control.get_components_in_children<engine::Text>()) {
    if (strip_tags(text->text()) == name) return true;
  }
  return false;
}

SessionScript::SessionScript(std::string file, std::vector<ScriptLine> lines, ScriptActions actions)
    : file_(std::move(file)), lines_(std::move(lines)), actions_(std::move(actions)) {}

// The hook holds a bare pointer to this object, so it must be gone before the object is. The
// engine therefore has to outlive an attached script, or detach must be called first.
SessionScript::~SessionScript() { detach(); }

// Has to come before step, which uses both pointers without a check. The hook is registered under
// this object as its key, which is how detach finds it again.
void SessionScript::attach(engine::Engine& engine, engine::UiSystem& ui) {
  engine_ = &engine;
  ui_ = &ui;
  engine.add_frame_hook(engine::FramePhase::Events, this, [this] { step(); });
}

// Clearing the engine pointer makes a second call do nothing, so an explicit detach followed by
// the destructor is fine.
void SessionScript::detach() {
  if (engine_) engine_->remove_frame_hooks(this);
  engine_ = nullptr;
}

// Button 1 goes through the secondary-button calls; any other value acts as pointer 0, the same
// pointer that taps and presses use.
void SessionScript::button_event(int button, bool down, engine::Vec2 position) {
  engine::EventSystem& events = ui_->events();
  if (button == 1) {
    if (down) {
      events.secondary_down(position);
    } else {
      events.secondary_up(position);
    }
  } else if (down) {
    events.pointer_down(0, position);
  } else {
    events.pointer_up(0, position);
  }
}

// Moves the drag to its next point and releases the button on the last one. A drag of three cells
// on frame 10 presses at the first cell on frame 10, moves to the second on 11, and moves to the
// third and releases there on 12. A stored drag has at least two points with the next index in
// range, so the lookup needs no check.
void SessionScript::step_drag() {
  if (!drag_) return;
  ActiveDrag& d = *drag_;
  const engine::Vec2 p = d.points[d.next];
  if (d.button == 1) {
    ui_->events().pointer_move(engine::EventSystem::MOUSE, p);
  } else {
    ui_->events().pointer_move(0, p);
  }
  if (++d.next == d.points.size()) {
    button_event(d.button, false, p);
    drag_.reset();
  }
}

void SessionScript::step() {
  // A drag under way moves one cell per frame before this frame's lines.
  step_drag();
  // The test is "due or overdue" because a waiting press can push later lines past their frames.
  // They then all play in the frame in which the wait ends.
  while (next_ < lines_.size() && lines_[next_].frame <= frame_) {
    const ScriptLine& line = lines_[next_];
    switch (line.kind) {
      case ScriptLine::Kind::Tap: {
        const engine::Vec2 p = to_screen(*ui_, line.x, line.y);
        remember_point(p);
        ui_->events().pointer_down(0, p);
        ui_->events().pointer_up(0, p);
        break;
      }
      case ScriptLine::Kind::Key:
        if (actions_.back) actions_.back();
        break;
      case ScriptLine::Kind::App:
        if (actions_.app) actions_.app(line.text == "pause");
        break;
      case ScriptLine::Kind::Popup:
        if (actions_.popup) actions_.popup(line.popup);
        break;
      case ScriptLine::Kind::Cell: {
        // The cell is turned into a screen point only now, when the line is played, so it follows
        // the board's position at that moment. With no cell action set, the result is the same as
        // with no board.
        const std::optional<engine::Vec2> p = actions_.cell ? actions_.cell(line.cell_x, line.cell_y) : std::nullopt;
        if (!p) {
          fatal_ = file_ + ":" + std::to_string(line.line) + ": no board on screen";
          // Moving the cursor to the end keeps any later line from being played after a fatal one.
          next_ = lines_.size();
          return;
        }
        remember_point(*p);
        button_event(line.button, true, *p);
        button_event(line.button, false, *p);
        break;
      }
      case ScriptLine::Kind::Drag: {
        ActiveDrag d;
        d.button = line.button;
        // Every point is worked out before the button goes down, so a drag that fails on a later
        // cell sends no pointer events at all.
        for (const auto& [x, y] : line.cells) {
          const std::optional<engine::Vec2> p = actions_.cell ? actions_.cell(x, y) : std::nullopt;
          if (!p) {
            fatal_ = file_ + ":" + std::to_string(line.line) + ": no board on screen";
            next_ = lines_.size();
            return;
          }
          d.points.push_back(*p);
        }
        if (drag_) {
          // A new drag ends the one under way where it is.
          button_event(drag_->button, false, drag_->points[drag_->next - 1]);
          drag_.reset();
        }
        remember_point(d.points.front());
        button_event(d.button, true, d.points.front());
        d.next = 1;
        // A drag over one cell is a plain press and release. It must not be stored, because
        // step_drag would then read past its only point.
        if (d.points.size() == 1) {
          button_event(d.button, false, d.points.front());
        } else {
          drag_ = std::move(d);
        }
        break;
      }
      case ScriptLine::Kind::Press:
        if (!press(line)) {
          // Patience runs from the frame in the script, not from the first try. A press for frame
          // 100 is retried up to frame 699 and given up on 700. A second press for frame 100 then
          // gets a single try in that same step, its patience being used up too.
          if (frame_ - line.frame < PRESS_PATIENCE_FRAMES) {
            // The early return skips the count at the end of step, so the frame has to be counted
            // here or the wait would never run out.
            ++frame_;
            return;  // later lines wait for this one
          }
          engine::Log::warning("[session] " + file_ + ":" + std::to_string(line.line) + ": no control " + line.text);
          missed_.push_back(line.line);
        }
        break;
    }
    ++next_;
  }
  ++frame_;
}

// Finds the control named by the line and sends a pointer down and up at its centre. Returns false
// without sending anything if no match can be hit, which lets step try again next frame, for
// instance while the control is still covered.
bool SessionScript::press(const ScriptLine& line) {
  // Tool panels lie over the scene: their controls first, by what they show.
  if (const engine::ImGuiLayer* layer = engine::ImGuiLayer::current()) {
    // A panel item is pressed right away, without the raycast below and without updating the
    // remembered pointer position.
    if (const std::optional<engine::Vec2> at = layer->find_item(line.text)) {
      ui_->events().pointer_down(0, *at);
      ui_->events().pointer_up(0, *at);
      return true;
    }
  }
  struct Candidate {
    engine::GameObject* object;
    int order;
    engine::Vec2 centre;
  };
  std::vector<Candidate> candidates;
  const float height = static_cast<float>(ui_->screen().height);
  for (engine::Scene* scene : engine_->scenes().loaded_scenes()) {
    for (engine::GameObject* root : scene->roots()) {
      for (engine::Selectable* control : root->get_components_in_children<engine::Selectable>()) {
        if (!control->is_active_and_enabled() || !control_is_named(control->game_object(), line.text)) continue;
        auto* rect = control->game_object().get_component<engine::RectTransform>();
        engine::Canvas* canvas = control->game_object().get_component_in_parent<engine::Canvas>();
        // Only controls of screen-space canvases have a screen point to press.
        if (!rect || !canvas || canvas->root_canvas()->render_mode != engine::CanvasRenderMode::Screen_Space_Overlay) {
          continue;
        }
        engine::Vec3 corners[4];
        rect->world_corners(corners);
        // Corners 0 and 2 are opposite, so their mean is the centre. World y goes up and pointer y
        // goes down: with a screen 960 high and corners at y 100 and 200, the centre of 150
        // becomes 810.
        const engine::Vec2 centre{(corners[0].x + corners[2].x) * 0.5f, height - (corners[0].y + corners[2].y) * 0.5f};
        candidates.push_back({&control->game_object(), canvas->root_canvas()->order_in_layer, centre});
      }
    }
  }
  // Canvases with the higher order are tried first. The stable sort keeps controls of equal order
  // as they were found, so the same scene gives the same choice in each run.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.order > b.order; });
  for (const Candidate& c : candidates) {
    const auto hits = ui_->events().raycast_all(c.centre);
    // The first hit at the centre has to be the control or something inside it. A control with a
    // popup over it is passed over, as a player could not press it either.
    if (hits.empty() || !is_within(hits.front().object, *c.object)) continue;
    remember_point(c.centre);
    ui_->events().pointer_down(0, c.centre);
    ui_->events().pointer_up(0, c.centre);
    return true;
  }
  return false;
}

namespace {

// The input gate as the run's state shows it; the one place that reads the gate.
nlohmann::ordered_json input_state_json(const Main& main, bool& locked) {
  nlohmann::ordered_json input;
  locked = main.iv_ns.all_disabled > 0;
  input["all"] = main.iv_ns.all_disabled;
  for (const auto& [flag, count] : main.iv_ns.input_state_counters) {
    if (flag != MainInput::InputStateFor::None) input[std::string(enum_name(flag))] = count;
  }
  return input;
}

}  // namespace

// Accepts a null main: the general keys are still written, with screen "None" and empty objects,
// and the keys of the game's families are left out. Keys keep the order in which they are first
// set here.
nlohmann::ordered_json state_json(Main* main, const RunFacts& facts) {
  nlohmann::ordered_json j;
  j["frames"] = facts.frames;
  j["screen"] = main ? std::string(enum_name(main->pv_ns.active_screen_id)) : "None";
  // Filled from the popup manager's state below.
  j["popups"] = nlohmann::ordered_json::array();
  bool locked = false;
  nlohmann::ordered_json input = main ? input_state_json(*main, locked) : nlohmann::ordered_json::object();
  j["input_locked"] = locked;
  j["input"] = std::move(input);
  j["input_missed"] = facts.input_missed;
  nlohmann::ordered_json pause = nlohmann::ordered_json::object();
  nlohmann::ordered_json session = nlohmann::ordered_json::object();
  nlohmann::ordered_json crash = nlohmann::ordered_json::object();
  if (main) {
    pause["call_time"] = main->main_vars_ns.main_on_application_pause_call_time;
    pause["call_type"] = main->main_vars_ns.main_on_application_pause_call_type;
    // Without loaded save data the session object stays empty.
    if (main->ds.data) {
      session["duration"] = main->ds.data->analytics.session.duration;
      session["last_seen_time_ut"] = main->ds.data->last_seen_time_ut;
    }
    for (const auto& [key, value] : main->crash_metadata) crash[key] = value;
  }
  j["pause"] = std::move(pause);
  j["session"] = std::move(session);
  j["crash_metadata"] = std::move(crash);
  if (main) {
    // The result is held in a variable because items() only refers to the object it is called on.
    // A key that already exists, such as popups, is overwritten in its place.
    const nlohmann::ordered_json screens = screens_state_json(*main);
    for (const auto& [key, value] : screens.items()) j[key] = value;
  }
  j["timing"] = {{"first_frame_ms", facts.first_frame_ms}, {"shell_ready_ms", MainShell::shell_ready_msecs}};
  // Later families add their keys here, one line each: j["<family>"] = <family>_state_json(*main);
  if (main) {
    j["hud"] = hud_state_json();
    j["sound"] = main->main_sound_state_json();
    j["notifications"] = main->notifications_state_json();
    j["wallet"] = main->spend_state_json();
    j["showroom"] = main->showroom_state_json();
    j["lives"] = main->life_state_json();
    j["store"] = main->store_state_json();
    j["offers"] = main->special_offer_state_json();
    j["presentation"] = main->generic_rewards_state_json();
    j["priority"] = main->popup_priority_state_json();
    j["tutorial"] = main->tutorial_state_json();
    const Value generic = main->popup_generic_state_json();
    for (const auto& [key, value] : generic.items()) j[key] = value;
    j["analytics"] = main->analytics_state_json();
    j["values"] = MonitorAndDisplayValues::state_json();
    j["launch"] = main->screen_applaunch_state_json();
    j["clipboard"] = main->clipboard_state_json();
    j["events"] = main->events_state_json();
    j["daily"] = {{"challenge", main->daily_challenge_state_json()}, {"gift", main->daily_gift_state_json()}};
    j["level"] = main->screen_puzzle_level_state_json();
    // This key appears only when the editor gives an object, so a reader must allow for its
    // absence. The leaderboard below is likewise left out when null.
    if (const Value editor = main->screen_puzzle_editor_state_json(); editor.is_object()) j["editor"] = editor;
    // The boosts are added only to a level that is an object, since setting a key on another JSON
    // type would throw. Only the first num_pre_level_boosts entries are listed.
    if (j["level"].is_object()) {
      nlohmann::ordered_json boosts = nlohmann::ordered_json::array();
      const auto& pld = main->spv_ns.board.pld;
      for (int32_t i = 0; i < pld.num_pre_level_boosts; ++i)
        boosts.push_back(pld.pre_level_boosts[static_cast<size_t>(i)]);
      j["level"]["pre_level_boosts"] = std::move(boosts);
    }
    j["level_popup"] = main->popup_level_state_json();
    j["episode"] = main->episode_state_json();
    if (j["episode"].is_object()) j["episode"]["badge"] = main->popup_meta_episode_tasks_badge_count();
    j["tasks_popup"] = main->popup_meta_episode_tasks_state_json();
    j["episode_list"] = main->popup_meta_episodes_state_json();
    j["cinematic"] = main->cinematic_state_json();
    j["team"] = main->team_state_json();
    if (Value board = main->leaderboard_state_json(); !board.is_null()) j["leaderboard"] = std::move(board);
  }
  return j;
}

}  // namespace Tovu::App
