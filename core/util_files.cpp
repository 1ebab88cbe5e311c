/*
 * Reads text and bytes from the persistent folder or the shipped resources, replaces text files in
 * one step, and copies or empties folders. Both readers by name look in the persistent folder
 * first and fall back to the shipped resource, but they differ in how they form the names and in
 * how they report a missing file. Text then passes through decode_text, which picks the decoding
 * by the byte order mark.
 */
#include "core/util_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/utf8.h"

namespace Tovu::Util {
namespace {

namespace fs = std::filesystem;

using engine::append_utf8;

std::string utf16_to_utf8(std::span<const uint8_t> bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> uint32_t {
    return big_endian ? (uint32_t{bytes[i]} << 8 | bytes[i + 1]) : (uint32_t{bytes[i + 1]} << 8 | bytes[i]);
  };
  // Steps by whole 16-bit units; a single byte left over at the end is not decoded.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t cp = unit(i);
    // The check on i + 3 makes sure both bytes of the second unit exist. A high surrogate in the
    // last unit therefore drops to the branch below and becomes U+FFFD.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins the two halves of a pair: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in
        // hex. The extra step of i then skips the low half.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Only the lone high half is replaced; i stays put, so the next unit is decoded on its
        // own.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    append_utf8(out, cp);
  }
  return out;
}

fs::path checked_persistent(std::string_view rel) {
  const auto p = engine::Engine::current().files().persistent_path(rel);
  if (!p) throw FileError("path leaves the persistent folder: " + std::string(rel));
  return *p;
}

bool is_file(const fs::path& p) {
  // The error_code form answers false for a missing or unreachable path instead of throwing, which
  // lets callers fall back.
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::vector<uint8_t> read_file(const fs::path& p) {
  auto bytes = engine::Files::read_file_bytes(p);
  if (!bytes) throw FileError("cannot read file: " + p.string());
  return std::move(*bytes);
}

}  // namespace

std::string decode_text(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
  }
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return utf16_to_utf8(bytes.subspan(2), false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return utf16_to_utf8(bytes.subspan(2), true);
  // Without a mark the bytes are taken as they are, with no check that they are valid UTF-8.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> read_all_text(std::string_view file_path, bool force_resources) {
  const engine::Files& files = engine::Engine::current().files();
  if (!force_resources) {
    // A path that persistent_path refuses is no error here and goes on to the resource lookup,
    // unlike in read_all_bytes. Once the file exists, though, a failed read throws and does not
    // fall back.
    if (const auto p = files.persistent_path(file_path); p && is_file(*p)) return decode_text(read_file(*p));
  }
  std::string resource(file_path);
  // Takes ".json" out wherever it stands, not just at the end: "data/levels.json" is looked up as
  // "data/levels". The persistent lookup above uses the name unchanged.
  for (size_t at; (at = resource.find(".json")) != std::string::npos;) resource.erase(at, 5);
  const auto found = files.find_shipped_resource(resource);
  if (!found) return std::nullopt;
  return decode_text(read_file(*found));
}

std::vector<uint8_t> read_all_bytes(std::string_view file_path) {
  fs::path downloaded = checked_persistent(file_path);
  // Appends to the file name without a separator, so "a.zip" is sought as "a.zip.bytes". A
  // persistent file named plainly "a.zip" is not considered.
  downloaded += ".bytes";
  if (is_file(downloaded)) return read_file(downloaded);
  if (const auto found = engine::Engine::current().files().find_shipped_resource(file_path)) return read_file(*found);
  throw FileError("no such file or resource: " + std::string(file_path));
}

size_t read_all_bytes(std::span<uint8_t> bytes, const fs::path& path) {
  // Only a regular file, and never more than the buffer holds (a device has no end).
  const auto read = engine::Files::read_file_checked(path, bytes.size());
  if (!read.text) {
    // Tells the too-large case apart by the start of the error text, so this must stay in step
    // with the wording read_file_checked uses.
    if (read.error.starts_with("is larger than")) {
      throw FileError("file does not fit a buffer of " + std::to_string(bytes.size()) + " bytes: " + path.string());
    }
    throw FileError("cannot read file: " + path.string() + " " + read.error);
  }
  // The size limit passed to the read keeps this copy inside the buffer. Bytes beyond the returned
  // count keep their old values.
  std::copy(read.text->begin(), read.text->end(), bytes.begin());
  return read.text->size();
}

void write_all_text_atomic(const fs::path& path, std::string_view text) {
  // The temporary file sits beside the target, so the rename stays within one folder and readers
  // see either the old text or the new. O_TRUNC clears what an interrupted run left in it.
  fs::path temp = path;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw FileError("cannot write " + temp.string() + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write has stored nothing and is repeated; a short write moves done forward
    // and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is saved first because close and unlink may overwrite errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      throw FileError("cannot write " + temp.string() + ": " + why);
    }
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so the final name does not come to stand for text still
  // waiting to be written. Close runs even when the flush failed, so the descriptor is not leaked.
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    ::unlink(temp.c_str());
    throw FileError("cannot flush " + temp.string());
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    throw FileError("cannot replace " + path.string() + ": " + why);
  }
}

void DirectoryCopy(const fs::path& sourceDirName, const fs::path& destDirName, bool copySubDirs) {
  std::error_code ec;
  if (!fs::is_directory(sourceDirName, ec)) {
    throw FileError("source folder does not exist or could not be found: " + sourceDirName.string());
  }
  // From here on failures surface as std::filesystem::filesystem_error, not FileError.
  fs::create_directories(destDirName);
  for (const auto& entry : fs::directory_iterator(sourceDirName)) {
    const fs::path target = destDirName / entry.path().filename();
    if (entry.is_regular_file()) {
      // A file already at the target is kept, so a repeated copy adds only what is absent.
      if (!fs::exists(target)) fs::copy_file(entry.path(), target);
    } else if (entry.is_directory() && copySubDirs) {
      DirectoryCopy(entry.path(), target, true);
    }
  }
}

void DirectoryContentsDelete(const fs::path& DirName, bool delete_directory_itself) {
  std::error_code ec;
  if (!fs::is_directory(DirName, ec)) return;
  // Removes subfolders with their contents; the plain remove below relies on this, since it works
  // only on an empty folder.
  for (const auto& entry : fs::directory_iterator(DirName)) fs::remove_all(entry.path());
  if (delete_directory_itself) fs::remove(DirName);
}

}  // namespace Tovu::Util
