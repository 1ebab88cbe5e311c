// The tasks popup's opening sequence: cards sliding in, a completed card's completion
// with the bar fill, then one waiting stage reward and one progress box.

#include <algorithm>

#include "core/animation_helper.h"
#include "core/util_anim.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "meta/accessor_episode_tasks.h"
#include "meta/main_popup_episode_tasks.h"
#include "shell/hud_item.h"
#include "shell/main_shell.h"

namespace Tovu {

using engine::Log;

namespace {

// Looks only at direct children and returns the first with an AnimationHelper, or null when the
// stage divider holds no chest.
engine::GameObject* chest_of(engine::GameObject& divider) {
  for (size_t i = 0; i < divider.transform().child_count(); ++i) {
    engine::GameObject& c = divider.transform().child(i)->game_object();
    if (c.get_component<AnimationHelper>()) return &c;
  }
  return nullptr;
}

// Slide distance and content width are measured from this. The fallback of 540 is used when the
// popups canvas or its rect transform is missing, so the callers never have to handle a null.
float canvas_width(Main& m) {
  if (engine::GameObject* canvas = m.main_vars_s.go_popups_canvas.get()) {
    if (auto* r = canvas->get_component<engine::RectTransform>()) return r->rect().w;
  }
  return 540;
}

// Slides a card from wherever it stands at the moment of the call, so a caller that wants an entry
// from off screen must set that position first. Only x is driven: y is read again at each step.
// The Ref in the lambda lets the tween outlive a destroyed card, and the shared TWEEN_ID lets the
// sequence wait for all slides together.
void tween_card_x(engine::GameObject& card, float x, const Accessor_PopupMetaEpisodeTasks& acc, double delay) {
  auto* r = card.get_component<engine::RectTransform>();
  if (!r) return;
  engine::Ref<engine::RectTransform> ref(r);
  const float from = r->anchored_position().x;
  engine::tweens::value(from, x, acc.tween_duration,
                        [ref](float v) {
                          if (ref) ref->set_anchored_position({v, ref->anchored_position().y});
                        })
      ->set_ease(acc.tween_easing)
      .set_delay(delay)
      .set_id(MainPopupMetaEpisodeTasks::TWEEN_ID);
}

// Both the id and the configuration name must agree. A progress box carries the same id as the
// first stage's chest, so a test by id alone would present it here as a stage reward. A record
// without a name compares as an empty string.
bool is_stage_box(const Data::RewardData& r) {
  return (r.reward_id == static_cast<int32_t>(RewardId::Episode_Progress_Box) &&
          r.config_json_reward_name.value_or("") == MainEpisodes::episode_progress_stage_config_name(0)) ||
         (r.reward_id == static_cast<int32_t>(RewardId::Episode_Progress_Box_2) &&
          r.config_json_reward_name.value_or("") == MainEpisodes::episode_progress_stage_config_name(1));
}

}  // namespace

// The flag makes this idempotent: a second opening that starts while the first still holds input
// adds no second disable, so one sequence_give_input is enough to release it.
void MainPopupMetaEpisodeTasks::sequence_take_input() {
  if (petv_ns.sequence_holds_input) return;
  main().input_disable_all();
  petv_ns.sequence_holds_input = true;
}

// Does nothing unless the sequence holds input, so it cannot release a disable taken by other
// code.
void MainPopupMetaEpisodeTasks::sequence_give_input() {
  if (!petv_ns.sequence_holds_input) return;
  petv_ns.sequence_holds_input = false;
  main().input_enable_all();
}

engine::Task MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_opened() { return opening_sequence(); }

engine::Task MainPopupMetaEpisodeTasks::popup_meta_episode_tasks_front_from_back() { return opening_sequence(); }

// Runs the whole opening as one coroutine: intro, card slide, completion with bar fill, stage
// reward, progress box. Input stays off across all the waits, and both exits, the early one
// without cards and the normal end, give it back.
engine::Task MainPopupMetaEpisodeTasks::opening_sequence() {
  Main& m = main();
  // 1: a run stopped from behind another popup still holds input; this one takes it over.
  petv_ns.progress_sequence_in_progress = 0;
  petv_ns.fill_completed = true;
  petv_ns.sequence = "intro";
  if (HudItem* back = HudItem::get(HudId::Back)) {
    if (auto* button = back->game_object().get_component_in_children<engine::Button>(true)) {
      // The back button is shared, so each opening replaces its listeners. Without the removal,
      // handlers of earlier openings would also fire on a click.
      button->on_click.remove_all_listeners();
      button->on_click.add_listener([this] {
        main().mhub_send(MHubMessage{MHubMessageType::Button_Clicked, std::nullopt, std::nullopt, {}});
        popup_meta_episode_tasks_close(MainPopup::POPUP_BUTTON_ID_CLOSE);
      });
    }
  }
  Accessor_Hud_EpisodeProgress* panel = progress_panel();
  if (panel && panel->anim_fx && panel->anim_fx->has("Hud_Progress_Reset")) {
    panel->anim_fx->play("Hud_Progress_Reset");
  }
  sequence_take_input();
  // Held as a Ref because the sequence suspends many times and the popup's objects can go away
  // meanwhile.
  engine::Ref<Accessor_PopupMetaEpisodeTasks> acc_ref = petv_ns.acc;
  if (!acc_ref || !acc_ref->tasks_parent) {
    petv_ns.sequence = "done";
    sequence_give_input();
    co_return;
  }
  // 2
  const int32_t last = m.screen_episode_last_completed_task_id_for_episode_tasks();
  const float W = canvas_width(m);
  float w = 0;
  if (acc_ref->go_task_prefab) {
    if (auto* r = acc_ref->go_task_prefab->get_component<engine::RectTransform>()) w = r->size_delta().x;
  }
  // Kept as Refs in child order. Later steps index this list after waits, so a card destroyed in
  // between reads as null and is skipped.
  std::vector<engine::Ref<engine::GameObject>> cards;
  for (size_t i = 0; i < acc_ref->tasks_parent->child_count(); ++i) {
    cards.emplace_back(&acc_ref->tasks_parent->child(i)->game_object());
  }
  int32_t n = static_cast<int32_t>(cards.size());
  const float margin = acc_ref->intended_edge_margin;
  const float spacing = acc_ref->item_spacing;
  auto x = [&](int32_t i, int32_t count) { return popup_meta_episode_tasks_card_x(margin, spacing, W, w, i, count); };
  // 4
  const int32_t n2 = last > 0 ? n - 1 : n;
  // The completed card is about to leave, so the scroll content is sized for the cards that stay.
  // With 4 cards and a completion, n2 is 3: two spacings, three widths, the first card's x and the
  // right margin. The canvas width is the lower limit.
  if (auto* pr = acc_ref->tasks_parent->game_object().get_component<engine::RectTransform>()) {
    const float content = spacing * static_cast<float>(n2 - 1) + w * static_cast<float>(n2) + x(0, n2) + margin;
    pr->set_size_delta({std::max(W, content), pr->size_delta().y});
  }
  // 5
  petv_ns.sequence = "cards";
  m.main_sound_play_sfx(SoundID::Task_Pop_Up_Open, -1, 0.01f);
  for (int32_t i = 0; i < n; ++i) {
    engine::GameObject* card = cards[static_cast<size_t>(i)].get();
    if (!card) continue;
    if (auto* r = card->get_component<engine::RectTransform>()) {
      // Each card starts one canvas width to the right of its target and slides back. Card i waits
      // i times the delay, so they arrive one after another. The completed card still counts in n
      // here, since it enters with the others.
      r->set_anchored_position({x(i, n) + W, r->anchored_position().y});
    }
    tween_card_x(*card, x(i, n), *acc_ref, i * acc_ref->delay_between_task_tweens);
  }
  // 6
  co_await engine::wait_seconds(acc_ref->tween_duration * 0.85);

  // 7
  if (last > 0) {
    // Entered only with a positive last completed id. If no card is marked completed, the whole
    // block is skipped and the rewards follow directly.
    petv_ns.sequence = "complete";
    engine::Ref<engine::GameObject> done_card;
    size_t r = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
      auto* c = cards[i] ? cards[i]->get_component<Accessor_PopupMetaEpisodeTask>() : nullptr;
      if (c && c->is_completed) {
        done_card = cards[i];
        // The index is kept so that the closing of the gap below can leave this card out.
        r = i;
        break;
      }
    }
    if (done_card) {
      auto* card = done_card->get_component<Accessor_PopupMetaEpisodeTask>();
      engine::Ref<engine::ClipPlayer> anim = card->anim;
      // The marker takes off from the card's button, or from the card itself when it has none. The
      // position is read now, while the card surely exists.
      engine::Vec3 start_pos = done_card->transform().position();
      if (card->btn) start_pos = card->btn->transform().position();
      m.main_sound_play_sfx(SoundID::Meta_Task_Complete, -1, 0.01f);
      const bool playing = anim && anim->has("TaskItem_Complete") && anim->play("TaskItem_Complete");
      bool started = false;
      if (playing) {
        while (anim && anim->is_playing("TaskItem_Complete")) {
          const engine::ClipState* st = anim->state("TaskItem_Complete");
          if (!started && st && st->time() >= COMPLETE_MARKER_AT) {
            // The bar sequence is started on the scheduler instead of being awaited, so the marker
            // flies while the completion clip still plays. The flag keeps later frames from
            // starting it again.
            started = true;
            engine::Engine::current().scheduler().start(popup_episode_tasks_progress_sequence(start_pos), &m,
                                                        "popup_episode_tasks_progress_sequence");
          }
          co_await engine::next_frame();
        }
      }
      // Covers a missing clip and a clip that ended before a frame at or past the marker time was
      // seen. Either way the bar sequence is started once per completed card.
      if (!started) {
        engine::Engine::current().scheduler().start(popup_episode_tasks_progress_sequence(start_pos), &m,
                                                    "popup_episode_tasks_progress_sequence");
      }
      // 7.3
      n -= 1;
      // j counts only the cards that remain, so they close up without a hole. With 3 cards and r =
      // 1, cards 0 and 2 slide to places 0 and 1 of a row of 2.
      int32_t j = 0;
      for (size_t i = 0; i < cards.size(); ++i) {
        if (i == r || !cards[i]) continue;
        tween_card_x(*cards[i], x(j, n), *acc_ref, j * acc_ref->delay_between_task_tweens);
        ++j;
      }
      // 7.4
      while (engine::tweens::is_tweening(TWEEN_ID) || petv_ns.progress_sequence_in_progress != 0) {
        // TWEEN_ID covers the card slides and the bar fill, and the counter covers the marker's
        // flight and the delays before the fill. Both must end before the card is destroyed and a
        // reward takes over the screen.
        co_await engine::next_frame();
      }
      if (done_card) engine::GameObject::destroy_now(done_card.get());
    }
  }

  // 7.5: one stage reward, presented from its stage's chest.
  if (m.ds.data) {
    auto& list = m.ds.data->rewards;
    const auto it = std::find_if(list.begin(), list.end(), is_stage_box);
    if (it != list.end()) {
      petv_ns.sequence = "reward";
      // Stage and id are read before bring_forward reorders the list, as the iterator may no
      // longer point at this record afterwards.
      const int32_t stage = it->reward_id == static_cast<int32_t>(RewardId::Episode_Progress_Box) ? 0 : 1;
      const RewardId reward_id = static_cast<RewardId>(it->reward_id);
      popup_meta_episode_tasks_bring_forward(static_cast<size_t>(it - list.begin()));
      panel = progress_panel();
      if (panel && static_cast<size_t>(stage) < panel->stages.size() && panel->stages[static_cast<size_t>(stage)]) {
        engine::GameObject& divider = *panel->stages[static_cast<size_t>(stage)];
        if (engine::GameObject* chest = chest_of(divider)) {
          // The chest's scale and position are handed to the presentation before the chest in the
          // bar is hidden, so the reward can appear from the same spot.
          m.grv_ns.ref_scale = chest->transform().lossy_scale();
          m.grv_ns.ref_position = chest->transform().position();
          chest->set_active(false);
        }
        if (auto* anim = divider.get_component<engine::ClipPlayer>();
            anim && anim->has("HudReset_ProgressReward_None")) {
          Util::anim_sample_zero(*anim, "HudReset_ProgressReward_None");
        }
      }
      HudItem::show_hide(HudId::Panel_EpisodeTasks_Progress, false, true);
      HudItem::show_hide(HudId::Back, false, true);
      HudItem::show_hide(HudId::Button_Episodes, false, true);
      HudItem::show_hide(HudId::Panel_Coins, false, true, true);
      // Stays true while the presentation runs and is cleared by its callback. The callback looks
      // the progress up again instead of keeping the pointer p across the waits.
      if (Data::EpisodeData* p = current_progress()) p->last_task_completion_progress_not_shown = true;
      m.generic_rewards_execute(reward_id, false, true, {}, std::nullopt, [this] {
        if (Data::EpisodeData* p = current_progress()) p->last_task_completion_progress_not_shown = false;
      });
      while (m.grv_ns.in_progress) co_await engine::next_frame();
    }
  }

  // 8: at most one progress box per opening.
  if (Data::EpisodeData* p = current_progress(); p && m.smv_ns.epd) {
    // 0 stands for no earner. The first active task that carries an unlock reward and has not been
    // paid wins: of ids 4, 7 and 9, where 4 carries none and 7 is taken, 9 is chosen. Further
    // earners wait for later openings.
    int32_t earner = 0;
    for (int32_t id : petv_ns.active_task_ids) {
      const auto& tasks = m.smv_ns.epd->tasks;
      const auto t = std::find_if(tasks.begin(), tasks.end(), [id](const auto& task) { return task.id == id; });
      if (t == tasks.end() || !t->task_unlock_progress_reward) continue;
      if (std::find(p->rewards_for_task_taken.begin(), p->rewards_for_task_taken.end(), id) !=
          p->rewards_for_task_taken.end()) {
        continue;
      }
      earner = id;
      break;
    }
    if (earner != 0) {
      petv_ns.sequence = "box";
      // 8.1: the record and the taken mark reach the file in the one write of the grant.
      {
        Datastore::WriteHold hold(m.ds);
        // Stays empty when the pack is not configured or cannot be built. The task is marked and
        // the record added all the same.
        MainSpend::Items items;
        try {
          if (const auto pack = m.co(std::string(PROGRESS_BOX_CONFIG) + ".pack")) {
            items = m.reward_execute_pack(*pack, RewardId::Episode_Progress_Box, GameCurrency::Coin, 1, 0,
                                          GameCurrency::Coin, true);
          }
        } catch (const std::exception& e) {
          Log::error(std::string(TAG) + " error: no progress box pack: " + e.what());
        }
        p->rewards_for_task_taken.push_back(earner);
        // Not held back from the pass at start: a box whose presentation a restart cut
        // short is applied then, as the task can never earn it again.
        m.reward_add_pending(RewardId::Episode_Progress_Box, PROGRESS_BOX_CONFIG, std::move(items), false);
      }
      m.ds.save(false);
      // 8.2
      panel = progress_panel();
      // The box has no stage of its own, so it borrows the first divider whose chest root still
      // has a child.
      engine::GameObject* divider = nullptr;
      Accessor_Hud_EpisodeProgress_Divider* holder = nullptr;
      if (panel) {
        for (auto& s : panel->stages) {
          auto* d = s ? s->get_component<Accessor_Hud_EpisodeProgress_Divider>() : nullptr;
          if (d && d->tr_chest_root && d->tr_chest_root->child_count() > 0) {
            divider = s.get();
            holder = d;
            break;
          }
        }
      }
      if (divider && holder) {
        auto& list = m.ds.data->rewards;
        // Searched from the end, so the last progress box in the list is picked. With a stage
        // chest at 0 and the box at 1, both under the same id, the box is moved ahead and the
        // presentation takes it instead of the chest.
        for (size_t i = list.size(); i-- > 0;) {
          if (list[i].reward_id == static_cast<int32_t>(RewardId::Episode_Progress_Box) &&
              list[i].config_json_reward_name.value_or("") == PROGRESS_BOX_CONFIG) {
            popup_meta_episode_tasks_bring_forward(i);
            break;
          }
        }
        m.grv_ns.ref_position = holder->tr_chest_root->position();
        m.grv_ns.ref_scale = holder->tr_chest_root->lossy_scale();
        if (auto* anim = divider->get_component<engine::ClipPlayer>();
            anim && anim->has("HudReset_ProgressReward_None")) {
          anim->play("HudReset_ProgressReward_None");
        }
        // The cards are hidden for the presentation and shown again after it. The Ref is tested
        // there because the popup may be gone by then.
        acc_ref->tasks_parent->game_object().set_active(false);
        HudItem::show_hide(HudId::Panel_Coins, false, true);
        HudItem::show_hide(HudId::Back, false, true);
        engine::Task present = m.generic_rewards_execute2("Episode_Progress", true, {}, std::nullopt);
        co_await present;
        // 8.3
        HudItem::show_hide(HudId::Panel_Coins, true, true);
        HudItem::show_hide(HudId::Back, true, true);
        if (acc_ref && acc_ref->tasks_parent) acc_ref->tasks_parent->game_object().set_active(true);
      } else {
        Log::warning(std::string(TAG) + " no divider holds a chest: the progress box stays pending");
      }
    }
  }
  // 9
  petv_ns.sequence = "done";
  sequence_give_input();
}

// Flies the marker from start_pos into the bar and fills the bar from its shown value to the new
// one. The opening sequence waits on progress_sequence_in_progress, so every way out has to bring
// that counter back to 0.
engine::Task MainPopupMetaEpisodeTasks::popup_episode_tasks_progress_sequence(engine::Vec3 start_pos) {
  Main& m = main();
  // 1
  petv_ns.progress_sequence_in_progress = 2;
  // Taken once at the start. When a stage reward waits, the end of the fill leaves
  // last_task_completion_progress_not_shown alone, and the reward's callback clears it instead.
  const bool stage_reward_pending =
      m.ds.data && std::any_of(m.ds.data->rewards.begin(), m.ds.data->rewards.end(), is_stage_box);
  engine::Ref<Accessor_Hud_EpisodeProgress> panel(progress_panel());
  if (panel && panel->go_fx) panel->go_fx->set_active(false);
  petv_ns.fill_completed = true;
  const float before = petv_ns.progress_info_before.progress_bar_value;
  const float after = petv_ns.progress_info_after.progress_bar_value;
  // Runs once the bar has its final value and gives back one of the two counts. The other belongs
  // to the flight: 2 becomes 1 when either ends and 0 when both have.
  auto fill_ended = [this, stage_reward_pending, panel] {
    petv_ns.fill_completed = true;
    if (!stage_reward_pending) {
      if (Data::EpisodeData* p = current_progress()) p->last_task_completion_progress_not_shown = false;
    }
    if (panel && panel->go_fx) panel->go_fx->set_active(false);
    --petv_ns.progress_sequence_in_progress;
  };
  // 2
  if (before == after) {
    // Nothing to animate: the closing work is done at once, and the count of the flight that never
    // starts is cleared by hand.
    fill_ended();
    petv_ns.progress_sequence_in_progress = 0;
    co_return;
  }
  // 3
  while (HudItem::is_refresh_in_progress()) co_await engine::next_frame();
  petv_ns.sequence = "fill";
  // The fill is delayed by the longest flight time of the marker's animation, so it begins as the
  // marker lands. Without a matching entry the delay is 0.
  double d = 0;
  if (const Accessor_AnimationConfig* ac = m.main_vars_s.ac.get()) {
    for (const auto& rad : ac->resource_anims) {
      if (rad.name == FLIGHT_TASK_PROGRESS) d = rad.duration_max;
    }
  }
  engine::tweens::delayed_call(
      d,
      [this, panel, after, fill_ended] {
        Main& mm = main();
        mm.main_sound_play_sfx(SoundID::Meta_Episode_Tasks_Progress, -1, 0.01f);
        double t0 = 0;
        double length = 0;
        if (panel && panel->anim_fx && panel->anim_fx->has("Hud_Progress_Fill")) {
          panel->anim_fx->play("Hud_Progress_Fill");
          const engine::ClipState* st = panel->anim_fx->state("Hud_Progress_Fill");
          length = st->clip().length();
          // The slider starts at the first time found in the clip and uses up the rest of it: with
          // a length of 1.2 and t0 of 0.3 it moves for 0.9 seconds and ends together with the
          // clip. Without the clip both are 0 and the bar takes its value at once.
          const auto times = MainShell::find_first_n_dummy_times(st->clip(), 1);
          t0 = times[0];
        }
        if (panel && panel->go_fx) panel->go_fx->set_active(true);
        engine::tweens::delayed_call(
            t0,
            [this, panel, after, fill_ended, length, t0] {
              // Cleared only when the slider really starts to move, as the loop at the end of the
              // sequence waits on it. A flight that ends earlier leaves with the flag still true,
              // and the opening sequence is then held by the remaining count.
              petv_ns.fill_completed = false;
              const float from = panel && panel->slider ? panel->slider->value() : 0;
              // Starts at the slider's present value, so the bar does not jump. The tween runs
              // even without a panel, because its completion is what calls fill_ended.
              engine::tweens::value(from, after, std::max(0.0, length - t0),
                                    [panel](float v) {
                                      if (panel && panel->slider) panel->slider->set_value(v, false);
                                    })
                  ->set_ease("Linear")
                  .set_id(TWEEN_ID)
                  .on_complete(fill_ended);
            },
            true);
      },
      true);
  m.main_sound_play_sfx(SoundID::Ui_Fly_Item, -1, 0.01f);
  engine::Vec3 to = start_pos;
  if (panel && panel->tr_marker) to = panel->tr_marker->position();
  // A failed flight is only logged. Were the exception to leave the coroutine, the count below
  // would not be given back and the opening sequence would wait on it with input off.
  try {
    engine::Task flight = Util::resource_anim(start_pos, to, 1, FLIGHT_TASK_PROGRESS, -1, -1, false);
    co_await flight;
  } catch (const Util::AnimError& e) {
    Log::error(std::string(TAG) + " error: " + e.what());
  }
  // 4
  co_await engine::next_frame();
  while (!petv_ns.fill_completed) co_await engine::next_frame();
  --petv_ns.progress_sequence_in_progress;
  // The new value is now the shown one, so another run with the same progress takes the early
  // exit.
  petv_ns.progress_info_before.progress_bar_value = after;
}

}  // namespace Tovu
