#pragma once
// Accessor_Inbooster and its kinds: the three in-level boosters on the board. The
// maracas hit one cell (a player's hit), the party whistle sweeps the tapped row
// and then its column with markers its clips move, the shuffle booster reshuffles
// the board with power-ups moving too. Each starts with `activate` (input off,
// the info panel hidden) and ends with `completed` (input on, the turn back to
// element processing); none spends a move.
//
// Taken from their pools by Main::on_inbooster_tapped, which asks can_activate
// first. Their clips' events drive them. Main thread only.

#include <vector>

#include "puzzle/board/board.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

class Accessor_Inbooster : public Accessor_Chip {
  ENGINE_COMPONENT(Accessor_Inbooster)

  int32_t cell_index = 0;
  // The pool (template index 0..3) the view came from.
  int32_t template_index = 0;

  void init() override {}
  virtual void activate();
  // The end event of every booster clip.
  virtual void completed();
  virtual bool can_activate() { return false; }

 protected:
  bool ended_ = false;
  void common_end();
  void back_to_pool();
};

class Accessor_InboosterMaracas : public Accessor_Inbooster {
  ENGINE_COMPONENT(Accessor_InboosterMaracas)

  bool can_activate() override;
  void activate() override;
  void completed() override;
  void damage_chip();
};

class Accessor_InboosterPartyWhistle : public Accessor_Inbooster {
  ENGINE_COMPONENT(Accessor_InboosterPartyWhistle)

  bool is_v = false;
  std::vector<engine::GameObject*> markers;
  std::vector<Board::Int2> damaged_coords;

  bool can_activate() override { return true; }
  void activate() override;
  void completed() override;
  void activate_vertical();
  // Once per frame while the view sweeps (the booster stage calls it).
  void sweep_step();
};

class Accessor_InboosterShuffle : public Accessor_Inbooster {
  ENGINE_COMPONENT(Accessor_InboosterShuffle)

  bool can_activate() override;
  void activate() override;
  void completed() override;
  void trigger_shuffle();
};

}  // namespace Tovu
