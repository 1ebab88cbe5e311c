/*
 * Turns command-line words into checked options, and builds the help, usage and version texts. A
 * reader walks the arguments once from front to back; the game's parser offers each position to
 * the shared options first, then tries its own flags, and tests combinations of flags only after
 * the last argument. Refused input leaves as a thrown UsageError, so options that are returned
 * have passed these tests. The help and usage texts draw on the command table, and the folder
 * check prepares the disk before a game starts.
 */
#include "app/cli.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "app/version.h"
#include "engine/core/files.h"

namespace Tovu::App {

// Takes the next argument whatever it looks like, so a value may begin with a dash, as in --seed
// -5. The end is tested here because take() does not test it.
const std::string& ArgReader::value_of(std::string_view flag) {
  if (done()) throw UsageError{"option " + std::string(flag) + " needs a value"};
  return take();
}

// The caller must have checked done(), since peek() reads the current position without a test.
// When the argument is not a common option nothing is consumed, so the caller can still take it
// and try its own flags.
bool ArgReader::take_common(CommonOptions& common) {
  const std::string& arg = peek();
  if (arg == "--data-dir") {
    take();
    common.data_dir = value_of("--data-dir");
    if (common.data_dir->empty()) throw UsageError{"option --data-dir needs a folder, not an empty text"};
    return true;
  }
  if (arg == "--resources") {
    take();
    common.resources = value_of("--resources");
    if (common.resources->empty()) throw UsageError{"option --resources needs a folder, not an empty text"};
    return true;
  }
  return false;
}

// Both bounds are inclusive. from_chars skips no spaces, accepts no plus sign and reports overflow
// as an error code. Comparing end with the end of the text refuses leftovers: 12x stops after 12
// and is rejected.
long ArgReader::to_long(std::string_view flag, const std::string& text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw UsageError{"option " + std::string(flag) + " needs an integer from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'"};
  }
  return value;
}

ArgReader::ClockStart ArgReader::to_clock(std::string_view flag, const std::string& text) {
  const auto bad = [&] {
    return UsageError{"option " + std::string(flag) +
                      " needs Unix seconds or an ISO 8601 date-time with its offset (2024-03-04T10:00:00+02:00), "
                      "not '" +
                      text + "'"};
  };
  // Digits alone are read as seconds, so 20240304 is a moment in August 1970 and not a date in
  // 2024.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
    return {to_long(flag, text, 0, INT32_MAX), std::nullopt};
  }
  // YYYY-MM-DDTHH:MM[:SS](Z|+HH:MM|-HH:MM)
  const auto digits = [&](size_t at, size_t n, int& out) {
    if (at + n > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The order matters: the length test comes before the fixed positions are indexed, and || stops
  // at the first failure, so a short text is refused without reading past its end.
  if (!digits(0, 4, y) || text.size() < 16 || text[4] != '-' || !digits(5, 2, mo) || text[7] != '-' ||
      !digits(8, 2, d) || text[10] != 'T' || !digits(11, 2, h) || text[13] != ':' || !digits(14, 2, mi))
    throw bad();
  // Index 16 follows HH:MM. When seconds are given, at moves on to 19, where the zone must begin.
  size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    if (!digits(at + 1, 2, s)) throw bad();
    at += 3;
  }
  int32_t offset = 0;
  if (at < text.size() && text[at] == 'Z' && at + 1 == text.size()) {
    offset = 0;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
    int oh = 0, om = 0;
    if (!digits(at + 1, 2, oh) || !digits(at + 4, 2, om) || oh > 18 || om > 59) throw bad();
    offset = (text[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  } else {
    throw bad();
  }
  static constexpr int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month is tested before it indexes the table. February has 29 days there, so the leap test
  // has to refuse the 29th in other years: 1900 is not a leap year, 2000 is.
  if (mo < 1 || mo > 12 || d < 1 || d > DAYS_IN_MONTH[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 || mi > 59 ||
      s > 59)
    throw bad();
  // Days from 1970-01-01 of the civil date.
  const int64_t yy = y - (mo <= 2);
  const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const int64_t yoe = yy - era * 400;
  // Years are counted from 1 March here, which puts the leap day at the end: 4 March gives 3, 1
  // January gives 306.
  const int64_t doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  // The offset is subtracted to reach UTC. 2024-03-04T10:00:00+02:00 has days 19786, so 1709510400
  // + 36000 - 7200 = 1709539200, which is 08:00 UTC.
  const int64_t unix_seconds = days * 86400 + h * 3600 + mi * 60 + s - offset;
  if (unix_seconds < 0 || unix_seconds > INT32_MAX) throw bad();
  return {unix_seconds, offset};
}

GameOptions parse_game_options(std::span<const std::string> args) {
  GameOptions options;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(options.common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--screenshot") {
      options.screenshot = reader.value_of("--screenshot");
    } else if (arg == "--sample") {
      options.sample = reader.value_of("--sample");
      if (*options.sample != "ui-popup" && *options.sample != "hud" && *options.sample != "screens" &&
          *options.sample != "popups" && *options.sample != "generic" && *options.sample != "rewards" &&
          *options.sample != "showcase") {
        throw UsageError{"unknown sample '" + *options.sample +
                         "' (known: ui-popup, hud, screens, popups, generic, rewards, showcase)"};
      }
    } else if (arg == "--frames") {
      options.frames = ArgReader::to_long("--frames", reader.value_of("--frames"), 0, 1L << 40);
    } else if (arg == "--input") {
      options.input = reader.value_of("--input");
    } else if (arg == "--state") {
      options.state = true;
    } else if (arg == "--seed") {
      options.seed =
          static_cast<int32_t>(ArgReader::to_long("--seed", reader.value_of("--seed"), INT32_MIN, INT32_MAX));
    } else if (arg == "--clock") {
      const auto start = ArgReader::to_clock("--clock", reader.value_of("--clock"));
      options.clock = start.unix_seconds;
      options.clock_utc_offset = start.utc_offset;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--showroom") {
      options.showroom = true;
    } else if (arg == "--level") {
      options.level = reader.value_of("--level");
    } else {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    }
  }
  // Combinations are tested after the loop so that the flags may come in any order.
  if (options.screenshot && !options.headless && !options.frames) {
    throw UsageError{"option --screenshot needs --headless or --frames"};
  }
  if (options.clock && !options.headless) throw UsageError{"option --clock needs --headless"};
  // An absent frame count does not compare equal to 0, so a headless screenshot without --frames
  // passes and only an explicit 0 is refused.
  if (options.screenshot && options.frames == 0) throw UsageError{"option --screenshot needs --frames of at least 1"};
  return options;
}

// Scans the whole table because commands with the same first word need not be neighbours, as with
// save show and save write. Lines after the first are indented to line up under it.
std::string command_usage(std::string_view word) {
  std::string text;
  for (const auto& command : commands()) {
    if (command.words.empty() || command.words.front() != word) continue;
    text += (text.empty() ? "usage: quenbarrow " : "\n       quenbarrow ") + std::string(command.usage);
  }
  return text;
}

std::filesystem::path data_dir_of(const CommonOptions& common) {
  if (common.data_dir) return *common.data_dir;
  const std::filesystem::path dir = engine::Files::default_persistent_dir();
  // The note goes to stderr, which keeps the standard output of commands free for their results.
  if (!engine::Files::has_default_persistent_base()) {
    std::fprintf(stderr, "quenbarrow: neither XDG_DATA_HOME nor HOME is set; the data folder is %s\n", dir.c_str());
  }
  return dir;
}

void check_game_folders(const CommonOptions& common) {
  // This instance serves the lookup only. The resources are checked first, so a wrong resources
  // folder is reported before a data folder gets created.
  engine::Files files;
  if (common.resources) files.set_resources_dir(*common.resources);
  if (!files.find_shipped_resource(CONFIG_DOCUMENT)) {
    throw UsageError{"the resources folder " + files.resources_dir().string() + " has no " + CONFIG_DOCUMENT +
                     ".json (the configuration document)"};
  }
  const std::filesystem::path dir = data_dir_of(common);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists is no error for create_directories. If it did fail, || skips the
  // second call, which would overwrite ec and lose the reason shown in the message.
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    throw UsageError{"cannot create the data folder " + dir.string() + ": " +
                     (ec ? ec.message() : std::string("a file of that name is in the way"))};
  }
}

std::string version_text() { return std::string("quenbarrow ") + QB_VERSION_TEXT + "\n"; }

std::string help_text() {
  std::string text =
      "Usage: quenbarrow [OPTIONS]\n"
      "       quenbarrow COMMAND [ARGS]\n"
      "\n"
      "A tap-to-blast puzzle game with a decoration meta game.\n"
      "\n"
      "Options:\n"
      "  --help             show this help and exit\n"
      "  --version          show the version and exit\n"
      "  --headless         run without a window or sound, at a fixed 1/60 s step\n"
      "  --frames N         run N frames, then exit\n"
      "  --input FILE       play a script of JSON lines {\"frame\": F, KIND: ...} (tap, key, app, press, cell)\n"
      "  --state            at exit, print the run's state as one JSON line\n"
      "  --seed N           seed the game's random sources\n"
      "  --clock TIME       with --headless: the clock starts at this Unix time, or ISO 8601 date-time with\n"
      "                     its offset (2024-03-04T10:00:00+02:00, whose offset becomes the local clock's),\n"
      "                     and follows the fixed step\n"
      "  --verbose          keep information lines in the log\n"
      "  --level FILE       enter the level in this level file at start (puzzle seed: --seed, default 1)\n"
      "  --screenshot FILE  write the last frame as PNG (with --headless: drawn by the software renderer;\n"
      "                     in a window: needs --frames)\n"
      "  --sample NAME      also show a sample over the launch picture (ui-popup: a popup of the UI toolkit;\n"
      "                     hud: the heads-up display of the main episode screen;\n"
      "                     screens: the switch to the main episode screen behind the loading overlay;\n"
      "                     popups: the same, then the settings and information popups stacked;\n"
      "                     generic: the same, then a two-button confirmation;\n"
      "                     rewards: a reward tooltip with one widget of each kind of reward;\n"
      "                     showcase: the placeholder art sample)\n"
      "  --data-dir DIR     the persistent folder (saves, caches); default $XDG_DATA_HOME/quenbarrow,\n"
      "                     else ~/.local/share/quenbarrow, else quenbarrow-data in the current folder\n"
      "  --resources DIR    the shipped data folder; default data/ beside the executable\n";
  if (!commands().empty()) {
    text += "\nCommands:\n";
    for (const auto& command : commands()) text += "  " + std::string(command.usage) + "\n";
  }
  text += "\nExit codes: 0 success, 2 bad usage or bad input.\n";
  return text;
}

}  // namespace Tovu::App
