#pragma once
// The headless audio backend: nothing is heard, but every channel keeps what it
// plays and at which volume, and a one-shot ends after its length in time passed
// to advance(), so the game and tests see the same state as with a device.

#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  bool open(int channels) override;
  SoundId load_file(const std::filesystem::path& file) override;
  SoundId load_pcm(const SoundPcm& pcm) override;
  void unload(SoundId sound) override { lengths_.erase(sound.value); }
  void play(int channel, SoundId sound, bool loop) override;
  void stop(int channel) override;
  void set_volume(int channel, float volume) override;
  bool playing(int channel) const override;

  // Moves time on for one-shots.
  void advance(double seconds);

  struct Channel {
    SoundId sound;
    bool loop = false;
    float volume = 1;
    double remaining = 0;
    bool active = false;
  };
  const Channel& channel(int index) const { return channels_.at(static_cast<size_t>(index)); }
  int plays() const { return plays_; }

 private:
  uint32_t next_id_ = 1;
  std::unordered_map<uint32_t, double> lengths_;
  std::vector<Channel> channels_;
  int plays_ = 0;
};

}  // namespace engine
