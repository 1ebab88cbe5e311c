/*
 * Runs three board pieces that take in removed basic chips of their own color, count down and then
 * leave the board. Each kind keeps a static list sorted by priority, which on_added_to_board fills
 * and offer_removed_chip walks when a chip goes. amount_future falls when a chip is promised and
 * amount when it lands, and the board's busy count is held from the last promise to the last
 * landing. At zero a finishing task is queued, which process_destroyed later carries out. List
 * entries are copies, so current board state has to be read back through coordinates or an index.
 */
#include "puzzle/elements/accessor_chip_element_collectors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/enum_names.h"
#include "core/util_scene.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "shell/layout_components.h"

namespace Tovu {

namespace {

Main& main_object() { return *Main::instance; }

using Color = ChipDefinition::Color;
using PairEntry = std::pair<Board::Cell, Board::ChipData>;

// The active flag applies to a child created here; one that already exists keeps its own state.
engine::GameObject* ensure_child(engine::GameObject& parent, const std::string& name, bool active = true) {
  engine::GameObject* child = parent.find_child(name);
  if (!child) {
    child = engine::GameObject::create(name, &parent.transform());
    child->set_active(active);
  }
  return child;
}

std::string color_name(Color c) { return std::string(enum_name(c)); }
// Clip names are built from the enum's spelling, so Paint_ with Blue asks for Paint_Blue. Renaming
// a color value would silently miss its clips.
std::string clip_of(const char* prefix, Color c) { return prefix + color_name(c); }

// The order matters: the settings view stores position plus 2, so Blue at position 0 becomes 2 and
// Yellow at position 5 becomes 7.
constexpr std::array<Color, 6> COLORS = {Color::Blue,   Color::Green, Color::Pink,
                                         Color::Purple, Color::Red,   Color::Yellow};

// ---- the shared collection rules, over a kind's list ----

const Board::Cell& cell_of(const PairEntry& e) { return e.first; }
const Board::ChipData& cd_of(const PairEntry& e) { return e.second; }
// Gives null when the entry has no view or a view of another type, and the loops below pass over
// such entries.
Accessor_ChipCollector* collector_of(const PairEntry& e) {
  return dynamic_cast<Accessor_ChipCollector*>(e.second.acc.get());
}

using FloorEntry = Accessor_ChipElementDiscoFloor::DiscoFloorOnBoard;
const Board::Cell& cell_of(const FloorEntry& e) { return e.cell; }
const Board::ChipData& cd_of(const FloorEntry& e) { return e.cd; }
// A disco floor lies in the overlay slot, so its view comes from ocd and not from the chip slot as
// for the other two kinds.
Accessor_ChipCollector* collector_of(const FloorEntry& e) {
  return dynamic_cast<Accessor_ChipCollector*>(e.cell.ocd.acc.get());
}

// Appends and keeps the list sorted by priority; equals keep their order of placement.
template <class Entry, class Priority>
void register_entry(std::vector<Entry>& list, Entry entry, Priority priority) {
  // A lower priority value is offered chips first. Adding a second 0 to a list with priorities 0
  // and 5 puts it between them.
  list.push_back(std::move(entry));
  std::stable_sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) { return priority(a) < priority(b); });
}

// Gives a removed chip to the first entry of its color that still has room. True means that a
// collector has taken the chip over, along with its view, which is pooled here or after its
// flight.
template <class Entry>
bool offer_removed_chip(std::vector<Entry>& list, const Board::Cell& chip_cell, Accessor_Chip* acc,
                        const ChipDefinition& def, bool dont_collect, bool dont_play_collect_anim) {
  if (dont_collect || !Board::is_basic_chip(def.id)) return false;
  Main& m = main_object();
  for (Entry& entry : list) {
    Accessor_ChipCollector* collector = collector_of(entry);
    // Room is judged by amount_future and not by amount, since chips in flight have not landed
    // yet. With amount 3 and two chips on their way, amount_future is 1 and just one more is
    // accepted.
    if (!collector || collector->color != def.color || collector->amount_future < 1) continue;
    if (!collector->takes_chips_now(cell_of(entry))) continue;
    // The promise is booked before the flight starts, so several chips removed in the same step
    // cannot overfill one collector.
    --collector->amount_future;
    if (collector->amount_future == 0) {
      // The last promise holds the turn open until its chip has landed; release_turn_on_last takes
      // this count back.
      ++m.spv_ns.board.num_busy;
      collector->on_fully_promised(cell_of(entry));
    }
    Accessor_Chip* flying = acc;
    // The chip's own view cannot fly when its animation is unwanted or it has none. A pooled view
    // of the same definition then starts from the chip's cell instead.
    if (dont_play_collect_anim || !flying) {
      // The removal only drops its reference: the chip's own view goes home here.
      if (acc) m.screen_puzzle_return_chip_to_pool(acc);
      flying = m.screen_puzzle_get_chip_from_pool(def);
      if (flying)
        flying->transform().set_local_position(m.screen_puzzle_calculate_chip_pos(chip_cell.x, chip_cell.y, false));
    }
    // The callback runs after this loop has ended and the list may have been sorted again by then,
    // so the cell and its data are captured as copies.
    const Board::Cell entry_cell = cell_of(entry);
    const Board::ChipData entry_cd = cd_of(entry);
    engine::Ref<Accessor_ChipCollector> target(collector);
    if (!flying) {
      // No view to fly: the chip lands at once.
      collector->on_landing(entry_cell, entry_cd, nullptr);
      return true;
    }
    engine::Ref<Accessor_Chip> flown(flying);
    m.screen_puzzle_collect_animation(def.id, &flying->game_object(), collector->landing_point(),
                                      [target, flown, entry_cell, entry_cd] {
                                        Accessor_Chip* f = flown.get();
                                        if (Accessor_ChipCollector* c = target.get()) {
                                          c->on_landing(entry_cell, entry_cd, f);
                                        } else {
                                          // The collector's view may be gone when the flight ends;
                                          // the flown chip still has to go back to its pool.
                                          Accessor_ChipCollector::return_flying(f, true);
                                        }
                                      });
    return true;
  }
  return false;
}

template <class Entry>
int16_t valid_target(const std::vector<Entry>& list, int16_t chip_cid, int16_t kind_cid) {
  // A pure query that changes no count. Unlike offer_removed_chip it does not ask takes_chips_now,
  // so a collector under a blocking overlay still makes the color a valid target.
  if (!Board::is_basic_chip(chip_cid)) return 0;
  const ChipDefinition* def = main_object().spv_ns.cdefs.find(chip_cid);
  if (!def) return 0;
  for (const Entry& entry : list) {
    const Accessor_ChipCollector* c = collector_of(entry);
    if (c && c->color == def->color && c->amount_future >= 1) return kind_cid;
  }
  return 0;
}

// The anchor of a multi-cell chip for a task's cell index.
Board::Cell& anchor_at(int32_t cell_index) { return main_object().spv_ns.board.get_cell_at_index(cell_index); }

// The returned reference points into the task storage, so callers read the index from it at once
// and keep that number instead of the reference.
PuzzleTask& queue_finishing(Accessor_Chip* acc, int16_t kind_cid, int32_t cell_index, float progress) {
  PuzzleTask& task = main_object().screen_puzzle_add_pt_element_processing();
  task.cid = kind_cid;
  task.acc = acc;
  task.progressTime = progress;
  task.time = 0;
  task.cell_index = static_cast<int16_t>(cell_index);
  return task;
}

// Also used for the decimal fields. A missing field gives empty text, which both parsers below
// turn into 0.
std::string int_text(const ChipSettingsView& view, const char* path) {
  const auto it = view.text.find(path);
  return it == view.text.end() ? std::string() : it->second;
}

int32_t parse_int(const std::string& text) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    // The whole text has to be a number that fits 32 bits: "12" gives 12, while "12a" and
    // "3000000000" give 0. Text that stoll cannot read throws and ends up as 0 too.
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int32_t>(v);
  } catch (...) {
    return 0;
  }
}

float parse_float(const std::string& text) {
  try {
    size_t used = 0;
    const float v = std::stof(text, &used);
    // stof accepts words such as "inf" and "nan", so the finite test is needed to keep them out of
    // the custom data.
    return used == text.size() && std::isfinite(v) ? v : 0.0f;
  } catch (...) {
    return 0.0f;
  }
}

std::vector<std::string> color_entries() {
  std::vector<std::string> out;
  for (Color c : COLORS) out.push_back(color_name(c));
  return out;
}

void color_to_view(ChipSettingsView& view, int32_t color) {
  view.choice["Color/Value"] = color - 2;
  view.entries["Color/Value"] = color_entries();
}

int32_t color_from_view(const ChipSettingsView& view) {
  const auto it = view.choice.find("Color/Value");
  // The clamp comes before the shift, so a missing or stray choice still gives a color from 2 to
  // 7. Position 3 becomes 5, and position 9 is cut to 5 and becomes 7.
  return std::clamp(it == view.choice.end() ? 0 : it->second, 0, 5) + 2;
}

}  // namespace

// ---- custom data ----

const Value* CollectorCustomData::custom_of(const Value& chip) {
  const auto it = chip.find("custom_data");
  // A custom_data that is not an object counts as absent. The pointer leads into chip and must not
  // outlive it.
  return it == chip.end() || !it->is_object() ? nullptr : &*it;
}

// An empty result means success and a text is the error to show. out is left alone on an error and
// when an optional key is absent, so callers set the default before they call.
std::optional<std::string> CollectorCustomData::read_int(const Value& custom, const char* key, int64_t lo, int64_t hi,
                                                         const char* kind, int32_t& out, bool required) {
  if (!custom.contains(key)) {
    if (!required) return std::nullopt;
    return std::string(kind) + " needs \"custom_data\".\"" + key + "\"";
  }
  const Value& v = custom[key];
  // The type is tested first, so text or a fraction is refused before get is reached. The range is
  // compared in 64 bits, which refuses 2147483648 instead of letting it wrap in the narrower out.
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
    // With the largest int as upper bound the message leaves the end open and reads "0..".
    return std::string(kind) + "'s \"" + key + "\" must be " + std::to_string(lo) + ".." +
           (hi == INT32_MAX ? std::string() : std::to_string(hi)) + ", not " + v.dump();
  }
  out = v.get<int32_t>();
  return std::nullopt;
}

std::optional<std::string> CollectorCustomData::read_float(const Value& custom, const char* key, const char* kind,
                                                           float& out) {
  if (!custom.contains(key)) return std::string(kind) + " needs \"custom_data\".\"" + key + "\"";
  const Value& v = custom[key];
  // Whole numbers pass as well. The limit is checked on the double before it is narrowed: 1000000
  // is accepted and 1000001 is not.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e6) {
    return std::string(kind) + "'s \"" + key + "\" must be a finite number, not " + v.dump();
  }
  out = v.get<float>();
  return std::nullopt;
}

// ---- the shared collector view ----

engine::GameObject* Accessor_ChipCollector::landing_point() { return &game_object(); }

bool Accessor_ChipCollector::takes_chips_now(const Board::Cell& entry_cell) const {
  Main& m = main_object();
  // The list entry is a copy from the time of placement, so an overlay that came or went since
  // then shows only in the live cell.
  const Board::Cell& live = m.spv_ns.board.get_cell_at(entry_cell.x, entry_cell.y);
  if (live.ocd.cid == 0) return true;
  // An overlay id without a view refuses chips, while one with a view but no definition lets them
  // through.
  if (!live.ocd.acc) return false;
  const ChipDefinition* over = m.spv_ns.cdefs.find(live.ocd.cid);
  return !(over && over->prevents_underlay_state_change);
}

// By default nothing more happens at the last promise. The soda bottle uses this moment to queue a
// placeholder task.
void Accessor_ChipCollector::on_fully_promised(const Board::Cell&) {}

// Returns the chip and releases the turn but leaves amount as it is; the kinds below count down in
// their own versions.
void Accessor_ChipCollector::on_landing(const Board::Cell&, const Board::ChipData&, Accessor_Chip* flying) {
  return_flying(flying, true);
  release_turn_on_last();
}

Value Accessor_ChipCollector::extra_state(const Board::ChipData&) const {
  return Value{{"amount", amount}, {"amount_future", amount_future}, {"color", color_name(color)}};
}

// Sets the three counters level. From then on amount_future is at most amount, and amount at most
// amount_initial: a start of 10 with two chips in flight stands at 10, 10 and 8.
void Accessor_ChipCollector::set_counts(int32_t value) {
  amount_initial = amount = amount_future = value;
  show_amount();
}

void Accessor_ChipCollector::show_amount() {
  for (engine::TextLabel* label : txt_amounts) {
    if (label) label->set_text(std::to_string(amount));
  }
}

void Accessor_ChipCollector::return_flying(Accessor_Chip* flying, bool stop_clips) {
  if (!flying) return;
  // The layer is put back before pooling, so the next user of the view is not drawn on the layer
  // of the flight.
  Util::update_sorting_layers(flying->game_object(), "Above2.1", "Default");
  if (stop_clips) flying->anim.stop();
  main_object().screen_puzzle_return_chip_to_pool(flying);
}

bool Accessor_ChipCollector::release_turn_on_last() {
  // Has to be called before the countdown, because 1 means that the chip landing now is the last.
  // At 2 the turn stays held; after the countdown amount would be 0 and the count taken in
  // offer_removed_chip would stay.
  if (amount != 1) return false;
  auto& busy = main_object().spv_ns.board.num_busy;
  busy = std::max(0, busy - 1);
  return true;
}

void Accessor_ChipCollector::find_labels(engine::GameObject& parent, int32_t count) {
  // Views are pooled and used again, so the labels are looked up once for each view. The font
  // settings below apply only to labels made here.
  if (!txt_amounts.empty()) return;
  for (int32_t i = 0; i < count; ++i) {
    engine::GameObject* label_object = ensure_child(parent, "Amount" + std::to_string(i));
    auto* label = label_object->get_component<engine::TextLabel>();
    if (!label) {
      label = label_object->add_component<engine::TextLabel>();
      label->font_size = 40;
      label->bold = true;
    }
    txt_amounts.push_back(label);
  }
}

// ---- canvas ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementCanvas::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // A canvas keeps its amount in value0, its color in value1 and its priority in value2. cell_init
  // and on_added_to_board read the same slots, so a change here has to be made there too.
  c.value0 = 10;
  c.value1 = static_cast<int32_t>(Color::Blue);
  c.value2 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementCanvas::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  const Value* custom = CollectorCustomData::custom_of(chip);
  const char* kind = "a canvas";
  if (!custom) return std::string("a canvas needs \"custom_data\": {\"amount\": 0.., \"color\": 2..7}");
  if (auto e = CollectorCustomData::read_int(*custom, "amount", 0, INT32_MAX, kind, c.value0, true)) return e;
  if (auto e = CollectorCustomData::read_int(*custom, "color", 2, 7, kind, c.value1, true)) return e;
  // read_int leaves the slot alone when the optional key is missing, so without this reset an
  // earlier priority would survive.
  c.value2 = 0;
  return CollectorCustomData::read_int(*custom, "priority", 0, INT32_MAX, kind, c.value2, false);
}

void Accessor_ChipElementCanvas::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c, Value& chip) {
  Value custom = {{"amount", c.value0}, {"color", c.value1}};
  // A priority of 0 is left out of the file, and deserialize gives 0 for a missing key, so nothing
  // is lost on a round trip.
  if (c.value2 > 0) custom["priority"] = c.value2;
  chip["custom_data"] = std::move(custom);
}

void Accessor_ChipElementCanvas::CustomDataSerializer::to_view(const ChipDefinition::ChipCustomData& c,
                                                               ChipSettingsView& view) const {
  view.text["Amount/Value"] = std::to_string(c.value0);
  color_to_view(view, c.value1);
  view.text["Priority/Value"] = std::to_string(c.value2);
}

void Accessor_ChipElementCanvas::CustomDataSerializer::from_view(ChipDefinition::ChipCustomData& c,
                                                                 const ChipSettingsView& view) const {
  // Text that does not parse becomes 0 without an error, unlike deserialize, which reports what is
  // wrong.
  c.value0 = parse_int(int_text(view, "Amount/Value"));
  c.value1 = color_from_view(view);
  c.value2 = parse_int(int_text(view, "Priority/Value"));
}

void Accessor_ChipElementCanvas::init() {
  Accessor_Chip::init();
  // The target transform doubles as the mark that the children were set up, so a second init on
  // the same view adds nothing.
  if (!tr_chip_target) {
    tr_chip_target = &ensure_child(game_object(), "ChipTarget")->transform();
    go_collect = ensure_child(game_object(), "Collect");
    find_labels(*ensure_child(game_object(), "Labels"), 1);
  }
}

void Accessor_ChipElementCanvas::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // The clamp makes sure that the cast gives one of the six colors, on which the clip names below
  // depend.
  color = static_cast<Color>(std::clamp(cd.custom.value1, 2, 7));
  if (go_collect) {
    // collected sends this object flying to the target, so a reused view has to bring it back to
    // its place and size.
    go_collect->transform().set_local_position({0, 0, 0});
    go_collect->transform().set_local_scale({1, 1, 1});
  }
  anim.sample(clip_of("Reset_", color), 0);
  for (Color c : COLORS) {
    anim.set_layer(clip_of("Paint_", c), 1);
    anim.set_layer(clip_of("Start_", c), 2);
  }
  anim.set_layer("Paint_Reveal", 3);
  set_counts(cd.custom.value0);
}

void Accessor_ChipElementCanvas::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                  int32_t damager_uid, int32_t match_id) {
  // It leaves through its finishing task; a hit before would pre-empt it.
  if (amount > 0) return;
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
}

engine::GameObject* Accessor_ChipElementCanvas::landing_point() {
  return tr_chip_target ? &tr_chip_target->game_object() : &game_object();
}

void Accessor_ChipElementCanvas::on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd,
                                            Accessor_Chip* flying) {
  return_flying(flying, true);
  // This has to precede chip_collected, which lowers amount and would hide that this was the last
  // chip.
  release_turn_on_last();
  // The reveal waits for the first event in the paint clip. Without the clip or an event in it,
  // the wait is 0.
  float delay = 0;
  if (const ChipClips::State* paint = anim.find(clip_of("Paint_", color))) {
    const auto& events = paint->clip_ptr()->events();
    if (!events.empty()) delay = events.front().time;
  }
  chip_collected(entry_cell, entry_cd, this, delay);
}

void Accessor_ChipElementCanvas::chip_collected(const Board::Cell& cell, const Board::ChipData& cd,
                                                Accessor_ChipElementCanvas* canvas, float delay) {
  if (!canvas) return;
  canvas->anim.play(clip_of("Paint_", canvas->color));
  if (sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Canvas_Splash, -1, 0.01f);
  }
  canvas->dec_and_update_amount(cell, cd, delay);
}

void Accessor_ChipElementCanvas::dec_and_update_amount(const Board::Cell& cell, const Board::ChipData&, float delay) {
  // A landing on an already finished canvas changes nothing and cannot queue a second finishing
  // task.
  if (amount == 0) return;
  --amount;
  show_amount();
  // True for the first landing alone: a canvas of 10 gets here with amount 9.
  if (amount == amount_initial - 1) anim.sample(clip_of("Start_", color), 0);
  engine::Ref<Accessor_ChipElementCanvas> self(this);
  // Unscaled, as the paint clip's own timing; tagged with the board so a reset drops it.
  engine::tweens::delayed_call(
      delay,
      [self] {
        Accessor_ChipElementCanvas* view = self.get();
        // The view may have been pooled or set up anew during the delay, and a start amount of 0
        // would divide by zero below.
        if (!view || view->amount_initial <= 0) return;
        // The share is worked out when the call fires, not when the chip landed. With 7 of 10 left
        // it samples at 0.3, and two landings within one delay both show the newer count.
        view->anim.sample("Paint_Reveal", static_cast<float>(view->amount_initial - view->amount) /
                                              static_cast<float>(view->amount_initial));
      },
      true)
      ->set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
  // The task is queued at once and does not wait for the delayed reveal.
  if (amount == 0) queue_finishing(this, cid, Board::get_cell_index(cell), -1);
}

void Accessor_ChipElementCanvas::process_destroyed(PuzzleTask& task) {
  Main& m = main_object();
  // The index is copied first, since the task's slot may be reused once it has been removed.
  const int32_t cell_index = task.cell_index;
  m.screen_puzzle_remove_pt_element_processing(task);
  Board::Cell& cell = anchor_at(cell_index);
  m.screen_puzzle_remove_chip(cell, cell.cd, false, false, false);
}

void Accessor_ChipElementCanvas::collected(int32_t cell_index, engine::GameObject* target, bool, int32_t, bool) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  anim.play("Destroy");
  // The footprint of the definition stays busy while "Destroy" plays.
  const int32_t side = cdef ? std::max<int32_t>(1, cdef->size) : 2;
  const Board::Int2 size{side, side};
  board.set_cd_busy(cell_index, true, false);
  m.screen_puzzle_big_cid_post_update_unchecked(cell_index, true, size);
  // Held through the clip and the flight and taken back in land, so every way out of the delayed
  // call has to run land.
  ++board.num_busy_for_level_complete;
  engine::Ref<Accessor_ChipElementCanvas> self(this);
  engine::Ref<engine::GameObject> target_ref(target);
  Main* mp = &m;
  m.screen_puzzle_delayed_call(anim.length("Destroy"), [mp, self, target_ref, cell_index, size] {
    auto& b = mp->spv_ns.board;
    b.set_cd_busy(cell_index, false, false);
    mp->screen_puzzle_big_cid_post_update_unchecked(cell_index, false, size);
    mp->main_sound_play_sfx(SoundID::Puzzle_Element_Canvas_Collect, -1, 0.01f);
    // The closing step, run either after the flight or directly. It lowers the target, pools the
    // view if it still exists and releases the level's count, in which the view plays no part.
    auto land = [mp, self] {
      // The definition's own id is preferred, so the target matches the piece that was placed; the
      // kind's id stands in when the view or its definition is gone.
      const int16_t id = self.get() && self.get()->cdef ? self.get()->cdef->id : cid;
      int32_t index = -1;
      auto& remaining = mp->screen_puzzle_get_remaining_target_for_cid(id, index);
      if (index >= 0) mp->screen_puzzle_decrease_target(remaining);
      mp->screen_puzzle_ui_update_target(id, true);
      if (Accessor_ChipElementCanvas* view = self.get()) {
        view->anim.stop();
        mp->screen_puzzle_return_chip_to_pool_of(cid, view);
      }
      auto& level_complete = mp->spv_ns.board.num_busy_for_level_complete;
      level_complete = std::max(0, level_complete - 1);
    };
    Accessor_ChipElementCanvas* view = self.get();
    // With the view or either end of the flight missing there is nothing to animate, but the
    // target and the busy count still have to be settled.
    if (!view || !view->go_collect || !target_ref.get()) {
      land();
      return;
    }
    mp->screen_puzzle_collect_animation(cid, view->go_collect, target_ref.get(), land);
  });
}

void Accessor_ChipElementCanvas::on_added_to_board(Board::Cell cell, Board::ChipData cd) {
  // value2 is the canvas priority. The other two kinds sort by value3.
  register_entry(canvases_on_board, PairEntry{cell, cd}, [](const PairEntry& e) { return e.second.custom.value2; });
}

bool Accessor_ChipElementCanvas::on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc,
                                                       const ChipDefinition& def, bool dont_collect,
                                                       bool dont_play_collect_anim) {
  return offer_removed_chip(canvases_on_board, chip_cell, acc, def, dont_collect, dont_play_collect_anim);
}

int16_t Accessor_ChipElementCanvas::is_a_valid_target(int16_t chip_cid) {
  return valid_target(canvases_on_board, chip_cid, cid);
}

// ---- soda bottle ----

namespace {

// Indexed by the stored direction from 0 to 3, in the same order as the entries that to_view
// offers. Reordering one list without the other would turn bottles the wrong way.
constexpr std::array<const char*, 4> DIRECTION_RESETS = {"Reset_UpToDown", "Reset_DownToUp", "Reset_LeftToRight",
                                                         "Reset_RightToLeft"};

void free_task_slot(int32_t index, const Accessor_Chip* owner) {
  if (index < 0) return;
  Main& m = main_object();
  auto& actions = m.spv_ns.tasks_element_processing.actions;
  if (static_cast<size_t>(index) >= actions.size()) return;
  PuzzleTask& task = actions[static_cast<size_t>(index)];
  // A freed slot can since have been given to another element, so the task is removed only if it
  // still belongs to this owner.
  if (!task.deleted && task.acc.get() == owner) m.screen_puzzle_remove_pt_element_processing(task);
}

}  // namespace

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementSodaBottle::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // The slots differ from those of the canvas: value0 is the amount, value1 the color, value2 the
  // direction and value3 the priority.
  c.value0 = 10;
  c.value1 = static_cast<int32_t>(Color::Blue);
  c.value2 = 0;
  c.value3 = 0;
  return *this;
}

std::optional<std::string> Accessor_ChipElementSodaBottle::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  const Value* custom = CollectorCustomData::custom_of(chip);
  const char* kind = "a soda bottle";
  if (!custom) {
    return std::string("a soda bottle needs \"custom_data\": {\"amount\": 0.., \"color\": 2..7, \"direction\": 0..3}");
  }
  if (auto e = CollectorCustomData::read_int(*custom, "amount", 0, INT32_MAX, kind, c.value0, true)) return e;
  if (auto e = CollectorCustomData::read_int(*custom, "color", 2, 7, kind, c.value1, true)) return e;
  if (auto e = CollectorCustomData::read_int(*custom, "direction", 0, 3, kind, c.value2, true)) return e;
  c.value3 = 0;
  return CollectorCustomData::read_int(*custom, "priority", 0, INT32_MAX, kind, c.value3, false);
}

void Accessor_ChipElementSodaBottle::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                     Value& chip) {
  Value custom = {{"amount", c.value0}, {"color", c.value1}, {"direction", c.value2}};
  if (c.value3 > 0) custom["priority"] = c.value3;
  chip["custom_data"] = std::move(custom);
}

void Accessor_ChipElementSodaBottle::CustomDataSerializer::to_view(const ChipDefinition::ChipCustomData& c,
                                                                   ChipSettingsView& view) const {
  view.text["Amount/Value"] = std::to_string(c.value0);
  color_to_view(view, c.value1);
  view.choice["Direction/Value"] = c.value2;
  view.entries["Direction/Value"] = {"UpToDown", "DownToUp", "LeftToRight", "RightToLeft"};
  view.text["Priority/Value"] = std::to_string(c.value3);
}

void Accessor_ChipElementSodaBottle::CustomDataSerializer::from_view(ChipDefinition::ChipCustomData& c,
                                                                     const ChipSettingsView& view) const {
  c.value0 = parse_int(int_text(view, "Amount/Value"));
  c.value1 = color_from_view(view);
  const auto it = view.choice.find("Direction/Value");
  // A missing choice becomes 0, UpToDown, and a stray one is cut to the range, because the value
  // later selects a reset clip.
  c.value2 = std::clamp(it == view.choice.end() ? 0 : it->second, 0, 3);
  c.value3 = parse_int(int_text(view, "Priority/Value"));
}

void Accessor_ChipElementSodaBottle::init() {
  Accessor_Chip::init();
  if (markers.empty()) {
    engine::GameObject* body = ensure_child(game_object(), "Body");
    ensure_child(*body, "Liquid");
    engine::GameObject* spray = ensure_child(game_object(), "Spray");
    for (int32_t i = 0; i < NUM_MARKERS; ++i) {
      markers.push_back(&ensure_child(*spray, "Marker" + std::to_string(i))->transform());
    }
    for (int32_t i = 0; i < NUM_COLLECT_MARKERS; ++i) {
      collect_markers.push_back(ensure_child(*body, "CollectMarker" + std::to_string(i)));
    }
    find_labels(*ensure_child(game_object(), "Labels"), 1);
  }
}

void Accessor_ChipElementSodaBottle::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  Accessor_Chip::cell_init(cell, cd);
  // -1 stands for no task held, which free_task_slot ignores. Together with activated false and
  // spray_ended true it makes the bottle ready for process_destroyed.
  dummy_pt_index = -1;
  pt_index = -1;
  damaged_coords.clear();
  activated = false;
  spray_ended = true;
  direction_ = cd.custom.value2;
  // The drawn part spans the bottle's two cells.
  if (engine::GameObject* look = game_object().find_child("Look")) {
    if (auto* sprite = look->get_component<engine::SpriteRenderer>()) {
      const auto p = static_cast<float>(main_object().spv_ns.piece_wh);
      const bool wide = direction_ == 2 || direction_ == 3;
      const float w = wide ? 2.0f : 1.0f;
      const float h = wide ? 1.0f : 2.0f;
      // The sprite covers 92 percent of two cells and is centred between them. With pieces of 100
      // an upright bottle is 92 by 184 and shifted by 50 down; a lying one is 184 by 92 and
      // shifted by 50 to the right.
      sprite->size = engine::Vec2{p * w * 0.92f, p * h * 0.92f};
      look->transform().set_local_position({p * (w - 1) * 0.5f, -p * (h - 1) * 0.5f, 0});
    }
  }
  for (engine::Transform* marker : markers) marker->set_local_position({0, 0, 0});
  if (direction_ >= 0 && direction_ < 4) anim.sample(DIRECTION_RESETS[static_cast<size_t>(direction_)], 0);
  anim.set_layer("Fill", 10);
  anim.set_layer("Progress", 11);
  // A tween left over from the view's last use would go on driving the Progress clip of the new
  // bottle.
  if (progress_tween) {
    progress_tween->kill(false);
    progress_tween.reset();
  }
  color = static_cast<Color>(std::clamp(cd.custom.value1, 2, 7));
  anim.sample(clip_of("Reset_Color_", color), 0);
  anim.sample("Progress", 0);
  for (auto* material : game_object().get_components_in_children<Utility::Renderer_SetMaterial_WithColor>(true)) {
    material->set(color_name(color));
  }
  set_counts(cd.custom.value0);
}

void Accessor_ChipElementSodaBottle::damaged_internal(Board::Cell& cell, Board::ChipData& cd, int16_t damager_cid,
                                                      int32_t damager_uid, int32_t match_id) {
  // While chips are still wanted a hit has no effect, so the bottle cannot be broken before it is
  // full.
  if (amount > 0) return;
  Accessor_Chip::damaged_internal(cell, cd, damager_cid, damager_uid, match_id);
}

Value Accessor_ChipElementSodaBottle::extra_state(const Board::ChipData& cd) const {
  Value out = Accessor_ChipCollector::extra_state(cd);
  out["direction"] = direction_;
  return out;
}

engine::GameObject* Accessor_ChipElementSodaBottle::landing_point() {
  // Searches from the last marker back, so the highest numbered one that is active wins. The
  // bottle itself is the fallback.
  for (auto it = collect_markers.rbegin(); it != collect_markers.rend(); ++it) {
    if (*it && (*it)->active_in_hierarchy()) return *it;
  }
  return &game_object();
}

void Accessor_ChipElementSodaBottle::on_fully_promised(const Board::Cell& entry_cell) {
  Main& m = main_object();
  // This task is a placeholder that exists while the last chips fly and the fill runs.
  // process_destroyed knows it by dummy_pt_index and passes over it, and end_spray frees it.
  PuzzleTask& task = queue_finishing(this, cid, Board::get_cell_index(entry_cell), 0);
  dummy_pt_index = task.index;
  engine::Log::info("num busy increased " + std::to_string(amount_future + 1) + " => " + std::to_string(amount_future) +
                    " nb: " + std::to_string(m.spv_ns.board.num_busy));
}

void Accessor_ChipElementSodaBottle::on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd,
                                                Accessor_Chip* flying) {
  return_flying(flying, false);
  // As with the canvas, the turn is released before amount falls.
  if (release_turn_on_last()) {
    engine::Log::info("num busy decreased " + std::to_string(amount_future) +
                      " nb: " + std::to_string(main_object().spv_ns.board.num_busy));
  }
  // The delay passed here becomes the length of the fill tween; for the canvas it is a wait before
  // the reveal.
  chip_collected(entry_cell, entry_cd, this, anim.length("Progress"));
}

void Accessor_ChipElementSodaBottle::chip_collected(const Board::Cell& cell, const Board::ChipData& cd,
                                                    Accessor_ChipElementSodaBottle* bottle, float delay) {
  if (!bottle) return;
  bottle->dec_and_update_amount(cell, cd, delay);
  // The last chip makes no fill sound, because the sounds in process_destroyed follow. The amount
  // is tested first, so that chip does not touch the throttle either.
  if (bottle->amount >= 1 && sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_SodaBottle_Fill, -1, 0.01f);
  }
}

void Accessor_ChipElementSodaBottle::dec_and_update_amount(const Board::Cell& cell, const Board::ChipData&,
                                                           float delay) {
  if (amount == 0) return;
  --amount;
  show_amount();
  anim.play("Fill");
  const float initial = static_cast<float>(std::max(1, amount_initial));
  const float f = static_cast<float>(amount_initial - amount) / initial;
  if (progress_tween) {
    if (progress_tween->is_active() && !progress_tween->is_complete()) {
      // A running tween is sent on to the new share instead of being joined by a second one. For a
      // bottle of 10 on its way to 0.2, the third chip moves the end to 0.3 and a single
      // completion follows.
      progress_tween->change_end_value(f, true);
      return;
    }
    progress_tween->kill(false);
    progress_tween.reset();
  }
  engine::Ref<Accessor_ChipElementSodaBottle> self(this);
  const int32_t cell_index = Board::get_cell_index(cell);
  // The share before this landing, from which the fill starts: with 7 of 10 left it runs from 0.2
  // to 0.3.
  float shown = static_cast<float>(amount_initial - amount - 1) / initial;
  auto tween = engine::tweens::to(
      [self, shown] {
        Accessor_ChipElementSodaBottle* view = self.get();
        return view ? view->progress_shown : shown;
      },
      [self](float t) {
        if (Accessor_ChipElementSodaBottle* view = self.get()) {
          view->progress_shown = t;
          view->anim.sample("Progress", t);
        }
      },
      f, delay);
  tween->from(shown);
  tween->set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
  tween->on_complete([self, cell_index] {
    Accessor_ChipElementSodaBottle* view = self.get();
    if (!view) return;
    view->progress_tween.reset();
    // The count is read when the fill ends, so chips that landed in the meantime are included.
    // Only an empty count queues the real finishing task, whose index is kept for end_spray.
    if (view->amount == 0) view->pt_index = queue_finishing(view, cid, cell_index, 0).index;
  });
  progress_tween = tween;
}

void Accessor_ChipElementSodaBottle::process_destroyed(PuzzleTask& task) {
  // Three cases are passed over: a spray already running, the placeholder task and a spray whose
  // end is still due. The task itself stays queued until end_spray frees it.
  if (activated || task.index == dummy_pt_index || !spray_ended) return;
  Main& m = main_object();
  activated = true;
  spray_ended = false;
  // Kept in the object because update goes on using it on later calls, long after this one has
  // returned.
  spray_cell_index_ = task.cell_index;
  pt_index = task.index;
  damaged_coords.clear();
  engine::Ref<Accessor_ChipElementSodaBottle> self(this);
  if (anim.has("Destroy")) {
    // The view stops its spray in its pool: the clip's end ends a spray still running.
    play_and_return_after("Destroy", [self] {
      if (Accessor_ChipElementSodaBottle* view = self.get()) view->end_spray();
    });
  } else {
    return_to_pool();
  }
  m.main_sound_play_sfx(SoundID::Puzzle_Element_SodaBottle_Capacity, -1, 0.01f);
  m.main_sound_play_sfx(SoundID::Puzzle_Element_SodaBottle_Pop, -1, 0.01f);
  Board::Cell& cell = anchor_at(spray_cell_index_);
  cell.cd.life = 0;
  // The view is taken out of the cell before the removal, since it is still playing its clip and
  // goes back to its pool by its own route.
  cell.cd.acc = nullptr;
  m.screen_puzzle_remove_chip(cell, cell.cd, false, false, false);
  // The emptied footprint is marked busy until end_spray clears it. The removal has to come first,
  // because this flag is set on what it leaves behind.
  m.spv_ns.board.set_cd_busy(cell.cd, true, false);
  m.screen_puzzle_big_cid_post_update(cell, true);
  // Without a clip no callback will come, so the spray ends here. This has to follow the busy
  // marking, which end_spray undoes.
  if (!anim.has("Destroy")) end_spray();
}

void Accessor_ChipElementSodaBottle::update() {
  if (activated) spray_step();
}

// Walks from the bottle's cell to the current position of each active marker and hits the occupied
// cells on the way. It runs on each update while the spray is active, so the reach follows the
// markers as the clip moves them.
void Accessor_ChipElementSodaBottle::spray_step() {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  engine::GameObject* holder = m.spv_ns.go_chips_holder.get();
  if (!holder) return;
  const int32_t c0 = spray_cell_index_;
  // A quarter of a cell in world units, so that a straight walk samples a cell several times.
  // Pieces of 100 at a scale of 0.5 give steps of 12.5.
  const float step_len = static_cast<float>(m.spv_ns.piece_wh / 4) * std::fabs(holder->transform().lossy_scale().x);
  for (engine::Transform* marker : markers) {
    if (!activated) return;
    if (!marker || !marker->game_object().active_in_hierarchy()) continue;
    const engine::Vec3 target = marker->position();
    engine::Vec3 p = holder->transform().transform_point(
        m.screen_puzzle_calculate_chip_pos(c0 % Board::MAX_SIZE, c0 / Board::MAX_SIZE, false));
    // With equal depth the distance below is measured in the board's plane alone, and the walk can
    // reach the marker exactly.
    p.z = target.z;
    const Board::Int2 c2 = m.calculate_cell_coord_from_world_pos(target);
    for (int32_t guard = 0; guard < 4096; ++guard) {
      const Board::Int2 c = m.calculate_cell_coord_from_world_pos(p);
      // The first point beyond the board's edge ends the whole spray, including the markers not
      // yet walked.
      if (c.x < board.min.x || c.x > board.max.x || c.y < board.min.y || c.y > board.max.y) {
        end_spray();
        return;
      }
      const Board::Cell& cell = board.get_cell_at_safe(c.x, c.y);
      if (cell.is_enabled && (cell.cd.cid != 0 || cell.ocd.cid != 0) &&
          std::find(damaged_coords.begin(), damaged_coords.end(), c2) == damaged_coords.end()) {
        damaged_coords.push_back(c);
        soda_bottle_routine(cell);
        // The hit runs other game code, so the flag is read again and the walk stops if the spray
        // has ended meanwhile.
        if (!activated) return;
      }
      const engine::Vec3 d = target - p;
      const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (dist == 0) break;
      // The last step lands exactly on the marker, which makes the next distance 0 and ends the
      // loop after that cell was checked. A distance of 10 with steps of 4 goes 4, 8, 10. A step
      // of 0 jumps straight there instead of standing still.
      p = dist <= step_len || step_len <= 0 ? target : p + d * (step_len / dist);
    }
  }
}

void Accessor_ChipElementSodaBottle::end_spray() {
  // Both the board's edge and the end of the clip lead here, so the second call has to do nothing,
  // or it would clear a busy flag that someone else has set since.
  if (spray_ended) return;
  spray_ended = true;
  activated = false;
  Main& m = main_object();
  m.spv_ns.board.set_cd_busy(spray_cell_index_, false, false);
  m.screen_puzzle_big_cid_post_update(anchor_at(spray_cell_index_), false);
  // Both the real task and the placeholder go now; the indices are then reset so that no later
  // call can reach slots given to others.
  free_task_slot(pt_index, this);
  free_task_slot(dummy_pt_index, this);
  pt_index = -1;
  dummy_pt_index = -1;
}

void Accessor_ChipElementSodaBottle::soda_bottle_routine(const Board::Cell& self_cell) {
  Main& m = main_object();
  auto& spv = m.spv_ns;
  // The cell is fetched again for writing, because the caller passes it as const.
  Board::Cell& cell = spv.board.get_cell_at(self_cell.x, self_cell.y);
  if (!cell.is_enabled || cell.cd.is_busy) return;
  const ChipDefinition* dc = cell.cd.cid > 0 ? spv.cdefs.find(cell.cd.cid) : nullptr;
  const ChipDefinition* dov = cell.ocd.cid > 0 ? spv.cdefs.find(cell.ocd.cid) : nullptr;
  if (!dc && !dov) return;
  // Taken from the definition before the oyster swap below and not read again afterwards.
  const int32_t life = dc ? dc->life : 0;
  if (cell.cd.cid == Board::collectible_oyster_off_id) {
    // The old view is pooled and the slot cleared before the id changes, so the new view is
    // prepared for an empty slot.
    if (cell.cd.acc) m.screen_puzzle_return_chip_to_pool_of(Board::collectible_oyster_off_id, cell.cd.acc.get());
    cell.cd.acc = nullptr;
    cell.cd.cid = Board::collectible_oyster_on_id;
    m.screen_puzzle_prepare_chip_for_cell(Board::get_cell_index(cell));
    dc = spv.cdefs.find(Board::collectible_oyster_on_id);
  }
  // Leaves cells where neither layer has a life to lose. A missing definition counts the same as a
  // life of 0.
  if ((life == 0 || !dc) && (!dov || dov->life == 0)) return;
  // A single life left means that one hit is enough for an overlay of several layers.
  if (cell.ocd.cid != 0) cell.ocd.life = 1;
  if (life > 0) {
    const int16_t id = cell.cd.cid;
    Accessor_Chip* view = cell.cd.acc.get();
    // Most chips are cut to their last life so that one hit finishes them. Jam jars and statues
    // also need their view's flag set, the candy machine is put at 2, and candy jars keep their
    // life.
    if (id == Board::collectible_jam_jar_id) {
      if (auto* jar = dynamic_cast<Accessor_ChipElementJamBase*>(view)) jar->destroy_completely = true;
    } else if (id == Board::collectible_candy_machine_id) {
      cell.cd.life = 2;
    } else if (std::find(Board::collectible_statue_ids.begin(), Board::collectible_statue_ids.end(), id) !=
               Board::collectible_statue_ids.end()) {
      cell.cd.life = 1;
      if (auto* statue = dynamic_cast<Accessor_ChipElementStatue*>(view)) statue->destroy_completely = true;
    } else if (id == Board::collectible_candy_jar_id) {
      // The jar's own rule: every hit breaks one jar.
    } else {
      cell.cd.life = 1;
    }
  }
  const int32_t own = uid();
  // With both layers filled, damage_chip is called twice, here and below. An overlay over an empty
  // cell is removed directly instead.
  if (cell.ocd.cid != 0) {
    if (cell.cd.cid != 0) {
      m.damage_chip(cell, cid, own, false, false, false, false, false, -1);
    } else {
      m.screen_puzzle_remove_chip(cell, cell.ocd, false, false, false);
    }
  }
  m.damage_chip(cell, cid, own, false, false, false, false, false, -1);
}

void Accessor_ChipElementSodaBottle::on_added_to_board(Board::Cell cell, Board::ChipData cd) {
  register_entry(soda_bottles_on_board, PairEntry{cell, cd}, [](const PairEntry& e) { return e.second.custom.value3; });
}

bool Accessor_ChipElementSodaBottle::on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc,
                                                           const ChipDefinition& def, bool dont_collect,
                                                           bool dont_play_collect_anim) {
  return offer_removed_chip(soda_bottles_on_board, chip_cell, acc, def, dont_collect, dont_play_collect_anim);
}

int16_t Accessor_ChipElementSodaBottle::is_a_valid_target(int16_t chip_cid) {
  return valid_target(soda_bottles_on_board, chip_cid, cid);
}

// ---- disco floor ----

ChipDefinition::IChipCustomDataSerializer& Accessor_ChipElementDiscoFloor::CustomDataSerializer::init(
    ChipDefinition::ChipCustomData& c) {
  // All slots go back to the struct's own defaults. A floor keeps its group in value0, amount in
  // value1, color in value2, priority in value3 and the counter's offsets in value4 and value5.
  c = ChipDefinition::ChipCustomData{};
  return *this;
}

std::optional<std::string> Accessor_ChipElementDiscoFloor::CustomDataSerializer::deserialize(
    ChipDefinition::ChipCustomData& c, const Value& chip) {
  const Value* custom = CollectorCustomData::custom_of(chip);
  const char* kind = "a disco floor";
  if (!custom) {
    return std::string(
        "a disco floor needs \"custom_data\": {\"group_id\": 0.., \"amount\": 0.., \"color\": 2..7, \"offset_x\", "
        "\"offset_y\"}");
  }
  if (auto e = CollectorCustomData::read_int(*custom, "group_id", 0, INT32_MAX, kind, c.value0, true)) return e;
  if (auto e = CollectorCustomData::read_int(*custom, "amount", 0, INT32_MAX, kind, c.value1, true)) return e;
  if (auto e = CollectorCustomData::read_int(*custom, "color", 2, 7, kind, c.value2, true)) return e;
  c.value3 = 0;
  if (auto e = CollectorCustomData::read_int(*custom, "priority", 0, INT32_MAX, kind, c.value3, false)) return e;
  if (auto e = CollectorCustomData::read_float(*custom, "offset_x", kind, c.value4)) return e;
  return CollectorCustomData::read_float(*custom, "offset_y", kind, c.value5);
}

void Accessor_ChipElementDiscoFloor::CustomDataSerializer::serialize(const ChipDefinition::ChipCustomData& c,
                                                                     Value& chip) {
  Value custom = {{"group_id", c.value0}, {"amount", c.value1}, {"color", c.value2}};
  if (c.value3 > 0) custom["priority"] = c.value3;
  custom["offset_x"] = static_cast<double>(c.value4);
  custom["offset_y"] = static_cast<double>(c.value5);
  chip["custom_data"] = std::move(custom);
}

void Accessor_ChipElementDiscoFloor::CustomDataSerializer::to_view(const ChipDefinition::ChipCustomData& c,
                                                                   ChipSettingsView& view) const {
  auto f1 = [](float v) {
    char buffer[32];
    // One decimal is shown, so an offset of 1.26 becomes 1.3 and keeps that value if the settings
    // are read back with from_view.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    return std::string(buffer);
  };
  view.text["GroupID/Value"] = std::to_string(c.value0);
  view.text["Amount/Value"] = std::to_string(c.value1);
  color_to_view(view, c.value2);
  view.text["Priority/Value"] = std::to_string(c.value3);
  view.text["OffsetX/Value"] = f1(c.value4);
  view.text["OffsetY/Value"] = f1(c.value5);
}

void Accessor_ChipElementDiscoFloor::CustomDataSerializer::from_view(ChipDefinition::ChipCustomData& c,
                                                                     const ChipSettingsView& view) const {
  c.value0 = parse_int(int_text(view, "GroupID/Value"));
  c.value1 = parse_int(int_text(view, "Amount/Value"));
  c.value2 = color_from_view(view);
  c.value3 = parse_int(int_text(view, "Priority/Value"));
  c.value4 = parse_float(int_text(view, "OffsetX/Value"));
  c.value5 = parse_float(int_text(view, "OffsetY/Value"));
}

void Accessor_ChipElementDiscoFloor::init() {
  Accessor_Chip::init();
  if (!tr_chip_target) {
    bg = &ensure_child(game_object(), "BG")->transform();
    ensure_child(game_object(), "Floor");
    engine::GameObject* counter = ensure_child(game_object(), "Counter", false);
    tr_chip_target = &counter->transform();
    // The counter gets a player of its own with the counter clips copied from the tile's, so both
    // can play at the same time. It is created inactive because only a group's controller shows
    // it.
    counter_anim.bind_object(counter);
    for (Color c : COLORS) {
      if (const ChipClips::State* s = anim.find(clip_of("Counter_Reset_", c))) counter_anim.add_clip(s->clip_ptr());
    }
    for (const char* name : {"Counter_Action", "Counter_Destroy"}) {
      if (const ChipClips::State* s = anim.find(name)) counter_anim.add_clip(s->clip_ptr());
    }
    find_labels(*counter, 1);
  }
}

void Accessor_ChipElementDiscoFloor::cell_init(Board::Cell& cell, Board::ChipData& cd) {
  color = static_cast<Color>(std::clamp(cd.custom.value2, 2, 7));
  draw_chip(cell);
  Accessor_Chip::cell_init(cell, cd);
  anim.sample(clip_of("Reset_", color), 0);
  // Held until the group breaks; the flag only, the turn does not wait for it.
  main_object().spv_ns.board.set_cd_busy(cell.cd, true, true);
  is_controller = false;
  // Each tile starts with nothing to collect. on_added_to_board then gives the real amount to one
  // tile of the group.
  amount_initial = amount = amount_future = 0;
  if (tr_chip_target) {
    tr_chip_target->set_local_position({0, 0, 0});
    tr_chip_target->game_object().set_active(false);
  }
}

void Accessor_ChipElementDiscoFloor::draw_chip(const Board::Cell& self_cell) {
  if (!cdef || !bg) return;
  // Pieces from an earlier draw are handed back first, so drawing again does not stack them.
  CornerTiles::take_back(*cdef, *bg, pieces);
  const int16_t own = cdef->id;
  const int32_t group = self_cell.ocd.custom.value0;
  CornerTiles::draw(
      main_object().spv_ns.board, self_cell,
      [own, group](const Board::Cell& c) { return c.ocd.cid == own && c.ocd.custom.value0 == group; }, *cdef,
      transform(), *bg, pieces);
}

void Accessor_ChipElementDiscoFloor::play_overlay_init(Accessor_Chip* covered) {
  // Covered chips without the clip are left as they are, so a kind opts in by having one.
  if (!covered || !covered->anim.has("DiscoFloor_Init")) return;
  covered->anim.set_layer("DiscoFloor_Init", 12);
  covered->anim.play("DiscoFloor_Init");
}

void Accessor_ChipElementDiscoFloor::play_overlay_finit(Accessor_Chip* covered) {
  if (!covered || !covered->anim.has("DiscoFloor_FInit")) return;
  covered->anim.set_layer("DiscoFloor_FInit", 12);
  covered->anim.play("DiscoFloor_FInit");
  // The chip returns to its idle clip, since the closing clip is no resting state.
  covered->play_idle(true);
}

void Accessor_ChipElementDiscoFloor::play_idle(bool) {
  Main& m = main_object();
  // The tile finds its cell by its own uid and stays still when no overlay view is there.
  const Board::Cell& cell = m.spv_ns.board.find_chip_by_uid(uid());
  if (!cell.ocd.acc) return;
  const std::string idle = cdef ? cdef->idle_animation_name : std::string();
  const std::string random = clip_of("Tile_", color) + "_Random";
  for (ChipClips* player : {&anim, &counter_anim}) {
    if (!player->bound()) continue;
    if (!idle.empty() && player->has(idle)) {
      player->play_queued(idle);
    } else if (ChipClips::State* s = player->state(random)) {
      s->set_enabled(false);
      s->set_weight(1);
      s->set_wrap_mode(engine::WrapMode::Loop);
      // A random phase keeps the tiles from moving in step. The draw comes from rnd_puzzle, which
      // also picks where chocolate grows, so adding or dropping a call here shifts the later draws
      // of the puzzle.
      s->set_normalized_time(m.rnd_puzzle.next_double());
      s->set_enabled(true);
    }
  }
}

Value Accessor_ChipElementDiscoFloor::extra_state(const Board::ChipData& cd) const {
  Value out = {{"group", cd.custom.value0}};
  // Only the controller has counts that mean anything; the other tiles report just their group.
  if (is_controller) out.update(Accessor_ChipCollector::extra_state(cd));
  return out;
}

engine::GameObject* Accessor_ChipElementDiscoFloor::landing_point() {
  return tr_chip_target ? &tr_chip_target->game_object() : &game_object();
}

void Accessor_ChipElementDiscoFloor::on_landing(const Board::Cell& entry_cell, const Board::ChipData& entry_cd,
                                                Accessor_Chip* flying) {
  counter_anim.play("Counter_Action");
  engine::Ref<Accessor_ChipElementDiscoFloor> self(this);
  engine::tweens::delayed_call(
      counter_anim.length("Counter_Action"),
      [self] {
        if (Accessor_ChipElementDiscoFloor* view = self.get()) view->play_idle(false);
      },
      true)
      ->set_id(MainScreenPuzzleBoard::BOARD_TWEEN_ID);
  return_flying(flying, true);
  // Again before the countdown in chip_collected, while 1 still marks the last chip.
  release_turn_on_last();
  chip_collected(entry_cell, entry_cd, this, 0);
}

void Accessor_ChipElementDiscoFloor::chip_collected(const Board::Cell& cell, const Board::ChipData& cd,
                                                    Accessor_ChipElementDiscoFloor* floor, float delay) {
  if (!floor) return;
  if (sound_throttle_allows(last_sfx_play_frame)) {
    main_object().main_sound_play_sfx(SoundID::Puzzle_Element_Disco_Floor_Collect, -1, 0.01f);
  }
  floor->dec_and_update_amount(cell, cd, delay);
}

void Accessor_ChipElementDiscoFloor::dec_and_update_amount(const Board::Cell& cell, const Board::ChipData& cd, float) {
  if (amount == 0) return;
  --amount;
  for (const FloorEntry& entry : disco_floors_on_board) {
    if (entry.cd.custom.value0 != cd.custom.value0) continue;
    if (auto* c = dynamic_cast<Accessor_ChipElementDiscoFloor*>(collector_of(entry))) {
      for (engine::TextLabel* label : c->txt_amounts) {
        if (label) label->set_text(std::to_string(amount));
      }
    }
  }
  // The task carries the controller's cell, from which process_destroyed learns the group to
  // break.
  if (amount == 0) queue_finishing(this, cid, Board::get_cell_index(cell), -1);
}

void Accessor_ChipElementDiscoFloor::process_destroyed(PuzzleTask& task) {
  Main& m = main_object();
  auto& board = m.spv_ns.board;
  const int32_t controller_index = task.cell_index;
  m.screen_puzzle_remove_pt_element_processing(task);
  const Board::Cell& controller_cell = board.get_cell_at_index_ocd(controller_index);
  // The group is copied before the loop, which destroys the controller's overlay along with the
  // others.
  const int32_t group = controller_cell.ocd.custom.value0;
  if (auto* controller = dynamic_cast<Accessor_ChipElementDiscoFloor*>(controller_cell.ocd.acc.get())) {
    controller->counter_anim.play("Counter_Destroy");
  }
  m.main_sound_play_sfx(SoundID::Puzzle_Element_Disco_Floor_Break, -1, 0.01f);
  // The whole board is searched, so tiles of one group break together even when they do not touch.
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = board.get_cell_at_index_ocd(i);
    if (!cell.is_enabled || cell.ocd.cid != cid || cell.ocd.custom.value0 != group) continue;
    // The clip starts while the cell still has its view, before destroy_overlay takes the overlay
    // away.
    if (cell.ocd.acc) cell.ocd.acc->anim.play("Destroy");
    m.destroy_overlay(cell, cid, 0);
    // Undoes the flag set in cell_init, with the same last argument, so the turn's busy count
    // stays out of it here as well.
    board.set_cd_busy(cell.cd, false, true);
  }
  m.screen_puzzle_process_cell_groups();
}

void Accessor_ChipElementDiscoFloor::on_added_to_board(Board::Cell cell, Board::ChipData cd) {
  for (const FloorEntry& entry : disco_floors_on_board) {
    // The first tile placed speaks for its group, so the amount, priority and offsets of later
    // tiles with the same group id are not used.
    if (entry.cd.custom.value0 == cd.custom.value0) return;
  }
  auto* view = dynamic_cast<Accessor_ChipElementDiscoFloor*>(cd.acc.get());
  Main& m = main_object();
  engine::Transform* counter = view ? view->tr_chip_target : nullptr;
  if (view) {
    view->is_controller = true;
    if (counter) counter->game_object().set_active(true);
    if (Board::Cell& live = m.spv_ns.board.get_cell_at_no_link(cell.x, cell.y); live.ocd.acc) {
      live.ocd.acc->play_idle(false);
    }
    view->set_counts(cd.custom.value1);
    view->counter_anim.sample(clip_of("Counter_Reset_", view->color), 0);
    if (counter) {
      // The offsets count from the corner of the board, while positions count from cell centres,
      // hence the half cell. An offset of 2 gives 1.5, and 0 or anything below gives -0.5.
      const engine::Vec3 p = m.screen_puzzle_calculate_pos_on_board(std::max(cd.custom.value4 - 0.5f, -0.5f),
                                                                    std::max(cd.custom.value5 - 0.5f, -0.5f), true);
      // The counter is placed in the board's own space, wherever its tile lies.
      engine::GameObject* holder = m.spv_ns.go_chips_holder.get();
      counter->set_position(holder ? holder->transform().transform_point({p.x, p.y, 0}) : engine::Vec3{p.x, p.y, 0});
    }
  }
  // The entry is added even without a view, so the group counts as taken and no later tile becomes
  // a second controller.
  register_entry(disco_floors_on_board, FloorEntry{cell, cd, Board::get_cell_index(cell), counter},
                 [](const FloorEntry& e) { return e.cd.custom.value3; });
}

bool Accessor_ChipElementDiscoFloor::on_chip_being_removed(Board::Cell chip_cell, Accessor_Chip* acc,
                                                           const ChipDefinition& def, bool dont_collect,
                                                           bool dont_play_collect_anim) {
  return offer_removed_chip(disco_floors_on_board, chip_cell, acc, def, dont_collect, dont_play_collect_anim);
}

int16_t Accessor_ChipElementDiscoFloor::is_a_valid_target(int16_t chip_cid) {
  return valid_target(disco_floors_on_board, chip_cid, cid);
}

}  // namespace Tovu
