/*
 * Checks the scripts that drive a game session from lines of JSON, each naming a frame and one
 * action. The first tests cover parsing: which lines are accepted, how they are numbered, and the
 * exact error for each bad one. The last test attaches a parsed script to a running engine and UI,
 * then steps frames to see that named presses reach the right buttons. Parsing takes an optional
 * frame count, which limits the frame numbers a script may use.
 */
#include "app/session.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "shell/anim_controller_settings.h"
#include "shell/anim_controller_toggle_button.h"

namespace Tovu::App {
namespace {

TEST(SessionScript, ReadsEveryKindAndSkipsBlankLines) {
  // The final 10 is the length of the run, so 9 is the highest frame allowed. The last line has no
  // newline and must still be read.
  const auto lines = parse_script("s.jsonl",
                                  "{\"frame\": 0, \"tap\": [270, 480]}\n"
                                  "\n"
                                  "   \n"
                                  "{\"frame\": 0, \"key\": \"back\"}\n"
                                  "{\"frame\": 3, \"app\": \"pause\"}\n"
                                  "{\"frame\": 9, \"press\": \"Play\"}\n"
                                  "{\"frame\": 9, \"cell\": [10, 3]}",
                                  10);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4].kind, ScriptLine::Kind::Cell);
  EXPECT_EQ(lines[4].cell_x, 10);
  EXPECT_EQ(lines[4].cell_y, 3);
  EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Tap);
  EXPECT_FLOAT_EQ(lines[0].x, 270);
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(lines[2].text, "pause");
  EXPECT_EQ(lines[3].kind, ScriptLine::Kind::Press);
  EXPECT_EQ(lines[3].frame, 9);
}

TEST(SessionScript, ABadLineNamesFileLineAndReason) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"nope", "s:1: not JSON"},
      {"[1]", "s:1: not a JSON object"},
      {"{\"tap\": [1, 1]}", "s:1: no frame"},
      {"{\"frame\": 1}", "s:1: nothing to do (tap, key, app, press, popup, cell or drag_cells)"},
      {"{\"frame\": 1, \"cell\": [1, 1], \"button\": \"middle\"}",
       "s:1: unknown button \"middle\" (known: primary, secondary)"},
      {"{\"frame\": 1, \"tap\": [1, 1], \"button\": \"secondary\"}", "s:1: unknown member 'button'"},
      {"{\"frame\": 1, \"drag_cells\": []}", "s:1: bad drag_cells [] (needs [[x, y], ...])"},
      {"{\"frame\": 1, \"drag_cells\": [[0, 0], [0, 11]]}", "s:1: drag cell [0,11] outside the 11x11 board"},
      {"{\"frame\": 1, \"cell\": [1]}", "s:1: bad cell [1] (needs [x, y])"},
      {"{\"frame\": 1, \"cell\": [1.5, 2]}", "s:1: bad cell [1.5,2] (needs [x, y])"},
      {"{\"frame\": 1, \"cell\": [11, 0]}", "s:1: cell [11,0] outside the 11x11 board"},
      {"{\"frame\": -1, \"key\": \"back\"}", "s:1: bad frame -1"},
      {"{\"frame\": 1.5, \"key\": \"back\"}", "s:1: bad frame 1.5"},
      {"{\"frame\": 2, \"key\": \"back\"}\n{\"frame\": 1, \"key\": \"back\"}",
       "s:2: frame 1 before the previous line's 2"},
      {"{\"frame\": 10, \"key\": \"back\"}", "s:1: frame 10 not below the run's 10 frames"},
      {"{\"frame\": 1, \"tap\": [541, 3]}", "s:1: tap [541,3] outside the 540x960 layout"},
      {"{\"frame\": 1, \"tap\": [1]}", "s:1: bad tap [1] (needs [x, y])"},
      {"{\"frame\": 1, \"key\": \"home\"}", "s:1: unknown key \"home\""},
      {"{\"frame\": 1, \"app\": \"quit\"}", "s:1: unknown app event \"quit\" (known: pause, resume)"},
      {"{\"frame\": 1, \"press\": \"\"}", "s:1: bad press \"\""},
      {"{\"frame\": 1, \"key\": \"back\", \"speed\": 2}", "s:1: unknown member 'speed'"},
      {"{\"frame\": 1, \"key\": \"back\", \"press\": \"A\"}", "s:1: more than one kind in one line"},
  };
  for (const Case& c : cases) {
    // Caught by hand rather than with EXPECT_THROW because the full message is compared. Here what
    // is a data member, not a function.
    try {
      parse_script("s", c.text, 10);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.what, c.error) << c.text;
    }
  }
}

TEST(SessionScript, AnUnreadableFileIsAnError) {
  try {
    read_script("/nonexistent/script.jsonl", std::nullopt);
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.what, "/nonexistent/script.jsonl:0: cannot read the file");
  }
}

// A drawer whose cog button is wired at run time and a music toggle labelled
// "Music", on a 540x960 overlay canvas.
TEST(SessionScript, PressFindsRunTimeHandlersAndToggleLabels) {
  engine::Engine engine;
  engine::UiSystem ui(engine);
  ui.set_screen(engine::UiScreen{});
  Main main(1, 2);
  // The music setting lives in this data, and the checks at the end read it from here, so it must
  // exist before a button is pressed.
  main.ds.data = std::make_shared<Data>();
  engine::GameObject* canvas = engine::GameObject::create("Canvas");
  canvas->add_component<engine::RectTransform>();
  canvas->add_component<engine::Canvas>();
  canvas->add_component<engine::GraphicRaycaster>();
  // Makes one 80x80 button with an image and a clip player. The object is returned inactive so
  // that the caller can add more components and set references first, and then has to activate it.
  auto widget = [&](const char* name, engine::Vec2 at, engine::Transform* parent) {
    engine::GameObject* g = engine::GameObject::create(name, parent);
    g->set_active(false);
    auto* rt = g->add_component<engine::RectTransform>();
    rt->set_size_delta({80, 80});
    rt->set_anchored_position(at);
    g->add_component<engine::UiImage>();
    g->add_component<engine::Button>();
    g->add_component<engine::ClipPlayer>();
    return g;
  };
  engine::GameObject* drawer = engine::GameObject::create("Drawer", &canvas->transform());
  drawer->set_active(false);
  drawer->add_component<engine::RectTransform>();
  auto* player = drawer->add_component<engine::ClipPlayer>();
  // The drawer's player needs a clip to play, and this one has a name and a length of one second
  // but no curves.
  player->add_clip(std::make_shared<const engine::Clip>("Open", 1.0f, engine::WrapMode::Once));
  player->set_default_clip("Open");
  // The two buttons sit 400 units apart and are 80 high, so neither covers the other when a press
  // is aimed at it.
  engine::GameObject* cog = widget("Cog", {0, 200}, &drawer->transform());
  engine::GameObject* music = widget("Toggle", {0, -200}, &drawer->transform());
  engine::GameObject* label = engine::GameObject::create("Label", &music->transform());
  label->add_component<engine::RectTransform>();
  // The label carries markup on purpose: the script asks for plain "Music" and must still find it.
  label->add_component<engine::Text>()->set_text("<b>Music</b>");
  auto* toggle = music->add_component<AnimController_ToggleButton>();
  auto* settings = drawer->add_component<AnimController_Settings>();
  // These references are set while the drawer is inactive, and it is activated only after both
  // buttons are ready.
  settings->btn = cog->get_component<engine::Button>();
  settings->music = music->get_component<engine::ClipPlayer>();
  cog->set_active(true);
  music->set_active(true);
  drawer->set_active(true);
  settings->refresh_state();

  // The three presses use three ways to name a target: the handler wired to the cog, the label
  // text, and the handler wired to the music toggle.
  SessionScript script("s.jsonl",
                       parse_script("s.jsonl",
                                    "{\"frame\": 1, \"press\": \"on_click\"}\n"
                                    "{\"frame\": 2, \"press\": \"Music\"}\n"
                                    "{\"frame\": 3, \"press\": \"on_music_clicked\"}",
                                    std::nullopt),
                       {});
  script.attach(engine, ui);
  // Frames count from 0, so two frames cover 0 and 1 and include the first press. The next single
  // frame is number 2, and the last two are 3 and 4.
  engine.run_frames(2);
  EXPECT_TRUE(settings->ast->enabled()) << "the drawer opens";
  engine.run_frames(1);
  EXPECT_FALSE(main.ds.data->settings.is_music_on);
  // The toggle is selected while music is off, so selected and is_music_on have opposite values
  // here.
  EXPECT_TRUE(toggle->selected);
  engine.run_frames(2);
  // The second press on the same toggle brings the setting back from false to true, which proves
  // that it arrived as well.
  EXPECT_TRUE(main.ds.data->settings.is_music_on) << "found by the run-time handler name";
  EXPECT_TRUE(script.missed().empty());
  // Detached while the engine and the UI it was attached to still exist.
  script.detach();
}

}  // namespace
}  // namespace Tovu::App
