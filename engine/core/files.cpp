#include "engine/core/files.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace engine {

namespace fs = std::filesystem;

Files::Files() : persistent_dir_(default_persistent_dir()), resources_dir_(default_resources_dir()) {}

fs::path Files::default_persistent_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quenbarrow";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/quenbarrow";
  return fs::current_path() / "quenbarrow-data";
}

fs::path Files::default_resources_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed layout (data/ beside the executable), then the build tree's.
    for (const fs::path& candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "data"}) {
      if (fs::is_directory(candidate, ec)) return candidate;
    }
  }
#ifdef QB_SOURCE_DATA_DIR
  return fs::path(QB_SOURCE_DATA_DIR);
#else
  return fs::current_path() / "data";
#endif
}

std::optional<fs::path> Files::resolve_inside(const fs::path& root, std::string_view rel) {
  if (rel.empty() || rel.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path relative(rel);
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return std::nullopt;
  int depth = 0;
  for (const auto& part : relative) {
    if (part == "..") {
      if (--depth < 0) return std::nullopt;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  if (depth <= 0) return std::nullopt;
  return root / relative.lexically_normal();
}

std::optional<fs::path> Files::persistent_path(std::string_view rel) const {
  return resolve_inside(persistent_dir_, rel);
}

std::optional<fs::path> Files::find_in(const fs::path& root, std::string_view path) {
  const auto base = resolve_inside(root, path);
  if (!base) return std::nullopt;
  static constexpr std::array<const char*, 4> EXTENSIONS = {"", ".json", ".txt", ".bytes"};
  std::error_code ec;
  for (const char* ext : EXTENSIONS) {
    fs::path candidate = *base;
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> Files::find_resource(std::string_view path) const {
  if (auto p = find_in(persistent_dir_, path)) return p;
  return find_in(resources_dir_, path);
}

std::optional<fs::path> Files::find_shipped_resource(std::string_view path) const {
  return find_in(resources_dir_, path);
}

std::optional<std::string> Files::read_resource_text(std::string_view path) const {
  const auto file = find_resource(path);
  if (!file) return std::nullopt;
  return read_file_text(*file);
}

std::optional<std::vector<uint8_t>> Files::read_resource_bytes(std::string_view path) const {
  const auto file = find_resource(path);
  if (!file) return std::nullopt;
  return read_file_bytes(*file);
}

std::optional<std::string> Files::read_file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

std::optional<std::vector<uint8_t>> Files::read_file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace engine
