/*
 * Tests baking an effect's clip into per-frame child poses and replaying them on a chip. Small
 * effects built in code give exact numbers for the bake, hand-made AnimInfo data does so for the
 * replay, and the shipped effect runs through both by way of the editor panel. Baked data lists
 * one pose per child in child order, and the replay uses the first of them as an offset from where
 * the chip started.
 */
#include "puzzle/screen/effect_baker.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/anim_components.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/template_library.h"
#include "puzzle/board/board.h"
#include "puzzle/elements/accessor_chip.h"
#include "tests/puzzle/board/puzzle_world.h"

namespace Tovu {
namespace {

using engine::GameObject;
using engine::Vec3;

// A moves 30 units in 0.5 s and B grows from 1 to 2 in the same time, whatever the clip's length.
// If parsing fails, the failure is recorded and an empty clip returned, so nothing null is
// dereferenced.
engine::ClipPtr clip_of(double length) {
  const std::string text = R"({"name": "TestEffect1", "length": )" + std::to_string(length) + R"(,
    "tracks": [{"path": "A", "property": "position",
                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [30, 0, 0]}]},
               {"path": "B", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]}]})";
  std::string error;
  auto clip = engine::Clip::parse(text, &error);
  EXPECT_TRUE(clip) << error;
  return std::make_shared<const engine::Clip>(clip ? *clip : engine::Clip());
}

class EffectBakerTest : public ::testing::Test {
 protected:
  // A becomes object 0 and B object 1 in the baked frames. B's height of 7 has no track, which
  // shows whether untracked values survive. The caller destroys the root.
  GameObject* effect(double length) {
    GameObject* root = GameObject::create("TestEffect");
    GameObject::create("A", &root->transform());
    GameObject::create("B", &root->transform())->transform().set_local_position({0, 7, 0});
    root->add_component<engine::ClipPlayer>()->add_clip(clip_of(length));
    return root;
  }
  engine::Engine engine;
};

// Truncation must forgive float error: 1.05 as a float is about 1.04999995, and times sixty falls
// just under 63, yet 63 is expected. The allowance has to stay small, as 0.5166 gives 30.996 and
// must remain 30.
TEST_F(EffectBakerTest, FrameCountIsTheLengthTimesSixtyTruncated) {
  const std::pair<double, int32_t> cases[] = {
      {0.5, 30}, {0.51, 30},    {static_cast<float>(1.05), 63}, {1.05, 63},   {0.0, 0},
      {0.01, 0}, {1.0 / 60, 1}, {static_cast<float>(0.7), 42},  {0.5166, 30}, {-1.0, 0}};
  for (const auto& [length, frames] : cases) EXPECT_EQ(EffectBaker::frame_count(length), frames) << length;
}

TEST_F(EffectBakerTest, BakesEveryChildOfEveryFrame) {
  for (const auto& [length, frames] : {std::pair{0.5, 30}, {0.51, 30}, {1.05, 63}}) {
    SCOPED_TRACE(length);
    GameObject* root = effect(length);
    std::string error;
    const auto info = EffectBaker::bake(*root, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->num_frames, frames);
    ASSERT_EQ(info->frames.size(), static_cast<size_t>(frames));
    // The entry is a cell offset that the replay adds to the chosen cell.
    EXPECT_EQ(info->objects_indexes, std::vector<int32_t>{-1});
    for (const auto& f : info->frames) ASSERT_EQ(f.property_frame_values.size(), 2u);
    // Linear track: 60 units per second, one frame apart is one unit.
    EXPECT_FLOAT_EQ(info->frames[0].property_frame_values[0].pos.x, 0.0f);
    // Frame 15 is at 0.25 s, halfway to the last key, so A is at 15 and B's scale is 1.5. The
    // checked frames 0, 15 and 29 lie before 0.5 s, so the same numbers hold for the three
    // lengths.
    EXPECT_NEAR(info->frames[15].property_frame_values[0].pos.x, 15.0f, 1e-3);
    EXPECT_NEAR(info->frames[15].property_frame_values[1].scale.x, 1.5f, 1e-4);
    // A child without a position track keeps its own.
    EXPECT_FLOAT_EQ(info->frames[29].property_frame_values[1].pos.y, 7.0f);
    const Value json = EffectBaker::to_json(*info);
    EXPECT_EQ(json["num_frames"], frames);
    // The JSON is indexed by frame, then by object, so [15][1] is B.
    EXPECT_EQ(json["frames"][15][1]["pos"], Value::array({0.0f, 7.0f, 0.0f}));
    GameObject::destroy_now(root);
  }
}

TEST_F(EffectBakerTest, MissingClipIsRefused) {
  GameObject* root = GameObject::create("TestEffect");
  std::string error;
  EXPECT_FALSE(EffectBaker::bake(*root, &error));
  EXPECT_EQ(error, "\"TestEffect\" has no clip \"TestEffect1\"");
  GameObject::destroy_now(root);
}

TEST_F(EffectBakerTest, ShippedTestEffectBakes) {
  engine.files().set_resources_dir(std::filesystem::path(QB_SOURCE_DIR) / "data");
  // Registers the animation components only if they are absent, and before the template that uses
  // them is instantiated.
  if (!engine.components().contains("ClipPlayer")) engine::register_anim_components(engine.components());
  engine::TemplateLibrary templates(engine.files());
  GameObject* root = templates.instantiate(EffectBaker::TEMPLATE_NAME, nullptr, engine::HandlerLookup{});
  ASSERT_TRUE(root);
  std::string error;
  const auto info = EffectBaker::bake(*root, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->num_frames, 30);
  EXPECT_EQ(info->frames[0].property_frame_values.size(), root->child_count());
  EXPECT_GT(info->frames[18].property_frame_values[0].pos.y, 0.3f);  // the hop's top
  GameObject::destroy_now(root);
}

// The first object moves to x = 1, 2, 3 and so on; the second holds 100s and a scale of 3, values
// that would stand out if the replay read the wrong object.
AnimInfo two_objects(int32_t frames) {
  AnimInfo info;
  info.objects_indexes = {-1, 0};
  info.num_objects = 2;
  info.num_frames = frames;
  for (int32_t f = 0; f < frames; ++f) {
    info.frames.push_back({{{{float(f + 1), 0, 0}, {1, 1, 1}}, {{100, 100, 100}, {3, 3, 3}}}});
  }
  return info;
}

TEST_F(EffectBakerTest, ReplayMovesTheChipAlongTheFirstObject) {
  struct Case {
    int32_t frames;
    std::vector<float> xs;  // the chip's x after each step that keeps running
  };
  // The chip starts at x = 5 and offsets count from there, not from the previous step: three
  // frames give 6, 7, 8, where adding up would give 6, 8, 11. One more step repeats the last
  // position before step() returns false, so even zero frames run once.
  const Case cases[] = {{0, {5}}, {1, {6, 6}}, {3, {6, 7, 8, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    GameObject* chip = GameObject::create("Chip");
    chip->transform().set_local_position({5, 2, 0});
    chip->transform().set_local_scale({1, 1, 1});
    EffectReplay replay(&chip->transform(), two_objects(c.frames));
    std::vector<float> xs;
    while (replay.step()) {
      xs.push_back(chip->transform().local_position().x);
      // Stops the test if the replay never ends.
      ASSERT_LT(xs.size(), 10u);
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(chip->transform().local_position().y, 2.0f);
    EXPECT_EQ(chip->transform().local_scale(), Vec3::one());  // scales are not replayed
    GameObject::destroy_now(chip);
  }
}

TEST_F(EffectBakerTest, ReplayTargetsTheAnchorOfTheOffsetCell) {
  Board board;
  GameObject* object = GameObject::create("View");
  Accessor_Chip* view = object->add_component<Accessor_Chip>();
  board.cells[20].cd.cid = Board::collectible_candy_jar_id;
  board.cells[20].cd.acc = view;
  board.cells[21].cd.cid = -1;  // footprint cell linked to 20
  const AnimInfo info = two_objects(1);
  EXPECT_EQ(EffectReplay::target_of(board, 22, info), &object->transform());  // 22 - 1 = 21 -> anchor 20
  EXPECT_EQ(EffectReplay::target_of(board, 21, info), &object->transform());
  // 0 - 1 falls off the board, and 40 - 1 = 39 is an empty cell; both give no target.
  EXPECT_EQ(EffectReplay::target_of(board, 0, info), nullptr);
  EXPECT_EQ(EffectReplay::target_of(board, 40, info), nullptr);
  // A view gone while the replay runs is left alone.
  EffectReplay replay(EffectReplay::target_of(board, 21, info), info);
  // With its target destroyed, the replay still runs its usual length: two steps for one frame,
  // then the end.
  GameObject::destroy_now(object);
  EXPECT_TRUE(replay.step());
  EXPECT_TRUE(replay.step());
  EXPECT_FALSE(replay.step());
}

// The editor's panel: Bake, then Replay on the cell last clicked.
TEST(EffectBakerPanel, BakesTheShippedEffectAndReplaysOnTheClickedCell) {
  ::Tovu::Test::PuzzleWorld w;
  Main& m = w.main;
  w.load({"2 3 4", "3 4 2"});
  w.settle();
  m.screen_puzzle_editor_note_clicked_cell({1, 1});
  EXPECT_EQ(m.spe_ns.baker_cell_index, Board::get_cell_index(1, 1));
  EXPECT_FALSE(m.screen_puzzle_test_effect_play(m.spe_ns.baker_cell_index)) << "nothing baked yet";
  // An empty result means no error; the baked data is left in spe_ns.baked_effect.
  ASSERT_EQ(m.screen_puzzle_test_effect(), std::nullopt);
  ASSERT_TRUE(m.spe_ns.baked_effect);
  const AnimInfo& baked = *m.spe_ns.baked_effect;
  EXPECT_EQ(baked.num_frames, 30);

  Accessor_Chip* view = w.cell(1, 1).cd.acc.get();
  ASSERT_TRUE(view);
  engine::Transform& chip = view->game_object().transform();
  // Taken before the replay starts, since the expected positions are offsets from it.
  const Vec3 start = chip.local_position();
  ASSERT_TRUE(m.screen_puzzle_test_effect_play(m.spe_ns.baker_cell_index));
  int steps = 0;
  while (m.spe_ns.effect_replay && steps < 100) {
    m.screen_puzzle_test_effect_step();
    ++steps;
    // Step n shows frame n - 1, so this is frame 18, the top of the hop.
    if (steps == 19) {
      EXPECT_EQ(chip.local_position(), start + baked.frames[18].property_frame_values[0].pos);
    }
  }
  EXPECT_EQ(steps, 32) << "30 moving frames, one more, then the step that ends it";
  // The chip is not put back at the end; it stays where the last frame left it.
  EXPECT_EQ(chip.local_position(), start + baked.frames[29].property_frame_values[0].pos);
  // A cell without a chip view replays nothing.
  EXPECT_FALSE(m.screen_puzzle_test_effect_play(Board::get_cell_index(9, 9)));
  // Cells off the board are not remembered.
  m.screen_puzzle_editor_note_clicked_cell({-1, 3});
  EXPECT_EQ(m.spe_ns.baker_cell_index, Board::get_cell_index(1, 1));
}

}  // namespace
}  // namespace Tovu
