#pragma once
// Registering MainTeam's methods in the game's call registry by name, and the error
// message the team popups show for a failed server answer.

#include <functional>

#include "core/call_registry.h"
#include "game/main.h"

namespace Tovu {

inline constexpr const char* TEAM_ERROR_TEXT = "An error occured, please try again.";

template <class R, class... A>
void add_team_call(CallRegistry<Main>& calls, const char* name, R (MainTeam::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace Tovu
