/*
 * Runs the command-line tools for content bundles, A/B test records and the shop layout. Packing
 * and verifying work on files alone. The other commands build an engine, point it at the chosen
 * folders, create a Main and load configuration and save data, in that order, and then query it
 * without any screens. Results go to standard output and complaints to stderr, so a script can
 * read the former by itself.
 */
#include "app/content_commands.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/cli.h"
#include "core/util_files.h"
#include "economy/shop_layout.h"
#include "engine/bundle/bundle.h"
#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "game/main.h"

namespace Tovu::App {

namespace {

namespace fs = std::filesystem;

// Separates a fetch that ended without a bundle from bad usage or bad input, which give 2.
constexpr int EXIT_FAILED = 1;

// An empty file gives an empty vector, while a file that cannot be opened gives nothing, so
// callers can tell the two apart. Binary mode keeps the bytes unchanged on every platform.
std::optional<std::vector<uint8_t>> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

void print(const Value& line) {
  // Invalid UTF-8 in a string is replaced, where the default handler would throw. An indent of -1
  // keeps each value on one line, and the flush lets a reading process see progress as it happens.
  std::printf("%s\n", line.dump(-1, ' ', false, Value::error_handler_t::replace).c_str());
  std::fflush(stdout);
}

// Configuration and save data as the game starts them, without screens or the server client.
void start_main(Main& main) {
  main.ssl_init_once();
  main.remote_config_init_once_at_awake();
  DatastoreEnv env = DatastoreEnv::from_engine();
  // The hooks hold a reference to main and are stored inside it, so main must stay in place while
  // they are in use. They are installed before load() so that loading can already ask for
  // configuration values.
  env.config_int = [&main](std::string_view path) { return main.ci(path); };
  env.config_object = [&main](std::string_view path) {
    const auto object = main.co(path);
    return object ? *object : Value();
  };
  main.ds.env() = std::move(env);
  main.ds.load();
}

void set_dirs(engine::Engine& engine, const CommonOptions& common) {
  // An option that was not given leaves the engine's default folder in place.
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
}

}  // namespace

int run_bundle_pack(std::span<const std::string> args) {
  std::vector<std::string> positional;
  std::string name;
  ArgReader reader(args);
  while (!reader.done()) {
    const std::string& arg = reader.take();
    if (arg == "--name") {
      name = reader.value_of("--name");
    } else if (arg.starts_with("--")) {
      throw UsageError{"bundle pack: unknown argument '" + arg + "'"};
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2 || name.empty()) throw UsageError{"bundle pack: DIR OUT --name NAME"};
  if (!engine::is_bundle_name(name)) {
    throw UsageError{"bundle pack: '" + name + "' is not a bundle name (letters, digits, '.', '_', '-', 1 to 64)"};
  }
  const fs::path dir(positional[0]);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw UsageError{"bundle pack: '" + positional[0] + "' is not a folder"};
  std::vector<engine::BundleSource> files;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Looks at the entry itself and does not follow links, so a symbolic link is neither a folder
    // nor a regular file here and stops the packing, even when its target is an ordinary file.
    const auto status = it->symlink_status(ec);
    if (fs::is_directory(status)) continue;
    // Names are stored relative to DIR with forward slashes: for DIR art, the file art/ui/a.png
    // becomes ui/a.png.
    const std::string rel = it->path().lexically_relative(dir).generic_string();
    if (!fs::is_regular_file(status)) {
      std::fprintf(stderr, "quenbarrow: bundle pack: %s is not a regular file; bundles hold data files only\n",
                   rel.c_str());
      return EXIT_USAGE;
    }
    auto bytes = read_bytes(it->path());
    if (!bytes) {
      std::fprintf(stderr, "quenbarrow: bundle pack: cannot read %s\n", rel.c_str());
      return EXIT_USAGE;
    }
    files.push_back({rel, std::move(*bytes)});
  }
  try {
    const auto archive = engine::bundle_pack(name, std::move(files));
    // The archive is viewed as characters without a copy. Its hash is printed only after the write
    // succeeded, so a hash on standard output means that OUT was written.
    Util::write_all_text_atomic(positional[1],
                                std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
    std::printf("%s\n", engine::sha256_hex(archive).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenbarrow: bundle pack: %s\n", e.what());
    return EXIT_USAGE;
  }
  return EXIT_OK;
}

int run_bundle_verify(std::span<const std::string> args) {
  if (args.size() != 1) throw UsageError{"bundle verify: FILE"};
  const auto bytes = read_bytes(args[0]);
  // Each failing branch leaves its reason here and falls through to the one message at the end;
  // success returns early.
  std::string error;
  if (!bytes) {
    error = "cannot read the file";
  } else if (bytes->size() > engine::BundleLimits::MAX_DOWNLOAD_BYTES) {
    error = "larger than 256 MB";
  } else if (const auto index = engine::bundle_check(*bytes, error)) {
    std::printf("ok %s %zu\n", index->name.c_str(), index->files.size());
    return EXIT_OK;
  }
  std::fprintf(stderr, "quenbarrow: bundle verify: %s: %s\n", args[0].c_str(), error.c_str());
  return EXIT_USAGE;
}

int run_bundle_get(std::span<const std::string> args) {
  CommonOptions common;
  std::vector<std::string> positional;
  long max_seconds = 120;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--max-seconds") {
      max_seconds = ArgReader::to_long("--max-seconds", reader.value_of("--max-seconds"), 1, 86400);
    } else if (arg.starts_with("--")) {
      throw UsageError{"bundle get: unknown argument '" + arg + "'"};
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) throw UsageError{"bundle get: Episode|Showroom ID"};
  const auto type = enum_parse<AssetBundleDataType>(positional[0]);
  if (!type) throw UsageError{"bundle get: the type is Episode or Showroom"};
  const auto id = static_cast<int32_t>(ArgReader::to_long("ID", positional[1], 0, 2147483647));

  // The engine is declared before main and so is destroyed after it.
  engine::Engine engine;
  set_dirs(engine, common);
  Main main;
  start_main(main);
  main.asset_bundle_init_once(false);
  const auto abm = main.asset_bundle_get_ab_manifest(*type, id);

  // The callbacks share ownership of these values, which therefore last as long as either the task
  // or this function needs them.
  auto installed = std::make_shared<bool>(false);
  auto last_percent = std::make_shared<int>(-1);
  const engine::TaskHandle get =
      engine.scheduler().start(main.asset_bundle_get(
                                   abm, 2,
                                   [installed, &main](Main::BundlePtr bundle) {
                                     *installed = bundle != nullptr;
                                     // The command only needs to know that a bundle arrived, so it
                                     // gives it back at once.
                                     main.asset_bundle_release(bundle);
                                   },
                                   [last_percent](float progress) {
                                     // Rounds down to whole percents and prints only increases:
                                     // 0.426 prints 0.42, and a following 0.428 prints nothing.
                                     // Starting from -1 lets 0 percent be printed.
                                     const int percent = static_cast<int>(std::floor(progress * 100.0f));
                                     if (percent <= *last_percent) return;
                                     *last_percent = percent;
                                     print(Value{{"progress", static_cast<double>(percent) / 100.0}});
                                   }),
                               &main, "bundle get");
  std::shared_ptr<Main::DownloadGroup> group;
  main.asset_bundle_is_downloading(abm, group);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  // Stands in for the game's main loop: it waits briefly for network activity to avoid spinning,
  // then steps the engine by the real time passed. The steady clock keeps the limit unaffected by
  // changes to the system time. When time runs out first, installed is still false and the exit
  // code is 1.
  while (!get.done() && Clock::now() - start < std::chrono::seconds(max_seconds)) {
    if (main.bv_ns.http) main.bv_ns.http->wait_for_activity(10);
    const auto now = Clock::now();
    engine.step_frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
  Value line{{"installed", *installed}, {"attempts", group ? group->attempts() : 0}};
  if (abm.loc == AssetBundleLocation::Resources) line["location"] = "Resources";
  print(line);
  return *installed ? EXIT_OK : EXIT_FAILED;
}

int run_abtest_show(std::span<const std::string> args) {
  CommonOptions common;
  std::optional<int32_t> level;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--level") {
      level = static_cast<int32_t>(ArgReader::to_long("--level", reader.value_of("--level"), 1, 1000000));
    } else {
      throw UsageError{"abtest show: unknown argument '" + arg + "'"};
    }
  }
  engine::Engine engine;
  set_dirs(engine, common);
  Main main;
  start_main(main);
  // The list is empty outside the game: processing now would drop the records under
  // inspection, so only the lookups run.
  main.abtv_ns.is_tests_ready = true;
  main.levels_read_tables();
  Value out = Value::object();
  if (level) {
    // Cleared so that the test below sees only changes made by the lookups in between. Without
    // --level nothing is saved here.
    main.ds.is_dirty = false;
    const auto record = main.ab_test_get_participation_data(Main::ABTestType::Level, *level);
    Value l = Value::object();
    l["index"] = *level;
    l["record"] = record ? Json::to_json(*record) : Value(nullptr);
    l["path"] = record ? Value(Main::ab_test_get_level_path(*record)) : Value(nullptr);
    l["package"] = main.levels_package_path(*level);
    out["level"] = std::move(l);
    if (main.ds.is_dirty) main.ds.save(true);
  }
  // Read after the level lookup, so a record that the lookup added is included.
  out["ab_test_participations"] = Json::to_json(main.ds.data->ab_test_participations);
  out["curve_participations"] = Json::to_json(main.ds.data->curve_participations);
  out["feature_test"] = Json::to_json(main.ab_test_get_feature_test_participation_data());
  print(out);
  return EXIT_OK;
}

int run_shop_layout(std::span<const std::string> args) {
  CommonOptions common;
  int32_t spent = 0;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg == "--spent") {
      spent = static_cast<int32_t>(ArgReader::to_long("--spent", reader.value_of("--spent"), 0, 100000000));
    } else {
      throw UsageError{"shop layout: unknown argument '" + arg + "'"};
    }
  }
  engine::Engine engine;
  set_dirs(engine, common);
  Main main;
  start_main(main);
  const auto shop = main.co("economy.spend.shop");
  if (!shop) {
    std::fprintf(stderr, "shop layout: the configuration has no economy.spend.shop\n");
    return EXIT_USAGE;
  }
  // The custom entries answer as in the game, by name; outside a session no offer runs.
  std::vector<std::shared_ptr<Value>> held;
  ShopLayoutHooks hooks;
  hooks.should_show = [&main](ShopCustomEntry e) {
    // Builds the registered function's name in lower case: an entry called Abc asks for
    // shop_abc_should_show. An entry with no such function is not shown.
    std::string name = "shop_" + std::string(enum_name(e)) + "_should_show";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!main.call_registry().contains(name)) return false;
    return main.call_registry().call(main, name, nullptr).to_bool();
  };
  hooks.get_package = [&main, &held](ShopCustomEntry e) -> const Value* {
    std::string name = "shop_" + std::string(enum_name(e)) + "_get_package";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!main.call_registry().contains(name)) return nullptr;
    const CallResult r = main.call_registry().call(main, name, nullptr);
    if (!r.has_value() || !r.value().is_object()) return nullptr;
    // The layout receives a bare pointer, so the value must outlive this call. Each one has its
    // own allocation, which keeps earlier pointers valid when the vector grows.
    held.push_back(std::make_shared<Value>(r.value()));
    return held.back().get();
  };
  std::vector<std::string> errors;
  print(shop_layout_plan_json(*shop, spent, hooks, errors));
  // Layout errors are listed after the plan and do not change the exit code.
  for (const std::string& e : errors) std::fprintf(stderr, "shop layout: %s\n", e.c_str());
  return EXIT_OK;
}

}  // namespace Tovu::App
