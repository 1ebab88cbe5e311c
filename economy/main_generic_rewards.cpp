/*
 * Runs reward presentations on an overlay: it shows the tint, plays a clip, reveals pending
 * records, then puts the HUD and input back. generic_rewards_execute_co is the spine; it waits
 * until its clip has stopped and grv_ns.ended, a count of parts still running, is down to 0, then
 * follows any next clip named in grv_ns.anim_for_reward_next_cb_path. A reveal copies its record
 * into grv_ns.ad, and generic_rewards_spend_execute grants from that copy and removes the record
 * from the saved list, so a reveal must come before the grant. Header, description and action are
 * small tasks of their own with one visibility flag each. Most of the state sits in grv_ns and is
 * shared by whatever is running.
 */
#include "economy/main_generic_rewards.h"

#include <algorithm>
#include <string>

#include "core/util_anim.h"
#include "core/util_scene.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "events/event_panels.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_reward.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

constexpr const char* TAG = "[generic-rewards] ";
constexpr int PART_HEADER = 0;
constexpr int PART_DESCRIPTION = 1;
constexpr int PART_ACTION = 2;
// Indexed by the PART_ numbers above, so the order has to match. The names go into log lines only.
constexpr const char* PART_NAMES[] = {"header", "description", "action"};

void log(const std::string& text) { engine::Log::info(TAG + text); }

// Null when no engine is running; the callers then start no task.
engine::Scheduler* scheduler() {
  engine::Engine* e = engine::Engine::current_or_null();
  return e ? &e->scheduler() : nullptr;
}

// A missing key, a value that is no string and a non-object all give "", which the callers treat
// as "not configured".
std::string text_or_empty(const Value& obj, const char* key) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A header key from the record's header, else from the default configuration.
const Value* header_value(const Value& header, const Value& defaults, const char* key) {
  if (header.is_object()) {
    // A null in the record's header counts as missing and falls through to the default. An empty
    // string does not: it is returned, so a record can switch off the default header text with "".
    if (const auto it = header.find(key); it != header.end() && !it->is_null()) return &*it;
  }
  if (defaults.is_object()) {
    if (const auto it = defaults.find(key); it != defaults.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

engine::Canvas* hud_item_canvas(HudId id) {
  HudItem* item = HudItem::get(id);
  if (!item) return nullptr;
  engine::Canvas* canvas = item->game_object().get_component<engine::Canvas>();
  return canvas ? canvas : item->game_object().get_component_in_children<engine::Canvas>(true);
}

// The tint's sorting before the first of (possibly nested) sequences lifted it.
struct TintSorting {
  // True while the other fields hold the tint's own values, so that a second lift does not
  // overwrite them.
  bool saved = false;
  bool override_sorting = false;
  std::string layer;
  int order = 0;
};
// One snapshot for all sequences, not one for each: it is taken by the first lift and used up by
// the first restore.
TintSorting tint_sorting;

void lift_tint_sorting() {
  engine::Canvas* canvas = hud_item_canvas(HudId::Tint);
  if (!canvas) return;
  // Saving again on a second lift would record "GenericRewards" and -1 as the original, and the
  // tint would stay there after the restore.
  if (!tint_sorting.saved) {
    tint_sorting = {true, canvas->override_sorting, canvas->sorting_layer, canvas->order_in_layer};
  }
  canvas->override_sorting = true;
  canvas->sorting_layer = "GenericRewards";
  canvas->order_in_layer = -1;
}

// Back to where the tint sat before: left overriding on "UI" it would draw over the open popup.
void restore_tint_sorting() {
  engine::Canvas* canvas = hud_item_canvas(HudId::Tint);
  if (!canvas) return;
  if (tint_sorting.saved) {
    canvas->override_sorting = tint_sorting.override_sorting;
    canvas->sorting_layer = tint_sorting.layer;
    canvas->order_in_layer = tint_sorting.order;
    tint_sorting.saved = false;
  } else {
    // Reached without a snapshot: generic_rewards_execute2 does not lift the tint but ends in the
    // same coroutine, and another sequence may have used the snapshot up already. The override
    // flag is left as it is.
    canvas->sorting_layer = "UI";
    canvas->order_in_layer = 1;
  }
}

// For kind 2 the range is 2001 to 3001, both ends included. Level_Complete counts for whichever
// kind is asked about.
bool is_multiple_reward_id(int32_t id, int32_t kind) {
  return id == static_cast<int32_t>(RewardId::Level_Complete) || (id >= kind * 1000 + 1 && id <= kind * 1000 + 1001);
}

}  // namespace

Main& MainGenericRewards::main() { return static_cast<Main&>(*this); }

// ---- start-up ----

void MainGenericRewards::generic_rewards_init_once() {
  grv_ns.enabled_huds.clear();
  std::shared_ptr<Value> defaults = main().co(DEFAULT_HEADER_CONFIG);
  if (defaults && defaults->is_object()) {
    grv_ns.default_header_config = *defaults;
  } else {
    engine::Log::error(std::string(TAG) + "error: no " + DEFAULT_HEADER_CONFIG);
    // An empty object keeps header_value working: it finds no default and returns null, so a
    // header then shows only what the record itself configures.
    grv_ns.default_header_config = Value::object();
  }
}

ObjectPool<Accessor_Reward>* MainGenericRewards::generic_rewards_reward_pool() {
  // Built on first use and then reused. If either the pool or its template is missing, the
  // remainder is dropped and both are built again.
  if (grv_ns.accessor_reward_pool && grv_ns.reward_template) return grv_ns.accessor_reward_pool.get();
  grv_ns.accessor_reward_pool.reset();
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return nullptr;
  Main& m = main();
  // Handlers named in the template are resolved through Main's call registry. The lambdas hold
  // Main by reference, so the created objects must not outlive it.
  engine::HandlerLookup handlers;
  handlers.is_known = [&m](std::string_view name) { return m.call_registry().contains(name); };
  handlers.invoke = [&m](std::string_view name) { m.call_registry().call(m, name, nullptr); };
  // The template stays active under an inactive holder: never shown nor awake, and
  // its copies start active.
  engine::GameObject* holder = engine::GameObject::create("RewardTemplateHolder", nullptr);
  holder->set_active(false);
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* object = templates.instantiate(REWARD_TEMPLATE, &holder->transform(), handlers);
  if (!object || !object->get_component<Accessor_Reward>()) {
    engine::Log::error(std::string("[rewards] the template ") + REWARD_TEMPLATE + " gives no Accessor_Reward");
    // The holder goes and no pool is stored, so the next call starts over instead of finding half
    // a set-up.
    engine::GameObject::destroy_now(holder);
    return nullptr;
  }
  grv_ns.reward_template = object;
  grv_ns.accessor_reward_pool = std::make_unique<ObjectPool<Accessor_Reward>>(*object, REWARD_POOL_SIZE, false);
  return grv_ns.accessor_reward_pool.get();
}

// ---- starting ----

void MainGenericRewards::generic_rewards_execute(std::string name, bool result_of_spent_or_reward, bool disable_input,
                                                 Callback cb, std::optional<HudVisibleGroupData> after_completion_hvgd,
                                                 RewardId reward_id, Callback cb_at_reward_apply) {
  // Read later by generic_rewards_spend_execute: true grants through spend_execute_list, false
  // through reward_execute_list.
  grv_ns.result_of_spent_or_reward = result_of_spent_or_reward;
  log("generic_rewards_execute " + (name.empty() ? reward_id_text(reward_id) : name));
  // Switched off here, before the task is started, and switched on again at the very end of
  // generic_rewards_execute_co. The same flag is passed along to keep the two calls paired.
  if (disable_input) main().input_disable_all();
  HudItem::show_hide(HudId::Tint, true, true, false);
  lift_tint_sorting();
  HudItem::refresh(true);
  engine::Scheduler* s = scheduler();
  if (!s) return;
  // The caller gets no handle. It learns of the end through cb or by polling grv_ns.in_progress.
  s->start(generic_rewards_execute_co(std::move(name), disable_input, std::move(cb), std::move(after_completion_hvgd),
                                      reward_id, std::move(cb_at_reward_apply)),
           &main(), "generic_rewards_execute_co");
}

void MainGenericRewards::generic_rewards_execute(RewardId reward_id, bool result_of_spent_or_reward, bool disable_input,
                                                 Callback cb, std::optional<HudVisibleGroupData> after_completion_hvgd,
                                                 Callback cb_at_reward_apply) {
  // The empty name tells generic_rewards_execute_co to play FALLBACK_CLIP and to start the reveal
  // of reward_id by itself.
  generic_rewards_execute("", result_of_spent_or_reward, disable_input, std::move(cb), std::move(after_completion_hvgd),
                          reward_id, std::move(cb_at_reward_apply));
}

// The form for callers that are tasks themselves: the co_await returns after the HUD and input
// have been restored, which is later than cb. It passes no reward id, so the named clip has to
// start any reveal.
engine::Task MainGenericRewards::generic_rewards_execute2(std::string name, bool disable_input, Callback cb,
                                                          std::optional<HudVisibleGroupData> after_completion_hvgd) {
  grv_ns.result_of_spent_or_reward = false;
  log("generic_rewards_execute " + name);
  if (disable_input) main().input_disable_all();
  HudItem::show_hide(HudId::Tint, true, true, false);
  HudItem::refresh(true);
  engine::Task task = generic_rewards_execute_co(std::move(name), disable_input, std::move(cb),
                                                 std::move(after_completion_hvgd), RewardId::NONE, {});
  co_await task;
}

// Waits for both conditions, since either may end first. If the clip stops while grv_ns.ended is
// 1, the wait goes on until that part lowers the counter; if the counter is 0 first, the clip
// still plays out. A null player counts as finished, so the counter alone then decides.
engine::Task MainGenericRewards::generic_rewards_wait_for_clip(engine::Ref<engine::ClipPlayer> player,
                                                               std::string clip) {
  while (grv_ns.ended > 0 || (player && player->is_playing(clip))) co_await engine::next_frame();
}

engine::Task MainGenericRewards::generic_rewards_execute_co(std::string name, bool disable_input, Callback cb,
                                                            std::optional<HudVisibleGroupData> after_completion_hvgd,
                                                            RewardId reward_id, Callback cb_at_reward_apply) {
  Main& m = main();
  log("generic_rewards_execute_co " + name);
  m.popup_screen_lost_focus();
  // These fields exist once, so a start replaces whatever an earlier presentation left in them,
  // its callback and hold counter included.
  grv_ns.cb = std::move(cb);
  grv_ns.cb_at_reward_apply = std::move(cb_at_reward_apply);
  grv_ns.after_completion_hvgd = std::move(after_completion_hvgd);
  grv_ns.in_progress = true;
  grv_ns.ended = 0;
  grv_ns.last_shown_showroom_element_name.clear();
  grv_ns.reward_id = reward_id;
  grv_ns.name = name.empty() ? FALLBACK_CLIP : name;
  // A target left from an earlier presentation would otherwise be played as the continuation of
  // this one.
  grv_ns.anim_for_reward_next_cb_path.reset();
  grv_ns.anim_for_reward_next_cb_anim_name.reset();

  engine::Ref<engine::ClipPlayer> overlay = grv_s.go_generic_rewards_anim;
  if (grv_s.go_generic_rewards) grv_s.go_generic_rewards->set_active(true);
  // Puts the overlay into its base pose, so that objects the new clip does not animate keep
  // nothing from the clip before. The same is done again at the end.
  if (overlay && overlay->has("Reset")) Util::anim_sample_zero(*overlay, "Reset");
  const std::string clip = grv_ns.name;
  // A missing clip does not abort the sequence. The remaining steps still run, which is what calls
  // the callback and gives input back.
  if (overlay && overlay->has(clip)) {
    overlay->play(clip);
  } else {
    engine::Log::error(std::string(TAG) + "error: the overlay has no clip " + clip);
  }
  // Named clips start their reveal themselves; starting one here too would reveal the record
  // twice.
  if (name.empty()) generic_rewards_anim_for_reward(reward_id, std::nullopt, std::nullopt);

  engine::Ref<engine::ClipPlayer> waited = overlay;
  std::string waited_clip = clip;
  // Each round waits for one clip and then looks for a successor. If clip A named B, round one
  // waits for A and plays B, round two waits for B, finds no target and leaves the loop.
  for (;;) {
    engine::Task wait = generic_rewards_wait_for_clip(waited, waited_clip);
    co_await wait;
    if (!grv_ns.anim_for_reward_next_cb_path) break;
    // A path without an object or player leaves next null. The following round then waits for the
    // hold counter alone, and the chain ends normally.
    engine::GameObject* go = Util::get_go_at_path(*grv_ns.anim_for_reward_next_cb_path);
    engine::ClipPlayer* next = go ? go->get_component<engine::ClipPlayer>() : nullptr;
    waited_clip = grv_ns.anim_for_reward_next_cb_anim_name.value_or("");
    // Cleared before the next clip plays, so that this clip can name its own successor; a target
    // left standing would be played again on each round.
    grv_ns.anim_for_reward_next_cb_path.reset();
    grv_ns.anim_for_reward_next_cb_anim_name.reset();
    waited = next;
    if (next && !waited_clip.empty() && next->has(waited_clip)) next->play(waited_clip);
  }

  log("Generic Rewards Sequence ended!");
  // Built from the first clip, not from the last one in the chain: "Comeback_Reward_2" looks for
  // "Comeback_Reward_2_Exit". An overlay without such a clip skips the step.
  const std::string exit_clip = clip + "_Exit";
  if (overlay && overlay->has(exit_clip)) {
    overlay->play(exit_clip);
    while (overlay && overlay->is_playing(exit_clip)) co_await engine::next_frame();
  }
  grv_ns.name.clear();
  if (grv_ns.cb) {
    // Moved to a local and the field emptied before the call, so the function object stays alive
    // even if the callback assigns grv_ns.cb, and it cannot be run a second time from there.
    Callback done = std::move(grv_ns.cb);
    grv_ns.cb = {};
    done();
  }
  // Cleared after the callback but before the HUD is restored, so code that polls the flag goes on
  // while the tint and input may still be in their presentation state.
  grv_ns.in_progress = false;

  // The HUD after the presentation.
  if (grv_ns.after_completion_hvgd) {
    // A group given by the caller, or by a custom part on its way out, wins over the state of the
    // popups. A nonzero after_hvgd_enabled leaves the HUD as it is.
    if (grv_ns.after_hvgd_enabled == 0) HudItem::apply_hvgd(*grv_ns.after_completion_hvgd, true);
  } else {
    // Without a given group the popups decide. An open popup gets its own group back; with none
    // open or queued the screen regains focus, whatever after_hvgd_enabled says; with one still
    // listed but not yet under the holder, only the tint is hidden.
    engine::RectTransform* holder = m.main_vars_s.active_popup_holder.get();
    const bool popup_active = holder && holder->transform().child_count() > 0;
    Accessor_PopupBase* base = nullptr;
    if (popup_active) base = holder->transform().child(0)->game_object().get_component<Accessor_PopupBase>();
    if (popup_active) {
      if (grv_ns.after_hvgd_enabled == 0 && base) HudItem::apply_hvgd(base->hvgd, true);
    } else if (m.pv_ns.popup_open_close_queue.empty() && m.pv_ns.open_popups.empty()) {
      m.popup_screen_got_focus(true);
    } else if (grv_ns.after_hvgd_enabled == 0) {
      HudItem::show_hide(HudId::Tint, false, true, false);
    }
  }
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  // Done after the refresh has finished, so the tint does not change its layer in the middle of
  // it.
  restore_tint_sorting();
  if (overlay && overlay->has("Reset")) Util::anim_sample_zero(*overlay, "Reset");
  if (grv_s.go_generic_rewards) grv_s.go_generic_rewards->set_active(false);
  // Kept last, so input comes back only when the overlay is off and the HUD has settled.
  if (disable_input) m.input_enable_all();
}

// ---- the reveal of one record ----

void MainGenericRewards::generic_rewards_anim_for_reward(RewardId reward_id, std::optional<std::string> next_cb_path,
                                                         std::optional<std::string> next_cb_anim_name) {
  log("generic_rewards_anim_for_reward " + reward_id_text(reward_id) + " " + next_cb_path.value_or("") + " " +
      next_cb_anim_name.value_or(""));
  if (engine::Scheduler* s = scheduler()) {
    s->start(generic_rewards_anim_for_reward_co(reward_id, std::move(next_cb_path), std::move(next_cb_anim_name)),
             &main(), "generic_rewards_anim_for_reward_co");
  }
}

engine::Task MainGenericRewards::generic_rewards_anim_for_reward_co(RewardId reward_id,
                                                                    std::optional<std::string> next_cb_path,
                                                                    std::optional<std::string> next_cb_anim_name) {
  Main& m = main();
  // Set even when empty, so a reveal without a target erases one stored earlier. Code that reveals
  // several records in a row therefore sets its own target after the last of them.
  grv_ns.anim_for_reward_next_cb_path = std::move(next_cb_path);
  grv_ns.anim_for_reward_next_cb_anim_name = std::move(next_cb_anim_name);
  // Sent on both ways out, so whoever waits for this message is released even when no record is
  // pending under the id.
  auto send_reward = [&m, reward_id] {
    m.mhub_send(
        MHubMessage{MHubMessageType::Reward, std::nullopt, std::to_string(static_cast<int32_t>(reward_id)), {}});
  };
  const Data::RewardData* found = nullptr;
  if (m.ds.data) {
    for (const Data::RewardData& r : m.ds.data->rewards) {
      if (r.reward_id == static_cast<int32_t>(reward_id)) {
        found = &r;
        break;
      }
    }
  }
  if (!found) {
    send_reward();
    co_return;
  }
  // A copy, because found points into the saved vector, and a give-rewards point during the reveal
  // erases the record from it. Nothing below uses found after the first co_await.
  grv_ns.ad = *found;
  // A record named "a.b" reads "a.b.generic_reward_info". Without that configuration the header
  // comes from the defaults, the description stays empty and the display type is reported as
  // unknown.
  std::shared_ptr<Value> cfg = m.co(found->config_json_reward_name.value_or("") + ".generic_reward_info");
  grv_ns.cfg = cfg ? *cfg : Value::object();
  grv_ns.cfg_header = grv_ns.cfg.is_object() && grv_ns.cfg.contains("header") ? grv_ns.cfg["header"] : Value();

  const Value& d = grv_ns.default_header_config;
  const Value* text_v = header_value(grv_ns.cfg_header, d, "text");
  const std::string header_text =
      text_v && text_v->is_string() ? m.sv_replace_vars(text_v->get<std::string>()) : std::string();
  const Value* size_v = header_value(grv_ns.cfg_header, d, "font_size");
  const Value* shadow_v = header_value(grv_ns.cfg_header, d, "shadow_y");
  const Value* content_v = header_value(grv_ns.cfg_header, d, "content_y");
  for (size_t i = 0; i < grv_s.txt_headers.size(); ++i) {
    engine::Text* t = grv_s.txt_headers[i].get();
    if (!t) continue;
    t->set_text(header_text);
    if (size_v && size_v->is_number()) t->font_size = size_v->get<int>();
    // The first text is the shadow and takes shadow_y; the others take content_y. Without a number
    // the text keeps its present height.
    const Value* y = i == 0 ? shadow_v : content_v;
    if (y && y->is_number()) {
      engine::Vec3 p = t->transform().local_position();
      p.y = y->get<float>();
      t->transform().set_local_position(p);
    }
  }
  // Starts a task and does not wait for it, so the header enters alongside the description and the
  // reveal below.
  if (!header_text.empty()) generic_rewards_header_enter();

  const std::string description = m.sv_replace_vars(text_or_empty(grv_ns.cfg, "description"));
  for (auto& t : grv_s.txt_descriptions) {
    if (t) t->set_text(description);
  }
  if (!description.empty()) generic_rewards_description_enter();

  const std::string display = text_or_empty(grv_ns.cfg, "reward_display_type");
  if (display == "Box" || display == "Items") {
    // Holds the presentation open for as long as the box or items are shown; the overlay clip may
    // be shorter. Lowered again right after the wait.
    ++grv_ns.ended;
    engine::Task reveal = generic_rewards_execute_rd_box_and_rewards_helper(display == "Box");
    co_await reveal;
    // "Custom" reaches neither branch: its part is run from outside and holds the presentation
    // with the custom_sequence_started and _ended calls. The comparison is case-sensitive, so
    // "box" would be reported as unknown.
    --grv_ns.ended;
  } else if (display != "Custom") {
    engine::Log::error(std::string(TAG) + "error: reward " + reward_id_text(reward_id) +
                       " has no known reward_display_type: '" + display + "'");
  }
  // The same conditions as for the entries, so a part that was not brought in here is not sent
  // out. The message follows at once, while the exit clips may still be playing.
  if (!header_text.empty()) generic_rewards_header_exit();
  if (!description.empty()) generic_rewards_description_exit();
  send_reward();
}

void MainGenericRewards::generic_rewards_give_rewards() {
  log("generic_rewards_give_rewards");
  generic_rewards_spend_execute();
}

void MainGenericRewards::generic_rewards_spend_execute() {
  Main& m = main();
  log("generic_rewards_spend_execute");
  if (!grv_ns.ad || !m.ds.data) {
    engine::Log::error(std::string(TAG) + "error: generic_rewards_spend_execute without a revealed record");
    return;
  }
  // The copy supplies the id and items, while the live list decides whether the reward is still
  // owed.
  const Data::RewardData ad = *grv_ns.ad;
  auto& list = m.ds.data->rewards;
  const auto it =
      std::find_if(list.begin(), list.end(), [&ad](const Data::RewardData& r) { return r.reward_id == ad.reward_id; });
  if (it == list.end()) {
    // Applied already (by its owner or an earlier give-rewards point): nothing twice.
    engine::Log::warning(std::string(TAG) + "reward " + std::to_string(ad.reward_id) + " is no longer pending");
    return;
  }
  std::string error;
  // The whole list is checked before the first item is applied, so a bad item cannot leave the
  // reward half granted.
  if (!m.spend_check_items(ad.rewards, error)) {
    engine::Log::error(std::string(TAG) + "error: reward " + std::to_string(ad.reward_id) + " stays pending: " + error);
    return;
  }
  if (grv_ns.result_of_spent_or_reward) {
    m.spend_execute_list(ad.rewards, static_cast<RewardId>(ad.reward_id), false, true);
  } else {
    m.reward_execute_list(ad.rewards, static_cast<RewardId>(ad.reward_id), false, true);
  }
  // Searched for again because applying the items may change the list, which would leave the
  // earlier iterator stale.
  list.erase(
      std::find_if(list.begin(), list.end(), [&ad](const Data::RewardData& r) { return r.reward_id == ad.reward_id; }));
  // Saved after the erase, so the stored list no longer offers the granted record at the next
  // start.
  m.ds.save(true);
}

// ---- header, description and action ----

void MainGenericRewards::generic_rewards_header_enter() { generic_rewards_part_enter(PART_HEADER); }
void MainGenericRewards::generic_rewards_header_exit() { generic_rewards_part_exit(PART_HEADER); }
void MainGenericRewards::generic_rewards_description_enter() { generic_rewards_part_enter(PART_DESCRIPTION); }
void MainGenericRewards::generic_rewards_description_exit() { generic_rewards_part_exit(PART_DESCRIPTION); }
void MainGenericRewards::generic_rewards_action_enter() { generic_rewards_part_enter(PART_ACTION); }
void MainGenericRewards::generic_rewards_action_exit() { generic_rewards_part_exit(PART_ACTION); }

// Each part has one task handle, and a new enter or exit stops the one before, so the two cannot
// work on the same object at once. That is possible because generic_rewards_part_co sets the
// visibility flag before it waits.
void MainGenericRewards::generic_rewards_part_enter(int part) {
  log(std::string("generic_rewards_") + PART_NAMES[part] + "_enter");
  engine::TaskHandle& h = part == PART_HEADER        ? grv_ns.co_header
                          : part == PART_DESCRIPTION ? grv_ns.co_description
                                                     : grv_ns.co_action;
  h.stop();
  if (engine::Scheduler* s = scheduler()) h = s->start(generic_rewards_part_co(part, true), &main());
}

// Stopping an enter midway is fine here: the flag is already true by then, so the exit still plays
// its clip and switches the object off.
void MainGenericRewards::generic_rewards_part_exit(int part) {
  log(std::string("generic_rewards_") + PART_NAMES[part] + "_exit");
  engine::TaskHandle& h = part == PART_HEADER        ? grv_ns.co_header
                          : part == PART_DESCRIPTION ? grv_ns.co_description
                                                     : grv_ns.co_action;
  h.stop();
  if (engine::Scheduler* s = scheduler()) h = s->start(generic_rewards_part_co(part, false), &main());
}

engine::Task MainGenericRewards::generic_rewards_part_co(int part, bool enter) {
  log(std::string("generic_rewards_") + PART_NAMES[part] + (enter ? "_enter" : "_exit") + "_co");
  bool& visible = part == PART_HEADER        ? grv_ns.header_visibility
                  : part == PART_DESCRIPTION ? grv_ns.description_visibility
                                             : grv_ns.action_visibility;
  engine::Ref<engine::GameObject> go = part == PART_HEADER        ? grv_s.go_header
                                       : part == PART_DESCRIPTION ? grv_s.go_description
                                                                  : grv_s.go_action;
  engine::Ref<engine::ClipPlayer> anim = part == PART_HEADER        ? grv_s.go_header_anim
                                         : part == PART_DESCRIPTION ? grv_s.go_description_anim
                                                                    : grv_s.go_action_anim;
  if (enter) {
    // Lets callers enter a part without asking first. The event rewards below enter the header
    // themselves, and the reveal's own enter then ends here.
    if (visible) co_return;
    if (part == PART_ACTION) {
      // Puts the action into the first pose of its clip even when the check below ends the task,
      // so nothing stays visible from an earlier use.
      if (anim && anim->has("Enter")) Util::anim_sample_zero(*anim, "Enter");
      // While several level or event rewards are pending the taps are not asked for.
      if (generic_rewards_check_multiple_reward_exists()) co_return;
    }
    if (go) go->set_active(true);
    // Set before the clip plays, not after it, so an exit that interrupts the clip finds the part
    // visible and does its work.
    visible = true;
    if (anim && anim->has("Enter")) {
      anim->play("Enter");
      while (anim && anim->is_playing("Enter")) co_await engine::next_frame();
    }
  } else {
    if (!visible) co_return;
    // Also set before the clip: an enter that interrupts the exit then sees the part as hidden and
    // brings it back in.
    visible = false;
    if (anim && anim->has("Exit")) {
      anim->play("Exit");
      while (anim && anim->is_playing("Exit")) co_await engine::next_frame();
    }
    // Switched off only after the Exit clip has ended, since the clip plays on the visible part.
    if (go) go->set_active(false);
  }
}

// ---- custom sequences and the fly-to reference ----

void MainGenericRewards::generic_rewards_custom_sequence_started() {
  log("generic_rewards_custom_sequence_started");
  // Needs exactly one matching generic_rewards_custom_sequence_ended. Without it the presentation
  // keeps waiting; one too many takes away another part's hold, for example the 1 of a box reveal
  // that is still running.
  ++grv_ns.ended;
}

void MainGenericRewards::generic_rewards_custom_sequence_ended(
    std::optional<HudVisibleGroupData> after_completion_hvgd) {
  log("generic_rewards_custom_sequence_ended");
  // A group passed here replaces the one given at the start; without one the earlier choice
  // stands.
  if (after_completion_hvgd) grv_ns.after_completion_hvgd = std::move(after_completion_hvgd);
  --grv_ns.ended;
}

void MainGenericRewards::generic_rewards_copy_posscale_ref_info(std::string path) {
  log("generic_rewards_copy_posscale_ref_info " + path);
  engine::GameObject* go = Util::get_go_at_path(path);
  if (!go) {
    engine::Log::warning(std::string(TAG) + "no object at " + path);
    return;
  }
  // World position and overall scale, kept as values so the object may move or go away afterwards.
  // When the path finds nothing, the earlier values stay in place.
  grv_ns.ref_position = go->transform().position();
  grv_ns.ref_scale = go->transform().lossy_scale();
}

// ---- tap to continue ----

bool MainGenericRewards::generic_rewards_primary_pressed() {
  engine::UiSystem* ui = engine::UiSystem::current();
  if (!ui) return false;
  const uint64_t presses = ui->events().primary_presses();
  // Compares press counts instead of looking at the button, so a press between two frames is not
  // missed. With 4 seen and 6 counted the call gives true once and the next gives false: several
  // presses count as one.
  const bool pressed = presses != grv_ns.seen_presses;
  grv_ns.seen_presses = presses;
  return pressed;
}

void MainGenericRewards::generic_rewards_play_at_path(const std::string& path, const std::string& clip) {
  engine::GameObject* go = Util::get_go_at_path(path);
  engine::ClipPlayer* p = go ? go->get_component<engine::ClipPlayer>() : nullptr;
  if (p && p->has(clip)) {
    p->play(clip);
  } else {
    engine::Log::warning(std::string(TAG) + "no clip " + clip + " at " + path);
  }
}

engine::Task MainGenericRewards::generic_rewards_wait_for_tap() {
  // Only presses after the wait began count.
  generic_rewards_primary_pressed();
  // Makes the wait visible in generic_rewards_state_json. It does not touch grv_ns.ended, so
  // waiting for a tap does not by itself keep the presentation open.
  ++grv_ns.waiting_for_tap;
  for (;;) {
    if (generic_rewards_primary_pressed()) {
      engine::Log::info("[tutorial] Continue clicked");
      main().mhub_send(MHubMessage{MHubMessageType::Button_Clicked, "Tap_2_Continue", "Generic_Rewards", {}});
      // Both the path and the clip name are needed; a wait started without them just ends on the
      // tap.
      if (grv_ns.after_click_cb_path && grv_ns.after_click_anim_name) {
        generic_rewards_play_at_path(*grv_ns.after_click_cb_path, *grv_ns.after_click_anim_name);
      }
      // Used up by this tap, so that a later wait does not play the clip again.
      grv_ns.after_click_cb_path.reset();
      grv_ns.after_click_anim_name.reset();
      break;
    }
    // With several rewards pending, the sequence moves on by itself after one second. The button
    // message and the after-click clip belong to a real tap and are left out here.
    if (generic_rewards_check_multiple_reward_exists()) {
      co_await engine::wait_seconds(1.0);
      break;
    }
    co_await engine::next_frame();
  }
  --grv_ns.waiting_for_tap;
}

void MainGenericRewards::generic_rewards_click_to_continue(std::string after_click_cb_path,
                                                           std::string after_click_anim_name) {
  log("generic_rewards_click_to_continue " + after_click_cb_path + " " + after_click_anim_name);
  // Stored before the task starts, because the wait reads them from grv_ns and not from
  // parameters.
  grv_ns.after_click_cb_path = std::move(after_click_cb_path);
  grv_ns.after_click_anim_name = std::move(after_click_anim_name);
  if (engine::Scheduler* s = scheduler()) {
    s->start(generic_rewards_click_to_continue_co(), &main(), "generic_rewards_click_to_continue_co");
  }
}

engine::Task MainGenericRewards::generic_rewards_click_to_continue_co() {
  log("generic_rewards_click_to_continue_co");
  engine::Task wait = generic_rewards_wait_for_tap();
  co_await wait;
}

void MainGenericRewards::generic_rewards_click_to_continue_no_cb() {
  log("generic_rewards_allow_click_to_continue_no_cb");
  // The wait is the same one as with a callback, so targets from an earlier call have to be
  // dropped or this tap would play them.
  grv_ns.after_click_cb_path.reset();
  grv_ns.after_click_anim_name.reset();
  if (engine::Scheduler* s = scheduler()) {
    s->start(generic_rewards_wait_for_tap(), &main(), "generic_rewards_click_to_continue_no_cb");
  }
}

// The two kinds are counted apart. A Level_Complete record and one event record make 2 and give
// true, while one record of each event kind without a Level_Complete makes 1 and 1 and gives
// false.
bool MainGenericRewards::generic_rewards_check_multiple_reward_exists() {
  return generic_rewards_check_multiple_reward_exists_helper(static_cast<int32_t>(MainEvents::EventID::E2_Neon)) ||
         generic_rewards_check_multiple_reward_exists_helper(static_cast<int32_t>(MainEvents::EventID::E9_Rocket_Rush));
}

bool MainGenericRewards::generic_rewards_check_multiple_reward_exists_helper(int32_t event_id) {
  Main& m = main();
  if (!m.ds.data) return false;
  int32_t count = 0;
  for (const Data::RewardData& r : m.ds.data->rewards) {
    if (is_multiple_reward_id(r.reward_id, event_id)) ++count;
  }
  return count > 1;
}

// ---- event stage rewards ----

void MainGenericRewards::generic_rewards_event_progress_bar_update(int32_t event_id, int32_t duration_in_frames) {
  log("generic_rewards_event_progress_bar_update " + std::to_string(event_id) + " " +
      std::to_string(duration_in_frames));
  Main& m = main();
  for (Data::EventParticipationData* p : m.events_get_non_completed_epds(false)) {
    // Only the first open participation of this type is animated; without a panel for it the call
    // does nothing.
    if (!p || p->event_type_id != event_id) continue;
    engine::GameObject* panel = events_panel_of_kind(event_id);
    if (!panel) return;
    if (engine::Scheduler* s = scheduler()) {
      s->start(events_event_panel_progress_bar_update_co(m, *panel, *p, duration_in_frames), &main(),
               "events_event_panel_progress_bar_update_co");
    }
    return;
  }
}

void MainGenericRewards::generic_rewards_events_enter(int32_t nth_event) {
  log("generic_rewards_events_enter " + std::to_string(nth_event));
}

void MainGenericRewards::generic_rewards_events_maybe_execute_rewards(std::string cb_path,
                                                                      std::optional<std::string> cb_anim_name) {
  log("generic_rewards_events_maybe_execute_rewards " + cb_path + " " + cb_anim_name.value_or(""));
  // An empty path becomes "no target". Stored as "", it would count as set and send
  // generic_rewards_execute_co through one more round.
  std::optional<std::string> path = cb_path.empty() ? std::nullopt : std::optional<std::string>(cb_path);
  if (engine::Scheduler* s = scheduler()) {
    s->start(generic_rewards_events_maybe_execute_rewards_co(std::move(path), std::move(cb_anim_name)), &main(),
             "generic_rewards_events_maybe_execute_rewards_co");
  }
}

engine::Task MainGenericRewards::generic_rewards_events_maybe_execute_rewards_co(
    std::optional<std::string> cb_path, std::optional<std::string> cb_anim_name) {
  Main& m = main();
  log("generic_rewards_events_maybe_execute_rewards_co " + cb_path.value_or("") + " " + cb_anim_name.value_or(""));
  // Held over all the reveals of this task, so the presentation does not end in the gap between
  // two of them.
  ++grv_ns.ended;
  // The pointers are kept across the waits below, so the participations must stay where they are
  // while this task runs.
  const std::vector<Data::EventParticipationData*> list = m.events_get_non_completed_epds(true);
  size_t index = 0;
  // The index moves on only when a participation has nothing left to reveal or its record stays
  // pending. After a successful reveal the same one is looked at again.
  while (index < list.size()) {
    Data::EventParticipationData* p = list[index];
    const EventData* ed = p ? m.events_get_event_data(p->event_type_id) : nullptr;
    // An event without stages is skipped here, since the code below indexes the stages and reads
    // the last one.
    if (!p || !ed || ed->stages.empty()) {
      ++index;
      continue;
    }
    const int32_t stage = MainEvents::events_get_cur_stage(*p, *ed, true);
    const int32_t target = ed->stages[static_cast<size_t>(stage)].progression_target;
    const int32_t sum = p->progression_for_display + p->new_progress_for_display;
    const int32_t stage_delta = sum < target ? 0 : 1;
    // Moves the shown progress up to the next target at most and keeps the rest for the next
    // round. With targets 10 and 25, 8 shown and 7 new make 15: the first round shows 10 and keeps
    // 5, and once the stage has moved on the second shows 15 and keeps 0.
    if (sum < target) {
      p->progression_for_display = sum;
      p->new_progress_for_display = 0;
    } else {
      p->progression_for_display = target;
      p->new_progress_for_display = sum - target;
    }
    // Asked again because the shown progress has just changed, and the stage may have changed with
    // it.
    const int32_t new_stage = MainEvents::events_get_cur_stage(*p, *ed, true);
    const int32_t last_target = ed->stages.back().progression_target;
    const bool below_last = p->progression_for_display < last_target;
    // Below the last target, the current stage is the one being worked on, so the finished one is
    // the stage before it. With targets 10 and 20 and a current stage of 1, a display of 10
    // rewards stage 0, while a display of 20 has reached the end and rewards stage 1 itself.
    const int32_t rewarded = below_last ? new_stage - 1 : new_stage;
    const int32_t reward_id = MainEvents::events_get_reward_id_for_cur_stage(p->event_type_id, rewarded);
    log("event_index: " + std::to_string(index));
    log("epd.event_id: " + std::to_string(p->event_type_id));
    log("stage_delta: " + std::to_string(stage_delta));
    log("cur_stage: " + std::to_string(new_stage));
    log("reward_id: " + std::to_string(reward_id));
    int32_t ad_index = -1;
    if (m.ds.data) {
      for (size_t i = 0; i < m.ds.data->rewards.size(); ++i) {
        if (m.ds.data->rewards[i].reward_id == reward_id) {
          ad_index = static_cast<int32_t>(i);
          break;
        }
      }
    }
    log("ad_index: " + std::to_string(ad_index));
    // The usual way on to the next participation: the stage was not finished, or its reward has
    // been granted already.
    if (ad_index < 0) {
      ++index;
      log("reward_id " + std::to_string(reward_id) +
          " not found, event_index will be increased to: " + std::to_string(index));
      continue;
    }
    const int32_t kind = p->event_type_id;
    engine::GameObject* panel = events_panel_of_kind(kind);
    if (panel) {
      // The reward is to fly from the event's box, so its place is noted before the reveal begins.
      engine::Transform* ref = events_panel_box_posscale_ref(*panel);
      grv_ns.ref_position = ref->position();
      grv_ns.ref_scale = ref->lossy_scale();
      log("event_panel: " + panel->name());
      events_event_panel_update_box(m, *panel, *p);
    }
    generic_rewards_header_enter();
    std::string clip = "n_to_n+1_complete";
    // The index is checked because rewarded is -1 when the current stage is 0.
    if (below_last && rewarded >= 0 && static_cast<size_t>(rewarded) < ed->stages.size()) {
      std::string type =
          text_or_empty(ed->stages[static_cast<size_t>(rewarded)].generic_reward_info, "reward_display_type");
      // The clip names use lower case, the configuration does not: "Box" gives "n_to_n+1_box". The
      // parameter is an unsigned char because std::tolower is undefined for negative values.
      std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
      clip = "n_to_n+1_" + type;
    }
    if (panel) events_maybe_play_anim(m, *panel, *p, clip);
    log("events_maybe_play_anim: " + clip);
    // Awaited directly and not started through generic_rewards_anim_for_reward, so the next round
    // begins only after this reveal is over and the records have settled.
    engine::Task reveal =
        generic_rewards_anim_for_reward_co(static_cast<RewardId>(reward_id), std::nullopt, std::nullopt);
    co_await reveal;
    // Needed for a record with an empty header text: its reveal does not send out the header that
    // was entered above.
    generic_rewards_header_exit();
    // Waits for the exit to finish, since the next round's enter would stop it.
    engine::TaskHandle header = grv_ns.co_header;
    if (!header.done()) co_await header;
    // The same participation again (its display progress may cross another stage),
    // unless the reveal left the record pending: it would be found again forever.
    if (m.ds.data && std::any_of(m.ds.data->rewards.begin(), m.ds.data->rewards.end(),
                                 [reward_id](const Data::RewardData& r) { return r.reward_id == reward_id; })) {
      engine::Log::error(std::string(TAG) + "error: event reward " + std::to_string(reward_id) + " stays pending");
      ++index;
    }
  }
  // Set only now because each reveal above cleared the stored target. Lowering the counter
  // afterwards lets generic_rewards_execute_co continue and pick this target up.
  grv_ns.anim_for_reward_next_cb_path = std::move(cb_path);
  grv_ns.anim_for_reward_next_cb_anim_name = std::move(cb_anim_name);
  --grv_ns.ended;
}

// ---- mystery chests (none is ever created; these find nothing) ----

engine::Task MainGenericRewards::generic_rewards_mystery_chest_enter() {
  Main& m = main();
  log("generic_rewards_mystery_chest_enter");
  if (!m.ds.data) co_return;
  engine::Engine* engine = engine::Engine::current_or_null();
  for (const Data::RewardData& r : m.ds.data->rewards) {
    if (r.reward_id < static_cast<int32_t>(RewardId::Mystery_Chest) ||
        r.reward_id > static_cast<int32_t>(RewardId::Mystery_Chest_End)) {
      continue;
    }
    if (!grv_s.go_panel_level_complete || !engine) continue;
    grv_s.go_panel_level_complete->set_active(true);
    std::shared_ptr<Value> info = m.co(r.config_json_reward_name.value_or("") + ".generic_reward_info");
    const std::string box_name = info ? text_or_empty(*info, "box_name") : std::string();
    engine::GameObject* root = grv_s.go_panel_level_complete->find_child("Rewards/Root");
    // The configured name becomes part of a template path, so it is used only if it passes as a
    // plain name.
    if (!root || !generic_rewards_is_plain_name(box_name)) continue;
    engine::TemplateLibrary templates(engine->files());
    engine::GameObject* box = templates.instantiate("Boxes/" + box_name + "/Prefab", &root->transform(), {});
    if (!box) continue;
    box->set_name("Box");
    if (auto* anim = box->get_component<engine::ClipPlayer>()) {
      // Done before the lookup, so that "RewardEnter" can also be found under an alias.
      generic_rewards_alias_clips(*anim);
      if (anim->has("RewardEnter")) anim->play("RewardEnter");
    }
  }
}

void MainGenericRewards::generic_rewards_mystery_chest_maybe_execute(std::string cb_path, std::string cb_anim_name) {
  log("generic_rewards_mystery_chest_maybe_execute " + cb_path + " " + cb_anim_name);
  // Raised here and not inside the task, so the hold is in place from the moment of the call. The
  // body lowers it once on each of its ways out.
  ++grv_ns.ended;
  // The lambda captures nothing on purpose-built grounds of lifetime: a coroutine keeps copies of
  // its parameters, but captures live in the lambda object, which is gone once this function
  // returns.
  auto body = [](MainGenericRewards& self, std::string path, std::string clip) -> engine::Task {
    log("generic_rewards_mystery_chest_maybe_execute_co " + path + " " + clip);
    Main& m = self.main();
    for (;;) {
      const Data::RewardData* found = nullptr;
      if (m.ds.data) {
        for (const Data::RewardData& r : m.ds.data->rewards) {
          if (r.reward_id >= static_cast<int32_t>(RewardId::Mystery_Chest) &&
              r.reward_id <= static_cast<int32_t>(RewardId::Mystery_Chest_End)) {
            found = &r;
            break;
          }
        }
      }
      // Once no chest record is left, the target is handed to the waiting presentation, and the
      // hold is lowered after it.
      if (!found) {
        self.grv_ns.anim_for_reward_next_cb_path = path;
        self.grv_ns.anim_for_reward_next_cb_anim_name = clip;
        --self.grv_ns.ended;
        co_return;
      }
      // Taken out before the wait, because the reveal may erase the record that found points to.
      const RewardId id = static_cast<RewardId>(found->reward_id);
      engine::GameObject* root =
          self.grv_s.go_panel_level_complete ? self.grv_s.go_panel_level_complete->find_child("Rewards/Root") : nullptr;
      if (root && root->child_count() > 0) {
        engine::GameObject* first = root->child(0);
        // Read before the box is destroyed, so the reveal can start from the place where the box
        // stood.
        self.grv_ns.ref_position = first->transform().position();
        self.grv_ns.ref_scale = first->transform().lossy_scale();
        engine::GameObject::destroy_now(first);
      }
      engine::Task reveal = self.generic_rewards_anim_for_reward_co(id, std::nullopt, std::nullopt);
      co_await reveal;
      // A record the reveal could not apply would be found again forever.
      if (m.ds.data &&
          std::any_of(m.ds.data->rewards.begin(), m.ds.data->rewards.end(),
                      [id](const Data::RewardData& r) { return r.reward_id == static_cast<int32_t>(id); })) {
        engine::Log::error(std::string(TAG) + "error: mystery chest " + reward_id_text(id) + " stays pending");
        // The target is handed on in this case too, so a chest that cannot be granted does not cut
        // off the clip that should follow.
        self.grv_ns.anim_for_reward_next_cb_path = path;
        self.grv_ns.anim_for_reward_next_cb_anim_name = clip;
        --self.grv_ns.ended;
        co_return;
      }
    }
  };
  if (engine::Scheduler* s = scheduler()) {
    s->start(body(*this, std::move(cb_path), std::move(cb_anim_name)), &main(),
             "generic_rewards_mystery_chest_maybe_execute_co");
  }
}

// ---- state ----

Value MainGenericRewards::generic_rewards_state_json() const {
  // Null stands for "nothing running", so a reader can tell an idle state from a presentation
  // whose name has just been cleared at its end.
  if (!grv_ns.in_progress) return nullptr;
  Value j = Value::object();
  j["name"] = grv_ns.name;
  j["reward_id"] = reward_id_text(grv_ns.reward_id);
  j["waiting_for_tap"] = grv_ns.waiting_for_tap > 0;
  return j;
}

}  // namespace Tovu
