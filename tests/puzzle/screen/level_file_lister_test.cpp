// The level editor's lister against the level-file server on a temporary folder,
// through the loopback, and against hostile pages.

#include "puzzle/screen/level_file_lister.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/level_serve.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "puzzle/board/board.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/board/chip_definition_set.h"
#include "tests/puzzle/board/puzzle_world.h"
#include "tests/puzzle/board/test_chip_kinds.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;
using Row = LevelFileLister::Row;
using Labels = std::vector<std::string>;

// An HTTP server on a loopback port in its own thread; every request target is recorded.
class LoopbackServer {
 public:
  // Setup runs before the port is bound, so the routes exist before a request can reach them. The
  // constructor returns once the server reports that it is running, so a client may connect
  // straight away. It throws when no port can be bound.
  template <class Setup>
  explicit LoopbackServer(Setup setup) {
    // Unhandled lets httplib go on to the registered routes, so recording a target does not change
    // the answer. The handler runs on the server's threads while the test reads the list, hence
    // the mutex.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    setup(server_);
    // The system picks a free port, so test processes running side by side do not collide. Binding
    // happens before the thread starts, so base() can read port_ without a lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // stop() makes listen_after_bind() return, and only then can join() finish. Destroying a
  // std::thread that is still joinable would end the process.
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  // Returns a copy made under the lock, since the server thread may still be appending.
  std::vector<std::string> targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

// Drives the client from the test's own thread until the call is done or ten seconds have passed.
// A failed ASSERT leaves only this function, so the calling test goes on with its next line.
void wait(engine::HttpClient& http, const engine::HttpCall& call) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!call.done() && std::chrono::steady_clock::now() < deadline) {
    http.wait_for_activity(20);
    http.poll();
  }
  ASSERT_TRUE(call.done());
}

// Serves a temporary folder and points a lister at it. The order of the fields matters: files
// needs the finished folder, the server's routes refer to files, and lister needs the port the
// server was given.
class LevelFileListerTest : public ::testing::Test {
 protected:
  // The process id in the path keeps two runs apart. The comma expression builds the folder tree
  // first and then yields its path, so files is constructed over a folder that exists.
  LevelFileListerTest()
      : root(fs::temp_directory_path() / ("qb_lister_" + std::to_string(::getpid())) / "served"),
        files((make_folder(root), root)),
        server([this](httplib::Server& s) { App::add_level_file_routes(s, files); }),
        lister(server.base()) {
    // Records each address as the lister reports it; the tests compare requests.back() with the
    // address a click should lead to.
    lister.on_request = [this](const std::string& url) { requests.push_back(url); };
  }
  // Removes the parent of served as well, because qb_lister_outside lies beside it. remove_all
  // deletes the link named out itself and does not follow it.
  ~LevelFileListerTest() override { fs::remove_all(root.parent_path()); }

  static void make_folder(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "x");
    fs::create_directories(dir / "empty");
    // The same text goes into each file, notes.txt included, so that one is left out of the
    // listing for its name and not for its content. The tests recognise a loaded board by
    // level_index 3 and max_moves 9.
    const std::string level = R"({"format_version": 12, "level_index": 3, "max_moves": 9, "targets": [],
      "spawn_weights": [{"cid": 2, "weight": 1}, {"cid": 3, "weight": 1}, {"cid": 4, "weight": 1},
                        {"cid": 5, "weight": 1}, {"cid": 6, "weight": 1}, {"cid": 7, "weight": 1}],
      "cells": [{"x": 0, "y": 0, "cid1": {"id": 2}}]})";
    for (const char* name : {"b.json", "a.json", "x/my level.json", "notes.txt"}) {
      std::ofstream(dir / name) << level;
    }
    // Puts a real secret.json beside the served folder and a link to its folder inside it. A
    // request that followed the link would find a file, so a 404 there means that the server
    // refused it.
    fs::create_directories(dir.parent_path() / "qb_lister_outside");
    std::ofstream(dir.parent_path() / "qb_lister_outside" / "secret.json") << "{}";
    fs::create_directory_symlink(dir.parent_path() / "qb_lister_outside", dir / "out");
  }

  void open() {
    lister.open(http);
    settle();
  }
  // Clicks the row with this label and waits for the request, if the click started one. The row is
  // copied first because the answer can replace the rows that the pointer refers to.
  void click(const std::string& label, LevelFileLister::LevelHandler on_level = {}) {
    const Row* row = lister.find_row(label);
    ASSERT_TRUE(row) << label;
    const Row copy = *row;
    const auto call = lister.click(http, copy, std::move(on_level));
    if (call.valid()) wait(http, call);
  }
  // Lets a started listing finish.
  void settle() {
    // Waits at most 500 times 20 ms, about ten seconds, and ends at once when nothing is running.
    // The poll after the loop happens in either case.
    for (int i = 0; i < 500 && http.running_count() > 0; ++i) {
      http.wait_for_activity(20);
      http.poll();
    }
    http.poll();
  }

  fs::path root;
  App::LevelFileServer files;
  LoopbackServer server;
  engine::HttpClient http;
  LevelFileLister lister;
  std::vector<std::string> requests;
};

// Walks down into x, loads a file, reopens and walks back up. The first row is a header for the
// current folder, then come "..", except at the root, the folders and the files, each group by
// name.
TEST_F(LevelFileListerTest, WalksFoldersAndLoadsAFile) {
  open();
  // The symbolic link out of the folder is not listed (and serves nothing, below).
  EXPECT_EQ(lister.row_labels(), (Labels{"Root", "empty/", "x/", "a.json", "b.json"}));
  EXPECT_EQ(lister.rows()[0].max_font_size, 70);

  click("x/");
  // The label carries a slash to mark a folder, but the requested address has none at its end.
  EXPECT_EQ(requests.back(), server.base() + "/x");
  EXPECT_EQ(lister.row_labels(), (Labels{"/x", "..", "my level.json"}));
  EXPECT_EQ(lister.rows()[1].max_font_size, 150);

  // The loader needs the chip definitions and serializers to turn the cells of the text into
  // chips, so the handler uses the test set.
  ChipDefinitionSet defs = ::Tovu::Test::test_definitions();
  ChipCustomDataSerializerRegistry serializers = ::Tovu::Test::test_serializers();
  Board board;
  std::string loaded_name;
  click("my level.json", [&](const std::string& name, std::string_view text) {
    loaded_name = name;
    EXPECT_TRUE(Board::load_level_from_string(text, board, defs, serializers));
  });
  // The address holds the escaped name, while the handler receives the plain one. A successful
  // load also closes the lister.
  EXPECT_EQ(requests.back(), server.base() + "/x/my%20level.json");
  EXPECT_EQ(loaded_name, "my level.json");
  EXPECT_EQ(board.pld.level_index, 3);
  EXPECT_FALSE(lister.is_open());

  // Reopening lists the folder that was current.
  open();
  EXPECT_EQ(lister.row_labels(), (Labels{"/x", "..", "my level.json"}));
  click("..");
  EXPECT_EQ(requests.back(), server.base());
  EXPECT_EQ(lister.row_labels().front(), "Root");
  // folders() holds the path below the root, so going up from x leaves it empty.
  EXPECT_TRUE(lister.folders().empty());

  click("empty/");
  EXPECT_EQ(lister.row_labels(), (Labels{"/empty", ".."}));
  EXPECT_EQ(lister.state_json().dump(), R"({"open":true,"folder":"/empty","rows":["/empty",".."]})");
}

// The files are deleted after the listing, so the rows name things the server no longer has. A
// failed file neither calls the handler nor closes the lister, and a failed folder leaves the
// earlier rows in place.
TEST_F(LevelFileListerTest, FailedRequestsKeepTheRows) {
  open();
  const auto before = lister.row_labels();
  engine::LogCapture log;
  fs::remove(root / "a.json");
  click("a.json", [](const std::string&, std::string_view) { ADD_FAILURE() << "nothing to load"; });
  EXPECT_TRUE(lister.is_open());
  EXPECT_TRUE(log.contains("HTTP 404"));
  fs::remove_all(root / "x");
  click("x/");
  EXPECT_EQ(lister.row_labels(), before);  // the listing of x failed
}

// Asks the server directly, because the lister would not send such paths. They cover plain and
// escaped dot-dot, the link, a file that is not .json and an escaped slash. If followed, the third
// would climb from x past served and reach the real secret.json.
TEST_F(LevelFileListerTest, ServerRefusesTraversalOverTheWire) {
  httplib::Client client("127.0.0.1", server.port());
  for (const char* path : {"/../secret.json", "/%2e%2e/secret.json", "/x/%2E%2E/%2E%2E/qb_lister_outside/secret.json",
                           "/out/secret.json", "/notes.txt", "/x%2Fmy%20level.json"}) {
    const auto answer = client.Get(path);
    // The result is false when no answer came at all, so a dead connection cannot pass for a
    // refusal.
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
  }
  // The same file that got 404 with %2F is served with a real slash: an escaped slash does not
  // separate folders.
  EXPECT_EQ(client.Get("/x/my%20level.json")->status, 200);
}

// The editor's Load, lister rows and the board, against the same server.
class EditorListerTest : public LevelFileListerTest {
 protected:
  // Puts Main into an active editor with a new level and gives it the server's address. The shared
  // pointer has an empty deleter because the fixture owns http; a normal one would delete a
  // member.
  EditorListerTest() {
    m.screen_puzzle_editor_init_util_once();
    m.spv_ns.editor_mode = true;
    m.spe_ns.active = true;
    m.on_screen_puzzle_editor_new_clicked();
    m.spe_ns.level_file_server = server.base();
    // The fixture's client, polled by the test.
    m.spe_ns.lister_http = std::shared_ptr<engine::HttpClient>(&http, [](engine::HttpClient*) {});
  }
  void load_clicked() {
    m.on_screen_puzzle_editor_load_clicked();
    settle();
  }
  // A click reports whether it was taken and may only have started a request, so settle() has to
  // run before the rows or the board are looked at.
  void row(const std::string& label) {
    ASSERT_TRUE(m.on_screen_puzzle_editor_web_lister_row_click(label)) << label;
    settle();
  }
  Labels shown() const { return m.spe_ns.lister->row_labels(); }
  bool enabled(int x, int y) { return m.spv_ns.board.get_cell_at_no_link(x, y).is_enabled; }

  ::Tovu::Test::PuzzleWorld w;
  // Refers into w and so must come after it. Members of this class are destroyed before those of
  // the base, so Main is gone before http, which it points to.
  Main& m = w.main;
};

TEST_F(EditorListerTest, LoadListsTheServerAndAFileRowLoadsTheBoard) {
  // The state reads as a closed lister without rows even before the first Load.
  EXPECT_EQ(m.screen_puzzle_editor_state_json()["lister"].dump(), R"({"open":false,"folder":"","rows":[]})");
  load_clicked();
  EXPECT_EQ(m.spe_ns.lister->base_address(), server.base());
  EXPECT_EQ(m.screen_puzzle_editor_state_json()["lister"].dump(),
            R"({"open":true,"folder":"","rows":["Root","empty/","x/","a.json","b.json"]})");
  row("x/");
  row("my level.json");
  EXPECT_EQ(m.spv_ns.board.pld.level_index, 3);
  EXPECT_EQ(m.spv_ns.board.pld.max_moves, 9);
  // The message shows the escaped address, as it was requested.
  EXPECT_EQ(m.spe_ns.message, "Loaded " + server.base() + "/x/my%20level.json");
  // Not a file of this machine: Save asks for a path.
  EXPECT_EQ(m.spv_ns.loaded_level_path, "");
  EXPECT_FALSE(m.spe_ns.lister->is_open());
  EXPECT_FALSE(m.on_screen_puzzle_editor_web_lister_row_click("a.json")) << "a closed lister takes no clicks";
  // Load again: the folder that was current.
  load_clicked();
  EXPECT_EQ(shown(), (Labels{"/x", "..", "my level.json"}));
  row("..");
  EXPECT_EQ(shown().front(), "Root");
  m.on_screen_puzzle_editor_web_lister_close_clicked();
  EXPECT_EQ(m.screen_puzzle_editor_state_json()["lister"].dump(), R"({"open":false,"folder":"","rows":[]})");
}

TEST_F(EditorListerTest, ARefusedFileKeepsTheBoardAndShowsTheReadersError) {
  // The text is valid JSON, but cells is a number and not an array, so the reader refuses it. It
  // is written before Load so that the listing contains it.
  std::ofstream(root / "refused.json") << R"({"format_version": 12, "cells": 3})";
  // Paints one cell and sets a path first, so the checks below can tell an untouched board from an
  // emptied or replaced one.
  m.on_screen_puzzle_editor_palette_button_clicked(2);
  m.on_screen_puzzle_editor_mouse_event_on_cell({5, 5}, 0, 0);
  ASSERT_TRUE(enabled(5, 5));
  m.spv_ns.loaded_level_path = "design.json";
  load_clicked();
  row("refused.json");
  EXPECT_TRUE(enabled(5, 5));
  EXPECT_EQ(m.spv_ns.loaded_level_path, "design.json");
  EXPECT_TRUE(m.spe_ns.message_is_error);
  EXPECT_TRUE(m.spe_ns.message.starts_with("Error: Can not load level")) << m.spe_ns.message;
  EXPECT_FALSE(m.spe_ns.lister->is_open()) << "the lister closes all the same";
}

// An address with a path, with https or without a port leaves the lister null and shows an error.
// The running server's own address proves that the setup can open at all.
TEST_F(EditorListerTest, OnlyHostAndPortServersOpen) {
  struct Case {
    std::string server;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{{"http://127.0.0.1:8080/levels", false},
                                         {"https://127.0.0.1:8080", false},
                                         {"http://127.0.0.1", false},
                                         {server.base(), true}}) {
    SCOPED_TRACE(c.server);
    // Cleared for each case, or the error flag left by the three refused addresses would fail the
    // last one.
    m.spe_ns.lister.reset();
    m.spe_ns.message.clear();
    m.spe_ns.message_is_error = false;
    m.spe_ns.level_file_server = c.server;
    load_clicked();
    EXPECT_EQ(m.spe_ns.lister != nullptr, c.opens);
    EXPECT_EQ(m.spe_ns.message_is_error, !c.opens) << m.spe_ns.message;
  }
}

// Wraps the rows in the table layout that the lister reads. The header row sits in thead and so is
// not taken for an entry.
std::string page(const std::vector<std::string>& rows) {
  std::string out = "<html><body><table><thead><tr><th>L</th></tr></thead><tbody>";
  for (const auto& r : rows) out += r;
  return out + "</tbody></table></body></html>";
}

// The href goes in as given, so a test can write broken escapes. The size is the name attribute of
// the third cell, with -1 for a folder. The link text is t in each row, so a label can come only
// from the href.
std::string row(const std::string& href, const std::string& size) {
  return "<tr><td><a href=\"" + href + "\">t</a></td><td>t</td><td name=\"" + size + "\">s</td></tr>";
}

TEST(LevelFileListerPages, HostilePagesRequestNothingOutsideTheBase) {
  const std::string hostile =
      page({row("../secret.json", "5"), row("..%2Fsecret.json", "5"), row("http://evil.example:8080/x.json", "5"),
            row("%2e%2e/", "-1"), row("a%ZZ.json", "5"), row("c%5Cd.json", "5"), row("tab%09.json", "5"),
            row(".", "-1"), row("sub/inner/", "-1"), row("ok%20one.json", "5"), row("sub/", "-1")});
  LoopbackServer server([&](httplib::Server& s) {
    // Answers each GET with the same page, so the sub folder lists these entries once more.
    s.Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) { res.set_content(hostile, "text/html"); });
  });
  engine::HttpClient http;
  LevelFileLister lister(server.base());
  engine::LogCapture log;
  lister.open(http);
  for (int i = 0; i < 500 && lister.rows().empty(); ++i) {
    http.wait_for_activity(20);
    http.poll();
  }
  EXPECT_EQ(lister.row_labels(), (Labels{"Root", "sub/", "ok one.json"}));
  // Eleven entries less sub/ and "ok one.json" makes nine. The count is taken before the folder is
  // clicked, as the same page then arrives again.
  EXPECT_EQ(log.count("left out the entry"), 9u);
  const Row folder = *lister.find_row("sub/");
  wait(http, lister.click(http, folder, {}));
  const Row file = *lister.find_row("ok one.json");
  wait(http, lister.click(http, file, [](const std::string&, std::string_view) {}));
  // Shows what really went over the wire: the bare base address becomes "/", and the decoded name
  // is escaped again for its request.
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/", "/sub", "/sub/ok%20one.json"}));
}

// An unreadable page and a page without rows both leave just the Root header; the logged error
// tells them apart. One bad row voids the whole page: "two cells" begins with a good a.json and
// still expects no labels.
TEST(LevelFileListerPages, ParseRules) {
  struct Case {
    const char* what;
    std::string html;
    Labels labels;  // after the header row; empty when the page fails
    bool logged_error;
  };
  const Case cases[] = {
      {"no rows", "<html><body><p>nothing</p></body></html>", {}, false},
      {"rows outside a tbody",
       "<table><tr><td><a href=\"a.json\">a</a></td><td>a</td><td name=\"1\"></td></tr></table>",
       {},
       false},
      {"folders first, then by name",
       page({row("b.json", "3"), row("a.json", "9"), row("x/", "-1")}),
       {"x/", "a.json", "b.json"},
       false},
      {"two cells", page({row("a.json", "1"), "<tr><td><a href=\"b.json\">b</a></td><td>b</td></tr>"}), {}, true},
      {"no link", page({"<tr><td>b</td><td>b</td><td name=\"1\"></td></tr>"}), {}, true},
      {"size no integer", page({row("a.json", "big")}), {}, true},
      {"size missing", page({"<tr><td><a href=\"a.json\">a</a></td><td>a</td><td></td></tr>"}), {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFileLister lister("http://127.0.0.1:8080");
    engine::LogCapture log;
    // Hands the text straight to the parser, so no server has to listen on the address above.
    lister.show_page(c.html);
    Labels labels = lister.row_labels();
    // Must hold before front() and erase(), which are undefined on an empty vector.
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "Root");
    labels.erase(labels.begin());
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(log.contains("cannot be read"), c.logged_error);
  }
}

// The address must be http, a host and a port, with nothing after it, not even a slash, since the
// lister appends "/x" itself. Port 0 is refused, and so is 70000, which is above the largest port,
// 65535.
TEST(LevelFileListerPages, OnlyHostAndPortAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"http://127.0.0.1:8080", true},   {"http://levels.local:80", true},
      {"http://[::1]:8080", true},       {"http://127.0.0.1:8080/", false},
      {"https://127.0.0.1:8080", false}, {"http://127.0.0.1", false},
      {"http://user@host:8080", false},  {"http://host:8080/levels", false},
      {"http://host:0", false},          {"http://host:70000", false},
      {"http://:8080", false},           {"http://host:80?x", false},
      {"ftp://host:21", false},
  };
  for (const auto& [url, ok] : cases) {
    std::string error;
    EXPECT_EQ(LevelFileLister::parse_base_address(url, &error).has_value(), ok) << url << " " << error;
  }
}

TEST(LevelFileListerPages, EscapesRoundTrip) {
  // Covers bytes outside ASCII, the percent sign itself and the empty name, which must decode to
  // an empty string and not to a missing value.
  for (const std::string s : {"a b.json", "ä/%?#", "..", ""}) {
    EXPECT_EQ(LevelFileLister::percent_decode(LevelFileLister::percent_encode(s)), s);
  }
  // An escape cut short and one with a digit that is not hexadecimal both give no value.
  EXPECT_FALSE(LevelFileLister::percent_decode("a%2"));
  EXPECT_FALSE(LevelFileLister::percent_decode("a%g0"));
  // The slash is escaped too, so a name stays one segment of the path.
  EXPECT_EQ(LevelFileLister::percent_encode("x y/z"), "x%20y%2Fz");
}

}  // namespace
}  // namespace Tovu
