/*
 * Plays one level without the screen, from a seed and a scripted list of taps and boosters, and
 * prints the board after every step. parse turns the arguments into LevelRunOptions; the level
 * then comes either from a file or, by index, from the packages, and its cells are checked against
 * the script. After that the analytics recording starts, the board runs until it waits for input,
 * and each scripted step runs it to the next wait. Main holds the state throughout, and print_step
 * reads its output from there. Bad input ends with EXIT_USAGE, a board that does not settle with
 * EXIT_FRAME_LIMIT.
 */
#include "app/level_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analytics/main_analytics_stats_json.h"
#include "app/cli.h"
#include "core/datastore.h"
#include "core/json_record.h"
#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "events/accessor_popup_daily_gift.h"
#include "game/main.h"
#include "puzzle/board/level_load_result.h"

namespace Tovu::App {

namespace {

// The limit applies to each wait anew, not to the run as a whole.
constexpr long DEFAULT_MAX_FRAMES = 100000;
// Differs from EXIT_USAGE, so a script can tell a board that did not settle from bad input.
constexpr int EXIT_FRAME_LIMIT = 1;

// After parse, exactly one of file and index is set. level_file stays empty until the level has
// been loaded.
struct LevelRunOptions {
  CommonOptions common;
  std::string file;
  // In place of a file: level N of the level packages, loaded as the level popup does.
  std::optional<int32_t> index;
  int32_t seed = 1;
  std::vector<std::pair<int32_t, int32_t>> taps;
  // Booster uses in the same order as the taps: entry i is made after the taps
  // given before it on the command line (tap count at that point, K 1..3, X, Y).
  struct Booster {
    // For "--booster 3 --tap 1,2 --booster 1@0,0" the two entries hold 0 and 1.
    size_t after_taps;
    int32_t k;
    int32_t x;
    int32_t y;
    // False only for booster 3 given without a cell; x and y are then 0 and are not checked
    // against the level.
    bool has_cell;
  };
  std::vector<Booster> boosters;
  long max_frames = DEFAULT_MAX_FRAMES;
  bool json = false;
  // Played with an Active participation of this event kind (its shipped definition).
  std::optional<int32_t> event;
  // The loaded file's name: the package entry, or the file's own name.
  std::string level_file;
};

// Checks only against the largest board, as no level is loaded yet; cell_outside_level does the
// rest. Both numbers are therefore valid for indexing the board's cells.
std::pair<int32_t, int32_t> parse_tap(const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) throw UsageError{"option --tap needs X,Y, not '" + text + "'"};
  const long x = ArgReader::to_long("--tap", text.substr(0, comma), 0, Board::MAX_SIZE - 1);
  const long y = ArgReader::to_long("--tap", text.substr(comma + 1), 0, Board::MAX_SIZE - 1);
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// Options may come in any order, except that the place of each --booster among the --tap options
// decides when it is used. Every mistake throws UsageError.
LevelRunOptions parse(std::span<const std::string> args) {
  LevelRunOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--seed") {
      options.seed =
          static_cast<int32_t>(ArgReader::to_long("--seed", reader.value_of("--seed"), INT32_MIN, INT32_MAX));
    } else if (arg == "--tap") {
      options.taps.push_back(parse_tap(reader.value_of("--tap")));
    } else if (arg == "--booster") {
      const std::string value = reader.value_of("--booster");
      const auto at = value.find('@');
      // Without an "@", at is npos and substr returns the whole text, so a plain "3" still parses
      // as K.
      const long k = ArgReader::to_long("--booster", value.substr(0, at), 1, 3);
      std::pair<int32_t, int32_t> cell{0, 0};
      if (at != std::string::npos) {
        cell = parse_tap(value.substr(at + 1));
      } else if (k != 3) {
        throw UsageError{"option --booster needs K@X,Y (the shuffle booster 3 takes no cell)"};
      }
      // The number of taps read so far fixes this booster's place in the script.
      options.boosters.push_back(
          {options.taps.size(), static_cast<int32_t>(k), cell.first, cell.second, at != std::string::npos});
    } else if (arg == "--index") {
      options.index = static_cast<int32_t>(ArgReader::to_long("--index", reader.value_of("--index"), 0, INT32_MAX));
    } else if (arg == "--max-frames") {
      options.max_frames = ArgReader::to_long("--max-frames", reader.value_of("--max-frames"), 1, 1L << 40);
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--event") {
      options.event = static_cast<int32_t>(ArgReader::to_long("--event", reader.value_of("--event"), 1, 10));
    } else if (arg.starts_with("-")) {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      throw UsageError{"level run takes one level file"};
    }
  }
  // Checked after the loop, since the file and --index may stand anywhere on the line.
  if (options.file.empty() && !options.index) throw UsageError{"level run needs a level file or --index N"};
  if (!options.file.empty() && options.index) throw UsageError{"level run takes a level file or --index N, not both"};
  return options;
}

// A tap or booster cell the level does not have would be dropped in silence.
std::optional<std::string> cell_outside_level(const Main& main, const LevelRunOptions& options) {
  const auto& board = main.spv_ns.board;
  // The row stride is MAX_SIZE whatever the level's own size: cell 3,2 is entry 3 + 2 * MAX_SIZE.
  auto outside = [&](int32_t x, int32_t y) { return !board.cells[x + Board::MAX_SIZE * y].is_enabled; };
  auto text = [](const char* flag, const std::string& value) {
    return std::string("option ") + flag + " " + value + ": the cell is not one of the level's cells";
  };
  for (const auto& [x, y] : options.taps) {
    if (outside(x, y)) return text("--tap", std::to_string(x) + "," + std::to_string(y));
  }
  for (const auto& b : options.boosters) {
    if (b.has_cell && outside(b.x, b.y)) {
      return text("--booster", std::to_string(b.k) + "@" + std::to_string(b.x) + "," + std::to_string(b.y));
    }
  }
  return std::nullopt;
}

// The saved data of the persistent folder, read only (a run never writes the save);
// a new player's data when there is no save. None (and the reason) for a bad save.
std::optional<std::shared_ptr<Data>> read_save(const engine::Files& files, std::string& error) {
  auto data = std::make_shared<Data>();
  const auto dir = files.persistent_dir();
  std::error_code ec;
  if (!std::filesystem::exists(dir / Datastore::ENCRYPTED_FILENAME, ec)) return data;
  const auto text = Datastore::read_save_text(dir, error);
  if (!text) return std::nullopt;
  try {
    Json::from_json(Value::parse(*text), *data);
  } catch (const std::exception& e) {
    error = std::string("the save file cannot be read: ") + e.what();
    return std::nullopt;
  }
  return data;
}

// An Active participation of the kind, as a running event gives it; the save is
// never written. None, or the reason.
std::optional<std::string> enter_event(Main& main, int32_t kind) {
  // A level given as a file reads no save, so there may be no data yet; with --index the save is
  // already in place.
  if (!main.ds.data) main.ds.data = std::make_shared<Data>();
  // Comes before the first change to the player's data, so that none of it can reach the disk.
  main.ds.hold_writes();
  // The collect flights are templates of clip players, labels and the events' views.
  auto& registry = engine::Engine::current().components();
  // Each set is registered only if one of its components is missing, as an earlier step may have
  // registered it already.
  if (!registry.contains("ClipPlayer")) engine::register_anim_components(registry);
  if (!registry.contains("TextLabel")) engine::register_render_components(registry, nullptr);
  if (!registry.contains("Accessor_EventPuzzleTween")) register_events_components(registry, nullptr);
  // Missing visual definitions are tolerated and leave the current ones in place; a missing event
  // definition below is an error.
  if (auto defs = EventsVisualDefinition::load(engine::Engine::current().files())) {
    main.ev_ns.events_visualdefs = std::move(*defs);
  }
  main.events_load_definitions();
  if (!main.events_get_event_data(kind)) return "option --event " + std::to_string(kind) + ": no shipped definition";
  // Removes the save's own participation of this kind, so the one added below is the only one.
  // Other kinds stay.
  std::erase_if(main.ds.data->event_participations,
                [kind](const Data::EventParticipationData& p) { return p.event_type_id == kind; });
  Data::EventParticipationData epd;
  epd.event_type_id = kind;
  epd.state = Data::EventParticipationData::State::Active;
  // The hook supplies the event's starting custom data. It may be absent or registered empty, and
  // custom_data then keeps its default.
  const auto hook = main.ev_ns.custom_data_hooks.find(kind);
  if (hook != main.ev_ns.custom_data_hooks.end() && hook->second) {
    epd.custom_data = Json::OpenValue::read(hook->second());
  }
  main.ds.data->event_participations.push_back(std::move(epd));
  return std::nullopt;
}

// Level N as the level popup loads it: its A/B record, then the file the record names.
// The level file's entry name, or none (and the reason).
std::optional<std::string> load_level_by_index(Main& main, int32_t index, int32_t seed, std::optional<int32_t> event,
                                               std::string& error) {
  auto data = read_save(engine::Engine::current().files(), error);
  if (!data) return std::nullopt;
  main.ds.data = *data;
  if (event) {
    if (auto e = enter_event(main, *event)) {
      error = *e;
      return std::nullopt;
    }
  }
  main.ab_test_init_once();
  main.levels_read_tables();
  const auto record = main.ab_test_get_participation_data(Main::ABTestType::Level, index);
  if (!record) {
    error = "level " + std::to_string(index) + " has no entry in its package manifest";
    return std::nullopt;
  }
  const std::string name = Main::ab_test_get_level_path(*record) + ".json";
  // Created before the load so that the loader's lines are there to be added to the error.
  engine::LogCapture load_log;
  if (!main.levels_load_level(record, main.spv_ns.board, false)) {
    error =
        "level " + std::to_string(index) + ": " + name + " cannot be loaded from " + main.levels_package_path(index);
    // The loader's own lines say why (the reader's cause, a package that is not there).
    for (const auto& line : load_log.lines()) {
      if (line.level != engine::LogLevel::Info) error += "; " + line.text;
    }
    return std::nullopt;
  }
  // Seeded after the load and right before the reset, so random draws made while loading cannot
  // shift what the seed produces.
  main.rnd_puzzle = Random(seed);
  main.screen_puzzle_reset_level(false, false);
  return name;
}

// Prints one step, as a text grid or as one JSON line. tap is null only for the first settled
// board; a booster step passes its cell as tap and its number K as booster, which only the JSON
// form uses.
void print_step(Main& main, const LevelRunOptions& options, int step, const std::pair<int32_t, int32_t>* tap,
                int32_t booster = 0) {
  if (!options.json) {
    if (tap) {
      std::printf("after tap %d at %d,%d: ", step, tap->first, tap->second);
    } else {
      std::printf("settled: ");
    }
    std::fputs(main.screen_puzzle_headless_grid().c_str(), stdout);
    // Output to a pipe is buffered; flushing lets a reading program see each step as it happens.
    std::fflush(stdout);
    return;
  }
  // Taken once, so all the board values in the line belong to the same moment.
  const Value snapshot = main.screen_puzzle_headless_snapshot();
  Value line = Value::object();
  line["step"] = step;
  // JSON null when no tap led to this step.
  line["tap"] = tap ? Value::array({tap->first, tap->second}) : Value();
  if (booster > 0) line["booster"] = booster;
  line["state"] = snapshot["state"];
  line["moves_left"] = snapshot["moves_left"];
  Value targets = Value::array();
  for (const auto& t : snapshot["targets"]) targets.push_back({{"cid", t["cid"]}, {"remaining", t["amount"]}});
  line["targets"] = std::move(targets);
  line["cells"] = snapshot["cells"];
  line["overlays"] = snapshot["overlays"];
  for (const char* key : {"lives", "overlay_lives", "extra", "overlay_extra"}) line[key] = snapshot[key];
  const auto& pld = main.spv_ns.board.pld;
  line["level_file"] = options.level_file;
  line["difficulty"] = pld.difficulty;
  line["max_moves"] = pld.max_moves;
  Value weights = Value::array();
  for (const auto& w : pld.spawn_weights) {
    // Entries with cid 0 are left out, so this list can be shorter than the level's own.
    if (w.cid != 0) weights.push_back({{"cid", w.cid}, {"weight", w.weight}});
  }
  line["spawn_weights"] = std::move(weights);
  line["frames"] = snapshot["frames"];
  line["recording"] = main.analytics_puzzle_recording_base64();
  line["stats"] = analytics_per_play_stats_json(main.av_ns.ppa);
  // These keys appear only with --event; neon is null when the level has no neon colour.
  if (options.event) {
    const auto neon = main.spv_ns.neon_event_cur_level_color;
    line["neon"] = neon == ChipDefinition::Color::No_Color ? Value() : Value(std::string(enum_name(neon)));
    Value collect = Value::array();
    for (const auto& c : main.ev_ns.collect_shown) {
      collect.push_back({{"kind", c.kind}, {"text", c.text}, {"cells", c.cells}});
    }
    // Emptied once copied, so each line lists only what was shown since the line before.
    main.ev_ns.collect_shown.clear();
    line["collect"] = std::move(collect);
  }
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
}

}  // namespace

// Loads, checks, then plays. Nothing goes to standard output until the level and all scripted
// cells have been accepted.
int run_level_command(std::span<const std::string> args) {
  // Runs first, so a wrong option throws before any engine is built.
  LevelRunOptions options = parse(args);
  engine::Log::set_min_level(engine::LogLevel::Warning);
  engine::Engine engine;
  if (options.common.data_dir) engine.files().set_persistent_dir(*options.common.data_dir);
  if (options.common.resources) engine.files().set_resources_dir(*options.common.resources);

  Main main(1, options.seed);
  if (auto error = main.screen_puzzle_headless_begin()) {
    std::fprintf(stderr, "quenbarrow: the shipped data cannot be read: %s\n", error->c_str());
    return EXIT_USAGE;
  }
  if (options.index) {
    std::string error;
    const auto name = load_level_by_index(main, *options.index, options.seed, options.event, error);
    if (!name) {
      std::fprintf(stderr, "%s%s\n", LevelLoadResult::ERROR_PREFIX, error.c_str());
      return EXIT_USAGE;
    }
    options.level_file = *name;
  } else {
    // Only a regular file: a FIFO or a device must not hang or flood the run.
    const auto read = engine::Files::read_file_checked(options.file);
    const auto& text = read.text;
    if (!text) {
      std::fprintf(stderr, "%s%s: the file cannot be read (it %s)\n", LevelLoadResult::ERROR_PREFIX,
                   options.file.c_str(), read.error.c_str());
      return EXIT_USAGE;
    }
    options.level_file = std::filesystem::path(options.file).filename().string();
    // Entered before the level loads, in the same order as in load_level_by_index.
    if (options.event) {
      if (auto e = enter_event(main, *options.event)) {
        std::fprintf(stderr, "quenbarrow: %s\n", e->c_str());
        return EXIT_USAGE;
      }
    }
    LevelLoadResult loaded;
    {
      // The reader logs its own error line; the command reports it once, with the file.
      engine::LogCapture reader_log;
      loaded = main.screen_puzzle_headless_load_level(*text, options.seed);
    }
    if (!loaded) {
      // Relies on the error starting with ERROR_PREFIX, which is cut off so that the file name can
      // go between prefix and cause.
      const std::string cause = loaded.error.substr(std::string(LevelLoadResult::ERROR_PREFIX).size());
      std::fprintf(stderr, "%s%s: %s\n", LevelLoadResult::ERROR_PREFIX, options.file.c_str(), cause.c_str());
      return EXIT_USAGE;
    }
  }
  // Checked only now because which cells exist is known once the level is loaded.
  if (auto outside = cell_outside_level(main, options)) {
    std::fprintf(stderr, "quenbarrow: %s\n", outside->c_str());
    return EXIT_USAGE;
  }
  // The recording a play button would start: no pre-level boosters, no draws.
  {
    // Started before the first frame, with the keys and the seed this run uses, so that the
    // recording covers the play from its start.
    const auto& pld = main.spv_ns.board.pld;
    main.analytics_puzzle_recording_start(pld.level_index, pld.curve_group, pld.curve_variant, pld.variant, pld.version,
                                          pld.max_moves, options.seed);
    main.analytics_puzzle_recording_num_preboosters(0);
    main.analytics_puzzle_recording_num_rndcount(0);
  }
  // The player holds the items the listed booster steps use.
  for (const auto& b : options.boosters) ++main.ib_ns.amounts[static_cast<size_t>(b.k - 1)];
  // False when the frame limit came first. Step 0 is printed even then, and no tap follows.
  bool waiting = main.screen_puzzle_headless_run_until_waiting(options.max_frames);
  print_step(main, options, 0, nullptr);
  // Every tap and booster use is a step of its own in the JSON lines.
  int step = 0;
  size_t next_booster = 0;
  // Uses the boosters due after taps_done taps. They were stored in command-line order, so
  // after_taps never falls and one cursor that only moves forward is enough.
  auto use_boosters = [&](size_t taps_done) {
    while (waiting && next_booster < options.boosters.size() &&
           options.boosters[next_booster].after_taps == taps_done) {
      const auto& b = options.boosters[next_booster++];
      waiting = main.screen_puzzle_headless_booster(b.k - 1, b.x, b.y, options.max_frames);
      if (!options.json) std::printf("booster %d at %d,%d: ", b.k, b.x, b.y);
      const std::pair<int32_t, int32_t> cell{b.x, b.y};
      // With "--tap 1,1 --booster 3 --tap 2,2" the JSON steps are 1, 2 and 3; in text the booster
      // carries the number 1 of the tap before it and the next tap is 2.
      print_step(main, options, options.json ? ++step : static_cast<int>(taps_done), &cell, b.k);
    }
  };
  // Boosters listed ahead of the first tap; this also covers a run with no taps at all.
  use_boosters(0);
  // The step that hits the limit is still printed; the rest of the script is then skipped.
  for (size_t i = 0; waiting && i < options.taps.size(); ++i) {
    waiting = main.screen_puzzle_headless_tap(options.taps[i].first, options.taps[i].second, options.max_frames);
    ++step;
    print_step(main, options, options.json ? step : static_cast<int>(i) + 1, &options.taps[i]);
    use_boosters(i + 1);
  }
  if (!waiting) {
    std::fprintf(stderr, "quenbarrow: the board did not settle within %ld frames\n", options.max_frames);
    return EXIT_FRAME_LIMIT;
  }
  return EXIT_OK;
}

}  // namespace Tovu::App
