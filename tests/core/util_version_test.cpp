/*
 * Checks how a version text becomes one sortable int32, how two texts compare, and how a text
 * compares with the running application's version, which a fake device supplies.
 */
#include "core/util_version.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/fake_device_info.h"

namespace Tovu {
namespace {

TEST(UtilVersion, NumberOfVersionText) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // The first three parts count: 1 * 10000000 + 20 * 10000 + 5 = 10200005. A fourth part is
  // dropped, and fewer than three give INT32_MAX.
  const Case cases[] = {
      {"1.20.5", 10200005}, {"2.0.0", 20000000}, {"0.0.1", 1},      {"1.2.3.4", 10020003},
      {"1.2", 2147483647},  {"", 2147483647},    {"7", 2147483647}, {"214.748.3646", 2147483646},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::get_long_of_version(c.text), c.expected) << c.text;
}

TEST(UtilVersion, NonNumericPartReachesCaller) {
  for (const char* text : {"1.x.3", "1..3", "a.b.c", "1.2.3-beta"}) {
    EXPECT_THROW(Util::get_long_of_version(text), std::invalid_argument) << text;
  }
}

TEST(UtilVersion, Comparison) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  };
  // "1.2" and "" both stand at INT32_MAX, so they are equal and rank above 99.0.0.
  const Case cases[] = {
      {"1.20.5", "2.0.0", -1}, {"2.0.0", "1.20.5", 1}, {"1.2.3", "1.2.3", 0},
      {"1.2", "", 0},          {"1.2", "99.0.0", 1},   {"1.10.0", "1.9.99", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::compare_versions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(UtilVersion, ComparedWithRunningApplication) {
  engine::FakeDeviceInfo device;
  device.version = "1.20.5";
  engine::DeviceInfo* previous = engine::DeviceInfo::install(&device);
  EXPECT_EQ(Util::get_app_version(), "1.20.5");
  EXPECT_EQ(Util::compare_to_current_app_version("1.19.9"), -1);
  EXPECT_EQ(Util::compare_to_current_app_version("1.20.5"), 0);
  EXPECT_EQ(Util::compare_to_current_app_version("1.21.0"), 1);
  // The fake is a local object, so the former device goes back before it dies.
  engine::DeviceInfo::install(previous);
}

}  // namespace
}  // namespace Tovu
