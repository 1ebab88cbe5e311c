#pragma once
// `quenbarrow level write IN OUT`: reads the level file IN with the level reader and
// the shipped chip definitions and saves it to OUT with the level editor's writer
// (the editor's save without its dialog). A file the reader refuses: exit 2, OUT untouched.

#include <span>
#include <string>

namespace Tovu::App {

int run_level_write_command(std::span<const std::string> args);

}  // namespace Tovu::App
