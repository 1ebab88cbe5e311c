#pragma once
// Whether the puzzle screen's board holds a loaded level (the level keys of the
// level and spend events need one). The last loaded level stays after the screen
// is left.

namespace Tovu {

class Main;

bool analytics_level_is_loaded(const Main& m);

}  // namespace Tovu
