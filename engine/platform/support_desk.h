#pragma once
// The customer-support desk's client, narrowed to the calls the game makes:
// register a listener, install, log in, show the help articles, hand a push token.
// There is no support service to talk to from the desktop, so LocalSupportDesk
// keeps install and log-in on this machine (nothing leaves it) and shows the help
// articles the game ships, in a window the game draws (set_article_window). Tests
// install a RecordingSupportDesk (fake_support_desk.h). Every call and every
// notice is on the game thread.
//
// Maps are JSON objects; the user map holds identifiers, which a client never logs.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class SupportDesk {
 public:
  using Map = nlohmann::ordered_json;
  // Event names a client delivers.
  static constexpr const char* SESSION_STARTED = "helpshiftSessionStarted";
  static constexpr const char* SESSION_ENDED = "helpshiftSessionEnded";
  static constexpr const char* CONVERSATION_STARTED = "conversationStart";
  static constexpr const char* CONVERSATION_ENDED = "conversationEnd";

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void on_support_desk_event(const std::string& name, const Map& data) = 0;
    virtual void on_support_desk_auth_failed(int reason) = 0;
  };
  // Draws the help articles; calls closed once when the player closes them.
  using ArticleWindow = std::function<void(const Map& metadata, std::function<void()> closed)>;

  virtual ~SupportDesk() = default;

  virtual void register_listener(Listener* listener) = 0;
  virtual void install(const std::string& platform_id, const std::string& domain, const Map& config) = 0;
  virtual void log_in(const Map& user) = 0;
  virtual void show_help_articles(const Map& metadata) = 0;
  virtual void register_push_token(const std::string& token) = 0;
  // Where a client shows no window of its own, the game's window for the articles.
  virtual void set_article_window(ArticleWindow) {}

  // The installed client; a LocalSupportDesk until one is installed.
  static SupportDesk& current();
  // Installs client (nullptr restores the local one) and returns the previous one;
  // the caller keeps ownership and uninstalls it before destroying it.
  static SupportDesk* install_client(SupportDesk* client);
};

// The desktop's client: install and log-in are kept here and logged as
// "[support-desk] installed" and "[support-desk] logged in" (never the user's
// identifiers). The help articles open in the game's window even before install,
// since they are local; the session notices reach the listener only once installed.
// There are no conversations on the desktop.
class LocalSupportDesk final : public SupportDesk {
 public:
  LocalSupportDesk();

  void register_listener(Listener* listener) override { listener_ = listener; }
  void install(const std::string& platform_id, const std::string& domain, const Map& config) override;
  void log_in(const Map& user) override;
  void show_help_articles(const Map& metadata) override;
  void register_push_token(const std::string& token) override;
  void set_article_window(ArticleWindow window) override { window_ = std::move(window); }

  bool installed() const { return installed_; }
  bool logged_in() const { return logged_in_; }
  bool window_open() const { return window_open_; }

 private:
  void notify(const char* name);

  Listener* listener_ = nullptr;
  ArticleWindow window_;
  bool installed_ = false;
  bool logged_in_ = false;
  bool window_open_ = false;
  // Outlived by a window's closed callback when the client goes first.
  std::shared_ptr<LocalSupportDesk*> self_;
};

}  // namespace engine
