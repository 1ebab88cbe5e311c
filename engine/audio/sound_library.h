#pragma once
// Sounds by name: "sounds/<name>.ogg" or ".wav" in the resources when present,
// else a generated stand-in: a short tone for effects (its pitch taken from the
// name, so different effects sound different) and silence for music and loops.
// Each name is loaded once per backend and kept.

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"

namespace engine {

class Files;

enum class SoundKind { Effect, Music, Loop };

class SoundLibrary {
 public:
  SoundLibrary(AudioBackend& backend, const Files* files) : backend_(backend), files_(files) {}
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  SoundId get(std::string_view name, SoundKind kind);
  // True when a file backs the name.
  bool has_file(std::string_view name) const;

  // The stand-in for a name: 0.12 s tone for effects, 1 s of silence otherwise.
  static SoundPcm generate(std::string_view name, SoundKind kind);

 private:
  AudioBackend& backend_;
  const Files* files_;
  std::map<std::pair<std::string, SoundKind>, SoundId> loaded_;
};

}  // namespace engine
