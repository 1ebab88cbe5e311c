/*
 * Runs board chips that change as they lose life, by comparing the life left after the base class
 * has handled a hit with the previous_life kept in the view. The difference decides which step
 * clips play and, for the candy machine, which cells are given up. Work that outlasts a hit, such
 * as a flying ice cream or a delayed collection, raises num_busy_for_level_complete and has to
 * lower it exactly once when it ends. Views are reused, so init and cell_init must put back
 * whatever an earlier use changed. The jar hands its cell over to a new view of another chip.
 */
#include "puzzle/elements/accessor_chip_element_machines.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_simple.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// Names the clip for losing one life: step_clip(5, 4) is "5-4".
std::string step_clip(int32_t before, int32_t after) { return std::to_string(before) + "-" + std::to_string(after); }

// The child at a path below root, made (with its parents) when missing.
engine::GameObject* ensure_child(engine::GameObject& root, std::string_view path) {
  // Takes one path segment per round and reuses children that exist, so repeated calls add
  // nothing. "Root/IceCream0" finds or makes Root, then IceCream0 below it; an empty path gives
  // root itself.
  engine::GameObject* at = &root;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    engine::GameObject* next = at->find_child(head);
    if (!next) next = engine::GameObject::create(std::string(head), &at->transform());
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

engine::Transform* chips_holder() {
  auto& spv = main_object().spv_ns;
  // Made on first use and kept in the shared puzzle state, so later calls get the same holder.
  if (!spv.go_chips_holder) spv.go_chips_holder = engine::GameObject::create("ChipsHolder");
  return &spv.go_chips_holder->transform();
}

}  // namespace

// ---- ice-cream machine ----

void Accessor_ChipElementIceCreamMachine::init() {
  Accessor_Chip::init();
  // One hit can start several step clips in the same call, so each gets its own layer and can run
  // beside the others.
  anim.set_layer("Destroy", 5);
  anim.set_layer("2-1", 6);
  anim.set_layer("3-2", 7);
  anim.set_layer("4-3", 8);
  anim.set_layer("5-4", 9);
  // The copy constructor copies only the base part, so a cloned view starts with an empty list and
  // finds its slots again through ensure_child.
  if (ice_creams.empty()) {
    // Two rows of slots over the 2 by 2 footprint, in the order the clips send them.
    for (int32_t i = 0; i < NUM_SLOTS; ++i) {
      engine::GameObject* slot = ensure_child(game_object(), "Root/IceCream" + std::to_string(i));
      slot->transform().set_local_position({-40.0f + 20.0f * static_cast<float>(i), 30.0f, 0});
      ice_creams.push_back(slot);
    }
  }
}

void Accessor_ChipElementIceCreamMachine::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  destroy_completely = false;
  cell_index = cell.x + Board::MAX_SIZE * cell.y;
  // The baseline for the next damaged_internal; a value left from an earlier use would play clips
  // for lives this machine never lost.
  previous_life = cd.life;
  ice_cream_collect_index = 0;
  holds_level_complete = false;
}

void Accessor_ChipElementIceCreamMachine::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                           int32_t damager_uid, int32_t) {
  int32_t a = previous_life;
  // Match id -1: a later match never finds this hit under the same-match rule.
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, -1);
  // Plays one clip per life lost: from 5 to 3 it starts "5-4" and "4-3". Going from 1 to 0 has no
  // step clip, so that round only counts down.
  while (cd.life < a) {
    if (a > 1) anim.play(step_clip(a, a - 1));
    --a;
  }
  // Tests leaving 5 rather than reaching 4, so a first hit that takes several lives also changes
  // the kind. It can happen once per placing, because previous_life is updated right after.
  if (cd.life != 5 && previous_life == 5) {
    // The glass breaks: from now on the machine is the unlocked kind.
    auto& cdefs = main_object().spv_ns.cdefs;
    cd.cid = Board::collectible_ice_cream_machine_unlocked_id;
    if (cdefs.find(cd.cid)) cdef = cdefs.ref(cd.cid);
    play_throttled(SoundID::Puzzle_Element_IceCreamMachine_Glass_Break, last_glass_sound_frame);
  }
  previous_life = cd.life;
}

void Accessor_ChipElementIceCreamMachine::collect(const std::string& clip_name) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  const bool last = clip_name == "Destroy";
  // Only a collected machine raised the level's count for its last ice cream.
  const bool release = last && std::exchange(holds_level_complete, false);
  int32_t ti = -1;
  m.screen_puzzle_get_target_for_cid(Board::collectible_ice_cream_machine_unlocked_id, ti);
  const auto pool = spv.custom_template_pools.find(template_ice_cream_collect);
  if (ti < 0 || pool == spv.custom_template_pools.end() || ice_creams.empty()) {
    // No counter to fly to: nothing flies, and the count is released at once.
    if (release && spv.board.num_busy_for_level_complete > 0) --spv.board.num_busy_for_level_complete;
    return;
  }
  // The slot index is clamped, so a sixth ice cream and later ones leave from the last slot
  // instead of reading past the list.
  engine::GameObject* slot =
      ice_creams[static_cast<size_t>(std::clamp<int32_t>(ice_cream_collect_index, 0, NUM_SLOTS - 1))];
  ++ice_cream_collect_index;
  engine::Transform* ice_cream = pool->second->get(chips_holder());
  if (!ice_cream) {
    if (release && spv.board.num_busy_for_level_complete > 0) --spv.board.num_busy_for_level_complete;
    return;
  }
  ice_cream->set_position(slot->transform().position());
  ice_cream->set_local_scale(slot->transform().lossy_scale());
  play_throttled(SoundID::Puzzle_Element_IceCreamMachine_Drop, last_drop_sound_frame);
  Main* mp = &m;
  const std::string pool_name = template_ice_cream_collect;
  engine::Ref<engine::GameObject> flying(&ice_cream->game_object());
  // The landing callback captures no pointer to this view, which may be back in its pool or
  // showing another machine by then. It looks up the target and the pool afresh, holds the piece
  // through a Ref, and returns it only if the pool still counts it as lent. The count is released
  // here, so the level cannot complete before the last ice cream has landed.
  m.screen_puzzle_collect_animation(
      Board::collectible_ice_cream_machine_unlocked_id, &ice_cream->game_object(),
      m.screen_puzzle_get_target_holder(ti), [mp, pool_name, flying, release] {
        auto& s = mp->spv_ns;
        int32_t index = -1;
        auto& target = mp->screen_puzzle_get_target_for_cid(Board::collectible_ice_cream_machine_unlocked_id, index);
        if (index >= 0) mp->screen_puzzle_decrease_target(target);
        mp->screen_puzzle_ui_update_target(Board::collectible_ice_cream_machine_unlocked_id, true);
        const auto it = s.custom_template_pools.find(pool_name);
        if (engine::GameObject* piece = flying.get(); piece && it != s.custom_template_pools.end()) {
          if (it->second->lent(&piece->transform())) it->second->put_back(&piece->transform());
        }
        if (release && s.board.num_busy_for_level_complete > 0) --s.board.num_busy_for_level_complete;
      });
}

float Accessor_ChipElementIceCreamMachine::footprint_free_time() const {
  const ChipClips::State* destroy = anim.find("Destroy");
  if (!destroy) return 0;
  const auto& events = destroy->clip_ptr()->events();
  if (events.empty()) return 0;
  // With fewer than three events the last one is used: two events give the time of the second.
  return events[std::min<size_t>(2, events.size() - 1)].time;
}

void Accessor_ChipElementIceCreamMachine::collected(int32_t index, engine::GameObject* target,
                                                    bool dont_play_collect_anim, int32_t target_index, bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  if (dont_play_collect_anim) {
    // No clip will send the last ice cream: it leaves now.
    collect("Destroy");
    // The last argument keeps the base class from lowering the target, since each ice cream lowers
    // it on landing; the caller's own wish is ignored for the same reason.
    Accessor_Chip::collected(index, target, true, target_index, true);
    return;
  }
  const float free_at = footprint_free_time();
  Accessor_Chip::collected(index, target, false, target_index, true);
  Board::ChipData& anchor = board.get_cell_at_index_no_link(index).cd;
  // The cell stays busy until free_at, so the 2 by 2 footprint is held while "Destroy" still
  // covers it. This hold is separate from the level count below, which collect releases later.
  if (!anchor.is_busy) board.set_cd_busy(anchor, true, false);
  m.screen_puzzle_big_cid_post_update_unchecked(index, true, {2, 2});
  ++board.num_busy_for_level_complete;
  holds_level_complete = true;
  Main* mp = &m;
  m.screen_puzzle_delayed_call(free_at, [mp, index] {
    auto& b = mp->spv_ns.board;
    // The chip data is looked up again by index, because the cell's content may have changed
    // during the wait.
    Board::ChipData& cd = b.get_cell_at_index_no_link(index).cd;
    if (cd.is_busy) b.set_cd_busy(cd, false, false);
    mp->screen_puzzle_big_cid_post_update_unchecked(index, false, {2, 2});
  });
}

// ---- candy machine ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementCandyMachine::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // A newly made chip starts as a vertical line of nine, with direction 0.
  c.value0 = 9;
  c.value1 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementCandyMachine::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  const auto custom = chip.find("custom_data");
  if (custom == chip.end() || !custom->is_object() || !custom->contains("height")) {
    // Unlike the direction, the height has no fallback: a chip without one is refused.
    return std::string("a candy machine needs \"custom_data\": {\"height\": 1..11, \"direction\": 0..3}");
  }
  const Value& height = (*custom)["height"];
  if (!height.is_number_integer() || height.get<int64_t>() < 1 || height.get<int64_t>() > MAX_HEIGHT) {
    return "a candy machine's \"height\" must be 1..11, not " + height.dump();
  }
  int32_t direction = 0;
  if (custom->contains("direction")) {
    const Value& d = (*custom)["direction"];
    if (!d.is_number_integer() || d.get<int64_t>() < 0 || d.get<int64_t>() > 3) {
      return "a candy machine's \"direction\" must be 0..3, not " + d.dump();
    }
    direction = d.get<int32_t>();
  }
  // Both values are written only after both have passed, so a refused chip leaves the data as it
  // was.
  c.value0 = height.get<int32_t>();
  c.value1 = direction;
  return std::nullopt;
}

void Accessor_ChipElementCandyMachine::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                       Value& chip) {
  chip["custom_data"] = {{"height", c.value0}, {"direction", c.value1}};
}

ChipDefinition::Size Accessor_ChipElementCandyMachine::CustomDataSerializer::get_size(
    const ChipDefinition&, const ChipDefinition::ChipCustomData& c) {
  const int32_t h = std::max(c.value0, 0);
  // Directions 2 and 3 lie along x and the others along y: height 4 gives {4, 1} for direction 2
  // and {1, 4} for direction 0. A negative height counts as 0.
  return c.value1 == 2 || c.value1 == 3 ? ChipDefinition::Size{h, 1} : ChipDefinition::Size{1, h};
}

void Accessor_ChipElementCandyMachine::awake() {
  Accessor_Chip::awake();
  // Has to happen before build_children, which reads the step clips from this player.
  root_reset_anim.rebind(this);
}

engine::GameObject* Accessor_ChipElementCandyMachine::candy(int32_t i) {
  // Candies are numbered from 1, and callers must expect null when one is missing.
  return game_object().find_child("Root/FX_Candy/Candy (" + std::to_string(i) + ")");
}

void Accessor_ChipElementCandyMachine::build_children() {
  // The first direction child stands for the whole set: if it exists, everything was built
  // earlier.
  if (game_object().find_child(DIRECTION_CHILDREN[0])) return;
  for (int32_t i = 1; i <= MAX_HEIGHT; ++i)
    ensure_child(game_object(), "Root/FX_Candy/Candy (" + std::to_string(i) + ")");
  for (const char* path : DIRECTION_CHILDREN) {
    engine::GameObject* child = ensure_child(game_object(), path);
    ChipClips clips;
    clips.bind_object(child);
    for (int32_t i = 2; i <= MAX_HEIGHT; ++i) {
      // Each direction child gets the root's step clips, "2-1" up to "11-10", so the same clips
      // can play relative to whichever child cell_init picks.
      if (const ChipClips::State* s = root_reset_anim.find(step_clip(i, i - 1))) clips.add_clip(s->clip_ptr());
    }
  }
}

void Accessor_ChipElementCandyMachine::init() {
  // The hit clips play on a direction child from cell_init on; the pose starts on the root.
  anim.rebind(this);
  Accessor_Chip::init();
  build_children();
  for (const char* path : DIRECTION_CHILDREN) {
    if (engine::GameObject* child = game_object().find_child(path)) {
      child->transform().set_local_position({});
      if (auto* player = child->get_component<engine::ClipPlayer>()) player->stop();
    }
  }
  for (int32_t i = 1; i <= MAX_HEIGHT; ++i) {
    // cell_init hides the candies beyond its height, so all are shown again here; otherwise a
    // taller machine reusing the view would lack some.
    if (engine::GameObject* c = candy(i)) c->set_active(true);
  }
}

void Accessor_ChipElementCandyMachine::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  Main& m = main_object();
  direction = std::clamp(cd.custom.value1, 0, 3);
  const int32_t height = std::clamp(cd.custom.value0, 1, MAX_HEIGHT);
  const auto d = static_cast<size_t>(direction);
  root_reset_anim.sample(DIRECTION_RESETS[d], 0);
  engine::GameObject* child = ensure_child(game_object(), DIRECTION_CHILDREN[d]);
  const auto step = static_cast<float>((height - 1) * m.spv_ns.piece_wh);
  // Directions 1 and 3 have their head at the far end of the line, so the child moves there:
  // height 4 shifts it by three cells.
  if (direction == 1) child->transform().set_local_position({0, -step, 0});
  if (direction == 3) child->transform().set_local_position({step, 0, 0});
  // From here the step clips act on the chosen child, so this has to come before the sampling
  // below.
  anim.bind_object(child);
  cd.life = static_cast<int16_t>(height);
  previous_life = cd.life;
  // Every candy beyond the height is hidden, whatever the direction (boards have up to 11 rows).
  for (int32_t i = MAX_HEIGHT; i >= height + 1; --i) {
    // Runs down from the longest machine as hits would: height 9 samples "11-10" and "10-9" at
    // their end and hides candies 11 and 10. Height 11 skips the loop.
    anim.sample(step_clip(i, i - 1), 1);
    if (engine::GameObject* c = candy(i)) c->set_active(false);
  }
  int32_t head_x = cell.x, head_y = cell.y;
  if (direction == 3) head_x += height - 1;
  if (direction == 1) head_y += height - 1;
  engine::Vec3 pos = transform().local_position();
  // Depth is taken from the head's cell, which for directions 1 and 3 is not the cell the chip is
  // stored in.
  pos.z = m.screen_puzzle_calculate_chip_pos(head_x, head_y, false).z;
  transform().set_local_position(pos);
}

void Accessor_ChipElementCandyMachine::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                        int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  Board::Cell* anchor = &cell;
  // Copied before the loop, because directions 1 and 3 empty the original cell and cd may refer to
  // it.
  const int16_t life = cd.life;
  auto empty = [](Board::Cell& c) {
    c.cd = Board::ChipData{};
    c.cd.is_busy = false;
  };
  // Gives up one cell per life lost. In direction 0 with the anchor at y = 2, going from 5 to 3
  // empties y = 6 and then y = 5. In directions 1 and 3 the head is at the far end, so the anchor
  // cell itself is emptied after its data has moved one cell on. When no life is left the cells
  // are not touched here and only the clips play.
  for (int32_t i = previous_life; i > life; --i) {
    anchor->cd.custom.value0 -= 1;
    if (life >= 1) {
      const int32_t x = anchor->x, y = anchor->y;
      if (direction == 0) {
        empty(board.get_cell_at_no_link(x, y + i - 1));
      } else if (direction == 2) {
        empty(board.get_cell_at_no_link(x + i - 1, y));
      } else {
        Board::Cell& next = direction == 1 ? board.get_cell_at_no_link(x, y + 1) : board.get_cell_at_no_link(x + 1, y);
        next.cd = anchor->cd;
        empty(*anchor);
        anchor = &next;
        m.screen_puzzle_big_cid_post_update(next.x + Board::MAX_SIZE * next.y, true);
      }
    }
    if (i >= 2) {
      play_throttled(SoundID::Puzzle_Element_Candy_Machine_Move, last_move_sound_frame);
      anim.play(step_clip(i, i - 1));
    }
  }
  // Stored before the follow-up hit below, which may come back through this method and must count
  // from the new life.
  previous_life = life;
  if (anchor->cd.life == 1) {
    // A machine never rests with one candy left.
    damage_records.clear();
    m.damage_chip(*anchor, damager_cid, damager_uid, false, false, false, false, false, -1);
  }
}

void Accessor_ChipElementCandyMachine::collected(int32_t index, engine::GameObject* target, bool dont_play_collect_anim,
                                                 int32_t target_index, bool dont_decrease_target) {
  Main& m = main_object();
  // Raised at once and lowered in the callback, so the level cannot complete while the last step
  // clip, "2-1", is still playing.
  ++m.spv_ns.board.num_busy_for_level_complete;
  engine::Ref<Accessor_ChipElementCandyMachine> self(this);
  engine::Ref<engine::GameObject> counter(target);
  Main* mp = &m;
  m.screen_puzzle_delayed_call(anim.length("2-1"), [=] {
    auto& board = mp->spv_ns.board;
    if (board.num_busy_for_level_complete > 0) --board.num_busy_for_level_complete;
    play_throttled(SoundID::Puzzle_Element_Candy_Machine_Collect,
                   Accessor_ChipElementCandyMachine::last_collect_sound_frame);
    // The base collection is skipped if the view is gone after the wait, but the count above is
    // lowered either way.
    if (Accessor_ChipElementCandyMachine* view = self.get()) {
      view->Accessor_Chip::collected(index, counter.get(), dont_play_collect_anim, target_index, dont_decrease_target);
    }
  });
}

Value Accessor_ChipElementCandyMachine::extra_state(const Board::ChipData& cd) const {
  // value0 shrinks with each life lost, so this reports the present height, not the one in the
  // level file.
  return Value{{"height", cd.custom.value0}, {"direction", cd.custom.value1}};
}

// ---- jam ----

void Accessor_ChipElementJamBase::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  destroy_completely = false;
}

void Accessor_ChipElementJamJar::destroyed(int32_t index, bool) {
  Main& m = main_object();
  Board::Cell& cell = m.spv_ns.board.get_cell_at_index(index);
  // return_to_pool gives this view up for reuse, so the records, the flag and the jam's id are
  // copied out first.
  const std::vector<DamageRecord> records = damage_records;
  const bool completely = destroy_completely;
  const int16_t jam_id = cdef ? cdef->target_id : 0;
  return_to_pool();
  // Without a jam definition the method ends here, with the jar's view already returned.
  if (jam_id <= 0 || !m.spv_ns.cdefs.find(jam_id)) return;
  cell.cd.cid = jam_id;
  // Gives the cell a view for its new cid; the pointer to it must be read after this call.
  m.screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
  Accessor_Chip* jam = cell.cd.acc.get();
  // The hits that broke the jar do not hit the jam again in this turn.
  if (jam) jam->damage_records.insert(jam->damage_records.end(), records.begin(), records.end());
  play_throttled(SoundID::Puzzle_Element_Jam_Jar_Break, last_sound_frame);
  if (!completely) {
    if (jam) jam->anim.play("2to1");
  } else {
    // Life 1 lets the single hit below finish the jam, and the -1 ids tie that hit to no damager.
    cell.cd.life = 1;
    m.damage_chip(cell, -1, -1, false, false, false, false, false, -1);
  }
}

void AccessorChipElementJam::collected(int32_t index, engine::GameObject* target, bool dont_play_collect_anim,
                                       int32_t target_index, bool dont_decrease_target) {
  // This throttle frame is separate from the jar's own, so a jar breaking does not use up the
  // jam's limit.
  play_throttled(SoundID::Puzzle_Element_Jam_Spread, last_sound_frame);
  Accessor_Chip::collected(index, target, dont_play_collect_anim, target_index, dont_decrease_target);
}

}  // namespace Tovu
