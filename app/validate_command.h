#pragma once
// `quenbarrow validate [PATH...]`: checks templates, clips and the sprite catalogue
// (the shipped data when no path is given) against the game's registered
// component types and handler names. Prints one line per problem ("file: path:
// message"); exit 0 when clean, 2 otherwise.

#include <span>
#include <string>

namespace Tovu::App {

int run_validate(std::span<const std::string> args);

}  // namespace Tovu::App
