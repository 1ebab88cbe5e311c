// The scene player on the engine's clips and tweens with small test scripts: skip,
// continue, dropped records, records back to back, empty scenes, the naming rules of
// poses, skins and rooms, the style character in the style room, guest characters,
// and a script that cannot be read.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/datastore.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "tests/meta/meta_fixture.h"

namespace Tovu {
namespace {

using Setting = EpisodeDefinition::Task::Type;
using Record = Data::CinematicPlayRecord;

// A scene script of episode 1 with the given scenes ("<id>": groups JSON).
std::string script(const std::string& scenes) {
  // An empty argument leaves out the comma as well, so script("") is still valid JSON: one episode
  // object with its two ids and no scenes. Scenes passed in must be written as members of that
  // object, key included, with commas between them.
  return "[{\"episode_id\": 1, \"variant_id\": 0" + (scenes.empty() ? std::string() : ", " + scenes) + "}]";
}

// Each test calls use() first, which builds the game and fills the queue. The queue then runs
// through play(), or single commands are started by hand after setting cur_cr.
class CinematicTest : public MetaTest {
 protected:
  // Builds the state in a fixed order: template files on disk, then the two init calls, then the
  // script, then the save data. The init calls come before episodes_get_epd(1), whose result is
  // dereferenced at once.
  Main& use(const std::string& scenes, std::vector<Record> queue) {
    namespace fs = std::filesystem;
    Main& m = start_meta();
    const fs::path shipped = dir.path() / "shipped";
    fs::create_directories(shipped / "templates");
    fs::copy("data/templates/Meta", shipped / "templates" / "Meta", fs::copy_options::recursive);
    fs::copy("data/_GameData/Characters", shipped / "_GameData" / "Characters", fs::copy_options::recursive);
    // Every skin gives Body another letter, so the attachment alone tells which skin is worn: a
    // for default, b for 1_style0, c for 2_style0, d for Sad. Walk exists both plain and with the
    // prefix 1_, Jump only plain, and Sad is a skin as well as an animation; the naming test
    // depends on these overlaps.
    dir.write("shipped/_GameData/Characters/Tester/Tester-C.json", R"({"name": "Tester-C", "components": [
      {"type": "RectTransform"},
      {"type": "SkeletonAnimation", "properties": {
        "skins": {"default": {"Body": "a"}, "1_style0": {"Body": "b"}, "2_style0": {"Body": "c"}, "Sad": {"Body": "d"}},
        "animations": {"C_Idle": {}, "Walk": {}, "1_Walk": {}, "Jump": {}, "Walk_3": {}, "Sad": {}}}}],
      "children": [{"name": "Body", "components": [{"type": "RectTransform"}, {"type": "UiImage"}]}]})");
    m.episodes_init_once();
    m.cinematic_init_once();
    // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and
    // cannot stand in a function that returns Main&.
    EXPECT_TRUE(m.cinematic_load_script(script(scenes)));
    m.smv_ns.epd = *m.episodes_get_epd(1);
    m.smv_ns.loaded_episode_assets = 1;
    m.ds.data->epd[1].id = 1;
    m.ds.data->play_cinematic_records = std::move(queue);
    m.ds.data->seen_cinematic_records.clear();
    m.cv_ns.dialogue.delay_between_chars_in_secs = 0.05f;
    // The starting state is written first and the flag cleared after it, so a test that later
    // finds is_dirty set knows that the run itself set it.
    m.ds.save(true);
    m.ds.is_dirty = false;
    MHubCallback cb;
    cb.owner = this;
    cb.name = "test";
    // A close message without an id is kept as an empty string, so it still counts as an entry in
    // closed.
    cb.fn = [this](const MHubMessage& message) { closed.push_back(message.id.value_or("")); };
    m.mhub_sub(MHubMessage{MHubMessageType::Cinematic, std::string("Close"), std::nullopt, {}}, std::move(cb));
    return m;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.step_frame(1.0 / 60);
  }
  // Starts the queue runner as the priority item does.
  engine::TaskHandle play(Main& m) {
    // The runner is started directly here, so the flag has to be set by hand. The runner clears it
    // again at its end, which the missing-scene test checks.
    m.cv_ns.in_progress = true;
    return eng.scheduler().start(m.cinematic_execute(), &m, "test runner");
  }
  // The limit turns a runner that never ends into a failed check instead of a hang: 2000 frames of
  // 1/60 s are about 33 seconds of game time.
  bool run_to_end(engine::TaskHandle& h, int limit = 2000) {
    for (int i = 0; i < limit && !h.done(); ++i) eng.step_frame(1.0 / 60);
    return h.done();
  }
  // Parses the save file afresh, so the result shows what was really written and not what the
  // running game holds in memory. An unreadable save throws, which fails the test.
  Data on_disk() {
    std::string error;
    const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
    if (!text) throw std::runtime_error(error);
    return Json::from_json<Data>(Value::parse(*text));
  }
  // The name goes into both text fields, so the same helper serves SET_CHR, which names a
  // character, and SCREEN, which names a room. The copy must come before the move, since a
  // moved-from string has no dependable content.
  static CinematicCommand cmd(CinematicCommandType type, int32_t who, std::string name) {
    CinematicCommand c;
    c.type = type;
    c.who = who;
    c.character = name;
    c.screen_name = std::move(name);
    return c;
  }
  static Record rec(int32_t id, Setting setting = Setting::Design) {
    return Record{.episode_id = 1, .setting = static_cast<int32_t>(setting), .cinematic_id = id, .is_skippable = true};
  }
  // Ids of the received close messages in order of arrival, written as episode and scene: scene 5
  // of episode 1 gives "1_5".
  std::vector<std::string> closed;
};

TEST_F(CinematicTest, SkipDuringTheSecondLineRunsOnlyScreenCommandsAfterwards) {
  Main& m = use(R"("5": {"command_groups": [
      [{"type": "SET_CHR", "who": 1, "character": "Tester"}, {"type": "CHR_SAY", "who": 1, "text": "One."}],
      [{"type": "CHR_SAY", "who": 1, "text": "Two, a longer line that takes its time."}],
      [{"type": "SCREEN", "screen_name": "style"}, {"type": "CHR_SAY", "who": 1, "text": "Three."}]]})",
                {rec(5)});
  engine::TaskHandle h = play(m);
  // Waits until the first line is fully typed, because a press during typing would complete the
  // line instead of going on to the next one.
  ASSERT_TRUE(run_until([&] { return m.cv_ns.line_typed; }, 1.0 / 60, 600));
  m.on_screen_meta_dialogue_continue_pressed();
  ASSERT_TRUE(run_until([&] { return m.cv_ns.num_progress == 2; }, 1.0 / 60, 600));
  // Three frames are 0.05 s, while the second line has 39 characters at 0.05 s each, almost two
  // seconds. The skip below therefore surely lands in the middle of typing.
  frames(3);
  EXPECT_FALSE(m.cv_ns.line_typed);
  m.on_screen_meta_dialogue_skip_clicked();
  ASSERT_TRUE(run_to_end(h));
  // The third group is reached after the skip: its SCREEN command still changes the room, but its
  // line is not spoken, so the progress count stays at 2.
  EXPECT_EQ(m.cv_ns.cur_setting, Setting::Style);
  EXPECT_EQ(m.cv_ns.num_progress, 2);
  const Value state = m.cinematic_state_json();
  EXPECT_EQ(state["skipped"], true);
  EXPECT_EQ(state["lines"], 2);
  EXPECT_EQ(state["running"], false);
  // A skipped scene counts as seen just like one watched to the end, and it leaves the queue.
  ASSERT_EQ(m.ds.data->seen_cinematic_records.size(), 1u);
  EXPECT_TRUE(m.ds.data->play_cinematic_records.empty());
  EXPECT_EQ(closed, std::vector<std::string>{"1_5"});
}

TEST_F(CinematicTest, ContinueIgnoresTheFirstFrameThenCompletesThenEnds) {
  Main& m = use(R"("1": {"command_groups": [[{"type": "SET_CHR", "who": 1, "character": "Tester"},
      {"type": "CHR_SAY", "who": 1, "text": "A line long enough to be typed for a good while."}]]})",
                {rec(1)});
  engine::TaskHandle h = play(m);
  ASSERT_TRUE(run_until([&] { return m.cv_ns.num_progress == 1; }, 1.0 / 60, 600));
  // The line's first frame: a press only counts.
  ASSERT_EQ(m.cv_ns.continue_press_counter, 1);
  m.on_screen_meta_dialogue_continue_pressed();
  // The early press is not remembered either: five frames later the line is still being typed.
  EXPECT_FALSE(m.cv_ns.continue_pressed);
  frames(5);
  EXPECT_FALSE(m.cv_ns.line_typed);
  engine::Text* text = m.cv_ns.dialogue.txt_dialogue.get();
  ASSERT_NE(text, nullptr);
  // Five frames are about 0.083 s, longer than the 0.05 s delay, so typing has shown something.
  // The line's 48 characters need 2.4 s, so it cannot have finished by itself.
  EXPECT_GT(text->max_visible_characters, 0);
  m.on_screen_meta_dialogue_continue_pressed();
  frames(2);
  EXPECT_TRUE(m.cv_ns.line_typed);
  // A completed line carries the limit -1 and not its character count, so code that reads this
  // field must not take it for a number of shown characters.
  EXPECT_EQ(text->max_visible_characters, -1);
  EXPECT_TRUE(m.cv_ns.dialogue.btn_next->active_self());
  // Half a second without a press: a finished line waits for the player. Of the three presses in
  // this test the first is ignored, the second completes the line and the third ends the scene.
  frames(30);
  EXPECT_FALSE(h.done());
  m.on_screen_meta_dialogue_continue_pressed();
  ASSERT_TRUE(run_to_end(h));
  EXPECT_EQ(m.ds.data->seen_cinematic_records.size(), 1u);
}

TEST_F(CinematicTest, TypingCountsUtf16UnitsAndNeverSplitsACharacter) {
  // "é" is one unit, the emoji two: five units, four characters.
  Main& m = use(R"("1": {"command_groups": [[{"type": "SET_CHR", "who": 1, "character": "Tester"},
      {"type": "CHR_SAY", "who": 1, "text": "a\u00e9\ud83d\ude00b"}]]})",
                {rec(1)});
  // With one second per unit, the seconds stepped below read directly as units typed. It is set
  // before play() and replaces the 0.05 s from use().
  m.cv_ns.dialogue.delay_between_chars_in_secs = 1.0f;
  engine::TaskHandle h = play(m);
  ASSERT_TRUE(run_until([&] { return m.cv_ns.num_progress == 1; }, 1.0 / 60, 600));
  // The raw string leaves the escapes to the JSON parser, which joins the surrogate pair into one
  // emoji. In UTF-16 units that is 1 + 1 + 2 + 1 = 5.
  EXPECT_EQ(m.cv_ns.line_units, 5);
  engine::Text* text = m.cv_ns.dialogue.txt_dialogue.get();
  struct Step {
    double seconds;
    int visible;
  };
  // Units 2 and 3 are the emoji's halves: it shows only once both are typed.
  for (const Step s : {Step{1.5, 1}, Step{1.0, 2}, Step{1.0, 2}, Step{1.0, 3}}) {
    // After 1.5 s one unit is typed and "a" shows; after 2.5 s two units show two characters;
    // after 3.5 s the third unit is half an emoji, so the count stays at 2; after 4.5 s it becomes
    // 3. The extra half second keeps the samples away from the moments when a unit is added.
    eng.step_frame(s.seconds);
    EXPECT_EQ(text->max_visible_characters, s.visible) << m.cv_ns.line_typed_units;
  }
  m.on_screen_meta_dialogue_skip_clicked();
  ASSERT_TRUE(run_to_end(h));
}

TEST_F(CinematicTest, MissingSceneIsDroppedAndSavedAndTheCloseMessageNamesIt) {
  Main& m = use(R"("1": {"command_groups": []})", {rec(99)});
  engine::TaskHandle h = play(m);
  ASSERT_TRUE(run_to_end(h));
  EXPECT_TRUE(m.ds.data->play_cinematic_records.empty());
  // A dropped record is not a seen one: it leaves the queue without entering the seen list.
  EXPECT_TRUE(m.ds.data->seen_cinematic_records.empty());
  // Marked for the next write (a save that is not forced).
  EXPECT_TRUE(m.ds.is_dirty);
  ASSERT_TRUE(m.ds.save_internal());
  EXPECT_TRUE(on_disk().play_cinematic_records.empty());
  // The id is made from the record, so listeners get a close message even though the script has no
  // scene 99.
  EXPECT_EQ(closed, std::vector<std::string>{"1_99"});
  EXPECT_FALSE(m.cv_ns.in_progress);
}

TEST_F(CinematicTest, TwoRecordsBackToBackHideTheBarsOnce) {
  Main& m = use(R"("1": {"command_groups": []}, "2": {"command_groups": []})", {rec(1), rec(2)});
  engine::ClipPlayer* anim = m.cv_ns.anim.get();
  ASSERT_NE(anim, nullptr);
  engine::TaskHandle h = play(m);
  int ins = 0;
  int outs = 0;
  bool in_was = false;
  bool out_was = false;
  for (int i = 0; i < 2000 && !h.done(); ++i) {
    const bool in_now = anim->is_playing("Bars_SlideIn");
    const bool out_now = anim->is_playing("Bars_SlideOut");
    // Counts the frames on which a clip begins to play, not those on which it is playing: the
    // samples no, yes, yes, no add 1. Sampling before each step also catches a clip that starts
    // with the first frame.
    ins += in_now && !in_was;
    outs += out_now && !out_was;
    in_was = in_now;
    out_was = out_now;
    eng.step_frame(1.0 / 60);
  }
  ASSERT_TRUE(h.done());
  // Each record slides the bars in, but they slide out only once the queue is empty. The single
  // close message below likewise names just the last scene.
  EXPECT_EQ(ins, 2);
  EXPECT_EQ(outs, 1);
  EXPECT_FALSE(m.cv_ns.is_bars_shown);
  ASSERT_EQ(m.ds.data->seen_cinematic_records.size(), 2u);
  EXPECT_EQ(m.cv_ns.num_progress, 0);
  EXPECT_FALSE(m.cv_ns.dialogue.root->active_self());
  EXPECT_EQ(closed, std::vector<std::string>{"1_2"});
}

TEST_F(CinematicTest, RecordOfAnotherEpisodeWithoutProgressIsDropped) {
  Main& m = use(R"("1": {"command_groups": []})",
                {Record{.episode_id = 7, .setting = 0, .cinematic_id = 1, .is_skippable = false}, rec(1)});
  // Capturing starts after use(), so only messages from the run itself can satisfy the check
  // below.
  engine::LogCapture log;
  engine::TaskHandle h = play(m);
  ASSERT_TRUE(run_to_end(h));
  // The foreign record stands first in the queue, so this also shows that dropping it does not
  // stop the runner from playing the next one.
  ASSERT_EQ(m.ds.data->seen_cinematic_records.size(), 1u);
  EXPECT_EQ(m.ds.data->seen_cinematic_records[0].episode_id, 1);
  EXPECT_TRUE(log.contains("dropped scene 7_1"));
}

TEST_F(CinematicTest, UnreadableScriptKeepsTheQueue) {
  Main& m = use("", {rec(1)});
  engine::LogCapture log;
  EXPECT_FALSE(m.cinematic_load_script("[{\"episode_id\": 1,"));
  // Without a readable script the runner is not offered at all, so the waiting record is not
  // dropped as a missing scene would be. It becomes playable again as soon as a script loads.
  EXPECT_FALSE(m.priority_cinematic_should_show());
  EXPECT_EQ(m.ds.data->play_cinematic_records.size(), 1u);
  EXPECT_TRUE(m.cinematic_load_script(script("\"1\": {\"command_groups\": []}")));
  EXPECT_TRUE(m.priority_cinematic_should_show());
}

TEST_F(CinematicTest, NamingRulesOfPosesSkinsAndRooms) {
  Main& m = use("", {});
  // No runner is active in this test, so the current record, normally the one being played, is
  // filled in by hand before commands are started directly.
  m.cv_ns.cur_cr = rec(1);
  engine::TaskHandle set =
      eng.scheduler().start(m.Cinematic_Command_SET_CHR(cmd(CinematicCommandType::SET_CHR, 1, "Tester")), &m, "set");
  frames(2);
  engine::Transform* root = m.cv_ns.dialogue.chr_roots[1].get();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->child_count(), 1u);
  EXPECT_EQ(root->child(0)->game_object().name(), "Default");
  auto* skeleton = root->child(0)->game_object().get_component<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);
  struct Pose {
    const char* name;
    const char* plays;
  };
  // A leading number is replaced by the episode's own: "3_Walk" and plain "Walk" both become
  // "1_Walk", which wins although "Walk" exists too. "7_Jump" falls back to "Jump" since there is
  // no "1_Jump". The number at the end of "Walk_3" is not a prefix and stays. "default" in any
  // case means C_Idle.
  for (const Pose p : {Pose{"3_Walk", "1_Walk"}, Pose{"Walk", "1_Walk"}, Pose{"7_Jump", "Jump"},
                       Pose{"Walk_3", "Walk_3"}, Pose{"default", "C_Idle"}, Pose{"DEFAULT", "C_Idle"}}) {
    m.cinematic_pose_character(1, p.name, false, true, true, -1, false);
    ASSERT_NE(skeleton->current(0), nullptr) << p.name;
    EXPECT_EQ(skeleton->current(0)->animation, p.plays) << p.name;
    EXPECT_EQ(skeleton->current(0)->animation_end, engine::SkeletonAnimation::HOLD_LAST_FRAME);
  }
  // A pose that names a skin dresses the character too.
  m.cinematic_pose_character(1, "Sad", false, false, false, -1, false);
  EXPECT_EQ(skeleton->skin().attachments.at("Body"), "d");
  // "default" is the episode's style0 skin; an unknown skin changes nothing.
  m.cinematic_skin_character(1, "default");
  // The skeleton reports this fixed name and not the skin that was asked for, so the checks look
  // at the Body attachment to learn what is worn.
  EXPECT_EQ(skeleton->skin_name(), "cinematic_anim");
  EXPECT_EQ(skeleton->skin().attachments.at("Body"), "b");
  m.cinematic_skin_character(1, "style7");
  EXPECT_EQ(skeleton->skin().attachments.at("Body"), "b");
  // An override replaces the animation wherever it is asked for.
  m.ds.data->epd[1].character_anim_overrides["Tester"]["C_Idle"] = "Jump";
  // The override applies after the name is resolved: "default" becomes C_Idle, and C_Idle then
  // becomes Jump.
  m.cinematic_pose_character(1, "default", false, true, true, -1, false);
  EXPECT_EQ(skeleton->current(0)->animation, "Jump");
  // Rooms: "design" in any case is the design room, anything else the style room.
  struct Room {
    const char* name;
    Setting setting;
  };
  // "designer" shows that the whole name is compared and not its beginning. No frame is stepped
  // before the checks, so the room must change inside the start call.
  for (const Room r : {Room{"DeSiGn", Setting::Design}, Room{"style", Setting::Style}, Room{"design", Setting::Design},
                       Room{"", Setting::Style}, Room{"designer", Setting::Style}}) {
    engine::TaskHandle t =
        eng.scheduler().start(m.Cinematic_Command_SCREEN(cmd(CinematicCommandType::SCREEN, 0, r.name)), &m, "screen");
    EXPECT_EQ(m.cv_ns.cur_setting, r.setting) << r.name;
    EXPECT_EQ(m.cv_ns.num_busy, 0);
  }
  // A second SET_CHR on the slot replaces the figure.
  engine::TaskHandle again = eng.scheduler().start(
      m.Cinematic_Command_SET_CHR(cmd(CinematicCommandType::SET_CHR, 1, "Mira")), &m, "set again");
  frames(2);
  EXPECT_EQ(root->child_count(), 1u);
}

TEST_F(CinematicTest, StyleCharacterInTheStyleRoomSpeaksFromTheMiddle) {
  Main& m = use("", {});
  m.cv_ns.cur_cr = rec(1);
  m.cv_ns.chr_names[2] = "Mira";  // the style character of episode 1
  m.cv_ns.cur_setting = Setting::Style;
  EXPECT_TRUE(m.cinematic_is_style_character_talking_in_style_room(2));
  EXPECT_FALSE(m.cinematic_is_style_character_talking_in_design_room(2));
  EXPECT_EQ(m.cinematic_get_panel_name_for_char(2), "ChrMiddle");
  EXPECT_EQ(m.cinematic_get_name_tag_for_char(2), m.cv_ns.dialogue.txt_speaker_names[4].get());
  engine::TaskHandle enter = eng.scheduler().start(m.CHR_ENTER_internal(2), &m, "enter");
  // No frame has been stepped, so entering ends at once for this character: nothing slides,
  // nothing is left busy and the slot is not listed as on screen.
  EXPECT_TRUE(enter.done());
  EXPECT_TRUE(m.cv_ns.chrs_in_screen.empty());
  EXPECT_EQ(m.cv_ns.num_busy, 0);
  // In the design room the same slot is an ordinary one.
  m.cv_ns.cur_setting = Setting::Design;
  EXPECT_EQ(m.cinematic_get_panel_name_for_char(2), "ChrRight1");
  EXPECT_EQ(m.cinematic_get_name_tag_for_char(2), m.cv_ns.dialogue.txt_speaker_names[1].get());
}

TEST_F(CinematicTest, StyleRoomSceneUsesTheMiddlePanelWithoutSlidingTheStyleCharacterIn) {
  Main& m = use(R"("3": {"command_groups": [[{"type": "SET_CHR", "who": 1, "character": "Mira"}],
      [{"type": "CHR_SAY", "who": 1, "text": "Do you like it?"}]]})",
                {rec(3, Setting::Style)});
  engine::ClipPlayer* anim = m.cv_ns.anim.get();
  engine::TaskHandle h = play(m);
  bool middle = false;
  bool slid = false;
  // Each result is latched, because a clip may start and finish between two checks. The loop has a
  // fixed length because the spoken line waits for a press that does not come; this also keeps the
  // speaker set for the checks after it.
  for (int i = 0; i < 200; ++i) {
    middle = middle || anim->is_playing("Panel_SlideIn_ChrMiddle");
    slid = slid || anim->is_playing("ChrLeft1_SlideIn");
    eng.step_frame(1.0 / 60);
  }
  EXPECT_TRUE(middle);
  EXPECT_FALSE(slid);
  EXPECT_EQ(m.cinematic_state_json()["speaker"], "Mira");
  engine::Text* tag = m.cv_ns.dialogue.txt_speaker_names[4].get();
  EXPECT_EQ(tag->text(), "Mira");
  m.on_screen_meta_dialogue_skip_clicked();
  ASSERT_TRUE(run_to_end(h));
  EXPECT_EQ(m.cv_ns.cur_setting, Setting::Style);
}

TEST_F(CinematicTest, GuestCharactersWearTheirOwnEpisodesSkins) {
  Main& m = use("", {});
  m.cv_ns.cur_cr = rec(1);
  // Episode 1 names Tobin a guest from episode 2; his template comes from the shared characters.
  engine::TaskHandle set =
      eng.scheduler().start(m.Cinematic_Command_SET_CHR(cmd(CinematicCommandType::SET_CHR, 2, "Tobin")), &m, "set");
  frames(2);
  // The prefix comes from the episode the character belongs to and not from the one being played:
  // Tobin in slot 2 gets "2_", while Tester in slot 3 gets "1_" in the same scene.
  EXPECT_EQ(m.cinematic_full_skin_name(2, "default"), "2_style0");
  m.cv_ns.chr_names[3] = "Tester";
  EXPECT_EQ(m.cinematic_full_skin_name(3, "default"), "1_style0");
  engine::Transform* root = m.cv_ns.dialogue.chr_roots[2].get();
  ASSERT_EQ(root->child_count(), 1u);
  auto* skeleton = root->child(0)->game_object().get_component<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);
  m.cinematic_skin_character(2, "style1");
  EXPECT_EQ(skeleton->skin().attachments.at("Body"), "characters/Tobin_raincoat");
  // An unknown character stands in as the default one.
  engine::TaskHandle other =
      eng.scheduler().start(m.Cinematic_Command_SET_CHR(cmd(CinematicCommandType::SET_CHR, 3, "Ghost")), &m, "ghost");
  frames(2);
  ASSERT_EQ(m.cv_ns.dialogue.chr_roots[3]->child_count(), 1u);
  auto* ghost = m.cv_ns.dialogue.chr_roots[3]->child(0)->game_object().get_component<engine::SkeletonAnimation>();
  ASSERT_NE(ghost, nullptr);
  EXPECT_NE(ghost->data().find_skin("default"), nullptr);
  EXPECT_EQ(ghost->data().find_skin("default")->attachments.at("Body"), "characters/Narrator");
}

TEST_F(CinematicTest, SkinCommandIsSavedAndDressesAgainOnEntry) {
  // The scene has no spoken line, so it ends without a press. The skin is chosen before CHR_ENTER,
  // while the character is still off screen.
  Main& m = use(R"("1": {"command_groups": [[{"type": "SET_CHR", "who": 1, "character": "Tobin"}],
      [{"type": "CHR_SKIN", "who": 1, "skin_name": "style1"}, {"type": "CHR_ANIM_OVERRIDE", "who": 1,
        "anim_name": "C_Cheer", "new_anim_name": "C_Laugh"}],
      [{"type": "CHR_ENTER", "who": 1}], [{"type": "PANEL_HIDE"}], [{"type": "CHR_EXIT", "who": 1}]]})",
                {rec(1)});
  engine::TaskHandle h = play(m);
  ASSERT_TRUE(run_to_end(h));
  EXPECT_TRUE(m.ds.is_dirty);
  // The commands only mark the data as changed, so a write is needed before the file can be
  // compared. The saved value is the short name "style1", without an episode prefix.
  ASSERT_TRUE(m.ds.save_internal());
  EXPECT_EQ(on_disk().epd[1].character_skin_overrides["Tobin"], "style1");
  EXPECT_EQ(m.ds.data->epd[1].character_anim_overrides["Tobin"]["C_Cheer"], "C_Laugh");
  EXPECT_EQ(m.cinematic_chr_get_anim_name("Tobin", "C_Cheer"), "C_Laugh");
  EXPECT_TRUE(m.cv_ns.chrs_in_screen.empty());
}

}  // namespace
}  // namespace Tovu
