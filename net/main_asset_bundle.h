#pragma once
// MainAssetBundle: the downloadable content bundles of the episodes and the
// showroom. The manifest (backend.asset_bundles.files, read once at start-up) says
// which content ships with the game (Resources) and which is a bundle on the content
// server (Remote). A bundle is fetched through the engine's bundle cache: a cached
// copy is used as it is, otherwise it is downloaded, checked (the file's digest from
// the manifest, then every entry against its index) and installed atomically.
// Concurrent getters of one bundle share one download group: one download, one start
// and one complete report (the first getter's placement), every callback called with
// the same bundle.
//
// Retries: a failed attempt waits 5 s, later ones a growing, jittered wait up to 5
// minutes (RetryBackoff). A group with callers (launch screen, download popup,
// episode loading) keeps trying; a prefetch group (no callbacks) gives up after three
// failed attempts and the prefetch stops for the run. A refused bundle (corrupt,
// truncated, unsafe, too large) counts as a failed attempt and changes nothing.
//
// Called by the launch screen, the download popup and episode content loading
// (asset_bundle_get), the episode screens (manifest lookups) and `bundle get`.
// Main thread only; downloads run in the engine's HTTP client and are polled per frame.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"
#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_cache.h"
#include "engine/core/task.h"
#include "engine/http/http_call.h"
#include "net/asset_bundle_manifest.h"

namespace Tovu {

class Main;

class MainAssetBundle {
 public:
  using AssetBundleDataType = Tovu::AssetBundleDataType;
  using AssetBundleLocation = Tovu::AssetBundleLocation;
  using AssetBundleManifest = Tovu::AssetBundleManifest;

  static constexpr uint32_t CACHE_VERSION = 1;
  static constexpr double DOWNLOAD_TIMEOUT_SECONDS = 600;
  static constexpr double FIRST_RETRY_SECONDS = 5;
  static constexpr double RETRY_CAP_SECONDS = 300;
  static constexpr int32_t PREFETCH_MAX_ATTEMPTS = 3;
  static constexpr double PREFETCH_START_SECONDS = 30;
  static constexpr double PREFETCH_CHECK_SECONDS = 5;

  using BundlePtr = std::shared_ptr<engine::Bundle>;
  using CompletionCb = std::function<void(BundlePtr)>;
  using ProgressCb = std::function<void(float)>;

  struct DownloadGroup;
  struct DownloadRecord {
    std::string url;
    BundlePtr ab;
    // Set only when a group without callers gave up.
    bool error = false;
    CompletionCb completion_cb;
    engine::HttpCall uwr;
    int32_t attempts = 0;
    uint64_t bytes_received = 0;
  };

  struct DownloadGroup : std::enable_shared_from_this<DownloadGroup> {
    DownloadGroup() = default;

    std::map<std::string, DownloadRecord> downloads;
    int32_t num_remaining = 0;
    bool error = false;
    std::vector<ProgressCb> progress_cbs;
    std::vector<CompletionCb> completion_cbs;
    float downloaded_mbytes = 0;
    float duration_in_secs = 0;
    // What the downloads need: the game and the entry being fetched.
    Main* main = nullptr;
    AssetBundleManifest abm;

    void add(const std::string& url);
    engine::Task start_downloading();
    engine::Task download(DownloadRecord& dr);
    bool has_callers() const { return !progress_cbs.empty() || !completion_cbs.empty(); }
    float progress() const;
    int32_t attempts() const;
  };

  struct AssetBundleVarsNonSerializable {
    std::string embedded_url;
    std::string remote_url;
    std::vector<uint32_t> cached_versions_scratch;
    std::vector<std::shared_ptr<DownloadGroup>> dg_list;
    std::vector<AssetBundleManifest> data_manifest;
    bool download_in_progress = false;
    std::shared_ptr<engine::BundleCache> cache;
    // A prefetch download gave up: nothing more is fetched ahead in this run.
    bool prefetch_stopped = false;
    // The seed of the retry waits, its own so the game's draws stay put.
    int32_t retry_seed = 0;
  };
  AssetBundleVarsNonSerializable abv_ns;

  MainAssetBundle();
  // Every loaded bundle is released; objects made from them stay.
  ~MainAssetBundle();
  MainAssetBundle(const MainAssetBundle&) = delete;
  MainAssetBundle& operator=(const MainAssetBundle&) = delete;

  // Start-up step: the cache (leftovers of interrupted installs removed), the manifest,
  // then the episode prefetch unless told not to (the support command).
  void asset_bundle_init_once(bool start_prefetch = true);

  AssetBundleManifest asset_bundle_get_ab_manifest(AssetBundleDataType ab_type, int32_t id) const;
  AssetBundleManifest asset_bundle_get_episode_ab_manifest(int32_t episode_id) const;
  // The largest episode id of the manifest; -1 without episode entries.
  int32_t asset_bundle_get_max_episode_id() const;
  bool asset_bundle_is_present(const AssetBundleManifest& abm);
  bool asset_bundle_is_downloading(const AssetBundleManifest& abm, std::shared_ptr<DownloadGroup>& dg) const;
  // name + ".qbundle", and remote_url + "/" + that.
  static std::string asset_bundle_file_name(const AssetBundleManifest& abm);
  std::string asset_bundle_url(const AssetBundleManifest& abm) const;
  // The frame task of one getter; both callbacks may be empty. The completion owns the
  // bundle it receives and releases it when done (asset_bundle_release).
  engine::Task asset_bundle_get(AssetBundleManifest abm, int32_t placement, CompletionCb completion_cb,
                                ProgressCb progress_cb);
  engine::Task asset_bundle_episode_download_checker();
  void asset_bundle_release(const BundlePtr& bundle);
  engine::BundleCache& asset_bundle_cache();

 private:
  Main& main();
};

}  // namespace Tovu
