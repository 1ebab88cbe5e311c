/*
 * Collects a frame's sprites and triangle batches with their sort keys and puts them in drawing
 * order when asked. Adding only appends and marks the list unsorted, so the sort runs once however
 * many items were added.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
  items_.clear();
  masks_.clear();
  // Sequence numbers count within one frame; they only break ties.
  next_sequence_ = 0;
  sorted_ = true;
}

void DrawList::add_sprite(const SpriteDraw& sprite, int layer, int order, float z) {
  DrawItem& item = items_.emplace_back();
  item.kind = DrawItem::Kind::Sprite;
  item.layer = layer;
  item.order = order;
  item.z = z;
  item.sequence = next_sequence_++;
  item.sprite = sprite;
  sorted_ = false;
}

void DrawList::add_triangles(std::vector<Vertex> vertices, TextureId texture, BlendMode blend, int layer, int order,
                             float z) {
  DrawItem& item = items_.emplace_back();
  item.kind = DrawItem::Kind::Triangles;
  item.layer = layer;
  item.order = order;
  item.z = z;
  item.sequence = next_sequence_++;
  // Triangles keep their texture and blend mode in the sprite member; its other fields stay at
  // their defaults.
  item.sprite.texture = texture;
  item.sprite.blend = blend;
  item.vertices = std::move(vertices);
  sorted_ = false;
}

const std::vector<DrawItem>& DrawList::sorted() {
  if (!sorted_) {
    // The camera looks along +z, so a larger z is farther away and drawn first.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      // std::sort is not stable, so the sequence is what keeps otherwise equal items in submission
      // order.
      return a.sequence < b.sequence;
    });
    sorted_ = true;
  }
  return items_;
}

}  // namespace engine
