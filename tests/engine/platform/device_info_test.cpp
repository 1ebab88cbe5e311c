/*
 * Tests the device helpers that do not depend on a platform: the form and uniqueness of new GUIDs,
 * the screen diagonal worked out from a fake's size and density, and the installing of a
 * replacement device info.
 */
#include "engine/platform/device_info.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/platform/fake_device_info.h"

namespace {

TEST(DeviceInfo, GuidIsVersionFourInLowerCaseTextForm) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = engine::new_guid();
    ASSERT_EQ(guid.size(), 36u);
    ASSERT_TRUE(std::regex_match(guid, form)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(DeviceInfo, DiagonalFromPixelsAndDensity) {
  struct Case {
    int w, h;
    float dpi, inches;
  };
  // The diagonal in pixels is divided by the density: 1536 x 2048 has a diagonal of 2560 pixels,
  // and 2560 / 264 = 9.697 inches.
  const Case cases[] = {{1536, 2048, 264, 9.697f}, {1080, 2340, 420, 6.136f}, {1920, 1080, 96, 22.947f}};
  engine::FakeDeviceInfo info;
  for (const auto& c : cases) {
    info.width = c.w;
    info.height = c.h;
    info.dpi = c.dpi;
    EXPECT_NEAR(info.diagonal_inches(), c.inches, 0.001f) << c.w << "x" << c.h;
  }
  info.dpi = 0;
  EXPECT_EQ(info.diagonal_inches(), 0.0f);
}

TEST(DeviceInfo, InstalledInfoIsCurrentUntilUninstalled) {
  engine::FakeDeviceInfo fake;
  fake.width = 777;
  engine::DeviceInfo* previous = engine::DeviceInfo::install(&fake);
  EXPECT_EQ(&engine::DeviceInfo::current(), &fake);
  EXPECT_EQ(engine::DeviceInfo::current().display_width(), 777);
  // The fake lives on the stack, so the earlier pointer has to go back before the test ends; later
  // tests would otherwise reach a dead object.
  engine::DeviceInfo::install(previous);
  EXPECT_NE(&engine::DeviceInfo::current(), &fake);
}

}  // namespace
