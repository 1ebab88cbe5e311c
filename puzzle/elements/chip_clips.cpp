/*
 * Forwards clip requests by name to the engine clip player of one view object, which is looked up
 * on first need and then cached. Most calls go through state or find, which ask player for the
 * cached or newly found player; a null answer ends the call quietly. Once state or find has
 * returned non-null, player_ is filled, so the lines after it may use player_ directly.
 */
#include "puzzle/elements/chip_clips.h"

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Tovu {

// A bound object wins over the owner. An owner counts only while attached, so before that the
// answer is null and the next call asks again.
engine::GameObject* ChipClips::object() const {
  if (object_) return object_;
  return owner_ && owner_->attached() ? &owner_->game_object() : nullptr;
}

engine::ClipPlayer* ChipClips::player() const {
  // Only a found player sticks: a null result is looked up again next time, so a player added
  // later is still picked up.
  if (!player_) {
    if (engine::GameObject* o = object()) player_ = o->get_component<engine::ClipPlayer>();
  }
  return player_;
}

void ChipClips::add_clip(engine::ClipPtr clip) {
  if (!clip) return;
  engine::ClipPlayer* p = player();
  if (!p) {
    engine::GameObject* o = object();
    if (!o) return;
    p = player_ = o->add_component<engine::ClipPlayer>();
  }
  p->add_clip(std::move(clip));
}

ChipClips::State* ChipClips::state(std::string_view name) {
  engine::ClipPlayer* p = player();
  return p ? p->state(name) : nullptr;
}

const ChipClips::State* ChipClips::find(std::string_view name) const {
  engine::ClipPlayer* p = player();
  return p ? p->state(name) : nullptr;
}

float ChipClips::length(std::string_view name) const {
  const State* s = find(name);
  return s ? static_cast<float>(s->length()) : 0.0f;
}

bool ChipClips::play(std::string_view name) {
  State* s = state(name);
  if (!s) return false;
  // Full weight is set again on each play, whatever weight the state was left with.
  s->set_weight(1);
  player_->play(name);
  record("play ", name);
  return true;
}

bool ChipClips::play_queued(std::string_view name) {
  State* s = state(name);
  if (!s) return false;
  s->set_weight(1);
  player_->play_queued(name);
  record("queue ", name);
  return true;
}

void ChipClips::stop() {
  if (engine::ClipPlayer* p = player()) p->stop();
}

void ChipClips::stop(std::string_view name) {
  if (state(name)) player_->stop(name);
}

bool ChipClips::is_playing(std::string_view name) const {
  const State* s = find(name);
  return s && player_->is_playing(name);
}

void ChipClips::set_layer(std::string_view name, int32_t layer) {
  if (State* s = state(name)) s->set_layer(layer);
}

void ChipClips::sample(std::string_view name, float normalized_time) {
  State* s = state(name);
  if (!s) return;
  s->set_normalized_time(normalized_time);
  // The player poses only enabled states: a stopped clip is enabled for the pose.
  const bool was_enabled = s->enabled();
  if (!was_enabled) s->set_enabled(true);
  player_->sample();
  if (!was_enabled) s->set_enabled(false);
  record("sample ", name);
}

float ChipClips::time(std::string_view name) const {
  const State* s = find(name);
  return s && s->enabled() ? static_cast<float>(s->time()) : 0.0f;
}

void ChipClips::rest() {
  engine::ClipPlayer* p = player();
  if (!p) return;
  p->stop();
  p->restore_rest_pose();
}

void ChipClips::record(const char* verb, std::string_view name) {
  if (!keep_history) return;
  // Dropping the oldest first keeps the size at 32: the 33rd request pushes out the first.
  if (history_.size() >= HISTORY_SIZE) history_.erase(history_.begin());
  history_.push_back(verb + std::string(name));
}

std::vector<engine::GameObject*> find_marker_children(engine::GameObject& object, int32_t count) {
  std::vector<engine::GameObject*> out(static_cast<size_t>(count), nullptr);
  // A missing child leaves its slot null, so index i still means marker i. The count must not be
  // negative.
  for (int32_t i = 0; i < count; ++i) out[static_cast<size_t>(i)] = object.find_child("Marker" + std::to_string(i));
  return out;
}

}  // namespace Tovu
