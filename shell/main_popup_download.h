#pragma once
// MainPopupDownload: two popups that stand between the player and the game while
// something must finish. Download (31) shows a content bundle's download and closes
// itself once the bundle is there; User_Migration (51), shown by the launch screen
// after an old save was migrated, shows the gems granted and waits for a confirm.
//
// The download is not a popup task: a popup opened over it would stop it. Its
// completion closes Download itself, waiting until Download is on top so that it
// never closes another popup.

#include <cstdint>
#include <string>

#include "core/value.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "net/asset_bundle_manifest.h"

namespace Tovu {

class Main;
class Accessor_PopupDownload;
class Accessor_PopupUserMigration;
template <class Target>
class CallRegistry;

class MainPopupDownload {
 public:
  static constexpr const char* GEM_SPRITE_TAG = "<sprite name=\"Gem\">";

  struct PopupDownloadNonSerializable {
    engine::Ref<Accessor_PopupDownload> acc;
  };
  PopupDownloadNonSerializable pdv_ns;

  void popup_download_init_once();
  // data: a manifest entry as the configuration writes one ("id", "type",
  // "location", "asset_bundle_name").
  void popup_download_prepare(Value data);
  engine::Task popup_download_prepare_co(int32_t id, std::string name, AssetBundleLocation loc,
                                         AssetBundleDataType type);

  void popup_user_migration_init_once();
  void popup_user_migration_prepare();
  void popup_user_migration_confirm_clicked();

  // The amount text of the migration popup: the gem sprite tag and the number.
  static std::string popup_user_migration_amount_text(int32_t amount);

  void register_popup_download_calls(CallRegistry<Main>& calls);

 private:
  Main& main();
  engine::Task popup_download_close_when_on_top();
};

}  // namespace Tovu
