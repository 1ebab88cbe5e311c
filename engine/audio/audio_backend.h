#pragma once
// The audio backend interface: a fixed set of channels that each play one loaded
// sound (once or looping) at a volume. Audio drives it; SDL2_mixer and null
// backends implement it.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// A loaded sound of one backend; 0 is "none".
struct SoundId {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const SoundId&) const = default;
};

// 16-bit signed samples, mono, at SAMPLE_RATE: how generated sounds travel.
struct SoundPcm {
  static constexpr int SAMPLE_RATE = 22050;
  std::vector<int16_t> samples;
  double seconds() const { return static_cast<double>(samples.size()) / SAMPLE_RATE; }
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string_view name() const = 0;
  // Opens the device with this many channels; false when there is none.
  virtual bool open(int channels) = 0;
  virtual SoundId load_file(const std::filesystem::path& file) = 0;
  virtual SoundId load_pcm(const SoundPcm& pcm) = 0;
  virtual void unload(SoundId sound) = 0;

  // Starts the sound on the channel, replacing what played there.
  virtual void play(int channel, SoundId sound, bool loop) = 0;
  virtual void stop(int channel) = 0;
  // 0 silent to 1 full.
  virtual void set_volume(int channel, float volume) = 0;
  virtual bool playing(int channel) const = 0;
};

}  // namespace engine
