/*
 * Plays music, effects, loops and sources through the audio layer and inspects the resulting
 * channels of a silent backend. Volumes multiply along the way, so a channel shows the product of
 * master or kind volume, source volume and the volume of the call. Time moves only when a test
 * calls update for fades or advance for playback. The last tests use the real mixer with SDL
 * drivers chosen through the environment.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_audio_backend.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Audio is declared last and so destroyed first, while the files it points to still exist.
struct AudioFixture : ::testing::Test {
  AudioFixture() {
    auto owned = std::make_unique<NullAudioBackend>();
    // The raw pointer is taken before ownership moves into Audio; it stays usable as long as audio
    // lives.
    backend = owned.get();
    files.set_resources_dir(dir.path());
    audio = std::make_unique<Audio>(std::move(owned), &files);
  }
  const NullAudioBackend::Channel& ch(int c) { return backend->channel(c); }

  Tovu::Test::TempDir dir;
  Files files;
  NullAudioBackend* backend = nullptr;
  std::unique_ptr<Audio> audio;
};

TEST_F(AudioFixture, MusicCrossFadesAndTheOldVoiceStopsWhenSilent) {
  audio->set_music_volume(0.5f);
  audio->play_music("hub", 0);
  // Which of the two music voices is used first is left open, so the test finds out and treats the
  // other as the second.
  const int first = ch(Audio::MUSIC_A).active ? Audio::MUSIC_A : Audio::MUSIC_B;
  const int second = first == Audio::MUSIC_A ? Audio::MUSIC_B : Audio::MUSIC_A;
  EXPECT_FLOAT_EQ(ch(first).volume, 0.5f);
  EXPECT_TRUE(ch(first).loop);

  audio->play_music("puzzle", 2.0);
  // One second into a 2 s fade both voices are at half of the 0.5 music volume, 0.25.
  audio->update(1.0);
  EXPECT_FLOAT_EQ(ch(first).volume, 0.25f);
  EXPECT_FLOAT_EQ(ch(second).volume, 0.25f);
  EXPECT_TRUE(ch(first).active);
  // The fade is over: the old voice is stopped, not merely silent, and the new one has the full
  // music volume.
  audio->update(1.0);
  EXPECT_FALSE(ch(first).active);
  EXPECT_FLOAT_EQ(ch(second).volume, 0.5f);
  EXPECT_EQ(audio->music(), "puzzle");

  const int plays = backend->plays();
  audio->play_music("puzzle", 1.0);  // already playing: no restart
  EXPECT_EQ(backend->plays(), plays);
  audio->stop_music(0);
  EXPECT_FALSE(ch(second).active);
  EXPECT_FALSE(audio->music());
}

TEST_F(AudioFixture, EffectsUseFreeChannelsAndFollowVolumes) {
  audio->set_master_volume(0.5f);
  audio->set_effects_volume(0.5f);
  audio->play_effect("blast", 0.8f);
  audio->play_effect("blast");
  EXPECT_TRUE(ch(Audio::FIRST_EFFECT).active);
  EXPECT_TRUE(ch(Audio::FIRST_EFFECT + 1).active);
  // Master 0.5 * effects 0.5 * call 0.8 = 0.2.
  EXPECT_FLOAT_EQ(ch(Audio::FIRST_EFFECT).volume, 0.2f);
  EXPECT_FALSE(ch(Audio::FIRST_EFFECT).loop);
  backend->advance(0.5);  // a generated effect is 0.12 s long
  EXPECT_FALSE(ch(Audio::FIRST_EFFECT).active);
  audio->play_loop("rain");
  EXPECT_TRUE(ch(Audio::LOOP).loop);
  audio->stop_loop();
  EXPECT_FALSE(ch(Audio::LOOP).active);
}

// A source's own clip plays on its source channel, while its one-shots take free effect channels
// and still follow that source's volume.
TEST_F(AudioFixture, SourcesLoopRestartAndScaleTheirOneShots) {
  audio->set_music_volume(0.5f);
  const AudioSource music(audio.get(), 0, SoundKind::Music);
  const AudioSource sfx(audio.get(), 2, SoundKind::Effect);
  music.set_volume(0.5f);
  music.play_loop("hub");
  const int channel = Audio::FIRST_SOURCE;
  EXPECT_TRUE(ch(channel).loop);
  // Music volume 0.5 times source volume 0.5.
  EXPECT_FLOAT_EQ(ch(channel).volume, 0.25f);
  EXPECT_EQ(music.clip(), "hub");
  const int plays = backend->plays();
  music.play_loop("hub");  // the same clip starts over
  EXPECT_EQ(backend->plays(), plays + 1);

  sfx.set_volume(0.5f);
  sfx.play_one_shot("tap");
  sfx.play_one_shot("tap");  // on top, not replacing
  EXPECT_TRUE(ch(Audio::FIRST_EFFECT).active);
  EXPECT_TRUE(ch(Audio::FIRST_EFFECT + 1).active);
  EXPECT_FLOAT_EQ(ch(Audio::FIRST_EFFECT).volume, 0.5f);
  sfx.set_volume(0);  // a source's volume reaches one-shots already playing
  EXPECT_FLOAT_EQ(ch(Audio::FIRST_EFFECT + 1).volume, 0.0f);
  // Both taps still hold their channels although they are silent, so this effect gets the third
  // one.
  audio->play_effect("pop");  // plain effects do not follow any source
  EXPECT_FLOAT_EQ(ch(Audio::FIRST_EFFECT + 2).volume, 1.0f);

  music.stop();
  EXPECT_FALSE(ch(channel).active);
  EXPECT_FALSE(music.clip());
  // A source made without an audio layer tests false and reports volume 0.
  EXPECT_FALSE(AudioSource());
  EXPECT_FLOAT_EQ(AudioSource().volume(), 0.0f);
}

TEST(SoundLibrary, GeneratedStandInsAreShortTonesOrSilenceAndStable) {
  const SoundPcm tone = SoundLibrary::generate("tap", SoundKind::Effect);
  EXPECT_NEAR(tone.seconds(), 0.12, 0.001);
  int16_t peak = 0;
  for (const int16_t s : tone.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_GT(peak, 1000);
  EXPECT_EQ(tone.samples, SoundLibrary::generate("tap", SoundKind::Effect).samples);
  const SoundPcm music = SoundLibrary::generate("hub", SoundKind::Music);
  EXPECT_TRUE(std::all_of(music.samples.begin(), music.samples.end(), [](int16_t s) { return s == 0; }));
}

TEST(SoundLibrary, FileWinsOverStandIn) {
  Tovu::Test::TempDir dir;
  // Four bytes are no playable sound, but has_file asks only whether the file is there.
  dir.write("sounds/tap.wav", "RIFF");
  Files files;
  files.set_resources_dir(dir.path());
  NullAudioBackend backend;
  backend.open(1);
  SoundLibrary sounds(backend, &files);
  EXPECT_TRUE(sounds.has_file("tap"));
  EXPECT_FALSE(sounds.has_file("pop"));
  // Asking twice gives the same result, so a sound is not loaded anew for each use.
  EXPECT_EQ(sounds.get("tap", SoundKind::Effect), sounds.get("tap", SoundKind::Effect));
}

TEST(Audio, MixerBackendRunsOnTheDummyDriver) {
  // The dummy driver has no device behind it, as on CI machines.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  LogCapture log;
  Audio audio(std::make_unique<MixerAudioBackend>(), nullptr);
  audio.play_music("hub", 0.5);
  audio.play_effect("tap");
  audio.update(1);
  EXPECT_EQ(audio.backend().name(), "sdl_mixer");
  EXPECT_TRUE(audio.backend().playing(Audio::FIRST_EFFECT));
}

TEST(Audio, NoSoundDeviceFallsBackToNull) {
  // The driver has to be set before Audio is constructed, because the backend is opened there and
  // the fallback chosen. It is unset again afterwards so that later tests do not inherit it.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  Audio audio(std::make_unique<MixerAudioBackend>(), nullptr);
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(audio.backend().name(), "null");
  EXPECT_TRUE(log.contains("[audio] no sound device"));
  // After the fallback, calls work as before and channels are still tracked.
  audio.play_effect("tap");
  EXPECT_TRUE(audio.backend().playing(Audio::FIRST_EFFECT));
}

}  // namespace
}  // namespace engine
