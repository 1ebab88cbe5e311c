#pragma once
// Stand-ins of priority items whose features are not built yet: each folder lists
// the ids of the items it will answer, and until then each answers "nothing to
// show" ("priority_<id>_should_show" is false). A feature that arrives removes its
// ids from its list and registers its own handlers; a name registered twice fails
// at start, so a forgotten stand-in cannot shadow the real handler.

#include <string_view>
#include <vector>

namespace Tovu {

// events/main_events_priority.cpp: live events, daily challenge, daily gift.
const std::vector<std::string_view>& events_priority_stand_ins();
// economy/main_economy_priority.cpp: comeback rewards, special offers.
const std::vector<std::string_view>& economy_priority_stand_ins();
// meta/main_meta_priority.cpp: episodes and cinematics.
const std::vector<std::string_view>& meta_priority_stand_ins();
// shell/main_shell_priority.cpp: the shell (none left).
const std::vector<std::string_view>& shell_priority_stand_ins();

}  // namespace Tovu
