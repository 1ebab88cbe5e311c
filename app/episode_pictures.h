#pragma once
// The pictures of the episode list and the episode intro, shipped as JPEG pairs
// ("<path>-c.jpg" colour, "<path>-a.jpg" transparency) below _GameData/Episodes/:
// per shipped episode its list thumbnail "Icons/thumbnail", its room as found
// "Icons/messy" and its intro images "IntroImages/EpIntro_<E>_<n>" (one per intro
// card), and the endless loop's thumbnail and picture; besides them each episode's
// next-episode card icon "Icons/999-1-icon", a sprite sheet like the task icons.
//
// `quenbarrow meta render-pictures [--resources DIR] [--out DIR] [--quality Q]` draws
// them: each episode's room from its placeholder pieces as the episode screens
// show it before any task (the start marker's pieces, by depth), with the software
// renderer, then cut and scaled to each picture's size. The validator checks that
// they are all there and decode, and that the intro texts fill the intro cards.

#include <span>
#include <string>
#include <vector>

namespace engine {
class Files;
}

namespace Tovu::App {

struct EpisodePicture {
  // Without the "-c.jpg" / "-a.jpg" ending.
  std::string path;
  int width = 0;
  int height = 0;
};

// The cards of the episode intro popup's template (its text and image slots).
struct IntroCards {
  int texts = 0;
  int images = 0;
};
IntroCards episode_intro_cards(const engine::Files& files);

int run_meta_render_pictures(std::span<const std::string> args);

// One "<file>: <message>" line per missing or broken picture or icon, and per intro
// card an episode has no text for.
std::vector<std::string> episode_pictures_check(const engine::Files& files);

}  // namespace Tovu::App
