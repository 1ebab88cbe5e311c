#pragma once
// MainEpisodes: the episode definitions, the player's progress through them and the
// rules every meta screen asks: which episode is the latest, which tasks are open,
// which completed task the tasks popup still has to show, whether the entry to the
// next episode is offered, and how far the episode's progress bar stands with its
// three reward stages.
//
// Definitions ("_GameData/Episodes/episodes") and cinematic scripts
// ("_GameData/Episodes/cinematics") are read once at start-up and never change. The
// rules of the current episode read smv_ns.epd, the episode whose content is loaded
// (MainScreenMeta). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data.h"
#include "core/episode_definition.h"
#include "core/reward_id.h"
#include "core/value.h"

namespace engine {
class Files;
}

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainEpisodes {
 public:
  static constexpr const char* TAG = "[episodes]";
  static constexpr const char* EPISODES_RESOURCE = "_GameData/Episodes/episodes";
  static constexpr const char* CINEMATICS_RESOURCE = "_GameData/Episodes/cinematics";
  static constexpr int32_t NUM_STAGES = 3;
  static constexpr const char* PROGRESS_CONFIG = "economy.reward.episode_progress";

  struct EpisodesVarsNonSerializable {
    // Variant 0 of each episode by id: the index episodes_get_epd reads.
    std::map<int32_t, EpisodeDefinition> epds;
    // The cinematic scripts as shipped: one entry per episode (and variant).
    Value cinematics = Value::array();
    // A save from a newer build names an episode this build lacks: logged once.
    bool missing_episode_logged = false;
  };
  EpisodesVarsNonSerializable epv_ns;

  // Start-up step: definitions and scripts, then the first or the next episode.
  void episodes_init_once();
  // Reads both resources (each failure logged; the game runs without episodes).
  void episodes_load(const engine::Files& files);
  // Installs definitions in file order: smv_ns.epds, smv_ns.epd_by_id ("<id>-<variant>",
  // a later one replacing an earlier) and the variant-0 index.
  void episodes_set_definitions(std::vector<EpisodeDefinition> epds);

  // The definition with key "<episode_id>-0", or null.
  const EpisodeDefinition* episodes_get_epd(int32_t episode_id) const;
  // The episode to show for an id: itself when defined, else the highest defined one
  // below it (a save from a newer build; logged once); 0 when there is none.
  int32_t episodes_defined_episode_at_or_below(int32_t episode_id);
  // As many completion records as the definition has tasks (false without either).
  bool episode_is_complete(int32_t episode_id) const;

  // Makes episode_id the latest episode with fresh progress and queues its opening scene.
  void screen_episode_episode_started(int32_t episode_id);
  // The open tasks of the current episode, in definition order.
  std::vector<int32_t> episode_get_active_tasks() const;
  // The completed task whose progress step the tasks popup still has to show, or 0.
  int32_t screen_episode_last_completed_task_id_for_episode_tasks() const;
  // Whether the tasks popup offers the entry to the next episode.
  bool popup_meta_episode_tasks_should_add_next_event_task() const;

  // Progress: the total is the sum of every task's cost, spent the sum over the
  // completion records (the first task with the record's id; none adds nothing).
  static int32_t episode_progress_total(const EpisodeDefinition& epd);
  static int32_t episode_progress_spent(const EpisodeDefinition& epd, const Data::EpisodeData& progress);
  // Spent over total, 0 for an episode that costs nothing.
  static float episode_progress_value(int32_t spent, int32_t total);
  // Where stage 0 or 1 is reached: (total / 3) * (stage + 1), truncated.
  static int32_t episode_progress_stage_threshold(int32_t total, int32_t stage);
  // The stages (0, 1) a purchase moving spent from before to after reaches.
  static std::vector<int32_t> episode_progress_stages_crossed(int32_t total, int32_t before, int32_t after);
  static RewardId episode_progress_stage_reward_id(int32_t stage);
  // "economy.reward.episode_progress.stages[<stage>]": the stage's presentation.
  static std::string episode_progress_stage_config_name(int32_t stage);
  // The index n of stage's pack for an episode; none when the episode has no reward
  // there (negative or missing index).
  std::optional<int32_t> episode_progress_reward_index(int32_t episode_id, int32_t stage);
  // The pack at "...rewards[n].pack", or null.
  std::shared_ptr<Value> episode_progress_reward_pack(int32_t episode_id, int32_t stage);
  // Works the stage's pack out without applying it and appends the pending record;
  // false when the episode has no reward for that stage.
  bool episode_progress_grant_stage_reward(int32_t episode_id, int32_t stage);
  // Entries of "...stages": the stage markers shown.
  int32_t episode_progress_num_stage_markers();

  // The "episode" key of --state.
  Value episode_state_json();

  void register_episodes_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
};

}  // namespace Tovu
