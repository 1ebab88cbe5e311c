/*
 * Tests the desktop device answers in two ways. The static parsers get fixed text, so their
 * results hold on any machine, while the instance methods ask the machine the tests run on, so
 * mostly ranges and fallback values can be compared. The parser tests walk a table of cases and
 * print the input when one fails.
 */
#include "engine/platform/desktop_device_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using engine::DesktopDeviceInfo;

TEST(DesktopDeviceInfo, ParsesMemTotal) {
  struct Case {
    const char* text;
    std::optional<int64_t> mb;
  };
  // Kilobytes become whole megabytes by dividing by 1024 and dropping the rest: 16303972 / 1024 is
  // 15921.8 and gives 15921. The line need not come first or end in a newline, but a missing
  // number or a unit other than kB gives no value.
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
  // A non-empty LC_ALL wins over LANG, and the encoding and modifier are cut off, so
  // de_DE.UTF-8@euro gives de_DE. C and POSIX give an empty locale; POSIX in LC_ALL does so even
  // though LANG says en_US.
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

TEST(DesktopDeviceInfo, OsReleaseText) {
  struct Case {
    const char* text;
    const char* os;
  };
  // PRETTY_NAME wins; without it NAME and VERSION are joined by a space, and NAME alone is enough.
  // Values may have single, double or no quotes.
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"NAME='Alpine Linux'\nVERSION=3.19\n", "Alpine Linux 3.19"},
      {"NAME=Arch\n", "Arch"},
      {"# nothing here\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopDeviceInfo::parse_os_release(c.text), c.os) << c.text;
}

TEST(DesktopDeviceInfo, BatteryStatusWords) {
  using S = engine::DeviceInfo::BatteryStatus;
  struct Case {
    const char* word;
    S status;
  };
  const Case cases[] = {{"Charging", S::Charging}, {"Discharging", S::Discharging}, {"Not charging", S::NotCharging},
                        {"Full", S::Full},         {"Unknown", S::Unknown},         {"", S::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(DesktopDeviceInfo::parse_battery_status(c.word), c.status) << c.word;
}

TEST(DesktopDeviceInfo, SystemReportHasNoGapsHeadless) {
  const DesktopDeviceInfo info;
  EXPECT_FALSE(info.operating_system().empty());
  EXPECT_EQ(info.device_model(), "n/a");
  EXPECT_GE(info.processor_count(), 1);
  const float battery = info.battery_level();
  // -1 stands for no battery reading; anything else is a fraction from 0 to 1, not a percentage.
  EXPECT_TRUE(battery == -1.0f || (battery >= 0.0f && battery <= 1.0f));
  // The folder does not exist, yet the size of a disk must still come back.
  const auto space = info.storage_space(std::filesystem::temp_directory_path() / "no-such-folder-yet");
  EXPECT_GT(space.total_mb, 0);
  // A sanitizer's allocator answers 0.
  EXPECT_GE(info.allocator_reserved_bytes(), 0);
}

}  // namespace
