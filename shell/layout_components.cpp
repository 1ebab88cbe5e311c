/*
 * Reads settings and numbered references into four scene components, whose methods then act on
 * transforms, particle emitters and materials. The tuner compares the screen with the last one it
 * saw and blends two layouts when something changed. The shadow cloner needs its references bound,
 * and remapped after cloning, before start and on_enable use them; sources and shadows then
 * restart from shared seeds. The function at the end registers the components and, when it is
 * given a schema, declares their fields there.
 */
#include "shell/layout_components.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/random.h"
#include "core/util_device.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/settings_json.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/template_schema.h"
#include "engine/ui/ui_system.h"

namespace Tovu {

namespace {

// Leaves out untouched unless the value is an array of at least two entries, all of them numbers;
// [3, 4] gives (3, 4, 0).
void read_vec3(const nlohmann::ordered_json& settings, std::string_view key, engine::Vec3& out) {
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_array() || it->size() < 2) return;
  for (const auto& v : *it) {
    if (!v.is_number()) return;
  }
  out = engine::Vec3{(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : 0.0f};
}

// A number field of a dotted reference name ("clone_config.2.dest_particles.0").
std::optional<size_t> index_at(std::string_view& rest) {
  // Consumes the leading digits and leaves the rest in the caller's view: "2.dest_particles.0"
  // returns 2 and leaves ".dest_particles.0". The limit of 64 also bounds how far a name can make
  // the lists grow.
  size_t value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || value > 64) return std::nullopt;
  rest.remove_prefix(static_cast<size_t>(end - rest.data()));
  return value;
}

// Fills any gap with default entries, so references may arrive in any order: index 2 on an empty
// list gives three slots, the first two empty.
template <class T>
void put_at(std::vector<T>& list, size_t index, T value) {
  if (list.size() <= index) list.resize(index + 1);
  list[index] = std::move(value);
}

// A uniform draw in [0, 1] scaled to the 32-bit seed range.
uint32_t new_seed() {
  // Static, so the clock seeds the generator once and later calls continue its sequence; seeding
  // on each call could repeat a value within one clock tick.
  static Random rnd(static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The cap covers a draw of exactly 1: 4294967296 does not fit in 32 bits, and converting it
  // would be undefined.
  return static_cast<uint32_t>(std::min(rnd.next_double() * 4294967296.0, 4294967295.0));
}

void restart(engine::ParticleEmitter& emitter, uint64_t seed) {
  // The seed is set between stop and play, so the new run starts with it.
  emitter.stop(true, true);
  emitter.seed = seed;
  emitter.play(true);
}

}  // namespace

// ---- FixedWorldScale ----

void FixedWorldScale::apply_settings(const nlohmann::ordered_json& settings) {
  engine::SettingsJson(settings).read("target_world_scale", target_world_scale);
}

void FixedWorldScale::on_enable() {
  const float world = transform().lossy_scale().x;
  // A difference under 0.1 is left alone, and a world scale of 0 has to leave here because the
  // next line divides by it.
  if (std::fabs(world - target_world_scale) < 0.1f || world == 0) return;
  const float s = target_world_scale / world;
  transform().set_local_scale(engine::Vec3{s, s, s});
}

// ---- DynamicLayoutTuner ----

void DynamicLayoutTuner::apply_settings(const nlohmann::ordered_json& settings) {
  const engine::SettingsJson s(settings);
  s.read("position", position);
  s.read("scale", scale);
  read_vec3(settings, "position_16_9", position_16_9);
  read_vec3(settings, "position_4_3", position_4_3);
  read_vec3(settings, "scale_16_9", scale_16_9);
  read_vec3(settings, "scale_4_3", scale_4_3);
}

std::optional<float> DynamicLayoutTuner::blend_for(const engine::RectF& safe_area, int32_t width, int32_t height) {
  const int32_t shorter = std::min(width, height);
  if (shorter <= 0 || safe_area.w <= 0 || safe_area.h <= 0) return std::nullopt;
  // Longer side of the safe area over the shorter side of the display, so portrait and landscape
  // give the same ratio. A full 1500 by 1000 screen gives 1.5, and (1.5 - 1.333) / 0.444 is a
  // blend of 0.375.
  const float ratio = (safe_area.w > safe_area.h ? safe_area.w : safe_area.h) / static_cast<float>(shorter);
  // The clamp prevents extrapolation: a ratio of 2.1 stays at the 16:9 layout and a square screen
  // at the 4:3 one.
  return std::clamp((ratio - RATIO_4_3) / (RATIO_16_9 - RATIO_4_3), 0.0f, 1.0f);
}

void DynamicLayoutTuner::tune(const engine::RectF& safe_area, int32_t width, int32_t height) {
  // This runs every frame, so an unchanged screen ends here; the starting sizes of -1 match no
  // real display and let the first check through.
  if (safe_area == last_safe_area && width == last_display_width && height == last_display_height) return;
  // Remembered even when no blend follows, so a screen of size 0 is not worked out again until it
  // changes.
  last_safe_area = safe_area;
  last_display_width = width;
  last_display_height = height;
  const std::optional<float> t = blend_for(safe_area, width, height);
  if (!t) return;
  // Position and scale are switched on separately; the one left off keeps whatever the transform
  // already has.
  if (position) transform().set_local_position(engine::Vec3::lerp(position_4_3, position_16_9, *t));
  if (scale) transform().set_local_scale(engine::Vec3::lerp(scale_4_3, scale_16_9, *t));
}

void DynamicLayoutTuner::tune_from_screen() {
  const engine::UiSystem* ui = engine::UiSystem::current();
  const int32_t width = Util::device_display_width();
  const int32_t height = Util::device_display_height();
  // Without a UI service the whole display is safe.
  const engine::RectF safe =
      ui ? ui->screen().safe_area : engine::RectF{0, 0, static_cast<float>(width), static_cast<float>(height)};
  tune(safe, width, height);
}

void DynamicLayoutTuner::awake() { tune_from_screen(); }

void DynamicLayoutTuner::update() { tune_from_screen(); }

// ---- ParticleSystemShadowCloner ----

void ParticleSystemShadowCloner::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("clone_config");
  if (it == settings.end() || !it->is_array()) return;
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& entry = (*it)[i];
    // Grows the list but never shrinks it, so destinations that set_reference has already stored
    // stay in place. An entry that is not an object still takes up its index.
    if (clone_config.size() <= i) clone_config.resize(i + 1);
    if (entry.is_object()) clone_config[i].shadow_material = entry.value("shadow_material", "");
  }
}

bool ParticleSystemShadowCloner::set_reference(std::string_view field, engine::GameObject& target) {
  // A target without an emitter still fills its slot, with an empty reference that start and
  // on_enable skip.
  auto* emitter = target.get_component<engine::ParticleEmitter>();
  if (field.starts_with("source_particles.")) {
    field.remove_prefix(std::string_view("source_particles.").size());
    const auto i = index_at(field);
    // Text left after the index refuses the whole name: "source_particles.0.x" binds nothing.
    if (!i || !field.empty()) return false;
    put_at(source_particles, *i, engine::Ref<engine::ParticleEmitter>(emitter));
    return true;
  }
  if (field.starts_with("clone_config.")) {
    field.remove_prefix(std::string_view("clone_config.").size());
    const auto c = index_at(field);
    if (!c || !field.starts_with(".dest_particles.")) return false;
    field.remove_prefix(std::string_view(".dest_particles.").size());
    const auto i = index_at(field);
    if (!i || !field.empty()) return false;
    // The reference may arrive before the settings have made this config, so the list has to grow
    // here too.
    if (clone_config.size() <= *c) clone_config.resize(*c + 1);
    put_at(clone_config[*c].dest_particles, *i, engine::Ref<engine::ParticleEmitter>(emitter));
    return true;
  }
  return false;
}

// Passes every stored reference through the clone map, so that a copied component does not keep
// driving the emitters of the original.
void ParticleSystemShadowCloner::on_cloned(const engine::CloneMap& map) {
  for (auto& source : source_particles) source = map.remap(source.get());
  for (auto& config : clone_config) {
    for (auto& dest : config.dest_particles) dest = map.remap(dest.get());
  }
}

// Turns off play_on_awake on sources and shadows, leaving it to on_enable to start them together
// with matching seeds. Sources are visited inside the config loop, so without any config they keep
// their setting.
void ParticleSystemShadowCloner::start() {
  for (const CloneConfig& config : clone_config) {
    for (size_t i = 0; i < source_particles.size(); ++i) {
      if (auto* source = source_particles[i].get()) source->play_on_awake = false;
      auto* dest = i < config.dest_particles.size() ? config.dest_particles[i].get() : nullptr;
      if (!dest) continue;
      dest->play_on_awake = false;
      if (!config.shadow_material.empty()) dest->material = config.shadow_material;
    }
  }
}

void ParticleSystemShadowCloner::on_enable() {
  std::vector<uint64_t> seeds(source_particles.size(), 0);
  for (size_t i = 0; i < source_particles.size(); ++i) {
    // One seed per source index, drawn even for an empty slot: source 1 and dest_particles[1] of
    // every config all restart from seeds[1].
    seeds[i] = new_seed();
    if (auto* source = source_particles[i].get()) restart(*source, seeds[i]);
  }
  for (const CloneConfig& config : clone_config) {
    // A short list is only reported. With three sources and two shadows, the loop below restarts
    // two shadows and the third source plays without one.
    if (config.dest_particles.size() < source_particles.size()) {
      engine::Log::warning("[particles] " + game_object().name() + ": a shadow list is shorter than the sources");
    }
    for (size_t i = 0; i < source_particles.size() && i < config.dest_particles.size(); ++i) {
      if (auto* dest = config.dest_particles[i].get()) restart(*dest, seeds[i]);
    }
  }
}

// ---- Renderer_SetMaterial_WithColor ----

namespace Utility {

void Renderer_SetMaterial_WithColor::apply_settings(const nlohmann::ordered_json& settings) {
  const engine::SettingsJson s(settings);
  s.read("material_prefix", material_prefix);
  s.read("material_suffix", material_suffix);
}

void Renderer_SetMaterial_WithColor::set(const std::string& color) {
  std::string* material = nullptr;
  if (auto* sprite = get_component<engine::SpriteRenderer>()) {
    material = &sprite->material;
  } else if (auto* particles = get_component<engine::ParticleEmitter>()) {
    material = &particles->material;
  }
  if (!material) return;
  const std::string name = material_prefix + color + material_suffix;
  engine::Graphics* graphics = engine::Graphics::current();
  // Without a graphics service the name cannot be checked and is set as it stands. Prefix "M_",
  // color "Red" and suffix "_Lit" look up "M_Red_Lit".
  if (graphics && !graphics->materials().has(name)) {
    engine::Log::warning("[render] no material " + name);
    material->clear();
    return;
  }
  *material = name;
}

}  // namespace Utility

void register_layout_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<FixedWorldScale>();
  registry.add<DynamicLayoutTuner>();
  registry.add<ParticleSystemShadowCloner>();
  registry.add<Utility::Renderer_SetMaterial_WithColor>();
  if (!schema) return;
  using K = engine::PropertyKind;
  schema->declare({"FixedWorldScale", {{"target_world_scale", K::Number}}, {}, {}, {}});
  schema->declare({"DynamicLayoutTuner",
                   {{"position", K::Bool},
                    {"position_16_9", K::Any},
                    {"position_4_3", K::Any},
                    {"scale", K::Bool},
                    {"scale_16_9", K::Any},
                    {"scale_4_3", K::Any}},
                   {},
                   {},
                   {}});
  // The two patterns cover the numbered names that set_reference takes apart; clone_config is both
  // an array in the settings and the start of reference names.
  schema->declare(
      {"ParticleSystemShadowCloner", {{"clone_config", K::Array}}, {"source_particles.*", "clone_config.*"}, {}, {}});
  schema->declare(
      {"Renderer_SetMaterial_WithColor", {{"material_prefix", K::Text}, {"material_suffix", K::Text}}, {}, {}, {}});
}

}  // namespace Tovu
