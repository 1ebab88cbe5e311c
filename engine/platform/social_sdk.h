#pragma once
// The social network SDK's app events, narrowed to what the game calls: its
// initialisation with a completion callback, app activation and the switches for
// automatic event logging and advertiser tracking. The desktop has no such SDK:
// DesktopSocialSdk reports itself initialised at once and keeps the switches in
// memory. Every call and callback is on the game thread.

#include <functional>

namespace engine {

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;

  virtual bool is_initialized() const = 0;
  // on_done runs once initialisation ended, successful or not (is_initialized
  // tells); on_hide_game is the SDK's request to show or hide the game.
  virtual void init(std::function<void()> on_done, std::function<void(bool)> on_hide_game) = 0;
  virtual void activate_app() = 0;
  virtual void set_auto_log_app_events_enabled(bool on) = 0;
  virtual void set_advertiser_id_collection_enabled(bool on) = 0;
  virtual void set_advertiser_tracking_enabled(bool on) = 0;

  // The installed SDK; a DesktopSocialSdk until one is installed.
  static SocialSdk& current();
  // Installs sdk (nullptr restores the desktop one) and returns the previous one.
  static SocialSdk* install(SocialSdk* sdk);
};

// Initialised at once: the completion callback runs inside init.
class DesktopSocialSdk : public SocialSdk {
 public:
  bool is_initialized() const override { return initialized_; }
  void init(std::function<void()> on_done, std::function<void(bool)>) override {
    initialized_ = true;
    if (on_done) on_done();
  }
  void activate_app() override { ++activations_; }
  void set_auto_log_app_events_enabled(bool on) override { auto_log_ = on; }
  void set_advertiser_id_collection_enabled(bool on) override { advertiser_id_ = on; }
  void set_advertiser_tracking_enabled(bool on) override { tracking_ = on; }

  int activations() const { return activations_; }
  bool auto_log() const { return auto_log_; }
  bool advertiser_tracking() const { return tracking_; }

 private:
  bool initialized_ = false;
  int activations_ = 0;
  bool auto_log_ = false;
  bool advertiser_id_ = false;
  bool tracking_ = false;
};

}  // namespace engine
