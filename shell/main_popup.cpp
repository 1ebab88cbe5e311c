/*
 * Opens and closes popups strictly one after another. Requests only enter a queue and switch input
 * off; the popup_processor task, started by popup_init_once, runs the open or close sequence of
 * each request to its end before taking the next. The sequences share pv_ns.open_popups, a stack
 * with the top popup at its back, and move canvases between an active and an inactive holder. At
 * fixed steps they call functions whose names are built from the popup's name, and wait for those
 * that return a task. When the queue is empty, popup_sequence_end gives input back, and the screen
 * regains focus if no popup is left.
 */
#include "shell/main_popup.h"

#include <algorithm>
#include <cctype>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

using InputStateFor = MainInput::InputStateFor;

// This mask and OTHER_AREAS_MASK share no area and are switched in opposite directions, so an area
// added to InputStateFor must be put into one of them to follow the popups.
constexpr int32_t SHOWN_POPUP_MASK = static_cast<int32_t>(InputStateFor::Hud | InputStateFor::Popup_Canvas);
// Every declared area but Hud and Popup_Canvas.
constexpr int32_t OTHER_AREAS_MASK =
    static_cast<int32_t>(InputStateFor::Puzzle | InputStateFor::Episode_Canvas | InputStateFor::Showroom_Canvas |
                         InputStateFor::Applaunch_Canvas);

std::string lower(std::string_view name) {
  std::string out(name);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// One holder serves every popup, so a scale or offset left on it would carry over to the next
// popup shown.
void reset_holder(engine::RectTransform* holder) {
  if (!holder) return;
  holder->transform().set_local_scale(engine::Vec3::one());
  holder->set_anchored_position({0, 0});
}

}  // namespace

MainPopup::~MainPopup() {
  // The getters that popup_init_once stores in HudItem::screens capture this, so they are cleared
  // before they can point to a destroyed object.
  if (HudItem::screens.is_screen_switching) HudItem::screens = {};
}

Main& MainPopup::main() { return static_cast<Main&>(*this); }

// The result is the middle part of function names such as "popup_<name>_closed", so renaming a
// PopupID changes which functions are called.
std::string MainPopup::popup_lower_name(PopupID popup_id) { return lower(enum_name(popup_id)); }

// Rejects negative ids, ids past the end of the canvas list and empty slots. popup_show_canvas and
// popup_park index the list without a bounds check, so popup_processor asks here before it opens
// anything.
bool MainPopup::popup_has_canvas(PopupID popup_id) const {
  const auto& canvases = static_cast<const Main&>(*this).main_vars_s.popup_canvases;
  const auto index = static_cast<int32_t>(popup_id);
  return index >= 0 && static_cast<size_t>(index) < canvases.size() && canvases[static_cast<size_t>(index)];
}

std::string MainPopup::popup_get_player_name_or_default(const std::optional<std::string>& player_name) {
  return player_name && !player_name->empty() ? *player_name : "Player";
}

// ---------------------------------------------------------------- start-up

void MainPopup::popup_init_once() {
  Main& m = main();
  pv_ns.hvgd_all_hidden = {};
  pv_ns.hvgd_all_hidden.initial_state = HudVisibleGroupData::InitialState::AllHidden;
  pv_ns.hvgd_all_hidden.initial_lock_state = HudVisibleGroupData::InitialLockState::AllLocked;
  // The copy takes over both the hidden and the locked initial state, so the two groups differ
  // only in the visible Tint item.
  pv_ns.hvgd_all_hidden_except_tint = pv_ns.hvgd_all_hidden;
  pv_ns.hvgd_all_hidden_except_tint.visible = {HudId::Tint};

  pv_ns.prev_popup_id = PopupID::None;
  pv_ns.prev_screen_id = ScreenID::None;
  pv_ns.active_screen_id = ScreenID::None;
  pv_ns.screen_init_once_flags = {};
  // The puzzle screen's one-time set-up is a start-up task of its own.
  pv_ns.screen_init_once_flags[static_cast<size_t>(ScreenID::Puzzle)] = true;
  pv_ns.open_popups.clear();
  // One flag per popup id, indexed by the id's number; popup_open_sequence uses them to call
  // init_once only at a popup's first opening.
  pv_ns.popup_init_once_flags.assign(NUM_POPUP_IDS, false);
  m.input_init_counters();
  pv_ns.active_popup_coroutines.clear();
  pv_ns.popup_open_close_queue.clear();

  auto& v = m.main_vars_s;
  for (auto& ref : v.screens) {
    if (ref) ref->set_active(false);
  }
  for (auto& ref : v.screen_canvases) {
    if (ref) ref->set_active(false);
  }
  for (auto& ref : v.popup_canvases) {
    if (ref) ref->set_active(false);
  }
  if (v.go_popups_canvas) v.go_popups_canvas->set_active(false);
  if (v.inactive_popup_holder) v.inactive_popup_holder->set_active(false);

  const auto category = [this](ScreenID s, const char* name) {
    pv_ns.screen_categories[static_cast<size_t>(s)] = name;
  };
  category(ScreenID::Episode_Main, "Episode");
  category(ScreenID::Episode_Design, "Episode");
  category(ScreenID::Episode_Style, "Episode");
  category(ScreenID::Puzzle, "Puzzle");
  category(ScreenID::Showroom, "Showroom");
  category(ScreenID::Episode_Design_Select, "Episode_Select");
  category(ScreenID::Cinematic, "Cinematic");
  category(ScreenID::Applaunch, "AppLaunch");
  category(ScreenID::Episode_Style_Select, "Episode_Select");
  category(ScreenID::Showroom_Room_Edit, "Showroom");
  category(ScreenID::Showroom_Table_Edit, "Showroom");

  // HudItem receives functions rather than values, so it reads the current screen state at each
  // call.
  HudItem::screens.is_screen_switching = [this] { return pv_ns.is_screen_switching; };
  HudItem::screens.active_screen_id = [this] { return pv_ns.active_screen_id; };
  HudItem::screens.next_screen_id = [this] { return pv_ns.next_screen_id; };

  // Any earlier processor is stopped first, since two of them would take requests from the same
  // queue and run sequences at the same time. The start comes last, once the queue, the stack and
  // the canvases have been reset.
  pv_ns.processor.stop();
  pv_ns.processor = engine::Engine::current().scheduler().start(popup_processor(), &m, "popup_processor");
}

void MainPopup::register_popup_calls(CallRegistry<Main>& calls) {
  calls.add_function<void>("on_popup_placeholder_close_clicked",
                           std::function<void(Main&)>([](Main& m) { m.popup_close_top(POPUP_BUTTON_ID_CLOSE); }));
}

// ---------------------------------------------------------------- requests

void MainPopup::popup_open(PopupID popup_id, Value data, Callback cb, std::optional<std::string> referrer,
                           PopupSubID popup_sub_id) {
  // Returns before anything is shown. The callback runs inside popup_open_sequence, after the
  // opening clip and before the popup's "opened" function.
  engine::Log::info("[popup] open " + std::string(enum_name(popup_id)));
  MainPopupOpenCloseQueueElement r;
  r.popup_id = popup_id;
  r.popup_sub_id = popup_sub_id;
  r.referrer = std::move(referrer);
  r.data = std::move(data);
  r.should_open = true;
  r.cb = std::move(cb);
  pv_ns.popup_open_close_queue.push_back(std::move(r));
  // The flag makes a run of requests disable input only once: three requests in a row give one
  // input_disable_all here and one input_enable_all in popup_sequence_end.
  if (!pv_ns.input_disabled_for_popup_open_close_sequence) {
    main().input_disable_all();
    pv_ns.input_disabled_for_popup_open_close_sequence = true;
  }
}

void MainPopup::popup_close_top(Callback cb, int32_t button_id, bool dont_bring_prev_popup_to_front) {
  engine::Log::info("[popup] close_top");
  MainPopupOpenCloseQueueElement r;
  // The popup id and sub id are only fillers here: popup_close_sequence closes whatever is on top
  // when the request's turn comes, not what was on top when it was made.
  r.popup_id = PopupID::Level_Enter;
  r.popup_sub_id = static_cast<PopupSubID>(0);
  r.should_open = false;
  r.cb = std::move(cb);
  r.button_id = button_id;
  r.dont_bring_prev_popup_to_front = dont_bring_prev_popup_to_front;
  pv_ns.popup_open_close_queue.push_back(std::move(r));
  if (!pv_ns.input_disabled_for_popup_open_close_sequence) {
    main().input_disable_all();
    pv_ns.input_disabled_for_popup_open_close_sequence = true;
  }
}

void MainPopup::popup_close_top(int32_t button_id) { popup_close_top({}, button_id, false); }

void MainPopup::popup_close_top() { popup_close_top(POPUP_BUTTON_ID_CLOSE); }

std::optional<MainPopup::OpenPopupInfo> MainPopup::popup_get_top_info() {
  if (pv_ns.open_popups.empty()) {
    engine::Log::warning("[popup] popup_get_top_info: no popup is open");
    return std::nullopt;
  }
  // This is a copy, so it stays valid when the stack changes. While a popup is closing it is still
  // the one returned, as it leaves the stack only near the end of its sequence.
  return pv_ns.open_popups.back();
}

// Works at once, without the queue or closing clips. The canvases need no parking here, because
// popup_open_sequence parks a popup when it covers it.
void MainPopup::popup_kill_all_but_top() {
  if (pv_ns.open_popups.size() <= 1) return;
  Main& m = main();
  for (size_t i = 0; i + 1 < pv_ns.open_popups.size(); ++i) {
    // Copied because the function called below could change open_popups and leave a reference
    // dangling.
    const OpenPopupInfo info = pv_ns.open_popups[i];
    engine::Log::info("[popup] kill " + std::string(enum_name(info.popup_id)));
    // Not awaited: the popup is gone at once.
    Util::call_func(m, "popup_" + popup_lower_name(info.popup_id) + "_closed");
    popup_send_hub(false, info.popup_id);
    const auto& canvas = m.main_vars_s.popup_canvases[static_cast<size_t>(info.popup_id)];
    auto* accessor = canvas ? canvas->get_component_in_children<Accessor_PopupBase>(true) : nullptr;
    if (!accessor || !accessor->dont_send_analytics_event) {
      m.analytics_message_popup_closed(info.popup_id, info.popup_sub_id, POPUP_BUTTON_ID_CLOSE);
    }
    // Called once per removed popup, to pair with the popup_input_for_shown call made when that
    // popup was opened.
    popup_input_for_none();
  }
  pv_ns.open_popups.erase(pv_ns.open_popups.begin(), pv_ns.open_popups.end() - 1);
}

// ---------------------------------------------------------------- tasks

engine::TaskHandle MainPopup::popup_start_coroutine(engine::Task task, std::string name) {
  auto handle = engine::Engine::current().scheduler().start(std::move(task), &main(), std::move(name));
  // A task that already ended during start is not tracked, as there would be nothing left to stop.
  if (!handle.done()) pv_ns.active_popup_coroutines.push_back(handle);
  return handle;
}

// Runs when the shown popup is covered or closed, so that tasks started for it do not go on
// working behind the next one.
void MainPopup::popup_stop_all_coroutines() {
  for (auto& task : pv_ns.active_popup_coroutines) task.stop();
  pv_ns.active_popup_coroutines.clear();
}

engine::Task MainPopup::popup_call_func_for(PopupID popup_id, std::string method, Value data) {
  const std::string name = "popup_" + popup_lower_name(popup_id) + "_" + method;
  engine::Log::info("[popup]    popup_id: " + std::string(enum_name(popup_id)) + " " + method + " will be called");
  // The data is wrapped in an array of one element, so the called function receives it as its
  // single argument.
  const Value args = Value::array({std::move(data)});
  CallResult result = Util::call_func(main(), name, args);
  // A result that is not a task leaves nothing to wait for, so the sequence goes straight on.
  if (!result.is_task()) co_return;
  engine::TaskHandle task = result.task();
  // Ended tasks leave the list, so it only holds what covering a popup must stop.
  std::erase_if(pv_ns.active_popup_coroutines, [](const engine::TaskHandle& t) { return t.done(); });
  // Listed as well as awaited, so that popup_stop_all_coroutines reaches this task too.
  pv_ns.active_popup_coroutines.push_back(task);
  co_await task;
}

// ---------------------------------------------------------------- the processor

engine::Task MainPopup::popup_processor() {
  Main& m = main();
  for (;;) {
    if (pv_ns.popup_open_close_queue.empty()) {
      co_await engine::next_frame();
      continue;
    }
    // The request is taken out before it runs. Requests added by functions called during the
    // sequence line up behind it, and popup_sequence_end then sees only what is still to be done.
    MainPopupOpenCloseQueueElement r = std::move(pv_ns.popup_open_close_queue.front());
    pv_ns.popup_open_close_queue.pop_front();
    ++pv_ns.requests_processed;
    // A dropped request never runs its callback, but it still reaches popup_sequence_end, which
    // gives back the input that popup_open switched off.
    if (r.should_open && !popup_has_canvas(r.popup_id)) {
      engine::Log::error("[popup] error: popup " + std::string(enum_name(r.popup_id)) +
                         " has no canvas; the request is dropped");
    } else {
      // Only the first popup of a stack turns the shared canvas on and takes focus from the
      // screen; popups opened over another one find both already done.
      if (pv_ns.open_popups.empty() && r.should_open) {
        if (m.main_vars_s.go_popups_canvas) m.main_vars_s.go_popups_canvas->set_active(true);
        m.popup_screen_lost_focus();
      }
      if (r.should_open) {
        co_await popup_open_sequence(std::move(r));
      } else {
        co_await popup_close_sequence(std::move(r));
      }
    }
    co_await popup_sequence_end();
  }
}

// Looks at the holder's first child only, so the active holder must contain no more than the one
// shown canvas. popup_park keeps it that way by moving the old canvas out before the next comes
// in.
Accessor_PopupBase* MainPopup::popup_top_accessor() const {
  const auto& holder = static_cast<const Main&>(*this).main_vars_s.active_popup_holder;
  if (!holder || holder->game_object().child_count() == 0) return nullptr;
  return holder->game_object().child(0)->get_component_in_children<Accessor_PopupBase>(true);
}

void MainPopup::popup_park(PopupID popup_id) {
  auto& v = main().main_vars_s;
  const auto& canvas = v.popup_canvases[static_cast<size_t>(popup_id)];
  if (!canvas) return;
  canvas->set_active(false);
  if (v.inactive_popup_holder) canvas->transform().set_parent(&v.inactive_popup_holder->transform(), false);
}

// Must run before popup_top_accessor is asked about this popup, because the accessor is found
// through the active holder.
void MainPopup::popup_show_canvas(PopupID popup_id) {
  auto& v = main().main_vars_s;
  const auto& canvas = v.popup_canvases[static_cast<size_t>(popup_id)];
  if (!canvas) return;
  canvas->set_active(true);
  if (v.active_popup_holder) canvas->transform().set_parent(&v.active_popup_holder->transform(), false);
}

// Every completed open calls this once, and every completed close or kill calls
// popup_input_for_none once. The two calls have to stay paired when a sequence is changed.
void MainPopup::popup_input_for_shown() {
  main().input_enable(SHOWN_POPUP_MASK);
  main().input_disable(OTHER_AREAS_MASK);
}

void MainPopup::popup_input_for_none() {
  main().input_enable(OTHER_AREAS_MASK);
  main().input_disable(SHOWN_POPUP_MASK);
}

// Covering a popup also sends Popup_Closed, and its return sends Popup_Opened again, so listeners
// can receive several such pairs for one opening.
void MainPopup::popup_send_hub(bool opened, PopupID popup_id) {
  MHubMessage message;
  message.type = opened ? MHubMessageType::Popup_Opened : MHubMessageType::Popup_Closed;
  message.id = std::string(enum_name(popup_id));
  main().mhub_send(std::move(message));
}

void MainPopup::popup_sample_clip_zero(const std::string& clip) {
  engine::ClipPlayer* player = main().main_vars_s.popup_animation.get();
  if (!player || clip.empty()) return;
  // A clip that the player does not have yet is added just for this call and removed afterwards;
  // one that was already there stays.
  const bool added = !player->has(clip);
  if (added && !player->add_clip(clip)) return;
  Util::anim_sample_zero(*player, clip);
  if (added) player->remove_clip(clip);
}

engine::Task MainPopup::popup_play_clip(std::string clip) {
  engine::ClipPlayer* player = main().main_vars_s.popup_animation.get();
  if (!player || clip.empty()) co_return;
  const bool added = !player->has(clip);
  if (added && !player->add_clip(clip)) {
    engine::Log::error("[popup] error: clip " + clip + " cannot be read");
    co_return;
  }
  player->play(clip);
  co_await engine::wait_while_playing(*player, clip);
  // The player is looked up again because it may have been destroyed during the wait, which would
  // leave the pointer dangling.
  if (added && main().main_vars_s.popup_animation) player->remove_clip(clip);
}

engine::Task MainPopup::popup_open_sequence(MainPopupOpenCloseQueueElement r) {
  Main& m = main();
  auto& v = m.main_vars_s;

  // O1: the shown popup goes to the back.
  if (!pv_ns.open_popups.empty() && v.active_popup_holder && v.active_popup_holder->game_object().child_count() > 0) {
    // Stopped before the closing clip plays, so the covered popup's tasks cannot interfere with it
    // or with the steps that follow.
    popup_stop_all_coroutines();
    const OpenPopupInfo below = pv_ns.open_popups.back();
    if (Accessor_PopupBase* accessor = popup_top_accessor()) {
      if (accessor->should_animate) co_await popup_play_clip(accessor->closing_anim);
      reset_holder(v.active_popup_holder.get());
      if (v.popup_canvas_group) v.popup_canvas_group->alpha = 0;
      if (!accessor->dont_send_analytics_event) {
        m.analytics_message_popup_sent_to_back(below.popup_id, below.popup_sub_id);
      }
    }
    // Parking comes before the "sent_to_back" call, so that function already finds its canvas
    // inactive and outside the active holder.
    popup_park(below.popup_id);
    pv_ns.prev_popup_id = below.popup_id;
    co_await popup_call_func_for(below.popup_id, "sent_to_back", Value());
    popup_send_hub(false, below.popup_id);
  }

  // O2, O3: the new popup in place, in the first pose of its opening clip.
  popup_show_canvas(r.popup_id);
  // Pushed before init_once and prepare are called, so popup_get_top_info already returns the new
  // popup inside them.
  pv_ns.open_popups.push_back({r.popup_id, r.popup_sub_id});
  Accessor_PopupBase* accessor = popup_top_accessor();
  const bool animate = accessor && accessor->should_animate;
  if (animate) popup_sample_clip_zero(accessor->opening_anim);

  // O4
  const auto index = static_cast<size_t>(r.popup_id);
  if (!pv_ns.popup_init_once_flags[index]) {
    // Set before the call is awaited, so init_once counts as done even if its task is stopped
    // midway.
    pv_ns.popup_init_once_flags[index] = true;
    co_await popup_call_func_for(r.popup_id, "init_once", r.data);
  }
  co_await popup_call_func_for(r.popup_id, "prepare", r.data);

  // O5
  accessor = popup_top_accessor();
  if (accessor) {
    for (const auto& o : accessor->hvgd.anchor_overrides) HudItem::add_anchor_override(o.hud_id, o.anchor_loc);
    // Lock state and visibility are applied after prepare has finished, so changes that prepare
    // makes to the accessor's hvgd still take effect.
    HudItem::apply_lock_state(accessor->hvgd, 0);
    HudItem::apply_hvgd(accessor->hvgd, true);
  }

  // O6, O7
  if (animate && accessor) {
    m.main_sound_play_sfx(SoundID::Ui_Popup_Open, -1, 0.01f);
    co_await popup_play_clip(accessor->opening_anim);
  }
  reset_holder(v.active_popup_holder.get());
  // Needed without an animation too, since covering or closing a popup leaves the group at alpha
  // 0.
  if (v.popup_canvas_group) v.popup_canvas_group->alpha = 1;
  if (r.cb) r.cb();

  // O8: an empty referrer over another popup names the popup below.
  accessor = popup_top_accessor();
  if (!accessor || !accessor->dont_send_analytics_event) {
    std::optional<std::string> referrer = r.referrer;
    // Only a referrer that is present but empty is replaced; an absent one stays absent, and an
    // empty one with no popup below stays empty. With three popups open, size() - 2 is index 1,
    // the one directly under the new top.
    if (referrer && referrer->empty() && pv_ns.open_popups.size() > 1) {
      referrer = std::string(enum_name(pv_ns.open_popups[pv_ns.open_popups.size() - 2].popup_id));
    }
    m.analytics_message_popup_opened(r.popup_id, r.popup_sub_id, referrer);
  }

  // O9
  co_await popup_call_func_for(r.popup_id, "opened", r.data);
  popup_send_hub(true, r.popup_id);
  // Comes last, after the popup's "opened" function has ended. The general input lock stays in
  // place until popup_sequence_end.
  popup_input_for_shown();
}

engine::Task MainPopup::popup_close_sequence(MainPopupOpenCloseQueueElement r) {
  Main& m = main();
  auto& v = m.main_vars_s;

  // C1
  if (pv_ns.open_popups.empty() || !v.active_popup_holder || v.active_popup_holder->game_object().child_count() == 0) {
    // With nothing to close the request ends here without running its callback, and
    // popup_sequence_end still gives input back.
    co_return;
  }
  const OpenPopupInfo top = pv_ns.open_popups.back();

  // C2, C3
  Accessor_PopupBase* accessor = popup_top_accessor();
  if (accessor) {
    for (const auto& o : accessor->hvgd.anchor_overrides) HudItem::remove_anchor_override(o.hud_id);
    if (accessor->should_animate) {
      m.main_sound_play_sfx(SoundID::Ui_Popup_Close, -1, 0.01f);
      co_await popup_play_clip(accessor->closing_anim);
    }
  }
  // Read now, while the accessor is at hand; the analytics message is sent only after the "closed"
  // function and the callback have run.
  const bool suppress_analytics = accessor && accessor->dont_send_analytics_event;

  // C4, C5
  pv_ns.prev_popup_id = top.popup_id;
  co_await popup_call_func_for(top.popup_id, "closed", r.data);
  popup_send_hub(false, top.popup_id);
  if (r.cb) r.cb();
  // Comes after the "closed" function has finished, because its own task is in this list and would
  // otherwise be cut short. Tasks that the function or the callback started through
  // popup_start_coroutine end here too.
  popup_stop_all_coroutines();

  // C6, C7
  reset_holder(v.active_popup_holder.get());
  if (v.popup_canvas_group) v.popup_canvas_group->alpha = 0;
  if (!suppress_analytics) m.analytics_message_popup_closed(top.popup_id, top.popup_sub_id, r.button_id);
  popup_park(top.popup_id);
  pv_ns.open_popups.pop_back();

  // C8
  if (pv_ns.open_popups.empty() || r.dont_bring_prev_popup_to_front) {
    // With dont_bring_prev_popup_to_front the popup below stays parked but keeps its place in
    // open_popups, so popup_sequence_end does not give focus back to the screen.
    popup_input_for_none();
    co_return;
  }

  // C9: the popup below comes back.
  const OpenPopupInfo back = pv_ns.open_popups.back();
  // The popup that returns is already on the stack and is not pushed again; neither init_once nor
  // prepare is called for it, only "front_from_back".
  popup_show_canvas(back.popup_id);
  co_await popup_call_func_for(back.popup_id, "front_from_back", Value());
  popup_send_hub(true, back.popup_id);
  accessor = popup_top_accessor();
  if (!accessor || !accessor->dont_send_analytics_event) {
    m.analytics_message_popup_bring_to_back(back.popup_id, back.popup_sub_id);
  }
  if (accessor) {
    HudItem::apply_lock_state(accessor->hvgd, 0);
    HudItem::apply_hvgd(accessor->hvgd, true);
    if (accessor->should_animate) co_await popup_play_clip(accessor->opening_anim);
  }
  reset_holder(v.active_popup_holder.get());
  if (v.popup_canvas_group) v.popup_canvas_group->alpha = 1;
  // Pairs with the popup_input_for_shown call of the popup that was closed; the one that returned
  // made its own call when it was opened.
  popup_input_for_none();
}

engine::Task MainPopup::popup_sequence_end() {
  // Does nothing while requests are waiting, so closing one popup and opening another in a row
  // neither enables input in between nor gives the screen focus for a moment.
  Main& m = main();
  // E1
  if (!pv_ns.popup_open_close_queue.empty()) co_return;
  // E2
  if (!pv_ns.open_popups.empty()) {
    if (pv_ns.input_disabled_for_popup_open_close_sequence) {
      pv_ns.input_disabled_for_popup_open_close_sequence = false;
      m.input_enable_all();
    }
    co_return;
  }
  // E3
  if (m.main_vars_s.go_popups_canvas) m.main_vars_s.go_popups_canvas->set_active(false);
  while (pv_ns.is_screen_switching || m.grv_ns.in_progress) co_await engine::next_frame();
  // Reached only after a running screen switch and m.grv_ns.in_progress have ended. Input is
  // enabled after the screen has regained focus, so the player cannot act on it earlier.
  m.popup_screen_got_focus(true);
  if (pv_ns.input_disabled_for_popup_open_close_sequence) {
    pv_ns.input_disabled_for_popup_open_close_sequence = false;
    m.input_enable_all();
  }
}

}  // namespace Tovu
