#pragma once
// The event panels as the reward presentation's event walk needs them. Finding a
// kind's panel under the Panel_Events heads-up item is real; the panel's own
// animations (its box update, its progress bar and its stage clips) come with the
// live-event panels and are recorded stand-ins until then: each call is kept in
// event_panel_stand_in_calls() ("update_box 2", "progress_bar 2 30",
// "play_anim 2 n_to_n+1_box"), and a stage clip the panel holds is played.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/data_records.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

class Main;

// The child of Panel_Events' content named by the kind's number; null when none.
engine::GameObject* events_panel_of_kind(int32_t event_type_id);
// The panel's fly-to reference: its "BoxPosScaleRef" child, else the panel.
engine::Transform* events_panel_box_posscale_ref(engine::GameObject& panel);

void events_event_panel_update_box(Main& main, engine::GameObject& panel, data_record::EventParticipationData& epd);
engine::Task events_event_panel_progress_bar_update_co(Main& main, engine::GameObject& panel,
                                                       data_record::EventParticipationData& epd,
                                                       int32_t duration_in_frames);
// (played, clip length).
std::pair<bool, float> events_maybe_play_anim(Main& main, engine::GameObject& panel,
                                              data_record::EventParticipationData& epd, const std::string& clip);

std::vector<std::string>& event_panel_stand_in_calls();

}  // namespace Tovu
