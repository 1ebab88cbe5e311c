// libFuzzer target of the level file reader: arbitrary bytes in, and every outcome
// must be a clean level or a reported failure with a reset board. Any broken rule
// aborts, so the fuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "puzzle/board/board.h"
#include "tests/puzzle/board/level_invariants.h"
#include "tests/puzzle/board/test_chip_kinds.h"

namespace {

struct Setup {
  Tovu::ChipDefinitionSet defs = Tovu::Test::test_definitions();
  Tovu::ChipCustomDataSerializerRegistry serializers = Tovu::Test::test_serializers();
  Tovu::Board board;
};

Setup& setup() {
  static Setup s;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Failed reads are the common case here; their error lines are not wanted.
  engine::Log::set_handler([](engine::LogLevel, std::string_view) {});
  setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = setup();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = Tovu::Board::load_level_from_string(text, s.board, s.defs, s.serializers);
  if (const auto violation = Tovu::Test::level_invariant_violation(s.board, result, s.defs, s.serializers)) {
    std::fprintf(stderr, "level invariant broken: %s\n", violation->c_str());
    std::abort();
  }
  return 0;
}
