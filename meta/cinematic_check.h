#pragma once
// Checks of the shipped scene script for `quenbarrow validate`: every problem of the
// reader, and for each command the things it names: the character's scene template
// ("<name>-C" in the episode's content or under "_GameData/Characters/<name>/"), its
// poses (after the number prefix rule; a skin of that name also serves) and skins
// ("<episode>_<skin>", "default" being "style0"), the episode being the guest's own
// or the scene's. Each problem is one "<file>:<line>: <reason>" line.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Files;
}

namespace Tovu {

std::vector<std::string> cinematic_check_data(const engine::Files& files);
// The same for a script text (the tests' entry).
std::vector<std::string> cinematic_check_script(const engine::Files& files, std::string_view text,
                                                std::string_view file);

}  // namespace Tovu
