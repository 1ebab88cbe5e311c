/*
 * Keeps play-state bookkeeping for named clips without moving time forward itself. Apart from
 * add_clip, calls look up a State by clip name, and an unknown name changes nothing and gives
 * false, null or 0 where there is a result. Starting a clip with play stops the others on its
 * layer, while clips on other layers go on.
 */
#include "puzzle/elements/chip_anim.h"

namespace Tovu {

void ChipAnim::add_clip(engine::ClipPtr clip) {
  if (!clip) return;
  // A clip of the same name replaces the old one in place, keeping its layer and play state. A new
  // name grows the vector, which can invalidate State pointers handed out earlier.
  if (State* existing = state(clip->name())) {
    existing->clip = std::move(clip);
    return;
  }
  states_.push_back(State{std::move(clip)});
}

ChipAnim::State* ChipAnim::state(std::string_view name) {
  for (auto& s : states_) {
    if (s.clip->name() == name) return &s;
  }
  return nullptr;
}

const ChipAnim::State* ChipAnim::find(std::string_view name) const {
  for (const auto& s : states_) {
    if (s.clip->name() == name) return &s;
  }
  return nullptr;
}

float ChipAnim::length(std::string_view name) const {
  const State* s = find(name);
  return s ? s->clip->length() : 0.0f;
}

bool ChipAnim::play(std::string_view name) {
  State* s = state(name);
  if (!s) return false;
  for (auto& other : states_) {
    // Others on the layer lose playing but keep enabled and weight.
    if (&other != s && other.layer == s->layer) other.playing = false;
  }
  s->playing = true;
  s->enabled = true;
  s->weight = 1;
  record("play ", name);
  return true;
}

bool ChipAnim::play_queued(std::string_view name) {
  State* s = state(name);
  if (!s) return false;
  bool layer_busy = false;
  for (const auto& other : states_)
    layer_busy = layer_busy || (&other != s && other.layer == s->layer && other.playing);
  // Behind a playing clip of its layer it waits; nothing here advances time, so it
  // simply counts as next.
  s->playing = !layer_busy;
  s->enabled = true;
  s->weight = 1;
  record("queue ", name);
  return true;
}

void ChipAnim::stop() {
  for (auto& s : states_) {
    s.playing = false;
    s.enabled = false;
    s.normalized_time = 0;
  }
}

void ChipAnim::stop(std::string_view name) {
  if (State* s = state(name)) {
    s->playing = false;
    s->enabled = false;
    s->normalized_time = 0;
  }
}

bool ChipAnim::is_playing(std::string_view name) const {
  const State* s = find(name);
  // Nothing here clears playing when a clip's length has passed, so it stays true until a stop or
  // until another clip takes over the layer.
  return s && s->playing;
}

void ChipAnim::set_layer(std::string_view name, int32_t layer) {
  if (State* s = state(name)) s->layer = layer;
}

void ChipAnim::sample(std::string_view name, float normalized_time) {
  if (State* s = state(name)) {
    s->normalized_time = normalized_time;
    record("sample ", name);
  }
}

void ChipAnim::record(const char* verb, std::string_view name) {
  if (!keep_history) return;
  // With 32 entries kept, the 33rd drops the first.
  if (history_.size() >= HISTORY_SIZE) history_.erase(history_.begin());
  history_.push_back(verb + std::string(name));
}

}  // namespace Tovu
