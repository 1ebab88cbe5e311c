/*
 * Feeds authored settings into a seeded simulation and turns its live particles into sprite draws.
 * Settings reach the simulation only when play_self copies them, so a change made during play
 * waits for the next play; world_space is the exception, as origin and submit read it directly.
 * Each update steps the simulation, and submit then reads the particles without changing them.
 */
#include "engine/render/particle_emitter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/graphics.h"
#include "engine/render/settings_json.h"

namespace engine {

void ParticleEmitter::apply_settings(const nlohmann::ordered_json& json) {
  apply_sorting(json);
  const SettingsJson s(json);
  s.read("sprite", sprite);
  s.read("material", material);
  s.read("play_on_awake", play_on_awake);
  // A negative, fractional or non-numeric seed is ignored and the current one stays.
  if (const auto it = json.find("seed"); it != json.end() && it->is_number_unsigned()) seed = it->get<uint64_t>();
  s.read("duration", settings.duration);
  s.read("looping", settings.looping);
  s.read("rate", settings.rate);
  s.read_range("lifetime", settings.lifetime_min, settings.lifetime_max);
  s.read_range("size", settings.size_min, settings.size_max);
  s.read("velocity_min", settings.velocity_min);
  s.read("velocity_max", settings.velocity_max);
  s.read("gravity", settings.gravity);
  s.read("start_color", settings.start_color);
  s.read("end_color", settings.end_color);
  s.read("max_particles", settings.max_particles);
  s.read("world_space", settings.world_space);
  // A given array replaces the whole list, so an empty one removes the bursts. An entry without a
  // count falls back to -1 and is dropped.
  if (const auto it = json.find("bursts"); it != json.end() && it->is_array()) {
    settings.bursts.clear();
    for (const auto& b : *it) {
      if (b.is_object() && b.value("count", -1) >= 0) {
        settings.bursts.push_back(ParticleBurst{b.value("time", 0.0f), b.value("count", 0)});
      }
    }
  }
}

void ParticleEmitter::awake() {
  if (play_on_awake) play_self();
}

void ParticleEmitter::play_self() {
  // Copy before play: play sorts the bursts of the simulation's copy, and this component's own
  // list keeps its order.
  simulation_.settings = settings;
  simulation_.reseed(seed);
  simulation_.play();
}

void ParticleEmitter::play(bool with_children) {
  if (!with_children) return play_self();
  // Calls play_self, not play, which would walk each child's subtree again and restart deeper
  // emitters repeatedly.
  for (ParticleEmitter* e : game_object().get_components_in_children<ParticleEmitter>()) e->play_self();
}

void ParticleEmitter::stop(bool with_children, bool clear_particles) {
  if (!with_children) return simulation_.stop(clear_particles);
  for (ParticleEmitter* e : game_object().get_components_in_children<ParticleEmitter>(true)) {
    e->simulation_.stop(clear_particles);
  }
}

void ParticleEmitter::clear(bool with_children) {
  if (!with_children) return simulation_.clear();
  for (ParticleEmitter* e : game_object().get_components_in_children<ParticleEmitter>(true)) e->simulation_.clear();
}

void ParticleEmitter::emit(int count) { simulation_.emit(count, origin()); }

bool ParticleEmitter::is_alive(bool with_children) const {
  if (!with_children) return simulation_.alive();
  for (ParticleEmitter* e : game_object().get_components_in_children<ParticleEmitter>(true)) {
    if (e->simulation_.alive()) return true;
  }
  return false;
}

// Pairs with the offset in submit, so the position counts once. At (3, 2), world-space particles
// are born at (3, 2) and drawn unshifted; local ones are born at (0, 0) and shifted by (3, 2) when
// drawn, so they follow the emitter.
Vec2 ParticleEmitter::origin() const { return settings.world_space ? transform().position().xy() : Vec2{}; }

void ParticleEmitter::update() {
  simulation_.step(static_cast<float>(game_object().engine().time().delta_time()), origin());
}

void ParticleEmitter::submit(Graphics& graphics) {
  if (simulation_.particles().empty()) return;
  const Material& m = graphics.materials().get(material);
  const std::string* main = m.texture("main");
  // The material's "main" texture wins over the sprite name.
  const TextureRef texture = graphics.sprite_texture(main ? *main : sprite);
  if (!texture) return;
  const Vec2 offset = settings.world_space ? Vec2{} : transform().position().xy();
  const int layer = layer_index(graphics);
  const float z = world_z();
  for (const Particle& p : simulation_.particles()) {
    SpriteDraw draw;
    draw.texture = texture.id;
    draw.center = p.position + offset;
    draw.size = Vec2{p.size, p.size};
    draw.tint = p.color * m.color;
    draw.blend = m.blend;
    graphics.draw_list().add_sprite(draw, layer, order_in_layer, z);
  }
}

}  // namespace engine
