#pragma once
// MainPopupLevelBanner: the level enter banner (popup Level_Enter_Banner) and the
// difficulty look that the level popups and banners share. The banner shows the
// level's targets in its difficulty skin, plays one clip (a press speeds it up to
// 1.5 times), closes itself and hands the level to the start sequence.
//
// Holds `plebv_ns`. The popup manager calls the banner's handlers by name; the
// puzzle screen opens it from screen_puzzle_start. Main thread only.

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
class Board;
template <class Target>
class CallRegistry;

class MainPopupLevelBanner {
 public:
  static constexpr float BANNER_SPEED_UP = 1.5f;

  struct PopupLevelEnterBannerVarsNonSerializable {
    // The banner popup's object, its clip player and its target holders' parent.
    engine::Ref<engine::GameObject> go_banner;
    engine::Ref<engine::ClipPlayer> anim;
    engine::Ref<engine::GameObject> go_target_chip_holders;
    // The clip the banner plays.
    std::string clip = "Banner_LevelEnter";
    bool is_clicked = false;
    int32_t banners_played = 0;
  };
  PopupLevelEnterBannerVarsNonSerializable plebv_ns;

  void popup_level_enter_banner_init_once();
  void popup_level_enter_banner_prepare();
  engine::Task popup_level_enter_banner_play();
  engine::Task popup_level_enter_banner_play_helper(std::string clip);

  // The difficulty look on a clip player: the skin clip posed at its end, or played.
  void popup_level_reset_difficulty(engine::ClipPlayer* player, bool is_animated);
  static std::string popup_level_get_difficulty_suffix(const Board& board, bool is_double_rewards_active);
  static int32_t popup_level_get_difficulty(const Board& board);

  void register_popup_level_banner_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
};

}  // namespace Tovu
