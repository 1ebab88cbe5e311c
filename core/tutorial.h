#pragma once
// Tutorial: a tutorial script of steps, shipped in "_GameData/tutorials" (a list of
// them) or per level in "Tutorials/<tutorial id>". The tutorial runner starts one when
// its first step's trigger and state match, then runs the other steps in order. A
// step's JSON may leave out any part: every part is built empty.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"

#include "core/enum_names.h"
#include "core/hud_visible_group_data.h"
#include "core/json_record.h"
#include "core/mhub_message.h"
#include "core/util_tag_path.h"

namespace Tovu {

namespace Json {

// A fixed number of values: a missing or null list reads as N defaults, a shorter list
// leaves the rest at their defaults, extra elements are ignored.
template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static Value write(const std::array<T, N>& v) {
    return detail::SequenceCodec<std::vector<T>>::write(std::vector<T>(v.begin(), v.end()), "Array");
  }
  static void read(const Value& j, std::array<T, N>& out) {
    out = {};
    if (j.is_null()) return;
    size_t i = 0;
    detail::SequenceCodec<std::vector<T>>::read(j, [&](T&& e) {
      if (i < N) out[i] = std::move(e);
      ++i;
    });
  }
  static std::string type_name() { return detail::wrap<T>("Array", Codec<T>::type_name()); }
};

}  // namespace Json

class Tutorial {
 public:
  struct Step {
#define QB_TUTORIAL_STEP_TYPES(X) X(None, 0) X(Step, 1) X(WaitCondition, 2) X(WaitConditionInputEnabled, 3)
    // Step: shows the step's view and waits for the trigger; WaitCondition: waits
    // without a view, input disabled; WaitConditionInputEnabled: the same with input.
    QB_MEMBER_ENUM(Type, int32_t, QB_TUTORIAL_STEP_TYPES)

    // Start conditions, read on the first step only; 0 means no condition.
    struct State {
      int32_t passed_level = 0;
      int32_t current_level = 0;
      int32_t current_episode = 0;
      int32_t cinematic_completed = 0;
      int32_t task_completed = 0;
      int32_t task_not_completed = 0;
      int32_t item_owned = 0;
      int32_t item_not_owned = 0;
      // Nothing reads it.
      int32_t showroom_not_named = 0;
      int32_t tutorial_not_marked = 0;
      QB_JSON_RECORD(State, "Tovu.Tutorial+Step+State, qb_core", QB_JSON_FIELD(passed_level),
                     QB_JSON_FIELD(current_level), QB_JSON_FIELD(current_episode), QB_JSON_FIELD(cinematic_completed),
                     QB_JSON_FIELD(task_completed), QB_JSON_FIELD(task_not_completed), QB_JSON_FIELD(item_owned),
                     QB_JSON_FIELD(item_not_owned), QB_JSON_FIELD(showroom_not_named),
                     QB_JSON_FIELD(tutorial_not_marked))
    };

    struct AutoAction {
      std::string name;
      std::string parameter;
      QB_JSON_RECORD(AutoAction, "Tovu.Tutorial+Step+AutoAction, qb_core", QB_JSON_FIELD(name),
                     QB_JSON_FIELD(parameter))
    };

    struct Locking {
      HudVisibleGroupData hvgd;
      std::vector<Util::TagPath> lock_tagpaths;
      std::vector<Util::TagPath> unlock_tagpaths;
      QB_JSON_RECORD(Locking, "Tovu.Tutorial+Step+Locking, qb_core", QB_JSON_FIELD(hvgd), QB_JSON_FIELD(lock_tagpaths),
                     QB_JSON_FIELD(unlock_tagpaths))
    };

    struct Puzzle {
      struct Locking {
        bool all_chips = false;
        // In-level boosters 1 to 3 disabled during the step; a missing or null list
        // reads as three false values.
        std::array<bool, 3> inboosters{};
        QB_JSON_RECORD(Locking, "Tovu.Tutorial+Step+Puzzle+Locking, qb_core", QB_JSON_FIELD(all_chips),
                       QB_JSON_FIELD(inboosters))
      };

      struct Cell {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Cell&) const = default;
        QB_JSON_RECORD(Cell, "Tovu.Tutorial+Step+Puzzle+Cell, qb_core", QB_JSON_FIELD(x), QB_JSON_FIELD(y))
      };

      Locking locking;
      // The only cells the player may tap; empty: no restriction.
      std::vector<Cell> allowed_cells;
      std::vector<Cell> target_cells;
      bool center_last_created_chip = false;
      QB_JSON_RECORD(Puzzle, "Tovu.Tutorial+Step+Puzzle, qb_core", QB_JSON_FIELD(locking), QB_JSON_FIELD(allowed_cells),
                     QB_JSON_FIELD(target_cells), QB_JSON_FIELD(center_last_created_chip))
    };

    // The step's view is the resource "Tutorials/" + first step id + "-" + this id.
    std::string id;
    int32_t rank = 0;
    Type type = Type::None;
    // The hub message that ends the step (on the first step: that starts the tutorial).
    MHubMessage trigger;
    State state;
    AutoAction auto_action_before;
    AutoAction auto_action_after;
    // Where the step's view goes; empty for none.
    Util::TagPath view_insert_tagpath;
    Locking locking;
    Puzzle puzzle;
    // Shown after placeholders are filled in.
    std::string text;
    QB_JSON_RECORD(Step, "Tovu.Tutorial+Step, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(rank), QB_JSON_FIELD(type),
                   QB_JSON_FIELD(trigger), QB_JSON_FIELD(state), QB_JSON_FIELD(auto_action_before),
                   QB_JSON_FIELD(auto_action_after), QB_JSON_FIELD_AS(view_insert_tagpath, "prefab_insert_tagpath"),
                   QB_JSON_FIELD(locking), QB_JSON_FIELD(puzzle), QB_JSON_FIELD(text))
  };

  std::vector<Step> steps;

  // The first step's id, or "" for a tutorial without steps.
  const std::string& tutorial_id() const;

  // The shipped list "_GameData/tutorials"; empty (and logged) when it cannot be read.
  static std::vector<Tutorial> load_all(const engine::Files& files);
  // A level's own tutorial, "Tutorials/<tutorial_id>". The id comes from a level file,
  // so one that is not a plain name is refused and logged.
  static std::optional<Tutorial> load_level_tutorial(const engine::Files& files, std::string_view tutorial_id);
  QB_JSON_RECORD(Tutorial, "Tovu.Tutorial, qb_core", QB_JSON_FIELD(steps))
};

}  // namespace Tovu
