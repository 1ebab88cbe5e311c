#pragma once
// Util file helpers: reading game data from the persistent folder (where downloaded
// updates land) before the shipped resources, and copying and emptying folders.
// Paths are checked by engine::Files: a relative path that leaves its folder is
// never read. Used by the configuration, level packages, definitions and the crest
// texture pool. Failures throw Util::FileError; the not-found answers documented
// below are values, not errors.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tovu::Util {

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bytes as text: a UTF-8 byte-order mark is dropped, a UTF-16 one selects that
// encoding and the text is turned into UTF-8.
std::string decode_text(std::span<const uint8_t> bytes);

// persistent/file_path as text, else the shipped text resource file_path with every
// ".json" removed; none when neither exists. force_resources skips the persistent copy.
std::optional<std::string> read_all_text(std::string_view file_path, bool force_resources = false);
// persistent/file_path + ".bytes", else the shipped byte resource file_path; throws
// FileError when neither exists.
std::vector<uint8_t> read_all_bytes(std::string_view file_path);
// Reads the file at a full path into the start of bytes and returns its length;
// throws FileError (and writes nothing) when the file does not fit.
size_t read_all_bytes(std::span<uint8_t> bytes, const std::filesystem::path& path);

// Replaces the file with text without ever leaving a half-written file: a temporary
// file beside it is written, flushed and synced, then renamed over it. Throws FileError.
void write_all_text_atomic(const std::filesystem::path& path, std::string_view text);

// Copies the source's files into dest (created if missing), never overwriting a file
// that is already there; with copySubDirs the same for every subfolder. Throws
// FileError when the source folder is missing.
void DirectoryCopy(const std::filesystem::path& sourceDirName, const std::filesystem::path& destDirName,
                   bool copySubDirs);
// Deletes every file and subfolder of DirName (nothing when it is missing), and the
// folder itself when delete_directory_itself is set.
void DirectoryContentsDelete(const std::filesystem::path& DirName, bool delete_directory_itself);

}  // namespace Tovu::Util
