/*
 * Builds the cards and the progress panel of the tasks popup and carries out what a tap on a card,
 * a chest or a tooltip leads to. Preparing removes old cards, adds new ones and works the progress
 * out twice, without and with the task completed last. A tapped card starts a coroutine that
 * checks the coins, plays the coin flight, closes the popup and moves on by task type. These steps
 * share petv_ns, whose popup_priority_state records which step has to enable the popup priority
 * again, in some cases after the popup has closed. The badge count, the auto-open rules, a JSON
 * snapshot and the registration by name rest on the same data.
 */
#include "meta/main_popup_episode_tasks.h"

#include <algorithm>

#include "core/animation_helper.h"
#include "core/util_anim.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "meta/accessor_episode_tasks.h"
#include "meta/accessor_showroom.h"
#include "shell/accessor_popup_base.h"
#include "shell/accessor_reward.h"
#include "shell/hud_item.h"

namespace Tovu {

using engine::Log;
using DecoTask = EpisodeDefinition::Task;

// The downcast holds only while this object is the base part of a Main; a standalone
// MainPopupMetaEpisodeTasks would make it undefined behaviour.
Main& MainPopupMetaEpisodeTasks::main() { return static_cast<Main&>(*this); }
const Main& MainPopupMetaEpisodeTasks::main() const { return static_cast<const Main&>(*this); }

namespace {

// Null when the id lies beyond the canvas list or when its slot holds no canvas, so callers test
// the result.
engine::GameObject* popup_canvas(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  return index < m.main_vars_s.popup_canvases.size() ? m.main_vars_s.popup_canvases[index].get() : nullptr;
}

// A linear search in which the first task with the id wins. The pointer leads into epd.tasks and
// lasts only as long as that list is unchanged; code that runs later has to copy the task.
const DecoTask* find_task(const EpisodeDefinition& epd, int32_t id) {
  for (const DecoTask& t : epd.tasks) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

bool has_record(const Data::EpisodeData& p, int32_t task_id) {
  return std::any_of(p.task_ids_completed.begin(), p.task_ids_completed.end(),
                     [task_id](const auto& r) { return r.task_id == task_id; });
}

// The chest object of a divider: its first child carrying an AnimationHelper.
engine::GameObject* chest_of(engine::GameObject& divider) {
  for (size_t i = 0; i < divider.transform().child_count(); ++i) {
    engine::GameObject& c = divider.transform().child(i)->game_object();
    if (c.get_component<AnimationHelper>()) return &c;
  }
  return nullptr;
}

// A null player or a missing clip is skipped, so a prefab without the reset clip keeps the look it
// has.
void sample_zero_if(engine::ClipPlayer* anim, std::string_view clip) {
  if (anim && anim->has(clip)) Util::anim_sample_zero(*anim, clip);
}

}  // namespace

// ---------------------------------------------------------------- rules

float MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_card_x(float margin, float spacing, float canvas_w,
                                                                 float card_w, int32_t i, int32_t m) {
  // Here m is the number of cards and i the zero-based card. The row is centred, but never starts
  // left of the margin. With margin 20, spacing 10, canvas 540 and cards of 150, three cards take
  // 470, so they start at 35, 195 and 355. Five cards take 790, the centred start would be -125,
  // and the margin of 20 is used while the row runs out to the right.
  const float mf = static_cast<float>(m);
  const float first = std::max(margin, (canvas_w - (spacing * (mf - 1) + card_w * mf)) * 0.5f);
  return first + (spacing + card_w) * static_cast<float>(i);
}

// Orders ids by the task_index of their definition. An id without a definition counts as index 0
// and so moves to the front; equal indexes keep the order they came in, because the sort is
// stable.
void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_sort(std::vector<int32_t>& ids, const EpisodeDefinition& epd) {
  auto index_of = [&epd](int32_t id) {
    const DecoTask* t = find_task(epd, id);
    return t ? t->task_index : 0;
  };
  std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return index_of(a) < index_of(b); });
}

// The lookup uses find, so asking for the progress never adds an entry to the save. Null stands
// for no loaded episode, no save data or an episode without progress, and callers treat the three
// alike. A result points into the save itself, so changes through it are changes to the save.
Data::EpisodeData* MainPopupMetaEpisodeTasks::current_progress() {
  Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return nullptr;
  const auto it = m.ds.data->epd.find(m.smv_ns.epd->id);
  return it == m.ds.data->epd.end() ? nullptr : &it->second;
}

// A record has to match in both reward id and config name; one without a config name compares as
// an empty string and never matches. The first match wins. The pointer leads into the rewards
// list, so popup_meta_episode_tasks_bring_forward can change what it points at.
const Data::RewardData* MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_pending_stage_reward(int32_t stage) const {
  const Main& m = main();
  if (!m.ds.data) return nullptr;
  const int32_t id = static_cast<int32_t>(MainEpisodes::episode_progress_stage_reward_id(stage));
  const std::string name = MainEpisodes::episode_progress_stage_config_name(stage);
  for (const Data::RewardData& r : m.ds.data->rewards) {
    if (r.reward_id == id && r.config_json_reward_name.value_or("") == name) return &r;
  }
  return nullptr;
}

// Moves the record at index to the place of the first record with the same reward_id and shifts
// those in between back by one. With ids 5, 7, 5, 5 and index 3, the last 5 comes first and the
// other three follow in their old order. An index out of range changes nothing.
void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_bring_forward(size_t index) {
  Main& m = main();
  if (!m.ds.data || index >= m.ds.data->rewards.size()) return;
  auto& list = m.ds.data->rewards;
  const int32_t id = list[index].reward_id;
  // The search cannot reach the end, since the record at index matches its own id. It therefore
  // stops at or before index, which gives std::rotate a valid range.
  const auto first =
      std::find_if(list.begin(), list.end(), [id](const Data::RewardData& r) { return r.reward_id == id; });
  const auto at = list.begin() + static_cast<std::ptrdiff_t>(index);
  if (first != at) std::rotate(first, at, at + 1);
}

// Fills the stage positions and the bar value, leaving out the record of except_task_id; 0 leaves
// nothing out. The old content is cleared first, so without a loaded episode the result is an
// empty list and a bar at 0.
void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_calculate_progress_info(PopupMetaEpisodeTasksProgressInfo& pi,
                                                                                 int32_t except_task_id) {
  Main& m = main();
  pi.sub_info.clear();
  pi.progress_bar_value = 0;
  if (!m.smv_ns.epd) return;
  const EpisodeDefinition& epd = *m.smv_ns.epd;
  const int32_t total = MainEpisodes::episode_progress_total(epd);
  int32_t spent = 0;
  if (const Data::EpisodeData* p = current_progress()) {
    // The record is removed from a copy, because the save has to keep the completed task.
    Data::EpisodeData without = *p;
    if (except_task_id != 0) {
      std::erase_if(without.task_ids_completed,
                    [except_task_id](const auto& r) { return r.task_id == except_task_id; });
    }
    spent = MainEpisodes::episode_progress_spent(epd, without);
  }
  const int32_t stages = m.episode_progress_num_stage_markers();
  for (int32_t k = 0; k < stages; ++k) {
    // The division comes first and truncates: a total of 100 puts the markers at 33, 66 and 99, so
    // the third one sits just below the total. Multiplying first would give other positions than
    // episode_progress_stage_threshold.
    pi.sub_info.push_back({(k + 1) * (total / 3), MainEpisodes::episode_progress_stage_reward_id(k)});
  }
  pi.progress_bar_value = MainEpisodes::episode_progress_value(spent, total);
}

// The panel belongs to the HUD and not to the popup's canvas, so it is looked up through its
// HudItem on each call. Null when the item or the component is not there.
Accessor_Hud_EpisodeProgress* MainPopupMetaEpisodeTasks::progress_panel() const {
  HudItem* item = HudItem::get(HudId::Panel_EpisodeTasks_Progress);
  return item ? item->game_object().get_component_in_children<Accessor_Hud_EpisodeProgress>(true) : nullptr;
}

// ---------------------------------------------------------------- popup manager

void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_init_once() {
  // Finds the popup's accessors on its canvas and empties both progress infos. A failed lookup is
  // only logged; popup_meta_episode_tasks_add_task then creates no cards.
  Main& m = main();
  if (engine::GameObject* canvas = popup_canvas(m, PopupID::Meta_Episode_Tasks)) {
    petv_ns.acc_base = canvas->get_component<Accessor_PopupBase>();
    petv_ns.acc = canvas->get_component_in_children<Accessor_PopupMetaEpisodeTasks>(true);
  }
  if (!petv_ns.acc) Log::error(std::string(TAG) + " error: the popup has no Accessor_PopupMetaEpisodeTasks");
  petv_ns.progress_info_after = {};
  petv_ns.progress_info_before = {};
}

void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_prepare() {
  Main& m = main();
  // Repeats the lookup on each opening for as long as no accessor has been found.
  if (!petv_ns.acc) popup_meta_episode_tasks_init_once();
  // 1
  HudItem::is_conditions_met(HudId::Button_Episodes, m.ds.data && m.ds.data->max_episode_id > 1, true);
  Accessor_Hud_EpisodeProgress* panel = progress_panel();
  if (panel) {
    if (panel->txt_header && m.smv_ns.epd) panel->txt_header->set_text(m.smv_ns.epd->name);
    sample_zero_if(panel->anim_fx.get(), "Hud_Progress_Reset");
  }
  // Cards of an earlier opening that was cut short.
  if (petv_ns.acc && petv_ns.acc->tasks_parent) {
    engine::Transform& parent = *petv_ns.acc->tasks_parent;
    // The loop ends only because destroy_now lowers child_count at once; a deferred destruction
    // would keep it running forever.
    while (parent.child_count() > 0)
      engine::GameObject::destroy_now(&parent.child(parent.child_count() - 1)->game_object());
  }
  // 2, 3
  const int32_t last = m.screen_episode_last_completed_task_id_for_episode_tasks();
  // The tasks popup shows at most one recently completed task, so this is 0 or 1.
  petv_ns.num_recently_done = last != 0 ? 1 : 0;
  petv_ns.active_task_ids = m.episode_get_active_tasks();
  if (!m.smv_ns.epd) {
    Log::error(std::string(TAG) + " error: no episode is loaded; the popup shows no tasks");
    return;
  }
  const EpisodeDefinition& epd = *m.smv_ns.epd;
  popup_meta_episode_tasks_sort(petv_ns.active_task_ids, epd);
  // 4
  if (last != 0) {
    // The completed card is added before the open ones and so becomes the first child of
    // tasks_parent.
    if (const DecoTask* t = find_task(epd, last)) popup_meta_episode_tasks_add_task(*t, true);
  }
  // Covers open tasks and the next-episode entry, not the completed card. If the completed card is
  // the only one, the loop card below can still join it.
  bool added = false;
  for (int32_t id : petv_ns.active_task_ids) {
    if (const DecoTask* t = find_task(epd, id)) {
      popup_meta_episode_tasks_add_task(*t, false);
      added = true;
    }
  }
  // 5
  if (m.popup_meta_episode_tasks_should_add_next_event_task()) {
    // This task exists in no definition. Its cost of 0 makes popup_meta_episode_tasks_add_task
    // write "Go" in place of a price, and its type selects the branch taken after a tap.
    DecoTask next;
    next.id = NEXT_EVENT_TASK_ID;
    next.task_name = "Next Event";
    next.cost_coins = 0;
    next.type = DecoTask::Type::Next_Event;
    popup_meta_episode_tasks_add_task(next, false);
    added = true;
  }
  // 6
  bool loop_only = false;
  // The loop card is a last resort, considered only when there is neither an open task nor an
  // entry to the next episode. One participation of type 4 in one of the three states is enough,
  // and the break keeps it to a single card.
  if (!added && m.ds.data) {
    for (const auto& p : m.ds.data->event_participations) {
      using S = Data::EventParticipationData::State;
      if (p.event_type_id == 4 &&
          (p.state == S::Waiting_Level_Completion || p.state == S::Waiting_Entry_Popup || p.state == S::Active)) {
        loop_only = true;
        break;
      }
    }
  }
  if (loop_only) {
    DecoTask loop;
    loop.id = ENDLESS_LOOP_TASK_ID;
    loop.task_name = "Masters League";
    loop.cost_coins = 0;
    loop.type = DecoTask::Type::Endless_Loop;
    popup_meta_episode_tasks_add_task(loop, false);
  }
  // With only the loop card there is nothing to pay for and no progress to show, so both panels
  // lose their condition. Closing the popup sets the coins condition back to true.
  HudItem::is_conditions_met(HudId::Panel_Coins, !loop_only, true);
  HudItem::is_conditions_met(HudId::Panel_EpisodeTasks_Progress, !loop_only, true);
  // 7
  popup_meta_episode_tasks_calculate_progress_info(petv_ns.progress_info_before, last);
  popup_meta_episode_tasks_calculate_progress_info(petv_ns.progress_info_after, 0);
  if (panel && panel->slider) {
    panel->slider->min_value = 0;
    panel->slider->max_value = 1;
    // The bar starts at the value before the last task, so that task's step is still to be shown.
    panel->slider->set_value(petv_ns.progress_info_before.progress_bar_value, false);
  }
  // 8
  const int32_t total = MainEpisodes::episode_progress_total(epd);
  const int32_t third = total / 3;
  // The chest rules compare whole coins with whole thresholds, so the sum without the last task is
  // worked out here as an integer and not taken back from the bar's fraction.
  int32_t spent_before = 0;
  if (const Data::EpisodeData* p = current_progress()) {
    Data::EpisodeData without = *p;
    if (last != 0) std::erase_if(without.task_ids_completed, [last](const auto& r) { return r.task_id == last; });
    spent_before = MainEpisodes::episode_progress_spent(epd, without);
  }
  const bool box1 = popup_meta_episode_tasks_pending_stage_reward(0) != nullptr;
  const bool box2 = popup_meta_episode_tasks_pending_stage_reward(1) != nullptr;
  const bool complete_box =
      m.ds.data && std::any_of(m.ds.data->rewards.begin(), m.ds.data->rewards.end(), [](const Data::RewardData& r) {
        return r.reward_id == static_cast<int32_t>(RewardId::Episode_Complete_Box);
      });
  const bool stage_reward_pending = box1 || box2;
  // Idle calls still waiting from an earlier preparation carry the same id; without this they
  // would play in addition to the ones set up below.
  engine::tweens::kill(IDLE_TWEEN_ID);
  // 9
  petv_ns.chests_shown.assign(petv_ns.progress_info_before.sub_info.size(), false);
  if (!panel) return;
  bool complete_done = false;
  if (const Data::EpisodeData* p = current_progress()) {
    for (const DecoTask& t : epd.tasks) {
      if (t.type == DecoTask::Type::Episode_Complete && has_record(*p, t.id)) complete_done = true;
    }
  }
  int32_t idles = 0;
  // Stages from the configuration and dividers in the panel can differ in number; the loop stops
  // at the smaller count.
  for (size_t k = 0; k < petv_ns.progress_info_before.sub_info.size() && k < panel->stages.size(); ++k) {
    engine::GameObject* divider = panel->stages[k].get();
    if (!divider) continue;
    auto* anim = divider->get_component<engine::ClipPlayer>();
    if (auto* button = divider->get_component<engine::Button>()) {
      // The dividers are not rebuilt as the cards are. Without this, a listener would be added
      // with each opening and one tap would run the handler several times.
      button->on_click.remove_all_listeners();
      // The listener can outlive the divider, so it holds a Ref and tests it before use.
      engine::Ref<engine::GameObject> ref(divider);
      const auto index = static_cast<int32_t>(k);
      button->on_click.add_listener([this, ref, index] {
        if (!ref) return;
        engine::GameObject* tooltip = ref->find_child(TOOLTIP_NAME);
        if (tooltip) on_popup_meta_episode_tasks_reward_clicked(tooltip, index);
      });
    }
    engine::GameObject* chest = chest_of(*divider);
    if (chest) chest->set_active(true);
    // The divider is first reset to its look without a chest; only a chest that passes the rules
    // below gets the other reset clip.
    sample_zero_if(anim, "HudReset_ProgressReward_None");
    bool show = false;
    const int32_t episode_id = epd.id;
    if (k == 0) {
      // A chest disappears once its threshold was passed before the last task and its reward is no
      // longer pending. With a total of 100 the first threshold is 33: a sum of 40 hides the chest
      // unless its box still waits, while a last task going from 30 to 45 leaves it visible.
      // Episode 1 never shows the first two chests.
      show = (spent_before >= third && !box1) ? false : episode_id > 1;
    } else if (k == 1) {
      show = (spent_before >= 2 * third && !box2) ? false : episode_id > 1;
    } else if (k == 2) {
      // The final chest follows the Episode_Complete task and not the coins: it goes only when
      // that task is recorded and no Episode_Complete_Box is pending. It has no condition on the
      // episode id.
      show = !(complete_done && !complete_box);
    }
    if (!show) continue;
    petv_ns.chests_shown[k] = true;
    sample_zero_if(anim, "HudReset_ProgressReward");
    // The idle is set up only when the opening has no task step and no stage reward to present.
    if (last == 0 && !stage_reward_pending) {
      engine::GameObject* prefab = divider->find_child("Reward/Root/Prefab");
      engine::Ref<engine::ClipPlayer> chest_anim(prefab ? prefab->get_component<engine::ClipPlayer>() : nullptr);
      // Only shown chests advance idles, so the first of them starts after IDLE_FIRST_DELAY and
      // the next one IDLE_STEP_DELAY later, whichever stages they belong to.
      const double delay = IDLE_FIRST_DELAY + IDLE_STEP_DELAY * idles++;
      engine::tweens::delayed_call(
          delay,
          [chest_anim] {
            if (chest_anim && chest_anim->has("Idle_EpisodeTasks")) chest_anim->play("Idle_EpisodeTasks");
          },
          true)
          ->set_id(IDLE_TWEEN_ID);
    }
  }
}

// Creates one card and returns its object, or null when the accessor, the prefab or the parent is
// not there. A prefab without the card accessor still returns its object, but unfilled and without
// listeners.
engine::GameObject* MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_add_task(const DecoTask& task,
                                                                                 bool is_completed) {
  Main& m = main();
  Accessor_PopupMetaEpisodeTasks* acc = petv_ns.acc.get();
  if (!acc || !acc->go_task_prefab || !acc->tasks_parent) return nullptr;
  // 1
  engine::GameObject* go = engine::GameObject::instantiate(*acc->go_task_prefab, acc->tasks_parent.get());
  go->set_active(true);
  go->set_name(std::to_string(task.id));
  // Used when the popups canvas has no rectangle to measure.
  float canvas_w = 540;
  if (engine::GameObject* canvas = m.main_vars_s.go_popups_canvas.get()) {
    if (auto* r = canvas->get_component<engine::RectTransform>()) canvas_w = r->rect().w;
  }
  // Parks the new card to the right of the canvas: with a width of 540 it stands at x 1540, out of
  // view until it is positioned.
  if (auto* r = go->get_component<engine::RectTransform>()) r->set_anchored_position({canvas_w + 1000, 0});
  auto* card = go->get_component<Accessor_PopupMetaEpisodeTask>();
  if (!card) return go;
  card->task_id = task.id;
  card->cost = task.cost_coins;
  // 2
  if (card->txt_task_name) card->txt_task_name->set_text(task.task_name);
  if (card->txt_task_cost) {
    card->txt_task_cost->set_text(task.cost_coins != 0 ? "<sprite name=\"Coin\">" + std::to_string(task.cost_coins)
                                                       : std::string("Go"));
  }
  card->is_completed = is_completed;
  // 3
  if (task.type == DecoTask::Type::Endless_Loop) {
    sample_zero_if(card->anim.get(), "TaskItem_Reset_EndlessLoop");
  } else {
    sample_zero_if(card->anim.get(), "TaskItem_Reset_Basic");
    const bool shipped = task.type == DecoTask::Type::Next_Event;
    // The thumbnail's name comes from the task id: task 20 asks for "20-1-icon". When none is
    // returned, the card shows the general tasks icon.
    const auto icon = m.screen_episode_load_episode_asset_task_thumbnail(std::to_string(task.id) + "-1-icon", shipped);
    if (card->spr_icon) card->spr_icon->sprite = icon.value_or("hud/icon_tasks");
  }
  // 4
  if (card->btn) card->btn->on_click.remove_all_listeners();
  if (card->btn_endless_loop) card->btn_endless_loop->on_click.remove_all_listeners();
  // The completed card leaves here without a listener, so a tap on it does nothing.
  if (is_completed) return go;
  engine::Ref<Accessor_PopupMetaEpisodeTask> ref(card);
  if (card->btn) {
    // The task is captured by value because the caller's object may be a local one, as the
    // next-episode and loop tasks of the preparation are. The card is captured as a Ref, since
    // closing the popup destroys it.
    card->btn->on_click.add_listener([this, ref, task] {
      Main& mm = main();
      // Input goes off before the coroutine starts, so a second tap cannot start the same task
      // again during the coin flight.
      mm.input_disable_all();
      mm.mhub_send(MHubMessage{MHubMessageType::Button_Clicked, std::string("Task_Do"), std::nullopt, {}});
      if (engine::Engine* e = engine::Engine::current_or_null()) {
        e->scheduler().start(on_popup_meta_episode_do_task_clicked(ref, task), &mm,
                             "on_popup_meta_episode_do_task_clicked");
      }
    });
  }
  if (card->btn_endless_loop) {
    // This button does its work directly, without the coroutine: no coin check, no flight and no
    // disabled input.
    card->btn_endless_loop->on_click.add_listener([this] {
      Main& mm = main();
      mm.mhub_send(MHubMessage{MHubMessageType::Button_Clicked, std::string("Task_Do"), std::nullopt, {}});
      popup_meta_episode_tasks_close(MainPopup::POPUP_BUTTON_ID_CLOSE);
      mm.on_screen_meta_play_helper();
    });
  }
  return go;
}

void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_closed() {
  Main& m = main();
  popup_meta_episode_tasks_close_cur_tooltip();
  // Only state 2 is released here. States 1 and 3 belong to the episode completion and to the
  // entry to the next episode, which go on after the popup has closed.
  if (petv_ns.popup_priority_state == 2) {
    m.popup_priority_enable();
    petv_ns.popup_priority_state = 0;
  }
  HudItem::is_conditions_met(HudId::Panel_Coins, true, true);
  engine::tweens::kill(TWEEN_ID);
  // A sequence cut short by the closing gives its input back.
  sequence_give_input();
  petv_ns.sequence = "done";
  if (petv_ns.acc && petv_ns.acc->tasks_parent) {
    engine::Transform& parent = *petv_ns.acc->tasks_parent;
    while (parent.child_count() > 0)
      engine::GameObject::destroy_now(&parent.child(parent.child_count() - 1)->game_object());
  }
}

// The tooltip goes first, while petv_ns still points at it; the button id tells the popup manager
// how the popup was left.
void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_close(int32_t button_id) {
  popup_meta_episode_tasks_close_cur_tooltip();
  main().popup_close_top(button_id);
}

// ---------------------------------------------------------------- doing a task

engine::Task MainPopupMetaEpisodeTasks::on_popup_meta_episode_do_task_clicked(
    engine::Ref<Accessor_PopupMetaEpisodeTask> acc, DecoTask task) {
  // Both parameters are held by value in the coroutine frame, since the listener that passed them
  // may be gone by the time the flight ends.
  Main& m = main();
  // 1
  const int32_t coins = m.ds.data ? m.ds.data->get_currency_amount(GameCurrency::Coin) : 0;
  // Having exactly the cost is enough: 30 coins pay for a task of 30, while 25 lead to the popup
  // for too few coins. Input was disabled by the tap, so this early exit has to enable it again.
  if (coins < task.cost_coins) {
    popup_meta_episode_tasks_close(MainPopup::POPUP_BUTTON_ID_CLOSE);
    m.popup_open(PopupID::Meta_Not_Enough_Coins);
    m.input_enable_all();
    co_return;
  }
  // 2
  m.main_sound_play_sfx(SoundID::Meta_Task_Do, -1, 0.01f);
  // Read before the flight, so the Next_Event branch counts on from the episode that was loaded at
  // the tap.
  const int32_t episode_id = m.smv_ns.epd ? m.smv_ns.epd->id : 0;
  m.analytics_message_task_started(Data::LevelProgressType::Core, episode_id, task.id);
  // 3: the coins are paid when the choice is confirmed.
  if (task.cost_coins > 0) {
    ++petv_ns.task_do_flights;
    engine::Vec3 from{};
    if (HudItem* coins_panel = HudItem::get(HudId::Panel_Coins)) {
      engine::GameObject* icon = coins_panel->game_object().find_child("Root/Icon");
      from = (icon ? icon->transform() : coins_panel->transform()).position();
    }
    // Without a card or its cost text the target stays at the start, and the coins fly on the
    // spot.
    engine::Vec3 to = from;
    if (acc && acc->txt_task_cost) to = Util::resource_anim_sprite_pos_in_text(*acc->txt_task_cost, "Coin");
    // A failed animation must not stop the task: the error is logged and the steps after it still
    // close the popup and continue by type.
    try {
      engine::Task flight = Util::resource_anim(from, to, task.cost_coins, FLIGHT_TASK_DO);
      co_await flight;
    } catch (const Util::AnimError& e) {
      Log::error(std::string(TAG) + " error: " + e.what());
    }
  }
  // 4
  popup_meta_episode_tasks_close(MainPopup::POPUP_BUTTON_ID_ACTION);
  using T = DecoTask::Type;
  switch (task.type) {
    case T::Design:
    case T::Style: {
      // The selection screen gets the task as JSON. The zoom entries are added only when the task
      // has an edit pin, so the receiver cannot count on them.
      Value params = Value::object();
      params["task"] = Json::to_json(task);
      params["is_editing"] = false;
      engine::GameObject* select = m.secv_ns.go_decorationselect.get();
      if (select) {
        if (engine::GameObject* pin = select->find_child("Button_Edit_" + std::to_string(task.id))) {
          // The pin's whole zoom: a factor without its offset zooms on the wrong spot.
          if (auto* p = pin->get_component_in_children<Accessor_Pin>(true)) {
            params["zoom_factor"] = p->zoom_factor;
            params["zoom_delta"] = Value::array({p->zoom_delta.x, p->zoom_delta.y, p->zoom_delta.z});
          }
        }
      }
      m.popup_switch_to_screen(
          task.type == T::Design ? ScreenID::Episode_Design_Select : ScreenID::Episode_Style_Select, false, false,
          false, {}, params);
      m.input_enable_all();
      break;
    }
    case T::Episode_Complete: {
      // The priority is held back before the animation starts, and state 1 keeps
      // popup_meta_episode_tasks_closed from enabling it.
      m.popup_priority_disable();
      petv_ns.popup_priority_state = 1;
      // The animation belongs to the main episode screen. From another screen it starts in the
      // callback of the switch, otherwise at once.
      if (m.pv_ns.active_screen_id != ScreenID::Episode_Main) {
        m.popup_switch_to_screen(ScreenID::Episode_Main, true, true, false, [&m] {
          if (engine::Engine* e = engine::Engine::current_or_null()) {
            e->scheduler().start(m.screen_episode_main_episode_complete_animation(), &m, "episode_complete");
          }
        });
      } else if (engine::Engine* e = engine::Engine::current_or_null()) {
        e->scheduler().start(m.screen_episode_main_episode_complete_animation(), &m, "episode_complete");
      }
      m.input_enable_all();
      break;
    }
    case T::Next_Event: {
      if (petv_ns.popup_priority_state == 0 || petv_ns.popup_priority_state == 1) m.popup_priority_disable();
      // With state 3 set, a closing that runs later no longer enables the priority; the callback
      // passed below does so instead.
      petv_ns.popup_priority_state = 3;
      if (engine::Engine* e = engine::Engine::current_or_null()) {
        e->scheduler().start(
            m.on_popup_meta_episodes_enter_clicked_co(episode_id + 1,
                                                      [&m] {
                                                        m.secv_ns.last_completed_task_id_for_popup_display = 0;
                                                        // Enables the priority only if the state is still
                                                        // the one set above, so a step that has taken it
                                                        // over in the meantime keeps its hold.
                                                        if (m.petv_ns.popup_priority_state == 3) {
                                                          m.popup_priority_enable();
                                                          m.petv_ns.popup_priority_state = 0;
                                                        }
                                                      }),
            &m, "on_popup_meta_episodes_enter_clicked_co");
      }
      break;
    }
    case T::Endless_Loop:
      m.on_screen_meta_play_helper();
      m.input_enable_all();
      break;
  }
}

// ---------------------------------------------------------------- tooltip

void MainPopupMetaEpisodeTasks::on_popup_meta_episode_tasks_reward_clicked(engine::GameObject* tooltip, int32_t i) {
  Main& m = main();
  if (!tooltip) return;
  // The open tooltip is closed before the new one plays, so one at most is open, also when the
  // same chest is tapped twice.
  popup_meta_episode_tasks_close_cur_tooltip();
  if (engine::Transform* parent = tooltip->transform().parent()) {
    if (engine::GameObject* prefab = parent->game_object().find_child("Reward/Root/Prefab")) {
      if (auto* anim = prefab->get_component<engine::ClipPlayer>(); anim && anim->has("Idle_EpisodeTasks")) {
        anim->stop("Idle_EpisodeTasks");
        anim->play("Idle_EpisodeTasks");
      }
    }
  }
  auto* anim = tooltip->get_component<engine::ClipPlayer>();
  const engine::ClipState* st = anim ? anim->state("Tooltip_OpenClose") : nullptr;
  // The reward list is filled only while the tooltip's clip is not enabled; otherwise its content
  // stays as it is.
  if (!st || !st->enabled()) {
    if (auto* list = tooltip->get_component_in_children<Accessor_Reward_Tooltip>(true)) {
      nlohmann::ordered_json items = nlohmann::ordered_json::array();
      const int32_t episode_id = m.smv_ns.epd ? m.smv_ns.epd->id : 0;
      // Without a pack, or with a pack that has no "fixed" list, items stays an empty array, and
      // setting it replaces what an earlier tap had put there.
      if (const auto pack = m.episode_progress_reward_pack(episode_id, i); pack && pack->contains("fixed")) {
        items = (*pack)["fixed"];
      }
      list->set_rewards(items);
    }
  }
  if (engine::Engine* e = engine::Engine::current_or_null()) {
    e->scheduler().start(popup_meta_episode_tasks_resize_tooltip_co(engine::Ref<engine::GameObject>(tooltip)), &m,
                         "popup_meta_episode_tasks_resize_tooltip_co");
  }
  if (anim) {
    anim->stop();
    if (anim->has("Tooltip_OpenClose")) anim->play("Tooltip_OpenClose");
  }
  m.main_sound_play_sfx(SoundID::Ui_Giftbox_Touch, -1, 0.01f);
  petv_ns.cur_open_tooltip = tooltip;
}

engine::Task MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_resize_tooltip_co(
    engine::Ref<engine::GameObject> tooltip) {
  // Refreshes the background's layout at once and again one frame later, so sizes that settle only
  // in the next frame are taken in too. The tooltip is tested in each pass because it can be
  // destroyed during the wait.
  for (int pass = 0; pass < 2; ++pass) {
    if (!tooltip) co_return;
    if (engine::GameObject* bg = tooltip->find_child("Tip/RewardsBG")) {
      if (auto* r = bg->get_component<engine::RectTransform>()) r->refresh_layout();
    }
    if (pass == 0) co_await engine::next_frame();
  }
}

void MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_close_cur_tooltip() {
  engine::GameObject* tooltip = petv_ns.cur_open_tooltip.get();
  // The field is cleared before anything else, so the several closing paths may all call this: the
  // first one closes the tooltip and the others return at once.
  petv_ns.cur_open_tooltip = nullptr;
  if (!tooltip) return;
  if (auto* anim = tooltip->get_component<engine::ClipPlayer>()) {
    anim->stop();
    // Jumps to the end of the open-and-close clip, so the tooltip is put away without playing the
    // rest.
    if (anim->has("Tooltip_OpenClose")) Util::anim_sample_one(*anim, "Tooltip_OpenClose");
  }
}

// The panel can go away apart from the popup, so it closes the tooltip on its own, both when it
// begins to close and when it has closed.
void MainPopupMetaEpisodeTasks::hud_Panel_EpisodeTasks_Progress_will_close() {
  popup_meta_episode_tasks_close_cur_tooltip();
}
void MainPopupMetaEpisodeTasks::hud_Panel_EpisodeTasks_Progress_closed() {
  popup_meta_episode_tasks_close_cur_tooltip();
}

// ---------------------------------------------------------------- badge and auto-open

int32_t MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_badge_count() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return 0;
  const int32_t coins = m.ds.data->get_currency_amount(GameCurrency::Coin);
  int32_t count = 0;
  // Each task is compared with the whole balance, not with what the others would leave: with 50
  // coins, tasks of 30, 40 and 60 count as 2.
  for (int32_t id : m.episode_get_active_tasks()) {
    const DecoTask* t = find_task(*m.smv_ns.epd, id);
    if (t && t->cost_coins <= coins) ++count;
  }
  // The entry to the next episode counts only when no open task can be paid, so it never adds to
  // other tasks.
  if (count == 0 && m.popup_meta_episode_tasks_should_add_next_event_task()) count = 1;
  return count;
}

void MainPopupMetaEpisodeTasks::hud_Button_EpisodeTasks_refresh() {
  const int32_t count = popup_meta_episode_tasks_badge_count();
  HudItem::show_hide_notification(HudId::Button_EpisodeTasks, count > 0, 0, count, HudItem::NotificationColor::Red);
}

// The two cases exclude each other through max_episode_id, and each has a flag that lets it open
// the popup once for as long as the flag stays set. With read_only the answer is the same but the
// flag is left alone, so a check does not use up the opening.
bool MainPopupMetaEpisodeTasks::priority_episode_tasks_autoopen_should_show_internal(bool read_only) {
  Main& m = main();
  if (!m.ds.data || !m.smv_ns.epd) return false;
  const Data& d = *m.ds.data;
  if (d.max_episode_id == 1 && m.smv_ns.epd->id == 1 && !petv_ns.episode_tasks_auto_open_start_the_event) {
    const auto it = d.epd.find(1);
    // Applies between two tasks of episode 1: task 20 has to be recorded and task 21 not yet.
    if (it != d.epd.end() && has_record(it->second, 20) && !has_record(it->second, 21)) {
      if (!read_only) petv_ns.episode_tasks_auto_open_start_the_event = true;
      return true;
    }
  }
  if (d.max_episode_id == 2 && !petv_ns.episode_tasks_auto_open_next_event &&
      m.popup_meta_episode_tasks_should_add_next_event_task()) {
    if (!read_only) petv_ns.episode_tasks_auto_open_next_event = true;
    return true;
  }
  return false;
}

bool MainPopupMetaEpisodeTasks::priority_episode_tasks_autoopen_should_show_check() {
  return priority_episode_tasks_autoopen_should_show_internal(true);
}
// Unlike the check, a positive answer here sets the flag, and the same question then gets a
// negative one; ask only when the popup is going to be opened.
bool MainPopupMetaEpisodeTasks::priority_episode_tasks_autoopen_should_show() {
  return priority_episode_tasks_autoopen_should_show_internal(false);
}
void MainPopupMetaEpisodeTasks::priority_episode_tasks_autoopen_show() {
  main().popup_open(PopupID::Meta_Episode_Tasks);
}

// ---------------------------------------------------------------- state

Value MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_state_json() const {
  // Reports the cards from the live objects and the chests from the latest preparation. Children
  // without a card accessor are skipped, and the bar reads 0 when the panel or its slider is not
  // there.
  Value out = Value::object();
  Value cards = Value::array();
  if (petv_ns.acc && petv_ns.acc->tasks_parent) {
    engine::Transform& parent = *petv_ns.acc->tasks_parent;
    for (size_t i = 0; i < parent.child_count(); ++i) {
      engine::GameObject& go = parent.child(i)->game_object();
      const auto* card = go.get_component<Accessor_PopupMetaEpisodeTask>();
      if (!card) continue;
      Value c = Value::object();
      c["id"] = card->task_id;
      c["cost"] = card->cost;
      c["completed"] = card->is_completed;
      const engine::Vec3 p = go.transform().position();
      c["at"] = Value::array({p.x, p.y});
      cards.push_back(std::move(c));
    }
  }
  out["cards"] = std::move(cards);
  float bar = 0;
  if (const Accessor_Hud_EpisodeProgress* panel = progress_panel(); panel && panel->slider) {
    bar = panel->slider->value();
  }
  out["bar"] = bar;
  Value chests = Value::array();
  for (bool shown : petv_ns.chests_shown) chests.push_back(shown);
  out["chests"] = std::move(chests);
  out["sequence"] = petv_ns.sequence;
  return out;
}

// ---------------------------------------------------------------- registry

namespace {

// Wraps a member function so that the registry can call it on a Main, which works because Main
// derives from this class. The parameter type accepts only non-const members, so a const method
// such as the badge count would not compile here.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupMetaEpisodeTasks::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The strings are the keys the calls are registered under. Renaming a method does not change its
// key, and code that uses the key depends on its exact spelling.
void MainPopupMetaEpisodeTasks::register_popup_meta_episode_tasks_calls(CallRegistry<Main>& calls) {
  using F = MainPopupMetaEpisodeTasks;
  add_call(calls, "popup_meta_episode_tasks_init_once", &F::popup_meta_episode_tasks_init_once);
  add_call(calls, "popup_meta_episode_tasks_prepare", &F::popup_meta_episode_tasks_prepare);
  add_call(calls, "popup_meta_episode_tasks_opened", &F::popup_meta_episode_tasks_opened);
  add_call(calls, "popup_meta_episode_tasks_closed", &F::popup_meta_episode_tasks_closed);
  add_call(calls, "popup_meta_episode_tasks_front_from_back", &F::popup_meta_episode_tasks_front_from_back);
  add_call(calls, "hud_Button_EpisodeTasks_refresh", &F::hud_Button_EpisodeTasks_refresh);
  add_call(calls, "hud_Panel_EpisodeTasks_Progress_will_close", &F::hud_Panel_EpisodeTasks_Progress_will_close);
  add_call(calls, "hud_Panel_EpisodeTasks_Progress_closed", &F::hud_Panel_EpisodeTasks_Progress_closed);
  add_call(calls, "priority_episode_tasks_autoopen_should_show_check",
           &F::priority_episode_tasks_autoopen_should_show_check);
  add_call(calls, "priority_episode_tasks_autoopen_should_show", &F::priority_episode_tasks_autoopen_should_show);
  add_call(calls, "priority_episode_tasks_autoopen_show", &F::priority_episode_tasks_autoopen_show);
}

}  // namespace Tovu
