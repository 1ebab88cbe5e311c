#include "shell/custom_yield_mhub.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Tovu {

namespace {

int64_t frame_now() {
  const engine::Engine* engine = engine::Engine::current_or_null();
  return engine ? engine->time().frame_count() : 0;
}

}  // namespace

CustomYield_MHub::CustomYield_MHub(MHubMessage message_config, Callback on_hub_message_cb)
    : message_config(std::move(message_config)), on_hub_message_cb(std::move(on_hub_message_cb)) {
  const auto& key = this->message_config;
  engine::Log::info("[mhub]     Yielding on => type: " + std::string(enum_name(key.type)) +
                    " cat: " + key.category.value_or("") + " id: " + key.id.value_or(""));
  if (MainMHub* hub = MainMHub::current()) {
    hub->mhub_sub(key, self());
  } else {
    engine::Log::error("[mhub] a wait was made without a hub; it never completes");
  }
}

CustomYield_MHub::~CustomYield_MHub() {
  if (is_completed) return;
  if (MainMHub* hub = MainMHub::current()) hub->mhub_unsub(message_config, self());
}

MHubCallback CustomYield_MHub::self() const {
  auto* me = const_cast<CustomYield_MHub*>(this);
  // A send may still hold the callback after the wait is gone (its task stopped by an
  // earlier callback of the same send).
  const std::weak_ptr<const char> life = life_;
  return {this, "CustomYield_MHub.hub_callback", [me, life](const MHubMessage& m) {
            if (!life.expired()) me->hub_callback(m);
          }};
}

bool CustomYield_MHub::keep_waiting() { return !is_completed || frame_now() <= completed_frame_; }

void CustomYield_MHub::hub_callback(const MHubMessage& message) {
  // Noted twice in one send (the key subscribed twice meanwhile): the first counts.
  if (is_completed) return;
  is_completed = true;
  completed_frame_ = frame_now();
  if (MainMHub* hub = MainMHub::current()) hub->mhub_unsub(message_config, self());
  if (on_hub_message_cb) on_hub_message_cb(message);
}

}  // namespace Tovu
