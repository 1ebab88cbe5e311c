#include "meta/main_showroom.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_image.h"

namespace Tovu {

const EconomyDefinition* MainShowroom::showroom_economy_definition() {
  if (!economy_read_) {
    economy_read_ = true;
    if (auto* engine = engine::Engine::current_or_null()) economy_ = EconomyDefinition::load(engine->files());
  }
  return economy_ ? &*economy_ : nullptr;
}

void MainShowroom::showroom_set_item_sprite(engine::UiImage& image, int32_t item_id) {
  image.sprite = THUMBNAIL_PREFIX + std::to_string(item_id);
}

}  // namespace Tovu
