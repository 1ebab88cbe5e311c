#pragma once
// The test fixture of the economy: a Main with a small configuration document, its
// save on a temporary folder, a hand-set clock and an engine stepped by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/datastore.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "tests/support/fixture_saves.h"
#include "tests/support/temp_dir.h"

namespace Tovu {

// The configuration of the economy tests: five lives refilling every 1800 s, boosters
// capped at 5, extra moves without a cap, and a few spend entries.
inline const char* economy_test_config() {
  return R"({
    "economy": {
      "currency": {"coin": {"initial": 100}, "gems": {"initial": 50}, "money": {"initial": 0}},
      "virtual_item": {
        "life": {"initial": 5, "max": 5, "refill_seconds": 1800},
        "prebooster1": {"initial": 0, "max": 5}, "prebooster2": {"initial": 0, "max": 5},
        "prebooster3": {"initial": 0, "max": 5}, "inbooster1": {"initial": 0, "max": 5},
        "inbooster2": {"initial": 0, "max": 5}, "inbooster3": {"initial": 0, "max": 5},
        "extra_moves": {"max": 0}
      },
      "spend": {
        "life_refill": {"versions": [{"purchase_id": 10001, "currency_type": "gems", "cost": 12, "variant": 2,
                                      "pack": {"fixed": [{"type": "virtual_item", "virtual_item_type": "life",
                                                          "amount": 5}]}}]},
        "prebooster1": {"versions": [{"purchase_id": 10002, "currency_type": "gems", "cost": 16,
                                      "pack": {"fixed": [{"type": "virtual_item", "virtual_item_type": "prebooster1",
                                                          "amount": 3}]}}]},
        "extra_moves": {"versions": [{"purchase_id": 10008, "currency_type": "coin", "cost": 0, "pack": {"fixed": []}}]},
        "broken": {"versions": [{"purchase_id": 70001, "currency_type": "stars", "cost": 1, "pack": {"fixed": []}},
                                {"purchase_id": 70002, "currency_type": "coin", "cost": 1},
                                {"purchase_id": 70003, "currency_type": "coin", "cost": 1,
                                 "pack": {"fixed": [{"type": "virtual_item", "virtual_item_type": "crown",
                                                     "amount": 1}]}}]},
        "twice": {"versions": [{"purchase_id": 80001, "name": "first", "currency_type": "coin", "cost": 1,
                                "pack": {"fixed": []}},
                               {"purchase_id": 80001, "name": "second", "currency_type": "coin", "cost": 1,
                                "pack": {"fixed": []}}]},
        "shop": {"versions": [{"bundles": [
          {"purchase_id": 80001, "name": "bundle", "currency_type": "realcurrency", "cost": 499,
           "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 100}]}},
          {"purchase_id": 90001, "name": "gems", "currency_type": "realcurrency", "cost": 199,
           "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 40}]}}]}]}
      }
    },
    "local_notifications": {"life_refill": {"id": 3, "title": "Lives", "texts": ["Your lives are full!"]}}
  })";
}

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() { start(); }
  ~EconomyTest() override { main.reset(); }

  // A start of the game on the fixture's folder: a fresh Main loading the save.
  Main& start() {
    main.reset();
    main = test::start_main_on_folder(dir.path(), config_text, now);
    return *main;
  }
  // A restart that runs the economy's start-up step.
  Main& restart() {
    start();
    main->spend_init_once();
    return *main;
  }

  Data& data() { return *main->ds.data; }
  int32_t lives() { return data().get_vi_amount(GameVirtualItem::Life); }
  // The save file as written.
  Value saved_json() {
    std::string error;
    const auto text = Datastore::read_save_text(dir.path() / "persistent", error);
    EXPECT_TRUE(text) << error;
    return text ? Value::parse(*text) : Value();
  }
  size_t writes() const { return log.count("[datastore] save_internal"); }
  // Steps the engine one second at a time, the clock with it.
  void run_seconds(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      now += 1;
      eng.step_frame(1.0);
    }
  }

  std::string config_text = economy_test_config();
  Tovu::Test::TempDir dir;
  engine::LogCapture log;
  engine::Engine eng;
  int32_t now = 1'800'000'000;
  std::unique_ptr<Main> main;
};

}  // namespace Tovu
