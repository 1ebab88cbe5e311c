/*
 * Decides what the player may do with the display name from one server number, the name change
 * count, and carries the choice to the backend. Opening the popup runs the prepare step, which
 * sets the close button, the text field and the layout for that count. A confirm click trims and
 * measures the typed text, then either sends it at once (count 1) or first asks through a Generic
 * popup (count 2). The backend's answer closes the popups or shows a failure message. The
 * remaining entry points open the popup from elsewhere: the prompt listens on the message hub for
 * the close, and the priority checks offer it after a leaderboard.
 */
#include "shell/main_popup_change_name.h"

#include <utility>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rich_text.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_popup_views.h"

namespace Tovu {

using engine::Log;

namespace {

// The next code point of text at at, and its length in bytes (a broken sequence
// counts as one byte of its own).
char32_t next_code_point(std::string_view text, size_t at, size_t& length) {
  // Reads a byte at the given index, so the caller must keep the index below the text's size; the
  // length written is at least 1, which is what keeps the callers' loops moving forward.
  const auto b = static_cast<unsigned char>(text[at]);
  // The lead byte's high bits give the sequence length. For the bytes C3 A9, C3 shifted right by 5
  // is 6, so n is 2; the masked lead byte leaves 3, and 3 shifted left by 6 joined with 29 hex
  // gives E9, the letter é.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 1;
  // A sequence cut off by the end of the text is read as a single byte, which keeps the loop below
  // inside the text.
  if (at + n > text.size()) n = 1;
  char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
  for (size_t i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    // A continuation byte must start with the bits 10. When one does not, only the lead byte is
    // consumed, so the byte that broke the sequence is looked at again as a possible start of its
    // own.
    if ((c >> 6) != 0x2) {
      length = 1;
      return b;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  length = n;
  return cp;
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Subscribing and unsubscribing must use an equal key, so both take this one object. The string
// has to match the popup's name in the message sent on closing.
const MHubMessage& change_name_closed_key() {
  static const MHubMessage key{MHubMessageType::Popup_Closed, std::nullopt, std::string("Change_Name"), {}};
  return key;
}

// Identifies the prompt's subscription on the hub, so that the listener can remove itself by name.
constexpr const char* PROMPT_LISTENER = "popup_team_create_mhub_cb";

}  // namespace

// Valid because this class is a base of Main; the cast is only correct on an object that really is
// part of a Main.
Main& MainPopupChangeName::main() { return static_cast<Main&>(*this); }
const Main& MainPopupChangeName::main() const { return static_cast<const Main&>(*this); }

// One pass over whole code points: begin is fixed at the first character that is not white space,
// and end moves behind each later one, so inner spaces survive. Two spaces, "Al B" and one more
// space give begin 2 and end 6, hence "Al B". Text made of white space alone gives an empty
// string.
std::string MainPopupChangeName::trim_name(std::string_view text) {
  size_t begin = 0, end = 0, at = 0;
  bool seen = false;
  while (at < text.size()) {
    size_t length = 1;
    const char32_t c = next_code_point(text, at, length);
    if (!is_white_space(c)) {
      if (!seen) begin = at;
      seen = true;
      end = at + length;
    }
    at += length;
  }
  return seen ? std::string(text.substr(begin, end - begin)) : std::string();
}

// Steps by code point rather than by byte, so "Zoé" counts 3 although it takes 4 bytes. Each byte
// of a broken sequence counts as one character.
size_t MainPopupChangeName::name_chars(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    size_t length = 1;
    next_code_point(text, at, length);
    at += length;
  }
  return count;
}

// Only the name is escaped, because it is typed by the player and must show as plain text; the
// size tag in front of it has to stay markup.
std::string MainPopupChangeName::change_name_confirm_message(const std::string& name) {
  return "Your name will be:\n<size=120%>" + engine::escape_rich_text(name);
}

int32_t MainPopupChangeName::name_change_count() const { return main().tv_ns.change_times_remote.name_change_count; }

namespace {

// Finds a component of the Change_Name canvas, trying the canvas object itself before its
// children. The result is null when the canvas table is too short, the slot is empty or the
// component is absent, so callers check it.
template <class T>
T* change_name_view(Main& m) {
  const auto index = static_cast<size_t>(PopupID::Change_Name);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (T* view = canvas->get_component<T>()) return view;
  return canvas->get_component_in_children<T>(true);
}

}  // namespace

// Runs on each opening of the same reused canvas, so it must write both outcomes of a choice: a
// button hidden for count 1 has to come back for count 2.
void MainPopupChangeName::popup_change_name_prepare() {
  Main& m = main();
  auto* view = change_name_view<Accessor_PopupChangeName>(m);
  if (!view) return;
  const int32_t count = name_change_count();
  // The first name cannot be dismissed.
  if (auto* base = change_name_view<Accessor_PopupBase>(m))
    base->btn_close = count == 1 ? nullptr : view->btn_close.get();
  // Hiding the button is not enough on its own: the base accessor's reference, cleared above for
  // count 1, is a second way to close the popup.
  if (view->btn_close) view->btn_close->game_object().set_active(count != 1);
  // Without loaded player data or a stored name this is empty, and the field then keeps the text
  // it has.
  const std::string name = m.ds.data ? m.ds.data->settings.name.value_or("") : "";
  if (!name.empty() && view->name_field) view->name_field->set_text(name, false);
  // The layout is set by sampling the start of a clip. Counts other than 1 and 2 select no clip
  // and leave the layout untouched.
  if (auto* anim = view->game_object().get_component<engine::ClipPlayer>()) {
    const char* clip = count == 1   ? "PopupReset_ChangeName_A1_EnterYourName"
                       : count == 2 ? "PopupReset_ChangeName_A2_EditYourName"
                                    : nullptr;
    if (clip && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
  }
  if (view->name_field) {
    // Follows the set_text above because the caret position is taken from the text now in the
    // field.
    view->name_field->set_caret_position(static_cast<int>(view->name_field->text().size()));
    view->name_field->activate();
  }
}

// Takes the text from the input field, or from the plain label when there is no field. With
// neither, the text is empty and ends in the too-short message.
void MainPopupChangeName::on_popup_change_name_confirm_clicked() {
  Main& m = main();
  auto* view = change_name_view<Accessor_PopupChangeName>(m);
  const std::string typed = view && view->name_field  ? view->name_field->text()
                            : view && view->name_text ? view->name_text->text()
                                                      : std::string();
  const std::string name = trim_name(typed);
  // Measured after trimming, so "Al" surrounded by spaces counts 2 characters and is turned down,
  // while "Ali" passes.
  if (name_chars(name) < NAME_MIN_CHARS) {
    Util::show_message(NAME_TOO_SHORT);
    return;
  }
  const int32_t count = name_change_count();
  if (count == 2) {
    PopupGenericOpenOptions options;
    options.pgt = PopupGenericType::Custom_OkCancel;
    options.custom_header = "Are you sure?";
    options.custom_message = change_name_confirm_message(name);
    options.custom_ok_button_name = "OK";
    options.custom_cancel_button_name = "Cancel";
    // The trimmed name is copied into the callback because it runs on a later click, when this
    // method has long returned. What is sent is therefore exactly the name shown in the question.
    options.confirm_func = [&m, name] { m.popup_change_name_confirmed(name); };
    // The confirmation is the popup on top when its cancel button is clicked, so this closes the
    // question and not the name popup.
    options.decline_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    m.popup_generic_open(std::move(options), PopupSubID::None);
  } else if (count == 1) {
    popup_change_name_confirmed(name);
  } else {
    // No server has said what may be done with the name: nothing is sent.
    Log::warning("[change-name] name_change_count is " + std::to_string(count) + ": the change is not sent");
    Util::show_message(NAME_CHANGE_FAILED);
  }
}

// Reached directly for a first name and through the confirmation for a change. It does not check
// the name again, so callers pass one that is already trimmed and long enough.
void MainPopupChangeName::popup_change_name_confirmed(std::string name) {
  Main& m = main();
  engine::Task op = m.backend_teams_change_name_co(std::move(name), [&m](bool success, BackendHttpStatus) {
    if (success) {
      // Every popup closes: the change popup and the confirmation below it.
      m.popup_kill_all_but_top();
      // The kill takes effect at once, whereas this close is only queued. In this order no lower
      // popup is left to come back when the top one closes.
      m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
    } else {
      Util::show_message(NAME_CHANGE_FAILED);
    }
    // Sent after success and after failure alike; listeners cannot tell the outcome from it.
    m.mhub_send(MHubMessage{MHubMessageType::Button_Clicked, std::nullopt, std::string("ChangeName_OK"), {}});
  });
  // Started on the scheduler and not recorded as a popup task, since recorded tasks are stopped
  // when their popup is covered or closed, and the request must outlive both.
  engine::Engine::current().scheduler().start(std::move(op), &m, "backend_teams_change_name_co");
}

void MainPopupChangeName::on_popup_change_name_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// Does nothing once a name exists. Otherwise the listener is subscribed before the popup is
// requested, so the close message cannot be missed.
void MainPopupChangeName::popup_prompt_player_name_submission() {
  Main& m = main();
  if (name_change_count() != 1) return;
  MHubCallback cb;
  cb.owner = this;
  cb.name = PROMPT_LISTENER;
  cb.fn = [&m](const MHubMessage& message) {
    // The listener serves one close only. The hub entry is named by owner and name, with no
    // function given; the cast yields the same base pointer as the owner set below, which may
    // differ from the address of the Main object.
    m.mhub_unsub(change_name_closed_key(), MHubCallback{static_cast<MainPopupChangeName*>(&m), PROMPT_LISTENER, {}});
    // The team creation goes on by name once the teams' popups exist.
    if (m.name_change_count() == 2) Util::call_func(m, "popup_team_create_mhub_cb", Value(message.id.value_or("")));
  };
  m.mhub_sub(change_name_closed_key(), std::move(cb));
  m.popup_open(PopupID::Change_Name, Value(false));
}

// True when no name has been chosen yet, the popup that last left the top is a leaderboard from
// the table, and that leaderboard's event has participation data in a state up to Active.
bool MainPopupChangeName::priority_change_name_should_show() {
  Main& m = main();
  if (name_change_count() != 1) return false;
  struct Row {
    int32_t event_type;
    PopupID previous;
  };
  constexpr Row rows[] = {{4, PopupID::Event4_Endless_Loop_Leaderboard},
                          {5, PopupID::Main_Leaderboard},
                          {6, PopupID::Main_Leaderboard},
                          {7, PopupID::Event7_Player_Tournament_Leaderboard},
                          {8, PopupID::Event8_Team_Tournament_Leaderboard}};
  const int32_t active = static_cast<int32_t>(Data::EventParticipationData::State::Active);
  for (const Row& r : rows) {
    // Goes on instead of stopping, because Main_Leaderboard stands in two rows: after it, event 5
    // is tried first and event 6 still gets its turn if 5 has no fitting data.
    if (m.pv_ns.prev_popup_id != r.previous) continue;
    if (m.events_get_event_participation_data_if_state_is_lesser_than_or_equal(r.event_type, active)) return true;
  }
  return false;
}

void MainPopupChangeName::priority_change_name_show() { main().popup_open(PopupID::Change_Name, Value(false)); }
// The event 4 and event 7 names share one check over the whole table, so either can answer true
// because of another row's event.
bool MainPopupChangeName::priority_event4_forcename_should_show() { return priority_change_name_should_show(); }
bool MainPopupChangeName::priority_event7_forcename_should_show() { return priority_change_name_should_show(); }
void MainPopupChangeName::priority_event4_forcename_show() { priority_change_name_show(); }
void MainPopupChangeName::priority_event7_forcename_show() { priority_change_name_show(); }

namespace {

// Takes the return and argument types from the member pointer and wraps it in a function on Main,
// so an entry follows its method's signature without spelling it out.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupChangeName::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// These strings are the contract: the popup processor builds step names such as
// popup_change_name_prepare from the popup id, so renaming a method must leave its string as it
// is.
void MainPopupChangeName::register_popup_change_name_calls(CallRegistry<Main>& calls) {
  using C = MainPopupChangeName;
  add_call(calls, "popup_change_name_prepare", &C::popup_change_name_prepare);
  add_call(calls, "on_popup_change_name_confirm_clicked", &C::on_popup_change_name_confirm_clicked);
  add_call(calls, "popup_change_name_confirmed", &C::popup_change_name_confirmed);
  add_call(calls, "on_popup_change_name_close_clicked", &C::on_popup_change_name_close_clicked);
  add_call(calls, "popup_prompt_player_name_submission", &C::popup_prompt_player_name_submission);
  add_call(calls, "priority_change_name_should_show", &C::priority_change_name_should_show);
  add_call(calls, "priority_change_name_show", &C::priority_change_name_show);
  add_call(calls, "priority_event4_forcename_should_show", &C::priority_event4_forcename_should_show);
  add_call(calls, "priority_event7_forcename_should_show", &C::priority_event7_forcename_should_show);
  add_call(calls, "priority_event4_forcename_show", &C::priority_event4_forcename_show);
  add_call(calls, "priority_event7_forcename_show", &C::priority_event7_forcename_show);
}

}  // namespace Tovu
