#pragma once

// The level editor's chip settings panel as plain data: each kind's serializer fills
// and reads its controls by their path ("Amount/Value"), and the editor draws them.
#include <map>
#include <string>
#include <vector>

namespace Tovu {

struct ChipSettingsView {
  // The chip id whose panel is shown (the panel is named by it).
  int cid = 0;
  // Text fields by control path.
  std::map<std::string, std::string> text;
  // Selected entry of each drop-down by control path.
  std::map<std::string, int> choice;
  // The entries each drop-down offers, in order.
  std::map<std::string, std::vector<std::string>> entries;
};

}  // namespace Tovu
