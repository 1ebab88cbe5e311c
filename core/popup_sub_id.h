/*
 * Lists the popup variants as name and number pairs and turns them into PopupSubID through
 * QB_ENUM. The list macro is removed again at the end, so the type is all that an includer can
 * use.
 */
#pragma once
// Main::PopupSubID: the variant of a popup, carried with it for analytics and for the
// popup's own layout choice; None (-1) for a popup without one. Reached as
// Main::PopupSubID.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

// The numbers run from 0 to 32 without a gap but do not follow the letters in the names: Lives_A4
// is 6, after Lives_B3 at 5. Each line but the last needs its closing backslash, and a // comment
// inside would swallow the entries after it, because lines are joined before comments are removed.
#define QB_POPUP_SUB_IDS(X)                  \
  X(None, -1)                                \
  X(Lives_A1_NoLives_UseFreeLives, 0)        \
  X(Lives_A2_NoLives_NoFreeLife, 1)          \
  X(Lives_A3_NoLives_InboxRedirect, 2)       \
  X(Lives_B1_Inbox_NoLife, 3)                \
  X(Lives_B2_Inbox_AvailableLives, 4)        \
  X(Lives_B3_Inbox_NoTeamMember, 5)          \
  X(Lives_A4_NoLives_NoTeamFeature, 6)       \
  X(Lives_B4_Inbox_NoTeamMember_WithLife, 7) \
  X(Team_Create, 8)                          \
  X(Team_Update, 9)                          \
  X(Team_Demote, 10)                         \
  X(Team_KickOut, 11)                        \
  X(Team_Leave1, 12)                         \
  X(Team_Leave2, 13)                         \
  X(Team_Leave3, 14)                         \
  X(Team_Leave4, 15)                         \
  X(Team_Promote, 16)                        \
  X(Connection_Failed, 17)                   \
  X(Connection_AppleCanceled, 18)            \
  X(Connection_AppleFailed, 19)              \
  X(Connection_AppleSuccess, 20)             \
  X(Connection_FacebookCanceled, 21)         \
  X(Connection_FacebookFailed, 22)           \
  X(Connection_FacebookSuccess, 23)          \
  X(Connection_GoogleCanceled, 24)           \
  X(Connection_GoogleFailed, 25)             \
  X(Connection_GoogleSuccess, 26)            \
  X(Tournament_Main, 27)                     \
  X(Tournament_InTeam, 28)                   \
  X(AccountDeletion, 29)                     \
  X(AccountDeletionSuccess, 30)              \
  X(AccountDeletionSuccess_Apple, 31)        \
  X(AccountDeletionFail, 32)

// This has to come before the #undef below, since a macro is looked up where it is used.
QB_ENUM(PopupSubID, int32_t, QB_POPUP_SUB_IDS)

#undef QB_POPUP_SUB_IDS

}  // namespace Tovu
