/*
 * Runs the puzzle screen on small boards written as text rows and checks the drawn frame, the
 * layout, targets and move counter, pointer presses, collect flights, the start sequence and some
 * looks chosen by level. Most tests load a world, let it settle, act, and step frames until the
 * board rests again, then read the state blocks of the main object. PointerWorld adds a camera and
 * a UI system so that presses go through hit testing. StartWorld adds player data and replays the
 * entry to a level, noting the input lock count first so that tests can check it comes back.
 */
#include "puzzle/screen/main_screen_puzzle.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "shell/monitor_and_display_values.h"
#include "tests/puzzle/board/puzzle_world.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

using TS = ScreenPuzzleTurnState;
using PT = Board::PieceType;
using Test::PuzzleWorld;

// Rows of "x" (enabled, random chip) and "." (disabled).
std::vector<std::string> shape(const std::vector<std::string>& pattern) {
  std::vector<std::string> rows;
  for (const auto& line : pattern) {
    std::string row;
    // Cells are split by spaces, so "x.x" becomes "1 . 1 " with a space left at the end.
    for (char c : line) row += c == 'x' ? "1 " : ". ";
    rows.push_back(row);
  }
  return rows;
}

// Half-cell squares (j, u) of the enabled cells.
std::set<std::pair<int, int>> squares_of(const Board& board) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < Board::MAX_SIZE; ++y) {
    for (int x = 0; x < Board::MAX_SIZE; ++x) {
      if (!board.cells[x + Board::MAX_SIZE * y].is_enabled) continue;
      for (int dj = 0; dj < 2; ++dj) {
        // Each cell gives four squares: cell (1, 0) gives (2, 0), (2, 1), (3, 0) and (3, 1).
        for (int du = 0; du < 2; ++du) out.insert({2 * x + dj, 2 * y + du});
      }
    }
  }
  return out;
}

// The half-cell square under a point of the board holder (its local units).
std::pair<int, int> square_at(float x, float y, float p) {
  // Square j spans (j / 2 + 0.5)·p .. (j / 2 + 1)·p, and downwards in y.
  return {static_cast<int>(std::floor(x / (p / 2) - 1)), static_cast<int>(std::floor(-y / (p / 2) - 1))};
}

TEST(BoardFrame, SmallShapesGetTheirPieceKindsAndTheDrawnFillTilesTheOutline) {
  struct Case {
    const char* name;
    std::vector<std::string> pattern;
    std::vector<std::pair<PT, std::pair<int, int>>> expected;  // kinds placed on a square
  };
  // Only telling pieces are listed; the cover counts further down check the rest. In the
  // corner-touching shape, square (1, 1) is the lower right quarter of cell (0, 0), right where it
  // meets cell (1, 1).
  const Case cases[] = {
      {"L", {"x..", "x..", "xxx"}, {{PT::Outer_TopLeft, {0, 0}}, {PT::Inner_BottomLeft, {1, 3}}}},
      {"hole",
       {"xxx", "x.x", "xxx"},
       {{PT::Inner_TopLeft, {2, 1}},
        {PT::Inner_TopRight, {3, 1}},
        {PT::Inner_BottomLeft, {1, 3}},
        {PT::Inner_BottomRight, {4, 3}}}},
      {"corner-touching", {"x.", ".x"}, {{PT::Inner_Special, {1, 1}}}},
      {"missing upper-left", {".x", "xx"}, {{PT::Inner_BottomRight, {2, 1}}, {PT::Outer_TopLeft, {2, 0}}}},
      {"full 11x11", std::vector<std::string>(11, "xxxxxxxxxxx"), {{PT::Inside, {1, 1}}, {PT::Inside, {19, 19}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleWorld w;
    w.load(shape(c.pattern));
    auto& sps = w.main.sps_ns;
    for (const auto& [kind, square] : c.expected) {
      bool found = false;
      for (const auto& piece : sps.placed_pieces) {
        found = found || (piece.kind == kind && piece.j == square.first && piece.u == square.second);
      }
      EXPECT_TRUE(found) << "kind " << static_cast<int>(kind) << " at " << square.first << "," << square.second;
    }
    // Each kind's cover, and the drawn fill quads, cover every half-cell square once.
    const auto want = squares_of(w.board());
    std::map<std::pair<int, int>, int> covered;
    for (const auto& piece : sps.placed_pieces) {
      // A piece can cover several squares. Its cover is a list of offsets from its own square (j,
      // u), so two pieces that overlap show up as a count of 2.
      for (const auto& d : MainScreenPuzzle::screen_puzzle_frame_piece_cover(piece.kind)) {
        ++covered[{piece.j + d.x, piece.u + d.y}];
      }
    }
    std::map<std::pair<int, int>, int> drawn;
    const float p = static_cast<float>(w.main.spv_ns.piece_wh);
    engine::GameObject* holder = w.main.spv_ns.go_board_holder.get();
    ASSERT_NE(holder, nullptr);
    for (size_t i = 0; i < holder->child_count(); ++i) {
      engine::GameObject* piece = holder->child(i);
      // Inactive children are not drawn, so they must not count towards the fill.
      if (!piece->active_self()) continue;
      for (size_t k = 0; k < piece->child_count(); ++k) {
        engine::GameObject* quad = piece->child(k);
        auto* sprite = quad->get_component<engine::SpriteRenderer>();
        if (!sprite || sprite->sprite != MainScreenPuzzle::FRAME_FILL_SPRITE) continue;
        ASSERT_TRUE(sprite->size.has_value());
        EXPECT_FLOAT_EQ(sprite->size->x, p / 2);
        // Adding the two local offsets gives the place in the holder's units as long as the piece
        // itself is neither turned nor scaled.
        const engine::Vec3 at = piece->transform().local_position() + quad->transform().local_position();
        // A point in the middle of a square is far from any rounding edge: x = 0.75 p gives 1.5 -
        // 1 = 0.5, which floors to square 0. The same holds downwards with y = -0.75 p.
        ++drawn[square_at(at.x, at.y, p)];
      }
    }
    for (const auto& square : want) {
      EXPECT_EQ(covered[square], 1) << "cover of " << square.first << "," << square.second;
      EXPECT_EQ(drawn[square], 1) << "fill of " << square.first << "," << square.second;
    }
    // The lookups above added each missing square with a count of 0, so by now every wanted square
    // is a key. A larger map therefore means that something lies outside the enabled cells.
    EXPECT_EQ(covered.size(), want.size());
    EXPECT_EQ(drawn.size(), want.size());
  }
}

TEST(BoardLayout, TheEnabledCellsAreCentredOnTheHoldersParent) {
  PuzzleWorld w;
  // The game's camera: one world unit per layout pixel of a 540x960 window.
  w.main.spv_ns.camera_orthographic_size = MainScreenPuzzle::PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
  w.main.spv_ns.screen_width = 540;
  w.main.spv_ns.screen_height = 960;
  w.main.update_c2s();
  std::vector<std::string> rows;
  // Three disabled columns come first, so the enabled ones are 3 to 7 and the board is off centre
  // in its own grid.
  for (int y = 0; y < 9; ++y) rows.push_back(". . . 1 1 1 1 1");
  w.load(rows);
  const auto& spv = w.main.spv_ns;
  const float f = spv.board_scale_up_factor;
  const auto p = static_cast<float>(spv.piece_wh);
  // With a factor of 0 the expected offset would be 0 as well, and the position check could pass
  // on a board that was never laid out.
  ASSERT_GT(f, 0);
  const engine::Vec3 at = spv.go_chips_holder->transform().local_position();
  // The centre of column x lies at (x + 1) p in the holder's units. The middle enabled column is
  // 5, so its centre is at 6 p, and the holder moves left by that much times the scale.
  EXPECT_FLOAT_EQ(at.x, -f * p * 6);
  // Frame and chips hang on separate holders, which must share one position or the frame would
  // drift away from the cells.
  EXPECT_EQ(spv.go_board_holder->transform().local_position(), at);
  EXPECT_FLOAT_EQ(spv.go_chips_holder->transform().local_scale().x, f);
}

TEST(Targets, AGeneratorOnTheBoardOrInASpawnListKeepsATargetOpen) {
  PuzzleWorld w;
  // Chip 2 is a target; a kind that generates it keeps it open after its amount ran out.
  w.load({"2 3 4", "5 6 7"}, {{"targets", Value::array({Value{{"cid", 2}, {"amount", 0}}})}});
  auto& m = w.main;
  EXPECT_TRUE(m.puzzle_is_target_complete(2));
  // The amount is 0 and nothing on the board makes chip 2, so the target counts as done. This is
  // the base case for the changes that follow.
  EXPECT_FALSE(m.screen_puzzle_target_generator_exists(2));
  auto& def = const_cast<ChipDefinition&>(*m.spv_ns.cdefs.find(Tovu::Test::HEAVY_ID));
  // The definition is edited in place, so from here on a heavy chip anywhere, on the board or in a
  // spawn list, counts as a source of chip 2.
  def.generates_cid = 2;
  m.spv_ns.board.get_cell_at_no_link(0, 0).cd.cid = Tovu::Test::HEAVY_ID;
  EXPECT_TRUE(m.screen_puzzle_target_generator_exists(2));
  EXPECT_FALSE(m.puzzle_is_target_complete(2));
  // Takes the generator off the board again, so that the checks below depend on the spawn list
  // alone.
  m.spv_ns.board.get_cell_at_no_link(0, 0).cd.cid = 2;
  // A column list: a looping one keeps every entry, a plain one only those not yet spawned.
  auto& css = m.spv_ns.board.pld.css[1];
  css.cids[0] = Tovu::Test::HEAVY_ID;
  css.num_cids = 1;
  css.should_loop = false;
  // The counter says how many entries of the column's list have been used. With one entry, 0
  // leaves the heavy chip still to come and 1 means the list has run out, unless it loops.
  m.spv_ns.column_spawn_counter[1] = 0;
  EXPECT_TRUE(m.screen_puzzle_target_generator_exists(2));
  m.spv_ns.column_spawn_counter[1] = 1;
  EXPECT_FALSE(m.screen_puzzle_target_generator_exists(2));
  css.should_loop = true;
  EXPECT_TRUE(m.screen_puzzle_target_generator_exists(2));
  // A chip that is no target counts as complete.
  EXPECT_TRUE(m.puzzle_is_target_complete(7));
}

TEST(Targets, HolderAndMovesLooksComeFromTheirClips) {
  PuzzleWorld w;
  auto& m = w.main;
  auto* holder = engine::GameObject::create("Target0");
  auto* anim = holder->add_component<engine::ClipPlayer>();
  for (const char* clip :
       {"TargetChipHolder_Reset_Target", "TargetChipHolder_Reset_CompleteHud", "TargetCollect", "TargetCollectReset"}) {
    ASSERT_NE(anim->add_clip(std::string(clip)), nullptr) << clip;
  }
  auto* count = engine::GameObject::create("Count", &holder->transform());
  count->add_component<engine::Text>();
  auto* check = engine::GameObject::create("Check", &holder->transform());
  // The holder is registered before the load, because the looks checked right after the load are
  // set on it.
  m.sps_ns.hud_target_holders[0] = holder;
  auto* moves = engine::GameObject::create("Moves");
  auto* moves_anim = moves->add_component<engine::ClipPlayer>();
  for (const char* clip : {"RemainingMoves_Reset", "RemainingMoves_UnlimitedMoves", "RemainingMoves_LastMoves"}) {
    ASSERT_NE(moves_anim->add_clip(std::string(clip)), nullptr) << clip;
  }
  auto* moves_count = engine::GameObject::create("Count", &moves->transform());
  moves_count->add_component<engine::Text>();
  auto* unlimited = engine::GameObject::create("Unlimited", &moves->transform());
  m.sps_ns.animation_remaining_moves = moves_anim;
  m.sps_ns.txt_remaining_moves = {engine::Ref<engine::GameObject>(moves_count)};

  // Six moves are one more than the range in which the last-moves pulse plays, so the counter
  // starts in its normal look.
  w.load({"2 3 4", "5 6 7"}, {{"targets", Value::array({Value{{"cid", 2}, {"amount", 1}}})}, {"max_moves", 6}});
  EXPECT_TRUE(count->active_self());
  EXPECT_FALSE(check->active_self());
  EXPECT_EQ(count->get_component<engine::Text>()->text(), "1");
  EXPECT_TRUE(moves_count->active_self());
  EXPECT_FALSE(unlimited->active_self());
  // The last target chip: the tick replaces the amount, and the bump plays over it.
  m.spv_ns.remaining_targets[0].amount = 0;
  m.screen_puzzle_ui_update_target(2, true);
  EXPECT_FALSE(count->active_self());
  EXPECT_TRUE(check->active_self());
  EXPECT_TRUE(anim->is_playing("TargetCollect"));
  // Five moves or fewer restart the last-moves pulse; an unlimited level shows its look.
  m.screen_puzzle_ui_update_remaining_moves(5, false);
  EXPECT_TRUE(moves_anim->is_playing("RemainingMoves_LastMoves"));
  m.spv_ns.board.pld.max_moves = Board::PuzzleLevelData::NO_MOVE_LIMIT;
  m.screen_puzzle_ui_update_remaining_moves(-1, true);
  EXPECT_FALSE(moves_count->active_self());
  EXPECT_TRUE(unlimited->active_self());
  // Three moves would start the pulse on a limited level. Without a move limit it has to stay off.
  m.screen_puzzle_ui_update_remaining_moves(3, false);
  EXPECT_FALSE(moves_anim->is_playing("RemainingMoves_LastMoves"));
  engine::GameObject::destroy_now(holder);
  engine::GameObject::destroy_now(moves);
}

// A press from the pointer reaches the board through the chip views' hit areas.
class PointerWorld : public PuzzleWorld {
 public:
  // The base class is built first, so its engine member is ready when the UI system takes it. The
  // camera and the screen's own value get the same orthographic size, since cell positions and hit
  // tests must agree on one scale.
  PointerWorld() : ui(engine) {
    auto* camera = engine::GameObject::create("MainCamera");
    camera->set_tag("MainCamera");
    camera->add_component<engine::Camera>()->orthographic_size = MainScreenPuzzle::PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
    main.spv_ns.camera_orthographic_size = MainScreenPuzzle::PUZZLE_CAMERA_ORTHOGRAPHIC_SIZE;
    main.update_c2s();
  }
  // A press and release at the centre of cell (x, y), as the platform gives them.
  void press(int x, int y) {
    const engine::Vec2 p = main.screen_puzzle_cell_screen_pos(x, y);
    // Cell positions are measured from the bottom of the screen and pointer events from the top,
    // so y is flipped: with a height of 960, y = 900 becomes 60.
    const engine::Vec2 down{p.x, static_cast<float>(ui.screen().height) - p.y};
    // Press and release are both handed over before the frame runs, so one step sees the whole
    // tap.
    ui.events().pointer_down(0, down);
    ui.events().pointer_up(0, down);
    // The frame step reads the press.
    frame();
  }
  engine::UiSystem ui;
};

TEST(PointerTaps, APressRoutesToTheCellUnderIt) {
  PointerWorld w;
  w.load({"2 2 3", "4 5 6", "7 3 4"}, {{"targets", Value::array({Value{{"cid", 2}, {"amount", 9}}})}});
  ASSERT_TRUE(w.settle());
  w.frame();  // the relay on the chips holder is set up by the frame step
  EXPECT_EQ(w.main.screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders(
                w.main.screen_puzzle_cell_screen_pos(2, 1)),
            (Board::Int2{2, 1}));
  // Outside the board: no cell.
  EXPECT_EQ(w.main.screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders({2, 2}), (Board::Int2{-1, -1}));
  const int32_t moves = w.main.spv_ns.remaining_moves;
  w.press(1, 0);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.main.spv_ns.remaining_moves, moves - 1);
  // Cells (0, 0) and (1, 0) both hold chip 2, so one tap on either collects two of them: 9 - 2 =
  // 7, for a single move.
  EXPECT_EQ(w.main.spv_ns.remaining_targets[0].amount, 7);
}

TEST(PointerTaps, AnOverlayAboveAChipTakesThePressAndPuzzleInputOffDropsIt) {
  PointerWorld w;
  // The part after the slash puts an overlay on the chip 5 at cell (1, 1).
  w.load({std::string("2 2 3"), "4 5/" + std::to_string(Tovu::Test::STILL_OVERLAY_ID) + " 6", std::string("7 3 4")});
  ASSERT_TRUE(w.settle());
  w.frame();
  // The overlay's hit area comes first; its cell is the chip's cell.
  EXPECT_EQ(w.main.screen_puzzle_calculate_cell_coord_from_screen_pos_via_colliders(
                w.main.screen_puzzle_cell_screen_pos(1, 1)),
            (Board::Int2{1, 1}));
  const int32_t moves = w.main.spv_ns.remaining_moves;
  w.main.input_disable(static_cast<int32_t>(Main::InputStateFor::Puzzle));
  w.press(0, 0);
  w.frame(5);
  EXPECT_EQ(w.main.spv_ns.remaining_moves, moves);
  w.main.input_enable(static_cast<int32_t>(Main::InputStateFor::Puzzle));
  w.press(0, 0);
  ASSERT_TRUE(w.settle());
  // One move less, not two: the press made while puzzle input was off is dropped for good and does
  // not play once input returns.
  EXPECT_EQ(w.main.spv_ns.remaining_moves, moves - 1);
}

TEST(PointerTaps, ATutorialStepLetsThroughItsCellsOnly) {
  struct Case {
    const char* name;
    std::vector<MainTutorial::Cell> allowed;
    bool all_chips;
    int x, y;
    bool spends;
  };
  // A list of allowed cells decides alone: (1, 0) passes although all chips are locked, and (0, 0)
  // is refused although they are not. With an empty list the all-chips lock decides.
  const Case cases[] = {
      {"no step cells, chips unlocked", {}, false, 0, 0, true},
      {"no step cells, all chips locked", {}, true, 0, 0, false},
      {"an allowed cell", {{1, 0}}, true, 1, 0, true},
      {"a cell not allowed", {{2, 2}}, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointerWorld w;
    w.load({"2 2 3", "4 5 6", "7 3 4"});
    ASSERT_TRUE(w.settle());
    w.frame();
    auto& t = w.main.mtv_ns;
    t.is_executing = true;
    t.allowed_cells = c.allowed;
    Tutorial::Step step;
    step.puzzle.locking.all_chips = c.all_chips;
    t.cur_step = step;
    const int32_t moves = w.main.spv_ns.remaining_moves;
    w.press(c.x, c.y);
    // The press has to be taken or refused while the step is in force, so the tutorial is switched
    // off only after these frames.
    w.frame(3);
    t.is_executing = false;
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.main.spv_ns.remaining_moves, c.spends ? moves - 1 : moves);
  }
}

TEST(CollectFlights, TwoFlightsHoldTheBusyCountUntilBothLand) {
  PuzzleWorld w;
  w.load({"3 4 5", "6 7 3"});
  ASSERT_TRUE(w.settle());
  auto& m = w.main;
  engine::GameObject* target = m.screen_puzzle_get_target_holder(0);
  auto* a = engine::GameObject::create("A", &m.spv_ns.go_chips_holder->transform());
  auto* b = engine::GameObject::create("B", &m.spv_ns.go_chips_holder->transform());
  engine::GameObject::create("Look", &a->transform());
  int landed = 0;
  m.screen_puzzle_collect_animation(2, a, target, [&] { ++landed; });
  // The gap lets the first flight land ahead of the second, which gives the loop below a time when
  // exactly one is still in the air.
  w.frame(3);
  m.screen_puzzle_collect_animation(2, b, target, [&] { ++landed; });
  EXPECT_EQ(m.spv_ns.board.num_busy_for_level_complete, 2);
  int frames = 0;
  // The frame limit turns a flight that never lands into a failed check instead of an endless
  // loop.
  while (landed < 2 && frames < 600) {
    w.frame();
    ++frames;
    if (landed == 1) {
      EXPECT_EQ(m.spv_ns.board.num_busy_for_level_complete, 1);
    }
  }
  EXPECT_EQ(landed, 2);
  // The count must return to 0, because each flight adds one and has to take back its own. A count
  // left over would still mark the level as busy.
  EXPECT_EQ(m.spv_ns.board.num_busy_for_level_complete, 0);
  // Compared in world space, because the flying object was created under the chips holder and its
  // local position uses that holder's units.
  EXPECT_EQ(a->transform().position(), target->transform().position());
}

// The start sequence, run by hand after the enter banner.
class StartWorld : public PuzzleWorld {
 public:
  StartWorld() {
    DatastoreEnv env;
    env.persistent_dir = dir.path();
    env.temporary_cache_dir = dir.path() / "cache";
    env.build_number = [] { return 1; };
    env.app_version = [] { return std::string("1.0.0"); };
    main.ds.env() = std::move(env);
    main.ds.data = std::make_shared<Data>();
  }
  // The order matters. The pre-boosters go into the level data after the load has filled it, the
  // board settles, and only then does the turn go back to entering the level and the banner
  // callback start the sequence.
  void start(const std::vector<std::string>& rows, Value extra, std::vector<int16_t> preboosters) {
    load(rows, std::move(extra));
    auto& pld = main.spv_ns.board.pld;
    for (size_t i = 0; i < preboosters.size(); ++i) pld.pre_level_boosts[i] = preboosters[i];
    pld.num_pre_level_boosts = static_cast<int32_t>(preboosters.size());
    // A failure here leaves only this helper; the test body goes on with a sequence that was never
    // started.
    ASSERT_TRUE(settle());
    main.screen_puzzle_set_turn_state(TS::Entering_Level, false);
    // Read just before the sequence starts, so that a test can tell whether every lock the
    // sequence took was given back.
    all_before = main.iv_ns.all_disabled;
    // Seeded last, so that draws made during the load and the settling cannot shift the ones the
    // test wants to pick.
    if (puzzle_seed) main.rnd_puzzle = Random(*puzzle_seed);
    main.screen_puzzle_level_enter_banner_completed();
  }
  // Steps frames until the sequence reports its end, then settles the board. It fails if the limit
  // runs out first or if the sequence ran more than once. The counter is not reset here, so use it
  // for one start per world.
  bool run_start(int max_frames = 3000) {
    for (int i = 0; i < max_frames && main.sps_ns.start_sequences_run == 0; ++i) frame();
    return main.sps_ns.start_sequences_run == 1 && settle();
  }
  Tovu::Test::TempDir dir;
  int32_t all_before = 0;
  // The draws of the start sequence, when a test picks them.
  std::optional<int32_t> puzzle_seed;
};

TEST(StartSequence, LevelEightTurnsRocketsVerticalAndSpendsNoItem) {
  StartWorld w;
  w.main.ds.data->set_vi_amount(GameVirtualItem::Prebooster_1, 2);
  // The list asks for chip 8, the horizontal rocket. On this level chip 9, the vertical one, must
  // appear in its place.
  w.start({"2 3 4 5", "6 7 2 3", "4 5 6 7"}, {{"level_index", 8}}, {8});
  ASSERT_TRUE(w.run_start());
  int rockets = 0;
  for (const auto& cell : w.board().cells) {
    if (cell.cd.cid == 8) ADD_FAILURE() << "a horizontal rocket on level 8";
    rockets += cell.cd.cid == 9 ? 1 : 0;
  }
  EXPECT_EQ(rockets, 1);
  EXPECT_EQ(w.main.ds.data->get_vi_amount(GameVirtualItem::Prebooster_1), 2);
  EXPECT_NE(w.main.spv_ns.pre_level_boost_chip_uids[0], 0);
  // The use is counted although the stock stays at 2, so the count of used boosters cannot be
  // worked out from the items spent.
  EXPECT_EQ(w.main.av_ns.ppa.num_prebooster_used, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(w.main.iv_ns.all_disabled, w.all_before);
}

TEST(StartSequence, FewerBasicChipsThanPreboostersPlacesAndSpendsOnlyTheFirst) {
  StartWorld w;
  auto& data = *w.main.ds.data;
  data.set_vi_amount(GameVirtualItem::Prebooster_1, 1);
  data.set_vi_amount(GameVirtualItem::Prebooster_2, 1);
  data.set_vi_amount(GameVirtualItem::Prebooster_3, 1);
  const std::string heavy = std::to_string(Tovu::Test::HEAVY_ID);
  // One basic chip under heavy chips that do not fall: the first pre-booster takes it.
  w.start({heavy + " " + heavy, heavy + " 2"}, {{"level_index", 30}}, {9, 10, 11});
  ASSERT_TRUE(w.run_start());
  // The first entry, 9, replaces the only basic chip. That leaves no cell for 10 and 11.
  EXPECT_EQ(w.cid(1, 1), 9);
  EXPECT_EQ(data.get_vi_amount(GameVirtualItem::Prebooster_1), 0);
  EXPECT_EQ(data.get_vi_amount(GameVirtualItem::Prebooster_2), 1);
  EXPECT_EQ(data.get_vi_amount(GameVirtualItem::Prebooster_3), 1);
  // The play counts what it used: the bomb and the disco were neither placed nor spent.
  EXPECT_EQ(w.main.av_ns.ppa.num_prebooster_used, (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(w.main.iv_ns.all_disabled, w.all_before);
  EXPECT_EQ(w.state(), TS::Waiting_User_Tap);
}

TEST(StartSequence, AStreakPairFindsItsNeighbourByIndexAcrossTheRowEnd) {
  StartWorld w;
  auto& m = w.main;
  m.main_vars_ns.config_virtual_item_to_game_virtual_item_mapping["rocket"] = GameVirtualItem::Prebooster_1;
  EventData streak;
  streak.id = 3;
  EventData::Stage stage;
  stage.progression_target = 10;
  stage.rewards = Value::array();
  stage.rewards.push_back({{"virtual_item_type", "rocket"}, {"amount", 1}});
  // The flag ties this rocket to the one placed before it, so the order of the rewards matters.
  stage.rewards.push_back({{"virtual_item_type", "rocket"}, {"amount", 1}, {"is_adjacent_to_last", true}});
  streak.stages.push_back(stage);
  m.ev_ns.events_data.push_back(streak);
  Data::EventParticipationData epd;
  // The same id as the event above, which is how the player's progress is matched to it. A
  // progression of 2 is short of the stage's target of 10, so the stage is still open.
  epd.event_type_id = 3;
  epd.state = Data::EventParticipationData::State::Active;
  epd.progression = 2;
  m.ds.data->event_participations.push_back(epd);
  // Basic chips only at the ends of the rows: (10, 0) has its pair (10, 1) below,
  // and index + 1 from (10, 0) is (0, 1), the first cell of the next row, which
  // comes before (10, 1) in the neighbour order.
  const std::string h = std::to_string(Tovu::Test::HEAVY_ID);
  std::string top;
  std::string middle = "2 ";
  for (int x = 0; x < 10; ++x) top += h + " ";
  for (int x = 1; x < 10; ++x) middle += h + " ";
  // This seed draws (10, 0) first.
  w.puzzle_seed = 1;
  // No pre-boosters are passed, so both rockets can only come from the streak's rewards.
  w.start({top + "3", middle + "4"}, {{"level_index", 30}}, {});
  ASSERT_TRUE(w.run_start());
  const auto& placed = m.sps_ns.placed_cells;
  ASSERT_EQ(placed.size(), 2u);
  // Cells are numbered x + 11 y: (10, 0) is 10, (0, 1) is 11, and the neighbour below, (10, 1), is
  // 21.
  EXPECT_EQ(placed[0], 10);
  EXPECT_EQ(placed[1], 11) << "the second rocket goes to index + 1, across the row end";
  EXPECT_TRUE(Board::is_power_up_rocket(w.cid(10, 0)));
  EXPECT_TRUE(Board::is_power_up_rocket(w.cid(0, 1)));
  EXPECT_TRUE(Board::is_basic_chip(w.cid(10, 1))) << "the pair's own neighbour below stays a chip";
  EXPECT_EQ(m.iv_ns.all_disabled, w.all_before);
}

TEST(StartSequence, TheLevelTutorialRunsBeforeAnyPrebooster) {
  StartWorld w;
  auto& m = w.main;
  m.ds.data->set_vi_amount(GameVirtualItem::Prebooster_2, 1);
  Tutorial td;
  Tutorial::Step header;
  header.id = "Board_Intro";
  Tutorial::Step wait;
  wait.id = "Wait_Go";
  wait.type = Tutorial::Step::Type::WaitConditionInputEnabled;
  // The step ends only on a message equal to this one, so the test decides when the tutorial
  // finishes.
  wait.trigger = {MHubMessageType::Puzzle, std::string("Go"), std::nullopt, {}};
  td.steps = {header, wait};
  m.lvv_ns.active_level_td = td;
  w.start({"2 3 4 5", "6 7 2 3", "4 5 6 7"}, {{"level_index", 30}}, {10});
  // Two seconds of frames, enough for a bomb placed too early to show up in the checks below.
  for (int i = 0; i < 120; ++i) w.frame();
  // The board waits for the player's tap inside the tutorial, with no bomb yet.
  EXPECT_EQ(m.tutorial_state_json()["running"], Value("Board_Intro"));
  EXPECT_EQ(w.state(), TS::Waiting_User_Tap);
  for (const auto& cell : w.board().cells) EXPECT_NE(cell.cd.cid, 10);
  EXPECT_EQ(m.ds.data->get_vi_amount(GameVirtualItem::Prebooster_2), 1);
  // Releases the waiting step. The tutorial ends, and only then does the start sequence place the
  // bomb and spend the item.
  m.mhub_send({MHubMessageType::Puzzle, std::string("Go"), std::nullopt, {}});
  ASSERT_TRUE(w.run_start());
  int bombs = 0;
  for (const auto& cell : w.board().cells) bombs += cell.cd.cid == 10 ? 1 : 0;
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(m.ds.data->get_vi_amount(GameVirtualItem::Prebooster_2), 0);
  EXPECT_EQ(m.iv_ns.all_disabled, w.all_before);
}

TEST(StartSequence, WithoutPreboostersNothingIsLockedAndTheBoardFallsAtOnce) {
  StartWorld w;
  w.start({"2 3 4", "5 6 7"}, Value::object(), {});
  const int32_t locks = w.main.iv_ns.all_disabled;
  w.frame();
  EXPECT_EQ(w.main.iv_ns.all_disabled, locks);
  // Ten frames instead of the default 3000: with nothing to place, the sequence has to end almost
  // at once.
  ASSERT_TRUE(w.run_start(10));
  EXPECT_EQ(w.main.iv_ns.all_disabled, w.all_before);
}

TEST(StartSequence, ExtraStartingMovesAddThreeAndSpendTheItem) {
  StartWorld w;
  w.main.ds.data->set_vi_amount(GameVirtualItem::Extra_Starting_Moves, 1);
  w.start({"2 3 4", "5 6 7"}, {{"max_moves", 20}}, {});
  ASSERT_TRUE(w.run_start());
  // The level gives 20 moves and the item adds 3.
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 23);
  EXPECT_EQ(w.main.ds.data->get_vi_amount(GameVirtualItem::Extra_Starting_Moves), 0);
}

TEST(StartSequence, AnUnlimitedLevelKeepsTheExtraMovesItem) {
  StartWorld w;
  w.main.ds.data->set_vi_amount(GameVirtualItem::Extra_Starting_Moves, 1);
  w.start({"2 3 4", "5 6 7"}, {{"max_moves", -1}}, {});
  ASSERT_TRUE(w.run_start());
  // An unlimited level keeps no count of moves, so three more would do nothing and the item has to
  // stay in stock.
  EXPECT_EQ(w.main.spv_ns.remaining_moves, 0);
  EXPECT_EQ(w.main.ds.data->get_vi_amount(GameVirtualItem::Extra_Starting_Moves), 1);
}

TEST(NeonColour, AnActiveNeonEventKeepsItsColourAndStoresANewOne) {
  using Color = ChipDefinition::Color;
  StartWorld w;
  auto& m = w.main;
  m.ev_ns.events_visualdefs.events.resize(2);
  // The visual definition and the player's participation share the id 2; the load needs both to
  // find the neon event.
  m.ev_ns.events_visualdefs.events[1].id = 2;
  Data::EventParticipationData epd;
  epd.event_type_id = 2;
  epd.state = Data::EventParticipationData::State::Active;
  epd.custom_data = Json::OpenValue::of_json({{"prev_level_neon_chip_color", 2}, {"cur_level_neon_chip_color", 0}});
  m.ds.data->event_participations.push_back(epd);
  w.load({"2 3 4", "5 6 7"});
  // Read back after the load, to show that the new colour reaches the player's data and not just
  // the screen's own state.
  const Value stored = m.ds.data->event_participations[0].custom_data.write();
  const Color chosen = m.sps_ns.neon_event_cur_level_color;
  EXPECT_NE(chosen, Color::No_Color);
  EXPECT_NE(chosen, Color::Blue);
  EXPECT_EQ(stored["cur_level_neon_chip_color"], Value(static_cast<int32_t>(chosen)));
  EXPECT_EQ(stored["prev_level_neon_chip_color"], Value(2));
  // A restart keeps the level's colour.
  m.screen_puzzle_construct_board(false);
  EXPECT_EQ(m.sps_ns.neon_event_cur_level_color, chosen);
  // Without the event there is no neon colour.
  m.ds.data->event_participations.clear();
  m.screen_puzzle_construct_board(false);
  // The colour lives on in the screen between boards, so building a board without the event has to
  // clear it.
  EXPECT_EQ(m.sps_ns.neon_event_cur_level_color, Color::No_Color);
}

TEST(LevelCaption, ShowsTheLevelAtTheStartThenStaysFrozenAfterASecond) {
  StartWorld w;
  auto& m = w.main;
  m.ds.data->level_progress.resize(3);
  auto& core = m.ds.data->level_progress[static_cast<size_t>(Data::LevelProgressType::Core)];
  core.index = 12;
  auto* caption = engine::GameObject::create("Level");
  // Kept inactive until the display has its type and text and is switched off, so that nothing
  // runs on it half set up.
  caption->set_active(false);
  auto* text = caption->add_component<engine::Text>();
  auto* display = caption->add_component<MonitorAndDisplayValues>();
  display->type = MonitorAndDisplayValues::Type::LevelStr_And_Current_LevelID;
  display->txt = text;
  display->set_enabled(false);
  caption->set_active(true);
  m.sps_ns.txt_level_str_and_index = caption;

  m.screen_puzzle_show_level_caption();
  EXPECT_EQ(text->text(), "Level 12");
  EXPECT_TRUE(display->enabled());
  w.frame(30);  // half a second
  EXPECT_TRUE(display->enabled());
  // Seventy frames in all, a little over one second, so the display must have switched itself off.
  w.frame(40);
  EXPECT_FALSE(display->enabled());
  // The end sequence moves the index on; the caption keeps the level played.
  core.index = 13;
  // A refresh reaches only displays that are switched on, which is what keeps the old number on
  // screen.
  MonitorAndDisplayValues::refresh_all();
  EXPECT_EQ(text->text(), "Level 12");
  // The next start shows the new level.
  m.screen_puzzle_show_level_caption();
  EXPECT_EQ(text->text(), "Level 13");
  engine::GameObject::destroy_now(caption);
}

TEST(SettingsButton, TheQuitEntryComesWithLevelSevenAndHapticsWithTheirSupport) {
  struct Case {
    int32_t level;
    bool haptic;
    const char* clip;
  };
  // Levels 6 and 7 stand on either side of the quit entry's threshold. Haptics are varied
  // separately, so all four clip names occur.
  const Case cases[] = {{1, false, "SettingsPuzzle_QuitOffHapticOff"},
                        {6, true, "SettingsPuzzle_QuitOffHapticOn"},
                        {7, false, "SettingsPuzzle_QuitOnHapticOff"},
                        {40, true, "SettingsPuzzle_QuitOnHapticOn"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MainScreenPuzzle::screen_puzzle_settings_clip(c.level, c.haptic), c.clip) << c.level;
  }
}

TEST(Difficulty, SuffixAndDifficultyByLevelKind) {
  struct Case {
    int32_t difficulty;
    bool double_rewards;
    const char* suffix;
    int32_t plain;
  };
  // Kinds 4 and 5 are the endless ones and fold back to plain 1 and 2. Double rewards change only
  // the suffix, as the two rows for kind 5 show: both give a plain difficulty of 2.
  const Case cases[] = {
      {1, false, "Easy", 1},
      {2, false, "Hard", 2},
      {3, false, "SuperHard", 3},
      {5, false, "EndlessLoopHard", 2},
      {5, true, "NeonCraze_EndlessLoopHard", 2},
      {4, true, "NeonCraze_EndlessLoopEasy", 1},
  };
  for (const auto& c : cases) {
    Board board;
    board.pld.difficulty = c.difficulty;
    EXPECT_EQ(MainPopupLevelBanner::popup_level_get_difficulty_suffix(board, c.double_rewards), c.suffix);
    EXPECT_EQ(MainPopupLevelBanner::popup_level_get_difficulty(board), c.plain);
  }
}

}  // namespace
}  // namespace Tovu
