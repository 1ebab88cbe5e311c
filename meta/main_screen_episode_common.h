#pragma once
// MainScreenEpisodeCommon: the state the episode screens share (secv_ns). So far the
// memory of the last completed and last modified task, which an episode start resets,
// and the decoration-edit object that content loading creates; the selection flow
// adds the rest when it is built.

#include <cstdint>

#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Tovu {

class MainScreenEpisodeCommon {
 public:
  struct ScreenEpisodeCommonVarsNonSerializable {
    // The task whose new dependants the announcement shows; 0 = the episode's first
    // tasks (task 0's dependants), -1 = none.
    int32_t last_completed_task_id_for_popup_display = 0;
    int32_t last_modified_task_id_for_prepare_scene = 0;
    engine::Ref<engine::GameObject> go_decorationselect;
    engine::Ref<engine::ClipPlayer> anim_decorationselect;
  };
  ScreenEpisodeCommonVarsNonSerializable secv_ns;
};

}  // namespace Tovu
