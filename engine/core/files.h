#pragma once
// The two folders the game reads and writes: the persistent folder (saves, fetched
// configuration, caches) and the shipped resources (data/). Resource reads look in
// the persistent folder first, then in the shipped resources. Every relative path is
// checked: one that leaves its folder is refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  Files();

  const std::filesystem::path& persistent_dir() const { return persistent_dir_; }
  const std::filesystem::path& resources_dir() const { return resources_dir_; }
  void set_persistent_dir(std::filesystem::path dir) { persistent_dir_ = std::move(dir); }
  void set_resources_dir(std::filesystem::path dir) { resources_dir_ = std::move(dir); }

  // $XDG_DATA_HOME/quenbarrow, else ~/.local/share/quenbarrow, else (neither set)
  // quenbarrow-data in the current folder.
  static std::filesystem::path default_persistent_dir();
  // False when neither XDG_DATA_HOME nor HOME is set.
  static bool has_default_persistent_base();
  // data/ beside the executable; falls back to the data/ of the source tree.
  static std::filesystem::path default_resources_dir();

  // root / rel when rel is relative and stays inside root; none otherwise.
  static std::optional<std::filesystem::path> resolve_inside(const std::filesystem::path& root, std::string_view rel);

  // A path inside the persistent folder (none when rel leaves it).
  std::optional<std::filesystem::path> persistent_path(std::string_view rel) const;

  // Reads a resource by a path without extension ("_GameData/config"): the exact
  // name, then with ".json", ".txt" and ".bytes", first in the persistent folder,
  // then in the shipped resources.
  std::optional<std::string> read_resource_text(std::string_view path) const;
  std::optional<std::vector<uint8_t>> read_resource_bytes(std::string_view path) const;
  // The file a resource read would use, if any.
  std::optional<std::filesystem::path> find_resource(std::string_view path) const;
  // Only the shipped resources.
  std::optional<std::filesystem::path> find_shipped_resource(std::string_view path) const;

  // Far above any file the game writes or ships; a larger one is refused, not read.
  static constexpr uint64_t MAX_FILE_SIZE = uint64_t(64) << 20;

  // A checked read: only a regular file (a folder, FIFO or device is refused after
  // opening, and the open never waits), at most max_size bytes.
  struct FileRead {
    std::optional<std::string> text;
    bool absent = false;  // nothing at that path
    std::string error;    // why there is no text: "is a directory", "is larger than ..."
  };
  static FileRead read_file_checked(const std::filesystem::path& file, uint64_t max_size = MAX_FILE_SIZE);
  // Opens a regular file for reading (non-blocking open, checked after opening);
  // -1 with error filled otherwise. The caller closes the descriptor.
  static int open_regular_file(const std::filesystem::path& file, std::string& error, bool& absent);

  // read_file_checked without the reason.
  static std::optional<std::string> read_file_text(const std::filesystem::path& file);
  static std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& file);

 private:
  static std::optional<std::filesystem::path> find_in(const std::filesystem::path& root, std::string_view path);

  std::filesystem::path persistent_dir_;
  std::filesystem::path resources_dir_;
};

}  // namespace engine
