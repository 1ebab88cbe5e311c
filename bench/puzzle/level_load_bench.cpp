// Cost of reading a level file into the board: the full 11 by 11 fixture with chip
// objects and custom data, a small legacy file, and a file refused at its last cell
// (all the work of a full read, then the reset).

#include <benchmark/benchmark.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "tests/puzzle/board/test_chip_kinds.h"

namespace {

std::string fixture(const char* name) {
  return engine::Files::read_file_text(Tovu::Test::source_dir() / "tests" / "fixtures" / "levels" / name).value();
}

void load_loop(benchmark::State& state, const std::string& text, bool expect_ok) {
  const auto defs = Tovu::Test::test_definitions();
  const auto serializers = Tovu::Test::test_serializers();
  Tovu::Board board;
  engine::Log::set_handler([](engine::LogLevel, std::string_view) {});
  for (auto _ : state) {
    const auto result = Tovu::Board::load_level_from_string(text, board, defs, serializers);
    if (result.ok() != expect_ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(board.cells[60].cd.cid);
  }
  engine::Log::set_handler({});
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadLevel11x11Version12(benchmark::State& state) { load_loop(state, fixture("v12_11x11.json"), true); }
void BM_LoadLevel5x5Version1(benchmark::State& state) { load_loop(state, fixture("v1_5x5.json"), true); }
void BM_LoadLevelRefusedAtLastCell(benchmark::State& state) {
  std::string text = fixture("v12_11x11.json");
  const auto at = text.rfind("\"x\": 10");
  text.replace(at, 7, "\"x\": 11");
  load_loop(state, text, false);
}

BENCHMARK(BM_LoadLevel11x11Version12);
BENCHMARK(BM_LoadLevel5x5Version1);
BENCHMARK(BM_LoadLevelRefusedAtLastCell);

}  // namespace
