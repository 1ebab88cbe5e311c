/*
 * Fetches content bundles that do not ship with the game and keeps them in an on-disk cache.
 * asset_bundle_init_once has to run first, because it sets the remote address and the manifest
 * that lookups and downloads read. A request goes from asset_bundle_get to a DownloadGroup listed
 * in abv_ns.dg_list, whose start_downloading runs one task per address and waits until
 * num_remaining is zero. The opened bundle then goes to the completion callbacks, or back to the
 * cache when there are none. asset_bundle_episode_download_checker uses the same path in the
 * background for the episode after the save's max_episode_id.
 */
#include "net/main_asset_bundle.h"

#include <algorithm>
#include <filesystem>

#include "core/retry_backoff.h"
#include "core/util_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "game/main.h"

namespace Tovu {

namespace {

using engine::Log;

// Addresses in log lines keep scheme, host and path only.
std::string loggable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

Main& MainAssetBundle::main() { return static_cast<Main&>(*this); }

// The mask makes this seed differ from the plain clock seed, so a generator seeded from the clock
// at the same moment does not run in step with the retry waits.
MainAssetBundle::MainAssetBundle() { abv_ns.retry_seed = Random::clock_seed() ^ 0x5BD1E995; }

MainAssetBundle::~MainAssetBundle() {
  if (abv_ns.cache) abv_ns.cache->release_all();
}

// Created on first use, so constructing this object needs no running engine; the destructor
// therefore has to allow for a cache that never came into being.
engine::BundleCache& MainAssetBundle::asset_bundle_cache() {
  if (!abv_ns.cache) {
    abv_ns.cache =
        std::make_shared<engine::BundleCache>(engine::Engine::current().files().persistent_dir() / "bundles");
  }
  return *abv_ns.cache;
}

void MainAssetBundle::asset_bundle_init_once(bool start_prefetch) {
  const bool low = Util::is_low_mem(0);
  // No separator is added, so the configured value brings its own trailing slash: "bundles/" gives
  // "bundles/android".
  abv_ns.remote_url = main().cs("backend.asset_bundles.url_prod").value_or("") + "android";
  abv_ns.cached_versions_scratch.clear();
  abv_ns.dg_list.clear();
  engine::BundleCache& cache = asset_bundle_cache();
  Log::info("[asset-bundle] Remote path: " + abv_ns.remote_url);
  Log::info("[asset-bundle] Cache path: " + cache.root().string());
  Log::info("[asset-bundle] " + std::filesystem::temp_directory_path().string());
  // Done before the prefetch starts, so the clean-up cannot meet an install begun by that task.
  if (const int removed = cache.remove_leftovers(); removed > 0) {
    Log::warning("[asset-bundle] removed " + std::to_string(removed) + " unfinished install(s)");
  }
  const auto files = main().ca("backend.asset_bundles.files");
  abv_ns.data_manifest = read_asset_bundle_manifest(files.get(), low);
  // The checker reads the manifest in its first step and ends for good if it finds no episode, so
  // the manifest must be filled before this point.
  if (start_prefetch) {
    engine::Engine::current().scheduler().start(asset_bundle_episode_download_checker(), &main(),
                                                "asset_bundle_episode_download_checker");
  }
}

MainAssetBundle::AssetBundleManifest MainAssetBundle::asset_bundle_get_ab_manifest(AssetBundleDataType ab_type,
                                                                                   int32_t id) const {
  // With duplicate entries the first one wins. Without a match the caller gets a
  // default-constructed entry, not an error.
  const auto it = std::find_if(abv_ns.data_manifest.begin(), abv_ns.data_manifest.end(),
                               [&](const auto& e) { return e.type == ab_type && e.id == id; });
  return it == abv_ns.data_manifest.end() ? AssetBundleManifest{} : *it;
}

MainAssetBundle::AssetBundleManifest MainAssetBundle::asset_bundle_get_episode_ab_manifest(int32_t episode_id) const {
  return asset_bundle_get_ab_manifest(AssetBundleDataType::Episode, episode_id);
}

int32_t MainAssetBundle::asset_bundle_get_max_episode_id() const {
  int32_t max = -1;
  for (const auto& e : abv_ns.data_manifest) {
    if (e.type == AssetBundleDataType::Episode) max = std::max(max, e.id);
  }
  return max;
}

bool MainAssetBundle::asset_bundle_is_present(const AssetBundleManifest& abm) {
  if (abm.loc == AssetBundleLocation::Resources) return true;
  // Each call for a remote bundle overwrites the scratch list, so its content holds only until the
  // next one.
  abv_ns.cached_versions_scratch = asset_bundle_cache().cached_versions(abm.name);
  return !abv_ns.cached_versions_scratch.empty();
}

std::string MainAssetBundle::asset_bundle_file_name(const AssetBundleManifest& abm) {
  return abm.name + std::string(engine::BUNDLE_EXTENSION);
}

std::string MainAssetBundle::asset_bundle_url(const AssetBundleManifest& abm) const {
  // This address is also the key by which a running group is found. It must stay identical to the
  // one asset_bundle_get builds, or a second download of the same file would start.
  return abv_ns.remote_url + "/" + asset_bundle_file_name(abm);
}

bool MainAssetBundle::asset_bundle_is_downloading(const AssetBundleManifest& abm,
                                                  std::shared_ptr<DownloadGroup>& dg) const {
  const std::string url = asset_bundle_url(abm);
  for (const auto& group : abv_ns.dg_list) {
    if (group->downloads.contains(url)) {
      dg = group;
      return true;
    }
  }
  // dg is set in both outcomes, so a group left in it by an earlier call cannot be mistaken for a
  // match.
  dg = nullptr;
  return false;
}

void MainAssetBundle::asset_bundle_release(const BundlePtr& bundle) {
  if (bundle) asset_bundle_cache().release(bundle);
}

// The parameters are taken by value because the coroutine outlives the call that creates it; a
// reference to a caller's local could dangle after the first suspension.
engine::Task MainAssetBundle::asset_bundle_get(AssetBundleManifest abm, int32_t placement, CompletionCb completion_cb,
                                               ProgressCb progress_cb) {
  // Shipped content: the caller loads it from the built-in resources.
  if (abm.loc == AssetBundleLocation::Resources) co_return;
  const std::string file = asset_bundle_file_name(abm);
  Log::info("[asset-bundle] Get: " + file);
  std::shared_ptr<DownloadGroup> running;
  // A joining request ends here at once; its callbacks are run by the tasks of the group it
  // joined.
  if (asset_bundle_is_downloading(abm, running)) {
    if (progress_cb) running->progress_cbs.push_back(std::move(progress_cb));
    if (completion_cb) running->completion_cbs.push_back(std::move(completion_cb));
    co_return;
  }
  auto dg = std::make_shared<DownloadGroup>();
  dg->main = &main();
  dg->abm = abm;
  // Listed before the first suspension, so that a getter running in a later frame finds the group.
  abv_ns.dg_list.push_back(dg);
  if (progress_cb) dg->progress_cbs.push_back(std::move(progress_cb));
  if (completion_cb) dg->completion_cbs.push_back(std::move(completion_cb));
  const std::string base = abv_ns.remote_url;
  const std::string url = base + "/" + file;
  const auto type = static_cast<int32_t>(abm.type);
  main().analytics_message_asset_bundle_start(abm.id, abm.name, type, placement);
  Log::info("[asset-bundle] Downloading bundle file: " + loggable(url));
  dg->add(url);
  const engine::TaskHandle downloading =
      engine::Engine::current().scheduler().start(dg->start_downloading(), &main(), "asset_bundle_start_downloading");
  while (!downloading.done()) co_await engine::next_frame();
  Log::info(std::string("[asset-bundle] Result: ") + (dg->error ? "True" : "False"));
  main().analytics_message_asset_bundle_complete(abm.id, abm.name, type, placement, dg->duration_in_secs,
                                                 dg->downloaded_mbytes);
  const BundlePtr ab = dg->downloads[url].ab;
  // The checker reads this flag at its next round and then ends.
  if (dg->error && !dg->has_callers()) {
    abv_ns.prefetch_stopped = true;
    Log::warning("[asset-bundle] fetching ahead stops for this run");
  }
  if (dg->completion_cbs.empty()) {
    // Fetched only to fill the cache.
    asset_bundle_release(ab);
  } else if (ab) {
    // The loop runs over a copy, since a callback that asks for a bundle can append to the list
    // and invalidate its iterators.
    for (auto callbacks = dg->completion_cbs; auto& cb : callbacks) cb(ab);
  }
  std::erase(abv_ns.dg_list, dg);
  Log::info("[asset-bundle] Completed");
  co_await engine::next_frame();
}

// Add each address once: a repeat replaces the record but still raises num_remaining, and
// start_downloading would wait for a download that does not exist.
void MainAssetBundle::DownloadGroup::add(const std::string& url) {
  DownloadRecord record;
  record.url = url;
  downloads[url] = std::move(record);
  ++num_remaining;
}

float MainAssetBundle::DownloadGroup::progress() const {
  if (downloads.empty()) return 0;
  // With one finished record and one at half, the result is (1 + 0.5) / 2 = 0.75. A record waiting
  // for its retry counts as 0, so the value can fall.
  double sum = 0;
  for (const auto& [url, dr] : downloads) {
    if (dr.ab) {
      sum += 1;
    } else if (dr.uwr.valid() && !dr.uwr.done()) {
      sum += dr.uwr.progress();
    }
  }
  return static_cast<float>(sum / static_cast<double>(downloads.size()));
}

int32_t MainAssetBundle::DownloadGroup::attempts() const {
  int32_t n = 0;
  for (const auto& [url, dr] : downloads) n += dr.attempts;
  return n;
}

engine::Task MainAssetBundle::DownloadGroup::start_downloading() {
  // Keeps the group alive across suspensions even after it leaves dg_list; this works only for a
  // group owned by a shared_ptr.
  const auto keep = shared_from_this();
  auto& abv = main->abv_ns;
  error = false;
  abv.download_in_progress = true;
  auto& engine = engine::Engine::current();
  const double start = engine.time().unscaled_time();
  // Each task holds a reference to its record. std::map does not move its elements, so the
  // reference lasts as long as no record is erased.
  for (auto& [url, dr] : downloads) engine.scheduler().start(download(dr), main, "asset_bundle_download");
  const auto report = [this] {
    const float p = progress();
    for (auto callbacks = progress_cbs; auto& cb : callbacks) cb(p);
  };
  while (num_remaining > 0) {
    report();
    co_await engine::next_frame();
  }
  // The loop ends without showing the last state, so this call delivers it: 1 when every record
  // has its bundle.
  report();
  uint64_t bytes = 0;
  for (const auto& [url, dr] : downloads) bytes += dr.bytes_received;
  // Bytes of failed attempts are included; 5242880 bytes give 5.0.
  downloaded_mbytes += static_cast<float>(static_cast<double>(bytes) / 1048576.0);
  duration_in_secs = static_cast<float>(engine.time().unscaled_time() - start);
  error = std::any_of(downloads.begin(), downloads.end(), [](const auto& d) { return d.second.error; });
  abv.download_in_progress = false;
}

engine::Task MainAssetBundle::DownloadGroup::download(DownloadRecord& dr) {
  const auto keep = shared_from_this();
  Main& m = *main;
  engine::BundleCache& cache = m.asset_bundle_cache();
  RetryBackoff::Options options;
  options.floor_seconds = FIRST_RETRY_SECONDS;
  options.cap_seconds = RETRY_CAP_SECONDS;
  RetryBackoff backoff(options, m.abv_ns.retry_seed);
  for (;;) {
    // A cached copy is used as it is (a broken one is deleted by the open).
    std::string error_text;
    // Tested again on each round. If the cached copy does not open, control falls through to a
    // download.
    if (cache.is_cached(abm.name, CACHE_VERSION)) {
      if (auto ab = cache.open(abm.name, CACHE_VERSION, error_text)) {
        dr.ab = std::move(ab);
        // Each exit of this task lowers num_remaining exactly once; a missed decrement would leave
        // start_downloading waiting forever.
        --num_remaining;
        co_return;
      }
    }
    ++dr.attempts;
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Get;
    request.url = dr.url;
    request.timeout_seconds = m.bv_ns.timeout_override_seconds.value_or(DOWNLOAD_TIMEOUT_SECONDS);
    request.max_body_bytes = engine::BundleLimits::MAX_DOWNLOAD_BYTES;
    request.plain_http_refusal = "content bundles are fetched over https only";
    request.ca_pem = m.bv_ns.ca_pem;
    request.ca_file = m.bv_ns.ca_file;
    // The client is shared with the backend requests; whichever side needs it first creates and
    // attaches it.
    if (!m.bv_ns.http) {
      m.bv_ns.http = std::make_shared<engine::HttpClient>();
      m.bv_ns.http->attach(engine::Engine::current());
    }
    // Stored in the record so that progress() can poll the running transfer.
    dr.uwr = m.bv_ns.http->start(std::move(request));
    const engine::HttpCall call = dr.uwr;
    const engine::HttpResponse& response = co_await call;
    dr.bytes_received += response.body.size();
    std::string why;
    if (response.ok()) {
      // A body that cannot be installed or opened leaves its reason in why and is retried like a
      // network failure.
      if (cache.install(abm.name, CACHE_VERSION, response.body, abm.sha256, why)) {
        if (auto ab = cache.open(abm.name, CACHE_VERSION, why)) {
          dr.uwr = {};
          dr.ab = std::move(ab);
          --num_remaining;
          co_return;
        }
      }
      why = "bundle refused: " + why;
    } else if (response.result == engine::HttpResult::Ok) {
      why = "HTTP status " + std::to_string(response.status);
    } else {
      why = response.error;
    }
    dr.uwr = {};
    Log::error("[asset-bundle] error: " + loggable(dr.url) + " attempt " + std::to_string(dr.attempts) + ": " + why);
    // Asked after each failure, so a caller that joins a prefetch group after its second attempt
    // lifts the limit before the third one fails.
    if (!has_callers() && dr.attempts >= PREFETCH_MAX_ATTEMPTS) {
      dr.error = true;
      --num_remaining;
      co_return;
    }
    // failed() is called after the first attempt too, although that wait is fixed, so the backoff
    // has counted it when the second wait is drawn.
    const double backed_off = backoff.failed().value_or(RETRY_CAP_SECONDS);
    co_await engine::wait_unscaled_seconds(dr.attempts == 1 ? FIRST_RETRY_SECONDS : backed_off);
  }
}

engine::Task MainAssetBundle::asset_bundle_episode_download_checker() {
  const int32_t max_manifest_episode = asset_bundle_get_max_episode_id();
  if (max_manifest_episode < 0) co_return;
  while (!main().backend_network_gate_open()) co_await engine::next_frame();
  co_await engine::wait_unscaled_seconds(PREFETCH_START_SECONDS);
  for (;;) {
    if (abv_ns.prefetch_stopped) co_return;
    // Read anew each round because the save object can be replaced while the task waits.
    const auto data = main().ds.data;
    if (!data || data->max_episode_id >= max_manifest_episode) co_return;
    // With max_episode_id 4 and a manifest up to 6, episode 5 is fetched; once the save reaches 5,
    // episode 6 follows, and at 6 the task ends.
    const AssetBundleManifest abm = asset_bundle_get_episode_ab_manifest(data->max_episode_id + 1);
    std::shared_ptr<DownloadGroup> dg;
    if (!asset_bundle_is_present(abm) && !asset_bundle_is_downloading(abm, dg)) {
      if (abv_ns.download_in_progress) {
        Log::info("[asset-bundle] Postponing ep dowload because another download is already in progreess");
      } else {
        // Without callbacks the group counts as a prefetch, which limits its attempts and releases
        // the bundle after the install.
        engine::Engine::current().scheduler().start(asset_bundle_get(abm, 3, {}, {}), &main(), "asset_bundle_get");
      }
    }
    co_await engine::wait_unscaled_seconds(PREFETCH_CHECK_SECONDS);
  }
}

}  // namespace Tovu
