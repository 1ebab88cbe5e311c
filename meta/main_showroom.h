#pragma once
// MainShowroom: what the shell uses of the showroom: its economy definition
// (categories, subcategories and items, read from shipped data on first use) and
// item thumbnails. The showroom screens join this family when they are built.

#include <optional>
#include <string>

#include "core/economy_definition.h"

namespace engine {
class UiImage;
}

namespace Tovu {

class MainShowroom {
 public:
  static constexpr const char* THUMBNAIL_PREFIX = "Showroom/Thumbnails/";

  // The showroom economy; null (logged once) when the shipped file cannot be read.
  const EconomyDefinition* showroom_economy_definition();
  // Shows item item_id's thumbnail, the sprite "Showroom/Thumbnails/<id>".
  void showroom_set_item_sprite(engine::UiImage& image, int32_t item_id);

 private:
  std::optional<EconomyDefinition> economy_;
  bool economy_read_ = false;
};

}  // namespace Tovu
