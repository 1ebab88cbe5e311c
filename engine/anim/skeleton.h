#pragma once
// Skeletal 2D characters. A skeleton's data (data/skeletons/<name>.json, format in
// data/skeletons/README.md) holds bones with a setup pose, slots in draw order that
// each hold one sprite attachment on a bone, named skins (slot -> sprite) and named
// animations: keyed bone offsets (translate, rotate, scale) and attachment switches.
//
// The component `Skeleton` builds one child object per bone (nested as the bones
// are) and one per slot under its bone, drawn in slot order by a renderer of the
// type named by "slot_renderer" (a SpriteRenderer unless told) through its Look. A slot shows
// its setup attachment unless the skin names another sprite for it; skins compose
// from other skins, later parts winning. Animations play on tracks: a track plays
// one entry and queues more; a queued entry starts once the one before has played
// through plus its delay (a looping entry counts one pass) and mixes in from it over
// its mix duration (0: at once, no blend). Setting an animation replaces what the
// track plays now. A non-looping entry ends at its animation end and leaves the track
// (its completion counts); with HOLD_LAST_FRAME it holds its last frame instead.
// Later tracks are applied over earlier ones.
//
// Data without bones is the older inline form (skins over existing child objects,
// an animation's "bob" of the first slot), still read for inline templates:
//   {"skins": {"default": {"Body": "episodes/Mira"}}, "animations": {"C_Idle":
//    {"length": 2, "bob": 4}}, "skin": "default", "animation": "C_Idle"}
// A template names a shipped skeleton with {"skeleton": "Mira-F", "skin": ...,
// "animation": ...}. The component is stepped in update() by game time.

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

struct SkeletonBone {
  std::string name;
  int parent = -1;
  // Setup pose, local to the parent bone (pixels, degrees).
  float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

struct SkeletonSlot {
  std::string name;
  int bone = 0;
  // Sprite shown in the setup pose; "" shows nothing.
  std::string attachment;
};

struct SkeletonSkin {
  std::string name;
  // Slot name to sprite name.
  std::map<std::string, std::string> attachments;
};

// One keyed value of a bone: linear between keys, held past the last one.
struct SkeletonKey {
  float time = 0;
  float a = 0, b = 0;
};

struct SkeletonBoneTimeline {
  int bone = 0;
  std::vector<SkeletonKey> translate;  // a = x, b = y (offsets)
  std::vector<SkeletonKey> rotate;     // a = degrees (offset)
  std::vector<SkeletonKey> scale;      // a = x, b = y (factors)
};

struct SkeletonAttachmentKey {
  float time = 0;
  // Sprite from this time on; none hides the slot.
  std::optional<std::string> sprite;
};

struct SkeletonAnimationData {
  std::string name;
  float length = 1;
  // Older inline form: a bob of the first slot, in pixels.
  float bob = 0;
  std::vector<SkeletonBoneTimeline> bones;
  // Slot index to its switches in time order.
  std::map<int, std::vector<SkeletonAttachmentKey>> attachments;
};

struct SkeletonData {
  std::string name;
  std::vector<SkeletonBone> bones;
  std::vector<SkeletonSlot> slots;
  // Skins and animations in the file's order.
  std::vector<std::string> skin_order;
  std::map<std::string, SkeletonSkin, std::less<>> skins;
  std::map<std::string, SkeletonAnimationData, std::less<>> animations;

  const SkeletonSkin* find_skin(std::string_view name) const;
  const SkeletonAnimationData* find_animation(std::string_view name) const;
  int find_bone(std::string_view name) const;
  int find_slot(std::string_view name) const;

  // Reads either form; problems (unknown bone, bad key) go to errors when given and
  // the offending entry is left out.
  static SkeletonData from_json(const nlohmann::ordered_json& settings, std::vector<std::string>* errors = nullptr);
  // "skeletons/<name>.json" of the resources, read once and kept; null when missing
  // or unreadable (logged).
  static std::shared_ptr<const SkeletonData> load(const std::string& name);
};

struct TrackEntry {
  std::string animation;  // "" for an empty animation (back to the setup pose)
  bool loop = false;
  float delay = 0;
  float mix_duration = 0;
  // Past it a non-looping entry is done; the largest float holds the last frame.
  float animation_end = 0;
  float time = 0;
  float mix_time = 0;
  // Passes played through (a non-looping entry completes once).
  int completions = 0;
  // Left its track (replaced, or ended).
  bool ended = false;
};

class Skeleton : public Component {
  ENGINE_COMPONENT(Skeleton)

  static constexpr float HOLD_LAST_FRAME = std::numeric_limits<float>::max();

  Skeleton() = default;
  Skeleton(const Skeleton& other);
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  void set_data(std::shared_ptr<const SkeletonData> data);

  // The current skin's name ("" before any was set).
  const std::string& skin_name() const { return skin_.name; }
  const SkeletonSkin& skin() const { return skin_; }
  // A skin with every attachment of the parts, later ones winning.
  static SkeletonSkin compose(std::string name, const std::vector<const SkeletonSkin*>& parts);
  void set_skin(SkeletonSkin skin);
  bool set_skin(std::string_view name);
  // Slots show their attachments again (the skin's, else the setup one).
  void set_slots_to_setup_pose();
  // Bones and slots back to the setup pose.
  void set_to_setup_pose();

  // Null when the data has no such animation.
  std::shared_ptr<TrackEntry> set_animation(int track, std::string_view name, bool loop);
  std::shared_ptr<TrackEntry> add_animation(int track, std::string_view name, bool loop, float delay);
  // Every track mixes out to the setup pose over mix_duration.
  void set_empty_animations(float mix_duration);
  void clear_tracks();

  // The entry a track plays now, or null.
  std::shared_ptr<TrackEntry> current(int track) const;
  size_t queued(int track) const;
  int track_count() const { return static_cast<int>(tracks_.size()); }

  // Game-time step (update() calls it with the frame's delta).
  void step(float dt);

  // The sprite a slot shows now ("" hidden), and a bone's local pose now.
  std::string slot_sprite(std::string_view slot) const;
  struct BonePose {
    float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
  };
  BonePose bone_pose(std::string_view bone) const;
  // The objects built for the bones and slots (none for the older form).
  GameObject* bone_object(std::string_view bone) const;
  GameObject* slot_object(std::string_view slot) const;

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void start() override;
  void update() override;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::shared_ptr<TrackEntry> previous;  // mixing out
    std::vector<std::shared_ptr<TrackEntry>> queue;
  };
  Track& track(int index);
  std::shared_ptr<TrackEntry> make_entry(std::string_view name, bool loop, float delay, bool* found);
  static void end(const std::shared_ptr<TrackEntry>& e);
  float bob_of(const TrackEntry& e) const;
  void pose();
  void pose_inline();
  void build_objects();
  void show_slots();

  std::shared_ptr<const SkeletonData> data_ = std::make_shared<SkeletonData>();
  SkeletonSkin skin_;
  std::vector<Track> tracks_;
  std::string start_animation_;
  std::string start_skin_;
  // Registered type drawing a slot (it reads the slot's Look); none: drawn by nobody.
  std::string slot_renderer_ = "SpriteRenderer";
  std::vector<BonePose> pose_;
  // Slot sprites from attachment switches; none: the skin's or setup one.
  std::vector<std::optional<std::optional<std::string>>> switched_;
  std::vector<Ref<GameObject>> bone_objects_;
  std::vector<Ref<GameObject>> slot_objects_;
  const SkeletonData* built_for_ = nullptr;
  bool posed_rest_ = false;
  float rest_y_ = 0;
};

// The name older templates use; the same component.
class SkeletonAnimation final : public Skeleton {
  ENGINE_COMPONENT(SkeletonAnimation)
  SkeletonAnimation() = default;
  SkeletonAnimation(const SkeletonAnimation& other) : Skeleton(other) {}
};

}  // namespace engine
