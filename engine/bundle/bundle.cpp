/*
 * Packs named files into a zip archive held in memory, checks such archives against their JSON
 * index, and reads single files back out. The index lists the path, size and SHA-256 of each file;
 * bundle_pack writes it as the first entry, and bundle_check accepts an archive only if its
 * entries and that list match one to one. Both sides apply the same name and path rules. Checking
 * and reading report failure through an empty optional, packing through exceptions. A Bundle keeps
 * the compressed bytes and inflates an entry on each read until release() drops them.
 */
#include "engine/bundle/bundle.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

namespace engine {

namespace {

// Closes without writing anything back, which suits handles opened for reading.
struct ZipDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct DigestFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The archive bytes are borrowed, not copied, so they must outlive the returned handle. On failure
// the handle is null and error says why.
ZipPtr open_in_memory(std::span<const uint8_t> archive, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &ze);
  if (!source) {
    zip_error_fini(&ze);
    error = "cannot read the archive";
    return nullptr;
  }
  // On success the zip handle owns source; on failure it still belongs to this function, which
  // frees it below.
  zip_t* z = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
  if (!z) {
    zip_source_free(source);
    error = std::string("not a zip archive: ") + zip_error_strerror(&ze);
  }
  zip_error_fini(&ze);
  return ZipPtr(z);
}

// Lower case matters, because the result is compared as text with digests that is_hex_digest
// accepted.
std::string to_hex(const unsigned char* digest, unsigned int n) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += DIGITS[digest[i] >> 4];
    out += DIGITS[digest[i] & 15];
  }
  return out;
}

bool is_hex_digest(std::string_view s) {
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Inflates entry i, at most limit bytes, passing each piece to sink; false (and why)
// on a read error or when it grows past limit.
template <class Sink>
bool inflate_entry(zip_t* z, zip_uint64_t i, uint64_t limit, Sink&& sink, std::string& error) {
  std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(z, i, 0));
  if (!file) {
    error = std::string("cannot open an entry: ") + zip_strerror(z);
    return false;
  }
  std::array<uint8_t, 64 * 1024> buffer;
  uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
    if (got < 0) {
      error = std::string("cannot read an entry: ") + zip_file_strerror(file.get());
      return false;
    }
    if (got == 0) return true;
    total += static_cast<uint64_t>(got);
    // Tested before sink sees the piece, so sink never receives more than limit bytes in total. An
    // entry of exactly limit bytes passes; a shorter one also returns true, so callers compare the
    // length themselves.
    if (total > limit) {
      error = "an entry is larger than it says";
      return false;
    }
    sink(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got)));
  }
}

// A link or other non-regular entry, as the archive's Unix attributes say.
bool is_special_entry(zip_t* z, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // Attributes that cannot be read count as special, so the entry is refused.
  if (zip_file_get_external_attributes(z, i, 0, &opsys, &attributes) != 0) return true;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // The Unix mode sits in the upper 16 bits. A symlink (0120777) is refused, and so is a bare 0644
  // without a file type; a mode of 0 means none was recorded and passes.
  const mode_t mode = static_cast<mode_t>(attributes >> 16);
  return mode != 0 && !S_ISREG(mode);
}

}  // namespace

bool is_bundle_name(std::string_view name) {
  // Refusing a leading dot rules out "." and ".." as well as hidden names; dots further in are
  // allowed, as in "level.1".
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

bool is_bundle_entry_path(std::string_view path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/') return false;
  for (char c : path) {
    // The cast keeps bytes of 0x80 and above, as in UTF-8 names, from turning negative where char
    // is signed and being taken for control characters.
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ':') return false;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('/', start);
    const std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Checks one part between slashes at a time: "img/a.png" passes, while "a//b", "../a" and
    // "img/" fail. The last has an empty final part, so directory entries are refused too.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string sha256_hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
  return to_hex(digest, n);
}

// Stops at the first problem and puts the reason in error. It looks at the index text alone;
// bundle_check compares the result with the archive.
std::optional<BundleIndex> bundle_read_index(std::string_view text, std::string& error) {
  const auto fail = [&](std::string why) -> std::optional<BundleIndex> {
    error = "bad index: " + std::move(why);
    return std::nullopt;
  };
  // The final false turns parse exceptions off, so bad text yields a discarded value instead.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  BundleIndex index;
  if (!j.contains("name") || !j["name"].is_string()) return fail("no name");
  index.name = j["name"].get<std::string>();
  if (!is_bundle_name(index.name)) return fail("the name is not a bundle name");
  if (!j.contains("format") || !j["format"].is_number_integer() || j["format"].get<int64_t>() != BUNDLE_FORMAT) {
    return fail("not format 1");
  }
  if (!j.contains("files") || !j["files"].is_array()) return fail("no files");
  if (j["files"].size() > BundleLimits::MAX_ENTRIES) return fail("more than 10000 files");
  std::set<std::string, std::less<>> seen;
  uint64_t total = 0;
  for (const auto& f : j["files"]) {
    // The unsigned test refuses negative and fractional sizes before they are converted to
    // uint64_t.
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("size") ||
        !f["size"].is_number_unsigned() || !f.contains("sha256") || !f["sha256"].is_string()) {
      return fail("a file needs path, size and sha256");
    }
    BundleFile file{f["path"].get<std::string>(), f["size"].get<uint64_t>(), f["sha256"].get<std::string>()};
    // The index cannot list itself, as it would have to contain its own digest.
    if (!is_bundle_entry_path(file.path) || file.path == BUNDLE_INDEX_NAME) {
      return fail("unsafe file path \"" + file.path.substr(0, 80) + "\"");
    }
    if (!is_hex_digest(file.sha256)) return fail("the digest of " + file.path + " is not lower-case hex SHA-256");
    if (!seen.insert(file.path).second) return fail("duplicate file " + file.path);
    // Each size is tested alone before it is added, so total cannot wrap around on a huge value
    // and slip under the limit.
    if (file.size > BundleLimits::MAX_UNPACKED_BYTES || (total += file.size) > BundleLimits::MAX_UNPACKED_BYTES) {
      return fail("more than 512 MB unpacked");
    }
    index.files.push_back(std::move(file));
  }
  return index;
}

// Works from cheap to costly: entry names and attributes, then the index, then the counts, then
// the size and digest of each file. An empty expected_name accepts any bundle name.
std::optional<BundleIndex> bundle_check(std::span<const uint8_t> archive, std::string& error,
                                        std::string_view expected_name) {
  ZipPtr z = open_in_memory(archive, error);
  if (!z) return std::nullopt;
  const zip_int64_t count = zip_get_num_entries(z.get(), 0);
  // One more than the file limit, because bundle.json is an entry too.
  if (count < 0 || static_cast<uint64_t>(count) > BundleLimits::MAX_ENTRIES + 1) {
    error = "more than 10000 entries";
    return std::nullopt;
  }
  // Names first: nothing is inflated before every name is known to be safe.
  std::set<std::string, std::less<>> names;
  std::optional<zip_uint64_t> index_at;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
      error = "an entry without a name or size";
      return std::nullopt;
    }
    const std::string name = st.name;
    if (!is_bundle_entry_path(name)) {
      error = "unsafe entry name \"" + name.substr(0, 80) + "\"";
      return std::nullopt;
    }
    // Unique names are needed both for the count comparison below and for looking entries up by
    // name.
    if (!names.insert(name).second) {
      error = "duplicate entry " + name;
      return std::nullopt;
    }
    if (is_special_entry(z.get(), i)) {
      error = "entry " + name + " is a link or special file";
      return std::nullopt;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      error = "entry " + name + " is encrypted";
      return std::nullopt;
    }
    if (name == BUNDLE_INDEX_NAME) index_at = i;
  }
  if (!index_at) {
    error = "no bundle.json";
    return std::nullopt;
  }
  std::string index_text;
  // The limit applies to the inflated bytes, so a small entry that expands hugely is cut off
  // early.
  if (!inflate_entry(
          z.get(), *index_at, BundleLimits::MAX_INDEX_BYTES,
          [&](std::span<const uint8_t> piece) { index_text.append(piece.begin(), piece.end()); }, error)) {
    error = "bundle.json: " + error;
    return std::nullopt;
  }
  auto index = bundle_read_index(index_text, error);
  if (!index) return std::nullopt;
  if (!expected_name.empty() && index->name != expected_name) {
    error = "the index names bundle \"" + index->name + "\", not \"" + std::string(expected_name) + "\"";
    return std::nullopt;
  }
  // Neither side holds duplicates, so equal counts plus every listed file being found below mean
  // that no unlisted entry remains. Three files in the index need four names, bundle.json
  // included.
  if (index->files.size() + 1 != names.size()) {
    error = "the archive holds " + std::to_string(names.size() - 1) + " files, the index lists " +
            std::to_string(index->files.size());
    return std::nullopt;
  }
  std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
  for (const BundleFile& f : index->files) {
    const zip_int64_t i = zip_name_locate(z.get(), f.path.c_str(), ZIP_FL_ENC_RAW);
    if (i < 0 || !names.contains(f.path)) {
      error = "the archive lacks " + f.path;
      return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st);
    // Compares the size the archive declares before inflating; the bytes really produced are
    // counted separately below.
    if (st.size != f.size) {
      error = f.path + " is " + std::to_string(st.size) + " bytes, the index says " + std::to_string(f.size);
      return std::nullopt;
    }
    // Starts a new digest in the shared context, so nothing carries over from the previous file.
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    uint64_t got = 0;
    if (!inflate_entry(
            z.get(), static_cast<zip_uint64_t>(i), f.size,
            [&](std::span<const uint8_t> piece) {
              got += piece.size();
              EVP_DigestUpdate(ctx.get(), piece.data(), piece.size());
            },
            error)) {
      error = f.path + ": " + error;
      return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &n);
    // Catches an entry that ends early, which inflate_entry does not report as an error.
    if (got != f.size || to_hex(digest, n) != f.sha256) {
      error = f.path + " does not match its digest";
      return std::nullopt;
    }
  }
  return index;
}

// Takes files by value because it sorts them. Throws invalid_argument for bad names, paths, counts
// or duplicates, and runtime_error when the archive cannot be built.
std::vector<uint8_t> bundle_pack(const std::string& name, std::vector<BundleSource> files) {
  if (!is_bundle_name(name)) throw std::invalid_argument("not a bundle name: " + name);
  if (files.size() > BundleLimits::MAX_ENTRIES) throw std::invalid_argument("more than 10000 files");
  // Makes the output independent of the caller's order and puts equal paths side by side, so the
  // duplicate test need only look at the previous file.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  // The ordered variant keeps keys as inserted, so name and format come before the file list.
  nlohmann::ordered_json index = {
      {"name", name}, {"format", BUNDLE_FORMAT}, {"files", nlohmann::ordered_json::array()}};
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    if (!is_bundle_entry_path(f.path) || f.path == BUNDLE_INDEX_NAME) {
      throw std::invalid_argument("not a safe bundle path: " + f.path);
    }
    if (i > 0 && files[i - 1].path == f.path) throw std::invalid_argument("duplicate path: " + f.path);
    index["files"].push_back({{"path", f.path}, {"size", f.bytes.size()}, {"sha256", sha256_hex(f.bytes)}});
  }
  const std::string index_text = index.dump(1);

  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* z = out ? zip_open_from_source(out, ZIP_TRUNCATE, &ze) : nullptr;
  zip_error_fini(&ze);
  if (!z) {
    if (out) zip_source_free(out);
    throw std::runtime_error("cannot create an archive");
  }
  // zip_close releases the archive's reference to the buffer; this extra one keeps the finished
  // bytes readable afterwards. From here on, each way out must free out once.
  zip_source_keep(out);
  const auto add = [&](const std::string& path, const void* data, size_t size) {
    // The data is not copied and is read only in zip_close, so index_text and files must stay
    // unchanged until then.
    zip_source_t* s = zip_source_buffer(z, data, size, 0);
    const zip_int64_t i = s ? zip_file_add(z, path.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (i < 0) {
      // A source that was not added still belongs to the caller.
      if (s) zip_source_free(s);
      throw std::runtime_error("cannot add " + path + ": " + zip_strerror(z));
    }
    // Fixed time and attributes: the same files give the same archive.
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), 315532800, 0);
    // Marks each entry as a regular file, which is_special_entry requires of a nonzero Unix mode.
    zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
  };
  try {
    add(std::string(BUNDLE_INDEX_NAME), index_text.data(), index_text.size());
    for (const auto& f : files) add(f.path, f.bytes.data(), f.bytes.size());
  } catch (...) {
    zip_discard(z);
    zip_source_free(out);
    throw;
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(z);
    zip_source_free(out);
    throw std::runtime_error("cannot write the archive");
  }
  std::vector<uint8_t> bytes;
  if (zip_source_open(out) == 0) {
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    // A short read clears the result, which leads to the exception below instead of returning a
    // partial archive.
    if (size > 0 && zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size)) != size) bytes.clear();
    zip_source_close(out);
  }
  zip_source_free(out);
  // Even a bundle without files contains bundle.json, so empty output always means failure.
  if (bytes.empty()) throw std::runtime_error("cannot read the written archive");
  return bytes;
}

// Takes over the index and archive without comparing them; that is the work of bundle_check.
Bundle::Bundle(BundleIndex index, uint32_t version, std::vector<uint8_t> archive)
    : index_(std::move(index)), version_(version), archive_(std::move(archive)) {}

bool Bundle::contains(std::string_view path) const {
  return loaded_ &&
         std::any_of(index_.files.begin(), index_.files.end(), [&](const auto& f) { return f.path == path; });
}

// Opens the archive and inflates the entry anew on each call, with nothing cached, so callers
// should keep the result if they need it often. The size is checked again, the digest is not.
std::optional<std::vector<uint8_t>> Bundle::read(std::string_view path) const {
  if (!loaded_) return std::nullopt;
  const auto f = std::find_if(index_.files.begin(), index_.files.end(), [&](const auto& e) { return e.path == path; });
  if (f == index_.files.end()) return std::nullopt;
  std::string error;
  ZipPtr z = open_in_memory(archive_, error);
  if (!z) return std::nullopt;
  const zip_int64_t i = zip_name_locate(z.get(), f->path.c_str(), ZIP_FL_ENC_RAW);
  if (i < 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(f->size));
  // The listed size caps the output, so out never outgrows the space reserved for it.
  if (!inflate_entry(
          z.get(), static_cast<zip_uint64_t>(i), f->size,
          [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); }, error)) {
    return std::nullopt;
  }
  if (out.size() != f->size) return std::nullopt;
  return out;
}

std::optional<std::string> Bundle::read_text(std::string_view path) const {
  auto bytes = read(path);
  if (!bytes) return std::nullopt;
  // The bytes are taken as they are, with no check or conversion of the encoding.
  return std::string(bytes->begin(), bytes->end());
}

void Bundle::release() {
  loaded_ = false;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  // The index stays, but contains() and read() now find nothing.
  std::vector<uint8_t>().swap(archive_);
}

}  // namespace engine
