#pragma once
// Checks of the showroom catalogue for `quenbarrow validate`: every category,
// sub-category and item id positive and unique in its list; sub-categories and items
// naming known categories (and items known sub-categories, 0 or less meaning none);
// a shipped thumbnail for every item with included_to_bundle; an icon per category;
// a button template per sub-category (with its "SR_Toggle_Icon/Icon_Selected"
// image) and the "All" one; both pin sets with a pin per category of their section.
// Each problem is one "<file>: <path>: <message>" line.

#include <string>
#include <vector>

namespace engine {
class Files;
}

namespace Tovu {

std::vector<std::string> showroom_check_data(const engine::Files& files);

}  // namespace Tovu
