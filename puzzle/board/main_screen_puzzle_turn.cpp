/*
 * Drives a turn from the player's move until the board is ready for the next one. An update runs
 * the stage that matches turn_state, and stages pass control on through
 * screen_puzzle_set_turn_state, which sends a board without a pair to Shuffle instead of waiting
 * for a tap. Work that spans frames sits in fixed task groups for element processing, fall, fly
 * and clips. Element kinds plug in through a table of hooks, called in registration order, or in
 * sorted order after the board settles. screen_puzzle_init_turn_once has to run first, since it
 * allocates the slots and fills the table.
 */
#include "puzzle/board/main_screen_puzzle_turn.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

namespace {
// Kinds without a post-stabilize hook sort as order 0.
int16_t post_stabilize_order(const PuzzleElementProcessor& p) {
  return p.get_post_stabilize_order ? p.get_post_stabilize_order() : 0;
}
}  // namespace

using TS = ScreenPuzzleTurnState;

Main& MainScreenPuzzleTurn::main() { return static_cast<Main&>(*this); }

float MainScreenPuzzleTurn::screen_puzzle_now() const {
  auto* engine = engine::Engine::current_or_null();
  return engine ? static_cast<float>(engine->time().time()) : 0.0f;
}

// Allocates the slots up front, so references handed out by screen_puzzle_add_task stay valid
// while tasks come and go. A slot's index is its fixed place in the group. Without with_buffers,
// combo_powerups and coords are not sized, so they must not be written by index in the fall, fly
// and anim play groups.
void MainScreenPuzzleTurn::init_group(ScheduledActionGroup& group, const char* name, bool with_buffers) {
  group.name = name;
  group.actions.assign(ScheduledActionGroup::SIZE, PuzzleTask{});
  for (int32_t i = 0; i < ScheduledActionGroup::SIZE; ++i) {
    PuzzleTask& task = group.actions[i];
    task.index = static_cast<int16_t>(i);
    if (with_buffers) {
      task.combo_powerups.assign(PuzzleTask::MAX_COMBO_POWERUPS, CheckedRef<Accessor_Chip>());
      task.coords.assign(PuzzleTask::MAX_COORDS, ElementProcessingRocketHelperRecord{});
    }
  }
  group.insert_index = 0;
  group.num_actions = 0;
}

void MainScreenPuzzleTurn::screen_puzzle_init_turn_once(const std::vector<ElementKindEntry>& kinds) {
  auto& spv = spv_ns;
  spv.selected_inbooster = -1;
  spv.frame_index = 1;
  spv.match_index = 1;
  spv.coroutines.clear();
  init_group(spv.tasks_element_processing, "element processing", true);
  init_group(spv.tasks_fall, "fall", false);
  init_group(spv.tasks_fly, "fly", false);
  init_group(spv.tasks_animplay, "anim play", false);
  spv.num_tasks = 0;
  spv.empty_task = PuzzleTask{};
  // Being deleted and having index -1, the spare task is ignored by screen_puzzle_remove_task, and
  // a caller can recognise it by its negative index.
  spv.empty_task.deleted = true;
  spv.empty_task.index = -1;
  spv.spawn_cell = Board::Cell{};
  spv.spawn_cell.is_enabled = true;
  spv.invalid_target = {-1, -1};
  spv.column_spawn_counter.fill(0);
  spv.pre_level_boost_chip_uids.fill(0);
  // 3 means no shuffle is running, which lets the first request for Shuffle arm it.
  spv.pt_for_shuffle.cid = 3;
  screen_puzzle_build_element_processors(kinds);
}

void MainScreenPuzzleTurn::screen_puzzle_build_element_processors(const std::vector<ElementKindEntry>& kinds) {
  auto& spv = spv_ns;
  spv.puzzle_element_processors.clear();
  spv.puzzle_element_processors_order.clear();
  spv.sorted_puzzle_element_proccessors.clear();
  for (const auto& kind : kinds) {
    const bool known = spv.puzzle_element_processors.contains(kind.cid);
    spv.puzzle_element_processors[kind.cid] = kind.processor;
    if (!known) spv.puzzle_element_processors_order.push_back(kind.cid);
    spv.sorted_puzzle_element_proccessors.push_back(kind.cid);
  }
  // Stable, so kinds with equal keys keep their registration order and runs repeat.
  std::stable_sort(spv.sorted_puzzle_element_proccessors.begin(), spv.sorted_puzzle_element_proccessors.end(),
                   [&](int16_t a, int16_t b) {
                     return post_stabilize_order(spv.puzzle_element_processors[a]) <
                            post_stabilize_order(spv.puzzle_element_processors[b]);
                   });
}

// The tests follow the order of the stages and read the state afresh, so a stage that moves to a
// later one lets it run in the same update, for instance Element_Processing to Fly to Fall. A step
// back, such as Shuffle asked for after post-stabilize, waits for the next update. Clip tasks are
// timed whatever the state.
void MainScreenPuzzleTurn::screen_puzzle_update_coroutine() {
  screen_puzzle_process_tasks_animplay();
  if (spv_ns.turn_state == TS::Shuffle) screen_puzzle_turn_operation_shuffle(false);
  if (spv_ns.turn_state == TS::Inbooster_Anim_Playing || spv_ns.turn_state == TS::Element_Processing) {
    screen_puzzle_turn_operation_element_processing();
  }
  if (spv_ns.turn_state == TS::Fly) main().screen_puzzle_turn_operation_fly();
  if (spv_ns.turn_state == TS::Fall) main().screen_puzzle_turn_operation_fall();
  if (spv_ns.turn_state == TS::Cascade) screen_puzzle_turn_operation_cascade();
  if (spv_ns.turn_state == TS::Post_Stabilize_Processing) screen_puzzle_turn_operation_post_stabilize_processing();
}

// A request, not a plain assignment. Waiting_User_Tap turns into Shuffle on an unfinished level
// without a pair, unless no_shuffle_check is set, as the shuffle does when it gives up. The move
// search floods the board, so it comes last in the test, after the cheap conditions.
void MainScreenPuzzleTurn::screen_puzzle_set_turn_state(ScreenPuzzleTurnState ts, bool no_shuffle_check) {
  auto& spv = spv_ns;
  if (ts == TS::Waiting_User_Tap && spv.puzzle_complete_result_state == ScreenPuzzleCompleteResultState::Not_Complete &&
      !no_shuffle_check && !screen_puzzle_are_there_possible_moves()) {
    ts = TS::Shuffle;
  }
  // A running shuffle locks the state: with cid at 0, 1 or 2 the request is dropped, so another
  // stage cannot start while chips fly to cells whose data has not changed yet.
  if (spv.turn_state != TS::Shuffle || spv.pt_for_shuffle.cid == 3) spv.turn_state = ts;
  main().screen_puzzle_set_inbooster_tint(false);
  if (ts == TS::Waiting_Inbooster_Chip_Selection) main().screen_puzzle_set_inbooster_tint(true);
  // Arms the shuffle when it is idle; a request during a run leaves the phase alone, so the run
  // does not start over.
  if (ts == TS::Shuffle && spv.pt_for_shuffle.cid == 3) spv.pt_for_shuffle.cid = 0;
  main().screen_puzzle_ui_refresh_inboosters(spv.turn_state == TS::Waiting_User_Tap ||
                                             spv.turn_state == TS::Waiting_Inbooster_Chip_Selection);
}

bool MainScreenPuzzleTurn::screen_puzzle_is_ready_for_move_or_completion() const {
  const TS s = spv_ns.turn_state;
  return s == TS::Waiting_User_Tap || s == TS::Waiting_Inbooster_Chip_Selection || s == TS::Completing_Level_Success ||
         s == TS::Completing_Level_Fail;
}

// Slots are first taken in order at insert_index, and gaps are reused once the end is reached: in
// a group of 8 with slot 3 deleted and insert_index at 8, the next task goes into 3. Scans up to
// insert_index still see it. A full group yields the shared empty task, so the caller gets
// something to write to, but it is not counted.
PuzzleTask& MainScreenPuzzleTurn::screen_puzzle_add_task(ScheduledActionGroup& group) {
  PuzzleTask* slot = nullptr;
  const auto length = static_cast<int32_t>(group.actions.size());
  if (group.insert_index < length) {
    slot = &group.actions[group.insert_index];
    ++group.insert_index;
  } else {
    for (auto& task : group.actions) {
      if (task.deleted) {
        slot = &task;
        break;
      }
    }
    if (!slot) {
      // The caller writes into the shared empty task, which no stage runs: say so.
      engine::Log::error(std::string("[puzzle] the ") + group.name + " task group is full (" +
                         std::to_string(group.actions.size()) + " slots); a task is dropped");
      spv_ns.empty_task.clear_for_reuse();
      return spv_ns.empty_task;
    }
  }
  // A taken slot starts clean: nothing of the previous user (placeholders, delay) survives.
  slot->clear_for_reuse();
  slot->deleted = false;
  ++slot->generation;
  screen_puzzle_reset_puzzle_task(*slot);
  ++group.num_actions;
  ++spv_ns.num_tasks;
  return *slot;
}

void MainScreenPuzzleTurn::screen_puzzle_remove_task(PuzzleTask& task, ScheduledActionGroup& group) {
  // The empty task and tasks already removed are passed over, so the counts drop once per task.
  if (task.index < 0 || task.deleted) return;
  task.deleted = true;
  --group.num_actions;
  --spv_ns.num_tasks;
  // Removing the last slot also gives back deleted ones before it: with slot 0 in use, 1 deleted
  // and 2 removed now, insert_index falls from 3 to 1. Gaps in the middle stay, so a scan has to
  // test deleted.
  if (task.index == group.insert_index - 1) {
    while (group.insert_index > 0 && group.actions[group.insert_index - 1].deleted) --group.insert_index;
  }
}

void MainScreenPuzzleTurn::screen_puzzle_reset_puzzle_task(PuzzleTask& task) { task.bomb_size = 0; }

PuzzleTask& MainScreenPuzzleTurn::screen_puzzle_add_pt_element_processing() {
  return screen_puzzle_add_task(spv_ns.tasks_element_processing);
}
PuzzleTask& MainScreenPuzzleTurn::screen_puzzle_add_pt_fall() { return screen_puzzle_add_task(spv_ns.tasks_fall); }
PuzzleTask& MainScreenPuzzleTurn::screen_puzzle_add_pt_fly() { return screen_puzzle_add_task(spv_ns.tasks_fly); }
PuzzleTask& MainScreenPuzzleTurn::screen_puzzle_add_pt_animplay() {
  return screen_puzzle_add_task(spv_ns.tasks_animplay);
}
void MainScreenPuzzleTurn::screen_puzzle_remove_pt_element_processing(PuzzleTask& task) {
  screen_puzzle_remove_task(task, spv_ns.tasks_element_processing);
}
void MainScreenPuzzleTurn::screen_puzzle_remove_pt_fall(PuzzleTask& task) {
  screen_puzzle_remove_task(task, spv_ns.tasks_fall);
}
void MainScreenPuzzleTurn::screen_puzzle_remove_pt_fly(PuzzleTask& task) {
  screen_puzzle_remove_task(task, spv_ns.tasks_fly);
}
void MainScreenPuzzleTurn::screen_puzzle_remove_pt_animplay(PuzzleTask& task) {
  screen_puzzle_remove_task(task, spv_ns.tasks_animplay);
}

void MainScreenPuzzleTurn::screen_puzzle_clear_task_groups() {
  for (ScheduledActionGroup* g :
       {&spv_ns.tasks_element_processing, &spv_ns.tasks_fall, &spv_ns.tasks_fly, &spv_ns.tasks_animplay}) {
    g->insert_index = 0;
    g->num_actions = 0;
    // The slots keep their contents but count as free for the search past the end.
    for (auto& task : g->actions) task.deleted = true;
  }
  spv_ns.num_tasks = 0;
}

void MainScreenPuzzleTurn::screen_puzzle_process_tasks_animplay() {
  auto& group = spv_ns.tasks_animplay;
  const float now = screen_puzzle_now();
  // The bound is read again on each pass, because removing a finished task can lower insert_index.
  for (int32_t i = 0; i < group.insert_index; ++i) {
    PuzzleTask& task = group.actions[i];
    if (task.deleted || task.time > now) continue;
    task.progressTime += now - task.timeAtLastFrame;
    task.timeAtLastFrame = now;
    // The clip plays on the view's player; the task only times it.
    const float length = task.anim && task.ast ? task.anim->length(task.ast) : 0.0f;
    // Frame times summed in float fall a hair short of a whole number of frames.
    if (task.progressTime >= length - 1e-4f) {
      // A task without a clip has length 0 and finishes on its first visit. The clip is stopped
      // before its view goes back to the pool.
      if (task.anim) task.anim->stop();
      if (task.acc) main().screen_puzzle_return_chip_to_pool_of(task.pool_cid, task.acc);
      screen_puzzle_remove_pt_animplay(task);
    }
  }
}

void MainScreenPuzzleTurn::screen_puzzle_start_anim(PuzzleTask& pt, const char* anim_name) {
  pt.anim = pt.acc ? CheckedRef<ChipClips>(&pt.acc->anim, pt.acc->life_token()) : CheckedRef<ChipClips>();
  if (pt.anim) pt.anim->play(anim_name);
  pt.ast = anim_name;
  pt.progressTime = 0;
  pt.timeAtLastFrame = screen_puzzle_now();
}

void MainScreenPuzzleTurn::screen_puzzle_progress_anim(PuzzleTask& pt) {
  const float now = screen_puzzle_now();
  const float dt = std::max(0.0001f, now - pt.timeAtLastFrame);
  pt.timeAtLastFrame = now;
  pt.progressTime += dt;
}

// Opens a turn and switches input off; screen_puzzle_turn_completed switches it on again. Flags of
// the previous turn are cleared before the hooks run, so what a hook sets survives. The shuffle
// reads turn_index to tell whether a turn came between two runs.
void MainScreenPuzzleTurn::screen_puzzle_turn_started() {
  main().input_disable_all();
  auto& spv = spv_ns;
  spv.turn_started = true;
  spv.turn_ended = false;
  spv.is_powerup_created_this_turn = false;
  spv.is_target_collected_this_turn = false;
  spv.move_made_in_turn = false;
  spv.is_interacted_with_element_this_turn = false;
  ++spv.turn_index;
  spv.turn_errors = 0;
  spv.turn_start_time = screen_puzzle_now();
  spv.turn_watchdog_reported = false;
  screen_puzzle_call_on_turn_started();
}

void MainScreenPuzzleTurn::screen_puzzle_end_turn_after_error(std::string_view what) {
  auto& spv = spv_ns;
  ++spv.turn_errors;
  engine::Log::error("[puzzle] error: " + std::string(what) + "; the turn ends here");
  // Delayed board calls go first, then the tasks, so that a late callback does not work on the
  // busy counts and positions reset below.
  main().screen_puzzle_kill_board_calls();
  screen_puzzle_clear_task_groups();
  spv.pending_turn_error.reset();
  spv.board.num_busy = 0;
  spv.num_busy_prev = 0;
  spv.num_cascading_blasts = 0;
  spv.num_processed_cascading_blasts = 0;
  spv.final_test_before_stabilize = false;
  spv.post_stabilize_index = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index_no_link(i);
    cell.cd.is_busy = false;
    cell.ocd.is_busy = false;
    if (Accessor_Chip* view = cell.cd.acc; view && cell.cd.cid > 0) {
      view->transform().set_local_position(main().screen_puzzle_calculate_chip_pos(cell.x, cell.y, false));
    }
    if (Accessor_Chip* view = cell.ocd.acc; view && cell.ocd.cid > 0) {
      view->transform().set_local_position(main().screen_puzzle_calculate_chip_pos(cell.x, cell.y, true));
    }
  }
  // turn_errors is zeroed when a turn starts. The first error in a turn still gets a fall; a
  // second one skips it, so an error raised by the fall itself does not repeat without end.
  if (spv.turn_errors == 1) {
    // The refill and the settle checks end the turn the usual way.
    screen_puzzle_set_turn_state(TS::Fall, false);
  } else {
    screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
    spv.turn_ended = true;
  }
}

// Reports once per turn and leaves the board as it is. States that wait for the player or finish
// the level do not count as stuck.
void MainScreenPuzzleTurn::screen_puzzle_check_turn_watchdog() {
  auto& spv = spv_ns;
  if (!spv.turn_watchdog || !spv.turn_started || spv.turn_watchdog_reported) return;
  if (screen_puzzle_is_ready_for_move_or_completion()) return;
  if (screen_puzzle_now() - spv.turn_start_time < ScreenPuzzleVarsNonSerializable::TURN_WATCHDOG_SECONDS) return;
  spv.turn_watchdog_reported = true;
  std::string busy;
  int32_t listed = 0;
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    const Board::Cell& cell = spv.board.get_cell_at_index_no_link(i);
    for (const Board::ChipData* cd : {&cell.cd, &cell.ocd}) {
      if (!cd->is_busy) continue;
      // The text names the first 20 busy entries while listed goes on counting: with 25 busy, 20
      // are described and the count reads 25.
      if (listed++ < 20) {
        busy += " (" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ") chip " + std::to_string(cd->cid) +
                " uid " + std::to_string(cd->uid) + ";";
      }
    }
  }
  engine::Log::error("[puzzle] watchdog: the turn has not settled after " +
                     std::to_string(static_cast<int>(ScreenPuzzleVarsNonSerializable::TURN_WATCHDOG_SECONDS)) +
                     " s in state " + std::string(enum_name(spv.turn_state)) + "; busy count " +
                     std::to_string(spv.board.num_busy) + ", tasks: element processing " +
                     std::to_string(spv.tasks_element_processing.num_actions) + ", fall " +
                     std::to_string(spv.tasks_fall.num_actions) + ", fly " + std::to_string(spv.tasks_fly.num_actions) +
                     ", anim play " + std::to_string(spv.tasks_animplay.num_actions) + "; busy cells " +
                     std::to_string(listed) + ":" + busy);
}

void MainScreenPuzzleTurn::screen_puzzle_turn_completed() {
  main().input_enable_all();
  main().mhub_send({Main::MHubMessageType::Puzzle, "State_Updated", "Turn_Complete", Value()});
  main().analytics_message_puzzle_board_settled();
  auto& spv = spv_ns;
  // A turn with none of these flags lengthens the streak of empty moves. Four empty turns and then
  // a useful one report 4; a streak of three ends silently.
  if (spv.is_interacted_with_element_this_turn || spv.is_powerup_created_this_turn ||
      spv.is_target_collected_this_turn) {
    if (spv.num_consecutive_empty_moves > 3)
      main().analytics_message_puzzle_empty_moves(spv.num_consecutive_empty_moves);
    spv.num_consecutive_empty_moves = 0;
  } else {
    ++spv.num_consecutive_empty_moves;
  }
}

void MainScreenPuzzleTurn::screen_puzzle_call_pre_board_populate() {
  if (spv_ns.editor_mode) return;
  for (int16_t cid : spv_ns.puzzle_element_processors_order) {
    if (auto& hook = spv_ns.puzzle_element_processors[cid].pre_board_populate) hook();
  }
}

void MainScreenPuzzleTurn::screen_puzzle_call_on_added_to_board(const Board::Cell& cell, const Board::ChipData& cd) {
  if (spv_ns.editor_mode) return;
  // Using find instead of [] keeps a cid without a processor from adding an empty entry to the
  // table.
  const auto it = spv_ns.puzzle_element_processors.find(cd.cid);
  if (it != spv_ns.puzzle_element_processors.end() && it->second.on_added_to_board) {
    it->second.on_added_to_board(cell, cd);
  }
}

void MainScreenPuzzleTurn::screen_puzzle_call_on_turn_started() {
  if (spv_ns.editor_mode) return;
  for (int16_t cid : spv_ns.puzzle_element_processors_order) {
    if (auto& hook = spv_ns.puzzle_element_processors[cid].on_turn_started) hook();
  }
}

bool MainScreenPuzzleTurn::screen_puzzle_call_on_chip_being_removed(const Board::Cell& cell, Accessor_Chip* acc,
                                                                    const ChipDefinition& cdef, bool dont_collect,
                                                                    bool dont_play_collect_anim) {
  if (spv_ns.editor_mode) return false;
  // In table order until one kind takes the chip: one flight per removed chip.
  for (int16_t cid : spv_ns.puzzle_element_processors_order) {
    if (auto& hook = spv_ns.puzzle_element_processors[cid].on_chip_being_removed) {
      if (hook(cell, acc, cdef, dont_collect, dont_play_collect_anim)) return true;
    }
  }
  return false;
}

int16_t MainScreenPuzzleTurn::puzzle_element_processor_get_designated_target_cid(int16_t cid) {
  for (int16_t kind : spv_ns.puzzle_element_processors_order) {
    if (auto& hook = spv_ns.puzzle_element_processors[kind].is_a_valid_target) {
      // The first non-zero answer wins, so registration order decides between kinds; 0 means no
      // kind names a target.
      if (const int16_t answer = hook(cid)) return answer;
    }
  }
  return 0;
}

// Can take several updates: post_stabilize_index remembers the kind being worked on. While that
// kind is incomplete its on_post_stabilize is called again on each update, so the hook has to bear
// repeated calls, and later kinds wait their turn. Once the index reaches the end, the hooks rest
// while busy chips are waited for.
void MainScreenPuzzleTurn::screen_puzzle_turn_operation_post_stabilize_processing() {
  auto& spv = spv_ns;
  const auto count = static_cast<int16_t>(spv.sorted_puzzle_element_proccessors.size());
  if (!spv.editor_mode) {
    while (spv.post_stabilize_index < count) {
      auto& processor = spv.puzzle_element_processors[spv.sorted_puzzle_element_proccessors[spv.post_stabilize_index]];
      // A kind without post-stabilize work is complete at once.
      if (processor.on_post_stabilize) processor.on_post_stabilize();
      if (processor.post_stabilize_is_complete && !processor.post_stabilize_is_complete()) break;
      ++spv.post_stabilize_index;
    }
  }
  // A tutorial step waits for pieces still in flight (thrown pieces, flown collectibles).
  const bool tutorial_holds = main().mtv_ns.is_executing;
  const bool finished = spv.editor_mode || spv.post_stabilize_index == count;
  if (spv.board.num_busy == 0 && finished && !(tutorial_holds && spv.board.num_busy_for_level_complete != 0)) {
    // Back to 0 for the next turn; otherwise the loop would start at the end and skip the hooks.
    spv.post_stabilize_index = 0;
    screen_puzzle_set_turn_state(TS::Waiting_User_Tap, false);
    spv.turn_ended = true;
  }
}

// Looks for a pair of touching chips and stops at the first. Power-ups do not count as moves here,
// so a board with power-ups but no pair still answers false.
bool MainScreenPuzzleTurn::screen_puzzle_are_there_possible_moves() {
  auto& spv = spv_ns;
  ++spv.frame_index;
  std::array<int16_t, ScreenPuzzleVarsNonSerializable::MAX_GROUP_CELLS> group{};
  for (int32_t i = 0; i < Board::NUM_CELLS; ++i) {
    Board::Cell& cell = spv.board.get_cell_at_index(i);
    if (!cell.is_enabled || !Board::is_basic_chip(cell.cd.cid)) continue;
    if (cell.ocd.cid > 0) {
      // The flood does not test its starting cell, so a chip held by such an overlay is ruled out
      // here first.
      const ChipDefinition* overlay = spv.cdefs.find(cell.ocd.cid);
      if (overlay && overlay->prevents_underlay_match_damage) continue;
    }
    int32_t n = 0;
    main().screen_puzzle_flood_select_chips(cell, cell, cell.cd, group, n, &Main::flood_to_same_coloured);
    if (n > 1) return true;
  }
  return false;
}

}  // namespace Tovu
