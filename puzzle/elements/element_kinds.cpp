#include "puzzle/elements/element_kinds.h"

#include "engine/core/component_registry.h"
#include "puzzle/elements/accessor_chip_basic.h"
#include "puzzle/elements/accessor_chip_powerup.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "puzzle/elements/accessor_combo.h"
#include "puzzle/elements/accessor_inbooster.h"

namespace Tovu {

std::vector<ElementKindEntry> element_kinds() {
  // No element class with a static chip id is built yet; each joins here.
  return {};
}

namespace {

template <class T>
void add_once(engine::ComponentRegistry& registry) {
  if (!registry.contains(T::static_type_name())) registry.add<T>();
}

}  // namespace

void register_chip_view_components(engine::ComponentRegistry& registry) {
  add_once<Accessor_Chip>(registry);
  add_once<Accessor_ChipBasic>(registry);
  add_once<Accessor_ChipPowerup>(registry);
  add_once<Accessor_ChipPowerupBomb>(registry);
  add_once<Accessor_ChipPowerupDisco>(registry);
  add_once<Accessor_ChipPowerupRocket>(registry);
  add_once<Accessor_Combo>(registry);
  add_once<Accessor_ComboBombBomb>(registry);
  add_once<Accessor_ComboDisco>(registry);
  add_once<Accessor_ComboRocketBomb>(registry);
  add_once<Accessor_ComboRocketRocket>(registry);
  add_once<Accessor_ComboCommonIdle>(registry);
  add_once<Accessor_Inbooster>(registry);
  add_once<Accessor_InboosterMaracas>(registry);
  add_once<Accessor_InboosterPartyWhistle>(registry);
  add_once<Accessor_InboosterShuffle>(registry);
}

}  // namespace Tovu
