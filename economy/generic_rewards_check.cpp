/*
 * Checks that the reward overlay's clips can actually hand out rewards. It reads the clip names
 * from the overlay template, picks those that start a presentation, and follows their events,
 * including hand-ons to other clips, until a grant is found. Findings are gathered as text, and an
 * empty result means no problem was found.
 */
#include "economy/generic_rewards_check.h"

#include <set>

#include "core/value.h"
#include "engine/anim/clip.h"
#include "engine/core/files.h"

namespace Tovu {

namespace {

constexpr const char* OVERLAY = "templates/Rewards/GenericRewards.json";

// The text's fields split at commas.
std::vector<std::string> fields(const std::string& text) {
  // Starts with one empty field, so "" gives one field and "a,,b" gives three.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Whether the clip (or a clip it hands on to on the overlay) reaches a grant.
bool reaches_grant(engine::ClipLibrary& clips, const std::string& name, std::set<std::string>& seen) {
  // A clip already visited adds nothing new; this also ends loops such as A handing on to B and B
  // back to A.
  if (!seen.insert(name).second) return false;
  engine::ClipPtr clip = clips.get(name);
  if (!clip) return false;
  for (const engine::ClipEvent& e : clip->events()) {
    if (e.method == "give_rewards" || e.method == "anim_for_reward") return true;
    if (!e.text) continue;
    // "path,clip" hand-ons; the clip is played by name on an overlay object.
    const std::vector<std::string> f = fields(*e.text);
    // In "Root/Chest,Open" the second field, "Open", is the clip followed next. Text with fewer
    // than two fields hands on to nothing.
    if ((e.method == "click_to_continue" || e.method == "events_maybe_execute_rewards" ||
         e.method == "mystery_chest_maybe_execute") &&
        f.size() >= 2 && reaches_grant(clips, f[1], seen)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> generic_rewards_check_clips(const engine::Files& files, engine::ClipLibrary& clips) {
  std::vector<std::string> problems;
  const auto text = files.read_resource_text(OVERLAY);
  if (!text) return {std::string(OVERLAY) + ": missing"};
  // Parsing without exceptions: malformed text yields a non-object, so it is reported below as
  // having no clips.
  const Value overlay = Value::parse(*text, nullptr, false);
  std::vector<std::string> names;
  if (overlay.is_object() && overlay.contains("components")) {
    for (const Value& c : overlay["components"]) {
      if (c.value("type", "") != "ClipPlayer") continue;
      const Value props = c.value("properties", Value::object());
      for (const Value& n : props.value("clips", Value::array())) {
        if (n.is_string()) names.push_back(n.get<std::string>());
      }
    }
  }
  if (names.empty()) problems.push_back(std::string(OVERLAY) + ": no clips");
  const std::set<std::string> listed(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "Reset" || name.ends_with("_Exit") || name == "Generic_Reward_Fallback") continue;
    // A clip only handed on to (no "_Exit" of its own) is checked with its starter.
    if (!listed.contains(name + "_Exit")) continue;
    engine::ClipPtr clip = clips.get(name);
    if (!clip) {
      problems.push_back(name + ": clip missing");
      continue;
    }
    // Counts only events on the clip itself, not on clips it hands on to.
    int lowers = 0;
    for (const engine::ClipEvent& e : clip->events()) {
      if (e.method == "custom_reward_sequence_completed" || e.method == "custom_reward_sequence_ended") ++lowers;
    }
    if (lowers > 0) {
      problems.push_back(name + ": lowers the presentation's hold " + std::to_string(lowers) +
                         " time(s) without a raise");
    }
    // A fresh set for each clip, so an earlier clip's walk cannot cut this one short.
    std::set<std::string> seen;
    if (!reaches_grant(clips, name, seen)) problems.push_back(name + ": reaches neither give_rewards nor a reveal");
  }
  return problems;
}

}  // namespace Tovu
