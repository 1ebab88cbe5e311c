/*
 * Checks how special offers get from server JSON to the player: taking in definitions, A/B
 * variants, eligibility, showing windows, shop entries, purchase and fetch retry. Test offers are
 * built as JSON text, handed to the main object as pending input and consumed by one loop turn.
 * That turn fills active_offers and asks the store for the products, and the checks then read
 * both. Eligibility depends on shared state: player level, money spent, lives, store status and
 * the test clock. A check also writes records, so the order of checks and clock changes matters
 * within a test.
 */
#include "economy/main_special_offers.h"

#include <gtest/gtest.h>

#include "core/util_time.h"
#include "engine/platform/fake_notification_service.h"
#include "tests/economy/store_fixture.h"

namespace Tovu {
namespace {

using Def = MainSpecialOffers::SpecialOfferDefinition;

// One variant: its key, whether it is the control, and its bundles' purchase ids.
std::string variant(const std::string& key, bool control, const std::vector<int>& ids) {
  std::string bundles;
  for (const int id : ids) {
    // The comma goes before each bundle but the first, so an empty id list still gives a valid
    // empty array.
    if (!bundles.empty()) bundles += ",";
    bundles +=
        R"({"purchase_id": )" + std::to_string(id) +
        R"(, "name": "offer", "currency_type": "realcurrency", "cost": 299, "pack": {"fixed": [{"type": "currency", "currency_type": "gems", "amount": 200}]}})";
  }
  return "\"" + key + "\": {\"control\": " + (control ? "true" : "false") +
         R"(, "variants": {"1": {"versions": {"1": {"bundles": [)" + bundles + "]}}}}}";
}

// The JSON text of one offer definition, as the server sends it.
std::string offer(int id, int type, const std::string& variants, const std::string& extra = "") {
  // These defaults are what the tests count with: level index 10 is needed, spending must stay
  // below 1000, the window lasts 48 hours and a timed showing returns after 24.
  Value j = Value::parse(R"({"duration_in_hours": 48, "ftue": 10, "control_group_excluded": 1,
      "retrigger_duration_in_hours": 24, "retrigger_when_nolife": 1, "max_realcurrency_spent": 1000})");
  j["id"] = id;
  j["type"] = type;
  // The variants travel as JSON text inside the JSON, not as a nested object, so they are parsed
  // in a second step that can fail on its own.
  j["variants_str"] = "{" + variants + "}";
  // Applied last so that extra wins over both the defaults and the arguments;
  // {"duration_in_hours": 20} replaces the 48, and a variants_str given here replaces the one just
  // built.
  if (!extra.empty()) j.update(Value::parse(extra));
  return j.dump();
}

// Fixture with a started game and store, a fake notification service and a player who is far
// enough to get offers.
class SpecialOfferTest : public StoreTest {
 protected:
  SpecialOfferTest() {
    config_text = std::string(store_test_config());
    // Inserted before the last closing brace, which adds a top-level key. The leading comma relies
    // on the config already having at least one member.
    config_text.insert(config_text.rfind('}'),
                       R"(, "local_notifications": {"special_offer": {"id": 1002, "title": "t", "texts": ["x"]}})");
    now = Util::time_unix();
    start();
    start_store();
    notes = std::make_shared<engine::FakeNotificationService>();
    main->nv_ns.service = notes;
    // Above the default ftue of 10, so level does not withhold an offer unless a test lowers it.
    data().level_progress[0].index = 20;
    main->specialoffer_init_once();
  }

  // The event sync brings these offers; one loop turn takes them in.
  void sync(const std::vector<std::string>& texts) {
    Value array = Value::array();
    for (const auto& t : texts) array.push_back(t);
    main->sov_ns.backend_special_offers = array;
    main->special_offer_loop_turn();
  }
  // The reference points into active_offers, so fetch it again after a sync that rebuilds the
  // list. at() throws if no offer was taken in.
  const Def& first() { return main->sov_ns.active_offers.at(0); }
  // Even with check_only set, an eligible check opens the offer's record and its time window.
  // Passing false also counts as a showing and sets the show reason.
  bool check(bool hud = false, bool check_only = true) {
    return main->special_offer_check_conditions(first(), hud, check_only);
  }
  // Sets the total and does not add to it, so successive calls replace each other.
  void spend_realcurrency(int amount) {
    Data::Analytics::get_currency_tracking_record(data().analytics.currencies, GameCurrency::Realcurrency)
        .amount_spent = amount;
  }

  // Shared with the main object, so a test can read the entries that the game schedules.
  std::shared_ptr<engine::FakeNotificationService> notes;
};

TEST_F(SpecialOfferTest, SameTextTwiceIsNotRebuiltNorSaved) {
  const std::vector<std::string> texts = {offer(5, 0, variant("51", false, {512}))};
  sync(texts);
  ASSERT_EQ(main->sov_ns.active_offers.size(), 1u);
  EXPECT_FALSE(main->sov_ns.backend_special_offers);
  const size_t writes_after_first = writes();
  main->sov_ns.active_offers[0].ftue = 77;  // a rebuild would undo this
  // Set by hand without a loop turn, because the test needs the return value of the processing
  // call itself.
  main->sov_ns.backend_special_offers = Value::array({texts[0]});
  EXPECT_FALSE(main->special_offer_process_backend_offers());
  EXPECT_EQ(first().ftue, 77);
  EXPECT_EQ(writes(), writes_after_first);
  // An empty array empties the offers.
  sync({});
  EXPECT_TRUE(main->sov_ns.active_offers.empty());
}

TEST_F(SpecialOfferTest, TwoVariantOffersGetFeatureTestsAndOneVariantNone) {
  sync({offer(5, 0, variant("51", false, {512}) + "," + variant("52", true, {522})),
        offer(7, 1, variant("71", false, {712}) + "," + variant("72", false, {722})),
        offer(8, 1, variant("81", false, {812}))});
  std::vector<int32_t> ids;
  for (const auto& t : main->abtv_ns.tests) {
    // Other kinds of tests may share the list. Only the offers with two variants, 5 and 7, are
    // expected to add a Feature test; offer 8 has nothing to compare.
    if (t.type != MainABTest::ABTestType::Feature) continue;
    ids.push_back(t.id);
    EXPECT_EQ(t.feature_id, t.id);
    ASSERT_EQ(t.variants.size(), 2u);
    EXPECT_EQ(t.variants[1].id, 1);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{6, 10007}));
  // Refers into the tests list, so it must not be used after the next sync. The variant's data is
  // its key as a number, here 51.
  const auto& welcome = main->abtv_ns.tests[0];
  EXPECT_EQ(welcome.variants[0].data, 51);
  EXPECT_TRUE(welcome.variants[1].control);
  // The offer that went away takes its records with it.
  sync({offer(8, 1, variant("81", false, {812}))});
  for (const auto& p : data().ab_test_participations) EXPECT_NE(p.ab_test_id, 6);
  for (const auto& t : main->abtv_ns.tests) EXPECT_NE(t.id, 6);
}

TEST_F(SpecialOfferTest, PurchaseIdIsLookedUpInItsVariantOnly) {
  // The key is the purchase id without its last digit: 5012 belongs to 501. 5013 is put under 502
  // on purpose, so the lookup by key misses it while the search through the whole offer finds it.
  sync({offer(50, 0, variant("501", false, {5012}) + "," + variant("502", false, {5013}))});
  const auto entry = main->main_spend_get_data_by_purchase_id_internal_for_special_offer(5012, 1, 1);
  ASSERT_TRUE(entry);
  EXPECT_EQ((*entry)["purchase_id"], 5012);
  // 5013's variant key would be 501, which does not hold it.
  EXPECT_FALSE(main->main_spend_get_data_by_purchase_id_internal_for_special_offer(5013, 1, 1));
  EXPECT_TRUE(main->special_offer_get_special_offer_if_exists(5013));
  EXPECT_FALSE(main->special_offer_get_special_offer_if_exists(5014));
}

TEST_F(SpecialOfferTest, MalformedOffersAreLeftOutAndTheOthersStay) {
  Value not_text = Value::object();
  // Six of the eight entries are refused: the object that is not text, the broken JSON, the key
  // "x", the variants that are an array, the date "tomorrow" and the type 0 offer with id 9999.
  // The type 1 offer with the same id stays.
  Value list = Value::array({offer(1, 0, variant("11", false, {112})), not_text, std::string("{not json"),
                             offer(2, 0, variant("x", false, {1})), offer(3, 0, "", R"({"variants_str": "[1]"})"),
                             offer(4, 1, variant("41", false, {412}), R"({"end_datetime_str": "tomorrow"})"),
                             offer(9999, 0, variant("99", false, {992})), offer(9999, 1, variant("98", false, {982}))});
  main->sov_ns.backend_special_offers = list;
  main->special_offer_loop_turn();
  std::vector<int32_t> ids;
  for (const auto& o : main->sov_ns.active_offers) ids.push_back(o.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 9999}));
  EXPECT_EQ(main->sov_ns.active_offers[1].type, Def::Type::SEASONAL);
  EXPECT_EQ(log.count("[special-offer] error: offer "), 6u);
}

TEST_F(SpecialOfferTest, DatesParseInOneFormat) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  };
  // The first three are the same instant: 12:00 at +02:00 and 05:30 at -04:30 are both 10:00 UTC.
  // The third also shows that seconds and the colon in the offset may be left out.
  const Case cases[] = {{"2026-05-01T10:00:00Z", 1777629600},
                        {"2026-05-01T12:00:00+02:00", 1777629600},
                        {"2026-05-01T05:30-0430", 1777629600},
                        {"2026-13-01T10:00:00Z", std::nullopt},
                        {"2026-05-01T10:00:00Q", std::nullopt},
                        {"01/05/2026", std::nullopt},
                        {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(MainSpecialOffers::special_offer_parse_date(c.text), c.expected) << c.text;
  // No zone: local time; a date alone: local midnight.
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so this is May 2026. A tm_isdst of -1 lets mktime
  // work out daylight saving time.
  tm.tm_year = 126;
  tm.tm_mon = 4;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  EXPECT_EQ(MainSpecialOffers::special_offer_parse_date("2026-05-01"), std::mktime(&tm));
  // mktime writes back into its argument, tm_isdst included, so the struct is cleared before it is
  // used again.
  tm = {};
  tm.tm_year = 126, tm.tm_mon = 4, tm.tm_mday = 1, tm.tm_hour = 10, tm.tm_isdst = -1;
  EXPECT_EQ(MainSpecialOffers::special_offer_parse_date("2026-05-01T10:00:00"), std::mktime(&tm));
}

TEST_F(SpecialOfferTest, EligibilityRules) {
  sync({offer(5, 0, variant("51", false, {512}) + "," + variant("52", false, {522}))});
  ASSERT_TRUE(main->sov_ns.offers_initialized);
  // This first check opens the window that the "ended" case later runs out of, so it has to come
  // before the loop.
  EXPECT_TRUE(check());
  struct Case {
    const char* name;
    std::function<void()> setup;
  };
  // Each case breaks one condition. The limits are exact: level index 9 is just under 10, spending
  // 1000 already reaches the maximum, and the clock goes one second past 48 hours.
  const Case withheld[] = {
      {"ftue", [&] { data().level_progress[0].index = 9; }},
      {"spend limit", [&] { spend_realcurrency(1000); }},
      {"store state", [&] { main->stv_ns.store_initialization_status = MainStore::InitializationStatus::Failed; }},
      {"payments", [&] { main->stv_ns.store_can_make_payments_flag = false; }},
      {"not fetched", [&] { main->sov_ns.offers_initialized = false; }},
      {"bought", [&] { data().purchased_special_offer_product_ids.emplace_back(5, 522); }},
      {"ended", [&] { now += 48 * 3600 + 1; }},
  };
  for (const auto& c : withheld) {
    // Player data is restored as a whole, the other state field by field. The check at the end of
    // each round proves that the setup alone caused the refusal.
    const auto saved = *main->ds.data;
    const auto status = main->stv_ns;
    const bool fetched = main->sov_ns.offers_initialized;
    const int32_t then = now;
    c.setup();
    EXPECT_FALSE(check()) << c.name;
    EXPECT_FALSE(check(true)) << c.name;
    *main->ds.data = saved;
    main->stv_ns.store_initialization_status = status.store_initialization_status;
    main->stv_ns.store_can_make_payments_flag = status.store_can_make_payments_flag;
    main->sov_ns.offers_initialized = fetched;
    now = then;
    EXPECT_TRUE(check()) << c.name;
  }
  // The record holds the window from the first eligible check.
  ASSERT_EQ(data().special_offer_records.size(), 1u);
  EXPECT_EQ(data().special_offer_records[0].end_time_ut - data().special_offer_records[0].start_time_ut, 48 * 3600);
}

TEST_F(SpecialOfferTest, ControlGroupIsWithheldOnlyWhenExcluded) {
  for (const int excluded : {1, 0}) {
    const std::string extra = R"({"control_group_excluded": )" + std::to_string(excluded) + "}";
    // Each round uses another offer id, 6 and then 5, so the second sync brings a new offer.
    sync({offer(5 + excluded, 0, variant("51", true, {512}) + "," + variant("52", true, {522}), extra)});
    // The player in the control group, included.
    std::erase_if(data().ab_test_participations, [&](const auto& p) { return p.ab_test_id == first().ab_test_id(); });
    // Replaces any participation that the sync assigned, so that the control flag does not depend
    // on which variant was drawn.
    Data::ABTestParticipationData part;
    part.ab_test_id = first().ab_test_id();
    part.feature_id = part.ab_test_id;
    part.type = static_cast<int32_t>(MainABTest::ABTestType::Feature);
    part.control = true;
    data().ab_test_participations.push_back(part);
    EXPECT_EQ(check(), excluded == 0) << excluded;
  }
}

TEST_F(SpecialOfferTest, ExplicitDatesSetTheRecordButAreNotCheckedHere) {
  const int32_t start = now + 3600;
  const int32_t end = now + 10 * 86400;
  // Formats in UTC with a literal Z, so the parser gets back the same second whatever the local
  // zone is.
  auto iso = [](int64_t ut) {
    char buf[32];
    const std::time_t t = ut;
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return std::string(buf);
  };
  sync({offer(5, 0, variant("51", false, {512}),
              R"({"start_datetime_str": ")" + iso(start) + R"(", "end_datetime_str": ")" + iso(end) + "\"}")});
  EXPECT_EQ(first().start_date_ut, start);
  // Not started yet, yet shown: explicit dates are the server's to enforce.
  EXPECT_TRUE(check());
  EXPECT_EQ(data().special_offer_records[0].start_time_ut, start);
  EXPECT_EQ(data().special_offer_records[0].end_time_ut, end);
  // The notification comes one day before the end.
  ASSERT_EQ(notes->entries.count(1002), 1u);
  EXPECT_NEAR(static_cast<double>(notes->entries.at(1002).fire_time_ut), end - 86400, 2);
  // Past the end, yet still eligible, unlike an offer whose window comes from its duration.
  now = end + 100;
  EXPECT_TRUE(check());
}

TEST_F(SpecialOfferTest, WithoutDatesTheWindowRunsFromTheFirstCheck) {
  // With a window of 20 hours, one day before the end would be 4 hours ago, so there is no time
  // left to notify.
  sync({offer(5, 0, variant("51", false, {512}), R"({"duration_in_hours": 20})")});
  EXPECT_TRUE(check());
  // Less than a day left: the earlier notification is cancelled, none scheduled.
  EXPECT_EQ(notes->entries.count(1002), 0u);
  now += 20 * 3600 + 1;
  EXPECT_FALSE(check());
}

TEST_F(SpecialOfferTest, RetriggerRules) {
  for (const int when_nolife : {1, 0}) {
    const std::string extra = R"({"retrigger_when_nolife": )" + std::to_string(when_nolife) + "}";
    sync({offer(10 + when_nolife, 0, variant("51", false, {512}), extra)});
    const int32_t first_show = now;
    EXPECT_TRUE(check(false, false));
    auto* record = &data().special_offer_records.back();
    EXPECT_EQ(record->show_reason, Data::SpecialOfferPopupShowReason::Auto_First);
    // Within the retrigger time: only without lives.
    now += 3600;
    EXPECT_FALSE(check(false, true)) << when_nolife;
    data().set_vi_amount(GameVirtualItem::Life, 0);
    EXPECT_TRUE(check(false, false)) << when_nolife;
    // Taken again after the check, since a change to the records could leave the old pointer
    // dangling.
    record = &data().special_offer_records.back();
    EXPECT_EQ(record->show_reason, Data::SpecialOfferPopupShowReason::Auto_Life);
    // A showing for lack of lives leaves the last shown time alone, so the 24 hours still count
    // from the first showing.
    EXPECT_EQ(record->last_shown_time_ut, first_show);
    // After one showing without lives, a further one is refused when the flag is 1 and allowed
    // when it is 0.
    EXPECT_EQ(check(false, true), when_nolife == 0) << when_nolife;
    // After the retrigger time: a timed showing again.
    now = first_show + 24 * 3600 + 1;
    // Lives are still 0 here, so this also shows that the elapsed time takes precedence as the
    // reason.
    EXPECT_TRUE(check(false, false));
    EXPECT_EQ(data().special_offer_records.back().show_reason, Data::SpecialOfferPopupShowReason::Auto_Time);
    // Lives and clock go back to their starting values for the next round.
    data().set_vi_amount(GameVirtualItem::Life, 5);
    now = first_show;
  }
}

TEST_F(SpecialOfferTest, WelcomeShopEntryEndsAtSpend199) {
  sync({offer(5, 0, variant("51", false, {512, 513}))});
  struct Case {
    int spent;
    bool welcome;
  };
  // Exactly one of the two shop entries shows at a time; the switch comes at 199 itself, not above
  // it.
  for (const Case c : {Case{0, true}, Case{198, true}, Case{199, false}}) {
    spend_realcurrency(c.spent);
    EXPECT_EQ(main->shop_special_offer_welcome_should_show(), c.welcome) << c.spent;
    EXPECT_EQ(main->shop_event_pack_should_show(), !c.welcome) << c.spent;
  }
  // The package is the first bundle of the variant, and it is still returned at a spend of 199,
  // when the entry no longer shows.
  EXPECT_EQ(main->shop_special_offer_welcome_get_package()["purchase_id"], 512);
  EXPECT_FALSE(main->shop_special_offer_seasonal_should_show());
}

TEST_F(SpecialOfferTest, BuyingAnOfferRecordsItAndEndsIt) {
  sync({offer(50, 0, variant("501", false, {5012}))});
  ASSERT_TRUE(check());
  ASSERT_EQ(store->fetched_ids, std::vector<std::string>{"5012"});
  bool ok = false;
  // The fake store calls back before store_buy returns, so ok can be read on the next line.
  main->store_buy(5012, [&](bool s, auto, const auto&) { ok = s; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(data().purchased_special_offer_product_ids, (std::vector<std::pair<int32_t, int32_t>>{{50, 5012}}));
  EXPECT_FALSE(check());
}

TEST_F(SpecialOfferTest, FailedFetchIsRetriedWithBackoff) {
  // Set before the sync, because the loop turn inside it already starts the fetch. The offer is
  // taken in but stays ineligible until a retry succeeds within the 400 seconds.
  store->fetch_fails = true;
  sync({offer(5, 0, variant("51", false, {512}))});
  EXPECT_FALSE(main->sov_ns.offers_initialized);
  EXPECT_EQ(log.count("[store] FetchAdditionalProducts failure: NoProductsAvailable"), 1u);
  store->fetch_fails = false;
  run_seconds(400);
  EXPECT_TRUE(main->sov_ns.offers_initialized);
  EXPECT_TRUE(check());
}

}  // namespace
}  // namespace Tovu
