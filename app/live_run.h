#pragma once
// `quenbarrow live run SCRIPT [--data-dir DIR]`: plays a script of live-event steps
// against the game, headless, with the shipped data and its save in memory (or in
// DIR). One JSON object per line with one key, the step, and its argument:
//
//   {"clock": "2024-03-04T09:00:00+01:00"} (or Unix seconds)   {"advance": 3600}
//   {"frames": 60}   {"config": {"backend.event_sync_interval_in_secs": 30}} (first lines only)
//   {"level": {"core": 30, "loop": 1, "loop_event_id": 0}}
//   {"ab_event": {"kind": 2, "test": 9, "variant": 1, "control": false}}
//   {"pass": true}   {"seen": 2}
//   {"win": {"difficulty": 2, "double": false, "neon_color": 4, "stats": {...}}}   {"lose": true}
//   {"sync": {"data": {...}, "team_id": "t-1"}}   {"sync_failed": true}
//   {"claim": {"kind": 7, "success": true, "status": "OK"}}
//   {"final_leaderboard": {"kind": 7, "leaderboard": [...], "in_team_leaderboard": [...]}}
//   {"gift_answer": {"data": {"reward": true, ...}}}   {"gift_processed": true}
//   {"daily_update": true}   {"level_start": {"level": 30}}   {"take_rewards": [26, 22]}
//   {"level_end": {"success": true, "stats": {...}, "remaining_moves": 4, "difficulty": 2, "converted": [10]}}
//
// The game starts at the first step other than config and clock; frames run only in
// frames steps (and while the main scene loads). Each step prints one JSON line:
// step, clock, events, pending, needs_sync, daily, and error when its input was refused.
// A line that is not a step stops the run before it starts: "file:line: reason", 2.

#include <span>
#include <string>

namespace Tovu::App {

int run_live_command(std::span<const std::string> args);

}  // namespace Tovu::App
