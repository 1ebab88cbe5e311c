#pragma once
// The content-bundle manifest: one entry per bundle, read from the configuration
// array backend.asset_bundles.files, which is untrusted (a fetched configuration).
// Names become addresses and file names, so an entry whose name is not a bundle
// name, whose type or location names no value, whose id is missing or whose digest
// is not a SHA-256 is left out with an error line; its content then reads as the
// default entry (shipped).

#include <cstdint>
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu {

#define QB_ASSET_BUNDLE_DATA_TYPES(X) X(Episode, 0) X(Showroom, 1)
#define QB_ASSET_BUNDLE_LOCATIONS(X) X(Resources, 0) X(Remote, 1)
QB_ENUM(AssetBundleDataType, int32_t, QB_ASSET_BUNDLE_DATA_TYPES)
QB_ENUM(AssetBundleLocation, int32_t, QB_ASSET_BUNDLE_LOCATIONS)
#undef QB_ASSET_BUNDLE_DATA_TYPES
#undef QB_ASSET_BUNDLE_LOCATIONS

// One manifest entry; the default entry (a lookup that finds nothing) is shipped content.
struct AssetBundleManifest {
  int32_t id = 0;
  std::string name;
  AssetBundleLocation loc = AssetBundleLocation::Resources;
  AssetBundleDataType type = AssetBundleDataType::Episode;
  // Lower-case hex SHA-256 of the bundle file; empty when the manifest gives none.
  std::string sha256;
};

inline constexpr const char* ASSET_BUNDLE_SMALL_SUFFIX = "-small";

// The manifest in configuration order. On a low-memory phone every name carries
// "-small" (its digest is "sha256_small") and every Resources entry becomes Remote.
// Each entry left out adds its error line to errors when given (and to the log).
std::vector<AssetBundleManifest> read_asset_bundle_manifest(const Value* files, bool low_mem,
                                                            std::vector<std::string>* errors = nullptr);

}  // namespace Tovu
