/*
 * Builds a Datastore whose environment is made of callbacks, many of them reading fixture fields
 * when called, so a test can change the clock, build or configuration between steps. store() makes
 * the store on first use and restart() replaces it over the same files. The file helpers go
 * straight to disk, past the store, to plant a save or see what was really written.
 */
#pragma once
// The test fixture of the Datastore tests: a store on a temporary folder with a fixed
// clock, build number, configuration and episode definitions.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/datastore.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace Tovu {

// A store on a temporary folder with a fixed clock, build and configuration.
class DatastoreTest : public ::testing::Test {
 protected:
  DatastoreTest() {
    // Every amount is different, so a value that lands on the wrong item shows up.
    config = {{"economy.virtual_item.life.initial", 5},        {"economy.virtual_item.prebooster1.initial", 1},
              {"economy.virtual_item.prebooster2.initial", 2}, {"economy.virtual_item.prebooster3.initial", 3},
              {"economy.virtual_item.inbooster1.initial", 4},  {"economy.virtual_item.inbooster2.initial", 6},
              {"economy.virtual_item.inbooster3.initial", 7},  {"economy.currency.coin.initial", 100},
              {"economy.currency.money.initial", 8},           {"economy.currency.gems.initial", 9}};
  }

  DatastoreEnv make_env() {
    DatastoreEnv env;
    env.persistent_dir = dir.path() / "persistent";
    env.temporary_cache_dir = dir.path() / "cache";
    // at() throws for a path that is not listed, so a read of unexpected configuration does not
    // pass as 0.
    env.config_int = [this](std::string_view path) { return config.at(std::string(path)); };
    env.config_object = [this](std::string_view path) {
      return path == "user_migration_level_diamond_map" ? diamond_map : Value();
    };
    env.read_resource = [this](std::string_view path) -> std::optional<std::string> {
      // An empty episodes text counts as a missing resource, not as an empty one.
      if (path == "_GameData/Episodes/episodes" && !episodes.empty()) return episodes;
      return std::nullopt;
    };
    env.now_ut = [this] { return now; };
    env.build_number = [this] { return build; };
    env.app_version = [] { return std::string("1.2.3"); };
    env.autosave_state = [this] { return autosave; };
    env.device_identifier = [] { return std::string("n/a"); };
    env.new_guid = [this] { return "6f9619ff-8b86-d011-b42d-00c04fc9640" + std::to_string(guids++); };
    return env;
  }

  // Created late, so that a test can write files or change fields before the store exists.
  Datastore& store() {
    if (!store_) store_ = std::make_unique<Datastore>(make_env());
    return *store_;
  }
  // A second start of the game on the same folder.
  Datastore& restart() {
    // The old store is destroyed before the next one is made on the folder; with two alive, both
    // could write the same files.
    store_.reset();
    return store();
  }

  std::filesystem::path file(const char* name) const { return dir.path() / "persistent" / name; }
  std::string read(const char* name) const { return dir.read("persistent/" + std::string(name)); }
  void write(const char* name, std::string_view text) const { dir.write("persistent/" + std::string(name), text); }
  Value saved_json() const { return Value::parse(Datastore::Decrypt(read(Datastore::ENCRYPTED_FILENAME))); }

  Tovu::Test::TempDir dir;
  engine::LogCapture log;
  std::map<std::string, int32_t> config;
  Value diamond_map = Value::object();
  std::string episodes;
  int32_t now = 1'700'000'000;
  int32_t build = 7;
  int guids = 0;
  AutosaveState autosave;
  // Declared last and so destroyed first, while the folder, log and fields that its callbacks use
  // still exist.
  std::unique_ptr<Datastore> store_;
};

}  // namespace Tovu
