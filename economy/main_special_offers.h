#pragma once
// MainSpecialOffers: the timed special offers. For now only the offer list that the
// event sync brings, kept until the offers are rebuilt from it.

#include <optional>

#include "core/value.h"

namespace Tovu {

class MainSpecialOffers {
 public:
  struct SpecialOfferVarsNonSerializable {
    // The event sync's special_offers array (each element the JSON text of one offer,
    // as it came); none when the last sync had none, or once processed.
    std::optional<Value> backend_special_offers;
  };
  SpecialOfferVarsNonSerializable sov_ns;
};

}  // namespace Tovu
