#pragma once
// Registers the render components (Camera, SpriteRenderer, SpriteMask,
// ParticleEmitter, LineRenderer, TrailRenderer, TextLabel) by type name, and their
// template properties in the schema when one is given. Called once at start-up by
// the runner and by tools that read templates.

namespace engine {

class ComponentRegistry;
class TemplateSchema;

void register_render_components(ComponentRegistry& registry, TemplateSchema* schema);
void declare_render_schemas(TemplateSchema& schema);

}  // namespace engine
