#pragma once
// The level event panels: one small panel per running event in the Panel_Events
// heads-up item, on the level-enter and level-failed popups and during the
// level-complete sequence, which fills their bars, empties them at a reached stage
// and moves them to the next one. Panels are "Events/N/N" copies named N.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/data_records.h"
#include "engine/core/task.h"

namespace engine {
class ClipPlayer;
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

class Main;

// The child of Panel_Events' content named by the kind's number; null when none.
engine::GameObject* events_panel_of_kind(int32_t event_type_id);
// The panel's fly-to reference: its tr_box_posscale_ref, else the panel.
engine::Transform* events_panel_box_posscale_ref(engine::GameObject& panel);

// Destroys the panels there are, then makes one for every participation that is
// not completed (kinds without a panel resource get none).
void events_panel_enter(Main& main, bool enable_info_popup, bool use_for_display_values, bool for_level_popups);
void events_panel_prepare(Main& main, engine::GameObject& panel, data_record::EventParticipationData& epd,
                          bool enable_info_popup, bool use_for_display_values);
void events_event_panel_click_handler(Main& main, engine::GameObject& panel, int32_t event_type_id);
// Plays the progress clip while progress waits to be shown: (played, clip length).
std::pair<bool, float> events_event_panel_maybe_progress(Main& main, engine::GameObject& panel,
                                                         data_record::EventParticipationData& epd);
// The A/B-aware clip lookup: b + the player's Feature_Event suffix, then b.
std::pair<bool, float> events_maybe_sample_anim_zero(Main& main, const data_record::EventParticipationData& epd,
                                                     engine::ClipPlayer* anim, const std::string& base);
std::pair<bool, float> events_maybe_play_anim(Main& main, const data_record::EventParticipationData& epd,
                                              engine::ClipPlayer* anim, const std::string& base);
// The panel's own clip player.
std::pair<bool, float> events_maybe_play_anim(Main& main, engine::GameObject& panel,
                                              data_record::EventParticipationData& epd, const std::string& clip);
// "_A" for variant 1, "_B" for another variant, none in the control group.
std::string events_ab_suffix(bool control, int32_t variant_id);

// After a reached stage: the old box goes, the bar empties over a second to the
// next stage's range, then the progress clip plays again when progress waits.
void events_event_panel_update_box(Main& main, engine::GameObject& panel, data_record::EventParticipationData& epd);
engine::Task events_event_panel_update_box_co(Main& main, engine::GameObject& panel, int32_t event_type_id,
                                              std::function<void()> cb);
// The bar fill of the level-complete sequence, duration_in_frames at 60 a second.
engine::Task events_event_panel_progress_bar_update_co(Main& main, engine::GameObject& panel,
                                                       data_record::EventParticipationData& epd,
                                                       int32_t duration_in_frames);

}  // namespace Tovu
