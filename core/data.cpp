/*
 * Changes the amounts, unlimited periods and identifiers of the live player data. Item changes
 * first ask whether an unlimited period runs, which reads the clock through the owner and may
 * clear an expired entry. Amounts are only changed in memory, whereas a new identifier can reach
 * the disk at once through the owner.
 */
#include "core/data.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/value_refresh.h"

namespace Tovu {

namespace {

int32_t clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

Data::Data() : level_progress(3) {
  level_progress[0] = LevelProgressData{.index = 1, .variant = 1, .version = 1, .difficulty = 1, .event_id = 0};
}

int32_t Data::now_ut() const { return owner ? owner->now_ut() : static_cast<int32_t>(std::time(nullptr)); }

int32_t Data::get_currency_amount(GameCurrency type) { return currencies[type]; }

void Data::set_currency_amount(GameCurrency type, int32_t amount) {
  currencies[type] = amount;
  ValueRefresh::currency(type);
}

int32_t Data::inc_currency_amount(GameCurrency type, int32_t amount, int32_t max_amount) {
  int32_t& stored = currencies[type];
  // The cap also lowers a larger stored amount: 12 plus 1 with a max_amount of 5 leaves 5. The
  // clamp then matters only at the low end, for a negative amount.
  stored = clamp32(std::min<int64_t>(int64_t{stored} + amount, max_amount));
  ValueRefresh::currency(type);
  return stored;
}

int32_t Data::dec_currency_amount(GameCurrency type, int32_t amount) {
  int32_t& stored = currencies[type];
  stored = clamp32(std::max<int64_t>(int64_t{stored} - amount, 0));
  ValueRefresh::currency(type);
  return stored;
}

int32_t Data::get_vi_amount(GameVirtualItem type) { return virtual_items[type]; }

void Data::set_vi_amount(GameVirtualItem type, int32_t amount) {
  virtual_items[type] = amount;
  ValueRefresh::vi(type);
}

int32_t Data::inc_vi_amount(GameVirtualItem type, int32_t amount, int32_t max_amount) {
  if (timed_vi_is_unlimited_active(type)) return get_vi_amount(type);
  int32_t& stored = virtual_items[type];
  stored = clamp32(std::min<int64_t>(int64_t{stored} + amount, max_amount));
  ValueRefresh::vi(type);
  return stored;
}

int32_t Data::dec_vi_amount(GameVirtualItem type, int32_t amount) {
  if (timed_vi_is_unlimited_active(type)) return get_vi_amount(type);
  int32_t& stored = virtual_items[type];
  stored = clamp32(std::max<int64_t>(int64_t{stored} - amount, 0));
  ValueRefresh::vi(type);
  return stored;
}

GameVirtualItem Data::timed_item_key(GameVirtualItem vi) {
  switch (vi) {
    case GameVirtualItem::Life: return GameVirtualItem::Timed_Infinite_Life;
    case GameVirtualItem::Star_Obsolete: return GameVirtualItem::Star_Obsolete;
    case GameVirtualItem::Prebooster_1: return GameVirtualItem::Prebooster_1_Analytics;
    case GameVirtualItem::Prebooster_2: return GameVirtualItem::Prebooster_2_Analytics;
    case GameVirtualItem::Prebooster_3: return GameVirtualItem::Prebooster_3_Analytics;
    case GameVirtualItem::Inbooster_1: return GameVirtualItem::Inbooster_1_Analytics;
    case GameVirtualItem::Inbooster_2: return GameVirtualItem::Inbooster_2_Analytics;
    case GameVirtualItem::Inbooster_3: return GameVirtualItem::Inbooster_3_Analytics;
    default: return vi;
  }
}

int32_t Data::timed_vi_get_unlimited_end_time(GameVirtualItem vi) {
  // The mapping is repeatable, since a timed key falls to the default case and maps to itself.
  // Callers may therefore pass Life or Timed_Infinite_Life and reach the same entry.
  int32_t& end = unlimited_end_time_at_ut_by_vi[timed_item_key(vi)];
  const int32_t now = now_ut();
  // With an end of 1000 the period is active at 999, over at 1000 though 1000 is still returned,
  // and cleared at 1001.
  if (end != 0 && end < now) {
    end = 0;
    ValueRefresh::vi(vi);
  }
  // A clock set back behind the last session tick grants no unlimited period.
  if (now < last_seen_time_ut) return 0;
  return end;
}

bool Data::timed_vi_is_unlimited_active(GameVirtualItem vi) {
  return now_ut() < timed_vi_get_unlimited_end_time(timed_item_key(vi));
}

std::string Data::get_client_id() {
  if (account.client_id && !account.client_id->empty()) return *account.client_id;
  // After a reset the marker forbids taking the device id again.
  std::string id = owner && owner->client_id_marker_exists() ? owner->new_guid() : get_device_id();
  // Stored before the save, so that the file written holds the id.
  account.client_id = id;
  if (owner) owner->save_now();
  return id;
}

std::string Data::get_device_id() {
  // Data received from the server has no device-local part, so it is created before a reference
  // into it is taken.
  if (!client_only_data) client_only_data.emplace();
  auto& stored = client_only_data->account.device_id;
  if (stored && !stored->empty()) return *stored;
  std::string id = owner ? owner->device_identifier() : std::string(NO_DEVICE_ID);
  if (id.empty() || id == NO_DEVICE_ID) {
    // A detached copy cannot make a GUID; it answers empty and stores nothing, so a later call
    // tries again.
    if (!owner) return {};
    id = owner->new_guid();
    // A GUID cannot be asked for a second time, hence the immediate save; a platform identifier
    // can.
    stored = id;
    owner->save_now();
    return id;
  }
  // An identifier from the platform is saved with the next save.
  stored = id;
  return id;
}

}  // namespace Tovu
