/*
 * Bakes one template's clip and prints the result as JSON on standard output. The command starts
 * an engine on the chosen folders, makes sure the clip components are registered, instantiates the
 * template and hands its root to the baker. A bad argument throws UsageError before the engine
 * starts; a missing template or a failed bake is reported on standard error with EXIT_USAGE.
 */
#include "app/level_bake_effect.h"

#include <cstdio>
#include <optional>

#include "app/cli.h"
#include "engine/anim/anim_components.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "puzzle/screen/effect_baker.h"

namespace Tovu::App {

int run_level_bake_effect_command(std::span<const std::string> args) {
  CommonOptions common;
  std::optional<std::string> name;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    if (arg.starts_with("-") || name) throw UsageError{"level bake-effect: unknown argument '" + arg + "'"};
    name = arg;
  }
  engine::Log::set_min_level(engine::LogLevel::Warning);
  engine::Engine engine;
  if (common.data_dir) engine.files().set_persistent_dir(*common.data_dir);
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  // Done before the template is instantiated, which needs the clip components; the check avoids
  // registering them twice.
  if (!engine.components().contains("ClipPlayer")) engine::register_anim_components(engine.components());
  engine::TemplateLibrary templates(engine.files());
  const std::string template_name = name.value_or(EffectBaker::TEMPLATE_NAME);
  engine::GameObject* root = templates.instantiate(template_name, nullptr, engine::HandlerLookup{});
  if (!root) {
    std::fprintf(stderr, "quenbarrow: level bake-effect: no template \"%s\"\n", template_name.c_str());
    return EXIT_USAGE;
  }
  std::string error;
  const auto baked = EffectBaker::bake(*root, &error);
  // Destroyed before the result is looked at, so success and failure both leave no object behind.
  engine::GameObject::destroy_now(root);
  if (!baked) {
    std::fprintf(stderr, "quenbarrow: level bake-effect: %s\n", error.c_str());
    return EXIT_USAGE;
  }
  std::printf("%s\n", EffectBaker::to_json(*baked).dump().c_str());
  return EXIT_OK;
}

}  // namespace Tovu::App
