/*
 * Reads the episode definitions, the cinematic script and the configuration as JSON and appends
 * one line to a shared list for each broken rule it finds. episodes_check_data makes one
 * EpisodeChecker, whose run walks the definitions in order and ends with the configuration. The
 * episode file name and the table of cinematic ids must be filled in before the first definition
 * is checked. Structure is checked for every definition, content only for a variant-0 definition
 * whose episode is not marked remote. Problems do not stop the run, except an episodes file that
 * cannot be read or converted.
 */
#include "meta/episode_check.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/config_path.h"
#include "core/episode_definition.h"
#include "core/piece_name.h"
#include "engine/anim/skeleton.h"
#include "engine/core/files.h"
#include "engine/render/object_template.h"
#include "engine/render/sprite_catalogue.h"
#include "meta/main_screen_meta.h"
#include "net/asset_bundle_manifest.h"

namespace Tovu {

namespace {

using Task = EpisodeDefinition::Task;

constexpr const char* EPISODES = "_GameData/Episodes/episodes";
constexpr const char* CINEMATICS = "_GameData/Episodes/cinematics";
constexpr const char* CONFIG = "_GameData/config";

// The name to print for a resource and its parsed content. json stays empty when the text is
// absent or not JSON; file is filled in either way, so a problem line can still name it.
struct Source {
  std::string file;
  std::optional<Value> json;
};

Source read_json(const engine::Files& files, const char* path, std::vector<std::string>& out) {
  Source s;
  const auto file = files.find_resource(path);
  // Falls back to the resource path when no file is found, so the "missing" line below still has a
  // name to begin with.
  s.file = file ? file->string() : std::string(path);
  const auto text = files.read_resource_text(path);
  if (!text) {
    out.push_back(s.file + ": $: missing");
    return s;
  }
  // The last argument turns exceptions off: broken text comes back as a discarded value and
  // becomes one problem line instead of ending the run.
  Value v = Value::parse(*text, nullptr, false);
  if (v.is_discarded()) {
    out.push_back(s.file + ": $: not valid JSON");
    return s;
  }
  s.json = std::move(v);
  return s;
}

// {2, 3, 2} becomes "2 -> 3 -> 2", and an empty list an empty string. The separator goes before an
// id unless the string is still empty, which holds only for the first.
std::string list_text(const std::vector<int32_t>& ids) {
  std::string s;
  for (const int32_t id : ids) s += (s.empty() ? "" : " -> ") + std::to_string(id);
  return s;
}

// The cinematic ids of each episode's variant-0 script entry.
std::map<int32_t, std::set<int32_t>> cinematic_ids(const Value& scripts) {
  std::map<int32_t, std::set<int32_t>> ids;
  if (!scripts.is_array()) return ids;
  for (const auto& entry : scripts) {
    // Entries without an integer episode_id are passed over without a problem line.
    if (!entry.is_object() || !entry.contains("episode_id") || !entry["episode_id"].is_number_integer()) continue;
    // An entry with no variant_id counts as variant 0.
    if (entry.contains("variant_id") && entry["variant_id"] != 0) continue;
    // The set is created here even if no scene follows. Two variant-0 entries of one episode add
    // to the same set.
    auto& set = ids[entry["episode_id"].get<int32_t>()];
    for (const auto& [key, value] : entry.items()) {
      int32_t id = 0;
      // A scene is a member whose whole name is a number: "12" gives 12, while "12a" stops before
      // its end and "episode_id" fails at its first character, so both are passed over.
      const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
      if (ec == std::errc() && ptr == key.data() + key.size() && value.is_object() &&
          value.contains("command_groups")) {
        set.insert(id);
      }
    }
  }
  return ids;
}

const Value* at_path(const Value& config, const std::string& path) { return ConfigPath::select(config, path); }

// Holds the tables that the checks of one run share. It keeps references to the files and the
// output list, so both must outlive it.
class EpisodeChecker {
 public:
  EpisodeChecker(const engine::Files& files, std::vector<std::string>& out) : files_(files), out_(out) {}

  void run() {
    // All three resources are read before the first return, so one run reports each of them that
    // is absent or broken.
    const Source episodes = read_json(files_, EPISODES, out_);
    const Source scripts = read_json(files_, CINEMATICS, out_);
    const Source config = read_json(files_, CONFIG, out_);
    if (!episodes.json) return;
    episodes_file_ = episodes.file;
    std::vector<EpisodeDefinition> defs;
    try {
      // The list is converted as a whole: one definition that does not convert throws, and then no
      // definition and no configuration rule is checked.
      defs = Json::from_json<std::vector<EpisodeDefinition>>(*episodes.json);
    } catch (const std::exception& e) {
      out_.push_back(episodes.file + ": " + e.what());
      return;
    }
    // Without a readable script the table stays empty, and check_cinematic then reports each
    // nonzero cinematic id of the definitions.
    if (scripts.json) cinematics_ = cinematic_ids(*scripts.json);
    std::vector<AssetBundleManifest> manifest;
    if (config.json) {
      // With no file list in the configuration the manifest stays empty: no episode counts as
      // remote, and top stays -1 below.
      if (const Value* files = at_path(*config.json, "backend.asset_bundles.files")) {
        manifest = read_asset_bundle_manifest(files, false);
      }
    }
    std::set<std::string> keys;
    for (size_t i = 0; i < defs.size(); ++i) {
      const EpisodeDefinition& e = defs[i];
      const std::string where = "[" + std::to_string(i) + "]";
      // The key joins both numbers with a dash, so episode 1 variant 11 ("1-11") and episode 11
      // variant 1 ("11-1") stay apart.
      if (!keys.insert(std::to_string(e.id) + "-" + std::to_string(e.variant_id)).second) {
        problem(where + ".id",
                "episode " + std::to_string(e.id) + " variant " + std::to_string(e.variant_id) + " is defined twice");
      }
      check_episode(e, where);
      // The content folder is built from the episode id alone, so it is checked once through
      // variant 0 and not again for the other variants.
      if (e.variant_id != 0) continue;
      bool remote = false;
      for (const auto& abm : manifest) {
        // When an episode is listed more than once, the last entry decides. An episode that is not
        // listed stays local, and its content is checked.
        if (abm.type == AssetBundleDataType::Episode && abm.id == e.id) remote = abm.loc == AssetBundleLocation::Remote;
      }
      if (!remote) check_content(e, where);
    }
    // The highest episode id of the manifest; check_config expects a definition for each id from 1
    // up to it. At -1 that loop does not run.
    int32_t top = -1;
    for (const auto& abm : manifest) {
      if (abm.type == AssetBundleDataType::Episode) top = std::max(top, abm.id);
    }
    if (config.json) check_config(*config.json, config.file, defs, top);
  }

 private:
  void problem(const std::string& path, const std::string& message) {
    out_.push_back(episodes_file_ + ": " + path + ": " + message);
  }

  // Id 0 passes without a lookup. Any other id must be in the variant-0 script entry of the
  // episode, also when the definition that names it is another variant.
  void check_cinematic(int32_t episode, int32_t id, const std::string& path) {
    if (id == 0) return;
    const auto it = cinematics_.find(episode);
    if (it == cinematics_.end() || !it->second.contains(id)) {
      problem(path, "cinematic " + std::to_string(id) + " is not in the script of episode " + std::to_string(episode));
    }
  }

  // Checks one definition by itself, without touching its content files. The id table comes first,
  // because the start marker, the links between tasks and the cycle search all look tasks up in
  // it.
  void check_episode(const EpisodeDefinition& e, const std::string& where) {
    // Points into e.tasks, so it is valid only while the definition is left unchanged.
    std::map<int32_t, const Task*> by_id;
    for (size_t j = 0; j < e.tasks.size(); ++j) {
      // emplace keeps the first task of a repeated id, so links to that id are checked against the
      // first one.
      if (!by_id.emplace(e.tasks[j].id, &e.tasks[j]).second) {
        problem(where + ".tasks[" + std::to_string(j) + "].id",
                "task id " + std::to_string(e.tasks[j].id) + " repeats");
      }
    }
    check_cinematic(e.id, e.opening_cinematic_id, where + ".opening_cinematic_id");
    // The name becomes part of a resource path in check_content.
    if (!MainScreenMeta::screen_episode_is_plain_name(e.style_character_name)) {
      problem(where + ".style_character_name", "not a plain name");
    }
    const auto zero = by_id.find(0);
    if (zero == by_id.end()) {
      // The type, cost and option count are looked at only if task 0 exists; the order of the two
      // tests keeps zero from being read at the end of the map.
      problem(where + ".tasks", "no start marker (task 0)");
    } else if (zero->second->type != Task::Type::Design || zero->second->cost_coins != 0 ||
               zero->second->num_options != 1) {
      problem(where + ".tasks", "task 0 must be a Design task costing 0 with one option");
    }
    int completing = 0;
    for (size_t j = 0; j < e.tasks.size(); ++j) {
      const Task& t = e.tasks[j];
      const std::string at = where + ".tasks[" + std::to_string(j) + "]";
      if (t.num_options < 1 || t.num_options > 3) problem(at + ".num_options", "must be 1 to 3");
      // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
      // size. With -1 options and no texts only the range problem above is reported.
      if (t.option_texts.size() != static_cast<size_t>(std::max(0, t.num_options))) {
        problem(at + ".option_texts",
                std::to_string(t.option_texts.size()) + " texts for " + std::to_string(t.num_options) + " options");
      }
      if (t.type == Task::Type::Episode_Complete) {
        ++completing;
        if (t.cost_coins != 0) problem(at + ".cost_coins", "the Episode_Complete task must cost 0");
      }
      if (t.type == Task::Type::Next_Event || t.type == Task::Type::Endless_Loop) {
        problem(at + ".type", "Next_Event and Endless_Loop rows are never defined");
      }
      if (t.cost_coins < 0) problem(at + ".cost_coins", "negative");
      if (!t.editing_icon.empty() && !MainScreenMeta::screen_episode_is_plain_name(t.editing_icon)) {
        problem(at + ".editing_icon", "not a plain name");
      }
      // Links are stored on both sides. If task 5 lists 3 as a dependency, task 3 must list 5 as a
      // dependant; this loop checks that direction and the next one the reverse, so a link entered
      // on one side only is found from the side that has it.
      for (const int32_t d : t.dependencies) {
        const auto it = by_id.find(d);
        if (it == by_id.end()) {
          problem(at + ".dependencies", "unknown task " + std::to_string(d));
        } else if (std::find(it->second->dependants.begin(), it->second->dependants.end(), t.id) ==
                   it->second->dependants.end()) {
          problem(at + ".dependencies",
                  "task " + std::to_string(d) + " does not list " + std::to_string(t.id) + " among its dependants");
        }
      }
      for (const int32_t d : t.dependants) {
        const auto it = by_id.find(d);
        if (it == by_id.end()) {
          problem(at + ".dependants", "unknown task " + std::to_string(d));
        } else if (std::find(it->second->dependencies.begin(), it->second->dependencies.end(), t.id) ==
                   it->second->dependencies.end()) {
          problem(at + ".dependants",
                  "task " + std::to_string(d) + " does not list " + std::to_string(t.id) + " among its dependencies");
        }
      }
      check_cinematic(e.id, t.pre_cinematic_id, at + ".pre_cinematic_id");
      check_cinematic(e.id, t.post_cinematic_id, at + ".post_cinematic_id");
    }
    if (completing != 1) {
      problem(where + ".tasks", std::to_string(completing) + " Episode_Complete tasks (exactly one needed)");
    }
    check_cycles(e, by_id, where);
  }

  // Depth-first search along the dependencies, which reports the first cycle it meets and then
  // stops. With 1 needing 2, 2 needing 3 and 3 needing 2, the path is 1, 2, 3 when 2 turns up
  // again, and the problem reads "2 -> 3 -> 2".
  void check_cycles(const EpisodeDefinition& e, const std::map<int32_t, const Task*>& by_id, const std::string& where) {
    // 0 unvisited, 1 on the path, 2 done.
    std::map<int32_t, int> state;
    // The tasks from the start of the search down to the current one; the cycle is cut out of it.
    std::vector<int32_t> path;
    bool reported = false;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(int32_t)> visit = [&](int32_t id) {
      if (reported) return;
      state[id] = 1;
      path.push_back(id);
      const auto it = by_id.find(id);
      if (it != by_id.end()) {
        for (const int32_t d : it->second->dependencies) {
          // Unknown ids are already reported by check_episode and have no dependencies to follow.
          if (!by_id.contains(d)) continue;
          if (state[d] == 1) {
            // The part of the path from d onwards is the cycle, and d is added once more to show
            // it closing. Tasks that merely lead into the cycle are left out.
            std::vector<int32_t> cycle(std::find(path.begin(), path.end(), d), path.end());
            cycle.push_back(d);
            problem(where + ".tasks", "dependency cycle " + list_text(cycle));
            reported = true;
            return;
          }
          // A task in state 2 is not searched again: whatever can be reached from it has been
          // followed without finding a cycle.
          if (state[d] == 0) visit(d);
          if (reported) return;
        }
      }
      path.pop_back();
      state[id] = 2;
    };
    // Starts from each task not yet reached, since a cycle need not be connected to the first
    // task.
    for (const Task& t : e.tasks) {
      if (state[t.id] == 0) visit(t.id);
    }
  }

  std::string base(const EpisodeDefinition& e) const { return "_GameData/Episodes/" + std::to_string(e.id) + "/"; }

  void content_problem(const std::string& path, const std::string& message) {
    out_.push_back(path + ": $: " + message);
  }

  // Checks the resources a local episode needs. The room sheets are read first, because the
  // options and remove_images of the tasks are compared with the sprites found there.
  void check_content(const EpisodeDefinition& e, const std::string& where) {
    // The room pieces of every sheet, by task and option.
    std::set<std::pair<int32_t, int32_t>> pieces;
    std::set<std::string> piece_names;
    for (int i = 0; i < MainScreenMeta::NUM_SHEETS; ++i) {
      for (const char* kind : {"alpha-", "noalpha-"}) {
        const std::string path = base(e) + "Small/" + kind + std::to_string(i);
        const auto text = files_.read_resource_text(path);
        // An absent sheet is no problem by itself. If a Design option loses its pieces by it, the
        // loop over the tasks reports that option.
        if (!text) continue;
        engine::SpriteCatalogue sheets;
        std::vector<std::string> errors;
        const auto sheet = sheets.add_sheet(path, *text, &errors);
        for (const auto& line : errors) out_.push_back(line);
        if (!sheet) continue;
        for (const auto& s : *sheet) {
          int32_t task = 0;
          int32_t option = 0;
          int32_t side = 0;
          int32_t depth = 0;
          // Fields 0, 1, 3 and 4 must be integers; field 2, the label, is free. "12-2-Sofa-0-5"
          // counts as a piece of task 12, option 2.
          if (!piece_name_int_field(s.name, 0, task) || !piece_name_int_field(s.name, 1, option) ||
              !piece_name_int_field(s.name, 3, side) || !piece_name_int_field(s.name, 4, depth)) {
            content_problem(path, "sprite " + s.name + " is not named <task>-<option>-<label>-<side>-<depth>");
            continue;
          }
          pieces.insert({task, option});
          piece_names.insert(s.name);
        }
      }
    }
    for (size_t j = 0; j < e.tasks.size(); ++j) {
      const Task& t = e.tasks[j];
      const std::string at = where + ".tasks[" + std::to_string(j) + "]";
      // Options are numbered from 1 here: task 12 with two options needs the thumbnails
      // "12-1-icon" and "12-2-icon".
      for (int32_t k = 1; k <= t.num_options; ++k) {
        const std::string icon = std::to_string(t.id) + "-" + std::to_string(k) + "-icon";
        const std::string icon_path = base(e) + "Icons/" + icon;
        const auto text = files_.read_resource_text(icon_path);
        engine::SpriteCatalogue sheets;
        const auto sheet = text ? sheets.add_sheet(icon_path, *text) : std::nullopt;
        if (!sheet || sheet->empty()) problem(at, "thumbnail " + icon_path + " is missing");
        if (t.type == Task::Type::Design && !pieces.contains({t.id, k})) {
          problem(at, "option " + std::to_string(k) + " has no room pieces in " + base(e) + "Small/");
        }
      }
      for (const auto& name : t.remove_images) {
        if (!piece_names.contains(name)) problem(at + ".remove_images", "no room piece " + name);
      }
    }
    const std::string character = base(e) + e.style_character_name + "-F";
    const auto character_text = files_.read_resource_text(character);
    // Either template is enough, but only the one without "-Normal" goes on to check_style.
    if (!files_.read_resource_text(character + "-Normal") && !character_text) {
      problem(where + ".style_character_name", "no character template " + character);
    }
    if (character_text) check_style(e, where, character, *character_text);
    check_template(base(e) + "DecorationEdit", where);
    check_pins(e, where);
    for (const Task& t : e.tasks) {
      const std::string install =
          "_GameData/Episodes/InstallAnimation/" + std::to_string(e.id) + "/" + std::to_string(t.id);
      // Install animations are optional, so one is parsed only if it exists; DecorationEdit above
      // is required.
      if (files_.read_resource_text(install)) check_template(install, where);
    }
  }

  // The style character's skeleton: its skins name known slots and catalogue sprites;
  // every Style option has its skin, every remove_skins entry names one, and the post
  // animations and overrides exist.
  void check_style(const EpisodeDefinition& e, const std::string& where, const std::string& path,
                   const std::string& text) {
    const Value t = Value::parse(text, nullptr, false);
    const Value* props = nullptr;
    if (t.is_object() && t.contains("components") && t["components"].is_array()) {
      for (const auto& c : t["components"]) {
        const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
        // If several components match, the last one is used. props points into t, which therefore
        // has to stay alive and unchanged.
        if ((type == "Skeleton" || type == "SkeletonAnimation") && c.contains("properties")) props = &c["properties"];
      }
    }
    if (!props) {
      problem(where + ".style_character_name", path + " has no Skeleton");
      return;
    }
    std::string source = path;
    // The skeleton is either written into the component's properties or, if "skeleton" is a
    // string, kept in a file of its own that replaces them. source follows that choice, so
    // problems name the place that holds the data.
    Value json = *props;
    if (props->contains("skeleton") && (*props)["skeleton"].is_string()) {
      source = "skeletons/" + (*props)["skeleton"].get<std::string>();
      const auto file = files_.read_resource_text(source + ".json");
      json = file ? Value::parse(*file, nullptr, false) : Value();
      if (!file || json.is_discarded()) {
        problem(where + ".style_character_name", "no skeleton " + source);
        return;
      }
    }
    std::vector<std::string> errors;
    const engine::SkeletonData data = engine::SkeletonData::from_json(json, &errors);
    for (const auto& line : errors) content_problem(source, line);
    const std::set<std::string>& sprites = catalogue_sprites();
    // Without a readable catalogue (its own check reports it) sprites are not judged.
    const auto known_sprite = [&](const std::string& name) {
      return name.empty() || sprites.empty() || sprites.contains(name);
    };
    for (const auto& slot : data.slots) {
      if (!known_sprite(slot.attachment))
        content_problem(source, "slot " + slot.name + ": no sprite " + slot.attachment);
    }
    for (const auto& [name, skin] : data.skins) {
      for (const auto& [slot, sprite] : skin.attachments) {
        if (!known_sprite(sprite)) content_problem(source, "skin " + name + ": no sprite " + sprite);
      }
    }
    for (const auto& [name, anim] : data.animations) {
      for (const auto& [slot, keys] : anim.attachments) {
        for (const auto& k : keys) {
          if (k.sprite && !known_sprite(*k.sprite))
            content_problem(source, "animation " + name + ": no sprite " + *k.sprite);
        }
      }
    }
    // An animation may be stored under its plain name or with the episode id in front: in episode
    // 4, "F_Idle" is also found as "4_F_Idle".
    const auto has_anim = [&](const std::string& name) {
      return data.find_animation(name) || data.find_animation(std::to_string(e.id) + "_" + name);
    };
    for (const char* anim : {"F_Idle", "F_Talk"}) {
      if (!has_anim(anim)) problem(where + ".style_character_name", source + " has no animation " + anim);
    }
    for (size_t j = 0; j < e.tasks.size(); ++j) {
      const Task& task = e.tasks[j];
      const std::string at = where + ".tasks[" + std::to_string(j) + "]";
      if (task.type == Task::Type::Style) {
        // Skins start at 0, one before the first option: task 7 of episode 4 with two options
        // needs "4_7_0", "4_7_1" and "4_7_2".
        for (int32_t k = 0; k <= task.num_options; ++k) {
          const std::string skin = std::to_string(e.id) + "_" + std::to_string(task.id) + "_" + std::to_string(k);
          if (!data.find_skin(skin)) problem(at, source + " has no skin " + skin);
        }
      }
      for (const auto& name : task.remove_skins) {
        if (!data.find_skin(name)) problem(at + ".remove_skins", source + " has no skin " + name);
      }
      // Pairs each field name with the value to test, so the three share one check. An empty name
      // asks for no animation.
      const std::pair<const char*, const std::string*> anims[] = {
          {".post_character_animation", &task.post_character_animation},
          {".post_idle_anim_override", &task.post_idle_anim_override},
          {".post_talk_anim_override", &task.post_talk_anim_override}};
      for (const auto& [field, name] : anims) {
        if (!name->empty() && !has_anim(*name)) problem(at + field, source + " has no animation " + *name);
      }
    }
  }

  const std::set<std::string>& catalogue_sprites() {
    // Read once, at first use, and kept for the episodes that follow. The set is created before
    // reading, so an unreadable catalogue is remembered as an empty set and not tried again.
    if (!sprites_) {
      sprites_.emplace();
      const auto text = files_.read_resource_text(engine::SpriteCatalogue::CATALOGUE_PATH);
      const Value c = text ? Value::parse(*text, nullptr, false) : Value();
      if (c.is_object() && c.contains("sprites") && c["sprites"].is_object()) {
        for (const auto& [name, v] : c["sprites"].items()) sprites_->insert(name);
      }
    }
    return *sprites_;
  }

  // Every completed task with a choice is reopened through its pin "Button_Edit_<id>".
  void check_pins(const EpisodeDefinition& e, const std::string& where) {
    const std::string path = base(e) + "DecorationEdit";
    const auto text = files_.read_resource_text(path);
    if (!text) return;
    std::set<std::string> names;
    try {
      const Value doc = Value::parse(*text);
      // Only direct children of the template are looked at; a pin nested deeper is not found.
      if (const auto it = doc.find("children"); it != doc.end() && it->is_array()) {
        for (const Value& c : *it) {
          if (c.is_object() && c.contains("name") && c["name"].is_string()) names.insert(c["name"].get<std::string>());
        }
      }
    } catch (const std::exception&) {
      return;  // check_template reports the broken file
    }
    for (size_t j = 0; j < e.tasks.size(); ++j) {
      const Task& t = e.tasks[j];
      // One option leaves nothing to choose again, and only Design and Style tasks have pins.
      if (t.num_options < 2 || (t.type != Task::Type::Design && t.type != Task::Type::Style)) continue;
      const std::string pin = "Button_Edit_" + std::to_string(t.id);
      if (!names.contains(pin))
        problem(where + ".tasks[" + std::to_string(j) + "]", "no edit pin " + pin + " in " + path);
    }
  }

  // A missing template is reported at the definition that needs it, a broken one under its own
  // path and with its first error only.
  void check_template(const std::string& path, const std::string& where) {
    const auto text = files_.read_resource_text(path);
    if (!text) {
      problem(where, "no template " + path);
      return;
    }
    std::vector<std::string> errors;
    if (!engine::ObjectTemplate::parse(*text, &errors)) {
      content_problem(path, errors.empty() ? std::string("not a template") : errors.front());
    }
  }

  // Checks the progress stages and the rewards of the episodes, and that the manifest's episodes
  // have definitions. Only variant-0 definitions count.
  void check_config(const Value& config, const std::string& file, const std::vector<EpisodeDefinition>& defs,
                    int32_t top) {
    const std::string root = "economy.reward.episode_progress";
    const Value* stages = at_path(config, root + ".stages");
    if (!stages || !stages->is_array() || stages->size() != 3) {
      out_.push_back(file + ": " + root + ".stages: three stages needed");
    }
    const Value* rewards = at_path(config, root + ".rewards");
    std::set<int32_t> episodes;
    for (const auto& e : defs) {
      if (e.variant_id == 0) episodes.insert(e.id);
    }
    // With a top of 3 and definitions for 1 and 3, episode 2 is reported.
    for (int32_t id = 1; id <= top; ++id) {
      if (!episodes.contains(id)) {
        out_.push_back(file + ": backend.asset_bundles.files: episode " + std::to_string(id) + " has no definition");
      }
    }
    for (const int32_t id : episodes) {
      const std::string path = root + ".rewards_by_episode." + std::to_string(id);
      const Value* indices = at_path(config, path);
      if (!indices || !indices->is_array() || indices->size() != 3) {
        out_.push_back(file + ": " + path + ": three reward indices needed");
        // Goes on to the next episode, since the loop below reads exactly three indices.
        continue;
      }
      for (size_t k = 0; k < 3; ++k) {
        const Value& n = (*indices)[k];
        if (!n.is_number_integer()) {
          out_.push_back(file + ": " + path + "[" + std::to_string(k) + "]: not an integer");
          continue;
        }
        const int64_t index = n.get<int64_t>();
        // A negative index names no reward and passes without a pack.
        if (index < 0) continue;
        // The tests run from left to right: the range is proven before the element is read, and
        // the element is an object before "pack" is looked up in it.
        const bool ok = rewards && rewards->is_array() && static_cast<size_t>(index) < rewards->size() &&
                        (*rewards)[static_cast<size_t>(index)].is_object() &&
                        (*rewards)[static_cast<size_t>(index)].contains("pack") &&
                        (*rewards)[static_cast<size_t>(index)]["pack"].is_object();
        if (!ok) {
          out_.push_back(file + ": " + path + "[" + std::to_string(k) + "]: reward " + std::to_string(index) +
                         " has no pack");
        }
      }
    }
  }

  const engine::Files& files_;
  std::vector<std::string>& out_;
  // Empty until catalogue_sprites is first called.
  std::optional<std::set<std::string>> sprites_;
  std::string episodes_file_;
  // By episode id, the cinematic ids of its variant-0 script entry.
  std::map<int32_t, std::set<int32_t>> cinematics_;
};

}  // namespace

std::vector<std::string> episodes_check_data(const engine::Files& files) {
  std::vector<std::string> out;
  EpisodeChecker(files, out).run();
  return out;
}

}  // namespace Tovu
