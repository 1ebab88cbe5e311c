#include "app/cli.h"

#include <charconv>

#include "app/version.h"

namespace Tovu::App {

const std::string& ArgReader::value_of(std::string_view flag) {
  if (done()) throw UsageError{"option " + std::string(flag) + " needs a value"};
  return take();
}

bool ArgReader::take_common(CommonOptions& common) {
  const std::string& arg = peek();
  if (arg == "--data-dir") {
    take();
    common.data_dir = value_of("--data-dir");
    return true;
  }
  if (arg == "--resources") {
    take();
    common.resources = value_of("--resources");
    return true;
  }
  return false;
}

long ArgReader::to_long(std::string_view flag, const std::string& text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw UsageError{"option " + std::string(flag) + " needs an integer from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'"};
  }
  return value;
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
          *options.sample != "popups") {
        throw UsageError{"unknown sample '" + *options.sample + "' (known: ui-popup, hud, screens, popups)"};
      }
    } else if (arg == "--frames") {
      options.frames = ArgReader::to_long("--frames", reader.value_of("--frames"), 0, 1L << 40);
    } else {
      throw UsageError{"unknown option '" + arg + "' (see --help)"};
    }
  }
  if (options.screenshot && !options.headless) throw UsageError{"option --screenshot needs --headless"};
  return options;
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
      "  --screenshot FILE  with --headless: draw with the software renderer, write the last frame as PNG\n"
      "  --sample NAME      also show a sample over the launch picture (ui-popup: a popup of the UI toolkit;\n"
      "                     hud: the heads-up display of the main episode screen;\n"
      "                     screens: the switch to the main episode screen behind the loading overlay;\n"
      "                     popups: the same, then the settings and information popups stacked)\n"
      "  --data-dir DIR     the persistent folder (saves, caches); default $XDG_DATA_HOME/quenbarrow\n"
      "  --resources DIR    the shipped data folder; default data/ beside the executable\n";
  if (!commands().empty()) {
    text += "\nCommands:\n";
    for (const auto& command : commands()) text += "  " + std::string(command.usage) + "\n";
  }
  text += "\nExit codes: 0 success, 2 bad usage or bad input.\n";
  return text;
}

}  // namespace Tovu::App
