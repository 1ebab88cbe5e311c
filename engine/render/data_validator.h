#pragma once
// Checks the shipped data the engine reads: templates (unknown component types
// and properties, values of the wrong kind, missing sprites, sorting layers,
// materials and clips, broken object paths, unknown reference fields, events and
// handler names, clips missing the events a component type needs, clip events
// that no component of the object handles or whose arguments are wrong), clip
// files and the sprite catalogue. Every problem names its file and the path inside it.
// `quenbarrow validate` and the tests run it.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/object_template.h"

namespace engine {

class ClipLibrary;
struct ClipEvent;
class ComponentRegistry;
class MaterialLibrary;
class SortingLayers;
class SpriteCatalogue;
class TemplateSchema;

struct ValidationIssue {
  std::string file;
  std::string path;
  std::string message;
  // "file: path: message"
  std::string text() const;
};

class DataValidator {
 public:
  // What templates are checked against; a missing part skips its checks.
  struct Context {
    const ComponentRegistry* registry = nullptr;
    const TemplateSchema* schema = nullptr;
    const SpriteCatalogue* sprites = nullptr;
    const SortingLayers* layers = nullptr;
    const MaterialLibrary* materials = nullptr;
    ClipLibrary* clips = nullptr;
    std::function<bool(std::string_view)> handler_known;
    // What is wrong with a clip event's text for a component type that handles it
    // (an effect name that does not exist), or none.
    std::function<std::optional<std::string>(std::string_view type, const ClipEvent& event)> check_clip_event;
  };

  explicit DataValidator(Context context) : context_(std::move(context)) {}

  void check_template(std::string_view text, const std::string& file);
  // name: the clip name the file must carry (its file name), or empty.
  void check_clip(std::string_view text, const std::string& file, std::string_view name);
  void check_catalogue(std::string_view text, const std::string& file);
  // A file or a folder (recursively). Kinds are told by folder: JSON under
  // templates/ are templates, under clips/ clips, sprites/catalogue.json the
  // catalogue; other files are not the engine's and are left alone.
  void check_path(const std::filesystem::path& path);

  const std::vector<ValidationIssue>& issues() const { return issues_; }
  size_t files_checked() const { return files_checked_; }

 private:
  void add(const std::string& file, const std::string& path, const std::string& message);
  void check_node(const TemplateNode& node, const ObjectTemplate& tree, const std::string& file,
                  const std::string& path);
  void check_component(const TemplateComponent& c, const TemplateNode& node, const ObjectTemplate& tree,
                       const std::string& file, const std::string& path);
  void check_file(const std::filesystem::path& file);
  // Every event of the clips the object's players hold: handled by one of its
  // components (through their clip-event tables), with arguments they accept.
  void check_clip_events(const TemplateNode& node, const std::string& file, const std::string& path);
  bool type_handles(const std::string& type, std::string_view method);

  Context context_;
  std::vector<ValidationIssue> issues_;
  size_t files_checked_ = 0;
  // Per component type: a detached instance to look up its clip-event table.
  std::map<std::string, std::unique_ptr<Component>, std::less<>> probes_;
};

}  // namespace engine
