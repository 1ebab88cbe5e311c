/*
 * Converts between text, Base64, gzip and zip, both in memory and from files. Packed text is
 * decoded as a chain, from Base64 to bytes, through gunzip and then decode_text. The zip readers
 * go through libzip and share read_entry, while zip_create writes the format by hand on top of
 * zlib. Broken archives and streams raise ArchiveError, whereas an entry that is not found gives
 * an empty result. Both read_entry and gunzip fill the same static buffer, so they must not run at
 * the same time.
 */
#include "core/util_archive.h"

#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/util_files.h"
#include "engine/core/files.h"

namespace Tovu::Util {
namespace {

namespace fs = std::filesystem;

// The one copy buffer of archive reads; reads never overlap (main thread only).
std::array<uint8_t, 4096> buffer;

// Server answers and packages are small; a stream inflating past this is refused.
constexpr size_t MAX_INFLATED_BYTES = size_t{256} << 20;

// The position of a character is its 6-bit value; base64_value is the inverse.
constexpr char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63, for example 26 for 'a' and 52 for '0', and -1 for anything else. That includes
// '=' and white space, so from_base64 has to deal with padding before it asks.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The archives here are opened for reading only, so discarding loses nothing and, unlike
// zip_close, leaves no error to handle.
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The 0 passed to zip_source_buffer_create leaves the bytes with the caller: they must stay alive
// and unchanged for as long as the returned handle is used.
ZipPtr open_zip_in_memory(std::span<const uint8_t> archive) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    throw ArchiveError("cannot read zip data");
  }
  zip_t* z = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!z) {
    // libzip takes over the source only when the open succeeds, so after a failure it is freed
    // here.
    zip_source_free(source);
    // The message is copied first, because zip_error_fini releases the text it points to.
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ArchiveError("not a zip archive: " + why);
  }
  zip_error_fini(&error);
  return ZipPtr(z);
}

// A trailing separator of either kind marks a folder; an empty name does not count as one.
bool is_folder_entry(const char* name) {
  const std::string_view n(name);
  return !n.empty() && (n.back() == '/' || n.back() == '\\');
}

// Counts the bytes that really come out, so an entry that declares a false size still stops at
// max_bytes.
std::vector<uint8_t> read_entry(zip_t* z, zip_uint64_t index, size_t max_bytes = MAX_INFLATED_BYTES) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(z, index, 0));
  if (!file) throw ArchiveError(std::string("cannot open zip entry: ") + zip_strerror(z));
  std::vector<uint8_t> out;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
    if (got < 0) throw ArchiveError(std::string("cannot read zip entry: ") + zip_file_strerror(file.get()));
    if (got == 0) break;
    // Tested before the insert, so the result never grows past the limit.
    if (out.size() + static_cast<size_t>(got) > max_bytes) throw ArchiveError("zip entry too large");
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  return out;
}

// Refuses absolute names, drive prefixes such as "C:" and any part that is exactly "..". So
// "a/../b" fails, while "a..b/c" passes.
bool safe_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // After a trailing separator start equals the size; substr still accepts that and gives an empty
  // last part.
  while (start <= name.size()) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string to_base64(std::span<const uint8_t> bytes) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes form one 24-bit number, read out from the top as four 6-bit digits. The bytes
    // 77, 97, 110 become "TWFu".
    const uint32_t n = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += BASE64_DIGITS[(n >> s) & 63];
  }
  if (i < bytes.size()) {
    // One or two bytes are left over, and the missing low bits count as zero. One byte ends in
    // "==", two bytes in a single '='.
    const bool two = i + 1 < bytes.size();
    const uint32_t n = uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += BASE64_DIGITS[(n >> 18) & 63];
    out += BASE64_DIGITS[(n >> 12) & 63];
    out += two ? BASE64_DIGITS[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<uint8_t> from_base64(std::string_view text) {
  // Empty text passes and gives no bytes. Text without its padding usually stops here, and line
  // breaks inside the text fail later as non-digits.
  if (text.size() % 4 != 0) throw ArchiveError("Base64 text length is not a multiple of 4");
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is recognised in the last group only. "TQ==" gives pad 2 and one byte, "TWE=" gives
    // pad 1 and two bytes. In "TQ=A" the '=' is not padding, so it is refused as a non-digit.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    int v[4];
    for (int k = 0; k < 4 - pad; ++k) {
      v[k] = base64_value(text[i + static_cast<size_t>(k)]);
      if (v[k] < 0) throw ArchiveError("not Base64 text");
    }
    for (int k = 4 - pad; k < 4; ++k) v[k] = 0;
    const uint32_t n = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(n));
  }
  return out;
}

std::vector<uint8_t> text_to_gzip(std::string_view txt) {
  z_stream zs{};
  // 15 window bits + 16: write a gzip header and trailer.
  if (deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw ArchiveError("cannot start gzip compression");
  }
  std::vector<uint8_t> out;
  std::array<uint8_t, 512> chunk;
  // zlib declares the input pointer without const but does not write through it.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(txt.data()));
  zs.avail_in = static_cast<uInt>(txt.size());
  int rc;
  // All input is offered at once, and Z_FINISH is repeated with a fresh 512-byte chunk until
  // deflate reports Z_STREAM_END. The last chunk is usually only partly filled, hence the
  // subtraction of avail_out.
  do {
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = deflate(&zs, Z_FINISH);
    out.insert(out.end(), chunk.begin(), chunk.begin() + (chunk.size() - zs.avail_out));
  } while (rc == Z_OK || rc == Z_BUF_ERROR);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw ArchiveError("gzip compression failed");
  return out;
}

std::vector<uint8_t> gunzip(std::span<const uint8_t> gzipped_data) { return gunzip(gzipped_data, MAX_INFLATED_BYTES); }

std::vector<uint8_t> gunzip(std::span<const uint8_t> gzipped_data, size_t max_bytes) {
  z_stream zs{};
  // 15 + 16: accept only a gzip wrapper.
  if (inflateInit2(&zs, 15 + 16) != Z_OK) throw ArchiveError("cannot start gzip decompression");
  zs.next_in = const_cast<Bytef*>(gzipped_data.data());
  zs.avail_in = static_cast<uInt>(gzipped_data.size());
  std::vector<uint8_t> out;
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + (buffer.size() - zs.avail_out));
    // Tested after the insert, so out can pass the limit by at most one buffer before the data is
    // refused. Setting rc and leaving the loop, instead of throwing, lets inflateEnd run first.
    if (out.size() > max_bytes) {
      rc = Z_MEM_ERROR;
      break;
    }
    // With input used up and room left in the buffer, inflate has nothing more to give, so the
    // stream was cut short. A full buffer proves nothing, as more output may be pending, and takes
    // another pass.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_DATA_ERROR;  // input ended inside the stream
    }
  }
  inflateEnd(&zs);
  // Empty input also ends here, because inflate cannot reach the end of a stream without data.
  // Bytes that follow a finished stream are not looked at.
  if (rc != Z_STREAM_END) throw ArchiveError("data is not a complete gzip stream");
  return out;
}

std::string text_from_gzipped_data(std::span<const uint8_t> gzipped_data) { return decode_text(gunzip(gzipped_data)); }

std::string text_from_gzipped_data_as_base64(std::string_view str_as_gzipped_data_as_base64) {
  return text_from_gzipped_data(from_base64(str_as_gzipped_data_as_base64));
}

std::string text_from_gzipped_data_as_base64(std::string_view str_as_gzipped_data_as_base64, size_t max_bytes) {
  return decode_text(gunzip(from_base64(str_as_gzipped_data_as_base64), max_bytes));
}

std::string read_all_text_from_gzip(std::string_view zip_path) {
  return text_from_gzipped_data(read_all_bytes(zip_path));
}

std::optional<std::vector<uint8_t>> zip_entry_bytes(std::span<const uint8_t> archive, std::string_view filename) {
  return zip_entry_bytes(archive, filename, MAX_INFLATED_BYTES);
}

std::optional<std::vector<uint8_t>> zip_entry_bytes(std::span<const uint8_t> archive, std::string_view filename,
                                                    size_t max_bytes) {
  ZipPtr z = open_zip_in_memory(archive);
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  // The first entry with exactly this name wins, upper and lower case being distinct. Entries
  // whose name cannot be read are passed over and do not fail the search.
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    if (is_folder_entry(st.name) || filename != st.name) continue;
    // The declared size is refused before anything is inflated; the read checks again.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes) {
      throw ArchiveError("zip entry " + std::string(filename) + " is larger than " + std::to_string(max_bytes) +
                         " bytes");
    }
    return read_entry(z.get(), static_cast<zip_uint64_t>(i), max_bytes);
  }
  return std::nullopt;
}

namespace {

// Zip numbers are little-endian; writing byte by byte makes that independent of the host. 0x0403
// goes out as 03, then 04.
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

std::vector<uint8_t> raw_deflate(std::span<const uint8_t> data) {
  z_stream zs{};
  // Negative window bits leave out zlib's own header and trailer, since a zip entry holds bare
  // deflate data.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw ArchiveError("cannot start deflate");
  }
  // deflateBound gives the largest possible result, so a single Z_FINISH call has room to complete
  // the stream.
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw ArchiveError("cannot deflate zip entry");
  return out;
}

}  // namespace

// Each entry adds a local header and its data to out, and a matching central header to directory.
// The directory can only follow the last entry, so it is collected separately and appended at the
// end.
std::vector<uint8_t> zip_create(std::span<const ZipEntryData> entries) {
  // 1980-01-01 00:00:00, the earliest DOS time: the bytes depend on the contents only.
  constexpr uint32_t DOS_TIME = 0;
  // Years since 1980 start at bit 9, the month at bit 5, and the day takes the low five bits,
  // which makes 33.
  constexpr uint32_t DOS_DATE = (0 << 9) | (1 << 5) | 1;
  std::vector<uint8_t> out;
  std::vector<uint8_t> directory;
  for (const ZipEntryData& e : entries) {
    // The name length is a 16-bit field. Names that extract_zip would refuse are not written
    // either.
    if (e.name.empty() || e.name.size() > 0xFFFF || !safe_entry_name(e.name)) {
      throw ArchiveError("bad zip entry name: " + e.name);
    }
    // Sizes and offsets are 32-bit fields, and no zip64 records are written to hold larger ones.
    if (e.data.size() >= 0xFFFFFFFFu || out.size() >= 0xFFFFFFFFu) throw ArchiveError("zip archive too large");
    const auto crc = static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size())));
    std::vector<uint8_t> packed = raw_deflate(e.data);
    uint16_t method = 8;
    // Data that does not shrink is stored unpacked as method 0. An empty entry takes this way too,
    // because even an empty deflate stream has some bytes.
    if (packed.size() >= e.data.size()) {
      packed = e.data;
      method = 0;
    }
    // Taken before the local header is appended, because the central header must point at the
    // start of it.
    const auto offset = static_cast<uint32_t>(out.size());
    // Both headers share their middle fields in the same order, so one lambda writes either.
    // Without the name, the local one is 30 bytes and the central one 46.
    auto header = [&](std::vector<uint8_t>& to, bool central) {
      put_u32(to, central ? 0x02014b50 : 0x04034b50);
      if (central) put_u16(to, 20);  // made by: MS-DOS, 2.0
      put_u16(to, 20);               // needed: 2.0
      put_u16(to, 0);
      put_u16(to, method);
      put_u16(to, DOS_TIME);
      put_u16(to, DOS_DATE);
      put_u32(to, crc);
      put_u32(to, static_cast<uint32_t>(packed.size()));
      put_u32(to, static_cast<uint32_t>(e.data.size()));
      put_u16(to, static_cast<uint32_t>(e.name.size()));
      put_u16(to, 0);
      if (central) {
        put_u16(to, 0);
        put_u16(to, 0);
        put_u16(to, 0);
        put_u32(to, 0);
        put_u32(to, offset);
      }
      to.insert(to.end(), e.name.begin(), e.name.end());
    };
    header(out, false);
    out.insert(out.end(), packed.begin(), packed.end());
    header(directory, true);
  }
  // The end record holds the entry count in 16 bits.
  if (entries.size() > 0xFFFF) throw ArchiveError("too many zip entries");
  const auto directory_offset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  // The end record: two disk numbers, the entry count for this disk and for the whole archive, the
  // size and offset of the directory, and an empty comment.
  put_u32(out, 0x06054b50);
  put_u16(out, 0);
  put_u16(out, 0);
  put_u16(out, static_cast<uint32_t>(entries.size()));
  put_u16(out, static_cast<uint32_t>(entries.size()));
  put_u32(out, static_cast<uint32_t>(directory.size()));
  put_u32(out, directory_offset);
  put_u16(out, 0);
  return out;
}

std::vector<ZipFileEntry> zip_file_entries(std::span<const uint8_t> archive) {
  ZipPtr z = open_zip_in_memory(archive);
  std::vector<ZipFileEntry> entries;
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    // Folders are left out, so the list can be shorter than the archive's own count. An entry that
    // cannot be inflated throws, and no partial list is returned.
    if (is_folder_entry(st.name)) continue;
    entries.push_back({st.name, read_entry(z.get(), static_cast<zip_uint64_t>(i))});
  }
  return entries;
}

std::string read_all_text_from_zip(std::string_view zip_path, std::string_view filename) {
  const auto bytes = zip_entry_bytes(read_all_bytes(zip_path), filename);
  // An absent entry and an empty one both give empty text; read_all_binary_from_zip tells them
  // apart.
  return bytes ? decode_text(*bytes) : std::string();
}

std::optional<std::vector<uint8_t>> read_all_binary_from_zip(std::string_view zip_path, std::string_view filename) {
  return zip_entry_bytes(read_all_bytes(zip_path), filename);
}

void extract_zip(const std::string& zip_path, const std::string& extract_path) {
  // A folder, FIFO or device under the archive's name is refused before libzip opens it.
  std::string why;
  bool absent = false;
  if (const int fd = engine::Files::open_regular_file(zip_path, why, absent); fd >= 0) {
    ::close(fd);
  } else {
    throw ArchiveError("cannot open zip archive: " + zip_path + " " + why);
  }
  int error = 0;
  ZipPtr z(zip_open(zip_path.c_str(), ZIP_RDONLY, &error));
  if (!z) throw ArchiveError("cannot open zip archive: " + zip_path);
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  std::vector<std::pair<zip_uint64_t, std::string>> entries;
  // All names are checked in this first pass, so a bad one stops the extraction before any folder
  // or file is created.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name || !safe_entry_name(name)) {
      throw ArchiveError("zip entry name leaves the target folder: " + std::string(name ? name : "?"));
    }
    entries.emplace_back(static_cast<zip_uint64_t>(i), name);
  }
  const fs::path root(extract_path);
  for (const auto& [index, name] : entries) {
    const fs::path target = root / fs::path(name).relative_path();
    if (is_folder_entry(name.c_str())) {
      fs::create_directories(target);
      continue;
    }
    // An archive need not list its folders, or list them before their files, so the parents are
    // created for each file.
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    // The file receives the result of decode_text, not the raw bytes of the entry.
    const std::string text = decode_text(read_entry(z.get(), index));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open shows up here as well, since writing to an unopened stream also sets its error
    // state.
    if (!out) throw ArchiveError("cannot write " + target.string());
  }
}

}  // namespace Tovu::Util
