#pragma once
// TeamCrestComposer: draws a team crest on the CPU into an RGBA image, so crests are
// composed the same way in the window, headless and on the command line. Each layer
// sprite (shadow, frame, background, icon) is scaled over the whole target and
// blended alpha-over through its material:
// - "UI/Default": the sprite as it is;
// - "Sprites/GradientMap": the sprite's luminance mapped onto the material's colour
//   ramp, alpha kept;
// - "Sprites/GradientMapMasked": the same, but only where the sprite is opaque
//   enough to count as its mask (alpha of at least one half); elsewhere as it is.
// A material whose name does not contain "Default" and whose shader is the masked
// one is drawn with the plain gradient map, as the crest art expects.
//
// Materials are small resource files "Badges/Materials/<name>" holding
// {"shader": "...", "ramp": ["#rrggbb", ...]}, stops spread evenly from dark to light.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/team_definition.h"
#include "engine/core/color.h"
#include "engine/render/image.h"

namespace engine {
class Files;
}

namespace Tovu {

struct CrestMaterial {
  static constexpr const char* SHADER_DEFAULT = "UI/Default";
  static constexpr const char* SHADER_GRADIENT_MAP = "Sprites/GradientMap";
  static constexpr const char* SHADER_GRADIENT_MAP_MASKED = "Sprites/GradientMapMasked";

  std::string name;
  std::string shader = SHADER_DEFAULT;
  std::vector<engine::Color> ramp;

  // The ramp's colour at t in [0, 1] (white without stops).
  engine::Color sample(float t) const;
  // A material file's text; none (with the reason) when it does not fit.
  static std::optional<CrestMaterial> parse(std::string_view name, std::string_view text, std::string* error);
};

class TeamCrestComposer {
 public:
  // Sprite image by resource name ("Badges/Frame/frame_round"); null when missing.
  using SpriteSource = std::function<const engine::Image*(const std::string& name)>;
  // Material by its name in the catalogue ("Frame_Gold"); none when it does not load.
  using MaterialSource = std::function<std::optional<CrestMaterial>(const std::string& name)>;

  TeamCrestComposer(SpriteSource sprites, MaterialSource materials);

  // Materials read from "Badges/Materials/<name>" resources, each read once.
  static MaterialSource resource_materials(const engine::Files& files);
  // A composer over the resources: sprites from their catalogue, materials as above.
  // files must outlive it.
  static TeamCrestComposer for_files(const engine::Files& files);

  // Clears target to transparent black at size x size and draws the crest's layers.
  // The parts must be covered by the catalogue (TeamCrestsData::covers).
  void compose(const TeamDefinition::TeamCrestsData& catalogue, const TeamDefinition::CrestParts& parts, int size,
               engine::Image& target) const;

  // One layer: src scaled over dst, through material (none: as it is).
  static void blit(const engine::Image& src, engine::Image& dst, const CrestMaterial* material);

 private:
  SpriteSource sprites_;
  MaterialSource materials_;
};

}  // namespace Tovu
