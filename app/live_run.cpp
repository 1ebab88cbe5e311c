/*
 * Plays a script of JSON lines against the game's main scene with a null renderer, and prints one
 * JSON line of state after each step it carries out. The script is read and checked whole before
 * the engine is made. LiveRun then collects configuration edits and clock settings, starts the
 * game at the first other step, and calls the main object's methods directly for the steps after
 * that. Game time comes from a scripted clock that moves with the stepped frames. At the end the
 * game is saved and the configuration copy and clock override are undone.
 */
#include "app/live_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/boot_scene.h"
#include "app/cli.h"
#include "app/component_types.h"
#include "app/game.h"
#include "core/util_time.h"
#include "core/util_version.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "engine/render/graphics.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/ui_system.h"
#include "events/event_windows.h"
#include "game/main.h"
#include "net/backend_endpoint_answers.h"
#include "shell/preloader.h"

namespace Tovu::App {

namespace {

using EPD = Data::EventParticipationData;

// Each frame is stepped by this length in seconds, however long it really takes to run.
constexpr double STEP = 1.0 / 60.0;
// Frames the main scene may take to load before the script's first game step.
constexpr int MAX_START_FRAMES = 600;
// check_step() allows 100 times this, so both "frames" and "advance" take values up to 100000000,
// counted in frames and in seconds.
constexpr long MAX_FRAMES_PER_STEP = 1000000;

// A script line that is not a step: "file:line: reason".
struct ScriptLineError {
  std::string what;
};

// One script line: {"advance": 60} gives the name "advance" and the argument 60. The argument has
// passed check_step() before LiveRun sees it, and the unchecked reads in play() rely on that.
struct Step {
  std::string name;
  Value arg;
  size_t line = 0;
};

struct LiveOptions {
  CommonOptions common;
  std::string script;
};

// Common options are tried first at each position; what is left is either an option to refuse or
// the one SCRIPT. An empty script text marks "not given yet", so an empty argument counts as no
// SCRIPT.
LiveOptions parse(std::span<const std::string> args) {
  LiveOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (!arg.empty() && arg[0] == '-') throw UsageError{"live run: unknown option '" + arg + "'"};
    if (!options.script.empty()) throw UsageError{"live run: one SCRIPT only, not also '" + arg + "'"};
    options.script = arg;
  }
  if (options.script.empty()) throw UsageError{"live run: a SCRIPT is needed"};
  return options;
}

// Keep this list in step with check_step() and play(): a name without a check there is refused,
// and a name without a branch in play() would do nothing and still be printed as done.
const std::set<std::string>& step_names() {
  static const std::set<std::string> names = {"clock",        "advance",
                                              "frames",       "config",
                                              "level",        "ab_event",
                                              "pass",         "seen",
                                              "win",          "lose",
                                              "sync",         "sync_failed",
                                              "claim",        "final_leaderboard",
                                              "gift_answer",  "gift_processed",
                                              "daily_update", "level_start",
                                              "level_end",    "take_rewards"};
  return names;
}

// A number written as 3.0 is a floating-point value to the JSON library and does not pass.
bool is_int(const Value& v) { return v.is_number_integer(); }

// The argument's shape; the reason when it does not fit.
std::optional<std::string> check_step(const Step& s) {
  const Value& a = s.arg;
  // Only absence is forgiven for an optional member; a wrong type is refused either way. It
  // searches by key, so it is used only below the test that the argument is an object.
  const auto int_member = [&a](const char* key, bool required) -> std::optional<std::string> {
    const auto it = a.find(key);
    if (it == a.end()) return required ? std::optional<std::string>(std::string(key) + " is missing") : std::nullopt;
    if (!is_int(*it)) return std::string(key) + " is not an integer";
    return std::nullopt;
  };
  if (s.name == "clock") {
    if (is_int(a) || a.is_string()) return std::nullopt;
    return "clock needs Unix seconds or an ISO 8601 date-time with its offset";
  }
  if (s.name == "advance" || s.name == "frames") {
    if (!is_int(a) || a.get<int64_t>() < 0 || a.get<int64_t>() > MAX_FRAMES_PER_STEP * 100)
      return s.name + " needs a whole number of at least 0";
    return std::nullopt;
  }
  if (s.name == "seen") return is_int(a) ? std::nullopt : std::optional<std::string>("seen needs an event kind");
  // These steps ignore their argument, so {"pass": null} and {"pass": 1} do the same.
  if (s.name == "pass" || s.name == "lose" || s.name == "sync_failed" || s.name == "gift_processed" ||
      s.name == "daily_update")
    return std::nullopt;
  if (s.name == "take_rewards") {
    if (!a.is_array()) return "take_rewards needs a list of reward ids";
    for (const auto& id : a) {
      if (!is_int(id)) return "a reward id is not an integer";
    }
    return std::nullopt;
  }
  // Steps whose argument may be something other than an object have returned above, so from here
  // on members can be looked up by key.
  if (!a.is_object()) return s.name + " needs an object";
  if (s.name == "config") {
    // The paths themselves are not tried here, because the document they apply to is first read
    // when the game starts.
    if (a.empty()) return "config needs at least one path";
    return std::nullopt;
  }
  if (s.name == "level") {
    for (const char* key : {"core", "loop", "loop_event_id"}) {
      if (auto e = int_member(key, false)) return e;
    }
    return std::nullopt;
  }
  if (s.name == "ab_event") {
    for (const char* key : {"kind", "test", "variant"}) {
      if (auto e = int_member(key, true)) return e;
    }
    if (a.contains("control") && !a["control"].is_boolean()) return "control is not a flag";
    return std::nullopt;
  }
  if (s.name == "win") {
    if (auto e = int_member("difficulty", true)) return e;
    const int64_t d = a["difficulty"].get<int64_t>();
    if (d < 1 || d > 3) return "difficulty is not 1..3";
    if (a.contains("double") && !a["double"].is_boolean()) return "double is not a flag";
    if (auto e = int_member("neon_color", false)) return e;
    if (a.contains("stats") && !a["stats"].is_object()) return "stats is not an object";
    return std::nullopt;
  }
  if (s.name == "sync") {
    if (!a.contains("data")) return "data is missing";
    if (a.contains("team_id") && !a["team_id"].is_string() && !a["team_id"].is_null()) return "team_id is not a text";
    return std::nullopt;
  }
  if (s.name == "level_start") {
    for (const char* key : {"level", "loop_level"}) {
      if (auto e = int_member(key, false)) return e;
    }
    return std::nullopt;
  }
  if (s.name == "level_end") {
    if (a.contains("success") && !a["success"].is_boolean()) return "success is not a flag";
    for (const char* key : {"remaining_moves", "difficulty"}) {
      if (auto e = int_member(key, false)) return e;
    }
    if (a.contains("stats") && !a["stats"].is_object()) return "stats is not an object";
    if (a.contains("converted") && !a["converted"].is_array()) return "converted is not a list";
    return std::nullopt;
  }
  if (s.name == "gift_answer") return a.contains("data") ? std::nullopt : std::optional<std::string>("data is missing");
  if (s.name == "claim") {
    if (auto e = int_member("kind", true)) return e;
    if (a.contains("success") && !a["success"].is_boolean()) return "success is not a flag";
    if (a.contains("status")) {
      // Parsing the name now lets play() dereference the result of the same parse without testing
      // it.
      if (!a["status"].is_string() || !enum_parse<BackendHttpStatus>(a["status"].get<std::string>()))
        return "status is not a server status name";
    }
    return std::nullopt;
  }
  if (s.name == "final_leaderboard") {
    if (auto e = int_member("kind", true)) return e;
    if (!a.contains("leaderboard")) return "leaderboard is missing";
    return std::nullopt;
  }
  // read_script() has already refused unlisted names, so this is reached by a name that
  // step_names() holds but no branch above handles.
  return "unknown step";
}

std::vector<Step> read_script(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw ScriptLineError{file + ": cannot be read"};
  std::vector<Step> steps;
  std::string text;
  size_t line = 0;
  // Turns false at the first step that is neither config nor clock. That step starts the game, and
  // start-up is when the edits are written, so a later config step would come too late.
  bool only_setup = true;
  // Captures line by reference, so the reason carries the number of the line being read at the
  // moment of the call.
  const auto bad = [&](const std::string& reason) {
    return ScriptLineError{file + ":" + std::to_string(line) + ": " + reason};
  };
  while (std::getline(in, text)) {
    ++line;
    // Blank lines make no step but are counted, so reported numbers match the file. The "\r" makes
    // the blank lines of a CRLF file count as blank too.
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Value v;
    try {
      v = Value::parse(text);
    } catch (const std::exception&) {
      throw bad("not a JSON line");
    }
    // The size test must come before begin() is used below, which needs a member to point at.
    if (!v.is_object() || v.size() != 1) throw bad("a step is an object with one key, the step's name");
    Step s;
    s.name = v.begin().key();
    s.arg = v.begin().value();
    s.line = line;
    if (!step_names().contains(s.name)) throw bad("unknown step '" + s.name + "'");
    if (s.name == "config" && !only_setup) throw bad("config steps come first, before the game starts");
    if (s.name != "config" && s.name != "clock") only_setup = false;
    if (auto reason = check_step(s)) throw bad(*reason);
    steps.push_back(std::move(s));
  }
  return steps;
}

// Sets a dotted path ("backend.event_sync_interval_in_secs", "events[1].active").
bool set_path(Value& root, const std::string& path, const Value& value) {
  // For "events[1].active" the pointer moves from the root to the member "events", to element 1,
  // to the member "active", whose value is replaced. List elements must exist already, but missing
  // object members are made on the way: "a.b" on {} gives {"a": {"b": value}}.
  Value* at = &root;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string::npos || !at->is_array()) return false;
      const std::string digits = path.substr(i + 1, close - i - 1);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
      const size_t index = std::stoul(digits);
      if (index >= at->size()) return false;
      at = &(*at)[index];
      i = close + 1;
      // Steps over the dot between "]" and the next key; left in place, it would make the next key
      // empty and the path would be refused.
      if (i < path.size() && path[i] == '.') ++i;
      continue;
    }
    const size_t end = path.find_first_of(".[", i);
    const std::string key = path.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (key.empty()) return false;
    // A member just created by the indexing below is null; it becomes an object here once the path
    // turns out to go on.
    if (at->is_null()) *at = Value::object();
    if (!at->is_object()) return false;
    at = &(*at)[key];
    i = end == std::string::npos ? path.size() : end;
    if (i < path.size() && path[i] == '.') ++i;
  }
  *at = value;
  return true;
}

// Turns seconds into an ISO 8601 offset: -12600 gives 12600 / 3600 = 3 hours and 1800 / 60 = 30
// minutes, so "-03:30". The sign is written apart, since dividing the negative value would put a
// minus in both fields.
std::string offset_text(int32_t offset) {
  char buf[16];
  const int32_t a = std::abs(offset);
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, a % 3600 / 60);
  return buf;
}

// Sums a per-play counter: a number, a list of numbers, or an object of numbers.
int32_t stat_sum(const Value& stats, const char* key) {
  const auto it = stats.find(key);
  if (it == stats.end()) return 0;
  // Lists and objects are added up in 64 bits and clamped afterwards, so large entries cannot
  // overflow the sum's final type. [2, 0, 5] gives 7, and entries that are not integers add
  // nothing.
  int64_t sum = 0;
  if (it->is_number_integer()) return it->get<int32_t>();
  if (it->is_array() || it->is_object()) {
    for (const auto& v : *it) {
      if (v.is_number_integer()) sum += v.get<int64_t>();
    }
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// Reads one slot of a list. A missing key, an index past the end and a non-integer all give 0, so
// a script need give only the counters it cares about.
int32_t stat_at(const Value& stats, const char* key, size_t index) {
  const auto it = stats.find(key);
  if (it == stats.end() || !it->is_array() || index >= it->size() || !(*it)[index].is_number_integer()) return 0;
  return (*it)[index].get<int32_t>();
}

// Holds the engine and what is built on it for a single run. Member order matters: the UI, audio
// and graphics objects are declared after engine_ and are therefore destroyed before it. options_
// is a reference, so the caller's options must outlive this object. main_ is null until the game
// has started and again after finish().
class LiveRun {
 public:
  explicit LiveRun(const LiveOptions& options) : options_(options) {}

  // A step that fails has its reason printed on its own line and the script goes on, with EXIT_OK
  // at the end; a failed start ends the run early with EXIT_USAGE. Config steps are only stored
  // here, and a clock step works with or without a started game.
  int run(const std::vector<Step>& steps) {
    prepare_data_dir();
    engine_.files().set_persistent_dir(data_dir_);
    if (options_.common.resources) engine_.files().set_resources_dir(*options_.common.resources);
    clock_offset_ = machine_utc_offset(clock_ms_ / 1000);
    set_clock();
    // Recomputes the clock in the Events phase of each frame, so game time follows the stepped
    // frames. "this" is the key by which finish() removes the hook.
    engine_.add_frame_hook(engine::FramePhase::Events, this, [this] { set_clock(); });

    for (const Step& s : steps) {
      std::optional<std::string> error;
      if (s.name == "config") {
        // Edits stay in the order of their steps, so when two steps set the same path the later
        // value wins.
        for (const auto& [path, value] : s.arg.items()) config_edits_.emplace_back(path, value);
      } else if (s.name == "clock") {
        error = set_clock_step(s.arg);
      } else {
        if (!main_ && !start_game()) {
          std::fprintf(stderr, "quenbarrow: live run: the game did not start: %s\n",
                       Preloader::fatal_error.value_or("the main scene did not load").c_str());
          // Needed on a failed start too, since start_game() may already have written the
          // configuration copy.
          finish();
          return EXIT_USAGE;
        }
        error = play(s);
      }
      print_step(s, error);
    }
    finish();
    return EXIT_OK;
  }

 private:
  // A folder given by the user is created if needed and kept afterwards. Otherwise the run gets a
  // new, empty temporary folder, and temporary_ tells finish() to delete it.
  void prepare_data_dir() {
    if (options_.common.data_dir) {
      data_dir_ = *options_.common.data_dir;
      std::filesystem::create_directories(data_dir_);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-live-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so it is given the string's own buffer, and pattern
    // holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) throw UsageError{"live run: cannot make a temporary folder"};
    data_dir_ = pattern;
    temporary_ = true;
  }

  // The clock is the base time plus the engine time passed since the base was set. With a base of
  // 1000000 ms set at 2000 ms of engine time, an engine time of 2500 ms gives 1000500 ms.
  void set_clock() {
    // Rounding the total, not each frame, keeps errors from adding up: 60 frames come to 1000 ms,
    // where 60 frames rounded to 17 ms would come to 1020.
    const auto elapsed = static_cast<int64_t>(std::llround(engine_.time().unscaled_time() * 1000.0));
    Util::set_clock_override(Util::ClockOverride{clock_ms_ + elapsed - elapsed_at_set_ms_, clock_offset_});
  }

  // Numbers are turned into text so that both forms go through the command line's clock parser.
  // Where the parser finds no UTC offset, the machine's offset at that time is used. A refused
  // value leaves the clock as it was, because the parser throws before any member is changed.
  std::optional<std::string> set_clock_step(const Value& arg) {
    try {
      const auto start =
          ArgReader::to_clock("clock", arg.is_string() ? arg.get<std::string>() : std::to_string(arg.get<int64_t>()));
      clock_ms_ = start.unix_seconds * 1000;
      clock_offset_ = start.utc_offset.value_or(machine_utc_offset(start.unix_seconds));
      // Frames already played must not count again: without this, a clock set after ten seconds of
      // frames would run ten seconds ahead.
      elapsed_at_set_ms_ = static_cast<int64_t>(std::llround(engine_.time().unscaled_time() * 1000.0));
      set_clock();
      return std::nullopt;
    } catch (const UsageError& e) {
      return e.what;
    }
  }

  // The shipped configuration with the config steps' edits, as the copy a fetch
  // would have saved, so it holds from the first start-up step on.
  void write_config_copy() {
    if (config_edits_.empty()) return;
    const auto shipped = engine_.files().find_shipped_resource(CONFIG_DOCUMENT);
    if (!shipped) return;
    Value doc = Value::parse(engine::Files::read_file_text(*shipped).value_or("{}"));
    for (const auto& [path, value] : config_edits_) {
      // A path that does not fit is logged, and the remaining edits are still applied.
      if (!set_path(doc, path, value)) engine::Log::error("[live] config path not set: " + path);
    }
    config_copy_ = engine_.files().persistent_path(MainConfig::remote_config_copy_name(Util::get_app_version()));
    if (!config_copy_) return;
    std::error_code ec;
    if (std::filesystem::exists(*config_copy_, ec)) {
      // Kept so that finish() can put back a copy that was in the data folder before the run; when
      // there was none, finish() removes the new file instead.
      previous_copy_ = engine::Files::read_file_text(*config_copy_);
    }
    std::ofstream(*config_copy_) << doc.dump(2);
  }

  // The configuration copy must be on disk before the first frame runs start-up. The scene, audio
  // and graphics are then set up, and frames are stepped until start-up is done, a fatal error
  // appears or the frame limit is reached; 600 frames are 10 seconds of engine time. main_ is set
  // only on success, which is how run() knows that the game is running.
  bool start_game() {
    write_config_copy();
    ui_ = std::make_unique<engine::UiSystem>(engine_);
    register_component_types(engine_.components(), nullptr);
    // The error is static and outlives a single start, so an old value would stop the loop below
    // before its first frame.
    Preloader::fatal_error.reset();
    BootOptions boot;
    boot.seed = 1;
    boot.before_startup = [](Main& main) {
      main.nv_ns.use_session_bus = false;
      main.pgv_ns.url_opener = std::make_shared<engine::DesktopUrlOpener>(false);
    };
    build_boot_scene(engine_, boot);
    audio_ = engine::Audio::create(true, &engine_.files());
    graphics_ = std::make_unique<engine::Graphics>(std::make_unique<engine::NullRenderer>(540, 960));
    graphics_->load(engine_.files());
    graphics_->attach(engine_);
    for (int i = 0; i < MAX_START_FRAMES && !Preloader::fatal_error; ++i) {
      if (Main::instance && Main::instance->main_vars_ns.startup_done) break;
      engine_.step_frame(STEP);
    }
    // The loop can also end by using up its frames, so the outcome is tested again here.
    if (!Main::instance || !Main::instance->main_vars_ns.startup_done || Preloader::fatal_error) return false;
    main_ = Main::instance;
    install_progress_stand_ins();
    return true;
  }

  // The ladder kinds measure a level from its per-play statistics; until those are
  // kept, the win step's stats stand in for them.
  void install_progress_stand_ins() {
    // The hooks read stats_ and neon_color_ when they are called, not when they are installed.
    // win() fills both before it adds progress and empties them afterwards, so at other times each
    // hook gives 0.
    auto& hooks = main_->ev_ns.progress_hooks;
    hooks[1] = [this](const EPD&, const EventData&) { return stat_sum(stats_, "num_powerupcombo_used"); };
    hooks[2] = [this](const EPD&, const EventData&) {
      // Colour 2 reads slot 0 and colour 5 reads slot 3. The test for at least 2 also keeps the
      // subtraction from going negative and becoming a huge index.
      return neon_color_ >= 2 ? stat_at(stats_, "num_chip_col", static_cast<size_t>(neon_color_ - 2)) : 0;
    };
    hooks[9] = [this](const EPD&, const EventData&) {
      return stat_at(stats_, "num_powerup_gen", 0) + stat_at(stats_, "num_powerup_gen_by_remaining_moves", 0);
    };
  }

  // Gives the first participation of the kind, or null. The pointer leads into the save's own
  // list, so it must be used before that list changes.
  EPD* participation(int32_t kind) {
    for (auto& p : main_->ds.data->event_participations) {
      if (p.event_type_id == kind) return &p;
    }
    return nullptr;
  }

  // Carries out one step and returns the reason when it cannot. What was done before a failure is
  // not rolled back. It needs main_ to be set and arguments that have passed check_step().
  std::optional<std::string> play(const Step& s) {
    Main& m = *main_;
    Data& data = *m.ds.data;
    const Value& a = s.arg;
    if (s.name == "advance") {
      // The clock jumps without a frame being stepped, so the game's per-frame code meets the new
      // time only when frames next run.
      clock_ms_ += a.get<int64_t>() * 1000;
      set_clock();
    } else if (s.name == "frames") {
      for (int64_t i = 0; i < a.get<int64_t>(); ++i) engine_.step_frame(STEP);
    } else if (s.name == "level") {
      // The step writes tracks 0 (core) and 2 (loop), so a shorter list must be refused before it
      // is indexed.
      if (data.level_progress.size() < 3) return "the save has no level tracks";
      if (a.contains("core")) data.level_progress[0].index = a["core"].get<int32_t>();
      if (a.contains("loop")) data.level_progress[2].index = a["loop"].get<int32_t>();
      if (a.contains("loop_event_id")) data.level_progress[2].event_id = a["loop_event_id"].get<int32_t>();
      m.ds.save(true);
    } else if (s.name == "ab_event") {
      Data::ABTestParticipationData r;
      r.ab_test_id = a["test"].get<int32_t>();
      r.type = static_cast<int32_t>(MainABTest::ABTestType::Feature_Event);
      r.feature_id = a["kind"].get<int32_t>();
      r.variant_id = a["variant"].get<int32_t>();
      r.control = a.value("control", false);
      // A scripted test is not in the configuration's test list.
      r.keep_if_ab_test_is_absent = true;
      // An older record for the same feature is removed first, so repeating the step replaces the
      // test and does not leave two competing records.
      std::erase_if(data.ab_test_participations,
                    [&r](const auto& old) { return old.type == r.type && old.feature_id == r.feature_id; });
      data.ab_test_participations.push_back(r);
      m.ds.save(true);
    } else if (s.name == "pass") {
      m.events_maybe_complete_events();
      m.events_maybe_enter_events();
    } else if (s.name == "seen") {
      EPD* p = participation(a.get<int32_t>());
      if (!p) return "no participation of kind " + std::to_string(a.get<int32_t>());
      m.popup_event_update_event_state(*p);
    } else if (s.name == "win") {
      win(a);
    } else if (s.name == "lose") {
      m.events_panel_enter(false, false, true);
      m.ev_ns.pending_event_completion_dict.clear();
      m.events_reset_event3_progress();
      m.events_reset_for_display_values();
      data.last_level_completed = true;
      m.ds.save(true);
    } else if (s.name == "sync") {
      std::optional<std::string> team;
      // With team_id missing or null, the answer is passed on without a team.
      if (a.contains("team_id") && a["team_id"].is_string()) team = a["team_id"].get<std::string>();
      if (!m.events_sync_answer(true, std::nullopt, a["data"], team)) return "the sync answer was refused";
    } else if (s.name == "sync_failed") {
      m.events_sync_answer(false, "scripted failure", std::nullopt, std::nullopt);
    } else if (s.name == "claim") {
      EPD* p = participation(a["kind"].get<int32_t>());
      if (!p) return "no participation of kind " + std::to_string(a["kind"].get<int32_t>());
      const auto type = m.events_claim_type(*p);
      if (type == EPD::RewardType::None) return "the participation has nothing to claim";
      // With only a kind given, the claim is answered as a success with status OK. The dereference
      // relies on check_step() having parsed the same name.
      const auto status =
          a.contains("status") ? *enum_parse<BackendHttpStatus>(a["status"].get<std::string>()) : BackendHttpStatus::OK;
      m.events_claim_answer(p->backend.event_id, type, a.value("success", true), status);
    } else if (s.name == "gift_answer") {
      // A successful "dailygift/get", stored as the server client stores it.
      const auto read = BackendEndpointAnswers::read_daily_gift(a["data"]);
      if (!read) return "the gift answer was refused: " + read.fault;
      // An answer that reads well but holds no reward changes nothing here and is not an error.
      if (read.value->reward) {
        auto& gift = data.daily_gift;
        gift.waiting_claim = true;
        m.pdgv_ns.processed_waiting_claim = false;
        gift.weekly_package_id = read.value->weekly_package_id;
        m.pdgv_ns.weekly_package_id = read.value->weekly_package_id;
        gift.weekly_progress = read.value->weekly_progress;
        gift.monthly_progress = read.value->monthly_progress;
        m.daily_gift_give_rewards();
        m.ds.save(true);
      }
    } else if (s.name == "gift_processed") {
      // What the gift popup does once it has been claimed or closed.
      m.pdgv_ns.processed_waiting_claim = true;
    } else if (s.name == "daily_update") {
      m.daily_challenge_update();
    } else if (s.name == "level_start") {
      // A level started from the level-enter popup: a play today, its progress held for its day.
      m.dcv_ns.is_daily_challenge_active = m.daily_challenge_is_ftux_level_passed();
      // The play is counted under the loop track's index while the endless loop event is active,
      // else under the core track's. A "loop_level" or "level" in the step takes the place of the
      // saved index.
      const bool loop = m.events_is_event_active(MainEvents::EventID::E4_Endless_Loop);
      if (loop) {
        m.daily_challenge_inc_daily_play_count_for_endless_loop_level_index(
            a.value("loop_level", data.level_progress[2].index));
      } else {
        m.daily_challenge_inc_daily_play_count_for_level_index(a.value("level", data.level_progress[0].index));
      }
      // Stays false while the level is being played; the level_end, win and lose steps set it to
      // true.
      data.last_level_completed = false;
      m.ds.save(true);
    } else if (s.name == "level_end") {
      auto& level = m.dcv_ns.level;
      // Clears the previous level's statistics first, because the code below appends to some lists
      // and leaves slots the script does not give untouched.
      level = {};
      const Value stats = a.value("stats", Value::object());
      // Copies by position up to the target's own size: surplus values are dropped, and a
      // non-integer is skipped without shifting the ones after it. With [4, "x", 6], slots 0 and 2
      // are set and slot 1 keeps its cleared value.
      const auto fill = [&stats](const char* key, auto& out) {
        const auto it = stats.find(key);
        if (it == stats.end() || !it->is_array()) return;
        for (size_t i = 0; i < it->size() && i < out.size(); ++i) {
          if ((*it)[i].is_number_integer()) out[i] = (*it)[i].template get<int32_t>();
        }
      };
      fill("num_powerup_gen", level.num_powerup_gen);
      fill("num_powerup_gen_by_disco_combo", level.num_powerup_gen_by_disco_combo);
      fill("num_powerupcombo_used", level.num_powerupcombo_used);
      if (const auto it = stats.find("num_chip_col"); it != stats.end() && it->is_array()) {
        // This list grows with the input, so a non-integer is stored as 0 to keep the later
        // entries at their positions.
        for (const auto& v : *it) level.num_chip_col.push_back(v.is_number_integer() ? v.get<int32_t>() : 0);
      }
      for (const auto& cid : a.value("converted", Value::array())) {
        // Here a non-integer is left out, since a 0 in its place would add an id the script never
        // gave.
        if (cid.is_number_integer()) level.converted.push_back(cid.get<int16_t>());
      }
      level.remaining_moves = a.value("remaining_moves", 0);
      level.difficulty = a.value("difficulty", 1);
      m.daily_challenge_progress(a.value("success", true));
      // Lowered only after the progress call, so that the call still sees the challenge state set
      // by level_start.
      m.dcv_ns.is_daily_challenge_active = false;
      data.last_level_completed = true;
      m.ds.save(true);
    } else if (s.name == "take_rewards") {
      // What the popups' claims grant.
      for (const auto& id : a) {
        const int32_t reward_id = id.get<int32_t>();
        // Ids are tested and taken one at a time, so an id that does not wait stops the step with
        // the earlier ones already taken.
        const bool waiting = std::any_of(data.rewards.begin(), data.rewards.end(),
                                         [reward_id](const auto& r) { return r.reward_id == reward_id; });
        if (!waiting) return "reward " + std::to_string(reward_id) + " does not wait";
        m.spend_ensure_rewards_taken(static_cast<RewardId>(reward_id), false);
      }
    } else if (s.name == "final_leaderboard") {
      EPD* p = participation(a["kind"].get<int32_t>());
      if (!p) return "no participation of kind " + std::to_string(a["kind"].get<int32_t>());
      // Rebuilt in the shape of a server answer, so that the endpoint's own reader checks the
      // scripted data and supplies the reason for a refusal.
      Value answer = Value::object();
      answer["leaderboard"] = a["leaderboard"];
      if (a.contains("in_team_leaderboard")) answer["in_team_leaderboard"] = a["in_team_leaderboard"];
      const auto read = BackendEndpointAnswers::read_leaderboard(answer);
      if (!read) return "the leaderboard was refused: " + read.fault;
      m.events_final_leaderboard_answer(p->backend.event_id, true, read.value->participants, read.value->in_team);
    }
    return std::nullopt;
  }

  // The level flow's calls at a won level, then the end of its reward sequence.
  void win(const Value& a) {
    Main& m = *main_;
    Data& data = *m.ds.data;
    // Both must be set before progress is added below, since the progress hooks take their numbers
    // from them.
    stats_ = a.value("stats", Value::object());
    neon_color_ = a.value("neon_color", 0);
    const bool doubled = a.value("double", false);
    // Held false while progress, the success record and the new level index are written and saved,
    // and set back to true once the save call has returned.
    data.is_event_data_modification_allowed = false;
    m.events_add_events_progress_and_rewards_to_ds(a["difficulty"].get<int32_t>(), doubled);
    const bool loop = m.events_is_event_active(MainEvents::EventID::E4_Endless_Loop);
    Data::LevelSuccessRecord record;
    // Taken before the index is raised below, so the record names the level just won: at core
    // index 41 it holds 41, and the track then moves on to 42.
    record.index = data.level_progress[loop ? 2 : 0].index;
    record.endless_loop_event_id = loop ? data.level_progress[2].event_id : 0;
    record.is_doubled = doubled;
    data.level_success_records.push_back(record);
    m.ev_ns.pending_event_completion_dict.clear();
    ++m.ev_ns.needs_sync;
    data.last_level_completed = true;
    ++data.level_progress[loop ? 2 : 0].index;
    m.ds.save(true);
    data.is_event_data_modification_allowed = true;
    m.events_reset_for_display_values();
    stats_ = Value::object();
    neon_color_ = 0;
  }

  // Also runs for config and clock steps before the game exists. The state members are then
  // present but empty, so each line has the same keys apart from "error".
  void print_step(const Step& s, const std::optional<std::string>& error) {
    const int64_t now = Util::time_unix();
    Value line = Value::object();
    line["step"] = s.name;
    // The offset is added to the time and then written after it, so 12:00 UTC with an offset of
    // 3600 shows as 13:00 and "+01:00".
    line["clock"] = EventWindows::format_date_time(now + clock_offset_) + offset_text(clock_offset_);
    Value events = Value::array();
    Value pending = Value::array();
    int32_t needs_sync = 0;
    Value daily = Value::object();
    if (main_ && main_->ds.data) {
      events = main_->events_state_json();
      daily["challenge"] = main_->daily_challenge_state_json();
      daily["gift"] = main_->daily_gift_state_json();
      for (const auto& r : main_->ds.data->rewards) pending.push_back(r.reward_id);
      needs_sync = main_->ev_ns.needs_sync;
    }
    line["events"] = std::move(events);
    line["pending"] = std::move(pending);
    line["needs_sync"] = needs_sync;
    line["daily"] = std::move(daily);
    if (error) line["error"] = *error;
    std::printf("%s\n", line.dump().c_str());
    // Flushed per step, so a program that reads the output through a pipe gets each line as soon
    // as its step ends.
    std::fflush(stdout);
  }

  // Saving comes first, while the main object still exists; unloading the scenes follows, and
  // main_ is cleared so that it is not used afterwards. The parts that may be absent are tested
  // first, which lets this run after a failed start as well. A temporary folder goes last, once
  // nothing more is written to it.
  void finish() {
    if (main_ && main_->ds.data) main_->ds.save(true);
    engine_.remove_frame_hooks(this);
    if (graphics_) graphics_->detach();
    engine_.scenes().unload_all();
    main_ = nullptr;
    if (config_copy_) {
      std::error_code ec;
      if (previous_copy_) {
        std::ofstream(*config_copy_) << *previous_copy_;
      } else {
        std::filesystem::remove(*config_copy_, ec);
      }
    }
    // The override is global state, not part of this object, so it would otherwise stay in force
    // after the run.
    Util::set_clock_override(std::nullopt);
    if (temporary_) {
      std::error_code ec;
      std::filesystem::remove_all(data_dir_, ec);
    }
  }

  const LiveOptions& options_;
  engine::Engine engine_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<engine::Audio> audio_;
  std::unique_ptr<engine::Graphics> graphics_;
  Main* main_ = nullptr;
  std::filesystem::path data_dir_;
  bool temporary_ = false;
  // The base of the scripted clock in Unix milliseconds, starting at the current time. Clock and
  // advance steps change it; frames do not, as set_clock() adds their time on top.
  int64_t clock_ms_ = Util::time_unix() * int64_t{1000};
  // The engine time in milliseconds at which a clock step last set the base; an advance step
  // leaves it alone, so frames played before the jump still count.
  int64_t elapsed_at_set_ms_ = 0;
  // Seconds east of UTC, used for the clock override and for the printed local time.
  int32_t clock_offset_ = 0;
  std::vector<std::pair<std::string, Value>> config_edits_;
  // Set only when there are edits and a place to write them; its presence tells finish() that
  // there is a file to undo.
  std::optional<std::filesystem::path> config_copy_;
  std::optional<std::string> previous_copy_;
  Value stats_ = Value::object();
  int32_t neon_color_ = 0;
};

}  // namespace

int run_live_command(std::span<const std::string> args) {
  const LiveOptions options = parse(args);
  // With a data folder given, the shared folder check is used. Without one there is no such folder
  // to check yet, so only the shipped configuration document is looked for.
  if (options.common.data_dir) {
    check_game_folders(options.common);
  } else {
    engine::Files files;
    if (options.common.resources) files.set_resources_dir(*options.common.resources);
    if (!files.find_shipped_resource(CONFIG_DOCUMENT)) {
      throw UsageError{"the resources folder " + files.resources_dir().string() + " has no " + CONFIG_DOCUMENT +
                       ".json (the configuration document)"};
    }
  }
  // Read whole before LiveRun exists, so a bad line near the end stops the command before a step
  // is played or a temporary folder is made.
  std::vector<Step> steps;
  try {
    steps = read_script(options.script);
  } catch (const ScriptLineError& e) {
    std::fprintf(stderr, "%s\n", e.what.c_str());
    return EXIT_USAGE;
  }
  LiveRun run(options);
  return run.run(steps);
}

}  // namespace Tovu::App
