#pragma once
// The debug effect baker: samples a board effect made as a clip, frame by frame at
// 60 fps, into plain position and scale records, and replays the first object's
// positions on one chip of the board, one baked frame per displayed frame. A
// developer aid: nothing in the game starts it; `quenbarrow level bake-effect` and
// the editor's "Effect baker" panel do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Tovu {

class Board;

struct PropertyFrameValue {
  engine::Vec3 pos;
  engine::Vec3 scale;
};

struct FrameInfo {
  // One per animated object (child of the effect's root), in child order.
  std::vector<PropertyFrameValue> property_frame_values;
};

struct AnimInfo {
  // Per animated object: its chip's cell index offset from the replay's origin cell.
  std::vector<int32_t> objects_indexes;
  int32_t num_objects = 0;
  std::vector<FrameInfo> frames;
  int32_t num_frames = 0;
};

class EffectBaker {
 public:
  static constexpr const char* TEMPLATE_NAME = "TestEffect";
  static constexpr const char* CLIP_NAME = "TestEffect1";
  static constexpr double FRAME_SECONDS = 0.016666668;

  // Frames of a clip of that length at 60 fps, truncated; a length of a whole number
  // of frames keeps its last frame despite float rounding (1.05 s gives 63).
  static int32_t frame_count(double length_seconds);

  // Bakes the clip state `clip_name` of the clip player on `root` or below it; the
  // animated objects are root's children. None, with the reason in error, when there
  // is no such player or state. A clip shorter than a frame bakes no frames.
  static std::optional<AnimInfo> bake(engine::GameObject& root, std::string* error,
                                      const std::string& clip_name = CLIP_NAME);

  // {"num_frames", "frames": [[{"pos": [x, y, z], "scale": [x, y, z]}, ...], ...]}
  static Value to_json(const AnimInfo& info);
};

// The replay as a frame task: step() once per displayed frame until it answers false.
class EffectReplay {
 public:
  // The chip view the replay moves: the one of the cell at origin_index plus the
  // first object's offset (the anchor's, for a cell of a multi-cell chip). Null when
  // that cell is off the board or holds no view.
  static engine::Transform* target_of(Board& board, int32_t origin_index, const AnimInfo& info);

  EffectReplay(engine::Transform* target, AnimInfo info);

  // Moves the chip to its start plus the first object's baked position of the next
  // frame; after the last frame one more frame passes before the replay ends.
  bool step();
  int32_t counter() const { return counter_; }

 private:
  engine::Ref<engine::Transform> target_;
  engine::Vec3 start_;
  AnimInfo info_;
  int32_t counter_ = 0;
  bool ending_ = false;
};

}  // namespace Tovu
