/*
 * Decides when a player is offered a newer build, or the reward for having updated, and fills the
 * two popups that do it. Both flows follow the same path: a should_show test reads
 * new_version_available_data from the save, show opens the popup, prepare sets its layout or text,
 * and is_complete reports when no popup is left. That saved record is the state they share:
 * preparing the request stamps when it was shown, and the reward test marks the build as checked.
 * The methods are also registered under string names at the end.
 */
#include "shell/main_popup_update.h"

#include "core/util_anim.h"
#include "core/util_services.h"
#include "core/util_time.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_popup_views.h"
#include "shell/main_popup_rate_us.h"
#include "shell/preloader.h"
#include "shell/store_pages.h"

namespace Tovu {

using engine::Log;

namespace {

template <class T>
T* popup_view(Main& m, PopupID id) {
  // A negative id would become a huge index in this cast, so the single bounds test below rejects
  // it as well. Callers have to expect null, and each one tests for it.
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (T* view = canvas->get_component<T>()) return view;
  return canvas->get_component_in_children<T>(true);
}

int32_t popups_idle(const Main& m) {
  // A popup still waiting in the queue counts as busy, so 1 means nothing is open and nothing is
  // about to open.
  return m.pv_ns.popup_open_close_queue.empty() && m.pv_ns.open_popups.empty() ? 1 : 0;
}

}  // namespace

// Valid only while this object is the MainPopupUpdate part of a Main; on a separate instance the
// cast would be undefined behaviour.
Main& MainPopupUpdate::main() { return static_cast<Main&>(*this); }

int32_t MainPopupUpdate::running_build_number() {
  if (Preloader::instance) return Preloader::instance->build_number;
  return static_cast<int32_t>(engine::DeviceInfo::current().build_number());
}

bool MainPopupUpdate::store_page_available() { return !store_page_url().empty(); }

bool MainPopupUpdate::update_open_store_page() {
  // Called before the address is tested, so the store layer hears of the request even when the
  // method then returns false.
  Util::open_store_page(store_app_id());
  const std::string url = store_page_url();
  if (url.empty()) {
    Log::info("[update] no store page on this build: nothing opened");
    return false;
  }
  return main().main_open_url(url);
}

bool MainPopupUpdate::update_shows_forced(const data_record::NewVersionAvailableData& nv, bool options_forced,
                                          bool store_page) {
  // A player who cannot reach a store cannot be held to update.
  return (nv.is_forced || options_forced) && store_page;
}

bool MainPopupUpdate::update_offer_rule(const data_record::NewVersionAvailableData& nv, int32_t running_build,
                                        int32_t now_ut, bool store_page) {
  // An equal number counts as up to date: with build 120 running, an announced 120 offers nothing,
  // while 121 goes on to the tests below.
  if (nv.new_version_code <= running_build) return false;
  // There are no popup options at this point, hence the false: only the announcement's own
  // is_forced counts. A forced offer skips the day test, so it comes back on every check.
  if (update_shows_forced(nv, false, store_page)) return true;
  // Calendar days are compared, not elapsed hours: shown at 23:50 UTC, the offer may return at
  // 00:10.
  return MainPopupRateUs::utc_days_between(nv.last_shown_at_ut, now_ut) != 0;
}

// ---------------------------------------------------------------- update

void MainPopupUpdate::popup_update_prepare(Value options) {
  Main& m = main();
  if (!m.ds.data) return;
  data_record::NewVersionAvailableData& nv = m.ds.data->new_version_available_data;
  const bool with_options = options.is_object();
  // A missing key reads as false. Options can add force to an announcement but cannot take it
  // away, because update_shows_forced joins the two with "or".
  const bool options_forced = with_options && options.value("is_forced", false);
  const bool forced = update_shows_forced(nv, options_forced, store_page_available());
  auto* view = popup_view<Accessor_PopupUpdate>(m, PopupID::Update);
  if (view && view->anim) {
    // The order matters: the second clip is sampled over the pose of this one, so it wins wherever
    // both set the same property.
    Util::anim_sample_zero(*view->anim, forced ? "Reset_A_Forced" : "Reset_A_NonForced");
    std::string second = nv.has_reward ? "Reset_B_Rewarded" : "Reset_B_NonRewarded";
    // Only a non-empty string replaces the reward layout; null options, a missing key or another
    // type keep the clip chosen from has_reward.
    if (with_options && options.contains("reset_name") && options["reset_name"].is_string() &&
        !options["reset_name"].get<std::string>().empty()) {
      second = options["reset_name"].get<std::string>();
    }
    if (view->anim->has(second)) {
      Util::anim_sample_zero(*view->anim, second);
    } else {
      Log::warning("[update] the update popup has no layout " + second);
    }
  }
  // The forced layout has no way out: neither its button nor the back key.
  if (auto* base = popup_view<Accessor_PopupBase>(m, PopupID::Update)) {
    // MainScreen::main_process_back_button_co presses this button for the back key, so null makes
    // that key do nothing here. It is assigned on every prepare because an earlier showing may
    // have left the other value.
    base->btn_close = forced || !view ? nullptr : view->btn_close.get();
  }
  // This is the time update_offer_rule compares for an optional offer. It is saved at once;
  // otherwise a restart could bring the offer back on the same day.
  nv.last_shown_at_ut = Util::time_unix();
  m.ds.save(false);
}

void MainPopupUpdate::on_popup_update_update_clicked() { update_open_store_page(); }

void MainPopupUpdate::on_popup_update_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }

bool MainPopupUpdate::priority_update_should_show() {
  Main& m = main();
  if (!m.ds.data) return false;
  return update_offer_rule(m.ds.data->new_version_available_data, running_build_number(), Util::time_unix(),
                           store_page_available());
}

void MainPopupUpdate::priority_update_show() { main().popup_open(PopupID::Update); }

int32_t MainPopupUpdate::priority_update_is_complete() { return popups_idle(main()); }

// ---------------------------------------------------------------- update rewards

void MainPopupUpdate::popup_update_rewards_prepare() {
  Main& m = main();
  auto* view = popup_view<Accessor_PopupUpdateRewards>(m, PopupID::Update_Rewards);
  if (!view || !view->txt_description || !m.ds.data) return;
  // Without notes from the server the layout's own text stays.
  const std::string notes = m.ds.data->new_version_available_data.release_notes.value_or("");
  if (!notes.empty()) view->txt_description->set_text(m.sv_replace_vars(notes));
}

void MainPopupUpdate::on_popup_update_rewards_claim_clicked() {
  Main& m = main();
  // Claiming creates no reward. priority_update_rewards_should_show has already stored it as
  // pending, and the call below only has that record taken.
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
  // The reward presentation takes this over once it exists; until then the
  // pending record is applied at once.
  Log::info("[update] the update reward is applied without its presentation");
  m.spend_ensure_rewards_taken(RewardId::App_Update, false);
}

bool MainPopupUpdate::priority_update_rewards_should_show_check() {
  Main& m = main();
  if (!m.ds.data) return false;
  const Data& d = *m.ds.data;
  const int32_t build = running_build_number();
  const auto& nv = d.new_version_available_data;
  // All four conditions must hold. A player who installed 100, now runs 120 and has 120 announced
  // with a reward passes once; one who installed 120 directly does not, nor does anyone whose last
  // checked build is already 120.
  return build != d.analytics.install_build_number && nv.new_version_code == build && nv.has_reward &&
         nv.last_app_version_code_checked_for_reward != build;
}

bool MainPopupUpdate::priority_update_rewards_should_show() {
  Main& m = main();
  if (!priority_update_rewards_should_show_check()) return false;
  // The hold lives until the method returns, so the marker and the pending reward are both changed
  // under it.
  Datastore::WriteHold hold(m.ds);
  // Recorded before the pack is read, so a missing pack uses up this build's one chance too.
  // Calling this test again for the same build returns false; use the _check variant to ask
  // without granting.
  m.ds.data->new_version_available_data.last_app_version_code_checked_for_reward = running_build_number();
  MainSpend::Items items;
  if (const auto pack = m.co(REWARD_PACK_PATH); pack && pack->is_object()) {
    items = m.reward_execute_pack(*pack, RewardId::App_Update, GameCurrency::None, 0, 0, GameCurrency::None, true);
  } else {
    Log::warning(std::string("[update] no reward pack at ") + REWARD_PACK_PATH + ": the update reward is empty");
  }
  m.reward_add_pending(RewardId::App_Update, REWARD_CONFIG_NAME, std::move(items), false);
  return true;
}

void MainPopupUpdate::priority_update_rewards_show() { main().popup_open(PopupID::Update_Rewards); }

int32_t MainPopupUpdate::priority_update_rewards_is_complete() { return popups_idle(main()); }

// ---------------------------------------------------------------- calls

namespace {

template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupUpdate::*fn)(A...)) {
  // R and A are deduced from the member pointer, so the registered signature follows the method's
  // declaration. The lambda takes a Main and calls the method on it through the base class.
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

void MainPopupUpdate::register_popup_update_calls(CallRegistry<Main>& calls) {
  // The strings are the lookup keys: renaming a method does not change its key, and a changed key
  // breaks callers that look it up by name.
  add_call(calls, "popup_update_prepare", &MainPopupUpdate::popup_update_prepare);
  add_call(calls, "on_popup_update_update_clicked", &MainPopupUpdate::on_popup_update_update_clicked);
  add_call(calls, "on_popup_update_close_clicked", &MainPopupUpdate::on_popup_update_close_clicked);
  add_call(calls, "priority_update_should_show", &MainPopupUpdate::priority_update_should_show);
  add_call(calls, "priority_update_show", &MainPopupUpdate::priority_update_show);
  add_call(calls, "priority_update_is_complete", &MainPopupUpdate::priority_update_is_complete);
  add_call(calls, "popup_update_rewards_prepare", &MainPopupUpdate::popup_update_rewards_prepare);
  add_call(calls, "on_popup_update_rewards_claim_clicked", &MainPopupUpdate::on_popup_update_rewards_claim_clicked);
  add_call(calls, "priority_update_rewards_should_show_check",
           &MainPopupUpdate::priority_update_rewards_should_show_check);
  add_call(calls, "priority_update_rewards_should_show", &MainPopupUpdate::priority_update_rewards_should_show);
  add_call(calls, "priority_update_rewards_show", &MainPopupUpdate::priority_update_rewards_show);
  add_call(calls, "priority_update_rewards_is_complete", &MainPopupUpdate::priority_update_rewards_is_complete);
}

}  // namespace Tovu
