/*
 * Turns the configuration's real-money spend entries into store products, runs the player's
 * purchases and grants what the store delivers. store_init_once collects the purchase ids and
 * starts the service, whose answers come back through the listener adapter. A delivery reaches
 * purchase_cb by two ways, the listener and the repeating pass in store_co, and purchase_cb alone
 * pays, records and saves. The list confirmed_transactions in the save data joins the two, so that
 * a transaction granted once is not granted again. stv_ns holds the shared state: the status, the
 * controller, and the one open player purchase that store_buy sets up and purchase_cb closes.
 */
#include "economy/main_store.h"

#include <exception>
#include <stdexcept>

#include "core/config_path.h"
#include "core/custom_yield_wait_for.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/desktop_store_service.h"
#include "game/main.h"

namespace Tovu {

namespace {

using engine::StoreProduct;
using engine::StoreProductType;

// The store's listener: forwards to Main's store family.
class StoreListenerAdapter final : public engine::StoreListener {
 public:
  explicit StoreListenerAdapter(MainStore& store) : store_(store) {}
  void on_initialized() override { store_.store_on_initialized(); }
  void on_initialize_failed(engine::StoreInitializationFailureReason reason) override {
    store_.store_on_initialize_failed(reason);
  }
  engine::StoreProcessingResult process_purchase(const StoreProduct& product) override {
    return store_.store_process_purchase(product);
  }
  void on_purchase_failed(const StoreProduct& product, engine::StorePurchaseFailureReason reason) override {
    store_.store_on_purchase_failed(product, reason);
  }

 private:
  // A plain reference, not ownership: the MainStore passed in must outlive the adapter. The
  // adapter itself lives in stv_ns.listener.
  MainStore& store_;
};

// The configuration may write an id as text or as a number; both end as the same string, so 1201
// and "1201" count as one product. Anything else, such as null or 12.5, throws, and the callers'
// try blocks turn that into a logged error.
std::string purchase_id_text(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  throw std::runtime_error("purchase id is not an integer: " + v.dump());
}

// Used for log lines alone, hence an empty string instead of an error when the name is missing or
// not text.
std::string name_of(const Value& entry) {
  const auto it = entry.find("name");
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries paid with in-game currencies stay out of the store; a missing or non-text currency_type
// counts as not real money.
bool is_realcurrency(const Value& entry) {
  const auto it = entry.find("currency_type");
  return it != entry.end() && it->is_string() && it->get<std::string>() == "realcurrency";
}

std::string ids_text(const StoreProduct& p) {
  return "id: " + p.definition.id + " title: " + p.title + " transactionID: " + p.transaction_id;
}

}  // namespace

// The downcast holds only because this object is the MainStore part of a Main; a MainStore created
// by itself must not call it.
Main& MainStore::main() { return static_cast<Main&>(*this); }

std::string MainStore::store_status_name(InitializationStatus status) {
  switch (status) {
    case InitializationStatus::Initializing: return "Initializing";
    case InitializationStatus::Initialized: return "Initialized";
    case InitializationStatus::Failed: return "Failed";
  }
  // Reached only by a value outside the enumeration; it keeps every path returning a text.
  return "Initializing";
}

std::string MainStore::store_product_id_2_store_id(const std::string& product_id) {
  return "com.tovu.quenbarrow." + product_id;
}

void MainStore::store_add_product_helper(const std::string& product_id, StoreProductType type) {
  store_add_product_helper(product_id, type, stv_ns.store_configuration_builder);
}

// Two ids go into a definition: def.id stays the bare purchase id, which purchase_cb later parses
// as a number and compares with the player's open purchase, while the prefixed id is filed under
// STORE_NAME for the store's side. The list is a parameter so that start-up and the later special
// offers can share this code.
void MainStore::store_add_product_helper(const std::string& product_id, StoreProductType type,
                                         std::vector<engine::StoreProductDefinition>& products) {
  engine::StoreProductDefinition def;
  def.id = product_id;
  def.type = type;
  def.store_ids[STORE_NAME] = store_product_id_2_store_id(product_id);
  engine::Log::info("[store] add_product " + product_id + " " + std::string(engine::store_product_type_name(type)) +
                    " " + def.store_ids[STORE_NAME]);
  products.push_back(std::move(def));
}

// Needs the configuration document to be loaded. The products are gathered completely before the
// service is created, since initialize takes the finished list.
void MainStore::store_init_once() {
  engine::Log::info("[store] main_store_init_once");
  stv_ns.store_is_user_transaction = false;
  stv_ns.store_can_make_payments_flag = true;
  stv_ns.store_initialization_status = InitializationStatus::Initializing;
  stv_ns.store_configuration_builder.clear();
  try {
    const auto config = main().rcv_ns.config;
    if (!config) throw std::runtime_error("no configuration document");
    std::vector<Value> groups;
    for (const Value* v : ConfigPath::select_all(*config, "$..spend..versions")) groups.push_back(*v);
    for (const Value* v : ConfigPath::select_all(*config, "$..spend..bundles")) {
      if (!v->is_array()) continue;
      // Wraps a bundle as an object with the single key "1", so that the loop below can treat it
      // like a versions group holding one entry.
      for (const Value& element : *v) groups.push_back(Value{{"1", element}});
    }
    // Shared by both queries and by current and old ids: an id met again under another version or
    // bundle is skipped, and the first entry found gives the name in the log.
    std::set<std::string> registered;
    const auto add = [&](const std::string& id, const Value& entry) {
      if (!registered.insert(id).second) return;
      store_add_product_helper(id, StoreProductType::Consumable);
      engine::Log::info("[store] Product " + id + "-" + name_of(entry));
    };
    for (const Value& group : groups) {
      // Our configuration lists versions as arrays; their elements are the entries.
      if (!group.is_object() && !group.is_array()) continue;
      for (const auto& [key, entry] : group.items()) {
        if (!entry.is_object()) throw std::runtime_error("spend entry '" + key + "' is not an object");
        // A version that only groups bundles: its bundles come with the second query.
        if (entry.contains("bundles") && !entry.contains("currency_type")) continue;
        if (!is_realcurrency(entry)) continue;
        const auto pid = entry.find("purchase_id");
        if (pid == entry.end()) throw std::runtime_error("real-money entry without purchase_id");
        add(purchase_id_text(*pid), entry);
        // The former id is registered as a product of its own beside the current one.
        const auto old = entry.find("old_purchase_id");
        if (old != entry.end() && !old->is_null()) add(purchase_id_text(*old), entry);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[store] exception: ") + e.what());
    // The status stays Initializing and no service is started, so store_buy answers its callback
    // with a failure from here on.
    return;
  }
  // A service that is already set is kept; the desktop one is the default.
  if (!stv_ns.service) stv_ns.service = std::make_shared<engine::DesktopStoreService>();
  stv_ns.listener = std::make_shared<StoreListenerAdapter>(*this);
  // The task can start ahead of initialize because store_co first waits, frame by frame, for the
  // Initialized status. Without a running engine there is no repeating pass, and deliveries come
  // through the listener alone.
  if (auto* engine = engine::Engine::current_or_null()) {
    stv_ns.store_task = engine->scheduler().start(store_co(), &main(), "store_co");
  }
  stv_ns.service->initialize(*stv_ns.listener, stv_ns.store_configuration_builder);
}

void MainStore::store_on_initialized() {
  engine::Log::info("[store] OnInitialized");
  // A raw pointer into the object that stv_ns.service owns; it is valid as long as that service is
  // kept. Null means that the store cannot be used yet, which the methods below test.
  stv_ns.store_controller = stv_ns.service.get();
  stv_ns.store_initialization_status = InitializationStatus::Initialized;
}

void MainStore::store_on_initialize_failed(engine::StoreInitializationFailureReason reason) {
  engine::Log::info("[store] OnInitializeFailed " + std::string(engine::store_initialization_failure_name(reason)));
  stv_ns.store_controller = nullptr;
  stv_ns.store_initialization_status = InitializationStatus::Failed;
}

void MainStore::store_on_purchase_failed(const StoreProduct& product, PurchaseFailureReason reason) {
  engine::Log::info("[store] OnPurchaseFailed " + product.definition.id + " " +
                    std::string(engine::store_purchase_failure_name(reason)));
  // Goes through the common end of a purchase, which reports the failure to analytics and, if this
  // was the player's open purchase, releases its state and calls its callback.
  purchase_cb(product, false, reason);
}

// Complete tells the store that the transaction is finished; Pending leaves it open, and
// store_check_pending_transactions tries it again as long as the product shows a receipt.
engine::StoreProcessingResult MainStore::store_process_purchase(const StoreProduct& product) {
  // A delivery of a transaction granted before (a crash between the grant and
  // the store's confirmation) is only let go.
  if (!product.transaction_id.empty() && store_is_confirmed(product.transaction_id)) {
    engine::Log::warning("[store] Already confirmed. " + ids_text(product));
    return engine::StoreProcessingResult::Complete;
  }
  return purchase_cb(product, true, PurchaseFailureReason::Unknown) ? engine::StoreProcessingResult::Complete
                                                                    : engine::StoreProcessingResult::Pending;
}

bool MainStore::store_is_confirmed(const std::string& transaction_id) {
  const auto& data = main().ds.data;
  // Without save data nothing can be known as confirmed; purchase_cb grants nothing in that state
  // either.
  if (!data) return false;
  const auto& list = data->store_data.confirmed_transactions;
  return std::find(list.begin(), list.end(), transaction_id) != list.end();
}

// The first pass runs as soon as the store is initialized, later ones after each wait. The single
// wait object is reused, so it must be reset before every co_await.
engine::Task MainStore::store_co() {
  CustomYieldWaitFor wait(5);
  while (!store_is_initialized()) co_await engine::next_frame();
  for (;;) {
    // No pass while the player's purchase is open: purchase_cb matches by product id, so an older
    // delivery of the same product would be taken for the answer to the open purchase.
    if (!stv_ns.store_is_user_transaction) store_check_pending_transactions();
    wait.reset(5);
    co_await engine::wait_for(wait);
  }
}

void MainStore::store_check_pending_transactions() {
  if (!stv_ns.store_controller) return;
  for (const StoreProduct& product : stv_ns.store_controller->products()) {
    if (!product.has_receipt) continue;
    engine::Log::info("[store] MaybeConfirmPendingPurchase. " + ids_text(product));
    if (product.transaction_id.empty()) {
      // Never granted; the others still get their turn.
      engine::Log::warning("[store] No transaction id. " + ids_text(product));
      continue;
    }
    if (store_is_confirmed(product.transaction_id)) {
      engine::Log::warning("[store] Already confirmed. " + ids_text(product));
      // The grant is already in the save data, so the store is just told to let the transaction
      // go.
      stv_ns.store_controller->confirm_pending_purchase(product);
      continue;
    }
    engine::Log::warning("[store] Confirming... " + ids_text(product));
    if (purchase_cb(product, true, PurchaseFailureReason::Unknown)) {
      // Confirmed after the grant was saved, never before: if the game stops between the two, the
      // transaction comes back and is recognized by its id. A failed grant stays unconfirmed for
      // the next pass.
      stv_ns.store_controller->confirm_pending_purchase(product);
    }
  }
}

// The result arrives through cb: at once with a failure if the store is not ready, otherwise from
// purchase_cb when the store answers.
void MainStore::store_buy(int32_t product_id, StoreCallback cb) {
  engine::Log::info("[store] Buy " + std::to_string(product_id));
  if (stv_ns.store_initialization_status != InitializationStatus::Initialized || !stv_ns.store_controller) {
    engine::Log::info("[store] Buy failed. " + store_status_name(stv_ns.store_initialization_status));
    if (cb) cb(false, PurchaseFailureReason::Unknown, {});
    return;
  }
  // purchase_cb recognizes the answer by these fields, so they must be set before
  // initiate_purchase. The suspension counter raised here is lowered by purchase_cb in its branch
  // for the player's purchase.
  stv_ns.store_is_user_transaction = true;
  stv_ns.store_user_product_id = std::to_string(product_id);
  stv_ns.store_cb = std::move(cb);
  ++stv_ns.values_updates_suspended;
  stv_ns.store_controller->initiate_purchase(stv_ns.store_user_product_id);
}

// The common end of every purchase, successful or not. Returns true only if the grant was recorded
// and saved, which is what the callers need before they let the store finish the transaction.
bool MainStore::purchase_cb(const StoreProduct& product, bool success, PurchaseFailureReason reason) {
  auto& m = main();
  engine::Log::info("[store] puchase_cb " + product.definition.id + " " + (success ? "True" : "False"));
  // Both conditions are needed. If the player is buying 1201 and a leftover delivery of 1305
  // arrives, 1305 is granted and applied on its own while the purchase of 1201 stays open with its
  // callback.
  const bool is_players = stv_ns.store_is_user_transaction && product.definition.id == stv_ns.store_user_product_id;
  std::vector<Value> items;
  bool granted = false;
  const auto& data = m.ds.data;
  if (!success) {
    m.analytics_purchase_failed(product.transaction_id, product.price, product.iso_currency_code,
                                std::string(engine::store_purchase_failure_name(reason)));
  } else if (data) {
    try {
      // An id that does not start with a number, or one out of range, throws here and ends as a
      // purchase not granted.
      const int32_t purchase_id = std::stoi(product.definition.id);
      const auto entry = m.main_spend_get_data_by_purchase_id(static_cast<PurchaseId>(purchase_id), 1, 1);
      if (!entry) throw std::runtime_error("no spend entry for purchase id " + product.definition.id);
      // Pay, record, and (for a purchase that is not the player's) apply in one write.
      Datastore::WriteHold hold(m.ds);
      // The last argument asks for the items to be computed but not applied; they go into the
      // pending record below.
      items = m.purchase_execute_pack(*entry, PurchaseSource::Popup_Shop, product.transaction_id, product.price,
                                      product.iso_currency_code, product.receipt, true);
      // An empty list is how purchase_execute_pack reports a refused entry. Throwing here keeps
      // the transaction out of the confirmed list.
      if (items.empty()) throw std::runtime_error("spend entry " + product.definition.id + " granted nothing");
      if (const auto offer = m.special_offer_get_special_offer_if_exists(purchase_id)) {
        data->purchased_special_offer_product_ids.emplace_back(offer->id, purchase_id);
      }
      Data::RewardData record;
      record.reward_id = static_cast<int32_t>(RewardId::Purchase_Success);
      record.config_json_reward_name = "economy.spend.purchase_success";
      record.rewards = items;
      data->rewards.push_back(record);
      if (!product.transaction_id.empty()) {
        // Stored under the same write hold as the reward record, so the file never shows a grant
        // without its transaction id. Both repeat checks, in store_process_purchase and in the
        // pending pass, rest on this entry.
        data->store_data.confirmed_transactions.push_back(product.transaction_id);
        engine::Log::warning("[store] Confirmed. " + ids_text(product));
      }
      if (!is_players) {
        // Only this record: a parked record of the player's purchase waits for its
        // presentation.
        m.reward_execute_list(items, RewardId::Purchase_Success, false, true);
        // Right as long as the record pushed above is still the last one: with two parked records
        // the list grows to three and returns to those two.
        data->rewards.pop_back();
      }
      m.ds.save(true);
      // Set after the save, so an exception in any earlier step leaves the result false.
      granted = true;
    } catch (const std::exception& e) {
      engine::Log::error(std::string("[store] exception: ") + e.what());
      items.clear();
    }
  }
  if (is_players) {
    --stv_ns.values_updates_suspended;
    stv_ns.store_is_user_transaction = false;
    stv_ns.store_user_product_id.clear();
    // The callback is moved out and the open purchase fully cleared before the call, so that a
    // callback which starts another store_buy does not have its new state wiped.
    auto cb = std::move(stv_ns.store_cb);
    stv_ns.store_cb = {};
    // Three outcomes: a grant passes the caller's reason on, a delivery that could not be granted
    // reports Unknown, and a refusal by the store reports the store's reason. The item list is
    // empty in the last two.
    if (cb) cb(granted, granted ? reason : (success ? PurchaseFailureReason::Unknown : reason), items);
  }
  return granted;
}

void MainStore::store_restore(StoreCallback cb) {
  engine::Log::info("[store] Restore");
  if (stv_ns.store_initialization_status == InitializationStatus::Initializing) {
    engine::Log::info("[store] Restore failed. " + store_status_name(stv_ns.store_initialization_status));
    if (cb) cb(false, PurchaseFailureReason::Unknown, {});
  }
}

// Returns an empty list while the store is not ready, so callers need no check of their own.
std::vector<StoreProduct> MainStore::store_get_products() {
  engine::Log::info("[store] GetProducts");
  if (store_is_initialized() && stv_ns.store_controller) return stv_ns.store_controller->products();
  engine::Log::info("[store] GetProducts failed. " + store_status_name(stv_ns.store_initialization_status));
  return {};
}

bool MainStore::store_is_initialized() const {
  return stv_ns.store_initialization_status == InitializationStatus::Initialized;
}

bool MainStore::store_can_make_payments() const {
  return stv_ns.store_can_make_payments_flag && store_is_initialized();
}

void MainStore::store_log_products() {
  engine::Log::info("[store] PRODUCTS");
  engine::Log::info("[store] --------");
  for (const StoreProduct& p : store_get_products()) {
    engine::Log::info("[store] " + p.definition.id);
    engine::Log::info("[store] " + std::string(engine::store_product_type_name(p.definition.type)));
    engine::Log::info(std::string("[store] ") + (p.has_receipt ? "True" : "False"));
    engine::Log::info(std::string("[store] ") + (p.available_to_purchase ? "True" : "False"));
    engine::Log::info("[store] " + p.title);
    engine::Log::info("[store] " + p.description);
    engine::Log::info("[store] " + p.price_text);
  }
  engine::Log::info("[store] --------");
}

// Registers products of the active offers after start-up, when the start-up list is already with
// the service. Without a controller the callback gets false at once; otherwise it is answered when
// the fetch ends.
void MainStore::store_add_special_offer_products(std::function<void(bool)> cb) {
  if (!stv_ns.store_controller) {
    if (cb) cb(false);
    return;
  }
  std::vector<engine::StoreProductDefinition> defs;
  try {
    std::set<std::string> added;
    // True for products the store already has; these are not requested again.
    const auto known = [&](const std::string& id) { return stv_ns.store_controller->product(id) != nullptr; };
    for (const auto& offer : main().sov_ns.active_offers) {
      for (const Value* bundles : ConfigPath::select_all(offer.variants, "$..bundles")) {
        if (!bundles->is_array()) throw std::runtime_error("offer bundles are not an array");
        for (const Value& element : *bundles) {
          if (!element.is_object()) throw std::runtime_error("offer bundle is not an object");
          if (!is_realcurrency(element)) continue;
          const auto pid = element.find("purchase_id");
          if (pid != element.end() && !pid->is_null()) {
            const std::string id = purchase_id_text(*pid);
            // Two offers that list the same id lead to one request: the second insert returns
            // false.
            if (added.insert(id).second) {
              if (known(id)) continue;
              store_add_product_helper(id, StoreProductType::Consumable, defs);
              engine::Log::info("[store] Product " + id + "-" + name_of(element));
            }
          }
          const auto old = element.find("old_purchase_id");
          if (old != element.end() && !old->is_null()) {
            const std::string id = purchase_id_text(*old);
            if (!added.count(id) && !known(id)) {
              added.insert(id);
              store_add_product_helper(id, StoreProductType::Consumable, defs);
              engine::Log::info("[store] Product " + id + "-" + name_of(element));
            }
          }
        }
      }
    }
  } catch (const std::exception& e) {
    engine::Log::error(std::string("[store] exception: ") + e.what());
    return;
  }
  // Each handler captures its own copy of cb, because the parameter is gone by the time a later
  // answer arrives. The fetch is also made with an empty list, so the callback is answered even
  // when there is nothing new.
  stv_ns.store_controller->fetch_additional_products(
      std::move(defs),
      [cb] {
        engine::Log::info("[store] FetchAdditionalProducts success");
        if (cb) cb(true);
      },
      [cb](engine::StoreInitializationFailureReason reason) {
        engine::Log::error("[store] FetchAdditionalProducts failure: " +
                           std::string(engine::store_initialization_failure_name(reason)));
        if (cb) cb(false);
      });
}

Value MainStore::store_state_json() {
  Value j = Value::object();
  j["status"] = store_status_name(stv_ns.store_initialization_status);
  // Before the controller exists, this counts the definitions gathered at start-up; afterwards it
  // counts the store's own products, including fetched offers.
  j["products"] =
      stv_ns.store_controller ? stv_ns.store_controller->products().size() : stv_ns.store_configuration_builder.size();
  return j;
}

}  // namespace Tovu
