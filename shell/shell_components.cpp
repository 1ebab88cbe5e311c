#include "shell/shell_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/template_schema.h"
#include "shell/accessor_reward.h"
#include "shell/layout_components.h"
#include "shell/mhub_button.h"
#include "shell/monitor_and_display_values.h"
#include "shell/text_components.h"

namespace Tovu {

void register_shell_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<MHub_Button>();
  register_monitor_and_display_values(registry, schema);
  register_text_components(registry, schema);
  register_layout_components(registry, schema);
  register_reward_components(registry, schema);
  if (!schema) return;
  schema->declare({"MHub_Button", {{"config", engine::PropertyKind::Object}}, {"btn"}, {}, {}});
}

}  // namespace Tovu
