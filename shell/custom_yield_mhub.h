#pragma once
// CustomYield_MHub: a frame task's wait for a hub message.
//
//   CustomYield_MHub wait({MHubMessageType::Popup_Closed, {}, "Shop", {}});
//   co_await engine::wait_for(wait);
//
// It subscribes under its key when made and completes on the first matching message
// (unsubscribing, then calling its callback, if any). The waiting task resumes in
// the first frame after that message, even when the message came earlier in the
// same frame. A wait made inside the callback for the same key is not completed by
// the message that completed this one (the hub notes its callbacks before calling).
// A wait destroyed while still waiting (its task stopped) unsubscribes.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/mhub_message.h"
#include "engine/core/task.h"
#include "shell/main_mhub.h"

namespace Tovu {

class CustomYield_MHub final : public engine::CustomWait {
 public:
  using Callback = std::function<void(const MHubMessage&)>;

  explicit CustomYield_MHub(MHubMessage message_config, Callback on_hub_message_cb = nullptr);
  ~CustomYield_MHub() override;
  // Subscribed by address.
  CustomYield_MHub(const CustomYield_MHub&) = delete;
  CustomYield_MHub& operator=(const CustomYield_MHub&) = delete;

  // True until completed, and for the rest of the frame it completed in.
  bool keep_waiting() override;
  // The hub's call: completes the wait on the first message.
  void hub_callback(const MHubMessage& message);

  MHubMessage message_config;
  bool is_completed = false;
  Callback on_hub_message_cb;

 private:
  MHubCallback self() const;

  int64_t completed_frame_ = -1;
  std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace Tovu
