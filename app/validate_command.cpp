/*
 * Collects data problems from two sources and prints them together. The validator walks the paths
 * given on the command line, while a fixed set of checks on definitions, rewards, episodes, the
 * tutorial and more reads the resources folder whatever the paths are. Component types, handler
 * names, sprites, layers, materials and clips have to be set up first, because the validator is
 * built on them. The exit code depends on the sum of both sources.
 */
#include "app/validate_command.h"

#include <cstdio>
#include <vector>

#include "app/cli.h"
#include "app/component_types.h"
#include "app/episode_pictures.h"
#include "core/animation_helper.h"
#include "economy/generic_rewards_check.h"
#include "engine/anim/clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/data_validator.h"
#include "engine/render/material.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_catalogue.h"
#include "engine/render/template_schema.h"
#include "game/main.h"
#include "meta/cinematic_check.h"
#include "meta/episode_check.h"
#include "meta/showroom_check.h"
#include "puzzle/board/chip_definition_set.h"
#include "puzzle/elements/chip_view_templates.h"
#include "puzzle/elements/element_kinds.h"
#include "shell/tutorial_check.h"

namespace Tovu::App {

int run_validate(std::span<const std::string> args) {
  CommonOptions common;
  std::vector<std::filesystem::path> paths;
  ArgReader reader(args);
  while (!reader.done()) {
    if (reader.take_common(common)) continue;
    const std::string& arg = reader.take();
    // Anything that starts with a dash and is not a common option is refused, so a mistyped option
    // is not taken for a path.
    if (arg.starts_with("-")) throw UsageError{"validate: unknown option '" + arg + "'"};
    paths.emplace_back(arg);
  }
  engine::Engine engine;
  if (common.resources) engine.files().set_resources_dir(*common.resources);
  // Comes after the resources option has been applied, so the default path is the folder chosen
  // there.
  if (paths.empty()) paths.push_back(engine.files().resources_dir());

  // Loading the catalogue, layers and materials reports their own problems to the
  // log; the validator reports them again with file and path, so the log is quiet.
  engine::Log::set_min_level(engine::LogLevel::Assertion);
  engine::TemplateSchema schema;
  register_component_types(engine.components(), &schema);
  // Needed for its call registry, through which the validator looks up handler names. The lambda
  // below holds it by reference.
  Main main;
  engine::SpriteCatalogue sprites;
  sprites.load(engine.files());
  engine::SortingLayers layers;
  layers.load(engine.files());
  engine::MaterialLibrary materials;
  materials.load(engine.files());
  engine::ClipLibrary clips(engine.files());

  engine::DataValidator validator(
      {&engine.components(), &schema, &sprites, &layers, &materials, &clips,
       [&main](std::string_view name) { return main.call_registry().contains(name); },
       [](std::string_view type, const engine::ClipEvent& event) -> std::optional<std::string> {
         // An empty result means no complaint, so events of other component types pass this check.
         // An event without text hands over a null argument.
         if (type != AnimationHelper::static_type_name()) return std::nullopt;
         return AnimationHelper::check_event_argument(event.method, event.text ? &*event.text : nullptr);
       }});
  for (const auto& path : paths) validator.check_path(path);
  engine::Log::set_min_level(engine::LogLevel::Info);

  // The chip definitions against the chip view templates they name.
  std::vector<std::string> def_problems;
  ChipDefinitionSet defs;
  // The template checks need loaded definitions, so a load error replaces them with a single line.
  // The checks further down still run.
  if (auto error = defs.load_folder(engine.files().resources_dir() / "Defs")) {
    def_problems.push_back("Defs: " + *error);
  } else if (const auto text = engine.files().read_resource_text(ChipViewTemplates::RESOURCE)) {
    // Parsing is told not to throw. Malformed text gives a discarded value, which goes on to the
    // checks instead of ending the run.
    const Value list = Value::parse(*text, nullptr, false);
    for (auto& line : ChipViewTemplates::check_definitions(defs, list)) def_problems.push_back("Defs: " + line);
    register_chip_view_components(engine.components());
    for (auto& line : ChipViewTemplates::check_templates(list, clips, &engine.components())) {
      def_problems.push_back(std::move(line));
    }
  } else {
    def_problems.push_back(std::string("Defs: ") + ChipViewTemplates::RESOURCE + " is missing");
  }

  for (auto& line : tutorial_check_data(engine.files())) def_problems.push_back(std::move(line));
  for (auto& line : generic_rewards_check_clips(engine.files(), clips)) def_problems.push_back("Rewards: " + line);
  for (auto& line : episodes_check_data(engine.files())) def_problems.push_back(std::move(line));
  for (auto& line : episode_pictures_check(engine.files())) def_problems.push_back(std::move(line));
  for (auto& line : cinematic_check_data(engine.files())) def_problems.push_back(std::move(line));
  for (auto& line : showroom_check_data(engine.files())) def_problems.push_back(std::move(line));

  // Problems go to standard output and the summary to standard error, so a script that reads the
  // output sees problem lines only.
  for (const auto& issue : validator.issues()) std::printf("%s\n", issue.text().c_str());
  for (const auto& line : def_problems) std::printf("%s\n", line.c_str());
  // Two validator issues and one line from the other checks make 3 problems. The file count covers
  // the validator's files only.
  const size_t problems = validator.issues().size() + def_problems.size();
  std::fprintf(stderr, "validate: %zu files checked, %zu problems\n", validator.files_checked(), problems);
  return problems == 0 ? EXIT_OK : EXIT_USAGE;
}

}  // namespace Tovu::App
