/*
 * Runs two kinds of corner-drawn group chip, a lamp and an ivy, whose cells are tied by the group
 * id in custom.value0. The serializers check the level's numbers, cell_init resets and draws the
 * view, and damaged_internal decides whether a hit changes one cell or ends the group. In both
 * kinds custom.value2 is the per-cell mark, lit or doomed, that steers later hits. The lamp ends
 * its group inside the hit itself, while the ivy hands the work to a coroutine that spans several
 * frames and keeps a processing task until it finishes.
 */
#include "puzzle/elements/accessor_chip_element_corner_groups.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// The active argument applies only to a child made here; one that already exists keeps its current
// state.
engine::GameObject* ensure_child(engine::GameObject& view, const char* name, bool active = true) {
  engine::GameObject* child = view.find_child(name);
  if (!child) {
    child = engine::GameObject::create(name, &view.transform());
    child->set_active(active);
  }
  return child;
}

// An integer member of "custom_data" in lo..hi; the cause otherwise.
std::optional<std::string> read_int(const Value& custom, const char* key, int64_t lo, int64_t hi, const char* kind,
                                    int32_t& out) {
  // The range is checked as int64_t before narrowing, and out stays untouched on failure. A "life"
  // of 200 with limits 0..127 gives "an ivy's "life" must be 0..127, not 200"; with hi at
  // INT32_MAX the text shows only "0..".
  if (!custom.contains(key)) return std::string(kind) + " needs \"custom_data\".\"" + key + "\"";
  const Value& v = custom[key];
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
    return std::string(kind) + "'s \"" + key + "\" must be " + std::to_string(lo) + ".." +
           (hi == INT32_MAX ? std::string("") : std::to_string(hi)) + ", not " + v.dump();
  }
  out = v.get<int32_t>();
  return std::nullopt;
}

// Returns a pointer into chip, so it is good only while chip lives unchanged. A missing member and
// one that is not an object both give null.
const Value* custom_of(const Value& chip) {
  const auto it = chip.find("custom_data");
  return it == chip.end() || !it->is_object() ? nullptr : &*it;
}

}  // namespace

// ---- wall lamp ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementWallLamp::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // Only the group id is level data for a lamp; the lit mark in value2 is reset per cell by
  // cell_init.
  c.value0 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementWallLamp::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  const Value* custom = custom_of(chip);
  if (!custom) return std::string("a wall lamp needs \"custom_data\": {\"group_id\": 0..}");
  return read_int(*custom, "group_id", 0, INT32_MAX, "a wall lamp", c.value0);
}

void Accessor_ChipElementWallLamp::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                   Value& chip) {
  chip["custom_data"] = {{"group_id", c.value0}};
}

void Accessor_ChipElementWallLamp::init() {
  Accessor_Chip::init();
  // The clips pose the light and the hanger; the pieces hang under BG.
  if (!bg) {
    // The copy constructor passes on only the base part, so a copied view starts with a null bg
    // and looks up its own children here instead of sharing the source's. A second init on the
    // same view skips the block.
    bg = &ensure_child(game_object(), "BG")->transform();
    ensure_child(game_object(), "Hanger");
    ensure_child(game_object(), "Light", false);
  }
}

void Accessor_ChipElementWallLamp::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  // Both marks must be cleared before the cell is used: a leftover value2 would make the lamp
  // ignore its first hit, and a leftover suppress_damage would send that hit to the base class
  // without lighting anything.
  cd.custom.value2 = 0;
  suppress_damage = false;
  draw_chip(cell, cd);
  Accessor_Chip::cell_init(cell, cd);
  // The hanger shows only under another lamp or a hole that holds something.
  const Board::Cell& above = main_object().spv_ns.board.get_cell_at_safe(cell.x, cell.y - 1);
  // The test compares the kind, not the group id, so a lamp of a different group above also keeps
  // the hanger visible.
  if ((above.is_enabled && above.cd.cid != cid) || above.cd.cid == 0) anim.sample("HangerOff", 0);
}

void Accessor_ChipElementWallLamp::draw_chip(Board::Cell& cell, Board::ChipData& cd) {
  if (!cdef || !bg) return;
  // Pieces from an earlier draw go back first; otherwise a redraw would stack a second set on top
  // of them.
  CornerTiles::take_back(*cdef, *bg, pieces);
  CornerTiles::draw(main_object().spv_ns.board, cell, CornerTiles::same_group(cdef->id, cd.custom.value0), *cdef,
                    transform(), *bg, pieces);
}

void Accessor_ChipElementWallLamp::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                    int32_t damager_uid, int32_t match_id) {
  // Set only by the group's final loop below. It lets the base class carry out the removal, which
  // the lit check that follows would otherwise swallow.
  if (suppress_damage) {
    Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
    return;
  }
  if (cd.custom.value2 != 0) return;
  // Marked before the scan below, which reads value2 from the board and must find this lamp lit
  // too.
  cd.custom.value2 = 1;
  anim.play("LightOn");
  Main& m = main_object();
  const int16_t id = cdef ? cdef->id : cid;
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(id, index);
  // The target reference is used only when the lookup set index to 0 or more; with no remaining
  // target for this kind nothing is decreased.
  if (index >= 0) m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(id, true);

  auto& board = m.spv_ns.board;
  const int32_t group = cd.custom.value0;
  const int16_t own_cid = cd.cid;
  std::array<int32_t, Board::NUM_CELLS> members{};
  int32_t n = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& c = board.get_cell_at_index(i);
    if (!c.is_enabled || c.cd.cid != own_cid || c.cd.custom.value0 != group) continue;
    members[static_cast<size_t>(n++)] = i;
    // One unlit lamp is enough to stop. With a group at cells 5, 6 and 40 and only 40 unlit, the
    // hit ends here with the switch sound; once 40 is lit the scan completes with n = 3 and the
    // cells go in the order 5, 6, 40.
    if (c.cd.custom.value2 != 1) {
      maybe_play_sfx();
      return;
    }
  }
  // Every lamp of the group is lit: each takes one plain hit that removes it. This
  // view may go back to its pool on the way, so nothing below touches it.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = members[static_cast<size_t>(k)];
    Board::Cell& c = board.get_cell_at_index(i);
    // Life 1 makes a single hit enough, and suppress_damage on the lamp's view routes that hit to
    // the base class.
    c.cd.life = 1;
    if (auto* lamp = dynamic_cast<Accessor_ChipElementWallLamp*>(c.cd.acc.get())) lamp->suppress_damage = true;
    m.damage_chip(i, damager_cid, damager_uid, false, false, false, false, -1);
  }
  m.main_sound_play_sfx(SoundID::Puzzle_Element_WallLamp_Break, -1, 0.01f);
  maybe_play_sfx();
}

void Accessor_ChipElementWallLamp::collected(int32_t cell_index, engine::GameObject* target,
                                             bool dont_play_collect_anim, int32_t target_index, bool) {
  // Each lamp counted when it was lit.
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, true);
}

bool Accessor_ChipElementWallLamp::is_damageable(Board::ChipData& cd) { return cd.custom.value2 != 1; }

Value Accessor_ChipElementWallLamp::extra_state(const Board::ChipData& cd) const {
  return Value{{"group", cd.custom.value0}, {"lit", cd.custom.value2 != 0}};
}

void Accessor_ChipElementWallLamp::maybe_play_sfx() {
  // The frame stamp is static, so the throttle covers lamps as a kind and not each view
  // separately.
  if (Accessor_Chip::sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_WallLamp_Switch, -1, 0.01f);
  }
}

// ---- ivy ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementIvy::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  c.value0 = 0;
  c.value1 = 0;
  c.value2 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementIvy::CustomDataSerializer::deserialize(ChipDefinition::ChipCustomData& c,
                                                                                      const Value& chip) {
  const Value* custom = custom_of(chip);
  if (!custom) return std::string("an ivy needs \"custom_data\": {\"group_id\": 0.., \"life\": 0..127}");
  if (auto error = read_int(*custom, "group_id", 0, INT32_MAX, "an ivy", c.value0)) return error;
  if (auto error = read_int(*custom, "life", 0, MAX_LIFE, "an ivy", c.value1)) return error;
  // The doomed mark is run-time state: it starts at 0 here and serialize does not write it.
  c.value2 = 0;
  return std::nullopt;
}

void Accessor_ChipElementIvy::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c, Value& chip) {
  chip["custom_data"] = {{"group_id", c.value0}, {"life", c.value1}};
}

void Accessor_ChipElementIvy::init() {
  Accessor_Chip::init();
  if (!bg) {
    bg = &ensure_child(game_object(), "BG")->transform();
    ensure_child(game_object(), "Leaves");
    ensure_child(game_object(), "Flower", false);
  }
}

// The life is written after the base cell_init so that the level's value is the one that remains.
// It is clamped to 0..127, and a cell left at 0 behaves like one at 1 when hit: it dooms the
// group.
void Accessor_ChipElementIvy::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  dummy_pt_index = -1;
  draw_chip(cell);
  Accessor_Chip::cell_init(cell, cd);
  // The level's life replaces the definition's.
  cd.life = static_cast<decltype(cd.life)>(std::clamp(cd.custom.value1, 0, MAX_LIFE));
}

void Accessor_ChipElementIvy::draw_chip(Board::Cell& cell) {
  if (!cdef || !bg) return;
  CornerTiles::take_back(*cdef, *bg, pieces);
  const auto f =
      CornerTiles::draw(main_object().spv_ns.board, cell, CornerTiles::same_group(cdef->id, cell.cd.custom.value0),
                        *cdef, transform(), *bg, pieces);
  // Links toward the left, right, upper and lower neighbours of the group.
  const std::array<std::pair<bool, int32_t>, 4> links = {{{f[1], 1}, {f[6], 0}, {f[3], 2}, {f[4], 3}}};
  for (const auto& [linked, piece] : links) {
    if (linked) CornerTiles::put_piece(*cdef, LINK_PIECES + piece, transform(), *bg, {0, 0, 0}, pieces);
  }
}

Value Accessor_ChipElementIvy::extra_state(const Board::ChipData& cd) const {
  return Value{{"group", cd.custom.value0}, {"doomed", cd.custom.value2 != 0}};
}

void Accessor_ChipElementIvy::maybe_play_sfx(bool is_grow) {
  // Growing and destruction keep separate stamps, so a grow sound does not use up the throttle of
  // the destroy sound.
  int64_t& last = is_grow ? last_grow_sfx_play_frame : last_destroy_sfx_play_frame;
  if (!Accessor_Chip::sound_throttle_allows(last)) return;
  main_object().main_sound_play_sfx(
      is_grow ? SoundID::Puzzle_Element_Ivy_Flower_Grow : SoundID::Puzzle_Element_Ivy_Destroy, -1, 0.01f);
}

// Breadth-first walk from the hit cell. For cells {12, 13, 23, 24} and steps -11, -1, 1, 11 the
// layers are {12}, {13, 23}, {24}. A cell is marked visited when first found, so 24, reachable
// from both 13 and 23, appears once. Empty input gives no layers.
std::vector<std::vector<int32_t>> Accessor_ChipElementIvy::doom_layers(const std::vector<int32_t>& cells,
                                                                       const std::array<int32_t, 4>& deltas) {
  std::vector<std::vector<int32_t>> layers;
  if (cells.empty()) return layers;
  const int32_t first = cells.front();
  layers.push_back({first});
  std::vector<int32_t> visited{first};
  auto contains = [](const std::vector<int32_t>& list, int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  while (visited.size() < cells.size()) {
    std::vector<int32_t> next;
    for (const int32_t c : layers.back()) {
      for (const int32_t d : deltas) {
        const int32_t n = c + d;
        if (n != first && contains(cells, n) && !contains(visited, n)) {
          visited.push_back(n);
          next.push_back(n);
        }
      }
    }
    // A group that is not connected would never finish: stop at an empty layer.
    if (next.empty()) break;
    layers.push_back(std::move(next));
  }
  return layers;
}

namespace {

// The group's destruction: spread the doom layer by layer, wait, destroy every cell
// in one frame, then free the cells and the task that held the turn.
engine::Task ivy_destroy_routine(engine::Ref<Accessor_ChipElementIvy> self, std::vector<int32_t> cell_indexes,
                                 int32_t damager_uid, int32_t hold_index, uint32_t hold_generation) {
  // The index list and the view reference are held by value in the coroutine, because the hit that
  // started it has returned long before the later steps run.
  Main& m = main_object();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  engine::Log::info("[ivy] IVY DESTROY! " + std::to_string(self.get() ? self.get()->uid() : 0));
  const auto layers = Accessor_ChipElementIvy::doom_layers(cell_indexes, spv.neighbour_index_deltas);
  const Accessor_AnimationConfig* ac = m.main_vars_s.ac.get();
  // These fallbacks apply without a tuning object. The interval is also waited after the last
  // layer, so three layers take 3 x 0.1 + 0.3 = 0.6 seconds before the destruction.
  const double interval = ac ? ac->ivy_explosion_interval : 0.1;
  const double final_delay = ac ? ac->ivy_explosion_final_delay : 0.3;
  for (const auto& layer : layers) {
    for (const int32_t i : layer) {
      Board::Cell& c = board.get_cell_at_index(i);
      // Time passes between layers, so a cell may have lost its ivy by now; it is then left alone.
      if (c.cd.cid != Accessor_ChipElementIvy::cid) continue;
      if (Accessor_Chip* view = c.cd.acc.get(); view && c.cd.life >= 1) {
        // The clip name is built from the life before it is overwritten below: a cell at 5 plays
        // "5to1".
        view->anim.play(std::to_string(c.cd.life) + "to1");
      }
      Accessor_ChipElementIvy::maybe_play_sfx(true);
      // From here on a hit on this cell takes the base-class path in damaged_internal, and with
      // life 1 a single hit is enough.
      c.cd.custom.value2 = 1;
      c.cd.life = 1;
    }
    co_await engine::wait_unscaled_seconds(interval);
  }
  co_await engine::wait_unscaled_seconds(final_delay);
  for (const auto& layer : layers) {
    for (const int32_t i : layer) {
      board.set_cd_busy(i, false, false);
      m.damage_chip(i, Accessor_ChipElementIvy::cid, damager_uid, false, false, false, false, -1);
      // Closed until the whole group went.
      board.set_cd_busy(i, true, false);
    }
  }
  Accessor_ChipElementIvy::maybe_play_sfx(false);
  // Walks the full index list and not the layers, so a cell that doom_layers could not reach is
  // reopened as well.
  for (const int32_t i : cell_indexes) board.set_cd_busy(i, false, false);
  if (hold_index >= 0) {
    PuzzleTask& hold = spv.tasks_element_processing.actions[static_cast<size_t>(hold_index)];
    // The slot may have been freed and given to other work during the waits. The generation tells
    // whether it is still this routine's task, so a stranger's task is not removed.
    if (!hold.deleted && hold.generation == hold_generation) m.screen_puzzle_remove_pt_element_processing(hold);
  }
  // Cleared only if the view still refers to this slot; a reused view may hold another value.
  if (Accessor_ChipElementIvy* view = self.get(); view && view->dummy_pt_index == hold_index) {
    view->dummy_pt_index = -1;
  }
}

}  // namespace

void Accessor_ChipElementIvy::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                               int32_t damager_uid, int32_t match_id) {
  // A cell with life to spare, or one already doomed, takes an ordinary hit. The clip is chosen
  // from the life left afterwards: 5 reduced to 4 plays "5to4".
  if (cd.life > 1 || cd.custom.value2 != 0) {
    Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
    if (cd.life >= 1) anim.play(std::to_string(cd.life + 1) + "to" + std::to_string(cd.life));
    maybe_play_sfx(true);
    return;
  }
  const int32_t group = cd.custom.value0;
  // A second last-life cell of the same group can be hit in the same turn. The list, emptied at
  // turn start, keeps that hit from launching another routine over the same cells.
  if (std::find(destroy_routine_started_groups.begin(), destroy_routine_started_groups.end(), group) !=
      destroy_routine_started_groups.end()) {
    return;
  }
  destroy_routine_started_groups.push_back(group);
  Main& m = main_object();
  auto& spv = m.spv_ns;
  std::vector<int32_t> cells;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& c = spv.board.get_cell_at_index(i);
    if (!c.is_enabled || c.cd.cid != cd.cid || c.cd.custom.value0 != group) continue;
    if (c.cd.uid == cd.uid) {
      // The hit cell goes to the front because doom_layers starts there. A hit on 6 in a row 4, 5,
      // 6 gives {6, 4, 5} and spreads as {6}, {5}, {4}.
      cells.insert(cells.begin(), i);
    } else {
      cells.push_back(i);
    }
  }
  // A full task group hands out the shared empty task: the group still goes, without holding the turn.
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  task.cid = cid;
  task.acc = this;
  task.time = 0;
  task.cell_index = static_cast<int16_t>(Board::get_cell_index(cell));
  dummy_pt_index = task.index;
  auto& coroutines = spv.coroutines;
  // Finished handles are dropped before a new one is added, which keeps the list from growing with
  // each destroyed group.
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  engine::TaskHandle handle = engine::Engine::current().scheduler().start(
      ivy_destroy_routine(engine::Ref<Accessor_ChipElementIvy>(this), std::move(cells), damager_uid, task.index,
                          task.generation),
      &m, Main::BOARD_TWEEN_ID);
  if (!handle.done()) coroutines.push_back(handle);
}

}  // namespace Tovu
