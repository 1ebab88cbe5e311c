/*
 * Loads the chip definitions and view pools once, builds the playable board from a loaded level,
 * fits it to the screen and advances it frame by frame. The class is a part of Main and keeps its
 * state in Main's spv_ns. Initialisation has to succeed before screen_puzzle_reset_level, which
 * clears the turn state, reads the tuning and constructs board and views. After that
 * screen_puzzle_update runs per frame: it takes the queued tap, steps the turn, and routes the tap
 * only when the board is ready for a move.
 */
#include "puzzle/board/main_screen_puzzle_board.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "core/accessor_animation_config.h"
#include "core/util_scene.h"
#include "engine/anim/animation.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/hit_area_2d.h"
#include "engine/ui/ui_system.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/chip_view_templates.h"
#include "shell/hud_item.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;

// The downcast is not checked at run time: it holds only while each object of this class is the
// base part of a Main.
Main& MainScreenPuzzleBoard::main() { return static_cast<Main&>(*this); }
const Main& MainScreenPuzzleBoard::main() const { return static_cast<const Main&>(*this); }

namespace {

constexpr int32_t VIEW_POOL_SIZE = 50;
constexpr int32_t CUSTOM_TEMPLATE_POOL_SIZE = 15;
constexpr int32_t PORTAL_POOL_SIZE = 11;
constexpr const char* PORTAL_TEMPLATE = "Element_Portal";

// The callback is taken by value so that it lives in the coroutine frame across the wait; spv is a
// reference and has to outlive the task. A std::exception from the callback does not leave the
// coroutine: its text waits in pending_turn_error until screen_puzzle_update ends the turn with
// it.
engine::Task delayed_call_task(double seconds, std::function<void()> fn, ScreenPuzzleVarsNonSerializable& spv) {
  co_await engine::wait_seconds(seconds);
  try {
    fn();
  } catch (const std::exception& e) {
    // The busy marks this call would have cleared stay: the frame step ends the turn.
    spv.pending_turn_error = std::string("a board timed call failed: ") + e.what();
  }
}

// Creates the object on first need and returns the same one afterwards, so a second initialisation
// or a level restart does not add another holder.
engine::GameObject* holder(engine::Ref<engine::GameObject>& ref, const char* name) {
  if (!ref) ref = engine::GameObject::create(name);
  return ref.get();
}

}  // namespace

std::optional<std::string> MainScreenPuzzleBoard::screen_puzzle_init_once() {
  // Taps reach the board and the puzzle HUD while the screen is shown.
  main().iv_ns.screen_input_masks[static_cast<size_t>(ScreenID::Puzzle)] =
      Main::InputStateFor::Puzzle | Main::InputStateFor::Hud;
  // The turn setup comes first and has already happened when the resource loading below reports an
  // error.
  main().screen_puzzle_init_turn_once(element_kinds());
  return screen_puzzle_init_util_once();
}

// Returns the cause when the definitions or the view templates cannot be loaded, and the pools are
// then not rebuilt. A single missing template is milder: it is logged, and only the chips that
// name it go without a pool. Definitions are loaded before templates and templates before pools,
// since each step reads the one before it.
std::optional<std::string> MainScreenPuzzleBoard::screen_puzzle_init_util_once() {
  auto& spv = main().spv_ns;
  engine::Engine& engine = engine::Engine::current();
  // Starts from an empty set, so definitions of an earlier initialisation do not mix with the ones
  // loaded now.
  spv.cdefs = ChipDefinitionSet{};
  if (auto error = spv.cdefs.load_folder(engine.files().resources_dir() / "Defs")) return error;
  Board::chip_id_max = spv.cdefs.chip_id_max();
  register_chip_custom_data_serializers(spv.serializers);
  spv.piece_wh = 106;
  spv.chip_delta = {0, 0};
  spv.board_scale_up_factor = 1;
  update_c2s();

  if (!main().main_vars_s.ac) {
    // Tools and tests run the board without the main scene: the collect flights
    // still need the shipped tuning.
    auto* tuning = engine::GameObject::create("AnimationConfig", engine.scenes().boot_scene());
    auto* ac = tuning->add_component<Accessor_AnimationConfig>();
    ac->load_file(engine.files());
    main().main_vars_s.ac = ac;
  }
  spv.view_templates = std::make_shared<ChipViewTemplates>();
  if (auto error = spv.view_templates->load(engine)) return error;
  holder(spv.go_board_holder, "BoardHolder");
  holder(spv.go_chips_holder, "ChipsHolder");

  // Two maps cover the views: the internal one owns a pool per template object, the other maps a
  // chip id to one of those pools without owning it. Its pointers end with the owners, so both are
  // cleared together.
  spv.chip_go_pools.clear();
  spv.chip_go_pools_internal.clear();
  for (const auto& def : spv.cdefs.cdefs) {
    if (!def || def->view_template.empty()) continue;
    engine::GameObject* object = spv.view_templates->find(def->view_template);
    if (!object) {
      engine::Log::error("[puzzle] chip " + std::to_string(def->id) + " names the missing view template " +
                         def->view_template);
      continue;
    }
    // Chips that name the same template share one pool: the first finds an empty entry and fills
    // it, the second finds the pool and only adds its id to the lookup below.
    auto& pool = spv.chip_go_pools_internal[object->instance_id()];
    if (!pool) pool = std::make_unique<ObjectPool<Accessor_Chip>>(*object, VIEW_POOL_SIZE, false);
    spv.chip_go_pools[def->id] = pool.get();
  }
  main().screen_puzzle_init_powerup_pools_once();
  spv.custom_template_pools.clear();
  for (const auto& def : spv.cdefs.cdefs) {
    if (!def) continue;
    for (const auto& name : def->pool_templates) {
      // The first definition that names a template creates its pool; later mentions of the same
      // name reuse it.
      if (spv.custom_template_pools.contains(name)) continue;
      engine::GameObject* object = spv.view_templates->find(name);
      if (!object) {
        engine::Log::error("[puzzle] chip " + std::to_string(def->id) + " names the missing pool template " + name);
        continue;
      }
      spv.custom_template_pools[name] =
          std::make_unique<ObjectPool<engine::Transform>>(*object, CUSTOM_TEMPLATE_POOL_SIZE, false);
    }
  }
  spv.portal_pool.reset();
  spv.acc_portals.clear();
  // Portals are optional: without the template the pool stays null and place_portal_views does
  // nothing.
  if (engine::GameObject* portal = spv.view_templates->find(PORTAL_TEMPLATE)) {
    spv.portal_pool = std::make_unique<ObjectPool<Accessor_ChipElementPortal>>(*portal, PORTAL_POOL_SIZE, false);
  }
  main().screen_puzzle_init_frame_pieces_once();
  spv.remaining_targets = {};
  spv.board.clear();
  return std::nullopt;
}

// ---- views ----

Accessor_Chip* MainScreenPuzzleBoard::screen_puzzle_get_chip_from_pool(const ChipDefinition& cdef) {
  auto& spv = main().spv_ns;
  // Null means that the chip has no pool (logged here) or that the pool had no view to give. The
  // caller has to expect both.
  const auto it = spv.chip_go_pools.find(cdef.id);
  if (it == spv.chip_go_pools.end()) {
    engine::Log::error("[puzzle] no view pool for chip " + std::to_string(cdef.id));
    return nullptr;
  }
  engine::GameObject* chips = holder(spv.go_chips_holder, "ChipsHolder");
  Accessor_Chip* view = it->second->get(&chips->transform());
  if (!view) return nullptr;
  // Set on each loan, because in a shared pool the view may last have served a chip with a
  // different id.
  view->cdef = spv.cdefs.ref(cdef.id);
  view->init();
  // A view can come back from a flight that lifted it above the board.
  Util::update_sorting_layers(view->game_object(), "Above2.1", "Default");
  return view;
}

// Picks the pool by the view's current definition; a view without one is ignored. Use the variant
// below when the id of the lending pool is known separately.
void MainScreenPuzzleBoard::screen_puzzle_return_chip_to_pool(Accessor_Chip* view) {
  if (!view || !view->cdef) return;
  screen_puzzle_return_chip_to_pool_of(view->cdef->id, view);
}

void MainScreenPuzzleBoard::screen_puzzle_return_chip_to_pool_of(int16_t pool_cid, Accessor_Chip* view) {
  auto& pools = main().spv_ns.chip_go_pools;
  const auto it = pools.find(pool_cid);
  if (!view || it == pools.end()) return;
  // A view the pool holds already (returned twice) stays where it is.
  if (!it->second->lent(view)) return;
  // Posed back to its template's look: the clip it left with may have ended hidden.
  view->anim.rest();
  it->second->put_back(view);
}

// Gives a borrowed view its sprites, place, drawn child and hit area. The view's cdef has to be
// set, as screen_puzzle_get_chip_from_pool does. Pooled views return here many times, so the child
// and the hit area are looked up first and created only if absent, while their sizes are set each
// time for the current chip.
void MainScreenPuzzleBoard::screen_puzzle_prepare_chip(Accessor_Chip* view, int32_t x, int32_t y) {
  const ChipDefinition& cdef = *view->cdef;
  // A definition without a sprite name leaves the view with the sprite it has.
  if (!cdef.sprites.empty() && !cdef.sprites.front().empty()) view->chip_sprite = cdef.sprites.front();
  if (!cdef.shadow_sprite.empty()) view->shadow_sprite = cdef.shadow_sprite;
  view->cell_group_flags = Accessor_Chip::Basic;
  view->transform().set_local_position(screen_puzzle_calculate_chip_pos(x, y, cdef.is_overlay));
  // The drawn part is the view's first child, which the collect flight pulses; the
  // hit area covers the chip's cells for pointer taps.
  engine::GameObject& object = view->game_object();
  engine::GameObject* look = object.find_child("Look");
  if (!look) {
    look = engine::GameObject::create("Look", &object.transform());
    look->transform().set_as_first_sibling();
    look->add_component<engine::SpriteRenderer>();
  }
  if (auto* sprite = look->get_component<engine::SpriteRenderer>()) {
    const auto p = static_cast<float>(main().spv_ns.piece_wh);
    // Sizes below 1 count as 1, so a chip covers at least its own cell.
    const float w = static_cast<float>(std::max(1, cdef.size)), h = static_cast<float>(std::max(1, cdef.size));
    sprite->sprite = view->chip_sprite;
    sprite->size = engine::Vec2{p * w * 0.92f, p * h * 0.92f};
    // The view sits at the centre of its anchor cell, and a larger chip extends right and down
    // from there. With size 2 and a piece of 106 the shift is (53, -53) and the sprite 195.04
    // wide; with size 1 the shift is 0.
    look->transform().set_local_position({p * (w - 1) * 0.5f, -p * (h - 1) * 0.5f, 0});
  }
  auto* area = object.get_component<engine::HitArea2D>();
  if (!area) area = object.add_component<engine::HitArea2D>();
  {
    const auto p = static_cast<float>(main().spv_ns.piece_wh);
    const float w = static_cast<float>(std::max(1, cdef.size)), h = static_cast<float>(std::max(1, cdef.size));
    // The full cells, without the 0.92 the sprite is shrunk by, so neighbouring chips leave no gap
    // between their hit areas.
    area->size = {p * w, p * h};
    area->offset = {p * (w - 1) * 0.5f, -p * (h - 1) * 0.5f};
    // Where an overlay and its underlying chip cover the same cell, the overlay gets the higher
    // order.
    area->order_in_layer = cdef.is_overlay ? 1 : 0;
  }
}

// Connects board data with a view. An unknown chip id is logged and leaves cd as it was. A known
// chip whose pool gives no view still gets its life and the added-to-board call, with acc null and
// uid 0, so the rules run on without a picture.
void MainScreenPuzzleBoard::screen_puzzle_prepare_chip_for_cd(Board::Cell& cell, Board::ChipData& cd) {
  auto& spv = main().spv_ns;
  const ChipDefinition* cdef = spv.cdefs.find(cd.cid);
  if (!cdef) {
    engine::Log::error("[puzzle] no definition for chip " + std::to_string(cd.cid));
    return;
  }
  Accessor_Chip* view = screen_puzzle_get_chip_from_pool(*cdef);
  cd.acc = view;
  // Taken together with acc; 0 marks chip data that has no view.
  cd.uid = view ? view->uid() : 0;
  cd.life = cdef->life;
  if (view) {
    screen_puzzle_prepare_chip(view, cell.x, cell.y);
    view->cell_init(cell, cd);
    view->play_idle(false);
  }
  screen_puzzle_chip_added_to_board(cell, cd);
}

void MainScreenPuzzleBoard::screen_puzzle_prepare_chip_for_cell(int32_t cell_index) {
  auto& board = main().spv_ns.board;
  Board::Cell& own = board.get_cell_at_index_no_link(cell_index);
  // A negative cid is the distance back to the anchor. Index 37 (column 4, row 3) with cid -12
  // leads to index 25 (column 3, row 2), and the view is made for that cell.
  Board::Cell& cell = own.cd.cid < 0 ? board.get_cell_at_index_no_link(cell_index + own.cd.cid) : own;
  screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
}

// The base chip's view should be in place already, since the overlay's start animation is handed
// it; for a cell without one it receives null.
void MainScreenPuzzleBoard::screen_puzzle_prepare_chip_for_cell_overlay(Board::Cell& cell) {
  screen_puzzle_prepare_chip_for_cd(cell, cell.ocd);
  if (cell.ocd.acc) cell.ocd.acc->play_overlay_init(cell.cd.acc);
}

void MainScreenPuzzleBoard::screen_puzzle_chip_added_to_board(Board::Cell& cell, Board::ChipData& cd) {
  main().screen_puzzle_call_on_added_to_board(cell, cd);
}

// ---- geometry ----

engine::Vec3 MainScreenPuzzleBoard::screen_puzzle_calculate_chip_pos(int32_t x, int32_t y, bool is_overlay) const {
  const auto& spv = main().spv_ns;
  const int32_t p = spv.piece_wh;
  // Gives the cell's centre in holder coordinates, with y falling as rows go down. With a piece of
  // 106 and no delta, cell (0, 0) lies at (106, -106) and cell (2, 3) at (318, -424).
  return {static_cast<float>(spv.chip_delta.x + x * p + p), static_cast<float>(spv.chip_delta.y - y * p - p),
          screen_puzzle_calculate_chip_z(x, y, is_overlay)};
}

// Depth is the start of the layer's window plus a step per row and a step per column, so each cell
// has its own place within the layer.
float MainScreenPuzzleBoard::screen_puzzle_calculate_chip_z(int32_t x, int32_t y, bool is_overlay) const {
  const auto window = is_overlay ? Board::ZWindow::LAYER5_OVERLAY : Board::ZWindow::LAYER7_STANDARD;
  return static_cast<float>(y * Board::SORTING_PER_ROW_WINDOW + x * Board::SORTING_PER_CHIP_WINDOW +
                            Board::zwindows[static_cast<size_t>(window)]);
}

// Takes fractional coordinates for positions between cells. Unlike
// screen_puzzle_calculate_chip_pos it adds no extra piece: (1, 1) here is the centre of cell (0,
// 0). Depth grows by 100 per column and 1100 per row, so (1, 1) adds 1200 to the window's start.
engine::Vec3 MainScreenPuzzleBoard::screen_puzzle_calculate_pos_on_board(float x, float y, bool is_overlay) const {
  const auto& spv = main().spv_ns;
  const auto p = static_cast<float>(spv.piece_wh);
  const auto window = is_overlay ? Board::ZWindow::LAYER5_OVERLAY : Board::ZWindow::LAYER7_STANDARD;
  return {static_cast<float>(spv.chip_delta.x) + p * x, static_cast<float>(spv.chip_delta.y) - p * y,
          static_cast<float>(Board::zwindows[static_cast<size_t>(window)]) + (x + 11 * y) * 100};
}

// Moves a depth into another window and keeps its offset inside the window: a z of 230 above its
// present start ends 230 above the target's start. A window outside the table leaves the position
// unchanged.
void MainScreenPuzzleBoard::screen_puzzle_set_zwindow(engine::Vec3& position, Board::ZWindow zwindow) {
  const auto target = static_cast<int32_t>(zwindow);
  if (target < 0 || target >= static_cast<int32_t>(Board::zwindows.size())) return;
  const float start = static_cast<float>(Board::zwindows[target]);
  for (size_t i = 0; i < Board::zwindows.size(); ++i) {
    // The first start that is not above z counts as the present window. That is the nearest one
    // only while the table runs from the highest start to the lowest, so keep this order when
    // adding windows.
    if (position.z >= static_cast<float>(Board::zwindows[i])) {
      position.z = position.z - static_cast<float>(Board::zwindows[i]) + start;
      return;
    }
  }
  position.z = position.z - start;
}

void MainScreenPuzzleBoard::screen_puzzle_set_zwindow(engine::Transform& transform, Board::ZWindow zwindow) {
  engine::Vec3 p = transform.local_position();
  screen_puzzle_set_zwindow(p, zwindow);
  transform.set_local_position(p);
}

// Both ends are included, and a window outside the table gives false.
bool MainScreenPuzzleBoard::screen_puzzle_is_in_zwindow(float z, Board::ZWindow zwindow) {
  const auto w = static_cast<int32_t>(zwindow);
  if (w < 0 || w >= static_cast<int32_t>(Board::zwindows.size())) return false;
  const auto start = static_cast<float>(Board::zwindows[w]);
  return z >= start && z <= start + Board::SORTING_CHIPGROUP_DELTA;
}

void MainScreenPuzzleBoard::update_c2s() {
  auto& spv = main().spv_ns;
  // Without a UI system the last known screen size stays in use.
  if (const engine::UiSystem* ui = engine::UiSystem::current()) {
    spv.screen_width = ui->screen().width;
    spv.screen_height = ui->screen().height;
  }
  const float width = static_cast<float>(spv.screen_width);
  const float height = static_cast<float>(spv.screen_height);
  // The width cancels out, which leaves height / (2 * orthographic size), the pixels per world
  // unit. A height of 1920 with a size of 480 gives 2.
  spv.c2s = width / (2 * spv.camera_orthographic_size * (width / height));
}

// World (0, 0) maps to the middle of the screen, and y keeps its upward direction. c2s has to be
// current, which update_c2s sees to.
engine::Vec2 MainScreenPuzzleBoard::screen_puzzle_world_to_screen(engine::Vec3 world) const {
  const auto& spv = main().spv_ns;
  return {static_cast<float>(spv.screen_width) * 0.5f + world.x * spv.c2s,
          static_cast<float>(spv.screen_height) * 0.5f + world.y * spv.c2s};
}

// Inverts the board's placement: the screen point is measured from the grid's corner and divided
// by the size of a cell in pixels. Points beside the board are not clamped but give coordinates
// outside the grid, so callers need the safe cell lookup.
Board::Int2 MainScreenPuzzleBoard::screen_puzzle_calculate_cell_coord_from_screen_pos(engine::Vec2 screen) const {
  const auto& spv = main().spv_ns;
  const engine::GameObject* board_holder = spv.go_board_holder.get();
  const engine::GameObject* chips = spv.go_chips_holder.get();
  const float s = board_holder ? board_holder->transform().local_scale().x : 1.0f;
  // The corner offset is in holder units and therefore scales with the board.
  const engine::Vec3 origin_world =
      (chips ? chips->transform().position() : engine::Vec3{}) + engine::Vec3{53, -64, 0} * s;
  const engine::Vec2 d = screen - screen_puzzle_world_to_screen(origin_world);
  const float k = spv.c2s * s * static_cast<float>(spv.piece_wh);
  // No scale, no cells: avoids dividing by zero before the first layout.
  if (k == 0) return {-1, -1};
  // Screen y points up while rows count down, hence the negated ceil. With cells of 106 pixels, d
  // = (250, -120) gives floor(2.36) = 2 and -ceil(-1.13) = 1, so cell (2, 1); a d.y of 20 gives
  // row -1.
  return {static_cast<int32_t>(std::floor(d.x / k)), -static_cast<int32_t>(std::ceil(d.y / k))};
}

Board::Int2 MainScreenPuzzleBoard::calculate_cell_coord_from_world_pos(engine::Vec3 world) const {
  return screen_puzzle_calculate_cell_coord_from_screen_pos(screen_puzzle_world_to_screen(world));
}

// ---- board construction ----

void MainScreenPuzzleBoard::screen_puzzle_construct_board(bool is_starting) {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  // Copied before random chips get a colour: break_large_groups reads the copy to tell which chips
  // it may draw again.
  board.copy_cells_to_loaded_cells();
  for (auto& [key, pool] : spv.chip_go_pools_internal) pool->reset();
  // Pieces still flying when the level was reset never land: take them back.
  for (auto& [name, pool] : spv.custom_template_pools) pool->reset();
  main().screen_puzzle_return_frame_pieces();

  // Filled anew from the level's weights before the loop below draws chips for the random cells.
  board.spawn_prob.clear();
  for (const auto& w : board.pld.spawn_weights) board.spawn_prob.add(w.cid, w.weight);
  main().screen_puzzle_update_neon_color();

  // Start values that the first enabled cell replaces. Where there is none they stay and are
  // tested later: max.x of -1 means an empty board to screen_puzzle_update, and a negative column
  // maximum means an empty column to place_portals.
  board.min = {INT_MAX, INT_MAX};
  board.max = {-1, -1};
  board.column_min_max.fill({INT_MAX, INT_MIN});
  board.row_min_max.fill({INT_MAX, INT_MIN});
  bool any_enabled = false;
  for (int32_t y = 0; y < Board::MAX_SIZE; ++y) {
    for (int32_t x = 0; x < Board::MAX_SIZE; ++x) {
      const int32_t i = x + Board::MAX_SIZE * y;
      Board::Cell& cell = board.get_cell_at_index(i);
      if (!cell.is_enabled) continue;
      any_enabled = true;
      board.min = {std::min(board.min.x, x), std::min(board.min.y, y)};
      board.max = {std::max(board.max.x, x), std::max(board.max.y, y)};
      auto& column = board.column_min_max[x];
      column = {std::min(column.first, y), std::max(column.second, y)};
      auto& row = board.row_min_max[y];
      row = {std::min(row.first, x), std::max(row.second, x)};
      // The lookup may hand back the anchor for a footprint cell. Comparing indices lets the chip
      // be processed at its anchor alone, not once more for each cell it covers.
      if (Board::get_cell_index(cell) == i) {
        // In the editor the random id stays on the board, so the level keeps its random cell and
        // not one drawn colour.
        if (cell.cd.cid == Board::random_basic_chip_id && !spv.editor_mode) {
          cell.cd.cid = main().screen_puzzle_select_new_chip_type(-1);
        }
        main().screen_puzzle_big_cid_post_update(cell, true);
      }
    }
  }
  // Runs after the whole grid has its colours, since group sizes depend on neighbours that come
  // later in the scan.
  if (!spv.editor_mode && any_enabled) break_large_groups();
  // Both ends count: columns 2 to 8 give a width of 7.
  if (any_enabled) board.size = {board.max.x - board.min.x + 1, board.max.y - board.min.y + 1};
  // Portals need the column limits from the scan above, and the layout needs min and size. Both
  // come before the views, which are placed in the holders and marked by portal ids.
  place_portals();
  compute_scale_and_position();
  // At its start only when the switch that plays it runs; a restart in place (Retry)
  // keeps the screen shown.
  main().screen_puzzle_pose_enter_clip(is_starting && main().pv_ns.is_screen_switching);
  if (any_enabled) {
    build_views_and_frame_kinds();
    place_portal_views();
    main().screen_puzzle_process_cell_groups();
    main().screen_puzzle_assemble_frame();
  }
  main().screen_puzzle_ui_prepare_targets();
  if (is_starting) main().screen_puzzle_add_free_inboosters();
}

void MainScreenPuzzleBoard::place_portal_views() {
  auto& spv = main().spv_ns;
  spv.acc_portals.clear();
  // Without the portal template the cells keep their portal data and only the picture is left out.
  if (!spv.portal_pool) return;
  spv.portal_pool->reset();
  engine::GameObject* chips = holder(spv.go_chips_holder, "ChipsHolder");
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = spv.board.get_cell_at_index_no_link(i);
    if (!cell.is_enabled || cell.portal_id == 0) continue;
    Accessor_ChipElementPortal* look = spv.portal_pool->get(&chips->transform());
    // The pool has no more views, so the remaining portals stay without a look.
    if (!look) break;
    look->transform().set_local_position(screen_puzzle_calculate_chip_pos(cell.x, cell.y, true));
    look->anim.sample("Portal_Idle", 0);
    look->anim.play("Portal_Idle");
    // Entry and exit of a pair share the id and differ in the suffix: id 3 gives "3Entry" and
    // "3Exit".
    spv.acc_portals[std::to_string(cell.portal_id) + (cell.portal_is_exit ? "Exit" : "Entry")] = look;
  }
}

// Redraws random chips until no cell loaded as random starts a group that is too large. Chips
// fixed by the level are never changed, so a group made of them alone stays. A redraw can join
// other groups, which is why the grid is scanned in passes, up to 100 and within a shared budget
// of draws.
void MainScreenPuzzleBoard::break_large_groups() {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  // Redraws only help when another colour can come out of the spawn draw.
  int32_t colours = 0;
  for (const auto& item : board.spawn_prob.get_items()) {
    bool seen = false;
    for (const auto& other : board.spawn_prob.get_items()) {
      if (&other == &item) break;
      seen = seen || other.value == item.value;
    }
    // Counts each colour at its first appearance only: weights for 1, 2 and 1 again make two
    // colours.
    if (!seen && Board::is_basic_chip(item.value)) ++colours;
  }
  if (colours < 2) {
    engine::Log::warning("[puzzle] the level spawns fewer than two colours; large groups of random chips are kept");
    return;
  }
  std::array<int16_t, ScreenPuzzleVarsNonSerializable::MAX_GROUP_CELLS> group{};
  // Bounds the load of any level file; with two colours or more a draw changes the
  // colour often enough that real boards never come near it.
  int32_t draws_left = MAX_GROUP_BREAK_DRAWS;
  for (int32_t pass = 0; pass < 100 && draws_left > 0; ++pass) {
    int32_t n = 0;
    bool changed = false;
    for (int32_t i = 0; i < Board::NUM_CELLS && draws_left > 0; ++i) {
      Board::Cell& cell = board.get_cell_at_index(i);
      // Looks at the loaded copy, because the cell itself already holds the drawn colour.
      if (!cell.is_enabled || board.cells_loaded[i].cd.cid != Board::random_basic_chip_id) continue;
      if (!Board::is_basic_chip(cell.cd.cid)) continue;
      int32_t c = 0;
      main().screen_puzzle_flood_select_chips(cell, cell, cell.cd, group, c, &Main::flood_to_same_coloured);
      // Counted per starting cell, not per group: a group of five with two random cells is met
      // twice, and the second meeting makes n 2 and triggers a redraw.
      if (c >= 5) ++n;
      if (!(c >= 6 || (c == 5 && n >= 2))) continue;
      changed = true;
      n = 1;
      const int16_t group_cid = cell.cd.cid;
      // r is what remains of the group as members are redrawn. From 8 it takes four redraws, from
      // 6 two and from 5 one, leaving four of the old colour in each case if enough members are
      // random. Fixed members are skipped and do not lower r.
      int32_t r = c;
      for (int32_t j = c - 1; j >= 0; --j) {
        if (board.cells_loaded[group[j]].cd.cid != Board::random_basic_chip_id) continue;
        Board::Cell& member = board.get_cell_at_index_no_link(group[j]);
        int16_t cid = group_cid;
        // Draws until the colour differs, at most 1000 times per chip. If the attempts or the
        // budget run out first, the chip keeps the group's colour.
        for (int32_t attempt = 0; attempt < 1000 && cid == group_cid && draws_left > 0; ++attempt, --draws_left) {
          cid = main().screen_puzzle_select_new_chip_type(-1);
        }
        member.cd.cid = cid;
        if (!(r >= 6 && j > 0)) break;
        --r;
      }
    }
    // A pass without a redraw means that the next one would find the same board.
    if (!changed) break;
  }
  if (draws_left <= 0) engine::Log::warning("[puzzle] large groups of random chips left after the redraw limit");
}

// Turns the column settings into cell data: the entry goes to the column's lowest enabled cell,
// the exit to its highest. An id of 0 means no portal. Needs the column limits of the present
// board.
void MainScreenPuzzleBoard::place_portals() {
  auto& board = main().spv_ns.board;
  for (int32_t i = 0; i < Board::MAX_SIZE; ++i) {
    const auto& cps = board.pld.cps[i];
    const auto& column = board.column_min_max[i];
    // The maximum is still INT_MIN, so the column has no enabled cell to hold a portal.
    if (column.second < 0) continue;
    if (cps.enter_id != 0) {
      Board::Cell& entry = board.get_cell_at_no_link(i, column.second);
      entry.portal_id = cps.enter_id;
      entry.portal_is_exit = false;
      for (int32_t e = 0; e < Board::MAX_SIZE; ++e) {
        if (board.pld.cps[e].exit_id == cps.enter_id && board.column_min_max[e].second >= 0) {
          // The entry stores the index of the exit's cell in the first column with a matching id
          // and enabled cells. An exit in column 4 whose top row is 1 gives 4 + 11 * 1 = 15.
          entry.portal_exit_index = static_cast<int16_t>(e + Board::MAX_SIZE * board.column_min_max[e].first);
          break;
        }
      }
    }
    if (cps.exit_id != 0) {
      Board::Cell& exit = board.get_cell_at_no_link(i, column.first);
      exit.portal_id = cps.exit_id;
      exit.portal_is_exit = true;
    }
  }
}

// Finds one scale that fits the board between its side limits and within the height, then centres
// the enabled part. It reads the screen size, the layout tuning and the board's min and size, so
// it has to run again when one of them changes.
void MainScreenPuzzleBoard::compute_scale_and_position() {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  const auto p = static_cast<float>(spv.piece_wh);
  const float s = spv.camera_orthographic_size;
  const float aspect = static_cast<float>(spv.screen_width) / static_cast<float>(spv.screen_height);
  // Half the width of 11 columns and, below, half the height of 9 rows, each with a margin. A
  // piece of 106 gives 592 and 498.
  const float w = 9 + 5.5f * p;
  const float h = 21 + 4.5f * p;
  const ScreenPuzzleTuning& tuning = screen_puzzle_tuning();
  const float d =
      tuning.position_delta_in_absolute_units + tuning.position_delta_in_screen_width_percent * s * aspect / 100;
  // The targets panel's right edge and the booster panel's left edge bound the board
  // when they stand beside it; a portrait HUD puts them above and below it, and
  // without a HUD, the window's edges bound it.
  float t = -s * aspect;
  float b = s * aspect;
  const auto hud_t = main().screen_puzzle_hud_corner_world_x(static_cast<int32_t>(HudId::Panel_Targets), 2);
  const auto hud_b = main().screen_puzzle_hud_corner_world_x(static_cast<int32_t>(HudId::Panel_Inboosters), 0);
  // Used only if both panels exist and stand on opposite sides of the centre; otherwise the window
  // edges stay the limits.
  if (hud_t && hud_b && *hud_t < 0 && *hud_b > 0) {
    t = *hud_t;
    b = *hud_b;
  }
  const float e = 20;
  const float m = e + 20;
  const float k = 0;
  // Scale that fills the left half. With s = 960, an aspect of 0.5625 and the default tuning, t is
  // -540 and d 13.5, so f = 526.5 / 592 = 0.889.
  float f = -(d + t) / w;
  // A right limit closer to the centre than the left one reduces the scale further.
  if (b - w * f < d) f = std::min(f, (b - d) / w);
  // Height decides on wide screens. With s = 540 and an aspect of 16:9 the width alone would allow
  // 936 / 592 = 1.58, but the height allows (540 - 20) / 498 = 1.04.
  if (s - h * f < 0.5f * (m + k)) f = (s - 0.5f * (m + k)) / h;
  engine::Vec3 position;
  if (spv.editor_mode) {
    // The editor shows all 11 columns and 9 rows, centred in the space below its
    // palette: at most 0.7, less on a narrow screen.
    f = std::min(0.7f, (2 * s * aspect - 8) / (11 * p));
    // Column 5 has its centre at 6 pieces and row 4 at 5 pieces, the middle of the 11 by 9 cells.
    position = {-f * 6 * p, f * 5 * p - 0.22f * s, 0};
  } else {
    // Brings the centre of the enabled cells to the middle. Columns 2 to 8 have min 2 and size 7,
    // and 2 + 3.5 + 0.5 = 6 pieces is the centre of column 5. With the present margins the
    // vertical correction -0.5 * 40 + 20 comes to 0.
    position = {
        -f * p * (static_cast<float>(board.min.x) + static_cast<float>(board.size.x) / 2 + 0.5f),
        f * p * (static_cast<float>(board.min.y) + static_cast<float>(board.size.y) / 2 + 0.5f) - 0.5f * (m + k) + e,
        0};
  }
  spv.board_scale_up_factor = f;
  // Both holders get the same placement, which keeps frame and chips aligned. The tap lookup
  // relies on it: it takes the scale from one and the position from the other.
  for (auto* ref : {&spv.go_board_holder, &spv.go_chips_holder}) {
    engine::GameObject* object = holder(*ref, ref == &spv.go_board_holder ? "BoardHolder" : "ChipsHolder");
    object->transform().set_local_position(position);
    object->transform().set_local_scale({f, f, 1});
  }
}

// Creates the views of the enabled cells and chooses the frame pieces. The piece grid has four
// entries per cell, one for each quarter: cell (3, 0) fills columns 6 and 7 of rows 0 and 1.
void MainScreenPuzzleBoard::build_views_and_frame_kinds() {
  auto& spv = main().spv_ns;
  auto& board = spv.board;
  using PT = Board::PieceType;
  board.visual_construction_helper_grid.fill(PT::None);
  // The safe lookup is needed because neighbours of cells at the rim lie outside the grid.
  auto enabled = [&](int32_t x, int32_t y) { return board.get_cell_at_safe(x, y).is_enabled; };
  // Picks a quarter's piece from the two neighbours it touches. For the top left quarter, a
  // neighbour on the left only gives Outer_Top, one above only Outer_Left, both Inside and none
  // the corner.
  auto kind = [](bool side, bool vertical, PT both_off, PT vertical_only, PT side_only) {
    if (side && vertical) return PT::Inside;
    if (vertical) return vertical_only;
    if (side) return side_only;
    return both_off;
  };
  for (int32_t y = board.min.y; y <= board.max.y; ++y) {
    for (int32_t x = board.min.x; x <= board.max.x; ++x) {
      Board::Cell& cell = board.get_cell_at_no_link(x, y);
      if (!cell.is_enabled) continue;
      // Footprint cells hold a negative link and are passed over; their chip gets its one view at
      // the anchor.
      if (cell.cd.cid >= 1) screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
      // Comes after the base chip, whose view the overlay's start animation receives.
      if (cell.ocd.cid != 0) screen_puzzle_prepare_chip_for_cell_overlay(cell);
      const bool left = enabled(x - 1, y), right = enabled(x + 1, y);
      const bool above = enabled(x, y - 1), below = enabled(x, y + 1);
      board.set_pt_at(2 * x, 2 * y, kind(left, above, PT::Outer_TopLeft, PT::Outer_Left, PT::Outer_Top));
      board.set_pt_at(2 * x + 1, 2 * y, kind(right, above, PT::Outer_TopRight, PT::Outer_Right, PT::Outer_Top));
      board.set_pt_at(2 * x, 2 * y + 1, kind(left, below, PT::Outer_BottomLeft, PT::Outer_Left, PT::Outer_Bottom));
      board.set_pt_at(2 * x + 1, 2 * y + 1,
                      kind(right, below, PT::Outer_BottomRight, PT::Outer_Right, PT::Outer_Bottom));
    }
  }
}

// ---- reset, frame step, taps ----

void MainScreenPuzzleBoard::screen_puzzle_reset_level(bool is_starting, bool from_editor) {
  auto& spv = main().spv_ns;
  spv.pt_for_shuffle.cid = 3;
  // Work of the earlier play is dropped before the busy counters return to 0, and the board is
  // built only after all turn state is reset.
  main().screen_puzzle_clear_task_groups();
  spv.frame_index = 1;
  spv.board.num_busy = 0;
  spv.num_busy_prev = 0;
  spv.num_cascading_blasts = 0;
  spv.num_processed_cascading_blasts = 0;
  spv.selected_inbooster = -1;
  spv.pre_level_boost_chip_uids.fill(0);
  spv.num_consecutive_empty_moves = 0;
  spv.from_editor = from_editor;
  spv.turn_started = false;
  spv.turn_ended = true;
  spv.move_made_in_turn = false;
  spv.move_made_in_level = false;
  spv.turn_index = 0;
  spv.final_test_before_stabilize = false;
  spv.board.num_busy_for_level_complete = 0;
  spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Not_Complete;
  spv.column_spawn_counter.fill(0);
  spv.column_spawn_stopped.fill(false);
  // A tap meant for the old board must not reach the new one.
  spv.pending_tap.reset();
  // A lost level stays recorded as played: only a fresh start clears the flag.
  // A play from the level editor touches no saved data.
  if (is_starting && !from_editor && main().ds.data) {
    main().ds.data->last_level_completed = false;
    main().ds.save(true);
  }
  if (is_starting) spv.game_session_end_process_completed = false;
  for (auto* ref : {&spv.go_board_holder, &spv.go_chips_holder}) {
    if (*ref) (*ref)->set_active(true);
  }
  main().screen_puzzle_ui_update_remaining_moves(spv.board.pld.max_moves, true);
  spv.remaining_targets = spv.board.pld.targets;
  main().screen_puzzle_call_pre_board_populate();
  // The start sequence holds the pre-boosters back while the level's tutorial runs.
  spv.is_tutorial_active = main().lvv_ns.active_level_td.has_value();
  // Calls still waiting from the last play would otherwise run against the new board.
  screen_puzzle_kill_board_calls();
  main().screen_puzzle_reset_powerups();
  // Overrides may have changed since the last level.
  screen_puzzle_read_tuning();
  // Comes after the tuning, whose layout values decide the board's scale.
  screen_puzzle_construct_board(is_starting);
  // Tested first, so a play from the editor skips the entering state even when is_starting is set.
  // It and a restart go straight to Fall, while a fresh start goes through Entering_Level.
  if (from_editor) {
    spv.board.pld.num_pre_level_boosts = 0;
    main().analytics_puzzle_init_per_play_stats();
    main().screen_puzzle_set_turn_state(TS::Fall, false);
  } else if (is_starting) {
    main().screen_puzzle_set_turn_state(TS::Entering_Level, false);
  } else {
    main().analytics_puzzle_init_per_play_stats();
    main().screen_puzzle_set_turn_state(TS::Fall, false);
  }
}

// Order matters here: the layout is refreshed before the pointer is read, the running turn is
// stepped before a new move is considered, and the tap comes last. Errors in a timed call, a turn
// step or a tap end the turn and do not stop the frame loop.
void MainScreenPuzzleBoard::screen_puzzle_update() {
  auto& spv = main().spv_ns;
  // A press belongs to the frame it happened in.
  if (const engine::UiSystem* ui = engine::UiSystem::current();
      ui && (ui->screen().width != spv.screen_width || ui->screen().height != spv.screen_height)) {
    update_c2s();
    // max.x is -1 until a board with enabled cells exists, and there is nothing to lay out before
    // that.
    if (spv.board.max.x >= 0) compute_scale_and_position();
  }
  main().screen_puzzle_read_pointer();
  main().screen_puzzle_update_flight_targets();
  // Takes the tap and empties the slot at once, so a tap made while the board is busy is dropped
  // and does not fire later.
  const std::optional<Board::Int2> tap = std::exchange(spv.pending_tap, std::nullopt);
  // The level editor draws its panels (also over a play started from it) and, while
  // it owns the screen, edits the board in place of the turn.
  main().screen_puzzle_editor_update();
  if (spv.editor_mode) return;
  // Called for its effect: it reads the values again if the configuration document has been
  // replaced.
  screen_puzzle_tuning();
  if (spv.pending_turn_error) main().screen_puzzle_end_turn_after_error(*spv.pending_turn_error);
  try {
    main().screen_puzzle_update_coroutine();
  } catch (const std::exception& e) {
    main().screen_puzzle_end_turn_after_error(std::string("a turn step failed: ") + e.what());
  }
  main().screen_puzzle_check_turn_watchdog();
  if (!main().screen_puzzle_is_ready_for_move_or_completion()) return;
  if (main().hv_ns.begun && !main().hv_ns.decide_levels) {
    // Tools that play boards without the level flow only close finished turns.
    if (spv.turn_started && spv.turn_ended && !spv.game_session_end_process_completed &&
        spv.puzzle_complete_result_state == ScreenPuzzleCompleteResultState::Not_Complete) {
      main().screen_puzzle_turn_completed();
    }
  } else {
    main().screen_puzzle_level_complete_check();
  }
  if (spv.game_session_end_process_completed) return;
  // The board is at rest and the session is not over, so the next move starts with both flags
  // cleared.
  spv.turn_started = false;
  spv.turn_ended = false;
  if (!main().input_is_enabled(Main::InputStateFor::Puzzle)) return;
  if (tap && (spv.remaining_moves > 0 || spv.board.pld.max_moves == Board::PuzzleLevelData::NO_MOVE_LIMIT) &&
      spv.puzzle_complete_result_state == ScreenPuzzleCompleteResultState::Not_Complete) {
    try {
      screen_puzzle_tap_routing(*tap);
    } catch (const std::exception& e) {
      main().screen_puzzle_end_turn_after_error(std::string("a tap failed: ") + e.what());
    }
  }
  // Reached only when none of the returns above was taken, so this counts frames ready for input
  // and not all frames shown.
  ++spv.frame_index;
}

// There is one slot: a second tap before the next update replaces the first.
void MainScreenPuzzleBoard::screen_puzzle_queue_tap(int32_t x, int32_t y) { main().spv_ns.pending_tap = {x, y}; }

// Decides what a tap means from the cell's contents, the turn state and the tutorial gate. A base
// chip is handled before an overlay, and a cell with neither does nothing.
void MainScreenPuzzleBoard::screen_puzzle_tap_routing(Board::Int2 cell_coord) {
  auto& spv = main().spv_ns;
  Board::Cell& cell = spv.board.get_cell_at_safe(cell_coord.x, cell_coord.y);
  // Only animates the view to acknowledge the tap; it starts no move.
  auto react = [](Accessor_Chip* view) {
    if (!view) return;
    view->play_tap();
    view->play_idle(false);
  };
  const ChipDefinition* overlay = cell.ocd.cid > 0 ? spv.cdefs.find(cell.ocd.cid) : nullptr;
  // A running tutorial step lets through its allowed cells only; with none listed,
  // every cell unless it locks all chips.
  const auto& tutorial = main().mtv_ns;
  const bool gate = [&] {
    if (!tutorial.is_executing) return true;
    const bool all_locked = tutorial.cur_step && tutorial.cur_step->puzzle.locking.all_chips;
    if (tutorial.allowed_cells.empty()) return !all_locked;
    return std::find(tutorial.allowed_cells.begin(), tutorial.allowed_cells.end(),
                     MainTutorial::Cell{cell.x, cell.y}) != tutorial.allowed_cells.end();
  }();
  if (cell.cd.cid != 0) {
    if (!gate) return;
    if (spv.turn_state == TS::Waiting_User_Tap) {
      const ChipDefinition* cdef = spv.cdefs.find(cell.cd.cid);
      // A tap makes a move only if the chip can be damaged by the player, is not busy and has no
      // overlay that forbids it. Otherwise the overlay reacts if it shields the chip from match
      // damage, else the chip itself.
      const bool tappable = cdef && cdef->player_can_damage && !cell.cd.is_busy &&
                            !(overlay && overlay->prevents_underlay_player_can_damage);
      if (tappable) {
        main().on_chip_tapped(cell);
      } else if (overlay && overlay->prevents_underlay_match_damage) {
        react(cell.ocd.acc);
      } else {
        react(cell.cd.acc);
      }
    } else if (spv.turn_state == TS::Waiting_Inbooster_Chip_Selection) {
      // While a booster target is being chosen, a chip is passed on whether or not a plain tap
      // could damage it.
      main().on_inbooster_tapped(cell, cell_coord);
    }
  } else if (cell.ocd.cid != 0 && spv.turn_state == TS::Waiting_Inbooster_Chip_Selection) {
    if (gate) main().on_inbooster_tapped(cell, cell_coord);
  } else if (cell.ocd.cid != 0 && spv.turn_state == TS::Waiting_User_Tap) {
    // An overlay without a chip below only reacts, so the tutorial gate is not asked.
    react(cell.ocd.acc);
  }
}

// ---- board timed calls ----

void MainScreenPuzzleBoard::screen_puzzle_delayed_call(float seconds, std::function<void()> fn) {
  auto& coroutines = main().spv_ns.coroutines;
  // Drops handles of finished calls, so the list does not grow over a long level.
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(engine::Engine::current().scheduler().start(
      delayed_call_task(seconds, std::move(fn), main().spv_ns), &main(), BOARD_TWEEN_ID));
}

// Stops the waiting calls and the tweens that carry the board's id. Callbacks that have not run
// yet are given up, not brought forward.
void MainScreenPuzzleBoard::screen_puzzle_kill_board_calls() {
  auto& coroutines = main().spv_ns.coroutines;
  for (auto& handle : coroutines) handle.stop();
  coroutines.clear();
  // Without an animation system there are no tweens to end, as the check allows for.
  if (engine::Animation::find(engine::Engine::current())) engine::tweens::kill(BOARD_TWEEN_ID);
}

// ---- configuration ----

namespace {

// The board's tuning values as the configuration document ships them, for a document
// that lacks them (tests and tools that run without one).
const std::map<std::string, float, std::less<>>& board_numbers() {
  // Built on the first call and kept. The transparent comparison lets a string_view be looked up
  // without making a string.
  static const std::map<std::string, float, std::less<>> numbers = {
      {"board.fall_and_spawn.fall_start_speed_px_per_secs", 636.0f},
      {"board.fall_and_spawn.fall_max_speed_px_per_secs", 1908.0f},
      {"board.fall_and_spawn.fall_speed_curve_apply_time_in_secs", 0.35f},
      {"board.fall_and_spawn.fall_start_initial_delay", 3.0f},
      {"board.fall_and_spawn.fall_start_delay_decrement", 0.5f},
      {"board.fall_and_spawn.fall_start_delay_cap", 1.0f},
      {"board.fall_and_spawn.spawn_n_cells_above", 1.0f},
      {"board.lantern.fall_and_spawn.fall_start_speed_px_per_secs", 424.0f},
      {"board.lantern.fall_and_spawn.fall_max_speed_px_per_secs", 1272.0f},
      {"board.lantern.fall_and_spawn.fall_speed_curve_apply_time_in_secs", 0.4f},
      {"board.powerupcreation.fall_and_spawn.fall_start_initial_delay", 6.0f},
      {"board.powerupcreation.fall_and_spawn.fall_start_delay_decrement", 0.5f},
      {"board.powerupcreation.fall_and_spawn.fall_start_delay_cap", 1.0f},
      {"board.bomb.fall_and_spawn.fall_start_initial_delay", 9.0f},
      {"board.bomb.fall_and_spawn.fall_start_delay_decrement", 1.0f},
      {"board.bomb.fall_and_spawn.fall_start_delay_cap", 1.5f},
      {"board.layout.position_delta_in_absolute_units", 0.0f},
      {"board.layout.position_delta_in_screen_width_percent", 2.5f},
  };
  return numbers;
}

}  // namespace

// Asks the overrides, then the configuration document, then the table above, and gives 0 with a
// log line if none has the number. An override that is not a number is passed over. The table is
// used only when the document throws ConfigError.
float MainScreenPuzzleBoard::screen_puzzle_cf(std::string_view path) {
  auto& overrides = main().spv_ns.config_overrides;
  if (const auto it = overrides.find(path); it != overrides.end() && it->second.is_number()) {
    return it->second.get<float>();
  }
  try {
    return main().cf(path);
  } catch (const ConfigError& e) {
    const auto& numbers = board_numbers();
    if (const auto it = numbers.find(path); it != numbers.end()) return it->second;
    engine::Log::error("[puzzle] configuration number " + std::string(path) + ": " + e.what());
    return 0;
  }
}

// Same order as for numbers, except that an absent text is not an error: the two fall curves have
// defaults, and another path gives an empty string.
std::string MainScreenPuzzleBoard::screen_puzzle_cs(std::string_view path) {
  auto& overrides = main().spv_ns.config_overrides;
  if (const auto it = overrides.find(path); it != overrides.end() && it->second.is_string()) {
    return it->second.get<std::string>();
  }
  try {
    if (auto text = main().cs(path)) return *text;
  } catch (const ConfigError& e) {
    engine::Log::error("[puzzle] configuration text " + std::string(path) + ": " + e.what());
  }
  if (path == "board.fall_and_spawn.fall_speed_curve") return "EaseInQuad";
  if (path == "board.lantern.fall_and_spawn.fall_speed_curve") return "EaseInOutQuad";
  return {};
}

void MainScreenPuzzleBoard::screen_puzzle_read_tuning() {
  auto& tuning = main().spv_ns.tuning;
  auto speed = [&](const char* base, ScreenPuzzleTuning::FallSpeed& out) {
    const std::string b = base;
    out.start_px_per_secs = screen_puzzle_cf(b + "fall_start_speed_px_per_secs");
    out.max_px_per_secs = screen_puzzle_cf(b + "fall_max_speed_px_per_secs");
    out.curve_apply_time_in_secs = screen_puzzle_cf(b + "fall_speed_curve_apply_time_in_secs");
    const std::string curve = screen_puzzle_cs(b + "fall_speed_curve");
    // An unknown name leaves the curve empty, which is logged and then moves linearly.
    out.curve = engine::ease_parse(curve);
    if (!out.curve) engine::Log::error("[puzzle] unknown fall speed curve \"" + curve + "\", moving linearly");
  };
  auto delay = [&](const char* base, ScreenPuzzleTuning::FallStartDelay& out) {
    const std::string b = base;
    // The configured delays are divided by 60: an initial value of 3 becomes 0.05, a decrement of
    // 0.5 about 0.0083.
    out.initial = screen_puzzle_cf(b + "fall_start_initial_delay") / 60;
    out.decrement = screen_puzzle_cf(b + "fall_start_delay_decrement") / 60;
    out.cap = screen_puzzle_cf(b + "fall_start_delay_cap") / 60;
  };
  speed("board.fall_and_spawn.", tuning.fall);
  speed("board.lantern.fall_and_spawn.", tuning.lantern_fall);
  delay("board.fall_and_spawn.", tuning.delay);
  delay("board.powerupcreation.fall_and_spawn.", tuning.powerupcreation_delay);
  delay("board.bomb.fall_and_spawn.", tuning.bomb_delay);
  // The cast cuts off a fraction, so 1.9 counts as 1.
  tuning.spawn_n_cells_above = static_cast<int32_t>(screen_puzzle_cf("board.fall_and_spawn.spawn_n_cells_above"));
  tuning.position_delta_in_absolute_units = screen_puzzle_cf("board.layout.position_delta_in_absolute_units");
  tuning.position_delta_in_screen_width_percent =
      screen_puzzle_cf("board.layout.position_delta_in_screen_width_percent");
  // Remembers which document the values came from, so that screen_puzzle_tuning can notice a
  // replacement.
  tuning.document = main().rcv_ns.config;
  tuning.read = true;
}

const ScreenPuzzleTuning& MainScreenPuzzleBoard::screen_puzzle_tuning() {
  auto& tuning = main().spv_ns.tuning;
  // Cheap enough to ask per frame: values are read only at first use or after the document
  // changed. A change in the overrides alone is not seen here, which is why
  // screen_puzzle_reset_level reads them explicitly.
  if (!tuning.read || tuning.document != main().rcv_ns.config) screen_puzzle_read_tuning();
  return tuning;
}

}  // namespace Tovu
