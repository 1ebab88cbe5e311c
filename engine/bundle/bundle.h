#pragma once
// Content bundles: zip archives (extension ".qbundle") of data only (templates,
// sprites, texts; nothing in one is ever run) with an index "bundle.json":
//   {"name": "episode_3", "format": 1, "files": [{"path", "size", "sha256"}]}
//
// A bundle is untrusted until bundle_check has passed: relative names only (no
// absolute names, "..", backslashes, duplicates or links), exactly the index's
// entries with their sizes and SHA-256 digests, at most MAX_ENTRIES entries and
// MAX_UNPACKED_BYTES unpacked. A loaded Bundle keeps the archive bytes (compressed)
// and inflates an entry when it is read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::string_view BUNDLE_EXTENSION = ".qbundle";
inline constexpr std::string_view BUNDLE_INDEX_NAME = "bundle.json";
inline constexpr int32_t BUNDLE_FORMAT = 1;

struct BundleLimits {
  static constexpr size_t MAX_ENTRIES = 10000;
  static constexpr uint64_t MAX_UNPACKED_BYTES = uint64_t{512} << 20;
  static constexpr uint64_t MAX_DOWNLOAD_BYTES = uint64_t{256} << 20;
  static constexpr size_t MAX_INDEX_BYTES = size_t{4} << 20;
};

struct BundleFile {
  std::string path;
  uint64_t size = 0;
  std::string sha256;  // lower-case hex
};

struct BundleIndex {
  std::string name;
  int32_t format = BUNDLE_FORMAT;
  std::vector<BundleFile> files;
};

// Bundle names become addresses and file names: letters, digits, ".", "_" and "-",
// 1 to 64 characters, no leading dot.
bool is_bundle_name(std::string_view name);
// A relative entry name: no empty, "." or ".." parts, no backslash, no leading slash.
bool is_bundle_entry_path(std::string_view path);

// Lower-case hex SHA-256 of the bytes.
std::string sha256_hex(std::span<const uint8_t> bytes);

// The index read from its JSON text; none (and why) when it is malformed.
std::optional<BundleIndex> bundle_read_index(std::string_view text, std::string& error);

// The whole check of an archive's bytes; the index, or none and why. expected_name,
// when not empty, must be the index's name.
std::optional<BundleIndex> bundle_check(std::span<const uint8_t> archive, std::string& error,
                                        std::string_view expected_name = {});

struct BundleSource {
  std::string path;
  std::vector<uint8_t> bytes;
};
// An archive of the files and their index (files sorted by path; same files, same
// bytes). Throws std::invalid_argument for a bad name, path or too many files.
std::vector<uint8_t> bundle_pack(const std::string& name, std::vector<BundleSource> files);

// A loaded bundle. Reads after release() find nothing.
class Bundle {
 public:
  Bundle(BundleIndex index, uint32_t version, std::vector<uint8_t> archive);

  const std::string& name() const { return index_.name; }
  uint32_t version() const { return version_; }
  const BundleIndex& index() const { return index_; }
  bool loaded() const { return loaded_; }
  size_t archive_bytes() const { return archive_.size(); }

  bool contains(std::string_view path) const;
  // The entry's bytes, checked against the index; none when absent or released.
  std::optional<std::vector<uint8_t>> read(std::string_view path) const;
  std::optional<std::string> read_text(std::string_view path) const;
  // Frees the archive; objects already made from it are not touched.
  void release();

 private:
  BundleIndex index_;
  uint32_t version_;
  std::vector<uint8_t> archive_;
  bool loaded_ = true;
};

}  // namespace engine
