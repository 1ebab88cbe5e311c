/*
 * Implements the shared life of a board chip's view: set up on placement, play clips, take hits,
 * then go back to a pool by being destroyed or collected. A hit enters through `damaged`, which
 * checks it against the hits recorded this turn and passes an accepted one to the virtual
 * `damaged_internal`, which records it and lowers the life held in the board's ChipData. Views are
 * reused, so `init` and `cell_init` must clear what the last placement left. Delayed work holds
 * the view through a Ref, because the view can be gone when the call runs.
 */
#include "puzzle/elements/accessor_chip.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

}  // namespace

Accessor_Chip::Accessor_Chip() = default;

int32_t Accessor_Chip::uid() const { return static_cast<int32_t>(game_object().instance_id()); }

// Copies only what describes the look. The clip player is bound to the new view instead of being
// copied, and placement state such as hits, definition and reset clip starts at its defaults.
Accessor_Chip::Accessor_Chip(const Accessor_Chip& other)
    : engine::Component(other),
      chip_sprite(other.chip_sprite),
      shadow_sprite(other.shadow_sprite),
      go_chip_common_mergeidle(other.go_chip_common_mergeidle),
      fx_dust_start_colors(other.fx_dust_start_colors),
      anim(this),
      initial_marker_positions(other.initial_marker_positions) {}

void Accessor_Chip::awake() { anim.clear_history(); }

void Accessor_Chip::on_cloned(const engine::CloneMap& map) {
  // The copy constructor took over the source's pointer, so it is translated here to the matching
  // object of the clone.
  go_chip_common_mergeidle = map.remap(go_chip_common_mergeidle);
}

void Accessor_Chip::init() {
  // Cleared first so that a reused view doesn't keep a clip name from an earlier definition. The
  // name has to be settled before `reset` runs, since `reset` samples that clip.
  reset_anim_state.clear();
  if (cdef && anim.has(cdef->reset_animation_name)) reset_anim_state = cdef->reset_animation_name;
  anim.stop();
  reset();
  if (anim.has("Land")) anim.set_layer("Land", 1);
  // "Tap" sits far above "Land", and `started_flying` puts "Fly" one higher still, at 101.
  if (anim.has("Tap")) anim.set_layer("Tap", 100);
  if (cdef && Board::is_basic_chip(static_cast<int16_t>(cdef->color))) {
    // Basic colours run from 2 to 7 and the array has six slots, so colour 2 reads slot 0 and
    // colour 7 reads slot 5.
    fx_dust_ps = fx_dust_start_colors[static_cast<size_t>(cdef->color) - 2];
  }
}

void Accessor_Chip::cell_init(Board::Cell&, Board::ChipData&) { damage_records.clear(); }

void Accessor_Chip::play_overlay_init(Accessor_Chip*) {}

void Accessor_Chip::play_overlay_finit(Accessor_Chip*) {}

namespace {

// An overlay over this view's chip that keeps the chip's own clips from playing.
bool overlay_prevents_anim(const Accessor_Chip& view) {
  Main& m = main_object();
  Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(view.uid());
  // The second test covers a view that is itself the overlay: it must not block its own clips.
  if (cell.ocd.cid <= 0 || cell.ocd.acc == &view) return false;
  const ChipDefinition* overlay = m.spv_ns.cdefs.find(cell.ocd.cid);
  return overlay && overlay->prevents_underlay_anim;
}

}  // namespace

void Accessor_Chip::play_tap() {
  if (overlay_prevents_anim(*this)) return;
  if (!anim.has("Tap")) return;
  // Stopping first makes a tap during a running tap start the clip again.
  if (anim.is_playing("Tap")) anim.stop("Tap");
  anim.play("Tap");
}

bool Accessor_Chip::is_color_match(Board::Cell&, Board::ChipData&, ChipDefinition::Color color) {
  // A chip without a definition or without a colour accepts a match of any colour.
  return !cdef || cdef->color == ChipDefinition::Color::No_Color || cdef->color == color;
}

void Accessor_Chip::play_idle(bool) {
  if (overlay_prevents_anim(*this)) return;
  if (cdef && !cdef->idle_animation_name.empty()) anim.play_queued(cdef->idle_animation_name);
}

void Accessor_Chip::damaged_internal(Board::Cell&, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                                     int32_t match_id) {
  damage_records.push_back({main_object().spv_ns.turn_index, damager_uid, damager_cid, match_id});
  // Only positive life is counted down. Zero stays zero, and a negative life never wears down, so
  // `is_damageable` keeps returning true for it.
  if (cd.life > 0) --cd.life;
}

bool Accessor_Chip::damaged(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid, int32_t damager_uid,
                            int32_t match_id) {
  const int32_t turn_index = main_object().spv_ns.turn_index;
  // Records from earlier turns are dropped here, so every check below compares against this turn's
  // hits only.
  std::erase_if(damage_records, [&](const DamageRecord& r) { return r.turn_index < turn_index; });
  if (!damage_records.empty()) {
    // Without an allow list, one accepted hit per turn is the limit. With a list, a listed damager
    // passes this check repeatedly, while an unlisted one passes once per cid: with 7 listed, hits
    // by 7, 7, 9, 9 are accepted except for the last.
    if (!cdef || !cdef->allow_multiple_damage_from_cids) return false;
    const auto& allowed = *cdef->allow_multiple_damage_from_cids;
    const bool listed = std::find(allowed.begin(), allowed.end(), damager_cid) != allowed.end();
    if (!listed) {
      for (const auto& r : damage_records) {
        if (r.damager_cid == damager_cid) return false;
      }
    }
  }
  if (cdef && cdef->dont_take_multiple_damage_from_same_source) {
    for (const auto& r : damage_records) {
      if (r.damager_uid == damager_uid) return false;
    }
  }
  if (cdef && cdef->dont_take_multiple_damage_from_same_match) {
    for (const auto& r : damage_records) {
      // A match id of -1 means the hit belongs to no match, so two such hits don't block each
      // other.
      if (r.match_id != -1 && r.match_id == match_id) return false;
    }
  }
  engine::Log::info("ChipDamaged: " + std::to_string(cell.x) + " " + std::to_string(cell.y));
  // The hook runs before the hit is applied, so it still sees the chip's life from before this
  // hit.
  if (const auto& hook = main_object().spv_ns.chip_damaged_hook) hook(cell, damager_cid);
  damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  return true;
}

void Accessor_Chip::return_to_pool() { main_object().screen_puzzle_return_chip_to_pool(this); }

void Accessor_Chip::play_and_return_after(const char* clip, std::function<void()> then) {
  engine::Ref<Accessor_Chip> self(this);
  // The clip's length sets the delay. `then` runs even when the view no longer exists, so
  // bookkeeping attached to it isn't lost with the view.
  main_object().screen_puzzle_delayed_call(anim.length(clip), [self, then = std::move(then)] {
    if (Accessor_Chip* view = self.get()) {
      view->anim.stop();
      view->return_to_pool();
    }
    if (then) then();
  });
  anim.play(clip);
}

void Accessor_Chip::destroyed(int32_t, bool dont_play_destroy_anim) {
  if (dont_play_destroy_anim || !anim.has("Destroy")) {
    return_to_pool();
    return;
  }
  play_and_return_after("Destroy");
}

void Accessor_Chip::process_destroyed(PuzzleTask&) {}

void Accessor_Chip::started_falling() {}

void Accessor_Chip::started_flying() {
  if (ChipClips::State* fly = anim.state("Fly")) {
    fly->set_time(0);
    fly->set_weight(1);
    fly->set_layer(101);
    fly->set_enabled(true);
  }
}

void Accessor_Chip::collected(int32_t, engine::GameObject* target, bool dont_play_collect_anim, int32_t,
                              bool dont_decrease_target) {
  // The id is copied now because the callback can run after the view went back to its pool, when
  // `cdef` may no longer describe this chip.
  const int16_t id = cdef ? cdef->id : 0;
  auto lower_target = [id, dont_decrease_target] {
    Main& m = main_object();
    if (!dont_decrease_target) {
      int32_t index = -1;
      auto& target_entry = m.screen_puzzle_get_remaining_target_for_cid(id, index);
      // The index stays negative when no remaining target matches. The counter display is
      // refreshed in either case.
      if (index >= 0) m.screen_puzzle_decrease_target(target_entry);
    }
    m.screen_puzzle_ui_update_target(id, true);
  };
  if (dont_play_collect_anim) {
    return_to_pool();
    lower_target();
    return;
  }
  if (cdef && cdef->destroy_when_collected) {
    // Here the target drops at once, while the clip is still playing. In the flying case below it
    // drops only when the collect animation calls back.
    play_and_return_after("Destroy");
    lower_target();
    return;
  }
  if (anim.has("Collect")) anim.play("Collect");
  engine::Ref<Accessor_Chip> self(this);
  main_object().screen_puzzle_collect_animation(id, &game_object(), target, [self, lower_target] {
    if (Accessor_Chip* view = self.get()) {
      view->anim.stop();
      view->return_to_pool();
    }
    lower_target();
  });
}

void Accessor_Chip::play_underlay_pass_anim() {}

bool Accessor_Chip::is_damageable(Board::ChipData& cd) { return cd.life != 0; }

void Accessor_Chip::reset() {
  cell_index_for_powerup = -1;
  damage_records.clear();
  is_targetted = false;
  // A pooled view still has the pose of its last clip, so the first frame of the reset clip
  // restores it.
  if (!reset_anim_state.empty()) anim.sample(reset_anim_state, 0);
}

std::vector<engine::GameObject*>* Accessor_Chip::get_markers() { return nullptr; }

Value Accessor_Chip::extra_state(const Board::ChipData&) const { return Value(); }

void Accessor_Chip::get_marker_indexes(int32_t& start, int32_t& end) {
  start = 0;
  end = 0;
}

void Accessor_Chip::initialize_marker_positions() {
  auto* markers = get_markers();
  if (!markers) return;
  // The loop stops at the shorter of the two lists and never grows `initial_marker_positions`, so
  // that vector must already have its size. A null marker leaves its slot unchanged.
  for (size_t i = 0; i < markers->size() && i < initial_marker_positions.size(); ++i) {
    if ((*markers)[i]) initial_marker_positions[i] = (*markers)[i]->transform().position();
  }
}

bool Accessor_Chip::sound_throttle_allows(int64_t& last_frame) {
  const int64_t frame = engine::Engine::current().time().frame_count();
  // When several chips ask for the same sound in one frame, only the first gets true. The slot is
  // passed by reference so that each sound keeps its own last frame.
  if (frame == last_frame) return false;
  last_frame = frame;
  return true;
}

}  // namespace Tovu
