#pragma once
// MainEpisodes and MainScreenMeta: what the analytics and the shell read of the
// episodes and the meta screen. Until the episodes are built no episode definition
// is loaded, the meta screen shows none, no task is available and the task popup
// never wants an event task (the task badge stays hidden).
//
// Called by the analytics common properties and the episode, task and decoration
// events.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/episode_definition.h"

namespace Tovu {

class MainEpisodes {
 public:
  struct EpisodesVarsNonSerializable {
    // Variant 0 of each episode by id; empty until the episodes start-up.
    std::map<int32_t, EpisodeDefinition> epds;
  };
  EpisodesVarsNonSerializable epv_ns;

  // The definition of that episode, or null.
  const EpisodeDefinition* episodes_get_epd(int32_t episode_id) const {
    const auto it = epv_ns.epds.find(episode_id);
    return it == epv_ns.epds.end() ? nullptr : &it->second;
  }
  // The ids of the current episode's tasks that are available now, in order.
  std::vector<int32_t> episode_get_active_tasks() const { return {}; }
  // Whether the episode tasks popup would add the next event task.
  bool popup_meta_episode_tasks_should_add_next_event_task() const { return false; }
};

class MainScreenMeta {
 public:
  struct ScreenMetaVarsNonSerializable {
    // The episode the meta screen shows, or none.
    std::optional<EpisodeDefinition> epd;
  };
  ScreenMetaVarsNonSerializable smv_ns;
};

}  // namespace Tovu
