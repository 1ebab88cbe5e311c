/*
 * Keeps bundles on disk and hands them out as checked in-memory objects. install stages the bytes,
 * reads them back for bundle_check and renames the result to the path from file_of; open reads
 * that path, checks again and builds a Bundle that owns the bytes. The folder is the only record
 * of what is cached, so cached_versions lists it on each call. loaded_ holds weak pointers:
 * callers own the bundles, and the cache can still release the live ones.
 */
#include "engine/bundle/bundle_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// O_EXCL makes an existing file an error instead of overwriting it. Success needs the fsync too,
// because install renames the file next and the final name must not point at unsynced data.
bool write_synced(const fs::path& path, std::span<const uint8_t> bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot create " + path.string();
    return false;
  }
  size_t done = 0;
  // write may take fewer bytes than asked, so done advances by what it reports.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      error = "cannot write " + path.string();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) error = "cannot sync " + path.string();
  return synced;
}

// Syncs the directory, since fsync on a file does not cover its name in the folder. A failure is
// ignored: the rename has already happened.
void sync_folder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::optional<std::vector<uint8_t>> read_file(const fs::path& path, uint64_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // n < 0 comes first so that the cast never sees a negative value. The limit is inclusive and
    // tested before appending, so out never grows past it.
    if (n < 0 || out.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

}  // namespace

BundleCache::BundleCache(fs::path root) : root_(std::move(root)) {}

fs::path BundleCache::file_of(const std::string& name, uint32_t version) const {
  return root_ / name / ("v" + std::to_string(version) + std::string(BUNDLE_EXTENSION));
}

std::vector<uint32_t> BundleCache::cached_versions(const std::string& name) const {
  std::vector<uint32_t> versions;
  if (!is_bundle_name(name)) return versions;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_ / name, ec)) {
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    const std::string file = entry.path().filename().string();
    if (file.size() < 2 || file[0] != 'v' || !file.ends_with(BUNDLE_EXTENSION)) continue;
    // For "v12.qbundle" this leaves 11 - 1 - 8 = 2 digits. The subtraction cannot wrap: a name
    // starting with v and ending with the extension has at least 9 characters.
    const std::string_view digits(file.data() + 1, file.size() - 1 - BUNDLE_EXTENSION.size());
    uint32_t v = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The whole text must parse: "12a" stops at the a and 4294967296 overflows uint32_t, so both
    // are skipped.
    if (err == std::errc() && end == digits.data() + digits.size() && !digits.empty()) versions.push_back(v);
  }
  std::sort(versions.begin(), versions.end());
  return versions;
}

bool BundleCache::is_cached(const std::string& name, uint32_t version) const {
  const auto v = cached_versions(name);
  return std::find(v.begin(), v.end(), version) != v.end();
}

bool BundleCache::install(const std::string& name, uint32_t version, std::span<const uint8_t> bytes,
                          const std::string& expected_sha256, std::string& error) {
  if (!is_bundle_name(name)) {
    error = "not a bundle name";
    return false;
  }
  if (bytes.size() > BundleLimits::MAX_DOWNLOAD_BYTES) {
    error = "larger than 256 MB";
    return false;
  }
  if (!expected_sha256.empty() && sha256_hex(bytes) != expected_sha256) {
    error = "the file does not match its digest";
    return false;
  }
  std::error_code ec;
  fs::create_directories(root_, ec);
  std::string pattern = (root_ / (std::string(TEMP_PREFIX) + "XXXXXX")).string();
  // mkdtemp writes the name it chose over the XXXXXX in pattern, so temp can only be built
  // afterwards.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder in " + root_.string();
    return false;
  }
  const fs::path temp(pattern);
  // This overwrites ec, so a message that uses ec must be built before the call.
  const auto cleanup = [&] { fs::remove_all(temp, ec); };
  const fs::path staged = temp / ("v" + std::to_string(version) + std::string(BUNDLE_EXTENSION));
  if (!write_synced(staged, bytes, error)) {
    cleanup();
    return false;
  }
  // The check runs on what reached the disk, not on the bytes in memory.
  const auto written = read_file(staged, BundleLimits::MAX_DOWNLOAD_BYTES);
  if (!written || !bundle_check(*written, error, name)) {
    if (!written) error = "cannot read back " + staged.string();
    cleanup();
    return false;
  }
  const fs::path target = file_of(name, version);
  fs::create_directories(target.parent_path(), ec);
  // Replaces an existing copy of this version in one step; until here the target file has not been
  // touched.
  fs::rename(staged, target, ec);
  if (ec) {
    error = "cannot move the bundle into place: " + ec.message();
    cleanup();
    return false;
  }
  sync_folder(target.parent_path());
  cleanup();
  return true;
}

std::shared_ptr<Bundle> BundleCache::open(const std::string& name, uint32_t version, std::string& error) {
  if (!is_bundle_name(name)) {
    error = "not a bundle name";
    return nullptr;
  }
  const fs::path file = file_of(name, version);
  std::error_code ec;
  // symlink_status does not follow links, so a link at this path counts as not cached.
  if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
    error = "not cached";
    return nullptr;
  }
  auto bytes = read_file(file, BundleLimits::MAX_DOWNLOAD_BYTES);
  std::optional<BundleIndex> index;
  if (bytes) index = bundle_check(*bytes, error, name);
  if (!index) {
    if (!bytes) error = "cannot read the cached file";
    Log::error("[bundle-cache] " + name + " v" + std::to_string(version) + " is broken (" + error + "); deleted");
    fs::remove(file, ec);
    return nullptr;
  }
  auto bundle = std::make_shared<Bundle>(std::move(*index), version, std::move(*bytes));
  // Drops entries whose bundle has died, so the list does not grow with every open.
  std::erase_if(loaded_, [](const auto& w) { return w.expired(); });
  loaded_.push_back(bundle);
  return bundle;
}

void BundleCache::release(const std::shared_ptr<Bundle>& bundle) {
  if (!bundle) return;
  // Frees the archive for every holder of this bundle, not just the caller; their later reads find
  // nothing.
  bundle->release();
  std::erase_if(loaded_, [&](const auto& w) { return w.expired() || w.lock() == bundle; });
}

void BundleCache::release_all() {
  for (auto& w : loaded_) {
    if (auto b = w.lock()) b->release();
  }
  loaded_.clear();
}

size_t BundleCache::loaded_count() const {
  return static_cast<size_t>(std::count_if(loaded_.begin(), loaded_.end(), [](const auto& w) {
    // A live bundle may have been released directly, without the cache, so loaded() is asked as
    // well.
    const auto b = w.lock();
    return b && b->loaded();
  }));
}

void BundleCache::remove(const std::string& name) {
  if (!is_bundle_name(name)) return;
  std::error_code ec;
  // Only disk files go; bundles already open keep their bytes in memory.
  fs::remove_all(root_ / name, ec);
}

void BundleCache::clear() {
  release_all();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) fs::remove_all(entry.path(), ec);
}

int BundleCache::remove_leftovers() {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    if (!entry.path().filename().string().starts_with(TEMP_PREFIX)) continue;
    fs::remove_all(entry.path(), ec);
    ++removed;
  }
  return removed;
}

}  // namespace engine
