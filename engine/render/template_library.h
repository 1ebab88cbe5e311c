#pragma once
// Templates by name from "templates/<name>.json" in the resources, each parsed
// once per run. A missing or broken template is logged once ("[template] ...")
// and gives none.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/object_template.h"

namespace engine {

class Files;

class TemplateLibrary {
 public:
  explicit TemplateLibrary(const Files& files) : files_(files) {}

  std::shared_ptr<const ObjectTemplate> get(std::string_view name);
  // Builds the named template (see ObjectTemplate::instantiate); null when there is none.
  GameObject* instantiate(std::string_view name, Transform* parent, const HandlerLookup& handlers);

 private:
  const Files& files_;
  std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> templates_;
};

}  // namespace engine
