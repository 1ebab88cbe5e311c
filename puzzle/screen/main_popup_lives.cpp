/*
 * Fills the popups around a level's end and carries out their buttons. The prepare handlers find
 * the popup by its id, pose a look clip and write the texts; the click handlers close the top
 * popup and then open another, buy, use gifts or restart. The refill button works on the spend
 * entry that popup_lives_prepare stored in plivesv_ns, so that handler has to run first. For a
 * failed shuffle the refund happens in prepare, while the restart coroutine only reloads and
 * starts the level.
 */
#include "puzzle/screen/main_popup_lives.h"

#include <algorithm>
#include <limits>

#include "core/call_registry.h"
#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using engine::Log;

// The downcast is valid only while this object is the base part of a Main; an instance created on
// its own must not call it.
Main& MainPopupLives::main() { return static_cast<Main&>(*this); }

namespace {

constexpr const char* LIFE_MAX = "economy.virtual_item.life.max";
// The warning walk ends at this step.

engine::GameObject* popup_object(Main& m, PopupID id) {
  auto& canvases = m.main_vars_s.popup_canvases;
  const auto index = static_cast<size_t>(id);
  // Null stands both for an id beyond the vector and for an empty slot; the prepare handlers carry
  // on with it, and their lookups then do nothing.
  return index < canvases.size() ? canvases[index].get() : nullptr;
}

void set_text(engine::GameObject* root, const std::string& path, const std::string& text) {
  // A null root, an unknown path or an object without a Text leaves everything as it was, so
  // callers pass the popup unchecked.
  engine::GameObject* go = root ? root->find_child(path) : nullptr;
  if (!go) return;
  if (auto* t = go->get_component<engine::Text>()) t->set_text(text);
}

void sample_look(engine::GameObject* popup, const std::string& clip) {
  auto* anim = popup ? popup->get_component<engine::ClipPlayer>() : nullptr;
  // A popup without this clip keeps the look it had.
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

std::vector<engine::GameObject*> target_holders(engine::GameObject* popup) {
  std::vector<engine::GameObject*> holders;
  engine::GameObject* parent = popup ? popup->find_child("Root/Panel/Targets") : nullptr;
  if (!parent) return holders;
  // Missing children are pushed as null, so position i in the list still belongs to target i;
  // screen_puzzle_ui_prepare_targets skips the nulls.
  for (int32_t i = 0; i < Board::MAX_TARGETS; ++i) holders.push_back(parent->find_child("Target" + std::to_string(i)));
  return holders;
}

size_t num_gifts(Main& m) { return m.ds.data ? m.ds.data->team.life_gifts.size() : 0; }

}  // namespace

// ---- Level_Quit ----

void MainPopupLives::popup_level_quit_init_once() { plqv_ns = {}; }

void MainPopupLives::popup_level_quit_prepare() {
  Main& m = main();
  engine::GameObject* popup = popup_object(m, PopupID::Level_Quit);
  plqv_ns.go_popup = popup;
  // Ties the loss warnings to this popup; the quit button later walks through them, so this has to
  // happen before the first click.
  m.events_event_common_popup_accessor_init(popup, "PopupReset_LevelQuit_");
  // With the Level_Quit type the holders show the amounts still missing, and a target with a
  // remainder gets the failed look.
  m.screen_puzzle_ui_prepare_targets(target_holders(popup), static_cast<int32_t>(PuzzlePrepareTargetType::Level_Quit));
  auto* anim = popup ? popup->get_component<engine::ClipPlayer>() : nullptr;
  if (anim) {
    m.popup_level_reset_difficulty(anim, false);
    if (anim->has("PopupReset_LevelQuit_Step1")) {
      Util::anim_sample_zero(*anim, "PopupReset_LevelQuit_Step1");
      anim->play("PopupReset_LevelQuit_Step1");
    }
  }
  // Without player data the plain life look is used.
  const bool unlimited = m.ds.data && m.timed_vi_is_unlimited_active(GameVirtualItem::Life);
  sample_look(popup, unlimited ? "PopupReset_LevelQuit_LifeUnlimited" : "PopupReset_LevelQuit_Life");
  set_text(popup, "Root/Panel/Body", "Quit the level?\nYour progress is lost.");
}

void MainPopupLives::on_popup_level_quit_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

void MainPopupLives::on_popup_level_quit_continue_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// One press does not have to end the level: each press advances the warnings, and as long as the
// index has not reached Max the handler returns with the popup still open.
void MainPopupLives::on_popup_level_quit_quit_clicked() {
  Main& m = main();
  m.events_event_common_popup_accessor_warn_player();
  if (m.ev_ns.event_acc.losses_shown_index != Events_EventCommonPopupAccessor::LossesShownIndex::Max) return;
  // The quit popup is closed before Level_Failed is opened, since popup_close_top works on
  // whichever popup is on top.
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  m.events_reset_event3_progress();
  m.events_reset_for_display_values();
  // The life spent at Play stays spent.
  m.popup_open(PopupID::Level_Failed);
}

// ---- Lives ----

std::string MainPopupLives::popup_lives_look(PopupSubID sub_id, int32_t num_gifts, int32_t max_lives) {
  std::string look = "Popup_Reset_" + std::string(enum_name(sub_id));
  if (sub_id == PopupSubID::Lives_A1_NoLives_UseFreeLives) {
    // The number of gifts is limited to 0..max_lives: with a maximum of 5, 3 gifts append "3" and
    // 8 gifts append "5". The clip set therefore needs no look beyond the maximum.
    look += std::to_string(std::max(0, std::min(max_lives, num_gifts)));
  }
  return look;
}

// Membership picks the pair and gifts pick within it: in a team with gifts gives B2, outside a
// team with gifts gives B4.
PopupSubID MainPopupLives::popup_lives_team_sub_id(bool in_team, bool has_gifts) {
  if (in_team) return has_gifts ? PopupSubID::Lives_B2_Inbox_AvailableLives : PopupSubID::Lives_B1_Inbox_NoLife;
  return has_gifts ? PopupSubID::Lives_B4_Inbox_NoTeamMember_WithLife : PopupSubID::Lives_B3_Inbox_NoTeamMember;
}

void MainPopupLives::popup_lives_prepare() {
  Main& m = main();
  engine::GameObject* popup = popup_object(m, PopupID::Lives);
  plivesv_ns.go_popup = popup;
  const auto top = m.popup_get_top_info();
  // The variant comes from the popup on top of the stack, so Lives must already be there when this
  // runs. With no top popup it is None, which leads to the default body text.
  plivesv_ns.sub_id = top ? top->popup_sub_id : PopupSubID::None;
  const auto gifts = static_cast<int32_t>(num_gifts(m));
  plivesv_ns.look = popup_lives_look(plivesv_ns.sub_id, gifts, m.ci(LIFE_MAX));
  sample_look(popup, plivesv_ns.look);
  if (engine::GameObject* note = popup ? popup->find_child("Root/Panel/go_free_life_notification") : nullptr) {
    note->set_active(gifts > 0);
  }
  MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Life_Gift_Notification);
  // Kept for the refill button. If it is null the price text is left alone and a press on refill
  // opens the shop.
  plivesv_ns.p_data = m.main_spend_get_data_by_purchase_id(PurchaseId::Life_Refill);
  if (!plivesv_ns.p_data) {
    Log::warning("[popup] no spend entry for the purchase id " +
                 std::to_string(static_cast<int32_t>(PurchaseId::Life_Refill)));
  } else {
    set_text(popup, "Root/Panel/btn_refill/txt_cost",
             "Refill <sprite name=\"Gem\">" + std::to_string(m.main_spend_get_cost(*plivesv_ns.p_data)));
  }
  std::string body;
  // The gift text follows the count: 1 gives "1 life.", while 0 or 4 give "0 lives." or "4
  // lives.".
  switch (plivesv_ns.sub_id) {
    case PopupSubID::Lives_A1_NoLives_UseFreeLives:
      body = "Out of lives!\nYour team sent you " + std::to_string(gifts) + (gifts == 1 ? " life." : " lives.");
      break;
    case PopupSubID::Lives_A3_NoLives_InboxRedirect: body = "Out of lives!\nAsk your team for more."; break;
    default: body = "Out of lives!\nRefill them or wait for the next one."; break;
  }
  set_text(popup, "Root/Panel/Body", body);
  // The button depends on the gifts alone, not on the popup variant.
  if (engine::GameObject* use = popup ? popup->find_child("Root/Panel/btn_use_free_lives") : nullptr) {
    use->set_active(gifts > 0);
  }
}

void MainPopupLives::on_popup_lives_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

void MainPopupLives::on_popup_lives_refill_clicked() {
  Main& m = main();
  // Points into the entry held by plivesv_ns.p_data, which has to stay in place until the purchase
  // call returns.
  const Value* entry = plivesv_ns.p_data.get();
  const int32_t lives = m.ds.data ? m.ds.data->get_vi_amount(GameVirtualItem::Life) : 0;
  // Full lives or too few gems: the shop.
  if (!entry || !m.main_spend_can_buy(*entry) || lives >= m.ci(LIFE_MAX)) {
    m.popup_open(PopupID::Shop);
    return;
  }
  m.purchase_execute_pack(*entry, PurchaseSource::Popup_Meta_Lives3, "", 0, "", "", false);
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void MainPopupLives::on_popup_lives_use_free_lives_clicked() {
  Main& m = main();
  if (m.ds.data) {
    Data& data = *m.ds.data;
    const int32_t max = m.ci(LIFE_MAX);
    // Gifts beyond the maximum stay for later.
    while (data.get_vi_amount(GameVirtualItem::Life) < max && !data.team.life_gifts.empty()) {
      // With 3 lives, a maximum of 5 and 4 gifts, two rounds run: 5 lives, 2 gifts left. Each
      // round removes a gift, so the loop ends even if the life count did not rise.
      m.life_reward_life(1);
      data.team.life_gifts.erase(data.team.life_gifts.begin());
    }
    MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Team_Life_Gift_Notification);
    MonitorAndDisplayValues::refresh_vi(GameVirtualItem::Life);
    // One save after the loop stores the lives and the shortened gift list together, so a gift
    // cannot be kept on disk next to the life it gave.
    m.ds.save(true);
  }
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void MainPopupLives::on_popup_lives_free_lives_clicked() {
  Main& m = main();
  const bool gifts = num_gifts(m) > 0;
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, true);
  // The variant is worked out from membership and gifts at this moment, since Team_Lives has a
  // different look for each of the four cases.
  m.popup_open(PopupID::Team_Lives, {}, {}, {}, popup_lives_team_sub_id(m.team_is_player_in_team(), gifts));
}

void MainPopupLives::on_popup_lives_no_free_lives_clicked() { Util::show_message("You don't have any free lives."); }

void MainPopupLives::on_popup_lives_play_level_clicked() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  m.on_screen_meta_play_helper();
}

// ---- No_More_Levels ----

void MainPopupLives::on_popup_no_more_levels_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// Differs from the close button only in the button id it passes on.
void MainPopupLives::on_popup_no_more_levels_continue_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

// ---- Shuffle_Compensation ----

void MainPopupLives::popup_shuffle_compensation_prepare() {
  Main& m = main();
  // Without player data there is nothing to refund to, so the life is skipped as well.
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  // The largest int32_t is handed over as the cap, so it puts no practical limit on a refund.
  constexpr int32_t cap = std::numeric_limits<int32_t>::max();
  constexpr GameVirtualItem pre[] = {GameVirtualItem::Prebooster_1, GameVirtualItem::Prebooster_2,
                                     GameVirtualItem::Prebooster_3};
  constexpr GameVirtualItem in[] = {GameVirtualItem::Inbooster_1, GameVirtualItem::Inbooster_2,
                                    GameVirtualItem::Inbooster_3};
  // Refunded as the popup fills, whether or not the player presses restart.
  for (size_t k = 0; k < 3; ++k) {
    // Slot k of the counters belongs to entry k of the item arrays, so their orders must agree.
    // Counts of {1, 0, 2} return one Prebooster_1 and two Prebooster_3.
    if (const int32_t n = m.av_ns.ppa.num_prebooster_used[k]; n > 0) data.inc_vi_amount(pre[k], n, cap);
    if (const int32_t n = m.av_ns.ppa.num_inbooster_used[k]; n > 0) data.inc_vi_amount(in[k], n, cap);
  }
  m.life_reward_life(1);
  // Saved once, after both the boosters and the life are back, so they are stored together.
  m.ds.save(true);
}

void MainPopupLives::on_popup_shuffle_compensation_restart_clicked() {
  Main& m = main();
  m.spv_ns.coroutines.push_back(engine::Engine::current().scheduler().start(
      popup_shuffle_compensation_restart_clicked(), &m, "popup_shuffle_compensation_restart_clicked"));
}

engine::Task MainPopupLives::popup_shuffle_compensation_restart_clicked() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  m.screen_puzzle_hide_inbooster_info();
  // No life is spent and the puzzle's random source goes on as it was.
  if (!m.popup_level_reload_level()) {
    Log::error("[popup] the level cannot be loaded again: back to the episode screen");
    m.popup_return_to_last_meta_screen(false, false, true);
    co_return;
  }
  m.screen_puzzle_reset_level(true, false);
  if (engine::ClipPlayer* enter = m.main_vars_s.screen_puzzle_non_canvas_anim.get();
      enter && enter->has("screen_puzzle_enter")) {
    // Poses the enter clip at its end, so the restarted level appears in place instead of entering
    // again.
    Util::anim_sample_one(*enter, "screen_puzzle_enter");
  }
  // The banner comes last, once the board is reset; its completion is what starts the level's
  // opening sequence. The argument marks the start as one to leave out of the level count record.
  m.screen_puzzle_start(true);
  co_await engine::next_frame();
}

// ---- by name ----

namespace {

// R and A are deduced from the member pointer, so the registered signature follows the method's
// declaration.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupLives::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The strings are what callers look up, so renaming a method does not change them, and changing a
// string breaks its users. The restart coroutine is not registered; its click handler starts it.
void MainPopupLives::register_popup_lives_calls(CallRegistry<Main>& calls) {
  using P = MainPopupLives;
  add_call(calls, "popup_level_quit_init_once", &P::popup_level_quit_init_once);
  add_call(calls, "popup_level_quit_prepare", &P::popup_level_quit_prepare);
  add_call(calls, "on_popup_level_quit_close_clicked", &P::on_popup_level_quit_close_clicked);
  add_call(calls, "on_popup_level_quit_continue_clicked", &P::on_popup_level_quit_continue_clicked);
  add_call(calls, "on_popup_level_quit_quit_clicked", &P::on_popup_level_quit_quit_clicked);
  add_call(calls, "popup_lives_prepare", &P::popup_lives_prepare);
  add_call(calls, "on_popup_lives_close_clicked", &P::on_popup_lives_close_clicked);
  add_call(calls, "on_popup_lives_refill_clicked", &P::on_popup_lives_refill_clicked);
  add_call(calls, "on_popup_lives_use_free_lives_clicked", &P::on_popup_lives_use_free_lives_clicked);
  add_call(calls, "on_popup_lives_free_lives_clicked", &P::on_popup_lives_free_lives_clicked);
  add_call(calls, "on_popup_lives_no_free_lives_clicked", &P::on_popup_lives_no_free_lives_clicked);
  add_call(calls, "on_popup_lives_play_level_clicked", &P::on_popup_lives_play_level_clicked);
  add_call(calls, "on_popup_no_more_levels_close_clicked", &P::on_popup_no_more_levels_close_clicked);
  add_call(calls, "on_popup_no_more_levels_continue_clicked", &P::on_popup_no_more_levels_continue_clicked);
  add_call(calls, "popup_shuffle_compensation_prepare", &P::popup_shuffle_compensation_prepare);
  add_call(calls, "on_popup_shuffle_compensation_restart_clicked", &P::on_popup_shuffle_compensation_restart_clicked);
}

}  // namespace Tovu
