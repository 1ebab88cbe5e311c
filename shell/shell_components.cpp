#include "shell/shell_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "shell/accessor_popup_generic.h"
#include "shell/mhub_button.h"

namespace Tovu {

void register_shell_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<MHub_Button>();
  register_popup_generic_components(registry, schema);
  if (!schema) return;
  schema->declare({"MHub_Button", {{"config", engine::PropertyKind::Object}}, {"btn"}, {}, {}});
}

}  // namespace Tovu
