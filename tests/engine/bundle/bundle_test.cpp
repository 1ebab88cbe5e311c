// Content bundles: packing, the archive check against every unsafe or broken form,
// and the cache (versions, atomic install, broken copies, leftovers, release), with a
// process killed during install.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The content is fixed, so two calls give identical bytes; tests compare archives and derive
// damaged ones on the strength of that.
std::vector<uint8_t> sample(const std::string& name = "episode_3") {
  return bundle_pack(name, {{"texts/intro.json", bytes(R"({"title":"Spring"})")},
                            {"sprites/room.png", std::vector<uint8_t>(3000, 7)}});
}

struct RawEntry {
  std::string name;
  std::string data;
  // The type bits say regular file and the rest rw-r--r--; a test sets others to make a symbolic
  // link.
  mode_t mode = 0100644;
};

// An archive written as given, to build what bundle_pack never would.
std::vector<uint8_t> raw_zip(const std::vector<RawEntry>& entries) {
  // The archive is built in a memory buffer, so nothing touches the disk.
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &ze);
  // Closing the archive gives up its reference to the buffer. This extra one keeps the buffer
  // alive so that the bytes can be read back below.
  zip_source_keep(out);
  for (const auto& e : entries) {
    // The last argument 0 leaves the data with the caller. libzip reads it only in zip_close, so
    // the entries must live until then.
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    // The raw flag takes the name as it is, without interpreting its encoding.
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW);
    // Unix modes sit in the upper 16 bits of the external attributes.
    zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, e.mode << 16);
  }
  zip_close(z);
  zip_source_open(out);
  // The length is found by seeking to the end, then the position goes back to the start for the
  // read.
  zip_source_seek(out, 0, SEEK_END);
  std::vector<uint8_t> result(static_cast<size_t>(zip_source_tell(out)));
  zip_source_seek(out, 0, SEEK_SET);
  zip_source_read(out, result.data(), result.size());
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&ze);
  return result;
}

// Sizes and digests are computed from the data passed in here. A test makes an index disagree with
// its archive by giving raw_zip other data or other entries.
std::string index_of(const std::vector<std::pair<std::string, std::string>>& files, const std::string& name = "b") {
  std::string list;
  for (const auto& [path, data] : files) {
    if (!list.empty()) list += ",";
    list += R"({"path":")" + path + R"(","size":)" + std::to_string(data.size()) + R"(,"sha256":")" +
            sha256_hex(bytes(data)) + "\"}";
  }
  return R"({"name":")" + name + R"(","format":1,"files":[)" + list + "]}";
}

TEST(Bundle, PackedBundlesPassAndReadBack) {
  const auto archive = sample();
  std::string error;
  const auto index = bundle_check(archive, error, "episode_3");
  ASSERT_TRUE(index) << error;
  ASSERT_EQ(index->files.size(), 2u);
  // The sprite was passed in second but comes first, so the index is sorted by path and does not
  // keep the caller's order.
  EXPECT_EQ(index->files[0].path, "sprites/room.png");
  EXPECT_EQ(sample(), archive) << "the same files give the same bytes";
  Bundle b(*index, 1, archive);
  EXPECT_EQ(b.read_text("texts/intro.json"), R"({"title":"Spring"})");
  EXPECT_FALSE(b.read("texts/other.json"));
  // After release the bundle object still exists, but even a path that was readable before gives
  // nothing.
  b.release();
  EXPECT_FALSE(b.read("texts/intro.json"));
  // A sound archive is still refused when its index carries another name than the one expected.
  EXPECT_FALSE(bundle_check(archive, error, "episode_4"));
}

TEST(Bundle, BrokenAndUnsafeArchivesAreRefused) {
  const std::string a = "alpha";
  const auto good_index = index_of({{"a.txt", a}});
  auto flipped = sample();
  // XOR with a value other than 0 is certain to change the byte.
  flipped[flipped.size() / 3] ^= 0x55;
  // libzip will not write two entries of one name: the second name is patched in.
  auto duplicate = raw_zip({{"bundle.json", good_index}, {"a.txt", a}, {"b.txt", a}});
  // A zip holds each name in the entry's own header and again in the central directory, so every
  // match is patched. The replacement has the same length, which keeps all offsets right, and the
  // index mentions only a.txt, so it is untouched.
  for (size_t i = 0; i + 5 <= duplicate.size(); ++i) {
    if (std::memcmp(&duplicate[i], "b.txt", 5) == 0) duplicate[i] = 'a';
  }
  auto truncated = sample();
  // The end record of a zip is at least 22 bytes long, so cutting 40 removes it.
  truncated.resize(truncated.size() - 40);
  struct Case {
    const char* name;
    std::vector<uint8_t> archive;
  };
  // The size case stores 4 bytes where the index says 5. The digest case keeps the length of 5 and
  // changes one letter, so only the hash can tell. The oversized case merely declares 600 << 20 =
  // 629145600 bytes in its index, so the limit has to be applied to the declared size.
  const std::vector<Case> cases = {
      {"corrupt byte", flipped},
      {"truncated", truncated},
      {"not a zip", bytes("hello")},
      {"no index", raw_zip({{"a.txt", a}})},
      {"parent part", raw_zip({{"bundle.json", index_of({{"../a.txt", a}})}, {"../a.txt", a}})},
      {"absolute", raw_zip({{"bundle.json", index_of({{"/a.txt", a}})}, {"/a.txt", a}})},
      {"backslash", raw_zip({{"bundle.json", index_of({{"x\\a.txt", a}})}, {"x\\a.txt", a}})},
      {"duplicate", duplicate},
      {"link", raw_zip({{"bundle.json", good_index}, {"a.txt", "/etc/passwd", 0120777}})},
      {"entry not in index", raw_zip({{"bundle.json", good_index}, {"a.txt", a}, {"b.txt", a}})},
      {"index entry missing", raw_zip({{"bundle.json", index_of({{"a.txt", a}, {"b.txt", a}})}, {"a.txt", a}})},
      {"size differs", raw_zip({{"bundle.json", good_index}, {"a.txt", "alph"}})},
      {"digest differs", raw_zip({{"bundle.json", good_index}, {"a.txt", "alphb"}})},
      {"folder entry", raw_zip({{"bundle.json", good_index}, {"a.txt", a}, {"dir/", ""}})},
      {"bad bundle name", raw_zip({{"bundle.json", index_of({{"a.txt", a}}, "../x")}, {"a.txt", a}})},
      {"wrong format", raw_zip({{"bundle.json", R"({"name":"b","format":2,"files":[]})"}})},
      {"index not JSON", raw_zip({{"bundle.json", "{"}})},
      {"too large unpacked", raw_zip({{"bundle.json", R"({"name":"b","format":1,"files":[{"path":"a","size":)" +
                                                          std::to_string(uint64_t{600} << 20) + R"(,"sha256":")" +
                                                          std::string(64, 'a') + "\"}]}"}})},
  };
  // The control shows that raw_zip and index_of can produce an acceptable archive; without it the
  // refusals below might come from the helpers.
  std::string control_error;
  EXPECT_TRUE(bundle_check(raw_zip({{"bundle.json", good_index}, {"a.txt", a}}), control_error, "b"))
      << "the control case passes";
  for (const auto& c : cases) {
    // A fresh string for each case, so a message left by an earlier refusal cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(bundle_check(c.archive, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(Bundle, NamesAndPaths) {
  // The longest accepted name has 64 characters; 65 is refused below.
  const std::vector<std::string> good = {"episode_3", "a", "E-1.small", std::string(64, 'x')};
  for (const auto& ok : good) EXPECT_TRUE(is_bundle_name(ok)) << ok;
  const std::vector<std::string> bad_names = {"", ".hidden", "a/b", "a b", "ä", "..", std::string(65, 'x')};
  for (const auto& bad : bad_names) {
    EXPECT_FALSE(is_bundle_name(bad)) << bad;
  }
  // Empty parts, dot parts, colons, backslashes and a leading or trailing slash are all refused,
  // while plain nested folders pass.
  for (const char* bad : {"", "/a", "a//b", "a/./b", "a/..", "c:x", "a\\b", "a/"}) {
    EXPECT_FALSE(is_bundle_entry_path(bad)) << bad;
  }
  EXPECT_TRUE(is_bundle_entry_path("sprites/room/a.png"));
}

// The cache folder lies inside the temporary directory, so dir must be declared first. The bundles
// folder itself is not created here.
class Cache : public ::testing::Test {
 protected:
  Tovu::Test::TempDir dir;
  BundleCache cache{dir.path() / "bundles"};
};

TEST_F(Cache, InstallOpenReleaseAndVersions) {
  std::string error;
  const auto archive = sample();
  EXPECT_TRUE(cache.cached_versions("episode_3").empty());
  ASSERT_TRUE(cache.install("episode_3", 1, archive, sha256_hex(archive), error)) << error;
  ASSERT_TRUE(cache.install("episode_3", 4, archive, "", error)) << error;
  // Versions live side by side: installing 4 leaves 1 in place, and the list is in ascending
  // order.
  EXPECT_EQ(cache.cached_versions("episode_3"), (std::vector<uint32_t>{1, 4}));
  const auto b = cache.open("episode_3", 1, error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(cache.loaded_count(), 1u);
  // Releasing reaches bundles that callers still hold, so b remains a valid pointer but is no
  // longer loaded.
  cache.release_all();
  EXPECT_FALSE(b->loaded());
  cache.remove("episode_3");
  EXPECT_TRUE(cache.cached_versions("episode_3").empty());
  // A name that is not a valid bundle name gives an empty list and is not looked up as a path.
  EXPECT_TRUE(cache.cached_versions("../etc").empty());
}

// Five installs are refused for different reasons, all after a good copy of version 1 is in place.
// That copy must still open with its old content.
TEST_F(Cache, RefusedInstallsKeepTheCachedCopy) {
  std::string error;
  const auto good = sample();
  ASSERT_TRUE(cache.install("episode_3", 1, good, "", error)) << error;
  auto corrupt = good;
  // One flipped bit in the middle leaves the length unchanged.
  corrupt[corrupt.size() / 2] ^= 1;
  auto truncated = good;
  truncated.resize(good.size() / 2);
  EXPECT_FALSE(cache.install("episode_3", 1, corrupt, "", error));
  EXPECT_FALSE(cache.install("episode_3", 1, truncated, "", error));
  EXPECT_FALSE(cache.install("episode_3", 1, sample("episode_4"), "", error)) << "another bundle's index";
  // The archive itself is good here, so the refusal can come only from the digest argument.
  EXPECT_FALSE(cache.install("episode_3", 1, good, std::string(64, '0'), error));
  EXPECT_EQ(error, "the file does not match its digest");
  EXPECT_FALSE(cache.install("../up", 1, good, "", error));
  const auto b = cache.open("episode_3", 1, error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->read_text("texts/intro.json"), R"({"title":"Spring"})");
  EXPECT_EQ(cache.remove_leftovers(), 0) << "refused installs clean up after themselves";
}

TEST_F(Cache, ABrokenCachedCopyIsDeletedOnOpening) {
  std::string error;
  ASSERT_TRUE(cache.install("episode_3", 1, sample(), "", error));
  // The file is shortened behind the cache's back, as a damaged disk copy would be. Opening checks
  // it again, and deleting it makes is_cached false so that a new install is called for.
  std::filesystem::resize_file(cache.file_of("episode_3", 1), 100);
  EXPECT_FALSE(cache.open("episode_3", 1, error));
  EXPECT_FALSE(cache.is_cached("episode_3", 1));
}

// A child installs a large bundle over and over and is killed at a random moment;
// afterwards the cache holds nothing or a whole bundle, and start-up clears leftovers.
TEST_F(Cache, AKilledInstallLeavesNoBundleOrTheWholeOne) {
  // Eight files of 1 MiB make an install long enough for the kill to land inside it. The mixed
  // pattern differs from file to file and is not one repeated byte.
  std::vector<BundleSource> files;
  for (int i = 0; i < 8; ++i) {
    std::vector<uint8_t> data(1 << 20);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>((k * 131 + i * 7) ^ (k >> 9));
    files.push_back({"sprites/s" + std::to_string(i) + ".png", std::move(data)});
  }
  const auto archive = bundle_pack("episode_5", files);
  int whole = 0;
  int none = 0;
  for (int round = 0; round < 12; ++round) {
    // Emptied before each round, so a bundle found afterwards was installed in this one.
    cache.remove("episode_5");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      // The child never leaves this loop and ends only by the signal. It therefore runs neither
      // the rest of the test nor the fixture's destructors, which belong to the parent.
      for (;;) cache.install("episode_5", 1, archive, "", error);
    }
    // The wait grows from 1 ms in the first round to 1000 + 11 * 3000 = 34000 microseconds in the
    // last, so the kills fall at different stages.
    usleep(static_cast<useconds_t>(1000 + round * 3000));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the folder is examined, and collects its exit
    // status.
    waitpid(child, &status, 0);
    cache.remove_leftovers();
    std::string error;
    if (cache.is_cached("episode_5", 1)) {
      // A cached file alone proves little; opening checks the contents, so a half-written bundle
      // would fail here.
      ASSERT_TRUE(cache.open("episode_5", 1, error)) << "round " << round << ": " << error;
      ++whole;
    } else {
      ++none;
    }
    std::error_code ec;  // the child may have been killed before it made the folder
    for (const auto& e : std::filesystem::directory_iterator(cache.root(), ec)) {
      EXPECT_FALSE(e.path().filename().string().starts_with(BundleCache::TEMP_PREFIX));
    }
  }
  // Either result is acceptable in a round, and how often each occurs depends on timing, so only
  // the sum is fixed.
  EXPECT_EQ(whole + none, 12);
}

}  // namespace
}  // namespace engine
