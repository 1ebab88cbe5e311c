#include "net/main_ab_test.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/main.h"

namespace Tovu {

namespace {
template <class E>
constexpr int32_t value_of(E e) {
  return static_cast<int32_t>(e);
}
}  // namespace

Main& MainABTest::main() { return static_cast<Main&>(*this); }

void MainABTest::ab_test_init_once() { abtv_ns.is_tests_ready = true; }

Data::ABTestParticipationData MainABTest::ab_test_default_record() const {
  Data::ABTestParticipationData r;
  r.ab_test_id = value_of(ABTestID::None);
  r.type = value_of(ABTestType::None);
  r.control = true;
  r.not_included = true;
  r.ab_tests_ready = abtv_ns.is_tests_ready;
  r.curve_group = -1;
  r.curve_variant = -1;
  return r;
}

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
  std::string path = record ? ab_test_get_level_path(*record) : std::string();
  return {std::move(record), std::move(path)};
}

std::optional<Data::ABTestParticipationData> MainABTest::ab_test_get_participation_data(ABTestType type,
                                                                                        int32_t feature_id) {
  if (type != ABTestType::Level) return ab_test_default_record();
  const auto data_ptr = main().ds.data;
  if (!data_ptr) return std::nullopt;
  Data& data = *data_ptr;
  auto& records = data.ab_test_participations;
  const int32_t level = feature_id;
  auto is_level = [](const Data::ABTestParticipationData& r) { return r.type == value_of(ABTestType::Level); };

  // Only the record of the level asked for is kept.
  const size_t noted = records.size();
  std::erase_if(records, [&](const auto& r) { return is_level(r) && r.feature_id != level; });
  auto find = [&] {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& r) { return is_level(r) && r.feature_id == level; });
  };
  if (auto it = find(); it != records.end()) {
    const bool present = main().levels_load_level(*it, main().spv_ns.board, true);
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
  r.ab_test_id = value_of(ABTestID::Level_Tests_Start) + level;
  r.type = value_of(ABTestType::Level);
  r.feature_id = level;
  r.keep_if_ab_test_is_absent = true;

  const Data::LevelManifestData::CurveGroupData* group = nullptr;
  const Data::LevelManifestData::CurveVariantData* curve = nullptr;
  for (const auto& g : manifest->curve_groups) {
    for (const auto& pair : data.curve_participations) {
      if (pair.curve_group != g.id) continue;
      const auto c = std::find_if(g.curve_variants.begin(), g.curve_variants.end(),
                                  [&](const auto& cv) { return cv.id == pair.curve_variant; });
      if (c == g.curve_variants.end()) continue;
      group = &g;
      curve = &*c;
      break;
    }
    if (group) break;
  }
  Random& rnd = main().rnd;
  if (!group) {
    group = &manifest->curve_groups[static_cast<size_t>(rnd.next(static_cast<int32_t>(manifest->curve_groups.size())))];
    curve = &group->curve_variants[static_cast<size_t>(rnd.next(static_cast<int32_t>(group->curve_variants.size())))];
  }
  const auto& variant =
      curve->level_variants[static_cast<size_t>(rnd.next(static_cast<int32_t>(curve->level_variants.size())))];
  r.curve_group = group->id;
  r.curve_variant = curve->id;
  r.variant_id = variant.id;
  r.level_version = variant.version;
  r.control = variant.control;
  r.not_included = false;

  data.curve_participations.insert_unique({.curve_group = group->id, .curve_variant = curve->id});
  records.push_back(r);
  main().ds.is_dirty = true;
  return r;
}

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
