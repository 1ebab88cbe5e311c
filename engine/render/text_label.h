#pragma once
// A one-line text label in the world (titles, numbers on placeholder scenes),
// drawn with the DejaVu font at a pixel size and centred on its object. The UI
// toolkit's rich text builds on its own components; this one is for plain labels.

#include <string>

#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

class TextLabel final : public RenderComponent {
  ENGINE_COMPONENT(TextLabel)

  // Written through set_text, so the text-changed listeners hear of it.
  std::string text;
  int font_size = 32;
  Color color = Color::white();
  bool bold = false;

  void set_text(std::string value);

  void apply_settings(const nlohmann::ordered_json& settings) override;
  void submit(Graphics& graphics) override;
};

}  // namespace engine
