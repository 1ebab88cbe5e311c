/*
 * Turns a clip into position and scale records per frame and plays the first object's positions
 * back on a board chip. bake poses the effect through its clip player and reads the root's
 * children after each sample; to_json writes the result out. For a replay, target_of picks the
 * chip's transform, the constructor notes where it stands, and step is then called once per frame
 * until it returns false. The records hold local positions, which step adds to that start.
 */
#include "puzzle/screen/effect_baker.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "puzzle/board/board.h"
#include "puzzle/elements/accessor_chip.h"

namespace Tovu {

int32_t EffectBaker::frame_count(double length_seconds) {
  // A tolerance of 1e-4 of a frame absorbs the float error of lengths like 1.05 s.
  const double frames = std::floor(length_seconds * 60.0 + 1e-4);
  // The negated test also catches NaN, which the cast below could not take. A length of 0.01 s is
  // 0.6 of a frame and gives 0.
  if (!(frames > 0)) return 0;
  return frames > 1e6 ? 1000000 : static_cast<int32_t>(frames);
}

std::optional<AnimInfo> EffectBaker::bake(engine::GameObject& root, std::string* error, const std::string& clip_name) {
  auto* player = root.get_component_in_children<engine::ClipPlayer>(true);
  engine::ClipState* state = player ? player->state(clip_name) : nullptr;
  if (!state) {
    if (error) *error = "\"" + root.name() + "\" has no clip \"" + clip_name + "\"";
    return std::nullopt;
  }
  // The state needs to be enabled and carry weight for sample() to pose the children by it; time 0
  // makes frame 0 the clip's opening pose.
  state->set_enabled(true);
  state->set_layer(0);
  state->set_time(0);
  state->set_weight(1);

  AnimInfo info;
  // The offset -1 puts the replayed chip one cell index before the origin: with origin 10,
  // target_of looks at cell 9.
  info.objects_indexes = {-1};
  info.num_objects = 1;
  info.num_frames = frame_count(state->length());
  for (int32_t f = 0; f < info.num_frames; ++f) {
    FrameInfo frame;
    player->sample();
    for (size_t c = 0; c < root.child_count(); ++c) {
      const engine::Transform& t = root.child(c)->transform();
      frame.property_frame_values.push_back({t.local_position(), t.local_scale()});
    }
    info.frames.push_back(std::move(frame));
    state->set_time(state->time() + FRAME_SECONDS);
  }
  return info;
}

Value EffectBaker::to_json(const AnimInfo& info) {
  // The shortest text of each float, not the float's exact double (0.35, not 0.3499999940395355).
  const auto num = [](float f) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
  };
  const auto vec = [&num](engine::Vec3 v) { return Value::array({num(v.x), num(v.y), num(v.z)}); };
  Value frames = Value::array();
  for (const FrameInfo& f : info.frames) {
    Value objects = Value::array();
    for (const PropertyFrameValue& p : f.property_frame_values) {
      Value object = Value::object();
      object["pos"] = vec(p.pos);
      object["scale"] = vec(p.scale);
      objects.push_back(std::move(object));
    }
    frames.push_back(std::move(objects));
  }
  Value out = Value::object();
  out["num_frames"] = info.num_frames;
  out["frames"] = std::move(frames);
  return out;
}

engine::Transform* EffectReplay::target_of(Board& board, int32_t origin_index, const AnimInfo& info) {
  const int32_t index = origin_index + (info.objects_indexes.empty() ? 0 : info.objects_indexes.front());
  if (index < 0 || index >= Board::NUM_CELLS) return nullptr;
  Accessor_Chip* view = board.get_cell_at_index(index).cd.acc;
  return view ? &view->game_object().transform() : nullptr;
}

EffectReplay::EffectReplay(engine::Transform* target, AnimInfo info) : target_(target), info_(std::move(info)) {
  if (target) start_ = target->local_position();
}

bool EffectReplay::step() {
  // The smaller of the two counts keeps the index below valid when num_frames and the frames list
  // disagree.
  const int32_t frames = std::min<int32_t>(info_.num_frames, static_cast<int32_t>(info_.frames.size()));
  if (counter_ < frames) {
    const auto& values = info_.frames[static_cast<size_t>(counter_)].property_frame_values;
    // A null target or an empty frame moves nothing but still uses up its turn, so the replay
    // lasts equally long.
    if (engine::Transform* t = target_.get(); t && !values.empty()) t->set_local_position(start_ + values.front().pos);
    ++counter_;
    return true;
  }
  if (!ending_) {
    ending_ = true;
    return true;
  }
  return false;
}

}  // namespace Tovu
