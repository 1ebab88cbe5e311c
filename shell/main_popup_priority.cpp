/*
 * Turns a shipped list of items into popups that show themselves one after another at quiet
 * moments, calling each item's handlers by names built when the list loads. An endless task
 * repeats a pass; the pass checks whether an item is due, starts a walk that asks, shows and waits
 * for the items in list order, then applies a pending HUD group. The tasks, the condition and the
 * handlers meet in ppv_ns, so the list must be loaded before the loop starts. A second list, of
 * out-of-moves warnings, is only loaded and sorted here.
 */
#include "shell/main_popup_priority.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "core/definition_reader.h"
#include "core/util_calls.h"
#include "core/util_files.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

using Result = MainPopupPriority::PopupPriorityCompleteResult;

constexpr std::string_view TAG = "[popup-priority]";
constexpr std::string_view POPUP_PRIORITY_RESOURCE = "_GameData/popup_priority";
constexpr std::string_view OUTOFMOVES_PRIORITY_RESOURCE = "_GameData/outofmoves-priority";

// A handler that throws counts as answering nothing; the walk goes on and input
// stays balanced.
CallResult call_guarded(Main& m, const std::string& fn) {
  try {
    return Util::call_func(m, fn);
  } catch (const std::exception& e) {
    engine::Log::error(std::string(TAG) + " " + fn + " failed: " + e.what());
  }
  return {};
}

std::optional<Value> parse_list(std::string_view text, std::string_view what, std::string_view tag) {
  return DefinitionReader::parse_text(text, what, tag);
}

}  // namespace

// The cast is valid only because the object is always the base part of a Main; a MainPopupPriority
// created on its own must never get here.
Main& MainPopupPriority::main() { return static_cast<Main&>(*this); }
const Main& MainPopupPriority::main() const { return static_cast<const Main&>(*this); }

std::string MainPopupPriority::priority_lower(std::string_view id) {
  // Ids are ASCII names; the lower-case form is culture-independent.
  std::string out(id);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ---------------------------------------------------------------- loading

bool MainPopupPriority::popup_priority_load(std::string_view text) {
  // Emptied first, so either failure below leaves no items of an earlier load behind.
  ppv_ns.popup_priorities.clear();
  const auto json = parse_list(text, POPUP_PRIORITY_RESOURCE, TAG);
  if (!json) return false;
  auto items = DefinitionReader::read<std::vector<PopupPriorityDefinition>>(*json, POPUP_PRIORITY_RESOURCE, TAG);
  if (!items) return false;
  for (auto& item : *items) {
    item.id_lower = priority_lower(item.id);
    // An id "DailyGift" gives "priority_dailygift_should_show" and its siblings, so handlers must
    // be registered under the lower-case form.
    const std::string base = "priority_" + item.id_lower;
    item.fn_should_show_check = base + "_should_show_check";
    item.fn_should_show = base + "_should_show";
    item.fn_show = base + "_show";
    item.fn_is_complete = base + "_is_complete";
  }
  ppv_ns.popup_priorities = std::move(*items);
  return true;
}

bool MainPopupPriority::outofmoves_priority_load(std::string_view text) {
  oompv_ns.oompld = {};
  constexpr std::string_view tag = "[outofmoves_priority]";
  const auto json = parse_list(text, OUTOFMOVES_PRIORITY_RESOURCE, tag);
  if (!json) return false;
  auto list = DefinitionReader::read<OutofMovesPriorityListDefinition>(*json, OUTOFMOVES_PRIORITY_RESOURCE, tag);
  if (!list) return false;
  auto& items = list->outofmoves_priorities;
  // Lower numbers come first: priorities 20, 10, 10 become 10, 10, 20, and the two equal ones keep
  // their file order.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.priority < b.priority; });
  for (auto& item : items) {
    const std::string base = "outofmoves_priority_" + priority_lower(item.id);
    item.fn_should_show = base + "_should_show";
    item.fn_show = base + "_show";
  }
  oompv_ns.oompld = std::move(*list);
  return true;
}

void MainPopupPriority::popup_priority_init_once() {
  const auto text = Util::read_all_text(POPUP_PRIORITY_RESOURCE, true);
  if (!text) {
    engine::Log::error(std::string(TAG) + " Can not read " + std::string(POPUP_PRIORITY_RESOURCE) +
                       ": no such resource");
    // The loader, which would empty the list itself, is not reached on this path.
    ppv_ns.popup_priorities.clear();
  } else if (popup_priority_load(*text)) {
    engine::Log::info("[popup_priority] Definition deserialized.");
  }
  // The loop runs even on an empty list: it still applies the meta screens' HUD groups.
  ppv_ns.loop = engine::Engine::current().scheduler().start(popup_priority_co(), &main(), "popup_priority_co");
}

void MainPopupPriority::outofmoves_priority_init_once() {
  const auto text = Util::read_all_text(OUTOFMOVES_PRIORITY_RESOURCE, true);
  if (!text) {
    engine::Log::error("[outofmoves_priority] Can not read " + std::string(OUTOFMOVES_PRIORITY_RESOURCE) +
                       ": no such resource");
    oompv_ns.oompld = {};
    return;
  }
  if (outofmoves_priority_load(*text)) engine::Log::info("[outofmoves_priority] Definition deserialized.");
}

// ---------------------------------------------------------------- state

void MainPopupPriority::popup_priority_disable() { ++ppv_ns.disabled_counter; }

// The condition tests for exactly 0, so an enable without its disable leaves -1 and holds the
// engine off just as a pending disable does.
void MainPopupPriority::popup_priority_enable() { --ppv_ns.disabled_counter; }

bool MainPopupPriority::popup_priority_condition() const {
  return popup_priority_condition_apart_from_tutorial() && !main().mtv_ns.is_executing;
}

bool MainPopupPriority::popup_priority_condition_apart_from_tutorial() const {
  const Main& m = main();
  const auto& pv = m.pv_ns;
  return ppv_ns.disabled_counter == 0 && MainScreen::screen_is_meta(pv.active_screen_id) &&
         pv.popup_open_close_queue.empty() && pv.open_popups.empty() && !m.grv_ns.in_progress &&
         !pv.is_screen_switching;
}

// Looks at popups alone, unlike the condition above: a screen switch or a reward sequence does not
// keep an item from counting as complete.
bool MainPopupPriority::priority_is_complete_default_handler() const {
  const auto& pv = main().pv_ns;
  return pv.popup_open_close_queue.empty() && pv.open_popups.empty();
}

bool MainPopupPriority::popup_priority_ask(const PopupPriorityDefinition& item, bool prefer_check) {
  Main& m = main();
  // One lookup per answer: a call by a name that is not registered answers none.
  if (prefer_check) {
    const CallResult check = call_guarded(m, item.fn_should_show_check);
    // No answer, whether the check is unregistered or threw, falls through to the required
    // handler; a plain false is final.
    if (!check.is_none()) return check.to_bool();
  }
  const CallResult answer = call_guarded(m, item.fn_should_show);
  // Only an unregistered name warns here; a handler that threw has already been logged. The insert
  // stands last, so an id is recorded only when its handler is missing.
  if (answer.is_none() && !m.call_registry().contains(item.fn_should_show) &&
      ppv_ns.warned_missing_should_show.insert(item.id_lower).second) {
    engine::Log::warning(std::string(TAG) + " " + item.fn_should_show + " is missing: item " + item.id +
                         " is never due");
  }
  return answer.to_bool();
}

bool MainPopupPriority::popup_priority_check() {
  for (const PopupPriorityDefinition& item : ppv_ns.popup_priorities) {
    // Tested again before each item, since a handler just asked may have opened a popup or started
    // a switch.
    if (!popup_priority_condition()) return false;
    if (!item.is_active) continue;
    if (popup_priority_ask(item, true)) return true;
  }
  return false;
}

// Repeats the walk's postponement rule over the later items without showing them. Say item 0 is on
// screen, item 1 is due without a time and item 2 is due with 2 seconds: the answer is false. If
// item 2 has postpone_if_not_first, item 1 makes it skipped and the answer is true. The search
// also ends with true as soon as the condition fails, for instance because the shown item has
// queued a popup.
bool MainPopupPriority::popup_priority_is_last_auto_close(size_t index) {
  bool postponing = false;
  const auto& list = ppv_ns.popup_priorities;
  for (size_t j = index + 1; j < list.size() && popup_priority_condition(); ++j) {
    const PopupPriorityDefinition& item = list[j];
    if (!item.is_active) continue;
    if (postponing && item.postpone_if_not_first) continue;
    if (!popup_priority_ask(item, true)) continue;
    if (item.auto_close_in_seconds != 0) return false;
    if (!item.do_not_affect_postpone_behaviour) postponing = true;
  }
  return true;
}

void MainPopupPriority::popup_priority_call_show(const PopupPriorityDefinition& item) {
  // The answer is dropped: an item whose show is missing or throws still counts as shown, and the
  // completion poll decides when the walk moves on.
  call_guarded(main(), item.fn_show);
}

Result MainPopupPriority::popup_priority_poll_complete(const PopupPriorityDefinition& item) {
  Main& m = main();
  if (m.call_registry().contains(item.fn_is_complete)) {
    const CallResult r = call_guarded(m, item.fn_is_complete);
    const Value& v = r.value();
    if (v.is_number_integer()) {
      const auto n = v.get<int64_t>();
      if (n == static_cast<int64_t>(Result::Closed)) return Result::Closed;
      if (n == static_cast<int64_t>(Result::ActionTaken)) return Result::ActionTaken;
      // Integers other than 1 and 2 keep the walk waiting, so a handler answering 7 is polled
      // again just like one answering 0.
      return Result::NotCompleted;
    }
    if (v.is_boolean()) return v.get<bool>() ? Result::Closed : Result::NotCompleted;
    // An answer of no kind (or a failure) falls back to the default rule, so a
    // broken handler cannot hold the walk forever.
  }
  return priority_is_complete_default_handler() ? Result::Closed : Result::NotCompleted;
}

// ---------------------------------------------------------------- frame tasks

engine::Task MainPopupPriority::popup_priority_co() {
  while (ppv_ns.disabled_counter != 0) co_await engine::next_frame();
  auto& scheduler = engine::Engine::current().scheduler();
  for (;;) {
    engine::TaskHandle pass = scheduler.start(popup_priority_co_internal(false), &main(), "popup_priority_co_internal");
    co_await pass;
  }
}

engine::Task MainPopupPriority::popup_priority_co_internal(bool dont_wait) {
  if (popup_priority_check()) {
    engine::TaskHandle walk = engine::Engine::current().scheduler().start(popup_priority_processor_co(dont_wait),
                                                                          &main(), "popup_priority_processor_co");
    co_await walk;
  }
  // The list is checked again after the walk, because items may still be due when a walk ends
  // early; the HUD group then waits for a later pass.
  const bool quiet = popup_priority_condition() && !popup_priority_check();
  const bool tutorial_only = main().mtv_ns.is_executing && popup_priority_condition_apart_from_tutorial();
  if (ppv_ns.needs_screen_hvgd_apply && (quiet || tutorial_only)) {
    // Cleared before the call, so a request raised during it stays set for the next pass.
    ppv_ns.needs_screen_hvgd_apply = false;
    main().popup_screen_got_focus(false);
  }
}

engine::Task MainPopupPriority::popup_priority_processor_co(bool) {
  Main& m = main();
  engine::Log::info(std::string(TAG) + " popup_priority_processor_co started");
  ppv_ns.walking = true;
  // Balances the enable at the end. Inside the loop, input is switched on and off again in pairs,
  // so each way out of the loop arrives with this one disable outstanding.
  m.input_disable_all();
  // Kept apart from executed_at_least_once: an item with do_not_affect_postpone_behaviour raises
  // the HUD counter but must not postpone the items after it.
  bool shown = false;
  bool action_taken = false;
  bool executed_at_least_once = false;
  for (size_t i = 0; i < ppv_ns.popup_priorities.size() && !action_taken; ++i) {
    if (!popup_priority_condition()) {
      engine::Log::info(std::string(TAG) + " popup_priority_condition break! grv_ns.in_progress: " +
                        (m.grv_ns.in_progress ? "True" : "False"));
      break;
    }
    // A copy: the item must outlive the waits below whatever happens to the list.
    const PopupPriorityDefinition item = ppv_ns.popup_priorities[i];
    // With A, B and C due and only B marked postpone_if_not_first, showing A skips B and goes on
    // to C; B gets its turn in a later walk where nothing before it was shown.
    if (!item.is_active || (shown && item.postpone_if_not_first)) continue;
    if (!popup_priority_ask(item, false)) continue;

    if (!item.do_not_affect_postpone_behaviour) shown = true;
    if (!executed_at_least_once) {
      ++m.grv_ns.after_hvgd_enabled;
      executed_at_least_once = true;
    }
    if (item.needs_screen_hvgd_apply_before_show) {
      // The group is applied here, so the pass need not do it again; the show then waits until the
      // HUD items have finished refreshing.
      ppv_ns.needs_screen_hvgd_apply = false;
      m.popup_screen_got_focus(false);
      while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
    }
    popup_priority_call_show(item);
    engine::Log::info(std::string(TAG) + " " + item.id_lower + "_show");
    ppv_ns.shown.push_back(item.id);
    // Comes after the show call, so the player cannot touch anything while the popup is being
    // requested.
    if (!item.disable_input) m.input_enable_all();

    const bool last = popup_priority_is_last_auto_close(i);
    if (item.auto_close_in_seconds != 0 && !last) {
      engine::Log::info(std::string(TAG) + " popup_priority_closed: " + item.id_lower);
      co_await engine::wait_seconds(item.auto_close_in_seconds);
      // Ends the walk although the next item is due; the following pass starts again from the top
      // of the list and finds it.
      action_taken = true;
    } else {
      for (;;) {
        // The first poll runs in the same frame as the show. Without an "_is_complete" handler, a
        // show that has queued or opened no popup by then counts as closed at once.
        const Result r = popup_priority_poll_complete(item);
        if (r == Result::Closed) {
          engine::Log::info(std::string(TAG) + " popup_priority_closed: " + item.id_lower);
          break;
        }
        if (r == Result::ActionTaken) {
          action_taken = true;
          break;
        }
        co_await engine::next_frame();
      }
    }
    if (!item.disable_input) m.input_disable_all();
  }
  // Lowered once for the whole walk, matching the single raise at the first shown item.
  if (executed_at_least_once) --m.grv_ns.after_hvgd_enabled;
  m.input_enable_all();
  ppv_ns.walking = false;
}

Value MainPopupPriority::popup_priority_state_json() const {
  Value out = Value::object();
  // A count, not the items themselves; "shown" by contrast lists ids and grows with every walk,
  // repeats included.
  out["items"] = ppv_ns.popup_priorities.size();
  out["disabled_counter"] = ppv_ns.disabled_counter;
  out["walking"] = ppv_ns.walking;
  out["shown"] = ppv_ns.shown;
  return out;
}

void MainPopupPriority::register_priority_stand_ins(CallRegistry<Main>& calls,
                                                    const std::vector<std::string_view>& ids) {
  for (const std::string_view id : ids) {
    // The id goes into the name unchanged, so it must be passed in lower case to match the names
    // built at load. The registered false also keeps the missing-handler warning quiet.
    calls.add_function<bool>("priority_" + std::string(id) + "_should_show",
                             std::function<bool(Main&)>([](Main&) { return false; }));
  }
}

}  // namespace Tovu
