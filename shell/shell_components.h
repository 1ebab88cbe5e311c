#pragma once
// Registers the scene components of shell/ (hub buttons, animated controls, clip
// event helpers, the bound value displays, the text components, the layout and
// rendering helpers) by type name, and their clip-event tables, with their
// template properties when a schema is given. Called once at start-up, beside the
// engine layers' registrations.

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu {

void register_shell_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu
