/*
 * Checks tablet detection, display size, memory class and locale parsing against a fake device.
 * The fixture installs the fake before each test and puts the earlier device info back afterwards.
 * Tests then change the fake's fields and query Util, which keeps the display width and height
 * once read.
 */
#include "core/util_device.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/fake_device_info.h"

namespace Tovu {
namespace {

class UtilDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::DeviceInfo::install(&device);
    // Drops sizes kept from an earlier test, which would otherwise hide the fake's values.
    Util::reset_display_metrics();
  }
  void TearDown() override {
    // The fake is a member of this fixture, so it must be uninstalled before it is destroyed or
    // the global pointer would dangle.
    engine::DeviceInfo::install(previous_);
    Util::reset_display_metrics();
    Util::set_low_mem_limit_source(nullptr);
  }
  engine::FakeDeviceInfo device;

 private:
  engine::DeviceInfo* previous_ = nullptr;
};

TEST_F(UtilDevice, TabletNeedsRatioUnderTwoAndLargeDiagonal) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  };
  // The first case has a diagonal of 2560 pixels, and 2560 / 264 is about 9.7 inches. The third is
  // about 16 inches but 2340 / 1080 gives 2, which rules it out.
  const Case cases[] = {
      {1536, 2048, 264, true},     // 9.7 inches, 4:3
      {2048, 1536, 264, true},     // landscape
      {1080, 2340, 160, false},    // ratio 2 in integer division, however large
      {1080, 1920, 420, false},    // 5.2 inches
      {1200, 1600, 307.7f, false}  // 6.5 inches is not over 6.5
  };
  // No reset happens between cases, so the tablet check has to follow the current device values
  // rather than the kept width and height.
  for (const auto& c : cases) {
    device.width = c.w;
    device.height = c.h;
    device.dpi = c.dpi;
    EXPECT_EQ(Util::is_device_tablet(), c.tablet) << c.w << "x" << c.h << "@" << c.dpi;
  }
  device.width = 1536;
  device.height = 2048;
  device.dpi = 264;
  EXPECT_NEAR(Util::device_diagonal_size_in_inches(), 9.697f, 0.001f);
}

TEST_F(UtilDevice, DisplaySizeIsReadOnce) {
  device.width = 1440;
  device.height = 3040;
  EXPECT_EQ(Util::device_display_width(), 1440);
  device.width = 720;
  EXPECT_EQ(Util::device_display_width(), 1440);
  EXPECT_EQ(Util::device_display_height(), 3040);
}

TEST_F(UtilDevice, LowMemoryAgainstConfiguredLimit) {
  Util::set_low_mem_limit_source([] { return 2.0; });
  struct Case {
    int64_t memory_mb;
    float offset;
    bool low;
  };
  // The limit is in units of 1024 MB and the offset in MB, with the bound included: 2.0 gives
  // 2048, and an offset of 1536 raises it to 3584.
  const Case cases[] = {{2048, 0, true}, {2049, 0, false}, {3584, 1536, true}, {4096, 1536, false}};
  for (const auto& c : cases) {
    device.memory_mb = c.memory_mb;
    // A new capture for each case keeps an earlier case's line from satisfying the check.
    engine::LogCapture log;
    EXPECT_EQ(Util::is_low_mem(c.offset), c.low) << c.memory_mb << " + " << c.offset;
    EXPECT_TRUE(log.contains(c.low ? "[system] Low memory device" : "[system] Normal memory device"));
  }
}

TEST_F(UtilDevice, LanguageAndCountryFromLocale) {
  struct Case {
    const char* locale;
    const char* language;
    const char* country;
  };
  // Either '_' or '-' separates the parts, and anything from '.' or '@' on is dropped. A lone
  // language has no country, and "C" yields neither.
  const Case cases[] = {{"en_US", "en", "US"}, {"de-AT", "de", "AT"}, {"fr_FR.UTF-8", "fr", "FR"}, {"pt", "pt", ""},
                        {"", "", ""},          {"C", "", ""},         {"sr_RS@latin", "sr", "RS"}};
  for (const auto& c : cases) {
    device.locale = c.locale;
    EXPECT_EQ(Util::get_language_code(), c.language) << c.locale;
    EXPECT_EQ(Util::get_country_code(), c.country) << c.locale;
  }
}

}  // namespace
}  // namespace Tovu
