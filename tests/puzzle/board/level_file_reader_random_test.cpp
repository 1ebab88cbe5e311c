// Feeds the level reader many seeded mutations of the hand-written fixtures, at the
// byte level and at the JSON level, and checks that every outcome is either a clean
// level or a reported failure with a reset board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "level_invariants.h"
#include "puzzle/board/board.h"
#include "test_chip_kinds.h"

namespace Tovu {
namespace {

// Fuzzes Board::load_level_from_string from one fixed random seed. Each round picks a fixture
// text, edits it through mutate_json on even rounds or mutate_bytes on odd ones, loads it, and
// passes the board and result to level_invariant_violation. One Board serves all the rounds, so
// each load starts from whatever the round before left in it. A single Random drives the choice of
// fixture and the edits, so adding or reordering a draw changes the inputs that follow.
std::vector<std::string> fixtures() {
  std::vector<std::string> out;
  for (const char* name : {"v1_5x5.json", "v5_7x7.json", "v8_9x9.json", "v12_11x11.json"}) {
    auto text = engine::Files::read_file_text(::Tovu::Test::source_dir() / "tests" / "fixtures" / "levels" / name);
    if (!text) throw std::runtime_error(std::string("missing fixture ") + name);
    out.push_back(*text);
  }
  return out;
}

// Values chosen to sit on the edges the reader checks.
Value random_value(Random& rnd) {
  // The wide entries straddle the 16-bit and 32-bit limits. 4294967296 has 32 zero low bits, so a
  // reader that truncated instead of checking the range would take it for 0.
  static const int64_t ints[] = {0,     1,     -1,     2,     7,          10,          11,         12,
                                 13,    17,    36,     37,    57,         60,          64,         -2,
                                 32767, 32768, -32769, 65535, 2147483647, -2147483648, 4294967296, 9223372036854775807};
  switch (rnd.next(9)) {
    case 0: return ints[rnd.next(static_cast<int32_t>(std::size(ints)))];
    case 1: return rnd.next(-3, 15);
    case 2: return rnd.next(2) == 1;
    case 3: return nullptr;
    case 4: return "x";
    case 5: return 1.5;
    case 6: return Value::array({rnd.next(0, 12), rnd.next(0, 12)});
    case 7: return Value::object();
    default: return Value::parse(R"({"id": 57, "custom_data": {"height": 3}})");
  }
}

// Every value of the document, as pointers into it, parents before children.
void collect(Value& v, std::vector<Value*>& out) {
  out.push_back(&v);
  if (v.is_structured()) {
    for (auto& child : v) collect(child, out);
  }
}

std::string mutate_json(const std::string& text, Random& rnd) {
  Value doc = Value::parse(text);
  const int32_t edits = rnd.next(1, 3);
  for (int32_t e = 0; e < edits; ++e) {
    // Gathered anew for each edit, because an erase, append or overwrite may have moved or
    // destroyed the nodes that older pointers refer to.
    std::vector<Value*> nodes;
    collect(doc, nodes);
    Value& target = *nodes[rnd.next(static_cast<int32_t>(nodes.size()))];
    const int32_t kind = rnd.next(5);
    if (kind == 0 && target.is_object() && !target.empty()) {
      auto it = target.begin();
      std::advance(it, rnd.next(static_cast<int32_t>(target.size())));
      const std::string key = it.key();
      target.erase(key);
    } else if (kind == 1 && target.is_array() && !target.empty()) {
      // Repeating an element yields duplicates, such as a cell listed twice.
      target.push_back(target[rnd.next(static_cast<int32_t>(target.size()))]);
    } else if (kind == 2 && target.is_array() && !target.empty()) {
      target.erase(rnd.next(static_cast<int32_t>(target.size())));
    } else if (&target != &doc) {
      // The root is not replaced; if it is drawn and no branch above applies, the edit does
      // nothing.
      target = random_value(rnd);
    }
  }
  return doc.dump();
}

std::string mutate_bytes(std::string text, Random& rnd) {
  const int32_t edits = rnd.next(1, 8);
  static const char pieces[] = "{}[]\":,-0123456789tfn \\";
  // The text can run empty midway, for example when it is cut at position 0, and then there is no
  // position left to draw.
  for (int32_t e = 0; e < edits && !text.empty(); ++e) {
    const auto at = static_cast<size_t>(rnd.next(static_cast<int32_t>(text.size())));
    switch (rnd.next(4)) {
      case 0: text[at] = static_cast<char>(rnd.next(256)); break;
      // The size less one leaves out the terminating zero of the literal.
      case 1: text[at] = pieces[rnd.next(static_cast<int32_t>(sizeof(pieces) - 1))]; break;
      case 2: text.erase(at, static_cast<size_t>(rnd.next(1, 16))); break;
      default: text.resize(at); break;
    }
  }
  return text;
}

TEST(LevelFileReaderRandom, MutatedFixturesLoadCleanlyOrFailWithAResetBoard) {
  const auto texts = fixtures();
  const ChipDefinitionSet defs = ::Tovu::Test::test_definitions();
  const ChipCustomDataSerializerRegistry serializers = ::Tovu::Test::test_serializers();
  Board board;
  Random rnd(20261226);
  engine::LogCapture log;  // thousands of expected error lines
  int loaded = 0;
  int failed = 0;
  constexpr int ROUNDS = 2000;
  for (int round = 0; round < ROUNDS; ++round) {
    const std::string& base = texts[static_cast<size_t>(rnd.next(static_cast<int32_t>(texts.size())))];
    const std::string input = (round % 2 == 0) ? mutate_json(base, rnd) : mutate_bytes(base, rnd);
    const auto result = Board::load_level_from_string(input, board, defs, serializers);
    const auto violation = ::Tovu::Test::level_invariant_violation(board, result, defs, serializers);
    ASSERT_FALSE(violation) << *violation << "\nround " << round << "\n" << input;
    (result.ok() ? loaded : failed)++;
    // Drops the captured lines now and then so that they do not pile up over the run.
    if (round % 200 == 0) log.clear();
  }
  // Both paths were exercised.
  EXPECT_GT(loaded, ROUNDS / 50);
  // Of 2000 rounds, more than 40 must load and more than 500 must fail.
  EXPECT_GT(failed, ROUNDS / 4);
}

}  // namespace
}  // namespace Tovu
