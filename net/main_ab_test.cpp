/*
 * Keeps the player's experiment records in the save data's ab_test_participations and answers
 * which variant applies. For feature tests, ab_test_process drops records of unlisted tests unless
 * they are flagged to stay, marks ended ones, then lets ab_test_maybe_enter_feature_tests draw at
 * most one test to take part in. Level records are made on demand by
 * ab_test_get_participation_data from the level's manifest. Adding or removing records sets
 * is_dirty, and entering an experiment is reported to analytics. Without save data nothing is
 * recorded, and the getters return defaults or no record.
 */
#include "net/main_ab_test.h"

#include <algorithm>

#include "core/util_version.h"
#include "core/weighted_probability_list.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {
template <class E>
constexpr int32_t value_of(E e) {
  return static_cast<int32_t>(e);
}
}  // namespace

// The cast holds only while the object is the MainABTest part of a Main; on any other object it
// would be undefined behaviour.
Main& MainABTest::main() { return static_cast<Main&>(*this); }

void MainABTest::ab_test_init_once() {
  // The list is empty during this first pass, so no test can be entered or ended. The pass can
  // only remove records, namely those that are neither level records nor flagged to be kept.
  abtv_ns.tests.clear();
  abtv_ns.is_tests_ready = true;
  ab_test_process();
}

bool MainABTest::ab_test_is_feature_test(ABTestType ab_test_type) {
  return ab_test_type == ABTestType::Feature || ab_test_type == ABTestType::Feature_Event;
}

namespace {

bool is_feature_record(const Data::ABTestParticipationData& r) {
  return MainABTest::ab_test_is_feature_test(static_cast<MainABTest::ABTestType>(r.type));
}

// A version text that does not parse counts as unknown (never eligible as a lower
// bound, no upper bound), like a short one.
int32_t compare_to_app(const std::string& version) {
  try {
    return Util::compare_to_current_app_version(version);
  } catch (const std::exception&) {
    return Util::compare_versions(std::string_view(), Util::get_app_version());
  }
}

}  // namespace

void MainABTest::ab_test_process() {
  if (!abtv_ns.is_tests_ready) return;
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return;
  auto& records = data_ptr->ab_test_participations;
  // Compared with the final size to notice removals. If a removal is balanced by a new record the
  // sizes match, but creating that record has set is_dirty already.
  const size_t noted = records.size();
  const auto& tests = abtv_ns.tests;
  auto listed = [&](int32_t id) {
    return std::find_if(tests.begin(), tests.end(), [&](const ABTest& t) { return t.id == id; });
  };
  // Level records are left out of this check because they are built from level manifests, not from
  // the tests list.
  std::erase_if(records, [&](const Data::ABTestParticipationData& r) {
    return r.type != value_of(ABTestType::Level) && !r.keep_if_ab_test_is_absent && listed(r.ab_test_id) == tests.end();
  });
  bool changed = false;
  for (auto& r : records) {
    if (r.test_ended || r.type == value_of(ABTestType::Level)) continue;
    const auto it = listed(r.ab_test_id);
    // A kept record whose test is no longer listed stays as it is, since nothing here tells
    // whether that test ended.
    if (it == tests.end() || it->active) continue;
    r.test_ended = true;
    // A final_variant_id of -1 means that no final variant was chosen, so the record keeps the
    // value it had. Ended records are skipped above, so this step runs once per record.
    if (it->final_variant_id != -1) r.final_variant_id = it->final_variant_id;
    changed = true;
  }
  // Comes after the ending step on purpose: a record just marked as ended no longer counts as
  // taking part, so the player can enter another test in the same pass.
  ab_test_maybe_enter_feature_tests();
  if (records.size() != noted || changed) main().ds.is_dirty = true;
}

void MainABTest::ab_test_maybe_enter_feature_tests() {
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return;
  Data& data = *data_ptr;
  const int32_t level = data.level_progress.at(static_cast<size_t>(Data::LevelProgressType::Core)).index;
  // Indices into the list: a record step may append records, never tests.
  WeightedProbabilityList<size_t> eligible;
  for (size_t i = 0; i < abtv_ns.tests.size(); ++i) {
    const ABTest& t = abtv_ns.tests[i];
    if (!t.active || !ab_test_is_feature_test(t.type)) continue;
    // Any record bars its test, even one with not_included set, so a test gets one chance for as
    // long as its record exists.
    const bool recorded = std::any_of(data.ab_test_participations.begin(), data.ab_test_participations.end(),
                                      [&](const auto& r) { return r.ab_test_id == t.id; });
    if (recorded) continue;
    if (t.only_new_users && data.max_episode_id != 0) continue;
    if (level < t.min_level) continue;
    // Both bounds are inclusive: a result of 0, the app being at exactly that version, passes
    // either check.
    if (compare_to_app(t.min_version) == 1 || compare_to_app(t.until_version) == -1) continue;
    // Its draw would be over an empty range; owners must not list such a test.
    if (t.variants.empty()) {
      engine::Log::error("[ab-test] test " + std::to_string(t.id) + " has no variants; left out");
      continue;
    }
    // Equal weights give the eligible tests equal chances: with three of them, each has 100 of
    // 300.
    eligible.add(i, 100);
    // Written as not included before any draw, and also when the player is already in another
    // test. The test is therefore not eligible on the next pass; only the one drawn below can have
    // its record changed to included.
    ab_test_create_or_update_feature_test_participation_record(t, std::nullopt);
  }
  const bool taking_part =
      std::any_of(data.ab_test_participations.begin(), data.ab_test_participations.end(),
                  [](const auto& r) { return is_feature_record(r) && !r.not_included && !r.test_ended; });
  // A player in a running feature test is not drawn into a second one. The check sits after the
  // loop so that newly eligible tests still get their records.
  if (taking_part) return;
  if (eligible.count() == 0) return;
  const ABTest& t = abtv_ns.tests[eligible.get_random_item(main().rnd)];
  // v is used as an index, so the upper bound must be exclusive: two variants allow 0 and 1.
  const int32_t v = main().rnd.next(0, static_cast<int32_t>(t.variants.size()));
  ab_test_create_or_update_feature_test_participation_record(t, t.variants[static_cast<size_t>(v)]);
}

// Creates the test's record or rewrites the existing one. Without a variant the player is noted as
// not included; with one, a draw against the test's percentage decides whether the variant is
// taken.
void MainABTest::ab_test_create_or_update_feature_test_participation_record(
    const ABTest& ab_test, const std::optional<ABTestVariant>& variant) {
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return;
  auto& records = data_ptr->ab_test_participations;
  auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.ab_test_id == ab_test.id; });
  if (it == records.end()) {
    Data::ABTestParticipationData r;
    r.ab_test_id = ab_test.id;
    r.type = value_of(ab_test.type);
    r.feature_id = ab_test.feature_id;
    records.push_back(std::move(r));
    // push_back may move the whole list in memory, so the iterator is taken anew.
    it = records.end() - 1;
  }
  Data::ABTestParticipationData& r = *it;
  bool entered = false;
  if (variant) {
    const int32_t d = main().rnd.next(1, 100);
    // percentage is a fraction of 1: 0.25 gives 25, so a draw of 25 enters and a draw of 26 does
    // not.
    if (ab_test.percentage * 100.0f >= static_cast<float>(d)) {
      // A control variant is stored as variant 0 whatever its own id is, so readers must look at
      // control as well.
      r.variant_id = variant->control ? 0 : variant->id;
      r.control = variant->control;
      r.not_included = false;
      r.variant_data = Json::OpenValue::of_json(variant->data);
      entered = true;
    }
  }
  if (!entered) {
    // Reached both when no variant was given and when the draw failed; either way the player sees
    // the control behaviour.
    r.control = true;
    r.not_included = true;
  }
  r.keep_if_ab_test_is_absent = !ab_test.auto_delete_participation_ab_test_is_absent;
  main().ds.is_dirty = true;
  if (entered) {
    // A copy, so that the -1 curve numbers, which have no meaning for a feature test, go into the
    // report and not into the saved record.
    Data::ABTestParticipationData report = r;
    report.curve_group = -1;
    report.curve_variant = -1;
    ab_test_start_entered_report(report);
  }
}

void MainABTest::ab_test_start_entered_report(const Data::ABTestParticipationData& r) {
  // Outside a running engine (tools) there is no frame to wait for: reported at once.
  if (!engine::Engine::current_or_null()) {
    main().analytics_ab_test_entered(r.ab_test_id, r.type, r.feature_id, r.variant_id, r.curve_group, r.curve_variant,
                                     r.control);
    return;
  }
  engine::Engine::current().scheduler().start(
      main().analytics_message_ab_test_entered_co(r.ab_test_id, r.type, r.feature_id, r.variant_id, r.curve_group,
                                                  r.curve_variant, r.control),
      &main(), "analytics_message_ab_test_entered_co");
}

// The pointer leads into the tests list and must not be kept across a change to that list.
const MainABTest::ABTest* MainABTest::ab_test_find(ABTestType type, int32_t feature_id) const {
  const auto it = std::find_if(abtv_ns.tests.begin(), abtv_ns.tests.end(),
                               [&](const ABTest& t) { return t.type == type && t.feature_id == feature_id; });
  return it == abtv_ns.tests.end() ? nullptr : &*it;
}

std::optional<Data::ABTestParticipationData> MainABTest::ab_test_get_feature_participation(ABTestType type,
                                                                                           int32_t feature_id) {
  // Despite the optional return type a record always comes back; the caller tells "not in the
  // test" by not_included or control.
  Data::ABTestParticipationData r = ab_test_default_record();
  r.curve_group = 0;
  r.curve_variant = 0;
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return r;
  auto& records = data_ptr->ab_test_participations;
  const auto p_it = std::find_if(records.begin(), records.end(), [&](const auto& rec) {
    return rec.type == value_of(type) && rec.feature_id == feature_id;
  });
  const ABTest* test = ab_test_find(type, feature_id);
  if (p_it == records.end()) {
    // The final variant reaches players who never took part.
    if (test && !test->active && test->final_variant_id != -1) {
      r.variant_id = test->final_variant_id;
      r.control = false;
    }
    return r;
  }
  Data::ABTestParticipationData& p = *p_it;
  r.ab_test_id = p.ab_test_id;
  r.feature_id = p.feature_id;
  r.type = p.type;
  if (p.test_ended) {
    int32_t v = p.final_variant_id;
    if (test) {
      // The listed test outranks the noted value, even with -1: a noted 3 and a listed -1 give -1,
      // and the player's own variant is then used.
      v = test->final_variant_id;
      p.final_variant_id = v;
    }
    if (v != -1) {
      r.variant_id = v;
      r.control = false;
    } else {
      r.variant_id = p.variant_id;
      r.control = p.control;
    }
    r.not_included = false;
    r.variant_data = p.variant_data;
    return r;
  }
  if (p.not_included) {
    // The ids are filled in already, but the variant fields stay at their defaults, so a caller
    // cannot mistake them for an assigned variant.
    r.not_included = true;
    r.control = true;
    return r;
  }
  r.control = p.control;
  r.variant_id = p.variant_id;
  r.variant_data = p.variant_data;
  r.not_included = false;
  return r;
}

Data::ABTestParticipationData MainABTest::ab_test_get_feature_test_participation_data() {
  Data::ABTestParticipationData r = ab_test_default_record();
  r.curve_group = 0;
  r.curve_variant = 0;
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return r;
  const auto& records = data_ptr->ab_test_participations;
  // The first included feature record in list order wins, and ended records count too. No test
  // type or feature id is asked for, unlike in ab_test_get_feature_participation.
  const auto p = std::find_if(records.begin(), records.end(),
                              [](const auto& rec) { return is_feature_record(rec) && !rec.not_included; });
  if (p == records.end()) return r;
  r.ab_test_id = p->ab_test_id;
  r.feature_id = p->feature_id;
  r.type = p->type;
  if (p->test_ended && p->final_variant_id != -1) {
    r.variant_id = p->final_variant_id;
    r.control = false;
  } else {
    r.variant_id = p->variant_id;
    r.control = p->control;
  }
  r.not_included = false;
  return r;
}

Data::ABTestParticipationData MainABTest::ab_test_default_record() const {
  Data::ABTestParticipationData r;
  r.ab_test_id = value_of(ABTestID::None);
  r.type = value_of(ABTestType::None);
  r.control = true;
  r.not_included = true;
  r.ab_tests_ready = abtv_ns.is_tests_ready;
  // -1 marks a curve that was not set; the feature getters replace it with 0 in their answers.
  r.curve_group = -1;
  r.curve_variant = -1;
  return r;
}

// Feature 12 with curve group 1, curve variant 2, variant 3 and level version 4 gives
// "level_12_1_2_3_4". The order of the parts identifies the level file, so changing it changes
// every path.
std::string MainABTest::ab_test_get_level_path(const Data::ABTestParticipationData& abtpd) {
  return "level_" + std::to_string(abtpd.feature_id) + "_" + std::to_string(abtpd.curve_group) + "_" +
         std::to_string(abtpd.curve_variant) + "_" + std::to_string(abtpd.variant_id) + "_" +
         std::to_string(abtpd.level_version);
}

std::pair<std::optional<Data::ABTestParticipationData>, std::string> MainABTest::ab_test_get_level_participation_info(
    int32_t) {
  const auto* data = main().ds.data.get();
  const int32_t level = data ? data->level_progress.at(static_cast<size_t>(Data::LevelProgressType::Core)).index : 0;
  auto record = ab_test_get_participation_data(ABTestType::Level, level);
  // The path must be built before record is moved into the result; with no record it is empty.
  std::string path = record ? ab_test_get_level_path(*record) : std::string();
  return {std::move(record), std::move(path)};
}

std::optional<Data::ABTestParticipationData> MainABTest::ab_test_get_participation_data(ABTestType type,
                                                                                        int32_t feature_id) {
  if (ab_test_is_feature_test(type)) return ab_test_get_feature_participation(type, feature_id);
  // Types that are neither feature nor level get the default record, not an empty optional, so
  // callers have to check not_included.
  if (type != ABTestType::Level) return ab_test_default_record();
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return std::nullopt;
  Data& data = *data_ptr;
  auto& records = data.ab_test_participations;
  const int32_t level = feature_id;
  auto is_level = [](const Data::ABTestParticipationData& r) { return r.type == value_of(ABTestType::Level); };

  // Only the record of the level asked for is kept.
  const size_t noted = records.size();
  // Asking for another level therefore discards the earlier level's record, and coming back to
  // that level later means a new draw.
  std::erase_if(records, [&](const auto& r) { return is_level(r) && r.feature_id != level; });
  auto find = [&] {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& r) { return is_level(r) && r.feature_id == level; });
  };
  if (auto it = find(); it != records.end()) {
    const bool present = main().levels_load_level(*it, main().spv_ns.board, true);
    // A level that cannot be loaded loses its record, and the code goes on to draw a fresh one
    // from the manifest below.
    if (!present) std::erase_if(records, [&](const auto& r) { return is_level(r) && r.feature_id == level; });
    if (records.size() != noted) main().ds.is_dirty = true;
    if (present) return *find();
  } else if (records.size() != noted) {
    main().ds.is_dirty = true;
  }

  const auto manifest = main().levels_get_manifest_of_level_package(level);
  if (!manifest) return std::nullopt;
  // Downloaded content: an entry without a choice at some step gives no record rather
  // than an index into an empty list.
  const bool complete =
      !manifest->curve_groups.empty() &&
      std::all_of(manifest->curve_groups.begin(), manifest->curve_groups.end(), [](const auto& g) {
        return !g.curve_variants.empty() && std::all_of(g.curve_variants.begin(), g.curve_variants.end(),
                                                        [](const auto& c) { return !c.level_variants.empty(); });
      });
  if (!complete) {
    engine::Log::warning("[abtest] level " + std::to_string(level) + " has a manifest entry without variants");
    return std::nullopt;
  }

  Data::ABTestParticipationData r = ab_test_default_record();
  // Each level has its own test id, the start value plus the level: level 12 gets
  // Level_Tests_Start + 12.
  r.ab_test_id = value_of(ABTestID::Level_Tests_Start) + level;
  r.type = value_of(ABTestType::Level);
  r.feature_id = level;
  r.keep_if_ab_test_is_absent = true;

  const Data::LevelManifestData::CurveGroupData* group = nullptr;
  const Data::LevelManifestData::CurveVariantData* curve = nullptr;
  for (const auto& g : manifest->curve_groups) {
    // Looks for a curve the player was given on an earlier level, so that the same curve carries
    // on. With a noted pair of group 3 and variant 2, a manifest offering both is used without a
    // draw.
    for (const auto& pair : data.curve_participations) {
      if (pair.curve_group != g.id) continue;
      const auto c = std::find_if(g.curve_variants.begin(), g.curve_variants.end(),
                                  [&](const auto& cv) { return cv.id == pair.curve_variant; });
      // The group is still offered but this curve variant is not, so the next noted pair is tried.
      if (c == g.curve_variants.end()) continue;
      group = &g;
      curve = &*c;
      break;
    }
    if (group) break;
  }
  Random& rnd = main().rnd;
  if (!group) {
    // The completeness check above ensures that none of these draws runs over an empty list.
    group = &manifest->curve_groups[static_cast<size_t>(rnd.next(static_cast<int32_t>(manifest->curve_groups.size())))];
    curve = &group->curve_variants[static_cast<size_t>(rnd.next(static_cast<int32_t>(group->curve_variants.size())))];
  }
  const auto& variant =
      curve->level_variants[static_cast<size_t>(rnd.next(static_cast<int32_t>(curve->level_variants.size())))];
  // The level variant is drawn anew for each level, even when the curve was carried over from an
  // earlier one.
  r.curve_group = group->id;
  r.curve_variant = curve->id;
  r.variant_id = variant.id;
  r.level_version = variant.version;
  r.control = variant.control;
  r.not_included = false;

  // Noting the pair is what lets the search above find the curve on later levels; insert_unique
  // keeps a carried-over pair from being listed twice.
  data.curve_participations.insert_unique({.curve_group = group->id, .curve_variant = curve->id});
  records.push_back(r);
  // A level with a single variant file is no experiment.
  if (manifest->num_levels >= 2) ab_test_start_entered_report(r);
  main().ds.is_dirty = true;
  return r;
}

// The overload for a const object picks its record by the same rule. It starts from the struct's
// own defaults instead of ab_test_default_record, so ab_tests_ready and the curve numbers are not
// set here.
Data::ABTestParticipationData MainABTest::ab_test_get_feature_test_participation_data() const {
  Data::ABTestParticipationData r;
  r.control = true;
  r.not_included = true;
  const auto& data = static_cast<const Main&>(*this).ds.data;
  if (!data) return r;
  for (const auto& p : data->ab_test_participations) {
    const bool feature = p.type == value_of(ABTestType::Feature) || p.type == value_of(ABTestType::Feature_Event);
    if (!feature || p.not_included) continue;
    r.ab_test_id = p.ab_test_id;
    r.feature_id = p.feature_id;
    r.type = p.type;
    // An ended test with a final variant gives that variant to its participants, even to those who
    // were in the control group.
    if (p.test_ended && p.final_variant_id != -1) {
      r.variant_id = p.final_variant_id;
      r.control = false;
    } else {
      r.variant_id = p.variant_id;
      r.control = p.control;
    }
    r.not_included = false;
    return r;
  }
  return r;
}

}  // namespace Tovu
