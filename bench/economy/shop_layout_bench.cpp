// Preparing the shop's two pages from the shipped configuration: the fixed page and
// the scroll page planned from their layouts and packages, as the shop popup does
// before it builds its cards (custom entries answered by fixed hooks).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/shop_layout.h"

namespace {

using Tovu::Value;

void BM_ShopPrepareBothPages(benchmark::State& state) {
  std::ifstream in(QB_SOURCE_DIR "/data/_GameData/config.json");
  std::stringstream text;
  text << in.rdbuf();
  const Value config = Value::parse(text.str(), nullptr, false);
  if (config.is_discarded() || !config.contains("economy")) {
    state.SkipWithError("no shipped configuration");
    return;
  }
  const Value& shop = config["economy"]["spend"]["shop"];
  Tovu::ShopLayoutHooks hooks;
  hooks.should_show = [](Tovu::ShopCustomEntry e) { return e == Tovu::ShopCustomEntry::Event_Pack; };
  for (auto _ : state) {
    std::vector<std::string> errors;
    Value plan = Tovu::shop_layout_plan_json(shop, 0, hooks, errors);
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_ShopPrepareBothPages);

}  // namespace
