#pragma once
// One input of the scene script reader, shared by the libFuzzer target and its seeded
// test. Whatever the text, the reader ends with records that keep its rules: every
// problem names the file and a line of the text, every kept command has its slot in
// 1..4 when its type names one, and no entry is a second variant 0 of its episode.
// A broken rule aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "meta/cinematic_script.h"

namespace Tovu::Fuzz {

inline void cinematic_script_fail(const char* rule) {
  std::fprintf(stderr, "cinematic script reader: %s\n", rule);
  std::abort();
}

inline void cinematic_script_one_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CinematicScriptRead read = read_cinematic_script(text, "fuzz");
  int64_t lines = 1;
  for (const char c : text) lines += c == '\n';
  for (const auto& p : read.problems) {
    if (!p.starts_with("fuzz:")) cinematic_script_fail("a problem without its file");
    const long line = std::strtol(p.c_str() + 5, nullptr, 10);
    if (line < 1 || line > lines) cinematic_script_fail("a problem outside the text");
  }
  if (!read.readable && !read.script.entries.empty()) cinematic_script_fail("records of an unreadable text");
  std::set<int32_t> variant0;
  for (const auto& e : read.script.entries) {
    if (e.variant_id == 0 && !variant0.insert(e.episode_id).second) cinematic_script_fail("two variant-0 entries");
    for (const auto& s : e.scenes) {
      for (const auto& g : s.command_groups) {
        for (const auto& c : g) {
          const bool slot = c.type != CinematicCommandType::SCREEN && c.type != CinematicCommandType::PANEL_HIDE &&
                            c.type != CinematicCommandType::BAR_SHOW && c.type != CinematicCommandType::BAR_HIDE;
          if (slot && (c.who < 1 || c.who > 4)) cinematic_script_fail("a slot outside 1..4");
          if (c.line < 1 || c.line > lines) cinematic_script_fail("a command line outside the text");
        }
      }
    }
  }
}

}  // namespace Tovu::Fuzz
