/*
 * Turns the backend's list of offers into active_offers and decides when each one appears as a HUD
 * button, a popup or a shop package. A loop task restarts the timers, refreshes the buttons, takes
 * in a changed list and then asks the store for the products until that succeeds.
 * special_offer_check_conditions is the common gate for buttons, popups and the seasonal package,
 * and it keeps one saved record per offer with its times and show reason. Pointers to definitions
 * lead into active_offers, so they hold only until the next list is taken in.
 */
#include "economy/main_special_offers.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "core/config_path.h"
#include "core/custom_yield_wait_for.h"
#include "core/util_text.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

using Def = MainSpecialOffers::SpecialOfferDefinition;
// Feature tests with ids in this range are treated as offer tests: taking in a new list rebuilds
// them and drops the participations whose offer is gone. Ids of other features must stay outside
// it.
constexpr int32_t FEATURE_FIRST = 1;
constexpr int32_t FEATURE_LAST = 19999;

// A missing or null field reads as 0. A wrong type or a value outside int32 throws, which makes
// the caller leave out the whole offer.
int32_t int_field(const Value& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("'") + key + "' is not an integer");
  const int64_t v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("'") + key + "' is out of range");
  return static_cast<int32_t>(v);
}

std::string text_field(const Value& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("'") + key + "' is not a text");
  return it->get<std::string>();
}

// Throws on the first bad field, so a half-filled definition is not handed out. The caller catches
// this per offer and keeps the others.
Def map_definition(const Value& j) {
  if (!j.is_object()) throw std::runtime_error("the definition is not an object");
  Def d;
  // The number is checked before the cast, so the enum holds no value other than 0 or 1. A missing
  // type reads as 0 and passes.
  const int32_t type = int_field(j, "type");
  if (type != 0 && type != 1) throw std::runtime_error("unknown type " + std::to_string(type));
  d.type = static_cast<Def::Type>(type);
  d.id = int_field(j, "id");
  const int32_t max_id = d.type == Def::Type::WELCOME ? 9998 : 9999;
  if (d.id < 0 || d.id > max_id) throw std::runtime_error("id " + std::to_string(d.id) + " out of range");
  d.duration_in_hours = int_field(j, "duration_in_hours");
  d.ftue = int_field(j, "ftue");
  d.min_version_code_1 = int_field(j, "min_version_code_1");
  d.min_version_code_2 = int_field(j, "min_version_code_2");
  d.min_version_code_3 = int_field(j, "min_version_code_3");
  d.control_group_excluded = int_field(j, "control_group_excluded");
  d.retrigger_duration_in_hours = int_field(j, "retrigger_duration_in_hours");
  d.retrigger_when_nolife = int_field(j, "retrigger_when_nolife");
  d.max_realcurrency_spent = int_field(j, "max_realcurrency_spent");
  d.variants_str = text_field(j, "variants_str");
  d.start_datetime_str = text_field(j, "start_datetime_str");
  d.end_datetime_str = text_field(j, "end_datetime_str");
  // The variants come as JSON text inside the JSON of the offer, hence the second parse.
  d.variants = Value::parse(d.variants_str);
  if (!d.variants.is_object()) throw std::runtime_error("variants_str is not an object");
  for (const auto& [key, variant] : d.variants.items()) {
    // At most nine digits, so that the later std::stoi on the key fits an int32: 999999999 is
    // below 2147483647.
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        key.size() > 9)
      throw std::runtime_error("variant key '" + key + "' is not a number");
    if (!variant.is_object()) throw std::runtime_error("variant '" + key + "' is not an object");
  }
  // An empty date becomes 0, which the rest of the code reads as no fixed date. Dates before 1970
  // or beyond int32 are refused because the saved times are int32.
  const auto date = [](const std::string& text) -> int32_t {
    if (text.empty()) return 0;
    const auto ut = MainSpecialOffers::special_offer_parse_date(text);
    if (!ut || *ut < 0 || *ut > INT32_MAX) throw std::runtime_error("bad date '" + text + "'");
    return static_cast<int32_t>(*ut);
  };
  d.start_date_ut = date(d.start_datetime_str);
  d.end_date_ut = date(d.end_datetime_str);
  return d;
}

// The first "$..bundles" array of the offer's variants, or null.
const Value* first_bundles(const Def& offer) {
  // The search goes to any depth and passes over matches that are not arrays. The result points
  // into the offer's variants and is valid as long as the offer is.
  for (const Value* v : ConfigPath::select_all(offer.variants, "$..bundles")) {
    if (v->is_array()) return v;
  }
  return nullptr;
}

}  // namespace

Main& MainSpecialOffers::main() { return static_cast<Main&>(*this); }

// Used to tell a changed offer list from a repeated one. An MD5 digest is 16 bytes long, which
// fits the array exactly.
std::array<uint8_t, 16> MainSpecialOffers::special_offer_md5(std::string_view text) {
  std::array<uint8_t, 16> out{};
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), out.data(), &len, EVP_md5(), nullptr);
  return out;
}

// Reads the text from left to right with pos as the cursor. Accepted are a date alone, or a date
// with a time after T or a space, with optional seconds and an optional zone. Without a zone the
// result follows the device's local time; with one it does not depend on the device.
std::optional<int64_t> MainSpecialOffers::special_offer_parse_date(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  size_t pos = 0;
  // Wants exactly n digits and moves pos only on success. The length test comes first, so the text
  // is not read past its end.
  const auto digits = [&](int n, int& out) {
    if (pos + n > text.size()) return false;
    out = 0;
    for (int i = 0; i < n; ++i) {
      const char c = text[pos + i];
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    pos += n;
    return true;
  };
  const auto expect = [&](char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
  };
  if (!digits(4, y) || !expect('-') || !digits(2, mo) || !expect('-') || !digits(2, d)) return std::nullopt;
  bool has_time = false;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!digits(2, h) || !expect(':') || !digits(2, mi)) return std::nullopt;
    // Seconds may be absent, but after a colon two digits must follow: 12:30 passes, 12:30: does
    // not.
    if (pos < text.size() && text[pos] == ':' && (++pos, !digits(2, s))) return std::nullopt;
    has_time = true;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  if (pos == text.size()) {
    // -1 lets mktime find out whether daylight saving time applies on that day. The 0 left by the
    // initialiser would state that it does not and shift summer dates by an hour where it does.
    tm.tm_isdst = -1;
    const std::time_t local = std::mktime(&tm);
    if (local == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(local);
  }
  // Text after a bare date is refused, so a zone needs a time before it.
  if (!has_time) return std::nullopt;
  int64_t offset = 0;
  if (text[pos] == 'Z') {
    ++pos;
  } else if (text[pos] == '+' || text[pos] == '-') {
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int oh = 0, om = 0;
    if (!digits(2, oh)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') ++pos;
    if (!digits(2, om) || oh > 23 || om > 59) return std::nullopt;
    // The offset is what the zone is ahead of UTC, so it is subtracted at the end. 12:00+02:00
    // gives 7200 and ends as 10:00 UTC; 12:00-05:30 gives -19800 and ends as 17:30 UTC.
    offset = sign * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  // Anything left after the zone makes the whole date invalid.
  if (pos != text.size()) return std::nullopt;
  return static_cast<int64_t>(timegm(&tm)) - offset;
}

// Stops the countdowns of an earlier run before dropping their handles. Without a current engine
// the state is reset but no loop starts.
void MainSpecialOffers::specialoffer_init_once() {
  sov_ns.active_offers.clear();
  for (auto& t : sov_ns.timer_co_list) t.stop();
  sov_ns.timer_co_list.clear();
  sov_ns.fetch_backoff.emplace(RetryBackoff::Options{5, 300, std::nullopt, std::nullopt}, 5);
  if (auto* engine = engine::Engine::current_or_null()) {
    sov_ns.loop_task = engine->scheduler().start(special_offer_co(), &main(), "special_offer_co");
  }
}

// Returns true when a list with a new digest was taken in, which tells the loop to fetch the
// products again. Works in a fixed order: definitions first, then saved participations and
// records, then the tests built from both.
bool MainSpecialOffers::special_offer_process_backend_offers() {
  if (!sov_ns.backend_special_offers) return false;
  const Value& offers = *sov_ns.backend_special_offers;
  const auto digest = special_offer_md5(offers.dump());
  // A repeated list ends here, so saved records and tests are not worked through again for the
  // same content.
  if (sov_ns.last_md5 && *sov_ns.last_md5 == digest) return false;
  sov_ns.last_md5 = digest;
  sov_ns.active_offers.clear();
  if (offers.is_array()) {
    for (size_t i = 0; i < offers.size(); ++i) {
      try {
        // Each entry is a text that holds the offer's JSON. One that fails is logged with its
        // index and left out.
        if (!offers[i].is_string()) throw std::runtime_error("not a JSON text");
        sov_ns.active_offers.push_back(map_definition(Value::parse(offers[i].get<std::string>())));
      } catch (const std::exception& e) {
        engine::Log::error("[special-offer] error: offer " + std::to_string(i) + " left out: " + e.what());
      }
    }
  } else {
    engine::Log::error("[special-offer] error: special_offers is not an array");
  }
  sov_ns.backend_special_offers.reset();

  auto& m = main();
  const auto& data = m.ds.data;
  if (!data) return true;
  const auto offer_of_test = [this](int32_t test_id) {
    return std::any_of(sov_ns.active_offers.begin(), sov_ns.active_offers.end(),
                       [&](const Def& o) { return o.ab_test_id() == test_id; });
  };
  const auto offer_of_id = [this](int32_t id) -> const Def* {
    for (const Def& o : sov_ns.active_offers)
      if (o.id == id) return &o;
    return nullptr;
  };
  const auto is_offer_test = [](MainABTest::ABTestType type, int32_t feature_id) {
    return type == MainABTest::ABTestType::Feature && feature_id >= FEATURE_FIRST && feature_id <= FEATURE_LAST;
  };
  auto& parts = data->ab_test_participations;
  // Only participations in offer tests can go here; those of other features stay even though no
  // offer matches them.
  std::erase_if(parts, [&](const Data::ABTestParticipationData& p) {
    return is_offer_test(static_cast<MainABTest::ABTestType>(p.type), p.feature_id) && !offer_of_test(p.ab_test_id);
  });
  auto& records = data->special_offer_records;
  // Must come before the loop below, which uses the offer of each record without a null check.
  // Dropping a record also forgets its times and show state, so an offer that returns later starts
  // afresh.
  std::erase_if(records, [&](const Data::SpecialOfferRecord& r) { return !offer_of_id(r.special_offer_id); });
  for (auto& r : records) {
    const Def* o = offer_of_id(r.special_offer_id);
    // Fixed dates from the backend replace saved ones, so a moved date reaches players who already
    // have a record. A 0 keeps the saved time.
    if (o->start_date_ut != 0) r.start_time_ut = o->start_date_ut;
    if (o->end_date_ut != 0) r.end_time_ut = o->end_date_ut;
  }
  auto& tests = m.abtv_ns.tests;
  // All offer tests are removed and built again below, so none is left over from the previous
  // list.
  std::erase_if(tests, [&](const MainABTest::ABTest& t) { return is_offer_test(t.type, t.feature_id); });
  for (const Def& o : sov_ns.active_offers) {
    // A test needs a choice between at least two variants.
    if (o.variants.size() < 2) continue;
    const int32_t test_id = o.ab_test_id();
    // Someone who already takes part keeps that participation, and no new test is built for the
    // offer.
    if (std::any_of(parts.begin(), parts.end(), [&](const auto& p) { return p.ab_test_id == test_id; })) continue;
    MainABTest::ABTest t;
    t.id = test_id;
    t.feature_id = test_id;
    t.type = MainABTest::ABTestType::Feature;
    t.active = true;
    t.only_new_users = false;
    t.percentage = 1;
    t.min_level = 0;
    t.min_version = "0.0.0";
    t.until_version = "999.999.999";
    t.final_variant_id = -1;
    t.auto_delete_participation_ab_test_is_absent = false;
    // Ids count from 0 in the order the variants are visited, while data keeps the number from the
    // key. With keys 1 and 2 visited in that order, the variants are id 0 with data 1 and id 1
    // with data 2.
    int32_t index = 0;
    for (const auto& [key, variant] : o.variants.items()) {
      MainABTest::ABTestVariant v;
      v.id = index++;
      const auto c = variant.find("control");
      // A missing or non-boolean control counts as false.
      v.control = c != variant.end() && c->is_boolean() && c->get<bool>();
      v.data = std::stoi(key);
      t.variants.push_back(std::move(v));
    }
    tests.push_back(std::move(t));
  }
  m.ab_test_process();
  m.ds.save(true);
  return true;
}

// Timers and buttons come first, so they still show the old list in the turn that takes in a new
// one. The new list shows once the store has answered, or at the next turn.
void MainSpecialOffers::special_offer_loop_turn() {
  special_offer_restart_timers();
  special_offer_update_buttons();
  if (special_offer_process_backend_offers()) sov_ns.fetch_needed = true;
  auto& m = main();
  // fetch_needed stays set while the store is not ready, a request is running or the waiting time
  // after a failure has not passed, so a later turn tries again.
  if (!sov_ns.fetch_needed || sov_ns.fetch_in_flight || !m.store_is_initialized()) return;
  const double now = engine::Engine::current_or_null() ? engine::Engine::current().time().unscaled_time() : 0;
  if (now < sov_ns.next_fetch_at) return;
  // Set before the call, so that an answer arriving during the call itself can still clear it.
  sov_ns.fetch_in_flight = true;
  // The callback holds a plain this, so the object must outlive the request.
  m.store_add_special_offer_products([this](bool ok) {
    sov_ns.fetch_in_flight = false;
    // The backoff is empty until specialoffer_init_once has run, and a turn can be called without
    // it.
    if (!sov_ns.fetch_backoff) sov_ns.fetch_backoff.emplace(RetryBackoff::Options{5, 300, {}, {}}, 5);
    if (ok) {
      // Never reset: a later failed fetch keeps the offers that are already fetched.
      sov_ns.offers_initialized = true;
      sov_ns.fetch_needed = false;
      sov_ns.fetch_backoff->succeeded();
      special_offer_restart_timers();
      special_offer_update_buttons();
      return;
    }
    // The time is read again because the answer can come long after the request.
    const double t = engine::Engine::current_or_null() ? engine::Engine::current().time().unscaled_time() : 0;
    sov_ns.next_fetch_at = t + sov_ns.fetch_backoff->failed().value_or(300);
  });
}

engine::Task MainSpecialOffers::special_offer_co() {
  CustomYieldWaitFor wait(5);
  for (;;) {
    special_offer_loop_turn();
    wait.reset(5);
    co_await engine::wait_for(wait);
  }
}

// The pointer leads into the saved vector. Adding or erasing records can make it invalid, so do
// not keep it across such a change.
Data::SpecialOfferRecord* MainSpecialOffers::special_offer_record(int32_t offer_id) {
  const auto& data = main().ds.data;
  if (!data) return nullptr;
  for (auto& r : data->special_offer_records)
    if (r.special_offer_id == offer_id) return &r;
  return nullptr;
}

// Cheap and general refusals come first, then the record, then the popup rules. for_hud_button
// stops before the popup rules; check_only skips the changes to the show state. Neither is free of
// effects: both can still create the record, set its end time and move the notification.
bool MainSpecialOffers::special_offer_check_conditions(const Def& offer, bool for_hud_button, bool check_only) {
  auto& m = main();
  // Cancelled on entry and set again only after the general conditions hold, so a refused offer
  // leaves no notification behind.
  m.notifications_cancel_special_offer_notification();
  const auto& data = m.ds.data;
  if (!data) return false;
  if (data->level_progress.empty() || data->level_progress[0].index < offer.ftue) return false;
  const auto spent =
      Data::Analytics::get_currency_tracking_record(data->analytics.currencies, GameCurrency::Realcurrency)
          .amount_spent;
  // Reaching the limit already refuses the offer. A missing limit reads as 0, so even a player who
  // has spent 0 is refused.
  if (spent >= offer.max_realcurrency_spent) return false;
  // offers_initialized turns true with the first successful product fetch, so nothing is offered
  // before that.
  if (!m.store_is_initialized() || !m.stv_ns.store_can_make_payments_flag || !sov_ns.offers_initialized) return false;
  if (offer.control_group_excluded == 1) {
    const auto part = m.ab_test_get_participation_data(MainABTest::ABTestType::Feature, offer.ab_test_id());
    // Players in the control group see no offer, unless they are marked as not included in the
    // test. Without a participation the offer goes on.
    if (part && part->control && !part->not_included) return false;
  }
  const int32_t now = m.ds.now_ut();
  Data::SpecialOfferRecord* record = special_offer_record(offer.id);
  if (!record) {
    Data::SpecialOfferRecord r;
    r.special_offer_id = offer.id;
    r.special_offer_type = static_cast<int32_t>(offer.type);
    r.start_time_ut = offer.start_date_ut != 0 ? offer.start_date_ut : now;
    data->special_offer_records.push_back(r);
    // Taken from the vector after push_back, since r is a local copy and would be gone when the
    // method goes on.
    record = &data->special_offer_records.back();
    m.ds.save(false);
  }
  // The end is fixed the first time the offer gets this far and later calls do not extend it. With
  // no end date and a duration of 48 hours it is now + 172800.
  if (record->end_time_ut == 0) {
    record->end_time_ut = offer.end_date_ut != 0 ? offer.end_date_ut : now + offer.duration_in_hours * 3600;
    m.ds.save(false);
  }
  if (offer.start_date_ut == 0 && now < record->start_time_ut) return false;
  if (offer.end_date_ut == 0 && record->end_time_ut < now) return false;
  if (special_offer_is_already_purchased_all_variants(offer)) return false;
  // One day before the end: an end time of 1000000 gives 913600.
  m.notifications_schedule_special_offer_notification(int64_t{record->end_time_ut} - 86400);
  if (for_hud_button) return true;
  using Reason = Data::SpecialOfferPopupShowReason;
  // Three reasons to open the popup, tried in order: not shown yet, the retrigger time has passed,
  // or no life is left. Each branch returns under check_only before it writes, so asking does not
  // use up the occasion.
  if (record->last_shown_time_ut == 0) {
    if (check_only) return true;
    record->last_shown_time_ut = now;
    record->is_shown_for_zero_life = false;
    record->show_reason = Reason::Auto_First;
  } else if (int64_t{now} - record->last_shown_time_ut > int64_t{offer.retrigger_duration_in_hours} * 3600) {
    if (check_only) return true;
    record->last_shown_time_ut = now;
    record->is_shown_for_zero_life = false;
    record->show_reason = Reason::Auto_Time;
  } else {
    // With retrigger_when_nolife set, this happens once until the next timed show clears the flag.
    // last_shown_time_ut stays as it is here, so the timed show is not pushed back.
    if (offer.retrigger_when_nolife != 0 && record->is_shown_for_zero_life) return false;
    if (m.life_has_life()) return false;
    if (check_only) return true;
    record->show_reason = Reason::Auto_Life;
    record->is_shown_for_zero_life = true;
  }
  m.ds.save(true);
  return true;
}

// One bought product is enough, whichever variant it belongs to. Purchases are matched as a pair
// of offer id and purchase id, so the same product under another offer does not count.
bool MainSpecialOffers::special_offer_is_already_purchased_all_variants(const Def& offer) {
  const auto& data = main().ds.data;
  if (!data) return false;
  for (const Value* pid : ConfigPath::select_all(offer.variants, "$..purchase_id")) {
    if (!pid->is_number_integer()) continue;
    const auto pair = std::make_pair(offer.id, pid->get<int32_t>());
    const auto& bought = data->purchased_special_offer_product_ids;
    if (std::find(bought.begin(), bought.end(), pair) != bought.end()) return true;
  }
  return false;
}

void MainSpecialOffers::special_offer_restart_timers() {
  // The old tasks run without an end of their own, so they must be stopped before new ones write
  // to the same labels.
  for (auto& t : sov_ns.timer_co_list) t.stop();
  sov_ns.timer_co_list.clear();
  auto* engine = engine::Engine::current_or_null();
  for (const Def& offer : sov_ns.active_offers) {
    if (!special_offer_check_conditions(offer, true, true)) continue;
    if (engine) sov_ns.timer_co_list.push_back(engine->scheduler().start(special_offer_timer_co(offer), &main()));
  }
}

std::string MainSpecialOffers::special_offer_remaining_text(const Def& offer) {
  const Data::SpecialOfferRecord* record = special_offer_record(offer.id);
  const int64_t left = record ? int64_t{record->end_time_ut} - Util::time_unix() : 0;
  return Util::seconds_to_text(left, true, true, " ", "{0:D}", "d", "h", "m", "s", true, 2, -1);
}

// Takes the offer by value because the task lives across waits, during which active_offers may be
// replaced. It ends only when its handle is stopped.
engine::Task MainSpecialOffers::special_offer_timer_co(Def offer) {
  const HudId hud = offer.type == Def::Type::WELCOME ? HudId::Special_Offer : HudId::Special_Offer_Seasonal;
  CustomYieldWaitFor wait(1);
  for (;;) {
    const std::string text = special_offer_remaining_text(offer);
    // Looked up on each turn, so a HUD item that is absent or replaced is handled without a stored
    // pointer.
    if (HudItem* item = HudItem::get(hud)) {
      if (auto* child = item->game_object().find_child("Root/Button/Button/TxtValue_Timer")) {
        if (auto* t = child->get_component<engine::Text>()) t->set_text(text);
      }
    }
    wait.reset(1);
    co_await engine::wait_for(wait);
  }
}

// With several offers of one type the first in the list wins, and the others get no button or
// popup.
const Def* MainSpecialOffers::special_offer_first_of(Def::Type type) const {
  for (const Def& o : sov_ns.active_offers)
    if (o.type == type) return &o;
  return nullptr;
}

void MainSpecialOffers::special_offer_update_buttons() {
  const std::pair<Def::Type, HudId> kinds[] = {{Def::Type::WELCOME, HudId::Special_Offer},
                                               {Def::Type::SEASONAL, HudId::Special_Offer_Seasonal}};
  for (const auto& [type, hud] : kinds) {
    const Def* offer = special_offer_first_of(type);
    HudItem::is_conditions_met(hud, offer && special_offer_check_conditions(*offer, true, true), true);
  }
}

// Hands out a copy, so the caller is not tied to the life of the list.
std::optional<Def> MainSpecialOffers::special_offer_get_special_offer_if_exists(int32_t purchase_id) {
  for (const Def& o : sov_ns.active_offers) {
    for (const Value* pid : ConfigPath::select_all(o.variants, "$..purchase_id")) {
      if (pid->is_number_integer() && pid->get<int64_t>() == purchase_id) return o;
    }
  }
  return std::nullopt;
}

// The key of the group is the purchase id without its last digit: 123 looks under key 12 for the
// bundle whose purchase_id is 123. An id of one character leaves no key and gives null. The two
// unnamed parameters are not used, and the result is a copy.
std::shared_ptr<Value> MainSpecialOffers::main_spend_get_data_by_purchase_id_internal_for_special_offer(
    int32_t purchase_id, int32_t, int32_t) {
  const std::string id = std::to_string(purchase_id);
  if (id.size() < 2) return nullptr;
  const std::string path =
      "$['" + id.substr(0, id.size() - 1) + "'].variants['1'].versions['1'].bundles[?(@.purchase_id == " + id + ")]";
  for (const Def& o : sov_ns.active_offers) {
    try {
      if (const Value* v = ConfigPath::select(o.variants, path); v && v->is_object())
        return std::make_shared<Value>(*v);
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return nullptr;
}

void MainSpecialOffers::special_offer_show(Def::Type type) {
  const Def* offer = special_offer_first_of(type);
  if (!offer) return;
  const Data::SpecialOfferRecord* record = special_offer_record(offer->id);
  Value data = Value::object();
  data["id"] = offer->id;
  data["type"] = static_cast<int32_t>(offer->type);
  // The reason was written by the matching should_show call, which therefore has to run before
  // this one. Without a record it counts as the first show.
  const std::string referrer(enum_name(record ? record->show_reason : Data::SpecialOfferPopupShowReason::Auto_First));
  main().popup_open(type == Def::Type::WELCOME ? PopupID::Special_Offer1 : PopupID::Special_Offer_Seasonal,
                    std::move(data), {}, referrer);
}

bool MainSpecialOffers::priority_special_offer1_should_show_check() {
  const Def* o = special_offer_first_of(Def::Type::WELCOME);
  return o && special_offer_check_conditions(*o, false, true);
}
// Unlike the check above, a true result here records the show and saves, so ask only when the
// popup is really going to open.
bool MainSpecialOffers::priority_special_offer1_should_show() {
  const Def* o = special_offer_first_of(Def::Type::WELCOME);
  return o && special_offer_check_conditions(*o, false, false);
}
void MainSpecialOffers::priority_special_offer1_show() { special_offer_show(Def::Type::WELCOME); }
// Waits for all popups, open or queued, not just for the offer's own.
bool MainSpecialOffers::priority_special_offer1_is_complete() {
  return main().pv_ns.popup_open_close_queue.empty() && main().pv_ns.open_popups.empty();
}
bool MainSpecialOffers::priority_special_offer_seasonal_offer_should_show_check() {
  const Def* o = special_offer_first_of(Def::Type::SEASONAL);
  return o && special_offer_check_conditions(*o, false, true);
}
bool MainSpecialOffers::priority_special_offer_seasonal_offer_should_show() {
  const Def* o = special_offer_first_of(Def::Type::SEASONAL);
  return o && special_offer_check_conditions(*o, false, false);
}
void MainSpecialOffers::priority_special_offer_seasonal_offer_show() { special_offer_show(Def::Type::SEASONAL); }
bool MainSpecialOffers::priority_special_offer_seasonal_offer_is_complete() {
  return priority_special_offer1_is_complete();
}

// Has its own rules instead of the common gate: no record is created, no notification moves, and
// the spending limit is the fixed 199 rather than the offer's own.
bool MainSpecialOffers::shop_special_offer_welcome_should_show() {
  const Def* o = special_offer_first_of(Def::Type::WELCOME);
  const auto& data = main().ds.data;
  if (!o || !data) return false;
  const auto spent =
      Data::Analytics::get_currency_tracking_record(data->analytics.currencies, GameCurrency::Realcurrency)
          .amount_spent;
  return !special_offer_is_already_purchased_all_variants(*o) && spent < 199;
}

// A null Value stands for no offer or no bundle.
Value MainSpecialOffers::shop_special_offer_welcome_get_package() {
  const Def* o = special_offer_first_of(Def::Type::WELCOME);
  const Value* bundles = o ? first_bundles(*o) : nullptr;
  return bundles && !bundles->empty() ? (*bundles)[0] : Value();
}

// Goes through the full gate, so asking can create the record and set the end time.
bool MainSpecialOffers::shop_special_offer_seasonal_should_show() {
  const Def* o = special_offer_first_of(Def::Type::SEASONAL);
  return o && special_offer_check_conditions(*o, true, true);
}

Value MainSpecialOffers::shop_special_offer_seasonal_get_package() {
  const Def* o = special_offer_first_of(Def::Type::SEASONAL);
  if (!o) return Value();
  try {
    // Looks at the first match alone: if that is not an array the result is null, while the
    // welcome package would search on.
    const Value* bundles = ConfigPath::select(o->variants, "$..bundles");
    return bundles && bundles->is_array() && !bundles->empty() ? (*bundles)[0] : Value();
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[special-offer] error: seasonal package: ") + e.what());
    return Value();
  }
}

// The opposite of the welcome package, so the event pack takes its place, also when there is no
// welcome offer or no saved data.
bool MainSpecialOffers::shop_event_pack_should_show() { return !shop_special_offer_welcome_should_show(); }

namespace {

// Wraps a member function so that it can be called with a Main, which works because Main derives
// from this class. The types are deduced from the pointer; a const method does not match this
// signature.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainSpecialOffers::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The names are given as texts, so renaming a method does not change the name it is registered
// under.
void MainSpecialOffers::register_special_offers_calls(CallRegistry<Main>& calls) {
  add_call(calls, "priority_special_offer1_should_show_check",
           &MainSpecialOffers::priority_special_offer1_should_show_check);
  add_call(calls, "priority_special_offer1_should_show", &MainSpecialOffers::priority_special_offer1_should_show);
  add_call(calls, "priority_special_offer1_show", &MainSpecialOffers::priority_special_offer1_show);
  add_call(calls, "priority_special_offer1_is_complete", &MainSpecialOffers::priority_special_offer1_is_complete);
  add_call(calls, "priority_special_offer_seasonal_offer_should_show_check",
           &MainSpecialOffers::priority_special_offer_seasonal_offer_should_show_check);
  add_call(calls, "priority_special_offer_seasonal_offer_should_show",
           &MainSpecialOffers::priority_special_offer_seasonal_offer_should_show);
  add_call(calls, "priority_special_offer_seasonal_offer_show",
           &MainSpecialOffers::priority_special_offer_seasonal_offer_show);
  add_call(calls, "priority_special_offer_seasonal_offer_is_complete",
           &MainSpecialOffers::priority_special_offer_seasonal_offer_is_complete);
  add_call(calls, "shop_special_offer_welcome_should_show", &MainSpecialOffers::shop_special_offer_welcome_should_show);
  add_call(calls, "shop_special_offer_welcome_get_package", &MainSpecialOffers::shop_special_offer_welcome_get_package);
  add_call(calls, "shop_special_offer_seasonal_should_show",
           &MainSpecialOffers::shop_special_offer_seasonal_should_show);
  add_call(calls, "shop_special_offer_seasonal_get_package",
           &MainSpecialOffers::shop_special_offer_seasonal_get_package);
  add_call(calls, "shop_event_pack_should_show", &MainSpecialOffers::shop_event_pack_should_show);
}

Value MainSpecialOffers::special_offer_state_json() {
  Value list = Value::array();
  for (const Def& o : sov_ns.active_offers) {
    Value j = Value::object();
    j["id"] = o.id;
    j["type"] = o.type == Def::Type::WELCOME ? "WELCOME" : "SEASONAL";
    const Data::SpecialOfferRecord* r = special_offer_record(o.id);
    // Before a record exists, the offer's fixed end date is shown, or 0 if it has none.
    j["end_time_ut"] = r ? r->end_time_ut : o.end_date_ut;
    // As the last button update left it; asking the rules here would move the
    // notification.
    const HudId hud = o.type == Def::Type::WELCOME ? HudId::Special_Offer : HudId::Special_Offer_Seasonal;
    const HudItem* item = HudItem::get(hud);
    // Compares addresses, so o has to stay a reference: only the first offer of a type drives the
    // button, and a copy would not match it.
    j["hud"] = &o == special_offer_first_of(o.type) && item && item->conditions_met;
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace Tovu
