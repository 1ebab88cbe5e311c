/*
 * Keeps two music tracks looping side by side and moves between them by volume, while effects
 * share one source with a limit on bursts. Each switch or fade first records the volume its track
 * should have, even with music off, so turning the setting on can jump straight to the right
 * level. The setting handlers stop fades by id before they set volumes, because a running tween
 * would overwrite them. main_sound_init_once has to come first: it creates the sources and loads
 * the clips.
 */
#include "shell/main_sound.h"

#include <algorithm>

#include "core/enum_names.h"
#include "engine/anim/animation.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {

// One number per source, kept distinct so that each track and the effects have a volume of their
// own.
constexpr int SOURCE_MUSIC_META = 0;
constexpr int SOURCE_MUSIC_PUZZLE = 1;
constexpr int SOURCE_SFX = 2;

}  // namespace

Main& MainSound::main() { return static_cast<Main&>(*this); }

// Read at each call: the settings popup flips them without telling this family
// anything but the setting operations.
bool MainSound::sound_is_sfx_on() {
  // Without loaded save data the setting counts as on.
  const auto& data = main().ds.data;
  return !data || data->settings.is_sfx_on;
}

bool MainSound::sound_is_music_on() {
  const auto& data = main().ds.data;
  return !data || data->settings.is_music_on;
}

void MainSound::main_sound_init_once() {
  engine::Audio* audio = engine::Audio::current();
  if (!audio) engine::Log::info("[sound] no audio layer: sounds stay silent");
  msv_s.as_music_meta = engine::AudioSource(audio, SOURCE_MUSIC_META, engine::SoundKind::Music);
  msv_s.as_music_puzzle = engine::AudioSource(audio, SOURCE_MUSIC_PUZZLE, engine::SoundKind::Music);
  msv_s.as_sfx = engine::AudioSource(audio, SOURCE_SFX, engine::SoundKind::Effect);

  // A repeated start-up begins with an empty list, so effects from before it do not count against
  // the burst limit.
  msv_ns.last_play_times.clear();
  msv_ns.started.clear();
  msv_ns.music_is_puzzle.reset();
  if (auto* engine = engine::Engine::current_or_null()) {
    // If the table does not load, the definition stays as it was; an effect it does not list then
    // plays nothing.
    if (auto def = SoundsDefinition::load(engine->files())) msv_ns.sounds_def = std::move(*def);
  }
  msv_s.clip_music_meta = msv_ns.sounds_def.clip_music_meta;
  msv_s.clip_music_puzzle = msv_ns.sounds_def.clip_music_puzzle;

  // Both tracks play silently from the start; switching only changes volumes.
  msv_ns.target_music_meta_volume = 0;
  // Set before the loop starts, so the track is not heard for a moment at another volume.
  msv_s.as_music_meta.set_volume(0);
  msv_s.as_music_meta.play_loop(msv_s.clip_music_meta);
  msv_ns.target_music_puzzle_volume = 0;
  msv_s.as_music_puzzle.set_volume(0);
  msv_s.as_music_puzzle.play_loop(msv_s.clip_music_puzzle);
  msv_ns.target_sfx_volume = 1;
  msv_s.as_sfx.set_volume(sound_is_sfx_on() ? msv_ns.target_sfx_volume : 0);
}

// The source handle is copied into both tween lambdas because the fade goes on after this call.
// Without an engine there is nothing to drive a tween, so the volume jumps to its end value.
void MainSound::sound_fade(const engine::AudioSource& source, const char* id, float to, double seconds) {
  if (!engine::Engine::current_or_null()) {
    source.set_volume(to);
    return;
  }
  // Unscaled: music keeps fading while the game's time stands still.
  engine::tweens::to([source] { return source.volume(); }, [source](float v) { source.set_volume(v); }, to, seconds)
      ->set_unscaled()
      .set_id(id);
}

void MainSound::main_sound_play_sfx(SoundID sound_id, int32_t clip_index, float window) {
  if (!sound_is_sfx_on()) return;
  const engine::Engine* engine = engine::Engine::current_or_null();
  const auto now = static_cast<float>(engine ? engine->time().unscaled_time() : 0.0);
  auto& times = msv_ns.last_play_times;
  // The shared list is trimmed with this caller's window. With 0.01, a start 0.5 s ago is removed,
  // and a following call with a window of 1 no longer counts it.
  std::erase_if(times, [&](float t) { return now - t > window; });
  // A dropped effect is not added to the list, so a steady stream of requests does not prolong the
  // block.
  if (times.size() >= MAX_SFX_IN_WINDOW) return;
  // Counted before the clip is looked up: an id without clips still takes a place.
  times.push_back(now);

  const SoundsDefinition::Sound* sound = msv_ns.sounds_def.find(sound_id);
  if (!sound || sound->clips.empty()) return;
  const auto count = static_cast<int32_t>(sound->clips.size());
  int32_t index = clip_index;
  if (index == -1) {
    // A sound with a single clip takes no number from rnd, so the generator advances here just
    // when there is a choice.
    index = count == 1 ? 0 : main().rnd.next(count);
  } else {
    index = std::clamp(index, 0, count - 1);
  }
  msv_s.as_sfx.play_one_shot(sound->clips[static_cast<size_t>(index)]);
  // Recorded after the limit and the clip lookup, whether or not an audio layer exists, so the
  // state dump also works in silent runs.
  msv_ns.started.push_back({sound_id, index});
  if (msv_ns.started.size() > RECORD_SIZE) msv_ns.started.pop_front();
}

// With music off, the chosen track restarts and its target becomes 1, but its volume is left alone
// until the setting is turned on. The other track fades to 0 in either case.
void MainSound::main_sound_play_music(bool is_puzzle) {
  const engine::AudioSource& chosen = is_puzzle ? msv_s.as_music_puzzle : msv_s.as_music_meta;
  const engine::AudioSource& other = is_puzzle ? msv_s.as_music_meta : msv_s.as_music_puzzle;
  const char* chosen_id = is_puzzle ? FADE_ID_MUSIC_PUZZLE : FADE_ID_MUSIC_META;
  const char* other_id = is_puzzle ? FADE_ID_MUSIC_META : FADE_ID_MUSIC_PUZZLE;
  msv_ns.music_is_puzzle = is_puzzle;

  chosen.play_loop(is_puzzle ? msv_s.clip_music_puzzle : msv_s.clip_music_meta);
  (is_puzzle ? msv_ns.target_music_puzzle_volume : msv_ns.target_music_meta_volume) = 1;
  if (sound_is_music_on()) {
    chosen.set_volume(0);
    sound_fade(chosen, chosen_id, 1, MUSIC_SWITCH_SECONDS);
  }
  (is_puzzle ? msv_ns.target_music_meta_volume : msv_ns.target_music_puzzle_volume) = 0;
  sound_fade(other, other_id, 0, MUSIC_SWITCH_SECONDS);
}

void MainSound::main_sound_music_fadein(bool is_puzzle) {
  (is_puzzle ? msv_ns.target_music_puzzle_volume : msv_ns.target_music_meta_volume) = 1;
  // The target is already recorded at this point, so a fade skipped while music is off still takes
  // effect when it is turned on.
  if (!sound_is_music_on()) return;
  sound_fade(is_puzzle ? msv_s.as_music_puzzle : msv_s.as_music_meta,
             is_puzzle ? FADE_ID_MUSIC_PUZZLE : FADE_ID_MUSIC_META, 1, MUSIC_FADE_SECONDS);
}

// The volume is a level to settle at, not necessarily silence: 0.3 leaves the track playing
// quietly, and the setting handler returns to 0.3 later.
void MainSound::main_sound_music_fadeout(bool is_puzzle, float volume) {
  (is_puzzle ? msv_ns.target_music_puzzle_volume : msv_ns.target_music_meta_volume) = volume;
  if (!sound_is_music_on()) return;
  sound_fade(is_puzzle ? msv_s.as_music_puzzle : msv_s.as_music_meta,
             is_puzzle ? FADE_ID_MUSIC_PUZZLE : FADE_ID_MUSIC_META, volume, MUSIC_FADE_SECONDS);
}

namespace {

// Does nothing without an engine or its animation part, where no fade can be running.
void kill_fades(const char* id) {
  if (auto* engine = engine::Engine::current_or_null(); engine && engine::Animation::find(*engine)) {
    engine::tweens::kill(id);
  }
}

}  // namespace

void MainSound::main_sound_sfx_setting_updated(bool is_on) {
  kill_fades(FADE_ID_SFX);
  msv_s.as_sfx.set_volume(is_on ? msv_ns.target_sfx_volume : 0);
}

void MainSound::main_sound_music_setting_updated(bool is_on) {
  kill_fades(FADE_ID_MUSIC_PUZZLE);
  kill_fades(FADE_ID_MUSIC_META);
  // Jumps to the recorded targets without a fade. After a switch to the puzzle track while music
  // was off, these are 1 and 0, so turning it on brings up the puzzle track alone.
  msv_s.as_music_puzzle.set_volume(is_on ? msv_ns.target_music_puzzle_volume : 0);
  msv_s.as_music_meta.set_volume(is_on ? msv_ns.target_music_meta_volume : 0);
}

Value MainSound::main_sound_state_json() const {
  Value sfx = Value::array();
  for (const StartedSfx& s : msv_ns.started) sfx.push_back(std::string(enum_name(s.sound_id)));
  Value music = nullptr;
  if (msv_ns.music_is_puzzle) music = *msv_ns.music_is_puzzle ? "puzzle" : "meta";
  return Value{{"music", music}, {"sfx", sfx}};
}

}  // namespace Tovu
