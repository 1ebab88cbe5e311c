// libFuzzer target: the server's answers as the client reads them. Each input is
// tried three ways: as a whole answer (the envelope, then a sync answer's fields and
// its save data), as the Base64 text of a server save, and, gzipped and encoded, as a
// server save's JSON text, which then becomes a Data. Nothing may crash, hang or
// leak; refusals are answers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/data.h"
#include "core/util_archive.h"
#include "core/util_files.h"
#include "net/backend_answer.h"

namespace Tovu::Util {

// util_archive's file reads are not fuzzed, and UTF-16 texts pass as bytes: these two
// stand-ins keep the target free of the engine.
std::vector<uint8_t> read_all_bytes(std::string_view) { return {}; }

std::string decode_text(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
  }
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace Tovu::Util

namespace {

using namespace Tovu;

void load_save(const BackendAnswers::ServerSave& save) {
  if (!save.text) return;
  try {
    const Value v = BackendAnswers::parse_limited(*save.text);
    const Data d = Json::from_json<Data>(v);
    (void)Json::to_json(d);
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const BackendAnswers::BackendAnswer answer = BackendAnswers::parse(text);
  (void)BackendAnswers::loggable(answer.error.value_or(std::string()));
  if (answer.data && !BackendAnswers::sync_fields_fault(*answer.data)) {
    if (const auto it = answer.data->find("data"); it != answer.data->end() && it->is_string()) {
      load_save(BackendAnswers::decode_server_save(it->get_ref<const std::string&>(), Data::FORMAT_VERSION));
    }
  }

  load_save(BackendAnswers::decode_server_save(text, Data::FORMAT_VERSION));

  const auto gz = Util::text_to_gzip(text);
  load_save(BackendAnswers::decode_server_save(Util::to_base64(gz), Data::FORMAT_VERSION));
  return 0;
}
