/*
 * Walks tutorial JSON and turns each mismatch with the game's enumerations, screen categories,
 * action parameters or view templates into a line of text. tutorial_check_data reads the shared
 * list, then the level files, and hands each tutorial to tutorial_check_one, which goes through
 * its steps in order. Problems are collected instead of ending the walk, and no state outlives a
 * call. Optional parts of a step that are absent or of the wrong JSON type are passed over without
 * a line.
 */
#include "shell/tutorial_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "core/enum_names.h"
#include "core/game_currency.h"
#include "core/hud_visible_group_data.h"
#include "core/mhub_message.h"
#include "core/popup_id.h"
#include "engine/core/files.h"

namespace Tovu {

namespace {

const std::set<std::string, std::less<>> SCREEN_CATEGORIES = {"Episode",        "Puzzle",    "Showroom",
                                                              "Episode_Select", "Cinematic", "AppLaunch"};

// Text of nothing but blanks gives an empty string; without the early return, substr from npos
// would throw.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

// Keeps empty items, because parameters are matched to actions by position: "a,,b" gives "a", ""
// and "b", and "a," gives "a" and "". Only a wholly empty text gives no items.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  size_t start = 0;
  while (true) {
    const auto comma = s.find(',', start);
    out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// An optional minus, then at least one ASCII digit: "-5" passes, while "-", "+5" and "5.0" do not.
bool is_int(const std::string& s) {
  if (s.empty()) return false;
  size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

std::string text_of(const Value& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number is accepted without a lookup; only text has to parse.
template <class E>
bool enum_ok(const Value& v) {
  if (v.is_number_integer()) return true;
  return v.is_string() && enum_parse<E>(v.get<std::string>()).has_value();
}

// Tutorial and step ids become part of a file name, so separators, dots and blanks are refused, as
// are empty ids and those above 128 characters.
bool plain_name(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (const char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns early only when there are no steps to walk. The id of the first step serves as the
// tutorial's name, both in the line prefix and in the view file names.
std::vector<std::string> tutorial_check_one(const Value& tutorial, const std::string& what,
                                            const engine::Files& files) {
  std::vector<std::string> out;
  const auto steps_it = tutorial.is_object() ? tutorial.find("steps") : tutorial.end();
  if (!tutorial.is_object() || steps_it == tutorial.end() || !steps_it->is_array() || steps_it->empty()) {
    out.push_back(what + ": a tutorial without steps");
    return out;
  }
  const Value& steps = *steps_it;
  const std::string header = steps[0].is_object() ? text_of(steps[0], "id") : std::string();
  for (size_t i = 0; i < steps.size(); ++i) {
    const Value& step = steps[i];
    const std::string where = what + ": " + header + "/" + (step.is_object() ? text_of(step, "id") : "?") + ": ";
    auto problem = [&](const std::string& text) { out.push_back(where + text); };
    if (!step.is_object()) {
      problem("not an object");
      continue;
    }
    if (const auto t = step.find("trigger"); t != step.end() && t->is_object()) {
      const auto type = t->find("type");
      // Stays empty when the type is absent or does not parse. An empty optional equals no
      // enumerator, so the two checks below are then skipped.
      std::optional<MHubMessageType> parsed;
      if (type != t->end()) {
        if (!enum_ok<MHubMessageType>(*type)) problem("unknown message type " + type->dump());
        if (type->is_string()) parsed = enum_parse<MHubMessageType>(type->get<std::string>());
        if (type->is_number_integer()) parsed = static_cast<MHubMessageType>(type->get<int32_t>());
      }
      const std::string id = text_of(*t, "id");
      const std::string category = text_of(*t, "category");
      if ((parsed == MHubMessageType::Popup_Opened || parsed == MHubMessageType::Popup_Closed) && !id.empty() &&
          !enum_parse<PopupID>(id)) {
        problem("popup trigger id \"" + id + "\" is not a popup");
      }
      if (parsed == MHubMessageType::Screen_Opened && !category.empty() && !SCREEN_CATEGORIES.contains(category)) {
        problem("screen trigger category \"" + category + "\" is not a screen category");
      }
    }
    if (const auto l = step.find("locking"); l != step.end() && l->is_object()) {
      if (const auto g = l->find("hvgd"); g != l->end() && g->is_object()) {
        for (const char* key : {"visible", "hidden", "_lock", "unlock"}) {
          const auto list = g->find(key);
          if (list == g->end() || !list->is_array()) continue;
          for (const Value& v : *list) {
            if (!enum_ok<HudId>(v)) problem(std::string("unknown HUD id ") + v.dump() + " in " + key);
          }
        }
      }
    }
    for (const char* key : {"auto_action_before", "auto_action_after"}) {
      const auto aa = step.find(key);
      if (aa == step.end() || !aa->is_object()) continue;
      // The names share one flat parameter list, and each action takes its own share from the
      // front: with names "Hud_Sorting,Open_Popup" and parameters "h,5,top,p", the first takes h,
      // 5 and top, and the second takes p.
      const auto names = split(text_of(*aa, "name"));
      const auto params = split(text_of(*aa, "parameter"));
      size_t cursor = 0;
      // Past the end this yields an empty string, so a missing parameter shows up in the action's
      // own checks: Give_Currency with one parameter gets an empty amount, which is_int refuses.
      auto next = [&]() -> std::string { return cursor < params.size() ? params[cursor++] : std::string(); };
      for (const std::string& name : names) {
        if (name == "Hud_Sorting") {
          const std::string id = next();
          const std::string order = next();
          const std::string layer = next();
          if (!enum_parse<HudId>(id)) problem("Hud_Sorting: unknown HUD id \"" + id + "\"");
          if (!is_int(order)) problem("Hud_Sorting: order \"" + order + "\" is not a number");
          if (layer.empty()) problem("Hud_Sorting: no sorting layer");
        } else if (name == "Mark_Tutorial") {
          if (next().empty()) problem("Mark_Tutorial: no mark");
        } else if (name == "Open_Popup") {
          const std::string id = next();
          if (!enum_parse<PopupID>(id)) problem("Open_Popup: unknown popup \"" + id + "\"");
        } else if (name == "Give_Currency") {
          const std::string c = next();
          const std::string amount = next();
          if (!enum_parse<GameCurrency>(c)) problem("Give_Currency: unknown currency \"" + c + "\"");
          if (!is_int(amount)) problem("Give_Currency: amount \"" + amount + "\" is not a number");
        } else if (!name.empty()) {
          // An unknown action takes no parameters, so those meant for it go to the names after it
          // or end up as left over.
          problem("unknown action \"" + name + "\"");
        }
      }
      // Catches a list that is too long: four parameters for a lone Hud_Sorting leave the cursor
      // at 3 of 4.
      if (cursor < params.size()) problem(std::string(key) + ": parameters left over");
    }
    // No view is looked up for the first step, but its trigger, locking and actions have been
    // checked by now.
    if (i == 0) continue;
    const auto tp = step.find("prefab_insert_tagpath");
    if (tp == step.end() || !tp->is_object() || (text_of(*tp, "tag").empty() && text_of(*tp, "path").empty())) {
      continue;
    }
    const std::string id = text_of(step, "id");
    if (!plain_name(header) || !plain_name(id)) {
      problem("ids are not plain names: no view can be found");
      continue;
    }
    // Header "intro" and step "tap" lead to templates/Tutorials/intro-tap.json.
    const std::string view = "templates/Tutorials/" + header + "-" + id + ".json";
    if (!files.find_resource(view)) problem("no view " + view);
  }
  return out;
}

// A missing or malformed list gives one line and does not keep the level files from being checked.
std::vector<std::string> tutorial_check_data(const engine::Files& files) {
  std::vector<std::string> out;
  const std::string list_name = "_GameData/tutorials.json";
  if (const auto text = files.read_resource_text(list_name)) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is not an array
    // and so gets the same line as a wrong top-level type.
    const Value list = Value::parse(*text, nullptr, false);
    if (!list.is_array()) {
      out.push_back(list_name + ": not a JSON list");
    } else {
      for (const Value& t : list) {
        for (auto& line : tutorial_check_one(t, list_name, files)) out.push_back(std::move(line));
      }
    }
  } else {
    out.push_back(list_name + ": missing");
  }
  // With the error code, a folder that cannot be opened does not throw; the loop runs zero times
  // and adds no line.
  std::error_code ec;
  const auto folder = files.resources_dir() / "Tutorials";
  std::vector<std::filesystem::path> level_files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") level_files.push_back(entry.path());
  }
  // Directory order is unspecified, so sorting keeps the output order stable between runs.
  std::sort(level_files.begin(), level_files.end());
  for (const auto& path : level_files) {
    const std::string name = "Tutorials/" + path.filename().string();
    const auto text = files.read_resource_text(name);
    const Value t = text ? Value::parse(*text, nullptr, false) : Value();
    // An unreadable file leaves t null, which does not count as discarded, hence the second test.
    if (t.is_discarded() || !text) {
      out.push_back(name + ": not JSON");
      continue;
    }
    for (auto& line : tutorial_check_one(t, name, files)) out.push_back(std::move(line));
  }
  return out;
}

}  // namespace Tovu
