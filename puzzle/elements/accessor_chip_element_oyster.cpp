/*
 * Switches oysters between their two chip kinds after a turn, and sends the pearl of a collected
 * one to its counter. A switch keeps the cell but changes the view: the old one returns to its
 * pool, the cid flips and a view of the new kind is prepared. Collection runs in two delayed
 * steps, the destroy clip and then the pearl's flight, with num_busy_for_level_complete raised for
 * their whole length. The callbacks keep Refs and test them, since views and objects can disappear
 * between the steps.
 */
#include "puzzle/elements/accessor_chip_element_oyster.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

engine::Transform* chips_holder() {
  auto& spv = main_object().spv_ns;
  if (!spv.go_chips_holder) spv.go_chips_holder = engine::GameObject::create("ChipsHolder");
  return &spv.go_chips_holder->transform();
}

}  // namespace

void Accessor_ChipElementOyster::init() {
  Accessor_Chip::init();
  go_pearl = game_object().find_child("Pearl");
  if (!go_pearl) go_pearl = engine::GameObject::create("Pearl", &transform());
}

void Accessor_ChipElementOyster::post_stabilize_oyster(int16_t) {
  using On = Accessor_ChipElementOysterOn;
  Main& m = main_object();
  auto& spv = m.spv_ns;
  // Both kinds call this pass from their hooks; without the flag the second call would turn the
  // oysters back again.
  if (!On::post_stabilize_processing_done && spv.move_made_in_turn) {
    On::post_stabilize_processing_done = true;
    bool first = true;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& cell = spv.board.get_cell_at_index(i);
      if (!cell.is_enabled || (cell.cd.cid != On::cid && cell.cd.cid != Accessor_ChipElementOysterOff::cid)) continue;
      // Only the anchor's own record: a linked cell reads the same chip.
      if (Board::get_cell_index(cell) != i) continue;
      if (cell.ocd.cid > 0) {
        const ChipDefinition* overlay = spv.cdefs.find(cell.ocd.cid);
        if (overlay && overlay->prevents_underlay_state_change) continue;
      }
      if (first) {
        m.main_sound_play_sfx(SoundID::Puzzle_Element_Oyster_Open, -1, 0.01f);
        ++On::num_open_sounds;
        first = false;
      }
      // The old view is returned while the cell still has the old cid, because that id picks the
      // pool.
      if (Accessor_Chip* old = cell.cd.acc.get()) {
        cell.cd.acc = nullptr;
        old->anim.stop();
        m.screen_puzzle_return_chip_to_pool_of(cell.cd.cid, old);
      }
      // Read before the cid changes, since it also picks the clip below: 68 becomes 69 with "1-2",
      // and 69 becomes 68 with "2-1".
      const bool now_off = cell.cd.cid == On::cid;
      cell.cd.cid = now_off ? Accessor_ChipElementOysterOff::cid : On::cid;
      m.screen_puzzle_prepare_chip_for_cd(cell, cell.cd);
      if (Accessor_Chip* view = cell.cd.acc.get()) view->anim.play(now_off ? "1-2" : "2-1");
    }
  }
  // Set outside the condition, so a turn without a move also reports the stage as complete.
  On::is_put_back_complete = true;
}

void Accessor_ChipElementOyster::collected(int32_t cell_index, engine::GameObject* target, bool, int32_t, bool) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  anim.play("Destroy");
  Board::Cell& cell = spv.board.get_cell_at_index(cell_index);
  // The cell lets go of the view now, while the view itself plays on until the pearl has landed.
  if (cell.cd.acc.get() == this) cell.cd.acc = nullptr;
  ++spv.board.num_busy_for_level_complete;
  engine::Ref<Accessor_ChipElementOyster> self(this);
  engine::Ref<engine::GameObject> target_ref(target);
  const int16_t id = cdef ? cdef->id : get_cid();
  Main* mp = &m;
  m.screen_puzzle_delayed_call(anim.length("Destroy"), [mp, self, target_ref, id] {
    auto release = [mp] {
      auto& count = mp->spv_ns.board.num_busy_for_level_complete;
      count = std::max(0, count - 1);
    };
    Accessor_ChipElementOyster* view = self.get();
    if (!view) {
      // Even with the view gone the count must come down, or the level would stay busy.
      release();
      return;
    }
    mp->main_sound_play_sfx(SoundID::Puzzle_Element_Oyster_Collect, -1, 0.01f);
    engine::GameObject* pearl = view->go_pearl;
    if (!pearl) {
      view->go_pearl = pearl = engine::GameObject::create("Pearl", &view->transform());
    }
    engine::Transform* parent = pearl->transform().parent();
    const engine::Vec3 at = pearl->transform().position();
    pearl->transform().set_parent(chips_holder());
    // The position is written again after the change of parent, so the flight starts where the
    // pearl lay.
    pearl->transform().set_position(at);
    engine::Ref<engine::GameObject> pearl_ref(pearl);
    engine::Ref<engine::GameObject> parent_ref(parent ? &parent->game_object() : nullptr);
    const int16_t pool_cid = view->get_cid();
    auto arrival = [mp, self, pearl_ref, parent_ref, at, id, pool_cid, release] {
      int32_t index = -1;
      // The target is looked up again on landing, as the list may have changed during the flight.
      auto& entry = mp->screen_puzzle_get_target_for_cid(id, index);
      if (index >= 0) mp->screen_puzzle_decrease_target(entry);
      mp->screen_puzzle_ui_update_target(id, true);
      if (engine::GameObject* p = pearl_ref.get()) {
        // The pearl belongs to the view, so it goes back under it before the view returns to the
        // pool; otherwise the next user would find none inside.
        if (engine::GameObject* back = parent_ref.get()) p->transform().set_parent(&back->transform());
        p->transform().set_position(at);
      }
      if (Accessor_ChipElementOyster* v = self.get()) {
        v->anim.stop();
        mp->screen_puzzle_return_chip_to_pool_of(pool_cid, v);
      }
      release();
    };
    mp->screen_puzzle_collect_animation(id, pearl, target_ref.get(), arrival);
  });
}

}  // namespace Tovu
