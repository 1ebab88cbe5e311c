#pragma once
// Checks of the shipped episodes for `quenbarrow validate`. Per definition: unique
// episode keys and task ids, the start marker task 0 (Design, cost 0, one option),
// dependencies and dependants that name tasks of the episode, mirror each other and
// form no cycle, 1 to 3 options with as many texts, exactly one Episode_Complete task
// costing 0, cinematic ids that the episode's script entry holds, plain content names,
// and, for an episode shipped with the game, its content: the room pieces of every
// Design option, a thumbnail per option, the style character and the decoration-edit
// object. The configuration needs the three progress stages and, per episode, three
// reward indices naming packs. Each problem is one "<file>: <path>: <message>" line.

#include <string>
#include <vector>

#include "core/value.h"

namespace engine {
class Files;
}

namespace Tovu {

// The episodes, cinematics and configuration resources of files.
std::vector<std::string> episodes_check_data(const engine::Files& files);

}  // namespace Tovu
