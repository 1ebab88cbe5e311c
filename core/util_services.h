#pragma once
// Util services of the main screen and the phone: the message banner, the purchase
// blocker, haptics, the store's review prompt and store page, the notification
// permission query, native dialogues and the memory clean-up screens run when they
// change. On the desktop there is no haptic output, no store and no native dialogue:
// haptics reads the player's setting and stops there, review and store page are
// logged ("[util] ..."), the dialogues show nothing and never call back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/util_haptic_type.h"

namespace Tovu::Util {

using DialogueClosedCallback = std::function<void(int32_t)>;

// Sets the banner's text and plays its "Message" clip from the start.
void show_message(std::string_view message);
void show_purchase_in_progress_blocker();
void hide_purchase_in_progress_blocker();

bool is_haptic_supported();
// True when the player's haptics setting is on (a loaded save says so).
bool is_haptic_allowed();
// Feedback when the setting allows it and the platform has haptics (never here).
void haptic(HapticFeedbackType hft);
void Vibrate();

// A frame task on the Util object asks the store for a review flow; logged here.
void request_store_review(std::string_view store_id);
// The store link "market://details?id=<store_id>"; logged here, nothing is opened.
std::string store_page_link(std::string_view store_id);
void open_store_page(std::string_view store_id);
bool android_is_notifications_enabled();

void ShowNativeOKDialogue(std::string_view title, std::string_view message, DialogueClosedCallback cb = {});
void ShowNativeYesNoDialogue(std::string_view title, std::string_view message, DialogueClosedCallback cb = {});
void ShowNativeOKCancelDialogue(std::string_view title, std::string_view message, DialogueClosedCallback cb = {});

// Frees the pictures no longer in use; the engine keeps no other unused assets.
void gc(bool unload_unused_assets);

}  // namespace Tovu::Util
