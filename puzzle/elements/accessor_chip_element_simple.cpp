/*
 * Gives the plainer board elements their clips, sounds and chip ids as they are placed, hit and
 * removed. A hit usually goes to Accessor_Chip first, which works on the board data; the element
 * then reads the life left in cd, plays the clip for that step and, for box, macaron and statue,
 * moves cd.cid and the view's definition to the entry for that life. Sounds pass through a
 * throttle whose frame variables decide which sounds hold each other back. The chandelier goes its
 * own way at the end: destroyed marks its cells busy and opens a processing task, allow_fall
 * releases both, and completed returns the view to the pool.
 */
#include "puzzle/elements/accessor_chip_element_simple.h"

#include <algorithm>
#include <string>

#include "core/enum_names.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

// Dereferenced without a null test, so the Main instance must exist before any of these elements
// runs.
Main& main_object() { return *Main::instance; }

// "3-2", "2-1": the clip of the hit that took life from `before` to `after`.
std::string step_clip(int32_t before, int32_t after) { return std::to_string(before) + "-" + std::to_string(after); }

// Lowers the remaining target of a chip id by one and refreshes its counter.
void lower_target_of(int16_t id) {
  Main& m = main_object();
  // Stays -1 when the level has no target for this id; the amount is then left alone, while the
  // counter is refreshed either way.
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(id, index);
  if (index >= 0) m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(id, true);
}

}  // namespace

void chip_id_follows_life(Accessor_Chip& view, Board::ChipData& cd, std::span<const int16_t> ids) {
  // Entry 0 belongs to one life left. With three ids, life 3 gives ids[2], life 1 gives ids[0],
  // and life 0 is clamped from -1 to ids[0] as well, so a chip on its last hit keeps the lowest
  // id. The list must not be empty, because the clamp's upper bound would then fall below its
  // lower one.
  const size_t entry = static_cast<size_t>(std::clamp<int32_t>(cd.life - 1, 0, static_cast<int32_t>(ids.size()) - 1));
  cd.cid = ids[entry];
  auto& cdefs = main_object().spv_ns.cdefs;
  // An id without a definition still goes into cd, but the view keeps the definition it had.
  if (cdefs.find(cd.cid)) view.cdef = cdefs.ref(cd.cid);
}

// The frame variable is the key of the throttle: calls that pass the same variable are limited
// together, and sounds that must not silence each other need a variable each.
void play_throttled(SoundID sound, int64_t& last_frame) {
  if (Accessor_Chip::sound_throttle_allows(last_frame)) main_object().main_sound_play_sfx(sound, -1, 0.01f);
}

// ---- balloon ----

void Accessor_ChipElementBalloon::init() {
  Accessor_Chip::init();
  const auto colour = cdef ? static_cast<int32_t>(cdef->color) : 0;
  // Colours 0 and 1, and a balloon without a definition, use the first gradient; from 2 on the
  // index is the colour less one, so colour 2 takes entry 1.
  dots_ps = colour >= 2 ? dots_colors_gradient[static_cast<size_t>(colour - 1)] : dots_colors_gradient[0];
}

void Accessor_ChipElementBalloon::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                   int32_t damager_uid, int32_t match_id) {
  const bool coloured = cdef && cdef->color != ChipDefinition::Color::No_Color;
  // Unlike the other elements here, the balloon changes its id before the base call, so that
  // Accessor_Chip handles the hit under the id the target is counted by. Coloured and plain
  // balloons have separate target ids.
  cd.cid = coloured ? Board::collectible_colored_balloon_target_id : Board::collectible_balloon_target_id;
  if (main_object().spv_ns.cdefs.find(cd.cid)) cdef = main_object().spv_ns.cdefs.ref(cd.cid);
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
}

void Accessor_ChipElementBalloon::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  play_throttled(SoundID::Puzzle_Element_Balloon, last_sound_frame);
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
}

void Accessor_ChipElementBalloon::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                            int32_t target_index, bool dont_decrease_target) {
  play_throttled(SoundID::Puzzle_Element_Balloon, last_sound_frame);
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
}

// ---- blockers removed by timer ----

void Accessor_ChipLifeBlocker::destroyed(int32_t, bool) { play_and_return_after(removal_clip()); }

// The base collected is not called, so the target is lowered here, by the id of the definition.
// Without a definition only the removal clip plays.
void Accessor_ChipLifeBlocker::collected(int32_t, engine::GameObject*, bool, int32_t, bool) {
  if (cdef) lower_target_of(cdef->id);
  play_and_return_after(removal_clip());
}

// ---- box ----

void Accessor_ChipElementBox::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  anim.sample("Reset" + std::to_string(cd.life), 0);
}

void Accessor_ChipElementBox::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                               int32_t damager_uid, int32_t match_id) {
  // Kept from before the base call because the clip is named after the life the box had: a hit
  // from 3 to 2 plays "Destroy3", while the chip id then follows the 2.
  const int32_t before = cd.life;
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  anim.play("Destroy" + std::to_string(before));
  chip_id_follows_life(*this, cd, Board::collectible_box_ids);
  play_throttled(SoundID::Puzzle_Element_Box, last_sound_frame);
}

// ---- macaron ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementMacaron::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // value0 carries the colour as a number; Blue stands until deserialize puts in the level's own
  // value.
  c.value0 = static_cast<int32_t>(ChipDefinition::Color::Blue);
  return *this;
}

std::optional<std::string> Accessor_ChipElementMacaron::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  // The colour names the macaron's clips: only a basic colour will do.
  const auto custom = chip.find("custom_data");
  // The tests run left to right, so "color" is looked up only once custom_data is known to be
  // there and to be an object.
  if (custom == chip.end() || !custom->is_object() || !custom->contains("color")) {
    return std::string("a macaron needs \"custom_data\": {\"color\": 2..7}");
  }
  const Value& v = (*custom)["color"];
  // The type is tested first, so a string or 2.5 gives the message without reaching the
  // conversions. The range is checked at 64 bits, before the value is narrowed to 32, so a huge
  // number can't wrap into 2..7.
  if (!v.is_number_integer() || v.get<int64_t>() < 2 || v.get<int64_t>() > 7) {
    return "a macaron's \"color\" must be 2..7, not " + v.dump();
  }
  c.value0 = v.get<int32_t>();
  return std::nullopt;
}

void Accessor_ChipElementMacaron::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                  Value& chip) {
  // Writes the same shape that deserialize reads, so a saved macaron loads again with its colour.
  chip["custom_data"] = {{"color", c.value0}};
}

ChipDefinition::Size Accessor_ChipElementMacaron::CustomDataSerializer::get_size(
    const ChipDefinition& def, const ChipDefinition::ChipCustomData&) {
  return {def.size, def.size};
}

void Accessor_ChipElementMacaron::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // Clamped here too, since the enum's name goes into a clip name: a value0 of 0 becomes 2.
  color = static_cast<ChipDefinition::Color>(std::clamp(cd.custom.value0, 2, 7));
  anim.sample("Reset_" + std::string(enum_name(color)), 0);
  if (cd.life >= 3) {
    // Life 3 or more shows the start of "3-2", the step not yet taken. A macaron placed with life
    // 2 shows the same clip at 1, the step done, and one with life 1 shows "2-1" at 1.
    anim.sample("3-2", 0);
  } else {
    anim.sample(step_clip(cd.life + 1, cd.life), 1);
  }
}

bool Accessor_ChipElementMacaron::is_color_match(Board::Cell&, Board::ChipData&, ChipDefinition::Color colour) {
  // Compares with the colour stored by cell_init, not with the chip data passed in, so it holds
  // only once the view has been placed.
  return colour == color;
}

Value Accessor_ChipElementMacaron::extra_state(const Board::ChipData&) const {
  return Value{{"color", std::string(enum_name(color))}};
}

void Accessor_ChipElementMacaron::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                   int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // cd.life is already the life after the hit, and the life before is taken to be one more: 1 left
  // plays "2-1", 0 left plays "Destroy".
  anim.play(cd.life == 0 ? std::string("Destroy") : step_clip(cd.life + 1, cd.life));
  chip_id_follows_life(*this, cd, Board::collectible_macaron_ids);
  static constexpr std::array<SoundID, 3> sounds = {SoundID::Puzzle_Element_Macaron_Destroy,
                                                    SoundID::Puzzle_Element_Macaron_Eat,
                                                    SoundID::Puzzle_Element_Macaron_Open_Box};
  // The life left picks the sound: 0 destroys, 1 eats, 2 or more opens the box. Each slot has its
  // own throttle frame, so macarons at different stages can sound together.
  const auto slot = static_cast<size_t>(std::clamp<int32_t>(cd.life, 0, 2));
  play_throttled(sounds[slot], last_sound_frames[slot]);
}

// ---- statue ----

void Accessor_ChipElementStatue::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // Views are reused from a pool, so the flag must not carry over from the statue shown before.
  destroy_completely = false;
  if (cdef) anim.sample(cdef->idle_animation_name + std::to_string(cd.life), 0);
}

void Accessor_ChipElementStatue::play_idle(bool) {
  Main& m = main_object();
  // No cell is passed in, so the statue finds its own by uid to learn its life and what lies over
  // it.
  Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  // Only an overlay shown by another view counts. If its definition prevents animation beneath it,
  // the idle clip is not queued at all.
  if (cell.ocd.cid > 0 && cell.ocd.acc != this) {
    const ChipDefinition* overlay = m.spv_ns.cdefs.find(cell.ocd.cid);
    if (overlay && overlay->prevents_underlay_anim) return;
  }
  if (cdef && !cdef->idle_animation_name.empty()) {
    // The idle clip is numbered by the life left, with a negative life read as 0.
    anim.play_queued(cdef->idle_animation_name + std::to_string(std::max<int32_t>(cell.cd.life, 0)));
  }
}

void Accessor_ChipElementStatue::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                  int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // Read after the base call and ahead of the life, so a complete destruction plays "Destroy2_new"
  // whatever life is left. Otherwise the number is the life before the hit: 2 left plays
  // "Destroy3_new". At 0 without the flag no clip starts here.
  if (destroy_completely) {
    anim.play("Destroy2_new");
  } else if (cd.life > 0) {
    anim.play("Destroy" + std::to_string(cd.life + 1) + "_new");
  }
  chip_id_follows_life(*this, cd, Board::collectible_statue_ids);
  static constexpr std::array<SoundID, 3> sounds = {SoundID::Puzzle_Element_Statue_Stage1,
                                                    SoundID::Puzzle_Element_Statue_Stage2,
                                                    SoundID::Puzzle_Element_Statue_Stage3};
  // The stages count by life left, not by hits taken: 0 left sounds Stage1, 1 left Stage2, 2 or
  // more Stage3.
  const auto slot = static_cast<size_t>(std::clamp<int32_t>(cd.life, 0, 2));
  play_throttled(sounds[slot], last_sound_frames[slot]);
}

// Passes false whatever the caller asked, so the base is never told to skip the destroy animation.
void Accessor_ChipElementStatue::destroyed(int32_t cell_index, bool) { Accessor_Chip::destroyed(cell_index, false); }

// ---- cupcake ----

void Accessor_ChipElementCupcake::started_falling() {
  Accessor_Chip::started_falling();
  // Falling and collecting use separate frames, so a cupcake that lands and is collected at once
  // still gets its second sound.
  play_throttled(SoundID::Puzzle_Element_Cupcake_Fall, last_sound_frames[0]);
}

void Accessor_ChipElementCupcake::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                            int32_t target_index, bool dont_decrease_target) {
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
  play_throttled(SoundID::Puzzle_Element_Cupcake_Collect, last_sound_frames[1]);
}

// ---- lantern ----

void Accessor_ChipElementLantern::started_flying() {
  Accessor_Chip::started_flying();
  play_throttled(SoundID::Puzzle_Element_Lantern_Fly, last_sound_frame);
}

void Accessor_ChipElementLantern::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                            int32_t target_index, bool dont_decrease_target) {
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
  // The same sound and the same frame as in started_flying, so a lantern taking off and one being
  // collected at the same moment are throttled as one.
  play_throttled(SoundID::Puzzle_Element_Lantern_Fly, last_sound_frame);
}

// ---- snow globe ----

void Accessor_ChipElementSnowGlobe::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                     int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // The clip is the same for each hit and does not depend on the life left.
  anim.play("Destroy2");
  play_throttled(SoundID::Puzzle_Element_SnowGlobe_Activate, last_sound_frames[0]);
}

void Accessor_ChipElementSnowGlobe::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim);
  play_throttled(SoundID::Puzzle_Element_SnowGlobe_Destroy, last_sound_frames[1]);
}

void Accessor_ChipElementSnowGlobe::collected(int32_t cell_index, engine::GameObject* target,
                                              bool dont_play_collect_anim, int32_t target_index,
                                              bool dont_decrease_target) {
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
  // Shares its frame with destroyed, so globes that go either way at the same moment are throttled
  // together.
  play_throttled(SoundID::Puzzle_Element_SnowGlobe_Destroy, last_sound_frames[1]);
}

// ---- pinata ----

void Accessor_ChipElementPinata::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                  int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // This is the life after the hit: the first hit on a pinata of two lives leaves 1 and plays
  // "2to1", the second leaves 0 and plays "Destroy".
  if (cd.life == 1) {
    anim.play("2to1");
    play_throttled(SoundID::Puzzle_Element_Pinata_Layer, last_layer_sound_frame);
  } else {
    anim.play("Destroy");
    play_throttled(SoundID::Puzzle_Element_Pinata_Destroy, last_destroy_sound_frame);
  }
}

void Accessor_ChipElementPinata::destroyed(int32_t cell_index, bool) { Accessor_Chip::destroyed(cell_index, false); }

// ---- donut ----

void Accessor_ChipElementDonut::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  destroy_completely = false;
  for (SoundID s : {SoundID::Puzzle_Element_Donut_Cream, SoundID::Puzzle_Element_Donut_Candies,
                    SoundID::Puzzle_Element_Donut_Collect}) {
    // try_emplace leaves an entry that is already there, so placing another donut does not reset a
    // running throttle. A new entry starts at -1, not at the 0 that the [] lookups below would
    // insert.
    last_sound_frames.try_emplace(s, -1);
  }
}

void Accessor_ChipElementDonut::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                 int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // The last hit does nothing further here; the Collect sound comes from collected. Before that, 3
  // to 2 plays "3-2" with the cream sound and 2 to 1 plays "2-1" with the candies sound.
  if (cd.life <= 0) return;
  anim.play(step_clip(cd.life + 1, cd.life));
  if (cd.life == 2)
    play_throttled(SoundID::Puzzle_Element_Donut_Cream, last_sound_frames[SoundID::Puzzle_Element_Donut_Cream]);
  if (cd.life == 1) {
    play_throttled(SoundID::Puzzle_Element_Donut_Candies, last_sound_frames[SoundID::Puzzle_Element_Donut_Candies]);
  }
}

void Accessor_ChipElementDonut::destroyed(int32_t cell_index, bool) { Accessor_Chip::destroyed(cell_index, false); }

void Accessor_ChipElementDonut::collected(int32_t cell_index, engine::GameObject* target, bool dont_play_collect_anim,
                                          int32_t target_index, bool dont_decrease_target) {
  play_throttled(SoundID::Puzzle_Element_Donut_Collect, last_sound_frames[SoundID::Puzzle_Element_Donut_Collect]);
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
}

// ---- chandelier ----

void Accessor_ChipElementChandelier::init() {
  Accessor_Chip::init();
  pt_index = -1;
  const int32_t life = cdef ? cdef->life : NUM_BULBS;
  // The idle clips are numbered by bulbs already out: full life gives "Chandelier_Idle0", one life
  // less "Chandelier_Idle1". Without a definition the chandelier counts as full.
  anim.set_layer("Chandelier_Idle" + std::to_string(NUM_BULBS - life), 0);
  anim.sample("Chandelier_Idle" + std::to_string(NUM_BULBS - life), 0);
  for (int32_t k = 0; k < NUM_BULBS; ++k) {
    ChipClips& bulb = anim_bulbs[static_cast<size_t>(k)];
    // init runs again when the pooled view is reused, so a bulb already bound is kept and an
    // existing child is found by name before a new one is made.
    if (!bulb.bound()) {
      // Each bulb plays on a player of its own, on a child made once per pooled view.
      const std::string name = "Bulb" + std::to_string(k);
      engine::GameObject* object = game_object().find_child(name);
      if (!object) object = engine::GameObject::create(name, &transform());
      bulb.bind_object(object);
    }
    // The bulbs have no clips of their own at first; they borrow them from the chandelier's
    // player. A clip the chandelier lacks is skipped.
    if (!bulb.has("Chandelier_Bulb")) {
      for (const char* name : {"Chandelier_Bulb", "Chandelier_Bulb_Reset"}) {
        if (const ChipClips::State* s = anim.find(name)) bulb.add_clip(s->clip_ptr());
      }
    }
    // Stopped before it is posed, so a bulb still breaking from the view's last use can't play on
    // over the reset pose.
    bulb.stop();
    bulb.set_layer("Chandelier_Bulb", 10 + k);
    bulb.sample("Chandelier_Bulb_Reset", 0);
  }
  anim.set_layer("Chandelier_Base", 0);
  anim.play("Chandelier_Base");
  anim.set_layer("Chandelier_Hit_L", 1);
  anim.set_layer("Chandelier_Hit_R", 2);
  anim.set_layer("Chandelier_Destroy", 3);
}

void Accessor_ChipElementChandelier::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  previous_life = cd.life;
}

void Accessor_ChipElementChandelier::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                      int32_t damager_uid, int32_t match_id) {
  engine::Log::info("previous_life: " + std::to_string(previous_life) + " cur life: " + std::to_string(cd.life));
  Main& m = main_object();
  if (Accessor_Chip::sound_throttle_allows(last_bulb_sound_frame)) {
    m.main_sound_play_sfx(SoundID::Puzzle_Element_Chandelier_Bulb_Destroy, -1, 0.01f);
  }
  // A life cut by another rule since the last hit breaks those bulbs now too.
  for (int32_t i = previous_life; i >= cd.life && i >= 1; --i) {
    // Runs before the base call, so cd.life is still the life before this hit and the loop
    // includes it. With previous_life and cd.life both 5, one bulb breaks, number NUM_BULBS - 5.
    // If another rule had cut the life to 3, then 5, 4 and 3 break three bulbs.
    const int32_t bulb = NUM_BULBS - i;
    if (bulb >= 0 && bulb < NUM_BULBS) anim_bulbs[static_cast<size_t>(bulb)].play("Chandelier_Bulb");
  }
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_target_for_cid(Board::collectible_chandelier_target_id, index);
  if (index >= 0 && target.amount > 0) {
    // Now cd.life is the life after the hit, so the difference is every life lost since the last
    // one: 5 down to 2 lowers the target by three, matching the bulbs broken above.
    for (int32_t i = 0; i < previous_life - cd.life; ++i) m.screen_puzzle_decrease_target(target);
    m.screen_puzzle_ui_update_target(Board::collectible_chandelier_target_id, true);
  }
  anim.play("Chandelier_Hit_L");
  // Must come last, because both the bulbs and the target are counted from the old value.
  previous_life = cd.life;
}

// Does not call the base. The 2 by 2 block is kept busy and a processing task stays open while the
// clip plays; allow_fall ends both.
void Accessor_ChipElementChandelier::destroyed(int32_t index, bool) {
  Main& m = main_object();
  if (Accessor_Chip::sound_throttle_allows(last_destroy_sound_frame)) {
    m.main_sound_play_sfx(SoundID::Puzzle_Element_Chandelier_Destroy, -1, 0.01f);
  }
  auto& board = m.spv_ns.board;
  Board::Cell& cell = board.get_cell_at_index_no_link(index);
  if (!cell.cd.is_busy) board.set_cd_busy(cell.cd, true, false);
  m.screen_puzzle_big_cid_post_update_unchecked(index, true, {2, 2});
  // This is the member, which allow_fall reads later; the parameter is called index so as not to
  // hide it.
  cell_index = index;
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  task.cell_index = static_cast<int16_t>(index);
  task.time = 0;
  task.cid = cdef ? cdef->id : Board::collectible_chandelier_target_id;
  task.acc = this;
  // Remembers the task's slot, not a pointer to it, so allow_fall looks the task up again and
  // checks it.
  pt_index = task.index;
  anim.play("Chandelier_Destroy");
}

void Accessor_ChipElementChandelier::collected(int32_t index, engine::GameObject*, bool, int32_t, bool) {
  // The target needs no lowering here, since damaged_internal has already counted each lost life.
  destroyed(index, false);
}

void Accessor_ChipElementChandelier::allow_fall() {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  // The clip plays on past a level reset, which drops the task: the cells are then
  // another board's and are left alone.
  PuzzleTask* task = nullptr;
  if (pt_index >= 0) {
    PuzzleTask& t = spv.tasks_element_processing.actions[static_cast<size_t>(pt_index)];
    // A slot number alone proves nothing after a reset, as the slot may be deleted or hold another
    // view's task. Only a live task that still names this view gives the right to touch the cells.
    if (!t.deleted && t.acc.get() == this) task = &t;
  }
  if (task && cell_index >= 0) {
    Board::Cell& cell = spv.board.get_cell_at_index_no_link(cell_index);
    if (cell.cd.is_busy) spv.board.set_cd_busy(cell.cd, false, false);
    m.screen_puzzle_big_cid_post_update_unchecked(cell_index, false, {2, 2});
  }
  if (task) m.screen_puzzle_remove_pt_element_processing(*task);
  // Both are cleared even when no task was found, so a second call changes nothing on the board.
  pt_index = -1;
  cell_index = -1;
}

// Leaves the busy cells and the task as they are, so allow_fall has to run before the view goes
// back to the pool.
void Accessor_ChipElementChandelier::completed() {
  anim.stop();
  return_to_pool();
}

// ---- portal look ----

void Accessor_ChipElementPortal::awake() { anim.set_layer("Portal_Idle", 10); }

}  // namespace Tovu
