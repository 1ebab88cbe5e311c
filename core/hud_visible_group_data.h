/*
 * Defines the heads-up item ids, their anchors and the records that refer to them, as data only:
 * nothing here applies a group. Each enumeration comes from a list macro that also yields its name
 * table, so the JSON may give numbers or exact names. A group holds a starting state and two id
 * lists for visibility, the same again for locking, and anchor overrides. Reading does not check
 * that the lists agree with each other.
 */
#pragma once
// HudVisibleGroupData: which heads-up items a screen or tutorial step shows, hides,
// locks and unlocks. Tutorial steps carry one (read from shipped data); the heads-up
// display applies it and names it HudVisibleGroup::Data. HudId and
// HudAnchorLocation are the heads-up item ids and anchors (HudItem::HudId,
// HudItem::AnchorLocation there).

#include <cstdint>
#include <vector>

#include "core/enum_names.h"
#include "core/json_record.h"

namespace Tovu {

// clang-format off
#define QB_HUD_IDS(X) \
  X(Panel_Life, 0) X(Panel_Coins, 1) X(Panel_Stars_OBSOLETE, 2) X(Button_Facebook, 3) \
  X(Button_Settings_Main, 4) X(Button_Settings_Puzzle, 5) X(Button_Settings_Puzzle_Short, 6) X(Button_Play, 7) \
  X(Button_EpisodeTasks, 8) X(Button_Episodes, 9) X(Button_DecorationEdit_OBSOLETE, 10) X(Button_Dailygift, 11) \
  X(Panel_Inboosters, 12) X(Panel_Targets, 13) X(Tint, 14) X(Panel_New_Tasks, 15) \
  X(Switch_Main_Sections, 16) X(Switch_Showroom_Sections, 17) X(Button_Showroom_Photo, 18) X(Button_Showroom_Friends, 19) \
  X(Exit, 20) \
  X(Button_Showroom, 21) X(Panel_Gems, 22) X(Panel_Cash, 23) X(Button_DecorationSelection_Cancel, 24) \
  X(Button_DecorationSelection_OK, 25) X(Panel_DecorationEdit, 26) X(Panel_EpisodeTasks_Progress, 27) X(Panel_Episodes_Thumbnails, 28) \
  X(Panel_Events, 29) X(Button_Inbox, 30) X(Panel_Inbox, 31) X(Panel_Reaction, 32) \
  X(Panel_FreeLives, 33) X(Panel_Profile, 34) X(Panel_Visit, 35) X(Button_VisitNext, 36) \
  X(Button_AddFriend, 37) X(Panel_Gems_No_Icon, 38) X(Panel_Profile_Visit, 39) X(Back, 40) \
  X(Asset_Bundle_Download, 41) X(Special_Offer, 42) X(Dummy_Top_Left, 43) X(Button_Team, 44) \
  X(Panel_Team_Without, 45) X(Panel_Team_Within, 46) X(Tint_AppLaunch, 47) X(Close, 48) \
  X(Header_Shop, 49) X(Player_Tournament, 50) X(Team_Tournament, 51) X(Endless_Loop, 52) \
  X(Button_Main_Leaderboard, 53) X(Panel_Main_Leaderboard, 54) X(Panel_Team_Tournament_Leaderboard, 55) X(Special_Offer_Seasonal, 56) \
  X(Daily_Challenge, 57) X(HUD_MANAGER, 9999999)
// clang-format on
QB_ENUM(HudId, int32_t, QB_HUD_IDS)

#define QB_HUD_ANCHOR_LOCATIONS(X) \
  X(None, 0)                       \
  X(TopLeft, 1)                    \
  X(TopRight, 2) X(BottomLeft, 3) X(BottomRight, 4) X(Top, 5) X(Right, 6) X(Bottom, 7) X(Left, 8) X(Max, 9)
QB_ENUM(HudAnchorLocation, int32_t, QB_HUD_ANCHOR_LOCATIONS)

struct HudAnchorOverride {
  // Panel_Life is value 0 and a real item, not a marker for none, so an override without "hud_id"
  // in its JSON names the life panel.
  HudId hud_id = HudId::Panel_Life;
  HudAnchorLocation anchor_loc = HudAnchorLocation::None;
  QB_JSON_RECORD(HudAnchorOverride, "Tovu.HudItem+AnchorOverride, qb_core", QB_JSON_FIELD(hud_id),
                 QB_JSON_FIELD(anchor_loc))
};

// An empty JSON object, or a null, gives the defaults: all hidden, all locked and no ids in the
// lists.
struct HudVisibleGroupData {
#define QB_HUD_INITIAL_STATES(X) X(AllHidden, 0) X(AllVisible, 1)
  QB_MEMBER_ENUM(InitialState, int32_t, QB_HUD_INITIAL_STATES)
#define QB_HUD_INITIAL_LOCK_STATES(X) X(AllLocked, 0) X(AllUnlocked, 1)
  QB_MEMBER_ENUM(InitialLockState, int32_t, QB_HUD_INITIAL_LOCK_STATES)

  InitialState initial_state = InitialState::AllHidden;
  // Order and duplicates are kept as read. For example, [1, "Panel_Gems"] gives Panel_Coins and
  // Panel_Gems (22).
  std::vector<HudId> visible;
  std::vector<HudId> hidden;
  std::vector<HudAnchorOverride> anchor_overrides;
  InitialLockState initial_lock_state = InitialLockState::AllLocked;
  // The name is the file format's.
  std::vector<HudId> _lock;
  std::vector<HudId> unlock;
  // Each C++ member name is also its JSON name, so renaming a member makes the reader ignore the
  // old JSON member and keep the default; QB_JSON_FIELD_AS can keep the old name.
  QB_JSON_RECORD(HudVisibleGroupData, "Tovu.HudVisibleGroup+Data, qb_core", QB_JSON_FIELD(initial_state),
                 QB_JSON_FIELD(visible), QB_JSON_FIELD(hidden), QB_JSON_FIELD(anchor_overrides),
                 QB_JSON_FIELD(initial_lock_state), QB_JSON_FIELD(_lock), QB_JSON_FIELD(unlock))
};

}  // namespace Tovu
