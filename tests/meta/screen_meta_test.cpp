// Episode content loading: shipped and remote episodes, the loaders' paths, reloading,
// unloading, the attempt limit and the sprite lookup.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/bundle/bundle.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/meta/meta_fixture.h"

namespace Tovu {
namespace {

namespace fs = std::filesystem;
using Script = ::Test::FakeGameServer::Script;

// Adds the scene objects that episode content is attached to or cleared from, so loading can run
// without building the real main screen.
class ContentTest : public MetaTest {
 protected:
  // Prepares everything a load needs but doesn't start one. The manifest and the definitions come
  // first, then the scene objects are created and handed to the screen's state.
  Main& start_content(const std::function<void(Value&)>& edit = {}) {
    Main& m = start_meta(edit);
    m.asset_bundle_init_once(false);
    m.episodes_load(eng.files());
    overlays = engine::GameObject::create("TaskOverlays");
    character_root = engine::GameObject::create("StyleCharacterRoot");
    // A fixed child beside which the style character is placed. It has to survive loads, so a root
    // with one character holds two children.
    engine::GameObject::create(MainScreenMeta::FULL_IMAGE, &character_root->transform());
    play = engine::GameObject::create("Play");
    m.smv_ns.task_overlays = overlays;
    m.smv_ns.tr_style_character_root = character_root;
    m.smv_ns.go_play = play;
    return m;
  }
  // The shipped content of an episode as a bundle: every file under its own name.
  static std::vector<uint8_t> bundle_of_episode(const fs::path& folder, const std::string& name) {
    std::vector<engine::BundleSource> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const auto bytes = engine::Files::read_file_bytes(entry.path());
      // Files are stored under their bare name, without their folder, so names have to be unique
      // across the whole episode folder.
      files.push_back({entry.path().filename().string(), *bytes});
    }
    return engine::bundle_pack(name, std::move(files));
  }
  // Counts the requests to open the download popup that are in the queue; requests to close it and
  // other popups are ignored. Clear the queue to count afresh for a later load.
  size_t download_requests(Main& m) const {
    size_t n = 0;
    for (const auto& q : m.pv_ns.popup_open_close_queue) n += q.should_open && q.popup_id == PopupID::Download;
    return n;
  }
  // These stay null until start_content has run.
  engine::GameObject* overlays = nullptr;
  engine::GameObject* character_root = nullptr;
  engine::GameObject* play = nullptr;
};

TEST_F(ContentTest, AShippedEpisodeLoadsFromItsResourcesWithoutADownload) {
  Main& m = start_content();
  // Before the first load the value is -1; after unloading or a failed load it is 0. Otherwise it
  // is the id of the loaded episode.
  ASSERT_EQ(m.smv_ns.loaded_episode_assets, -1);
  // A leftover from an earlier screen, placed so that the empty overlay root below proves the load
  // cleared it.
  engine::GameObject::create("old overlay", &overlays->transform());
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 1);
  EXPECT_EQ(m.smv_ns.epd->id, 1);
  // Shipped content is read straight from the resources, so no bundle is held.
  EXPECT_FALSE(m.smv_ns.ab);
  EXPECT_EQ(download_requests(m), 0u);
  EXPECT_TRUE(m.smv_ns.design_is_dirty && m.smv_ns.style_is_dirty);
  EXPECT_EQ(overlays->child_count(), 0u) << "task overlays are destroyed";
  // Style character beside FullImage, the decoration-edit object under the play area.
  ASSERT_TRUE(m.smv_ns.style_character_skeleton);
  EXPECT_EQ(&m.smv_ns.style_character_skeleton->transform().parent()->game_object(), character_root);
  ASSERT_TRUE(m.secv_ns.go_decorationselect);
  EXPECT_EQ(m.secv_ns.go_decorationselect->parent(), play);
  ASSERT_TRUE(m.secv_ns.anim_decorationselect);
  EXPECT_FALSE(m.smv_ns.episode_sprites.empty());
  for (const auto& s : m.smv_ns.episode_sprites) {
    // Searching backwards from position 0 can match only at the start, so this checks the prefix:
    // each sprite has to come from the episode's own Small folder.
    EXPECT_EQ(s.sprite.rfind("_GameData/Episodes/1/Small/", 0), 0u) << s.sprite;
  }

  struct Loader {
    const char* what;
    bool found;
  };
  // Each row already holds the comparison with its expected outcome, so true means correct for the
  // missing names as well as for the existing ones.
  const Loader loaders[] = {
      {"character Mira-C", m.screen_episode_load_character("Mira-C") != nullptr},
      {"character Nobody", m.screen_episode_load_character("Nobody") == nullptr},
      {"decoration edit", m.screen_episode_load_episode_asset_decoration_edit_prefab("DecorationEdit") != nullptr},
      {"missing prefab", m.screen_episode_load_episode_asset_prefab("NoSuchPiece") == nullptr},
      {"missing task animation", m.screen_episode_load_episode_asset_task_animation_prefab("Lanterns") == nullptr},
      {"sheet", !m.screen_episode_load_episode_asset_sprites("alpha-0").empty()},
      {"missing sheet", m.screen_episode_load_episode_asset_sprites("alpha-9").empty()},
      {"text", m.screen_episode_load_episode_asset_text("DecorationEdit").has_value()},
  };
  for (const Loader& l : loaders) EXPECT_TRUE(l.found) << l.what;
  // The result is a resource path without a file extension, and each icon sits in a folder of its
  // own name.
  EXPECT_EQ(m.screen_episode_load_episode_asset_task_thumbnail("20-1-icon", false),
            "_GameData/Episodes/1/Icons/20-1-icon/20-1-icon");
  EXPECT_FALSE(m.screen_episode_load_episode_asset_task_thumbnail("20-9-icon", false));

  // Names that would leave the episode's folder read as missing.
  engine::LogCapture log;
  // A parent path, an absolute path, a nested path and an empty name. The thumbnail lookup is
  // asked with its second argument true here, and it has to refuse them too.
  for (const char* name : {"../1/Mira-F", "/etc/passwd", "a/b", ""}) {
    EXPECT_FALSE(m.screen_episode_load_character(name)) << name;
    EXPECT_FALSE(m.screen_episode_load_episode_asset_task_thumbnail(name, true)) << name;
  }
  EXPECT_TRUE(log.contains("not a plain content name"));
}

TEST_F(ContentTest, ReloadingTheLoadedEpisodeDoesNothingAndUnloadingLoadsAgain) {
  Main& m = start_content();
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  // The counter goes up with each attempt to load, so an unchanged value shows that the second
  // request returned early.
  const int64_t loads = m.smv_ns.loads_run;
  engine::GameObject* edit = m.secv_ns.go_decorationselect.get();
  // Cleared by hand because the first load set it. If the repeated request did any work, the flag
  // would be set again and the screen redrawn for nothing.
  m.smv_ns.design_is_dirty = false;
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  EXPECT_EQ(m.smv_ns.loads_run, loads);
  EXPECT_EQ(m.secv_ns.go_decorationselect.get(), edit) << "nothing is recreated";
  EXPECT_FALSE(m.smv_ns.design_is_dirty);

  m.screen_episode_unload_assets();
  // Unloading leaves 0, which matches no episode, so the next request for episode 1 is not
  // mistaken for a repeat.
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 0);
  EXPECT_FALSE(m.smv_ns.style_character_skeleton);
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  EXPECT_EQ(m.smv_ns.loads_run, loads + 1);

  // Another episode replaces the content.
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(2, false)));
  EXPECT_EQ(m.smv_ns.epd->id, 2);
  // The sprite list has to be replaced, not extended; a sprite of episode 1 left at the front
  // would fail here.
  EXPECT_EQ(m.smv_ns.episode_sprites.front().sprite.rfind("_GameData/Episodes/2/", 0), 0u);
  // Three children would mean that the style character of episode 1 was left behind.
  EXPECT_EQ(character_root->child_count(), 2u) << "FullImage and the new style character";
}

TEST_F(ContentTest, ContentThatCannotBeCreatedIsTriedThreeTimesOneFrameApart) {
  Main& m = start_content();
  // Valid JSON, but components is a number, so the failure comes when the object is created. The
  // file belongs to the temporary copy, and the stream closes at the end of the statement, so the
  // text is on disk before the load starts.
  std::ofstream(shipped_episode(1) / "DecorationEdit.json") << R"({"components": 7})";
  engine::LogCapture log;
  // Started by hand instead of through run_task, so the attempts can be counted frame by frame.
  // The first attempt runs inside start, before any frame has passed.
  engine::TaskHandle h = eng.scheduler().start(m.screen_episode_load_episode_assets(1, false), main.get(), "load");
  EXPECT_EQ(m.smv_ns.loads_run, 1);
  eng.step_frame(0.05);
  EXPECT_EQ(m.smv_ns.loads_run, 2);
  eng.step_frame(0.05);
  EXPECT_EQ(m.smv_ns.loads_run, 3);
  // The third attempt was the last: this frame ends the task without a fourth.
  eng.step_frame(0.05);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(m.smv_ns.loads_run, 3);
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 0) << "the next screen tries again";
  EXPECT_EQ(log.count("exception while loading episode 1"), 3u);
  EXPECT_TRUE(log.contains("[episodes] error: the content of episode 1 could not be loaded"));
  // The shipped content is fixed: the next load succeeds.
  std::ofstream(shipped_episode(1) / "DecorationEdit.json") << R"({"name": "DecorationEdit"})";
  // Giving up is not remembered. The failed load left 0 behind, so asking again runs a new load.
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 1);
}

TEST_F(ContentTest, ARemoteEpisodeComesFromTheLoopbackServerThroughTheDownloadPopup) {
  // Packed before the start because the config needs the hash of these bytes. The source is the
  // data folder, as the temporary copy of episode 2 is deleted further down.
  const auto bytes = bundle_of_episode(fs::path("data/_GameData/Episodes/2"), "episode_2");
  Main& m = start_content([&](Value& config) {
    config["backend"]["asset_bundles"]["url_prod"] = server.endpoint() + "/cdn/";
    // Overwrites the second entry in the list, so episode 2 turns remote while the first entry
    // keeps its shipped settings.
    config["backend"]["asset_bundles"]["files"][1] = Value{{"id", 2},
                                                           {"type", "Episode"},
                                                           {"location", "Remote"},
                                                           {"asset_bundle_name", "episode_2"},
                                                           {"sha256", engine::sha256_hex(bytes)}};
  });
  // Nothing of episode 2 ships: only the bundle holds it.
  fs::remove_all(shipped_episode(2));
  // The definitions were read in start_content, before the folder was deleted, so episode 2 is
  // still known and only its content is gone.
  Script answer;
  answer.body = std::string(bytes.begin(), bytes.end());
  answer.content_type = "application/octet-stream";
  // The path is the configured base, the platform folder and the bundle name with its extension.
  // The answer has to be in place before the load asks for it.
  server.script("/cdn/android/episode_2.qbundle", {answer});

  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(2, false)));
  EXPECT_EQ(download_requests(m), 1u);
  ASSERT_TRUE(m.smv_ns.ab);
  EXPECT_EQ(m.smv_ns.ab->name(), "episode_2");
  EXPECT_EQ(m.smv_ns.loaded_episode_assets, 2);
  ASSERT_FALSE(m.smv_ns.episode_sprites.empty());
  // Content from a bundle gets paths under the bundle's name, not under _GameData, so the two
  // sources can't be confused.
  EXPECT_EQ(m.smv_ns.episode_sprites.front().sprite.rfind("bundles/episode_2/", 0), 0u);
  EXPECT_TRUE(m.smv_ns.style_character_skeleton);
  EXPECT_TRUE(m.secv_ns.go_decorationselect);
  EXPECT_EQ(m.screen_episode_load_episode_asset_task_thumbnail("3-2-icon", false),
            "bundles/episode_2/Icons/3-2-icon/3-2-icon");
  // With true the lookup considers shipped content only, so the icon found in the bundle just
  // above counts as missing here.
  EXPECT_FALSE(m.screen_episode_load_episode_asset_task_thumbnail("3-2-icon", true)) << "not shipped";

  // Cached now: after unloading, the next load opens it without the popup or a request.
  m.pv_ns.popup_open_close_queue.clear();
  // The popup queue was emptied first, so the count below covers the second load alone. Unloading
  // lets go of the bundle in memory but leaves the downloaded file.
  m.screen_episode_unload_assets();
  EXPECT_FALSE(m.smv_ns.ab);
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(2, false)));
  EXPECT_EQ(download_requests(m), 0u);
  EXPECT_TRUE(m.smv_ns.ab);
  // The server's list covers the whole test, so a total of 1 means the first load made the only
  // request.
  size_t requests = 0;
  for (const auto& r : server.requests()) requests += r.path == "/cdn/android/episode_2.qbundle";
  EXPECT_EQ(requests, 1u);

  // Back to the shipped episode 1: the bundle is released.
  const auto bundle = m.smv_ns.ab;
  // A copy of the bundle handle is kept beforehand, so the bundle can still be asked whether it is
  // loaded after the screen has dropped its own.
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  EXPECT_FALSE(bundle->loaded());
  EXPECT_FALSE(m.smv_ns.ab);
}

TEST_F(ContentTest, TheSpriteLookupTakesOneTaskOptionAndSideWithDepths) {
  Main& m = start_content();
  // A usable name reads task, option, piece, side, depth: 5-1-wall-0-3 is task 5, option 1, side
  // 0, depth 3. Names with too few parts, or with a letter for the task or the depth, are passed
  // over, while parts after the depth are ignored. Task 15 is there to show that 5 has to match
  // the whole number.
  const char* names[] = {"5-1-wall-0-3", "5-1-wall-1-4", "5-2-wall-0-1", "5-1-bad-0-z", "oops",           "5-1",
                         "5-1-lamp-0-7", "15-1-x-0-2",   "5-1-x-0",      "x-1-y-0-2",   "5-1-y-0-9-extra"};
  // The list is filled by hand, so the lookup is tested without loading an episode.
  m.smv_ns.episode_sprites.clear();
  for (const char* n : names) m.smv_ns.episode_sprites.push_back({n, std::string("sheet/") + n, {}});
  struct Case {
    int32_t task;
    int32_t option;
    int32_t side;
    std::vector<std::pair<std::string, int32_t>> found;
  };
  const Case cases[] = {
      {5, 1, 0, {{"5-1-wall-0-3", 3}, {"5-1-lamp-0-7", 7}, {"5-1-y-0-9-extra", 9}}},
      {5, 1, 1, {{"5-1-wall-1-4", 4}}},
      {5, 2, 0, {{"5-2-wall-0-1", 1}}},
      {5, 3, 0, {}},
      {15, 1, 0, {{"15-1-x-0-2", 2}}},
  };
  for (const Case& c : cases) {
    // Each call reuses the same buffer and sets the count anew. Option 3 has no pieces and follows
    // a case with one, so a stale count would show up.
    m.screen_episode_find_episode_visual(c.task, c.option, c.side);
    std::vector<std::pair<std::string, int32_t>> got;
    // Only the entries below the count belong to this lookup. Names and depths are copied out
    // before the next call refills the buffer, and they are expected in the order of the sprite
    // list.
    for (int32_t i = 0; i < m.smv_ns.num_sprites_in_temp_buffer; ++i) {
      const auto& e = m.smv_ns.temp_sprite_return_buffer[static_cast<size_t>(i)];
      got.emplace_back(e.spr->name, e.z);
    }
    EXPECT_EQ(got, c.found) << c.task << "-" << c.option << " side " << c.side;
  }
}

TEST_F(ContentTest, TheShippedRoomsHavePiecesOnBothSides) {
  Main& m = start_content();
  ASSERT_TRUE(run_task(m.screen_episode_load_episode_assets(1, false)));
  // Task 0 with option 1 is what the start of an episode records, so these pieces make up the room
  // before anything is bought.
  m.screen_episode_find_episode_visual(0, 1, 0);
  EXPECT_GE(m.smv_ns.num_sprites_in_temp_buffer, 3) << "the room as found, mess included";
  m.screen_episode_find_episode_visual(0, 1, 1);
  EXPECT_GE(m.smv_ns.num_sprites_in_temp_buffer, 3);
  for (int32_t option = 1; option <= 3; ++option) {
    // Task 22 offers a choice of three, and each option must have exactly one piece on side 0; a
    // missing or doubled piece in the shipped sheets fails here.
    m.screen_episode_find_episode_visual(22, option, 0);
    EXPECT_EQ(m.smv_ns.num_sprites_in_temp_buffer, 1) << option;
  }
}

}  // namespace
}  // namespace Tovu
