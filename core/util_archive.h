#pragma once
// Util archive helpers: gzip text (save data and server answers travel this way,
// often in Base64) and reading single entries out of zip archives (level packages)
// held wholly in memory. Failures (data that is not gzip, zip or Base64) throw
// Util::ArchiveError; a missing zip entry is an answer, not an error.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tovu::Util {

struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Standard Base64 with padding (RFC 4648).
std::string to_base64(std::span<const uint8_t> bytes);
std::vector<uint8_t> from_base64(std::string_view text);

// One gzip stream (deflate level 6) of the UTF-8 text.
std::vector<uint8_t> text_to_gzip(std::string_view txt);
std::vector<uint8_t> gunzip(std::span<const uint8_t> gzipped_data);
// The same, refusing a stream that inflates past max_bytes.
std::vector<uint8_t> gunzip(std::span<const uint8_t> gzipped_data, size_t max_bytes);
std::string text_from_gzipped_data(std::span<const uint8_t> gzipped_data);
std::string text_from_gzipped_data_as_base64(std::string_view str_as_gzipped_data_as_base64);
std::string text_from_gzipped_data_as_base64(std::string_view str_as_gzipped_data_as_base64, size_t max_bytes);
// read_all_bytes(zip_path), then text_from_gzipped_data.
std::string read_all_text_from_gzip(std::string_view zip_path);

// The first file entry named exactly filename of the archive read_all_bytes(zip_path)
// gives (so a downloaded "<zip_path>.bytes" wins): its text, empty when absent.
std::string read_all_text_from_zip(std::string_view zip_path, std::string_view filename);
// The same as bytes; none when absent.
std::optional<std::vector<uint8_t>> read_all_binary_from_zip(std::string_view zip_path, std::string_view filename);
// The same over archive bytes already in memory.
std::optional<std::vector<uint8_t>> zip_entry_bytes(std::span<const uint8_t> archive, std::string_view filename);
// The same, refusing (ArchiveError) an entry larger than max_bytes before inflating it.
std::optional<std::vector<uint8_t>> zip_entry_bytes(std::span<const uint8_t> archive, std::string_view filename,
                                                    size_t max_bytes);

struct ZipEntryData {
  std::string name;
  std::vector<uint8_t> data;
};
// A zip archive of the entries in the given order, each deflated (or stored when that
// is smaller), all dated 1980-01-01 00:00 with no extra fields: the same entries always
// give the same bytes. Names must be relative without ".." parts.
std::vector<uint8_t> zip_create(std::span<const ZipEntryData> entries);

struct ZipFileEntry {
  std::string name;
  std::vector<uint8_t> bytes;
};
// Every file entry of the archive (folders skipped), in archive order.
std::vector<ZipFileEntry> zip_file_entries(std::span<const uint8_t> archive);

// Writes every entry of the archive at the full path zip_path as UTF-8 text below
// extract_path. Entries with absolute names or ".." parts are refused before anything
// is written.
void extract_zip(const std::string& zip_path, const std::string& extract_path);

}  // namespace Tovu::Util
