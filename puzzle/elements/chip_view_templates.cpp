/*
 * Builds one prototype object per entry of the template JSON, each with a clip player and the
 * component the entry names, and keeps them by name for find. load reads and parses the resource
 * and passes it to build; both return an error text, or nullopt when all entries were built. The
 * two check functions build no templates: they read the JSON and gather problems as lines of text
 * instead of stopping at the first one. For check_templates, needs_of supplies the clips and
 * events a component requires, and kind_checks adds rules that such a table cannot express, such
 * as counts and order.
 */
#include "puzzle/elements/chip_view_templates.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>

#include "engine/anim/clip_event_table.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/elements/accessor_chip.h"
#include "puzzle/elements/accessor_chip_element_machines.h"
#include "puzzle/elements/accessor_chip_element_releasers.h"
#include "puzzle/elements/accessor_chip_element_simple.h"
#include "puzzle/elements/accessor_chip_powerup.h"
#include "puzzle/elements/element_kinds.h"

namespace Tovu {

namespace {

// A template's clip entry names a clip file, maybe in a kind's folder
// ("Element_Soap/Destroy"); the view knows the clip by the file's last part.
std::string_view clip_entry_name(std::string_view entry) { return entry.substr(entry.rfind('/') + 1); }

// The template's entry for a clip name, or null.
const Value* listed_clip(const Value& desc, std::string_view clip) {
  // The result points into desc, so desc must outlive it. It is the full entry with its folder,
  // because the clip library is asked by that text and not by the short name.
  if (!desc.contains("clips") || !desc["clips"].is_array()) return nullptr;
  for (const auto& c : desc["clips"]) {
    // An entry without a folder matches too: rfind then gives npos, and adding 1 wraps it to 0, so
    // the whole text is the name. With two entries of the same last part, the first one wins.
    if (c.is_string() && clip_entry_name(c.get_ref<const std::string&>()) == clip) return &c;
  }
  return nullptr;
}

// The ring's flight takes its time from the first of two "dummy" marks of its "Fly".
std::vector<std::string> ring_checks(const Value& desc, engine::ClipLibrary& clips) {
  const Value* entry = listed_clip(desc, "Fly");
  const auto fly = entry ? clips.get(entry->get<std::string>()) : nullptr;
  // A missing or unreadable Fly is no finding here, because the needs table lists that clip and
  // check_templates reports it already.
  if (!fly) return {};
  const auto& events = fly->events();
  const auto marks =
      std::count_if(events.begin(), events.end(), [](const engine::ClipEvent& e) { return e.method == "dummy"; });
  // The needs table can only ask for one dummy event to exist; the second one has to be counted
  // here.
  if (marks < 2) return {"the clip Fly needs two dummy events"};
  return {};
}

// The dynamite box's rockets land at the first three "dummy" marks of its "Destroy1"
// and its task ends at the fourth, which must come after the other three.
std::vector<std::string> dynamite_checks(const Value& desc, engine::ClipLibrary& clips) {
  const Value* entry = listed_clip(desc, "Destroy1");
  const auto clip = entry ? clips.get(entry->get<std::string>()) : nullptr;
  if (!clip) return {};
  // Times are kept in the order of the clip's event list, so "fourth" below means fourth in that
  // list.
  std::vector<float> marks;
  for (const auto& e : clip->events()) {
    if (e.method == "dummy") marks.push_back(e.time);
  }
  // The count must be exact, because marks[3] is read next.
  if (marks.size() != 4) return {"the clip Destroy1 needs four dummy events, has " + std::to_string(marks.size())};
  // Equal times pass. Marks at 0.2, 0.4, 0.3 and 0.4 are accepted, but with a fourth at 0.35 the
  // second rocket would land after the task's end.
  if (marks[3] < std::max({marks[0], marks[1], marks[2]})) {
    return {"the clip Destroy1's fourth dummy event must come after the other three"};
  }
  return {};
}

// What a kind's clips must hold beyond single events: the ice-cream machine's
// "Destroy" frees the footprint at its third event and sends the last ice cream once.
std::vector<std::string> kind_checks(std::string_view component, const Value& desc, engine::ClipLibrary& clips) {
  std::vector<std::string> problems;
  // The ring and the dynamite box have checks of their own; from here on only the ice-cream
  // machine is left.
  if (component == "Accessor_ChipElementDiamondRing") return ring_checks(desc, clips);
  if (component == "Accessor_ChipElementDynamiteBox") return dynamite_checks(desc, clips);
  if (component != "Accessor_ChipElementIceCreamMachine") return problems;
  const Value* entry = listed_clip(desc, "Destroy");
  const auto destroy = entry ? clips.get(entry->get<std::string>()) : nullptr;
  if (!destroy) return problems;
  const auto& events = destroy->events();
  if (events.size() < 3) problems.push_back("the clip Destroy has fewer than three events");
  // The null test on the text must come first, since an event may carry no text. An event that
  // passes names this very clip.
  const auto last = std::count_if(events.begin(), events.end(), [](const engine::ClipEvent& e) {
    return e.method == "collect" && e.text && *e.text == "Destroy";
  });
  if (last != 1) problems.push_back("the clip Destroy must call collect(\"Destroy\") exactly once");
  int32_t sent = 0;
  // These are the clips that may send an ice cream. One that is missing or unreadable is skipped,
  // as the needs table covers all five.
  for (const char* clip : {"5-4", "4-3", "3-2", "2-1", "Destroy"}) {
    const Value* e = listed_clip(desc, clip);
    const auto read = e ? clips.get(e->get<std::string>()) : nullptr;
    if (!read) continue;
    for (const auto& ev : read->events()) {
      if (ev.method != "collect") continue;
      // Each collect call counts, even one with a wrong name, because the total is compared with
      // the number of slots after the loop.
      ++sent;
      // The text must equal the name of the clip it sits in: a collect inside "4-3" has to say
      // "4-3".
      if (!ev.text || *ev.text != clip)
        problems.push_back(std::string("the clip ") + clip + " calls collect with another clip's name");
    }
  }
  if (sent > Accessor_ChipElementIceCreamMachine::NUM_SLOTS) {
    problems.push_back("the clips send more ice creams than the machine has slots");
  }
  return problems;
}

}  // namespace

ChipViewTemplates::~ChipViewTemplates() {
  // The templates were created under this root, so it is the one object that has to be destroyed
  // here. It may be null when build never got that far.
  if (engine::GameObject* root = root_.get()) engine::GameObject::destroy_now(root);
}

std::optional<std::string> ChipViewTemplates::load(engine::Engine& engine) {
  const auto text = engine.files().read_resource_text(RESOURCE);
  if (!text) return std::string("chip view templates not found: ") + RESOURCE;
  // The false argument turns off parse exceptions: bad JSON comes back as a discarded value, which
  // the next line turns into an error text.
  Value list = Value::parse(*text, nullptr, false);
  if (list.is_discarded()) return std::string("chip view templates are not valid JSON: ") + RESOURCE;
  return build(engine, list);
}

std::optional<std::string> ChipViewTemplates::build(engine::Engine& engine, const Value& list) {
  if (!list.is_object() || !list.contains("templates") || !list["templates"].is_object()) {
    return std::string("chip view templates need a \"templates\" object");
  }
  // The component types must be registered before the loop, which creates them by name.
  register_chip_view_components(engine.components());
  engine::ClipLibrary clips(engine.files());
  // A repeated build reuses the same root, and a template of the same name then replaces the
  // earlier one in the map.
  if (!root_) {
    // The templates outlive every screen's scene: pools copy them after a switch too.
    root_ = engine::GameObject::create("ChipViewTemplates", engine.scenes().boot_scene());
    root_->set_active(false);
  }
  for (const auto& [name, desc] : list["templates"].items()) {
    if (!desc.is_object() || !desc.contains("component") || !desc["component"].is_string()) {
      return "chip view template " + name + " needs a \"component\" name";
    }
    auto component = engine.components().create(desc["component"].get<std::string>());
    auto* view = dynamic_cast<Accessor_Chip*>(component.get());
    auto* portal = dynamic_cast<Accessor_ChipElementPortal*>(component.get());
    auto* piece = dynamic_cast<Accessor_CollectPiece*>(component.get());
    // A null component fails all three casts as well, so it ends in this same error. The test runs
    // before the object is created, so a bad name leaves no empty object under the root.
    if (!view && !portal && !piece) return "chip view template " + name + " names no chip view component";
    engine::GameObject* object = engine::GameObject::create(name, &root_->transform());
    // The player comes first: the view finds it on its object, and pool copies copy its clips.
    auto* player = object->add_component<engine::ClipPlayer>();
    if (desc.contains("clips")) {
      if (!desc["clips"].is_array()) return "chip view template " + name + ": \"clips\" must be a list";
      for (const auto& clip_name : desc["clips"]) {
        if (!clip_name.is_string()) return "chip view template " + name + ": clip names are texts";
        // A clip that cannot be read is left out and the build goes on; check_templates is where a
        // required clip of that sort gets reported.
        if (auto clip = clips.get(clip_name.get<std::string>())) player->add_clip(clip);
      }
    }
    // Ownership moves to the object here, but view still points to the same component and is used
    // below.
    object->add_component(std::move(component));
    // Portals and collect pieces take none of the dust, marker or idle settings, so their template
    // is finished once the rest pose is captured.
    if (!view) {
      player->capture_rest_pose();
      templates_[name] = object;
      continue;
    }
    if (desc.contains("dust_colors")) {
      const auto& colours = desc["dust_colors"];
      // The list must fill the view's colour array exactly, since the loop below indexes both with
      // the same i.
      if (!colours.is_array() || colours.size() != view->fx_dust_start_colors.size()) {
        return "chip view template " + name + ": \"dust_colors\" must hold 6 colours";
      }
      for (size_t i = 0; i < colours.size(); ++i) {
        const auto& c = colours[i];
        if (!c.is_array() || c.size() < 3 || c.size() > 4) {
          return "chip view template " + name + ": a dust colour is [r, g, b] or [r, g, b, a]";
        }
        for (const auto& channel : c) {
          if (!channel.is_number()) return "chip view template " + name + ": colour channels are numbers";
        }
        // Alpha is optional: [1, 0.5, 0] becomes 1, 0.5, 0 with alpha 1.
        view->fx_dust_start_colors[i] = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                                         c.size() == 4 ? c[3].get<float>() : 1.0f};
      }
    }
    if (desc.contains("markers")) {
      // The integer test has to come first, because get<int> throws on a value such as a text.
      if (!desc["markers"].is_number_integer() || desc["markers"].get<int>() < 0 || desc["markers"].get<int>() > 16) {
        return "chip view template " + name + ": \"markers\" must be a count 0..16";
      }
      // The names must match what find_marker_children looks up: a count of 3 makes Marker0,
      // Marker1 and Marker2.
      for (int i = 0; i < desc["markers"].get<int>(); ++i) {
        engine::GameObject::create("Marker" + std::to_string(i), &object->transform());
      }
    }
    // An absent key counts as false. On a view that is no power-up the setting has no effect.
    if (desc.value("combo_idle", false)) {
      if (auto* powerup = dynamic_cast<Accessor_ChipPowerup*>(view)) {
        engine::GameObject* idle = engine::GameObject::create("ComboCommonIdle", &object->transform());
        idle->add_component<Accessor_ComboCommonIdle>();
        // The idle child starts switched off, and the power-up keeps a pointer to it.
        idle->set_active(false);
        powerup->go_combo_common_idle = idle;
      }
    }
    // Unlike the combo idle, this child is made for any chip view that asks for it.
    if (desc.value("merge_idle", false)) {
      engine::GameObject* idle = engine::GameObject::create("MergeIdle", &object->transform());
      idle->set_active(false);
      view->go_chip_common_mergeidle = idle;
    }
    // The look as built is what pooled views are posed back to.
    player->capture_rest_pose();
    // Entered last: a template that failed on the way has already returned, so find does not hand
    // out its unfinished object.
    templates_[name] = object;
  }
  return std::nullopt;
}

// The table is built on the first call and never changed, so the returned pointer stays valid.
// Null means the component has no listed needs. An entry holds clips that must exist, then pairs
// of a clip and a method that the clip must call.
const ChipViewTemplates::KindNeeds* ChipViewTemplates::needs_of(std::string_view component) {
  // std::less<> allows a lookup by string_view without making a string first.
  static const std::map<std::string, KindNeeds, std::less<>> needs = [] {
    std::map<std::string, KindNeeds, std::less<>> n;
    // Power-ups: the three creation clips with their steps, and each kind's blast.
    KindNeeds powerup{{"Create", "H_Create", "V_Create"}, {}};
    // Three clips times three steps give nine required events, shared by the disco, rocket and
    // bomb power-ups.
    for (const char* clip : {"Create", "H_Create", "V_Create"}) {
      for (const char* step : {"creation_anim_powerup_shown", "allow_move", "creation_anim_ended"}) {
        powerup.events.emplace_back(clip, step);
      }
    }
    n["Accessor_ChipPowerupDisco"] = powerup;
    // A copy, so that the rocket's blasts do not end up in the shared base, which the bomb copies
    // next.
    KindNeeds rocket = powerup;
    for (const char* clip : {"H_Blast", "V_Blast"}) {
      rocket.clips.emplace_back(clip);
      rocket.events.emplace_back(clip, "blast_anim_ended");
    }
    n["Accessor_ChipPowerupRocket"] = std::move(rocket);
    KindNeeds bomb = powerup;
    bomb.clips.emplace_back("Blast");
    bomb.events.emplace_back("Blast", "blast");
    bomb.events.emplace_back("Blast", "blast_anim_ended");
    n["Accessor_ChipPowerupBomb"] = std::move(bomb);
    // Combos: each clip the merge may pick, ending the combo.
    auto ending = [](std::initializer_list<const char*> clips, std::initializer_list<const char*> methods) {
      KindNeeds k;
      for (const char* clip : clips) {
        k.clips.emplace_back(clip);
        for (const char* method : methods) k.events.emplace_back(clip, method);
      }
      return k;
    };
    n["Accessor_ComboRocketRocket"] = ending({"Combo_HRocketRocket", "Combo_VRocketRocket"}, {"blast_anim_ended"});
    n["Accessor_ComboRocketBomb"] =
        ending({"Combo_HRocketBomb", "Combo_VRocketBomb", "Combo_BombRocket"}, {"blast_anim_ended"});
    // Each clip is paired with each method, so these three clips and three methods make nine
    // required events.
    n["Accessor_ComboBombBomb"] = ending({"Combo_BombBomb", "Combo_BombBomb_HRocket", "Combo_BombBomb_VRocket"},
                                         {"blast1", "blast2", "blast_anim_ended"});
    KindNeeds disco = ending({"Combo_DiscoDisco"},
                             {"transition_to_rainbow_material", "blast", "allow_move", "allow_fall", "clip_ended"});
    // Added after the pairing on purpose: these three clips must exist, but no event is asked of
    // them.
    for (const char* clip : {"DiscoPowerUp", "DiscoPowerUp_NoTarget", "Combo_DiscoPowerUp"})
      disco.clips.emplace_back(clip);
    n["Accessor_ComboDisco"] = std::move(disco);
    // Boosters (the party whistle's row and column views hold different clips; the
    // events they call are checked against the view's table all the same).
    n["Accessor_InboosterMaracas"] = ending({"Maracas"}, {"damage_chip", "completed"});
    n["Accessor_InboosterShuffle"] = ending({"Popup_WhirligigAnimation"}, {"trigger_shuffle", "completed"});
    n["Accessor_ChipElementBox"] = {{"Reset1", "Reset2", "Reset3", "Destroy1", "Destroy2", "Destroy3"}, {}};
    n["Accessor_ChipElementMacaron"] = {{"3-2", "2-1", "Destroy", "Reset_Blue", "Reset_Green", "Reset_Pink",
                                         "Reset_Purple", "Reset_Red", "Reset_Yellow"},
                                        {}};
    n["Accessor_ChipElementStatue"] = {{"Destroy3_new", "Destroy2_new"}, {}};
    n["Accessor_ChipElementPinata"] = {{"2to1", "Destroy"}, {}};
    n["Accessor_ChipElementDonut"] = {{"3-2", "2-1"}, {}};
    n["Accessor_ChipElementSnowGlobe"] = {{"Destroy2"}, {}};
    KindNeeds chandelier{{"Chandelier_Base", "Chandelier_Bulb", "Chandelier_Bulb_Reset", "Chandelier_Hit_L",
                          "Chandelier_Hit_R", "Chandelier_Destroy"},
                         {{"Chandelier_Destroy", "allow_fall"}, {"Chandelier_Destroy", "completed"}}};
    // Chandelier_Idle0 to Chandelier_Idle8, nine clips counted from 0.
    for (int i = 0; i < 9; ++i) chandelier.clips.push_back("Chandelier_Idle" + std::to_string(i));
    n["Accessor_ChipElementChandelier"] = std::move(chandelier);
    n["Accessor_ChipElementGrass"] = {{"Reset_GrassA", "Reset_GrassB", "Tap_GrassA", "Tap_GrassB"}, {}};
    n["Accessor_ChipElementIce"] = {{"Reset", "3-2", "2-1"}, {}};
    n["Accessor_ChipElementPortal"] = {{"Portal_Idle", "Portal_Burst"}, {}};
    n["Accessor_ChipElementIceCreamMachine"] = {
        {"5-4", "4-3", "3-2", "2-1", "Destroy"},
        {{"5-4", "collect"}, {"4-3", "collect"}, {"3-2", "collect"}, {"2-1", "collect"}, {"Destroy", "collect"}}};
    KindNeeds candy{{"Reset_UpToDown", "Reset_DownToUp", "Reset_LeftToRight", "Reset_RightToLeft"}, {}};
    // One clip per step down, from "11-10" to "2-1", ten in all.
    for (int i = 11; i >= 2; --i) candy.clips.push_back(std::to_string(i) + "-" + std::to_string(i - 1));
    n["Accessor_ChipElementCandyMachine"] = std::move(candy);
    n["Accessor_ChipElementJamJar"] = {{"Destroy"}, {}};
    n["AccessorChipElementJam"] = {{"2to1", "Destroy"}, {}};
    n["Accessor_ChipElementBirdBox"] = {{"Action", "Destroy"}, {{"Action", "anim_completed"}}};
    n["Accessor_ChipElementPolaroid"] = {{"Action", "Close"},
                                         {{"Action", "anim_completed"}, {"Action", "collect_photo"}}};
    KindNeeds soap{{"Destroy"}, {{"Destroy", "allow_fall"}}};
    // Counted from 1, unlike the chandelier's idles: SoapBubble1 to SoapBubble9.
    for (int i = 1; i <= 9; ++i) soap.clips.push_back("SoapBubble" + std::to_string(i));
    n["Accessor_ChipElementSoap"] = std::move(soap);
    n["Accessor_ChipElementBubble"] = {{"Destroy"}, {}};
    for (const char* thrower : {"Accessor_ChipElementPineapple", "Accessor_ChipElementDiamondRingHolder"}) {
      n[thrower] = {{"Destroy"}, {{"Destroy", "throw_slices"}}};
    }
    n["Accessor_ChipElementWindmill"] = {{"Turn", "Destroy", "Fly", "Destroy2"}, {}};
    // A single dummy event satisfies this table; that there are exactly four, and in which order,
    // is left to dynamite_checks.
    n["Accessor_ChipElementDynamiteBox"] = {{"Reset1", "Reset2", "Reset3", "Destroy3", "Destroy2", "Destroy1"},
                                            {{"Destroy1", "dummy"}}};
    n["Accessor_ChipElementChocolate"] = {{"Spread", "Destroy"}, {}};
    n["Accessor_ChipElementWallLamp"] = {{"LightOn", "HangerOff"}, {}};
    n["Accessor_ChipElementIvy"] = {{"3to2", "2to1", "1to1"}, {}};
    n["Accessor_ChipElementCandyJar"] = {{"JarReset", "JarDestroy"}, {}};
    n["Accessor_ChipElementDiscoCharger"] = {{"JarReset", "JarDestroy"}, {}};
    n["Accessor_ChipElementOysterOn"] = {{"1-2", "2-1", "Destroy"}, {}};
    n["Accessor_ChipElementOysterOff"] = {{"1-2", "2-1", "Destroy"}, {}};
    n["Accessor_ChipElementToaster"] = {{"2to1", "Idle2", "1to2", "Destroy"}, {{"Destroy", "collect_bread"}}};
    n["Accessor_ChipElementBunny"] = {{"2to1", "Idle1", "1to2", "Destroy"}, {}};
    n["Accessor_ChipElementLadybug"] = {{"Action"}, {}};
    KindNeeds lamp;
    // Six colours with two suffixes each make twelve clips, such as "Green_On" and "Green_Off".
    for (const char* colour : {"Green", "Blue", "Red", "Yellow", "Purple", "Pink"}) {
      for (const char* suffix : {"_On", "_Off"}) lamp.clips.emplace_back(std::string(colour) + suffix);
    }
    n["Accessor_ChipElementLavaLamp"] = std::move(lamp);
    n["Accessor_ChipElementPopcornHolder"] = {{"Destroy", "Destroy2", "Destroy3"}, {{"Destroy", "throw_slices"}}};
    // A thrown piece's flight time is its "Fly" clip's first timing mark (the ring's first two).
    for (const char* piece :
         {"Accessor_ChipElementPineappleSlice", "Accessor_ChipElementPopcorn", "Accessor_ChipElementDiamondRing"}) {
      // For the ring this asks for only the first mark; ring_checks counts the second.
      n[piece] = {{"Fly"}, {{"Fly", "dummy"}}};
    }
    // The flown pieces: a bird poses and picks one of two flights, a photo flies as it is.
    n["Accessor_BirdPiece"] = {{"Reset_Bird", "Collect", "Collect2"}, {}};
    return n;
  }();
  const auto it = needs.find(component);
  return it == needs.end() ? nullptr : &it->second;
}

std::vector<std::string> ChipViewTemplates::check_templates(const Value& list, engine::ClipLibrary& clips,
                                                            const engine::ComponentRegistry* registry) {
  std::vector<std::string> problems;
  if (!list.is_object() || !list.contains("templates") || !list["templates"].is_object()) {
    return {std::string(RESOURCE) + ": needs a \"templates\" object"};
  }
  // One detached view per component type, to reach its clip-event table.
  std::map<std::string, std::unique_ptr<engine::Component>, std::less<>> probes;
  for (const auto& [name, desc] : list["templates"].items()) {
    // Malformed entries are passed over without a line here, since build refuses them with an
    // error of its own.
    if (!desc.is_object() || !desc.contains("component") || !desc["component"].is_string()) continue;
    const std::string component = desc["component"].get<std::string>();
    const std::string where = std::string(RESOURCE) + ": template " + name + " (" + component + "): ";
    // Without a registry no view can be made, so the test whether events are answered is skipped
    // and the clip needs are still checked.
    if (registry && desc.contains("clips") && desc["clips"].is_array()) {
      auto probe = probes.find(component);
      if (probe == probes.end()) {
        // A null probe is stored too, so a component the registry does not know is looked up there
        // only once, however many templates name it.
        probe = probes.emplace(component, registry->contains(component) ? registry->create(component) : nullptr).first;
      }
      const engine::ClipEventTable* table =
          probe->second ? engine::ClipEventTable::find_table(*probe->second) : nullptr;
      for (const auto& c : desc["clips"]) {
        const auto clip = c.is_string() ? clips.get(c.get<std::string>()) : nullptr;
        if (!clip) continue;
        for (const auto& event : clip->events()) {
          // A view without an event table answers nothing, so each event of its clips is reported.
          if (!table || !table->find(event.method)) {
            problems.push_back(where + "the clip " + clip->name() + " calls " + event.method +
                               ", which the view does not answer");
          }
        }
      }
    }
    const KindNeeds* needs = needs_of(component);
    // This also skips kind_checks, so a kind with checks there must have an entry in the needs
    // table. The ring, the dynamite box and the ice-cream machine all have one.
    if (!needs) continue;
    for (const auto& clip : needs->clips) {
      const Value* entry = listed_clip(desc, clip);
      if (!entry) {
        problems.push_back(where + "lacks the clip " + clip);
      } else if (!clips.get(entry->get<std::string>())) {
        // Listed but unreadable is told apart from not listed, as the first is a matter of the
        // clip file and the second of the template.
        problems.push_back(where + "the clip " + clip + " cannot be read");
      }
    }
    for (const auto& [clip, method] : needs->events) {
      const Value* entry = listed_clip(desc, clip);
      const auto read = entry ? clips.get(entry->get<std::string>()) : nullptr;
      // The clips named in event pairs are also in the clip list above, so a missing one has its
      // line already and is not reported twice.
      if (!read) continue;
      const auto& events = read->events();
      const bool found =
          std::any_of(events.begin(), events.end(), [&](const engine::ClipEvent& e) { return e.method == method; });
      if (!found) problems.push_back(where + "the clip " + clip + " does not call " + method);
    }
    // The kind checks return bare sentences; the template and component names are put in front
    // here.
    for (const auto& line : kind_checks(component, desc, clips)) problems.push_back(where + line);
  }
  return problems;
}

std::vector<std::string> ChipViewTemplates::check_definitions(const ChipDefinitionSet& defs, const Value& list) {
  std::vector<std::string> problems;
  // Stands in when the list has no templates, so that each named template is reported as absent.
  // It must live as long as the reference below, which may be bound to it.
  const Value empty = Value::object();
  const Value& templates = list.is_object() && list.contains("templates") ? list["templates"] : empty;
  auto has_clip = [](const Value& desc, const std::string& clip) { return listed_clip(desc, clip) != nullptr; };
  for (const auto& def : defs.cdefs) {
    if (!def) continue;
    const std::string chip = "chip " + std::to_string(def->id) + " (" + def->name + "): ";
    // A definition may name no view template; then its clip names are not checked, but its pool
    // templates still are.
    if (!def->view_template.empty()) {
      if (!templates.contains(def->view_template)) {
        problems.push_back(chip + "view template " + def->view_template + " is not in " + RESOURCE);
      } else {
        const Value& desc = templates[def->view_template];
        for (const std::string* clip : {&def->idle_animation_name, &def->reset_animation_name}) {
          // Kinds whose pose follows their life name the clip without its life digit.
          if (!clip->empty() && !has_clip(desc, *clip) && !has_clip(desc, *clip + "1")) {
            problems.push_back(chip + "view template " + def->view_template + " lacks the clip " + *clip);
          }
        }
      }
    }
    // Pool templates only have to exist; their clips are not compared with the definition.
    for (const auto& name : def->pool_templates) {
      if (!templates.contains(name)) problems.push_back(chip + "pool template " + name + " is not in " + RESOURCE);
    }
  }
  return problems;
}

// Null for a name that was not built. The result is the shared prototype itself and not a copy, so
// changes to it reach later copies.
engine::GameObject* ChipViewTemplates::find(std::string_view name) const {
  const auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace Tovu
