/*
 * Turns a crest's eight part indices into pixels. compose looks up names in the catalogue's lists,
 * gets sprites and materials through the two callbacks given at construction, and passes each
 * layer to blit, which blends it over what is already in the target. A missing sprite costs only
 * its layer, and a missing material only its colouring, so a crest with gaps in its resources is
 * still drawn. for_files supplies callbacks that read the game's resources, with materials checked
 * by CrestMaterial::parse and then cached.
 */
#include "teams/team_crest_composer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "core/value.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_catalogue.h"

namespace Tovu {

namespace {

constexpr float MASK_ALPHA = 0.5f;

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

}  // namespace

engine::Color CrestMaterial::sample(float t) const {
  if (ramp.empty()) return engine::Color::white();
  if (ramp.size() == 1) return ramp.front();
  // Three stops and t 0.75 give x 1.5: halfway between stops 1 and 2. At t 1, x is 2 and the index
  // is capped to 1, so the blend weight of 1 yields the last stop without reading past it. The cap
  // needs two stops, hence the returns above.
  const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(ramp.size() - 1);
  const size_t i = std::min(static_cast<size_t>(x), ramp.size() - 2);
  return engine::Color::lerp(ramp[i], ramp[i + 1], x - static_cast<float>(i));
}

std::optional<CrestMaterial> CrestMaterial::parse(std::string_view name, std::string_view text, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<CrestMaterial> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // test below.
  const Value doc = Value::parse(text, nullptr, false);
  if (!doc.is_object()) return fail("not a JSON object");
  CrestMaterial m;
  m.name = std::string(name);
  if (const auto s = doc.find("shader"); s != doc.end()) {
    if (!s->is_string()) return fail("\"shader\" is not a text");
    m.shader = s->get<std::string>();
  }
  if (m.shader != SHADER_DEFAULT && m.shader != SHADER_GRADIENT_MAP && m.shader != SHADER_GRADIENT_MAP_MASKED) {
    return fail("unknown shader \"" + m.shader + "\"");
  }
  if (const auto r = doc.find("ramp"); r != doc.end()) {
    if (!r->is_array()) return fail("\"ramp\" is not an array");
    for (const Value& stop : *r) {
      const auto c = stop.is_string() ? engine::parse_color(stop.get<std::string>()) : std::nullopt;
      if (!c) return fail("a ramp stop is not a colour");
      m.ramp.push_back(*c);
    }
  }
  // A missing "shader" leaves the default one, which needs no ramp.
  if (m.shader != SHADER_DEFAULT && m.ramp.empty()) return fail("a gradient map needs a ramp");
  return m;
}

TeamCrestComposer::TeamCrestComposer(SpriteSource sprites, MaterialSource materials)
    : sprites_(std::move(sprites)), materials_(std::move(materials)) {}

TeamCrestComposer::MaterialSource TeamCrestComposer::resource_materials(const engine::Files& files) {
  // Copies of the returned function share this one cache. Failures are stored as well, so a
  // missing or refused material is logged once and not on every crest.
  auto cache = std::make_shared<std::map<std::string, std::optional<CrestMaterial>>>();
  return [&files, cache](const std::string& name) -> std::optional<CrestMaterial> {
    if (const auto it = cache->find(name); it != cache->end()) return it->second;
    std::optional<CrestMaterial> m;
    const auto text = files.read_resource_text("Badges/Materials/" + name);
    if (!text) {
      engine::Log::warning("[team-crest] Material Badges/Materials/" + name + " not found; drawn without it");
    } else {
      std::string error;
      m = CrestMaterial::parse(name, *text, &error);
      if (!m) engine::Log::error("[team-crest] Material Badges/Materials/" + name + " refused: " + error);
    }
    (*cache)[name] = m;
    return m;
  };
}

TeamCrestComposer TeamCrestComposer::for_files(const engine::Files& files) {
  auto sprites = std::make_shared<engine::SpriteCatalogue>();
  sprites->load(files);
  // The closure shares ownership of the catalogue and so keeps it alive as long as the composer or
  // a copy of it.
  return TeamCrestComposer(
      [sprites](const std::string& name) -> const engine::Image* {
        if (!sprites->has(name)) return nullptr;
        return sprites->get(name).image;
      },
      resource_materials(files));
}

void TeamCrestComposer::blit(const engine::Image& src, engine::Image& dst, const CrestMaterial* material) {
  if (src.empty() || dst.empty()) return;
  const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
  const bool gradient = material && material->shader != CrestMaterial::SHADER_DEFAULT;
  const bool masked = gradient && material->shader == CrestMaterial::SHADER_GRADIENT_MAP_MASKED;
  for (int y = 0; y < dh; ++y) {
    // Nearest sampling at pixel centres: scaling 2 pixels to 4 reads source 0, 0, 1, 1. The min
    // guards the last row or column against float rounding.
    const int sy = std::min(sh - 1, static_cast<int>((static_cast<float>(y) + 0.5f) * sh / dh));
    const auto* srow = reinterpret_cast<const uint8_t*>(src.row(sy));
    auto* drow = reinterpret_cast<uint8_t*>(dst.row(y));
    for (int x = 0; x < dw; ++x) {
      const int sx = std::min(sw - 1, static_cast<int>((static_cast<float>(x) + 0.5f) * sw / dw));
      const uint8_t* s = srow + 4 * sx;
      uint8_t* d = drow + 4 * x;
      float sr = s[0] / 255.0f, sg = s[1] / 255.0f, sb = s[2] / 255.0f;
      const float sa = s[3] / 255.0f;
      // Skipping clear pixels also keeps oa above zero for the division in mix.
      if (sa <= 0) continue;
      // For a masked material, alpha 127 (0.498) keeps the sprite's colour and 128 (0.502) takes
      // the ramp's.
      if (gradient && (!masked || sa >= MASK_ALPHA)) {
        const engine::Color c = material->sample(0.299f * sr + 0.587f * sg + 0.114f * sb);
        sr = c.r;
        sg = c.g;
        sb = c.b;
      }
      const float da = d[3] / 255.0f;
      // Colours are stored without alpha multiplied in, hence the division by oa. White at alpha
      // 0.5 over black at 0.5 gives alpha 0.75 and a grey of 0.5 / 0.75, about 0.67.
      const float oa = sa + da * (1 - sa);
      const auto mix = [&](float sc, uint8_t dc) { return (sc * sa + dc / 255.0f * da * (1 - sa)) / oa; };
      d[0] = to_byte(mix(sr, d[0]));
      d[1] = to_byte(mix(sg, d[1]));
      d[2] = to_byte(mix(sb, d[2]));
      d[3] = to_byte(oa);
    }
  }
}

void TeamCrestComposer::compose(const TeamDefinition::TeamCrestsData& catalogue,
                                const TeamDefinition::CrestParts& parts, int size, engine::Image& target) const {
  if (target.width() != size || target.height() != size) {
    target = engine::Image(size, size);
  } else {
    // A target of the right size is reused, so the previous crest has to be wiped first.
    SDL_FillRect(target.surface(), nullptr, 0);
  }
  // A bad index or an entry that is no string gives an empty name, which then means no material or
  // no sprite.
  const auto name_at = [](const Value& list, int32_t index) -> std::string {
    if (index < 0 || !list.is_array() || static_cast<size_t>(index) >= list.size()) return {};
    const Value& v = list[static_cast<size_t>(index)];
    return v.is_string() ? v.get<std::string>() : std::string();
  };
  const auto material_at = [&](const Value& list, int32_t index) -> std::optional<CrestMaterial> {
    const std::string name = name_at(list, index);
    if (name.empty() || !materials_) return std::nullopt;
    auto m = materials_(name);
    // The crest art is drawn with the plain gradient map unless the material is a default one.
    if (m && m->name.find("Default") == std::string::npos && m->shader == CrestMaterial::SHADER_GRADIENT_MAP_MASKED) {
      m->shader = CrestMaterial::SHADER_GRADIENT_MAP;
    }
    return m;
  };
  struct Layer {
    const char* folder;
    const Value* images;
    int32_t image;
    std::optional<CrestMaterial> material;
  };
  // Materials are looked up background, frame, shadow, icon; layers drawn shadow, frame, background, icon.
  auto bg_material = material_at(catalogue.bg_materials, parts[5]);
  auto frame_material = material_at(catalogue.frame_materials, parts[3]);
  auto shadow_material = material_at(catalogue.shadow_materials, parts[1]);
  auto icon_material = material_at(catalogue.icon_materials, parts[7]);
  // In parts, even positions hold images and the odd one after each holds its material: 0 and 1
  // shadow, 2 and 3 frame, 4 and 5 background, 6 and 7 icon. Shadows share the frame folder.
  const Layer layers[] = {
      {"Badges/Frame/", &catalogue.shadow_images, parts[0], std::move(shadow_material)},
      {"Badges/Frame/", &catalogue.frame_images, parts[2], std::move(frame_material)},
      {"Badges/BG/", &catalogue.bg_images, parts[4], std::move(bg_material)},
      {"Badges/Icon/", &catalogue.icon_images, parts[6], std::move(icon_material)},
  };
  for (const Layer& layer : layers) {
    // -1 leaves the layer out silently, while any other index without a sprite is logged.
    if (layer.image == -1) continue;
    const std::string name = name_at(*layer.images, layer.image);
    const engine::Image* sprite = name.empty() || !sprites_ ? nullptr : sprites_(layer.folder + name);
    if (!sprite) {
      engine::Log::warning(std::string("[team-crest] Sprite ") + layer.folder + name + " missing; layer left out");
      continue;
    }
    blit(*sprite, target, layer.material ? &*layer.material : nullptr);
  }
}

}  // namespace Tovu
