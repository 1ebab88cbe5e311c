/*
 * Checks two links that Main sets up: the generator behind Util::Shuffle, ready once Main is
 * constructed, and the consent query of the configuration fetch, ready after init_once.
 */
#include "game/main.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/util_shuffle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace Tovu {
namespace {

TEST(Main, ShuffleWithoutAGeneratorDrawsFromRndPuzzle) {
  Main main(1, 2);
  std::vector<int> list{1, 2, 3, 4, 5};
  std::vector<int> expected = list;
  // The second constructor argument seeds rnd_puzzle, so seed 2 repeats its order; five elements
  // take four draws.
  Random same(2);
  Util::Shuffle(expected, same);
  Util::Shuffle(list);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(main.rnd_puzzle.draws(), 4);
  EXPECT_EQ(main.rnd.draws(), 0);
}

TEST(Main, ConfigurationFetchFollowsTheSavedConsent) {
  engine::Engine engine;
  engine::LogCapture log;
  Tovu::Test::TempDir dir;
  engine.files().set_persistent_dir(dir.path());
  Main main(1, 2);
  main.init_once();
  ASSERT_TRUE(main.ds.data);
  ASSERT_TRUE(main.rcv_ns.gdpr_permission);
  EXPECT_FALSE(main.rcv_ns.gdpr_permission());  // a new player has not consented
  main.ds.data->settings.gdpr_permission = true;
  // The query reads the setting at each call.
  EXPECT_TRUE(main.rcv_ns.gdpr_permission());
}

}  // namespace
}  // namespace Tovu
