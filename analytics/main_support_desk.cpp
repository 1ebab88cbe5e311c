/*
 * Links the support client to the game in two stages. The article window is handed over at once,
 * while the listener, the installation and the log-in wait in a frame task. From then on the
 * client's notices come back through listener_ and are turned into popup-opened and popup-closed
 * analytics messages. The client outlives neither assumption nor check here: the two stored
 * pointers record which client was given what, and the destructor uses them to undo it.
 */
#include "analytics/main_support_desk.h"

#include <utility>

#include "core/call_registry.h"
#include "core/enum_names.h"
#include "core/util_version.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

#ifndef QB_SUPPORT_PLATFORM_ID
#define QB_SUPPORT_PLATFORM_ID ""
#endif
#ifndef QB_SUPPORT_DOMAIN
#define QB_SUPPORT_DOMAIN ""
#endif

namespace Tovu {

namespace {
// The support windows open from the settings popup.
std::string support_referrer() { return std::string(enum_name(PopupID::Settings)); }
}  // namespace

MainSupportDesk::MainSupportDesk() { listener_.owner = this; }

MainSupportDesk::~MainSupportDesk() {
  engine::SupportDesk& client = engine::SupportDesk::current();
  // Compares addresses only, so a client that has since been replaced is not touched. Both
  // pointers start as null, so a stage that never ran has nothing to take back.
  if (listener_client_ == &client) client.register_listener(nullptr);
  if (window_client_ == &client) client.set_article_window(nullptr);
}

Main& MainSupportDesk::main() { return static_cast<Main&>(*this); }

void MainSupportDesk::helpshift_init_once() {
  Main& m = main();
  // The local client has no window of its own: the articles open in Information.
  window_client_ = &engine::SupportDesk::current();
  // The callback holds a reference to Main, which is why the destructor has to clear it. The
  // closed function is passed on to the popup.
  window_client_->set_article_window([&m](const engine::SupportDesk::Map& metadata, std::function<void()> closed) {
    m.popup_information_open_help(metadata, std::move(closed));
  });
  engine::Engine::current().scheduler().start(helpshift_init_once_co(), &m, "helpshift_init_once_co");
}

engine::Task MainSupportDesk::helpshift_init_once_co() {
  Main& m = main();
  while (!m.backend_network_gate_open()) co_await engine::next_frame();
  engine::SupportDesk& client = engine::SupportDesk::current();
  // Registered before install and log_in, so the listener is in place for a notice that either of
  // them raises.
  client.register_listener(&listener_);
  listener_client_ = &client;
  client.install(QB_SUPPORT_PLATFORM_ID, QB_SUPPORT_DOMAIN, Value::object());
  hsv_ns.installed = true;
  const std::string id = m.ds.data ? m.ds.data->get_client_id() : std::string();
  client.log_in(Value{{"userId", id}, {"userName", id}});
  hsv_ns.logged_in = true;
}

void MainSupportDesk::helpshift_show_faq() {
  engine::SupportDesk::current().show_help_articles(helpshift_get_metadata());
}

Value MainSupportDesk::helpshift_get_metadata() {
  return Value{{"HSCUSTOMMETADATAKEY", Value{{"app_version", Util::get_app_version()}}}};
}

void MainSupportDesk::helpshift_set_pn_token(const std::string& token) {
  engine::SupportDesk::current().register_push_token(token);
}

// Each start notice needs its matching end notice for the visit to be closed in analytics. Other
// event names are ignored, and the event data is not used.
void MainSupportDesk::helpshift_on_event(const std::string& event_name, const Value&) {
  Main& m = main();
  using D = engine::SupportDesk;
  if (event_name == D::SESSION_STARTED) {
    m.analytics_message_popup_opened(PopupID::Helpshift_Window_ONLY_FOR_ANALYTICS, PopupSubID::None,
                                     support_referrer());
  } else if (event_name == D::SESSION_ENDED) {
    m.analytics_message_popup_closed(PopupID::Helpshift_Window_ONLY_FOR_ANALYTICS, PopupSubID::None, 0);
  } else if (event_name == D::CONVERSATION_STARTED) {
    m.analytics_message_popup_opened(PopupID::Helpshift_Conversation_ONLY_FOR_ANALYTICS, PopupSubID::None,
                                     support_referrer());
  } else if (event_name == D::CONVERSATION_ENDED) {
    m.analytics_message_popup_closed(PopupID::Helpshift_Conversation_ONLY_FOR_ANALYTICS, PopupSubID::None, 0);
  }
}

void MainSupportDesk::helpshift_on_auth_failed(int32_t) {}

void MainSupportDesk::register_support_desk_calls(CallRegistry<Main>& calls) {
  // The lambda gets Main as an argument and captures nothing, so the registry keeps no pointer to
  // this object.
  calls.add_function<void>("helpshift_show_faq", std::function<void(Main&)>([](Main& m) { m.helpshift_show_faq(); }));
}

}  // namespace Tovu
