#pragma once
// Writes a small zip archive for tests: entries in order, a name ending in "/" is a
// folder entry.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Tovu {

inline void write_zip(const std::filesystem::path& file,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  std::filesystem::create_directories(file.parent_path());
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : entries) {
    if (name.ends_with('/')) {
      zip_dir_add(z, name.substr(0, name.size() - 1).c_str(), 0);
      continue;
    }
    void* copy = std::malloc(bytes.size());
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
    zip_file_add(z, name.c_str(), src, 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

}  // namespace Tovu
