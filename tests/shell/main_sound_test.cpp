/*
 * Drives Main's sound functions against a null audio backend and checks what was started and how
 * loud each source is. An effect passes the setting and the limit of three starts per window
 * before its clip is chosen and recorded in msv_ns.started. Music plays on two sources whose
 * volumes fade against each other as frames are stepped. The setting calls bypass the fades and
 * write volumes at once.
 */
#include "shell/main_sound.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/data.h"
#include "engine/anim/animation.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/engine.h"
#include "game/main.h"

namespace Tovu {
namespace {

// Main with the shipped sound table on the null audio backend, a save's settings,
// and frames of 1/60 s.
struct SoundWorld {
  // The raw backend pointer is taken before the move, which leaves owned null; it stays valid as
  // long as audio lives. main_sound_init_once runs last, when files, audio and save data are in
  // place.
  SoundWorld() : main(1, 2) {
    engine.files().set_resources_dir(std::string(QB_SOURCE_DIR) + "/data");
    auto owned = std::make_unique<engine::NullAudioBackend>();
    backend = owned.get();
    audio = std::make_unique<engine::Audio>(std::move(owned), &engine.files());
    main.ds.data = std::make_shared<Data>();
    main.main_sound_init_once();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step_frame(1.0 / 60);
  }
  // Passes the whole time in one step. That suits the start windows; the fade tests use frames()
  // to see values in between.
  void seconds(double s) { engine.step_frame(s); }
  size_t started() const { return main.msv_ns.started.size(); }
  float meta() const { return main.msv_s.as_music_meta.volume(); }
  float puzzle() const { return main.msv_s.as_music_puzzle.volume(); }
  data_record::SettingsData& settings() { return main.ds.data->settings; }

  // Members are destroyed in reverse order, so main goes first, then audio, and the engine last.
  engine::Engine engine;
  engine::NullAudioBackend* backend = nullptr;
  std::unique_ptr<engine::Audio> audio;
  Main main;
};

TEST(Sound, StartUpPlaysBothTracksSilently) {
  SoundWorld w;
  EXPECT_EQ(w.main.msv_s.as_music_meta.clip(), w.main.msv_ns.sounds_def.clip_music_meta);
  EXPECT_EQ(w.main.msv_s.as_music_puzzle.clip(), w.main.msv_ns.sounds_def.clip_music_puzzle);
  EXPECT_FLOAT_EQ(w.meta(), 0);
  EXPECT_FLOAT_EQ(w.puzzle(), 0);
  EXPECT_FLOAT_EQ(w.main.msv_s.as_sfx.volume(), 1);
  // Both tracks run from the start, yet the state reports no music until main_sound_play_music
  // picks one.
  EXPECT_EQ(w.main.main_sound_state_json().dump(), R"({"music":null,"sfx":[]})");
}

TEST(Sound, AtMostThreeEffectsStartWithinTheCallersWindow) {
  SoundWorld w;
  w.seconds(1);
  for (int i = 0; i < 4; ++i) w.main.main_sound_play_sfx(SoundID::Puzzle_Tap, -1, 0.01f);
  // The fourth call finds three starts within its 0.01 s and is dropped, not delayed.
  EXPECT_EQ(w.started(), 3u);
  // After 0.02 s the three earlier starts lie outside the 0.01 s window, so the next call plays.
  w.seconds(0.02);
  w.main.main_sound_play_sfx(SoundID::Puzzle_Tap, -1, 0.01f);
  EXPECT_EQ(w.started(), 4u);

  // Three in the last 0.1 s block a caller whose window is 0.2 s.
  SoundWorld v;
  v.seconds(1);
  for (int i = 0; i < 3; ++i) v.main.main_sound_play_sfx(SoundID::Ui_Button_Tap, -1, 0.01f);
  v.seconds(0.05);
  EXPECT_EQ(v.started(), 3u);
  // The three starts are 0.05 s old: inside a window of 0.2 s, outside one of 0.01 s. They also
  // count against a different sound id, as the limit is shared by all effects.
  v.main.main_sound_play_sfx(SoundID::Puzzle_Powerup_Activation_Bomb, -1, 0.2f);
  EXPECT_EQ(v.started(), 3u);
  v.main.main_sound_play_sfx(SoundID::Puzzle_Powerup_Activation_Bomb, -1, 0.01f);
  EXPECT_EQ(v.started(), 4u);
}

TEST(Sound, AnIdWithoutClipsStillTakesAPlaceInTheWindow) {
  SoundWorld w;
  auto& sounds = w.main.msv_ns.sounds_def.sounds;
  // The shipped entry is removed first, so a lookup can find only the new one with its empty clip
  // list.
  std::erase_if(sounds, [](const auto& s) { return s.sound_id == SoundID::Puzzle_Shuffle; });
  sounds.push_back({"Puzzle_Shuffle", SoundID::Puzzle_Shuffle, {}});
  w.seconds(1);
  w.main.main_sound_play_sfx(SoundID::Puzzle_Shuffle, -1, 0.01f);
  w.main.main_sound_play_sfx(SoundID::Puzzle_Shuffle, -1, 0.01f);
  EXPECT_EQ(w.started(), 0u);
  w.main.main_sound_play_sfx(SoundID::Puzzle_Tap, -1, 0.01f);
  w.main.main_sound_play_sfx(SoundID::Puzzle_Tap, -1, 0.01f);
  // The two calls without clips used two of the three places, leaving room for one of the two
  // taps. Hence three play times but one started effect.
  EXPECT_EQ(w.started(), 1u);
  EXPECT_EQ(w.main.msv_ns.last_play_times.size(), 3u);
}

TEST(Sound, ClipIndexIsDrawnFromRndOrClamped) {
  struct Case {
    int32_t requested;
    int32_t played;  // -2: whatever rnd draws
  };
  // Puzzle_Remaining_Moves_To_Powerups ships three clips.
  const Case cases[] = {{0, 0}, {2, 2}, {7, 2}, {-5, 0}, {-1, -2}};
  for (const Case& c : cases) {
    SoundWorld w;
    // Copied before the play, so copy.next(3) gives the same number that the play is about to
    // draw.
    Random copy = w.main.rnd;
    const int64_t draws = w.main.rnd.draws();
    const int64_t puzzle_draws = w.main.rnd_puzzle.draws();
    w.main.main_sound_play_sfx(SoundID::Puzzle_Remaining_Moves_To_Powerups, c.requested, 0.01f);
    ASSERT_EQ(w.started(), 1u) << c.requested;
    const int32_t expected = c.played == -2 ? copy.next(3) : c.played;
    EXPECT_EQ(w.main.msv_ns.started.back().clip_index, expected) << c.requested;
    // Only -1 asks for a random clip; -5 is clamped to 0 and 7 to the last index, 2, both without
    // a draw. rnd_puzzle must stay untouched, so sounds cannot shift the puzzle's random sequence.
    EXPECT_EQ(w.main.rnd.draws(), draws + (c.requested == -1 ? 1 : 0)) << c.requested;
    EXPECT_EQ(w.main.rnd_puzzle.draws(), puzzle_draws);
  }
  // A single clip is played without a draw.
  SoundWorld w;
  const int64_t draws = w.main.rnd.draws();
  w.main.main_sound_play_sfx(SoundID::Puzzle_Shuffle, -1, 0.01f);
  EXPECT_EQ(w.main.rnd.draws(), draws);
  EXPECT_EQ(w.main.main_sound_state_json()["sfx"], Value::array({"Puzzle_Shuffle"}));
}

TEST(Sound, EffectsOffPlayNothingAndTheRecordKeepsTheLastHundred) {
  SoundWorld w;
  w.settings().is_sfx_on = false;
  w.main.main_sound_play_sfx(SoundID::Puzzle_Tap, -1, 0.01f);
  EXPECT_EQ(w.started(), 0u);
  // With effects off the call leaves before it notes a time, unlike an id without clips, which
  // does take a place.
  EXPECT_TRUE(w.main.msv_ns.last_play_times.empty());
  w.settings().is_sfx_on = true;
  // Starts 0.05 s apart never fill the 0.01 s window, so all 120 play. The last one has another
  // id, which shows that the record drops its oldest entries and not the new ones.
  for (int i = 0; i < 120; ++i) {
    w.main.main_sound_play_sfx(i < 119 ? SoundID::Puzzle_Tap : SoundID::Puzzle_Blast, -1, 0.01f);
    w.seconds(0.05);
  }
  EXPECT_EQ(w.started(), MainSound::RECORD_SIZE);
  EXPECT_EQ(w.main.main_sound_state_json()["sfx"].back(), "Puzzle_Blast");
}

TEST(Sound, SwitchingMusicCrossFadesOverOneSecond) {
  SoundWorld w;
  w.main.main_sound_play_music(false);
  EXPECT_FLOAT_EQ(w.meta(), 0);
  w.frames(60);
  EXPECT_FLOAT_EQ(w.meta(), 1);
  w.main.main_sound_play_music(true);
  w.frames(30);
  // Halfway through the second both tracks are audible, one rising and one falling.
  EXPECT_GT(w.puzzle(), 0);
  EXPECT_LT(w.puzzle(), 1);
  EXPECT_GT(w.meta(), 0);
  // 30 + 31 frames go one past the full second, so rounding in the summed steps cannot leave the
  // fade short of its end.
  w.frames(31);
  EXPECT_FLOAT_EQ(w.puzzle(), 1);
  EXPECT_FLOAT_EQ(w.meta(), 0);
  EXPECT_EQ(w.main.main_sound_state_json()["music"], "puzzle");

  // The level flow's fades take 0.3 s.
  w.main.main_sound_music_fadeout(true, 0.25f);
  // 19 frames are about 0.317 s, just over the 0.3 s of the fade.
  w.frames(19);
  EXPECT_FLOAT_EQ(w.puzzle(), 0.25f);
  EXPECT_FLOAT_EQ(w.main.msv_ns.target_music_puzzle_volume, 0.25f);
  w.main.main_sound_music_fadein(true);
  w.frames(19);
  EXPECT_FLOAT_EQ(w.puzzle(), 1);
}

TEST(Sound, MusicOffSwitchesTracksSilentlyAndTurningItOnSetsVolumesAtOnce) {
  SoundWorld w;
  w.main.main_sound_play_music(false);
  w.frames(61);
  w.settings().is_music_on = false;
  w.main.main_sound_music_setting_updated(false);
  // No frame is stepped after the setting call, so the volume must have been written directly.
  EXPECT_FLOAT_EQ(w.meta(), 0);
  const int plays = w.backend->plays();
  w.main.main_sound_play_music(true);
  EXPECT_EQ(w.backend->plays(), plays + 1);  // the track starts over, unheard
  w.frames(10);
  EXPECT_FLOAT_EQ(w.puzzle(), 0);
  EXPECT_FLOAT_EQ(w.meta(), 0);

  w.settings().is_music_on = true;
  w.main.main_sound_music_setting_updated(true);
  // The track chosen while music was off is the one that becomes audible, again without a frame.
  EXPECT_FLOAT_EQ(w.puzzle(), 1);
  EXPECT_FLOAT_EQ(w.meta(), 0);
  w.frames(60);  // no fade was left running
  EXPECT_FLOAT_EQ(w.puzzle(), 1);
  EXPECT_FLOAT_EQ(w.meta(), 0);
}

TEST(Sound, SettingUpdatesStopRunningFades) {
  SoundWorld w;
  w.main.main_sound_play_music(true);
  // A third of the one-second fade has run, so a fade left alive would raise the volume again in
  // the 60 frames below.
  w.frames(20);
  w.main.main_sound_music_setting_updated(false);
  EXPECT_FLOAT_EQ(w.puzzle(), 0);
  w.frames(60);
  EXPECT_FLOAT_EQ(w.puzzle(), 0);  // the fade in does not come back

  w.main.main_sound_sfx_setting_updated(false);
  EXPECT_FLOAT_EQ(w.main.msv_s.as_sfx.volume(), 0);
  w.main.main_sound_sfx_setting_updated(true);
  EXPECT_FLOAT_EQ(w.main.msv_s.as_sfx.volume(), 1);
}

}  // namespace
}  // namespace Tovu
