/*
 * Pins down the saved player data: its JSON form, the way back from text, and the rules for
 * amounts, timed unlimited periods and player ids. Data gets the clock, marker, device id, new ids
 * and saving from its owner, so tests of those rules point it at a FakeOwner and count the calls.
 * Amount changes are announced through the handlers of ValueRefresh, which RefreshRecorder
 * replaces while it lives. Tests that only serialise or count visits leave the owner unset.
 */
#include "core/data.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/value_refresh.h"

namespace Tovu {
namespace {

// Plays the store behind Data. Its fields are open so that a test can move the clock or see how
// often an id or a save was asked for; it must outlive the calls made through Data's raw owner
// pointer.
class FakeOwner : public DataOwner {
 public:
  int32_t now_ut() override { return now; }
  bool client_id_marker_exists() override { return marker; }
  std::string device_identifier() override { return device; }
  // The running count is the last digit, so the first id ends in 0 and the first ten have the
  // usual 36 characters.
  std::string new_guid() override { return "0f8fad5b-d9cb-469f-a165-70867728950" + std::to_string(guids++); }
  void save_now() override { ++saves; }

  int32_t now = 1'000'000;
  bool marker = false;
  std::string device = "desktop-42";
  int guids = 0;
  int saves = 0;
};

// Records every display refresh while alive.
class RefreshRecorder {
 public:
  RefreshRecorder() {
    // The handlers capture this object's address and stay installed outside it. They must be taken
    // out before it dies, so the previous ones are kept for the destructor.
    prev_c_ = ValueRefresh::set_currency_handler([this](GameCurrency c) { currencies.push_back(c); });
    prev_v_ = ValueRefresh::set_item_handler([this](GameVirtualItem v) { items.push_back(v); });
  }
  ~RefreshRecorder() {
    ValueRefresh::set_currency_handler(prev_c_);
    ValueRefresh::set_item_handler(prev_v_);
  }
  std::vector<GameCurrency> currencies;
  std::vector<GameVirtualItem> items;

 private:
  ValueRefresh::CurrencyHandler prev_c_;
  ValueRefresh::ItemHandler prev_v_;
};

std::string serialize(const Data& d) { return Json::dump(Json::to_json(d)); }

TEST(Data, NewDataSerialisesWithTypeFirstAndTheDefaults) {
  const Data d;
  const Value j = Value::parse(serialize(d));
  // The type name has to be the first key, so this looks at the order and not just at the presence
  // of the key.
  EXPECT_EQ(j.begin().key(), "$type");
  EXPECT_EQ(j["$type"], "Tovu.Data, qb_core");
  EXPECT_EQ(j["version"], 11);
  EXPECT_EQ(j["next_life_at_ut"], -1);
  EXPECT_TRUE(j["unlimited_booster_end_time_at_ut"].is_null());
  // This flag is true in memory but has no place in the save.
  EXPECT_FALSE(j.contains("is_event_data_modification_allowed"));
  EXPECT_TRUE(d.is_event_data_modification_allowed);
  // The token is left out of both account copies, the main one and the client-only one.
  EXPECT_FALSE(j["account"].contains("apple_identity_token"));
  EXPECT_FALSE(j["client_only_data"]["account"].contains("apple_identity_token"));
  EXPECT_EQ(j["account"]["client_id"], "");

  const Value& progress = j["level_progress"]["$values"];
  // One entry for each level progress type; the first starts at index 1, the third at 0.
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[0], Value::parse(R"({"$type": "Tovu.Data+LevelProgressData, qb_core", "index": 1,
      "variant": 1, "version": 1, "difficulty": 1, "event_id": 0})"));
  EXPECT_EQ(progress[2]["index"], 0);

  const Value& settings = j["settings"];
  EXPECT_EQ(settings["$type"], "Tovu.Data+SettingsData, qb_core");
  for (const char* on : {"is_sfx_on", "is_music_on", "is_notifications_on", "is_haptic_on"}) {
    EXPECT_EQ(settings[on], true) << on;
  }
  EXPECT_EQ(settings["gdpr_permission"], false);
  EXPECT_TRUE(settings["name"].is_null());

  for (const char* f : {"weekly_package_id", "weekly_progress", "monthly_progress"}) {
    EXPECT_EQ(j["daily_gift"][f], -1) << f;
  }
  EXPECT_EQ(j["daily_challenge"]["first_activation_date"], -1);
  EXPECT_EQ(j["daily_challenge"]["current_day"], -1);
  EXPECT_EQ(j["daily_challenge"]["current_day_initial_level"], 1);
  EXPECT_EQ(j["daily_challenge"]["monthly_rewards_claimed"]["$values"].size(), 4u);
  EXPECT_EQ(j["daily_challenge"]["first_type_progress_seen"]["$values"].size(), 9u);
  EXPECT_EQ(j["mystery_chest"]["last_attempt_control_level"], -1);
  EXPECT_EQ(j["mystery_chest"]["passed_attempt"], true);
  EXPECT_EQ(j["analytics"]["episode"]["$values"].size(), 3u);
  // The index is written as a floating-point number, so even a whole value keeps its decimal part
  // in the text.
  EXPECT_EQ(j["analytics"]["event_index"].dump(), "0.0");
  EXPECT_EQ(j["event_participations"]["$values"].size(), 0u);

  // Members come in declared order.
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // Guards the fixed positions read below; position 0 is the type name.
  ASSERT_GE(keys.size(), 10u);
  EXPECT_EQ(keys[1], "ab_test_participations");
  EXPECT_EQ(keys[9], "version");
  EXPECT_EQ(keys.back(), "team");
}

// Puts something into many kinds of member, so that the round trip has to carry enum-keyed maps,
// nested maps, lists, pairs, optionals and free-form JSON. A kind left empty here would be tested
// only in its default form.
Data filled_data() {
  Data d;
  d.set_currency_amount(GameCurrency::Coin, 1234);
  d.set_vi_amount(GameVirtualItem::Life, 5);
  d.unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = 99;
  d.analytics.inc_visits_for_popup(PopupID::Shop);
  d.analytics.inc_play_count_for_level_index(12);
  d.analytics.currencies[GameCurrency::Gems].amount_p = 7;
  d.analytics.event_index = 5;
  d.analytics.events = std::vector<Value>{Value::parse(R"({"name": "level_start", "n": 1})")};
  // A letter outside ASCII, so that the text encoding is tested in both directions.
  d.settings.name = "Ädelheid";
  d.account.client_id = "abc";
  // The token goes into both accounts, so the later search of the text would find a leak from
  // either.
  d.client_only_data->account.apple_identity_token = "secret-token";
  d.account.apple_identity_token = "secret-token";
  Data::RewardData reward;
  reward.reward_id = 1;
  reward.config_json_reward_name = "$.events[?(@.id == 3)].stages[1]";
  reward.rewards.push_back(Value::parse(R"({"type": "currency", "amount": 50, "nested": {"k": [1, 2.5]}})"));
  d.rewards.push_back(reward);
  Data::EpisodeData episode;
  episode.id = 1;
  episode.task_ids_completed.push_back({.task_id = 3, .option_id = 2});
  episode.character_anim_overrides["bella"]["idle"] = "idle_2";
  d.epd[1] = episode;
  Data::EventParticipationData event;
  event.event_type_id = 4;
  event.state = Data::EventParticipationData::State::Active;
  // Free-form JSON with a type name of its own; it has to come back as it was, not be turned into
  // some known type.
  event.custom_data = Json::OpenValue::of_json(Value::parse(R"({"$type": "Tovu.Unknown, qb_events", "x": 1})"));
  d.event_participations.push_back(event);
  Data::ABTestParticipationData ab;
  ab.variant_data = Json::OpenValue::of_json(Value::parse(R"({"moves": 3})"));
  d.ab_test_participations.push_back(ab);
  d.purchased_special_offer_product_ids.emplace_back(2, 5);
  d.level_success_records.push_back({.index = 4, .endless_loop_event_id = 0, .is_doubled = true});
  // This map is null by default, so emplace has to create it before an entry can go in.
  d.unlimited_booster_end_time_at_ut.emplace()[GameVirtualItem::Inbooster_1] = 3;
  return d;
}

TEST(Data, SerialiseReadSerialiseGivesTheIdenticalText) {
  const std::string first = serialize(filled_data());
  const Data read = Json::from_json<Data>(Value::parse(first));
  // Comparing texts shows any member that is lost, changed or moved on reading. A member missing
  // from both texts would go unnoticed, which is why single values are checked as well.
  EXPECT_EQ(serialize(read), first);
  EXPECT_EQ(read.currencies.at(GameCurrency::Coin), 1234);
  EXPECT_EQ(read.epd.at(1).character_anim_overrides.at("bella").at("idle"), "idle_2");
  EXPECT_EQ(read.rewards.at(0).rewards.at(0)["nested"]["k"][1], 2.5);
  EXPECT_EQ(first.find("secret-token"), std::string::npos);
  EXPECT_NE(first.find("\"Shop\": 1"), std::string::npos);
  EXPECT_NE(first.find("\"event_index\": 5.0"), std::string::npos);
  // A pair is written as an object whose first half is called Item1, here 2 from the pair (2, 5).
  EXPECT_NE(first.find("\"Item1\": 2"), std::string::npos);
}

TEST(Data, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  // The type name inside currencies must be passed over and not read as a currency. The null for
  // client_only_data is deliberate too: a missing member keeps its default, but an explicit null
  // empties the optional.
  const Data d = Json::from_json<Data>(Value::parse(R"({"$type": "Tovu.Data, qb_core", "version": 9,
      "a_field_from_the_future": {"deep": [1]}, "settings": {"is_music_on": false},
      "currencies": {"$type": "x", "Coin": 20}, "client_only_data": null})"));
  EXPECT_EQ(d.version, 9);
  EXPECT_FALSE(d.settings.is_music_on);
  EXPECT_TRUE(d.settings.is_sfx_on);
  EXPECT_EQ(d.currencies.at(GameCurrency::Coin), 20);
  EXPECT_EQ(d.next_life_at_ut, -1);
  // A list that is absent from the text keeps its three default entries.
  EXPECT_EQ(d.level_progress.size(), 3u);
  EXPECT_EQ(d.level_progress[0].index, 1);
  EXPECT_FALSE(d.client_only_data.has_value());
}

TEST(Data, AmountRulesWithCapsAndUnlimitedPeriods) {
  FakeOwner owner;
  struct Case {
    const char* what;
    int32_t stored;
    int32_t unlimited_end;  // of the item's timed key, 0 for none
    char op;                // '+' inc, '-' dec
    int32_t amount;
    int32_t cap;
    int32_t expected;
    bool refreshed;
  };
  const int32_t later = owner.now + 60;
  // Each row gives the stored amount, the change and the result. With a cap of 1000, 800 + 500
  // stops at 1000; without one it reaches 1300. INT32_MAX - 1 + 10 and -5 - INT32_MAX both leave
  // the 32-bit range, so plain int32_t arithmetic would overflow where the rules ask for INT32_MAX
  // and 0.
  const Case cases[] = {
      {"capped increment", 800, 0, '+', 500, 1000, 1000, true},
      {"uncapped increment", 800, 0, '+', 500, INT32_MAX, 1300, true},
      {"increment near the top stays in range", INT32_MAX - 1, 0, '+', 10, INT32_MAX, INT32_MAX, true},
      {"decrement floors at 0", 800, 0, '-', 5000, 0, 0, true},
      {"decrement of a large amount", -5, 0, '-', INT32_MAX, 0, 0, true},
      {"unlimited period blocks increment", 3, later, '+', 1, 5, 3, false},
      {"unlimited period blocks decrement", 3, later, '-', 1, 0, 3, false},
      {"expired period does not block", 3, owner.now - 1, '+', 1, 5, 4, true},
  };
  for (const auto& c : cases) {
    for (const bool item : {false, true}) {
      // Unlimited periods are stored by virtual item, so those rows have no meaning for a
      // currency.
      if (!item && c.unlimited_end != 0) continue;
      Data d;
      d.owner = &owner;
      // The period for Life is kept under its timed key, Timed_Infinite_Life, and not under Life
      // itself.
      if (c.unlimited_end != 0)
        d.unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = c.unlimited_end;
      if (item)
        d.virtual_items[GameVirtualItem::Life] = c.stored;
      else
        d.currencies[GameCurrency::Coin] = c.stored;
      // Made anew for each row, so the lists hold only the refreshes of the one change below.
      RefreshRecorder refresh;
      int32_t result = 0;
      if (item) {
        // A decrement takes no cap, so the cap column is ignored for '-' rows.
        result = c.op == '+' ? d.inc_vi_amount(GameVirtualItem::Life, c.amount, c.cap)
                             : d.dec_vi_amount(GameVirtualItem::Life, c.amount);
      } else {
        result = c.op == '+' ? d.inc_currency_amount(GameCurrency::Coin, c.amount, c.cap)
                             : d.dec_currency_amount(GameCurrency::Coin, c.amount);
      }
      EXPECT_EQ(result, c.expected) << c.what << (item ? " (item)" : " (currency)");
      // The returned amount and the stored one must agree, also when a period blocked the change.
      EXPECT_EQ(item ? d.get_vi_amount(GameVirtualItem::Life) : d.get_currency_amount(GameCurrency::Coin), c.expected)
          << c.what;
      // Comparing whole lists demands exactly one refresh, for the right key.
      const bool refreshed = item ? refresh.items == std::vector{GameVirtualItem::Life}
                                  : refresh.currencies == std::vector{GameCurrency::Coin};
      // An expired period is cleared with a refresh of its own before the change.
      if (c.unlimited_end != 0 && c.unlimited_end < owner.now) {
        // Two refreshes: one for clearing the old period, one for the step from 3 to 4.
        EXPECT_EQ(refresh.items.size(), 2u) << c.what;
      } else {
        EXPECT_EQ(refreshed, c.refreshed) << c.what;
        if (!c.refreshed) {
          EXPECT_TRUE(refresh.items.empty()) << c.what;
        }
      }
    }
  }
}

TEST(Data, GettersCreateZeroEntriesAndVisitCountersDoNot) {
  Data d;
  EXPECT_EQ(d.get_currency_amount(GameCurrency::Coin), 0);
  // Merely reading an amount adds an entry to the map, so a getter can change what is saved next.
  EXPECT_EQ(d.currencies.count(GameCurrency::Coin), 1u);
  EXPECT_EQ(d.analytics.get_play_count_for_level_index(7), 0);
  EXPECT_EQ(d.analytics.play_count_by_level_index.count(7), 1u);
  EXPECT_EQ(d.analytics.get_visits_for_screen(ScreenID::Puzzle), 0);
  // A visit counter that was only read stays out of the map.
  EXPECT_TRUE(d.analytics.num_visits_for_screen.empty());
  d.analytics.inc_visits_for_screen(ScreenID::Puzzle);
  d.analytics.inc_visits_for_screen(ScreenID::Puzzle);
  EXPECT_NE(serialize(d).find("\"Puzzle\": 2"), std::string::npos);
  // Max has no record of its own, so asking for it has to throw and not read past the list.
  EXPECT_THROW(d.analytics.get_episode_tracking_record(Data::LevelProgressType::Max), std::out_of_range);
}

TEST(Data, TimedKeysAndTheClockSetBack) {
  FakeOwner owner;
  Data d;
  d.owner = &owner;
  // The period sits under the Analytics key, yet it is asked for, and blocks changes, through the
  // plain booster.
  d.unlimited_end_time_at_ut_by_vi[GameVirtualItem::Prebooster_1_Analytics] = owner.now + 100;
  EXPECT_TRUE(d.timed_vi_is_unlimited_active(GameVirtualItem::Prebooster_1));
  // The blocked increment returns the amount as it stands, 0.
  EXPECT_EQ(d.inc_vi_amount(GameVirtualItem::Prebooster_1, 1, INT32_MAX), 0);
  // A period of Timed_Infinite_Life does not stop boosters.
  d.unlimited_end_time_at_ut_by_vi.clear();
  d.unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = owner.now + 100;
  EXPECT_EQ(d.inc_vi_amount(GameVirtualItem::Prebooster_1, 1, INT32_MAX), 1);
  EXPECT_TRUE(d.timed_vi_is_unlimited_active(GameVirtualItem::Life));
  // A clock behind the last session tick grants nothing but keeps the stored end.
  d.last_seen_time_ut = owner.now + 10;
  EXPECT_EQ(d.timed_vi_get_unlimited_end_time(GameVirtualItem::Life), 0);
  EXPECT_EQ(d.unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Timed_Infinite_Life), owner.now + 100);
  // The period counts as inactive while the clock is behind, so the increment goes through and
  // gives 1.
  EXPECT_EQ(d.inc_vi_amount(GameVirtualItem::Life, 1, 5), 1);
  // A missing key is created with 0; an expired one is cleared.
  d.last_seen_time_ut = 0;
  EXPECT_EQ(d.timed_vi_get_unlimited_end_time(GameVirtualItem::Extramoves), 0);
  EXPECT_EQ(d.unlimited_end_time_at_ut_by_vi.count(GameVirtualItem::Extramoves), 1u);
  // Moves the clock to 1,001,000, past the stored end of 1,000,100.
  owner.now += 1000;
  EXPECT_EQ(d.timed_vi_get_unlimited_end_time(GameVirtualItem::Life), 0);
  // Clearing sets the end to 0 and leaves the entry in the map.
  EXPECT_EQ(d.unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Timed_Infinite_Life), 0);
}

TEST(Data, ClientIdRulesWithAndWithoutTheMarkerFile) {
  {
    // Without the marker the device id becomes the client id. It is saved once; the second call
    // finds it stored and saves nothing.
    FakeOwner owner;
    Data d;
    d.owner = &owner;
    EXPECT_EQ(d.get_client_id(), "desktop-42");
    EXPECT_EQ(owner.saves, 1);
    EXPECT_EQ(d.get_client_id(), "desktop-42");
    EXPECT_EQ(owner.saves, 1);
  }
  {
    FakeOwner owner;
    // With the marker a new random id is made instead. The counters show that the second call
    // neither makes another nor saves again.
    owner.marker = true;
    Data d;
    d.owner = &owner;
    const std::string id = d.get_client_id();
    EXPECT_EQ(id, "0f8fad5b-d9cb-469f-a165-708677289500");
    EXPECT_EQ(owner.saves, 1);
    EXPECT_EQ(d.get_client_id(), id);
    EXPECT_EQ(owner.guids, 1);
    EXPECT_EQ(d.client_only_data->account.device_id, "");  // the device id was not asked for
  }
  {
    FakeOwner owner;
    // "n/a" does not count as a device id, so a random one takes its place. It could not be found
    // again after a restart, hence the save at once.
    owner.device = "n/a";
    Data d;
    d.owner = &owner;
    EXPECT_EQ(d.get_device_id(), "0f8fad5b-d9cb-469f-a165-708677289500");
    EXPECT_EQ(owner.saves, 1);
    EXPECT_EQ(d.get_device_id(), "0f8fad5b-d9cb-469f-a165-708677289500");
    EXPECT_EQ(owner.saves, 1);
  }
  {
    FakeOwner owner;
    Data d;
    d.owner = &owner;
    EXPECT_EQ(d.get_device_id(), "desktop-42");
    EXPECT_EQ(owner.saves, 0);  // saved with the next save
  }
}

TEST(Data, LevelSuccessRecordsCompareAllFields) {
  const Data::LevelSuccessRecord a{.index = 4, .endless_loop_event_id = 2, .is_doubled = true};
  Data::LevelSuccessRecord b = a;
  EXPECT_EQ(a, b);
  b.is_doubled = false;
  EXPECT_NE(a, b);
  // Starts again from a, so that only one field differs in each comparison.
  b = a;
  b.endless_loop_event_id = 3;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace Tovu
