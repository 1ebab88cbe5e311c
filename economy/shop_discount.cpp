/*
 * Turns two store prices into the percentage of a discount badge, using integers so that halves
 * round exactly.
 */
#include "economy/shop_discount.h"

#include <cmath>

namespace Tovu {

// Rounding to the nearest unit undoes the binary error: 4.99 becomes 49900.
int64_t shop_price_units(double price) { return std::llround(price * 10000.0); }

std::optional<int64_t> shop_discount_percent(double undiscounted_price, double price) {
  const int64_t u = shop_price_units(undiscounted_price);
  const int64_t p = shop_price_units(price);
  if (u <= 0) return std::nullopt;
  const int64_t n = 100 * (u - p);
  const bool negative = n < 0;
  const int64_t a = negative ? -n : n;
  int64_t q = a / u;
  const int64_t r = a % u;
  // 8.00 and 3.00 leave q 62 and r 40000, exactly half of u 80000; 62 is even and stays.
  if (2 * r > u || (2 * r == u && q % 2 == 1)) ++q;
  return negative ? -q : q;
}

std::optional<std::string> shop_discount_text(std::optional<double> undiscounted_price, double price,
                                              std::optional<int64_t> discount_amount) {
  std::optional<int64_t> n;
  if (undiscounted_price) n = shop_discount_percent(*undiscounted_price, price);
  if (!n) n = discount_amount;
  if (!n) return std::nullopt;
  return std::to_string(*n) + "%\nOFF";
}

}  // namespace Tovu
