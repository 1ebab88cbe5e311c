#pragma once
// Saves and game starts on a test folder, with fixed identifiers and a clock the
// test controls.

#include <filesystem>
#include <memory>
#include <string>

#include "core/datastore.h"
#include "game/main.h"

namespace Tovu::test {

// The save environment of a test: folders below dir, the clock read from now.
inline DatastoreEnv fixed_datastore_env(const std::filesystem::path& dir, const int32_t& now) {
  DatastoreEnv env;
  env.persistent_dir = dir / "persistent";
  env.temporary_cache_dir = dir / "cache";
  env.config_object = [](std::string_view) { return Value(); };
  env.now_ut = [&now] { return now; };
  env.build_number = [] { return 1; };
  env.app_version = [] { return std::string("1.0.0"); };
  env.device_identifier = [] { return std::string("n/a"); };
  env.new_guid = [] { return std::string("6f9619ff-8b86-d011-b42d-00c04fc96400"); };
  return env;
}

// A fresh Main with the configuration text, loading the save of dir.
inline std::unique_ptr<Main> start_main_on_folder(const std::filesystem::path& dir, const std::string& config_text,
                                                  const int32_t& now) {
  auto main = std::make_unique<Main>(7, 8);
  main->remote_config_set_document(std::make_shared<const Value>(Value::parse(config_text)));
  DatastoreEnv env = fixed_datastore_env(dir, now);
  Main* m = main.get();
  env.config_int = [m](std::string_view path) { return m->ci(path); };
  main->ds.env() = std::move(env);
  main->ds.load();
  return main;
}

// A save in data_dir with or without the player's consent, as the command-line
// tools find it.
inline void write_consent_save(const std::filesystem::path& data_dir, bool consent) {
  DatastoreEnv env;
  env.persistent_dir = data_dir;
  env.config_int = [](std::string_view) { return 0; };
  env.now_ut = [] { return 1700000000; };
  env.new_guid = [] { return std::string("6f9619ff-8b86-d011-b42d-00c04fc96401"); };
  env.device_identifier = [] { return std::string("n/a"); };
  Datastore ds(env);
  ds.load();
  ds.data->settings.gdpr_permission = consent;
  ds.save(true);
}

}  // namespace Tovu::test
