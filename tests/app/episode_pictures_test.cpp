/*
 * Checks the checker that lists missing or unusable episode pictures and intro texts. The fixture
 * writes a tiny resource folder in which the pictures are complete but one intro text is lacking,
 * and each test removes or replaces files before calling the check again. The number of cards
 * comes from the popup template, and the texts come from episodes.json.
 */
#include "app/episode_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/util_jpeg.h"
#include "engine/core/engine.h"
#include "engine/render/image.h"
#include "tests/support/temp_dir.h"

namespace Tovu::App {
namespace {

// One shipped episode (5) with one intro text for a popup of two cards, and every
// picture in place; each case then takes something away.
class EpisodePictures : public ::testing::Test {
 protected:
  EpisodePictures() {
    engine.files().set_resources_dir(dir.path());
    engine.files().set_persistent_dir(dir.path() / "persistent");
    dir.write("_GameData/Episodes/episodes.json",
              R"([{"id": 5, "variant_id": 0, "name": "Five", "intro_card_texts": ["Once upon a time."],
                   "tasks": []}])");
    // Two text references and two image references make two cards, so episode 5 needs two texts
    // and the pictures EpIntro_5_1 and EpIntro_5_2.
    dir.write("templates/Popups/Episode_Intro.json",
              R"({"name": "Popup", "components": [{"type": "Accessor_PopupEpisodeIntro", "references": {
                   "txt_intro_card_0": "a", "intro_image_0": "b", "txt_intro_card_1": "c", "intro_image_1": "d"}}]})");
    dir.write("_GameData/Episodes/5/Icons/999-1-icon.json",
              R"({"sprites": {"999-1-icon": {"shape": "star", "size": [64, 64]}}})");
    engine::Image picture(4, 4);
    const auto bytes = Util::encode_jpeg(picture, Util::JpegHalf::Colour, 80);
    // Six base names with two halves each give twelve files. All hold the same bytes, a valid
    // JPEG, so a test that wants a bad picture has to overwrite one.
    for (const char* path : {"5/Icons/messy", "5/Icons/thumbnail", "5/IntroImages/EpIntro_5_1",
                             "5/IntroImages/EpIntro_5_2", "EndlessLoop/Icons/messy", "EndlessLoop/Icons/thumbnail"}) {
      for (const char* half : {"-c.jpg", "-a.jpg"}) {
        dir.write(std::string("_GameData/Episodes/") + path + half, std::string(bytes.begin(), bytes.end()));
      }
    }
  }

  ::Tovu::Test::TempDir dir;
  engine::Engine engine;
};

TEST_F(EpisodePictures, TheIntroTemplateGivesTheCards) {
  const IntroCards cards = episode_intro_cards(engine.files());
  EXPECT_EQ(cards.texts, 2);
  EXPECT_EQ(cards.images, 2);
}

TEST_F(EpisodePictures, EachProblemNamesItsFile) {
  // Three problems are made here. The fourth expected one is already in the fixture: one text for
  // two cards.
  std::filesystem::remove(dir.path() / "_GameData/Episodes/5/IntroImages/EpIntro_5_2-a.jpg");
  dir.write("_GameData/Episodes/EndlessLoop/Icons/messy-c.jpg", "not a picture");
  std::filesystem::remove(dir.path() / "_GameData/Episodes/5/Icons/999-1-icon.json");
  const std::vector<std::string> problems = episode_pictures_check(engine.files());
  // The order counts, since the results are compared index by index.
  const std::vector<std::string> expected = {
      "_GameData/Episodes/5/IntroImages/EpIntro_5_2-a.jpg: missing",
      "_GameData/Episodes/5/Icons/999-1-icon: the next-episode card's icon is missing",
      "_GameData/Episodes/episodes: episode 5: intro card 2 of 2 has no text",
      "_GameData/Episodes/EndlessLoop/Icons/messy-c.jpg: not a JPEG picture",
  };
  ASSERT_EQ(problems.size(), expected.size()) << testing::PrintToString(problems);
  for (size_t i = 0; i < expected.size(); ++i) {
    // rfind with position 0 tests for a prefix, so a message may go on with more detail after the
    // expected part.
    EXPECT_EQ(problems[i].rfind(expected[i], 0), 0u) << problems[i];
  }
}

TEST_F(EpisodePictures, CompleteEpisodeHasNoProblemsButAnEmptyTextIsOne) {
  dir.write("_GameData/Episodes/episodes.json",
            R"([{"id": 5, "variant_id": 0, "name": "Five", "intro_card_texts": ["One.", "Two."], "tasks": []}])");
  EXPECT_TRUE(episode_pictures_check(engine.files()).empty());
  dir.write("_GameData/Episodes/episodes.json",
            R"([{"id": 5, "variant_id": 0, "name": "Five", "intro_card_texts": ["", "Two."], "tasks": []}])");
  const auto problems = episode_pictures_check(engine.files());
  ASSERT_EQ(problems.size(), 1u);
  // An empty string counts as no text, and the message counts cards from 1, so index 0 is reported
  // as card 1.
  EXPECT_NE(problems[0].find("intro card 1 of 2 has no text"), std::string::npos);
}

}  // namespace
}  // namespace Tovu::App
