// The ladder events' popups (Event1, Event2, Event3, Event9) and their priority
// items.

#include "events/main_popup_event.h"

#include <set>

#include "core/enum_names.h"
#include "core/util_anim.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "events/accessor_popup_event.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_reward.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = MainPopupEvent::PopupEventOpenOptions::State;
using Result = MainPopupPriority::PopupPriorityCompleteResult;

// The two bits are tested against the participation's state as an integer, so together they make
// 65; a state of 64 passes that test and a state of 4 does not.
constexpr int32_t MASK_INTRO = 1;
constexpr int32_t MASK_COMPLETION = 64;
constexpr int32_t MASK_INTRO_OR_COMPLETION = MASK_INTRO | MASK_COMPLETION;

// Gives null for an id past the end of the canvas list and for an empty slot, so callers must pass
// the result to helpers that accept null, as view_of does.
engine::GameObject* canvas_of(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  return m.main_vars_s.popup_canvases[index].get();
}

// A component on the canvas itself wins over one in its children. Null goes in and comes out, so a
// missing canvas needs no check of its own at the call.
template <class T>
T* view_of(engine::GameObject* canvas) {
  if (!canvas) return nullptr;
  if (auto* v = canvas->get_component<T>()) return v;
  return canvas->get_component_in_children<T>(true);
}

void destroy_children(engine::GameObject* root) {
  if (!root) return;
  // Walks from the last child down because destroy_now shrinks the list at once; counting up would
  // skip children. The test before the decrement also makes zero children work with an unsigned
  // index.
  for (size_t i = root->transform().child_count(); i-- > 0;) {
    engine::GameObject::destroy_now(&root->transform().child(i)->game_object());
  }
}

// A missing player or clip makes this a no-op, so callers can pass composed clip names without
// checking that they exist.
void sample(engine::ClipPlayer* anim, const std::string& clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

// The result points into the pack and is valid only while that pack lives unchanged. Null means
// there is no such array; an empty array is still returned, and callers handle it separately.
const Value* fixed_of(const Value& pack) {
  if (!pack.is_object()) return nullptr;
  const auto it = pack.find("fixed");
  return it != pack.end() && it->is_array() ? &*it : nullptr;
}

std::string box_name_of(const Value& info) {
  if (!info.is_object()) return {};
  const auto it = info.find("box_name");
  return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void log_empty_fixed_once(int32_t kind, int32_t stage) {
  // The set lives as long as the program, so a pair of event kind and stage is logged once, even
  // though popup_event_prepare and events_populate_reward_visual can both meet it while one popup
  // is prepared.
  static std::set<std::pair<int32_t, int32_t>> logged;
  if (logged.insert({kind, stage}).second) {
    engine::Log::error("[events] event " + std::to_string(kind) + " stage " + std::to_string(stage) +
                       ": its reward pack lists no fixed reward; nothing is shown");
  }
}

}  // namespace

// Valid only because the object is the MainPopupEvent part of a Main; calling it on a standalone
// MainPopupEvent would be undefined.
Main& MainPopupEvent::main() { return static_cast<Main&>(*this); }

// The phase is stored as its number, so kind 2 in Completion becomes event_type_id 2 and state 2,
// which from_value reads back.
Value MainPopupEvent::PopupEventOpenOptions::to_value() const {
  return Value{{"event_type_id", event_type_id}, {"state", static_cast<int32_t>(state)}};
}

std::optional<MainPopupEvent::PopupEventOpenOptions> MainPopupEvent::PopupEventOpenOptions::from_value(const Value& v) {
  // Without an integer kind there are no options at all, and the prepare methods then fall back to
  // their own kind in Intro.
  if (!v.is_object() || !v.contains("event_type_id") || !v["event_type_id"].is_number_integer()) return std::nullopt;
  PopupEventOpenOptions o;
  o.event_type_id = v["event_type_id"].get<int32_t>();
  const int32_t s = v.value("state", 0);
  // The range check comes before the cast because popup_event_prepare_reward_ladder uses the phase
  // as an array index. An unknown number, such as 3, leaves the default Intro in place.
  if (s < 0 || s > 2) {
    engine::Log::error("[events] an event popup's phase " + std::to_string(s) + " is unknown; shown as Intro");
  } else {
    o.state = static_cast<State>(s);
  }
  return o;
}

// Relies on the enum's spelling: kind 9 looks for a PopupID named Event9, so renaming an entry
// breaks the link without a compile error.
std::optional<PopupID> MainPopupEvent::events_get_popup_id(int32_t event_type_id) {
  return enum_parse<PopupID>("Event" + std::to_string(event_type_id));
}

void MainPopupEvent::popup_event_open(int32_t event_type_id, State state) {
  // A kind without a popup is ignored silently. Otherwise the options travel as a plain Value, the
  // form the registered prepare calls take.
  const auto id = events_get_popup_id(event_type_id);
  if (!id) return;
  main().popup_open(*id, PopupEventOpenOptions{event_type_id, state}.to_value(), {}, std::string(), PopupSubID::None);
}

void MainPopupEvent::popup_event_prepare(const PopupEventOpenOptions& o) {
  Main& m = main();
  // Stored before any early return, because the button handlers read these options later even when
  // nothing could be drawn.
  pev_ns.options = o;
  EPD* epd = m.events_get_event_participation_data_any_state(o.event_type_id);
  const EventData* ed = m.events_get_event_data(o.event_type_id);
  if (!ed) {
    engine::Log::warning("[events] popup of event " + std::to_string(o.event_type_id) + " without its definition");
    return;
  }
  // Opened by hand without a participation (a debug input): the ladder from its start.
  EPD none;
  none.event_type_id = o.event_type_id;
  if (!epd) {
    epd = &none;
  } else if ((static_cast<int32_t>(epd->state) & MASK_INTRO_OR_COMPLETION) != 0) {
    // Only a saved participation in one of the two waiting states is moved on; the local one above
    // must not go through this step.
    m.popup_event_update_event_state(*epd);
  }
  const auto id = events_get_popup_id(o.event_type_id);
  engine::GameObject* canvas = id ? canvas_of(m, *id) : nullptr;
  if (auto* base = view_of<Accessor_PopupBase>(canvas); base && base->txt_header)
    base->txt_header->set_text(ed->header);
  // The header is already set here, so an event without stages still gets its title. The stage
  // index below needs at least one stage.
  if (ed->stages.empty()) return;
  auto* view = view_of<Accessor_PopupEvent>(canvas);
  // The last argument selects the real progression rather than the display value. The result is
  // used as an index without a check, so it must lie between 0 and the stage count minus 1.
  const int32_t s = MainEvents::events_get_cur_stage(*epd, *ed, false);
  const auto& st = ed->stages[static_cast<size_t>(s)];
  // Targets are running totals, so a stage starts where the one before it ended. With targets 10
  // and 25 and a progression of 18, the second stage has start 10 and target 25, and its text
  // reads 8/15.
  const int32_t start = s == 0 ? 0 : ed->stages[static_cast<size_t>(s) - 1].progression_target;
  const int32_t target = st.progression_target;
  if (view) {
    // Both displays are cleared first: a box from an earlier preparation would otherwise stay
    // beside the new one, and a stage without a reward would show the old one.
    destroy_children(view->tr_box_root.get());
    if (view->tr_box_root) view->tr_box_root->set_active(false);
    if (view->acc_reward) view->acc_reward->game_object().set_active(false);
    if (const Value* fixed = fixed_of(st.pack)) {
      // Two or more fixed rewards are shown as one box, a single one as its own icon, and an empty
      // list shows nothing and is logged.
      if (fixed->size() > 1) {
        if (view->tr_box_root) {
          view->tr_box_root->set_active(true);
          m.events_instantiate("Boxes/" + box_name_of(st.generic_reward_info) + "/Prefab", view->tr_box_root.get());
        }
      } else if (fixed->empty()) {
        log_empty_fixed_once(o.event_type_id, s);
      } else if (Accessor_Reward* w = view->acc_reward.get()) {
        w->game_object().set_active(true);
        w->set_reward_record((*fixed)[0]);
        sample(w->anim.get(), "BannerOn");
      }
    }
    if (engine::Slider* sl = view->sl_progress.get()) {
      sl->set_interactable(false);
      // The bar works in running totals, not in stage-relative numbers: with the example above it
      // runs from 10 to 25 and stands at 18. The limits are set before the value so that it is
      // placed in the new range.
      sl->min_value = static_cast<float>(start);
      sl->max_value = static_cast<float>(target);
      sl->set_value(static_cast<float>(epd->progression), false);
      if (view->progress_text) {
        view->progress_text->set_text(std::to_string(epd->progression - start) + "/" + std::to_string(target - start));
      }
    }
  }
  // Also runs when no view was found, so the variable follows the event prepared last; the early
  // returns above leave its old value.
  m.sv_set("[E" + std::to_string(o.event_type_id) + "_REMAINING_TARGETS_TO_NEXT_REWARD]",
           std::to_string(target - start));
}

void MainPopupEvent::events_populate_reward_visual(int32_t kind, EPD& epd, bool use_for_display_values,
                                                   engine::GameObject* box_root, Accessor_Reward* widget,
                                                   engine::ClipPlayer* anim) {
  Main& m = main();
  // Clearing comes before every check, so each early return below leaves the reward area empty.
  destroy_children(box_root);
  if (box_root) box_root->set_active(false);
  if (widget) widget->game_object().set_active(false);
  const EventData* ed = m.events_get_event_data(kind);
  if (!ed || ed->stages.empty()) return;
  const int32_t p = use_for_display_values ? epd.progression_for_display : epd.progression;
  // A progression equal to the last target already counts as finished: with a last target of 50,
  // 49 still shows a reward and 50 shows none.
  if (p >= ed->stages.back().progression_target) return;
  const int32_t s = MainEvents::events_get_cur_stage(epd, *ed, use_for_display_values);
  const auto& st = ed->stages[static_cast<size_t>(s)];
  const Value* fixed = fixed_of(st.pack);
  if (!fixed || fixed->empty()) {
    log_empty_fixed_once(kind, s);
    return;
  }
  if (fixed->size() < 2) {
    // The pose is applied before the null check, so the caller's animation matches the reward
    // count even when there is no widget to fill.
    sample(anim, "n_items");
    if (!widget) return;
    widget->game_object().set_active(true);
    widget->set_reward_record((*fixed)[0]);
    sample(widget->anim.get(), "BannerOn");
    return;
  }
  sample(anim, "n_box");
  if (!box_root) return;
  box_root->set_active(true);
  // Whatever the box is called, the new object gets the same fixed name.
  if (auto* box = m.events_instantiate("Boxes/" + box_name_of(st.generic_reward_info) + "/Prefab", box_root)) {
    box->set_name("Prefab");
  }
}

// Shared start of the popups for kinds 1, 2 and 9. Returns whether the event's definition exists,
// which tells popup_event_prepare_reward_ladder whether to go on.
bool MainPopupEvent::popup_event_prepare_kind(Value data, int32_t kind) {
  Main& m = main();
  // The result is one field shared by these popups, so it is reset here; otherwise
  // priority_event1_is_complete could report the outcome of an earlier popup.
  m.ppv_ns.cur_popup_complete_result = Result::NotCompleted;
  auto o = PopupEventOpenOptions::from_value(data);
  if (!o) o = PopupEventOpenOptions{kind, State::Intro};
  // The kind of the called method wins over the one in the data, so a mismatched payload cannot
  // draw another event into this popup.
  o->event_type_id = kind;
  popup_event_prepare(*o);
  return m.events_get_event_data(kind) != nullptr;
}

void MainPopupEvent::popup_event1_prepare(Value data) { popup_event_prepare_kind(std::move(data), 1); }

void MainPopupEvent::popup_event1_opened() {
  Main& m = main();
  EPD* epd = m.events_get_event_participation_data_any_state(1);
  const EventData* ed = m.events_get_event_data(1);
  engine::ClipPlayer* anim = view_of<engine::ClipPlayer>(canvas_of(m, PopupID::Event1));
  if (!epd || !ed || !anim || ed->stages.empty()) return;
  // Stages count from 0 but the clips from 1, so the first stage plays Enter1 and Idle1.
  const std::string n = std::to_string(MainEvents::events_get_cur_stage(*epd, *ed, false) + 1);
  if (engine::ClipState* enter = anim->state("Enter" + n)) {
    // The layer is set before playing because an idle clip is started on the same player right
    // afterwards.
    enter->set_layer(1);
    anim->play("Enter" + n);
  }
  // In Completion the idle is Idle1 whatever the stage, while the enter clip still follows the
  // stage.
  const std::string idle = pev_ns.options.state == State::Completion ? "Idle1" : "Idle" + n;
  if (anim->has(idle)) anim->play(idle);
}

void MainPopupEvent::popup_event_prepare_reward_ladder(Value data, int32_t kind) {
  Main& m = main();
  if (!popup_event_prepare_kind(std::move(data), kind)) return;
  const auto id = events_get_popup_id(kind);
  engine::GameObject* canvas = id ? canvas_of(m, *id) : nullptr;
  engine::ClipPlayer* anim = view_of<engine::ClipPlayer>(canvas);
  static const char* const RESETS[] = {"PopupReset_Event_Intro", "PopupReset_Event_Inprogress",
                                       "PopupReset_Event_Completed"};
  // The array order must match the values of State: 0 Intro, 1 Progress, 2 Completion. The pose is
  // applied before the reward is redrawn below, so the reward's visibility is set last.
  sample(anim, RESETS[static_cast<int32_t>(pev_ns.options.state)]);
  EPD* epd = m.events_get_event_participation_data_any_state(kind);
  const EventData* ed = m.events_get_event_data(kind);
  auto* view = view_of<Accessor_PopupEvent>(canvas);
  if (!ed || !view) return;
  EPD none;
  none.event_type_id = kind;
  // Replaces the reward that popup_event_prepare has just drawn. The difference is the finished
  // ladder: that method does not test for it, whereas this call then leaves the area empty.
  events_populate_reward_visual(kind, epd ? *epd : none, false, view->tr_box_root.get(), view->acc_reward.get(),
                                nullptr);
  // The grand prize is the first fixed reward of the last stage, whatever stage the player is on.
  if (view->grand_prize_text && !ed->stages.empty()) {
    const Value* fixed = fixed_of(ed->stages.back().pack);
    if (fixed && !fixed->empty() && (*fixed)[0].contains("amount")) {
      const Value& amount = (*fixed)[0]["amount"];
      // A string amount is read directly because dump would put quotation marks around it; a
      // number goes through dump.
      view->grand_prize_text->set_text(amount.is_string() ? amount.get<std::string>() : amount.dump());
    }
  }
}

void MainPopupEvent::popup_event2_prepare(Value data) { popup_event_prepare_reward_ladder(std::move(data), 2); }

// Does not pass through popup_event_prepare, so it resets the result, stores the options and moves
// the state on itself, and touches neither header nor progress bar.
void MainPopupEvent::popup_event3_prepare(Value data) {
  Main& m = main();
  m.ppv_ns.cur_popup_complete_result = Result::NotCompleted;
  auto o = PopupEventOpenOptions::from_value(data).value_or(PopupEventOpenOptions{3, State::Intro});
  o.event_type_id = 3;
  pev_ns.options = o;
  EPD* epd = m.events_get_event_participation_data_any_state(3);
  const EventData* ed = m.events_get_event_data(3);
  if (!epd || !ed) return;
  if ((static_cast<int32_t>(epd->state) & MASK_INTRO_OR_COMPLETION) != 0) m.popup_event_update_event_state(*epd);
  engine::ClipPlayer* anim = view_of<engine::ClipPlayer>(canvas_of(m, PopupID::Event3));
  sample(anim, "Popup_StreakEvent");
  // Sampled after the general pose so that it has the last word. The number is the stage counted
  // from 0, unlike the clips of Event1, and a negative stage is raised to 0.
  sample(anim,
         "Popup_StreakEvent_Streak" + std::to_string(std::max(0, MainEvents::events_get_cur_stage(*epd, *ed, false))));
}

void MainPopupEvent::popup_event9_prepare(Value data) { popup_event_prepare_reward_ladder(std::move(data), 9); }

void MainPopupEvent::on_popup_event_close_clicked() {
  Main& m = main();
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_CLOSE, false);
  if (pev_ns.options.state == State::Progress) m.on_screen_meta_play_helper();
}

void MainPopupEvent::on_popup_event_action_clicked() {
  Main& m = main();
  m.popup_close_top({}, MainPopup::POPUP_BUTTON_ID_ACTION, false);
  const EPD* epd = m.events_get_event_participation_data_any_state(pev_ns.options.event_type_id);
  const auto s = epd ? static_cast<int32_t>(epd->state) : 0;
  // The range is compared as a number, with 0 standing for no participation: 1 and 16 go on to the
  // helper, while 64, a waiting completion, only closes the popup.
  if (s >= 1 && s <= 16) m.on_screen_meta_play_helper();
}

void MainPopupEvent::register_popup_event_calls(CallRegistry<Main>& calls) {
  using F = std::function<void(Main&)>;
  using FV = std::function<void(Main&, Value)>;
  calls.add_function<void, Value>("popup_event1_prepare", FV([](Main& m, Value v) { m.popup_event1_prepare(v); }));
  calls.add_function<void, Value>("popup_event2_prepare", FV([](Main& m, Value v) { m.popup_event2_prepare(v); }));
  calls.add_function<void, Value>("popup_event3_prepare", FV([](Main& m, Value v) { m.popup_event3_prepare(v); }));
  calls.add_function<void, Value>("popup_event9_prepare", FV([](Main& m, Value v) { m.popup_event9_prepare(v); }));
  calls.add_function<void>("popup_event1_opened", F([](Main& m) { m.popup_event1_opened(); }));
  // The names are built from the kind, such as priority_event2_show. The lambdas that need the
  // kind capture it by value, because they run long after this loop has ended.
  for (int32_t kind : {1, 2, 3, 9}) {
    const std::string k = std::to_string(kind);
    // Does nothing, but gives the name an entry in the registry.
    calls.add_function<void>("popup_event" + k + "_closed", F([](Main&) {}));
    calls.add_function<void>("on_popup_event" + k + "_close_clicked", F([](Main& m) {
                               // Set before the handler runs, so code that reads the result during
                               // the close already sees this popup's outcome.
                               m.ppv_ns.cur_popup_complete_result = Result::Closed;
                               m.on_popup_event_close_clicked();
                             }));
    calls.add_function<void>("on_popup_event" + k + "_action_clicked", F([](Main& m) {
                               m.ppv_ns.cur_popup_complete_result = Result::ActionTaken;
                               m.on_popup_event_action_clicked();
                             }));
    calls.add_function<bool>("priority_event" + k + "_should_show", std::function<bool(Main&)>([kind](Main& m) {
                               // Preparing the popup moves the state on from this bit, which is
                               // what stops the item from offering itself again.
                               return m.events_get_event_participation_data_if_state_is(kind, MASK_INTRO) != nullptr;
                             }));
    calls.add_function<void>("priority_event" + k + "_show",
                             F([kind](Main& m) { m.popup_event_open(kind, State::Intro); }));
    // Kind 3 gets no completion items; everything registered above this line still applies to it.
    if (kind == 3) continue;
    calls.add_function<bool>(
        "priority_event" + k + "_completion_should_show", std::function<bool(Main&)>([kind](Main& m) {
          return m.events_get_event_participation_data_if_state_is(kind, MASK_COMPLETION) != nullptr;
        }));
    calls.add_function<void>("priority_event" + k + "_completion_show",
                             F([kind](Main& m) { m.popup_event_open(kind, State::Completion); }));
  }
  calls.add_function<int32_t>("priority_event1_is_complete", std::function<int32_t(Main&)>([](Main& m) {
                                return static_cast<int32_t>(m.ppv_ns.cur_popup_complete_result);
                              }));
}

}  // namespace Tovu
