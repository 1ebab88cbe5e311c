/*
 * Records event panel calls as text lines and does just enough real work for a caller to go on.
 * The functions share their signatures with those in events/main_event_panels.cpp, so a program
 * can link only one of the two. Each recorded line holds the call, the event type id and any
 * further argument, such as "progress_bar 9 30".
 */
#include "events/event_panel_stand_ins.h"

#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

// One list for the whole process, handed out by reference so that a caller can read it and clear
// it between runs.
std::vector<std::string>& event_panel_stand_in_calls() {
  static std::vector<std::string> calls;
  return calls;
}

engine::GameObject* events_panel_of_kind(int32_t event_type_id) {
  HudItem* item = HudItem::get(HudId::Panel_Events);
  if (!item) return nullptr;
  engine::Transform* root = item->rt_root ? &item->rt_root->transform() : &item->transform();
  engine::Transform* panel = root->find(std::to_string(event_type_id));
  return panel ? &panel->game_object() : nullptr;
}

engine::Transform* events_panel_box_posscale_ref(engine::GameObject& panel) {
  engine::Transform* ref = panel.transform().find("BoxPosScaleRef");
  return ref ? ref : &panel.transform();
}

void events_event_panel_update_box(Main&, engine::GameObject&, Data::EventParticipationData& epd) {
  event_panel_stand_in_calls().push_back("update_box " + std::to_string(epd.event_type_id));
}

// Finishes without awaiting a frame, whatever duration is asked for.
engine::Task events_event_panel_progress_bar_update_co(Main&, engine::GameObject&, Data::EventParticipationData& epd,
                                                       int32_t duration_in_frames) {
  event_panel_stand_in_calls().push_back("progress_bar " + std::to_string(epd.event_type_id) + " " +
                                         std::to_string(duration_in_frames));
  co_return;
}

std::pair<bool, float> events_maybe_play_anim(Main&, engine::GameObject& panel, Data::EventParticipationData& epd,
                                              const std::string& clip) {
  // Recorded before the clip is looked up, so a request for a clip the panel lacks still shows in
  // the list.
  event_panel_stand_in_calls().push_back("play_anim " + std::to_string(epd.event_type_id) + " " + clip);
  engine::ClipPlayer* anim = panel.get_component<engine::ClipPlayer>();
  if (!anim || !anim->has(clip)) return {false, 0.0f};
  anim->play(clip);
  return {true, anim->state(clip)->clip().length()};
}

}  // namespace Tovu
