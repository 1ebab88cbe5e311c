/*
 * Packs, checks and plays the colour cycle of a board chip. The serializer keeps the packed number
 * in the chip's value0, cell_init unpacks it through sequence_of into color_seq and color_count,
 * and on_post_stabilize later moves color_index along that cycle and calls update_color to show
 * the result. Matching reads color_seq at color_index, so the index and the clips have to change
 * together. The once-per-turn flag and the sound frame are static and shared by all lamps, while
 * the sequence and index belong to each view.
 */
#include "puzzle/elements/accessor_chip_element_lava_lamp.h"

#include <algorithm>
#include <utility>

#include "core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

using Color = ChipDefinition::Color;

// Each colour's pair of clips plays on a layer of its own, so an "_Off" and an "_On" run at once.
constexpr std::array<std::pair<Color, int32_t>, 6> COLOR_LAYERS = {{{Color::Green, 10},
                                                                    {Color::Blue, 11},
                                                                    {Color::Red, 12},
                                                                    {Color::Yellow, 13},
                                                                    {Color::Purple, 14},
                                                                    {Color::Pink, 15}}};

std::string clip_of(Color color, const char* suffix) { return std::string(enum_name(color)) + suffix; }

// Step 0 sits in the top three bits, so the shift falls from 15 to 0. With color0 67584, step 0 is
// 67584 >> 15 = 2, step 1 is 0 and step 2 is (67584 >> 9) & 7 = 132 & 7 = 4. The step has to be
// 0..5, since a larger one would make the shift negative.
int32_t digit_at(int32_t color0, int32_t step) {
  return (color0 >> (3 * (Accessor_ChipElementLavaLamp::NUM_STEPS - 1 - step))) & 7;
}

}  // namespace

// ---- "color0" ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementLavaLamp::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  c.value0 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementLavaLamp::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  // Cleared first, so a chip without "color0" or with a refused one is left at 0, which
  // sequence_of takes as "use the spawn colours".
  c.value0 = 0;
  const auto custom = chip.find("custom_data");
  if (custom == chip.end() || !custom->is_object() || !custom->contains("color0")) return std::nullopt;
  const Value& v = (*custom)["color0"];
  if (!v.is_number_integer()) return "a lava lamp's \"color0\" must be an integer, not " + v.dump();
  if (auto error = check_color0(v.get<int64_t>())) return error;
  c.value0 = v.get<int32_t>();
  return std::nullopt;
}

void Accessor_ChipElementLavaLamp::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                   Value& chip) {
  chip["custom_data"] = {{"color0", c.value0}};
}

ChipDefinition::Size Accessor_ChipElementLavaLamp::CustomDataSerializer::get_size(
    const ChipDefinition& def, const ChipDefinition::ChipCustomData&) {
  return {def.size, def.size};
}

std::optional<std::string> Accessor_ChipElementLavaLamp::check_color0(int64_t color0) {
  // The range test has to come before the loop, which narrows the value to 32 bits. A value of 0
  // passes both tests because all its digits are 0.
  if (color0 < 0 || color0 > COLOR0_MAX) {
    return "a lava lamp's \"color0\" must be 0.." + std::to_string(COLOR0_MAX) + ", not " + std::to_string(color0);
  }
  for (int32_t step = 0; step < NUM_STEPS; ++step) {
    const int32_t d = digit_at(static_cast<int32_t>(color0), step);
    if (d == 1) {
      return "a lava lamp's \"color0\" " + std::to_string(color0) + " has step " + std::to_string(step) +
             " 1; every step must be 0 (none) or a colour 2..7";
    }
  }
  return std::nullopt;
}

int32_t Accessor_ChipElementLavaLamp::color0_from_entries(const std::array<int32_t, NUM_STEPS>& entries) {
  int32_t value = 0;
  // Each entry adds one octal digit, stored one higher than the entry so that digit 1 never
  // appears. {1, 0, 3, 0, 0, 0} becomes the digits 2, 0, 4, 0, 0, 0, which is 67584. Nonzero
  // entries outside 1..6 are clamped: 9 packs as digit 7 and -2 as digit 2.
  for (int32_t e : entries) value = value * 8 + (e != 0 ? std::clamp(e, 1, 6) + 1 : 0);
  return value;
}

std::array<int32_t, Accessor_ChipElementLavaLamp::NUM_STEPS> Accessor_ChipElementLavaLamp::entries_from_color0(
    int32_t color0) {
  std::array<int32_t, NUM_STEPS> out{};
  for (int32_t step = 0; step < NUM_STEPS; ++step) {
    const int32_t d = digit_at(color0, step);
    out[static_cast<size_t>(step)] = d < 2 ? 0 : d - 1;
  }
  return out;
}

std::vector<Color> Accessor_ChipElementLavaLamp::sequence_of(int32_t color0, const Board::PuzzleLevelData& pld,
                                                             int32_t& count) {
  std::vector<Color> seq;
  count = 0;
  if (color0 != 0) {
    for (int32_t step = 0; step < NUM_STEPS; ++step) {
      const int32_t d = digit_at(color0, step);
      seq.push_back(d >= 2 ? static_cast<Color>(d) : Color::No_Color);
      // seq gets six slots here, but count stops after the last nonzero digit. For 67584 it is 3,
      // so the cycle is colour 2, empty, colour 4, and the trailing empty steps are never shown
      // while the gap in the middle is.
      if (d != 0) count = step + 1;
    }
    return seq;
  }
  // The level's spawn colours, last listed first.
  for (auto it = pld.spawn_weights.rbegin(); it != pld.spawn_weights.rend(); ++it) {
    // Zero-weight and non-basic chips are left out, so the list can end up empty with count 0;
    // cell_init handles that case.
    if (it->weight > 0 && Board::is_basic_chip(it->cid)) seq.push_back(static_cast<Color>(it->cid));
  }
  count = static_cast<int32_t>(seq.size());
  return seq;
}

// ---- the view ----

void Accessor_ChipElementLavaLamp::init() {
  Accessor_Chip::init();
  // One blob per colour inside the lamp: the colour clips show and hide them.
  const auto p = static_cast<float>(main_object().spv_ns.piece_wh);
  for (const auto& [color, layer] : COLOR_LAYERS) {
    const std::string name = "Blob_" + std::string(enum_name(color));
    // A blob from an earlier init is kept, so running init again adds no second one.
    if (game_object().find_child(name)) continue;
    engine::GameObject* blob = engine::GameObject::create(name, &transform());
    auto* sprite = blob->add_component<engine::SpriteRenderer>();
    sprite->sprite = "chips/" + std::string(enum_name(color));
    sprite->size = engine::Vec2{p * 0.46f, p * 0.46f};
    blob->transform().set_local_position({0, -p * 0.06f, 0});
    blob->set_active(false);
  }
}

void Accessor_ChipElementLavaLamp::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  for (const auto& [color, layer] : COLOR_LAYERS) {
    for (const char* suffix : {"_On", "_Off"}) {
      const std::string name = clip_of(color, suffix);
      if (anim.has(name)) anim.set_layer(name, layer);
    }
  }
  color_seq = sequence_of(cd.custom.value0, main_object().spv_ns.board.pld, color_count);
  // The level reader refuses lamps without a colour; a lamp placed some other way shows none.
  if (color_count == 0) {
    // One blank step keeps the sequence and its count in agreement and makes index 0 valid.
    color_seq.assign(1, Color::No_Color);
    color_count = 1;
  }
  // Forgetting the old colour before update_color makes it set the poses directly instead of
  // playing a change from whatever this view showed last.
  cur_color = Color::No_Color;
  color_index = 0;
  update_color();
}

bool Accessor_ChipElementLavaLamp::is_color_match(Board::Cell&, Board::ChipData&, Color color) {
  if (color_index < 0 || color_index >= static_cast<int32_t>(color_seq.size())) return false;
  const Color shown = color_seq[static_cast<size_t>(color_index)];
  // An empty step matches nothing, not even a query for No_Color.
  return shown != Color::No_Color && shown == color;
}

void Accessor_ChipElementLavaLamp::update_color() {
  const Color old = cur_color;
  cur_color = color_index < static_cast<int32_t>(color_seq.size()) ? color_seq[static_cast<size_t>(color_index)]
                                                                   : Color::No_Color;
  // A lamp that was showing a colour plays its change: the old colour's clip is rewound, so it
  // runs from its start even if it was left at its end.
  if (old != Color::No_Color) {
    const std::string off = clip_of(old, "_Off");
    if (ChipClips::State* s = anim.state(off)) s->set_time(0);
    anim.play(off);
    anim.play(clip_of(cur_color, "_On"));
    return;
  }
  // The first look after placing (or after an empty step): every colour off, the current one on.
  for (const auto& [color, layer] : COLOR_LAYERS) {
    const std::string off = clip_of(color, "_Off");
    if (anim.has(off)) anim.sample(off, 1);
  }
  if (cur_color != Color::No_Color) anim.sample(clip_of(cur_color, "_On"), 1);
}

void Accessor_ChipElementLavaLamp::play_idle(bool) {
  Main& m = main_object();
  Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  // The overlay test skips the idle only when the overlay has another view than this one and its
  // definition blocks animation below it.
  if (cell.ocd.cid > 0 && cell.ocd.acc != this) {
    const ChipDefinition* overlay = m.spv_ns.cdefs.find(cell.ocd.cid);
    if (overlay && overlay->prevents_underlay_anim) return;
  }
  if (!cdef || cdef->idle_animation_name.empty()) return;
  ChipClips::State* idle = anim.state(cdef->idle_animation_name);
  if (!idle) return;
  // Lamps placed together do not bubble in step.
  idle->set_enabled(false);
  idle->set_weight(1);
  idle->set_wrap_mode(engine::WrapMode::Loop);
  // The phase is drawn from rnd_puzzle, so each call that gets this far also advances that
  // generator for its other users.
  idle->set_normalized_time(m.rnd_puzzle.next_double());
  idle->set_enabled(true);
  anim.play_queued(cdef->idle_animation_name);
}

void Accessor_ChipElementLavaLamp::collected(int32_t cell_index, engine::GameObject* target,
                                             bool dont_play_collect_anim, int32_t target_index,
                                             bool dont_decrease_target) {
  maybe_play_sfx();
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, dont_decrease_target);
}

void Accessor_ChipElementLavaLamp::maybe_play_sfx() {
  // The throttle frame is static, so several lamps breaking together share one limit.
  if (sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_LavaLamp_Break, -1, 0.01f);
  }
}

Value Accessor_ChipElementLavaLamp::extra_state(const Board::ChipData&) const {
  return Value{{"color", std::string(enum_name(cur_color))}, {"step", color_index}};
}

void Accessor_ChipElementLavaLamp::on_post_stabilize() {
  auto& spv = main_object().spv_ns;
  // Without a move the flag stays clear, so a later call in the same turn can still do the step;
  // once set, it blocks repeats until on_turn_started clears it.
  if (post_stabilize_processing_done || !spv.move_made_in_turn) return;
  post_stabilize_processing_done = true;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index(i);
    // The lookup may hand back a cell whose own index is not i; skipping it keeps one lamp from
    // stepping more than once in a pass.
    if (!cell.is_enabled || cell.cd.cid != cid || Board::get_cell_index(cell) != i) continue;
    if (cell.ocd.cid > 0) {
      const ChipDefinition* overlay = spv.cdefs.find(cell.ocd.cid);
      if (overlay && overlay->prevents_underlay_state_change) continue;
    }
    auto* lamp = dynamic_cast<Accessor_ChipElementLavaLamp*>(cell.cd.acc.get());
    if (!lamp || lamp->color_count <= 0) continue;
    // Wraps at color_count, not at the size of color_seq: with a count of 3 the index runs 0, 1,
    // 2, 0. A lamp held back by its overlay above simply resumes from its old index later.
    lamp->color_index = (lamp->color_index + 1) % lamp->color_count;
    lamp->update_color();
  }
}

}  // namespace Tovu
