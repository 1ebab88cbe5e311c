#pragma once
// Registers the scene components of shell/ (MHub_Button, the bound value displays, the text
// components, the layout and rendering helpers) by type name, with their
// template properties when a schema is given. Called once at start-up, beside the
// engine layers' registrations.

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

void register_shell_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
