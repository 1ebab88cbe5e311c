#pragma once
// MainSound: music and sound effects. Two looping music sources (episode screens and
// puzzle screen) play for the whole run; switching and fading only change their
// volumes (value tweens) and restart the chosen track. Every subsystem plays its
// effects through main_sound_play_sfx, which keeps bursts down to three effects
// within the caller's window. The player's switches (settings is_sfx_on,
// is_music_on) silence the sources without stopping the music.
//
// Called by the start-up sequence (main_sound_init_once, after the audio layer
// exists), the settings popup and buttons (the *_setting_updated pair), the enter
// banner and episode screens (play_music), the level flow (fades) and everyone that
// plays an effect.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/sound_id.h"
#include "core/sounds_definition.h"
#include "core/value.h"
#include "engine/audio/audio_source.h"

namespace Tovu {

class Main;

class MainSound {
 public:
  // The engine's sources the main scene gives the sound family.
  struct MainSoundVarsSerializable {
    engine::AudioSource as_sfx;
    engine::AudioSource as_music_puzzle;
    engine::AudioSource as_music_meta;
    std::string clip_music_meta;
    std::string clip_music_puzzle;
  };

  // An effect that started playing, newest last in the record.
  struct StartedSfx {
    SoundID sound_id{};
    int32_t clip_index = 0;
  };

  struct MainSoundVarsNonSerializable {
    SoundsDefinition sounds_def;
    // Volumes the music sources should have while music is on.
    float target_music_puzzle_volume = 0;
    float target_music_meta_volume = 0;
    float target_sfx_volume = 1;
    // Unscaled start times of the recent effects, one list for all ids.
    std::vector<float> last_play_times;
    // The track chosen last; none before the first switch.
    std::optional<bool> music_is_puzzle;
    // The last RECORD_SIZE effects started, for the state dump and tests.
    std::deque<StartedSfx> started;
  };

  static constexpr size_t RECORD_SIZE = 100;
  static constexpr int MAX_SFX_IN_WINDOW = 3;
  static constexpr double MUSIC_SWITCH_SECONDS = 1.0;
  static constexpr double MUSIC_FADE_SECONDS = 0.3;
  // Ids of the fade tweens, one per source, so a setting change stops them.
  static constexpr const char* FADE_ID_SFX = "SOUND_SFX";
  static constexpr const char* FADE_ID_MUSIC_PUZZLE = "SOUND_MUSIC_PUZZLE";
  static constexpr const char* FADE_ID_MUSIC_META = "SOUND_MUSIC_META";

  MainSoundVarsSerializable msv_s;
  MainSoundVarsNonSerializable msv_ns;

  // Start-up: takes the engine's sources (silent handles without audio), loads the
  // "Sounds" table and starts both tracks looping at volume 0.
  void main_sound_init_once();
  // Plays one effect: clip_index -1 draws a clip from rnd, below -1 plays clip 0,
  // beyond the last plays the last. Dropped when three effects started within the
  // window (seconds, counted over all ids).
  void main_sound_play_sfx(SoundID sound_id, int32_t clip_index, float window);
  // Restarts that track and fades it in over 1 s; the other fades to 0.
  void main_sound_play_music(bool is_puzzle);
  void main_sound_music_fadein(bool is_puzzle);
  void main_sound_music_fadeout(bool is_puzzle, float volume);
  // Stop the running fades of the sources and set their volumes.
  void main_sound_sfx_setting_updated(bool is_on);
  void main_sound_music_setting_updated(bool is_on);

  // {"music": "meta" | "puzzle" | null, "sfx": [names of the effects started]}
  Value main_sound_state_json() const;

 private:
  Main& main();
  bool sound_is_sfx_on();
  bool sound_is_music_on();
  void sound_fade(const engine::AudioSource& source, const char* id, float to, double seconds);
};

}  // namespace Tovu
