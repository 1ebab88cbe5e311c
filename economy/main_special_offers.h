#pragma once
// MainSpecialOffers: the timed real-money offers that the game server hands out (a
// welcome and a seasonal kind). A frame task looks every five seconds at the offers
// text of the last event sync, notices a change by its MD5 digest, rebuilds the
// offers, their saved records and their A/B tests, and has the store fetch their
// products. It decides whether the player may see an offer (level, real-money
// spend, store, control group, time window, purchases, retrigger rules), runs one
// countdown per shown offer, switches the HUD buttons, keeps the notification one
// day before an offer ends, and answers the popup priority items and the shop's
// custom entries.
//
// A bad offer (not a text, does not map, bad variants or dates, id out of range)
// is left out with an error line; the others stay. Main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/call_registry.h"
#include "core/data.h"
#include "core/retry_backoff.h"
#include "core/value.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;

class MainSpecialOffers {
 public:
  struct SpecialOfferDefinition {
    enum class Type { WELCOME = 0, SEASONAL = 1 };
    Type type = Type::WELCOME;
    int32_t id = 0;
    int32_t duration_in_hours = 0;
    int32_t ftue = 0;
    int32_t min_version_code_1 = 0;
    int32_t min_version_code_2 = 0;
    int32_t min_version_code_3 = 0;
    int32_t control_group_excluded = 0;
    int32_t retrigger_duration_in_hours = 0;
    int32_t retrigger_when_nolife = 0;
    int32_t max_realcurrency_spent = 0;
    std::string variants_str;
    std::string start_datetime_str;
    std::string end_datetime_str;
    // Built at the rebuild.
    Value variants = Value::object();
    int32_t start_date_ut = 0;
    int32_t end_date_ut = 0;

    // The A/B test (and feature) id: id + 1 for WELCOME, id + 10000 for SEASONAL.
    int32_t ab_test_id() const { return type == Type::WELCOME ? id + 1 : id + 10000; }
  };

  struct SpecialOfferVarsNonSerializable {
    std::optional<std::array<uint8_t, 16>> last_md5;
    // The event sync's special_offers array (each element the JSON text of one offer,
    // as it came); none when the last sync had none, or once processed.
    std::optional<Value> backend_special_offers;
    std::vector<SpecialOfferDefinition> active_offers;
    bool offers_initialized = false;
    std::vector<engine::TaskHandle> timer_co_list;
    // The product fetch is asked again after a failure, backing off.
    // The offers changed since the last successful fetch of their products.
    bool fetch_needed = false;
    bool fetch_in_flight = false;
    std::optional<RetryBackoff> fetch_backoff;
    double next_fetch_at = 0;
    engine::TaskHandle loop_task;
  };
  SpecialOfferVarsNonSerializable sov_ns;

  void specialoffer_init_once();
  engine::Task special_offer_co();
  // One turn of the loop up to its wait (restart timers, digest, rebuild, fetch).
  void special_offer_loop_turn();
  // Digest and rebuild; true when the offers text changed.
  bool special_offer_process_backend_offers();
  void special_offer_restart_timers();
  engine::Task special_offer_timer_co(SpecialOfferDefinition offer);
  bool special_offer_check_conditions(const SpecialOfferDefinition& offer, bool for_hud_button, bool check_only);
  bool special_offer_is_already_purchased_all_variants(const SpecialOfferDefinition& offer);
  void special_offer_update_buttons();
  std::optional<SpecialOfferDefinition> special_offer_get_special_offer_if_exists(int32_t purchase_id);
  std::shared_ptr<Value> main_spend_get_data_by_purchase_id_internal_for_special_offer(int32_t purchase_id,
                                                                                       int32_t variant,
                                                                                       int32_t version);
  const SpecialOfferDefinition* special_offer_first_of(SpecialOfferDefinition::Type type) const;
  // The remaining time text of an offer's countdown.
  std::string special_offer_remaining_text(const SpecialOfferDefinition& offer);

  bool priority_special_offer1_should_show_check();
  bool priority_special_offer1_should_show();
  void priority_special_offer1_show();
  bool priority_special_offer1_is_complete();
  bool priority_special_offer_seasonal_offer_should_show_check();
  bool priority_special_offer_seasonal_offer_should_show();
  void priority_special_offer_seasonal_offer_show();
  bool priority_special_offer_seasonal_offer_is_complete();

  bool shop_special_offer_welcome_should_show();
  Value shop_special_offer_welcome_get_package();
  bool shop_special_offer_seasonal_should_show();
  Value shop_special_offer_seasonal_get_package();
  bool shop_event_pack_should_show();

  void register_special_offers_calls(CallRegistry<Main>& calls);

  // "offers" of the session state.
  Value special_offer_state_json();

  // Offer date text to Unix seconds: ISO 8601 date and time ("Z", "+hh:mm", or no
  // zone for local time) or a date alone (local midnight). None when malformed.
  static std::optional<int64_t> special_offer_parse_date(std::string_view text);
  static std::array<uint8_t, 16> special_offer_md5(std::string_view text);

 private:
  Main& main();
  Data::SpecialOfferRecord* special_offer_record(int32_t offer_id);
  void special_offer_show(SpecialOfferDefinition::Type type);
};

}  // namespace Tovu
