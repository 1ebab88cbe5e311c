#pragma once
// WeightedProbabilityList: the one container for weighted random choice (spawn kinds,
// disco colours, target cells, optional reward items, notification texts, A/B tests).
// It holds an ordered list of (value, weight) entries and never owns a random source:
// each draw takes one integer from the generator the caller passes (Main::rnd_puzzle
// for board choices, Main::rnd for everything else). Main thread only.
//
// Look-ups walk the entries in order and act on the first match; the list keeps no
// index or prefix sums because it holds at most a board's cells.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tovu {

// Anything with Random's half-open integer draw: next(min, max) in [min, max).
template <class G>
concept WeightedDrawSource = requires(G& g, int32_t a, int32_t b) {
  { g.next(a, b) } -> std::convertible_to<int32_t>;
};

template <class T>
struct WeightedValue {
  WeightedValue(T value_in, int32_t weight_in) : value(std::move(value_in)), weight(weight_in) {}

  T value;
  int32_t weight;
};

template <class T>
class WeightedProbabilityList {
 public:
  WeightedProbabilityList() = default;

  int32_t count() const { return static_cast<int32_t>(items.size()); }
  int32_t get_total_weight() const { return total_weight; }
  const std::vector<WeightedValue<T>>& get_items() const { return items; }

  // Weights below 1 are ignored without a message. The total must stay a valid
  // bound of the 32-bit draw: an entry that would take it past INT32_MAX is refused
  // (false) and the list is unchanged.
  bool add(T value, int32_t weight) {
    if (weight < 1) return false;
    if (!fits(int64_t{total_weight} + weight)) return false;
    items.emplace_back(std::move(value), weight);
    total_weight += weight;
    return true;
  }

  bool add_if_missing(T value, int32_t weight) { return !contains(value) && add(std::move(value), weight); }

  bool contains(const T& value) const { return find(value) != items.size(); }

  // Weight of the first matching entry; 0 when none matches.
  int32_t get(const T& value) const {
    const std::size_t i = find(value);
    return i == items.size() ? 0 : items[i].weight;
  }

  // Changes the first matching entry's weight; never adds an entry. Refused (false)
  // like add when the new total would not fit.
  bool update(const T& value, int32_t weight) {
    if (weight < 1) return false;
    const std::size_t i = find(value);
    if (i == items.size()) return false;
    const int64_t total = int64_t{total_weight} - items[i].weight + weight;
    if (!fits(total)) return false;
    total_weight = static_cast<int32_t>(total);
    items[i].weight = weight;
    return true;
  }

  void remove_item(const T& item) {
    const std::size_t i = find(item);
    if (i == items.size()) return;
    total_weight -= items[i].weight;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }

  void clear() {
    items.clear();
    total_weight = 0;
  }

  // One draw of next(0, total_weight), also on an empty list (which then yields T{}).
  template <WeightedDrawSource G>
  T get_random_item(G& generator) const {
    return get_random_item(static_cast<int32_t>(generator.next(0, total_weight)));
  }

  template <WeightedDrawSource G>
  T get_random_item_and_remove(G& generator) {
    return get_random_item_and_remove(static_cast<int32_t>(generator.next(0, total_weight)));
  }

 private:
  static constexpr bool fits(int64_t total) { return total <= INT32_MAX; }

  std::size_t find(const T& value) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].value == value) return i;
    }
    return items.size();
  }

  // The walk: the entry whose range [sum before, sum before + weight) holds the index.
  std::size_t pick(int32_t resultWeightIndex) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (resultWeightIndex < items[i].weight) return i;
      resultWeightIndex -= items[i].weight;
    }
    return items.size();
  }

  T get_random_item(int32_t resultWeightIndex) const {
    const std::size_t i = pick(resultWeightIndex);
    return i == items.size() ? T{} : items[i].value;
  }

  T get_random_item_and_remove(int32_t resultWeightIndex) {
    const std::size_t i = pick(resultWeightIndex);
    if (i == items.size()) return T{};
    T value = std::move(items[i].value);
    total_weight -= items[i].weight;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return value;
  }

  std::vector<WeightedValue<T>> items;
  int32_t total_weight = 0;
};

}  // namespace Tovu
