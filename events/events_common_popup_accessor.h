#pragma once
// The event-warning block that the out-of-moves and quit popups carry: what a
// decline would lose in running events, shown one step per decline. The objects
// are bound by name from the host popup's "EventWarnings" child; the last two
// fields are the walk's own state.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
class ClipPlayer;
}

namespace Tovu {

struct Events_EventCommonPopupAccessor {
  enum class LossesShownIndex : int32_t { Start = 0, Step1 = 1, Step2 = 2, Step3 = 3, Max = 4 };

  engine::Ref<engine::ClipPlayer> anim;
  engine::Ref<engine::GameObject> all_collected;
  engine::Ref<engine::GameObject> some_collected;
  engine::Ref<engine::Slider> sl_all_collected;
  engine::Ref<engine::Text> txt_all_collected;
  engine::Ref<engine::GameObject> tr_giftbox;
  engine::Ref<engine::GameObject> tr_icon_all_collected;
  engine::Ref<engine::GameObject> tr_icon_some_collected;
  engine::Ref<engine::GameObject> step2_root;
  engine::Ref<engine::GameObject> step3_root;
  // The template name of a target container (a target holder with a "Root" child).
  std::string target_container_template;
  std::string reset_anim_identifier_name;
  LossesShownIndex losses_shown_index = LossesShownIndex::Start;
  bool is_shown_sequence_over = false;
};

}  // namespace Tovu
