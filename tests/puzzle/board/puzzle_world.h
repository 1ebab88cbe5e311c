#pragma once
// A headless puzzle for turn tests: an engine with the shipped data, Main with the
// sound table and the puzzle screen set up, extra chip kinds for elements the game
// does not ship yet, boards written as rows of chip ids, and frame stepping at 1/60 s.
//
// Row tokens: a chip id ("2"), "." a disabled cell, "_" an enabled empty cell,
// "id/overlay" a chip with an overlay ("2/40", "_/40" an overlay alone).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/chip_view_templates.h"

namespace Tovu::Test {

// Ids of the stand-in kinds (the element kinds of the game take other ids).
constexpr int16_t BLOCKER_ID = 200;        // hit by adjacent matches, 3 lives, one hit per turn
constexpr int16_t MULTI_HIT_ID = 201;      // hit by adjacent matches, 3 lives, one hit per match
constexpr int16_t STILL_OVERLAY_ID = 202;  // overlay that shields its chip from matches
constexpr int16_t BIG_ID = 203;            // a 2 by 2 chip that falls
constexpr int16_t COLLECT_ID = 204;        // a target collected at the bottom row
constexpr int16_t LOCK_OVERLAY_ID = 205;   // overlay that makes its chip untappable, goes a frame later
constexpr int16_t HEAVY_ID = 206;          // a chip that does not fall

// An overlay view that goes a frame after its last hit, as the overlay kinds do.
class TestOverlayView : public Accessor_Chip {
  ENGINE_COMPONENT(TestOverlayView)
  void process_destroyed(PuzzleTask& task) override {
    Main& m = *Main::instance;
    Board::Cell& cell = m.spv_ns.board.get_cell_at_index(task.cell_index);
    m.spv_ns.board.set_cd_busy(cell.cd, false, false);
    m.destroy_overlay(cell, task.bomb_size, task.num_combo_powerups);
    m.screen_puzzle_remove_pt_element_processing(task);
  }
};

inline ChipDefinition test_kind(int16_t id) {
  ChipDefinition d;
  d.id = id;
  d.name = "Test" + std::to_string(id);
  d.view_template = "TestKind" + std::to_string(id);
  d.life = 1;
  d.reset_animation_name = "Reset";
  switch (id) {
    case BLOCKER_ID:
      d.life = 3;
      d.adjacent_match_can_damage = true;
      d.power_up_can_damage = true;
      d.can_be_target = true;
      d.target_id = id;
      break;
    case MULTI_HIT_ID:
      d.life = 3;
      d.adjacent_match_can_damage = true;
      d.allow_multiple_damage_from_cids = std::vector<int16_t>{2};
      break;
    case STILL_OVERLAY_ID:
      d.is_overlay = true;
      d.life = 1;
      d.prevents_underlay_match_damage = true;
      d.adjacent_match_can_damage = true;
      d.power_up_can_damage = true;
      break;
    case BIG_ID:
      d.size = 2;
      d.life = 2;
      d.should_fall = true;
      d.player_can_damage = true;
      break;
    case COLLECT_ID:
      d.should_fall = true;
      d.can_be_target = true;
      d.target_id = id;
      d.auto_collect_at_bottom_row = true;
      d.destroy_when_collected = true;
      break;
    case LOCK_OVERLAY_ID:
      d.is_overlay = true;
      d.life = 1;
      d.prevents_underlay_player_can_damage = true;
      d.adjacent_match_can_damage = true;
      d.destroy_overlay_next_frame = true;
      break;
    case HEAVY_ID:
      d.life = 1;
      d.power_up_can_damage = true;
      break;
    default: break;
  }
  return d;
}

class PuzzleWorld {
 public:
  // The scene a screen switch unloads and loads again (in_own_scene).
  static constexpr const char* SCENE = "Scenes/Puzzle";

  // in_own_scene: the board's holders are made in SCENE (loaded and active), as the
  // puzzle screen's scene holds them, instead of the boot scene.
  explicit PuzzleWorld(int32_t seed = 1, bool in_own_scene = false) : main(1, seed) {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    if (in_own_scene) {
      engine.scenes().register_scene(SCENE, [](engine::Scene&) {});
      engine.scenes().load_scene(SCENE);
      engine.scenes().set_active_scene(SCENE);
    }
    engine.components().add<TestOverlayView>();
    main.main_sound_init_once();
    main.spv_ns.config_overrides["board.fall_and_spawn.fall_start_initial_delay"] = 0;
    main.spv_ns.config_overrides["board.fall_and_spawn.fall_start_delay_decrement"] = 0;
    main.spv_ns.config_overrides["board.fall_and_spawn.fall_start_delay_cap"] = 0;
    main.spv_ns.turn_watchdog = true;
    ChipClips::keep_history = true;
    if (auto error = main.screen_puzzle_headless_begin()) ADD_FAILURE() << *error;
    add_test_kinds();
  }

  // Builds a level from rows and resets the board (the board then falls and settles).
  void load(const std::vector<std::string>& rows, Value extra = Value::object()) {
    Value level = std::move(extra);
    level["format_version"] = 12;
    if (!level.contains("max_moves")) level["max_moves"] = 20;
    if (!level.contains("level_index")) level["level_index"] = 21;
    if (!level.contains("targets")) level["targets"] = Value::array({Value{{"cid", 2}, {"amount", 50}}});
    if (!level.contains("spawn_weights")) {
      Value weights = Value::array();
      for (int c = 2; c <= 7; ++c) weights.push_back({{"cid", c}, {"weight", 100}});
      level["spawn_weights"] = weights;
    }
    Value cells = Value::array();
    for (size_t y = 0; y < rows.size(); ++y) {
      std::istringstream in(rows[y]);
      std::string token;
      for (int x = 0; in >> token; ++x) {
        if (token == ".") continue;
        Value cell = {{"x", x}, {"y", static_cast<int>(y)}};
        const auto slash = token.find('/');
        const std::string chip = token.substr(0, slash);
        if (chip != "_") cell["cid1"] = {{"id", std::stoi(chip)}};
        if (slash != std::string::npos) cell["cid2"] = {{"id", std::stoi(token.substr(slash + 1))}};
        cells.push_back(cell);
      }
    }
    level["cells"] = cells;
    const auto result = main.screen_puzzle_headless_load_level(level.dump(), seed_);
    ASSERT_TRUE(result.ok()) << result.error;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) main.screen_puzzle_headless_frame();
  }
  bool settle(int64_t max_frames = 2000) {
    return main.screen_puzzle_headless_run_until_waiting(main.hv_ns.frames + max_frames);
  }
  bool tap(int x, int y) { return main.screen_puzzle_headless_tap(x, y, main.hv_ns.frames + 2000); }

  Board& board() { return main.spv_ns.board; }
  Board::Cell& cell(int x, int y) { return board().get_cell_at_no_link(x, y); }
  int16_t cid(int x, int y) { return cell(x, y).cd.cid; }
  ScreenPuzzleTurnState state() const { return main.spv_ns.turn_state; }

  engine::Engine engine;
  Main main;

 private:
  void add_test_kinds() {
    auto& spv = main.spv_ns;
    Value templates = Value::object();
    for (int16_t id : {BLOCKER_ID, MULTI_HIT_ID, STILL_OVERLAY_ID, BIG_ID, COLLECT_ID, LOCK_OVERLAY_ID, HEAVY_ID}) {
      const bool overlay_view = id == LOCK_OVERLAY_ID || id == STILL_OVERLAY_ID;
      templates["TestKind" + std::to_string(id)] = {
          {"component", overlay_view ? "TestOverlayView" : "Accessor_Chip"},
          {"clips", Value::array({"Tap", "Destroy", "Idle", "Reset", "Land"})}};
      ASSERT_FALSE(spv.cdefs.add(test_kind(id)).has_value());
    }
    auto error = spv.view_templates->build(engine, {{"templates", templates}});
    ASSERT_FALSE(error.has_value()) << *error;
    Board::chip_id_max = spv.cdefs.chip_id_max();
    for (int16_t id : {BLOCKER_ID, MULTI_HIT_ID, STILL_OVERLAY_ID, BIG_ID, COLLECT_ID, LOCK_OVERLAY_ID, HEAVY_ID}) {
      engine::GameObject* object = spv.view_templates->find("TestKind" + std::to_string(id));
      auto& pool = spv.chip_go_pools_internal[object->instance_id()];
      pool = std::make_unique<ObjectPool<Accessor_Chip>>(*object, 50, false);
      spv.chip_go_pools[id] = pool.get();
    }
  }

  int32_t seed_ = 1;
};

}  // namespace Tovu::Test
