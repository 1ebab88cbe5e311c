#pragma once
// Skeletal 2D characters, the small form the game needs: a skeleton's data holds
// named skins (each maps attachment slots, child objects by name, to sprites) and
// named animations (a length and a bob of the first slot, in pixels); the component
// `SkeletonAnimation` dresses its slots in a skin, which may be composed from
// several skins of its data, and plays animations on tracks. A track plays one entry
// and queues more: a queued entry starts once the one before has played through
// plus its delay (looping entries count one pass), and mixes in from the one before
// over its mix duration. Setting an animation replaces what the track plays now.
//
// Settings of a template:
//   {"skins": {"default": {"Body": "episodes/Mira"}, "1_style0": {...}},
//    "animations": {"C_Idle": {"length": 2, "bob": 4}}, "skin": "default",
//    "animation": "C_Idle"}
// The component is stepped in update() by game time; a slot shows its sprite through
// the Look of the slot's object, which its image or sprite renderer reads.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

struct SkeletonSkin {
  std::string name;
  // Slot name to sprite name.
  std::map<std::string, std::string> attachments;
};

struct SkeletonAnimationData {
  std::string name;
  float length = 1;
  float bob = 0;
};

struct SkeletonData {
  std::map<std::string, SkeletonSkin, std::less<>> skins;
  std::map<std::string, SkeletonAnimationData, std::less<>> animations;

  const SkeletonSkin* find_skin(std::string_view name) const;
  const SkeletonAnimationData* find_animation(std::string_view name) const;

  static SkeletonData from_json(const nlohmann::ordered_json& settings);
};

struct TrackEntry {
  std::string animation;
  bool loop = false;
  float delay = 0;
  float mix_duration = 0;
  // Past it a non-looping entry is done; the largest float holds the last frame.
  float animation_end = 0;
  float time = 0;
  float mix_time = 0;
};

class SkeletonAnimation : public Component {
  ENGINE_COMPONENT(SkeletonAnimation)

  static constexpr float HOLD_LAST_FRAME = std::numeric_limits<float>::max();

  SkeletonAnimation() = default;

  const SkeletonData& data() const { return *data_; }
  void set_data(std::shared_ptr<const SkeletonData> data);

  // The current skin's name ("" before any was set).
  const std::string& skin_name() const { return skin_.name; }
  const SkeletonSkin& skin() const { return skin_; }
  // A skin with every attachment of the parts, later ones winning.
  static SkeletonSkin compose(std::string name, const std::vector<const SkeletonSkin*>& parts);
  void set_skin(SkeletonSkin skin);
  bool set_skin(std::string_view name);
  // Slots show the current skin's sprites again; the bob returns to rest.
  void set_slots_to_setup_pose();
  void set_to_setup_pose();

  // Null when the data has no such animation.
  std::shared_ptr<TrackEntry> set_animation(int track, std::string_view name, bool loop);
  std::shared_ptr<TrackEntry> add_animation(int track, std::string_view name, bool loop, float delay);
  // Every track mixes out to nothing over mix_duration.
  void set_empty_animations(float mix_duration);
  void clear_tracks();

  // The entry a track plays now, or null.
  std::shared_ptr<TrackEntry> current(int track) const;
  size_t queued(int track) const;
  int track_count() const { return static_cast<int>(tracks_.size()); }

  // Game-time step (update() calls it with the frame's delta).
  void step(float dt);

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
  float bob_of(const TrackEntry& e) const;
  void pose();

  std::shared_ptr<const SkeletonData> data_ = std::make_shared<SkeletonData>();
  SkeletonSkin skin_;
  std::vector<Track> tracks_;
  std::string start_animation_;
  bool posed_rest_ = false;
  float rest_y_ = 0;
};

}  // namespace engine
