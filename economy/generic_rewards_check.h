#pragma once
// The check of the shipped reward clips (quenbarrow validate): every occasion clip
// of the reward overlay must reach a give-rewards point or a reveal (itself or
// through the clip it hands on to), and may not lower the presentation's hold
// counter that no clip raises: such a clip could skip a grant, or end a custom part
// that another part still runs.

#include <string>
#include <vector>

namespace engine {
class ClipLibrary;
class Files;
}  // namespace engine

namespace Tovu {

// One line per problem: "<clip>: <what>".
std::vector<std::string> generic_rewards_check_clips(const engine::Files& files, engine::ClipLibrary& clips);

}  // namespace Tovu
