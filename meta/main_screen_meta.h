#pragma once
// MainScreenMeta: the meta screens' state (smv_ns) and the episode content on screen.
// Exactly one episode's content is loaded at a time: its room sprites (twenty sheets
// "alpha-N" and "noalpha-N", N from 0 to 9), the style room's character, the
// decoration-edit object, scene characters, thumbnails and texts. Shipped episodes
// (manifest location Resources, or no entry) read "_GameData/Episodes/<id>/...";
// Remote ones take the same names from their content bundle, fetched through the
// bundle cache with the Download popup when it is not cached yet.
//
// A load that fails while creating content is tried LOAD_MAX_ATTEMPTS times, one frame
// apart (the bundle cache is cleared before a retry only for a Remote episode); then
// it logs an "[episodes]" error, shows the message banner and leaves nothing loaded
// (loaded_episode_assets 0), so the next screen tries again.
//
// Names from data that become resource paths (pieces, characters, icons) must be
// plain names; others are logged and read as missing. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/episode_definition.h"
#include "engine/bundle/bundle.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/render/object_template.h"
#include "engine/render/sprite_catalogue.h"
#include "net/asset_bundle_manifest.h"

namespace Tovu {

class Main;
template <class Target>
class CallRegistry;

class MainScreenMeta {
 public:
  static constexpr int32_t SPRITE_BUFFER_SIZE = 150;
  static constexpr int32_t NUM_SHEETS = 10;
  static constexpr int32_t LOAD_MAX_ATTEMPTS = 3;
  static constexpr const char* DECORATION_EDIT = "DecorationEdit";
  static constexpr const char* DECORATION_EDIT_CLOSE = "Button_Edit_Close";
  static constexpr const char* FULL_IMAGE = "FullImage";

  struct SpriteReturnBufferElement {
    const engine::SheetSprite* spr = nullptr;
    int32_t z = 0;
  };

  struct ScreenMetaVarsNonSerializable {
    engine::TaskHandle new_task_anim_co;
    // The episode on screen; set when its content is loaded.
    std::optional<EpisodeDefinition> epd;
    std::vector<EpisodeDefinition> epds;
    std::map<std::string, EpisodeDefinition> epd_by_id;
    // The style room's character. No skeletal animation exists yet: the object made
    // from its template stands for the skeleton.
    engine::Ref<engine::GameObject> style_character_skeleton;
    std::shared_ptr<engine::Bundle> ab;
    std::array<SpriteReturnBufferElement, SPRITE_BUFFER_SIZE> temp_sprite_return_buffer{};
    int32_t num_sprites_in_temp_buffer = 0;
    std::vector<engine::SheetSprite> episode_sprites;
    // -1 before the first load, 0 after unloading.
    int32_t loaded_episode_assets = -1;
    std::vector<engine::Ref<engine::GameObject>> task_prefab_pool;
    bool design_is_dirty = false;
    bool style_is_dirty = false;
    bool should_show_episode_intro = false;

    // Scene places the meta screen provides (none until it exists): the design room's
    // overlay root, the style room's character root and the play area.
    engine::Ref<engine::GameObject> task_overlays;
    engine::Ref<engine::GameObject> tr_style_character_root;
    engine::Ref<engine::GameObject> go_play;
    // Where the loaded content is read from (the loaded episode's manifest entry).
    AssetBundleManifest loaded_abm;
    // Full loads run (the benchmarks and tests count them).
    int64_t loads_run = 0;
  };
  ScreenMetaVarsNonSerializable smv_ns;

  // Frame task: makes episode_id's content the loaded one (nothing when it already is).
  engine::Task screen_episode_load_episode_assets(int32_t episode_id, bool skip_downloading);
  void screen_episode_unload_assets();

  // Loaders of the loaded episode; none when the content is missing.
  std::shared_ptr<const engine::ObjectTemplate> screen_episode_load_episode_asset_prefab(std::string_view name);
  std::shared_ptr<const engine::ObjectTemplate> screen_episode_load_episode_asset_decoration_edit_prefab(
      std::string_view name);
  std::shared_ptr<const engine::ObjectTemplate> screen_episode_load_episode_asset_task_animation_prefab(
      std::string_view name);
  std::optional<std::string> screen_episode_load_episode_asset_text(std::string_view name);
  std::shared_ptr<const engine::ObjectTemplate> screen_episode_load_character(std::string_view character_name);
  std::vector<engine::SheetSprite> screen_episode_load_episode_asset_sprites(std::string_view name);
  // The thumbnail's catalogue name, or none.
  std::optional<std::string> screen_episode_load_episode_asset_task_thumbnail(std::string_view name,
                                                                              bool force_resources);

  // Fills temp_sprite_return_buffer with the sprites of one task option and side.
  void screen_episode_find_episode_visual(int32_t task_id, int32_t option_index, int32_t left_or_right);

  // Whether a name from data may become part of a resource path.
  static bool screen_episode_is_plain_name(std::string_view name);

  // The meta screens' tasks button: hub id "Episode_Tasks", then the tasks popup.
  void on_screen_meta_episode_tasks_clicked();

  void register_screen_meta_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  bool loaded_is_remote() const;
  std::string resource_base() const;
  // The text of a bundle entry by name (exact, then ".json", ".txt").
  std::optional<std::string> bundle_text(std::string_view name) const;
  std::shared_ptr<const engine::ObjectTemplate> template_of(std::optional<std::string> text, const std::string& where);
  std::vector<engine::SheetSprite> sheet_of(std::optional<std::string> text, const std::string& path);
  void destroy_room_objects();
  // Steps 4 to 9 of a load; throws when content cannot be created.
  void create_episode_content(int32_t episode_id, bool skip_downloading);
};

}  // namespace Tovu
