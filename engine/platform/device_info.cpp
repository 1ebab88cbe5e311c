#include "engine/platform/device_info.h"

#include <openssl/rand.h>

#include <malloc.h>

#include <array>
#include <cmath>
#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/desktop_device_info.h"

namespace engine {

namespace {
DeviceInfo* installed = nullptr;
}  // namespace

float DeviceInfo::diagonal_inches() const {
  const double dpi = display_dpi();
  if (dpi <= 0) return 0;
  const double w = display_width() / dpi;
  const double h = display_height() / dpi;
  return static_cast<float>(std::sqrt(w * w + h * h));
}

DeviceInfo::StorageSpace DeviceInfo::storage_space(const std::filesystem::path& folder) const {
  std::error_code ec;
  // The folder may not exist yet: ask about the nearest one that does.
  std::filesystem::path at = folder;
  while (!at.empty() && !std::filesystem::exists(at, ec) && at.has_parent_path() && at.parent_path() != at) {
    at = at.parent_path();
  }
  const auto space = std::filesystem::space(at.empty() ? std::filesystem::path(".") : at, ec);
  if (ec) return {};
  constexpr uint64_t MB = 1024 * 1024;
  return {static_cast<int64_t>(space.available / MB), static_cast<int64_t>(space.capacity / MB)};
}

int64_t DeviceInfo::allocator_reserved_bytes() const {
  // mallinfo2 fills a struct on the stack: no allocation. Arena plus mapped blocks
  // is what the allocator took from the system, used or not.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.arena) + static_cast<int64_t>(info.hblkhd);
}

DeviceInfo& DeviceInfo::current() {
  if (installed) return *installed;
  static DesktopDeviceInfo desktop;
  return desktop;
}

DeviceInfo* DeviceInfo::install(DeviceInfo* info) {
  DeviceInfo* previous = installed;
  installed = info;
  return previous;
}

std::string new_guid() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // Never seen in practice; the kernel's generator behind random_device still
    // gives an unpredictable id.
    Log::error("[platform] RAND_bytes failed, GUID drawn from the kernel generator");
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += HEX[bytes[i] >> 4];
    text += HEX[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace engine
