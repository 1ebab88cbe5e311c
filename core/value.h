#pragma once
// The JSON value type of the game: ordered, so written documents keep their member
// order (saves, configuration copies, server requests).

#include <nlohmann/json.hpp>

namespace Tovu {

using Value = nlohmann::ordered_json;

}  // namespace Tovu
