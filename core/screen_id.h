#pragma once
// Main::ScreenID: the screen identifiers. The lower-case name is the <id> of a
// screen's by-name methods; the names are also the keys of the screen visit counters
// in the save file. Reached as Main::ScreenID.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

#define QB_SCREEN_IDS(X)      \
  X(None, -1)                 \
  X(Episode_Main, 0)          \
  X(Episode_Design, 1)        \
  X(Episode_Style, 2)         \
  X(Puzzle, 3)                \
  X(Showroom, 4)              \
  X(Episode_Design_Select, 5) \
  X(Cinematic, 6)             \
  X(Applaunch, 7)             \
  X(Episode_Style_Select, 8)  \
  X(Showroom_Room_Edit, 9)    \
  X(Showroom_Table_Edit, 10)  \
  X(Max, 11)
QB_ENUM(ScreenID, int32_t, QB_SCREEN_IDS)

}  // namespace Tovu
