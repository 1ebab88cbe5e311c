/*
 * Runs the chips that send something out when hit: boxes release birds, polaroids release photos,
 * and soap spreads bubbles over the cells around it. Birds and photos share one path, in which a
 * hit is counted, a pooled piece starts after a delay, and its landing lowers the target and
 * returns the piece. Soap works through frame tasks instead, one for the whole burst and one for
 * each of nine cells. Things under way are counted in the shared num_busy_for_level_complete,
 * which landings and finished tasks lower again. Bubbles keep a count of their own and copy it
 * into their target.
 */
#include "puzzle/elements/accessor_chip_element_releasers.h"

#include <algorithm>
#include <span>

#include "core/accessor_animation_config.h"
#include "core/util_scene.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_simple.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

engine::Transform* chips_holder() {
  auto& spv = main_object().spv_ns;
  if (!spv.go_chips_holder) spv.go_chips_holder = engine::GameObject::create("ChipsHolder");
  return &spv.go_chips_holder->transform();
}

// A release-point marker below the view, made once per pooled view.
engine::GameObject* marker(engine::GameObject& view, const char* name, engine::Vec3 at) {
  engine::GameObject* m = view.find_child(name);
  if (!m) {
    m = engine::GameObject::create(name, &view.transform());
    m->transform().set_local_position(at);
  }
  return m;
}

ObjectPool<engine::Transform>* piece_pool(const std::string& name) {
  auto& pools = main_object().spv_ns.custom_template_pools;
  const auto it = pools.find(name);
  return it == pools.end() ? nullptr : it->second.get();
}

void put_back_piece(const std::string& pool_name, const engine::Ref<engine::GameObject>& piece) {
  ObjectPool<engine::Transform>* pool = piece_pool(pool_name);
  engine::GameObject* object = piece.get();
  // The lent test keeps out a piece that the pool does not count as handed out, for example one
  // that was returned before.
  if (pool && object && pool->lent(&object->transform())) pool->put_back(&object->transform());
}

void release_level_complete(int32_t n = 1) {
  auto& count = main_object().spv_ns.board.num_busy_for_level_complete;
  // Held at zero, so a release too many cannot make the count negative and swallow a later hold.
  count = std::max(0, count - n);
}

// May be null; callers then use a step of 0.1.
const Accessor_AnimationConfig* tuning() { return main_object().main_vars_s.ac.get(); }

}  // namespace

// ---- bird box ----

void Accessor_ChipElementBirdBox::init() {
  Accessor_Chip::init();
  num_birds = 0;
  num_birds_in_flight = 0;
  transform_bird = marker(game_object(), "BirdMarker", {0, 24, 0});
}

void Accessor_ChipElementBirdBox::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  destroy_all = false;
}

void Accessor_ChipElementBirdBox::play_idle(bool) { Accessor_Chip::play_idle(false); }

void Accessor_ChipElementBirdBox::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                   int32_t damager_uid, int32_t match_id) {
  // Once the birds on their way cover the target, further hits only wear the box down and release
  // no more birds.
  if (destroy_all) {
    Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
    return;
  }
  Main& m = main_object();
  auto& spv = m.spv_ns;
  int32_t ti = -1;
  const int32_t amount = m.screen_puzzle_get_target_for_cid(Board::collectible_bird_box_id, ti).amount;
  if (ti != -1) {
    // This hold covers the bird until its launch, where collect_bird_internal trades it for the
    // hold of the flight.
    ++spv.board.num_busy_for_level_complete;
    ++num_birds;
    collect_bird();
  }
  // The amount drops only when a bird lands, so the birds in the air are taken off to see what is
  // still needed. With an amount of 3 and two birds flying, the bird just released makes 3 - 3 =
  // 0, and the boxes are cleared.
  if (amount - get_total_birds_in_flight() <= 0) {
    // The birds on their way cover the target: every box goes, wherever it lies.
    destroy_all = true;
    for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
      Board::Cell& other = spv.board.get_cell_at_index(i);
      if (!other.is_enabled || other.cd.cid != Board::collectible_bird_box_id || other.cd.life == 0) continue;
      // One life left means that the next hit is enough, whatever the box still had.
      other.cd.life = 1;
      auto* box = dynamic_cast<Accessor_ChipElementBirdBox*>(other.cd.acc.get());
      if (box && box->num_birds > 0) {
        // Birds counted but not launched will not fly any more, so their holds are given back
        // here.
        release_level_complete(box->num_birds);
        box->num_birds = 0;
      }
      // The box being hit is left out, as it gets its hit from the base call at the end.
      if (other.x != cell.x || other.y != cell.y) {
        m.damage_chip(i, Board::collectible_bird_box_id, uid(), false, false, false, false, -1);
      }
    }
  }
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
}

void Accessor_ChipElementBirdBox::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
  maybe_play_sfx(true);
}

void Accessor_ChipElementBirdBox::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                            int32_t target_index, bool) {
  // The box itself does not count: its birds do.
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, true);
  maybe_play_sfx(true);
}

void Accessor_ChipElementBirdBox::anim_completed() {
  if (num_birds <= 0) return;
  anim.stop("Action");
  anim.play("Action");
}

void Accessor_ChipElementBirdBox::maybe_play_sfx(bool is_break) {
  if (is_break) {
    play_throttled(SoundID::Puzzle_Element_Birdbox_Break, last_break_sfx_play_frame);
  } else {
    play_throttled(SoundID::Puzzle_Element_Birdbox_Collect, last_collect_sfx_play_frame);
  }
}

int32_t Accessor_ChipElementBirdBox::get_total_birds_in_flight() {
  auto& board = main_object().spv_ns.board;
  int32_t total = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    // Reads the cell's own record without following links, so a box that spans several cells adds
    // its birds once.
    const Board::Cell& cell = board.get_cell_at_index_no_link(i);
    if (!cell.is_enabled || cell.cd.cid != Board::collectible_bird_box_id) continue;
    if (const auto* box = dynamic_cast<const Accessor_ChipElementBirdBox*>(cell.cd.acc.get())) {
      total += box->num_birds_in_flight;
    }
  }
  return total;
}

void Accessor_ChipElementBirdBox::collect_bird() {
  maybe_play_sfx(false);
  ++num_birds_in_flight;
  ObjectPool<engine::Transform>* pool = piece_pool(template_bird);
  const float step = tuning() ? tuning()->bird_box_bird_collect_delay : 0.1f;
  // num_birds keeps its value until the loop is over, because collect_bird_internal reads it to
  // tell whether a hold from the hit is to be given back.
  for (int32_t k = 0; k < num_birds; ++k) {
    engine::Transform* bird = pool ? pool->get(chips_holder()) : nullptr;
    if (!bird) {
      // No piece to fly: the bird counts at once.
      release_level_complete();
      --num_birds_in_flight;
      continue;
    }
    engine::Vec3 at = transform_bird ? transform_bird->transform().position() : transform().position();
    // Moves each further bird by one in depth, so birds released together do not lie in the same
    // plane.
    at.z += static_cast<float>(k);
    bird->set_position(at);
    ChipClips bird_clips;
    bird_clips.bind_object(&bird->game_object());
    bird_clips.stop();
    bird_clips.sample("Reset_Bird", 0);
    anim.stop("Action");
    anim.play("Action");
    // The delay grows with the birds already under way, this box's new one included: with a step
    // of 0.1 and two others flying, the new bird leaves after 0.3 s. This spaces out birds from
    // different boxes too.
    collect_bird_internal(step * static_cast<float>(get_total_birds_in_flight()), bird);
  }
  num_birds = 0;
}

void Accessor_ChipElementBirdBox::collect_bird_internal(float delay, engine::Transform* bird) {
  Main& m = main_object();
  // Gives back the hold taken by the hit, since the flight takes its own just below; the count for
  // a bird stays at one.
  if (num_birds > 0) release_level_complete();
  int32_t ti = -1;
  m.screen_puzzle_get_target_for_cid(Board::collectible_bird_box_id, ti);
  ++m.spv_ns.board.num_busy_for_level_complete;
  const std::string clip = m.rnd_puzzle.next(1, 10) > 5 ? "Collect" : "Collect2";
  engine::Ref<engine::GameObject> piece(&bird->game_object());
  engine::Ref<Accessor_ChipElementBirdBox> self(this);
  // Copied so that the piece can still find its pool after the box is gone.
  const std::string pool_name = template_bird;
  Main* mp = &m;
  m.screen_puzzle_delayed_call(delay, [mp, piece, self, pool_name, clip, ti] {
    engine::GameObject* flying = piece.get();
    if (!flying) return;
    ChipClips bird_clips;
    bird_clips.bind_object(flying);
    bird_clips.play(clip);
    auto arrival = [mp, piece, self, pool_name] {
      int32_t index = -1;
      // Looked up anew on landing; the index captured at launch only names the holder the bird
      // flies to.
      auto& target = mp->screen_puzzle_get_target_for_cid(Board::collectible_bird_box_id, index);
      release_level_complete();
      // The box may have been destroyed during the flight. The target, the counter and the pool
      // are served either way.
      if (Accessor_ChipElementBirdBox* box = self.get()) {
        Util::update_sorting_layers(box->game_object(), "Above2.1", "Default");
        box->num_birds_in_flight = std::max(0, box->num_birds_in_flight - 1);
      }
      if (index >= 0) mp->screen_puzzle_decrease_target(target);
      mp->screen_puzzle_ui_update_target(Board::collectible_bird_box_id, true);
      put_back_piece(pool_name, piece);
    };
    mp->screen_puzzle_collect_animation(Board::collectible_bird_box_id, flying, mp->screen_puzzle_get_target_holder(ti),
                                        arrival, clip);
  });
}

// ---- polaroid ----

void Accessor_ChipElementPolaroid::init() {
  Accessor_Chip::init();
  num_photos = 0;
  transform_photo = marker(game_object(), "PhotoMarker", {0, 10, 0});
}

void Accessor_ChipElementPolaroid::play_idle(bool) { Accessor_Chip::play_idle(false); }

void Accessor_ChipElementPolaroid::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                    int32_t damager_uid, int32_t match_id) {
  Main& m = main_object();
  int32_t ti = -1;
  const auto& target = m.screen_puzzle_get_target_for_cid(Board::collectible_polaroid_id, ti);
  // Nothing to shoot for: the hit leaves no trace.
  if (ti == -1 || target.amount == 0) return;
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // A hit during a running shot still counts its photo below but does not restart the clip;
  // anim_completed plays it again for the photos that wait.
  if (!anim.is_playing("Action")) {
    m.main_sound_play_sfx(SoundID::Puzzle_Element_Polaroid, -1, 0.01f);
    anim.stop("Action");
    anim.play("Action");
  }
  ++m.spv_ns.board.num_busy_for_level_complete;
  ++num_photos;
}

void Accessor_ChipElementPolaroid::collected(int32_t cell_index, engine::GameObject* target,
                                             bool dont_play_collect_anim, int32_t target_index, bool) {
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, true);
}

void Accessor_ChipElementPolaroid::anim_completed() {
  // The clip repeats while photos are waiting. collect_photo sets the count to zero, and that ends
  // the repetition.
  if (num_photos <= 0) return;
  main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Polaroid, -1, 0.01f);
  anim.stop("Action");
  anim.play("Action");
}

void Accessor_ChipElementPolaroid::collect_photo() {
  if (num_photos <= 0) return;
  const float step = tuning() ? tuning()->polaroid_photo_collect_delay : 0.1f;
  // The first photo leaves at once and the others follow one step apart: three photos with a step
  // of 0.1 start after 0, 0.1 and 0.2 s. The position in the row also sets the depth.
  for (int32_t z = 0; z < num_photos; ++z) collect_photo_internal(step * static_cast<float>(z), z);
  num_photos = 0;
}

void Accessor_ChipElementPolaroid::collect_photo_internal(float delay, int32_t z_delta) {
  Main& m = main_object();
  // The hold from the hit goes back before the early returns below, so a photo dropped there
  // leaves no hold behind. num_photos is still above zero here, because collect_photo clears it
  // after its loop.
  if (num_photos > 0) release_level_complete();
  int32_t ti = -1;
  const auto& target = m.screen_puzzle_get_target_for_cid(Board::collectible_polaroid_id, ti);
  // The target was met meanwhile: the photo is dropped.
  if (ti == -1 || target.amount == 0) return;
  ObjectPool<engine::Transform>* pool = piece_pool(template_photo);
  engine::Transform* photo = pool ? pool->get(chips_holder()) : nullptr;
  if (!photo) return;
  ++m.spv_ns.board.num_busy_for_level_complete;
  const engine::Transform& from = transform_photo ? transform_photo->transform() : transform();
  engine::Vec3 at = from.position();
  at.z += static_cast<float>(z_delta);
  photo->set_position(at);
  photo->set_local_scale(from.local_scale());
  // The photo takes the marker's scale, and its first child is set to full size again, whatever
  // the piece's last use left there.
  if (photo->child_count() > 0) photo->child(0)->set_local_scale(engine::Vec3::one());
  engine::Ref<engine::GameObject> piece(&photo->game_object());
  engine::Ref<Accessor_ChipElementPolaroid> self(this);
  const std::string pool_name = template_photo;
  Main* mp = &m;
  m.screen_puzzle_delayed_call(delay, [mp, piece, self, pool_name, ti] {
    engine::GameObject* flying = piece.get();
    if (!flying) return;
    auto arrival = [mp, piece, self, pool_name] {
      auto& spv = mp->spv_ns;
      release_level_complete();
      if (Accessor_ChipElementPolaroid* polaroid = self.get()) {
        Util::update_sorting_layers(polaroid->game_object(), "Above2.1", "Default");
      }
      int32_t index = -1;
      auto& t = mp->screen_puzzle_get_target_for_cid(Board::collectible_polaroid_id, index);
      // A target that is no longer listed is not lowered, but the counter is still refreshed and
      // the piece still returned.
      if (index >= 0) {
        mp->screen_puzzle_decrease_target(t);
        if (t.amount == 0) {
          // The last photo landed: every polaroid closes and stays.
          for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
            Board::Cell& cell = spv.board.get_cell_at_index(i);
            if (!cell.is_enabled || cell.cd.cid != Board::collectible_polaroid_id) continue;
            cell.cd.life = 0;
            if (auto* view = dynamic_cast<Accessor_ChipElementPolaroid*>(cell.cd.acc.get())) {
              // Photos that were taken but not yet sent would hold the level open for a target
              // already met, so their holds are released and the count is cleared. With the count
              // at zero, anim_completed does not start another shot either.
              if (view->num_photos > 0) {
                release_level_complete(view->num_photos);
                view->num_photos = 0;
              }
              view->anim.play("Close");
            }
          }
        }
      }
      mp->screen_puzzle_ui_update_target(Board::collectible_polaroid_id, true);
      put_back_piece(pool_name, piece);
    };
    mp->screen_puzzle_collect_animation(Board::collectible_polaroid_id, flying, mp->screen_puzzle_get_target_holder(ti),
                                        arrival);
  });
}

// ---- soap ----

namespace {

// A thirtieth of a second, the time between the soap's destroyed and its process_destroyed.
constexpr float ONE_FRAME = 0.033333335f;

}  // namespace

void Accessor_ChipElementSoap::init() {
  Accessor_Chip::init();
  // A reused view may still have tasks from its last burst, and they would go on changing
  // anim_counter.
  for (auto& handle : bubble_spawn_co_list) handle.stop();
  bubble_spawn_co_list.clear();
  anim_counter = 0;
  // The bubble clips get the layers 11 to 19, one each, so that several can play at the same time.
  for (int32_t i = 1; i <= 9; ++i) anim.set_layer("SoapBubble" + std::to_string(i), i + 10);
}

void Accessor_ChipElementSoap::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  fall = true;
}

void Accessor_ChipElementSoap::maybe_play_sfx() {
  play_throttled(SoundID::Puzzle_Element_Soap_Destroy, last_sfx_play_frame);
}

// Leaves the base version out: the soap only marks its chip busy and queues a task, and the burst
// itself begins when that task comes to process_destroyed.
void Accessor_ChipElementSoap::destroyed(int32_t cell_index, bool) {
  Main& m = main_object();
  maybe_play_sfx();
  // Keeps the chip in place until the burst begins; soap_spawn_bubbles takes the mark off again.
  m.spv_ns.board.set_cd_busy(cell_index, true, false);
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  if (task.index < 0) return;
  task.cid = cdef ? cdef->id : Board::collectible_soap_id;
  task.acc = this;
  task.cell_index = static_cast<int16_t>(cell_index);
  task.time = m.screen_puzzle_now() + ONE_FRAME;
}

void Accessor_ChipElementSoap::process_destroyed(PuzzleTask& task) {
  Accessor_Chip::process_destroyed(task);
  // Copied first, because the task is given back before the coroutine needs the index.
  const int32_t cell_index = task.cell_index;
  main_object().screen_puzzle_remove_pt_element_processing(task);
  start_frame_task(soap_spawn_bubbles(this, cell_index));
}

void Accessor_ChipElementSoap::collected(int32_t cell_index, engine::GameObject*, bool, int32_t, bool) {
  // Nothing flies to the counter here, so the target drops at once while the burst is still ahead.
  destroyed(cell_index, false);
  Main& m = main_object();
  const int16_t id = cdef ? cdef->id : Board::collectible_soap_id;
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(id, index);
  if (index >= 0) m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(id, true);
}

bool Accessor_ChipElementSoap::is_animating() const {
  const ChipClips& clips = anim;
  const engine::ClipPlayer* player = clips.player();
  return player && player->is_playing();
}

void Accessor_ChipElementSoap::on_disable() {
  // A view that goes inactive takes its tasks with it, so none of them keeps working on it.
  for (auto& handle : bubble_spawn_co_list) handle.stop();
  bubble_spawn_co_list.clear();
}

// Each handle is kept twice: in the board's list with the other board routines, and in the soap's
// own list so that on_disable can stop just this view's tasks. Finished handles are swept from
// both lists first to keep them short.
void Accessor_ChipElementSoap::start_frame_task(engine::Task task) {
  Main& m = main_object();
  auto& coroutines = m.spv_ns.coroutines;
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  std::erase_if(bubble_spawn_co_list, [](const engine::TaskHandle& h) { return h.done(); });
  // The handle joins both lists before the first step runs, which may start more tasks.
  engine::TaskHandle handle = engine::Engine::current().scheduler().start(std::move(task), &m, Main::BOARD_TWEEN_ID);
  if (handle.done()) return;
  coroutines.push_back(handle);
  bubble_spawn_co_list.push_back(handle);
}

// Starts one task for each cell of the 3x3 block around the soap, its own cell included, then
// waits until all nine have reported back through anim_counter. The raw pointer is used only up to
// the first wait; from then on the view is reached through the Ref.
engine::Task soap_spawn_bubbles(Accessor_ChipElementSoap* soap, int32_t cell_index) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  engine::Ref<Accessor_ChipElementSoap> self(soap);
  Board::Cell& cell = spv.board.get_cell_at_index(cell_index);
  const int32_t x = cell.x, y = cell.y;
  // Set before the tasks start, because a task that finds no room for a bubble lowers the count
  // straight away.
  soap->anim_counter = 9;
  spv.board.set_cd_busy(cell_index, false, false);
  for (int32_t i = x - 1; i <= x + 1; ++i) {
    for (int32_t j = y - 1; j <= y + 1; ++j) soap->start_frame_task(soap_spawn_bubble(soap, i, j, x - 1, y - 1));
  }
  // Taken off the cell before the wait, so the cell no longer refers to a view that is about to be
  // pooled.
  if (cell.cd.acc.get() == soap) cell.cd.acc = nullptr;
  soap->anim.play("Destroy");
  for (;;) {
    Accessor_ChipElementSoap* view = self.get();
    if (!view) co_return;
    if (view->anim_counter <= 0) break;
    co_await engine::next_frame();
  }
  // Needs no null test: the loop has just checked the view, and there is no wait in between.
  Accessor_ChipElementSoap* view = self.get();
  // Emptied without stopping anything: the handle of this very routine is in the list, and
  // on_disable stops whatever it finds there.
  view->bubble_spawn_co_list.clear();
  const int16_t id = view->cdef ? view->cdef->id : Board::collectible_soap_id;
  view->anim.stop();
  m.screen_puzzle_return_chip_to_pool_of(id, view);
}

engine::Task soap_spawn_bubble(Accessor_ChipElementSoap* soap, int32_t x, int32_t y, int32_t left, int32_t top) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  engine::Ref<Accessor_ChipElementSoap> self(soap);
  // The block can reach past the edge of the board, hence the safe lookups; the plain index is
  // used only after give_up. The chip is read through links, so a cell under a large chip sees
  // that chip, while the overlay comes from the cell's own record.
  const Board::Cell& linked = spv.board.get_cell_at_safe(x, y);
  const bool enabled = linked.is_enabled;
  const int16_t c = linked.cd.cid;
  const int16_t o = spv.board.get_cell_at_safe_no_link(x, y).ocd.cid;
  const ChipDefinition* def = spv.cdefs.find(c);
  // No bubble goes to a disabled cell, to one that already has an overlay, to a group chip, or to
  // a kind that does not allow it. A cell whose cid has no definition still gets one when its
  // overlay is free.
  const bool give_up = !enabled || (def && (o != 0 || def->is_group)) || (!def && o != 0) ||
                       (c != 0 && def && !def->allows_overlay_spawn);
  if (give_up) {
    --soap->anim_counter;
    co_return;
  }
  const int32_t index = x + Board::MAX_SIZE * y;
  Board::Cell& own = spv.board.get_cell_at_index_no_link(index);
  // The id is written now and the view comes later. This reserves the cell: another soap bursting
  // meanwhile finds an overlay there and gives up.
  own.ocd.cid = Accessor_ChipElementBubble::cid;
  // Numbers the block row by row from 1 to 9. For a soap at (5, 5), left and top are 4, so cell
  // (6, 4) plays clip 3, the soap's own cell clip 5 and cell (6, 6) clip 9.
  soap->anim.play("SoapBubble" + std::to_string((x - left) + 3 * (y - top) + 1));
  // Holds the level open until the bubble's view is there or the cell turns out to be taken.
  ++spv.board.num_busy_for_level_complete;
  for (;;) {
    Accessor_ChipElementSoap* view = self.get();
    if (!view) co_return;
    // is_animating counts any clip of the view, so the bubbles appear together once the destroy
    // clip and the bubble clips have ended, not each after its own clip.
    if (view->fall && !view->is_animating()) {
      --view->anim_counter;
      // Another rule may have taken the cell's overlay meanwhile: then no view.
      if (own.ocd.cid == Accessor_ChipElementBubble::cid && !own.ocd.acc)
        m.screen_puzzle_prepare_chip_for_cell_overlay(own);
      release_level_complete();
      co_return;
    }
    co_await engine::next_frame();
  }
}

// ---- bubble ----

namespace {

// The level file's target of the bubbles (the one a restart starts from).
Board::PuzzleLevelData::Target* initial_bubble_target() {
  auto& pld = main_object().spv_ns.board.pld;
  // Capped, so a larger number in the level data does not lead past MAX_TARGETS entries.
  const int32_t count = std::min<int32_t>(pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    if (pld.targets[static_cast<size_t>(i)].cid == Accessor_ChipElementBubble::cid) {
      return &pld.targets[static_cast<size_t>(i)];
    }
  }
  return nullptr;
}

}  // namespace

void Accessor_ChipElementBubble::maybe_play_sfx() {
  play_throttled(SoundID::Puzzle_Element_Bubble, last_sfx_play_frame);
}

void Accessor_ChipElementBubble::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                  int32_t damager_uid, int32_t match_id) {
  // The chip under it is in the tapped group: its own removal breaks the bubble. A
  // neighbour's match would hold that chip busy for a frame and keep it out of its group.
  const auto& spv = main_object().spv_ns;
  // Matches come with a basic chip's id or 0. Other damagers skip the group test and break the
  // bubble in any case.
  if (Board::is_basic_chip(damager_cid) || damager_cid == 0) {
    const int32_t index = Board::get_cell_index(cell);
    // Only the first num_will_be_blasted_cells entries belong to the current group; what lies
    // behind them is not looked at.
    const auto group = std::span(spv.will_be_blasted_cells).first(static_cast<size_t>(spv.num_will_be_blasted_cells));
    if (std::find(group.begin(), group.end(), index) != group.end()) return;
  }
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  maybe_play_sfx();
}

void Accessor_ChipElementBubble::collected(int32_t cell_index, engine::GameObject*, bool, int32_t, bool) {
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(cid, index);
  if (index >= 0) --target.amount;
  m.screen_puzzle_ui_update_target(cid, false);
  // destroyed then sets the amount from num_in_level, so the bubble is not taken off twice: with 5
  // on the board and an amount of 5, the line above gives 4, and destroyed writes 4 again.
  destroyed(cell_index, false);
}

void Accessor_ChipElementBubble::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
  play_throttled(SoundID::Puzzle_Element_Chocolate_Destroy, last_destroy_sfx_play_frame);
  --num_in_level;
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(cid, index);
  if (index >= 0) {
    // The target follows the number of bubbles left and is not counted down by itself, so bubbles
    // added by soap have to go as well.
    target.amount = num_in_level;
    m.screen_puzzle_ui_update_target(cid, true);
  }
}

void Accessor_ChipElementBubble::process_destroyed(PuzzleTask& task) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  Board::Cell& cell = board.get_cell_at_index(task.cell_index);
  // Frees the covered chip if the wait for this task had it marked busy; the task itself goes
  // last, since its fields are read until then.
  if (cell.cd.is_busy) board.set_cd_busy(cell.cd, false, false);
  m.destroy_overlay(cell, task.bomb_size, task.num_combo_powerups);
  m.screen_puzzle_remove_pt_element_processing(task);
}

void Accessor_ChipElementBubble::pre_board_populate() {
  // Cleared before the board is filled, because on_added_to_board counts up from here and bubbles
  // of the level before would otherwise be included.
  num_in_level = 0;
  is_any_turn_started = false;
}

void Accessor_ChipElementBubble::on_added_to_board(Board::Cell, Board::ChipData) {
  ++num_in_level;
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(cid, index);
  // Once a turn has started, only the remaining amount moves and the level's own target stays. If
  // the level begins with 6 bubbles both become 6; after 4 more are added in play, the remaining
  // amount is 10 while a restart still begins from 6.
  if (is_any_turn_started) {
    if (index >= 0) {
      target.amount = num_in_level;
      m.screen_puzzle_ui_update_target(cid, false);
    }
    return;
  }
  if (Board::PuzzleLevelData::Target* initial = initial_bubble_target()) initial->amount = num_in_level;
  // The remaining targets were copied before the board was built: they follow too.
  if (index >= 0) target.amount = num_in_level;
}

void Accessor_ChipElementBubble::on_turn_started() { is_any_turn_started = true; }

}  // namespace Tovu
