/*
 * Runs two blockers made of coloured pieces, where each hit counts toward the target and breaks a
 * piece. The colours live in the board's custom data, while the standing flags and colour children
 * live in the view's ColourPieceSet, so the two are combined on every query. `init` builds the
 * pieces once, `cell_init` stands them up, and `damaged_internal` lets the base lower the life
 * before a piece breaks. The charger also delays its departure through `leave`, which keeps a
 * processing task open until its blast is over. A static list shared by all chargers spaces those
 * blasts.
 */
#include "puzzle/elements/accessor_chip_element_candy_jars.h"

#include <algorithm>

#include "core/enum_names.h"
#include "core/weighted_probability_list.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

// Indexed by colour value minus 2, so 2 is "Blue" and 7 is "Yellow". The names are also the child
// object names that `build` looks up, so order and spelling must match the view's objects.
constexpr std::array<const char*, 6> COLOUR_NAMES = {"Blue", "Green", "Pink", "Purple", "Red", "Yellow"};
constexpr const char* RESET_CLIP = "JarReset";
constexpr const char* DESTROY_CLIP = "JarDestroy";

engine::GameObject* ensure_child(engine::GameObject& parent, const std::string& name) {
  // An existing child is reused, so a view that already has its pieces doesn't get a second set.
  engine::GameObject* child = parent.find_child(name);
  return child ? child : engine::GameObject::create(name, &parent.transform());
}

bool valid_colour(int32_t c) { return c >= 2 && c <= 7; }

std::string colour_name(int32_t c) {
  // A value outside 2..7 is shown as its number, which keeps the array lookup in range.
  return valid_colour(c) ? std::string(COLOUR_NAMES[static_cast<size_t>(c - 2)]) : std::to_string(c);
}

// Counts a broken piece toward the kind's target while it has amount left.
void count_piece(int16_t id) {
  Main& m = main_object();
  int32_t index = -1;
  auto& target = m.screen_puzzle_get_remaining_target_for_cid(id, index);
  // A kind that isn't a target leaves the index at -1. The amount test keeps further breaks from
  // counting once the target is met.
  if (index == -1 || target.amount == 0) return;
  m.screen_puzzle_decrease_target(target);
  m.screen_puzzle_ui_update_target(id, true);
}

}  // namespace

// ---- the pieces ----

template <size_t N>
void ColourPieceSet<N>::build(Accessor_Chip& view, const char* prefix) {
  // `init` runs again each time a pooled view is placed, and a set first root shows that the work
  // is done. The view copy constructors don't copy the set, so a clone starts with null roots and
  // binds its own children here.
  if (roots[0]) return;
  for (size_t i = 0; i < N; ++i) {
    engine::GameObject* root = ensure_child(view.game_object(), prefix + std::to_string(i));
    roots[i] = &root->transform();
    for (size_t c = 0; c < NUM_COLOURS; ++c) {
      engine::GameObject* child = ensure_child(*root, COLOUR_NAMES[c]);
      children[i][c] = child;
      ChipClips& player = clips[i][c];
      // Each colour child has its own player, bound to that child before clips are added, so one
      // piece can play its clip without moving the others.
      player.bind_object(child);
      for (const char* name : {RESET_CLIP, DESTROY_CLIP}) {
        if (const ChipClips::State* s = view.anim.find(name); s && !player.has(name)) player.add_clip(s->clip_ptr());
      }
    }
  }
}

template <size_t N>
void ColourPieceSet<N>::place(const std::array<int32_t, N>& colours) {
  // Undoes the last placement: all flags go up and all six children are hidden before one is
  // shown. Colour 6, for example, shows child 4, "Red". A piece with a colour outside 2..7 counts
  // as standing but shows nothing.
  for (size_t i = 0; i < N; ++i) {
    states[i] = true;
    for (size_t c = 0; c < NUM_COLOURS; ++c) {
      if (children[i][c]) children[i][c]->set_active(false);
    }
    if (!valid_colour(colours[i])) continue;
    const auto c = static_cast<size_t>(colours[i] - 2);
    if (children[i][c]) children[i][c]->set_active(true);
    clips[i][c].play(RESET_CLIP);
  }
}

template <size_t N>
bool ColourPieceSet<N>::has_standing(const std::array<int32_t, N>& colours, int32_t colour) const {
  // Broken pieces are skipped, so a colour stops matching once its last piece is gone.
  for (size_t i = 0; i < N; ++i) {
    if (states[i] && colours[i] == colour) return true;
  }
  return false;
}

template <size_t N>
int32_t ColourPieceSet<N>::break_piece(const std::array<int32_t, N>& colours, int16_t damager_cid,
                                       const char* log_prefix) {
  Main& m = main_object();
  int32_t piece = -1;
  int32_t child = -1;
  if (Board::is_basic_chip(damager_cid)) {
    const ChipDefinition* def = m.spv_ns.cdefs.find(damager_cid);
    const int32_t c = def ? static_cast<int32_t>(def->color) : 0;
    for (size_t i = 0; i < N; ++i) {
      // There is no early exit, so the highest standing index wins. With battery colours 2, 2, 3,
      // 3, 7, 7, 4, 4, a first hit of colour 3 breaks battery 3 and a second one breaks battery 2.
      if (states[i] && colours[i] == c) piece = static_cast<int32_t>(i);
    }
    if (piece >= 0) {
      child = c - 2;
    } else {
      piece = 0;
      child = 0;
    }
    if (log_prefix) {
      engine::Log::info(std::string(log_prefix) + "battery_index " + std::to_string(piece) + " chosen, color is " +
                        colour_name(colours[static_cast<size_t>(piece)]));
    }
  } else {
    WeightedProbabilityList<int32_t> standing;
    for (size_t i = 0; i < N; ++i) {
      // Equal weights give every standing piece the same chance. The draw comes from the shared
      // puzzle generator, so adding or removing a draw here shifts the results of everything that
      // draws from it later.
      if (states[i]) standing.add(static_cast<int32_t>(i), 100);
    }
    piece = standing.get_random_item(m.rnd_puzzle);
    // The random choice gives only the piece, so its colour is read from the child that `place`
    // left active.
    for (size_t c = 0; c < NUM_COLOURS; ++c) {
      engine::GameObject* o = children[static_cast<size_t>(piece)][c];
      if (o && o->active_self()) {
        child = static_cast<int32_t>(c);
        break;
      }
    }
    // No active child means there is nothing to animate. The piece keeps its standing flag in this
    // case.
    if (child < 0) return -1;
  }
  clips[static_cast<size_t>(piece)][static_cast<size_t>(child)].play(DESTROY_CLIP);
  // The flag alone marks the piece as broken. The child object isn't deactivated here, which lets
  // the destroy clip be seen.
  states[static_cast<size_t>(piece)] = false;
  return piece;
}

template <size_t N>
Value ColourPieceSet<N>::describe(const std::array<int32_t, N>& colours) const {
  Value out = Value::array();
  // Broken pieces stay in the list as null, so positions match piece indexes: a jar set that lost
  // its second piece may read "Blue", null, "Red", "Purple".
  for (size_t i = 0; i < N; ++i) out.push_back(states[i] ? Value(colour_name(colours[i])) : Value());
  return out;
}

// The member templates are defined in this source file, so other sources can link only against the
// sizes instantiated here. A kind with a new piece count needs its own line.
template struct ColourPieceSet<Accessor_ChipElementCandyJar::NUM_JARS>;
template struct ColourPieceSet<Accessor_ChipElementDiscoCharger::NUM_BATTERIES>;

// ---- custom data ----

ChipDefinition::IChipCustomDataSerializer& ColourPiecesSerializer::init(ChipDefinition::ChipCustomData& c) {
  c.value0 = defaults_[0];
  c.value1 = defaults_[1];
  c.value2 = defaults_[2];
  c.value3 = defaults_[3];
  return *this;
}

std::optional<std::string> ColourPiecesSerializer::deserialize(ChipDefinition::ChipCustomData& c, const Value& chip) {
  // Returns an error text on failure and nullopt on success. Values are stored as they are read,
  // so a bad "color2" leaves the first two already overwritten.
  const auto custom = chip.find("custom_data");
  if (custom == chip.end() || !custom->is_object()) {
    return std::string(kind_) + " needs \"custom_data\": {\"color0\" .. \"color3\": 2..7}";
  }
  std::array<int32_t*, 4> out = {&c.value0, &c.value1, &c.value2, &c.value3};
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string key = "color" + std::to_string(i);
    if (!custom->contains(key)) return std::string(kind_) + " needs \"custom_data\".\"" + key + "\"";
    // The number is clamped to 0..8 as 64 bits before it is narrowed. Otherwise 4294967298 would
    // wrap to 2 and pass as a colour; clamped, it becomes 8 and is refused.
    const Value& v = (*custom)[key];
    // Each colour picks one of six colour children.
    if (!v.is_number_integer() || !valid_colour(static_cast<int32_t>(std::clamp<int64_t>(v.get<int64_t>(), 0, 8)))) {
      return std::string(kind_) + "'s \"" + key + "\" must be a colour 2..7, not " + v.dump();
    }
    *out[i] = v.get<int32_t>();
  }
  return std::nullopt;
}

void ColourPiecesSerializer::serialize(const ChipDefinition::ChipCustomData& c, Value& chip) {
  // Replaces the whole "custom_data" object, so other keys stored under it are not kept.
  chip["custom_data"] = {{"color0", c.value0}, {"color1", c.value1}, {"color2", c.value2}, {"color3", c.value3}};
}

// ---- candy jar ----

std::array<int32_t, Accessor_ChipElementCandyJar::NUM_JARS> Accessor_ChipElementCandyJar::colours(
    const Board::ChipData& cd) {
  return {cd.custom.value0, cd.custom.value1, cd.custom.value2, cd.custom.value3};
}

void Accessor_ChipElementCandyJar::init() {
  // The base comes first because it stops the view's clips and restores its pose; `build` then
  // hands the piece clips on to the children.
  Accessor_Chip::init();
  jars.build(*this, "Jar");
}

void Accessor_ChipElementCandyJar::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  jars.place(colours(cd));
}

bool Accessor_ChipElementCandyJar::is_color_match(Board::Cell&, Board::ChipData& cd, ChipDefinition::Color color) {
  // Replaces the base test against the definition's colour: a jar set matches any colour it still
  // has standing.
  return jars.has_standing(colours(cd), static_cast<int32_t>(color));
}

void Accessor_ChipElementCandyJar::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                    int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  // The base call has already lowered the life, so a value below 1 means this hit was the last
  // one. That sound skips the frame throttle, which applies only to the ordinary jar sound.
  if (cd.life < 1) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_CandyJar_Wardrobe, -1, 0.01f);
  } else {
    maybe_play_sfx();
  }
  process_damage(cd, damager_cid);
}

void Accessor_ChipElementCandyJar::process_damage(Board::ChipData& cd, int16_t damager_cid) {
  // The definition can read null after a reload, so the kind's fixed id stands in for it.
  count_piece(cdef ? cdef->id : Board::collectible_candy_jar_id);
  jars.break_piece(colours(cd), damager_cid, nullptr);
}

void Accessor_ChipElementCandyJar::collected(int32_t cell_index, engine::GameObject* target,
                                             bool dont_play_collect_anim, int32_t target_index, bool) {
  // Every jar counted when it broke.
  Accessor_Chip::collected(cell_index, target, dont_play_collect_anim, target_index, true);
}

Value Accessor_ChipElementCandyJar::extra_state(const Board::ChipData& cd) const {
  return Value{{"pieces", jars.describe(colours(cd))}};
}

void Accessor_ChipElementCandyJar::maybe_play_sfx() {
  // The frame slot is static, so all candy jars on the board share one jar sound per frame.
  if (Accessor_Chip::sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_CandyJar_Jar, -1, 0.01f);
  }
}

// ---- disco charger ----

int32_t Accessor_ChipElementDiscoCharger::disco_charger_get_custom_value_for_index(const Board::ChipData& cd,
                                                                                   int32_t i) {
  // Four stored colours serve eight batteries in neighbouring pairs: batteries 4 and 5 both take
  // `value2`.
  switch (i) {
    case 0:
    case 1: return cd.custom.value0;
    case 2:
    case 3: return cd.custom.value1;
    case 4:
    case 5: return cd.custom.value2;
    case 6:
    case 7: return cd.custom.value3;
    default: return 0;
  }
}

std::array<int32_t, Accessor_ChipElementDiscoCharger::NUM_BATTERIES> Accessor_ChipElementDiscoCharger::colours(
    const Board::ChipData& cd) {
  std::array<int32_t, NUM_BATTERIES> out{};
  for (int32_t i = 0; i < NUM_BATTERIES; ++i) {
    out[static_cast<size_t>(i)] = disco_charger_get_custom_value_for_index(cd, i);
  }
  return out;
}

void Accessor_ChipElementDiscoCharger::init() {
  Accessor_Chip::init();
  batteries.build(*this, "Battery");
  // A reused view must not keep the task index of its last departure.
  pt_index = -1;
}

void Accessor_ChipElementDiscoCharger::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  batteries.place(colours(cd));
}

bool Accessor_ChipElementDiscoCharger::is_color_match(Board::Cell&, Board::ChipData& cd, ChipDefinition::Color color) {
  return batteries.has_standing(colours(cd), static_cast<int32_t>(color));
}

void Accessor_ChipElementDiscoCharger::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                        int32_t damager_uid, int32_t match_id) {
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
  process_damage(cd, damager_cid);
}

void Accessor_ChipElementDiscoCharger::process_damage(Board::ChipData& cd, int16_t damager_cid) {
  count_piece(cdef ? cdef->id : cid);
  batteries.break_piece(colours(cd), damager_cid, "[disco-charger] ");
}

Value Accessor_ChipElementDiscoCharger::extra_state(const Board::ChipData& cd) const {
  return Value{{"pieces", batteries.describe(colours(cd))}};
}

void Accessor_ChipElementDiscoCharger::destroyed(int32_t cell_index, bool dont_play_destroy_anim) {
  // The qualified base call matters: a plain `destroyed` would dispatch back to this override and
  // queue another departure. Capturing `this` relies on `leave` running the look only after its
  // Ref has confirmed that the view still exists.
  leave(cell_index,
        [this, cell_index, dont_play_destroy_anim] { Accessor_Chip::destroyed(cell_index, dont_play_destroy_anim); });
}

void Accessor_ChipElementDiscoCharger::collected(int32_t cell_index, engine::GameObject* target,
                                                 bool dont_play_collect_anim, int32_t target_index, bool) {
  // The flight starts only after the delay, and the target object may be gone by then, so it is
  // held through a Ref and not as a raw pointer.
  engine::Ref<engine::GameObject> target_ref(target);
  // Every battery counted when it broke.
  leave(cell_index, [this, cell_index, target_ref, dont_play_collect_anim, target_index] {
    Accessor_Chip::collected(cell_index, target_ref.get(), dont_play_collect_anim, target_index, true);
  });
}

void Accessor_ChipElementDiscoCharger::leave(int32_t cell_index, std::function<void()> look) {
  Main& m = main_object();
  // The task is taken right away, before the delay, so that the wait for this charger's turn is
  // covered as well as the blast.
  PuzzleTask& task = m.screen_puzzle_add_pt_element_processing();
  task.time = 0;
  task.cid = cdef ? cdef->id : cid;
  task.acc = this;
  task.cell_index = static_cast<int16_t>(cell_index);
  pt_index = task.index;
  const int32_t hold_index = task.index;
  // Index and generation together identify the task. If the slot was freed and used again in the
  // meantime, the generation differs and the newer task is left alone.
  const uint32_t hold_generation = task.generation;
  // The size is read before this charger is added at the end of the method, so the first one waits
  // 0 s, the second 0.5 s and the third 1 s. Adding it earlier would delay each by another 0.5 s.
  const float delay = explosion_delay * static_cast<float>(exploding_disco_chargers.size());
  engine::Ref<Accessor_ChipElementDiscoCharger> self(this);
  Main* mp = &m;
  // A board call: the level reset kills it, so no blast reaches the next board.
  m.screen_puzzle_delayed_call(delay, [mp, self, look, cell_index, hold_index, hold_generation] {
    auto free_hold = [mp, hold_index, hold_generation] {
      if (hold_index < 0) return;
      PuzzleTask& hold = mp->spv_ns.tasks_element_processing.actions[static_cast<size_t>(hold_index)];
      if (!hold.deleted && hold.generation == hold_generation) mp->screen_puzzle_remove_pt_element_processing(hold);
    };
    Accessor_ChipElementDiscoCharger* view = self.get();
    if (!view) {
      // With the view gone there is no look and no blast, but the task still has to be released or
      // it would stay open.
      free_hold();
      return;
    }
    // The look may return the view to its pool immediately. The blast can still follow, since it
    // needs only the board and the view's instance id.
    look();
    view->blast(cell_index);
    // The board stays marked busy for 0.5 s after the blast, and the same call that ends this also
    // releases the task.
    ++mp->spv_ns.board.num_busy;
    mp->screen_puzzle_delayed_call(0.5f, [mp, free_hold] {
      free_hold();
      auto& busy = mp->spv_ns.board.num_busy;
      // The floor of 0 covers a counter that was lowered or reset by something else during the
      // wait.
      busy = std::max(0, busy - 1);
    });
  });
  exploding_disco_chargers.push_back(cell_index);
}

void Accessor_ChipElementDiscoCharger::blast(int32_t) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  engine::Log::info("[disco-charger] blast! : " + std::to_string(engine::Engine::current().time().frame_count()));
  // Room for every cell of a full 11 by 11 board.
  std::array<Main::EventsPuzzleCollectData, Board::NUM_CELLS> records{};
  int32_t n = 0;
  const int32_t own_uid = uid();
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index(i);
    // A cell is skipped only when both its chip and its overlay are empty, so an overlay alone
    // still gets hit.
    if (!cell.is_enabled || (cell.cd.cid == 0 && cell.ocd.cid == 0)) continue;
    // Recorded before the hit, because the damage can change or remove the chip whose cid is
    // needed for the event.
    records[static_cast<size_t>(n)] = {cell.cd.cid, cell.x, cell.y};
    // All hits carry this charger's uid, so chips that refuse repeated damage from one source can
    // tell chargers apart. The final -1 marks a hit that belongs to no match.
    m.damage_chip(cell, cid, own_uid, false, false, false, true, true, -1);
    ++n;
  }
  // Only the first `n` records are filled, so the count must go along with the array.
  m.events_puzzle_collect_tween(Main::EventID::E2_Neon, records.data(), n);
}

}  // namespace Tovu
