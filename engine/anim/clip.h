#pragma once
// A clip: the data of one animation. It has a name, an exact length, a wrap mode,
// events (method names called at marked times) and tracks that animate objects below
// the clip player by child path. Clips are read from JSON files under data/clips/
// (format in data/clips/README.md) and are shared, read-only, by every player that
// holds them. Sampling a clip is pure: it computes values and touches no object.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"

namespace engine {

class Files;

// What happens when playback reaches the clip's end. Default is only used by clip
// states and means "the clip's own mode".
enum class WrapMode { Default, Once, Loop, Clamp_Forever };

const char* wrap_mode_name(WrapMode mode);
std::optional<WrapMode> wrap_mode_parse(std::string_view name);

enum class TrackProperty { Position, Rotation, Scale, Active, Colour, Alpha, Sprite };

const char* track_property_name(TrackProperty property);
std::optional<TrackProperty> track_property_parse(std::string_view name);

struct ClipEvent {
  float time = 0;
  std::string method;
  // Present when the event passes a text to its handler.
  std::optional<std::string> text;
};

// One sampled value of a track. Position, rotation (Euler degrees) and scale use
// x, y, z; colour r, g, b, a; alpha the first channel.
struct TrackSample {
  std::array<float, 4> v{};
  bool active = false;
  const std::string* sprite = nullptr;
};

class ClipTrack {
 public:
  // "" is the player's own object, "Root/Marker" a child path below it.
  std::string path;
  TrackProperty property = TrackProperty::Position;
  // One curve per channel of a numeric property.
  std::vector<AnimationCurve> channels;
  // Step keys of the active and sprite properties, sorted by time.
  std::vector<std::pair<float, bool>> active_keys;
  std::vector<std::pair<float, std::string>> sprite_keys;

  TrackSample sample(float time) const;
  static int channel_count(TrackProperty property);
};

class Clip {
 public:
  Clip() = default;
  Clip(std::string name, float length, WrapMode wrap);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  WrapMode wrap_mode() const { return wrap_; }
  // Sorted by time; events at one time keep their file order.
  const std::vector<ClipEvent>& events() const { return events_; }
  const std::vector<ClipTrack>& tracks() const { return tracks_; }

  void add_event(ClipEvent event);
  void add_track(ClipTrack track) { tracks_.push_back(std::move(track)); }

  // Parses a clip; none with the reason in error when the data is not a valid clip.
  static std::optional<Clip> from_json(const nlohmann::ordered_json& json, std::string* error);
  static std::optional<Clip> parse(std::string_view text, std::string* error);

 private:
  std::string name_;
  float length_ = 0;
  WrapMode wrap_ = WrapMode::Once;
  std::vector<ClipEvent> events_;
  std::vector<ClipTrack> tracks_;
};

using ClipPtr = std::shared_ptr<const Clip>;

// Reads clips by name from "clips/<name>" in the resources and keeps each one once
// read. A name may lead with folders ("Element_Soap/Destroy"): the file's clip is
// then named by the last part, so a kind can carry its own clip of a shared name.
// A missing or broken file is logged once ("[anim] ...") and gives none.
class ClipLibrary {
 public:
  explicit ClipLibrary(const Files& files) : files_(files) {}

  ClipPtr get(const std::string& name);
  // Adds a clip made in code (tests, generated clips); replaces one of the same name.
  void add(Clip clip);
  void clear() { clips_.clear(); }

 private:
  const Files& files_;
  std::unordered_map<std::string, ClipPtr> clips_;  // null entries remember failures
};

}  // namespace engine
