// The level editor's two tools beside the panels: the web lister of level files on a
// level-file server, and the debug effect baker with its replay on a board cell.
#include <exception>
#include <memory>
#include <string>

#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "engine/render/template_library.h"
#include "game/main.h"
#include "puzzle/screen/level_file_lister.h"
#include "puzzle/screen/main_screen_puzzle_editor.h"

namespace Tovu {

// ---- web lister ----

void MainScreenPuzzleEditor::screen_puzzle_editor_open_web_file_lister() {
  // The lister is built once and kept, so the server address is worked out only while none exists.
  // A rejected address returns before the assignment, which means the next call resolves the
  // address again.
  if (!spe_ns.lister) {
    // The address held in spe_ns wins; the setting is read only when that one is empty.
    std::string configured = spe_ns.level_file_server;
    if (configured.empty()) {
      try {
        configured = main().cs("editor.level_file_server").value_or("");
      } catch (const std::exception& e) {
        // A document without the setting (tools, tests): the default server.
        engine::Log::warning(std::string("[editor] editor.level_file_server: ") + e.what());
      }
    }
    std::string error;
    const auto base = LevelFileLister::base_address_setting(configured, &error);
    if (!base) {
      engine::Log::error("[editor] " + error);
      show_message(error, true);
      return;
    }
    spe_ns.lister = std::make_shared<LevelFileLister>(*base);
  }
  // The HTTP client is created and attached to the engine once, then shared by every open and row
  // click.
  if (!spe_ns.lister_http) {
    spe_ns.lister_http = std::make_shared<engine::HttpClient>();
    if (engine::Engine* engine = engine::Engine::current_or_null()) spe_ns.lister_http->attach(*engine);
  }
  spe_ns.lister->open(*spe_ns.lister_http);
}

// Returns whether the label matched a row of the open lister, not whether a level was loaded; the
// text arrives through the callback.
bool MainScreenPuzzleEditor::on_screen_puzzle_editor_web_lister_row_click(const std::string& label) {
  LevelFileLister* lister = spe_ns.lister.get();
  if (!lister || !lister->is_open() || !spe_ns.lister_http) return false;
  const LevelFileLister::Row* found = lister->find_row(label);
  if (!found) return false;
  // The click may replace the rows: it works on a copy.
  const LevelFileLister::Row row = *found;
  const std::string source = lister->file_url(row.name);
  // The callback captures this as a bare pointer, so the editor has to be alive whenever it runs.
  // The source URL is captured by value and does not depend on the row list.
  spe_ns.lister_call =
      lister->click(*spe_ns.lister_http, row, [this, source](const std::string&, std::string_view text) {
        screen_puzzle_editor_load_level_text(source, text);
      });
  return true;
}

// Drops the stored call but keeps the lister and its client, so reopening reuses them.
void MainScreenPuzzleEditor::on_screen_puzzle_editor_web_lister_close_clicked() {
  if (spe_ns.lister) spe_ns.lister->close();
  spe_ns.lister_call = {};
}

// Until a lister has been created, readers still get open, folder and rows, describing a closed
// list.
Value MainScreenPuzzleEditor::screen_puzzle_editor_lister_state_json() const {
  if (spe_ns.lister) return spe_ns.lister->state_json();
  Value out = Value::object();
  out["open"] = false;
  out["folder"] = "";
  out["rows"] = Value::array();
  return out;
}

// ---- effect baker ----

std::optional<std::string> MainScreenPuzzleEditor::screen_puzzle_test_effect() {
  // Stores, logs and returns the reason, so each failure exits in one statement. An empty optional
  // means success, and a failed bake leaves the previous baked effect in place.
  auto fail = [this](const std::string& why) {
    spe_ns.baker_message = why;
    engine::Log::error("[effect-baker] " + why);
    return why;
  };
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return fail("no engine to build the effect in");
  // The lookup for ClipPlayer keeps repeated bakes from registering the animation components
  // again. This comes before the template is instantiated.
  if (!engine->components().contains("ClipPlayer")) engine::register_anim_components(engine->components());
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* root = templates.instantiate(EffectBaker::TEMPLATE_NAME, nullptr, engine::HandlerLookup{});
  if (!root) return fail(std::string("no template \"") + EffectBaker::TEMPLATE_NAME + "\"");
  // Built only to be sampled: gone before anything draws it.
  std::string error;
  auto baked = EffectBaker::bake(*root, &error);
  // Destroyed before the result is checked, so a failed bake does not leave the object behind.
  engine::GameObject::destroy_now(root);
  if (!baked) return fail(error);
  // The summary has to be built before the move below, which gives the frames away.
  spe_ns.baker_message =
      "Baked " + std::to_string(baked->num_frames) + " frames of " +
      std::to_string(baked->frames.empty() ? 0 : baked->frames.front().property_frame_values.size()) + " objects";
  spe_ns.baked_effect = std::move(*baked);
  return std::nullopt;
}

bool MainScreenPuzzleEditor::screen_puzzle_test_effect_play(int32_t cell_index) {
  if (!spe_ns.baked_effect) {
    spe_ns.baker_message = "Bake first";
    return false;
  }
  // With a first offset of 12 and a click on cell 40, the origin passed on is 28, and 28 + 12
  // lands on 40 again.
  const AnimInfo& info = *spe_ns.baked_effect;
  // The replay moves the chip at its origin plus the first object's offset: the
  // origin is chosen so that this is the clicked cell.
  const int32_t offset = info.objects_indexes.empty() ? 0 : info.objects_indexes.front();
  engine::Transform* target = EffectReplay::target_of(main().spv_ns.board, cell_index - offset, info);
  if (!target) {
    spe_ns.baker_message = "No chip view on cell " + std::to_string(cell_index);
    return false;
  }
  // Starting a replay replaces the one still running; only one is held at a time.
  spe_ns.effect_replay = std::make_shared<EffectReplay>(target, info);
  spe_ns.baker_message = "Replaying on cell " + std::to_string(cell_index);
  return true;
}

// A click outside 0 to MAX_SIZE - 1 on either axis is ignored, and the last valid cell stays
// chosen.
void MainScreenPuzzleEditor::screen_puzzle_editor_note_clicked_cell(Board::Int2 cell) {
  if (cell.x < 0 || cell.x >= Board::MAX_SIZE || cell.y < 0 || cell.y >= Board::MAX_SIZE) return;
  spe_ns.baker_cell_index = Board::get_cell_index(cell.x, cell.y);
}

// Advances the replay by one step per call. When step() returns false the replay is released, and
// further calls do nothing until another play.
void MainScreenPuzzleEditor::screen_puzzle_test_effect_step() {
  if (!spe_ns.effect_replay) return;
  if (!spe_ns.effect_replay->step()) spe_ns.effect_replay.reset();
}

}  // namespace Tovu
