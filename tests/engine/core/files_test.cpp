#include "engine/core/files.h"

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
  EXPECT_EQ(files.read_resource_text("_GameData/config"), "shipped");
  persistent.write("_GameData/config.json", "downloaded");
  EXPECT_EQ(files.read_resource_text("_GameData/config"), "downloaded");
  EXPECT_EQ(files.read_resource_text("_GameData/only_shipped"), "only");
  EXPECT_FALSE(files.read_resource_text("_GameData/missing").has_value());
  EXPECT_FALSE(files.read_resource_text("../outside").has_value());
}

}  // namespace
}  // namespace engine
