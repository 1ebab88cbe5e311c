// The stage-ladder kinds 1, 2, 3 and 9: what a level counts for each, the neon
// colour of kind 2, and the board's collect flight ("+N" over the counted cells).

#include <set>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "events/accessor_event_puzzle_tween.h"
#include "game/main.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using Color = ChipDefinition::Color;

constexpr int32_t KIND1 = 1;
constexpr int32_t KIND2 = 2;
constexpr int32_t KIND3 = 3;
constexpr int32_t KIND4 = 4;
constexpr int32_t KIND9 = 9;
// Position of the rocket in both powerup counter arrays that kind 9 adds up.
constexpr int32_t ROCKET_INDEX = 0;
constexpr int32_t TWEEN_POOL_SIZE = 8;
// Fixed z for the flight; only x and y come from the counted cells.
constexpr float TWEEN_DEPTH = 100;

// Colours are numbered from Blue, so Blue gives 0 and the colour two places after it gives 2. A
// colour declared before Blue gives a negative number, so check the result before using it as an
// index.
int32_t color_index(Color c) { return static_cast<int32_t>(c) - static_cast<int32_t>(Color::Blue); }

// A negative id, an id past the end of the set and an empty slot all come back as No_Color, so
// callers need only that one test.
Color chip_color(const ChipDefinitionSet& cdefs, int16_t cid) {
  if (cid < 0 || static_cast<size_t>(cid) >= cdefs.cdefs.size() || !cdefs.cdefs[cid]) return Color::No_Color;
  return cdefs.cdefs[cid]->color;
}

}  // namespace

// Fills the hook tables that are looked up by kind number. The kind 2 data hook hands out a
// default record as JSON; the sync code stores it in a new participation, and
// events_event2_custom_data turns it into the typed record on first use.
void MainEvents::events_register_ladder_hooks() {
  Json::OpenRecordTypes::add<Event2_CustomData>();
  ev_ns.progress_hooks[KIND1] = [this](const EPD& p, const EventData& d) { return events_event1_get_progress(p, d); };
  ev_ns.progress_hooks[KIND2] = [this](const EPD& p, const EventData& d) { return events_event2_get_progress(p, d); };
  ev_ns.progress_hooks[KIND3] = [this](const EPD& p, const EventData& d) { return events_event3_get_progress(p, d); };
  ev_ns.progress_hooks[KIND9] = [this](const EPD& p, const EventData& d) { return events_event9_get_progress(p, d); };
  ev_ns.custom_data_hooks[KIND2] = [] { return Json::to_json(Event2_CustomData{}); };
}

// Adds up the uses of every combo in the level's counters. Neither the participation nor the
// definition affects the result.
int32_t MainEvents::events_event1_get_progress(const EPD&, const EventData&) {
  int32_t sum = 0;
  for (int32_t n : main().av_ns.ppa.num_powerupcombo_used) sum += n;
  return sum;
}

// Reads one entry of the per-colour counters, which are indexed from Blue. Without a neon colour,
// or with one the table has no entry for, the level counts 0.
int32_t MainEvents::events_event2_get_progress(const EPD&, const EventData&) {
  const Color neon = main().spv_ns.neon_event_cur_level_color;
  const int32_t i = color_index(neon);
  const auto& col = main().av_ns.ppa.num_chip_col;
  if (neon == Color::No_Color || i < 0 || i >= static_cast<int32_t>(col.size())) return 0;
  return col[static_cast<size_t>(i)];
}

// Counts the level itself: the result is 1 whatever was done on the board.
int32_t MainEvents::events_event3_get_progress(const EPD&, const EventData&) { return 1; }

// Rockets made in play and rockets made from remaining moves are counted separately, so both are
// needed: 3 and 2 give 5.
int32_t MainEvents::events_event9_get_progress(const EPD&, const EventData&) {
  const auto& ppa = main().av_ns.ppa;
  return ppa.num_powerup_gen[ROCKET_INDEX] + ppa.num_powerup_gen_by_remaining_moves[ROCKET_INDEX];
}

// Difficulty times two while double rewards are active, otherwise the plain difficulty: difficulty
// 2 gives 4 or 2.
int32_t MainEvents::events_level_reward_factor() {
  const auto& spv = main().spv_ns;
  return MainPopupLevelBanner::popup_level_get_difficulty(spv.board) * (spv.is_double_rewards_active ? 2 : 1);
}

// Reports nothing when the level had no neon colour. Otherwise the amount is the raw count times
// the reward factor: 12 chips at difficulty 2 with double rewards give 48.
std::optional<Value> MainEvents::events_event2_get_custom_analytic_data_for_level_complete(const EPD& epd,
                                                                                           const EventData& ed) {
  const Color neon = main().spv_ns.neon_event_cur_level_color;
  if (neon == Color::No_Color) return std::nullopt;
  Value out = Value::object();
  out["color"] = color_index(neon);
  out["amount"] = events_event2_get_progress(epd, ed) * events_level_reward_factor();
  return out;
}

// Unlike kind 2, this always returns a record, with amount 0 if no rocket was made.
std::optional<Value> MainEvents::events_event9_get_custom_analytic_data_for_level_complete(const EPD& epd,
                                                                                           const EventData& ed) {
  Value out = Value::object();
  out["amount"] = events_event9_get_progress(epd, ed) * events_level_reward_factor();
  return out;
}

std::optional<Value> MainEvents::events_get_custom_analytic_data_for_level_complete(const EPD& epd,
                                                                                    const EventData& ed) {
  if (epd.event_type_id == KIND2) return events_event2_get_custom_analytic_data_for_level_complete(epd, ed);
  if (epd.event_type_id == KIND9) return events_event9_get_custom_analytic_data_for_level_complete(epd, ed);
  return std::nullopt;
}

// ---- the neon colour ----

Event2_CustomData& MainEvents::events_event2_custom_data(EPD& epd) {
  // The reference points into the participation, so callers edit the stored record directly. It
  // must not be kept after custom_data is replaced or the participation is moved or removed.
  if (auto* record = epd.custom_data.as<Event2_CustomData>()) return *record;
  Event2_CustomData fresh;
  const Value& j = epd.custom_data.json();
  if (j.is_object()) {
    try {
      Json::from_json(j, fresh);
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[events] the neon event's custom data cannot be read, starting anew: ") +
                         e.what());
      // The failed read may already have filled some fields, so the record is reset rather than
      // kept half read.
      fresh = Event2_CustomData{};
    }
  }
  // Storing the typed record lets the next call return at the first line, and the reference
  // returned below refers to this stored copy, not to the local one.
  epd.custom_data = Json::OpenValue::of(fresh);
  return *epd.custom_data.as<Event2_CustomData>();
}

// Works in two passes. The first draws at random among basic chips with a spawn weight of exactly
// 100; the second, used only if there are none, takes the heaviest basic chip. Both leave out the
// previous colour, and No_Color comes back when nothing else is left.
Color MainEvents::events_event2_choose_neon_color(const Board& board, const ChipDefinitionSet& cdefs, Color prev,
                                                  Random& rnd) {
  std::vector<Color> candidates;
  for (const auto& w : board.pld.spawn_weights) {
    if (w.weight != 100 || !Board::is_basic_chip(w.cid)) continue;
    const Color c = chip_color(cdefs, w.cid);
    // A colour that appears in two qualifying entries is added twice and so is twice as likely. A
    // previous colour of No_Color excludes nothing.
    if (c != Color::No_Color && c != prev) candidates.push_back(c);
  }
  if (!candidates.empty()) {
    const auto n = static_cast<int32_t>(candidates.size());
    // The random generator advances only on this path; the fallback below draws nothing. With 3
    // candidates, a draw of 7 picks index 1.
    return candidates[static_cast<size_t>(rnd.next() % n)];
  }
  Color best = Color::No_Color;
  int32_t best_weight = INT32_MIN;
  for (const auto& w : board.pld.spawn_weights) {
    if (!Board::is_basic_chip(w.cid)) continue;
    const Color c = chip_color(cdefs, w.cid);
    // Equal weights keep the earlier entry: of 40, 60 and 60 the first 60 wins.
    if (c == Color::No_Color || c == prev || w.weight <= best_weight) continue;
    best = c;
    best_weight = w.weight;
  }
  return best;
}

void MainEvents::events_event2_on_construct_board() {
  Main& m = main();
  auto& spv = m.spv_ns;
  // Cleared before the early returns, so a level built without an active event keeps no colour
  // from the level before.
  spv.neon_event_cur_level_color = Color::No_Color;
  EPD* epd = events_get_event_participation_data_if_state_is(KIND2, static_cast<int32_t>(State::Active));
  if (!epd || !ev_ns.events_visualdefs.find(KIND2)) return;
  Event2_CustomData& cd = events_event2_custom_data(*epd);
  // The choice is kept with the participation, so rebuilding the board before a win shows the same
  // colour. Only a record without a current colour draws a new one.
  if (cd.cur_level_neon_chip_color == Color::No_Color) {
    cd.cur_level_neon_chip_color =
        events_event2_choose_neon_color(spv.board, spv.cdefs, cd.prev_level_neon_chip_color, m.rnd_puzzle);
    if (cd.cur_level_neon_chip_color == Color::No_Color) {
      engine::Log::warning("[events] the level has no basic colour for the neon event other than the last one");
    }
    m.ds.save(true);
  }
  spv.neon_event_cur_level_color = cd.cur_level_neon_chip_color;
}

void MainEvents::events_event2_on_level_won() {
  EPD* epd = events_get_event_participation_data_if_state_is(KIND2, static_cast<int32_t>(State::Active));
  if (!epd) return;
  Event2_CustomData& cd = events_event2_custom_data(*epd);
  // The won colour becomes the one the next choice avoids, and clearing the current one makes the
  // next board choose again. The order matters: cleared first, the colour would be lost.
  cd.prev_level_neon_chip_color = cd.cur_level_neon_chip_color;
  cd.cur_level_neon_chip_color = Color::No_Color;
}

// ---- the collect flight ----

engine::GameObject* MainEvents::events_instantiate(const std::string& name, engine::GameObject* parent) {
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine || name.empty()) return nullptr;
  Main& m = main();
  engine::HandlerLookup handlers;
  // Handler names in the template are resolved through the game's call registry, both to check
  // that they exist and to run them.
  handlers.is_known = [&m](std::string_view n) { return m.call_registry().contains(n); };
  handlers.invoke = [&m](std::string_view n) { m.call_registry().call(m, n, nullptr); };
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* object = templates.instantiate(name, parent ? &parent->transform() : nullptr, handlers);
  if (!object) {
    static std::set<std::string, std::less<>> logged;
    // The set remembers names already reported, so a missing template is logged once and not on
    // every collect.
    if (logged.insert(name).second) engine::Log::warning("[events] no template " + name);
    return nullptr;
  }
  // Drops the template root's own offset and scale, so the object sits at its parent's origin.
  object->transform().set_local_position({0, 0, 0});
  object->transform().set_local_scale({1, 1, 1});
  return object;
}

void MainEvents::events_puzzle_collect_tween(EventID event_id, const EventsPuzzleCollectData* list, int32_t count) {
  // The observer is told before the engine check, so it also hears of collects when no engine is
  // running.
  if (ev_ns.collect_observer && list && count > 0) {
    ev_ns.collect_observer(event_id, std::vector<EventsPuzzleCollectData>(list, list + count));
  }
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine || count <= 0 || !list) return;
  auto& coroutines = main().spv_ns.coroutines;
  // Handles of finished flights are removed before a new one is added, so the list doesn't grow
  // with each collect.
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  // The flight runs over many frames, so it gets its own copy of the cells; the caller's array
  // need only last for this call.
  coroutines.push_back(engine->scheduler().start(
      events_puzzle_collect_tween_co(event_id, std::vector<EventsPuzzleCollectData>(list, list + count)), &main(),
      "events_puzzle_collect_tween_co"));
}

engine::Task MainEvents::events_puzzle_collect_tween_co(EventID event_id, std::vector<EventsPuzzleCollectData> cells) {
  Main& m = main();
  auto& spv = m.spv_ns;
  const auto k = static_cast<int32_t>(event_id);
  const bool loop = events_is_event_active(KIND4);
  // No flight for a level the player is already past: with the track at 12, level 10 shows
  // nothing, while level 12 does. The endless loop compares its own track and level index. Kind 9
  // and levels started from the editor skip this test.
  if (k != KIND9 && !spv.from_editor && m.ds.data) {
    const auto& progress = m.ds.data->level_progress;
    const size_t track = loop ? 2 : 0;
    const int32_t track_index = progress.size() > track ? progress[track].index : 0;
    const int32_t level = loop ? spv.board.pld.endless_loop_level_index : spv.board.pld.level_index;
    if (track_index > level) co_return;
  }
  if (!events_get_event_participation_data_if_active(k)) co_return;
  const auto* visual = ev_ns.events_visualdefs.find(k);
  if (!visual || visual->go_puzzle_tween.empty()) co_return;

  int32_t count = 0;
  engine::Vec3 sum{0, 0, 0};
  for (const auto& c : cells) {
    // Kind 2 counts only basic chips in the neon colour; the other kinds count every cell passed
    // in.
    if (k == KIND2 && (!Board::is_basic_chip(c.cid) || chip_color(spv.cdefs, c.cid) != spv.neon_event_cur_level_color ||
                       spv.neon_event_cur_level_color == Color::No_Color)) {
      continue;
    }
    ++count;
    const engine::Vec3 p = m.screen_puzzle_calculate_chip_pos(c.x, c.y, false);
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
  }
  if (count == 0) co_return;
  const int32_t multiplier = MainPopupLevelBanner::popup_level_get_difficulty(spv.board);
  // Kind 9 shows the multiplier alone, however many cells were passed. With 5 cells at difficulty
  // 2 it shows "+2", where another kind shows "+10".
  const int32_t amount = k == KIND9 ? multiplier : count * multiplier;
  const std::string text = "+" + std::to_string(amount);
  // Recorded before the template is looked up, so the entry is there even if nothing can be drawn.
  ev_ns.collect_shown.push_back({k, text, count});

  const std::string& name = visual->go_puzzle_tween;
  auto pool_it = spv.custom_template_pools.find(name);
  // Each template name gets one pool, built on first use. Its source object stays under an
  // inactive holder, so it is not displayed itself.
  if (pool_it == spv.custom_template_pools.end()) {
    if (!ev_ns.tween_template_holder) {
      auto* holder = engine::GameObject::create("EventTweenTemplates", nullptr);
      holder->set_active(false);
      ev_ns.tween_template_holder = holder;
    }
    engine::GameObject* object = events_instantiate(name, ev_ns.tween_template_holder.get());
    // No pool is stored on failure, so the next collect tries the template again.
    if (!object) co_return;
    ev_ns.tween_templates[name] = object;
    pool_it = spv.custom_template_pools
                  .emplace(name, std::make_unique<ObjectPool<engine::Transform>>(*object, TWEEN_POOL_SIZE, false))
                  .first;
  }
  ObjectPool<engine::Transform>* pool = pool_it->second.get();
  engine::Transform* item = pool->get(spv.go_chips_holder ? &spv.go_chips_holder->transform() : nullptr);
  if (!item) co_return;
  engine::Ref<engine::GameObject> object(&item->game_object());
  // Places the text at the mean of the counted cells: x values of 0, 100 and 200 give 100.
  item->set_local_position({sum.x / static_cast<float>(count), sum.y / static_cast<float>(count), TWEEN_DEPTH});
  auto* view = item->game_object().get_component<Accessor_EventPuzzleTween>();
  if (view && view->txt_amount) view->txt_amount->set_text(text);
  engine::ClipPlayer* anim = item->game_object().get_component<engine::ClipPlayer>();
  if (anim && anim->has("CollectTween")) {
    anim->play("CollectTween");
    // The player may be destroyed during the wait, so the reference is tested again each frame
    // before it is used.
    engine::Ref<engine::ClipPlayer> anim_ref(anim);
    while (anim_ref && anim_ref->is_playing("CollectTween")) co_await engine::next_frame();
  }
  // Goes back to the pool only if the object still exists and is still on loan. An item without
  // the clip gets here at once, in the same frame.
  if (object && pool->lent(item)) pool->put_back(item);
}

}  // namespace Tovu
