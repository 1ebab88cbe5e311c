// The fuzz targets of the save decoder, the configuration path language and the
// definition readers (tests/fuzz/*_target.h), run on seeded byte mutations of real
// inputs: any broken rule aborts the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/fuzz/config_path_target.h"
#include "tests/fuzz/definition_reader_target.h"
#include "tests/fuzz/save_decoder_target.h"

namespace Tovu {
namespace {

// Applies one to four random edits to its own copy of the text: overwrite a byte, insert a token,
// erase a stretch, double a stretch or cut off the tail. Every choice is drawn from rnd, so the
// same generator state gives the same result.
std::string mutate(std::string text, Random& rnd) {
  static const char* tokens[] = {"[",     "]",       "{",    "}",    "\"", ",",    ":", "null", "-1", "2147483648",
                                 "1e309", "\\u0000", "\xff", "\r\n", "..", "[?(@", "*", "'",    "=="};
  const int32_t edits = rnd.next(1, 5);
  for (int32_t e = 0; e < edits; ++e) {
    // The upper bound is exclusive, so in a non-empty text this is the index of an existing byte.
    // An empty text uses 0, which insert, erase and substr accept as the end position.
    const int32_t at = text.empty() ? 0 : rnd.next(0, static_cast<int32_t>(text.size()));
    switch (rnd.next(5)) {
      case 0:
        // Without the check for empty text, size() - 1 would wrap around and the write would land
        // outside the string.
        if (!text.empty()) text[std::min<size_t>(at, text.size() - 1)] = static_cast<char>(rnd.next(256));
        break;
      case 1: text.insert(static_cast<size_t>(at), tokens[rnd.next(static_cast<int32_t>(std::size(tokens)))]); break;
      case 2: text.erase(static_cast<size_t>(at), static_cast<size_t>(rnd.next(1, 16))); break;
      // Asks for 1 to 63 bytes; substr stops at the end of the text when fewer remain.
      case 3: text.insert(static_cast<size_t>(at), text.substr(static_cast<size_t>(at), rnd.next(1, 64))); break;
      default: text.resize(static_cast<size_t>(at)); break;
    }
  }
  return text;
}

// Calls one_input with mutated seeds, in three passes of the given number of rounds: 600 rounds
// make 1800 inputs. The seed list must not be empty, since an element is picked from it each
// round. Mutations do not add up, because each starts from an unchanged seed.
template <class F>
void run_mutations(const std::vector<std::string>& seeds, int32_t rounds, F&& one_input) {
  engine::LogCapture quiet;
  for (const int32_t seed : {1, 2, 3}) {
    Random rnd(seed);
    for (int32_t i = 0; i < rounds; ++i) {
      const std::string input = mutate(seeds[rnd.next(static_cast<int32_t>(seeds.size()))], rnd);
      // The length goes along with the pointer because the bytes may include zeros, which would
      // end a C string early.
      one_input(reinterpret_cast<const uint8_t*>(input.data()), input.size());
      // Emptied after each input so that captured messages do not pile up over thousands of
      // rounds.
      quiet.clear();
    }
  }
}

// Throws when the file can't be read, so the test fails instead of quietly mutating an empty text.
std::string shipped(const char* path) {
  auto text = engine::Files::read_file_text(path);
  if (!text) throw std::runtime_error(std::string("missing ") + path);
  return *text;
}

TEST(ParserFuzzTargets, SaveDecoderSurvivesMutatedSaves) {
  Data d;
  d.initted = true;
  d.currencies[GameCurrency::Coin] = 123456;
  d.tutorial_breadcrumbs = {"intro", "booster"};
  const std::string json = Json::dump(Json::to_json(d));
  const std::string migration = R"({"account": {"user_id": 5, "name": "x"}, "levels": [1, 2]})";
  // The form byte: 0 a file's text, 1 a JSON text encrypted first, 3 with migration.
  run_mutations(
      {std::string(1, '\1') + json, std::string(1, '\3') + migration, std::string(1, '\0') + SaveCipher::encrypt(json)},
      600, Fuzz::save_decoder_one_input);
}

TEST(ParserFuzzTargets, ConfigPathSurvivesMutatedPathsAndDocuments) {
  const std::string doc = shipped("data/_GameData/config.json");
  // The first and last seeds carry a path, a line break and then a document; the others are a path
  // alone.
  run_mutations({"economy.virtual_item.life.max\n" + doc, "$.events[?(@.id == 7 && @.name != 'x')].stages[0]",
                 "$..spend..bundles[*]", "['key with.dots']", "a.b[2].*\n[1, {\"b\": [0, 1, {\"c\": 2}]}]"},
                1500, Fuzz::config_path_one_input);
}

TEST(ParserFuzzTargets, DefinitionReadersSurviveMutatedDefinitions) {
  run_mutations({shipped("data/_GameData/economy.json"), shipped("data/_GameData/Episodes/episodes.json"),
                 shipped("data/_GameData/team_crest.json"), shipped("data/Sounds.json"), shipped("data/Events.json"),
                 shipped("data/_GameData/tutorials.json"), shipped("data/Defs/001_random.json")},
                300, Fuzz::definition_reader_one_input);
}

}  // namespace
}  // namespace Tovu
