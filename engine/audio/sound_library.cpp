#include "engine/audio/sound_library.h"

#include <cmath>
#include <numbers>

#include "engine/core/files.h"

namespace engine {

namespace {

std::optional<std::filesystem::path> sound_file(const Files* files, std::string_view name) {
  if (!files || name.empty()) return std::nullopt;
  // With both files present, .ogg wins.
  for (const char* ext : {".ogg", ".wav"}) {
    if (auto file = files->find_resource("sounds/" + std::string(name) + ext)) return file;
  }
  return std::nullopt;
}

// FNV-1a, so a name always maps to the same pitch.
uint32_t name_hash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

}  // namespace

SoundLibrary::~SoundLibrary() {
  // Needs the backend alive; Audio declares backend_ before sounds_, so it is destroyed after
  // them.
  for (auto& [key, id] : loaded_) backend_.unload(id);
}

bool SoundLibrary::has_file(std::string_view name) const { return sound_file(files_, name).has_value(); }

SoundPcm SoundLibrary::generate(std::string_view name, SoundKind kind) {
  SoundPcm pcm;
  if (kind != SoundKind::Effect) {
    pcm.samples.assign(SoundPcm::SAMPLE_RATE, 0);
    return pcm;
  }
  // Pentatonic steps above 330 Hz keep stand-ins from clashing when they overlap.
  constexpr double STEPS[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
  // Twelve steps double the pitch: step 0 is 330 Hz, step 12 is 660 Hz.
  const double frequency = 330.0 * std::pow(2.0, STEPS[name_hash(name) % 10] / 12.0);
  const int count = SoundPcm::SAMPLE_RATE * 12 / 100;
  pcm.samples.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SoundPcm::SAMPLE_RATE;
    // A 5 ms ramp from zero avoids a click at the start; the decay leaves about 3% at the end.
    const double attack = std::min(1.0, t / 0.005);
    const double envelope = attack * std::exp(-t * 28.0);
    pcm.samples[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::sin(2 * std::numbers::pi * frequency * t) * envelope * 9000);
  }
  return pcm;
}

SoundId SoundLibrary::get(std::string_view name, SoundKind kind) {
  auto key = std::make_pair(std::string(name), kind);
  if (const auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  SoundId id;
  if (const auto file = sound_file(files_, name)) id = backend_.load_file(*file);
  // Also covers a file that exists but fails to load.
  if (!id) id = backend_.load_pcm(generate(name, kind));
  // A failed id of 0 is cached too, so it is not retried.
  loaded_.emplace(std::move(key), id);
  return id;
}

}  // namespace engine
