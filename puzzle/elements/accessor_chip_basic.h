#pragma once
// Accessor_ChipBasic: the view of the six basic colour chips. It adds nothing to the
// base behaviour: tapped in groups, hit once per turn, destroyed with its "Destroy"
// clip or flown to its target counter with "Collect".

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipBasic : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipBasic)
};

}  // namespace Tovu
