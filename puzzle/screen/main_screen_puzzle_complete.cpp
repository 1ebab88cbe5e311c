/*
 * Decides when a puzzle level is over and runs its ending up to the return to the meta screen. The
 * check first marks the level as won or lost, and a later call acts on that mark: a loss opens the
 * out-of-moves popup, a win records rewards and progress and opens the exit banner. Once the
 * banner completes, coroutines fly the leftover moves onto the board as power-ups, fire them, and
 * start the rewards sequence. The win step has already drawn those power-ups and added up their
 * currency, so the show plays out fixed figures. The steps share spv_ns and spcv_ns.
 */
#include "puzzle/screen/main_screen_puzzle_complete.h"

#include <algorithm>
#include <cmath>

#include "core/accessor_animation_config.h"
#include "core/call_registry.h"
#include "core/util_scene.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"
#include "shell/hud_item.h"

namespace Tovu {

using TS = ScreenPuzzleTurnState;
using EPD = Data::EventParticipationData;

// The downcast holds only while this object is the base part of a Main, so this class must not be
// instantiated on its own.
Main& MainScreenPuzzleComplete::main() { return static_cast<Main&>(*this); }

namespace {

// A drawn id earns currency only if it is BOMB or passes the Board power-up tests, so these ids
// must stay in step with the board's. Discos run from 11 to 16, which makes 6 kinds.
constexpr int16_t ROCKET_H = 8;
constexpr int16_t ROCKET_V = 9;
constexpr int16_t BOMB = 10;
constexpr int16_t DISCO_FIRST = 11;
constexpr int16_t DISCO_LAST = 16;
constexpr int32_t NUM_DISCO_KINDS = DISCO_LAST - DISCO_FIRST + 1;
// The states are combined as bits of one mask, so a participation in either of the three counts
// when a won loop level is recorded.
constexpr int32_t ENDLESS_LOOP_STATES = static_cast<int32_t>(EPD::State::Waiting_Level_Completion) |
                                        static_cast<int32_t>(EPD::State::Waiting_Entry_Popup) |
                                        static_cast<int32_t>(EPD::State::Active);

// Catmull-Rom through origin, bend and goal (the ends doubled), t in 0 .. 1.
engine::Vec3 catmull_rom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float t) {
  // Runs from b at u = 0 to c at u = 1; a and d only shape the tangents at the two ends.
  auto segment = [](const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                    float u) {
    const float u2 = u * u, u3 = u2 * u;
    return (b * 2.0f + (c - a) * u + (a * 2.0f - b * 5.0f + c * 4.0f - d) * u2 + (b * 3.0f - a - c * 3.0f + d) * u3) *
           0.5f;
  };
  // Each half of t covers one segment, so the curve passes exactly through the bend at t = 0.5,
  // and t = 0.75 is halfway between bend and goal. The second half is capped at 1 because an eased
  // t may overshoot.
  if (t < 0.5f) return segment(p0, p0, p1, p2, t * 2);
  return segment(p0, p1, p2, p2, std::min(1.0f, (t - 0.5f) * 2));
}

}  // namespace

// ---- the completion check ----

bool MainScreenPuzzleComplete::screen_puzzle_level_is_won() {
  // A target is open while some amount is left or a generator for it still exists. The count is
  // clamped to the size of the target array, and a level without targets counts as won.
  Main& m = main();
  const auto& spv = m.spv_ns;
  const int32_t count = std::min<int32_t>(spv.board.pld.num_targets, Board::MAX_TARGETS);
  for (int32_t i = 0; i < count; ++i) {
    const auto& target = spv.remaining_targets[i];
    if (target.amount >= 1 || m.screen_puzzle_target_generator_exists(target.cid)) return false;
  }
  return true;
}

bool MainScreenPuzzleComplete::screen_puzzle_level_is_lost() {
  // Zero moves mean nothing on a level without a move limit. This does not look at the targets, so
  // the caller has to test for a win first.
  const auto& spv = main().spv_ns;
  return spv.remaining_moves == 0 && spv.board.pld.max_moves != Board::PuzzleLevelData::NO_MOVE_LIMIT;
}

// Works in two steps over separate calls. A call in a waiting state decides the result and sets a
// Completing state; the next call finds that state and carries the result out. Both outcomes then
// move on to Completed, which neither branch accepts, so the ending is not carried out again.
void MainScreenPuzzleComplete::screen_puzzle_level_complete_check() {
  Main& m = main();
  auto& spv = m.spv_ns;
  if (spv.turn_state == TS::Completing_Level_Success || spv.turn_state == TS::Completing_Level_Fail) {
    if (spv.from_editor) {
      // A play from the level editor ends in the editor: no rewards, no saved progress.
      m.screen_puzzle_editor_return_from_play();
      return;
    }
    const bool won = spv.turn_state == TS::Completing_Level_Success;
    m.screen_puzzle_hide_inbooster_info();
    // Set for a loss as well as a win, before the two paths part.
    if (m.ds.data) m.ds.data->mystery_chest.passed_attempt = true;
    m.main_sound_music_fadeout(true, 0);
    if (!won) {
      spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Fail;
      m.screen_puzzle_set_turn_state(TS::Completed, false);
      // Not yet a loss: the player may play on; the failed popup records it.
      engine::Log::info("[recording] out of moves");
      m.popup_open(PopupID::Level_Out_Of_Moves, Value(), {}, std::string(), PopupSubID::None);
      return;
    }
    try {
      screen_puzzle_level_complete_process_success();
    } catch (const ConfigError& e) {
      // The level still ends; what the broken key would have given is left out.
      engine::Log::error(std::string("[level-complete] error: ") + e.what());
    }
    m.popup_open(PopupID::Level_Exit_Banner, Value(), {}, std::string(), PopupSubID::None);
    return;
  }
  if (spv.turn_state != TS::Waiting_User_Tap && spv.turn_state != TS::Waiting_Inbooster_Chip_Selection) return;
  // A finished turn is closed before the result is judged, so the targets and moves read below
  // already include what closing it changed.
  if (spv.turn_started && spv.turn_ended && !spv.game_session_end_process_completed) m.screen_puzzle_turn_completed();
  // The result waits until nothing on the board counts as busy. The completed flag also blocks a
  // second decision when the end cascade brings the turn state back to Waiting_User_Tap.
  if (spv.game_session_end_process_completed || spv.board.num_busy_for_level_complete != 0) return;
  // Targets first: the last target met with the last move wins.
  const bool won = screen_puzzle_level_is_won();
  if (!won && !screen_puzzle_level_is_lost()) return;
  spv.game_session_end_process_completed = true;
  ++spcv_ns.levels_decided;
  m.screen_puzzle_set_turn_state(won ? TS::Completing_Level_Success : TS::Completing_Level_Fail, false);
}

// ---- the won level's figures ----

std::string MainScreenPuzzleComplete::screen_puzzle_level_complete_key(bool is_endless_loop) {
  return is_endless_loop ? KEY_LEVEL_COMPLETE_ENDLESS_LOOP : KEY_LEVEL_COMPLETE;
}

// The amount comes from the config under the given key, so endless-loop levels can pay
// differently. A chip that is no power-up earns 0, which lets the board count pass every chip
// through here.
int32_t MainScreenPuzzleComplete::screen_puzzle_level_complete_currency_for(int16_t cid, const std::string& key) {
  if (Board::is_power_up_rocket(cid)) return main().ci(key + ".currency_per_rocket");
  if (cid == BOMB) return main().ci(key + ".currency_per_bomb");
  if (Board::is_power_up_disco(cid)) return main().ci(key + ".currency_per_disco");
  return 0;
}

// Sums what the power-ups still on the board are worth. With 5 per rocket and 10 per bomb, two
// rockets and a bomb give 5 + 5 + 10 = 20.
int32_t MainScreenPuzzleComplete::screen_puzzle_level_complete_board_currency(const std::string& key) {
  auto& board = main().spv_ns.board;
  int32_t total = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& own = board.get_cell_at_index_no_link(i);
    // A multi-cell chip counts once, at its anchor.
    if (!own.is_enabled || own.cd.cid <= 0) continue;
    total += screen_puzzle_level_complete_currency_for(own.cd.cid, key);
  }
  return total;
}

// Builds the weighted list from which each leftover move draws its power-up. The divisions are
// whole-number: weights of 50 for rockets, 30 for bombs and 20 for discos give 25 per rocket
// direction, 30 for the bomb and 3 for each of the 6 discos, 18 in all instead of 20.
WeightedProbabilityList<int16_t> MainScreenPuzzleComplete::screen_puzzle_level_complete_powerup_draw_list(
    const std::string& key, bool rocket_rush) {
  Main& m = main();
  WeightedProbabilityList<int16_t> list;
  const int32_t rocket = m.ci(key + ".moves_2_powerup_rocket_weight") / 2;
  list.add(ROCKET_H, rocket);
  list.add(ROCKET_V, rocket);
  // During an active rocket rush the leftover moves turn into rockets only.
  if (!rocket_rush) {
    list.add(BOMB, m.ci(key + ".moves_2_powerup_bomb_weight"));
    const int32_t disco = m.ci(key + ".moves_2_powerup_disco_weight") / NUM_DISCO_KINDS;
    for (int16_t cid = DISCO_FIRST; cid <= DISCO_LAST; ++cid) list.add(cid, disco);
  }
  if (list.count() == 0) {
    engine::Log::warning("[level-complete] no power-up to draw for the remaining moves: " + key +
                         ".moves_2_powerup_rocket_weight, _bomb_weight and _disco_weight are all too small" +
                         (rocket_rush ? " (rocket rush draws rockets only)" : ""));
  }
  return list;
}

// Fixes the currency figures first, because the reward pack below takes their total, then records
// rewards, events and progress and saves. Without player data it stops after the figures, and the
// end sequence can still show them.
void MainScreenPuzzleComplete::screen_puzzle_level_complete_process_success() {
  Main& m = main();
  auto& spv = m.spv_ns;
  spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Success;
  // Set before any config read that can throw, so after an error the next check does not find the
  // Completing state and run this again.
  m.screen_puzzle_set_turn_state(TS::Completed, false);
  engine::Log::info("[recording] level completed: success");
  const std::string key = screen_puzzle_level_complete_key(spv.is_endless_loop);

  spv.level_complete_currency_from_powerups = screen_puzzle_level_complete_board_currency(key);
  const bool rocket_rush = m.ds.data && m.events_get_event_participation_data_if_state_is(
                                            static_cast<int32_t>(MainEvents::EventID::E9_Rocket_Rush),
                                            static_cast<int32_t>(EPD::State::Active)) != nullptr;
  const WeightedProbabilityList<int16_t> draw = screen_puzzle_level_complete_powerup_draw_list(key, rocket_rush);
  auto& cids = spv.level_complete_currency_from_powerups_cid_list;
  cids.clear();
  if (draw.count() > 0) {
    // One draw per leftover move, and the list keeps its items, so the same power-up can come up
    // repeatedly. Only ids and currency are fixed here; the cells are chosen when the flights
    // launch. Both steps draw from rnd_puzzle, so an added or removed draw shifts the later ones
    // for the same seed.
    for (int32_t i = 0; i < spv.remaining_moves; ++i) {
      const int16_t cid = draw.get_random_item(m.rnd_puzzle);
      if (rocket_rush) m.analytics_message_puzzle_powerup_generated(cid, false, true);
      cids.push_back(cid);
      spv.level_complete_currency_from_powerups += screen_puzzle_level_complete_currency_for(cid, key);
    }
  }

  if (!m.ds.data) {
    engine::Log::error("[level-complete] no player data: the level's rewards and progress are not recorded");
    return;
  }
  Data& data = *m.ds.data;
  {
    // Everything below reaches the file in the one forced save at the end.
    Datastore::WriteHold hold(m.ds);
    // A level without a move limit gives no life back.
    if (spv.board.pld.max_moves != Board::PuzzleLevelData::NO_MOVE_LIMIT) m.life_reward_life(1);

    const int32_t multiplier = MainPopupLevelBanner::popup_level_get_difficulty(spv.board);
    const std::optional<std::string> currency_name = m.cs(key + ".currency_type_per_powerup");
    const auto& names = m.main_vars_ns.config_currency_to_game_currency_mapping;
    // A missing or unknown currency name becomes GameCurrency::None below, and the power-up amount
    // is then passed as 0. The rest of the pack is still executed.
    const auto currency_it = currency_name ? names.find(*currency_name) : names.end();
    if (currency_it == names.end()) {
      engine::Log::warning("[level-complete] " + key +
                           ".currency_type_per_powerup names no currency: " + currency_name.value_or("(missing)"));
    }
    const GameCurrency extra_type = currency_it == names.end() ? GameCurrency::None : currency_it->second;
    Data::RewardData reward;
    reward.reward_id = static_cast<int32_t>(RewardId::Level_Complete);
    reward.config_json_reward_name = key;
    // A missing pack is passed on as an empty Value. A difficulty multiplier of 0 passes None as
    // the currency to multiply, any other value passes Gems.
    const std::shared_ptr<Value> pack = m.co(key + ".pack");
    reward.rewards = m.reward_execute_pack(
        pack ? *pack : Value(), RewardId::Level_Complete, multiplier != 0 ? GameCurrency::Gems : GameCurrency::None,
        multiplier, extra_type == GameCurrency::None ? 0 : spv.level_complete_currency_from_powerups, extra_type, true);
    // Copied before the reward is moved into the player data, because the analytics call further
    // down still needs the list.
    const std::vector<Value> level_rewards = reward.rewards;
    data.rewards.push_back(std::move(reward));

    using Rarity = MainComeback::ChestRarityType;
    auto [chest_list, rarity] =
        m.calculate_mystery_chest_rewards(static_cast<Rarity>(data.mystery_chest.last_shown_chest_rarity_id));
    // Rarity None means there is no chest to pay. Otherwise the chest gets its own reward entry,
    // with an id of the base plus the index of the last shown chest.
    if (rarity != Rarity::None) {
      const int32_t chest_id = MYSTERY_CHEST_REWARD_ID_BASE + data.mystery_chest.last_shown_chest_index;
      std::string rarity_name(enum_name(rarity));
      // The config name ends in the rarity in lower case. The unsigned char parameter matters
      // because std::tolower is undefined for negative values.
      std::transform(rarity_name.begin(), rarity_name.end(), rarity_name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      Data::RewardData chest;
      chest.reward_id = chest_id;
      chest.config_json_reward_name = "economy.reward.mystery_chest_" + rarity_name;
      if (chest_list.is_array()) chest.rewards.assign(chest_list.begin(), chest_list.end());
      engine::Log::info("[mystery-chest] Chest Rewards::" + chest_list.dump());
      // Taken before the chest is moved away. The analytics start and end calls must enclose the
      // payout, so keep the three together.
      const MainSpend::Items items = chest.rewards;
      data.rewards.push_back(std::move(chest));
      m.analytics_message_spend_start(nullptr, static_cast<PurchaseSource>(9999), static_cast<RewardId>(chest_id));
      m.reward_execute_list(items, static_cast<RewardId>(chest_id), true, false);
      m.analytics_message_spend_end(false, 0, "", "");
    }

    // Stays off through the whole end sequence; the rewards callback turns it on again.
    data.is_event_data_modification_allowed = false;
    m.events_add_events_progress_and_rewards_to_ds(spv.board.pld.difficulty, spv.is_double_rewards_active);
    m.events_event2_on_level_won();
    std::vector<Value> chest_rewards;
    if (chest_list.is_array()) chest_rewards.assign(chest_list.begin(), chest_list.end());
    m.analytics_message_puzzle_completed(true, level_rewards, chest_rewards);
    data.last_level_completed = true;

    Data::LevelSuccessRecord record;
    record.is_doubled = spv.is_double_rewards_active;
    m.daily_challenge_take_play_counts();
    m.daily_challenge_progress(true);
    m.dcv_ns.is_daily_challenge_active = false;
    // Entries 0 and 2 are used below. The resize must come before the references are taken, since
    // growing the vector could leave them dangling.
    if (data.level_progress.size() < 3) data.level_progress.resize(3);
    const bool loop_participation =
        m.events_get_event_participation_data_if_state_is(static_cast<int32_t>(MainEvents::EventID::E4_Endless_Loop),
                                                          ENDLESS_LOOP_STATES) != nullptr;
    auto& core = data.level_progress[0];
    auto& loop = data.level_progress[2];
    bool append = true;
    // The record keeps the index of the level just won and the stored progress then moves on: a
    // core index of 12 is recorded as 12 and becomes 13. A loop win advances only the loop entry,
    // a normal win only the core entry.
    if (loop_participation && spv.is_endless_loop) {
      record.index = loop.index;
      record.endless_loop_event_id = loop.event_id;
      ++loop.index;
    } else if (!spv.is_endless_loop) {
      record.index = core.index;
      record.endless_loop_event_id = -1;
      ++core.index;
    } else {
      // An endless-loop level after its event left: index 0 and event 0 would reach the server.
      append = false;
      engine::Log::warning("[level-complete] endless-loop level won without its event: no success record");
    }
    if (append) data.level_success_records.push_back(record);
    data.last_level_completed_is_double_reward = spv.is_double_rewards_active;
    m.ev_ns.pending_event_completion_dict.clear();
    ++m.ev_ns.needs_sync;
  }
  ++spcv_ns.won_saves;
  // Runs after the scope of the write hold has closed, so the changes made under it go out
  // together.
  m.ds.save(true);
}

// ---- the end sequence ----

void MainScreenPuzzleComplete::screen_puzzle_level_exit_banner_completed() {
  Main& m = main();
  auto& coroutines = m.spv_ns.coroutines;
  // Finished handles are dropped before a new one is added, so the list does not grow with every
  // sequence started.
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(
      engine::Engine::current().scheduler().start(screen_puzzle_powerup_placement_for_remaining_moves(), &m,
                                                  "screen_puzzle_powerup_placement_for_remaining_moves"));
}

WeightedProbabilityList<int16_t>
MainScreenPuzzleComplete::screen_puzzle_powerup_placement_for_remaining_moves_get_basic_chips() {
  return main().screen_puzzle_get_basic_chips();
}

void MainScreenPuzzleComplete::screen_puzzle_remaining_move_flight_start(RemainingMoveFlight& flight) {
  Main& m = main();
  // Marked first so that the step does not start the flight twice. The counter drops by one as
  // each marker appears, not when it lands.
  flight.started = true;
  m.main_sound_play_sfx(SoundID::Puzzle_Remaining_Moves_To_Powerups, 1, 0.01f);
  if (engine::GameObject* marker = flight.marker.get()) marker->set_active(true);
  m.screen_puzzle_ui_update_remaining_moves(m.spv_ns.remaining_moves - 1, false);
}

void MainScreenPuzzleComplete::screen_puzzle_remaining_move_flight_land(RemainingMoveFlight& flight) {
  Main& m = main();
  auto& spv = m.spv_ns;
  flight.landed = true;
  if (engine::GameObject* replaced = flight.replaced_view.get()) replaced->set_active(false);
  // The cell already carries the new cid and has no view since launch, so this gives it the view
  // of the power-up. The old chip is hidden just before, which keeps the two from showing
  // together.
  m.screen_puzzle_prepare_chip_for_cell(flight.cell_index);
  const Board::Cell& cell = spv.board.get_cell_at_index_no_link(flight.cell_index);
  if (spcv_ns.rocket_rush) {
    const MainEvents::EventsPuzzleCollectData collected{flight.cid, cell.x, cell.y};
    m.events_puzzle_collect_tween(MainEvents::EventID::E9_Rocket_Rush, &collected, 1);
  }
  if (Accessor_Chip* view = cell.cd.acc.get()) {
    // The two rocket directions have their own spawn clips; other power-ups share one. A view
    // without the clip goes straight to its idle.
    const char* clip = flight.cid == ROCKET_H ? "H_Spawn" : flight.cid == ROCKET_V ? "V_Spawn" : "Spawn";
    if (view->anim.has(clip)) view->anim.play(clip);
    view->play_idle(false);
  }
  m.main_sound_play_sfx(SoundID::Puzzle_Remaining_Moves_To_Powerups, 0, 0.01f);
  if (spcv_ns.num_path_tweens > 0) --spcv_ns.num_path_tweens;
  if (engine::GameObject* marker = flight.marker.get()) engine::GameObject::destroy(marker);
  flight.marker = nullptr;
}

// Advances one flight and returns true once it has landed. Before its delay has passed it does
// nothing. The eased value moves the marker, while the scale and the landing follow the plain time
// fraction, so the shape of the speed curve cannot delay the landing. A duration of 0 lands at
// once.
bool MainScreenPuzzleComplete::screen_puzzle_remaining_move_flight_step(RemainingMoveFlight& flight, float now) {
  if (flight.landed) return true;
  if (now < flight.delay) return false;
  if (!flight.started) screen_puzzle_remaining_move_flight_start(flight);
  const float t = flight.duration > 0 ? std::clamp((now - flight.delay) / flight.duration, 0.0f, 1.0f) : 1.0f;
  const Accessor_AnimationConfig* ac = main().main_vars_s.ac.get();
  const float eased = ac ? ac->rem_moves_speed_curve.evaluate(t) : t;
  if (engine::GameObject* marker = flight.marker.get()) {
    marker->transform().set_position(catmull_rom(flight.origin, flight.bend, flight.goal, eased));
    const float scale = ac ? 1.0f + ac->rem_moves_scale_curve.evaluate(t) * ac->rem_moves_scale_curve_multiplier : 1;
    marker->transform().set_local_scale(engine::Vec3::one() * scale);
  }
  if (t >= 1.0f) screen_puzzle_remaining_move_flight_land(flight);
  return flight.landed;
}

int32_t MainScreenPuzzleComplete::screen_puzzle_queue_board_powerups_for_firing() {
  auto& spv = main().spv_ns;
  // Entries the last turn processed are done with; the queue holds one per cell.
  int32_t kept = 0;
  // Compacts in place: kept never runs ahead of i, so no entry is overwritten before it has been
  // read. The processed count restarts at 0 because only unprocessed entries remain.
  for (int32_t i = 0; i < spv.num_cascading_blasts; ++i) {
    if (!spv.cascading_blasts[i].processed) spv.cascading_blasts[kept++] = spv.cascading_blasts[i];
  }
  spv.num_cascading_blasts = kept;
  spv.num_processed_cascading_blasts = 0;
  int32_t queued = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS && spv.num_cascading_blasts < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = spv.board.get_cell_at_index_no_link(i);
    if (!cell.is_enabled || !Board::is_power_up(cell.cd.cid)) continue;
    // Matched by uid, so a power-up still waiting from an earlier turn is not queued twice.
    const bool listed =
        std::any_of(spv.cascading_blasts.begin(), spv.cascading_blasts.begin() + spv.num_cascading_blasts,
                    [&cell](const CascadingBlast& b) { return b.uid == cell.cd.uid; });
    if (listed) continue;
    spv.cascading_blasts[spv.num_cascading_blasts++] = CascadingBlast{false, cell.cd.uid, -1};
    ++queued;
  }
  spcv_ns.powerups_queued += queued;
  return queued;
}

// Turns the leftover moves into power-ups on random basic chips, waits for the flights, then fires
// every power-up on the board as one cascade. Each way out starts the closing animation, and each
// way out after input is disabled enables it again first.
engine::Task MainScreenPuzzleComplete::screen_puzzle_powerup_placement_for_remaining_moves() {
  Main& m = main();
  auto& spv = m.spv_ns;
  // Held by reference so that a tap during a wait is seen on the next test.
  auto& skip = m.sps_ns.is_tap_2_skip_clicked;
  WeightedProbabilityList<int16_t> candidates = screen_puzzle_powerup_placement_for_remaining_moves_get_basic_chips();
  // With no currency from power-ups there is nothing to show, so the flights and the firing are
  // both left out.
  if (spv.level_complete_currency_from_powerups == 0) {
    screen_puzzle_level_completed_anim();
    co_return;
  }
  m.input_disable_all();
  spcv_ns.rocket_rush = m.ds.data && m.events_get_event_participation_data_if_state_is(
                                         static_cast<int32_t>(MainEvents::EventID::E9_Rocket_Rush),
                                         static_cast<int32_t>(EPD::State::Active)) != nullptr;
  spcv_ns.flights.clear();
  spcv_ns.num_path_tweens = std::min(spv.remaining_moves, candidates.count());
  const Accessor_AnimationConfig* ac = m.main_vars_s.ac.get();
  const float stagger = ac ? ac->rem_moves_interval_between_anims : 0.12f;
  const float min_bend = ac ? ac->rem_moves_min_deflect_distance : 50,
              max_bend = ac ? ac->rem_moves_max_deflect_distance : 200;
  const float min_speed = ac ? ac->rem_moves_min_speed : 500, max_speed = ac ? ac->rem_moves_max_speed : 1200;
  // The full board width serves as the reference distance. The lower bound of 1 keeps the
  // divisions below valid when the piece size is 0.
  const float span = std::max(1.0f, static_cast<float>(spv.piece_wh) * Board::MAX_SIZE);
  engine::GameObject* holder = spv.go_chips_holder.get();
  engine::Vec3 origin{};
  engine::GameObject* counter =
      m.sps_ns.txt_remaining_moves.empty() ? nullptr : m.sps_ns.txt_remaining_moves.front().get();
  // Opposite corners give the centre of the moves counter, where the flights begin. Without a
  // counter they start from the world origin.
  if (auto* rect = counter ? counter->get_component<engine::RectTransform>() : nullptr) {
    engine::Vec3 corners[4];
    rect->world_corners(corners);
    origin =
        m.screen_puzzle_screen_to_world({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
  }
  origin.z = 0;
  float delay = 0;
  const auto& cids = spv.level_complete_currency_from_powerups_cid_list;
  const int32_t moves = spv.remaining_moves;
  for (int32_t i = 0; i < moves && i < static_cast<int32_t>(cids.size()); ++i) {
    // With no basic chip left, or after a skip, the remaining moves place nothing. Their currency
    // is already in the total.
    if (candidates.count() == 0 || skip) continue;
    RemainingMoveFlight flight;
    flight.cid = cids[static_cast<size_t>(i)];
    // Removing the cell from the candidates keeps two flights from landing on the same one.
    flight.cell_index = candidates.get_random_item_and_remove(m.rnd_puzzle);
    Board::Cell& cell = spv.board.get_cell_at_index(flight.cell_index);
    // The old view is kept here because the cell lets go of it below; it stays visible until the
    // flight lands and goes back to the pool after that.
    if (cell.cd.acc) flight.replaced_view = &cell.cd.acc->game_object();
    // The model first: the replaced chip is not blasted and counts for no target.
    cell.cd.cid = flight.cid;
    cell.cd.acc = nullptr;
    engine::GameObject* marker =
        engine::GameObject::create("RemainingMoveMarker", holder ? &holder->transform() : nullptr);
    auto* sprite = marker->add_component<engine::SpriteRenderer>();
    sprite->sprite = "chips/Yellow";
    sprite->sorting_layer = "Above2.1";
    sprite->size = engine::Vec2{static_cast<float>(spv.piece_wh) * 0.5f, static_cast<float>(spv.piece_wh) * 0.5f};
    marker->set_active(false);
    flight.marker = marker;
    flight.origin = origin;
    engine::Vec3 goal = m.screen_puzzle_calculate_chip_pos(cell.x, cell.y, false);
    goal.z = 0;
    // Chip positions are local to the chips holder, while the origin and the marker's path are in
    // world space.
    flight.goal = holder ? holder->transform().transform_point(goal) : goal;
    const engine::Vec3 d = flight.goal - flight.origin;
    // The lower bound avoids dividing by zero when the chip lies right at the counter.
    const float dist = std::max(0.001f, d.length());
    const engine::Vec3 dir = d * (1.0f / dist);
    const engine::Vec3 mid = flight.origin + dir * (dist * 0.5f);
    engine::Vec3 perp{dir.y, -dir.x, 0};
    if (m.rnd_puzzle.next(1, 10) >= 6) perp = perp * -1.0f;
    // Longer flights bend more and fly faster, up to the maximum. With the fallback values, a span
    // of 1000 and a distance of 500, the bend is 50 + 500 * 150 / 1000 = 125, the speed 500 + 500
    // * 700 / 1000 = 850, and the flight takes about 0.59 seconds.
    const float bend = std::min(max_bend, min_bend + dist * (max_bend - min_bend) / span);
    const float speed = std::max(1.0f, std::min(max_speed, min_speed + dist * (max_speed - min_speed) / span));
    flight.bend = mid + perp * bend;
    flight.duration = dist / speed;
    // Added before it is stored, so even the first flight waits: 0.12, 0.24 and 0.36 seconds with
    // the fallback interval.
    delay += stagger;
    flight.delay = delay;
    spcv_ns.flights.push_back(flight);
    ++spcv_ns.flights_launched;
  }
  float now = 0;
  for (;;) {
    bool any_in_air = false;
    // The step call stands before the || on purpose. The other way round, short-circuiting would
    // stop every flight after the first one still in the air.
    for (auto& flight : spcv_ns.flights)
      any_in_air = !screen_puzzle_remaining_move_flight_step(flight, now) || any_in_air;
    if (!any_in_air || skip) break;
    co_await engine::next_frame();
    now += static_cast<float>(engine::Engine::current().time().delta_time());
  }
  // Forced to their ends: an unstarted flight takes its move off the counter first.
  for (auto& flight : spcv_ns.flights) {
    if (flight.landed) continue;
    if (!flight.started) screen_puzzle_remaining_move_flight_start(flight);
    screen_puzzle_remaining_move_flight_land(flight);
  }
  // The replaced views were only hidden on landing; they go back to the pool here, once no flight
  // refers to them any more.
  for (auto& flight : spcv_ns.flights) {
    engine::GameObject* replaced = flight.replaced_view.get();
    auto* acc = replaced ? replaced->get_component<Accessor_Chip>() : nullptr;
    if (acc) m.screen_puzzle_return_chip_to_pool(acc);
  }
  spcv_ns.flights.clear();
  // A skip leaves out the firing too, and the power-ups stay on the board unfired.
  if (skip) {
    m.input_enable_all();
    screen_puzzle_level_completed_anim();
    co_return;
  }
  // Cascade hands the queue to the turn logic, and the return to Waiting_User_Tap signals that it
  // is done. With nothing queued the wait is left out.
  if (screen_puzzle_queue_board_powerups_for_firing() > 0) {
    m.screen_puzzle_set_turn_state(TS::Cascade, false);
    co_await engine::next_frame();
    while (spv.turn_state != TS::Waiting_User_Tap && !skip) co_await engine::next_frame();
  }
  m.input_enable_all();
  screen_puzzle_level_completed_anim();
}

void MainScreenPuzzleComplete::screen_puzzle_level_completed_anim() {
  Main& m = main();
  auto& coroutines = m.spv_ns.coroutines;
  std::erase_if(coroutines, [](const engine::TaskHandle& h) { return h.done(); });
  coroutines.push_back(engine::Engine::current().scheduler().start(screen_puzzle_level_completed_anim_co(), &m,
                                                                   "screen_puzzle_level_completed_anim_co"));
}

// Closes the skip button, clears the puzzle HUD and board from view, and starts the rewards. Input
// is off only while the button plays its closing clip.
engine::Task MainScreenPuzzleComplete::screen_puzzle_level_completed_anim_co() {
  Main& m = main();
  auto& spv = m.spv_ns;
  spcv_ns.completed_anim_started = true;
  m.input_disable_all();
  // Levels without a move limit do not show the skip button here.
  if (spv.board.pld.max_moves != Board::PuzzleLevelData::NO_MOVE_LIMIT) {
    if (engine::GameObject* button = m.sps_ns.go_tap_2_skip.get()) {
      button->set_active(true);
      auto* anim = button->get_component<engine::ClipPlayer>();
      if (anim && anim->has("TapToSkip_Close")) {
        anim->play("TapToSkip_Close");
        while (anim->is_playing("TapToSkip_Close")) co_await engine::next_frame();
      }
      button->set_active(false);
    }
  }
  m.main_sound_play_sfx(SoundID::Puzzle_Level_Success, -1, 0.01f);
  m.input_enable_all();
  for (HudId id : {HudId::Panel_Inboosters, HudId::Panel_Targets, HudId::Button_Settings_Puzzle}) {
    if (HudItem::get(id)) HudItem::show_hide(id, false, true, false);
  }
  for (auto* ref : {&spv.go_board_holder, &spv.go_chips_holder}) {
    if (*ref) (*ref)->set_active(false);
  }
  // The callback can run after this coroutine has ended, so it captures a copy of the pointer and
  // nothing from the coroutine's own frame.
  Main* self = &m;
  m.generic_rewards_execute("Level_Complete", false, true,
                            [self] { self->screen_puzzle_level_complete_rewards_callback(); },
                            m.pv_ns.hvgd_all_hidden_except_tint, RewardId::NONE, {});
}

void MainScreenPuzzleComplete::screen_puzzle_level_complete_rewards_callback() {
  Main& m = main();
  engine::Log::info("[generic-rewards] Generic Rewards Sequence callback invoked!");
  // Last step of the win: event data may change again before the display values are reset and the
  // meta screen returns.
  spcv_ns.rewards_sequence_ended = true;
  if (m.ds.data) m.ds.data->is_event_data_modification_allowed = true;
  m.events_reset_for_display_values();
  m.popup_return_to_last_meta_screen(false, false, true);
}

void MainScreenPuzzleComplete::screen_puzzle_level_complete_state_json(Value& level) {
  const auto& spv = main().spv_ns;
  level["currency_from_powerups"] = spv.level_complete_currency_from_powerups;
  Value cids = Value::array();
  for (int16_t cid : spv.level_complete_currency_from_powerups_cid_list) cids.push_back(cid);
  level["powerups_from_moves"] = std::move(cids);
}

namespace {

// Wraps a member function for the registry, which passes a Main. Calling it through m.*fn works
// because Main derives from this class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainScreenPuzzleComplete::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// Other code reaches these two steps through their string names, so renaming a method must not
// change the string.
void MainScreenPuzzleComplete::register_screen_puzzle_complete_calls(CallRegistry<Main>& calls) {
  add_call(calls, "screen_puzzle_level_exit_banner_completed",
           &MainScreenPuzzleComplete::screen_puzzle_level_exit_banner_completed);
  add_call(calls, "screen_puzzle_level_completed_anim", &MainScreenPuzzleComplete::screen_puzzle_level_completed_anim);
}

}  // namespace Tovu
