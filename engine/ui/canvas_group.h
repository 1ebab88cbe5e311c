#pragma once
// Settings shared by a UI subtree: alpha multiplies the colours of every graphic
// below, interactable switches the controls below off, blocks_raycasts false makes
// the graphics below invisible to raycasts (touches fall through to what lies
// beneath). Groups combine down the tree unless ignore_parent_groups is set.

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
  ENGINE_COMPONENT(CanvasGroup)

  float alpha = 1;
  bool interactable = true;
  bool blocks_raycasts = true;
  bool ignore_parent_groups = false;

  void apply_settings(const nlohmann::ordered_json& settings) override;

  // The combined state of the groups on the object and its parents, up to the
  // first one that ignores its parents.
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;
  };
  static State state_of(const GameObject& object);
};

}  // namespace engine
