/*
 * Checks that the shuffle works in place, keeps its elements and takes a fixed sequence of draws
 * from the generator it is given.
 */
#include "core/util_shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace Tovu {
namespace {

TEST(Shuffle, ShortListsDrawNothing) {
  Random rnd(7);
  std::vector<int> empty;
  std::vector<std::string> one{"a"};
  EXPECT_EQ(&Util::Shuffle(empty, rnd), &empty);
  EXPECT_EQ(Util::Shuffle(one, rnd), std::vector<std::string>{"a"});
  // Lists of fewer than two elements must leave the generator untouched, or later draws from it
  // would shift.
  EXPECT_EQ(rnd.draws(), 0);
}

TEST(Shuffle, DrawsNMinusOneTimesAndPermutesInPlace) {
  Random rnd(1234);
  std::vector<int> list(10);
  std::iota(list.begin(), list.end(), 0);
  std::vector<int>& out = Util::Shuffle(list, rnd);
  EXPECT_EQ(&out, &list);
  EXPECT_EQ(rnd.draws(), 9);
  // Sorting a copy exposes a lost or doubled element whatever order the seed produced.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Shuffle, SwapsFromTheEndWithDrawsBelowTheShrinkingLength) {
  // Replays the draws: k_i = next(n_i) for n = 4, 3, 2, swapping n - 1 and k.
  Random replay(99);
  std::vector<char> expected{'a', 'b', 'c', 'd'};
  // For n = 4 the last element swaps with an index from 0 to 3. It may draw itself and stay. Equal
  // seeds make both generators give the same indices.
  for (int32_t n = 4; n > 1; --n) std::swap(expected[n - 1], expected[replay.next(n)]);
  Random rnd(99);
  std::vector<char> list{'a', 'b', 'c', 'd'};
  EXPECT_EQ(Util::Shuffle(list, rnd), expected);
}

}  // namespace
}  // namespace Tovu
