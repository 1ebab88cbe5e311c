/*
 * Makes uniquely named folders with mkdtemp and deletes them in the destructors; the memory
 * variant also holds an ordinary folder, which it uses when /dev/shm gives none.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Tovu::Test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenbarrow-test-XXXXXX").string();
  // mkdtemp puts the real name into pattern in place of the X's.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, as a destructor must.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view rel, std::string_view content) const {
  const auto file = path_ / rel;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

std::string TempDir::read(std::string_view rel) const {
  std::ifstream in(path_ / rel, std::ios::binary);
  // A file that can't be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MemoryTempDir::MemoryTempDir() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) {
    std::string pattern = "/dev/shm/quenbarrow-test-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  if (path_.empty()) path_ = fallback_.path();
}

MemoryTempDir::~MemoryTempDir() {
  std::error_code ec;
  // The fallback folder is left to its own destructor.
  if (path_ != fallback_.path()) std::filesystem::remove_all(path_, ec);
}

}  // namespace Tovu::Test
