/*
 * Checks that a shuffle given no generator orders a list exactly as one given a fresh Random
 * seeded with 2.
 */
#include "shell/main.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/util_shuffle.h"

namespace Tovu {
namespace {

TEST(Main, ShuffleWithoutAGeneratorDrawsFromRndPuzzle) {
  Main main(1, 2);
  std::vector<int> list{1, 2, 3, 4, 5};
  std::vector<int> expected = list;
  Random same(2);
  Util::Shuffle(expected, same);
  Util::Shuffle(list);
  EXPECT_EQ(list, expected);
  // Five elements take four draws.
  EXPECT_EQ(main.rnd_puzzle.draws(), 4);
  EXPECT_EQ(main.rnd.draws(), 0);
}

}  // namespace
}  // namespace Tovu
