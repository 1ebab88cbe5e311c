/*
 * Keeps an ordered table that maps placeholder keys to functions and uses it to fill in texts.
 * Start-up enters the built-in keys, sv_set puts in fixed texts and then sends a hub message, and
 * labels subscribed to that message refresh. A function runs at each lookup, so the built-in
 * player name and move limit are read afresh from the main object.
 */
#include "shell/main_script_vars.h"

#include <algorithm>

#include "core/mhub_message.h"
#include "game/main.h"
#include "shell/script_vars.h"

namespace Tovu {

Main& MainScriptVars::main() { return static_cast<Main&>(*this); }

void MainScriptVars::sv_put(std::string_view key, VarFunc fn) {
  for (auto& [k, f] : sv_ns.vars) {
    if (k == key) {
      // Replacing in place keeps the key's position, on which the result of sv_replace_vars
      // depends.
      f = std::move(fn);
      return;
    }
  }
  sv_ns.vars.emplace_back(std::string(key), std::move(fn));
}

void MainScriptVars::script_vars_init_once() {
  // Also drops texts stored by sv_set, so a second run starts from the built-ins alone.
  sv_ns.vars.clear();
  const auto player_name = [this](const Value&) -> std::optional<std::string> {
    const auto& data = main().ds.data;
    return data && data->settings.name ? *data->settings.name : std::string();
  };
  sv_put("<b>", [](const Value&) -> std::optional<std::string> { return HIGHLIGHT_OPEN; });
  sv_put("</b>", [](const Value&) -> std::optional<std::string> { return HIGHLIGHT_CLOSE; });
  sv_put("[SHOWROOM_NAME]", player_name);
  sv_put("[PLAYER_NAME]", player_name);
  // The generic reward sequence keeps no showroom element name yet: the
  // placeholder is removed until it does.
  sv_put("[GENERIC_REWARD_LAST_SHOWN_SHOWROOM_ELEMENT_NAME]",
         [](const Value&) -> std::optional<std::string> { return std::nullopt; });
  sv_put("[PUZZLE_MAX_MOVES]", [this](const Value&) -> std::optional<std::string> {
    const Board& board = main().spv_ns.board;
    // Until a level is loaded the board has no enabled cell.
    const bool loaded =
        std::any_of(board.cells.begin(), board.cells.end(), [](const Board::Cell& c) { return c.is_enabled; });
    if (!loaded) return std::string();
    return std::to_string(board.pld.max_moves);
  });
}

void MainScriptVars::sv_set(std::string_view key, std::string value) {
  // Stored before the message goes out, so a label that refreshes on it already finds the new
  // text.
  sv_put(key, [value = std::move(value)](const Value&) -> std::optional<std::string> { return value; });
  MHubMessage message;
  message.type = MHubMessageType::ScriptVarsUpdated;
  main().mhub_send(message);
}

std::string MainScriptVars::sv_get(std::string_view key, const Value& parameter) {
  for (const auto& [k, f] : sv_ns.vars) {
    if (k == key) return f(parameter).value_or(std::string());
  }
  return {};
}

std::string MainScriptVars::sv_replace_vars(std::string_view text) {
  std::string out(text);
  const Value none = nullptr;
  // A function called in this loop must not add a key: growing the vector would invalidate the
  // iteration.
  for (const auto& [key, fn] : sv_ns.vars) {
    if (out.find(key) == std::string::npos) continue;
    const std::string value = fn(none).value_or(std::string());
    std::string replaced;
    replaced.reserve(out.size());
    size_t from = 0;
    // The search goes on behind the key in the old text, so a value that holds its own key is not
    // expanded again and cannot loop forever.
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, from)) {
      replaced.append(out, from, at - from).append(value);
      from = at + key.size();
    }
    replaced.append(out, from, std::string::npos);
    out = std::move(replaced);
  }
  return out;
}

namespace {

MHubMessage label_key() {
  MHubMessage key;
  key.type = MHubMessageType::ScriptVarsUpdated;
  return key;
}

// Subscribing and unsubscribing both build their callback here, so the label pointer and name
// agree. The label is captured by reference and must unsubscribe before it is destroyed.
MHubCallback label_callback(ScriptVars& label) {
  return {&label, "script_vars", [&label](const MHubMessage&) { label.refresh(); }};
}

}  // namespace

void MainScriptVars::sv_subscribe_label(ScriptVars& label) { main().mhub_sub(label_key(), label_callback(label)); }

void MainScriptVars::sv_unsubscribe_label(ScriptVars& label) { main().mhub_unsub(label_key(), label_callback(label)); }

size_t MainScriptVars::sv_label_count() const {
  return static_cast<const Main&>(static_cast<const MainScriptVars&>(*this)).mhub_subscriber_count(label_key());
}

}  // namespace Tovu
