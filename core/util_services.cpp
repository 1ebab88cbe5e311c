/*
 * Carries out the screen-level services: banner, purchase blocker, haptics, store requests and
 * clean-up. The banner and blocker are reached through the current main-screen variables, while
 * haptics and the review task go through the Util instance. Both can be absent, so each use checks
 * first and then logs a warning or answers false. The platform services end in a log line, a fixed
 * answer or nothing.
 */
#include "core/util_services.h"

#include "core/data_account.h"
#include "core/main_vars.h"
#include "core/util_component.h"
#include "core/util_jpeg.h"
#include "engine/core/log.h"

namespace Tovu::Util {

namespace {

MainVars::MainVarsSerializable* vars() { return MainVars::current_vars(); }

void set_blocker(bool active) {
  auto* v = vars();
  if (!v || !v->go_purchase_in_progress_blocker) {
    engine::Log::warning("[util] no purchase blocker in the scene");
    return;
  }
  v->go_purchase_in_progress_blocker->set_active(active);
}

// Takes the id by value because a coroutine keeps its own copy of its parameters; a view could
// outlive the caller's text.
engine::Task store_review_task(std::string store_id) {
  // No store on this platform: the flow request fails at once, as a store without a
  // review service answers.
  (void)store_id;
  engine::Log::info("[util] store review requested; no in-app review on this platform");
  co_return;
}

}  // namespace

void show_message(std::string_view message) {
  auto* v = vars();
  if (!v || !v->txt_message || !v->anim_message) {
    engine::Log::warning("[util] no message banner in the scene: " + std::string(message));
    return;
  }
  v->txt_message->set_text(std::string(message));
  // Stopped first so that a message shown while the clip is running starts it again from the
  // beginning.
  v->anim_message->stop();
  v->anim_message->play(MainVars::MESSAGE_CLIP);
}

void show_purchase_in_progress_blocker() { set_blocker(true); }
void hide_purchase_in_progress_blocker() { set_blocker(false); }

bool is_haptic_supported() { return false; }

bool is_haptic_allowed() {
  // The settings source is a callable that may be unset, and it may also answer null before
  // settings exist; both count as not allowed.
  if (!instance || !instance->settings) return false;
  const data_record::SettingsData* settings = instance->settings();
  return settings && settings->is_haptic_on;
}

void haptic(HapticFeedbackType hft) {
  (void)hft;
  // The player's setting is checked before the platform, so switching haptics off wins whatever
  // the device offers.
  if (!is_haptic_allowed()) return;
  if (!is_haptic_supported()) return;
}

void Vibrate() {}

void request_store_review(std::string_view store_id) {
  // The task runs on the Util object, so that object has to exist and be active before it is
  // started.
  if (!instance || !instance->is_active_and_enabled()) {
    engine::Log::warning("[util] store review asked for without the Util object");
    return;
  }
  instance->start_task(store_review_task(std::string(store_id)), "store_review");
}

std::string store_page_link(std::string_view store_id) { return "market://details?id=" + std::string(store_id); }

void open_store_page(std::string_view store_id) {
  engine::Log::info("[util] store page " + store_page_link(store_id) + " not opened: no store on this platform");
}

bool android_is_notifications_enabled() { return false; }

void ShowNativeOKDialogue(std::string_view, std::string_view, DialogueClosedCallback) {}
void ShowNativeYesNoDialogue(std::string_view, std::string_view, DialogueClosedCallback) {}
void ShowNativeOKCancelDialogue(std::string_view, std::string_view, DialogueClosedCallback) {}

void gc(bool unload_unused_assets) {
  (void)unload_unused_assets;
  // Frees only pictures whose uses were given back, so views should put theirs back before this
  // runs.
  clear_jpeg_textures_and_sprites();
}

}  // namespace Tovu::Util
