/*
 * Parses a template on its first request and hands out the same shared, read-only object
 * afterwards; instantiate goes through get, so it uses that cache too.
 */
#include "engine/render/template_library.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const ObjectTemplate> TemplateLibrary::get(std::string_view name) {
  if (const auto it = templates_.find(name); it != templates_.end()) return it->second;
  std::shared_ptr<const ObjectTemplate> result;
  // The name is joined as given; no extension is added here.
  const auto text = files_.read_resource_text("templates/" + std::string(name));
  if (!text) {
    Log::error("[template] no template '" + std::string(name) + "'");
  } else {
    std::vector<std::string> errors;
    if (auto parsed = ObjectTemplate::parse(*text, &errors)) {
      result = std::make_shared<const ObjectTemplate>(std::move(*parsed));
    } else {
      Log::error("[template] template '" + std::string(name) +
                 "' is broken: " + (errors.empty() ? std::string("invalid") : errors.front()));
    }
  }
  // A null result is stored as well, so a missing or broken template is neither read nor logged
  // again.
  templates_.emplace(std::string(name), result);
  return result;
}

GameObject* TemplateLibrary::instantiate(std::string_view name, Transform* parent, const HandlerLookup& handlers) {
  const auto t = get(name);
  return t ? t->instantiate(parent, handlers) : nullptr;
}

}  // namespace engine
