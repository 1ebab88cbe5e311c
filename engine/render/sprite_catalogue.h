#pragma once
// The sprite catalogue: every sprite name the game uses, resolved to an image once
// per run. A PNG "sprites/<name>.png" in the resources wins; otherwise the
// catalogue file "sprites/catalogue.json" gives a placeholder description. Unknown names
// get a neutral labelled placeholder and one warning, so a missing sprite never
// stops the game (the validator reports it instead).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/placeholder_art.h"

namespace engine {

class Files;

// A resolved sprite: its image and how many of its pixels make one world unit.
struct SpriteInfo {
  std::string name;
  const Image* image = nullptr;
  float pixels_per_unit = 100;
  bool from_file = false;
  bool placeholder_only = false;  // unknown name: a stand-in was generated
};

// One sprite of a sprite sheet: its name inside the sheet, the catalogue name it is
// drawn by ("<sheet path>/<name>": sheets of different folders may repeat names) and
// where the sheet places it, in pixels from the sheet's centre, y up.
struct SheetSprite {
  std::string name;
  std::string sprite;
  Vec2 position;
};

class SpriteCatalogue {
 public:
  static constexpr const char* CATALOGUE_PATH = "sprites/catalogue.json";

  // Reads the catalogue file from the resources; problems are logged and listed in
  // errors(), and the entries that parse are kept.
  bool load(const Files& files);
  // Reads a catalogue from text, for tests and the validator; png_root is where
  // sprite PNGs are looked up (none: no files).
  bool load_text(std::string_view text, std::string_view source, std::optional<std::filesystem::path> png_root);

  // True when the name has a PNG or a description.
  bool has(std::string_view name) const;
  std::vector<std::string> names() const;
  const PlaceholderSpec* desc(std::string_view name) const;
  float pixels_per_unit() const { return pixels_per_unit_; }

  // A sprite sheet, found by its path: JSON {"sprites": {"<name>": description with an
  // optional "position": [x, y]}}. Its sprites join the catalogue as "<path>/<name>";
  // adding a sheet again under its path replaces it. A sprite with a bad name or
  // description is left out (logged, and in errors when given); none when the text is
  // not a sheet at all.
  std::optional<std::vector<SheetSprite>> add_sheet(std::string_view path, std::string_view text,
                                                    std::vector<std::string>* errors = nullptr);
  // Forgets a sheet's sprites and their images.
  void remove_sheet(std::string_view path);
  size_t sheet_count() const { return sheets_.size(); }

  // The sprite's image, generated or loaded on first use and kept for the run.
  SpriteInfo get(std::string_view name);
  // How many images were made so far (generation happens once per name).
  size_t generated_count() const { return generated_; }

  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::optional<std::filesystem::path> png_file(std::string_view name) const;

  const Files* files_ = nullptr;
  std::optional<std::filesystem::path> png_root_;
  float pixels_per_unit_ = 100;
  std::map<std::string, PlaceholderSpec, std::less<>> looks_;
  std::map<std::string, Image, std::less<>> images_;
  std::map<std::string, bool, std::less<>> from_file_;
  std::vector<std::string> errors_;
  size_t generated_ = 0;
  // Sheet path to the catalogue names it added.
  std::map<std::string, std::vector<std::string>, std::less<>> sheets_;
};

}  // namespace engine
