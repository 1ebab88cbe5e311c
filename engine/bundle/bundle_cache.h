#pragma once
// The local cache of downloaded content bundles, below one folder (bundles/ in the
// persistent folder): "<name>/v<version>.qbundle", keyed by name and cache version.
//
// Install is atomic: the bytes go into a temporary folder under the root, are
// written and synced, checked (file digest when given, then every entry against the
// index), and one rename puts the file into place; a process killed on the way
// leaves the previous file or the whole new one, and remove_leftovers() (start-up)
// deletes the temporary folders. A cached file whose check fails on opening is
// deleted and counts as absent. Loaded bundles are tracked so that release_all()
// can free them (the main object's destruction). Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/bundle/bundle.h"

namespace engine {

class BundleCache {
 public:
  explicit BundleCache(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // The cached versions of a name, in increasing order (none for a bad name).
  std::vector<uint32_t> cached_versions(const std::string& name) const;
  bool is_cached(const std::string& name, uint32_t version) const;
  // The cached file's path (whether it exists or not).
  std::filesystem::path file_of(const std::string& name, uint32_t version) const;

  // Checks and installs the bytes as (name, version); expected_sha256 (lower-case hex
  // of the whole file) when not empty. False (and why) when refused: nothing is
  // changed then and a cached copy stays.
  bool install(const std::string& name, uint32_t version, std::span<const uint8_t> bytes,
               const std::string& expected_sha256, std::string& error);
  // Loads a cached bundle, checking it; none when absent or broken (then deleted).
  std::shared_ptr<Bundle> open(const std::string& name, uint32_t version, std::string& error);

  // Frees a loaded bundle (objects made from it stay).
  void release(const std::shared_ptr<Bundle>& bundle);
  void release_all();
  size_t loaded_count() const;

  // Deletes the cached files of one name, or of every name.
  void remove(const std::string& name);
  void clear();
  // Deletes temporary folders an interrupted install left behind; returns how many.
  int remove_leftovers();

  static constexpr std::string_view TEMP_PREFIX = ".install-";

 private:
  std::filesystem::path root_;
  std::vector<std::weak_ptr<Bundle>> loaded_;
};

}  // namespace engine
