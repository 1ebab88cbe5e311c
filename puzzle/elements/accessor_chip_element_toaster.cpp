/*
 * Handles the hits, the reload and the collection of two-life blockers whose piece flies to the
 * target counter. A post-stabilize pass gives the second life back unless a counted hit is on
 * record. Collection takes two board holds: num_busy ends at take-off, num_busy_for_level_complete
 * at landing. A flying piece hangs under the shared chip holder, and flight_level and placements
 * decide whether cell_init or the landing brings it home.
 */
#include "puzzle/elements/accessor_chip_element_toaster.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

engine::Transform* chips_holder() {
  auto& spv = main_object().spv_ns;
  if (!spv.go_chips_holder) spv.go_chips_holder = engine::GameObject::create("ChipsHolder");
  return &spv.go_chips_holder->transform();
}

void release_busy() {
  auto& busy = main_object().spv_ns.board.num_busy;
  busy = std::max(0, busy - 1);
}

void release_level_complete() {
  auto& count = main_object().spv_ns.board.num_busy_for_level_complete;
  count = std::max(0, count - 1);
}

// Lowers the remaining target of `id` by one and refreshes its counter.
void count_one(int16_t id) {
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(id, index);
  if (index >= 0) m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(id, true);
}

}  // namespace

// ---- shared ----

engine::GameObject* Accessor_ChipReloadingBlocker::ensure_piece() {
  // The reference comes first because a flying piece is no child of the view: a search by name
  // would miss it and a second piece would be made.
  if (engine::GameObject* p = piece.get()) return p;
  engine::GameObject* p = game_object().find_child(piece_name());
  if (!p) {
    p = engine::GameObject::create(piece_name(), &transform());
    const auto wh = static_cast<float>(main_object().spv_ns.piece_wh);
    auto* sprite = p->add_component<engine::SpriteRenderer>();
    sprite->sprite = std::string("Piece_") + piece_name();
    sprite->size = engine::Vec2{wh * 0.42f, wh * 0.42f};
  }
  piece = p;
  return p;
}

void Accessor_ChipReloadingBlocker::init() {
  Accessor_Chip::init();
  ensure_piece();
}

void Accessor_ChipReloadingBlocker::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  ++placements;
  // A piece still flying comes home when it lands; one whose flight a level reset
  // dropped comes home now.
  if (flight_level == level_resets) return;
  // Reached with -1 (home) or the count of an earlier level. A take-off at count 4 stores 4: at 4
  // the landing is still to come, at 5 it was dropped. Both kinds raise this shared count, so only
  // equality matters.
  flight_level = -1;
  engine::GameObject* p = ensure_piece();
  if (p->transform().parent() != &transform()) p->transform().set_parent(&transform());
  // Its clips move it; a new placement starts from its rest place.
  p->transform().set_local_position(engine::Vec3{});
  p->set_active(true);
}

void Accessor_ChipReloadingBlocker::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                     int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  if (cd.life == 0) return;  // the hit rules remove it
  anim.play("2to1");
  anim.play_queued(idle_after_hit());
  main_object().main_sound_play_sfx(hit_sound(), -1, 0.01f);
}

bool Accessor_ChipReloadingBlocker::hit_counts(int16_t damager_cid) {
  return damager_cid != Board::inbooster_1 && damager_cid != Board::inbooster_2 && damager_cid != Board::inbooster_3;
}

void Accessor_ChipReloadingBlocker::reload_pass(int16_t kind_cid, int32_t num_in_level, bool& done,
                                                SoundID reload_sound) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  if (num_in_level == 0 || done) return;
  // Leaves before done is set, so a later call in the same turn can still run the pass.
  if (!spv.move_made_in_turn) return;
  done = true;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index(i);
    if (!cell.is_enabled || cell.cd.cid != kind_cid || cell.cd.life != 1) continue;
    // Without this test a second visit through a linked cell would find the records just cleared
    // and reload the element at once.
    if (Board::get_cell_index(cell) != i) continue;  // a linked cell reads its anchor
    Accessor_Chip* view = cell.cd.acc.get();
    if (!view) continue;
    auto& records = view->damage_records;
    const bool counted =
        std::any_of(records.begin(), records.end(), [](const DamageRecord& r) { return hit_counts(r.damager_cid); });
    // A counted hit holds off the reload for one pass. A hit in turn 5 takes the life from 2 to 1
    // and its record is cleared here; if turn 6 has a move but no counted hit, its pass reloads.
    if (counted) {
      records.clear();
      continue;
    }
    m.main_sound_play_sfx(reload_sound, -1, 0.01f);
    view->anim.play("1to2");
    cell.cd.life = 2;
    // The life is 2 at once, so the hold covers the clip. The release captures nothing and does
    // not need the view to exist.
    ++spv.board.num_busy;
    m.screen_puzzle_delayed_call(view->anim.length("1to2"), [] { release_busy(); });
  }
}

// The caller must already hold num_busy_for_level_complete once. The landing releases it last, so
// the hold also covers the target's drop and the landed callback.
void Accessor_ChipReloadingBlocker::fly_piece(int16_t fly_cid, engine::GameObject* target,
                                              std::function<void()> landed) {
  Main& m = main_object();
  engine::GameObject* p = ensure_piece();
  engine::Transform* parent = p->transform().parent();
  const engine::Vec3 at = p->transform().position();
  p->transform().set_parent(chips_holder());
  p->transform().set_position(at);
  engine::Ref<engine::GameObject> piece_ref(p);
  engine::Ref<engine::GameObject> parent_ref(parent ? &parent->game_object() : nullptr);
  engine::Ref<Accessor_ChipReloadingBlocker> self(this);
  // Shows at landing whether the view was placed again. Launched at 3 and now at 4, the piece is
  // shown at its rest place; still at 3, it is hidden until cell_init shows it.
  const int32_t launched_at = placements;
  const int16_t id = cdef ? cdef->id : fly_cid;
  flight_level = level_resets;
  auto arrival = [self, piece_ref, parent_ref, at, id, launched_at, landed = std::move(landed)] {
    count_one(id);
    Accessor_ChipReloadingBlocker* view = self.get();
    if (view) view->flight_level = -1;
    if (engine::GameObject* flown = piece_ref.get()) {
      // Must come before landed runs: the bunny's callback returns the view to its pool, and the
      // piece has to be back under it.
      if (engine::GameObject* back = parent_ref.get()) flown->transform().set_parent(&back->transform());
      if (view && view->placements != launched_at) {
        // The view stands on the board again: its piece is back in place and shown.
        flown->transform().set_local_position(engine::Vec3{});
        flown->set_active(true);
      } else {
        // Hidden until the view is placed again.
        flown->transform().set_position(at);
        flown->set_active(false);
      }
    }
    if (landed) landed();
    release_level_complete();
  };
  m.screen_puzzle_collect_animation(fly_cid, p, target, arrival);
}

// ---- toaster ----

void Accessor_ChipElementToaster::init() {
  Accessor_ChipReloadingBlocker::init();
  go_toaster = ensure_piece();
}

void Accessor_ChipElementToaster::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_ChipReloadingBlocker::cell_init(cell, cd);
  go_toaster = ensure_piece();
  // A flag left from an earlier collection would let the clip's event release a hold this
  // placement never took.
  bread_pending = false;
}

void Accessor_ChipElementToaster::collected(int32_t cell_index, engine::GameObject* target, bool, int32_t target_index,
                                            bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  m.main_sound_play_sfx(SoundID::Puzzle_Element_Toaster_Break, -1, 0.01f);
  ++board.num_busy;
  ++board.num_busy_for_level_complete;
  go_target = target;
  // Set before the base call, so a launch event during it is not ignored. The final true below
  // keeps the target from dropping both now and in count_one.
  bread_pending = true;
  // The collect look only: the bread counts, when it lands.
  Accessor_Chip::collected(cell_index, target, false, target_index, true);
  if (!anim.has("Destroy") || !cdef || !cdef->destroy_when_collected) {
    // No clip event will launch it: the bread leaves at once.
    collect_bread();
  }
}

void Accessor_ChipElementToaster::collect_bread() {
  // The same clip plays when a toaster is destroyed without counting: nothing flies then.
  if (!bread_pending) return;
  // Cleared first, so the clip event and the direct call from collected launch the bread and
  // release num_busy once between them.
  bread_pending = false;
  release_busy();
  go_toaster = ensure_piece();
  fly_piece(cid, go_target.get(),
            [] { main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Donut_Collect, -1, 0.01f); });
}

void Accessor_ChipElementToaster::on_post_stabilize() {
  reload_pass(cid, num_in_level, post_stabilize_processing_done, SoundID::Puzzle_Element_Toaster_Out);
}

// ---- bunny ----

void Accessor_ChipElementBunny::init() {
  Accessor_ChipReloadingBlocker::init();
  go_bunny = ensure_piece();
}

// Does not call the base method: the clip, the holds, the flight and the return to the pool are
// all arranged here.
void Accessor_ChipElementBunny::collected(int32_t, engine::GameObject* target, bool, int32_t, bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  anim.play("Destroy");
  ++board.num_busy;
  ++board.num_busy_for_level_complete;
  engine::Ref<Accessor_ChipElementBunny> self(this);
  engine::Ref<engine::GameObject> target_ref(target);
  Main* mp = &m;
  m.screen_puzzle_delayed_call(anim.length("Destroy"), [mp, self, target_ref] {
    release_busy();
    Accessor_ChipElementBunny* view = self.get();
    if (!view) {
      // No flight will start, so the hold its landing would release ends here.
      release_level_complete();
      return;
    }
    mp->main_sound_play_sfx(SoundID::Puzzle_Element_Bunny_Collect, -1, 0.01f);
    view->go_bunny = view->ensure_piece();
    view->fly_piece(cid, target_ref.get(), [mp, self] {
      if (Accessor_ChipElementBunny* v = self.get()) {
        // The view goes back only after landing; returned at take-off, it could be placed again
        // while its figure is in the air.
        v->anim.stop();
        mp->screen_puzzle_return_chip_to_pool_of(cid, v);
      }
    });
  });
}

void Accessor_ChipElementBunny::on_post_stabilize() {
  reload_pass(cid, num_in_level, post_stabilize_processing_done, SoundID::Puzzle_Element_Bunny_In);
}

}  // namespace Tovu
