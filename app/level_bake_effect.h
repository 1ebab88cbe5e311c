#pragma once
// `quenbarrow level bake-effect [TEMPLATE]`: builds the effect template (default
// "TestEffect"), bakes its clip "TestEffect1" at 60 fps and prints the baked set as
// one JSON object {"num_frames", "frames": [[{"pos", "scale"}, ...], ...]}.

#include <span>
#include <string>

namespace Tovu::App {

int run_level_bake_effect_command(std::span<const std::string> args);

}  // namespace Tovu::App
