/*
 * Compares exact strings from Util::format_number and from Util::seconds_to_text, the latter
 * mostly through three wrappers that each fix one set of flags, separator and unit texts.
 */
#include "core/util_text.h"

#include <gtest/gtest.h>

namespace Tovu {
namespace {

std::string timer(int64_t secs) {
  return Util::seconds_to_text(secs, false, true, ":", "{0:D2}", "", "", "", "", false, 999, -1);
}
// At most two parts are kept and zero parts are skipped: 93784 s is 1 d 2 h 3 min 4 s and gives
// "1d 2h".
std::string age(int64_t secs, int64_t max_value = -1) {
  return Util::seconds_to_text(secs, true, true, " ", "{0:D}", "d", "h", "m", "s", true, 2, max_value);
}
std::string minutes(int64_t secs) {
  return Util::seconds_to_text(secs, false, true, " ", "{0}", "", "h", "m", "", true, 2, -1);
}

TEST(UtilText, DurationInTheThreeCallerForms) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {timer(3725), "01:02:05"}, {timer(0), "00:00:00"}, {timer(100 * 3600 + 5), "100:00:05"},
      {age(93784), "1d 2h"},     {age(3600), "1h"},      {age(86400 * 3 + 59), "3d 59s"},
      {age(61), "1m 1s"},        {age(0), ""},           {age(3600, 59), "59s"},
      {minutes(9000), "2h 30m"}, {minutes(59), "59"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(UtilText, DayPartIgnoresPartLimitAndMinutesRunPast59WithoutHours) {
  EXPECT_EQ(Util::seconds_to_text(2 * 86400 + 3661, true, true, " ", "{0}", "d", "h", "m", "s", false, 0, -1), "2d");
  // With hours off, the whole hour moves into the minutes: 3725 = 62 * 60 + 5.
  EXPECT_EQ(Util::seconds_to_text(3725, false, false, ":", "{0:D2}", "", "", "", "", false, 999, -1), "62:05");
}

TEST(UtilText, NumberFormats) {
  EXPECT_EQ(Util::format_number("{0}", 7), "7");
  EXPECT_EQ(Util::format_number("{0:D}", 7), "7");
  EXPECT_EQ(Util::format_number("{0:D2}", 7), "07");
  EXPECT_EQ(Util::format_number("{0:D2}", 123), "123");
  // The width counts digits only, so the minus sign comes on top of the three.
  EXPECT_EQ(Util::format_number("x{0:D3}y", -5), "x-005y");
}

}  // namespace
}  // namespace Tovu
