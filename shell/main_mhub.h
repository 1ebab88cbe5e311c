#pragma once
// MainMHub: the message hub's send operation. Until subscribers exist the hub logs
// each message and keeps it (newest last), so senders can be checked.
//
// Called by the turn rules (Puzzle "Blast", "State_Updated"/"Turn_Complete") and,
// later, by every screen, popup and feature that reports what happened.

#include <vector>

#include "core/mhub_message.h"

namespace Tovu {

class MainMHub {
 public:
  struct MHubVarsNonSerializable {
    std::vector<MHubMessage> sent;
  };
  MHubVarsNonSerializable mhub_ns;

  void mhub_send(const MHubMessage& message);
};

}  // namespace Tovu
