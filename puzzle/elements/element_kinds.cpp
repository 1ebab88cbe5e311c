/*
 * Ties the chip view classes to the tables that find them at run time: chip id to turn-rule
 * processor, type name to component, clip event name to method, and chip id to custom-data
 * serializer. The lists are separate, so a new kind needs a line in each one that concerns it.
 * Every class in element_kinds also stands in register_chip_view_components. The component and
 * serializer lists ask the given registry first and leave entries it already has alone.
 */
#include "puzzle/elements/element_kinds.h"

#include "engine/anim/clip_event_table.h"
#include "engine/core/component_registry.h"
#include "puzzle/board/chip_custom_data_serializer_registry.h"
#include "puzzle/elements/accessor_chip_basic.h"
#include "puzzle/elements/accessor_chip_element_candy_jars.h"
#include "puzzle/elements/accessor_chip_element_chocolate.h"
#include "puzzle/elements/accessor_chip_element_collectors.h"
#include "puzzle/elements/accessor_chip_element_corner_groups.h"
#include "puzzle/elements/accessor_chip_element_ladybug.h"
#include "puzzle/elements/accessor_chip_element_launchers.h"
#include "puzzle/elements/accessor_chip_element_lava_lamp.h"
#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_overlays.h"
#include "puzzle/elements/accessor_chip_element_oyster.h"
#include "puzzle/elements/accessor_chip_element_releasers.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/accessor_chip_element_throwers.h"
#include "puzzle/elements/accessor_chip_element_toaster.h"
#include "puzzle/elements/accessor_chip_powerup.h"
#include "puzzle/elements/accessor_chip_powerup_kinds.h"
#include "puzzle/elements/accessor_combo.h"
#include "puzzle/elements/accessor_inbooster.h"

namespace Tovu {

// Builds the whole vector anew on each call, so a caller that looks up ids often should keep the
// result. An entry needs a class with a static cid; the macaron, candy machine and candy jar,
// whose ids this code takes from Board, have no entry.
std::vector<ElementKindEntry> element_kinds() {
  // The three parts of an entry must name one class. Nothing ties them together: the string is
  // plain text, and a cid or processor copied from a neighbouring entry would still compile and
  // pair the id with another kind's hooks.
  return {
      {"Accessor_ChipElementBubble", Accessor_ChipElementBubble::cid,
       make_puzzle_element_processor<Accessor_ChipElementBubble>()},
      {"Accessor_ChipElementBunny", Accessor_ChipElementBunny::cid,
       make_puzzle_element_processor<Accessor_ChipElementBunny>()},
      {"Accessor_ChipElementCanvas", Accessor_ChipElementCanvas::cid,
       make_puzzle_element_processor<Accessor_ChipElementCanvas>()},
      {"Accessor_ChipElementChocolate", Accessor_ChipElementChocolate::cid,
       make_puzzle_element_processor<Accessor_ChipElementChocolate>()},
      {"Accessor_ChipElementDiscoCharger", Accessor_ChipElementDiscoCharger::cid,
       make_puzzle_element_processor<Accessor_ChipElementDiscoCharger>()},
      {"Accessor_ChipElementDiscoFloor", Accessor_ChipElementDiscoFloor::cid,
       make_puzzle_element_processor<Accessor_ChipElementDiscoFloor>()},
      {"Accessor_ChipElementIce", Accessor_ChipElementIce::cid,
       make_puzzle_element_processor<Accessor_ChipElementIce>()},
      {"Accessor_ChipElementIvy", Accessor_ChipElementIvy::cid,
       make_puzzle_element_processor<Accessor_ChipElementIvy>()},
      {"Accessor_ChipElementLadybug", Accessor_ChipElementLadybug::cid,
       make_puzzle_element_processor<Accessor_ChipElementLadybug>()},
      {"Accessor_ChipElementLavaLamp", Accessor_ChipElementLavaLamp::cid,
       make_puzzle_element_processor<Accessor_ChipElementLavaLamp>()},
      {"Accessor_ChipElementOysterOff", Accessor_ChipElementOysterOff::cid,
       make_puzzle_element_processor<Accessor_ChipElementOysterOff>()},
      {"Accessor_ChipElementOysterOn", Accessor_ChipElementOysterOn::cid,
       make_puzzle_element_processor<Accessor_ChipElementOysterOn>()},
      {"Accessor_ChipElementSodaBottle", Accessor_ChipElementSodaBottle::cid,
       make_puzzle_element_processor<Accessor_ChipElementSodaBottle>()},
      {"Accessor_ChipElementToaster", Accessor_ChipElementToaster::cid,
       make_puzzle_element_processor<Accessor_ChipElementToaster>()},
      {"Accessor_ChipElementWallLamp", Accessor_ChipElementWallLamp::cid,
       make_puzzle_element_processor<Accessor_ChipElementWallLamp>()},
  };
}

namespace {

// The key is the type's static_type_name(), so a name already present keeps its first registration
// and the list can be run again on the same registry.
template <class T>
void add_once(engine::ComponentRegistry& registry) {
  if (!registry.contains(T::static_type_name())) registry.add<T>();
}

// The caller names the serializer class and passes the id at run time. The first serializer an id
// gets stays, so code that wants a different one for an id must add it before this runs.
template <class S>
void add_serializer(ChipCustomDataSerializerRegistry& registry, int16_t id) {
  if (!registry.has_own(id)) registry.add<S>(id);
}

}  // namespace

// Works in two parts. The add_once calls fill the given registry. The define calls go to
// ClipEventTable itself and not to the registry, so they run on each call whatever the registry
// already holds. A view type whose clips call events needs both parts: the component line so that
// a template can name the type, and the event table so that the call reaches a method.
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
  // The oyster is two view types, each with its own cid and processor in element_kinds, so each
  // needs its own registration.
  add_once<Accessor_ChipElementOysterOff>(registry);
  add_once<Accessor_ChipElementOysterOn>(registry);
  // The thrower kinds are added as concrete types, holder and piece. Their shared bases,
  // Accessor_ChipThrower and Accessor_ChipThrownPiece, are not registered here and only get event
  // tables further down.
  add_once<Accessor_ChipElementPineapple>(registry);
  add_once<Accessor_ChipElementPineappleSlice>(registry);
  add_once<Accessor_ChipElementPopcornHolder>(registry);
  add_once<Accessor_ChipElementPopcorn>(registry);
  add_once<Accessor_ChipElementDiamondRingHolder>(registry);
  add_once<Accessor_ChipElementDiamondRing>(registry);
  add_once<Accessor_ChipElementWindmill>(registry);
  add_once<Accessor_ChipElementDynamiteBox>(registry);
  add_once<Accessor_ChipElementWallLamp>(registry);
  add_once<Accessor_ChipElementIvy>(registry);
  // A piece hung under a view rather than a chip's own view; CornerTiles places four per cell.
  add_once<Accessor_CornerPiece>(registry);
  add_once<Accessor_ChipElementCandyJar>(registry);
  add_once<Accessor_ChipElementDiscoCharger>(registry);
  add_once<Accessor_ChipElementBunny>(registry);
  add_once<Accessor_ChipElementLadybug>(registry);
  add_once<Accessor_ChipElementLavaLamp>(registry);
  add_once<Accessor_ChipElementToaster>(registry);
  add_once<Accessor_ChipCollector>(registry);
  add_once<Accessor_ChipElementCanvas>(registry);
  add_once<Accessor_ChipElementSodaBottle>(registry);
  add_once<Accessor_ChipElementDiscoFloor>(registry);

  // Clip events that reach views from their clip players (the names their clips call).
  using engine::ClipEventTable;
  // The string is the name written in the clip and the pointer is the method that runs. When a
  // method is renamed the string must stay, or clips that still call the old name lose their link.
  ClipEventTable::define<Accessor_ChipElementChandelier>()
      .on("allow_fall", &Accessor_ChipElementChandelier::allow_fall)
      .on("completed", &Accessor_ChipElementChandelier::completed);
  // The disco, rocket and bomb tables below name this one as their base, so an event added or
  // removed here changes all three.
  ClipEventTable::define<Accessor_ChipPowerup>()
      .on("creation_anim_powerup_shown", &Accessor_ChipPowerup::creation_anim_powerup_shown)
      .on("allow_move", &Accessor_ChipPowerup::allow_move)
      .on("creation_anim_ended", &Accessor_ChipPowerup::creation_anim_ended);
  // Adds no event of its own; the define links the type to the three events of its base.
  ClipEventTable::define<Accessor_ChipPowerupDisco, Accessor_ChipPowerup>();
  // blast_anim_ended is bound per kind, here and for the bomb, and not in the powerup base,
  // because each binding points at that class's own method.
  ClipEventTable::define<Accessor_ChipPowerupRocket, Accessor_ChipPowerup>().on(
      "blast_anim_ended", &Accessor_ChipPowerupRocket::blast_anim_ended);
  // With the base's three events this table answers five names. The clip decides when blast and
  // blast_anim_ended run, so their spacing is set in the animation and not in code.
  ClipEventTable::define<Accessor_ChipPowerupBomb, Accessor_ChipPowerup>()
      .on("blast", &Accessor_ChipPowerupBomb::blast)
      .on("blast_anim_ended", &Accessor_ChipPowerupBomb::blast_anim_ended);
  ClipEventTable::define<Accessor_ComboCommonIdle>().on("hide", &Accessor_ComboCommonIdle::hide);

  // Unlike with the powerups, the end event sits in the base here, so the rocket-rocket and
  // rocket-bomb tables need no events of their own.
  ClipEventTable::define<Accessor_Combo>().on("blast_anim_ended", &Accessor_Combo::blast_anim_ended);
  ClipEventTable::define<Accessor_ComboRocketRocket, Accessor_Combo>();
  ClipEventTable::define<Accessor_ComboRocketBomb, Accessor_Combo>();
  // Answers three names with the base's blast_anim_ended. The two blasts are separate methods, so
  // one clip can time them apart.
  ClipEventTable::define<Accessor_ComboBombBomb, Accessor_Combo>()
      .on("blast1", &Accessor_ComboBombBomb::blast1)
      .on("blast2", &Accessor_ComboBombBomb::blast2);
  // Names no base table, so it must list every event the disco combo's clips call. Its final event
  // is bound as clip_ended, not as the blast_anim_ended of the other combos.
  ClipEventTable::define<Accessor_ComboDisco>()
      .on("transition_to_rainbow_material", &Accessor_ComboDisco::transition_to_rainbow_material)
      .on("blast", &Accessor_ComboDisco::blast)
      .on("allow_move", &Accessor_ComboDisco::allow_move)
      .on("allow_fall", &Accessor_ComboDisco::allow_fall)
      .on("clip_ended", &Accessor_ComboDisco::clip_ended);

  // completed is virtual: each booster's own end runs.
  ClipEventTable::define<Accessor_Inbooster>().on("completed", &Accessor_Inbooster::completed);
  // This booster and the two after it each add one trigger to the base's completed. The clip
  // starts that call, so a clip without the event would play through and never make it.
  ClipEventTable::define<Accessor_InboosterMaracas, Accessor_Inbooster>().on("damage_chip",
                                                                             &Accessor_InboosterMaracas::damage_chip);
  ClipEventTable::define<Accessor_InboosterPartyWhistle, Accessor_Inbooster>().on(
      "activate_vertical", &Accessor_InboosterPartyWhistle::activate_vertical);
  ClipEventTable::define<Accessor_InboosterShuffle, Accessor_Inbooster>().on(
      "trigger_shuffle", &Accessor_InboosterShuffle::trigger_shuffle);
  // Binding dummy keeps a clip's call to that name answered; ChipViewTemplates::check_templates
  // can report an event that the view's table does not answer.
  ClipEventTable::define<Accessor_ChipElementIceCreamMachine>()
      .on("collect", &Accessor_ChipElementIceCreamMachine::collect)
      .on("dummy", &Accessor_ChipElementIceCreamMachine::dummy);
  // The end event is anim_completed here and on the polaroid, but completed on the chandelier.
  // Each string has to be the one that the view's own clips use.
  ClipEventTable::define<Accessor_ChipElementBirdBox>()
      .on("collect_bird", &Accessor_ChipElementBirdBox::collect_bird)
      .on("anim_completed", &Accessor_ChipElementBirdBox::anim_completed);
  ClipEventTable::define<Accessor_ChipElementPolaroid>()
      .on("anim_completed", &Accessor_ChipElementPolaroid::anim_completed)
      .on("collect_photo", &Accessor_ChipElementPolaroid::collect_photo);
  ClipEventTable::define<Accessor_ChipElementSoap>().on("allow_fall", &Accessor_ChipElementSoap::allow_fall);
  // Serves as the base of the three holders that follow, so throw_slices is bound once for the
  // pineapple, popcorn and diamond ring kinds.
  ClipEventTable::define<Accessor_ChipThrower>().on("throw_slices", &Accessor_ChipThrower::throw_slices);
  ClipEventTable::define<Accessor_ChipElementPineapple, Accessor_ChipThrower>();
  ClipEventTable::define<Accessor_ChipElementPopcornHolder, Accessor_ChipThrower>();
  ClipEventTable::define<Accessor_ChipElementDiamondRingHolder, Accessor_ChipThrower>();
  // The same pattern for the thrown pieces: one binding of dummy covers all three kinds.
  ClipEventTable::define<Accessor_ChipThrownPiece>().on("dummy", &Accessor_ChipThrownPiece::dummy);
  ClipEventTable::define<Accessor_ChipElementPineappleSlice, Accessor_ChipThrownPiece>();
  ClipEventTable::define<Accessor_ChipElementPopcorn, Accessor_ChipThrownPiece>();
  ClipEventTable::define<Accessor_ChipElementDiamondRing, Accessor_ChipThrownPiece>();
  ClipEventTable::define<Accessor_ChipElementCanvas>().on("dummy", &Accessor_ChipElementCanvas::dummy);
  ClipEventTable::define<Accessor_ChipElementDynamiteBox>().on("dummy", &Accessor_ChipElementDynamiteBox::dummy);
  // Base of the bunny and the toaster. The bunny answers dummy alone; the toaster answers dummy
  // and collect_bread.
  ClipEventTable::define<Accessor_ChipReloadingBlocker>().on("dummy", &Accessor_ChipReloadingBlocker::dummy);
  ClipEventTable::define<Accessor_ChipElementBunny, Accessor_ChipReloadingBlocker>();
  ClipEventTable::define<Accessor_ChipElementToaster, Accessor_ChipReloadingBlocker>().on(
      "collect_bread", &Accessor_ChipElementToaster::collect_bread);
}

// The ids come from two places, Board's constants and the classes' own cid. A kind with custom
// data needs a line here even when it has one in element_kinds, whose entries carry only a name,
// an id and a processor.
void register_chip_custom_data_serializers(ChipCustomDataSerializerRegistry& registry) {
  // All macaron ids share one serializer class. The check is made per id, so when one id is
  // already taken the others still get theirs.
  for (int16_t id : Board::collectible_macaron_ids) {
    if (!registry.has_own(id)) registry.add<Accessor_ChipElementMacaron::CustomDataSerializer>(id);
  }
  if (!registry.has_own(Board::collectible_candy_machine_id)) {
    registry.add<Accessor_ChipElementCandyMachine::CustomDataSerializer>(Board::collectible_candy_machine_id);
  }
  add_serializer<Accessor_ChipElementWallLamp::CustomDataSerializer>(registry, Accessor_ChipElementWallLamp::cid);
  add_serializer<Accessor_ChipElementIvy::CustomDataSerializer>(registry, Accessor_ChipElementIvy::cid);
  add_serializer<Accessor_ChipElementCandyJar::CustomDataSerializer>(registry, Board::collectible_candy_jar_id);
  add_serializer<Accessor_ChipElementDiscoCharger::CustomDataSerializer>(registry,
                                                                         Accessor_ChipElementDiscoCharger::cid);
  add_serializer<Accessor_ChipElementCanvas::CustomDataSerializer>(registry, Accessor_ChipElementCanvas::cid);
  add_serializer<Accessor_ChipElementSodaBottle::CustomDataSerializer>(registry, Accessor_ChipElementSodaBottle::cid);
  add_serializer<Accessor_ChipElementDiscoFloor::CustomDataSerializer>(registry, Accessor_ChipElementDiscoFloor::cid);
  // The id is taken from Board, while element_kinds uses the class's cid. Both must stand for the
  // same chip, or its data and its hooks would belong to different ids.
  if (!registry.has_own(Board::collectible_lava_lamp_id)) {
    registry.add<Accessor_ChipElementLavaLamp::CustomDataSerializer>(Board::collectible_lava_lamp_id);
  }
}

}  // namespace Tovu
