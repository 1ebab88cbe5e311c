#include "engine/anim/skeleton.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/look.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

const SkeletonSkin* SkeletonData::find_skin(std::string_view name) const {
  const auto it = skins.find(name);
  return it == skins.end() ? nullptr : &it->second;
}

const SkeletonAnimationData* SkeletonData::find_animation(std::string_view name) const {
  const auto it = animations.find(name);
  return it == animations.end() ? nullptr : &it->second;
}

SkeletonData SkeletonData::from_json(const nlohmann::ordered_json& settings) {
  SkeletonData d;
  if (const auto it = settings.find("skins"); it != settings.end() && it->is_object()) {
    for (const auto& [name, slots] : it->items()) {
      SkeletonSkin skin{name, {}};
      if (slots.is_object()) {
        for (const auto& [slot, sprite] : slots.items()) {
          if (sprite.is_string()) skin.attachments[slot] = sprite.get<std::string>();
        }
      }
      d.skins[name] = std::move(skin);
    }
  }
  if (const auto it = settings.find("animations"); it != settings.end() && it->is_object()) {
    for (const auto& [name, a] : it->items()) {
      SkeletonAnimationData anim{name, 1, 0};
      if (a.is_object()) {
        if (const auto l = a.find("length"); l != a.end() && l->is_number()) {
          anim.length = std::max(0.01f, l->get<float>());
        }
        if (const auto b = a.find("bob"); b != a.end() && b->is_number()) anim.bob = b->get<float>();
      }
      d.animations[name] = std::move(anim);
    }
  }
  return d;
}

void SkeletonAnimation::set_data(std::shared_ptr<const SkeletonData> data) {
  data_ = data ? std::move(data) : std::make_shared<SkeletonData>();
}

SkeletonSkin SkeletonAnimation::compose(std::string name, const std::vector<const SkeletonSkin*>& parts) {
  SkeletonSkin out{std::move(name), {}};
  for (const SkeletonSkin* p : parts) {
    if (!p) continue;
    for (const auto& [slot, sprite] : p->attachments) out.attachments[slot] = sprite;
  }
  return out;
}

void SkeletonAnimation::set_skin(SkeletonSkin skin) {
  skin_ = std::move(skin);
  set_slots_to_setup_pose();
}

bool SkeletonAnimation::set_skin(std::string_view name) {
  const SkeletonSkin* s = data_->find_skin(name);
  if (!s) return false;
  set_skin(*s);
  return true;
}

void SkeletonAnimation::set_slots_to_setup_pose() {
  if (!attached()) return;
  for (const auto& [slot, sprite] : skin_.attachments) {
    GameObject* g = game_object().find_child(slot);
    if (!g) continue;
    Look::of(*g).set_sprite(sprite);
  }
}

void SkeletonAnimation::set_to_setup_pose() {
  set_slots_to_setup_pose();
  if (!attached() || !posed_rest_ || skin_.attachments.empty()) return;
  if (GameObject* g = game_object().find_child(skin_.attachments.begin()->first)) {
    const Vec3 p = g->transform().local_position();
    g->transform().set_local_position({p.x, rest_y_, p.z});
  }
}

SkeletonAnimation::Track& SkeletonAnimation::track(int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= tracks_.size()) tracks_.resize(static_cast<size_t>(index) + 1);
  return tracks_[static_cast<size_t>(index)];
}

std::shared_ptr<TrackEntry> SkeletonAnimation::set_animation(int index, std::string_view name, bool loop) {
  const SkeletonAnimationData* a = data_->find_animation(name);
  if (!a) return nullptr;
  Track& t = track(index);
  auto e = std::make_shared<TrackEntry>();
  e->animation = a->name;
  e->loop = loop;
  e->animation_end = a->length;
  t.previous = t.current;
  t.current = e;
  t.queue.clear();
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::add_animation(int index, std::string_view name, bool loop, float delay) {
  const SkeletonAnimationData* a = data_->find_animation(name);
  if (!a) return nullptr;
  Track& t = track(index);
  auto e = std::make_shared<TrackEntry>();
  e->animation = a->name;
  e->loop = loop;
  e->delay = delay;
  e->animation_end = a->length;
  if (!t.current) {
    t.current = e;
  } else {
    t.queue.push_back(e);
  }
  return e;
}

void SkeletonAnimation::set_empty_animations(float mix_duration) {
  for (Track& t : tracks_) {
    t.previous = t.current;
    t.current = nullptr;
    t.queue.clear();
    if (t.previous) t.previous->mix_duration = mix_duration;
  }
}

void SkeletonAnimation::clear_tracks() { tracks_.clear(); }

std::shared_ptr<TrackEntry> SkeletonAnimation::current(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(index)].current;
}

size_t SkeletonAnimation::queued(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return 0;
  return tracks_[static_cast<size_t>(index)].queue.size();
}

float SkeletonAnimation::bob_of(const TrackEntry& e) const {
  const SkeletonAnimationData* a = data_->find_animation(e.animation);
  if (!a || a->bob == 0) return 0;
  // Held entries stop at their last frame, where the bob is back at rest.
  const float t = e.loop ? std::fmod(e.time, a->length) : std::min(e.time, a->length);
  return a->bob * std::sin(t / a->length * 6.2831853f);
}

void SkeletonAnimation::step(float dt) {
  for (Track& t : tracks_) {
    if (t.current) {
      t.current->time += dt;
      t.current->mix_time += dt;
      const SkeletonAnimationData* a = data_->find_animation(t.current->animation);
      const float length = a ? a->length : 0;
      if (!t.queue.empty() && t.current->time >= length + t.queue.front()->delay) {
        t.previous = t.current;
        t.current = t.queue.front();
        t.queue.erase(t.queue.begin());
      } else if (!t.current->loop && t.current->time >= t.current->animation_end) {
        t.previous = t.current;
        t.current = nullptr;
      }
    }
    if (t.previous && (!t.current || t.current->mix_time >= t.current->mix_duration)) t.previous = nullptr;
  }
  pose();
}

void SkeletonAnimation::pose() {
  if (!attached() || skin_.attachments.empty()) return;
  GameObject* g = game_object().find_child(skin_.attachments.begin()->first);
  if (!g) return;
  const Vec3 p = g->transform().local_position();
  if (!posed_rest_) {
    posed_rest_ = true;
    rest_y_ = p.y;
  }
  float y = 0;
  if (!tracks_.empty()) {
    const Track& t = tracks_.front();
    const float now = t.current ? bob_of(*t.current) : 0;
    if (t.previous && t.current && t.current->mix_duration > 0) {
      const float w = std::min(1.f, t.current->mix_time / t.current->mix_duration);
      y = bob_of(*t.previous) * (1 - w) + now * w;
    } else {
      y = now;
    }
  }
  g->transform().set_local_position({p.x, rest_y_ + y, p.z});
}

void SkeletonAnimation::apply_settings(const nlohmann::ordered_json& settings) {
  data_ = std::make_shared<SkeletonData>(SkeletonData::from_json(settings));
  if (const auto it = settings.find("skin"); it != settings.end() && it->is_string()) {
    if (const SkeletonSkin* s = data_->find_skin(it->get<std::string>())) skin_ = *s;
  }
  if (const auto it = settings.find("animation"); it != settings.end() && it->is_string()) {
    start_animation_ = it->get<std::string>();
  }
}

void SkeletonAnimation::start() {
  set_slots_to_setup_pose();
  if (!start_animation_.empty() && tracks_.empty()) set_animation(0, start_animation_, true);
}

void SkeletonAnimation::update() { step(static_cast<float>(Engine::current().time().delta_time())); }

}  // namespace engine
