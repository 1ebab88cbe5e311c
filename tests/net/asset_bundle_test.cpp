// Content bundles against the fake server: shared download groups, the manifest
// reader (names, low-memory variants, entries left out), shipped entries, refused
// bundles, retry spacing with the network down, and the episode prefetch.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/bundle.h"
#include "tests/net/backend_fixture.h"
#include "tests/net/write_zip.h"

namespace Tovu {
namespace {

using Script = ::Test::FakeGameServer::Script;
using Mode = ::Test::FakeGameServer::Mode;

std::string text_of(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// The sprite bytes follow a fixed formula, so two calls with the same arguments build the same
// sprite. Another fill gives a different one under the same bundle name: the first byte is 3 >> 3
// = 0 with fill 3 and 9 >> 3 = 1 with fill 9. The digest case below relies on that.
std::vector<uint8_t> episode_bundle(const std::string& name, size_t sprite_bytes = 40000, uint8_t fill = 3) {
  std::vector<uint8_t> sprite(sprite_bytes);
  for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = static_cast<uint8_t>((i * 7919 + fill) >> 3);
  const std::string intro = R"({"title":"The Orchard"})";
  return engine::bundle_pack(name, {{"texts/intro.json", {intro.begin(), intro.end()}}, {"sprites/room.png", sprite}});
}

// An empty sha256 leaves the key out altogether, so the reader sees an entry without a digest and
// not one with an empty digest.
Value entry(int32_t id, const char* location, const std::string& name, const std::string& sha256 = "",
            const char* type = "Episode") {
  Value e = {{"id", id}, {"type", type}, {"location", location}, {"asset_bundle_name", name}};
  if (!sha256.empty()) e["sha256"] = sha256;
  return e;
}

class AssetBundles : public BackendTest {
 protected:
  // The bundle section is edited before the Main exists, because start writes the configuration to
  // disk and loads it from there. An empty base means the fake server itself. Each call destroys
  // the Main of the call before, so a reference from an earlier call must not be used afterwards.
  Main& start_bundles(const Value& files, bool prefetch = false, const std::string& base = "") {
    const std::string url = (base.empty() ? server.endpoint() : base) + "/cdn/";
    Main& m = start(server.endpoint(), [&](Value& config) {
      config["backend"]["asset_bundles"]["url_prod"] = url;
      config["backend"]["asset_bundles"]["files"] = files;
    });
    m.abv_ns.retry_seed = 5;
    m.asset_bundle_init_once(prefetch);
    return m;
  }
  // The platform folder is not part of the configured address, which ends in /cdn/; the client
  // adds it. episode_3 is therefore asked for as /cdn/android/episode_3.qbundle.
  std::string path_of(const std::string& name) const { return "/cdn/android/" + name + ".qbundle"; }
  void serve(const std::string& name, std::vector<Script> answers) { server.script(path_of(name), std::move(answers)); }
  static Script bundle_answer(const std::vector<uint8_t>& bytes, Mode mode = Mode::Answer) {
    Script s;
    s.mode = mode;
    s.body = text_of(bytes);
    s.content_type = "application/octet-stream";
    // Dripping sends the body in pieces of 4096 bytes with 3 ms between them, so a download lasts
    // long enough for a second getter to join it.
    if (mode == Mode::Drip) {
      s.drip_bytes = 4096;
      s.delay = std::chrono::milliseconds(3);
    }
    return s;
  }
  // Counts over the server's whole life, not since the last start. A test that starts several
  // clients has to compare with an earlier count.
  size_t requests_to(const std::string& name) const {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.path == path_of(name);
    return n;
  }
};

TEST_F(AssetBundles, TwoGettersShareOneDownloadAndItsReports) {
  const auto bytes = episode_bundle("episode_3");
  Main& m = start_bundles(Value::array({entry(3, "Remote", "episode_3", engine::sha256_hex(bytes))}));
  std::vector<std::pair<std::string, Value>> bundle_events;
  // rfind with position 0 is a starts-with test; reports of other parts of the game are ignored.
  m.analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name.rfind("asset_bundle_", 0) == 0) bundle_events.emplace_back(name, p);
  };
  serve("episode_3", {bundle_answer(bytes, Mode::Drip)});
  const auto abm = m.asset_bundle_get_episode_ab_manifest(3);
  EXPECT_FALSE(m.asset_bundle_is_present(abm));

  std::vector<Main::BundlePtr> got;
  std::vector<float> progress_a;
  std::vector<float> progress_b;
  // The getters pass different placements, 1 here and 2 below. Both reports must carry 1, the
  // placement of the getter that opened the group.
  eng.scheduler().start(
      m.asset_bundle_get(
          abm, 1, [&](Main::BundlePtr b) { got.push_back(b); }, [&](float p) { progress_a.push_back(p); }),
      &m, "getter a");
  // One frame with the first getter alone, so the group is already running when the second one
  // joins it.
  eng.step_frame(0.05);
  std::shared_ptr<Main::DownloadGroup> group;
  ASSERT_TRUE(m.asset_bundle_is_downloading(abm, group));
  eng.scheduler().start(
      m.asset_bundle_get(
          abm, 2, [&](Main::BundlePtr b) { got.push_back(b); }, [&](float p) { progress_b.push_back(p); }),
      &m, "getter b");
  // Both callbacks are not enough to wait for: the group must also have left the list before its
  // reports are counted.
  ASSERT_TRUE(run_until([&] { return got.size() == 2 && m.abv_ns.dg_list.empty(); }));

  EXPECT_EQ(requests_to("episode_3"), 1u);
  // The same pointer, not just equal content: the bundle is loaded once and shared by the getters
  // of the group.
  EXPECT_EQ(got[0], got[1]);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0]->read_text("texts/intro.json"), R"({"title":"The Orchard"})");
  ASSERT_EQ(bundle_events.size(), 2u);
  EXPECT_EQ(bundle_events[0].first, "asset_bundle_start");
  EXPECT_EQ(bundle_events[0].second["asset_bundle_placement"], 1);
  EXPECT_EQ(bundle_events[1].first, "asset_bundle_complete");
  EXPECT_EQ(bundle_events[1].second["asset_bundle_placement"], 1);
  // The size is reported in units of 1048576 bytes; the tolerance of 1e-4 is about 105 bytes.
  EXPECT_NEAR(bundle_events[1].second["amount_in_mbytes"].get<double>(), bytes.size() / 1048576.0, 1e-4);
  ASSERT_FALSE(progress_a.empty());
  ASSERT_FALSE(progress_b.empty());
  EXPECT_TRUE(std::is_sorted(progress_a.begin(), progress_a.end()));
  EXPECT_FLOAT_EQ(progress_a.back(), 1.0f);
  EXPECT_FLOAT_EQ(progress_b.back(), 1.0f);
  EXPECT_TRUE(m.asset_bundle_is_present(abm));

  // A later getter is served from the cache.
  Main::BundlePtr later;
  eng.scheduler().start(m.asset_bundle_get(abm, 2, [&](Main::BundlePtr b) { later = b; }, {}), &m, "later");
  ASSERT_TRUE(run_until([&] { return later != nullptr; }));
  EXPECT_EQ(requests_to("episode_3"), 1u);
  // One release unloads the bundle, although the first two getters never released theirs. The
  // pointer keeps the object alive, so loaded() may still be asked.
  m.asset_bundle_release(later);
  EXPECT_FALSE(later->loaded());
}

TEST_F(AssetBundles, ManifestEntriesNamesAndLowMemoryVariants) {
  const std::string digest(64, 'a');
  // Of these eleven entries the normal reading keeps four: episode_3, episode_1, showroom and the
  // name of 60 characters. The other seven each have one fault: three bad names, an unknown
  // location, a type in the wrong case, a bad digest and a missing id.
  Value files = Value::array(
      {entry(3, "Remote", "episode_3", std::string(64, 'A')), entry(1, "Resources", "episode_1"),
       entry(1, "Remote", "showroom", "", "Showroom"), entry(4, "Remote", "../up"), entry(5, "Remote", "two words"),
       entry(6, "Remote", ".hidden"), entry(7, "Cloud", "episode_7"), entry(8, "Remote", "episode_8", "", "episode"),
       entry(9, "Remote", "episode_9", "not-a-digest"), entry(10, "Remote", std::string(60, 'x')),
       Value{{"type", "Episode"}, {"location", "Remote"}, {"asset_bundle_name", "no_id"}}});
  // This is the shipped episode_1, so its small variant has a digest while its normal entry has
  // none.
  files[1]["sha256_small"] = digest;
  std::vector<std::string> errors;
  const auto normal = read_asset_bundle_manifest(&files, false, &errors);
  ASSERT_EQ(normal.size(), 4u);
  EXPECT_EQ(errors.size(), 7u);
  EXPECT_EQ(normal[0].sha256, digest) << "digests are read without case";
  EXPECT_EQ(normal[1].loc, AssetBundleLocation::Resources);
  EXPECT_EQ(normal[3].name, std::string(60, 'x'));

  errors.clear();
  // The same entries give another four here. The long name drops out at 60 + 6 = 66 characters,
  // and episode_9 comes in because its bad digest belongs to the normal bundle.
  const auto low = read_asset_bundle_manifest(&files, true, &errors);
  ASSERT_EQ(low.size(), 4u) << "60 characters and \"-small\" are too long; a bad normal digest is not read";
  for (const auto& e : low) {
    EXPECT_TRUE(e.name.ends_with("-small")) << e.name;
    // Holds for episode_1 too, whose normal bundle is shipped: small variants are always
    // downloaded.
    EXPECT_EQ(e.loc, AssetBundleLocation::Remote) << e.name;
  }
  EXPECT_EQ(low[1].sha256, digest) << "the small variant's own digest";
  // episode_3 has a digest for its normal bundle only. Carrying it over would make each download
  // of the small one fail.
  EXPECT_TRUE(low[0].sha256.empty());

  EXPECT_TRUE(read_asset_bundle_manifest(nullptr, false).empty());
  Main& m = start_bundles(Value::array({entry(1, "Remote", "showroom", "", "Showroom")}));
  // The showroom has id 1 but is not an episode, so it does not count and the result is -1.
  EXPECT_EQ(m.asset_bundle_get_max_episode_id(), -1);
  // An unknown episode yields an entry that counts as shipped and present, so nothing tries to
  // download it.
  const auto missing = m.asset_bundle_get_episode_ab_manifest(2);
  EXPECT_EQ(missing.loc, AssetBundleLocation::Resources);
  EXPECT_TRUE(m.asset_bundle_is_present(missing));
}

TEST_F(AssetBundles, TheShippedConfigurationListsShippedEpisodes) {
  Main& m = start(server.endpoint());
  m.asset_bundle_init_once(false);
  EXPECT_EQ(m.abv_ns.remote_url, "https://content.invalid/android");
  ASSERT_EQ(m.abv_ns.data_manifest.size(), 2u);
  for (const auto& e : m.abv_ns.data_manifest) EXPECT_EQ(e.loc, AssetBundleLocation::Resources) << e.name;
  EXPECT_EQ(m.asset_bundle_get_max_episode_id(), 2);
}

TEST_F(AssetBundles, AShippedEntryEndsWithoutCallback) {
  Main& m = start_bundles(Value::array({entry(1, "Resources", "episode_1")}));
  std::vector<std::pair<std::string, Value>> bundle_events;
  m.analytics_sink_observer = [&](const std::string& name, const Value& p) {
    if (name.rfind("asset_bundle_", 0) == 0) bundle_events.emplace_back(name, p);
  };
  int called = 0;
  const auto h = eng.scheduler().start(
      m.asset_bundle_get(
          m.asset_bundle_get_episode_ab_manifest(1), 1, [&](Main::BundlePtr) { ++called; }, [&](float) { ++called; }),
      &m, "get");
  // The getter ends inside start, before any frame has run. As no callback follows for a shipped
  // entry, a caller has to watch the handle to learn that it is over.
  EXPECT_TRUE(h.done());
  // The condition never holds, so this simply runs ten frames in which a late callback, request or
  // report would show up.
  run_until([] { return false; }, 0.05, 10);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_TRUE(bundle_events.empty());
}

TEST_F(AssetBundles, RefusedBundlesAreRetriedAndNothingHalfIsInstalled) {
  const auto good = episode_bundle("episode_3");
  auto corrupt = good;
  // One flipped bit keeps the size unchanged, and this case has no digest in the manifest, so the
  // bundle's own checks have to notice it.
  corrupt[corrupt.size() / 2] ^= 0x40;
  // Size and digest are right for the one-byte content "x", so the path that climbs out of the
  // folder is the only thing left to refuse.
  const std::string unsafe_index = R"({"name":"episode_3","format":1,"files":[{"path":"../evil","size":1,"sha256":")" +
                                   engine::sha256_hex(std::vector<uint8_t>{'x'}) + "\"}]}";
  const auto zip_file = dir.path() / "unsafe.zip";
  write_zip(zip_file, {{"bundle.json", unsafe_index}, {"../evil", "x"}});
  std::ifstream in(zip_file, std::ios::binary);
  // The parentheses around the first iterator are needed; without them the line would declare a
  // function.
  const std::string unsafe_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> unsafe(unsafe_text.begin(), unsafe_text.end());
  // A well-formed bundle with the wrong name inside, served under the path of episode_3.
  const auto other = engine::bundle_pack("episode_4", {});
  struct Case {
    const char* name;
    bool with_digest;
    std::vector<Script> answers;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"corrupt", false, {bundle_answer(corrupt)}, "bundle refused"},
      {"truncated", false, {bundle_answer(good, Mode::Truncated)}, "attempt 1"},
      {"unsafe name", false, {bundle_answer(unsafe)}, "unsafe entry name"},
      {"another bundle", false, {bundle_answer(other)}, "names bundle"},
      {"digest", true, {bundle_answer(episode_bundle("episode_3", 40000, 9))}, "does not match its digest"},
      {"server error", false, {Script{Mode::Answer, 503, "busy", "text/plain"}}, "HTTP status 503"},
  };
  for (const auto& c : cases) {
    Main& m = start_bundles(
        Value::array({entry(3, "Remote", "episode_3", c.with_digest ? engine::sha256_hex(good) : std::string())}));
    // The cases share one temporary folder. A bundle installed by the case before would be served
    // from the cache and no request would be made.
    m.asset_bundle_cache().clear();
    auto answers = c.answers;
    // The bad answer comes first and the good one second, hence exactly two requests and one
    // logged error for each case.
    answers.push_back(bundle_answer(good));
    serve("episode_3", answers);
    const size_t before = requests_to("episode_3");
    engine::LogCapture log;
    Main::BundlePtr got;
    eng.scheduler().start(
        m.asset_bundle_get(m.asset_bundle_get_episode_ab_manifest(3), 2, [&](Main::BundlePtr b) { got = b; }, {}), &m,
        "get");
    // Frames of 0.25 s carry the game clock across the wait before the retry without waiting in
    // real time.
    ASSERT_TRUE(run_until([&] { return got != nullptr; }, 0.25)) << c.name;
    EXPECT_EQ(requests_to("episode_3") - before, 2u) << c.name;
    EXPECT_EQ(log.count("[asset-bundle] error: "), 1u) << c.name;
    EXPECT_TRUE(log.contains(c.reason)) << c.name;
    EXPECT_EQ(got->read_text("texts/intro.json"), R"({"title":"The Orchard"})") << c.name;
    // Nothing is left to remove, so the refused attempt has already taken away its partial files.
    EXPECT_EQ(m.asset_bundle_cache().remove_leftovers(), 0) << c.name;
    m.asset_bundle_release(got);
  }
}

TEST_F(AssetBundles, WithTheNetworkDownAttemptsAreSpacedByTheBackOff) {
  Main& m = start_bundles(Value::array({entry(3, "Remote", "episode_3")}), false, server.drop_endpoint());
  std::vector<float> progress;
  bool done = false;
  eng.scheduler().start(m.asset_bundle_get(
                            m.asset_bundle_get_episode_ab_manifest(3), 1, [&](Main::BundlePtr) { done = true; },
                            [&](float p) { progress.push_back(p); }),
                        &m, "get");
  engine::LogCapture log;
  std::vector<double> failed_at;
  run_until(
      [&] {
        while (log.count("[asset-bundle] error: ") > failed_at.size()) failed_at.push_back(now());
        return now() > 400;
      },
      0.25, 4000);
  EXPECT_FALSE(done);
  ASSERT_GE(failed_at.size(), 5u);
  for (size_t i = 1; i < failed_at.size(); ++i) {
    const double gap = failed_at[i] - failed_at[i - 1];
    // The upper limits for the waits are 5, 20, 40, 80, 160 and then 300 s, since 5 * 2^6 = 320 is
    // capped. Even at the limits the fifth failure comes after 5 + 20 + 40 + 80 = 145 s plus
    // slack, well within the 400 s watched.
    const double hi = i == 1 ? 5.0 : std::min(300.0, 5.0 * std::pow(2.0, static_cast<double>(i)));
    EXPECT_GE(gap, 5.0) << "gap " << i;
    // A gap runs from failure to failure, so the 3 s on top leave room for the attempt itself and
    // for frame rounding.
    EXPECT_LE(gap, hi + 3.0) << "gap " << i;
  }
  for (float p : progress) EXPECT_EQ(p, 0.0f);
  EXPECT_FALSE(m.abv_ns.dg_list.empty()) << "a group with callers keeps trying";
}

TEST_F(AssetBundles, PrefetchFetchesTheNextEpisodeAfterThirtySeconds) {
  Value files = Value::array();
  for (int32_t id = 1; id <= 6; ++id) files.push_back(entry(id, "Remote", "episode_" + std::to_string(id)));
  Main& m = start_bundles(files);
  // The save has reached episode 4, which makes 5 the next one to fetch, although episodes 1 to 4
  // are not on the device either.
  m.ds.data->max_episode_id = 4;
  m.ds.data->settings.gdpr_permission = false;
  serve("episode_5", {bundle_answer(episode_bundle("episode_5"))});
  const auto checker = eng.scheduler().start(m.asset_bundle_episode_download_checker(), &m, "prefetch");
  // 40 s is longer than the prefetch's delay of 30 s, so the silence is due to the missing consent
  // and not to the delay.
  run_until([&] { return now() > 40; }, 0.5);
  EXPECT_EQ(server.request_count(), 0u) << "nothing before consent";

  m.ds.data->settings.gdpr_permission = true;
  // The 30 s count from the moment consent is given; the 40 s already spent do not shorten them.
  const double opened = now();
  run_until([&] { return now() > opened + 29; }, 0.5);
  EXPECT_EQ(server.request_count(), 0u);
  ASSERT_TRUE(run_until([&] { return requests_to("episode_5") == 1 && m.abv_ns.dg_list.empty(); }, 0.25));
  EXPECT_LT(now(), opened + 35);
  EXPECT_TRUE(m.asset_bundle_is_present(m.asset_bundle_get_episode_ab_manifest(5)));
  EXPECT_EQ(m.asset_bundle_cache().loaded_count(), 0u) << "a prefetched bundle is released at once";
  run_until([&] { return now() > opened + 60; }, 0.5);
  // The save still says 4 and episode 5 is present, so the checker idles without asking again and
  // without ending.
  EXPECT_EQ(server.request_count(), 1u);
  EXPECT_FALSE(checker.done());

  m.ds.data->max_episode_id = 6;
  // 6 is the last listed episode, so nothing remains to fetch. The checker has 40 frames of 0.5 s,
  // that is 20 s, to end.
  run_until([&] { return checker.done(); }, 0.5, 40);
  EXPECT_TRUE(checker.done());
}

TEST_F(AssetBundles, APrefetchGivesUpAfterThreeFailedAttempts) {
  Value files = Value::array({entry(1, "Resources", "episode_1"), entry(2, "Remote", "episode_2")});
  Main& m = start_bundles(files);
  m.ds.data->max_episode_id = 1;
  serve("episode_2", {Script{Mode::Answer, 404, "gone", "text/plain"}});
  engine::LogCapture log;
  const auto checker = eng.scheduler().start(m.asset_bundle_episode_download_checker(), &m, "prefetch");
  ASSERT_TRUE(run_until([&] { return checker.done(); }, 0.5, 400));
  // Unlike a group with a waiting getter, which keeps trying, a prefetch stops for good after the
  // third failure and sets prefetch_stopped.
  EXPECT_EQ(requests_to("episode_2"), 3u);
  EXPECT_TRUE(log.contains("[asset-bundle] Result: True"));
  EXPECT_TRUE(m.abv_ns.prefetch_stopped);
  EXPECT_FALSE(m.asset_bundle_is_present(m.asset_bundle_get_episode_ab_manifest(2)));

  // A manifest without episodes ends the prefetch at once.
  Main& other = start_bundles(Value::array({entry(1, "Remote", "showroom", "", "Showroom")}));
  // The Main behind m is gone by now, so only the new one may be used. The handle is done as soon
  // as start returns, before any frame.
  EXPECT_TRUE(eng.scheduler().start(other.asset_bundle_episode_download_checker(), &other, "prefetch").done());
}

}  // namespace
}  // namespace Tovu
