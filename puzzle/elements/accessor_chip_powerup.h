#pragma once
// Accessor_ChipPowerup: the view of the rockets, the bomb and the discos. It keeps
// the creation state that holds the merge task of a tapped group (pt_index,
// creation_anim_in_progress) and whether the power-up has been activated. The
// creation clip's "creation_anim_ended" event ends the merge task; until clip
// events are dispatched the turn rules time it by the clip's length.
//
// Created by the merge of a tapped group of five or more, by conversions and by the
// board construction.

#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_ChipPowerup : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_ChipPowerup)

  bool activated = false;
  bool creation_anim_in_progress = false;
  // Slot of the element-processing task that created this power-up; -1 for none.
  int32_t pt_index = -1;

  void reset() override;
  // Animation event: the creation clip has ended; frees the creation task.
  void creation_anim_ended();
};

}  // namespace Tovu
