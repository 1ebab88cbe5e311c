#pragma once
// Datastore: owner of the one live Data (Main::ds). Loads the encrypted save file once
// at start-up (falling back to the legacy plain file, then to fresh data), writes it
// atomically when asked or by the once-per-second autosave, wipes it on an account
// reset, hands the data to and from the server sync, and upgrades older saves and
// migrates saves of the older game (datastore_upgrade.cpp). All calls come from the
// game thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/data.h"
#include "core/screen_id.h"
#include "core/value.h"

namespace Tovu {

// Main::UserMigrationNonSerializable: the gem compensation of a migrated save of the
// older game, shown by the launch screen's migration popup.
struct UserMigrationNonSerializable {
  int32_t diamond_from_levels = 0;
  int32_t diamond_from_purchases = 0;
  int32_t diamond_fixed = 0;
  bool confirm_clicked = false;
};

// What the autosave looks at to skip a second (the puzzle screen's loading overlay
// during a reward sequence).
struct AutosaveState {
  static constexpr int32_t TURN_STATE_COMPLETED = 12;  // Main::ScreenPuzzleTurnState::Completed
  ScreenID active_screen_id = ScreenID::None;
  int32_t turn_state = TURN_STATE_COMPLETED;
  bool reward_sequence_in_progress = false;
  bool loading_overlay_shown = false;
};

// What the store needs from the rest of the game. from_engine() fills it from the
// engine's folders, the platform's device info and the clock; Main adds its
// configuration getters, and the autosave reader once the screens exist; tests give
// fakes. Without a configuration the starting amounts are logged and taken as 0.
struct DatastoreEnv {
  std::filesystem::path persistent_dir;
  std::filesystem::path temporary_cache_dir;
  // An integer of the configuration; raises std::exception when the path is missing.
  std::function<int32_t(std::string_view path)> config_int;
  // An object of the configuration; null when missing.
  std::function<Value(std::string_view path)> config_object;
  // A shipped resource's text by path without extension ("_GameData/Episodes/episodes").
  std::function<std::optional<std::string>(std::string_view path)> read_resource;
  std::function<int32_t()> now_ut;
  std::function<int32_t()> build_number;
  std::function<std::string()> app_version;
  std::function<AutosaveState()> autosave_state;
  std::function<std::string()> device_identifier;
  std::function<std::string()> new_guid;
  // Clears the episode screen's remembered task ids (the coin recount resets episode 1).
  std::function<void()> reset_episode_screen_memory;

  static DatastoreEnv from_engine();
};

class Datastore final : public DataOwner {
 public:
  static constexpr const char* filename = "data.json";
  static constexpr const char* ENCRYPTED_FILENAME = "data.json.encrypted";
  static constexpr const char* BACKUP_FILENAME = "data.json.backup";
  static constexpr const char* MARKER_FILENAME = "do_not_use_android_id.txt";
  // Numbered backups data.json.backup.1 .. .MAX_NUMBERED_BACKUPS beside the first one.
  static constexpr int MAX_NUMBERED_BACKUPS = 5;

  // The engine's folders and the platform (DatastoreEnv::from_engine).
  Datastore() : Datastore(DatastoreEnv::from_engine()) {}
  explicit Datastore(DatastoreEnv env);

  DatastoreEnv& env() { return env_; }

  // The live data; null until load().
  std::shared_ptr<Data> data;
  bool is_dirty = false;
  // Set when the start-up load migrated a save of the older game.
  std::optional<UserMigrationNonSerializable> um_ns;

  void load();
  // Marks the data changed; forced also writes now.
  void save(bool forced);
  // Writes the file now; false when the write failed (the data stays dirty).
  bool save_internal();
  // The autosave, once per second from the session timer.
  void one_sec_passed_handler();

  // While a hold is open, forced saves (save(true), save_now) only mark the data
  // changed; the end of the outermost hold then writes once if any was asked for.
  // A change made of several steps (a reward applied and its ledger record removed)
  // so reaches the file whole.
  void hold_writes();
  void release_writes();
  bool writes_held() const { return write_holds_ > 0; }
  class WriteHold {
   public:
    explicit WriteHold(Datastore& store) : store_(store) { store_.hold_writes(); }
    ~WriteHold() { store_.release_writes(); }
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

   private:
    Datastore& store_;
  };
  // Wipes the save, its backups and starts over with fresh data.
  void reset();
  std::string serialize() const;

  static std::string Encrypt(std::string_view data);
  static std::string Decrypt(std::string_view data);

  struct LoadResult {
    bool ok = false;
    std::shared_ptr<Data> data;
    bool needs_save = false;
    // The file's format version when a newer build wrote it; 0 otherwise.
    int32_t newer_version = 0;
    // Such a file not yet written by this build: it goes to the backup chain first.
    bool back_up_newer = false;
  };
  LoadResult load_from_json_str(const std::optional<std::string>& json_str, bool allow_migration);

  struct BackendData {
    int32_t data_version = 0;
    int32_t version = 0;
    std::string json;
  };
  BackendData get_data_for_backend();
  // Adopts the server's data; true when the game must reload.
  bool got_updated_data_from_backend(int32_t serverdata_version, std::shared_ptr<Data> serverdata);
  void update_keychain() {}

  struct UpgradeOptions {
    // A missing starting-amount key raises (a normal read) or is logged and taken as 0
    // (every fallback, which must not fail again).
    bool strict_config = true;
  };
  bool init_if_necessary_then_upgrade(Data& loaded_data) { return init_if_necessary_then_upgrade(loaded_data, {}); }
  bool init_if_necessary_then_upgrade(Data& loaded_data, UpgradeOptions options);

  // True while a broken save could not be backed up: the game runs on fresh data in
  // memory and the file is left as it was.
  bool writes_suspended() const { return writes_suspended_; }

  // The save file's JSON text for support: the decrypted text of the file in dir.
  // Fills error with a one-line reason when there is none.
  static std::optional<std::string> read_save_text(const std::filesystem::path& dir, std::string& error);
  // The JSON text of a save file's bytes: decrypted (encrypted is the file's name),
  // or a plain JSON text as it is, a byte-order mark dropped. Without one, cause
  // names why ("bad Base64 (character)") without quoting the bytes.
  static std::optional<std::string> decode_file_text(std::string_view raw, bool encrypted, std::string& cause);

  // DataOwner
  int32_t now_ut() override;
  bool client_id_marker_exists() override;
  std::string device_identifier() override;
  std::string new_guid() override;
  void save_now() override;

 private:
  std::filesystem::path file(std::string_view name) const { return env_.persistent_dir / std::string(name); }
  void adopt(std::shared_ptr<Data> d);
  bool back_up(const std::filesystem::path& source);
  std::shared_ptr<Data> migrate(const Value& old_save);
  void recount_coins(Data& d);
  void delete_build_caches();

  DatastoreEnv env_;
  bool start_up_load_done_ = false;
  bool in_start_up_load_ = false;
  bool writes_suspended_ = false;
  bool write_failure_reported_ = false;
  int write_holds_ = 0;
  bool held_write_asked_ = false;
};

}  // namespace Tovu
