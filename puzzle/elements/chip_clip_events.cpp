/*
 * Turns a clip's event list into delayed calls on the view and poses marker objects from the
 * clip's tracks. play takes a new serial and each scheduled call carries a copy, so a later play
 * or cancel makes pending calls do nothing when they fire.
 */
#include "puzzle/elements/chip_clip_events.h"

#include "engine/core/game_object.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

bool ChipClipEvents::play(Accessor_Chip& view, std::string_view clip, bool already_playing) {
  // Raised before the lookup, so a start that fails for lack of the clip also drops the events of
  // the previous one.
  ++serial_;
  ChipClips::State* state = view.anim.state(clip);
  if (!state) {
    clip_.reset();
    clip_name_.clear();
    return false;
  }
  if (!already_playing) view.anim.play(clip);
  Main& m = *Main::instance;
  clip_ = state->clip_ptr();
  clip_name_ = std::string(clip);
  started_at_ = m.screen_puzzle_now();
  const uint32_t serial = serial_;
  engine::Ref<Accessor_Chip> ref(&view);
  for (const auto& event : clip_->events()) {
    m.screen_puzzle_delayed_call(event.time, [ref, serial, this, method = event.method] {
      Accessor_Chip* target = ref.get();
      // The view is tested first, so serial_, which is reached through this, is not read once the
      // view is gone.
      if (!target || serial != serial_) return;
      if (auto* receiver = dynamic_cast<ChipClipEventReceiver*>(target)) receiver->on_clip_event(method);
    });
  }
  return true;
}

float ChipClipEvents::elapsed() const { return Main::instance->screen_puzzle_now() - started_at_; }

void ChipClipEvents::pose_markers(const engine::Clip& clip, float t, const std::vector<engine::GameObject*>& markers) {
  for (size_t i = 0; i < markers.size(); ++i) {
    engine::GameObject* marker = markers[i];
    if (!marker) continue;
    const std::string path = "Marker" + std::to_string(i);
    bool has_active_track = false;
    for (const auto& track : clip.tracks()) {
      if (track.path != path) continue;
      const engine::TrackSample s = track.sample(t);
      if (track.property == engine::TrackProperty::Position) {
        marker->transform().set_local_position({s.v[0], s.v[1], s.v[2]});
      } else if (track.property == engine::TrackProperty::Active) {
        has_active_track = true;
        marker->set_active(s.active);
      }
    }
    // Without an active track the marker shows up to and including the end: with a length of 0.8,
    // t = 0.8 is active and 0.9 is not.
    if (!has_active_track) marker->set_active(t <= clip.length());
  }
}

std::vector<engine::GameObject*> find_marker_children(engine::GameObject& object, int32_t count) {
  // Missing children keep their slot as null, so index i still means "Marker<i>", which
  // pose_markers relies on.
  std::vector<engine::GameObject*> out(static_cast<size_t>(count), nullptr);
  for (int32_t i = 0; i < count; ++i) out[i] = object.find_child("Marker" + std::to_string(i));
  return out;
}

}  // namespace Tovu
