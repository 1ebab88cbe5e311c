/*
 * Plays sounds through SDL2_mixer, with each loaded chunk kept in a map under a numeric id.
 * Loading yields an id, and play looks that id up again, so an unknown or unloaded id does
 * nothing. Calls that reach the device check open_ first, so a backend whose open failed stays
 * silent.
 */
#include "engine/audio/mixer_audio_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// Least significant byte first, as WAVE requires: 22050 (0x5622) becomes 22 56 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A RIFF WAVE image of the samples, so SDL_mixer converts it to the device format.
std::vector<uint8_t> wave_file(const SoundPcm& pcm) {
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header, hence 36 rather than 44. A 2646-sample tone
  // has 5292 data bytes, so 5328 goes here.
  put32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, SoundPcm::SAMPLE_RATE);
  put32(out, SoundPcm::SAMPLE_RATE * 2);
  put16(out, 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, data_bytes);
  for (const int16_t s : pcm.samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
  // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
  if (open_) Mix_HaltChannel(-1);
  for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
  if (open_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool MixerAudioBackend::open(int channels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::warning(std::string("[audio] no sound device (") + SDL_GetError() + "); sound is off");
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::warning(std::string("[audio] no sound device (") + Mix_GetError() + "); sound is off");
    // Gives back the subsystem reference taken above, since the destructor does so only when open_
    // is set.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(channels);
  open_ = true;
  return true;
}

// Ids start at 1, so 0 stays "none"; a failed load passes through as that 0.
SoundId MixerAudioBackend::keep(Mix_Chunk* chunk) {
  if (!chunk) return {};
  const SoundId id{next_id_++};
  chunks_[id.value] = chunk;
  return id;
}

SoundId MixerAudioBackend::load_file(const std::filesystem::path& file) {
  if (!open_) return {};
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) Log::error("[audio] cannot load " + file.string() + ": " + Mix_GetError());
  return keep(chunk);
}

SoundId MixerAudioBackend::load_pcm(const SoundPcm& pcm) {
  if (!open_) return {};
  const std::vector<uint8_t> wave = wave_file(pcm);
  // The mixer decodes into a buffer of its own, so wave may go away on return; the 1 makes it
  // close the stream.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1);
  if (!chunk) Log::error(std::string("[audio] cannot load a generated sound: ") + Mix_GetError());
  return keep(chunk);
}

void MixerAudioBackend::unload(SoundId sound) {
  const auto it = chunks_.find(sound.value);
  if (it == chunks_.end()) return;
  // A chunk must not be freed while a channel plays it.
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
    // Mix_GetChunk also reports a chunk that has finished, so Mix_Playing is asked too.
    if (Mix_Playing(c) && Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
  }
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

void MixerAudioBackend::play(int channel, SoundId sound, bool loop) {
  const auto it = chunks_.find(sound.value);
  if (!open_ || it == chunks_.end()) return;
  // The mixer counts repeats: -1 is endless, 0 plays once.
  Mix_PlayChannel(channel, it->second, loop ? -1 : 0);
}

void MixerAudioBackend::stop(int channel) {
  if (open_) Mix_HaltChannel(channel);
}

void MixerAudioBackend::set_volume(int channel, float volume) {
  // Adding 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90.
  if (open_) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudioBackend::playing(int channel) const { return open_ && Mix_Playing(channel) != 0; }

}  // namespace engine
