/*
 * Keeps callbacks in a table of keys and delivers each message to the keys that match it.
 * Subscribing and unsubscribing look a key up by equality, while sending applies the wildcard
 * rule, so one message can reach several keys.
 */
#include "shell/main_mhub.h"

#include <utility>

#include "engine/core/log.h"

namespace Tovu {

namespace {

bool is_wildcard(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

void MainMHub::mhub_init_once() { mhubv_ns.subscribers.clear(); }

MainMHub::Subscriber* MainMHub::find_subscriber(const MHubMessage& key) {
  for (auto& s : mhubv_ns.subscribers) {
    if (s.key == key) return &s;
  }
  return nullptr;
}

size_t MainMHub::mhub_subscriber_count(const MHubMessage& key) const {
  for (const auto& s : mhubv_ns.subscribers) {
    if (s.key == key) return s.cb->size();
  }
  return 0;
}

void MainMHub::mhub_sub(const MHubMessage& message, MHubCallback cb) {
  if (!cb.fn) {
    engine::Log::error("[mhub] subscription without a function ignored: " + cb.name);
    return;
  }
  Subscriber* s = find_subscriber(message);
  if (!s) {
    // A new key starts with an empty list rather than a null one, because the copy below
    // dereferences it.
    mhubv_ns.subscribers.push_back({message, std::make_shared<const std::vector<MHubCallback>>()});
    s = &mhubv_ns.subscribers.back();
  }
  auto members = std::make_shared<std::vector<MHubCallback>>(*s->cb);
  members->push_back(std::move(cb));
  s->cb = std::move(members);
}

void MainMHub::mhub_unsub(const MHubMessage& message, const MHubCallback& cb) {
  Subscriber* s = find_subscriber(message);
  if (!s) return;
  const auto& old = *s->cb;
  // Searches from the back: removing A from A, B, A leaves A, B.
  for (size_t i = old.size(); i-- > 0;) {
    if (!old[i].same_as(cb)) continue;
    if (old.size() == 1) {
      // Erasing can free the list that old refers to and shifts later entries, so neither old nor
      // s may be used afterwards.
      mhubv_ns.subscribers.erase(mhubv_ns.subscribers.begin() + (s - mhubv_ns.subscribers.data()));
      return;
    }
    auto members = std::make_shared<std::vector<MHubCallback>>(old);
    members->erase(members->begin() + static_cast<std::ptrdiff_t>(i));
    s->cb = std::move(members);
    return;
  }
}

bool MainMHub::mhub_conditions_met(const MHubMessage& trigger_def, const MHubMessage& message) {
  // A message without a category fails a key that names one; a key with only a category takes
  // every type and id in it.
  if (!is_wildcard(trigger_def.category) && trigger_def.category != message.category) return false;
  if (trigger_def.type != MHubMessageType::None && trigger_def.type != message.type) return false;
  if (is_wildcard(trigger_def.id)) return true;
  return trigger_def.id == message.id;
}

void MainMHub::mhub_send(MHubMessage message) {
  engine::Log::info("[mhub] type: " + std::string(enum_name(message.type)) + " cat: " + message.category.value_or("") +
                    " id: " + message.id.value_or(""));
  // Holds the lists themselves, not references into the table, whose entries can move when a
  // callback subscribes.
  std::vector<CombinedCallback> noted;
  for (const auto& s : mhubv_ns.subscribers) {
    if (mhub_conditions_met(s.key, message)) noted.push_back(s.cb);
  }
  for (const auto& combined : noted) {
    for (const auto& member : *combined) member.fn(message);
  }
}

}  // namespace Tovu
