/*
 * Connects the render component types to the two tables used for templates.
 * register_render_components adds seven types to the registry and, when given a schema, hands it
 * to declare_render_schemas, which lists property names and value kinds. The schema covers two
 * further names, ClipPlayer and Look, that are not registered here, so there are nine declarations
 * against seven registrations. A new render component needs an entry in both functions.
 */
#include "engine/render/render_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/template_schema.h"
#include "engine/render/text_label.h"
#include "engine/render/trail_renderer.h"

namespace engine {

void declare_render_schemas(TemplateSchema& schema) {
  using K = PropertyKind;
  // These are the two keys RenderComponent::apply_sorting reads, so a renamed key has to change in
  // both places.
  const std::vector<PropertySpec> sorting = {{"sorting_layer", K::Sorting_Layer}, {"order_in_layer", K::Integer}};
  // Takes the list by value and appends the sorting pair to that copy, so the pair is spelled
  // once. TextLabel passes four properties and is declared with six.
  auto with_sorting = [&](std::vector<PropertySpec> list) {
    list.insert(list.end(), sorting.begin(), sorting.end());
    return list;
  };
  // Camera is declared without the sorting pair, as is SpriteMask below, so sorting_layer and
  // order_in_layer are not among their declared properties.
  schema.declare({"Camera",
                  {{"orthographic_size", K::Number},
                   {"viewport", K::Rect},
                   {"background", K::Color},
                   {"clear", K::Bool},
                   {"depth", K::Integer},
                   {"hidden_layers", K::Layer_List}},
                  {},
                  {},
                  {}});
  schema.declare({"SpriteRenderer",
                  with_sorting({{"sprite", K::Sprite},
                                {"color", K::Color},
                                {"flip_x", K::Bool},
                                {"flip_y", K::Bool},
                                {"material", K::Material},
                                {"size", K::Vec2}}),
                  {},
                  {},
                  {}});
  schema.declare({"SpriteMask",
                  {{"sprite", K::Sprite}, {"size", K::Vec2}, {"layers", K::Layer_List}, {"alpha_cutoff", K::Number}},
                  {},
                  {},
                  {}});
  // A property's kind belongs to its component, not to its name: size is a Range here but a Vec2
  // for SpriteRenderer and SpriteMask.
  schema.declare({"ParticleEmitter",
                  with_sorting({{"sprite", K::Sprite},
                                {"material", K::Material},
                                {"seed", K::Integer},
                                {"play_on_awake", K::Bool},
                                {"duration", K::Number},
                                {"looping", K::Bool},
                                {"rate", K::Number},
                                {"bursts", K::Array},
                                {"lifetime", K::Range},
                                {"size", K::Range},
                                {"velocity_min", K::Vec2},
                                {"velocity_max", K::Vec2},
                                {"gravity", K::Vec2},
                                {"start_color", K::Color},
                                {"end_color", K::Color},
                                {"max_particles", K::Integer},
                                {"world_space", K::Bool}}),
                  {},
                  {},
                  {}});
  schema.declare({"LineRenderer",
                  with_sorting({{"points", K::Point_List},
                                {"width", K::Number},
                                {"start_color", K::Color},
                                {"end_color", K::Color},
                                {"loop", K::Bool},
                                {"use_world_space", K::Bool}}),
                  {},
                  {},
                  {}});
  schema.declare({"TrailRenderer",
                  with_sorting({{"time", K::Number},
                                {"min_vertex_distance", K::Number},
                                {"width", K::Number},
                                {"end_width", K::Number},
                                {"start_color", K::Color},
                                {"end_color", K::Color},
                                {"emitting", K::Bool}}),
                  {},
                  {},
                  {}});
  schema.declare({"TextLabel",
                  with_sorting({{"text", K::Text}, {"font_size", K::Integer}, {"color", K::Color}, {"bold", K::Bool}}),
                  {},
                  {},
                  {}});
  // The animation layer's components, so templates holding them are checked too.
  schema.declare(
      {"ClipPlayer", {{"clips", K::Clip_List}, {"clip", K::Text}, {"play_automatically", K::Bool}}, {}, {}, {}});
  // Declaring a name here does not register its type: ClipPlayer and Look have no matching add
  // call in register_render_components.
  schema.declare({"Look", {{"color", K::Color}, {"sprite", K::Sprite}}, {}, {}, {}});
}

void register_render_components(ComponentRegistry& registry, TemplateSchema* schema) {
  registry.add<Camera>();
  registry.add<SpriteRenderer>();
  registry.add<SpriteMask>();
  registry.add<ParticleEmitter>();
  registry.add<LineRenderer>();
  registry.add<TrailRenderer>();
  registry.add<TextLabel>();
  // The schema is optional: with a null pointer the types are still registered and no properties
  // are declared. declare_render_schemas takes a reference, so the check has to come before the
  // dereference.
  if (schema) declare_render_schemas(*schema);
}

}  // namespace engine
