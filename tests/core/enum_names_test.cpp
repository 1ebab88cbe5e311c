/*
 * Checks that one X-macro list gives an enumeration its values, its names and the parsing of those
 * names, at namespace scope and inside a class.
 */
#include "core/enum_names.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Tovu {
namespace {

#define QB_TEST_COLORS(X) X(No_Color, 0) X(Blue, 2) X(Green, 3) X(Yellow, 7)
QB_ENUM(TestColor, int32_t, QB_TEST_COLORS)

struct Holder {
#define QB_TEST_KINDS(X) X(First_Kind, 10) X(Second_Kind, 20)
  QB_MEMBER_ENUM(Kind, int16_t, QB_TEST_KINDS)
};

TEST(EnumNames, NamesAndValuesComeFromOneList) {
  EXPECT_EQ(static_cast<int>(TestColor::Green), 3);
  EXPECT_EQ(enum_name(TestColor::Yellow), "Yellow");
  EXPECT_EQ(enum_parse<TestColor>("Blue"), TestColor::Blue);
  EXPECT_EQ(enum_entries<TestColor>().size(), 4u);
}

TEST(EnumNames, UnknownValuesAndNamesGiveNothing) {
  // 5 lies between Green (3) and Yellow (7), so the cast makes a value that has no list entry.
  EXPECT_EQ(enum_name(static_cast<TestColor>(5)), "");
  // Parsing is case-sensitive: "Blue" parses, "blue" does not.
  EXPECT_FALSE(enum_parse<TestColor>("blue").has_value());
  EXPECT_FALSE(enum_parse<TestColor>("").has_value());
}

TEST(EnumNames, MemberEnumerationsWorkThroughTheirClass) {
  EXPECT_EQ(enum_name(Holder::Kind::Second_Kind), "Second_Kind");
  EXPECT_EQ(enum_parse<Holder::Kind>("First_Kind"), Holder::Kind::First_Kind);
}

}  // namespace
}  // namespace Tovu
