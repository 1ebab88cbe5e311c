#pragma once
// MainEpisodes and MainScreenMeta: what the analytics read of the episodes and the
// meta screen. Until the episodes are built no episode definition is loaded and the
// meta screen shows none.
//
// Called by the analytics common properties and the episode, task and decoration
// events.

#include <cstdint>
#include <map>
#include <optional>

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
