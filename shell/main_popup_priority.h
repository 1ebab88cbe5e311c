#pragma once
// MainPopupPriority: the popup priority engine that opens the self-showing popups of
// the meta screens (daily gift, event intros, offers, tutorials, rate-us ...), and
// the loader of the out-of-moves warning list.
//
// The shipped list `_GameData/popup_priority` names the items, highest priority
// first; an item X answers "priority_<x>_should_show_check" (optional, read-only),
// "_should_show" (required), "_show" and "_is_complete" (optional) by name. Both
// lists are read from the shipped resources only, so a file in the persistent folder
// never decides which handlers run; only registered names can be called.
//
// Timing:
// - popup_priority_co runs for the whole session. It starts one pass as a frame task
//   and awaits it; awaiting an ended task costs a frame, so a pass that finds
//   nothing repeats once per frame and never spins within one.
// - A pass runs only at a quiet moment (popup_priority_condition): a meta screen,
//   no popup queued or open, no switch, no reward sequence, no tutorial step and
//   disabled_counter at 0. It walks the list when an item is due, then applies a
//   postponed meta-screen HUD group when nothing is due. A tutorial running outside
//   a walk holds the walks back but not that group: its steps need the HUD items
//   they point at, and lock the others at their own layer.
// - A walk shows its items strictly one after another. All input is off for the
//   walk except while a shown popup runs (unless the item has disable_input). An
//   auto-closing item followed by another due auto-closing item is shown for its
//   time (scaled game time) and then ends the walk.
// - The walk asks only "_should_show"; the due check and the look-ahead prefer
//   "_should_show_check". An active item without "_should_show" is not due and is
//   warned about once per session.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_record.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupPriority {
 public:
  enum class PopupPriorityCompleteResult : int32_t { NotCompleted = 0, Closed = 1, ActionTaken = 2 };

  // One item of `_GameData/popup_priority`; absent members take the defaults.
  struct PopupPriorityDefinition {
    std::string id;
    bool postpone_if_not_first = false;
    bool do_not_affect_postpone_behaviour = false;
    bool disable_input = false;
    bool needs_screen_hvgd_apply_before_show = false;
    bool is_active = false;
    double auto_close_in_seconds = 0;

    // Built once at load from the lower-case id; never read from the file.
    std::string id_lower;
    std::string fn_should_show_check;
    std::string fn_should_show;
    std::string fn_show;
    std::string fn_is_complete;

    QB_JSON_RECORD(PopupPriorityDefinition, "Tovu.Main+PopupPriorityDefinition, qb_main", QB_JSON_FIELD(id),
                   QB_JSON_FIELD(postpone_if_not_first), QB_JSON_FIELD(do_not_affect_postpone_behaviour),
                   QB_JSON_FIELD(disable_input), QB_JSON_FIELD(needs_screen_hvgd_apply_before_show),
                   QB_JSON_FIELD(is_active), QB_JSON_FIELD(auto_close_in_seconds))
  };

  // `_GameData/outofmoves-priority`: the warnings the out-of-moves and quit popups
  // offer, walked step by step by the live events' warning pass.
  struct OutofMovesPriorityListDefinition {
    struct OutofMovesPriorityDefinition {
      std::string id;
      int32_t priority = 0;
      int32_t step = 0;
      bool is_active = false;
      bool postpone_if_not_first = false;

      // "outofmoves_priority_<id lower>_should_show" and "_show", built at load.
      std::string fn_should_show;
      std::string fn_show;

      QB_JSON_RECORD(OutofMovesPriorityDefinition,
                     "Tovu.Main+OutofMovesPriorityListDefinition+OutofMovesPriorityDefinition, qb_main",
                     QB_JSON_FIELD(id), QB_JSON_FIELD(priority), QB_JSON_FIELD(step), QB_JSON_FIELD(is_active),
                     QB_JSON_FIELD(postpone_if_not_first))
    };
    std::vector<OutofMovesPriorityDefinition> outofmoves_priorities;

    QB_JSON_RECORD(OutofMovesPriorityListDefinition, "Tovu.Main+OutofMovesPriorityListDefinition, qb_main",
                   QB_JSON_FIELD(outofmoves_priorities))
  };

  struct PopupPriorityVarsNonSerializable {
    // In file order.
    std::vector<PopupPriorityDefinition> popup_priorities;
    // Shared by the handlers: "_show" sets NotCompleted, the popup's buttons set
    // Closed or ActionTaken, "_is_complete" returns it.
    PopupPriorityCompleteResult cur_popup_complete_result = PopupPriorityCompleteResult::NotCompleted;
    // The engine runs only while it is 0; not clamped.
    int32_t disabled_counter = 0;
    // A meta screen gained the focus and its HUD group waits for a pass.
    bool needs_screen_hvgd_apply = false;

    // A walk runs.
    bool walking = false;
    // Ids shown by walks, in order (for the state dump and tests).
    std::vector<std::string> shown;
    // Items already warned about for a missing "_should_show".
    std::set<std::string> warned_missing_should_show;
    engine::TaskHandle loop;
  };
  PopupPriorityVarsNonSerializable ppv_ns;

  struct OutofMovesPriorityVarsNonSerializable {
    // Sorted by priority (stable); empty until start-up loads it.
    OutofMovesPriorityListDefinition oompld;
  };
  OutofMovesPriorityVarsNonSerializable oompv_ns;

  // Start-up: loads `_GameData/popup_priority` and starts popup_priority_co.
  void popup_priority_init_once();
  // Start-up: loads `_GameData/outofmoves-priority`, sorted by priority.
  void outofmoves_priority_init_once();

  // Parses a priority list (a JSON array) into popup_priorities. A text that does not
  // parse logs an error and leaves the list empty; false then.
  bool popup_priority_load(std::string_view text);
  // Parses the out-of-moves list into oompv_ns.oompld; the same failure rule.
  bool outofmoves_priority_load(std::string_view text);

  // Raise / lower the counter that holds the engine off; callers pair them.
  void popup_priority_disable();
  void popup_priority_enable();

  // The quiet moment in which the engine may look at its items.
  bool popup_priority_condition() const;
  // The same without the tutorial test.
  bool popup_priority_condition_apart_from_tutorial() const;
  // True when some active item is due (check-preferred), while the condition holds.
  bool popup_priority_check();
  // True (Closed) when no popup is queued or open.
  bool priority_is_complete_default_handler() const;

  // The loop, started once by popup_priority_init_once, never ends.
  engine::Task popup_priority_co();
  // One pass; the flag has no effect.
  engine::Task popup_priority_co_internal(bool dont_wait);
  // One walk over the list; the flag has no effect.
  engine::Task popup_priority_processor_co(bool dont_wait);

  // {"items", "disabled_counter", "walking", "shown"}.
  Value popup_priority_state_json() const;

  // Registers "priority_<id>_should_show" answering false for each id: the stand-in
  // of an item whose feature is not built yet.
  static void register_priority_stand_ins(CallRegistry<Main>& calls, const std::vector<std::string_view>& ids);

  static std::string priority_lower(std::string_view id);

 private:
  // Whether the item is due: "_should_show_check" when prefer_check and present,
  // else "_should_show"; a missing "_should_show" is not due (warned once).
  bool popup_priority_ask(const PopupPriorityDefinition& item, bool prefer_check);
  // Look-ahead (W9): true when no later due item auto-closes.
  bool popup_priority_is_last_auto_close(size_t index);
  PopupPriorityCompleteResult popup_priority_poll_complete(const PopupPriorityDefinition& item);
  void popup_priority_call_show(const PopupPriorityDefinition& item);

  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
