/*
 * Fills the popup where the player chooses between two saves, checks the typed approval of the
 * confirmation popup, and closes or switches the layout of the friends popups. For the selection,
 * each prepared item gets a button that carries its own Data, and a click leaves that Data in
 * pspsv_ns for others to read. The confirmation works the same way through pspcv_ns: its prepare
 * clears the flags and finds the text field, then confirm or cancel sets them before closing.
 * Prepare must therefore run before the buttons of an opening are used.
 */
#include "shell/main_popup_save_progress.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "shell/accessor_popup_views.h"

namespace Tovu {

using engine::Log;

namespace {

// The two choices, one above the other.
constexpr float ITEM_FIRST_Y = 85.0f;
// The first item sits at 85 and the second at 85 - 170 = -85, so the pair lies evenly around y =
// 0.
constexpr float ITEM_STEP_Y = 170.0f;

// The numeric value of the popup id is the index into popup_canvases. An id past the end gives
// null, as does an empty slot, so callers check the result.
engine::GameObject* popup_canvas(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  return m.main_vars_s.popup_canvases[index].get();
}

// Looks on the canvas object itself first and searches its children only when nothing is found
// there. Null means either no canvas or no such component.
template <class T>
T* popup_view(Main& m, PopupID id) {
  engine::GameObject* canvas = popup_canvas(m, id);
  if (!canvas) return nullptr;
  if (T* view = canvas->get_component<T>()) return view;
  return canvas->get_component_in_children<T>(true);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for bytes above 127.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

Main& MainPopupSaveProgress::main() { return static_cast<Main&>(*this); }

// ---------------------------------------------------------------- selection

void MainPopupSaveProgress::popup_save_progress_selection_prepare_by_name() {
  // The registered call takes no argument, so whoever opens the popup puts the server's data into
  // pspsv_ns.server_data beforehand.
  popup_save_progress_selection_prepare(pspsv_ns.server_data);
}

void MainPopupSaveProgress::popup_save_progress_selection_prepare(std::shared_ptr<Data> server_data) {
  Main& m = main();
  auto* view = popup_view<Accessor_PopupSaveProgressSelection>(m, PopupID::Save_Progress_Selection);
  // All three are needed: the view for its references, the root to hold the items and the prefab
  // to copy. Without them the popup is left as it was and only the log tells.
  if (!view || !view->tr_save_progress_items_root || !view->save_progress_item_prefab) {
    Log::error("[popup] error: the Save_Progress_Selection popup has no view");
    return;
  }
  // 1: the choices of an earlier opening go at once, so two never become four.
  engine::Transform* root = view->tr_save_progress_items_root.get();
  // The children are collected before any is destroyed, since destroying them while counting
  // through the root would change the list being walked.
  std::vector<engine::GameObject*> old;
  for (size_t i = 0; i < root->child_count(); ++i) old.push_back(&root->child(i)->game_object());
  for (engine::GameObject* g : old) engine::GameObject::destroy_now(g);
  // 2: this computer's first, then the server's.
  float y = ITEM_FIRST_Y;
  // The order of this list decides the places: the local save gets y = 85, the server's -85. A
  // null entry still gets an item, which then shows zeros.
  for (const std::shared_ptr<Data>& data : {m.ds.data, server_data}) {
    engine::GameObject* item = engine::GameObject::instantiate(*view->save_progress_item_prefab, root);
    if (auto* rect = item->get_component<engine::RectTransform>()) rect->set_anchored_position({0, y});
    y -= ITEM_STEP_Y;
    item->set_active(true);
    popup_save_progress_selection_prepare_item(*item, data);
  }
}

void MainPopupSaveProgress::popup_save_progress_selection_prepare_item(engine::GameObject& item,
                                                                       std::shared_ptr<Data> data) {
  Main& m = main();
  auto* view = item.get_component<Accessor_PopupSaveProgressSelection_Item>();
  if (!view) return;
  // Compared by pointer and not by content, so two saves with equal amounts still get different
  // looks. Null data counts as not local and takes the cloud look.
  const bool local = data && data == m.ds.data;
  if (view->anim) {
    const char* clip = local ? "ProgressItem_Reset_Device" : "ProgressItem_Reset_Cloud";
    if (view->anim->has(clip)) Util::anim_sample_zero(*view->anim, clip);
  }
  // Reads data by reference, so every call to it has to come before data is moved away at the end
  // of this method.
  const auto amount = [&data](GameCurrency c) { return data ? std::to_string(data->get_currency_amount(c)) : "0"; };
  if (view->txt_coins) view->txt_coins->set_text(amount(GameCurrency::Coin));
  if (view->txt_gems) view->txt_gems->set_text(amount(GameCurrency::Gems));
  if (view->txt_money) view->txt_money->set_text(amount(GameCurrency::Money));
  if (view->txt_level) {
    view->txt_level->set_text(
        std::to_string(data && !data->level_progress.empty() ? data->level_progress[0].index : 0));
  }
  // Last step on purpose: the listener takes over this method's share of the data, and nothing
  // below may read it.
  if (engine::Button* button = view->select_button()) {
    popup_save_progress_add_data_selection_button_listener(*button, std::move(data));
  }
}

void MainPopupSaveProgress::popup_save_progress_add_data_selection_button_listener(engine::Button& button,
                                                                                   std::shared_ptr<Data> data) {
  Main& m = main();
  // Earlier listeners go first, so a button prepared twice reports one pick per click and never
  // the Data of an earlier preparation.
  button.on_click.remove_all_listeners();
  // The lambda holds its own shared_ptr, which keeps the Data alive as long as the listener
  // exists. Main is held by reference and must outlive the button.
  button.on_click.add_listener([&m, data] { m.on_popup_save_progress_selection_item_clicked(data); });
  button.clear_runtime_handlers();
  button.add_runtime_handler("on_popup_save_progress_selection_item_clicked");
}

// Only stores the pick and leaves the popup open. A second click on the other item simply replaces
// it.
void MainPopupSaveProgress::on_popup_save_progress_selection_item_clicked(std::shared_ptr<Data> data) {
  pspsv_ns.selected_data = std::move(data);
}

// ---------------------------------------------------------------- confirmation

bool MainPopupSaveProgress::popup_save_progress_confirmation_accepts(const std::string& typed) {
  // Both sides are lowered, so "oK" matches as "ok". Nothing is trimmed: " ok" with a leading
  // space is refused, and so is empty text.
  return lower(typed) == lower(SAVE_PROGRESS_OK_TEXT);
}

void MainPopupSaveProgress::popup_save_progress_confirmation_prepare() {
  Main& m = main();
  // The flags are reset before the field is looked up, so an approval from an earlier opening
  // cannot linger even when no field is found.
  pspcv_ns.is_closed = false;
  pspcv_ns.is_approved = false;
  engine::GameObject* canvas = popup_canvas(m, PopupID::Save_Progress_Confirmation);
  pspcv_ns.input = canvas ? canvas->get_component_in_children<engine::InputField>(true) : nullptr;
  if (!pspcv_ns.input) return;
  // The placeholder is set only if it really is a Text; with any other kind, or none, the cast
  // gives null and the hint is left alone.
  if (auto* placeholder = dynamic_cast<engine::Text*>(pspcv_ns.input->placeholder)) {
    placeholder->set_text(SAVE_PROGRESS_OK_TEXT);
  }
  pspcv_ns.input->set_text("");
}

void MainPopupSaveProgress::on_popup_save_progress_confirmation_confirm_clicked() {
  Main& m = main();
  // With no field the text counts as empty, which never matches, so a popup lacking its input
  // cannot be approved.
  const std::string typed = pspcv_ns.input ? pspcv_ns.input->text() : std::string();
  if (!popup_save_progress_confirmation_accepts(typed)) {
    // The popup stays open and both flags stay as they were, so the player can correct the text
    // and confirm again.
    Util::show_message(SAVE_PROGRESS_TYPE_OK_MESSAGE);
    return;
  }
  // Set before the popups are closed, so code that runs during the close already sees the
  // decision.
  pspcv_ns.is_closed = true;
  pspcv_ns.is_approved = true;
  m.popup_kill_all_but_top();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void MainPopupSaveProgress::on_popup_save_progress_confirmation_cancel_clicked() {
  // is_closed tells a refusal from a pending question: both flags false means no answer yet,
  // closed without approved means cancelled.
  pspcv_ns.is_closed = true;
  pspcv_ns.is_approved = false;
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// ---------------------------------------------------------------- friends family

void MainPopupSaveProgress::on_popup_friends_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}
void MainPopupSaveProgress::on_popup_inbox_close_clicked() { main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); }
void MainPopupSaveProgress::on_popup_send_request_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}
void MainPopupSaveProgress::on_popup_remove_friend_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

std::string MainPopupSaveProgress::popup_social_reset_clip(PopupID popup, SocialPopupResetState state) {
  // Any popup other than Friends and Inbox takes the SendRequest name, so a further popup needs
  // its own case here.
  const char* name = popup == PopupID::Friends ? "Friends" : popup == PopupID::Inbox ? "Inbox" : "SendRequest";
  // An empty result means there is no such layout. Inbox with ConnectedEmpty gives
  // "PopupReset_Inbox_ConnectedEmpty", while Friends with the same state gives "".
  if (state == SocialPopupResetState::ConnectedEmpty && popup != PopupID::Inbox) return {};
  return "PopupReset_" + std::string(name) + "_" + std::string(enum_name(state));
}

// Does nothing when the state has no layout, or when the canvas, its player or the clip is
// missing; the popup then keeps its present look.
void MainPopupSaveProgress::popup_social_reset(PopupID popup, SocialPopupResetState state) {
  const std::string clip = popup_social_reset_clip(popup, state);
  if (clip.empty()) return;
  engine::GameObject* canvas = popup_canvas(main(), popup);
  engine::ClipPlayer* anim = canvas ? canvas->get_component_in_children<engine::ClipPlayer>(true) : nullptr;
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

void MainPopupSaveProgress::popup_friends_reset(SocialPopupResetState state) {
  popup_social_reset(PopupID::Friends, state);
}
void MainPopupSaveProgress::popup_inbox_reset(SocialPopupResetState state) {
  popup_social_reset(PopupID::Inbox, state);
}
void MainPopupSaveProgress::popup_send_request_reset(SocialPopupResetState state) {
  popup_social_reset(PopupID::Send_Request, state);
}

namespace {

// R and A are deduced from the member pointer, so a handler's signature alone decides the type of
// its registry entry. The wrapper can call it on a Main because Main derives from this class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupSaveProgress::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The strings are the names callers use, so renaming a method must leave its string alone.
// Handlers with empty bodies are listed too, which lets their names resolve.
void MainPopupSaveProgress::register_popup_save_progress_calls(CallRegistry<Main>& calls) {
  using P = MainPopupSaveProgress;
  add_call(calls, "popup_save_progress_selection_init_once", &P::popup_save_progress_selection_init_once);
  // The name goes to the variant without arguments; the one taking a shared_ptr is called directly
  // from C++.
  add_call(calls, "popup_save_progress_selection_prepare", &P::popup_save_progress_selection_prepare_by_name);
  add_call(calls, "popup_save_progress_confirmation_init_once", &P::popup_save_progress_confirmation_init_once);
  add_call(calls, "popup_save_progress_confirmation_prepare", &P::popup_save_progress_confirmation_prepare);
  add_call(calls, "on_popup_save_progress_confirmation_confirm_clicked",
           &P::on_popup_save_progress_confirmation_confirm_clicked);
  add_call(calls, "on_popup_save_progress_confirmation_cancel_clicked",
           &P::on_popup_save_progress_confirmation_cancel_clicked);
  add_call(calls, "popup_save_progress_social_login_prepare", &P::popup_save_progress_social_login_prepare);
  add_call(calls, "popup_friends_init_once", &P::popup_friends_init_once);
  add_call(calls, "popup_inbox_init_once", &P::popup_inbox_init_once);
  add_call(calls, "popup_send_request_init_once", &P::popup_send_request_init_once);
  add_call(calls, "popup_remove_friend_init_once", &P::popup_remove_friend_init_once);
  add_call(calls, "popup_remove_friend_prepare", &P::popup_remove_friend_prepare);
  add_call(calls, "popup_friends_prepare", &P::popup_friends_prepare);
  add_call(calls, "popup_inbox_prepare", &P::popup_inbox_prepare);
  add_call(calls, "popup_send_request_prepare", &P::popup_send_request_prepare);
  add_call(calls, "on_popup_friends_close_clicked", &P::on_popup_friends_close_clicked);
  add_call(calls, "on_popup_inbox_close_clicked", &P::on_popup_inbox_close_clicked);
  add_call(calls, "on_popup_send_request_close_clicked", &P::on_popup_send_request_close_clicked);
  add_call(calls, "on_popup_remove_friend_close_clicked", &P::on_popup_remove_friend_close_clicked);
}

}  // namespace Tovu
