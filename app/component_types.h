#pragma once
// Every component type the game's scenes and templates can name, registered in one
// place so the game and `quenbarrow validate` know the same list. With a schema,
// the template properties of the engine's types are declared as well.

namespace engine {
class ComponentRegistry;
class TemplateSchema;
}  // namespace engine

namespace Tovu::App {

void register_component_types(engine::ComponentRegistry& registry, engine::TemplateSchema* schema);

}  // namespace Tovu::App
