// In-level booster application (MainScreenPuzzlePowerup): the selected booster is
// used on the tapped cell: its view is taken from its pool and asked whether it may
// act there; a refused target spends nothing; otherwise one item (or the level's
// free use) is spent, the move is recorded without spending a move, and the
// booster's action starts.

#include <algorithm>
#include <string>

#include "core/object_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/board/main_screen_puzzle_powerup.h"
#include "puzzle/elements/accessor_inbooster.h"
#include "puzzle/elements/chip_view_templates.h"

namespace Tovu {

namespace {

using TS = ScreenPuzzleTurnState;
constexpr std::array<const char*, 4> INBOOSTER_TEMPLATES = {"Inbooster_Maracas", "Inbooster_PartyWhistle_Row",
                                                            "Inbooster_PartyWhistle_Column", "Inbooster_Shuffle"};

}  // namespace

Accessor_Inbooster* MainScreenPuzzlePowerup::screen_puzzle_get_inbooster_view(int32_t template_index) {
  auto& spv = main().spv_ns;
  if (template_index < 0 || template_index > 3) return nullptr;
  auto& pool = ib_ns.pools[static_cast<size_t>(template_index)];
  if (!pool && spv.view_templates) {
    if (engine::GameObject* object = spv.view_templates->find(INBOOSTER_TEMPLATES[template_index])) {
      auto& owned = spv.chip_go_pools_internal[object->instance_id()];
      if (!owned) owned = std::make_unique<ObjectPool<Accessor_Chip>>(*object, 1, false);
      pool = owned.get();
    }
  }
  if (!pool) {
    engine::Log::error(std::string("[puzzle] no booster view ") + INBOOSTER_TEMPLATES[template_index]);
    return nullptr;
  }
  auto* view =
      dynamic_cast<Accessor_Inbooster*>(pool->get(spv.go_board_holder ? &spv.go_board_holder->transform() : nullptr));
  if (view) view->template_index = template_index;
  return view;
}

void MainScreenPuzzlePowerup::screen_puzzle_return_inbooster_view(Accessor_Inbooster* view) {
  if (!view) return;
  screen_puzzle_remove_sweeping_inbooster(view);
  auto* pool = ib_ns.pools[static_cast<size_t>(std::clamp(view->template_index, 0, 3))];
  if (!pool) return;
  if (!pool->lent(view)) return;
  view->anim.rest();
  pool->put_back(view);
}

void MainScreenPuzzlePowerup::screen_puzzle_add_sweeping_inbooster(Accessor_Inbooster* view) {
  if (std::find(ib_ns.sweeping.begin(), ib_ns.sweeping.end(), view) == ib_ns.sweeping.end()) {
    ib_ns.sweeping.push_back(view);
  }
}

void MainScreenPuzzlePowerup::screen_puzzle_remove_sweeping_inbooster(Accessor_Inbooster* view) {
  std::erase(ib_ns.sweeping, view);
}

void MainScreenPuzzlePowerup::screen_puzzle_step_inboosters() {
  // A copy, as a step may end its sweep; the scratch list keeps its room between frames.
  auto& sweeping = ib_ns.sweeping_scratch;
  sweeping.assign(ib_ns.sweeping.begin(), ib_ns.sweeping.end());
  for (Accessor_Inbooster* view : sweeping) {
    if (auto* whistle = dynamic_cast<Accessor_InboosterPartyWhistle*>(view)) whistle->sweep_step();
  }
}

void MainScreenPuzzlePowerup::on_inbooster_tapped(Board::Cell& tapped, Board::Int2 cell_coord) {
  Main& m = main();
  auto& spv = m.spv_ns;
  auto& board = spv.board;
  const int32_t s = spv.selected_inbooster;
  if (s < 0 || s > 2) return;
  Board::Int2 target = m.is_1x1(tapped.cd) ? Board::Int2{tapped.x, tapped.y} : cell_coord;
  target.x = std::clamp(target.x, board.min.x, board.max.x);
  target.y = std::clamp(target.y, board.min.y, board.max.y);
  const int32_t item = s + 6;
  // The screen's own count first (tools and tests fill it), then the player's items.
  const auto vi = static_cast<GameVirtualItem>(item);
  const bool from_player = ib_ns.amounts[static_cast<size_t>(s)] <= 0 && m.ds.data && m.ds.data->get_vi_amount(vi) > 0;
  if (!board.get_timed_free_vi_available(item) && ib_ns.amounts[static_cast<size_t>(s)] <= 0 && !from_player) {
    // None left: refused (in play the booster's button offers to buy some instead).
    engine::Log::warning("[puzzle] booster " + std::to_string(s + 1) + " has no item left; not used");
    spv.selected_inbooster = -1;
    m.screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
    return;
  }
  const int32_t template_index = s == 2 ? 3 : s;
  Accessor_Inbooster* view = screen_puzzle_get_inbooster_view(template_index);
  if (!view) return;
  view->cell_index = target.x + Board::MAX_SIZE * target.y;
  if (!view->can_activate()) {
    screen_puzzle_return_inbooster_view(view);
    if (tapped.cd.acc) {
      tapped.cd.acc->play_tap();
      tapped.cd.acc->play_idle(false);
    }
    return;
  }
  if (board.get_timed_free_vi_available(item)) {
    board.set_timed_free_vi_available(item, false);
  } else if (from_player) {
    m.ds.data->dec_vi_amount(vi, 1);
    m.ds.save(false);
  } else {
    --ib_ns.amounts[static_cast<size_t>(s)];
  }
  m.screen_puzzle_ui_refresh_inboosters(false);
  engine::Log::info("[recording] inbooster activated: " + std::to_string(target.x) + " " + std::to_string(target.y));
  m.analytics_message_puzzle_inbooster_used(s);
  m.analytics_puzzle_recording_move_inbooster(s, view->cell_index);
  m.screen_puzzle_call_on_turn_started();
  m.screen_puzzle_set_turn_state(TS::Inbooster_Anim_Playing, false);
  view->activate();
  m.mhub_send({Main::MHubMessageType::Puzzle, "Booster_Use", std::to_string(s), Value()});
  ++spv.turn_index;
}

}  // namespace Tovu
