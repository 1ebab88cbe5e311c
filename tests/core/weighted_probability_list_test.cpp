/*
 * Exercises a list that draws one number below its total weight and returns the entry whose share
 * of the range holds it. A scripted generator dictates the drawn number and records the requested
 * range, which lets the tests pin both the mapping and the count of draws. The real generator is
 * used where the result must hold for whatever is drawn.
 */
#include "core/weighted_probability_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/random.h"

namespace Tovu {
namespace {

// Hands out scripted numbers and records each range it was asked for.
struct ScriptedGenerator {
  std::deque<int32_t> script;
  std::vector<std::pair<int32_t, int32_t>> asked;

  int32_t next(int32_t min, int32_t max) {
    asked.emplace_back(min, max);
    // An exhausted script answers with the lower bound, so the empty-list test needs no script.
    if (script.empty()) return min;
    const int32_t r = script.front();
    script.pop_front();
    return r;
  }
};

// Weights 1, 3 and 6 give A the number 0, B the numbers 1 to 3 and C the numbers 4 to 9.
WeightedProbabilityList<char> abc() {
  WeightedProbabilityList<char> list;
  list.add('A', 1);
  list.add('B', 3);
  list.add('C', 6);
  return list;
}

TEST(WeightedProbabilityList, DrawnNumberPicksEntryByWeightRange) {
  const auto list = abc();
  EXPECT_EQ(list.get_total_weight(), 10);
  const char expected[10] = {'A', 'B', 'B', 'B', 'C', 'C', 'C', 'C', 'C', 'C'};
  for (int32_t r = 0; r < 10; ++r) {
    // A new generator each round makes the size check below mean one draw per pick.
    ScriptedGenerator g{{r}, {}};
    EXPECT_EQ(list.get_random_item(g), expected[r]) << "r=" << r;
    ASSERT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.asked[0], std::make_pair(0, 10));
  }
  EXPECT_EQ(list.count(), 3);
}

TEST(WeightedProbabilityList, EmptyListStillDrawsOnceAndYieldsDefault) {
  WeightedProbabilityList<int16_t> ids;
  WeightedProbabilityList<std::string> texts;
  WeightedProbabilityList<std::shared_ptr<int>> records;
  ScriptedGenerator g;
  EXPECT_EQ(ids.get_random_item(g), 0);
  EXPECT_EQ(ids.get_random_item_and_remove(g), 0);
  EXPECT_EQ(texts.get_random_item(g), "");
  EXPECT_EQ(records.get_random_item_and_remove(g), nullptr);
  ASSERT_EQ(g.asked.size(), 4u);
  for (const auto& range : g.asked) EXPECT_EQ(range, std::make_pair(0, 0));
  EXPECT_EQ(ids.count(), 0);
  EXPECT_EQ(ids.get_total_weight(), 0);
}

TEST(WeightedProbabilityList, WeightsBelowOneAreIgnored) {
  auto list = abc();
  list.add('D', 0);
  list.add('D', -5);
  list.add_if_missing('E', 0);
  list.update('A', 0);
  list.update('A', -1);
  // Updating a value that is not in the list does not add it.
  list.update('Z', 4);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.get_total_weight(), 10);
  EXPECT_EQ(list.get('A'), 1);
  EXPECT_FALSE(list.contains('Z'));
}

// The total is the bound of one 32-bit draw: it never passes INT32_MAX.
TEST(WeightedProbabilityList, ATotalPastTheDrawIsRefused) {
  WeightedProbabilityList<char> list;
  EXPECT_TRUE(list.add('A', INT32_MAX - 1));
  // This lands exactly on INT32_MAX, the largest total still accepted.
  EXPECT_TRUE(list.add('B', 1));
  EXPECT_FALSE(list.add('C', 1));
  // The sum would not fit 32 bits, so the refusal cannot rest on a wrapped total.
  EXPECT_FALSE(list.add('C', INT32_MAX));
  // A refused update leaves the old weight of 1 in place, as the checks below show.
  EXPECT_FALSE(list.update('B', 2));
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.get_total_weight(), INT32_MAX);
  EXPECT_EQ(list.get('B'), 1);
  EXPECT_TRUE(list.update('A', 5));
  EXPECT_EQ(list.get_total_weight(), 6);
  // Every draw of the whole range lands on an entry.
  struct Last {
    int32_t next(int32_t, int32_t max) { return max - 1; }
  } last;
  // The total is 6 and the draw is 5; A covers 0 to 4, which leaves 5 to B.
  EXPECT_EQ(list.get_random_item(last), 'B');
}

TEST(WeightedProbabilityList, DuplicateValuesAreSeparateEntriesAndActOnFirst) {
  WeightedProbabilityList<int32_t> list;
  list.add(7, 2);
  list.add(7, 3);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.get_total_weight(), 5);
  EXPECT_EQ(list.get(7), 2);
  EXPECT_TRUE(list.contains(7));
  list.add_if_missing(7, 9);
  EXPECT_EQ(list.count(), 2);
  // Only the first 7 changes, from 2 to 4, so the total is 4 + 3. The removal below then takes
  // that entry and leaves the one of weight 3.
  list.update(7, 4);
  EXPECT_EQ(list.get_total_weight(), 7);
  list.remove_item(7);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.get_total_weight(), 3);
  EXPECT_EQ(list.get(7), 3);
  list.remove_item(8);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.get(8), 0);
}

TEST(WeightedProbabilityList, RemovalKeepsOrderAndDrawsAgainstRemainingTotal) {
  auto list = abc();
  // r=1 takes B (total 10); then 'C' spans [1, 7) of the remaining total 7.
  ScriptedGenerator g{{1, 1, 0}, {}};
  EXPECT_EQ(list.get_random_item_and_remove(g), 'B');
  EXPECT_EQ(list.get_random_item_and_remove(g), 'C');
  EXPECT_EQ(list.get_random_item_and_remove(g), 'A');
  const std::vector<std::pair<int32_t, int32_t>> ranges = {{0, 10}, {0, 7}, {0, 1}};
  EXPECT_EQ(g.asked, ranges);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.get_total_weight(), 0);
}

TEST(WeightedProbabilityList, DrainingWithRealGeneratorYieldsEachEntryOnce) {
  WeightedProbabilityList<int32_t> cells;
  // Weights run from 1 to 5 in turn, and the values 0 to 120 double as indexes into seen.
  for (int32_t i = 0; i < 121; ++i) cells.add(i, 1 + i % 5);
  Random rnd(42);
  std::vector<int> seen(121, 0);
  for (int32_t n = 0; n < 121; ++n) ++seen[static_cast<size_t>(cells.get_random_item_and_remove(rnd))];
  for (int s : seen) EXPECT_EQ(s, 1);
  EXPECT_EQ(cells.get_total_weight(), 0);
  // Each removal costs one draw, the last remaining entry included.
  EXPECT_EQ(rnd.draws(), 121);
}

TEST(WeightedProbabilityList, SingleEntryAndClearedListAlwaysYieldTheirValue) {
  auto list = abc();
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.get_total_weight(), 0);
  list.add('V', 1);
  Random rnd(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(list.get_random_item(rnd), 'V');
  WeightedProbabilityList<std::string> heavy;
  heavy.add("only", 1000000);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(heavy.get_random_item(rnd), "only");
}

TEST(WeightedProbabilityList, RecordsMatchByIdentity) {
  auto a = std::make_shared<int>(1);
  // Holds an equal number at another address, so a match by content would wrongly find it.
  auto twin = std::make_shared<int>(1);
  WeightedProbabilityList<std::shared_ptr<int>> list;
  list.add(a, 2);
  EXPECT_TRUE(list.contains(a));
  EXPECT_FALSE(list.contains(twin));
  list.remove_item(twin);
  EXPECT_EQ(list.count(), 1);
}

}  // namespace
}  // namespace Tovu
