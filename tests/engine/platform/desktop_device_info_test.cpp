#include "engine/platform/desktop_device_info.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using engine::DesktopDeviceInfo;

TEST(DesktopDeviceInfo, ParsesMemTotal) {
  struct Case {
    const char* text;
    std::optional<int64_t> mb;
  };
  const Case cases[] = {
      {"MemTotal:       16303972 kB\nMemFree:         1234 kB\n", 15921},
      {"MemFree:  10 kB\nMemTotal: 2097152 kB", 2048},
      {"MemFree:  10 kB\n", std::nullopt},
      {"MemTotal: lots kB\n", std::nullopt},
      {"MemTotal: 2097152 MB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopDeviceInfo::parse_meminfo_mb(c.text), c.mb) << c.text;
}

TEST(DesktopDeviceInfo, LocaleFromEnvironment) {
  struct Case {
    const char* lc_all;
    const char* lang;
    const char* locale;
  };
  const Case cases[] = {
      {nullptr, nullptr, ""},
      {nullptr, "en_US.UTF-8", "en_US"},
      {"de_DE.UTF-8@euro", "en_US", "de_DE"},
      {"", "fr_FR", "fr_FR"},
      {nullptr, "C.UTF-8", ""},
      {"POSIX", "en_US", ""},
      {nullptr, "pt", "pt"},
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopDeviceInfo::locale_from_env(c.lc_all, c.lang), c.locale)
        << (c.lc_all ? c.lc_all : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
}

TEST(DesktopDeviceInfo, AnswersFromThisMachineAndBuild) {
  const DesktopDeviceInfo info;
  EXPECT_GT(info.system_memory_mb(), 0);
  EXPECT_TRUE(std::regex_match(info.app_version(), std::regex(R"(\d+\.\d+\.\d+)"))) << info.app_version();
  EXPECT_GE(info.build_number(), 1);
  // Never a hardware id: the saved data then generates a GUID of its own.
  EXPECT_EQ(info.unique_device_identifier(), "n/a");
}

}  // namespace
