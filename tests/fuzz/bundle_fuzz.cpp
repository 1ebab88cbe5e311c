// libFuzzer target: what a content server or a fetched configuration can hand the
// game. Each input is tried as a bundle archive (the whole check, then every entry
// read back), as a bundle index text and as a manifest array, read both for a
// normal and a low-memory phone. Nothing may crash, hang or leak; refusals are answers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/bundle/bundle.h"
#include "net/asset_bundle_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  if (const auto index = engine::bundle_check(bytes, error)) {
    engine::Bundle bundle(*index, 1, {bytes.begin(), bytes.end()});
    for (const auto& f : index->files) (void)bundle.read(f.path);
  }
  (void)engine::bundle_read_index(text, error);

  const Tovu::Value files = Tovu::Value::parse(text.begin(), text.end(), nullptr, false);
  if (!files.is_discarded()) {
    (void)Tovu::read_asset_bundle_manifest(&files, false);
    (void)Tovu::read_asset_bundle_manifest(&files, true);
  }
  return 0;
}
