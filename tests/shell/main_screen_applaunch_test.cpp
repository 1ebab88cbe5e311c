/*
 * Checks small decisions of the launch screen and some popups by calling static functions with
 * plain values, with no engine or Main. They cover the progress text, the episode to start in, the
 * typed confirmation, the clip for a social popup's state and the text of a gem amount.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data.h"
#include "core/episode_definition.h"
#include "shell/main_popup_download.h"
#include "shell/main_popup_save_progress.h"
#include "shell/main_screen_applaunch.h"

namespace Tovu {
namespace {

TEST(LaunchProgressText, RoundsHalvesToEven) {
  struct Case {
    double p;
    const char* shown;
  };
  // 0.125 is the case that matters: 12.5 goes to the even 12, where rounding halves up would give
  // 13. The halves at 13.5 and 99.5 go up under either rule.
  for (const Case& c : {Case{0.125, "12%"}, Case{0.135, "14%"}, Case{0.5, "50%"}, Case{0.995, "100%"}, Case{0.0, "0%"},
                        Case{1.0, "100%"}}) {
    EXPECT_EQ(MainScreenAppLaunch::screen_applaunch_progress_text("[PROGRESS]%", c.p), c.shown) << c.p;
  }
  // Each placeholder is replaced, and the percent sign comes from the template, not from the
  // function.
  EXPECT_EQ(MainScreenAppLaunch::screen_applaunch_progress_text("Downloading [PROGRESS]% of [PROGRESS]", 0.5),
            "Downloading 50% of 50");
  EXPECT_EQ(MainScreenAppLaunch::screen_applaunch_progress_text("no placeholder", 0.5), "no placeholder");
}

TEST(LaunchFirstEpisode, PreviousEpisodeWhenBarelyBegunOrOpeningUnseen) {
  EpisodeDefinition with_cinematic;
  with_cinematic.opening_cinematic_id = 3;
  EpisodeDefinition without_cinematic;
  auto data_with = [](int32_t max_id, int tasks_done, bool seen) {
    Data d;
    d.max_episode_id = max_id;
    data_record::EpisodeData e;
    for (int i = 0; i < tasks_done; ++i) e.task_ids_completed.push_back({100 + i, 0});
    d.epd[max_id] = e;
    // The 3 in the record has to equal opening_cinematic_id above, or the opening would still
    // count as unseen.
    if (seen) d.seen_cinematic_records.push_back(data_record::CinematicPlayRecord{max_id, 0, 3, false});
    return d;
  };
  struct Case {
    int32_t max_id;
    int tasks_done;
    bool seen;
    bool cinematic;
    int32_t expected;
  };
  const Case cases[] = {
      {3, 0, false, false, 2},  // (a): barely begun, no opening cinematic
      {3, 5, false, false, 3},  // (a) does not hold: well under way
      {3, 5, false, true, 2},   // (b): the opening cinematic not seen
      {3, 0, true, true, 3},    // seen, and (a) needs no cinematic
      {1, 0, false, true, 1},   // never below 1
      {0, 0, false, false, 1},  // max_episode_id below 1 reads as 1
  };
  // For {3, 5, false, true} five tasks rule out (a), but the unseen opening makes (b) hold, so the
  // result is 3 - 1 = 2. For {1, 0, false, true} the same step would give 0 and is held at 1.
  for (const Case& c : cases) {
    const Data d = data_with(c.max_id, c.tasks_done, c.seen);
    EXPECT_EQ(
        MainScreenAppLaunch::screen_applaunch_first_episode(d, c.cinematic ? &with_cinematic : &without_cinematic),
        c.expected)
        << c.max_id << " " << c.tasks_done << " " << c.seen << " " << c.cinematic;
  }
}

TEST(SaveProgressConfirmation, AcceptsOkInAnyCaseOnly) {
  for (const char* yes : {"ok", "OK", "Ok", "oK"})
    EXPECT_TRUE(MainPopupSaveProgress::popup_save_progress_confirmation_accepts(yes)) << yes;
  // The whole text must match: spaces are not trimmed, a longer word is refused, and the last
  // entry starts with a zero.
  for (const char* no : {"", "okay", " OK", "OK ", "0K"}) {
    EXPECT_FALSE(MainPopupSaveProgress::popup_save_progress_confirmation_accepts(no)) << no;
  }
}

TEST(SocialPopupReset, LayoutPerState) {
  using S = MainPopupSaveProgress::SocialPopupResetState;
  EXPECT_EQ(MainPopupSaveProgress::popup_social_reset_clip(PopupID::Friends, S::ConnectedEmpty), "");
  EXPECT_EQ(MainPopupSaveProgress::popup_social_reset_clip(PopupID::Send_Request, S::ConnectedEmpty), "");
  EXPECT_EQ(MainPopupSaveProgress::popup_social_reset_clip(PopupID::Inbox, S::ConnectedEmpty),
            "PopupReset_Inbox_ConnectedEmpty");
  EXPECT_EQ(MainPopupSaveProgress::popup_social_reset_clip(PopupID::Friends, S::ConnectedNoFriends),
            "PopupReset_Friends_ConnectedNoFriends");
  // The clip name has "SendRequest" without the enum's underscore, so it cannot be built from the
  // enum name as it stands.
  EXPECT_EQ(MainPopupSaveProgress::popup_social_reset_clip(PopupID::Send_Request, S::NotConnected),
            "PopupReset_SendRequest_NotConnected");
}

TEST(UserMigrationAmount, GemSpriteThenNumber) {
  EXPECT_EQ(MainPopupDownload::popup_user_migration_amount_text(150), "<sprite name=\"Gem\">150");
  // Zero is still written out, with its sprite, and not left blank.
  EXPECT_EQ(MainPopupDownload::popup_user_migration_amount_text(0), "<sprite name=\"Gem\">0");
}

}  // namespace
}  // namespace Tovu
