/*
 * Checks that the characters, poses and skins named by the cinematic script exist in the game's
 * data. The script is first read into entries, scenes and commands, and the reader's problems open
 * the result list. A Checker then walks each scene in command order, remembers which character
 * stands in which place, and looks names up in that character's skeleton. Skeletons are cached per
 * episode and character for the whole run, and the guest table loaded at the start decides which
 * episode's number goes into skin and pose names.
 */
#include "meta/cinematic_check.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/value.h"
#include "engine/anim/skeleton.h"
#include "engine/core/files.h"
#include "meta/cinematic_script.h"

namespace Tovu {

namespace {

constexpr const char* SCRIPT = "_GameData/Episodes/cinematics";
constexpr const char* EPISODES = "_GameData/Episodes/episodes";

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The skeleton of a character template: its first Skeleton's settings, or the shipped
// skeleton they name.
std::optional<engine::SkeletonData> skeleton_of(const Value& node, const engine::Files& files) {
  if (!node.is_object()) return std::nullopt;
  // An object's own components are searched before its children, depth first, and the first
  // skeleton component ends the search.
  if (const auto c = node.find("components"); c != node.end() && c->is_array()) {
    for (const auto& comp : *c) {
      const std::string type = comp.is_object() ? comp.value("type", "") : std::string();
      if (type != "SkeletonAnimation" && type != "Skeleton") continue;
      const Value props = comp.value("properties", Value::object());
      // A text here names a shared file, so "hero" reads "skeletons/hero.json". Otherwise the
      // properties themselves are read as the skeleton.
      if (props.contains("skeleton") && props["skeleton"].is_string()) {
        const auto text = files.read_resource_text("skeletons/" + props["skeleton"].get<std::string>() + ".json");
        // Parsing runs with exceptions off, so bad JSON comes back as a discarded value. That case
        // and a missing file both reach from_json as null.
        const Value j = text ? Value::parse(*text, nullptr, false) : Value();
        return engine::SkeletonData::from_json(j.is_discarded() ? Value() : j);
      }
      return engine::SkeletonData::from_json(props);
    }
  }
  if (const auto ch = node.find("children"); ch != node.end() && ch->is_array()) {
    for (const auto& child : *ch) {
      if (auto s = skeleton_of(child, files)) return s;
    }
  }
  return std::nullopt;
}

// Keeps a reference to the caller's problem list and appends to it, so that list and the files
// object must outlive the checker.
class Checker {
 public:
  Checker(const engine::Files& files, std::string_view file, std::vector<std::string>& out)
      : files_(files), file_(file), out_(out) {
    if (const auto text = files.read_resource_text(EPISODES)) {
      const Value v = Value::parse(*text, nullptr, false);
      if (v.is_array()) {
        for (const auto& e : v) {
          // Only variant 0 supplies guests; an entry without a variant counts as 0. Malformed
          // guests are passed over without a problem line.
          if (!e.is_object() || e.value("variant_id", 0) != 0 || !e.contains("guest_characters")) continue;
          for (const auto& g : e["guest_characters"]) {
            if (g.is_object() && g.contains("name") && g["name"].is_string() && g.contains("episode_id") &&
                g["episode_id"].is_number_integer()) {
              guests_[{e.value("id", 0), g["name"].get<std::string>()}] = g["episode_id"].get<int32_t>();
            }
          }
        }
      }
    }
  }

  void problem(int32_t line, const std::string& reason) {
    out_.push_back(file_ + ":" + std::to_string(line) + ": " + reason);
  }

  // A guest keeps the number of its own episode: if episode 12 lists a guest with episode_id 5,
  // its skins are looked up as "5_...". Others use the scene's episode.
  int32_t skin_episode(int32_t episode, const std::string& character) const {
    const auto it = guests_.find({episode, character});
    return it == guests_.end() ? episode : it->second;
  }

  // The character's skeleton as a scene of that episode finds it; null when none.
  const engine::SkeletonData* character(int32_t episode, const std::string& name) {
    const auto key = std::make_pair(episode, name);
    // A cached empty slot means the template was looked for and not found, so misses are not
    // searched again either.
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second ? &*it->second : nullptr;
    std::optional<engine::SkeletonData> found;
    // The episode's own template wins over the shared one, and the first file that exists ends the
    // search, even if no skeleton can be got from it.
    for (const std::string& path : {"_GameData/Episodes/" + std::to_string(episode) + "/" + name + "-C",
                                    "_GameData/Characters/" + name + "/" + name + "-C"}) {
      if (const auto text = files_.read_resource_text(path)) {
        const Value v = Value::parse(*text, nullptr, false);
        found = skeleton_of(v, files_);
        // An empty skeleton marks a template that exists but yields none. The caller then gets a
        // pointer, not null, and does not report the template itself as missing.
        if (!found) found = engine::SkeletonData{};
        break;
      }
    }
    // std::map never moves its elements, so the returned pointer stays valid while later
    // characters are added.
    auto& slot = cache_[key] = std::move(found);
    return slot ? &*slot : nullptr;
  }

  // In episode 7, "12_Wave" is first tried as a skin under its full name, then as the animations
  // "7_Wave" and "Wave". "default" in any letter case always passes.
  bool pose_exists(const engine::SkeletonData& s, int32_t episode, const std::string& anim) const {
    if (lower(anim) == "default" || s.find_skin(anim)) return true;
    const std::string name = cinematic_strip_number_prefix(anim);
    return s.find_animation(std::to_string(episode) + "_" + name) || s.find_animation(name);
  }

  void scene(const CinematicEntry& entry, const CinematicScene& scene) {
    // Place number to character name. It lasts across the scene's groups, and a later SET_CHR for
    // the same place replaces the name.
    std::map<int32_t, std::string> names;
    for (const auto& group : scene.command_groups) {
      for (const auto& c : group) {
        using T = CinematicCommandType;
        if (c.type == T::SET_CHR) {
          names[c.who] = c.character;
          const engine::SkeletonData* s = character(entry.episode_id, c.character);
          if (!s) {
            problem(c.line, "character " + c.character + " has no scene template " + c.character + "-C");
            continue;
          }
          const int32_t e = skin_episode(entry.episode_id, c.character);
          if (!s->find_animation("C_Idle")) problem(c.line, "character " + c.character + " has no animation C_Idle");
          if (!s->find_skin(std::to_string(e) + "_style0")) {
            problem(c.line, "character " + c.character + " has no skin " + std::to_string(e) + "_style0");
          }
          continue;
        }
        if (c.type != T::CHR_ANIM && c.type != T::CHR_ANIM_OVERRIDE && c.type != T::CHR_SKIN) continue;
        const auto n = names.find(c.who);
        // A place that no earlier SET_CHR filled has no skeleton to check against, so the command
        // is passed over.
        if (n == names.end()) continue;
        const engine::SkeletonData* s = character(entry.episode_id, n->second);
        // The missing template was already reported at the SET_CHR; repeating it for each later
        // command would only add noise.
        if (!s) continue;
        const int32_t e = skin_episode(entry.episode_id, n->second);
        if (c.type == T::CHR_SKIN) {
          const std::string full = std::to_string(e) + "_" + (c.skin_name == "default" ? "style0" : c.skin_name);
          if (!s->find_skin(full)) problem(c.line, "character " + n->second + " has no skin " + full);
          continue;
        }
        // For an override, the replacement pose is the one checked.
        const std::string& anim = c.type == T::CHR_ANIM ? c.anim_name : c.new_anim_name;
        if (!pose_exists(*s, e, anim)) problem(c.line, "character " + n->second + " has no pose " + anim);
      }
    }
  }

 private:
  const engine::Files& files_;
  std::string file_;
  std::vector<std::string>& out_;
  std::map<std::pair<int32_t, std::string>, int32_t> guests_;
  std::map<std::pair<int32_t, std::string>, std::optional<engine::SkeletonData>> cache_;
};

}  // namespace

std::vector<std::string> cinematic_check_script(const engine::Files& files, std::string_view text,
                                                std::string_view file) {
  CinematicScriptRead read = read_cinematic_script(text, file);
  // The checker appends to this same list, so the reader's problems come first. If the script
  // could not be read there are no entries, and the list ends with them.
  std::vector<std::string> out = std::move(read.problems);
  Checker checker(files, file, out);
  for (const auto& entry : read.script.entries) {
    for (const auto& s : entry.scenes) checker.scene(entry, s);
  }
  return out;
}

std::vector<std::string> cinematic_check_data(const engine::Files& files) {
  const auto path = files.find_resource(SCRIPT);
  // The problem lines carry the resolved path when there is one, otherwise the bare resource name.
  const std::string file = path ? path->string() : std::string(SCRIPT);
  const auto text = files.read_resource_text(SCRIPT);
  if (!text) return {file + ":1: missing"};
  return cinematic_check_script(files, *text, file);
}

}  // namespace Tovu
