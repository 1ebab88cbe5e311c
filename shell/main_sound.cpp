#include "shell/main_sound.h"

namespace Tovu {

void MainSound::main_sound_play_sfx(SoundID sound_id, int32_t sound_index, float delay) {
  sound_ns.played.push_back({sound_id, sound_index, delay});
}

}  // namespace Tovu
