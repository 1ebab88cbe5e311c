#pragma once
// MainEpisodes: what the shell asks of the episodes and decoration tasks. Until the
// meta game is built no episode is loaded, so no task is available and the task
// popup never wants an event task: the task badge stays hidden.

#include <optional>
#include <vector>

#include "core/episode_definition.h"

namespace Tovu {

class MainEpisodes {
 public:
  struct ScreenMetaVarsNonSerializable {
    // The current episode; none until an episode's content is loaded.
    std::optional<EpisodeDefinition> epd;
  };
  ScreenMetaVarsNonSerializable smv_ns;

  // The ids of the current episode's tasks that are available now, in order.
  std::vector<int32_t> episode_get_active_tasks() const { return {}; }
  // Whether the episode tasks popup would add the next event task.
  bool popup_meta_episode_tasks_should_add_next_event_task() const { return false; }
};

}  // namespace Tovu
