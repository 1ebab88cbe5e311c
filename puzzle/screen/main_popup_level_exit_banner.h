#pragma once
// MainPopupLevelExitBanner: the banner of a won level (popup Level_Exit_Banner).
// It plays one clip (a press speeds it up to 1.5 times), opens the tap-to-skip
// control on a level with limited moves, closes itself and hands the level to the
// end sequence.
//
// Holds `plexbv_ns`. The popup manager calls its handlers by name; the completion
// check opens it. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainPopupLevelExitBanner {
 public:
  struct PopupLevelExitBannerVarsNonSerializable {
    engine::Ref<engine::GameObject> go_banner;
    engine::Ref<engine::ClipPlayer> anim;
    std::string clip = "Banner_LevelExit";
    bool is_clicked = false;
    int32_t banners_played = 0;
  };
  PopupLevelExitBannerVarsNonSerializable plexbv_ns;

  void popup_level_exit_banner_init_once();
  void popup_level_exit_banner_prepare();
  void popup_level_exit_banner_opened();
  engine::Task popup_level_exit_banner_play();
  engine::Task popup_level_exit_banner_play_helper(std::string clip);

  void register_popup_level_exit_banner_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
