#pragma once
// CanvasGroupLook: lets clips fade a canvas group. Clip alpha tracks write the
// object's Look; this copies the Look's alpha into the CanvasGroup on the same
// object whenever the Look changes, so code that sets the group's alpha directly
// keeps it until the next clip key.

#include <cstdint>

#include "engine/core/component.h"

namespace Tovu {

class CanvasGroupLook final : public engine::Component {
  ENGINE_COMPONENT(CanvasGroupLook)

 protected:
  void late_update() override;

 private:
  uint32_t seen_revision_ = 0;
};

}  // namespace Tovu
