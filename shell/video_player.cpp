/*
 * Runs a small playback state machine over a clip: a prepare request becomes ready in a later
 * update, play starts the clip and the count, and update ends playback once the count reaches the
 * length. The end is decided by this count and not by the clip player, so playback also ends when
 * the clip is missing.
 */
#include "shell/video_player.h"

#include <nlohmann/json.hpp>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace Tovu {

void VideoPlayer::apply_settings(const nlohmann::ordered_json& settings) {
  if (settings.contains("clip") && settings["clip"].is_string()) clip = settings["clip"].get<std::string>();
  if (settings.contains("fallback_length") && settings["fallback_length"].is_number()) {
    fallback_length = settings["fallback_length"].get<float>();
  }
}

void VideoPlayer::prepare() {
  // Readiness is never cleared, so playback can be repeated without a new request.
  if (prepared_) return;
  prepare_requested_ = true;
  frames_since_request_ = 0;
}

double VideoPlayer::length() const {
  if (auto* player = game_object().get_component<engine::ClipPlayer>()) {
    if (engine::ClipState* state = player->state(clip)) return state->clip_ptr()->length();
  }
  return fallback_length;
}

void VideoPlayer::play() {
  // A call before readiness is dropped, not queued.
  if (!prepared_) return;
  playing_ = true;
  elapsed_ = 0;
  if (auto* player = game_object().get_component<engine::ClipPlayer>(); player && player->has(clip)) {
    player->play(clip);
  }
}

void VideoPlayer::stop() {
  playing_ = false;
  if (auto* player = game_object().get_component<engine::ClipPlayer>(); player && player->has(clip)) {
    player->stop(clip);
  }
}

void VideoPlayer::update() {
  if (prepare_requested_ && !prepared_ && ++frames_since_request_ >= 1) {
    prepared_ = true;
    prepare_requested_ = false;
    return;
  }
  if (!playing_) return;
  auto& time = engine::Engine::current().time();
  elapsed_ += free_running_time ? time.unscaled_delta_time() : time.delta_time();
  // Only the flag changes here; elapsed_ keeps its value, which may lie slightly past the length.
  if (elapsed_ >= length()) playing_ = false;
}

}  // namespace Tovu
