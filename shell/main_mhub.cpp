#include "shell/main_mhub.h"

#include "engine/core/log.h"

namespace Tovu {

void MainMHub::mhub_send(const MHubMessage& message) {
  engine::Log::info("[mhub] type: " + std::string(enum_name(message.type)) + " cat: " + message.category +
                    " id: " + message.id);
  mhub_ns.sent.push_back(message);
}

}  // namespace Tovu
