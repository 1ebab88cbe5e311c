/*
 * Plays music, one ambience loop, effects and numbered sources on fixed ranges of backend
 * channels. Each channel's volume is its own gain times a category volume times the master volume,
 * and apply_volumes pushes the products to the backend after a change. Music alternates between
 * two voices, so the old track fades out while the new one fades in. Those fades advance only in
 * update(), which needs calling with the frame time.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer_audio_backend.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"

namespace engine {

Audio* Audio::current_ = nullptr;

Audio::Audio(std::unique_ptr<AudioBackend> backend, const Files* files) : previous_(current_) {
  constexpr int CHANNELS = FIRST_SOURCE + SOURCES;
  // The sources occupy the last range, so its start plus its size is the channel count. A missing
  // backend or one that fails to open is replaced by the null one, so the other methods can use
  // backend_ without testing it.
  if (!backend || !backend->open(CHANNELS)) {
    backend = std::make_unique<NullAudioBackend>();
    backend->open(CHANNELS);
  }
  backend_ = std::move(backend);
  sounds_ = std::make_unique<SoundLibrary>(*backend_, files);
  Log::info("[audio] backend " + std::string(backend_->name()));
  current_ = this;
  apply_volumes();
}

std::unique_ptr<Audio> Audio::create(bool headless, const Files* files) {
  std::unique_ptr<AudioBackend> backend;
  if (headless) {
    backend = std::make_unique<NullAudioBackend>();
  } else {
    backend = std::make_unique<MixerAudioBackend>();
  }
  return std::make_unique<Audio>(std::move(backend), files);
}

Audio::~Audio() {
  // The library was built on a reference to the backend, so it has to go first.
  sounds_.reset();
  backend_.reset();
  // Brings back the instance that was current before this one. Nested instances should end newest
  // first, so that previous_ still points at a living one.
  if (current_ == this) current_ = previous_;
}

void Audio::fade_to(MusicVoice& voice, float target, double seconds) {
  voice.target = target;
  if (seconds <= 0) {
    voice.gain = target;
    voice.rate = 0;
  } else {
    // The rate carries no sign; update() takes the direction from the target. Going from 0.4 to 0
    // in 2 s gives 0.2 per second.
    voice.rate = std::abs(target - voice.gain) / seconds;
  }
}

void Audio::play_music(std::string_view name, double fade) {
  // Asking for the track already chosen neither restarts it nor applies the new fade.
  if (music_name_ && *music_name_ == name) return;
  MusicVoice& old = voices_[front_];
  if (old.active) fade_to(old, 0, fade);
  // With two voices this flips 0 and 1. A change made during a crossfade therefore takes over the
  // voice that is still fading out, and its gain restarts from 0.
  front_ = 1 - front_;
  MusicVoice& next = voices_[front_];
  next.gain = 0;
  next.active = true;
  fade_to(next, 1, fade);
  backend_->play(next.channel, sounds_->get(name, SoundKind::Music), true);
  music_name_ = std::string(name);
  // No time passes, but this sends the new gains out at once and, when the fade was 0, stops the
  // old voice now instead of in the next frame.
  update(0);
}

void Audio::stop_music(double fade) {
  MusicVoice& voice = voices_[front_];
  if (voice.active) fade_to(voice, 0, fade);
  // With the name cleared, the same track can be started again even while it is still fading out.
  music_name_.reset();
  update(0);
}

void Audio::play_loop(std::string_view name) {
  if (loop_name_ && *loop_name_ == name) return;
  backend_->play(LOOP, sounds_->get(name, SoundKind::Loop), true);
  loop_name_ = std::string(name);
  apply_volumes();
}

void Audio::stop_loop() {
  backend_->stop(LOOP);
  loop_name_.reset();
}

void Audio::play_effect(std::string_view name, float volume) {
  int slot = next_free_effect();
  effect_gain_[slot] = std::clamp(volume, 0.0f, 1.0f);
  // -1 marks an effect that belongs to no source, so apply_volumes uses a source factor of 1. The
  // slot may still hold the index left by an earlier one-shot.
  effect_source_[slot] = -1;
  // Set before playing, so the sound does not begin at the volume left by the slot's previous
  // user.
  backend_->set_volume(FIRST_EFFECT + slot, effect_gain_[slot] * effects_volume_ * master_);
  backend_->play(FIRST_EFFECT + slot, sounds_->get(name, SoundKind::Effect), false);
}

// Searches round-robin from next_effect_ for an idle channel. If there were 4 channels,
// next_effect_ were 2 and only channel 2 were busy, it would return 3 and wrap next_effect_ to 0;
// with all of them busy it would take 2 over, cutting off its sound.
int Audio::next_free_effect() {
  int slot = -1;
  for (int i = 0; i < EFFECT_CHANNELS && slot < 0; ++i) {
    const int candidate = (next_effect_ + i) % EFFECT_CHANNELS;
    if (!backend_->playing(FIRST_EFFECT + candidate)) slot = candidate;
  }
  if (slot < 0) slot = next_effect_;
  next_effect_ = (slot + 1) % EFFECT_CHANNELS;
  return slot;
}

Audio::Source* Audio::source_at(int source) {
  if (source < 0 || source >= SOURCES) {
    Log::error("[audio] no source " + std::to_string(source));
    return nullptr;
  }
  return &sources_[source];
}

void Audio::source_play_loop(int source, std::string_view clip, SoundKind kind) {
  Source* s = source_at(source);
  if (!s) return;
  s->kind = kind;
  s->clip = std::string(clip);
  backend_->play(FIRST_SOURCE + source, sounds_->get(clip, kind), true);
  // The kind selects the category volume, so a source that changes kind needs its volume computed
  // anew.
  apply_volumes();
}

void Audio::source_stop(int source) {
  Source* s = source_at(source);
  if (!s) return;
  backend_->stop(FIRST_SOURCE + source);
  s->clip.reset();
}

void Audio::source_play_one_shot(int source, std::string_view clip) {
  if (!source_at(source)) return;
  const int slot = next_free_effect();
  effect_gain_[slot] = 1;
  // The one-shot uses an effect channel, so the source's own loop plays on. Keeping the index lets
  // later changes of the source's volume reach the sound while it rings.
  effect_source_[slot] = source;
  apply_volumes();
  backend_->play(FIRST_EFFECT + slot, sounds_->get(clip, SoundKind::Effect), false);
}

void Audio::set_source_volume(int source, float volume) {
  Source* s = source_at(source);
  if (!s) return;
  s->volume = std::clamp(volume, 0.0f, 1.0f);
  apply_volumes();
}

float Audio::source_volume(int source) const {
  return source >= 0 && source < SOURCES ? sources_[source].volume : 0.0f;
}

const std::optional<std::string>& Audio::source_clip(int source) const {
  // A static empty value gives the returned reference something lasting to refer to when the index
  // is out of range.
  static const std::optional<std::string> none;
  return source >= 0 && source < SOURCES ? sources_[source].clip : none;
}

void Audio::set_master_volume(float v) {
  master_ = std::clamp(v, 0.0f, 1.0f);
  apply_volumes();
}

void Audio::set_music_volume(float v) {
  music_volume_ = std::clamp(v, 0.0f, 1.0f);
  apply_volumes();
}

void Audio::set_effects_volume(float v) {
  effects_volume_ = std::clamp(v, 0.0f, 1.0f);
  apply_volumes();
}

void Audio::update(double dt) {
  for (MusicVoice& voice : voices_) {
    if (!voice.active) continue;
    const float step = static_cast<float>(voice.rate * std::max(0.0, dt));
    // The step is cut off at the target: a gain of 0.95 with a step of 0.1 stops at 1, not 1.05.
    voice.gain = voice.gain < voice.target ? std::min(voice.target, voice.gain + step)
                                           : std::max(voice.target, voice.gain - step);
    // Both tests are needed: a voice just started also has gain 0, but its target of 1 keeps it
    // alive.
    if (voice.gain <= 0 && voice.target <= 0) {
      voice.active = false;
      backend_->stop(voice.channel);
    }
  }
  apply_volumes();
}

void Audio::apply_volumes() {
  for (const MusicVoice& voice : voices_) backend_->set_volume(voice.channel, voice.gain * music_volume_ * master_);
  // The loop source is ambience and follows the effects volume.
  backend_->set_volume(LOOP, effects_volume_ * master_);
  for (int i = 0; i < EFFECT_CHANNELS; ++i) {
    // A one-shot from a source at 0.5, with effects at 0.8 and master at 0.5, comes out at 1 * 0.5
    // * 0.8 * 0.5 = 0.2.
    const float source = effect_source_[i] >= 0 ? sources_[effect_source_[i]].volume : 1.0f;
    backend_->set_volume(FIRST_EFFECT + i, effect_gain_[i] * source * effects_volume_ * master_);
  }
  for (int i = 0; i < SOURCES; ++i) {
    const float category = sources_[i].kind == SoundKind::Music ? music_volume_ : effects_volume_;
    backend_->set_volume(FIRST_SOURCE + i, sources_[i].volume * category * master_);
  }
}

}  // namespace engine
