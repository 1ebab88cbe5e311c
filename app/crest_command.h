#pragma once
// `quenbarrow crest render CREST [--size 64|128] [--out FILE]`: composes a team crest
// with the shipped catalogue, writes it as a PNG (by default its file in the crest
// cache, "Crests/<id>.png" below the temporary cache folder) and prints the cache
// name. A crest that is not eight catalogue indexes prints
// "[team] Invalid crest id refused" and exits 2.

#include <span>
#include <string>

namespace Tovu::App {

int run_crest_render(std::span<const std::string> args);

}  // namespace Tovu::App
