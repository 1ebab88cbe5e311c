/*
 * Drives the bound value displays through a small world built for each test: a pinned clock, a
 * short economy document and a fresh save. Tests write to the save or to the timers of Main, ask
 * for a refresh by type, currency or item, and compare the string the display's text component
 * then holds. A display draws once when its object becomes active and changes after that on a
 * refresh or a new type, so a text that stays old is as much a result as one that changes. The
 * display registry, the suspension counter and the text listeners are static and outlast a world,
 * so what a test adds to them has to be taken back.
 */
#include "shell/monitor_and_display_values.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/util_time.h"
#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"

namespace Tovu {
namespace {

using Type = MonitorAndDisplayValues::Type;
using State = data_record::EventParticipationData::State;
// The saved data reads the system clock; the displays read the same.
const int64_t NOW = static_cast<int64_t>(std::time(nullptr));

// The engine is declared before main, so it is built first and destroyed last, and the game
// objects made by display() can live as long as Main uses them. The destructor body runs before
// either member goes, which lets the static registry be cleared while the displays still exist.
struct ValuesWorld {
  ValuesWorld() : main(1, 2) {
    // The override is in milliseconds, hence the factor of 1000. With the clock held at NOW, a
    // remaining time such as NOW + 3725 formats the same however slowly the test runs.
    Util::set_clock_override(Util::ClockOverride{NOW * 1000, 0});
    MonitorAndDisplayValues::reset();
    main.mhub_init_once();
    // A refill of 1800 seconds is thirty minutes, the 00:30:00 that caps the life timer in the
    // tests below.
    main.remote_config_set_document(std::make_shared<const Value>(
        Value::parse(R"({"economy": {"virtual_item": {"life": {"max": 5, "refill_seconds": 1800}}}})")));
    main.ds.data = std::make_shared<Data>();
    data().last_seen_time_ut = static_cast<int32_t>(NOW - 10);
    main.spend_init_once();
  }
  ~ValuesWorld() {
    MonitorAndDisplayValues::reset();
    Util::set_clock_override(std::nullopt);
  }

  Data& data() { return *main.ds.data; }

  // A text bound to t; with_image adds an icon, clips a clip player with those clips.
  MonitorAndDisplayValues* display(Type t, bool with_image = false, std::vector<std::string> clips = {}) {
    engine::GameObject* g = engine::GameObject::create(std::string(enum_name(t)));
    // The object stays inactive until the type is set. Activation on the last step then registers
    // the display under its final type and draws it once, so "unset" is already replaced when the
    // pointer is returned.
    g->set_active(false);
    g->add_component<engine::Text>()->set_text("unset");
    if (with_image) g->add_component<engine::UiImage>();
    if (!clips.empty()) {
      auto* player = g->add_component<engine::ClipPlayer>();
      for (const std::string& name : clips) {
        player->add_clip(std::make_shared<engine::Clip>(name, 1.0f, engine::WrapMode::Once), name);
      }
    }
    auto* d = g->add_component<MonitorAndDisplayValues>();
    d->type = t;
    g->set_active(true);
    return d;
  }
  static std::string text(const MonitorAndDisplayValues* d) { return d->txt->text(); }

  // Appends and does not replace an entry of the same event, so a test that needs another state
  // for an event starts a new world.
  void participation(int32_t event_type_id, State state, int32_t remaining_secs) {
    data_record::EventParticipationData p;
    p.event_type_id = event_type_id;
    p.state = state;
    p.remaining_secs = remaining_secs;
    data().event_participations.push_back(p);
  }

  engine::Engine engine;
  Main main;
};

TEST(BoundValues, TimeFormats) {
  struct Case {
    std::string (*format)(int64_t);
    int64_t secs;
    const char* expected;
  };
  // 3725 seconds is 1 h 2 min 5 s: all three parts in the clock, 62 minutes when hours are folded
  // in, and the two largest parts in the compact form. The compact forms skip a zero part, so 7205
  // gives "2h 5s", and without days a full day stays "24h". With days, 2 d 3 h 5 min drops the
  // minutes. days_format rounds down, so 90000 seconds is still one day. Negative input gives
  // zeros in the clocks and an empty string in the compact form.
  const Case cases[] = {
      {MonitorAndDisplayValues::clock_format, 3725, "01:02:05"},
      {MonitorAndDisplayValues::clock_format, -5, "00:00:00"},
      {MonitorAndDisplayValues::minutes_clock_format, 3725, "62:05"},
      {MonitorAndDisplayValues::minutes_clock_format, -1, "00:00"},
      {MonitorAndDisplayValues::compact_format, 3725, "1h 2m"},
      {MonitorAndDisplayValues::compact_format, 2 * 3600 + 5, "2h 5s"},
      {MonitorAndDisplayValues::compact_format, 45, "45s"},
      {MonitorAndDisplayValues::compact_format, 86400, "24h"},
      {MonitorAndDisplayValues::compact_format, -30, ""},
      {MonitorAndDisplayValues::compact_with_days_format, 2 * 86400 + 3 * 3600 + 5 * 60, "2d 3h"},
      {MonitorAndDisplayValues::compact_with_days_format, 2 * 86400 + 30, "2d 30s"},
      {MonitorAndDisplayValues::days_format, 86401, "1 days"},
      {MonitorAndDisplayValues::days_format, 86400 + 3600, "1 days"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format(c.secs), c.expected) << c.secs;
}

TEST(BoundValues, LifeTimerTexts) {
  ValuesWorld w;
  auto* timer = w.display(Type::Life_Timer);
  auto* long_timer = w.display(Type::RemainingStr_And_Life_Timer);
  struct Case {
    int32_t next_life_at_ut;
    int32_t remaining;
    const char* expected;
    const char* expected_long;
  };
  // A next life 3725 seconds away is longer than one refill of 1800, so the text stops at thirty
  // minutes. A next life time of -1 means none is due and reads "Full", while a time already past
  // reads as zero and not as full.
  const Case cases[] = {
      {static_cast<int32_t>(NOW + 3725), 3725, "00:30:00", "Time until next life: 00:30:00"},  // capped at the refill
      {-1, 0, "Full", "Full"},
      {static_cast<int32_t>(NOW + 12), 12, "00:00:12", "Time until next life: 00:00:12"},
      {static_cast<int32_t>(NOW - 3), -3, "00:00:00", "Time until next life: 00:00:00"},  // not yet refreshed
  };
  for (const Case& c : cases) {
    // The due time in the save and the countdown in life_vars_ns are set together so that both
    // describe the same moment, whichever one a display reads.
    w.data().next_life_at_ut = c.next_life_at_ut;
    w.main.life_vars_ns.remaining_secs_to_next_life = c.remaining;
    MonitorAndDisplayValues::refresh(Type::Life_Timer);
    MonitorAndDisplayValues::refresh(Type::RemainingStr_And_Life_Timer);
    EXPECT_EQ(ValuesWorld::text(timer), c.expected) << c.remaining;
    EXPECT_EQ(ValuesWorld::text(long_timer), c.expected_long) << c.remaining;
  }
  // Unlimited lives: the period's remaining time, and no count.
  w.data().unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = static_cast<int32_t>(NOW + 3725);
  auto* lives = w.display(Type::Life);
  // One refresh for the Life item has to reach three types: both timers and the count. The
  // unlimited period is not capped at the refill, so 3725 seconds shows in full here where the
  // first row above was cut to thirty minutes.
  w.main.monitor_and_display_refresh(GameVirtualItem::Life);
  EXPECT_EQ(ValuesWorld::text(timer), "01:02:05");
  EXPECT_EQ(ValuesWorld::text(long_timer), "You have unlimited lives for: 01:02:05");
  EXPECT_EQ(ValuesWorld::text(lives), "");
}

TEST(BoundValues, EventRemainingTimeShowsFinishedWithoutALiveParticipation) {
  struct Case {
    bool has_participation;
    State state;
    int32_t remaining;
    const char* expected;
  };
  // Time is shown for the two states that still run, and it needs seconds left as well: Active
  // with 0 is finished, and so is Completed with 5000 still on record. The last row leaves out the
  // event 4 entry altogether.
  const Case cases[] = {
      {true, State::Active, 2 * 86400 + 3 * 3600 + 5 * 60, "2d 3h"},
      {true, State::Waiting_Intro_Popup, 2 * 86400 + 30, "2d 30s"},
      {true, State::Active, 0, "Finished"},
      {true, State::Completed, 5000, "Finished"},
      {false, State::Active, 5000, "Finished"},
  };
  for (const Case& c : cases) {
    // A new world for each row, since participations pile up in the save and the displays of an
    // earlier row would stay registered.
    ValuesWorld w;
    if (c.has_participation) w.participation(4, c.state, c.remaining);
    // If the lookup took any active entry, these 999 seconds would show as "16m 39s" in the rows
    // that expect "Finished".
    w.participation(7, State::Active, 999);  // another event's participation plays no part
    auto* d = w.display(Type::Event4_RemainingTime);
    EXPECT_EQ(ValuesWorld::text(d), c.expected) << c.remaining;
  }
}

TEST(BoundValues, DoubleRewardsAndTeamHelpTimer) {
  ValuesWorld w;
  auto* doubled = w.display(Type::DoubleRewards_RemainingTime);
  EXPECT_EQ(ValuesWorld::text(doubled), "");
  // The end time in the save and the remaining seconds held by Main are both set, as in a running
  // game. This type uses the minutes clock, so 3725 seconds reads 62:05 and not 01:02:05.
  w.data().unlimited_end_time_at_ut_by_vi[GameVirtualItem::DoubleRewards_Analytics] = static_cast<int32_t>(NOW + 3725);
  w.main.timed_vi_set_remaining_secs_to_expiry(GameVirtualItem::DoubleRewards_Analytics, 3725);
  w.main.monitor_and_display_refresh(GameVirtualItem::DoubleRewards_Analytics);
  EXPECT_EQ(ValuesWorld::text(doubled), "62:05");

  struct Case {
    int32_t secs;
    const char* text;
    const char* clip;
  };
  // The last second already poses the "On" clip although its text still reads "1s", so text and
  // clip do not switch at the same value.
  const Case cases[] = {{0, "", "PopupReset_TeamChat_RequestOn"},
                        {1, "1s", "PopupReset_TeamChat_RequestOn"},
                        {3725, "1h 2m", "PopupReset_TeamChat_RequestOff"}};
  auto* help = w.display(Type::Team_Request_Help_Timer, false,
                         {"PopupReset_TeamChat_RequestOn", "PopupReset_TeamChat_RequestOff"});
  for (const Case& c : cases) {
    // Both clips last one second, so 0.5 is a time that neither a fresh clip nor a clip posed at
    // its start has. Whatever still stands at 0.5 after the refresh was left alone.
    for (engine::ClipState* st : help->anim->states()) st->set_time(0.5);
    w.main.tv_ns.change_times_remote.time_to_new_help_request_in_secs = c.secs;
    MonitorAndDisplayValues::refresh(Type::Team_Request_Help_Timer);
    EXPECT_EQ(ValuesWorld::text(help), c.text) << c.secs;
    // Only the chosen clip was posed at its start.
    for (const engine::ClipState* st : help->anim->states()) {
      EXPECT_EQ(st->time(), st->name() == c.clip ? 0.0 : 0.5) << c.secs << " " << st->name();
    }
  }
}

TEST(BoundValues, BoosterTimerRunningOutSendsTimerExpiredOnce) {
  ValuesWorld w;
  std::vector<MHubMessage> seen;
  MHubMessage key;
  key.type = MHubMessageType::Timer_Expired;
  // The key carries just the message type, so the subscription hears an expiry of whichever item,
  // and a message for the wrong one would show up in the list too.
  w.main.mhub_sub(key, {&seen, "rec", [&seen](const MHubMessage& m) { seen.push_back(m); }});
  w.data().virtual_items[GameVirtualItem::Inbooster_1] = 3;
  auto* d = w.display(Type::Inbooster1);
  ASSERT_EQ(ValuesWorld::text(d), "3");
  // "unset" to "3" is no timer ending either.
  EXPECT_TRUE(seen.empty());
  // Writing a clock text by hand stands for a timer that was drawn a second ago. The refresh finds
  // the count 3 where a time stood, and that change from time to count is what counts as the timer
  // ending.
  d->txt->set_text("00:00:01");
  MonitorAndDisplayValues::refresh(Type::Inbooster1);
  EXPECT_EQ(ValuesWorld::text(d), "3");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].category, "Inbooster_1_Analytics");
  EXPECT_EQ(seen[0].id, "Inbooster_1_Analytics");
  EXPECT_EQ(seen[0].data, Value(false));
  // From "3" to "2" is a change from count to count, so the number of messages has to stay at one.
  w.data().virtual_items[GameVirtualItem::Inbooster_1] = 2;
  MonitorAndDisplayValues::refresh(Type::Inbooster1);
  EXPECT_EQ(ValuesWorld::text(d), "2");
  EXPECT_EQ(seen.size(), 1u);
}

TEST(BoundValues, RefreshAllIgnoresNestedRefreshesAndClearsItsFlagOnAThrow) {
  ValuesWorld w;
  w.data().virtual_items[GameVirtualItem::Life] = 5;
  auto* life = w.display(Type::Life);
  auto* coin = w.display(Type::Coin);
  // Life comes first in the table; Coin's redraw changes the lives and asks again.
  bool throw_now = false;
  // Listeners are called from inside the redraw, so this code runs while refresh_all is still
  // walking its types.
  const uint64_t id = engine::Text::add_text_changed_listener([&](engine::Text& t) {
    // Other texts are passed over, or the change of the Life text would come back here as well.
    if (&t != coin->txt.get()) return;
    if (throw_now) throw std::runtime_error("display failed");
    w.data().virtual_items[GameVirtualItem::Life] = 1;
    MonitorAndDisplayValues::refresh(Type::Life);
  });
  w.data().currencies[GameCurrency::Coin] = 70;
  // Life is drawn as 5, then Coin as 70. The listener now sets the lives to 1 and asks for Life
  // again, but the nested call is ignored, so the life text keeps 5 although the save says 1.
  MonitorAndDisplayValues::refresh_all();
  EXPECT_EQ(ValuesWorld::text(coin), "70");
  EXPECT_EQ(ValuesWorld::text(life), "5");
  EXPECT_FALSE(MonitorAndDisplayValues::refresh_all_in_progress());

  throw_now = true;
  // The amount has to differ from the 70 on screen, because the listener that throws is reached
  // through a change of the text.
  w.data().currencies[GameCurrency::Coin] = 80;
  EXPECT_THROW(MonitorAndDisplayValues::refresh_all(), std::runtime_error);
  EXPECT_FALSE(MonitorAndDisplayValues::refresh_all_in_progress());
  // The listener list is static and the lambda holds references to locals of this test, so it has
  // to be removed before they go out of scope.
  engine::Text::remove_text_changed_listener(id);
  MonitorAndDisplayValues::refresh(Type::Life);
  EXPECT_EQ(ValuesWorld::text(life), "1");
}

TEST(BoundValues, CurrencyAndItemRefreshesReachTheirTypes) {
  ValuesWorld w;
  auto* coin = w.display(Type::Coin);
  auto* gems = w.display(Type::Gems);
  auto* life = w.display(Type::Life);
  auto* task = w.display(Type::Task_Notification, true);
  w.data().currencies[GameCurrency::Coin] = 10;
  w.data().currencies[GameCurrency::Gems] = 20;
  w.data().virtual_items[GameVirtualItem::Life] = 4;
  // The image is switched on by hand so that it can show whether the badge was redrawn: it stays
  // on through refreshes that don't concern it and goes off with the first that does.
  task->img->set_enabled(true);

  // Neither of these two is bound to one of the four displays, so the texts keep the "0" drawn at
  // activation although the save has moved on.
  MonitorAndDisplayValues::refresh_currency(GameCurrency::Realcurrency);
  MonitorAndDisplayValues::refresh_vi(GameVirtualItem::Extramoves);
  EXPECT_EQ(ValuesWorld::text(coin), "0");
  EXPECT_EQ(ValuesWorld::text(gems), "0");
  EXPECT_EQ(ValuesWorld::text(life), "0");
  EXPECT_TRUE(task->img->enabled());

  // No episode is loaded: nothing is affordable, the task badge hides.
  MonitorAndDisplayValues::refresh_currency(GameCurrency::Coin);
  // A Coin refresh reaches the coin text and the task badge but leaves the gems at their old
  // value.
  EXPECT_EQ(ValuesWorld::text(coin), "10");
  EXPECT_EQ(ValuesWorld::text(gems), "0");
  EXPECT_FALSE(task->img->enabled());
  MonitorAndDisplayValues::refresh_vi(GameVirtualItem::Life);
  EXPECT_EQ(ValuesWorld::text(life), "4");
}

TEST(BoundValues, SuspendedRefreshesAreDroppedAndNewTypesReRegister) {
  ValuesWorld w;
  auto* d = w.display(Type::Coin);
  w.data().currencies[GameCurrency::Coin] = 30;
  // The counter is returned by reference and shared by all displays, so each increment needs its
  // decrement, or later tests would find refreshing switched off.
  ++MonitorAndDisplayValues::updates_suspended();
  MonitorAndDisplayValues::refresh(Type::Coin);
  MonitorAndDisplayValues::refresh_all();
  // The display's own refresh obeys the counter too, not just the static ones.
  d->refresh();
  EXPECT_EQ(ValuesWorld::text(d), "0");
  --MonitorAndDisplayValues::updates_suspended();
  EXPECT_EQ(ValuesWorld::text(d), "0");  // dropped, not queued
  MonitorAndDisplayValues::refresh(Type::Coin);
  EXPECT_EQ(ValuesWorld::text(d), "30");

  w.data().virtual_items[GameVirtualItem::Life] = 2;
  // The change of type moves the display from one list to the other and draws the new value at
  // once, with no separate refresh.
  d->set_new_type(Type::Life);
  EXPECT_EQ(ValuesWorld::text(d), "2");
  EXPECT_TRUE(MonitorAndDisplayValues::registered(Type::Coin).empty());
  EXPECT_EQ(MonitorAndDisplayValues::registered(Type::Life), std::vector<MonitorAndDisplayValues*>{d});

  // A disabled display keeps its text and is not refreshed.
  d->set_enabled(false);
  w.data().virtual_items[GameVirtualItem::Life] = 3;
  MonitorAndDisplayValues::refresh(Type::Life);
  EXPECT_EQ(ValuesWorld::text(d), "2");
  // Disabling takes the display off its list, which is why the refresh above passes it by.
  EXPECT_TRUE(MonitorAndDisplayValues::registered(Type::Life).empty());
}

TEST(BoundValues, PlayerNameShowsAsTypedAndTheStateListsTheFirstEnabledText) {
  ValuesWorld w;
  w.data().settings.name = "<color=red>Bo</color>";
  auto* name = w.display(Type::Player_Name);
  EXPECT_EQ(ValuesWorld::text(name), engine::escape_rich_text("<color=red>Bo</color>"));
  // Without this check, an escape that returned its input unchanged would satisfy the line above.
  EXPECT_NE(ValuesWorld::text(name), "<color=red>Bo</color>");

  w.data().currencies[GameCurrency::Coin] = 9;
  auto* hidden = w.display(Type::Coin);
  hidden->game_object().set_active(false);
  auto* first = w.display(Type::Coin);
  auto* second = w.display(Type::Coin);
  // Three displays share the Coin type: one inactive, one showing 9 and one with a foreign text.
  // The state has to skip the first and stop at the second, so "9" shows that both rules hold.
  second->txt->set_text("other");
  (void)first;
  const auto state = MonitorAndDisplayValues::state_json();
  EXPECT_EQ(state["Coin"], "9");
  // A type without a display gets no key at all, not an empty value.
  EXPECT_FALSE(state.contains("Life"));
  EXPECT_TRUE(state.contains("Player_Name"));
}

}  // namespace
}  // namespace Tovu
