/*
 * Checks the small file server that hands out level files from one folder, as HTML listings and as
 * file bodies. The fixture builds a real folder tree with odd names, symbolic links and a file
 * outside the served folder, and requests go straight to get() without a network. Listings and
 * requests are tested against the same rules: what a listing leaves out is also answered with 404.
 */
#include "app/level_serve.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace Tovu::App {
namespace {

namespace fs = std::filesystem;

class LevelServe : public ::testing::Test {
 protected:
  LevelServe() {
    write("levels/b.json", "{\"b\": 1}");
    write("levels/a.json", "{\"a\": 1}");
    write("levels/x/inner.json", "{}");
    write("levels/my level.json", "{\"spaced\": true}");
    write("levels/notes.txt", "not a level");
    write("levels/x/<odd>&.json", "{}");
    write("secret.json", "{\"outside\": true}");
    fs::create_directories(dir.path() / "levels/empty");
    // link.json and up lead out of the levels folder, while alias.json points to a file inside it.
    // Only the last may be listed and served.
    fs::create_symlink(dir.path() / "secret.json", dir.path() / "levels/link.json");
    fs::create_directory_symlink(dir.path(), dir.path() / "levels/up");
    fs::create_symlink(dir.path() / "levels/a.json", dir.path() / "levels/alias.json");
  }
  void write(const std::string& rel, const std::string& text) {
    const fs::path p = dir.path() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  LevelFileServer server() const { return LevelFileServer(dir.path() / "levels"); }

  Tovu::Test::TempDir dir;
};

TEST_F(LevelServe, ListingRowsInTheLayoutTheListerReads) {
  const auto root = server().get("/");
  ASSERT_EQ(root.status, 200);
  EXPECT_NE(root.body.find("<tbody>"), std::string::npos);
  // The name attribute carries the size in bytes: {"a": 1} is 8 characters long. Folders have -1
  // there and a slash after the name.
  const std::string a = "<tr><td><a href=\"a.json\">a.json</a></td><td>a.json</td><td name=\"8\">8</td></tr>";
  EXPECT_NE(root.body.find(a), std::string::npos) << root.body;
  EXPECT_NE(root.body.find("<td><a href=\"x/\">x/</a></td><td>x/</td><td name=\"-1\">"), std::string::npos);
  EXPECT_NE(root.body.find("href=\"my%20level.json\""), std::string::npos);
  EXPECT_EQ(root.body.find("notes.txt"), std::string::npos) << "only folders and level files";
  // Links that lead out of the folder are not listed: their requests are refused.
  EXPECT_EQ(root.body.find("link.json"), std::string::npos);
  EXPECT_EQ(root.body.find("href=\"up/\""), std::string::npos);
  EXPECT_NE(root.body.find("href=\"alias.json\""), std::string::npos) << "a link inside the folder is listed";

  const auto x = server().get("/x/");
  ASSERT_EQ(x.status, 200);
  EXPECT_NE(x.body.find("Index of /x"), std::string::npos);
  // The same name is written in two ways: percent-encoded in the link and HTML-escaped in the
  // visible text.
  EXPECT_NE(x.body.find("href=\"%3Codd%3E%26.json\">&lt;odd&gt;&amp;.json<"), std::string::npos) << x.body;

  // A folder is also found without the closing slash.
  const auto empty = server().get("/empty");
  ASSERT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body.find("<tr><td>"), std::string::npos);
}

TEST_F(LevelServe, FilesByTheirEncodedNames) {
  EXPECT_EQ(server().get("/my%20level.json").body, "{\"spaced\": true}");
  EXPECT_EQ(server().get("/x/inner.json").status, 200);
  EXPECT_EQ(server().get("/x/%3Codd%3E%26.json").status, 200);
  EXPECT_EQ(server().get("/alias.json").body, "{\"a\": 1}");
}

TEST_F(LevelServe, NothingOutsideTheFolderNorOtherFiles) {
  for (const char* path : {"/../secret.json", "/%2e%2e/secret.json", "/x/%2E%2E/%2E%2E/secret.json",
                           "/..%2Fsecret.json", "/x%2Finner.json", "/link.json", "/up/secret.json", "/notes.txt",
                           "/missing.json", "/bad%zzname.json", "/bad%2", "/a.json%00.txt", "relative.json", ""}) {
    EXPECT_EQ(server().get(path).status, 404) << path;
  }
}

TEST(LevelServeCoding, PercentRoundTrip) {
  EXPECT_EQ(LevelFileServer::percent_encode("a b/%.json"), "a%20b%2F%25.json");
  EXPECT_EQ(LevelFileServer::percent_decode("a%20b%2F%25.json"), "a b/%.json");
  // A cut-off escape or a digit that is not hexadecimal makes the whole decoding fail instead of
  // being kept as plain text.
  EXPECT_EQ(LevelFileServer::percent_decode("50%"), std::nullopt);
  EXPECT_EQ(LevelFileServer::percent_decode("%g1"), std::nullopt);
}

}  // namespace
}  // namespace Tovu::App
