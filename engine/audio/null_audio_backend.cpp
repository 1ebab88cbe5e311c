/*
 * Simulates channels without a device by storing what each one plays and counting one-shots down.
 * Loading records only a length, play copies it to the channel, and advance() uses it up.
 */
#include "engine/audio/null_audio_backend.h"

namespace engine {

bool NullAudioBackend::open(int channels) {
  // Reopening resets every channel; a negative count gives none.
  channels_.assign(static_cast<size_t>(std::max(0, channels)), Channel{});
  return true;
}

// A file's length is unknown without decoding it; a short one-shot is assumed.
SoundId NullAudioBackend::load_file(const std::filesystem::path&) {
  const SoundId id{next_id_++};
  lengths_[id.value] = 0.25;
  return id;
}

SoundId NullAudioBackend::load_pcm(const SoundPcm& pcm) {
  const SoundId id{next_id_++};
  lengths_[id.value] = pcm.seconds();
  return id;
}

void NullAudioBackend::play(int channel, SoundId sound, bool loop) {
  // Ignored calls do not count in plays_.
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size() || !lengths_.contains(sound.value)) return;
  Channel& c = channels_[static_cast<size_t>(channel)];
  c.sound = sound;
  c.loop = loop;
  // The channel's volume is left alone, so one set before play still holds.
  c.remaining = lengths_[sound.value];
  c.active = true;
  ++plays_;
}

void NullAudioBackend::stop(int channel) {
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) return;
  channels_[static_cast<size_t>(channel)].active = false;
}

void NullAudioBackend::set_volume(int channel, float volume) {
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) return;
  channels_[static_cast<size_t>(channel)].volume = volume;
}

bool NullAudioBackend::playing(int channel) const {
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) return false;
  return channels_[static_cast<size_t>(channel)].active;
}

void NullAudioBackend::advance(double seconds) {
  for (Channel& c : channels_) {
    // Loops end only through stop() or a replacing play().
    if (!c.active || c.loop) continue;
    // A 0.12 s tone advanced by 0.1 s twice ends on the second call.
    c.remaining -= seconds;
    if (c.remaining <= 0) c.active = false;
  }
}

}  // namespace engine
