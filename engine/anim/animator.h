#pragma once
// Named int and bool parameters of an animated object, with an optional mapping
// from parameter values to clips: when a parameter changes to a mapped value, the
// clip player on the same object plays the mapped clip. Components that hold an
// animator state at a value (setting it every frame) therefore replay nothing.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

  Animator() = default;

  bool has_parameter(std::string_view name) const;
  // An unknown name reads as 0 / false.
  int get_integer(std::string_view name) const;
  bool get_bool(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  void set_bool(std::string_view name, bool value);

  // When `name` changes to `value`, play `clip`.
  void map_integer(std::string name, int value, std::string clip);
  void map_bool(std::string name, bool value, std::string clip);

  // {"ints": {"state": 0}, "bools": {"open": false},
  //  "clips": [{"parameter": "state", "value": 2, "clip": "Open"}, ...]}
  void apply_settings(const nlohmann::ordered_json& settings) override;

 private:
  struct Mapping {
    std::string parameter;
    int value;  // a bool maps as 0 or 1
    std::string clip;
  };

  void changed(std::string_view name, int value);

  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, bool, std::less<>> bools_;
  std::vector<Mapping> mappings_;
};

}  // namespace engine
