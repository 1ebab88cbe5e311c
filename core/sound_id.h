#pragma once
// SoundID: the 153 ids of the sound effects, numbered 0 to 152 without gaps. Every
// subsystem plays its effects by these ids; the sound player builds its table from
// the "Sounds" asset (SoundsDefinition). The sound family names it Main::SoundID.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

// clang-format off
#define QB_SOUND_IDS(X) \
  X(Meta_Decoration_Install, 0) X(Puzzle_Blast, 1) \
  X(Puzzle_Element_Bubble, 2) X(Puzzle_Element_Chandelier_Bulb_Destroy, 3) \
  X(Puzzle_Element_Polaroid, 4) X(Puzzle_Element_Portal, 5) \
  X(Puzzle_Element_Windmill_Stage1, 6) X(Puzzle_Element_Windmill_Stage2, 7) \
  X(Puzzle_Inbooster_Maracas, 8) X(Puzzle_Inbooster_Party_Whistle, 9) \
  X(Puzzle_Level_Complete, 10) X(Puzzle_Level_Fail, 11) \
  X(Puzzle_Level_Success, 12) X(Puzzle_Powerup_Combo_DiscoDisco, 13) \
  X(Puzzle_Powerup_Combo_DiscoBomb, 14) X(Puzzle_Powerup_Combo_DiscoRocket, 15) \
  X(Puzzle_Powerup_Combo_BombBomb, 16) X(Puzzle_Powerup_Combo_BombRocket, 17) \
  X(Puzzle_Powerup_Combo_RocketRocket, 18) X(Puzzle_Powerup_Creation, 19) \
  X(Puzzle_Powerup_Creation_Disco, 20) X(Puzzle_Powerup_Activation_Disco, 21) \
  X(Puzzle_Powerup_Activation_Rocket, 22) X(Puzzle_Powerup_Activation_Bomb, 23) \
  X(Puzzle_Tap, 24) X(Puzzle_Target_Collect, 25) \
  X(Puzzle_Target_Complete, 26) X(Puzzle_Shuffle, 27) \
  X(Ui_Collect_Star, 28) X(Ui_Button_Tap, 29) \
  X(Ui_Popup_Open, 30) X(Ui_Popup_Close, 31) \
  X(Puzzle_Element_Balloon, 32) X(Puzzle_Element_Chandelier_Destroy, 33) \
  X(Puzzle_Element_Box, 34) X(Puzzle_Element_Cupcake_Fall, 35) \
  X(Puzzle_Element_Cupcake_Collect, 36) X(Puzzle_Element_Pineapple_Stage1, 37) \
  X(Puzzle_Element_Pineapple_Stage2, 38) X(Puzzle_Remaining_Moves_To_Powerups, 39) \
  X(Ui_Collect_Coin, 40) X(Meta_Task_New, 41) \
  X(Meta_Task_Complete, 42) X(Meta_Task_Do, 43) \
  X(Meta_Episode_Change, 44) X(Meta_Episode_Complete, 45) \
  X(Meta_Episode_Reward, 46) X(Puzzle_Element_Statue_Stage1, 47) \
  X(Puzzle_Level_Enter, 48) X(Puzzle_Level_Retry, 49) \
  X(Ui_Fly_Item, 50) X(Meta_Episode_Rewards_Box_In, 51) \
  X(Meta_Episode_Rewards_Box_Shake, 52) X(Meta_Episode_Rewards_Box_Open, 53) \
  X(Meta_Episode_Rewards_Giftbox_Fly, 54) X(Puzzle_Element_Chocolate_Spread, 55) \
  X(Puzzle_Element_Chocolate_Destroy, 56) X(Puzzle_Element_Statue_Stage2, 57) \
  X(Puzzle_Element_Statue_Stage3, 58) X(Puzzle_Element_Lantern_Fly, 59) \
  X(Puzzle_Element_Cage, 60) X(Meta_Dailygift_Cross_Reveal, 61) \
  X(Meta_Dailygift_Reward_Reveal, 62) X(Meta_Dailygift_Digging, 63) \
  X(Puzzle_Element_Dynamite_Box_Open, 64) X(Puzzle_Element_Dynamite_Activation, 65) \
  X(Puzzle_Element_Dynamite_Explosion1, 66) X(Puzzle_Element_Dynamite_Explosion2, 67) \
  X(Puzzle_Element_CandyJar_Jar, 68) X(Puzzle_Element_CandyJar_Wardrobe, 69) \
  X(Puzzle_Element_Bunny_In, 70) X(Puzzle_Element_Bunny_Out, 71) \
  X(Puzzle_Element_Bunny_Collect, 72) X(Puzzle_Element_Candy_Machine_Move, 73) \
  X(Puzzle_Element_Candy_Machine_Collect, 74) X(Meta_TLE_Event_Complete, 75) \
  X(Meta_TLE_Levelstart_Sidepanel_Enter, 76) X(Meta_TLE_Progress_Bar, 77) \
  X(Meta_TLE_Stage_Complete, 78) X(Ui_Collect_Life, 79) \
  X(Ui_Collect_Booster, 80) X(Meta_Episode_Complete_Phone_Enter, 81) \
  X(Meta_Episode_Complete_Polaroid_Enter, 82) X(Puzzle_Element_Diamond_Land, 83) \
  X(Puzzle_Element_Diamond_Break, 84) X(Puzzle_Element_Diamond_Collect, 85) \
  X(Puzzle_Element_Canvas_Brush, 86) X(Puzzle_Element_Canvas_Splash, 87) \
  X(Puzzle_Element_Canvas_Collect, 88) X(Ui_Collect_Money, 89) \
  X(Ui_Collect_Gems, 90) X(Ui_Collect_Showroom_Item, 91) \
  X(Meta_Episode_Rewards_Box_Drop, 92) X(Cinematics_Dialog_Pop, 93) \
  X(Tutorial_Cash_Back, 94) X(Meta_Showroom_Purchase, 95) \
  X(Task_Pop_Up_Open, 96) X(Puzzle_Element_Grass_Tap, 97) \
  X(Puzzle_Element_Grass_Destroy, 98) X(Puzzle_Element_Popcorn_Break, 99) \
  X(Puzzle_Element_Popcorn_Pop, 100) X(Puzzle_Element_Popcorn_Collect, 101) \
  X(Puzzle_Element_Soap_Destroy, 102) X(Puzzle_Element_SnowGlobe_Activate, 103) \
  X(Puzzle_Element_SnowGlobe_Destroy, 104) X(Puzzle_Element_Oyster_Open, 105) \
  X(Puzzle_Element_Oyster_Collect, 106) X(Meta_TLE2_Neon_Popup_On, 107) \
  X(Meta_TLE2_Neon_Popup_Off, 108) X(Meta_TLE2_Neon_Popup_Blink, 109) \
  X(Puzzle_Element_Jam_Jar_Break, 110) X(Puzzle_Element_Jam_Spread, 111) \
  X(Puzzle_Element_Donut_Cream, 112) X(Puzzle_Element_Donut_Candies, 113) \
  X(Puzzle_Element_Donut_Collect, 114) X(Puzzle_Element_SodaBottle_Fill, 115) \
  X(Puzzle_Element_SodaBottle_Pop, 116) X(Puzzle_Element_SodaBottle_Capacity, 117) \
  X(Puzzle_Element_WallLamp_Switch, 118) X(Puzzle_Element_WallLamp_Break, 119) \
  X(Puzzle_Element_IceCreamMachine_Glass_Break, 120) X(Puzzle_Element_IceCreamMachine_Drop, 121) \
  X(Puzzle_Element_IceCreamMachine_Break, 122) X(Puzzle_Element_LavaLamp_Break, 123) \
  X(Puzzle_Element_Ice_Crack, 124) X(Puzzle_Element_Ice_Break, 125) \
  X(Puzzle_Element_Birdbox_Collect, 126) X(Puzzle_Element_Birdbox_Break, 127) \
  X(Puzzle_Element_Disco_Floor_Collect, 128) X(Puzzle_Element_Disco_Floor_Break, 129) \
  X(Puzzle_Powerup_Activation_Disco_No_Target, 130) X(Puzzle_Element_Ivy_Flower_Grow, 131) \
  X(Puzzle_Element_Ivy_Destroy, 132) X(Meta_Hud_Cup_Spawn, 133) \
  X(Meta_Hud_Cup_Collect, 134) X(Meta_Hud_Shield_Spawn, 135) \
  X(Meta_Hud_Shield_Collect, 136) X(Ui_Giftbox_Touch, 137) \
  X(Meta_Hud_Star_Spawn, 138) X(Meta_Hud_Star_Collect, 139) \
  X(Puzzle_Element_Toaster_Out, 140) X(Puzzle_Element_Toaster_Break, 141) \
  X(Puzzle_Element_Macaron_Open_Box, 142) X(Puzzle_Element_Macaron_Eat, 143) \
  X(Puzzle_Element_Macaron_Destroy, 144) X(Meta_TLE9_Rocket_Rush_Grand_Prize, 145) \
  X(Meta_Hud_Double_Reward_Land, 146) X(Puzzle_Element_Pinata_Layer, 147) \
  X(Puzzle_Element_Pinata_Destroy, 148) X(Meta_Daily_Challenge_Monthly_Progress_Sparkle, 149) \
  X(Meta_Daily_Challenge_Monthly_Progress_Hit, 150) X(Meta_Daily_Challenge_Progress_To_Claim, 151) \
  X(Meta_Episode_Tasks_Progress, 152)
// clang-format on
QB_ENUM(SoundID, int32_t, QB_SOUND_IDS)

inline constexpr int32_t NUM_SOUND_IDS = 153;

}  // namespace Tovu
