/*
 * Picks the persistent and resource folders, turns relative names into paths under them, and reads
 * whole files with a size cap. A name passes through resolve_inside before it is joined to a
 * folder, then find_in tries it with several endings. The text and byte reads share one path down
 * to read_file_checked, which opens through open_regular_file. Missing, refused and failed files
 * come back as empty results, not as exceptions thrown by this code.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

Files::Files() : persistent_dir_(default_persistent_dir()), resources_dir_(default_resources_dir()) {}

fs::path Files::default_persistent_dir() {
  // A variable that is set but empty counts as unset, here and in has_default_persistent_base, so
  // the two agree on when the current folder is used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "quenbarrow";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/quenbarrow";
  return fs::current_path() / "quenbarrow-data";
}

bool Files::has_default_persistent_base() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  return (xdg && *xdg) || (home && *home);
}

fs::path Files::default_resources_dir() {
  // The error_code overloads keep a failed lookup from throwing; it falls through to the next
  // choice. For /opt/g/bin/game the candidates are /opt/g/bin/data, then /opt/g/data.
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
  // Depth counts the folders below root at each step, so a path that climbs out and comes back is
  // refused too. "a/../b" goes 1, 0, 1 and gives root/b; "a/../../b" reaches -1 and is refused.
  int depth = 0;
  for (const auto& part : relative) {
    if (part == "..") {
      if (--depth < 0) return std::nullopt;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  // A path that ends at root itself, such as "." or "a/..", names no entry inside it.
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
    // The ending is appended, not swapped in, so "config.v2" is tried as "config.v2.json" and
    // keeps its own dot part.
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> Files::find_resource(std::string_view path) const {
  // The whole list of endings is tried in the persistent folder first: "config.bytes" there wins
  // over an exact "config" among the shipped files.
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

int Files::open_regular_file(const fs::path& file, std::string& error, bool& absent) {
  absent = false;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is a plain file, so nothing can exist below it; that
    // counts as absent, while a permission error does not.
    absent = errno == ENOENT || errno == ENOTDIR;
    error = absent ? "does not exist" : std::string("cannot be opened: ") + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // The type is taken from the open descriptor, so it describes the very file that will be read,
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Files::FileRead Files::read_file_checked(const fs::path& file, uint64_t max_size) {
  FileRead result;
  const int fd = open_regular_file(file, result.error, result.absent);
  if (fd < 0) return result;
  // Closes the descriptor on each return below, including the error ones.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const auto too_large = [&] {
    result.error = "is larger than " + std::to_string(max_size >> 20) + " MB";
    return result;
  };
  struct stat st {};
  ::fstat(fd, &st);
  if (static_cast<uint64_t>(st.st_size) > max_size) return too_large();
  std::string text;
  // The spare byte lets the end of file show without growing the buffer: 100 bytes go into 101,
  // and the next read returns 0.
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  // The file may grow while it is read: read on to its end, never past the cap.
  for (;;) {
    if (done == text.size()) {
      if (text.size() > max_size) return too_large();
      // Doubling stops at max_size + 1. A buffer of that size that fills up proves the file is
      // over the cap, and the check above then refuses it.
      text.resize(static_cast<size_t>(std::min<uint64_t>(max_size + 1, text.size() * 2)));
    }
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    // A signal interrupted the read before any data arrived, so the same read is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = std::string("cannot be read: ") + std::strerror(errno);
      return result;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > max_size) return too_large();
  text.resize(done);
  result.text = std::move(text);
  return result;
}

std::optional<std::string> Files::read_file_text(const fs::path& file) { return read_file_checked(file).text; }

std::optional<std::vector<uint8_t>> Files::read_file_bytes(const fs::path& file) {
  auto text = read_file_checked(file).text;
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

}  // namespace engine
