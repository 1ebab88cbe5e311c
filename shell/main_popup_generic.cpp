/*
 * Fills the shared Generic popup with texts and button actions chosen by the caller, and drives
 * the Information popup, the account deletion that starts from it and the consent popup's OK.
 * Options for Generic wait in a numbered store while their open request is queued, and the prepare
 * step collects them by number. Information has one canvas for two modes, account and help, told
 * apart by its data. Deletion passes from the Information button through a Generic question into a
 * scheduler task that holds an input lock until the backend has answered. Web addresses go through
 * one opener, which also keeps a list for the state dump.
 */
#include "shell/main_popup_generic.h"

#include <utility>

#include "core/release_once.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_popup_generic.h"
#include "shell/web_pages.h"

namespace Tovu {

using engine::Log;

namespace {

// Options kept for Generic requests still in the queue.
constexpr size_t MAX_PENDING_OPTIONS = 32;

// Every text inside the button becomes text.
void set_button_texts(engine::Button* button, const std::string& text) {
  // A null button is accepted, so callers can pass the result of a search without checking it.
  if (!button) return;
  for (engine::Text* t : button->game_object().get_components_in_children<engine::Text>(true)) t->set_text(text);
}

// Returns the first text found in the button, or null when there is no button or it holds no text.
Value button_text(engine::Button* button) {
  if (!button) return nullptr;
  for (engine::Text* t : button->game_object().get_components_in_children<engine::Text>()) return t->text();
  return nullptr;
}

// Null when the canvas table is too short, the slot is empty or the canvas object itself lacks the
// view; children are not searched.
Accessor_PopupGeneric* generic_view(const Main& m) {
  const auto index = static_cast<size_t>(PopupID::Generic);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  return canvas ? canvas->get_component<Accessor_PopupGeneric>() : nullptr;
}

}  // namespace

Main& MainPopupGeneric::main() { return static_cast<Main&>(*this); }
const Main& MainPopupGeneric::main() const { return static_cast<const Main&>(*this); }

// ---------------------------------------------------------------- Generic

void MainPopupGeneric::popup_generic_open(PopupGenericOpenOptions options, PopupSubID sub_id) {
  // The options hold callbacks, which popup data cannot carry. They stay in the store, and only
  // this number travels through the queue.
  const int64_t number = pgv_ns.next_options++;
  // Requests the popup manager dropped never come back for their options.
  while (pgv_ns.pending.size() >= MAX_PENDING_OPTIONS) {
    Log::warning("[popup] Generic options never shown are dropped");
    pgv_ns.pending.erase(pgv_ns.pending.begin());
  }
  pgv_ns.pending[number] = std::move(options);
  main().popup_open(PopupID::Generic, Value{{"options", number}}, {}, std::nullopt, sub_id);
}

// Runs when the popup has already been placed on top of the stack. It takes the options out of the
// store, lays the popup out, then sets texts and buttons; the numbered steps depend on that order.
void MainPopupGeneric::popup_generic_prepare(Value data) {
  Main& m = main();
  PopupGenericOpenOptions options;
  bool found = false;
  // The data may come from any opener, so its shape is checked before the number is read.
  if (data.is_object() && data.contains("options") && data["options"].is_number_integer()) {
    const auto it = pgv_ns.pending.find(data["options"].get<int64_t>());
    if (it != pgv_ns.pending.end()) {
      options = std::move(it->second);
      // Each set of options serves one opening. A number that is used up or was dropped from the
      // store leads to the plain notice below.
      pgv_ns.pending.erase(it);
      found = true;
    }
  }
  if (!found) {
    // Opened without options (by id alone): a notice whose buttons close it.
    Log::warning("[popup] Generic opened without its options; its buttons close it");
    options.confirm_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    options.decline_func = options.confirm_func;
  }

  // 1
  pgv_ns.pgt = options.pgt;
  // The sub id is read from the stack, where the entry for this very popup is the top one.
  const auto top = m.popup_get_top_info();
  pgv_ns.sub_id = top ? top->popup_sub_id : PopupSubID::None;
  Accessor_PopupGeneric* view = generic_view(m);
  if (!view) {
    Log::error("[popup] error: the Generic popup has no view");
    return;
  }
  // 2
  if (engine::ClipPlayer* anim = view->anim.get()) {
    // The canvas is reused, so the base reset comes first to undo the previous layout. The sub
    // id's clip and then the type's clip go on top, and the later one wins where they touch the
    // same thing. AccountDeletion, for instance, samples PopupReset_Generic_AccountDeletion
    // between the other two.
    Accessor_PopupGeneric::sample_layout(*anim, "PopupReset");
    if (pgv_ns.sub_id != PopupSubID::None) {
      Accessor_PopupGeneric::sample_layout(*anim, "PopupReset_Generic_" + std::string(enum_name(pgv_ns.sub_id)));
    }
    Accessor_PopupGeneric::sample_layout(*anim, "PopupReset_Generic_" + std::string(enum_name(options.pgt)));
  }
  // 3
  if (!options.custom_message.empty()) view->set_message(options.custom_message);
  if (!options.custom_header.empty()) view->set_header(options.custom_header);
  // 4
  engine::Button* confirm = Accessor_PopupGeneric::first_active_button(view->tr_confirm_buttons.get());
  // Both searches must follow the sampling above, because the layout can decide which button of a
  // container is active.
  engine::Button* decline = Accessor_PopupGeneric::first_active_button(view->tr_decline_buttons.get());
  set_button_texts(confirm, options.custom_ok_button_name.empty() ? TXT_OK : options.custom_ok_button_name);
  set_button_texts(decline, options.custom_cancel_button_name.empty() ? TXT_NO : options.custom_cancel_button_name);
  // 5: every button of both containers, so a layout switch leaves no old action behind.
  for (engine::Transform* container : {view->tr_confirm_buttons.get(), view->tr_decline_buttons.get()}) {
    if (!container) continue;
    for (engine::Button* b : container->game_object().get_components_in_children<engine::Button>(true)) {
      // Without this, a callback from an earlier opening would run next to the new one on the same
      // button.
      b->on_click.remove_all_listeners();
    }
  }
  // A button without a callback gets no listener and does nothing when clicked; the caller has to
  // supply an action for each button its layout shows.
  if (confirm && options.confirm_func) confirm->on_click.add_listener(std::move(options.confirm_func));
  if (decline && options.decline_func) decline->on_click.add_listener(std::move(options.decline_func));
  // The back key answers as the decline, or as the only button.
  if (auto* base = view->game_object().get_component<Accessor_PopupBase>()) {
    base->btn_close = decline ? decline : confirm;
  }
  // 6
  if (options.pgt != PopupGenericType::None) {
    // Recorded as a popup task, so covering or closing the popup stops it.
    m.popup_start_coroutine(popup_change_name_anim_reset_co(view), "popup_change_name_anim_reset_co");
  }
}

// Switches the description off for a frame and on again. The view may disappear during the wait,
// so it is held by a checked reference and tested again before the object is touched.
engine::Task MainPopupGeneric::popup_change_name_anim_reset_co(Accessor_PopupGeneric* view) {
  engine::Ref<Accessor_PopupGeneric> ref(view);
  if (!ref || !ref->txt_desc) co_return;
  engine::GameObject& desc = ref->txt_desc->game_object();
  desc.set_active(false);
  co_await engine::next_frame();
  if (!ref || !ref->txt_desc) co_return;
  desc.set_active(true);
  co_await engine::next_frame();
}

// ---------------------------------------------------------------- Information

namespace {
constexpr const char* HELP_ARTICLES = "help/articles";
// What the account mode shows and the help mode hides, and the other way round.
constexpr const char* ACCOUNT_PARTS[] = {"Icon", "Body", "PrivacyPolicy", "TermsOfService", "DeleteAccount"};
constexpr const char* HELP_PARTS[] = {"Articles", "Version"};

// Yields the panel below which the part names are looked up, or null when the popup has no canvas
// or no such child.
engine::GameObject* information_panel(const Main& m) {
  const auto index = static_cast<size_t>(PopupID::Information);
  if (index >= m.main_vars_s.popup_canvases.size() || !m.main_vars_s.popup_canvases[index]) return nullptr;
  return m.main_vars_s.popup_canvases[index]->find_child("Root/Panel");
}

// Tolerates a missing object as well as a missing text, so the result of find_child can be passed
// straight in.
void set_child_text(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->get_component_in_children<engine::Text>(true)) t->set_text(text);
}
}  // namespace

// Opens Information in help mode and keeps the caller's callback until the popup reports its
// close. The slot is emptied before an old callback is called, so that callback cannot be run a
// second time.
void MainPopupGeneric::popup_information_open_help(const Value& metadata, std::function<void()> closed) {
  // An earlier help window that never reported its close ends now.
  if (auto previous = std::exchange(pgv_ns.help_closed, nullptr)) previous();
  pgv_ns.help_closed = std::move(closed);
  Value data = {{"help", true}};
  const Value* custom =
      metadata.is_object() && metadata.contains("HSCUSTOMMETADATAKEY") ? &metadata.at("HSCUSTOMMETADATAKEY") : nullptr;
  // The version is optional and is taken only when it is a string. An app_version of "1.2" travels
  // in the popup data and is shown as "Version 1.2".
  if (custom && custom->is_object() && custom->contains("app_version") && custom->at("app_version").is_string()) {
    data["version"] = custom->at("app_version");
  }
  main().popup_open(PopupID::Information, std::move(data), {}, "Settings");
}

// Builds one rich text from the article list: a bold title and the body for each article, with
// both escaped so that their own characters are not read as markup.
std::string MainPopupGeneric::popup_information_help_text(const std::string& articles_json) {
  // Parsing runs with exceptions off; broken input gives a value that is not an object, which the
  // next check catches.
  const Value doc = Value::parse(articles_json, nullptr, false);
  if (!doc.is_object() || !doc.contains("articles") || !doc.at("articles").is_array()) {
    Log::error("[popup] help articles do not parse");
    return "";
  }
  std::string text;
  for (const Value& a : doc.at("articles")) {
    if (!a.is_object() || !a.contains("title") || !a.contains("text") || !a.at("title").is_string() ||
        !a.at("text").is_string()) {
      Log::warning("[popup] a help article without title or text is left out");
      continue;
    }
    // An article that was left out adds nothing to the text, so the blank line appears only
    // between articles that are really shown.
    if (!text.empty()) text += "\n\n";
    text += "<b>" + engine::escape_rich_text(a.at("title").get<std::string>()) + "</b>\n" +
            engine::escape_rich_text(a.at("text").get<std::string>());
  }
  return text;
}

void MainPopupGeneric::popup_information_prepare(Value data) {
  engine::GameObject* panel = information_panel(main());
  if (!panel) return;
  // Data that is not an object, or has no help entry, means the account mode.
  const bool help = data.is_object() && data.value("help", false);
  // Both part lists are switched on each opening, since the other mode may have been shown last on
  // the same panel.
  for (const char* name : ACCOUNT_PARTS) {
    if (auto* o = panel->find_child(name)) o->set_active(!help);
  }
  for (const char* name : HELP_PARTS) {
    if (auto* o = panel->find_child(name)) o->set_active(help);
  }
  set_child_text(panel->find_child("Header"), help ? "Help & Support" : "Information");
  // Past this point the data is known to be an object, which the version lookup below relies on.
  if (!help) return;
  const auto articles = engine::Engine::current().files().read_resource_text(HELP_ARTICLES);
  if (!articles) Log::error("[popup] help articles \"" + std::string(HELP_ARTICLES) + "\" are missing");
  // Missing articles clear the text rather than leaving that of an earlier opening; the version
  // below is handled the same way.
  set_child_text(panel->find_child("Articles"), articles ? popup_information_help_text(*articles) : "");
  const std::string version = data.contains("version") && data.at("version").is_string()
                                  ? "Version " + data.at("version").get<std::string>()
                                  : std::string();
  set_child_text(panel->find_child("Version"), version);
}

// Does nothing after the account mode, for which no callback is stored. Taking the callback out
// first means it runs once per help opening.
void MainPopupGeneric::popup_information_closed() {
  if (auto closed = std::exchange(pgv_ns.help_closed, nullptr)) closed();
}

void MainPopupGeneric::on_popup_information_close_clicked() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

void MainPopupGeneric::on_popup_information_privacy_policy_clicked() {
  main_open_url(popup_information_page_url(PRIVACY_PAGE));
}

void MainPopupGeneric::on_popup_information_tos_clicked() { main_open_url(popup_information_page_url(TERMS_PAGE)); }

// Clears the popups below at once, then queues the close of Information and after it the opening
// of the question. The queue keeps that order, so the question opens on an empty stack.
void MainPopupGeneric::on_popup_information_delete_account_clicked() {
  Main& m = main();
  m.popup_kill_all_but_top();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  PopupGenericOpenOptions options;
  options.confirm_func = [&m] {
    // Input goes off inside the click itself, before the task starts, so a second click cannot
    // start another deletion. The lock stored next carries the duty to switch it on again.
    m.input_disable_all();
    m.pgv_ns.deletion_lock = std::make_shared<ReleaseOnce>([&m] { m.input_enable_all(); });
    engine::Engine::current().scheduler().start(m.on_popup_information_delete_account_confirmed(), &m,
                                                "on_popup_information_delete_account_confirmed");
  };
  options.decline_func = [&m] { m.on_popup_information_delete_account_declined(); };
  popup_generic_open(std::move(options), PopupSubID::AccountDeletion);
}

// Queues the close of the question, takes over the input lock, runs the server operation and opens
// a failure notice if it did not succeed. Both ways out, the early return at the consent gate and
// the end of the operation, release the lock.
engine::Task MainPopupGeneric::on_popup_information_delete_account_confirmed() {
  Main& m = main();
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
  // Moved out of the shared state, so a later deletion cannot pick up a lock that is already
  // spent.
  std::shared_ptr<ReleaseOnce> lock = std::exchange(pgv_ns.deletion_lock, nullptr);
  if (!lock) {
    // Started without the confirmation's lock: take one of its own.
    m.input_disable_all();
    lock = std::make_shared<ReleaseOnce>([&m] { m.input_enable_all(); });
  }
  // Stays false unless the operation reports success, so an operation that never ran counts as a
  // failure too.
  auto succeeded = std::make_shared<bool>(false);
  if (!m.backend_network_gate_open()) {
    // Without consent the server operation would wait at the gate with input locked.
    Log::warning("[popup] the account cannot be deleted before consent is given");
    lock->release();
    PopupGenericOpenOptions failed;
    failed.confirm_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
    popup_generic_open(std::move(failed), PopupSubID::AccountDeletionFail);
    co_return;
  }
  // The operation's body shares the lock with this task, hence the shared pointer; either side can
  // release it.
  engine::Task body = m.backend_delete_account(lock);
  engine::Task op = m.backend_op(
      std::move(body),
      [succeeded](bool success, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>,
                  BackendHttpStatus) { *succeeded = success; },
      false);
  co_await op;
  // A refusal by the one-operation limit never ran the body: the lock is ours to release.
  lock->release();
  // After success nothing more is opened here; only a failure brings up the notice, whose button
  // just closes it.
  if (*succeeded) co_return;
  PopupGenericOpenOptions options;
  options.confirm_func = [&m] { m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE); };
  popup_generic_open(std::move(options), PopupSubID::AccountDeletionFail);
}

void MainPopupGeneric::on_popup_information_delete_account_declined() {
  main().popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// ---------------------------------------------------------------- GDPR

void MainPopupGeneric::on_popup_gdpr_ok_clicked() {
  Main& m = main();
  // The permission is stored and saved only when player data is loaded, but the popup closes in
  // both cases.
  if (m.ds.data) {
    m.ds.data->settings.gdpr_permission = true;
    m.ds.save(true);
  }
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// ---------------------------------------------------------------- addresses

std::string MainPopupGeneric::popup_information_page_url(const std::string& page) {
  // The result goes straight to main_open_url, which turns an empty address down.
  return web_page_url(page, web_site(), engine::Engine::current().files());
}

// Returns false for an empty address, which is neither recorded nor opened; otherwise returns the
// opener's own answer.
bool MainPopupGeneric::main_open_url(const std::string& url) {
  if (url.empty()) {
    Log::warning("[main] no address to open");
    return false;
  }
  // Created at the first use only, so an opener that was put in place beforehand is kept.
  if (!pgv_ns.url_opener) pgv_ns.url_opener = std::make_shared<engine::DesktopUrlOpener>(false);
  // Recorded before the attempt, so the list also holds addresses whose opening failed.
  pgv_ns.urls_opened.push_back(url);
  return pgv_ns.url_opener->open(url);
}

// ---------------------------------------------------------------- state

Value MainPopupGeneric::popup_generic_state_json() const {
  // Describes Generic only while it is the shown popup; covered by another one it is reported as
  // null, as it is when its view is missing. The list of opened addresses is given in each case.
  const Main& m = main();
  Value out = Value::object();
  out["generic"] = nullptr;
  const auto& open = m.pv_ns.open_popups;
  if (!open.empty() && open.back().popup_id == PopupID::Generic) {
    if (const Accessor_PopupGeneric* view = generic_view(m)) {
      Value g = Value::object();
      g["sub_id"] = std::string(enum_name(open.back().popup_sub_id));
      g["type"] = std::string(enum_name(pgv_ns.pgt));
      // A text object that is absent becomes null, which keeps it distinct from a text that is
      // empty.
      g["header"] = view->txt_header ? Value(view->txt_header->text()) : Value(nullptr);
      g["message"] = view->txt_desc ? Value(view->txt_desc->text()) : Value(nullptr);
      g["ok"] = button_text(Accessor_PopupGeneric::first_active_button(view->tr_confirm_buttons.get()));
      g["cancel"] = button_text(Accessor_PopupGeneric::first_active_button(view->tr_decline_buttons.get()));
      out["generic"] = std::move(g);
    }
  }
  out["urls_opened"] = pgv_ns.urls_opened;
  return out;
}

namespace {

// Deduces the signature from the member pointer, so the registered entry accepts the same
// arguments as the method.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupGeneric::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The prepare, closed and init names are put together by the popup processor from the lower-case
// popup id and the step, so these strings must not change along with a method's name.
void MainPopupGeneric::register_popup_generic_calls(CallRegistry<Main>& calls) {
  add_call(calls, "popup_generic_prepare", &MainPopupGeneric::popup_generic_prepare);
  add_call(calls, "popup_information_prepare", &MainPopupGeneric::popup_information_prepare);
  add_call(calls, "popup_information_closed", &MainPopupGeneric::popup_information_closed);
  add_call(calls, "on_popup_information_close_clicked", &MainPopupGeneric::on_popup_information_close_clicked);
  add_call(calls, "on_popup_information_privacy_policy_clicked",
           &MainPopupGeneric::on_popup_information_privacy_policy_clicked);
  add_call(calls, "on_popup_information_tos_clicked", &MainPopupGeneric::on_popup_information_tos_clicked);
  add_call(calls, "on_popup_information_delete_account_clicked",
           &MainPopupGeneric::on_popup_information_delete_account_clicked);
  add_call(calls, "on_popup_information_delete_account_confirmed",
           &MainPopupGeneric::on_popup_information_delete_account_confirmed);
  add_call(calls, "on_popup_information_delete_account_declined",
           &MainPopupGeneric::on_popup_information_delete_account_declined);
  add_call(calls, "popup_gdpr_init_once", &MainPopupGeneric::popup_gdpr_init_once);
  add_call(calls, "popup_gdpr_prepare", &MainPopupGeneric::popup_gdpr_prepare);
  add_call(calls, "on_popup_gdpr_ok_clicked", &MainPopupGeneric::on_popup_gdpr_ok_clicked);
}

}  // namespace Tovu
