/*
 * Resolves the process-wide client and runs the local one, whose notices all pass through notify()
 * and are dropped unless a listener is registered and install has run. An article session starts
 * in show_help_articles and ends in the callback handed to the window, with window_open_ allowing
 * one at a time.
 */
#include "engine/platform/support_desk.h"

#include "engine/core/log.h"

namespace engine {

namespace {
LocalSupportDesk& local_client() {
  static LocalSupportDesk client;
  return client;
}
SupportDesk*& installed_client() {
  static SupportDesk* client = nullptr;
  return client;
}
}  // namespace

SupportDesk& SupportDesk::current() { return installed_client() ? *installed_client() : local_client(); }

SupportDesk* SupportDesk::install_client(SupportDesk* client) {
  SupportDesk* previous = installed_client();
  installed_client() = client;
  return previous;
}

LocalSupportDesk::LocalSupportDesk() : self_(std::make_shared<LocalSupportDesk*>(this)) {}

void LocalSupportDesk::install(const std::string&, const std::string&, const Map&) {
  // The platform identifier and domain name an account with a service: none here.
  installed_ = true;
  Log::info("[support-desk] installed");
}

void LocalSupportDesk::log_in(const Map&) {
  if (!installed_) {
    Log::warning("[support-desk] log in before install ignored");
    return;
  }
  logged_in_ = true;
  Log::info("[support-desk] logged in");
}

void LocalSupportDesk::show_help_articles(const Map& metadata) {
  if (!window_) {
    Log::warning("[support-desk] no window for the help articles");
    return;
  }
  if (window_open_) return;
  // Set, and the start announced, before the window runs, so a window that closes at once still
  // yields start, then end.
  window_open_ = true;
  notify(SESSION_STARTED);
  // The callback may outlive the client. Destroying the client releases self_, lock() then returns
  // null and the late close does nothing.
  std::weak_ptr<LocalSupportDesk*> self = self_;
  window_(metadata, [self] {
    const auto client = self.lock();
    if (!client || !(*client)->window_open_) return;
    (*client)->window_open_ = false;
    (*client)->notify(SESSION_ENDED);
  });
}

void LocalSupportDesk::register_push_token(const std::string&) {
  // Nothing is pushed to the desktop by a support service.
}

void LocalSupportDesk::notify(const char* name) {
  if (installed_ && listener_) listener_->on_support_desk_event(name, Map::object());
}

}  // namespace engine
