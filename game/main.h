#pragma once
// Main: the one central object of the game, reachable as Main::instance.
//
// Main is assembled from family classes, one per method-name prefix, each declared
// in its subsystem's folder with its state records beside its methods. A family
// reaches the others through main(). Two families declaring one name is a compile
// error, so names stay unique.
//
// Each family may have:
// - `<family>_init_once()`: its start-up step, called in the fixed order of
//   Main::init_once;
// - `register_<family>_calls(CallRegistry<Main>&)`: its by-name methods, called
//   from Main::register_calls in a fixed list.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "analytics/main_analytics.h"
#include "analytics/main_analytics_spend.h"
#include "analytics/main_facebook_sdk.h"
#include "analytics/main_mmp.h"
#include "analytics/main_support_desk.h"
#include "core/call_registry.h"
#include "core/datastore.h"
#include "core/game_currency.h"
#include "core/game_virtual_item.h"
#include "core/main_config.h"
#include "core/main_vars.h"
#include "core/mhub_message.h"
#include "core/popup_id.h"
#include "core/random.h"
#include "core/screen_id.h"
#include "core/sound_id.h"
#include "economy/main_comeback.h"
#include "economy/main_economy.h"
#include "economy/main_generic_rewards.h"
#include "economy/main_life.h"
#include "economy/main_special_offers.h"
#include "economy/main_spend.h"
#include "economy/main_store.h"
#include "economy/main_timed_vi.h"
#include "events/main_daily_challenge.h"
#include "events/main_daily_gift.h"
#include "events/main_events.h"
#include "events/main_popup_event.h"
#include "events/main_ranked_events.h"
#include "meta/main_cinematic.h"
#include "meta/main_episodes.h"
#include "meta/main_popup_episode_tasks.h"
#include "meta/main_popup_meta.h"
#include "meta/main_screen_episode_common.h"
#include "meta/main_screen_episode_design.h"
#include "meta/main_screen_episode_main.h"
#include "meta/main_screen_meta.h"
#include "meta/main_screen_meta_buttons.h"
#include "meta/main_showroom.h"
#include "net/main_ab_test.h"
#include "net/main_asset_bundle.h"
#include "net/main_backend.h"
#include "net/main_cert_pinning.h"
#include "puzzle/board/main_screen_puzzle_board.h"
#include "puzzle/board/main_screen_puzzle_damage.h"
#include "puzzle/board/main_screen_puzzle_fall.h"
#include "puzzle/board/main_screen_puzzle_headless.h"
#include "puzzle/board/main_screen_puzzle_powerup.h"
#include "puzzle/board/main_screen_puzzle_tap.h"
#include "puzzle/board/main_screen_puzzle_turn.h"
#include "puzzle/screen/main_levels.h"
#include "puzzle/screen/main_popup_level.h"
#include "puzzle/screen/main_popup_level_banner.h"
#include "puzzle/screen/main_popup_level_exit_banner.h"
#include "puzzle/screen/main_popup_lives.h"
#include "puzzle/screen/main_screen_puzzle.h"
#include "puzzle/screen/main_screen_puzzle_complete.h"
#include "puzzle/screen/main_screen_puzzle_editor.h"
#include "puzzle/screen/main_screen_puzzle_inboosters.h"
#include "puzzle/screen/main_screen_puzzle_targets.h"
#include "shell/main_input.h"
#include "shell/main_mhub.h"
#include "shell/main_notifications.h"
#include "shell/main_popup.h"
#include "shell/main_popup_change_name.h"
#include "shell/main_popup_download.h"
#include "shell/main_popup_generic.h"
#include "shell/main_popup_priority.h"
#include "shell/main_popup_rate_us.h"
#include "shell/main_popup_save_progress.h"
#include "shell/main_popup_settings.h"
#include "shell/main_popup_update.h"
#include "shell/main_quality.h"
#include "shell/main_screen.h"
#include "shell/main_screen_applaunch.h"
#include "shell/main_script_vars.h"
#include "shell/main_shell.h"
#include "shell/main_social.h"
#include "shell/main_sound.h"
#include "shell/main_tutorial.h"
#include "teams/main_team.h"

namespace Tovu {

class Main final : public MainConfig,
                   public MainVars,
                   public MainMHub,
                   public MainInput,
                   public MainSound,
                   public MainScriptVars,
                   public MainNotifications,
                   public MainPopup,
                   public MainShell,
                   public MainQuality,
                   public MainScreenPuzzleTurn,
                   public MainScreenPuzzleBoard,
                   public MainScreenPuzzleTap,
                   public MainScreenPuzzleDamage,
                   public MainScreenPuzzlePowerup,
                   public MainScreenPuzzleFall,
                   public MainScreenPuzzleHeadless,
                   public MainScreenPuzzleTargets,
                   public MainScreenPuzzle,
                   public MainScreenPuzzleEditor,
                   public MainPopupLevelBanner,
                   public MainPopupLevel,
                   public MainPopupLevelExitBanner,
                   public MainScreenPuzzleComplete,
                   public MainPopupLives,
                   public MainScreenPuzzleInboosters,
                   public MainBackend,
                   public MainLevels,
                   public MainCertPinning,
                   public MainTimedVi,
                   public MainSpend,
                   public MainLife,
                   public MainGenericRewards,
                   public MainComeback,
                   public MainEvents,
                   public MainRankedEvents,
                   public MainPopupEvent,
                   public MainABTest,
                   public MainAssetBundle,
                   public MainAnalytics,
                   public MainAnalyticsSpend,
                   public MainMMP,
                   public MainFacebookSdk,
                   public MainSupportDesk,
                   public MainEconomy,
                   public MainEpisodes,
                   public MainScreenMeta,
                   public MainScreenEpisodeCommon,
                   public MainScreenEpisodeDesign,
                   public MainScreenEpisodeMain,
                   public MainScreenMetaButtons,
                   public MainPopupMetaEpisodeTasks,
                   public MainPopupMeta,
                   public MainCinematic,
                   public MainDailyChallenge,
                   public MainScreen,
                   public MainScreenAppLaunch,
                   public MainPopupDownload,
                   public MainPopupSaveProgress,
                   public MainPopupRateUs,
                   public MainPopupUpdate,
                   public MainPopupSettings,
                   public MainPopupChangeName,
                   public MainPopupPriority,
                   public MainTutorial,
                   public MainPopupGeneric,
                   public MainSocial,
                   public MainDailyGift,
                   public MainSpecialOffers,
                   public MainShowroom,
                   public MainStore,
                   public MainTeam {
 public:
  // Seeds rnd and rnd_puzzle from the clock and registers every by-name method.
  Main();
  // Explicit seeds, for tests and reproducible runs.
  Main(int32_t rnd_seed, int32_t rnd_puzzle_seed);
  ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  // Identifiers declared by their owning subsystems.
  using ScreenID = Tovu::ScreenID;
  using PopupID = Tovu::PopupID;
  using GameCurrency = Tovu::GameCurrency;
  using GameVirtualItem = Tovu::GameVirtualItem;
  using SoundID = Tovu::SoundID;
  using MHubMessage = Tovu::MHubMessage;
  using MHubMessageType = Tovu::MHubMessageType;
  using PopupSubID = Tovu::PopupSubID;
  using Callback = MainPopup::Callback;

  // The live central object, or nullptr before it is created.
  static Main* instance;

  // One step of the start-up sequence: a call run to completion, a frame task
  // started and not awaited, or neither (its family is not built yet: skipped).
  struct StartupStep {
    int number = 0;  // its place in the sequence; a step of several calls has several entries
    std::string_view name;
    std::function<void(Main&)> call;
    std::function<engine::Task(Main&)> task;
    bool built() const { return call || task; }
  };
  // The start-up sequence, in order (game/main_startup.cpp).
  static std::vector<StartupStep> startup_steps();

  // Runs the start-up sequence. A step that throws is logged as
  // "[main] start-up step <name> failed: <what>", stops every task of Main and ends
  // the sequence; main_vars_ns.startup_failure then holds that line.
  void init_once() { init_once(startup_steps()); }
  void init_once(const std::vector<StartupStep>& steps);
  // Called before each step, built or not (tests record the order).
  std::function<void(const StartupStep&)> startup_observer;

  // Pause and resume reach these, in order, with the pause status; unbuilt ones
  // are skipped.
  struct PauseHook {
    std::string_view name;
    std::function<void(Main&, bool)> call;
  };
  static std::vector<PauseHook> pause_hooks();
  void main_run_pause_hooks(bool pause_status);

  CallRegistry<Main>& call_registry() { return calls_; }
  const CallRegistry<Main>& call_registry() const { return calls_; }

  // Puzzle randomness (spawns, shuffles, power-up draws); reseeded per level.
  Random rnd_puzzle;
  // Everything else.
  Random rnd;

  // The save-data store; its data is null until init_once loads it.
  Datastore ds;

 private:
  void register_calls();

  CallRegistry<Main> calls_;
};

}  // namespace Tovu
