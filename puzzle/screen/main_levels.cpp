/*
 * Loads levels from zip packages, tunes them for play, and keeps downloaded packages up to date in
 * the background. levels_init_once reads the tables, sets the folder and environment and then
 * starts the update task. A load asks level_texts for the entry, which offers the downloaded
 * package's text before the shipped one's, and then applies either the endless-loop table or the
 * spawn-ratio rules to the board. The update task compares checksum manifests and writes a new
 * package where level_texts looks first. lvv_ns holds the state shared by both sides.
 */
#include "puzzle/screen/main_levels.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/definition_reader.h"
#include "core/tutorial.h"
#include "core/util_archive.h"
#include "core/util_crc.h"
#include "core/util_files.h"
#include "core/util_version.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "game/main.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

constexpr const char* SPAWN_RATIO_OVERRIDES = "_GameData/level_spawn_ratio_overrides";
constexpr const char* ENDLESS_LOOP = "_GameData/endless_loop";
constexpr const char* PACKAGE_MANIFEST = "manifest.json";
constexpr int32_t ENDLESS_LOOP_EVENT_KIND = 4;
using EventState = Data::EventParticipationData::State;
// The accepted states joined as one bit mask, so a single query covers the three of them.
constexpr int32_t ENDLESS_LOOP_ACTIVE_STATES = static_cast<int32_t>(EventState::Waiting_Level_Completion) |
                                               static_cast<int32_t>(EventState::Waiting_Entry_Popup) |
                                               static_cast<int32_t>(EventState::Active);
// Added to a level index to form a test id for endless-loop levels: level 12 gets 1000012.
constexpr int32_t LEVEL_TEST_ID_START = 1000000;
constexpr int32_t AB_TEST_TYPE_LEVEL = 1;

// Clears the flag when its scope ends, so every co_return of the update check does so without a
// line of its own. The flag has to outlive the guard.
struct FlagReset {
  bool& flag;
  ~FlagReset() { flag = false; }
};

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, hence the detour through
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lines split on "\r\n", "\r" or "\n"; entries are lines of three or more fields.
std::vector<std::pair<int32_t, int32_t>> parse_endless_loop(std::string_view text) {
  std::vector<std::pair<int32_t, int32_t>> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    std::vector<std::string_view> fields;
    for (size_t f = 0;;) {
      const size_t comma = line.find(',', f);
      fields.push_back(line.substr(f, comma == std::string_view::npos ? std::string_view::npos : comma - f));
      if (comma == std::string_view::npos) break;
      f = comma + 1;
    }
    // A line "12,30,x" gives the pair 12 and 30: the level to play and its move limit. The third
    // field must be there but is not read. Blank and shorter lines are passed over silently, while
    // a number that cannot be read or does not fit is logged and its line skipped.
    if (fields.size() >= 3) {
      try {
        out.emplace_back(std::stoi(std::string(fields[0])), std::stoi(std::string(fields[1])));
      } catch (const std::exception&) {
        engine::Log::warning("[levels] endless_loop line skipped: " + std::string(line));
      }
    }
    if (end >= text.size()) break;
    // "\r\n" is stepped over as one line end; a lone "\r" or "\n" takes one character.
    pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return out;
}

// A package read in one piece (they are read at every level load).
std::optional<std::vector<uint8_t>> read_bytes(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read, for example when the file shrinks after its size was taken, counts as no file,
  // so a partial package is not handed on.
  if (Util::read_all_bytes(bytes, path) != bytes.size()) return std::nullopt;
  return bytes;
}

// A package manifest's text as its records by level index; throws on any fault.
std::map<int32_t, Data::LevelManifestData> parse_package_manifest(std::string_view text) {
  const Value doc = Value::parse(text);
  if (!doc.is_object()) throw Json::ReadError("a package manifest must be an object");
  std::map<int32_t, Data::LevelManifestData> out;
  for (const auto& [key, value] : doc.items()) {
    // "$type" is no level index, and std::stoi would throw on it and refuse the whole manifest.
    if (key == "$type") continue;
    Data::LevelManifestData entry;
    Json::from_json(value, entry);
    out[std::stoi(key)] = std::move(entry);
  }
  return out;
}

// A checksum manifest: members "levels<N>" with CRC-64 texts.
Value parse_checksum_manifest(std::string_view text) {
  Value doc = Value::parse(text);
  if (!doc.is_object()) throw Json::ReadError("a checksum manifest must be an object");
  // Checking each member here lets the update check later read a checksum as text without testing
  // its type again.
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) throw Json::ReadError("member " + key + " is not a text");
  }
  return doc;
}

}  // namespace

// The cast is valid only because the object is a Main; MainLevels must not be used on its own.
Main& MainLevels::main() { return static_cast<Main&>(*this); }

MainLevels::~MainLevels() {
  // A running update check holds its own share of the client, so dropping the member alone might
  // not end it. The explicit detach takes it off the engine either way.
  if (lvv_ns.http) lvv_ns.http->detach();
}

void MainLevels::levels_read_tables() {
  const engine::Files& files = engine::Engine::current().files();
  // A table that cannot be read leaves the member as it was, and loading goes on with that.
  if (auto csrd =
          DefinitionReader::read_resource<ChipSpawnRateDefinition>(files, SPAWN_RATIO_OVERRIDES, "[chip-spawn-rate]")) {
    lvv_ns.csrd = std::move(*csrd);
  }
  if (const auto text = files.read_resource_text(ENDLESS_LOOP)) {
    lvv_ns.endless_loop_index_move_list = parse_endless_loop(*text);
  } else {
    engine::Log::warning(std::string("[levels] ") + ENDLESS_LOOP + " cannot be read");
  }
}

void MainLevels::levels_init_once() {
  levels_read_tables();
  // The path and the environment are set before the folder is created, since persistent_path needs
  // the one and levels_error prints the other. The update task starts last because it uses both.
  lvv_ns.levels_path = "_GameData/Levels";
  lvv_ns.environment = RemoteLevelEnvironment::PROD;
  engine::Engine& engine = engine::Engine::current();
  try {
    if (const auto dir = engine.files().persistent_path(lvv_ns.levels_path)) fs::create_directories(*dir);
  } catch (const std::exception& e) {
    levels_error(std::string("cannot create the levels folder: ") + e.what());
  }
  lvv_ns.check_updates_task = engine.scheduler().start(levels_check_updates(), &main(), "levels_check_updates");
}

std::string MainLevels::levels_package_path(int32_t level_index) const {
  // Integer division groups the levels: indexes 0 to LEVEL_COUNT_PER_PACK - 1 are in levels0.zip,
  // and the next index opens levels1.zip. The update check builds its key with the same division,
  // so the two must change together.
  return lvv_ns.levels_path + "/levels" + std::to_string(level_index / LEVEL_COUNT_PER_PACK) + ".zip";
}

// Returns up to two candidate texts, the downloaded package's first, and leaves it to the caller
// to try them in order. Empty entries are left out. Each package has its own try block, so a
// damaged download does not keep the shipped one from being read.
std::vector<std::string> MainLevels::level_texts(int32_t level_index, const std::string& entry, size_t max_bytes,
                                                 bool warn_missing) {
  std::vector<std::string> out;
  const engine::Files& files = engine::Engine::current().files();
  const std::string package = levels_package_path(level_index);
  bool any_package = false;
  // The ".bytes" ending matches the name under which levels_check_updates_internal stores a
  // package.
  if (auto downloaded = files.persistent_path(package + ".bytes")) {
    try {
      if (const auto bytes = read_bytes(*downloaded)) {
        any_package = true;
        const auto text = Util::zip_entry_bytes(*bytes, entry, max_bytes);
        if (text && !text->empty()) {
          out.push_back(Util::decode_text(*text));
        } else {
          engine::Log::warning("[remote-levels] [" + lower(enum_name(lvv_ns.environment)) + "] downloaded " + package +
                               " has no " + entry + "; using the shipped package");
        }
      }
    } catch (const std::exception& e) {
      levels_error("downloaded " + package + " cannot give " + entry + " (" + e.what() +
                   "); using the shipped package");
    }
  }
  if (const auto shipped = files.find_shipped_resource(package)) {
    any_package = true;
    try {
      if (const auto bytes = read_bytes(*shipped)) {
        const auto text = Util::zip_entry_bytes(*bytes, entry, max_bytes);
        if (text && !text->empty()) out.push_back(Util::decode_text(*text));
      }
    } catch (const std::exception& e) {
      levels_error("shipped " + package + " cannot give " + entry + ": " + e.what());
    }
  }
  if (!any_package && warn_missing)
    engine::Log::warning("[levels] level " + std::to_string(level_index) + ": no package " + package);
  return out;
}

bool MainLevels::levels_load_level(const std::optional<Data::ABTestParticipationData>& abtpd, Board& board,
                                   bool just_check) {
  if (!abtpd) return false;
  // The feature id of a level test is the level index; the path that belongs to the variant serves
  // as the entry name.
  return levels_load_level(abtpd->feature_id, main().ab_test_get_level_path(*abtpd), board, just_check);
}

bool MainLevels::levels_load_level(int32_t level_index, const std::string& level_name, Board& board, bool just_check) {
  // Integer division would round small negative indexes to 0 and so pick the first package; they
  // are turned away before that.
  if (level_index < 0) {
    engine::Log::warning("[levels] no level has the index " + std::to_string(level_index));
    return false;
  }
  const std::vector<std::string> texts = level_texts(level_index, level_name + ".json", MAX_LEVEL_ENTRY_BYTES, true);
  if (texts.empty()) return false;
  // A check only says that a package holds a non-empty entry. The text is not parsed, and the
  // board stays untouched.
  if (just_check) return true;

  auto& spv = main().spv_ns;
  bool loaded = false;
  // Stops at the first text the board accepts. The message about trying the shipped level is
  // logged only if another text follows.
  for (size_t i = 0; i < texts.size() && !loaded; ++i) {
    const LevelLoadResult result = Board::load_level_from_string(texts[i], board, spv.cdefs, spv.serializers);
    loaded = result.ok();
    if (!loaded && i + 1 < texts.size())
      levels_error(level_name + " of the download is refused; trying the shipped one");
  }
  if (!loaded) return false;

  // During an active endless loop the move limit comes from the table and the spawn weights are
  // left as loaded; otherwise the weights are tuned and the level's own move limit stands.
  if (main().events_get_event_participation_data_if_state_is(ENDLESS_LOOP_EVENT_KIND, ENDLESS_LOOP_ACTIVE_STATES)) {
    const auto& list = lvv_ns.endless_loop_index_move_list;
    const int32_t m =
        main().ds.data
            ? main().ds.data->level_progress.at(static_cast<size_t>(Data::LevelProgressType::Endless_Loop)).index
            : 0;
    // Positions count from 1. Position 0, which is also what missing player data gives, would make
    // the index below negative, and an empty table would make the modulo divide by zero.
    if (m < 1 || list.empty()) {
      engine::Log::warning("[levels] endless-loop position " + std::to_string(m) + " has no entry in a table of " +
                           std::to_string(list.size()));
      return false;
    }
    // The table repeats: with 50 entries, position 50 uses entry 49 and position 51 starts again
    // at entry 0.
    board.pld.max_moves = list[static_cast<size_t>(m - 1) % list.size()].second;
    board.pld.endless_loop_level_index = m;
    board.pld.difficulty = Board::level_difficulty(m, true);
  } else {
    levels_tune_spawn_weights(level_index, board);
    board.pld.difficulty = Board::level_difficulty(level_index, false);
  }

  // Cleared first so that a level without a tutorial does not inherit the one of the level loaded
  // before.
  lvv_ns.active_level_td.reset();
  if (board.pld.tutorial_id && !board.pld.tutorial_id->empty()) {
    lvv_ns.active_level_td = Tutorial::load_level_tutorial(engine::Engine::current().files(), *board.pld.tutorial_id);
  }
  return true;
}

// Changes the weight of at most one colour, by a ratio that depends on how often the player has
// tried this level. An exception whose start equals the level index goes before the default
// ranges, whose ends are inclusive. In both lists the first match wins, so their order matters.
void MainLevels::levels_tune_spawn_weights(int32_t level_index, Board& board) {
  const ChipSpawnRateData* rule = nullptr;
  for (const auto& e : lvv_ns.csrd.exceptions) {
    if (e.start == level_index) {
      rule = &e;
      break;
    }
  }
  if (!rule) {
    for (const auto& d : lvv_ns.csrd.defaults) {
      if (d.start <= level_index && level_index <= d.end) {
        rule = &d;
        break;
      }
    }
  }
  if (!rule) {
    engine::Log::warning("[chip-spawn-rate] no spawn-ratio rule covers level " + std::to_string(level_index));
    return;
  }
  int32_t plays = 0;
  if (const auto* data = main().ds.data.get()) {
    const auto& counts = data->analytics.play_count_by_level_index;
    if (const auto it = counts.find(level_index); it != counts.end()) plays = it->second;
  }
  // The stored count covers earlier plays, so the current attempt is one more: a level without a
  // count is on attempt 1.
  const int32_t a = plays + 1;
  // Each step holds from its own attempt up to the next one's. With steps at 1, 3 and 5, attempts
  // 1 and 2 use min, 3 and 4 use mid, and 5 onwards uses max. Below the first step the ratio stays
  // 1 and changes no weight.
  float r = 1;
  if (rule->min.attempt <= a && a < rule->mid.attempt) {
    r = static_cast<float>(rule->min.spawn_ratio);
  } else if (rule->mid.attempt <= a && a < rule->max.attempt) {
    r = static_cast<float>(rule->mid.spawn_ratio);
  } else if (a >= rule->max.attempt) {
    r = static_cast<float>(rule->max.spawn_ratio);
  }

  auto& weights = board.pld.spawn_weights;
  std::vector<int16_t> allowed;
  for (const int16_t cid : Board::basic_chip_ids) {
    if (std::find(rule->disallowed_colors.begin(), rule->disallowed_colors.end(), cid) !=
        rule->disallowed_colors.end()) {
      continue;
    }
    // Only a colour that has an entry of exactly 100 can be picked, so colours the level already
    // weights differently keep their values.
    const bool full =
        std::any_of(weights.begin(), weights.end(), [cid](const auto& w) { return w.cid == cid && w.weight == 100; });
    if (full) allowed.push_back(cid);
  }

  auto log_weights = [&](const char* when) {
    for (const auto& w : weights) {
      engine::Log::info(std::string("[chip-spawn-rate]   ") + when + " weight for cid " + std::to_string(w.cid) + ": " +
                        std::to_string(w.weight));
    }
  };
  engine::Log::info("[chip-spawn-rate] attempt: " + std::to_string(a) + " spawn_ratio: " + std::to_string(r));
  log_weights("before");
  // With no colour left to pick from there is nothing to scale, and both the draw and the index
  // into allowed are skipped.
  if (!allowed.empty()) {
    // Main::rnd, not rnd_puzzle: Play loads before the puzzle seed and Retry after it,
    // so a puzzle draw here would shift the recorded replay. The bound of next is
    // exclusive: with two or more colours the last one is never picked.
    const int16_t picked = allowed[static_cast<size_t>(main().rnd.next(static_cast<int32_t>(allowed.size()) - 1))];
    for (auto& w : weights) {
      if (w.cid != picked) continue;
      // The result is rounded down to a whole weight: 100 at a ratio of 0.75 becomes 75. Only the
      // first entry of the picked colour is changed.
      w.weight = static_cast<int32_t>(std::floor(r * static_cast<float>(w.weight)));
      break;
    }
  }
  log_weights("after");
}

// Takes a position in the endless loop, not a level index, and describes the level found there as
// the control variant of a test the player is not included in. None comes back when the table has
// no entry, the package manifest cannot be had, or no control variant is listed.
std::optional<Data::ABTestParticipationData> MainLevels::levels_get_endless_loop_data(int32_t level_index) {
  const auto& list = lvv_ns.endless_loop_index_move_list;
  if (level_index < 1 || list.empty()) {
    engine::Log::warning("[levels] endless-loop position " + std::to_string(level_index) +
                         " has no entry in a table of " + std::to_string(list.size()));
    return std::nullopt;
  }
  // Same wrap as in levels_load_level, so the level chosen here and the move limit set there come
  // from one table entry.
  const int32_t l = list[static_cast<size_t>(level_index - 1) % list.size()].first;
  Data::ABTestParticipationData r;
  r.ab_test_id = l + LEVEL_TEST_ID_START;
  r.type = AB_TEST_TYPE_LEVEL;
  r.feature_id = l;
  r.variant_id = 0;
  r.control = true;
  r.not_included = true;
  // -1 stands until a control variant is found and its group and curve are filled in.
  r.curve_group = -1;
  r.curve_variant = -1;
  r.ab_tests_ready = main().abtv_ns.is_tests_ready;
  const auto manifest = levels_get_manifest_of_level_package(l);
  if (!manifest) return std::nullopt;
  bool found = false;
  for (const auto& group : manifest->curve_groups) {
    for (const auto& curve : group.curve_variants) {
      for (const auto& variant : curve.level_variants) {
        if (!variant.control) continue;
        r.curve_group = group.id;
        r.curve_variant = curve.id;
        r.variant_id = variant.id;
        r.level_version = variant.version;
        found = true;
        break;
      }
    }
  }
  if (!found) {
    engine::Log::warning("[levels] endless-loop level " + std::to_string(l) + " has no control variant");
    return std::nullopt;
  }
  return r;
}

std::optional<Data::LevelManifestData> MainLevels::levels_get_manifest_of_level_package(int32_t level_index) {
  std::string failure = "no package manifest";
  if (level_index >= 0) {
    // The first manifest that parses decides, even when it lacks the level: the result is then
    // none. Only one that throws lets the next text have its turn, and the last failure is named
    // in the warning.
    for (const std::string& text : level_texts(level_index, PACKAGE_MANIFEST, MAX_LEVEL_ENTRY_BYTES, false)) {
      try {
        auto manifest = parse_package_manifest(text);
        const auto it = manifest.find(level_index);
        if (it == manifest.end()) return std::nullopt;
        // Moving the record out is fine because the map is a local that ends with this pass.
        return std::move(it->second);
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
  }
  engine::Log::warning("[remote-levels] Could not load level package! level_index: " + std::to_string(level_index) +
                       " (" + failure + ")");
  return std::nullopt;
}

void MainLevels::levels_log(std::string_view text) {
  engine::Log::info("[remote-levels] [" + lower(enum_name(lvv_ns.environment)) + "] " + std::string(text));
}

void MainLevels::levels_error(std::string_view text) {
  engine::Log::error("[remote-levels] [" + lower(enum_name(lvv_ns.environment)) + "] " + std::string(text));
}

// An empty result means that no server is configured, and a setting that cannot be read ends the
// same way after a log line. Callers append file names directly, so the address must end with "/":
// the DEV setting has to bring its own, while the others get one after the app version.
std::string MainLevels::levels_base_url() {
  const char* key = "backend.remote_levels.url_prod";
  if (lvv_ns.environment == RemoteLevelEnvironment::DEV) key = "backend.remote_levels.url_dev";
  if (lvv_ns.environment == RemoteLevelEnvironment::STAGING) key = "backend.remote_levels.url_staging";
  std::optional<std::string> url;
  try {
    url = main().cs(key);
  } catch (const std::exception& e) {
    levels_error(std::string(key) + ": " + e.what());
  }
  if (!url || url->empty()) return {};
  if (lvv_ns.environment == RemoteLevelEnvironment::DEV) return *url;
  return *url + Util::get_app_version() + "/";
}

// Stays closed until the player data is loaded, the permission is given and the tracking status is
// something other than 0.
bool MainLevels::network_gate_open() {
  const auto* data = main().ds.data.get();
  return data && data->settings.gdpr_permission && main().mmp_get_tracking_auth_status() != 0;
}

engine::Task MainLevels::levels_check_updates() {
  while (!network_gate_open()) co_await engine::next_frame();
  for (;;) {
    // The two checks run one after the other; side by side, the second would find the progress
    // flag set and return at once. The wait uses unscaled time, so a paused or slowed game clock
    // does not stretch it.
    co_await levels_check_updates_internal(true);
    co_await levels_check_updates_internal(false);
    co_await engine::wait_unscaled_seconds(CHECK_UPDATES_INTERVAL_SECONDS);
  }
}

// Handles one pack, the player's current one or the one after it: fetch the remote checksums,
// compare with the local ones, download, verify, store, and note the new checksum. Any failure
// ends this run only, and the next cycle starts over.
engine::Task MainLevels::levels_check_updates_internal(bool cur_level_pack) {
  if (lvv_ns.check_updates_in_progress) co_return;
  const std::string base = levels_base_url();
  if (base.empty()) {
    // The message is logged once, as the same check comes round again every interval.
    if (!lvv_ns.no_server_logged) levels_log("no level server is configured; levels come from the installed packages");
    lvv_ns.no_server_logged = true;
    co_return;
  }
  levels_log("check_updates started");
  // Raised before the first co_await, so another check started while this one is suspended returns
  // at once. The guard below lowers it on every way out.
  lvv_ns.check_updates_in_progress = true;
  FlagReset in_progress{lvv_ns.check_updates_in_progress};

  if (!lvv_ns.http) {
    lvv_ns.http = std::make_shared<engine::HttpClient>();
    lvv_ns.http->attach(engine::Engine::current());
  }
  // The local share keeps the client alive while this coroutine is suspended, even if the member
  // is released meanwhile.
  const std::shared_ptr<engine::HttpClient> http = lvv_ns.http;
  auto why = [](const engine::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return r.status ? "HTTP " + std::to_string(r.status) : std::string();
  };

  levels_log("downloading manifest from " + base);
  engine::HttpRequest request;
  request.url = base + "manifest.json";
  request.timeout_seconds = lvv_ns.manifest_timeout_seconds;
  request.max_body_bytes = MAX_MANIFEST_BYTES;
  try {
    if (auto check = main().ssl_get_cert_handler(MainConfig::Module::Remote_Levels)) {
      // The lambda keeps its own copy of check, because it is called while the request runs and
      // the variable's scope has ended by then.
      request.certificate_check = [check](const engine::CertificateChain& chain) { return (*check)(chain); };
    }
  } catch (const std::exception& e) {
    levels_error(std::string("certificate pinning switch: ") + e.what());
    // When the switch cannot be read, the run ends before the manifest request is sent instead of
    // going on without the check.
    co_return;
  }
  const engine::HttpResponse manifest_response = co_await http->start(std::move(request));
  if (!manifest_response.ok()) {
    levels_error(why(manifest_response));
    co_return;
  }

  const int32_t level =
      main().ds.data ? main().ds.data->level_progress.at(static_cast<size_t>(Data::LevelProgressType::Core)).index : 0;
  // Uses the same division as levels_package_path. A negative index counts as 0, and the second
  // check adds 1 to fetch the pack the player will reach next.
  const int32_t n = std::max(level, 0) / LEVEL_COUNT_PER_PACK + (cur_level_pack ? 0 : 1);
  const std::string key = "levels" + std::to_string(n);
  const std::string local_path = lvv_ns.levels_path + "/manifest.json";
  Value remote;
  Value local;
  try {
    remote = parse_checksum_manifest(manifest_response.body_text());
    const auto local_text = Util::read_all_text(local_path);
    if (!local_text) throw Util::FileError("no local checksum manifest " + local_path);
    local = parse_checksum_manifest(*local_text);
  } catch (const std::exception& e) {
    levels_error(std::string("exception: ") + e.what());
    co_return;
  }
  // Both manifests must name the pack: one the local manifest does not list is not downloaded, and
  // equal checksums mean there is nothing to do.
  if (!remote.contains(key) || !local.contains(key) || remote[key] == local[key]) co_return;
  const std::string expected = remote[key].get<std::string>();

  const std::string url = base + key + ".zip.bytes";
  levels_log("downloading " + url);
  engine::HttpRequest package_request;
  package_request.url = url;
  package_request.timeout_seconds = lvv_ns.package_timeout_seconds;
  package_request.max_body_bytes = MAX_PACKAGE_BYTES;
  const engine::HttpResponse package = co_await http->start(std::move(package_request));
  if (!package.ok()) {
    levels_error(why(package));
    co_return;
  }
  levels_log("download complete for " + url);
  const std::string crc = Util::calculate_crc_for_byte_array(package.body);
  // The checksum is compared as text, so the manifest has to use the same notation as
  // calculate_crc_for_byte_array.
  if (crc != expected) {
    levels_error("crc64 check failed for " + url);
    co_return;
  }
  try {
    // A matching checksum only shows that the bytes arrived as published. level_texts prefers a
    // download to the shipped package, so one without a readable manifest is refused before it can
    // replace the file in place.
    const auto manifest = Util::zip_entry_bytes(package.body, PACKAGE_MANIFEST, MAX_LEVEL_ENTRY_BYTES);
    if (!manifest) throw Util::ArchiveError("the package has no " + std::string(PACKAGE_MANIFEST));
    parse_package_manifest(Util::decode_text(*manifest));
  } catch (const std::exception& e) {
    levels_error("package " + url + " refused: " + e.what());
    co_return;
  }

  levels_log("written to disk: " + url);
  const engine::Files& files = engine::Engine::current().files();
  try {
    const auto dir = files.persistent_path(lvv_ns.levels_path);
    if (!dir) throw Util::FileError("the levels folder leaves the persistent folder");
    fs::create_directories(*dir);
    const fs::path file = *dir / (key + ".zip.bytes");
    // The atomic write keeps a level load from meeting a half-written package if the game stops
    // midway.
    Util::write_all_text_atomic(
        file, std::string_view(reinterpret_cast<const char*>(package.body.data()), package.body.size()));
  } catch (const std::exception& e) {
    levels_error(e.what());
    co_return;
  }
  // Recorded only after the package is on disk. In the reverse order a failed package write would
  // leave equal checksums behind, and later cycles would skip the download. The other packs'
  // entries are written back unchanged.
  local[key] = crc;
  try {
    const auto path = files.persistent_path(local_path);
    if (!path) throw Util::FileError("the checksum manifest leaves the persistent folder");
    Util::write_all_text_atomic(*path, Json::dump(local));
  } catch (const std::exception& e) {
    // The package is in place; the old checksum makes the next cycle fetch it again.
    levels_error(std::string("checksum manifest not written: ") + e.what());
  }
}

}  // namespace Tovu
