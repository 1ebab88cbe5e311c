#pragma once
// VideoPlayer: plays the intro. This build has no video decoder, so the desktop
// form plays a shipped clip of title cards ("clip", on the clip player of its
// object) in place of a film. The calls are a video player's: prepare (ready one
// frame after the request), play, playing, stop. The time reference is free
// running: playback counts unscaled time, so a paused time scale does not hold it.

#include <string>

#include "engine/core/component.h"

namespace Tovu {

class VideoPlayer final : public engine::Component {
  ENGINE_COMPONENT(VideoPlayer)

  // The clip shown as the film.
  std::string clip = "Intro_Cards";
  // How long the film runs when the clip is missing.
  float fallback_length = 8.0f;
  bool free_running_time = false;

  void prepare();
  bool is_prepared() const { return prepared_; }
  void play();
  bool is_playing() const { return playing_; }
  void stop();
  // Seconds since play.
  double time() const { return elapsed_; }
  double length() const;

  void apply_settings(const nlohmann::ordered_json& settings) override;

 protected:
  void update() override;

 private:
  bool prepare_requested_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  int frames_since_request_ = 0;
  double elapsed_ = 0;
};

}  // namespace Tovu
