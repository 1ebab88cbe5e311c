#pragma once
// MainLevels: the levels family. Loads a level file out of its level package into a
// Board and adapts it (endless-loop move limits, spawn tuning by attempt, difficulty,
// the level's tutorial), reads package manifests, and keeps the packages around the
// player's level up to date from the level server.
//
// Level packages are zip archives "_GameData/Levels/levels<N>.zip" of 50 levels each
// (N = level index / 50) holding one file per level variant and "manifest.json". A
// download "levels<N>.zip.bytes" in the persistent folder wins over the shipped copy;
// a level the download cannot give is read from the shipped copy.
//
// Callers: the start-up sequence (levels_init_once), the level popup and the A/B
// level lookup (levels_load_level, levels_get_manifest_of_level_package), the
// decoration screen's play button (levels_load_level with just_check), `level run`.
// Main thread only.
//
// The update task (levels_check_updates) waits at the network gate (consent given,
// tracking authorised), then every 30 seconds compares the server's checksum
// manifest with the local one for the package of the player's level and the next,
// and stores a changed package only once it has the published CRC-64, opens as a
// zip and holds a package manifest that parses. Writes are atomic; a failure keeps
// what is installed. At most one run is active; its flag is cleared on every path,
// a stopped task included.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data.h"
#include "core/enum_names.h"
#include "core/json_record.h"
#include "core/remote_level_environment.h"
#include "core/tutorial.h"
#include "engine/core/task.h"

namespace engine {
class HttpClient;
}

namespace Tovu {

class Board;
class Main;

class MainLevels {
 public:
  static constexpr int32_t LEVEL_COUNT_PER_PACK = 50;
  // A level file is a few tens of kilobytes; anything near this is not one. Also the
  // limit of a package's own manifest entry.
  static constexpr size_t MAX_LEVEL_ENTRY_BYTES = size_t{1} << 20;
  // The server's checksum manifest and a package download.
  static constexpr size_t MAX_MANIFEST_BYTES = size_t{64} << 10;
  static constexpr size_t MAX_PACKAGE_BYTES = size_t{16} << 20;
  static constexpr double CHECK_UPDATES_INTERVAL_SECONDS = 30;

  using RemoteLevelEnvironment = Tovu::RemoteLevelEnvironment;

  struct ChipSpawnRateStep {
    int32_t attempt = 0;
    double spawn_ratio = 1;
    QB_JSON_RECORD(ChipSpawnRateStep, "Tovu.Main+ChipSpawnRateStep, qb_main", QB_JSON_FIELD(attempt),
                   QB_JSON_FIELD(spawn_ratio))
  };
  struct ChipSpawnRateData {
    int32_t start = 0;
    int32_t end = 0;
    std::vector<int32_t> disallowed_colors;
    ChipSpawnRateStep min;
    ChipSpawnRateStep mid;
    ChipSpawnRateStep max;
    QB_JSON_RECORD(ChipSpawnRateData, "Tovu.Main+ChipSpawnRateData, qb_main", QB_JSON_FIELD(start), QB_JSON_FIELD(end),
                   QB_JSON_FIELD(disallowed_colors), QB_JSON_FIELD(min), QB_JSON_FIELD(mid), QB_JSON_FIELD(max))
  };
  struct ChipSpawnRateDefinition {
    std::vector<ChipSpawnRateData> defaults;
    std::vector<ChipSpawnRateData> exceptions;
    QB_JSON_RECORD(ChipSpawnRateDefinition, "Tovu.Main+ChipSpawnRateDefinition, qb_main", QB_JSON_FIELD(defaults),
                   QB_JSON_FIELD(exceptions))
  };

  struct LevelVarsNonSerializable {
    ChipSpawnRateDefinition csrd;
    std::string levels_path = "_GameData/Levels";
    std::vector<std::pair<int32_t, int32_t>> endless_loop_index_move_list;
    bool check_updates_in_progress = false;
    RemoteLevelEnvironment environment = RemoteLevelEnvironment::PROD;
    // Limits of the two requests; one stalled request must not stop updates for good.
    double manifest_timeout_seconds = 30;
    double package_timeout_seconds = 120;
    // The client of the update task; made (and polled) at the first run when unset.
    std::shared_ptr<engine::HttpClient> http;
    engine::TaskHandle check_updates_task;
    // "No level server" is said once a session, not every cycle.
    bool no_server_logged = false;
    // The loaded level's own tutorial, for the tutorial runner.
    std::optional<Tutorial> active_level_td;
  };
  LevelVarsNonSerializable lvv_ns;

  MainLevels() = default;
  ~MainLevels();
  MainLevels(const MainLevels&) = delete;
  MainLevels& operator=(const MainLevels&) = delete;

  // Start-up: both tables, the persistent levels folder, the update task.
  void levels_init_once();
  // Reads both static tables (also for tools that run no update task).
  void levels_read_tables();

  // False when abtpd is absent; else the overload below with the record's level.
  bool levels_load_level(const std::optional<Data::ABTestParticipationData>& abtpd, Board& board, bool just_check);
  // Whether the level file name + ".json" was found in level_index's package (and,
  // without just_check, read and adapted into board). A file the reader refuses is
  // not found; with just_check the board is not touched.
  bool levels_load_level(int32_t level_index, const std::string& level_name, Board& board, bool just_check);
  // The record naming the level file of endless-loop position level_index (1-based);
  // none when it cannot be formed (logged).
  std::optional<Data::ABTestParticipationData> levels_get_endless_loop_data(int32_t level_index);
  // The manifest entry of level_index; none when its package has none (not logged)
  // or cannot be read (logged).
  std::optional<Data::LevelManifestData> levels_get_manifest_of_level_package(int32_t level_index);

  // The endless update task and one run of it (the current level's package, or the next).
  engine::Task levels_check_updates();
  engine::Task levels_check_updates_internal(bool cur_level_pack);
  // "[remote-levels] [prod] " + text, as a message or as an error.
  void levels_log(std::string_view text);
  void levels_error(std::string_view text);

  // Package file of a level: levels_path + "/levels<N>.zip".
  std::string levels_package_path(int32_t level_index) const;
  // The spawn tuning of level n at its attempt (plays counted + 1), drawn from rnd.
  void levels_tune_spawn_weights(int32_t level_index, Board& board);
  // The base URL of the level server, empty when none is configured.
  std::string levels_base_url();

 private:
  Main& main();
  // The texts an entry of level_index's package has: the download's first, then the
  // shipped copy's (a download that cannot give it is logged). Empty when neither has
  // it; warn_missing logs a level whose package is neither downloaded nor shipped.
  std::vector<std::string> level_texts(int32_t level_index, const std::string& entry, size_t max_bytes,
                                       bool warn_missing);
  bool network_gate_open();
};

}  // namespace Tovu
