#include "puzzle/elements/element_kinds.h"

#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/elements/accessor_chip_basic.h"
#include "puzzle/elements/accessor_chip_element_overlays.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/accessor_chip_powerup.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "puzzle/elements/accessor_combo.h"
#include "puzzle/elements/accessor_inbooster.h"

namespace Tovu {

std::vector<ElementKindEntry> element_kinds() {
  return {
      {"Accessor_ChipElementIce", Accessor_ChipElementIce::cid,
       make_puzzle_element_processor<Accessor_ChipElementIce>()},
  };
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
  add_once<Accessor_ChipElementBalloon>(registry);
  add_once<Accessor_ChipElementBox>(registry);
  add_once<Accessor_ChipElementCage>(registry);
  add_once<Accessor_ChipElementChandelier>(registry);
  add_once<Accessor_ChipElementCupcake>(registry);
  add_once<Accessor_ChipElementDonut>(registry);
  add_once<Accessor_ChipElementGrass>(registry);
  add_once<Accessor_ChipElementIce>(registry);
  add_once<Accessor_ChipElementLantern>(registry);
  add_once<Accessor_ChipElementMacaron>(registry);
  add_once<Accessor_ChipElementPinata>(registry);
  add_once<Accessor_ChipElementPortal>(registry);
  add_once<Accessor_ChipElementSnowGlobe>(registry);
  add_once<Accessor_ChipElementStatue>(registry);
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

  // Clip events that reach views from their clip players (the names their clips call).
  engine::ClipEventTable::define<Accessor_ChipElementChandelier>()
      .on("allow_fall", &Accessor_ChipElementChandelier::allow_fall)
      .on("completed", &Accessor_ChipElementChandelier::completed);
}

void register_chip_custom_data_serializers(ChipCustomDataSerializerRegistry& registry) {
  for (int16_t id : Board::collectible_macaron_ids) {
    if (!registry.has_own(id)) registry.add<Accessor_ChipElementMacaron::CustomDataSerializer>(id);
  }
}

}  // namespace Tovu
