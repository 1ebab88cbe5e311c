#pragma once
// The game's audio: one music source with cross-fade, one loop source, one-shot
// effects on a small pool of channels, and master, music and effect volumes. Games
// that fade with tweens of their own drive sources instead (see AudioSource): each
// has a channel for its looping clip, a volume of its own, and one-shots on the
// effect pool that follow that volume.
// Sounds are named and come from the SoundLibrary. The runner creates it with the
// SDL2_mixer backend (the null one headless or without a device) and calls
// update() once per frame with unscaled seconds; game code reaches it through
// Audio::current().

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_library.h"

namespace engine {

class Files;

class Audio {
 public:
  static constexpr int MUSIC_A = 0;
  static constexpr int MUSIC_B = 1;
  static constexpr int LOOP = 2;
  static constexpr int FIRST_EFFECT = 3;
  static constexpr int EFFECT_CHANNELS = 8;
  static constexpr int FIRST_SOURCE = FIRST_EFFECT + EFFECT_CHANNELS;
  static constexpr int SOURCES = 3;

  // Opens the backend; one that has no device is replaced by the null backend.
  Audio(std::unique_ptr<AudioBackend> backend, const Files* files);
  // The SDL2_mixer backend, or null when headless or without a device.
  static std::unique_ptr<Audio> create(bool headless, const Files* files);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  static Audio* current() { return current_; }

  // Cross-fades from the current music over fade seconds (0: cut); the same name
  // again keeps playing.
  void play_music(std::string_view name, double fade = 1.0);
  void stop_music(double fade = 1.0);
  const std::optional<std::string>& music() const { return music_name_; }

  void play_loop(std::string_view name);
  void stop_loop();
  const std::optional<std::string>& loop() const { return loop_name_; }

  // A one-shot on the next free effect channel (the oldest when all are busy).
  void play_effect(std::string_view name, float volume = 1);

  // ---- sources (index 0 .. SOURCES-1) ----
  // Plays the clip looping from its start, replacing what played on the source. A
  // Music source follows the music volume, an Effect source the effects volume.
  void source_play_loop(int source, std::string_view clip, SoundKind kind = SoundKind::Music);
  void source_stop(int source);
  // Once, on top of whatever plays on the source, at the source's volume.
  void source_play_one_shot(int source, std::string_view clip);
  // 0 silent to 1 full; applies at once to the clip and the source's one-shots.
  void set_source_volume(int source, float volume);
  float source_volume(int source) const;
  // The looping clip of the source, none when stopped.
  const std::optional<std::string>& source_clip(int source) const;

  void set_master_volume(float v);
  void set_music_volume(float v);
  void set_effects_volume(float v);
  float master_volume() const { return master_; }
  float music_volume() const { return music_volume_; }
  float effects_volume() const { return effects_volume_; }

  // Advances fades by unscaled seconds.
  void update(double dt);

  AudioBackend& backend() { return *backend_; }
  SoundLibrary& sounds() { return *sounds_; }

 private:
  struct MusicVoice {
    int channel;
    float gain = 0;
    float target = 0;
    double rate = 0;  // gain change per second
    bool active = false;
  };
  struct Source {
    float volume = 1;
    SoundKind kind = SoundKind::Music;
    std::optional<std::string> clip;
  };
  void apply_volumes();
  int next_free_effect();
  Source* source_at(int source);
  void fade_to(MusicVoice& voice, float target, double seconds);

  static Audio* current_;
  Audio* previous_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  std::unique_ptr<SoundLibrary> sounds_;
  MusicVoice voices_[2] = {{MUSIC_A}, {MUSIC_B}};
  int front_ = 0;  // the voice of the current music
  std::optional<std::string> music_name_;
  std::optional<std::string> loop_name_;
  int next_effect_ = 0;
  float master_ = 1, music_volume_ = 1, effects_volume_ = 1;
  float effect_gain_[EFFECT_CHANNELS] = {};
  // The source of each effect channel's one-shot, -1 for play_effect.
  int effect_source_[EFFECT_CHANNELS] = {-1, -1, -1, -1, -1, -1, -1, -1};
  Source sources_[SOURCES];
};

}  // namespace engine
