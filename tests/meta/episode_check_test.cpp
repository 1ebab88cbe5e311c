// The episode checks of `quenbarrow validate`: the shipped data passes, and each fault
// of a small broken copy gives exactly one "file: path: message" line.

#include "meta/episode_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/files.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reaches the parser as empty text, because the stream state is not
// checked here.
Value read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return Value::parse(text.str());
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next read of it.
void write(const fs::path& file, const Value& v) { std::ofstream(file) << v.dump(2); }

// A copy of the shipped episodes with a third, remote episode (its content lives in a
// bundle, so only its definition is checked) small enough to break one rule at a time.
class BrokenCopy {
 public:
  BrokenCopy() {
    const fs::path game = root() / "_GameData";
    fs::create_directories(game);
    // The source paths are relative, so the tests must run from the directory that holds data. The
    // target's parent must exist before the copy, which is why the game directory is created
    // first.
    fs::copy("data/_GameData/Episodes", game / "Episodes", fs::copy_options::recursive);
    fs::copy("data/skeletons", root() / "skeletons", fs::copy_options::recursive);
    Value config = read("data/_GameData/config.json");
    config["backend"]["asset_bundles"]["files"].push_back(
        Value{{"id", 3}, {"type", "Episode"}, {"location", "Remote"}, {"asset_bundle_name", "episode_3"}});
    // Three reward indices, one per stage. The check accepts -1 here, while an index such as 9,
    // used in the last test, is reported as having no pack.
    config["economy"]["reward"]["episode_progress"]["rewards_by_episode"]["3"] = Value::array({-1, 1, 2});
    write(game / "config.json", config);
    Value episodes = read(game / "Episodes" / "episodes.json");
    // One option goes with one text, so a case that changes only one of the two breaks their
    // match.
    const auto t = [](int id, Value deps, Value dnts, int type, int cost) {
      return Value{{"id", id},           {"task_name", "t"},     {"num_options", 1},   {"option_texts", {"a"}},
                   {"cost_coins", cost}, {"dependencies", deps}, {"dependants", dnts}, {"type", type}};
    };
    // The tasks form the chain 0 -> 1 -> 2: a free start marker, a task for 300 coins and the free
    // completing task (type 2). Each link is written on both sides, as the check demands.
    episodes.push_back(Value{{"id", 3},
                             {"variant_id", 0},
                             {"style_character_name", "Wren"},
                             {"opening_cinematic_id", 1},
                             {"tasks", Value::array({t(0, Value::array(), {1}, 0, 0), t(1, {0}, {2}, 0, 300),
                                                     t(2, {1}, Value::array(), 2, 0)})}});
    write(game / "Episodes" / "episodes.json", episodes);
    Value scripts = read(game / "Episodes" / "cinematics.json");
    // The script holds cinematic 1 alone, the one opening_cinematic_id names. That makes 9 an
    // unknown cinematic in the case below.
    scripts.push_back(Value{{"episode_id", 3}, {"variant_id", 0}, {"1", {{"command_groups", Value::array()}}}});
    write(game / "Episodes" / "cinematics.json", scripts);
    files.set_resources_dir(root());
    files.set_persistent_dir(dir.path() / "persistent");
  }
  fs::path root() const { return dir.path() / "shipped"; }
  fs::path episodes_file() const { return root() / "_GameData" / "Episodes" / "episodes.json"; }
  // Index 2 is a position in the array, not an id: it holds episode 3 because the constructor
  // appends it after two shipped episodes.
  void edit_episode_3(const std::function<void(Value&)>& fn) {
    Value episodes = read(episodes_file());
    fn(episodes[2]);
    write(episodes_file(), episodes);
  }

  // Declared before files, so the directory is constructed first and destroyed last.
  Tovu::Test::TempDir dir;
  engine::Files files;
};

TEST(EpisodeCheck, TheShippedEpisodesPass) {
  BrokenCopy f;
  engine::Files shipped;
  shipped.set_resources_dir("data");
  shipped.set_persistent_dir(f.dir.path() / "none");
  EXPECT_EQ(episodes_check_data(shipped), std::vector<std::string>{});
  // If this failed, the single lines expected by the later tests could no longer be put down to
  // the change each of them makes.
  EXPECT_EQ(episodes_check_data(f.files), std::vector<std::string>{}) << "the fixture itself is sound";
}

// Each case must yield its own line and no follow-up lines. That is why several cases edit a
// second field: it keeps the other rules satisfied. The numbers in brackets are array positions,
// while the ids stand in the message text.
TEST(EpisodeCheck, EachFaultGivesOneLine) {
  struct Case {
    const char* name;
    std::function<void(BrokenCopy&)> breaks;
    std::string line;  // the one expected line, after the file name
  };
  // The reference return type is needed: with plain auto deduction the lambda would return a copy
  // and the edits would be lost.
  const auto tasks = [](Value& e) -> Value& { return e["tasks"]; };
  const Case cases[] = {
      {"a repeated task id",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) { tasks(e).push_back(tasks(e)[0]); }); },
       "[2].tasks[3].id: task id 0 repeats"},
      {"no start marker",
       [&](BrokenCopy& f) {
         f.edit_episode_3([&](Value& e) {
           // Task 1 moves to position 0 once the marker is gone. Its dependency on 0 has to go as
           // well, or it would be reported as an unknown task.
           tasks(e).erase(0);
           tasks(e)[0]["dependencies"] = Value::array();
         });
       },
       "[2].tasks: no start marker (task 0)"},
      {"an unknown dependency",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) {
                              // Task 1 stays in the list, so the link from 1 to 2 remains mirrored
                              // and 7 is the only fault.
                              tasks(e)[2]["dependencies"] = {1, 7};
                            }); },
       "[2].tasks[2].dependencies: unknown task 7"},
      {"an unknown dependant",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) {
                              tasks(e)[1]["dependants"] = {2, 8};
                            }); },
       "[2].tasks[1].dependants: unknown task 8"},
      {"a dependency not mirrored",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) { tasks(e)[1]["dependants"] = Value::array(); }); },
       "[2].tasks[2].dependencies: task 1 does not list 2 among its dependants"},
      {"a cycle",
       [&](BrokenCopy& f) {
         f.edit_episode_3([&](Value& e) {
           // Both sides of the new link are written, so it is properly mirrored and only the cycle
           // is left: 1 waits for 2, and 2 already waits for 1.
           tasks(e)[1]["dependencies"] = {0, 2};
           tasks(e)[2]["dependants"] = {1};
         });
       },
       "[2].tasks: dependency cycle 1 -> 2 -> 1"},
      {"texts not matching options",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) { tasks(e)[1]["num_options"] = 2; }); },
       "[2].tasks[1].option_texts: 1 texts for 2 options"},
      {"too many options",
       [&](BrokenCopy& f) {
         f.edit_episode_3([&](Value& e) {
           tasks(e)[1]["num_options"] = 4;
           // Four texts match the four options, which keeps the text count rule quiet.
           tasks(e)[1]["option_texts"] = {"a", "b", "c", "d"};
         });
       },
       "[2].tasks[1].num_options: must be 1 to 3"},
      {"two completing tasks",
       [&](BrokenCopy& f) {
         f.edit_episode_3([&](Value& e) {
           tasks(e)[1]["type"] = 2;
           // Task 1 costs 300 in the fixture, and a completing task with a price would add a
           // second line.
           tasks(e)[1]["cost_coins"] = 0;
         });
       },
       "[2].tasks: 2 Episode_Complete tasks (exactly one needed)"},
      {"a completing task with a price",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) { tasks(e)[2]["cost_coins"] = 50; }); },
       "[2].tasks[2].cost_coins: the Episode_Complete task must cost 0"},
      {"an unknown cinematic",
       [&](BrokenCopy& f) { f.edit_episode_3([&](Value& e) { tasks(e)[1]["post_cinematic_id"] = 9; }); },
       "[2].tasks[1].post_cinematic_id: cinematic 9 is not in the script of episode 3"},
      {"a missing thumbnail", [](BrokenCopy& f) { fs::remove(f.root() / "_GameData/Episodes/1/Icons/22-2-icon.json"); },
       "[0].tasks[3]: thumbnail _GameData/Episodes/1/Icons/22-2-icon is missing"},
      {"a Design option without pieces",
       [](BrokenCopy& f) {
         const fs::path sheet = f.root() / "_GameData/Episodes/1/Small/alpha-4.json";
         Value v = read(sheet);
         // Both sprites go, since the message is for an option with no piece left.
         v["sprites"].erase("25-2-table-0-10");
         v["sprites"].erase("25-2-table-1-10");
         write(sheet, v);
       },
       "[0].tasks[6]: option 2 has no room pieces in _GameData/Episodes/1/Small/"},
      {"a missing edit pin",
       [](BrokenCopy& f) {
         const fs::path edit = f.root() / "_GameData/Episodes/2/DecorationEdit.json";
         Value v = read(edit);
         // The erase is by position, so it depends on the order of the children in the shipped
         // file.
         v["children"].erase(1);  // Button_Edit_4
         write(edit, v);
       },
       "[1].tasks[4]: no edit pin Button_Edit_4 in _GameData/Episodes/2/DecorationEdit"},
      {"a missing style character", [](BrokenCopy& f) { fs::remove(f.root() / "_GameData/Episodes/2/Tobin-F.json"); },
       "[1].style_character_name: no character template _GameData/Episodes/2/Tobin-F"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up.
    BrokenCopy f;
    c.breaks(f);
    const auto lines = episodes_check_data(f.files);
    // This has to stop the test on a wrong count, as the next line indexes lines[0]. The message
    // avoids that index when the list is empty.
    ASSERT_EQ(lines.size(), 1u) << c.name << ": " << (lines.empty() ? "" : lines[0] + " / " + lines.back());
    // The line names episodes.json even when the fault is a deleted icon, sheet or template,
    // because it points at the definition that needs the file.
    EXPECT_EQ(lines[0], f.episodes_file().string() + ": " + c.line) << c.name;
  }
}

TEST(EpisodeCheck, MissingStageConfigurationIsNamedByItsPath) {
  BrokenCopy f;
  const fs::path config_file = f.root() / "_GameData" / "config.json";
  Value config = read(config_file);
  // This erases by position and leaves two stages, whereas the erase below removes the key "2"
  // from an object.
  config["economy"]["reward"]["episode_progress"]["stages"].erase(2);
  config["economy"]["reward"]["episode_progress"]["rewards_by_episode"].erase("2");
  config["economy"]["reward"]["episode_progress"]["rewards_by_episode"]["3"] = {-1, 1, 9};
  write(config_file, config);
  const std::string file = config_file.string();
  // Comparing whole vectors also fixes the order of the lines, and shows that a wrong stage count
  // does not stop the reward checks after it.
  EXPECT_EQ(episodes_check_data(f.files),
            (std::vector<std::string>{
                file + ": economy.reward.episode_progress.stages: three stages needed",
                file + ": economy.reward.episode_progress.rewards_by_episode.2: three reward indices needed",
                file + ": economy.reward.episode_progress.rewards_by_episode.3[2]: reward 9 has no pack"}));
}

}  // namespace
}  // namespace Tovu
