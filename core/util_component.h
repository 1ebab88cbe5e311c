#pragma once
// Util::UtilComponent: the one component of the main scene behind the static Util
// helpers that need an object: it hosts their frame tasks (store review, resource
// flights, delayed calls), keeps the reused root buffer of the path lookup and the
// picture cache. Util::instance points at it from its creation to its destruction;
// helpers that need it do nothing (or answer none) outside that time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/texture_2d.h"
#include "engine/core/component.h"

namespace Tovu::data_record {
struct SettingsData;
}

namespace Tovu::Util {

// A picture made from a whole texture, pivot at the bottom-left corner.
struct Sprite2D {
  Texture2D* texture = nullptr;
  float pivot_x = 0;
  float pivot_y = 0;
};

// One entry of the picture cache: its holders and what was decoded.
struct ResourceRecord {
  int32_t ref_count = 0;
  std::unique_ptr<Texture2D> texture;
  std::unique_ptr<Sprite2D> sprite;
};

class UtilComponent final : public engine::Component {
  ENGINE_COMPONENT(UtilComponent)

  UtilComponent() = default;
  UtilComponent(const UtilComponent& other)
      : engine::Component(other), bundle_bytes(other.bundle_bytes), settings(other.settings) {}
  ~UtilComponent() override;

  // Root objects of the active scene, reused by every path lookup.
  std::vector<engine::GameObject*> rgo_buffer;
  // The picture cache, by picture path (with its "-c.jpg" / "-a.jpg" ending).
  std::map<std::string, ResourceRecord, std::less<>> jpeg_textures;
  std::map<std::string, ResourceRecord, std::less<>> jpeg_sprites;
  // Paths asked for and not found, remembered until the episode assets change.
  std::map<std::string, bool, std::less<>> jpeg_missing;
  // The episode whose assets are loaded, and the byte assets of its content bundle
  // by name (none: no bundle).
  std::string loaded_episode_assets;
  std::function<std::optional<std::vector<uint8_t>>(std::string_view)> bundle_bytes;

  // The player's settings record (the haptics switch); none while no save is loaded.
  std::function<const data_record::SettingsData*()> settings;

 protected:
  void awake() override;
  void on_destroy() override;
};

// The live component, or null.
inline UtilComponent* instance = nullptr;

}  // namespace Tovu::Util
