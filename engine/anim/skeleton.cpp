/*
 * Loads 2D skeletons from JSON and plays their animations on child objects. SkeletonData holds the
 * parsed description; a Skeleton component keeps the tracks, the chosen skin and the objects built
 * for it. Each update() goes through step(), which advances the tracks, switches to queued entries
 * and then calls pose(); that samples the keys, blends a running mix, writes the bone transforms
 * and ends with show_slots(). A skeleton without bones takes another way: pose_inline() only bobs
 * one child object. Bones are referred to by index, so objects, poses and timelines all rely on
 * the bone order in data_.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

float num(const Json& j, const char* key, float fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

void note(std::vector<std::string>* errors, std::string text) {
  if (errors) errors->push_back(std::move(text));
}

// Keys of one bone channel, sorted by time.
std::vector<SkeletonKey> read_keys(const Json& list, const char* ka, const char* kb, float da, float db) {
  std::vector<SkeletonKey> keys;
  if (!list.is_array()) return keys;
  for (const auto& k : list) {
    if (!k.is_object()) continue;
    // Times below 0 count as 0. Without a second name kb, as for rotation, b is 0.
    keys.push_back({std::max(0.f, num(k, "time", 0)), num(k, ka, da), kb ? num(k, kb, db) : 0});
  }
  // Stable, so keys with the same time stay in file order; sample() uses the last of them once
  // that time is passed.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
  return keys;
}

// Linear between keys; before the first and past the last the end key holds.
std::pair<float, float> sample(const std::vector<SkeletonKey>& keys, float t, float da, float db) {
  if (keys.empty()) return {da, db};
  if (t <= keys.front().time) return {keys.front().a, keys.front().b};
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const SkeletonKey& p = keys[i - 1];
      const SkeletonKey& n = keys[i];
      // With keys a = 0 at 1 s and a = 10 at 3 s, t = 1.5 gives w = 0.25 and a = 2.5.
      const float w = n.time > p.time ? (t - p.time) / (n.time - p.time) : 1;
      return {p.a + (n.a - p.a) * w, p.b + (n.b - p.b) * w};
    }
  }
  return {keys.back().a, keys.back().b};
}

// Turns an entry's running time into a time inside the animation. With length 2 and time 5, a
// looping entry gives 1 and a non-looping one gives 2. An entry without a name, as
// set_empty_animations() makes, stays at 0.
float entry_time(const TrackEntry& e, float length) {
  if (e.animation.empty()) return 0;
  if (e.loop && length > 0) return std::fmod(e.time, length);
  return std::min(e.time, length);
}

}  // namespace

// ---------------------------------------------------------------- data

const SkeletonSkin* SkeletonData::find_skin(std::string_view name) const {
  const auto it = skins.find(name);
  return it == skins.end() ? nullptr : &it->second;
}

const SkeletonAnimationData* SkeletonData::find_animation(std::string_view name) const {
  const auto it = animations.find(name);
  return it == animations.end() ? nullptr : &it->second;
}

int SkeletonData::find_bone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::find_slot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Reads what it can and goes on past bad entries; many of them are noted in errors, which may be
// null. The order matters, since slots look up bones, skins look up slots and animations look up
// both.
SkeletonData SkeletonData::from_json(const Json& settings, std::vector<std::string>* errors) {
  SkeletonData d;
  if (!settings.is_object()) {
    note(errors, "a skeleton is an object");
    return d;
  }
  d.name = settings.value("name", std::string());
  if (const auto it = settings.find("bones"); it != settings.end() && it->is_array()) {
    for (const auto& b : *it) {
      if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
        note(errors, "a bone without a name");
        continue;
      }
      SkeletonBone bone;
      bone.name = b["name"].get<std::string>();
      if (d.find_bone(bone.name) >= 0) {
        note(errors, "bone \"" + bone.name + "\" twice");
        continue;
      }
      if (const auto p = b.find("parent"); p != b.end() && p->is_string()) {
        // An unknown parent leaves -1 and the bone is kept; build_objects() hangs it from the
        // component's own object.
        bone.parent = d.find_bone(p->get<std::string>());
        // Parents come first, so a bone tree is read in one pass.
        if (bone.parent < 0)
          note(errors, "bone \"" + bone.name + "\": parent \"" + p->get<std::string>() + "\" unknown");
      } else if (!d.bones.empty()) {
        // Without a parent field a later bone hangs from the first bone.
        bone.parent = 0;
      }
      bone.x = num(b, "x", 0);
      bone.y = num(b, "y", 0);
      bone.rotation = num(b, "rotation", 0);
      bone.scale_x = num(b, "scale_x", 1);
      bone.scale_y = num(b, "scale_y", 1);
      d.bones.push_back(std::move(bone));
    }
  }
  if (const auto it = settings.find("slots"); it != settings.end() && it->is_array()) {
    for (const auto& s : *it) {
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        note(errors, "a slot without a name");
        continue;
      }
      SkeletonSlot slot;
      slot.name = s["name"].get<std::string>();
      const std::string bone = s.value("bone", d.bones.empty() ? std::string() : d.bones.front().name);
      slot.bone = d.find_bone(bone);
      // Slots that get past this have a valid bone index, which build_objects() uses unchecked.
      if (slot.bone < 0 || d.find_slot(slot.name) >= 0) {
        note(errors, "slot \"" + slot.name + "\": bone \"" + bone + "\" unknown or slot twice");
        continue;
      }
      if (const auto a = s.find("attachment"); a != s.end() && a->is_string()) slot.attachment = a->get<std::string>();
      d.slots.push_back(std::move(slot));
    }
  }
  if (const auto it = settings.find("skins"); it != settings.end() && it->is_object()) {
    for (const auto& [name, slots] : it->items()) {
      SkeletonSkin skin{name, {}};
      if (slots.is_object()) {
        for (const auto& [slot, sprite] : slots.items()) {
          if (!sprite.is_string()) continue;
          // When the skeleton declares no slots, a skin may name anything; the form without bones
          // finds its child objects by these names.
          if (!d.slots.empty() && d.find_slot(slot) < 0) {
            note(errors, "skin \"" + name + "\": slot \"" + slot + "\" unknown");
            continue;
          }
          skin.attachments[slot] = sprite.get<std::string>();
        }
      }
      if (!d.skins.count(name)) d.skin_order.push_back(name);
      d.skins[name] = std::move(skin);
    }
  }
  if (const auto it = settings.find("animations"); it != settings.end() && it->is_object()) {
    for (const auto& [name, a] : it->items()) {
      SkeletonAnimationData anim;
      anim.name = name;
      if (a.is_object()) {
        // "duration" wins over "length", and 1 is used when both are missing. The floor of 0.01
        // keeps the length above zero, because bob_of() divides by it.
        anim.length = std::max(0.01f, num(a, "duration", num(a, "length", 1)));
        anim.bob = num(a, "bob", 0);
        if (const auto bones = a.find("bones"); bones != a.end() && bones->is_object()) {
          for (const auto& [bone, channels] : bones->items()) {
            const int index = d.find_bone(bone);
            if (index < 0 || !channels.is_object()) {
              note(errors, "animation \"" + name + "\": bone \"" + bone + "\" unknown");
              continue;
            }
            SkeletonBoneTimeline tl;
            tl.bone = index;
            if (channels.contains("translate")) tl.translate = read_keys(channels["translate"], "x", "y", 0, 0);
            if (channels.contains("rotate")) tl.rotate = read_keys(channels["rotate"], "angle", nullptr, 0, 0);
            if (channels.contains("scale")) tl.scale = read_keys(channels["scale"], "x", "y", 1, 1);
            anim.bones.push_back(std::move(tl));
          }
        }
        if (const auto slots = a.find("slots"); slots != a.end() && slots->is_object()) {
          for (const auto& [slot, keys] : slots->items()) {
            const int index = d.find_slot(slot);
            if (index < 0 || !keys.is_array()) {
              note(errors, "animation \"" + name + "\": slot \"" + slot + "\" unknown");
              continue;
            }
            std::vector<SkeletonAttachmentKey> list;
            for (const auto& k : keys) {
              if (!k.is_object()) continue;
              // A key without a sprite name stays nullopt and hides the slot from its time until
              // the next key.
              SkeletonAttachmentKey key{std::max(0.f, num(k, "time", 0)), std::nullopt};
              if (const auto s = k.find("attachment"); s != k.end() && s->is_string())
                key.sprite = s->get<std::string>();
              list.push_back(std::move(key));
            }
            std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
            anim.attachments[index] = std::move(list);
          }
        }
      }
      d.animations[name] = std::move(anim);
    }
  }
  return d;
}

// Hands out one shared copy per name. The lock is held during the read, so two threads asking for
// the same name do not both load it. Failures return null and are not cached, so a later call
// tries again; errors noted inside a valid JSON file are logged and the rest is kept.
std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& name) {
  static std::mutex lock;
  static std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> cache;
  const std::lock_guard<std::mutex> hold(lock);
  if (const auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string path = "skeletons/" + name + ".json";
  const auto text = Engine::current().files().read_resource_text(path);
  if (!text) {
    Log::error("[skeleton] no skeleton " + path);
    return nullptr;
  }
  const Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    Log::error("[skeleton] " + path + " is not JSON");
    return nullptr;
  }
  std::vector<std::string> errors;
  auto data = std::make_shared<SkeletonData>(from_json(j, &errors));
  if (data->name.empty()) data->name = name;
  for (const auto& e : errors) Log::error("[skeleton] " + path + ": " + e);
  cache[name] = data;
  return data;
}

// ---------------------------------------------------------------- component

Skeleton::Skeleton(const Skeleton& other)
    : Component(other),
      data_(other.data_),
      skin_(other.skin_),
      start_animation_(other.start_animation_),
      start_skin_(other.start_skin_),
      slot_renderer_(other.slot_renderer_) {}

// Null becomes an empty skeleton, so the other methods can use data_ without a check. Tracks, pose
// and switched sprites refer to the old data by name or index and must go with it; a skin set
// before stays.
void Skeleton::set_data(std::shared_ptr<const SkeletonData> data) {
  data_ = data ? std::move(data) : std::make_shared<SkeletonData>();
  tracks_.clear();
  pose_.clear();
  switched_.clear();
  if (attached()) build_objects();
}

SkeletonSkin Skeleton::compose(std::string name, const std::vector<const SkeletonSkin*>& parts) {
  SkeletonSkin out{std::move(name), {}};
  for (const SkeletonSkin* p : parts) {
    if (!p) continue;
    for (const auto& [slot, sprite] : p->attachments) out.attachments[slot] = sprite;
  }
  return out;
}

void Skeleton::set_skin(SkeletonSkin skin) {
  skin_ = std::move(skin);
  set_slots_to_setup_pose();
}

bool Skeleton::set_skin(std::string_view name) {
  const SkeletonSkin* s = data_->find_skin(name);
  if (!s) return false;
  set_skin(*s);
  return true;
}

// The first source that applies decides: an animation's switch, then the skin, then the slot's own
// attachment. An unknown slot is looked up in the skin alone, which serves skeletons without
// bones.
std::string Skeleton::slot_sprite(std::string_view slot) const {
  const int index = data_->find_slot(slot);
  if (index < 0) {
    const auto it = skin_.attachments.find(std::string(slot));
    return it == skin_.attachments.end() ? std::string() : it->second;
  }
  const auto i = static_cast<size_t>(index);
  // The outer optional says whether an animation switched the slot, the inner one which sprite it
  // set; an empty inner one gives an empty name, and show_slots() hides the slot.
  if (i < switched_.size() && switched_[i]) return switched_[i]->value_or(std::string());
  if (const auto it = skin_.attachments.find(data_->slots[i].name); it != skin_.attachments.end()) return it->second;
  return data_->slots[i].attachment;
}

Skeleton::BonePose Skeleton::bone_pose(std::string_view bone) const {
  const int index = data_->find_bone(bone);
  if (index < 0) return {};
  const auto i = static_cast<size_t>(index);
  if (i < pose_.size()) return pose_[i];
  const SkeletonBone& b = data_->bones[i];
  return {b.x, b.y, b.rotation, b.scale_x, b.scale_y};
}

GameObject* Skeleton::bone_object(std::string_view bone) const {
  const int index = data_->find_bone(bone);
  return index >= 0 && static_cast<size_t>(index) < bone_objects_.size()
             ? bone_objects_[static_cast<size_t>(index)].get()
             : nullptr;
}

GameObject* Skeleton::slot_object(std::string_view slot) const {
  const int index = data_->find_slot(slot);
  return index >= 0 && static_cast<size_t>(index) < slot_objects_.size()
             ? slot_objects_[static_cast<size_t>(index)].get()
             : nullptr;
}

void Skeleton::build_objects() {
  // start() compares this with data_ and does not build again after set_data() has done so.
  built_for_ = data_.get();
  for (auto& g : bone_objects_) {
    if (g) GameObject::destroy_now(g.get());
  }
  bone_objects_.clear();
  slot_objects_.clear();
  if (data_->bones.empty()) return;
  for (const SkeletonBone& b : data_->bones) {
    // Objects are made in bone order and from_json() looks parents up among earlier bones, so the
    // parent's object exists by now.
    Transform* parent = b.parent >= 0 && static_cast<size_t>(b.parent) < bone_objects_.size()
                            ? &bone_objects_[static_cast<size_t>(b.parent)]->transform()
                            : &game_object().transform();
    bone_objects_.push_back(GameObject::create(b.name, parent));
  }
  int order = 0;
  for (const SkeletonSlot& s : data_->slots) {
    GameObject* slot = GameObject::create(s.name, &bone_objects_[static_cast<size_t>(s.bone)]->transform());
    Look::of(*slot);
    // The renderer reads the slot's Look; draw order is slot order.
    if (!slot_renderer_.empty()) {
      if (Component* r = slot->add_component_by_name(slot_renderer_)) r->apply_settings({{"order_in_layer", order}});
    }
    ++order;
    slot_objects_.push_back(slot);
  }
}

void Skeleton::show_slots() {
  if (!attached()) return;
  if (data_->bones.empty()) {
    // Older form: slots are child objects named after the skin's slots.
    for (const auto& [slot, sprite] : skin_.attachments) {
      if (GameObject* g = game_object().find_child(slot)) Look::of(*g).set_sprite(sprite);
    }
    return;
  }
  for (size_t i = 0; i < slot_objects_.size() && i < data_->slots.size(); ++i) {
    GameObject* g = slot_objects_[i].get();
    if (!g) continue;
    const std::string sprite = slot_sprite(data_->slots[i].name);
    g->set_active(!sprite.empty());
    if (!sprite.empty()) Look::of(*g).set_sprite(sprite);
  }
}

void Skeleton::set_slots_to_setup_pose() {
  // Forgets what animations switched, so skin and setup sprites show until pose() applies keys
  // again.
  switched_.assign(data_->slots.size(), std::nullopt);
  show_slots();
}

void Skeleton::set_to_setup_pose() {
  pose_.clear();
  for (const SkeletonBone& b : data_->bones) pose_.push_back({b.x, b.y, b.rotation, b.scale_x, b.scale_y});
  for (size_t i = 0; i < bone_objects_.size() && i < pose_.size(); ++i) {
    if (GameObject* g = bone_objects_[i].get()) {
      g->transform().set_local_position({pose_[i].x, pose_[i].y, 0});
      g->transform().set_local_euler_angles({0, 0, pose_[i].rotation});
      g->transform().set_local_scale({pose_[i].scale_x, pose_[i].scale_y, 1});
    }
  }
  set_slots_to_setup_pose();
  // Only for the form without bones, and only once pose_inline() has stored a rest height: takes
  // the bob out again by going back to rest_y_.
  if (!attached() || !posed_rest_ || skin_.attachments.empty() || !data_->bones.empty()) return;
  if (GameObject* g = game_object().find_child(skin_.attachments.begin()->first)) {
    const Vec3 p = g->transform().local_position();
    g->transform().set_local_position({p.x, rest_y_, p.z});
  }
}

Skeleton::Track& Skeleton::track(int index) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) >= tracks_.size()) tracks_.resize(static_cast<size_t>(index) + 1);
  return tracks_[static_cast<size_t>(index)];
}

void Skeleton::end(const std::shared_ptr<TrackEntry>& e) {
  if (e) e->ended = true;
}

std::shared_ptr<TrackEntry> Skeleton::make_entry(std::string_view name, bool loop, float delay, bool* found) {
  const SkeletonAnimationData* a = data_->find_animation(name);
  *found = a != nullptr;
  if (!a) return nullptr;
  auto e = std::make_shared<TrackEntry>();
  e->animation = a->name;
  e->loop = loop;
  e->delay = delay;
  e->animation_end = a->length;
  return e;
}

// Replaces whatever the track plays. The old entry moves to previous, so that pose() can mix from
// it while mix_time is below mix_duration, and queued entries are ended and dropped. An unknown
// name returns null and leaves the track as it was.
std::shared_ptr<TrackEntry> Skeleton::set_animation(int index, std::string_view name, bool loop) {
  bool found = false;
  auto e = make_entry(name, loop, 0, &found);
  if (!found) return nullptr;
  Track& t = track(index);
  t.previous = t.current;
  end(t.current);
  t.current = e;
  for (auto& q : t.queue) end(q);
  t.queue.clear();
  return e;
}

// On an idle track the entry starts at once and its delay is not used. Otherwise it waits in the
// queue, and step() counts the delay from the end of the current animation's first pass.
std::shared_ptr<TrackEntry> Skeleton::add_animation(int index, std::string_view name, bool loop, float delay) {
  bool found = false;
  auto e = make_entry(name, loop, delay, &found);
  if (!found) return nullptr;
  Track& t = track(index);
  if (!t.current) {
    t.current = e;
  } else {
    t.queue.push_back(e);
  }
  return e;
}

void Skeleton::set_empty_animations(float mix_duration) {
  for (Track& t : tracks_) {
    for (auto& q : t.queue) end(q);
    t.queue.clear();
    if (!t.current) continue;
    // The empty entry mixes from what played to the setup pose.
    auto empty = std::make_shared<TrackEntry>();
    empty->mix_duration = mix_duration;
    empty->animation_end = HOLD_LAST_FRAME;
    end(t.current);
    t.previous = t.current;
    // With no mix time the track is simply emptied, and the next pose() shows the setup pose at
    // once.
    t.current = mix_duration > 0 ? empty : nullptr;
    if (!t.current) t.previous = nullptr;
  }
}

void Skeleton::clear_tracks() {
  for (Track& t : tracks_) {
    end(t.current);
    for (auto& q : t.queue) end(q);
  }
  tracks_.clear();
}

std::shared_ptr<TrackEntry> Skeleton::current(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(index)].current;
}

size_t Skeleton::queued(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return 0;
  return tracks_[static_cast<size_t>(index)].queue.size();
}

float Skeleton::bob_of(const TrackEntry& e) const {
  const SkeletonAnimationData* a = data_->find_animation(e.animation);
  if (!a || a->bob == 0) return 0;
  // Held entries stop at their last frame, where the bob is back at rest.
  const float t = entry_time(e, a->length);
  // One full sine wave per pass: with length 2 and time 0.5 the offset is the whole bob, at time 1
  // it is 0.
  return a->bob * std::sin(t / a->length * 6.2831853f);
}

void Skeleton::step(float dt) {
  for (Track& t : tracks_) {
    if (t.current) {
      TrackEntry& c = *t.current;
      const float before = c.time;
      c.time += dt;
      c.mix_time += dt;
      const SkeletonAnimationData* a = data_->find_animation(c.animation);
      const float length = a ? a->length : 0;
      if (length > 0 && !c.animation.empty()) {
        // One completion per pass played through.
        const auto passes = [&](float time) { return static_cast<int>(std::floor(time / length)); };
        // Time is not wrapped, so a long frame can count several passes: from 1.9 to 4.1 with
        // length 2 adds 2.
        if (c.loop) {
          c.completions += std::max(0, passes(c.time) - passes(before));
        } else if (before < length && c.time >= length) {
          c.completions = 1;
        }
      }
      // A waiting entry takes over when the first pass and its delay are over, even if the current
      // one loops: length 2 and delay 0.5 switch at 2.5. At most one switch happens per track and
      // step.
      if (!t.queue.empty() && c.time >= length + t.queue.front()->delay) {
        end(t.current);
        t.previous = t.current;
        t.current = t.queue.front();
        t.queue.erase(t.queue.begin());
      } else if (t.queue.empty() && !c.loop && c.time >= c.animation_end) {
        // Nothing follows, so the track goes idle and no longer moves the bones. An animation_end
        // beyond the length holds the last frame until then, because entry_time() stops at the
        // length.
        end(t.current);
        t.previous = nullptr;
        t.current = nullptr;
      }
    }
    if (t.previous && (!t.current || t.current->mix_time >= t.current->mix_duration)) t.previous = nullptr;
  }
  pose();
}

// Moves the child named by the skin's first attachment up and down by the bob of the first track;
// other tracks are not looked at.
void Skeleton::pose_inline() {
  if (!attached() || skin_.attachments.empty()) return;
  GameObject* g = game_object().find_child(skin_.attachments.begin()->first);
  if (!g) return;
  const Vec3 p = g->transform().local_position();
  // The rest height is read once, before the first bob is added; reading it each frame would add
  // one bob onto the next.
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
      // A bob of 4 fading to 0 at w = 0.25 gives 3.
      y = bob_of(*t.previous) * (1 - w) + now * w;
    } else {
      y = now;
    }
  }
  g->transform().set_local_position({p.x, rest_y_ + y, p.z});
}

// Works in three steps: each track yields offsets, the tracks are merged into total, and total is
// put over the setup pose. It starts from the setup values each time, so repeated calls do not
// drift.
void Skeleton::pose() {
  if (data_->bones.empty()) {
    pose_inline();
    return;
  }
  const size_t n = data_->bones.size();
  // Offsets over the setup pose: translate and rotate add, scale multiplies.
  struct Offset {
    float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
  };
  const auto offsets_of = [&](const TrackEntry& e) {
    std::vector<Offset> out(n);
    const SkeletonAnimationData* a = data_->find_animation(e.animation);
    // An entry without a known animation gives neutral offsets, which is how an empty entry fades
    // to the setup pose.
    if (!a) return out;
    const float time = entry_time(e, a->length);
    for (const auto& tl : a->bones) {
      Offset& o = out[static_cast<size_t>(tl.bone)];
      std::tie(o.x, o.y) = sample(tl.translate, time, 0, 0);
      o.rotation = sample(tl.rotate, time, 0, 0).first;
      std::tie(o.scale_x, o.scale_y) = sample(tl.scale, time, 1, 1);
    }
    return out;
  };
  std::vector<Offset> total(n);
  // Switches are worked out anew from the keys in each pose, so one made by an entry that has gone
  // does not linger.
  switched_.assign(data_->slots.size(), std::nullopt);
  for (const Track& t : tracks_) {
    if (!t.current) continue;
    std::vector<Offset> now = offsets_of(*t.current);
    if (t.previous && t.current->mix_duration > 0) {
      const float w = std::min(1.f, t.current->mix_time / t.current->mix_duration);
      const std::vector<Offset> was = offsets_of(*t.previous);
      for (size_t i = 0; i < n; ++i) {
        now[i].x = was[i].x + (now[i].x - was[i].x) * w;
        now[i].y = was[i].y + (now[i].y - was[i].y) * w;
        now[i].rotation = was[i].rotation + (now[i].rotation - was[i].rotation) * w;
        now[i].scale_x = was[i].scale_x + (now[i].scale_x - was[i].scale_x) * w;
        now[i].scale_y = was[i].scale_y + (now[i].scale_y - was[i].scale_y) * w;
      }
    }
    // A later track keys over an earlier one only where it animates.
    const SkeletonAnimationData* a = data_->find_animation(t.current->animation);
    for (size_t i = 0; i < n; ++i) {
      const bool keyed = a && std::any_of(a->bones.begin(), a->bones.end(),
                                          [&](const auto& tl) { return static_cast<size_t>(tl.bone) == i; });
      // The first track fills each bone. A later track replaces, and does not add to, the bones it
      // keys; during a mix it writes all bones, so that those keyed only by the previous entry
      // fade too.
      if (keyed || (t.previous && t.current->mix_duration > 0) || &t == &tracks_.front()) total[i] = now[i];
    }
    if (a) {
      const float time = entry_time(*t.current, a->length);
      // Sprites switch without blending: the last key at or before the current time wins, so keys
      // at 0 and 1 give the second one at 1.5. Before the first key the slot keeps what earlier
      // tracks or the skin gave it.
      for (const auto& [slot, keys] : a->attachments) {
        for (const auto& k : keys) {
          if (k.time > time) break;
          switched_[static_cast<size_t>(slot)] = k.sprite;
        }
      }
    }
  }
  pose_.assign(n, {});
  for (size_t i = 0; i < n; ++i) {
    const SkeletonBone& b = data_->bones[i];
    pose_[i] = {b.x + total[i].x, b.y + total[i].y, b.rotation + total[i].rotation, b.scale_x * total[i].scale_x,
                b.scale_y * total[i].scale_y};
    if (i < bone_objects_.size()) {
      if (GameObject* g = bone_objects_[i].get()) {
        g->transform().set_local_position({pose_[i].x, pose_[i].y, 0});
        g->transform().set_local_euler_angles({0, 0, pose_[i].rotation});
        g->transform().set_local_scale({pose_[i].scale_x, pose_[i].scale_y, 1});
      }
    }
  }
  show_slots();
}

// The settings either name a shared skeleton file or are themselves the skeleton. Data is set here
// without building objects; start() does that, so the skin and animation are only stored for now.
// An unknown skin leaves skin_ unchanged.
void Skeleton::apply_settings(const Json& settings) {
  if (const auto it = settings.find("skeleton"); it != settings.end() && it->is_string()) {
    data_ = SkeletonData::load(it->get<std::string>());
    if (!data_) data_ = std::make_shared<SkeletonData>();
  } else {
    data_ = std::make_shared<SkeletonData>(SkeletonData::from_json(settings));
  }
  if (const auto it = settings.find("slot_renderer"); it != settings.end() && it->is_string()) {
    slot_renderer_ = it->get<std::string>();
  }
  if (const auto it = settings.find("skin"); it != settings.end() && it->is_string()) {
    start_skin_ = it->get<std::string>();
    if (const SkeletonSkin* s = data_->find_skin(start_skin_)) skin_ = *s;
  }
  if (const auto it = settings.find("animation"); it != settings.end() && it->is_string()) {
    start_animation_ = it->get<std::string>();
  }
}

// Builds objects only when none were made for this data, then puts them in the setup pose before
// anything plays. The start animation loops on track 0, but gives way when a track has already
// been set.
void Skeleton::start() {
  if (built_for_ != data_.get()) build_objects();
  set_to_setup_pose();
  if (!start_animation_.empty() && tracks_.empty()) set_animation(0, start_animation_, true);
}

void Skeleton::update() { step(static_cast<float>(Engine::current().time().delta_time())); }

}  // namespace engine
