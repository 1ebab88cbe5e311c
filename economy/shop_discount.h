#pragma once
// The discount a special-offer bundle shows: the percentage saved against its
// undiscounted product, from the store's prices in exact decimal arithmetic
// (ten-thousandths of the currency unit), rounded to the nearest integer with halves
// to the even neighbour: 4.99 and 1.99 give 60, 8.00 and 3.00 give 62 (62.5), 2.00
// and 0.73 give 64 (63.5). Binary floating point would round some of these halves
// the wrong way.

#include <cstdint>
#include <optional>
#include <string>

namespace Tovu {

// A store price as integer ten-thousandths (the store's decimal, read back exactly).
int64_t shop_price_units(double price);
// The rounded percentage; none when the undiscounted price is 0 or below (an
// unknown product), where nothing can be divided.
std::optional<int64_t> shop_discount_percent(double undiscounted_price, double price);
// The text of the discount badge: "<n>%\nOFF". With an undiscounted product its
// percentage; without one (or with an unknown one) the bundle's discount_amount;
// none when neither is known.
std::optional<std::string> shop_discount_text(std::optional<double> undiscounted_price, double price,
                                              std::optional<int64_t> discount_amount);

}  // namespace Tovu
