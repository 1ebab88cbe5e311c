#pragma once
// Registers the UI components by type name (Canvas, RectTransform, CanvasGroup,
// GraphicRaycaster, RectMask, SafeArea, UiImage, Text, Button, Toggle, ToggleGroup,
// Slider, InputField, ScrollRect, PointerEventRelay, HitArea2D) and their template
// properties, references and events in the schema when one is given. Called once
// at start-up beside the render components.

namespace engine {

class ComponentRegistry;
class TemplateSchema;

void register_ui_components(ComponentRegistry& registry, TemplateSchema* schema);
void declare_ui_schemas(TemplateSchema& schema);

}  // namespace engine
