#include "puzzle/elements/element_kinds.h"

#include <initializer_list>

#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/elements/accessor_chip_basic.h"
#include "puzzle/elements/accessor_chip_element_chocolate.h"
#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_overlays.h"
#include "puzzle/elements/accessor_chip_element_oyster.h"
#include "puzzle/elements/accessor_chip_element_releasers.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/accessor_chip_element_throwers.h"
#include "puzzle/elements/accessor_chip_powerup.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "puzzle/elements/accessor_combo.h"
#include "puzzle/elements/accessor_inbooster.h"

namespace Tovu {

std::vector<ElementKindEntry> element_kinds() {
  return {
      {"Accessor_ChipElementBubble", Accessor_ChipElementBubble::cid,
       make_puzzle_element_processor<Accessor_ChipElementBubble>()},
      {"Accessor_ChipElementChocolate", Accessor_ChipElementChocolate::cid,
       make_puzzle_element_processor<Accessor_ChipElementChocolate>()},
      {"Accessor_ChipElementIce", Accessor_ChipElementIce::cid,
       make_puzzle_element_processor<Accessor_ChipElementIce>()},
      {"Accessor_ChipElementOysterOff", Accessor_ChipElementOysterOff::cid,
       make_puzzle_element_processor<Accessor_ChipElementOysterOff>()},
      {"Accessor_ChipElementOysterOn", Accessor_ChipElementOysterOn::cid,
       make_puzzle_element_processor<Accessor_ChipElementOysterOn>()},
  };
}

namespace {

// The events of a view type that still takes them through ChipClipEvents.
template <class C>
void claim_timed_events(std::initializer_list<const char*> names) {
  auto& table = engine::ClipEventTable::define<C>();
  for (const char* name : names) table.template on<C>(name, &ChipClipEventReceiver::clip_event_taken_as_timed_call);
}

template <class T>
void add_once(engine::ComponentRegistry& registry) {
  if (!registry.contains(T::static_type_name())) registry.add<T>();
}

}  // namespace

void register_chip_view_components(engine::ComponentRegistry& registry) {
  add_once<Accessor_Chip>(registry);
  add_once<Accessor_ChipBasic>(registry);
  add_once<Accessor_ChipElementBalloon>(registry);
  add_once<Accessor_ChipElementBirdBox>(registry);
  add_once<Accessor_ChipElementBox>(registry);
  add_once<Accessor_ChipElementBubble>(registry);
  add_once<Accessor_ChipElementCandyMachine>(registry);
  add_once<Accessor_ChipElementCage>(registry);
  add_once<Accessor_ChipElementChandelier>(registry);
  add_once<Accessor_ChipElementCupcake>(registry);
  add_once<Accessor_ChipElementDonut>(registry);
  add_once<Accessor_ChipElementGrass>(registry);
  add_once<Accessor_ChipElementIce>(registry);
  add_once<Accessor_ChipElementIceCreamMachine>(registry);
  add_once<Accessor_ChipElementJamJar>(registry);
  add_once<Accessor_ChipElementLantern>(registry);
  add_once<Accessor_ChipElementMacaron>(registry);
  add_once<Accessor_ChipElementPinata>(registry);
  add_once<Accessor_ChipElementPolaroid>(registry);
  add_once<Accessor_ChipElementPortal>(registry);
  add_once<Accessor_ChipElementSnowGlobe>(registry);
  add_once<Accessor_ChipElementSoap>(registry);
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
  add_once<AccessorChipElementJam>(registry);
  add_once<Accessor_BirdPiece>(registry);
  add_once<Accessor_CollectPiece>(registry);
  add_once<Accessor_ChipElementChocolate>(registry);
  add_once<Accessor_ChipElementOysterOff>(registry);
  add_once<Accessor_ChipElementOysterOn>(registry);
  add_once<Accessor_ChipElementPineapple>(registry);
  add_once<Accessor_ChipElementPineappleSlice>(registry);
  add_once<Accessor_ChipElementPopcornHolder>(registry);
  add_once<Accessor_ChipElementPopcorn>(registry);
  add_once<Accessor_ChipElementDiamondRingHolder>(registry);
  add_once<Accessor_ChipElementDiamondRing>(registry);

  // Clip events that reach views from their clip players (the names their clips call).
  engine::ClipEventTable::define<Accessor_ChipElementChandelier>()
      .on("allow_fall", &Accessor_ChipElementChandelier::allow_fall)
      .on("completed", &Accessor_ChipElementChandelier::completed);
  engine::ClipEventTable::define<Accessor_ChipElementIceCreamMachine>()
      .on("collect", &Accessor_ChipElementIceCreamMachine::collect)
      .on("dummy", &Accessor_ChipElementIceCreamMachine::dummy);
  engine::ClipEventTable::define<Accessor_ChipElementBirdBox>()
      .on("collect_bird", &Accessor_ChipElementBirdBox::collect_bird)
      .on("anim_completed", &Accessor_ChipElementBirdBox::anim_completed);
  engine::ClipEventTable::define<Accessor_ChipElementPolaroid>()
      .on("anim_completed", &Accessor_ChipElementPolaroid::anim_completed)
      .on("collect_photo", &Accessor_ChipElementPolaroid::collect_photo);
  engine::ClipEventTable::define<Accessor_ChipElementSoap>().on("allow_fall", &Accessor_ChipElementSoap::allow_fall);
  engine::ClipEventTable::define<Accessor_ChipThrower>().on("throw_slices", &Accessor_ChipThrower::throw_slices);
  engine::ClipEventTable::define<Accessor_ChipElementPineapple, Accessor_ChipThrower>();
  engine::ClipEventTable::define<Accessor_ChipElementPopcornHolder, Accessor_ChipThrower>();
  engine::ClipEventTable::define<Accessor_ChipElementDiamondRingHolder, Accessor_ChipThrower>();
  engine::ClipEventTable::define<Accessor_ChipThrownPiece>().on("dummy", &Accessor_ChipThrownPiece::dummy);
  engine::ClipEventTable::define<Accessor_ChipElementPineappleSlice, Accessor_ChipThrownPiece>();
  engine::ClipEventTable::define<Accessor_ChipElementPopcorn, Accessor_ChipThrownPiece>();
  engine::ClipEventTable::define<Accessor_ChipElementDiamondRing, Accessor_ChipThrownPiece>();
  const std::initializer_list<const char*> powerup = {"creation_anim_powerup_shown", "allow_move",
                                                      "creation_anim_ended", "blast", "blast_anim_ended"};
  claim_timed_events<Accessor_ChipPowerup>(powerup);
  claim_timed_events<Accessor_ChipPowerupBomb>(powerup);
  claim_timed_events<Accessor_ChipPowerupDisco>(powerup);
  claim_timed_events<Accessor_ChipPowerupRocket>(powerup);
  const std::initializer_list<const char*> combo = {
      "blast",      "blast1",     "blast2",     "blast_anim_ended",
      "allow_move", "allow_fall", "clip_ended", "transition_to_rainbow_material"};
  claim_timed_events<Accessor_Combo>(combo);
  claim_timed_events<Accessor_ComboBombBomb>(combo);
  claim_timed_events<Accessor_ComboDisco>(combo);
  claim_timed_events<Accessor_ComboRocketBomb>(combo);
  claim_timed_events<Accessor_ComboRocketRocket>(combo);
  const std::initializer_list<const char*> inbooster = {"damage_chip", "completed", "activate_vertical",
                                                        "trigger_shuffle"};
  claim_timed_events<Accessor_Inbooster>(inbooster);
  claim_timed_events<Accessor_InboosterMaracas>(inbooster);
  claim_timed_events<Accessor_InboosterPartyWhistle>(inbooster);
  claim_timed_events<Accessor_InboosterShuffle>(inbooster);
}

void register_chip_custom_data_serializers(ChipCustomDataSerializerRegistry& registry) {
  for (int16_t id : Board::collectible_macaron_ids) {
    if (!registry.has_own(id)) registry.add<Accessor_ChipElementMacaron::CustomDataSerializer>(id);
  }
  if (!registry.has_own(Board::collectible_candy_machine_id)) {
    registry.add<Accessor_ChipElementCandyMachine::CustomDataSerializer>(Board::collectible_candy_machine_id);
  }
}

}  // namespace Tovu
