/*
 * Loads the episode definitions and drives a player's progress through them: starting episodes,
 * working out which tasks are open, measuring coins spent and queuing stage rewards. Definitions
 * are indexed in memory at start-up, while progress lives in the save data, and most rules join
 * the two by episode id. Loading must therefore come before any rule is asked, since an unindexed
 * episode reads as undefined and incomplete. The rules also depend on a currently selected episode
 * held in shared state, and return empty or zero results when it or the save data is absent. The
 * last part exposes the state as JSON and registers a few methods as named calls.
 */
#include "meta/main_episodes.h"

#include <algorithm>

#include "core/definition_reader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

using engine::Log;
using Task = EpisodeDefinition::Task;

// The downcast holds only because a MainEpisodes object exists as the base part of a Main; a
// standalone instance would make it undefined behaviour.
Main& MainEpisodes::main() { return static_cast<Main&>(*this); }
const Main& MainEpisodes::main() const { return static_cast<const Main&>(*this); }

namespace {

bool has_record(const Data::EpisodeData& progress, int32_t task_id) {
  return std::any_of(progress.task_ids_completed.begin(), progress.task_ids_completed.end(),
                     [task_id](const auto& r) { return r.task_id == task_id; });
}

}  // namespace

// ---------------------------------------------------------------- start-up

void MainEpisodes::episodes_init_once() {
  Main& m = main();
  // Definitions are loaded even without save data, and before the checks below, which look
  // episodes up in them.
  episodes_load(engine::Engine::current().files());
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  // Zero means no episode was ever started, so the first one begins here.
  if (data.max_episode_id == 0) {
    screen_episode_episode_started(1);
    return;
  }
  const int32_t latest = data.max_episode_id;
  // The returned id is not used; the call is made for its one-time warning.
  if (!episodes_get_epd(latest)) {
    // A newer build's save: its records stay; the screens show an older episode.
    episodes_defined_episode_at_or_below(latest);
    return;
  }
  // Moves on by one episode at most per run: with episode 4 complete and a bundle maximum of 5,
  // episode 5 starts; with a maximum of 4, nothing happens until more content arrives.
  if (episode_is_complete(latest) && latest < m.asset_bundle_get_max_episode_id()) {
    screen_episode_episode_started(latest + 1);
  }
}

void MainEpisodes::episodes_load(const engine::Files& files) {
  // If the resource can't be parsed or isn't an array, the cinematics already held stay as they
  // were. Unreadable definitions differ: they are replaced by an empty list.
  if (const auto scripts = DefinitionReader::parse_resource(files, CINEMATICS_RESOURCE, TAG)) {
    if (scripts->is_array()) {
      epv_ns.cinematics = *scripts;
    } else {
      Log::error(std::string(TAG) + " Can not read " + CINEMATICS_RESOURCE + ": not a JSON array");
    }
  }
  auto defs = DefinitionReader::read_resource<std::vector<EpisodeDefinition>>(files, EPISODES_RESOURCE, TAG);
  episodes_set_definitions(defs ? std::move(*defs) : std::vector<EpisodeDefinition>{});
}

// Replaces all three views of the definitions together. Every variant is reachable under an
// "id-variant" key, such as "3-1", but only variant 0 enters the map by plain id that the rules
// here use. If a key occurs twice, the later entry wins. Clearing that map invalidates pointers
// obtained earlier from episodes_get_epd.
void MainEpisodes::episodes_set_definitions(std::vector<EpisodeDefinition> epds) {
  Main& m = main();
  m.smv_ns.epd_by_id.clear();
  epv_ns.epds.clear();
  for (const auto& e : epds) {
    m.smv_ns.epd_by_id[std::to_string(e.id) + "-" + std::to_string(e.variant_id)] = e;
    if (e.variant_id == 0) epv_ns.epds[e.id] = e;
  }
  // The move comes last because the loop above still reads the list.
  m.smv_ns.epds = std::move(epds);
}

// The pointer refers into the map, so it must not be kept across a reload of the definitions. Null
// means the id has no variant 0 definition.
const EpisodeDefinition* MainEpisodes::episodes_get_epd(int32_t episode_id) const {
  const auto it = epv_ns.epds.find(episode_id);
  return it == epv_ns.epds.end() ? nullptr : &it->second;
}

// Falls back to the highest defined id below the one asked for: with 1, 2 and 5 defined, asking
// for 4 gives 2. Zero means there is none. The flag limits the warning to the first missing
// episode, whichever id that was.
int32_t MainEpisodes::episodes_defined_episode_at_or_below(int32_t episode_id) {
  if (episodes_get_epd(episode_id)) return episode_id;
  int32_t found = 0;
  for (const auto& [id, epd] : epv_ns.epds) {
    if (id < episode_id && id > found) found = id;
  }
  if (!epv_ns.missing_episode_logged) {
    epv_ns.missing_episode_logged = true;
    Log::warning(std::string(TAG) + " episode " + std::to_string(episode_id) +
                 " is not defined in this build; showing " +
                 (found ? "episode " + std::to_string(found) : std::string("no episode")));
  }
  return found;
}

bool MainEpisodes::episode_is_complete(int32_t episode_id) const {
  const Main& m = main();
  const EpisodeDefinition* epd = episodes_get_epd(episode_id);
  if (!epd || !m.ds.data) return false;
  const auto it = m.ds.data->epd.find(episode_id);
  // Compares counts, not ids, so the record for task 0 added when an episode starts counts as one
  // of them.
  return it != m.ds.data->epd.end() && it->second.task_ids_completed.size() == epd->tasks.size();
}

// Makes the episode the latest and replaces any progress stored for it, so calling it for an
// episode already under way resets that episode. An undefined id is still recorded, just without
// an opening cinematic.
void MainEpisodes::screen_episode_episode_started(int32_t episode_id) {
  Main& m = main();
  if (!m.ds.data) return;
  Data& data = *m.ds.data;
  data.max_episode_id = episode_id;
  Data::EpisodeData fresh;
  fresh.id = episode_id;
  // Task 0 counts as done from the start, which opens tasks that depend only on it. Other rules
  // here expect this record: an episode with just one record is treated as not yet played.
  fresh.task_ids_completed.push_back({.task_id = 0, .option_id = 1});
  data.epd[episode_id] = std::move(fresh);
  if (const EpisodeDefinition* epd = episodes_get_epd(episode_id); epd && epd->opening_cinematic_id != 0) {
    data.play_cinematic_records.push_back({.episode_id = episode_id,
                                           .setting = static_cast<int32_t>(epd->opening_cinematic_setting),
                                           .cinematic_id = epd->opening_cinematic_id,
                                           .is_skippable = epd->opening_cinematic_is_skippable});
  }
  m.secv_ns.last_completed_task_id_for_popup_display = 0;
  m.secv_ns.last_modified_task_id_for_prepare_scene = 0;
  Log::info(std::string(TAG) + " episode " + std::to_string(episode_id) + " started");
  m.analytics_message_meta_episode_started(Data::LevelProgressType::Core);
  // Saving follows the progress and cinematic changes, so both are in the same save.
  m.ds.save(false);
  // The condition for the episodes button holds from episode 2 onwards.
  HudItem::is_conditions_met(HudId::Button_Episodes, data.max_episode_id > 1, true);
}

// ---------------------------------------------------------------- rules

std::vector<int32_t> MainEpisodes::episode_get_active_tasks() const {
  // A task is open when it has no record itself and each of its dependencies has one. A task
  // without dependencies is open at once, because all_of is true for an empty list. Results follow
  // the definition's task order.
  const Main& m = main();
  std::vector<int32_t> open;
  if (!m.smv_ns.epd || !m.ds.data) return open;
  const auto it = m.ds.data->epd.find(m.smv_ns.epd->id);
  // Stands in for an episode with no stored progress, so the loop needs no separate case.
  static const Data::EpisodeData none;
  const Data::EpisodeData& progress = it == m.ds.data->epd.end() ? none : it->second;
  for (const Task& task : m.smv_ns.epd->tasks) {
    if (has_record(progress, task.id)) continue;
    const bool ready = std::all_of(task.dependencies.begin(), task.dependencies.end(),
                                   [&](int32_t dep) { return has_record(progress, dep); });
    if (ready) open.push_back(task.id);
  }
  return open;
}

// Gives the newest record's task id only while its progress is still flagged as not shown and the
// selected episode is not older than the latest. It takes the last record as the newest, so
// records must stay in completion order. Zero means nothing to show.
int32_t MainEpisodes::screen_episode_last_completed_task_id_for_episode_tasks() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return 0;
  const auto it = m.ds.data->epd.find(m.smv_ns.epd->id);
  if (it == m.ds.data->epd.end() || !it->second.last_task_completion_progress_not_shown) return 0;
  if (m.smv_ns.epd->id < m.ds.data->max_episode_id) return 0;
  const auto& records = it->second.task_ids_completed;
  return records.empty() ? 0 : records.back().task_id;
}

bool MainEpisodes::popup_meta_episode_tasks_should_add_next_event_task() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return false;
  const Data& data = *m.ds.data;
  const int32_t current = m.smv_ns.epd->id;
  const int32_t latest = data.max_episode_id;
  // Only an older episode than the latest can lead on to it.
  if (current >= latest) return false;
  const EpisodeDefinition* next = episodes_get_epd(latest);
  if (!next) return false;
  // With no opening cinematic to wait for, the direct successor is offered while it holds at most
  // its starting record. For example, episode 3 complete and episode 4 holding only task 0 gives
  // true.
  if (episode_is_complete(current) && latest == current + 1 && next->opening_cinematic_id == 0) {
    const auto it = data.epd.find(latest);
    if (it == data.epd.end() || it->second.task_ids_completed.size() <= 1) return true;
  }
  // Otherwise the entry is offered until the latest episode's opening cinematic appears among the
  // seen records; an empty list gives true.
  return std::none_of(data.seen_cinematic_records.begin(), data.seen_cinematic_records.end(), [&](const auto& r) {
    return r.episode_id == latest && r.cinematic_id == next->opening_cinematic_id;
  });
}

// ---------------------------------------------------------------- progress

int32_t MainEpisodes::episode_progress_total(const EpisodeDefinition& epd) {
  // Summed in 64 bits and then clamped, so large costs can't wrap: two tasks at 1,500,000,000 give
  // 2,147,483,647 rather than a negative number.
  int64_t total = 0;
  for (const Task& t : epd.tasks) total += t.cost_coins;
  return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

int32_t MainEpisodes::episode_progress_spent(const EpisodeDefinition& epd, const Data::EpisodeData& progress) {
  int64_t spent = 0;
  for (const auto& record : progress.task_ids_completed) {
    const auto it =
        std::find_if(epd.tasks.begin(), epd.tasks.end(), [&](const Task& t) { return t.id == record.task_id; });
    // Records whose task is not in the definition add nothing.
    if (it != epd.tasks.end()) spent += it->cost_coins;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(spent, 0, INT32_MAX));
}

float MainEpisodes::episode_progress_value(int32_t spent, int32_t total) {
  // Avoids dividing by zero for an episode whose tasks cost nothing.
  if (total <= 0) return 0;
  return std::clamp(static_cast<float>(spent) / static_cast<float>(total), 0.0f, 1.0f);
}

int32_t MainEpisodes::episode_progress_stage_threshold(int32_t total, int32_t stage) {
  // Dividing before multiplying rounds down and keeps stages 0 to 2 within 32 bits. A total of 100
  // gives 33, 66 and 99, so the last mark can fall short of the total.
  return (total / 3) * (stage + 1);
}

// A stage is crossed when spending goes from below its mark to the mark or beyond. With a total of
// 100, going from 30 to 70 yields stages 0 and 1, while 33 to 60 yields none, as 33 had already
// reached the first mark. Stage 2 is never reported here.
std::vector<int32_t> MainEpisodes::episode_progress_stages_crossed(int32_t total, int32_t before, int32_t after) {
  std::vector<int32_t> crossed;
  for (int32_t stage = 0; stage < 2; ++stage) {
    const int32_t mark = episode_progress_stage_threshold(total, stage);
    if (before < mark && after >= mark) crossed.push_back(stage);
  }
  return crossed;
}

RewardId MainEpisodes::episode_progress_stage_reward_id(int32_t stage) {
  switch (stage) {
    case 0: return RewardId::Episode_Progress_Box;
    case 1: return RewardId::Episode_Progress_Box_2;
    default: return RewardId::Episode_Complete_Box;
  }
}

std::string MainEpisodes::episode_progress_stage_config_name(int32_t stage) {
  return std::string(PROGRESS_CONFIG) + ".stages[" + std::to_string(stage) + "]";
}

// Looks up which entry of the shared rewards list belongs to an episode's stage. A negative index
// and a failed lookup both come back as no value, but only the failure is logged.
std::optional<int32_t> MainEpisodes::episode_progress_reward_index(int32_t episode_id, int32_t stage) {
  const std::string path = std::string(PROGRESS_CONFIG) + ".rewards_by_episode." + std::to_string(episode_id) + "[" +
                           std::to_string(stage) + "]";
  try {
    const int32_t index = main().ci(path);
    if (index < 0) return std::nullopt;
    return index;
  } catch (const std::exception&) {
    // No index there: that stage has no reward (the data check refuses this).
    Log::warning(std::string(TAG) + " no stage reward at " + path);
    return std::nullopt;
  }
}

std::shared_ptr<Value> MainEpisodes::episode_progress_reward_pack(int32_t episode_id, int32_t stage) {
  const auto index = episode_progress_reward_index(episode_id, stage);
  if (!index) return nullptr;
  try {
    return main().co(std::string(PROGRESS_CONFIG) + ".rewards[" + std::to_string(*index) + "].pack");
  } catch (const std::exception& e) {
    // Reaching this means an index was configured but its pack could not be read, hence an error
    // rather than the warning used for a missing index.
    Log::error(std::string(TAG) + " stage " + std::to_string(stage) + " reward of episode " +
               std::to_string(episode_id) + ": " + e.what());
    return nullptr;
  }
}

// Returns false without queuing anything when there is no pack or no save data. Earlier grants are
// not checked here, so callers should ask once per crossing.
bool MainEpisodes::episode_progress_grant_stage_reward(int32_t episode_id, int32_t stage) {
  Main& m = main();
  const auto pack = episode_progress_reward_pack(episode_id, stage);
  if (!pack || !m.ds.data) return false;
  const RewardId id = episode_progress_stage_reward_id(stage);
  auto items = m.reward_execute_pack(*pack, id, GameCurrency::Coin, 1, 0, GameCurrency::Coin, true);
  // The tasks popup hands it out when it shows the progress, not the start-up pass.
  m.reward_add_pending(id, episode_progress_stage_config_name(stage), std::move(items), true);
  return true;
}

// Both a missing list and a failed lookup count as zero markers.
int32_t MainEpisodes::episode_progress_num_stage_markers() {
  try {
    const auto stages = main().ca(std::string(PROGRESS_CONFIG) + ".stages");
    return stages ? static_cast<int32_t>(stages->size()) : 0;
  } catch (const std::exception& e) {
    Log::error(std::string(TAG) + " " + e.what());
    return 0;
  }
}

// ---------------------------------------------------------------- state

Value MainEpisodes::episode_state_json() {
  // Builds a snapshot that keeps its own keys even without save data or a selected episode, using
  // zeros and empty arrays instead.
  Main& m = main();
  Value out = Value::object();
  const int32_t current = m.smv_ns.epd ? m.smv_ns.epd->id : 0;
  out["current"] = current;
  out["max"] = m.ds.data ? m.ds.data->max_episode_id : 0;
  out["loaded"] = m.smv_ns.loaded_episode_assets;
  Value done = Value::array();
  int32_t spent = 0;
  int32_t total = 0;
  if (m.ds.data && m.smv_ns.epd) {
    if (const auto it = m.ds.data->epd.find(current); it != m.ds.data->epd.end()) {
      for (const auto& r : it->second.task_ids_completed) done.push_back(Value::array({r.task_id, r.option_id}));
      spent = episode_progress_spent(*m.smv_ns.epd, it->second);
    }
    // Computed outside the progress lookup, so an episode with no stored progress still reports
    // its full cost.
    total = episode_progress_total(*m.smv_ns.epd);
  }
  out["tasks_done"] = std::move(done);
  Value open = Value::array();
  for (const int32_t id : episode_get_active_tasks()) open.push_back(id);
  out["open_tasks"] = std::move(open);
  out["spent"] = spent;
  out["total"] = total;
  out["progress"] = episode_progress_value(spent, total);
  // Any setting other than Style is reported as "Design".
  const auto setting_name = [](int32_t s) { return s == static_cast<int32_t>(Task::Type::Style) ? "Style" : "Design"; };
  Value queued = Value::array();
  Value seen = Value::array();
  if (m.ds.data) {
    for (const auto& r : m.ds.data->play_cinematic_records) {
      queued.push_back(Value::array({r.episode_id, r.cinematic_id, setting_name(r.setting)}));
    }
    for (const auto& r : m.ds.data->seen_cinematic_records)
      seen.push_back(Value::array({r.episode_id, r.cinematic_id}));
  }
  out["queued_cinematics"] = std::move(queued);
  out["selection"] = m.screen_episode_common_selection_state_json();
  out["seen_cinematics"] = std::move(seen);
  m.screen_episode_main_state_json(out);
  m.screen_episode_design_state_json(out);
  return out;
}

void MainEpisodes::register_episodes_calls(CallRegistry<Main>& calls) {
  calls.add_function<void, int32_t>(
      "screen_episode_episode_started",
      std::function<void(Main&, int32_t)>([](Main& m, int32_t id) { m.screen_episode_episode_started(id); }));
  calls.add_function<Value>("episode_get_active_tasks", std::function<Value(Main&)>([](Main& m) {
                              // The ids are copied into a JSON array because this call returns a
                              // Value, not a vector.
                              Value ids = Value::array();
                              for (const int32_t id : m.episode_get_active_tasks()) ids.push_back(id);
                              return ids;
                            }));
  calls.add_function<bool>(
      "popup_meta_episode_tasks_should_add_next_event_task",
      std::function<bool(Main&)>([](Main& m) { return m.popup_meta_episode_tasks_should_add_next_event_task(); }));
  calls.add_function<int32_t>("screen_episode_last_completed_task_id_for_episode_tasks",
                              std::function<int32_t(Main&)>(
                                  [](Main& m) { return m.screen_episode_last_completed_task_id_for_episode_tasks(); }));
}

}  // namespace Tovu
