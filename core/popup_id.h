/*
 * Holds the popup identifiers as one list of name and number pairs and hands that list to QB_ENUM,
 * which makes the PopupID type from it. Every number is written out, so moving a line changes no
 * value, while a changed number or name breaks code and stored data that rely on the old one.
 * PopupSubID, whose header is included here, is a separate type with its own numbering:
 * Team_Create is 62 in this list and 8 in that one. The list macro stays defined after this
 * header, so an includer can expand it again with a macro of its own.
 */
#pragma once
// Main::PopupID: the popup identifiers. The lower-case name is the <id> of a popup's
// by-name methods, the value indexes the popup canvases; the names are also the keys
// of the popup visit counters in the save file. Reached as Main::PopupID.

#include <cstdint>

#include "core/enum_names.h"
#include "core/popup_sub_id.h"

namespace Tovu {

// The numbers run without a gap from 0 to 84 and then jump to 900. Max, at 901, is one past the
// highest number and not a count: 86 entries stand besides None and Max, and 85 to 899 belong to
// no entry. A loop from 0 up to Max therefore meets values without a name, and None, at -1, has to
// be ruled out before a value serves as an index. A new popup can take 85 and leave Max alone; one
// numbered above 900 has to raise Max as well.
#define QB_POPUP_IDS(X)                                  \
  X(None, -1)                                            \
  X(Level_Enter, 0)                                      \
  X(Level_Out_Of_Moves, 1)                               \
  X(Level_Failed, 2)                                     \
  X(Level_Quit, 3)                                       \
  X(Lives_Full, 4)                                       \
  X(Lives_Unlimited, 5)                                  \
  X(Lives_More, 6)                                       \
  X(Level_Booster_Buy, 7)                                \
  X(Meta_Episode_Tasks, 8)                               \
  X(Meta_Decoration_Selection_Obsolete, 9)               \
  X(Lives_No_More_Inbox, 10)                             \
  X(Meta_Quit, 11)                                       \
  X(Level_Enter_Banner, 12)                              \
  X(Level_Exit_Banner, 13)                               \
  X(Level_Complete_Obsolete, 14)                         \
  X(Meta_Not_Enough_Coins, 15)                           \
  X(Shop, 16)                                            \
  X(Meta_Episode_Rewards_Obsolete, 17)                   \
  X(No_More_Levels, 18)                                  \
  X(Meta_Episode_Complete, 19)                           \
  X(Meta_Episodes, 20)                                   \
  X(Shop_Purchase_Complete, 21)                          \
  X(Shop_Purchase_Failed, 22)                            \
  X(GDPR, 23)                                            \
  X(Facebook_Connect, 24)                                \
  X(Facebook_Connect_Success_Obsolete, 25)               \
  X(Facebook_Connect_Fail, 26)                           \
  X(New_Task_Popup_ONLY_FOR_ANALYTICS, 27)               \
  X(Meta_Episode_Wide_Decoration_Selection_Obsolete, 28) \
  X(Generic_Rewards_Obsolete, 29)                        \
  X(Daily_Gift, 30)                                      \
  X(Download, 31)                                        \
  X(Update, 32)                                          \
  X(RateUs, 33)                                          \
  X(RateUsThanks, 34)                                    \
  X(Event1, 35)                                          \
  X(Settings, 36)                                        \
  X(Event2, 37)                                          \
  X(Shuffle_Compensation, 38)                            \
  X(Lives_No_More, 39)                                   \
  X(Lives_No_More_Inbox_Use, 40)                         \
  X(Information, 41)                                     \
  X(Change_Name, 42)                                     \
  X(Save_Progress_Social_Login, 43)                      \
  X(Inbox, 44)                                           \
  X(Send_Request, 45)                                    \
  X(Friends, 46)                                         \
  X(Remove_Friend, 47)                                   \
  X(Showroom_Shop, 48)                                   \
  X(Meta_Not_Enough_Money, 49)                           \
  X(Save_Progress_Selection, 50)                         \
  X(User_Migration, 51)                                  \
  X(Helpshift_Window_ONLY_FOR_ANALYTICS, 52)             \
  X(Helpshift_Conversation_ONLY_FOR_ANALYTICS, 53)       \
  X(Asset_Bundle_Download, 54)                           \
  X(Episode_Intro, 55)                                   \
  X(Special_Offer1, 56)                                  \
  X(Event3, 57)                                          \
  X(Save_Progress_Confirmation, 58)                      \
  X(Team_MyTeam, 59)                                     \
  X(Team_About, 60)                                      \
  X(Team_Chat, 61)                                       \
  X(Team_Create, 62)                                     \
  X(Team_Crest, 63)                                      \
  X(Team_Info, 64)                                       \
  X(Team_Join, 65)                                       \
  X(Team_Lives, 66)                                      \
  X(Team_Requests, 67)                                   \
  X(Settings_Old, 68)                                    \
  X(Generic, 69)                                         \
  X(Lives, 70)                                           \
  X(Update_Rewards, 71)                                  \
  X(Loop_Coin, 72)                                       \
  X(Event4, 73)                                          \
  X(Event4_Endless_Loop_Leaderboard, 74)                 \
  X(Main_Leaderboard, 75)                                \
  X(Event7, 76)                                          \
  X(Event7_Player_Tournament_Leaderboard, 77)            \
  X(Event8, 78)                                          \
  X(Event8_Team_Tournament_Leaderboard, 79)              \
  X(Team_Tutorial_Unlock, 80)                            \
  X(Special_Offer_Seasonal, 81)                          \
  X(Event9, 82)                                          \
  X(Daily_Challenge, 83)                                 \
  X(Daily_Challenge_Info, 84)                            \
  X(IOS14_Att_Permission, 900)                           \
  X(Max, 901)
// The list is passed by its bare name: a function-like macro is not expanded without parentheses,
// so QB_ENUM receives the list itself and can apply it to a macro of its own. The int32_t argument
// is signed, which None at -1 needs. PopupSubID and ScreenID declare a None in the same namespace,
// so the names have to stay inside their own type. For a type made this way enum_name() gives the
// declared name, or empty text for a number without one, as reward_id_text() relies on; 500 would
// be such a number here.
QB_ENUM(PopupID, int32_t, QB_POPUP_IDS)

}  // namespace Tovu
