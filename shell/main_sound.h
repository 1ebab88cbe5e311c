#pragma once
// MainSound: the one operation through which every subsystem plays a sound effect.
// Until the audio side of the shell is built, the calls are recorded (newest last)
// so the board rules can be checked for the sounds they ask for.
//
// Called by the board rules and the chip views (sound index -1, window 0.01 s).

#include <cstdint>
#include <vector>

#include "core/sound_id.h"

namespace Tovu {

class MainSound {
 public:
  struct SoundCall {
    SoundID sound_id = SoundID::None;
    int32_t sound_index = 0;
    float delay = 0;
  };
  struct SoundVarsNonSerializable {
    std::vector<SoundCall> played;
  };
  SoundVarsNonSerializable sound_ns;

  void main_sound_play_sfx(SoundID sound_id, int32_t sound_index, float delay);
};

}  // namespace Tovu
