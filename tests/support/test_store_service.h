/*
 * Calls the listener synchronously, inside the call that causes the event. A payment is written to
 * the file before it is delivered, and it stays pending until the listener answers Complete or the
 * purchase is confirmed by its transaction id. Only initialize sets the listener, so it comes
 * before purchases and deliveries. A product has to be added there or by a later fetch before it
 * can be bought or delivered.
 */
#pragma once
// TestStoreService: a scripted phone store for tests. Each purchase takes the next
// scripted outcome (complete, cancel, fail with a reason, or pay now and deliver
// later); the product fetch succeeds or fails; pending purchases can be restored.
// Like a real store it keeps paid, unconfirmed purchases in a file of its own, so
// they survive a restart and are delivered again at the next initialisation. The
// file also lists every transaction ever paid, for the tests to count.

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/store_service.h"

namespace Tovu::Test {

class TestStoreService final : public engine::StoreService {
 public:
  // Complete and DeliverLater both record a payment; they differ only in whether it is handed to
  // the listener at once.
  enum class Outcome { Complete, Cancel, Fail, DeliverLater };
  struct Step {
    Outcome outcome = Outcome::Complete;
    // Read only for Fail; Cancel always reports UserCancelled.
    engine::StorePurchaseFailureReason reason = engine::StorePurchaseFailureReason::Unknown;
  };
  struct Pending {
    std::string id;
    std::string transaction_id;
  };

  explicit TestStoreService(std::filesystem::path file) : file_(std::move(file)) { load(); }

  // Script.
  std::deque<Step> script;
  // While set, initialize adds no products and delivers nothing.
  std::optional<engine::StoreInitializationFailureReason> init_failure;
  bool fetch_fails = false;
  // Set to false to hold pending purchases back after a restart until the test calls
  // deliver_pending.
  bool deliver_pending_on_init = true;
  // Counters.
  int confirmations = 0;
  // Counted before the listener answers, so a purchase delivered again counts again.
  int deliveries = 0;
  // Ids asked for in successful fetches, including those already known; the products given to
  // initialize are not listed.
  std::vector<std::string> fetched_ids;

  void initialize(engine::StoreListener& listener, std::vector<engine::StoreProductDefinition> products) override {
    listener_ = &listener;
    if (init_failure) {
      listener.on_initialize_failed(*init_failure);
      return;
    }
    for (auto& def : products) add_product(std::move(def));
    listener.on_initialized();
    if (deliver_pending_on_init) deliver_pending();
  }

  // Copies in the order the products were added, with the receipt of a pending purchase filled in.
  // The pointer from product() shows the stored entry, which has no receipt.
  std::vector<engine::StoreProduct> products() const override {
    std::vector<engine::StoreProduct> out;
    for (const auto& id : order_) out.push_back(with_receipt(products_.at(id)));
    return out;
  }

  const engine::StoreProduct* product(std::string_view id) const override {
    const auto it = products_.find(std::string(id));
    return it == products_.end() ? nullptr : &it->second;
  }

  void initiate_purchase(std::string_view product_id) override {
    const auto it = products_.find(std::string(product_id));
    // Lets the failure for an unknown product still name the id that was asked for. Such a failure
    // uses up no step of the script.
    engine::StoreProduct base;
    base.definition.id = std::string(product_id);
    const engine::StoreProduct& p = it == products_.end() ? base : it->second;
    if (it == products_.end()) {
      listener_->on_purchase_failed(p, engine::StorePurchaseFailureReason::ProductUnavailable);
      return;
    }
    Step step;
    // With the script used up, the default step completes the purchase.
    if (!script.empty()) {
      step = script.front();
      script.pop_front();
    }
    switch (step.outcome) {
      case Outcome::Cancel: listener_->on_purchase_failed(p, engine::StorePurchaseFailureReason::UserCancelled); return;
      case Outcome::Fail: listener_->on_purchase_failed(p, step.reason); return;
      case Outcome::Complete:
      case Outcome::DeliverLater: {
        const Pending pending{p.definition.id, "GPA." + std::to_string(next_transaction_++)};
        paid_.push_back(pending.transaction_id);
        pending_.push_back(pending);
        // Saved before delivery, so a stop while the listener is working leaves the purchase paid
        // and pending for the next start.
        save();
        if (step.outcome == Outcome::Complete) deliver(pending);
        return;
      }
    }
  }

  void confirm_pending_purchase(const engine::StoreProduct& product) override {
    ++confirmations;
    // Matched by transaction, not by product, so of two pending purchases of one product only the
    // confirmed one goes. The copy passed to process_purchase carries the id needed here.
    std::erase_if(pending_, [&](const Pending& x) { return x.transaction_id == product.transaction_id; });
    save();
  }

  void fetch_additional_products(std::vector<engine::StoreProductDefinition> products, std::function<void()> success,
                                 std::function<void(engine::StoreInitializationFailureReason)> failure) override {
    if (fetch_fails) {
      failure(engine::StoreInitializationFailureReason::NoProductsAvailable);
      return;
    }
    for (auto& def : products) {
      fetched_ids.push_back(def.id);
      add_product(std::move(def));
    }
    success();
  }

  // Delivers every pending purchase (a late delivery, or a restore).
  void deliver_pending() {
    // Works on a copy, because deliver can confirm a purchase and so erase it from pending_ during
    // the loop.
    const auto pending = pending_;
    for (const auto& p : pending) deliver(p);
  }
  void restore() { deliver_pending(); }

  // A purchase the store holds without a transaction id (seen in the wild).
  void add_pending_without_transaction(const std::string& id) {
    // Takes no transaction number and is not listed as paid.
    pending_.push_back({id, ""});
    save();
  }
  // A purchase paid outside the game (another device, a slow bank).
  std::string add_paid_pending(const std::string& id) {
    // Only records the purchase; the listener hears of it at the next deliver_pending or
    // initialisation.
    const Pending pending{id, "GPA." + std::to_string(next_transaction_++)};
    paid_.push_back(pending.transaction_id);
    pending_.push_back(pending);
    save();
    return pending.transaction_id;
  }

  const std::vector<Pending>& pending() const { return pending_; }
  const std::vector<std::string>& paid() const { return paid_; }

 private:
  void add_product(engine::StoreProductDefinition def) {
    // A known id keeps its first definition and its place in the order.
    if (products_.count(def.id)) return;
    engine::StoreProduct p;
    p.definition = def;
    p.title = "Product " + def.id;
    p.description = "A test product";
    p.price = 1.99;
    p.price_text = "$1.99";
    p.iso_currency_code = "USD";
    order_.push_back(def.id);
    products_.emplace(def.id, std::move(p));
  }

  engine::StoreProduct with_receipt(engine::StoreProduct p) const {
    for (const auto& x : pending_) {
      // The first pending entry of the product wins, so with two purchases waiting the older one's
      // receipt is shown.
      if (x.id != p.definition.id) continue;
      p.has_receipt = true;
      p.transaction_id = x.transaction_id;
      p.receipt = R"({"Store":"GooglePlay","TransactionID":")" + x.transaction_id + R"(","Payload":"{}"})";
      break;
    }
    return p;
  }

  void deliver(const Pending& pending) {
    auto it = products_.find(pending.id);
    // A purchase of a product not yet added stays pending and uncounted; it can be delivered once
    // the product has been fetched.
    if (it == products_.end()) return;
    engine::StoreProduct p = it->second;
    p.has_receipt = true;
    p.transaction_id = pending.transaction_id;
    p.receipt = R"({"Store":"GooglePlay","TransactionID":")" + pending.transaction_id + R"(","Payload":"{}"})";
    ++deliveries;
    // On any other answer the purchase stays pending and comes again with the next delivery.
    if (listener_->process_purchase(p) == engine::StoreProcessingResult::Complete) confirm_pending_purchase(p);
  }

  void load() {
    std::ifstream in(file_);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // Parsing without exceptions turns broken text into a value that is no object, so the store
    // then starts empty, as it does without a file.
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) return;
    // Continues the numbering over restarts: after GPA.1 the file holds 2, so no id is given
    // twice.
    next_transaction_ = j.value("next", 1);
    for (const auto& p : j.value("pending", nlohmann::json::array()))
      pending_.push_back({p.value("id", ""), p.value("transaction_id", "")});
    for (const auto& t : j.value("paid", nlohmann::json::array())) paid_.push_back(t.get<std::string>());
  }

  // Atomic, as a store's own bookkeeping is.
  void save() const {
    nlohmann::json j;
    j["next"] = next_transaction_;
    j["pending"] = nlohmann::json::array();
    for (const auto& p : pending_) j["pending"].push_back({{"id", p.id}, {"transaction_id", p.transaction_id}});
    j["paid"] = paid_;
    const auto tmp = file_.string() + ".tmp";
    {
      // The inner block closes the stream before the rename puts the finished file in place of the
      // old one.
      std::ofstream out(tmp, std::ios::trunc);
      out << j.dump();
      out.flush();
    }
    std::filesystem::rename(tmp, file_);
  }

  std::filesystem::path file_;
  engine::StoreListener* listener_ = nullptr;
  // Entries are never erased and a map doesn't move them, so pointers from product() stay valid
  // while more products are added.
  std::map<std::string, engine::StoreProduct> products_;
  std::vector<std::string> order_;
  std::vector<Pending> pending_;
  // Only grows: confirming a purchase removes it from pending_ but not from here.
  std::vector<std::string> paid_;
  int next_transaction_ = 1;
};

}  // namespace Tovu::Test
