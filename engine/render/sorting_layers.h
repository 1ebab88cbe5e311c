#pragma once
// Sorting layers by name in a fixed order, read from "render/sorting_layers.json"
// ({"layers": ["Background", "Default", ...]}). Earlier layers are drawn first.
// An unknown name sorts as "Default" and is reported once.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files;

class SortingLayers {
 public:
  static constexpr const char* FILE_PATH = "render/sorting_layers.json";
  static constexpr const char* DEFAULT_LAYER = "Default";

  // Only "Default" until a file is read.
  SortingLayers();

  bool load(const Files& files);
  // Errors name the source; on error the previous list stays.
  bool load_text(std::string_view text, std::string_view source, std::string* error = nullptr);

  std::optional<int> find(std::string_view name) const;
  // The layer's place in the drawing order; Default's for unknown names.
  int index(std::string_view name) const;
  int default_index() const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
