// The tutorial runner on a small built scene: tutorials written by each test, a
// canvas holding the "Tutorial_Root" object, the HUD of the HUD fixture and the
// shipped step views; the input counters compared around every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/datastore.h"
#include "core/definition_reader.h"
#include "engine/ui/button.h"
#include "game/main.h"
#include "shell/mhub_button.h"
#include "shell/tutorial_check.h"
#include "tests/shell/hud_fixture.h"
#include "tests/support/temp_dir.h"

namespace Tovu::test {

namespace {

using Type = MHubMessageType;

// Adds tutorial loading, message helpers and input bookkeeping to HudWorld, which supplies engine,
// main, canvas and frames(). A test loads its tutorials, sends a message, steps some frames so the
// runner can advance, then looks at mtv_ns.
struct TutorialRunner : ::testing::Test, HudWorld {
  TutorialRunner() {
    // Set before the datastore environment is taken from the engine, so that saves land in the
    // temporary directory.
    engine.files().set_persistent_dir(dir.path());
    main.mhub_init_once();
    main.ds.env() = DatastoreEnv::from_engine();
    main.ds.data = std::make_shared<Data>();
    main.ds.data->level_progress.push_back({});
    main.ds.data->level_progress.front().index = 1;
    root = engine::GameObject::create("Root", &canvas->transform());
    root->add_component<engine::RectTransform>();
    // The tag by which a step's prefab_insert_tagpath finds the place for its view.
    root->set_tag("Tutorial_Root");
    main.tutorial_init_once();
    // Starts from an empty list, so no tutorial but those a test loads can answer its messages.
    main.tutorial_load({});
    // Taken after the set-up and before any run; input_balanced() compares against these two
    // values.
    counters = main.iv_ns.input_state_counters;
    all_disabled = main.iv_ns.all_disabled;
    main.mhub_sub({Type::Tutorial, "Completed", {}, {}},
                  {this, "completed", [this](const MHubMessage& m) { completed.push_back(m.id.value_or("")); }});
  }

  // Tutorials from JSON, in file order.
  void load(const std::string& json) {
    const auto parsed = DefinitionReader::parse_text(json, "test", "[test]");
    // A failed ASSERT returns from this helper only, so the calling test goes on with the list it
    // had before.
    ASSERT_TRUE(parsed);
    auto list = DefinitionReader::read<std::vector<Tutorial>>(*parsed, "test", "[test]");
    ASSERT_TRUE(list);
    main.tutorial_load(std::move(*list));
  }
  // An omitted category or id is sent as an empty string, not left unset.
  void send(Type type, std::string category = {}, std::string id = {}) {
    main.mhub_send({type, std::move(category), std::move(id), {}});
  }
  void tap_continue() { send(Type::Button_Clicked, "Tutorial_Button"); }
  // Each disable during a run must be matched by one enable: a missing enable and a surplus one
  // both make the counters differ from the snapshot.
  bool input_balanced() const {
    return main.iv_ns.input_state_counters == counters && main.iv_ns.all_disabled == all_disabled;
  }
  // cur_tutorial is read only while a run is executing; otherwise the answer is an empty string.
  std::string running() const { return main.mtv_ns.is_executing ? main.mtv_ns.cur_tutorial->tutorial_id() : ""; }
  std::string step() const { return main.mtv_ns.cur_step ? main.mtv_ns.cur_step->id : ""; }
  const std::vector<std::string>& marks() const { return main.ds.data->tutorial_breadcrumbs; }

  Tovu::Test::TempDir dir;
  engine::LogCapture log;
  engine::GameObject* root = nullptr;
  std::map<MainInput::InputStateFor, int32_t> counters;
  int32_t all_disabled = 0;
  std::vector<std::string> completed;
};

// A header started by a Puzzle/"Go" message, then the given steps.
std::string tutorial(const std::string& id, const std::string& steps, const std::string& state = "{}") {
  // The header is steps[0], and its id is also the tutorial's id. For example, tutorial("A",
  // plain_step("S", "Next")) has two steps: Puzzle/Go starts A, and Puzzle/Next passes S.
  return R"({"steps": [{"id": ")" + id + R"(", "type": "Step", "trigger": {"type": "Puzzle", "category": "Go"},
             "state": )" +
         state + "}" + (steps.empty() ? "" : ", " + steps) + "]}";
}
// A step without a view that passes on Puzzle/<category>.
std::string plain_step(const std::string& id, const std::string& category, const std::string& extra = "") {
  // extra is pasted in just before the closing brace, so it has to begin with a comma.
  return R"({"id": ")" + id + R"(", "type": "Step", "trigger": {"type": "Puzzle", "category": ")" + category + R"("})" +
         extra + "}";
}

}  // namespace

TEST_F(TutorialRunner, HeaderOnlyTutorialEndsAtOnceWithItsMessage) {
  load("[" + tutorial("Solo", "") + "]");
  // The header's trigger starts the run and no step is left to wait for, yet the Completed message
  // must still be sent.
  send(Type::Puzzle, "Go");
  frames(2);
  EXPECT_FALSE(main.mtv_ns.is_executing);
  EXPECT_EQ(completed, (std::vector<std::string>{"Solo"}));
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, FirstMatchInFileOrderWinsAndStateConditionsFilter) {
  // The mark is the string "7" while the condition holds the number 7, and the two must match.
  // "Marked" comes first in the file but is filtered out, so "First" starts.
  main.ds.data->tutorial_breadcrumbs = {"7"};
  load("[" + tutorial("Marked", plain_step("S", "Next"), R"({"tutorial_not_marked": 7})") + ", " +
       tutorial("First", plain_step("S", "Next")) + ", " + tutorial("Second", plain_step("S", "Next")) + "]");
  send(Type::Puzzle, "Go");
  frames(1);
  EXPECT_EQ(running(), "First");
  // "Second" matches the same message, but one message starts a single tutorial and does not queue
  // the others.
  EXPECT_EQ(main.mtv_ns.queued_tutorial, std::nullopt);
  send(Type::Puzzle, "Next");
  frames(5);
  EXPECT_EQ(completed, (std::vector<std::string>{"First"}));
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, QueueKeepsOnlyTheLastAndIgnoresTheRunningOne) {
  load("[" + tutorial("A", plain_step("S", "Next")) + "]");
  auto list = main.mtv_ns.td;
  Tutorial b = list[0], c = list[0];
  // tutorial_id() follows the header's id, so the changed copies count as different tutorials.
  b.steps[0].id = "B";
  c.steps[0].id = "C";
  send(Type::Puzzle, "Go");
  frames(1);
  // With A running, B is queued, C takes B's place, and A itself is ignored because it is the one
  // running.
  main.tutorial_execute(b);
  main.tutorial_execute(c);
  main.tutorial_execute(list[0]);
  ASSERT_TRUE(main.mtv_ns.queued_tutorial);
  EXPECT_EQ(main.mtv_ns.queued_tutorial->tutorial_id(), "C");
  EXPECT_EQ(main.tutorial_state_json()["queued"], "C");
  send(Type::Puzzle, "Next");
  frames(5);
  // C starts from the queue without another Go message. B was overwritten, so it never runs and is
  // absent from the completed list.
  EXPECT_EQ(running(), "C");
  EXPECT_EQ(main.tutorial_state_json()["running"], "C");
  send(Type::Puzzle, "Next");
  frames(5);
  EXPECT_EQ(completed, (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, WaitConditionsHoldOrReleaseInput) {
  load("[" + tutorial("W", R"({"id": "Off", "type": "WaitCondition", "trigger": {"type": "Puzzle", "category": "A"}},
                          {"id": "On", "type": "WaitConditionInputEnabled", "trigger": {"type": "Puzzle", "category": "B"}})") +
       "]");
  send(Type::Puzzle, "Go");
  frames(3);
  EXPECT_EQ(step(), "Off");
  // "Off" holds the input while it waits; the next step, a WaitConditionInputEnabled, has to give
  // it back for its own wait.
  EXPECT_FALSE(main.input_is_enabled(MainInput::InputStateFor::Puzzle));
  send(Type::Puzzle, "A");
  frames(3);
  EXPECT_EQ(step(), "On");
  EXPECT_TRUE(main.input_is_enabled(MainInput::InputStateFor::Puzzle));
  send(Type::Puzzle, "B");
  frames(3);
  EXPECT_FALSE(main.mtv_ns.is_executing);
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, TriggerDuringTheOpeningClipCounts) {
  // The shipped view of First_Task / Welcome_Coins: opening clip and text.
  load(R"([{"steps": [{"id": "First_Task", "type": "Step", "trigger": {"type": "Puzzle", "category": "Go"}},
            {"id": "Welcome_Coins", "type": "Step", "trigger": {"type": "Button_Clicked", "category": "Tutorial_Button"},
             "prefab_insert_tagpath": {"max_wait_in_secs": 1.0, "tag": "Tutorial_Root"}, "text": "Hello"}]}])");
  send(Type::Puzzle, "Go");
  frames(1);
  ASSERT_TRUE(main.mtv_ns.go_step);
  // Sent after a single frame, while the opening clip is still running. No second tap follows, so
  // the run can finish only if this one is remembered.
  tap_continue();
  frames(60);
  EXPECT_FALSE(main.mtv_ns.is_executing);
  EXPECT_EQ(completed, (std::vector<std::string>{"First_Task"}));
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, LockedAndUnlockedComponentEndsAsItBegan) {
  engine::GameObject* panel = engine::GameObject::create("Panel", &canvas->transform());
  panel->set_tag("Lockable");
  auto* on = panel->add_component<engine::Button>();
  engine::GameObject* child = engine::GameObject::create("Child", &panel->transform());
  auto* off = child->add_component<engine::Button>();
  // Starts disabled, so the test covers one component that the step switches off and one that it
  // switches on.
  off->set_enabled(false);
  load("[" + tutorial("L", plain_step("S", "Next", R"(, "prefab_insert_tagpath": {"tag": "Tutorial_Root"},
        "locking": {"lock_tagpaths": [{"tag": "Lockable", "recursive": true}],
                    "unlock_tagpaths": [{"tag": "Lockable", "path": "Child"}]})")) +
       "]");
  send(Type::Puzzle, "Go");
  frames(2);
  // The recursive lock covers the panel and its child, and the unlock then names the child alone,
  // so the child ends up enabled while the panel is not.
  EXPECT_FALSE(on->enabled());
  EXPECT_TRUE(off->enabled());
  send(Type::Puzzle, "Next");
  frames(5);
  // The child was touched by both lists, so the state to bring back is the one from before the
  // step: disabled, not the enabled state it had during it.
  EXPECT_TRUE(on->enabled());
  EXPECT_FALSE(off->enabled());
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, HudSortingRaisesTheCanvasUntilTheStepEnds) {
  HudItem* coins = item(HudId::Panel_Coins, Loc::TopLeft, true, false, 1);
  start();
  auto* canvas_of = coins->game_object().add_component<engine::Canvas>();
  // Starting values that differ from the step's 20 and "Tutorial", so the checks at the end can
  // tell a restored canvas from one left raised.
  canvas_of->sorting_layer = "Default";
  canvas_of->order_in_layer = 3;
  load("[" + tutorial("H", plain_step("S", "Next", R"(, "auto_action_before": {"name": "Hud_Sorting",
        "parameter": "Panel_Coins, 20, Tutorial "})")) +
       "]");
  send(Type::Puzzle, "Go");
  frames(2);
  EXPECT_TRUE(canvas_of->override_sorting);
  EXPECT_EQ(canvas_of->order_in_layer, 20);
  // The parameter has blanks after its commas and at its end; an exact match here means they were
  // trimmed.
  EXPECT_EQ(canvas_of->sorting_layer, "Tutorial");
  send(Type::Puzzle, "Next");
  frames(5);
  EXPECT_FALSE(canvas_of->override_sorting);
  EXPECT_EQ(canvas_of->order_in_layer, 3);
  EXPECT_EQ(canvas_of->sorting_layer, "Default");
}

TEST_F(TutorialRunner, GiveCurrencyGrantsOnceAndSavesTheMarkFirst) {
  // Two actions share one parameter list, taken from left to right: Give_Currency uses "Coin" and
  // "250", and Mark_Tutorial uses "9".
  const std::string give =
      R"(, "auto_action_before": {"name": "Give_Currency, Mark_Tutorial", "parameter": "Coin, 250, 9"})";
  load("[" + tutorial("G", plain_step("S", "Next", give)) + "]");
  // The same tutorial runs twice, as nothing in its header's state keeps it from starting again.
  for (int run = 0; run < 2; ++run) {
    send(Type::Puzzle, "Go");
    frames(3);
    send(Type::Puzzle, "Next");
    frames(5);
  }
  // 250 and not 500: the mark saved in the first run stops the second grant.
  EXPECT_EQ(main.ds.data->currencies[GameCurrency::Coin], 250);
  // The grant's mark is built from tutorial id, step id and currency, and stands before "9"
  // because its action comes first. Mark_Tutorial adds its mark on each run, hence the two "9"
  // entries.
  EXPECT_EQ(marks(), (std::vector<std::string>{"G_S_Currency_Coin", "9", "9"}));
  EXPECT_EQ(completed.size(), 2u);
}

TEST(TutorialCentre, ViewMovesOntoTheCreatedPowerUp) {
  // The target cell is two columns further, so x moves by (5 - 3) * 106 = 212. The row is the
  // same, so y stays, and z is carried over.
  const engine::Vec3 p = MainTutorial::tutorial_center_on({0, 0, 100}, {3, 4}, {5, 4}, 106);
  EXPECT_FLOAT_EQ(p.x, 212);
  EXPECT_FLOAT_EQ(p.y, 0);
  EXPECT_FLOAT_EQ(p.z, 100);
  // Two rows further gives -(6 - 4) * 106 = -212: a higher row index moves the view down.
  EXPECT_FLOAT_EQ(MainTutorial::tutorial_center_on({0, 0, 0}, {3, 4}, {3, 6}, 106).y, -212);
}

TEST_F(TutorialRunner, ListenerStartingATutorialFromCompletedKeepsIt) {
  load(
      "[" + tutorial("A", plain_step("S", "Next")) + ", " +
      R"({"steps": [{"id": "B", "type": "Step", "trigger": {"type": "Tutorial", "category": "Completed", "id": "A"}},)" +
      plain_step("S", "Next") + "]}]");
  // This listener starts B from inside A's Completed message, while the runner is still finishing
  // A. Clearing the run state after that message would wipe out B.
  main.mhub_sub({Type::Tutorial, "Completed", {}, {}}, {this, "chain", [this](const MHubMessage& m) {
                                                          main.tutorial_check_conditions_and_maybe_execute(m, true);
                                                        }});
  send(Type::Puzzle, "Go");
  frames(2);
  send(Type::Puzzle, "Next");
  frames(5);
  // B got past its header without a Go message, as its trigger is A's completion. It now waits in
  // its own step S.
  EXPECT_EQ(running(), "B");
  EXPECT_EQ(step(), "S");
  send(Type::Puzzle, "Next");
  frames(5);
  // B's own Completed message reaches the listener too, but matches no header, so the chain ends
  // here.
  EXPECT_EQ(completed, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(input_balanced());
}

TEST_F(TutorialRunner, PriorityItemAnswersFromTheEpisodeScreenTrigger) {
  load(R"([{"steps": [{"id": "E", "type": "Step", "trigger": {"type": "Screen_Opened", "category": "Episode"}},
            {"id": "S", "type": "Step", "trigger": {"type": "Puzzle", "category": "Next"}}]}])");
  // This only asks whether a tutorial would start and must leave the runner idle;
  // priority_tutorial_show() is the call that starts it. No Screen_Opened message is sent in this
  // test.
  EXPECT_TRUE(main.priority_tutorial_should_show());
  EXPECT_FALSE(main.mtv_ns.is_executing);
  main.priority_tutorial_show();
  EXPECT_EQ(main.priority_tutorial_is_complete(),
            static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::NotCompleted));
  send(Type::Puzzle, "Next");
  frames(5);
  // The answer changes from NotCompleted to Closed only once the last step has passed and the run
  // has ended.
  EXPECT_EQ(main.priority_tutorial_is_complete(),
            static_cast<int32_t>(MainPopupPriority::PopupPriorityCompleteResult::Closed));
}

TEST(TutorialData, ShippedTutorialsReadFromTheResourcesWithTheirViews) {
  engine::Engine engine;
  // A relative path, so the working directory of the test run must contain data.
  engine.files().set_resources_dir("data");
  Tovu::Test::TempDir dir;
  engine.files().set_persistent_dir(dir.path());
  const auto list = Tutorial::load_all(engine.files());
  ASSERT_GE(list.size(), 3u);
  for (const Tutorial& t : list) {
    // Begins at 1 because the header shows no view. A step that has an insert path needs a
    // template named after both ids, such as First_Task-Welcome_Coins.json.
    for (size_t i = 1; i < t.steps.size(); ++i) {
      if (t.steps[i].view_insert_tagpath.is_empty()) continue;
      EXPECT_TRUE(
          engine.files().find_resource("templates/Tutorials/" + t.tutorial_id() + "-" + t.steps[i].id + ".json"))
          << t.tutorial_id() << "-" << t.steps[i].id;
    }
  }
}

}  // namespace Tovu::test

namespace Tovu::test {

TEST(TutorialCheck, ShippedDataIsCleanAndEachFaultIsReported) {
  engine::Engine engine;
  engine.files().set_resources_dir("data");
  Tovu::Test::TempDir dir;
  engine.files().set_persistent_dir(dir.path());
  // The shipped data must yield no line at all, so a checker that complains too readily fails
  // here.
  EXPECT_EQ(tutorial_check_data(engine.files()), std::vector<std::string>{});
  struct Case {
    const char* step;
    const char* problem;
  };
  // Each step holds a single fault. The last id would become part of a template's file name, so it
  // is refused as a name and must not be reported as a missing view as well.
  const Case cases[] = {
      {R"({"id": "S", "trigger": {"type": "Nope"}})", "unknown message type"},
      {R"({"id": "S", "trigger": {"type": "Popup_Opened", "id": "Episode_Tasks"}})", "is not a popup"},
      {R"({"id": "S", "trigger": {"type": "Screen_Opened", "category": "Lobby"}})", "is not a screen category"},
      {R"({"id": "S", "locking": {"hvgd": {"visible": ["Panel_Nope"]}}})", "unknown HUD id"},
      {R"({"id": "S", "auto_action_before": {"name": "Hud_Sorting", "parameter": "Panel_Coins, x, L"}})",
       "is not a number"},
      {R"({"id": "S", "auto_action_before": {"name": "Open_Popup", "parameter": "Nope"}})", "unknown popup"},
      {R"({"id": "S", "auto_action_before": {"name": "Give_Currency", "parameter": "Gold, 5"}})", "unknown currency"},
      {R"({"id": "S", "auto_action_after": {"name": "Dance", "parameter": ""}})", "unknown action"},
      {R"({"id": "S", "prefab_insert_tagpath": {"tag": "Tutorial_Root"}})", "no view"},
      {R"({"id": "../S", "prefab_insert_tagpath": {"tag": "Tutorial_Root"}})", "not plain names"},
  };
  for (const Case& c : cases) {
    // The step is put behind a header "T", since the first entry of steps is read as the header.
    const Value t = Value::parse(std::string(R"({"steps": [{"id": "T"}, )") + c.step + "]}");
    const auto lines = tutorial_check_one(t, "t", engine.files());
    // Exactly one line: a follow-up report of the same fault, or a complaint about the bare
    // header, fails the case.
    ASSERT_EQ(lines.size(), 1u) << c.step;
    EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
  }
}

}  // namespace Tovu::test
