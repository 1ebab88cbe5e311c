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

// A fresh folder in memory (/dev/shm) where the system has one, else a TempDir:
// crash tests write and kill hundreds of times, and a disk would make them slow.
class MemoryTempDir {
 public:
  MemoryTempDir();
  ~MemoryTempDir();
  MemoryTempDir(const MemoryTempDir&) = delete;
  MemoryTempDir& operator=(const MemoryTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  TempDir fallback_;
  std::filesystem::path path_;
};

}  // namespace Tovu::Test
