#pragma once
// A fresh folder under the system's temporary folder, removed with its contents
// when the object goes away.

#include <filesystem>
#include <string>
#include <string_view>

namespace Tovu::Test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (creating its parents) and returns its path.
  std::filesystem::path write(std::string_view rel, std::string_view content) const;
  std::string read(std::string_view rel) const;

 private:
  std::filesystem::path path_;
};

}  // namespace Tovu::Test
