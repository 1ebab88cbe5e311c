#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors (min and max,
// fractions of the parent rectangle, x from the left and y from the bottom), pivot
// (fraction of the own rectangle), the pivot's offset from the anchor reference
// point (anchored position) and the size beyond the anchors' span (size delta).
// It drives the object's Transform: the local position is the anchored position
// plus the anchor reference point. Moving the Transform directly (tweens) moves the
// rectangle; a parent resize shifts it by the change of its anchor reference, so
// layout and tweens do not fight. Units are canvas units, y up.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform)

  void apply_settings(const nlohmann::ordered_json& settings) override;

  Vec2 anchor_min() const { return anchor_min_; }
  Vec2 anchor_max() const { return anchor_max_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 size_delta() const { return size_delta_; }
  // Anchors and pivot keep the local position; the rectangle moves.
  void set_anchor_min(Vec2 v);
  void set_anchor_max(Vec2 v);
  void set_anchors(Vec2 min, Vec2 max);
  void set_pivot(Vec2 v) { pivot_ = v; }
  void set_size_delta(Vec2 v) { size_delta_ = v; }

  // Changes anchors and pivot while the object keeps its world position and its
  // size; the anchored position becomes the offset from the new anchor point.
  void set_anchors_and_pivot_keep_world(Vec2 min, Vec2 max, Vec2 pivot);

  Vec2 anchored_position() const;
  void set_anchored_position(Vec2 p);

  // The own rectangle in local units, relative to the pivot (x, y lower left).
  RectF rect() const;
  Vec2 size() const;
  // Sets the size along the anchors' span (size delta minus the span).
  void set_size(Vec2 size);

  // The parent's rectangle in the parent's local units (empty when the parent is
  // not a rectangle).
  RectF parent_rect() const;
  // Where the anchors put the pivot when the anchored position is zero.
  Vec2 anchor_reference() const;

  // The world corners: lower left, upper left, upper right, lower right.
  void world_corners(Vec3 out[4]) const;
  // Whether a world point (z ignored) lies inside the rectangle.
  bool contains_world(Vec2 world) const;

  // Brings the local position in line with a changed parent rectangle.
  void refresh_layout();

 private:
  Vec2 anchor_min_{0.5f, 0.5f};
  Vec2 anchor_max_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_delta_{100, 100};
  Vec2 last_reference_{};
  bool has_reference_ = false;
};

}  // namespace engine
