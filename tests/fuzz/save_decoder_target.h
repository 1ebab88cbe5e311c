#pragma once
// One input of the save decoder, shared by the libFuzzer target and its seeded test:
// the first byte picks the form (0: the bytes are a save file as it is on disk;
// 1: they are the JSON text, encrypted first, so every later stage is reached),
// then the whole chain runs: Base64, decryption, UTF-16, JSON, the record reader
// and the upgrade. A decoded save must write out as text that reads back to the
// same text; anything else aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/datastore.h"
#include "core/json_text.h"
#include "core/save_cipher.h"

namespace Tovu::Fuzz {

inline DatastoreEnv save_decoder_env() {
  DatastoreEnv env;
  env.persistent_dir = "/nonexistent/quenbarrow-fuzz";
  env.config_int = [](std::string_view) { return 5; };
  env.config_object = [](std::string_view) { return Value(); };
  env.now_ut = [] { return 1'700'000'000; };
  env.build_number = [] { return 7; };
  env.app_version = [] { return std::string("1.0.0"); };
  env.device_identifier = [] { return std::string("n/a"); };
  env.new_guid = [] { return std::string("6f9619ff-8b86-d011-b42d-00c04fc96401"); };
  return env;
}

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "save decoder: %s\n", what);
  std::abort();
}

inline void save_decoder_one_input(const uint8_t* data, size_t size) {
  if (size == 0) return;
  static Datastore store(save_decoder_env());
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file_text;
  if (data[0] & 1) {
    try {
      file_text = SaveCipher::encrypt(rest);
    } catch (const SaveCipher::Error&) {
      return;  // not UTF-8: the writer refuses it, so no file holds it
    }
  } else {
    file_text = std::string(rest);
  }
  std::string cause;
  const auto json = Datastore::decode_file_text(file_text, true, cause);
  if (!json && cause.empty()) broken("no text and no cause");
  for (const char c : cause) {
    if (c < 0x20 || c >= 0x7f) broken("the cause holds raw bytes");
  }
  const auto result = store.load_from_json_str(json, (data[0] & 2) != 0);
  if (!result.data) broken("no data");
  const std::string text = Json::dump(Json::to_json(*result.data));
  std::string error;
  const Value reread = Json::parse_checked(text, &error);
  if (reread.is_discarded()) broken("the written text is not JSON");
  if (Json::dump(Json::to_json(Json::from_json<Data>(reread))) != text) broken("the written text reads back otherwise");
}

}  // namespace Tovu::Fuzz
