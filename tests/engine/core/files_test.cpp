/*
 * Checks path confinement, resource lookup and capped reads against real folders and special files
 * on disk. Relative paths are first judged alone against a root; the resource test then fills two
 * temporary folders and asks the same Files object repeatedly. The last test reads through a
 * static call whose result carries the text, an error message and a flag for a missing file.
 */
#include "engine/core/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace engine {
namespace {

TEST(Files, PathsThatLeaveTheirFolderAreRefused) {
  const std::filesystem::path root = "/tmp/root";
  struct Case {
    const char* rel;
    bool ok;
  };
  // A path is judged by where it ends: "a/../b" lands inside the root and passes, while
  // "a/../../x" goes down one level and up two and fails. Paths that come back to the root itself,
  // such as "a/..", are refused as well.
  const Case cases[] = {
      {"a/b.json", true},   {"a/../b", true},       {"./a", true}, {"..", false}, {"../x", false},
      {"a/../../x", false}, {"/etc/passwd", false}, {"", false},   {".", false},  {"a/..", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::resolve_inside(root, c.rel).has_value(), c.ok) << c.rel;
}

TEST(Files, ResourcesLookInThePersistentFolderFirst) {
  Tovu::Test::TempDir persistent, shipped;
  Files files;
  files.set_persistent_dir(persistent.path());
  files.set_resources_dir(shipped.path());
  shipped.write("_GameData/config.json", "shipped");
  shipped.write("_GameData/only_shipped.txt", "only");
  // Names are given without an extension, yet they find both a .json and a .txt file.
  EXPECT_EQ(files.read_resource_text("_GameData/config"), "shipped");
  persistent.write("_GameData/config.json", "downloaded");
  // The earlier shipped result must not stick: a file that appears later in the persistent folder
  // wins on the next read.
  EXPECT_EQ(files.read_resource_text("_GameData/config"), "downloaded");
  EXPECT_EQ(files.read_resource_text("_GameData/only_shipped"), "only");
  EXPECT_FALSE(files.read_resource_text("_GameData/missing").has_value());
  EXPECT_FALSE(files.read_resource_text("../outside").has_value());
}

}  // namespace
// Only regular files are read, never waiting on a FIFO or reading a device without end.
TEST(Files, CheckedReadsTakeRegularFilesUpToTheCap) {
  Tovu::Test::TempDir dir;
  const auto regular = dir.write("a.txt", "twelve bytes");
  const auto folder = dir.path() / "folder";
  std::filesystem::create_directory(folder);
  const auto fifo = dir.path() / "fifo";
  // With no writer on the FIFO, a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto zero = dir.path() / "zero";
  // The link is judged by its target, a device that yields bytes forever.
  std::filesystem::create_symlink("/dev/zero", zero);
  struct Case {
    std::filesystem::path path;
    uint64_t cap;
    const char* text;
    const char* error;
    bool absent;
  };
  // The cap is inclusive: 12 bytes pass with a cap of 12 and fail with 11. The message gives the
  // cap in whole megabytes, so 11 bytes show as 0 MB.
  const Case cases[] = {
      {regular, 12, "twelve bytes", "", false},
      {regular, 11, nullptr, "is larger than 0 MB", false},
      {folder, Files::MAX_FILE_SIZE, nullptr, "is a directory", false},
      {fifo, Files::MAX_FILE_SIZE, nullptr, "is not a regular file", false},
      {zero, Files::MAX_FILE_SIZE, nullptr, "is not a regular file", false},
      {dir.path() / "missing", Files::MAX_FILE_SIZE, nullptr, "does not exist", true},
  };
  for (const auto& c : cases) {
    const auto read = Files::read_file_checked(c.path, c.cap);
    EXPECT_EQ(read.text.has_value(), c.text != nullptr) << c.path;
    if (c.text) {
      EXPECT_EQ(*read.text, c.text);
    }
    EXPECT_EQ(read.error, c.error) << c.path;
    EXPECT_EQ(read.absent, c.absent) << c.path;
  }
}

}  // namespace engine
