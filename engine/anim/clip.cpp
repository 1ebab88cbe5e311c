/*
 * Turns clip JSON into Clip objects, samples their tracks and keeps loaded clips by name.
 * ClipLibrary::get reads the text, Clip::parse makes JSON of it, and from_json checks each part
 * and gives up at the first error, so a caller gets a whole clip or none. Numeric tracks become
 * one AnimationCurve per channel, while active and sprite tracks keep sorted step keys.
 * ClipTrack::sample later reads both kinds at a given time.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

struct WrapName {
  WrapMode mode;
  const char* name;
};
// Serves both directions, name to mode and mode to name. A mode left out here would be named ""
// and could not be parsed.
constexpr WrapName WRAP_NAMES[] = {
    {WrapMode::Default, "default"},
    {WrapMode::Once, "once"},
    {WrapMode::Loop, "loop"},
    {WrapMode::Clamp_Forever, "clamp_forever"},
};

struct PropertyName {
  TrackProperty property;
  const char* name;
};
constexpr PropertyName PROPERTY_NAMES[] = {
    {TrackProperty::Position, "position"}, {TrackProperty::Rotation, "rotation"}, {TrackProperty::Scale, "scale"},
    {TrackProperty::Active, "active"},     {TrackProperty::Colour, "colour"},     {TrackProperty::Alpha, "alpha"},
    {TrackProperty::Sprite, "sprite"},
};

// How numeric keys are joined. Active and sprite tracks are stepped whatever is given here.
enum class Interpolation { Linear, Smooth, Step };

// Reads one key's value of a numeric property into its channels. Shorter forms are
// accepted where they read naturally: a 2D position, a uniform scale, a rotation
// about z alone, an opaque colour.
bool read_numeric(TrackProperty property, const Json& value, std::array<float, 4>& out) {
  // Fills the parts a short form leaves out: z is 0 for a 2D position and the fourth channel is 1,
  // so a colour [1, 0, 0] comes out opaque.
  out = {0, 0, 0, 1};
  // A missing z must be 1 for a scale, as 0 would flatten the object: [2, 3] becomes 2, 3, 1.
  if (property == TrackProperty::Scale) out = {1, 1, 1, 1};
  // A bare number suits alpha, a uniform scale or a turn about z. For a position or a colour it
  // would be ambiguous and is refused.
  if (value.is_number()) {
    const float v = value.get<float>();
    switch (property) {
      case TrackProperty::Alpha: out[0] = v; return true;
      case TrackProperty::Scale: out = {v, v, v, 1}; return true;
      case TrackProperty::Rotation: out[2] = v; return true;
      default: return false;
    }
  }
  if (!value.is_array()) return false;
  const size_t need = static_cast<size_t>(ClipTrack::channel_count(property));
  const size_t min = property == TrackProperty::Colour ? 3 : 2;
  // Arrays hold 2 or 3 numbers for position, rotation and scale, and 3 or 4 for a colour. Alpha
  // takes the bare number alone.
  if (property == TrackProperty::Alpha || value.size() < min || value.size() > need) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

const char* wrap_mode_name(WrapMode mode) {
  for (const auto& w : WRAP_NAMES) {
    if (w.mode == mode) return w.name;
  }
  return "";
}

// Accepts "default" as well, because it is in the table; a caller for which that mode has no
// meaning must refuse it, as Clip::from_json does.
std::optional<WrapMode> wrap_mode_parse(std::string_view name) {
  for (const auto& w : WRAP_NAMES) {
    if (name == w.name) return w.mode;
  }
  return std::nullopt;
}

const char* track_property_name(TrackProperty property) {
  for (const auto& p : PROPERTY_NAMES) {
    if (p.property == property) return p.name;
  }
  return "";
}

std::optional<TrackProperty> track_property_parse(std::string_view name) {
  for (const auto& p : PROPERTY_NAMES) {
    if (name == p.name) return p.property;
  }
  return std::nullopt;
}

// Sets how many curves a track gets and how long a value array may be. The 0 of active and sprite
// is what keeps them without curves.
int ClipTrack::channel_count(TrackProperty property) {
  switch (property) {
    case TrackProperty::Position:
    case TrackProperty::Rotation:
    case TrackProperty::Scale: return 3;
    case TrackProperty::Colour: return 4;
    case TrackProperty::Alpha: return 1;
    case TrackProperty::Active:
    case TrackProperty::Sprite: return 0;
  }
  return 0;
}

TrackSample ClipTrack::sample(float time) const {
  TrackSample out;
  // Bounded by both sizes. Values without a curve stay 0, so an alpha track fills v[0] alone.
  for (size_t i = 0; i < channels.size() && i < out.v.size(); ++i) out.v[i] = channels[i].evaluate(time);
  // Step keys: the last key at or before time, else the first key.
  auto step_index = [time](const auto& keys) -> size_t {
    // Relies on the keys being sorted, since the loop stops at the first later one. Keys at 0, 1
    // and 2 give index 1 for time 1.5, and a time before the first key gives 0. Of keys at one
    // time the last wins.
    size_t index = 0;
    for (size_t i = 0; i < keys.size() && keys[i].first <= time; ++i) index = i;
    return index;
  };
  if (!active_keys.empty()) out.active = active_keys[step_index(active_keys)].second;
  // Points into the track's own keys, so the sample must not outlive the track or a change to its
  // sprite keys.
  if (!sprite_keys.empty()) out.sprite = &sprite_keys[step_index(sprite_keys)].second;
  return out;
}

Clip::Clip(std::string name, float length, WrapMode wrap) : name_(std::move(name)), length_(length), wrap_(wrap) {}

void Clip::add_event(ClipEvent event) {
  // upper_bound finds the place after events of the same time, which keeps them in the order they
  // were added. Adding an event at 1 to events at 0, 1 and 2 puts it at index 2.
  const auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                                   [](float t, const ClipEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

std::optional<Clip> Clip::from_json(const Json& json, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Clip> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (!json.is_object()) return fail("a clip is a JSON object");
  if (!json.contains("name") || !json["name"].is_string() || json["name"].get<std::string>().empty()) {
    return fail("\"name\" must be a non-empty text");
  }
  const std::string name = json["name"].get<std::string>();
  if (!json.contains("length") || !json["length"].is_number()) return fail("\"length\" must be a number");
  const float length = json["length"].get<float>();
  // Length 0 is allowed: a clip can be a single pose or a bare set of events at time 0.
  if (!std::isfinite(length) || length < 0) return fail("\"length\" must be 0 or more seconds");
  WrapMode wrap = WrapMode::Once;
  if (json.contains("wrap")) {
    const auto& w = json["wrap"];
    const auto parsed = w.is_string() ? wrap_mode_parse(w.get<std::string>()) : std::nullopt;
    // "default" parses, but it tells a clip state to ask its clip, so a clip itself must name a
    // real mode. A value that is not a text ends here too.
    if (!parsed || *parsed == WrapMode::Default) return fail("\"wrap\" must be once, loop or clamp_forever");
    wrap = *parsed;
  }
  Clip clip(name, length, wrap);

  if (json.contains("events")) {
    if (!json["events"].is_array()) return fail("\"events\" must be an array");
    for (const auto& e : json["events"]) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("method") ||
          !e["method"].is_string() || e["method"].get<std::string>().empty()) {
        return fail("an event needs a \"time\" and a \"method\"");
      }
      ClipEvent event{e["time"].get<float>(), e["method"].get<std::string>(), std::nullopt};
      // Both ends count as inside, so an event may sit exactly on the clip's last moment.
      if (!std::isfinite(event.time) || event.time < 0 || event.time > length) {
        return fail("event \"" + event.method + "\" lies outside the clip");
      }
      // An event without "text" keeps nullopt, which stays distinct from an event that gives an
      // empty text.
      if (e.contains("text")) {
        if (!e["text"].is_string()) return fail("event \"" + event.method + "\": \"text\" must be a text");
        event.text = e["text"].get<std::string>();
      }
      clip.add_event(std::move(event));
    }
  }

  if (json.contains("tracks")) {
    if (!json["tracks"].is_array()) return fail("\"tracks\" must be an array");
    for (const auto& t : json["tracks"]) {
      if (!t.is_object()) return fail("a track is an object");
      ClipTrack track;
      if (t.contains("path")) {
        if (!t["path"].is_string()) return fail("a track's \"path\" must be a text");
        track.path = t["path"].get<std::string>();
      }
      // A missing property, one that is not a text and an unknown name all end as nullopt and
      // share one message.
      const auto property = t.contains("property") && t["property"].is_string()
                                ? track_property_parse(t["property"].get<std::string>())
                                : std::nullopt;
      if (!property) return fail("track \"" + track.path + "\": unknown \"property\"");
      track.property = *property;
      // Opens the messages below, for instance: track "Root/Marker" position. It is built once the
      // property is known.
      const std::string where = "track \"" + track.path + "\" " + track_property_name(track.property);

      Interpolation interpolation = Interpolation::Linear;
      if (t.contains("interpolation")) {
        const auto& i = t["interpolation"];
        // Comparing the JSON value itself lets a number or object fall through to the error
        // without a type check.
        if (i == "linear") {
          interpolation = Interpolation::Linear;
        } else if (i == "smooth") {
          interpolation = Interpolation::Smooth;
        } else if (i == "step") {
          interpolation = Interpolation::Step;
        } else {
          return fail(where + ": \"interpolation\" must be linear, smooth or step");
        }
      }
      if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
        return fail(where + ": \"keys\" must be a non-empty array");
      }

      const int channels = ClipTrack::channel_count(track.property);
      // One list of (time, value) pairs per channel. It is empty for active and sprite tracks, so
      // the curve loop below adds nothing for them.
      std::vector<std::vector<std::pair<float, float>>> points(static_cast<size_t>(channels));
      for (const auto& k : t["keys"]) {
        if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("value")) {
          return fail(where + ": a key needs a \"time\" and a \"value\"");
        }
        const float time = k["time"].get<float>();
        // Key times are not held against the clip's length. A key beyond the end still shapes the
        // segment that leads towards it.
        if (!std::isfinite(time) || time < 0) return fail(where + ": a key's time must be 0 or more");
        const auto& value = k["value"];
        if (track.property == TrackProperty::Active) {
          if (!value.is_boolean()) return fail(where + ": values must be true or false");
          track.active_keys.emplace_back(time, value.get<bool>());
        } else if (track.property == TrackProperty::Sprite) {
          if (!value.is_string()) return fail(where + ": values must be sprite names");
          track.sprite_keys.emplace_back(time, value.get<std::string>());
        } else {
          std::array<float, 4> v;
          if (!read_numeric(track.property, value, v)) return fail(where + ": a value has the wrong form");
          // Splits one key over the channels: position [1, 2] at time 0.5 adds (0.5, 1), (0.5, 2)
          // and (0.5, 0). The fourth number is dropped where the property has three channels.
          for (int c = 0; c < channels; ++c)
            points[static_cast<size_t>(c)].emplace_back(time, v[static_cast<size_t>(c)]);
        }
      }
      auto by_time = [](const auto& a, const auto& b) { return a.first < b.first; };
      // ClipTrack::sample needs the keys in time order. The stable sort leaves keys at one time in
      // file order, so the later one in the file wins.
      std::stable_sort(track.active_keys.begin(), track.active_keys.end(), by_time);
      std::stable_sort(track.sprite_keys.begin(), track.sprite_keys.end(), by_time);
      for (auto& p : points) {
        std::stable_sort(p.begin(), p.end(), by_time);
        AnimationCurve curve = interpolation == Interpolation::Smooth ? AnimationCurve::from_points_smooth(p)
                                                                      : AnimationCurve::from_points_linear(p);
        if (interpolation == Interpolation::Step) {
          // A curve hands out its keys read-only, so a step track copies them, makes the tangents
          // infinite and builds a new curve. Each segment then holds its earlier key's value until
          // the next key.
          std::vector<Keyframe> keys = curve.keys();
          for (auto& key : keys) key.in_tangent = key.out_tangent = INFINITY;
          curve = AnimationCurve(std::move(keys));
        }
        track.channels.push_back(std::move(curve));
      }
      clip.add_track(std::move(track));
    }
  }
  return clip;
}

std::optional<Clip> Clip::parse(std::string_view text, std::string* error) {
  // The last argument turns exceptions off, so bad text comes back as a discarded value instead of
  // a throw.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  return from_json(json, error);
}

ClipPtr ClipLibrary::get(const std::string& name) {
  // A null entry is a hit as well: a clip that failed before is neither read nor reported again
  // until add replaces it or clear empties the map.
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  ClipPtr clip;
  const auto text = files_.read_resource_text("clips/" + name);
  if (!text) {
    Log::warning("[anim] clip not found: " + name);
  } else {
    std::string error;
    auto parsed = Clip::parse(*text, &error);
    if (!parsed) {
      Log::error("[anim] clip " + name + " is broken: " + error);
    } else if (parsed->name() != name.substr(name.rfind('/') + 1)) {
      Log::error("[anim] clip file " + name + " holds the clip " + parsed->name());
    } else {
      clip = std::make_shared<const Clip>(std::move(*parsed));
    }
  }
  clips_[name] = clip;
  return clip;
}

void ClipLibrary::add(Clip clip) {
  // Copied first because the clip is moved from on the next line. Players that hold a replaced
  // clip keep it through their own pointer.
  std::string name = clip.name();
  clips_[name] = std::make_shared<const Clip>(std::move(clip));
}

}  // namespace engine
