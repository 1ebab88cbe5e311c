#pragma once
// AudioSource: a handle to one source of the current Audio, the shape a scene's
// audio source has (a clip played looping from its start, a volume, one-shots on
// top). A default handle, or one whose Audio is gone, does nothing and reads as
// silent, so game code runs the same without sound.

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"

namespace engine {

class AudioSource {
 public:
  AudioSource() = default;
  AudioSource(Audio* audio, int index, SoundKind kind) : audio_(audio), index_(index), kind_(kind) {}

  explicit operator bool() const { return live() != nullptr; }
  int index() const { return index_; }

  void play_loop(std::string_view clip) const {
    if (Audio* a = live()) a->source_play_loop(index_, clip, kind_);
  }
  void play_one_shot(std::string_view clip) const {
    if (Audio* a = live()) a->source_play_one_shot(index_, clip);
  }
  void stop() const {
    if (Audio* a = live()) a->source_stop(index_);
  }
  void set_volume(float volume) const {
    if (Audio* a = live()) a->set_source_volume(index_, volume);
  }
  float volume() const {
    const Audio* a = live();
    return a ? a->source_volume(index_) : 0.0f;
  }
  std::optional<std::string> clip() const {
    const Audio* a = live();
    return a ? a->source_clip(index_) : std::nullopt;
  }

 private:
  // Only the Audio the handle was made for, while it is the current one.
  Audio* live() const { return audio_ && Audio::current() == audio_ ? audio_ : nullptr; }

  Audio* audio_ = nullptr;
  int index_ = -1;
  SoundKind kind_ = SoundKind::Music;
};

}  // namespace engine
