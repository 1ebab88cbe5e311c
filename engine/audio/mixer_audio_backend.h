#pragma once
// The SDL2_mixer backend. open() fails quietly (one log line) when there is no
// sound device, and Audio then falls back to the null backend.

#include <unordered_map>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioBackend final : public AudioBackend {
 public:
  ~MixerAudioBackend() override;

  std::string_view name() const override { return "sdl_mixer"; }
  bool open(int channels) override;
  SoundId load_file(const std::filesystem::path& file) override;
  SoundId load_pcm(const SoundPcm& pcm) override;
  void unload(SoundId sound) override;
  void play(int channel, SoundId sound, bool loop) override;
  void stop(int channel) override;
  void set_volume(int channel, float volume) override;
  bool playing(int channel) const override;

 private:
  SoundId keep(Mix_Chunk* chunk);

  bool open_ = false;
  uint32_t next_id_ = 1;
  std::unordered_map<uint32_t, Mix_Chunk*> chunks_;
};

}  // namespace engine
