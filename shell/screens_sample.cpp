// The screen and popup samples, state dump and scripted "popup" line (declared in
// screens_scene.h).

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/screens_scene.h"

namespace Tovu {

namespace {

bool switched_to(const Main& m, ScreenID id) { return m.pv_ns.active_screen_id == id && !m.pv_ns.is_screen_switching; }

enum class Sample { Screens, Popups, Generic };

engine::Task sample_co(Main& m, Sample sample) {
  // The popup samples hold the priority engine off for their whole run, so that their
  // outcome does not depend on the shipped priority list.
  if (sample != Sample::Screens) m.popup_priority_disable();
  if (m.pv_ns.active_screen_id != ScreenID::Applaunch && !m.pv_ns.is_screen_switching) {
    m.popup_switch_to_screen(ScreenID::Applaunch, true, true, false);
  }
  while (!switched_to(m, ScreenID::Applaunch)) co_await engine::next_frame();
  // The launch screen shows for a moment, as its intro would.
  co_await engine::wait_unscaled_seconds(0.5);
  bool done = false;
  m.popup_switch_to_screen(ScreenID::Episode_Main, false, false, true, [&done] { done = true; });
  while (!done) co_await engine::next_frame();
  // The sample leaves the launch screen before its sequence ends: the bound values
  // resume here as they would at that end.
  m.values_refresh_resume();
  // The screens sample leaves the postponed HUD group to the priority engine; with
  // the engine held off, the popups sample applies it as the engine would.
  if (sample == Sample::Screens) co_return;
  if (m.ppv_ns.needs_screen_hvgd_apply) {
    m.ppv_ns.needs_screen_hvgd_apply = false;
    m.popup_screen_got_focus(false);
  }
  while (!m.pv_ns.popup_open_close_queue.empty() || !m.pv_ns.open_popups.empty() || m.iv_ns.all_disabled > 0) {
    co_await engine::next_frame();
  }
  if (sample == Sample::Generic) {
    PopupGenericOpenOptions options;
    options.pgt = PopupGenericType::Custom_OkCancel;
    options.custom_header = "Are you sure?";
    options.custom_message =
        "If you're sure to continue with your selected progress and sync it to the cloud, tap <b>Confirm</b> button.";
    options.custom_ok_button_name = "Confirm";
    options.custom_cancel_button_name = "Cancel";
    options.confirm_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION); };
    options.decline_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    m.popup_generic_open(std::move(options));
    co_return;
  }
  m.popup_open(PopupID::Settings);
  m.popup_open(PopupID::Information);
}

}  // namespace

bool screens_run_sample(Main& main, std::string_view sample) {
  Sample which = Sample::Screens;
  if (sample == "popups") {
    which = Sample::Popups;
  } else if (sample == "generic") {
    which = Sample::Generic;
  } else if (sample != "screens") {
    return false;
  }
  engine::Engine::current().scheduler().start(sample_co(main, which), &main, "screens_sample");
  return true;
}

nlohmann::ordered_json screens_state_json(const Main& main) {
  const auto& pv = main.pv_ns;
  nlohmann::ordered_json out;
  out["prev_screen"] = std::string(enum_name(pv.prev_screen_id));
  out["switching"] = pv.is_screen_switching;
  out["focus"] = pv.is_hvgd_applied;
  const auto& loading = main.main_vars_s.cg_loading;
  if (loading && loading->game_object().active_self()) {
    out["loading"] = main.main_vars_ns.loading_anim_name;
  } else {
    out["loading"] = nullptr;
  }
  out["screen"] = std::string(enum_name(pv.active_screen_id));
  out["popups"] = nlohmann::ordered_json::array();
  for (const auto& info : pv.open_popups) out["popups"].push_back(std::string(enum_name(info.popup_id)));
  return out;
}

std::optional<PopupLine> screens_parse_popup_line(const nlohmann::json& line, std::string& error) {
  const auto popup = line.find("popup");
  if (popup == line.end() || !popup->is_string()) {
    error = "\"popup\" must be the name of a popup";
    return std::nullopt;
  }
  PopupLine out;
  const auto id = enum_parse<PopupID>(popup->get<std::string>());
  if (!id) {
    error = "unknown popup '" + popup->get<std::string>() + "'";
    return std::nullopt;
  }
  out.popup_id = *id;
  if (const auto sub = line.find("sub_id"); sub != line.end()) {
    const auto sub_id = sub->is_string() ? enum_parse<PopupSubID>(sub->get<std::string>()) : std::nullopt;
    if (!sub_id) {
      error = "unknown popup sub_id " + sub->dump();
      return std::nullopt;
    }
    out.popup_sub_id = *sub_id;
  }
  return out;
}

void screens_open_popup_line(Main& main, const PopupLine& line) {
  // Popups whose data is more than JSON get sample data here; the rest open by id.
  if (line.popup_id == PopupID::Generic) {
    PopupGenericOpenOptions options;
    options.confirm_func = [&main] { main.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    options.decline_func = options.confirm_func;
    main.popup_generic_open(std::move(options), line.popup_sub_id);
    return;
  }
  if (main.team_open_sample_popup(line.popup_id, line.popup_sub_id)) return;
  if (line.popup_id == PopupID::Download) {
    // The first episode's bundle, as a manifest entry of the configuration.
    const AssetBundleManifest abm = main.asset_bundle_get_episode_ab_manifest(1);
    Value entry{{"id", abm.id},
                {"type", std::string(enum_name(abm.type))},
                {"location", std::string(enum_name(abm.loc))},
                {"asset_bundle_name", abm.name.empty() ? std::string("episode_1") : abm.name}};
    main.popup_open(line.popup_id, std::move(entry), {}, std::nullopt, line.popup_sub_id);
    return;
  }
  if (line.popup_id == PopupID::Shop_Purchase_Complete || line.popup_id == PopupID::Shop_Purchase_Failed) {
    // The starter pack's purchase.
    main.popup_open(line.popup_id, Value(20101), {}, std::nullopt, line.popup_sub_id);
    return;
  }
  if (line.popup_id == PopupID::Special_Offer1 && main.sov_ns.active_offers.empty()) {
    // A welcome offer of three shop packages, as the event sync would send it.
    using Def = MainSpecialOffers::SpecialOfferDefinition;
    Def offer;
    offer.type = Def::Type::WELCOME;
    offer.id = 1;
    offer.duration_in_hours = 48;
    Value bundles = Value::array();
    if (const std::shared_ptr<Value> packages = main.co("economy.spend.shop.packages")) {
      for (const char* name : {"starter", "boosters", "lives_24h"}) {
        if (!packages->contains(name)) continue;
        Value bundle = (*packages)[name]["variants"]["1"]["versions"]["1"];
        bundle["popup_image_name"] = bundle.value("image_name", "");
        bundles.push_back(std::move(bundle));
      }
    }
    offer.variants["1"]["variants"]["1"]["versions"]["1"]["bundles"] = std::move(bundles);
    main.sov_ns.active_offers = {offer};
  }
  if (line.popup_id == PopupID::Special_Offer1 && !main.sov_ns.active_offers.empty()) {
    main.popup_open(line.popup_id, Value{{"id", main.sov_ns.active_offers.front().id}}, {}, std::nullopt,
                    line.popup_sub_id);
    return;
  }
  if (line.popup_id == PopupID::Save_Progress_Selection && main.ds.data) {
    // The cloud choice: this save with other amounts.
    auto cloud = std::make_shared<Data>(*main.ds.data);
    cloud->owner = nullptr;
    cloud->currencies[GameCurrency::Coin] = main.ds.data->get_currency_amount(GameCurrency::Coin) + 1250;
    cloud->currencies[GameCurrency::Gems] = main.ds.data->get_currency_amount(GameCurrency::Gems) + 40;
    cloud->currencies[GameCurrency::Money] = main.ds.data->get_currency_amount(GameCurrency::Money) + 3;
    if (!cloud->level_progress.empty()) cloud->level_progress[0].index += 12;
    main.pspsv_ns.server_data = std::move(cloud);
  }
  if (line.popup_id == PopupID::Daily_Gift && main.ds.data && !main.ds.data->daily_gift.waiting_claim) {
    // The last day of a week, the second monthly prize today.
    auto& gift = main.ds.data->daily_gift;
    gift.waiting_claim = true;
    gift.weekly_package_id = 1;
    gift.weekly_progress = 6;
    gift.monthly_progress = 14;
    main.pdgv_ns.processed_waiting_claim = false;
    main.daily_gift_give_rewards();
  }
  if (line.popup_id == PopupID::Daily_Challenge && main.ds.data) {
    // A day under way past the intro: the bar moves from 30 % to 60 % of the target.
    Data& data = *main.ds.data;
    const int32_t ftux = static_cast<int32_t>(main.ci("daily_challenge.ftux_level"));
    if (!data.level_progress.empty() && data.level_progress[0].index < ftux) data.level_progress[0].index = ftux + 5;
    main.daily_challenge_update();
    auto& dc = data.daily_challenge;
    dc.intro_seen = true;
    std::fill(dc.first_type_progress_seen.begin(), dc.first_type_progress_seen.end(), true);
    const int32_t target = main.daily_challenge_get_current_day_target();
    if (dc.current_progress == 0 && target > 0) {
      dc.last_seen_progress_in_popup = target * 3 / 10;
      dc.current_progress = target * 6 / 10;
    } else if (target > 0 && dc.current_progress < target && !main.daily_challenge_has_pending_reward()) {
      // A second look: the day's last level won, its reward waiting for the claim.
      auto& level = main.dcv_ns.level;
      level = {};
      level.num_powerup_gen = {target, target, target};
      level.num_powerupcombo_used = {0, 0, 0, 0, 0, target};
      level.num_chip_col = {target};
      level.remaining_moves = target;
      level.difficulty = 3;
      main.daily_challenge_progress(true);
    }
  }
  main.popup_open(line.popup_id, Value(), {}, std::nullopt, line.popup_sub_id);
}

}  // namespace Tovu
