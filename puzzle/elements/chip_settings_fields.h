#pragma once
// Reading and filling the controls of the editor's chip settings panel: the parse
// rules every kind shares (text that is no number gives 0) and the colour entries.

#include <string>
#include <vector>

#include "puzzle/board/chip_settings_view.h"

namespace Tovu::ChipSettingsFields {

// The basic colours in drop-down order; entry i is colour value i + 2.
const std::vector<std::string>& colour_entries();

// A whole 32-bit integer, blanks around it allowed; anything else gives 0.
int parse_int(const std::string& text);
// A finite decimal number, blanks around it allowed; anything else gives 0.
float parse_float(const std::string& text);
// With one decimal, as the panel shows offsets.
std::string one_decimal(float value);

void set_text(ChipSettingsView& view, const std::string& path, int value);
int text_int(const ChipSettingsView& view, const std::string& path);
float text_float(const ChipSettingsView& view, const std::string& path);

void set_choice(ChipSettingsView& view, const std::string& path, int entry, const std::vector<std::string>& entries);
// The selected entry; 0 when the view has none for that path.
int choice(const ChipSettingsView& view, const std::string& path);

}  // namespace Tovu::ChipSettingsFields
