/*
 * Runs the popups around a play of a level: entering it, losing it, buying more moves and buying
 * boosters. Opening the enter popup loads the player's level into the shared board, and the texts,
 * targets and booster slots are filled from that board. A play click spends a life, seeds the
 * puzzle's random generator, turns the chosen slots into pre-level boosts and starts the puzzle
 * screen. Enter and failed share one set of slot states, so each opening resets them. The handlers
 * are registered by name at the end of the file.
 */
#include "puzzle/screen/main_popup_level.h"

#include <algorithm>

#include "core/call_registry.h"
#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/main.h"

namespace Tovu {

using engine::Log;

// The downcast holds only while this object is the base part of a Main; a MainPopupLevel created
// on its own must not call it.
Main& MainPopupLevel::main() { return static_cast<Main&>(*this); }

namespace {

// The order is the slot index, and the first three names of BOOSTER_NAMES must keep the same
// order: a click on an empty slot hands its index on as the booster-buy slot, so slot 1 has to be
// the Bomb in both tables.
constexpr const char* SLOT_NAMES[MainPopupLevel::NUM_SLOTS] = {"Rocket", "Bomb", "Disco"};
constexpr const char* BOOSTER_NAMES[MainPopupLevel::NUM_BOOSTER_BUY_SLOTS] = {"Rocket", "Bomb",  "Disco",
                                                                              "Hammer", "Glove", "Shuffle"};

// The popup id is used directly as an index into the canvases. An id past the end gives null,
// which the fill helpers below accept, so a popup without a canvas still runs its logic.
engine::GameObject* popup_object(Main& m, PopupID id) {
  auto& canvases = m.main_vars_s.popup_canvases;
  const auto index = static_cast<size_t>(id);
  return index < canvases.size() ? canvases[index].get() : nullptr;
}

// A missing root, child or Text component is skipped silently, so a wrong path shows up only as a
// text that never changes.
void set_text(engine::GameObject* root, const std::string& path, const std::string& text) {
  if (!root) return;
  engine::GameObject* go = root->find_child(path);
  if (!go) return;
  if (auto* t = go->get_component<engine::Text>()) t->set_text(text);
}

engine::Button* button_at(engine::GameObject* root, const std::string& path) {
  engine::GameObject* go = root ? root->find_child(path) : nullptr;
  return go ? go->get_component<engine::Button>() : nullptr;
}

int32_t vi_amount(Main& m, GameVirtualItem vi) { return m.ds.data ? m.ds.data->get_vi_amount(vi) : 0; }

// Without player data or any progress entry the player counts as being on level 1.
int32_t main_level(Main& m) {
  if (!m.ds.data || m.ds.data->level_progress.empty()) return 1;
  return m.ds.data->level_progress[0].index;
}

// A target child that is not found is still pushed, as null, so that position i in the list
// remains target i. The list is either empty or exactly MAX_TARGETS long.
std::vector<engine::GameObject*> target_holders(engine::GameObject* popup) {
  std::vector<engine::GameObject*> holders;
  engine::GameObject* parent = popup ? popup->find_child("Root/Panel/Targets") : nullptr;
  if (!parent) return holders;
  for (int32_t i = 0; i < Board::MAX_TARGETS; ++i) holders.push_back(parent->find_child("Target" + std::to_string(i)));
  return holders;
}

}  // namespace

// ---- shared ----

void MainPopupLevel::popup_level_init_once() {
  plv_ns.pre_level_boost_states.fill(SlotState::Disabled);
  plv_ns.disco_color_selector.clear();
}

// The free-present clip is shown at exactly the unlock level; one level later the same state gets
// the ordinary present clip. The return after the switch covers a value outside the enumerators
// and shows the slot as locked.
const char* MainPopupLevel::popup_level_slot_clip(SlotState state, int32_t level_index) {
  switch (state) {
    case SlotState::Disabled: return "Button_Reset_PreBooster_Locked";
    case SlotState::NotSelectedPresent:
      return level_index == PRE_BOOSTER_UNLOCK_LEVEL ? "Button_Reset_PreBooster_FreePresent"
                                                     : "Button_Reset_PreBooster_Present";
    case SlotState::NotSelectedNotPresent: return "Button_Reset_PreBooster_NotPresent";
    case SlotState::Selected: return "Button_Reset_PreBooster_Selected";
    case SlotState::Unlimited: return "Button_Reset_PreBooster_Unlimited";
  }
  return "Button_Reset_PreBooster_Locked";
}

// Shared by Level_Enter and Level_Failed. The board must already hold the level, because the slot
// states, the header and the difficulty line are all read from it.
void MainPopupLevel::popup_level_prepare(engine::GameObject* popup, int32_t target_type) {
  Main& m = main();
  plv_ns.go_popup = popup;
  // This flag makes popup_level_state_json report the slots; popup_level_close clears it again.
  plv_ns.is_prepared = true;
  m.screen_puzzle_ui_prepare_targets(target_holders(popup), target_type);
  // A new opening never keeps a choice of the last one.
  plv_ns.pre_level_boost_states.fill(SlotState::Disabled);
  popup_level_prepare_boost_states();
  if (popup) {
    if (auto* anim = popup->get_component<engine::ClipPlayer>()) {
      m.popup_level_reset_difficulty(anim, false);
      const bool mystery = m.ds.data && m.ds.data->mystery_chest.last_shown_chest_rarity_id != 0;
      const char* base = mystery ? "PopupReset_LevelEnter_MysteryBox" : "PopupReset_LevelEnter";
      if (anim->has(base)) Util::anim_sample_zero(*anim, base);
    }
  }
  const Board& board = m.spv_ns.board;
  set_text(popup, "Root/Panel/Header/Text", "Level " + std::to_string(board.pld.level_index));
  const int32_t difficulty = m.popup_level_get_difficulty(board);
  // The empty string for a difficulty below 2 is needed as well: it wipes the line a harder level
  // may have left in the same popup.
  set_text(popup, "Root/Panel/Difficulty", difficulty >= 3 ? "Super Hard Level" : difficulty == 2 ? "Hard Level" : "");
}

// Only the flag is dropped. The popup reference and the slot states stay as they were until the
// next prepare.
void MainPopupLevel::popup_level_close() { plv_ns.is_prepared = false; }

// Works out each slot again from the level, the timed unlimited items and the stock, in that order
// of priority. It runs at opening and whenever the popup comes back to the front, so it has to
// keep a choice the player already made: Selected with 2 in stock stays Selected, Selected with 0
// becomes NotSelectedNotPresent, and an empty slot with 3 just bought becomes NotSelectedPresent.
void MainPopupLevel::popup_level_prepare_boost_states() {
  Main& m = main();
  const int32_t level = m.spv_ns.board.pld.level_index;
  for (int32_t i = 0; i < NUM_SLOTS; ++i) {
    const SlotState p = plv_ns.pre_level_boost_states[static_cast<size_t>(i)];
    const GameVirtualItem item = plv_ns.index_to_item_type[static_cast<size_t>(i)];
    SlotState next = p;
    if (level < PRE_BOOSTER_UNLOCK_LEVEL) {
      next = SlotState::Disabled;
    } else if (m.ds.data && m.timed_vi_is_unlimited_active(item)) {
      next = SlotState::Unlimited;
    } else {
      const int32_t a = vi_amount(m, item);
      // A slot that was Unlimited also lands here once its time has run out, and falls back to
      // present or not present by its stock. Selected with stock left matches neither branch and
      // so keeps its state.
      if (p != SlotState::Selected && a > 0) {
        next = SlotState::NotSelectedPresent;
      } else if (a <= 0) {
        next = SlotState::NotSelectedNotPresent;
      }
    }
    // Set even when the state is unchanged, because the label carries the amount, which may have
    // changed while another popup was in front.
    popup_level_set_pre_level_boost_state(i, next);
  }
}

// The one place that writes a single slot's state and shows it. The state is stored before the
// popup is looked up, so the choice counts for the play even when there is no popup object to draw
// it on.
void MainPopupLevel::popup_level_set_pre_level_boost_state(int32_t index, SlotState state) {
  if (index < 0 || index >= NUM_SLOTS) return;
  Main& m = main();
  plv_ns.pre_level_boost_states[static_cast<size_t>(index)] = state;
  engine::GameObject* popup = plv_ns.go_popup.get();
  if (!popup) return;
  const std::string path = "Root/Panel/btn_boost" + std::to_string(index);
  if (engine::GameObject* slot = popup->find_child(path)) {
    if (auto* anim = slot->get_component<engine::ClipPlayer>()) {
      const char* clip = popup_level_slot_clip(state, m.spv_ns.board.pld.level_index);
      if (anim->has(clip)) anim->play(clip);
    }
  }
  const GameVirtualItem item = plv_ns.index_to_item_type[static_cast<size_t>(index)];
  std::string label = SLOT_NAMES[index];
  switch (state) {
    case SlotState::Disabled: label += "\nLocked"; break;
    case SlotState::NotSelectedPresent: label += "\nx" + std::to_string(vi_amount(m, item)); break;
    case SlotState::NotSelectedNotPresent: label += "\n+ Buy"; break;
    case SlotState::Selected: label += "\nON"; break;
    case SlotState::Unlimited: label += "\nUnlimited"; break;
  }
  set_text(popup, path + "/Text", label);
}

// A click toggles a slot that has stock between present and selected. Nothing is taken from the
// stock here. The tutorial message goes out first, whatever the state, so a click on a locked slot
// sends it too.
void MainPopupLevel::popup_level_pre_level_boost_switched_state(int32_t index) {
  if (index < 0 || index >= NUM_SLOTS) return;
  Main& m = main();
  m.mhub_send(MHubMessage{MHubMessageType::Custom, std::nullopt, "Prebooster_Tutorial", {}});
  const SlotState state = plv_ns.pre_level_boost_states[static_cast<size_t>(index)];
  switch (state) {
    case SlotState::NotSelectedPresent: popup_level_set_pre_level_boost_state(index, SlotState::Selected); break;
    case SlotState::Selected: popup_level_set_pre_level_boost_state(index, SlotState::NotSelectedPresent); break;
    case SlotState::NotSelectedNotPresent:
      // The index travels as the popup's data and must be an integer within the range
      // popup_level_booster_buy_prepare accepts; 0 to 2 are the pre-booster part of its 0 to 5.
      m.popup_open(PopupID::Level_Booster_Buy, Value(index));
      // The state does not change yet. The slot turns to present when the popup underneath returns
      // to the front and the stock is read again.
      popup_level_set_pre_level_boost_state(index, SlotState::NotSelectedNotPresent);
      break;
    case SlotState::Disabled:
    // Neither state can be toggled; setting it again just replays its clip and rewrites its label.
    case SlotState::Unlimited: popup_level_set_pre_level_boost_state(index, state); break;
  }
}

void MainPopupLevel::on_popup_level_slot0_clicked() { popup_level_pre_level_boost_switched_state(0); }
void MainPopupLevel::on_popup_level_slot1_clicked() { popup_level_pre_level_boost_switched_state(1); }
void MainPopupLevel::on_popup_level_slot2_clicked() { popup_level_pre_level_boost_switched_state(2); }

// Resolves the level variant first, then loads that file. With just_check the answer is only
// whether the level can be found, and the shared board is left alone.
bool MainPopupLevel::popup_level_load_level(bool just_check) {
  Main& m = main();
  const int32_t level = main_level(m);
  const auto record = m.ab_test_get_participation_data(MainABTest::ABTestType::Level, level);
  if (!record) {
    Log::warning("[popup] level " + std::to_string(level) + " has no entry in its package");
    return false;
  }
  return m.levels_load_level(record, m.spv_ns.board, just_check);
}

bool MainPopupLevel::popup_level_reload_level() {
  Main& m = main();
  // A level whose text is held in memory is parsed again from that text, so a retry plays the same
  // content without going through the level package. Otherwise the level is loaded afresh,
  // including the variant lookup.
  if (m.sps_ns.level_text) {
    auto& spv = m.spv_ns;
    const LevelLoadResult result =
        Board::load_level_from_string(*m.sps_ns.level_text, spv.board, spv.cdefs, spv.serializers);
    if (!result) Log::error("[popup] " + m.sps_ns.level_file + ": " + result.error);
    return static_cast<bool>(result);
  }
  return popup_level_load_level(false);
}

// Draws a disco chip of a colour the level really spawns. The colour's own spawn weight only has
// to be positive: if colours 0 and 2 spawn with weights 5 and 40, both are added with
// DISCO_COLOUR_WEIGHT and are equally likely, giving power_up_disco_ids[0] + 0 or + 2. This needs
// the disco ids to be consecutive and in the order of basic_chip_ids.
int16_t MainPopupLevel::popup_level_draw_disco(WeightedProbabilityList<int16_t>& selector) {
  Main& m = main();
  selector.clear();
  const auto& weights = m.spv_ns.board.pld.spawn_weights;
  for (size_t c = 0; c < Board::basic_chip_ids.size(); ++c) {
    for (const auto& w : weights) {
      // The break after a match keeps a colour listed twice in the spawn weights from being added
      // twice and gaining a double chance.
      if (w.cid == Board::basic_chip_ids[c] && w.weight > 0) {
        selector.add(static_cast<int16_t>(Board::power_up_disco_ids[0] + static_cast<int16_t>(c)), DISCO_COLOUR_WEIGHT);
        break;
      }
    }
  }
  return selector.get_random_item(m.rnd_puzzle);
}

// The part of a play click that Level_Enter and Level_Failed share. The caller must have checked
// that a life is left and that the board is loaded, as the life is spent at once. It ends with
// input disabled, and the caller has to enable it again.
void MainPopupLevel::on_popup_level_play_clicked_common() {
  Main& m = main();
  auto& pld = m.spv_ns.board.pld;
  // A max_moves of -1 marks a level that costs no life.
  if (pld.max_moves != -1) m.life_spend_one_life();
  // The count is reset before the slots are read; otherwise the boosts of an earlier play on this
  // board would stay in front of the new ones.
  pld.num_pre_level_boosts = 0;
  // Without a fixed seed the running time in milliseconds is used, so 12.5 seconds gives 12500.
  // The generator must be seeded before the rocket and disco draws below, since those are part of
  // what the seed reproduces.
  const int32_t seed = plv_ns.fixed_seed
                           ? *plv_ns.fixed_seed
                           : static_cast<int32_t>(engine::Engine::current().time().unscaled_time() * 1000.0);
  m.rnd_puzzle = Random(seed);
  plv_ns.last_seed = seed;
  Log::info("[recording] SEED: " + std::to_string(seed));
  m.spv_ns.is_double_rewards_active =
      m.ds.data && m.timed_vi_is_unlimited_active(GameVirtualItem::DoubleRewards_Analytics);
  // A new play starts the play-on ladder and the free play-on afresh.
  poomv_ns.num_play_ons = 0;
  poomv_ns.free_extra_moves_used = false;
  // An unlimited slot counts as chosen without a click.
  auto chosen = [&](int32_t i) {
    const SlotState s = plv_ns.pre_level_boost_states[static_cast<size_t>(i)];
    return s == SlotState::Selected || s == SlotState::Unlimited;
  };
  // A cid of 0 means nothing to place, and a full list drops further boosts instead of writing
  // past its end.
  auto append = [&](int16_t cid) {
    if (cid == 0 || pld.num_pre_level_boosts >= Board::MAX_PRE_LEVEL_BOOSTS) return;
    pld.pre_level_boosts[static_cast<size_t>(pld.num_pre_level_boosts++)] = cid;
  };
  // The play's recording: the level, the seed, then what the slots placed.
  m.analytics_puzzle_recording_start(pld.level_index, pld.curve_group, pld.curve_variant, pld.variant, pld.version,
                                     pld.max_moves, seed);
  // The number of chosen slots is recorded before the chips themselves, so it must count the same
  // slots that call place below.
  m.analytics_puzzle_recording_num_preboosters(static_cast<int32_t>(chosen(0)) + static_cast<int32_t>(chosen(1)) +
                                               static_cast<int32_t>(chosen(2)));
  // The chip is recorded before append filters it, so every chosen slot leaves one entry in the
  // recording, even one that adds nothing to the board.
  auto place = [&](int16_t cid) {
    m.analytics_puzzle_recording_prebooster(cid);
    append(cid);
  };
  // Counts the random numbers used up before the puzzle starts. Rocket and disco take one each and
  // the bomb none, so rocket plus bomb gives 1 and all three give 2. A new random choice here must
  // be counted too.
  int32_t draws = 0;
  if (chosen(0)) {
    const auto n = static_cast<int32_t>(Board::power_up_rocket_ids.size());
    // The remainder picks one of the n rocket ids, which must be consecutive: with two of them, a
    // draw of 7 gives the first id plus 1.
    place(static_cast<int16_t>(Board::power_up_rocket_ids[0] + m.rnd_puzzle.next() % n));
    ++draws;
  }
  if (chosen(1)) place(Board::power_up_bomb_id);
  if (chosen(2)) {
    // A level with no colour to spawn still makes the draw, so replays stay in step.
    place(popup_level_draw_disco(plv_ns.disco_color_selector));
    ++draws;
  }
  m.analytics_puzzle_recording_num_rndcount(draws);
  plv_ns.last_num_draws = draws;
  m.ds.save(true);
  m.input_disable_all();
}

// Carries on after the play click, with input still disabled by the common part. It closes the
// popup, waits for the screen switch to report completion, starts the puzzle and only then gives
// input back, so no tap can land during the switch.
engine::Task MainPopupLevel::popup_level_enter_play_clicked_start() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  m.sps_ns.level_loaded = true;
  // The flag lives in the coroutine's frame and the callback writes to it by reference; the loop
  // below holds the task here until that has happened.
  bool switched = false;
  m.popup_switch_to_screen(ScreenID::Puzzle, false, false, true, [&switched] { switched = true; });
  while (!switched) co_await engine::next_frame();
  m.screen_puzzle_start(false);
  m.input_enable_all();
}

// ---- Level_Enter ----

void MainPopupLevel::popup_level_enter_init_once() { popup_level_init_once(); }

// Loads the level before anything is filled, because the popup is drawn from the board. If that
// fails, this popup is replaced by No_More_Levels and the slots are not prepared.
void MainPopupLevel::popup_level_enter_prepare() {
  Main& m = main();
  if (!popup_level_load_level(false)) {
    Log::error("[popup] the level " + std::to_string(main_level(m)) + " cannot be loaded: not entered");
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
    m.popup_open(PopupID::No_More_Levels);
    return;
  }
  popup_level_prepare(popup_object(m, PopupID::Level_Enter),
                      static_cast<int32_t>(PuzzlePrepareTargetType::Level_Enter));
  m.events_panel_enter(true, false, true);
}

// Reached, for example, after the booster-buy popup closes: the stock is read again while slots
// already selected stay selected.
void MainPopupLevel::popup_level_enter_front_from_back() {
  popup_level_prepare_boost_states();
  main().events_panel_enter(true, false, true);
}

void MainPopupLevel::popup_level_enter_closed() { popup_level_close(); }

void MainPopupLevel::on_popup_level_enter_play_clicked() {
  Main& m = main();
  m.mhub_send(MHubMessage{MHubMessageType::Button_Clicked, std::nullopt, "Level_Enter_Play", {}});
  // The life is checked before the common part, which spends one without asking. Without a life
  // this popup is closed and Lives takes its place, whereas Level_Failed stays open beneath it.
  if (m.life_has_life()) {
    on_popup_level_play_clicked_common();
    // Owned by Main, not the popup: it outlives the popup it closes.
    engine::Engine::current().scheduler().start(popup_level_enter_play_clicked_start(), &m,
                                                "popup_level_enter_play_clicked_start");
  } else {
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
    m.popup_open(PopupID::Lives, {}, {}, {}, PopupSubID::Lives_A3_NoLives_InboxRedirect);
  }
}

void MainPopupLevel::on_popup_level_enter_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

// ---- Level_Failed ----

void MainPopupLevel::popup_level_failed_init_once() { popup_level_init_once(); }

void MainPopupLevel::popup_level_failed_prepare() {
  Main& m = main();
  m.events_panel_enter(false, false, true);
  m.main_sound_play_sfx(SoundID::Puzzle_Level_Retry, -1, 0.01f);
  // The loss, recorded once as the popup fills.
  m.analytics_message_puzzle_completed(false, {}, {});
  if (m.ds.data) m.ds.data->last_level_completed = true;
  m.ev_ns.pending_event_completion_dict.clear();
  m.daily_challenge_take_play_counts();
  m.daily_challenge_progress(false);
  m.dcv_ns.is_daily_challenge_active = false;
  m.ds.save(true);
  Log::info("[recording] level completed: fail");
  // The board still describes the lost level here, and it supplies the header, targets and slot
  // states for the retry.
  popup_level_prepare(popup_object(m, PopupID::Level_Failed),
                      static_cast<int32_t>(PuzzlePrepareTargetType::Level_Failed));
  m.events_panel_enter(false, false, true);
}

void MainPopupLevel::popup_level_failed_front_from_back() {
  popup_level_prepare_boost_states();
  main().events_panel_enter(false, false, true);
}

void MainPopupLevel::popup_level_failed_closed() { popup_level_close(); }

// Replays the level without leaving the puzzle screen. The order matters: life check, reload, then
// the common part, so a level that cannot be reloaded costs no life and sends the player back to
// the episode screen.
void MainPopupLevel::on_popup_level_failed_retry_clicked() {
  Main& m = main();
  if (!m.life_has_life()) {
    const bool gifts = m.ds.data && !m.ds.data->team.life_gifts.empty();
    m.popup_open(PopupID::Lives, {}, {}, {},
                 gifts ? PopupSubID::Lives_A1_NoLives_UseFreeLives : PopupSubID::Lives_A2_NoLives_NoFreeLife);
    return;
  }
  // The slots of this popup pick the pre-boosters; the board is reloaded afterwards
  // with the same choice.
  const auto states = plv_ns.pre_level_boost_states;
  if (!popup_level_reload_level()) {
    Log::error("[popup] the level cannot be loaded again: back to the episode screen");
    on_popup_level_failed_close_clicked();
    return;
  }
  plv_ns.pre_level_boost_states = states;
  on_popup_level_play_clicked_common();
  // The common part switched input off. There is no screen switch to wait for on a retry, so it is
  // enabled again right away.
  m.input_enable_all();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  m.screen_puzzle_reset_level(true, false);
  // No screen switch plays the enter clip on a retry: the screen shows at its end.
  m.screen_puzzle_pose_enter_clip(false);
  m.screen_puzzle_start(false);
}

void MainPopupLevel::on_popup_level_failed_close_clicked() {
  Main& m = main();
  m.screen_puzzle_reset_level(false, false);
  const ScreenID prev = m.pv_ns.prev_screen_id;
  // Only the three episode screens are valid places to return to. Any other previous screen leads
  // to Episode_Main.
  const bool episode =
      prev == ScreenID::Episode_Main || prev == ScreenID::Episode_Design || prev == ScreenID::Episode_Style;
  m.popup_switch_to_screen(episode ? prev : ScreenID::Episode_Main, false, false, true);
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// ---- Level_Out_Of_Moves ----

std::shared_ptr<Value> MainPopupLevel::popup_level_out_of_moves_offer() {
  Main& m = main();
  // Each play-on within a play moves one purchase id up: the first offer is Extramoves itself, and
  // after two play-ons it is Extramoves + 2. The ids of the ladder must therefore be consecutive.
  const auto step = static_cast<PurchaseId>(static_cast<int32_t>(PurchaseId::Extramoves) + poomv_ns.num_play_ons);
  auto entry = m.main_spend_get_data_by_purchase_id(step, 1, 1);
  const auto pack0 = m.main_spend_get_pack0(entry.get());
  // Checking that the pack really holds extra moves tells when the count has run past the end of
  // the ladder, where the id belongs to something else or to nothing.
  if (pack0 && m.main_spend_is_pack_element_vi(*pack0, GameVirtualItem::Extramoves)) {
    poomv_ns.purchase_id = step;
    return entry;
  }
  // Past the last step the offer stays at the last id that was valid, so further play-ons repeat
  // that one. The result can still be null, and callers must handle that.
  entry = m.main_spend_get_data_by_purchase_id(poomv_ns.purchase_id, 1, 1);
  if (!entry) {
    Log::warning("[popup] no play-on offer for the purchase id " +
                 std::to_string(static_cast<int32_t>(poomv_ns.purchase_id)));
  }
  return entry;
}

// A play-on is free when the player owns an Extramoves item and has not yet used the free one in
// this play. With 3 owned, the first is free and leaves 2, yet the next one in the same play is
// paid.
bool MainPopupLevel::popup_level_out_of_moves_is_paid() {
  return poomv_ns.free_extra_moves_used || vi_amount(main(), GameVirtualItem::Extramoves) <= 0;
}

void MainPopupLevel::popup_level_out_of_moves_prepare() {
  Main& m = main();
  engine::GameObject* popup = popup_object(m, PopupID::Level_Out_Of_Moves);
  poomv_ns.go_popup = popup;
  m.events_event_common_popup_accessor_init(popup, "PopupReset_OutOfMoves_");
  m.screen_puzzle_ui_prepare_targets(target_holders(popup),
                                     static_cast<int32_t>(PuzzlePrepareTargetType::Level_Out_Of_Moves));
  // The entry is kept because the play-on click and the move animation both read it later; it must
  // stay the one shown to the player.
  poomv_ns.p_data = popup_level_out_of_moves_offer();
  if (popup) {
    if (auto* anim = popup->get_component<engine::ClipPlayer>()) m.popup_level_reset_difficulty(anim, false);
  }
  const bool paid = popup_level_out_of_moves_is_paid();
  const Value* entry = poomv_ns.p_data.get();
  std::string offer = "+" + std::to_string(PLAY_ON_MOVES) + " Moves";
  if (entry && entry->contains("pack") && (*entry)["pack"].contains("fixed")) {
    const Value& fixed = (*entry)["pack"]["fixed"];
    // Element 0 is skipped because the moves are already named in the text; only the extras are
    // listed.
    for (size_t i = 1; i < fixed.size(); ++i) {
      const std::string vi = fixed[i].value("virtual_item_type", std::string());
      offer += "  +" + vi;
    }
  }
  set_text(popup, "Root/Panel/Body", "Out of moves!\n" + offer);
  set_text(popup, "Root/Panel/btn_play_on/Text",
           paid && entry ? "Play On <sprite name=\"Gem\">" + std::to_string(m.main_spend_get_cost(*entry))
                         : "Play On (Free)");
  // The button is disabled only when payment is needed and there is no entry to pay for.
  if (engine::Button* b = button_at(popup, "Root/Panel/btn_play_on")) b->set_interactable(!paid || entry != nullptr);
}

// If the player cannot afford the offer, the shop opens on top and nothing else changes, so the
// same offer can be clicked again afterwards.
void MainPopupLevel::on_popup_level_out_of_moves_play_on_clicked() {
  Main& m = main();
  if (popup_level_out_of_moves_is_paid()) {
    const Value* entry = poomv_ns.p_data.get();
    if (!entry) return;
    if (!m.main_spend_can_buy(*entry)) {
      m.popup_open(PopupID::Shop);
      return;
    }
    m.purchase_execute_pack(*entry, PurchaseSource::Popup_Out_Of_Moves, "", 0, "", "", false);
  } else {
    poomv_ns.free_extra_moves_used = true;
  }
  // Raised after the purchase, so that the next offer in this play is taken one step higher.
  ++poomv_ns.num_play_ons;
  // One Extramoves unit is used up on the paid and the free path alike.
  if (m.ds.data) m.ds.data->dec_vi_amount(GameVirtualItem::Extramoves, 1);
  m.ds.save(true);
  // The moves are handed out in the close callback rather than here. The task is owned by Main and
  // listed with the puzzle's coroutines, so it does not depend on the popup.
  m.popup_close_top(
      [this] {
        Main& mm = main();
        mm.spv_ns.coroutines.push_back(engine::Engine::current().scheduler().start(
            popup_level_out_of_moves_animate_moves(), &mm, "popup_level_out_of_moves_animate_moves"));
      },
      MainPopup::POPUP_BUTTON_ID_ACTION, false);
}

// Counts the new moves up on screen, reopens the turn, places the pack's boosters and hands
// control back to the player. Input stays disabled throughout, because the turn flags and the
// board change across several frames.
engine::Task MainPopupLevel::popup_level_out_of_moves_animate_moves() {
  Main& m = main();
  m.input_disable_all();
  for (int32_t j = 1; j <= PLAY_ON_MOVES; ++j) {
    // The first step is shorter: with 5 moves, for example, the count takes 0.1 + 4 x 0.2 = 0.9
    // seconds. Unscaled time keeps it independent of the game's time scale.
    co_await engine::wait_unscaled_seconds(j == 1 ? 0.1 : 0.2);
    m.spv_ns.remaining_moves = j;
    m.screen_puzzle_ui_update_remaining_moves(j, false);
  }
  auto& spv = m.spv_ns;
  spv.turn_started = false;
  spv.turn_ended = true;
  spv.move_made_in_turn = false;
  spv.game_session_end_process_completed = false;
  // The pack's boosters go onto basic chips.
  const Value* entry = poomv_ns.p_data.get();
  if (entry && entry->contains("pack") && (*entry)["pack"].contains("fixed")) {
    // A copy, not a reference: the loop below suspends between boosters, and p_data could be
    // replaced in the meantime.
    const Value fixed = (*entry)["pack"]["fixed"];
    auto cells = m.screen_puzzle_get_basic_chips();
    std::vector<engine::Ref<engine::GameObject>> animations;
    // The loop also ends when no basic chip is left. Boosters not reached by then are not taken
    // from the stock, so the player keeps them.
    for (size_t i = 1; i < fixed.size() && cells.count() > 0; ++i) {
      int16_t cid = 0;
      if (m.main_spend_is_pack_element_vi(fixed[i], GameVirtualItem::Prebooster_1)) {
        // The lowest bit picks the rocket: a draw of 6 takes entry 0, a draw of 7 entry 1. It
        // comes from the puzzle generator and so advances the same seeded sequence the board uses.
        cid = Board::power_up_rocket_ids[static_cast<size_t>(m.rnd_puzzle.next() & 1)];
        if (m.ds.data) m.ds.data->dec_vi_amount(GameVirtualItem::Prebooster_1, 1);
      } else if (m.main_spend_is_pack_element_vi(fixed[i], GameVirtualItem::Prebooster_2)) {
        cid = Board::power_up_bomb_id;
        if (m.ds.data) m.ds.data->dec_vi_amount(GameVirtualItem::Prebooster_2, 1);
      } else if (m.main_spend_is_pack_element_vi(fixed[i], GameVirtualItem::Prebooster_3)) {
        cid = popup_level_draw_disco(poomv_ns.disco_color_selector);
        if (m.ds.data) m.ds.data->dec_vi_amount(GameVirtualItem::Prebooster_3, 1);
      }
      m.place_prebooster(cid, cells, animations, -1);
      co_await engine::wait_unscaled_seconds(0.5);
    }
  }
  m.ds.save(true);
  m.main_sound_music_fadein(true);
  m.screen_puzzle_process_cell_groups();
  spv.puzzle_complete_result_state = ScreenPuzzleCompleteResultState::Not_Complete;
  // The turn state is set before input returns, so the first tap already finds the puzzle waiting
  // for it.
  m.screen_puzzle_set_turn_state(ScreenPuzzleTurnState::Waiting_User_Tap, false);
  m.input_enable_all();
}

void MainPopupLevel::on_popup_level_out_of_moves_close_clicked() {
  Main& m = main();
  m.events_event_common_popup_accessor_warn_player();
  // Until the warning has reached Max, a close click only shows what would be lost and the popup
  // stays open. The event progress is reset after that point, not before.
  if (m.ev_ns.event_acc.losses_shown_index != Events_EventCommonPopupAccessor::LossesShownIndex::Max) return;
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  m.events_reset_event3_progress();
  m.events_reset_for_display_values();
  // Preparing this popup is what records the loss.
  m.popup_open(PopupID::Level_Failed);
}

// ---- Level_Booster_Buy ----

PurchaseId MainPopupLevel::popup_level_booster_buy_purchase_id(int32_t slot) {
  // Slots 0 to 5 map onto six consecutive purchase ids, so slot 5 is Prebooster_1 + 5; the enum
  // must keep them in the order of BOOSTER_NAMES.
  return static_cast<PurchaseId>(static_cast<int32_t>(PurchaseId::Prebooster_1) + slot);
}

void MainPopupLevel::popup_level_booster_buy_prepare(Value data) {
  Main& m = main();
  engine::GameObject* popup = popup_object(m, PopupID::Level_Booster_Buy);
  plbbv_ns.go_popup = popup;
  // The type is tested first, so the number is read only from an integer. The range check protects
  // the BOOSTER_NAMES lookup below.
  if (!data.is_number_integer() || data.get<int64_t>() < 0 || data.get<int64_t>() >= NUM_BOOSTER_BUY_SLOTS) {
    Log::error("[popup] the booster-buy popup needs a booster slot 0..5, not " + data.dump());
    plbbv_ns.booster_type = -1;
    // Dropping the entry keeps a buy click from acting on the offer of an earlier opening.
    plbbv_ns.p_data.reset();
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
    return;
  }
  const auto slot = static_cast<int32_t>(data.get<int64_t>());
  plbbv_ns.booster_type = slot;
  plbbv_ns.p_data = m.main_spend_get_data_by_purchase_id(popup_level_booster_buy_purchase_id(slot), 1, 1);
  const auto pack0 = m.main_spend_get_pack0(plbbv_ns.p_data.get());
  set_text(popup, "Root/Panel/Header/Text", BOOSTER_NAMES[slot]);
  if (engine::Button* b = button_at(popup, "Root/Panel/btn_buy")) b->set_interactable(pack0 != nullptr);
  // An entry without a pack also ends here but stays in p_data, which is why the buy click looks
  // for the pack again.
  if (!plbbv_ns.p_data || !pack0) {
    Log::warning("[popup] no booster pack for the purchase id " +
                 std::to_string(static_cast<int32_t>(popup_level_booster_buy_purchase_id(slot))));
    set_text(popup, "Root/Panel/Body", "Not available");
    set_text(popup, "Root/Panel/btn_buy/Text", "Buy");
    return;
  }
  set_text(popup, "Root/Panel/Body", "x" + std::to_string(pack0->value("amount", 0)));
  set_text(
      popup, "Root/Panel/btn_buy/Text",
      "Buy <sprite name=\"Gem\"><size=60%> <voffset=0.22em>" + std::to_string(m.main_spend_get_cost(*plbbv_ns.p_data)));
}

void MainPopupLevel::on_popup_level_booster_buy_buy_clicked() {
  Main& m = main();
  const Value* entry = plbbv_ns.p_data.get();
  if (!entry || !m.main_spend_get_pack0(entry)) return;
  if (!m.main_spend_can_buy(*entry)) {
    m.popup_open(PopupID::Shop);
    return;
  }
  PurchaseSource source = PurchaseSource::Popup_Puzzle_Booster_Buy;
  const auto& open = m.pv_ns.open_popups;
  // The popup underneath tells where the purchase came from. With Level_Enter below and this one
  // on top, size is 2 and index 0 is Level_Enter; any other popup below counts as Level_Failed,
  // and none at all means the puzzle itself. This must be read before the popup closes.
  if (open.size() >= 2) {
    source = open[open.size() - 2].popup_id == PopupID::Level_Enter ? PurchaseSource::Popup_Level_Enter_Booster_Buy
                                                                    : PurchaseSource::Popup_Level_Failed_Booster_Buy;
  }
  plbbv_ns.last_source = source;
  m.purchase_execute_pack(*entry, source, "", 0, "", "", false);
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void MainPopupLevel::on_popup_level_booster_buy_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// Gives a null value while neither Level_Enter nor Level_Failed is prepared, otherwise the slot
// states by name in slot order.
Value MainPopupLevel::popup_level_state_json() {
  if (!plv_ns.is_prepared) return Value();
  Value slots = Value::array();
  for (const SlotState s : plv_ns.pre_level_boost_states) slots.push_back(std::string(enum_name(s)));
  return Value{{"slots", std::move(slots)}};
}

// ---- by name ----

namespace {

// Deduces the result and argument types from the member pointer and wraps it as a function taking
// Main first. The call compiles because Main derives from MainPopupLevel.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupLevel::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The names are plain strings, so the compiler does not notice one that no longer matches its
// callers. A renamed or new handler has to be changed here as well.
void MainPopupLevel::register_popup_level_calls(CallRegistry<Main>& calls) {
  add_call(calls, "popup_level_enter_init_once", &MainPopupLevel::popup_level_enter_init_once);
  add_call(calls, "popup_level_enter_prepare", &MainPopupLevel::popup_level_enter_prepare);
  add_call(calls, "popup_level_enter_front_from_back", &MainPopupLevel::popup_level_enter_front_from_back);
  add_call(calls, "popup_level_enter_closed", &MainPopupLevel::popup_level_enter_closed);
  add_call(calls, "on_popup_level_enter_play_clicked", &MainPopupLevel::on_popup_level_enter_play_clicked);
  add_call(calls, "on_popup_level_enter_close_clicked", &MainPopupLevel::on_popup_level_enter_close_clicked);
  add_call(calls, "on_popup_level_slot0_clicked", &MainPopupLevel::on_popup_level_slot0_clicked);
  add_call(calls, "on_popup_level_slot1_clicked", &MainPopupLevel::on_popup_level_slot1_clicked);
  add_call(calls, "on_popup_level_slot2_clicked", &MainPopupLevel::on_popup_level_slot2_clicked);
  add_call(calls, "popup_level_failed_init_once", &MainPopupLevel::popup_level_failed_init_once);
  add_call(calls, "popup_level_failed_prepare", &MainPopupLevel::popup_level_failed_prepare);
  add_call(calls, "popup_level_failed_front_from_back", &MainPopupLevel::popup_level_failed_front_from_back);
  add_call(calls, "popup_level_failed_closed", &MainPopupLevel::popup_level_failed_closed);
  add_call(calls, "on_popup_level_failed_retry_clicked", &MainPopupLevel::on_popup_level_failed_retry_clicked);
  add_call(calls, "on_popup_level_failed_close_clicked", &MainPopupLevel::on_popup_level_failed_close_clicked);
  add_call(calls, "popup_level_out_of_moves_prepare", &MainPopupLevel::popup_level_out_of_moves_prepare);
  add_call(calls, "on_popup_level_out_of_moves_play_on_clicked",
           &MainPopupLevel::on_popup_level_out_of_moves_play_on_clicked);
  add_call(calls, "on_popup_level_out_of_moves_close_clicked",
           &MainPopupLevel::on_popup_level_out_of_moves_close_clicked);
  add_call(calls, "popup_level_booster_buy_prepare", &MainPopupLevel::popup_level_booster_buy_prepare);
  add_call(calls, "on_popup_level_booster_buy_buy_clicked", &MainPopupLevel::on_popup_level_booster_buy_buy_clicked);
  add_call(calls, "on_popup_level_booster_buy_close_clicked",
           &MainPopupLevel::on_popup_level_booster_buy_close_clicked);
}

}  // namespace Tovu
