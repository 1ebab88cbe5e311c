#pragma once
// Files for definition tests: the shipped data/ of the source tree as resources and
// a fresh persistent folder, where a test can place a resource that wins over the
// shipped one.

#include <filesystem>
#include <string_view>

#include "engine/core/files.h"
#include "tests/support/temp_dir.h"

namespace Tovu::Test {

struct DefinitionFiles {
  DefinitionFiles() {
    files.set_persistent_dir(dir.path());
    files.set_resources_dir(std::filesystem::current_path() / "data");
  }
  // Places a resource (path with its extension) in the persistent folder.
  void put(std::string_view rel, std::string_view text) const { dir.write(rel, text); }

  TempDir dir;
  engine::Files files;
};

}  // namespace Tovu::Test
