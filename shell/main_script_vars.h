#pragma once
// MainScriptVars: the placeholders of texts shown to the player ("[PLAYER_NAME]",
// "<b>" ...), each mapped to a function that yields its current text. Live values
// are computed when a text is replaced; values other subsystems publish with
// sv_set are fixed texts until set again, and each publication posts the hub
// message ScriptVarsUpdated so that labels showing placeholders redraw.
//
// Called by the start-up sequence (script_vars_init_once), the tutorial and
// cinematic texts, the generic rewards, the update-rewards popup, the sync
// conflict message and ScriptVars labels (sv_replace_vars), and the event, daily
// challenge and team popups (sv_set).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.h"

namespace Tovu {

class Main;
class ScriptVars;

class MainScriptVars {
 public:
  // A placeholder's value for a parameter; none removes the placeholder.
  using VarFunc = std::function<std::optional<std::string>(const Value& parameter)>;

  struct ScriptVarsNonSerializable {
    // Compared exactly; kept in the order keys were first added, and setting a key
    // again keeps its place.
    std::vector<std::pair<std::string, VarFunc>> vars;
  };
  ScriptVarsNonSerializable sv_ns;

  // Start-up: the six built-in placeholders, in their fixed order.
  void script_vars_init_once();
  // The key's value becomes the fixed text (replacing any function, built-in ones
  // too); then the hub message ScriptVarsUpdated is sent.
  void sv_set(std::string_view key, std::string value);
  // The key's function applied to the parameter; empty for an unknown key.
  std::string sv_get(std::string_view key, const Value& parameter = nullptr);
  // Every placeholder replaced, key by key in the table's order: a value that
  // holds a later key is replaced again, one that holds an earlier key is not.
  std::string sv_replace_vars(std::string_view text);

  // A label's hub subscription to ScriptVarsUpdated; unsubscribing removes the last
  // occurrence, so each enable and disable pair leaves the table as it was.
  void sv_subscribe_label(ScriptVars& label);
  void sv_unsubscribe_label(ScriptVars& label);
  // The number of labels subscribed.
  size_t sv_label_count() const;

  static constexpr const char* HIGHLIGHT_OPEN = "<color=#F7A12B>";
  static constexpr const char* HIGHLIGHT_CLOSE = "</color>";

 private:
  Main& main();
  void sv_put(std::string_view key, VarFunc fn);
};

}  // namespace Tovu
