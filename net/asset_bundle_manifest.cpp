/*
 * Turns the configuration array into typed entries, dropping those that fail a check and keeping
 * the rest in order. Each element is checked for id, type, location, name and digest in that
 * order, and its first failure ends it, so an element gives at most one error line. Low-memory
 * mode changes the name, the digest key and the location while the entry is being built.
 */
#include "net/asset_bundle_manifest.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

#include "engine/bundle/bundle.h"
#include "engine/core/log.h"

namespace Tovu {

namespace {

bool is_hex_digest(const std::string& s) {
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The cast to unsigned char is required: std::tolower is undefined for negative values, which a
// plain char above 0x7F can be.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<AssetBundleManifest> read_asset_bundle_manifest(const Value* files, bool low_mem,
                                                            std::vector<std::string>* errors) {
  std::vector<AssetBundleManifest> manifest;
  // A configuration without the array means an empty manifest and no error. A value of another
  // kind is reported, under entry 0.
  if (!files || files->is_null()) return manifest;
  const auto refuse = [&](size_t i, const std::string& why) {
    const std::string line = "[asset-bundle] error: manifest entry " + std::to_string(i) + " left out: " + why;
    engine::Log::error(line);
    if (errors) errors->push_back(line);
  };
  if (!files->is_array()) {
    refuse(0, "backend.asset_bundles.files is not an array");
    return manifest;
  }
  for (size_t i = 0; i < files->size(); ++i) {
    const Value& f = (*files)[i];
    if (!f.is_object()) {
      refuse(i, "not an object");
      continue;
    }
    const auto text = [&](const char* key) -> std::optional<std::string> {
      const auto it = f.find(key);
      if (it == f.end() || !it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    const auto id_it = f.find("id");
    // The range is tested at 64 bits before the cast below narrows the value, so an id of
    // 2147483648 is refused instead of wrapping to a negative one.
    if (id_it == f.end() || !id_it->is_number_integer() || id_it->get<int64_t>() < INT32_MIN ||
        id_it->get<int64_t>() > INT32_MAX) {
      refuse(i, "no integer id");
      continue;
    }
    AssetBundleManifest e;
    e.id = static_cast<int32_t>(id_it->get<int64_t>());
    const auto type = text("type");
    const auto type_value = type ? enum_parse<AssetBundleDataType>(*type) : std::nullopt;
    if (!type_value) {
      refuse(i, "unknown type");
      continue;
    }
    const auto loc = text("location");
    const auto loc_value = loc ? enum_parse<AssetBundleLocation>(*loc) : std::nullopt;
    if (!loc_value) {
      refuse(i, "unknown location");
      continue;
    }
    e.type = *type_value;
    e.loc = *loc_value;
    const auto name = text("asset_bundle_name");
    // The suffix is added before the name check, so the 64-character limit covers the full name:
    // with "-small" the configured part can have at most 58. A missing name would become just
    // "-small" here, which is why the next test asks for the name itself as well.
    e.name = name.value_or("") + (low_mem ? ASSET_BUNDLE_SMALL_SUFFIX : "");
    if (!name || !engine::is_bundle_name(e.name)) {
      refuse(i, "bad bundle name (letters, digits, '.', '_' and '-', 1 to 64, no leading dot)");
      continue;
    }
    // The small variant is another file: its own digest, when the manifest gives one.
    if (const auto digest = text(low_mem ? "sha256_small" : "sha256")) {
      // Lowered first because is_hex_digest accepts only a to f in lower case; an upper-case
      // digest is thus kept, in lower-case form.
      e.sha256 = lower(*digest);
      if (!is_hex_digest(e.sha256)) {
        refuse(i, "sha256 is not a hex SHA-256 digest");
        continue;
      }
    }
    // On a low-memory phone every bundle, shipped ones included, comes in its small variant.
    if (low_mem && e.loc == AssetBundleLocation::Resources) e.loc = AssetBundleLocation::Remote;
    manifest.push_back(std::move(e));
  }
  return manifest;
}

}  // namespace Tovu
