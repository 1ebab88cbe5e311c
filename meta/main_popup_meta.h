#pragma once
// MainPopupMeta: the episode list Meta_Episodes (20) with its entry into another
// episode, the episode intro Episode_Intro (55) and its priority item
// "episode_intro", and the three small popups Meta_Not_Enough_Coins (15),
// Meta_Not_Enough_Money (49) and Meta_Quit (11). Quitting writes the save at once and
// then asks the run loop to end as closing the window does. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "core/episode_definition.h"
#include "core/value.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace Tovu {

class Main;
class Accessor_PopupBase;
template <class Target>
class CallRegistry;

class MainPopupMeta {
 public:
  static constexpr const char* TAG = "[episodes]";
  static constexpr const char* ENDLESS_LOOP_NAME = "Masters League";

  struct PopupMetaEpisodesVarsNonSerializable {
    engine::Ref<engine::GameObject> root;
    int32_t selected_episode_id = 0;
    int32_t prev_episode_id = 0;
    int32_t active_episode_id_on_open = 0;
    // The detail look last sampled (what --state shows).
    std::string look;
  };
  PopupMetaEpisodesVarsNonSerializable pmev_ns;

  struct PopupMetaSmallVarsNonSerializable {
    // Set by the quit button: the run loop ends at its next check.
    bool quit_requested = false;
    // Entries into an episode started and ended.
    int32_t entries_started = 0;
    int32_t entries_ended = 0;
  };
  PopupMetaSmallVarsNonSerializable pmsv_ns;

  // ---- episode list ----
  void popup_meta_episodes_init_once();
  void popup_meta_episodes_prepare(Value data);
  engine::Task popup_meta_episodes_opened(Value data);
  void popup_meta_episodes_closed();
  void on_popup_meta_episodes_close_clicked();
  void on_popup_meta_episode_go_clicked();
  void on_popup_meta_episodes_enter_clicked(int32_t episode_id);
  engine::Task on_popup_meta_episodes_enter_clicked_co(int32_t episode_id, std::function<void()> cb);
  void popup_meta_episodes_prepare_thumbnail_button(engine::GameObject& go, const EpisodeDefinition* ed);
  engine::Task popup_meta_episodes_prepare_content_co(int32_t episode_id);
  void popup_meta_episodes_complete_episode();
  engine::Task popup_meta_episodes_complete_episode_co();
  // The detail look of episode e (-1: the endless loop).
  std::string popup_meta_episodes_look(int32_t e) const;
  // Selects thumbnail index with its action; false when there is none.
  bool popup_meta_episodes_select(int32_t index);
  Value popup_meta_episodes_state_json() const;

  // ---- episode intro ----
  void popup_episode_intro_prepare();
  std::string screen_episode_load_episode_intro_image_name(int32_t index);
  bool priority_episode_intro_should_show();
  void priority_episode_intro_show();
  int32_t priority_episode_intro_is_complete();
  void on_popup_episode_intro_close_clicked();

  // ---- small popups ----
  void on_popup_meta_not_enough_coins_close_clicked();
  void on_popup_meta_not_enough_coins_play_clicked();
  void on_popup_meta_not_enough_money_close_clicked();
  void on_popup_meta_not_enough_money_play_clicked();
  void on_popup_meta_quit_close_clicked();
  void on_popup_meta_quit_continue_clicked();
  void on_popup_meta_quit_quit_clicked();

  void register_popup_meta_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  const Main& main() const;
  engine::GameObject* list_canvas() const;
};

}  // namespace Tovu
