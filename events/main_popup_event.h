#pragma once
// MainPopupEvent: the popups of the stage-ladder events (Event1, Event2, Event3,
// Event9) and their priority items. A popup explains its event and shows the
// current stage's reward and the progress towards it, in one of three phases:
// Intro (first meeting), Progress (a tap on the level-enter panel) or Completion.
// Preparing an Intro or Completion popup moves the participation on, so a popup
// that was shown counts as seen whatever the player taps.

#include <cstdint>
#include <optional>

#include "core/call_registry.h"
#include "core/data.h"
#include "core/event_data.h"
#include "core/popup_id.h"
#include "core/value.h"

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Tovu {

class Main;
class Accessor_Reward;

class MainPopupEvent {
 public:
  struct PopupEventOpenOptions {
    enum class State : int32_t { Intro = 0, Progress = 1, Completion = 2 };
    // The participation is found again by kind: the saved list may move.
    int32_t event_type_id = 0;
    State state = State::Intro;

    // {"event_type_id": N, "state": S}: the popup's open data.
    Value to_value() const;
    static std::optional<PopupEventOpenOptions> from_value(const Value& v);
  };

  struct PopupEventVarsNonSerializable {
    // The options of the event popup prepared last.
    PopupEventOpenOptions options;
  };
  PopupEventVarsNonSerializable pev_ns;

  // "Event" + kind as a popup id; none for a kind without a popup.
  static std::optional<PopupID> events_get_popup_id(int32_t event_type_id);

  void popup_event_prepare(const PopupEventOpenOptions& o);
  void popup_event1_prepare(Value data);
  void popup_event2_prepare(Value data);
  void popup_event3_prepare(Value data);
  void popup_event9_prepare(Value data);
  void popup_event1_opened();
  void on_popup_event_close_clicked();
  void on_popup_event_action_clicked();

  // The current stage's reward (box or icon) under box_root / in widget; a
  // finished ladder shows none. anim (may be null) poses "n_items" or "n_box".
  void events_populate_reward_visual(int32_t event_type_id, Data::EventParticipationData& epd,
                                     bool use_for_display_values, engine::GameObject* box_root, Accessor_Reward* widget,
                                     engine::ClipPlayer* anim);

  // Opens the kind's popup for the participation in that phase.
  void popup_event_open(int32_t event_type_id, PopupEventOpenOptions::State state);

  void register_popup_event_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  bool popup_event_prepare_kind(Value data, int32_t kind);
  void popup_event_prepare_reward_ladder(Value data, int32_t kind);
};

}  // namespace Tovu
