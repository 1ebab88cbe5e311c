#pragma once
// SoundID: the ids of the sound table. The board rules and element views play sounds
// by these ids; the sound player builds its table from the "Sounds" asset
// (SoundsDefinition). The sound player's family names it Main::SoundID.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

// clang-format off
#define QB_SOUND_IDS(X) \
  X(None, 0) X(Puzzle_Blast, 1) \
  X(Puzzle_Element_Bubble, 2) X(Puzzle_Element_Chandelier_Bulb_Destroy, 3) \
  X(Puzzle_Element_Polaroid, 4) X(Puzzle_Element_Windmill_Stage1, 6) \
  X(Puzzle_Element_Windmill_Stage2, 7) X(Puzzle_Inbooster_Maracas, 8) \
  X(Puzzle_Inbooster_Party_Whistle, 9) X(Puzzle_Powerup_Combo_DiscoDisco, 13) \
  X(Puzzle_Powerup_Combo_DiscoBomb, 14) X(Puzzle_Powerup_Combo_DiscoRocket, 15) \
  X(Puzzle_Powerup_Combo_BombBomb, 16) X(Puzzle_Powerup_Combo_BombRocket, 17) \
  X(Puzzle_Powerup_Combo_RocketRocket, 18) X(Puzzle_Powerup_Creation, 19) \
  X(Puzzle_Powerup_Creation_Disco, 20) X(Puzzle_Powerup_Activation_Disco, 21) \
  X(Puzzle_Powerup_Activation_Rocket, 22) X(Puzzle_Powerup_Activation_Bomb, 23) \
  X(Puzzle_Tap, 24) X(Puzzle_Target_Complete, 26) \
  X(Puzzle_Shuffle, 27) X(Ui_Popup_Open, 30) X(Ui_Popup_Close, 31) \
  X(Puzzle_Element_Balloon, 32) \
  X(Puzzle_Element_Chandelier_Destroy, 33) X(Puzzle_Element_Box, 34) \
  X(Puzzle_Element_Cupcake_Fall, 35) X(Puzzle_Element_Cupcake_Collect, 36) \
  X(Puzzle_Element_Pineapple_Stage1, 37) X(Puzzle_Element_Pineapple_Stage2, 38) \
  X(Puzzle_Element_Statue_Stage1, 47) X(Puzzle_Element_Chocolate_Spread, 55) \
  X(Puzzle_Element_Chocolate_Destroy, 56) X(Puzzle_Element_Statue_Stage2, 57) \
  X(Puzzle_Element_Statue_Stage3, 58) X(Puzzle_Element_Lantern_Fly, 59) \
  X(Puzzle_Element_Cage, 60) X(Puzzle_Element_Dynamite_Box_Open, 64) \
  X(Puzzle_Element_Dynamite_Activation, 65) X(Puzzle_Element_Dynamite_Explosion1, 66) \
  X(Puzzle_Element_Dynamite_Explosion2, 67) X(Puzzle_Element_CandyJar_Jar, 68) \
  X(Puzzle_Element_CandyJar_Wardrobe, 69) X(Puzzle_Element_Bunny_In, 70) \
  X(Puzzle_Element_Bunny_Out, 71) X(Puzzle_Element_Bunny_Collect, 72) \
  X(Puzzle_Element_Candy_Machine_Move, 73) X(Puzzle_Element_Candy_Machine_Collect, 74) \
  X(Puzzle_Element_Diamond_Land, 83) X(Puzzle_Element_Diamond_Break, 84) \
  X(Puzzle_Element_Diamond_Collect, 85) X(Puzzle_Element_Canvas_Splash, 87) \
  X(Puzzle_Element_Canvas_Collect, 88) X(Puzzle_Element_Grass_Tap, 97) \
  X(Puzzle_Element_Grass_Destroy, 98) X(Puzzle_Element_Popcorn_Break, 99) \
  X(Puzzle_Element_Popcorn_Pop, 100) X(Puzzle_Element_Popcorn_Collect, 101) \
  X(Puzzle_Element_Soap_Destroy, 102) X(Puzzle_Element_SnowGlobe_Activate, 103) \
  X(Puzzle_Element_SnowGlobe_Destroy, 104) X(Puzzle_Element_Oyster_Open, 105) \
  X(Puzzle_Element_Oyster_Collect, 106) X(Puzzle_Element_Jam_Jar_Break, 110) \
  X(Puzzle_Element_Jam_Spread, 111) X(Puzzle_Element_Donut_Cream, 112) \
  X(Puzzle_Element_Donut_Candies, 113) X(Puzzle_Element_Donut_Collect, 114) \
  X(Puzzle_Element_SodaBottle_Fill, 115) X(Puzzle_Element_SodaBottle_Pop, 116) \
  X(Puzzle_Element_SodaBottle_Capacity, 117) X(Puzzle_Element_WallLamp_Switch, 118) \
  X(Puzzle_Element_WallLamp_Break, 119) X(Puzzle_Element_LavaLamp_Break, 123) \
  X(Puzzle_Element_Ice_Crack, 124) X(Puzzle_Element_Ice_Break, 125) \
  X(Puzzle_Element_Birdbox_Collect, 126) X(Puzzle_Element_Birdbox_Break, 127) \
  X(Puzzle_Element_Disco_Floor_Collect, 128) X(Puzzle_Element_Disco_Floor_Break, 129) \
  X(Puzzle_Powerup_Activation_Disco_No_Target, 130) X(Puzzle_Element_Ivy_Flower_Grow, 131) \
  X(Puzzle_Element_Ivy_Destroy, 132) X(Puzzle_Element_Toaster_Out, 140) \
  X(Puzzle_Element_Toaster_Break, 141) X(Puzzle_Element_Macaron_Open_Box, 142) \
  X(Puzzle_Element_Macaron_Eat, 143) X(Puzzle_Element_Macaron_Destroy, 144) \
  X(Puzzle_Element_Pinata_Layer, 147) X(Puzzle_Element_Pinata_Destroy, 148)
// clang-format on
QB_ENUM(SoundID, int32_t, QB_SOUND_IDS)

}  // namespace Tovu
