// The event warnings of the out-of-moves and quit popups: each decline shows the
// next step that has something to lose (what the level collected, the progress
// towards the stage reward, the streak reached); a decline with nothing left to
// show gives the level up.

#include <algorithm>
#include <cctype>

#include "core/util_anim.h"
#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/main.h"
#include "shell/accessor_reward.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using Index = Events_EventCommonPopupAccessor::LossesShownIndex;

constexpr const char* BLOCK_TEMPLATE = "Events/EventWarnings";
constexpr const char* BLOCK_NAME = "EventWarnings";
constexpr const char* BLOCK_CLIP_PREFIX = "EventWarnings_";
constexpr const char* TARGET_CONTAINER_TEMPLATE = "Events/TargetContainer";
// Distance between the centres of neighbouring target containers.
constexpr float TARGET_SPACING = 130;

std::string lower(std::string s) {
  // The unsigned char parameter matters, since std::tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A null root or an unknown path gives null, so lookups can be chained and missing layout parts
// just leave a reference empty.
engine::GameObject* child(engine::GameObject* root, std::string_view path) {
  if (!root) return nullptr;
  engine::Transform* t = root->transform().find(path);
  return t ? &t->game_object() : nullptr;
}

void destroy_children(engine::GameObject* root) {
  if (!root) return;
  // Children are removed from the last to the first, so the indices still to be visited stay valid
  // as the list shrinks.
  for (size_t i = root->transform().child_count(); i-- > 0;) {
    engine::GameObject::destroy_now(&root->transform().child(i)->game_object());
  }
}

// Depth-first search below t; t itself isn't tested. A child is compared before its own
// descendants, so the first match in that order wins.
engine::GameObject* find_descendant(engine::Transform& t, std::string_view name) {
  for (size_t i = 0; i < t.child_count(); ++i) {
    engine::Transform* c = t.child(i);
    if (c->game_object().name() == name) return &c->game_object();
    if (auto* found = find_descendant(*c, name)) return found;
  }
  return nullptr;
}

struct Stage {
  // start and target are cumulative progression values, not amounts per stage. With stage targets
  // 10 and 25, stage 1 has start 10, target 25 and range 15.
  int32_t s = 0, start = 0, target = 0;
  int32_t range() const { return target - start; }
};

// The current stage by real progression; none for a ladder without stages.
std::optional<Stage> stage_of(const EPD& epd, const EventData& ed) {
  const int32_t s = MainEvents::events_get_cur_stage(epd, ed, false);
  if (s < 0) return std::nullopt;
  const auto i = static_cast<size_t>(s);
  return Stage{s, s == 0 ? 0 : ed.stages[i - 1].progression_target, ed.stages[i].progression_target};
}

}  // namespace

// Puts the sequence back before its first step and hides both collected panels, so that a show
// call has to reveal them again.
void MainEvents::events_event_common_popup_accessor_init(Events_EventCommonPopupAccessor& block) {
  block.is_shown_sequence_over = false;
  block.losses_shown_index = Index::Start;
  if (block.all_collected) block.all_collected->set_active(false);
  if (block.some_collected) block.some_collected->set_active(false);
}

void MainEvents::events_event_common_popup_accessor_init(engine::GameObject* popup,
                                                         const std::string& reset_anim_identifier_name) {
  auto& b = ev_ns.event_acc;
  // The shared block is rebuilt from scratch so that no reference into an earlier popup survives.
  b = Events_EventCommonPopupAccessor{};
  // The block brings its own step clips, so one set serves both host popups; the
  // host's prefix names them only when the host's layout holds the block itself.
  b.reset_anim_identifier_name = reset_anim_identifier_name;
  b.target_container_template = TARGET_CONTAINER_TEMPLATE;
  if (popup) {
    // A block already in the popup is reused, so opening the same popup again doesn't add a second
    // one.
    engine::GameObject* root = find_descendant(popup->transform(), BLOCK_NAME);
    if (!root) {
      // The popups' own layouts leave room for it: the block comes in whole.
      engine::GameObject* panel = child(popup, "Root/Panel");
      root = events_instantiate(BLOCK_TEMPLATE, panel ? panel : popup);
      if (root) root->set_name(BLOCK_NAME);
      b.reset_anim_identifier_name = BLOCK_CLIP_PREFIX;
    }
    if (root) {
      b.anim = root->get_component<engine::ClipPlayer>();
      b.all_collected = child(root, "AllCollected");
      b.some_collected = child(root, "SomeCollected");
      // Each part is optional here: one that isn't in the layout leaves its field empty, and the
      // show calls below test for that before use.
      if (auto* o = child(root, "AllCollected/Progress")) b.sl_all_collected = o->get_component<engine::Slider>();
      if (auto* o = child(root, "AllCollected/Progress/Text")) b.txt_all_collected = o->get_component<engine::Text>();
      b.tr_giftbox = child(root, "AllCollected/GiftBox");
      b.tr_icon_all_collected = child(root, "AllCollected/Icon");
      b.tr_icon_some_collected = child(root, "SomeCollected/Icon");
      b.step2_root = child(root, "Step2");
      b.step3_root = child(root, "Step3");
      // The step roots must start empty, because the row layout counts every child of step 2 when
      // it centres the containers.
      destroy_children(b.step2_root.get());
      destroy_children(b.step3_root.get());
      if (b.anim && b.anim->has(reset_anim_identifier_name + "Step1")) {
        Util::anim_sample_zero(*b.anim, reset_anim_identifier_name + "Step1");
      }
    }
  }
  events_event_common_popup_accessor_init(b);
}

void MainEvents::events_event_common_popup_accessor_warn_player() {
  events_event_common_popup_accessor_warn_player(ev_ns.event_acc);
}

// Each call moves on to the next step that has something to show. A step where no warning applies
// is passed over within the same call, so the player never gets an empty step. Running past the
// last step with nothing shown sets is_shown_sequence_over, which callers can read as no warnings
// left.
void MainEvents::events_event_common_popup_accessor_warn_player(Events_EventCommonPopupAccessor& block) {
  if (block.is_shown_sequence_over) {
    block.losses_shown_index = Index::Max;
    return;
  }
  Main& m = main();
  auto* saved = &ev_ns.event_acc;
  // The registered show calls work on ev_ns.event_acc, not on a parameter. Another block is
  // therefore copied in for the duration, copied back with its new step index, and the saved one
  // is restored.
  const bool swap = &block != saved;
  Events_EventCommonPopupAccessor keep;
  if (swap) {
    keep = *saved;
    *saved = block;
  }
  auto& b = ev_ns.event_acc;
  bool shown = false;
  while (static_cast<int32_t>(b.losses_shown_index) <= static_cast<int32_t>(Index::Step3)) {
    const int32_t k = static_cast<int32_t>(b.losses_shown_index) + 1;
    // The index is stored before the step is tried, so the next decline resumes after this step
    // whether or not it showed anything.
    b.losses_shown_index = static_cast<Index>(k);
    shown = false;
    for (const auto& item : m.oompv_ns.oompld.outofmoves_priorities) {
      if (!item.is_active) continue;
      // The order of the priorities list matters here: such an item is shown only if no earlier
      // item of the step was.
      if (shown && item.postpone_if_not_first) continue;
      if (item.step != k) continue;
      // The id is lower-cased to match the registered names: an id of Event2_Target leads to
      // outofmoves_priority_event2_target_should_show, then to the matching _show call.
      const std::string base = "outofmoves_priority_" + lower(item.id);
      const CallResult ok = Util::call_func(m, base + "_should_show");
      if (!ok.to_bool(false)) continue;
      // Only the first warning of a step clears its root and plays the clip. Later warnings of the
      // same step are added beside it, and clearing again would remove them.
      if (!shown && (k == 2 || k == 3)) {
        destroy_children(k == 2 ? b.step2_root.get() : b.step3_root.get());
        const std::string clip = b.reset_anim_identifier_name + "Step" + std::to_string(k);
        if (b.anim && b.anim->has(clip)) {
          Util::anim_sample_zero(*b.anim, clip);
          b.anim->play(clip);
        }
      }
      Util::call_func(m, base + "_show");
      shown = true;
    }
    if (shown) break;
  }
  // When the final step did show something, the flag stays false until the following call finds
  // nothing more.
  if (!shown && b.losses_shown_index == Index::Max) b.is_shown_sequence_over = true;
  if (swap) {
    block = b;
    *saved = keep;
  }
}

// Adds one container to the step 2 row and spreads the whole row again, as each new one shifts the
// centre. The result is the container's Root child if it has one, otherwise the container itself.
engine::GameObject* MainEvents::events_event_common_popup_get_target_container(Events_EventCommonPopupAccessor& block) {
  engine::GameObject* c = events_instantiate(block.target_container_template, block.step2_root.get());
  if (!c) return nullptr;
  // Side by side, centred: one container per warning of the step.
  engine::Transform& row = block.step2_root->transform();
  // The count already includes the new container. Two containers land at -65 and 65, three at
  // -130, 0 and 130.
  const float n = static_cast<float>(row.child_count());
  for (size_t i = 0; i < row.child_count(); ++i) {
    if (auto* rt = row.child(i)->game_object().get_component<engine::RectTransform>()) {
      rt->set_anchored_position({(static_cast<float>(i) - (n - 1) / 2) * TARGET_SPACING, 0});
    }
  }
  engine::GameObject* root = child(c, "Root");
  return root ? root : c;
}

// Registers the call pairs that warn_player builds by name. Each warning needs both a _should_show
// and a _show under the same stem, and that stem has to match an item id in the priorities list.
// The stored lambdas capture ctx and fail_icon by value, because they outlive this method.
void MainEvents::register_events_warning_calls(CallRegistry<Main>& calls) {
  // Each kind's warnings read its Active participation and the level's counters.
  struct Ctx {
    // These pointers lead into live event data, so a Ctx is built afresh in every call and not
    // kept between them.
    EPD* epd = nullptr;
    const EventData* ed = nullptr;
    Stage st;
    // What the level has collected so far. It isn't part of epd->progression yet, which is why the
    // checks below add the two.
    int32_t p = 0;
  };
  // Gives nothing when the kind has no active participation, no event data or no current stage.
  // The show calls check this again instead of relying on the should_show call before them.
  auto ctx = [](Main& m, int32_t kind) -> std::optional<Ctx> {
    EPD* epd = m.events_get_event_participation_data_if_active(kind);
    const EventData* ed = epd ? m.events_get_event_data(kind) : nullptr;
    if (!ed) return std::nullopt;
    const auto st = stage_of(*epd, *ed);
    if (!st) return std::nullopt;
    return Ctx{epd, ed, *st, m.events_get_progress(*epd, *ed)};
  };
  auto fail_icon = [](Main& m, int32_t kind, engine::GameObject* parent) -> engine::GameObject* {
    const auto* v = m.ev_ns.events_visualdefs.find(kind);
    return v ? m.events_instantiate(v->go_puzzle_fail_icon, parent) : nullptr;
  };
  auto add_bool = [&calls](const std::string& name, std::function<bool(Main&)> fn) {
    calls.add_function<bool>(name, std::move(fn));
  };
  auto add_void = [&calls](const std::string& name, std::function<void(Main&)> fn) {
    calls.add_function<void>(name, std::move(fn));
  };

  // Kind 1 compares the raw combo count with the target: the warning speaks of combos.
  auto kind1_applies = [ctx](Main& m) {
    const auto c = ctx(m, 1);
    // With progression 8 and target 10, a count of 3 reaches 11 and the warning applies, while a
    // count of 1 doesn't. A count of 0 never applies, since the level then has nothing to lose.
    return c && c->p >= 1 && c->epd->progression + c->p >= c->st.target;
  };
  // The target and progress warnings of kind 1 share one condition, so they apply together.
  add_bool("outofmoves_priority_event1_target_should_show", kind1_applies);
  add_void("outofmoves_priority_event1_target_show",
           [fail_icon](Main& m) { fail_icon(m, 1, m.ev_ns.event_acc.step2_root.get()); });
  add_bool("outofmoves_priority_event1_progress_should_show", kind1_applies);
  add_void("outofmoves_priority_event1_progress_show", [ctx, fail_icon](Main& m) {
    const auto c = ctx(m, 1);
    if (!c) return;
    auto& b = m.ev_ns.event_acc;
    engine::GameObject* icon = fail_icon(m, 1, nullptr);
    if (auto* sl = b.sl_all_collected.get()) {
      // The slider runs on cumulative values and is set to its end, because this warning applies
      // only when the level would complete the stage. The text counts from the stage start
      // instead.
      sl->min_value = static_cast<float>(c->st.start);
      sl->max_value = static_cast<float>(c->st.target);
      sl->set_value(static_cast<float>(c->st.target), false);
    }
    // With start 0, target 10, progression 8 and a count of 5, overflow shows 13/10; without it
    // the gain is cut to 2 and the text reads 10/10.
    const int32_t gained = c->ed->allow_progression_overflow ? c->p : c->st.target - c->epd->progression;
    if (auto* t = b.txt_all_collected.get()) {
      t->set_text(std::to_string(c->epd->progression + gained - c->st.start) + "/" + std::to_string(c->st.range()));
    }
    if (icon && b.tr_icon_all_collected) icon->transform().set_parent(&b.tr_icon_all_collected->transform(), false);
    if (engine::GameObject* gift = b.tr_giftbox.get()) {
      // The gift box's first child stays. A second one is removed before the new box is added, so
      // that showing the warning again doesn't stack boxes.
      if (gift->transform().child_count() > 1) {
        engine::GameObject::destroy_now(&gift->transform().child(1)->game_object());
      }
      const Value& info = c->ed->stages[static_cast<size_t>(c->st.s)].generic_reward_info;
      // The reward info is free-form, so its shape is checked before the name is read; without a
      // string box_name no box is added.
      if (info.is_object() && info.contains("box_name") && info["box_name"].is_string()) {
        m.events_instantiate("Boxes/" + info["box_name"].get<std::string>() + "/Prefab", gift);
      }
    }
    if (b.all_collected) b.all_collected->set_active(true);
    if (icon) icon->transform().set_local_position({0, 0, 0});
  });

  // Kinds 2 and 9 behave alike and differ only in their number, which goes into the call names and
  // is captured by value.
  for (int32_t kind : {2, 9}) {
    const std::string k = std::to_string(kind);
    add_bool("outofmoves_priority_event" + k + "_target_should_show", [ctx, kind](Main& m) {
      const auto c = ctx(m, kind);
      return c && c->p != 0;
    });
    add_void("outofmoves_priority_event" + k + "_target_show", [ctx, kind, fail_icon](Main& m) {
      const auto c = ctx(m, kind);
      if (!c) return;
      engine::GameObject* container = m.events_event_common_popup_get_target_container(m.ev_ns.event_acc);
      if (!container) return;
      // The holder is searched upwards because the container handed back may be the inner Root
      // child, below the object that carries the component.
      if (auto* holder = container->get_component_in_parent<Accessor_TargetChipHolder>()) {
        if (holder->anim && holder->anim->has("TargetChipHolder_Reset_Target")) {
          Util::anim_sample_zero(*holder->anim, "TargetChipHolder_Reset_Target");
        }
        if (holder->txt_target_counter) {
          // The player sees what would be credited, not the raw count: 4 collected with a factor
          // of 2 reads 8.
          holder->txt_target_counter->set_text(std::to_string(c->p * m.events_level_reward_factor()));
        }
      }
      fail_icon(m, kind, container);
    });
    add_bool("outofmoves_priority_event" + k + "_progress_should_show", [ctx, kind](Main& m) {
      const auto c = ctx(m, kind);
      if (!c) return false;
      // Unlike kind 1, the count is scaled by the level's reward factor before the comparison.
      // With progression 5, count 3, factor 2 and target 11, the sum is exactly 11 and the warning
      // applies.
      const int32_t a = c->p * m.events_level_reward_factor();
      return a > 0 && c->epd->progression + a >= c->st.target;
    });
    add_void("outofmoves_priority_event" + k + "_progress_show", [ctx, kind](Main& m) {
      const auto c = ctx(m, kind);
      const auto* v = m.ev_ns.events_visualdefs.find(kind);
      if (!c || !v) return;
      engine::GameObject* o =
          m.events_instantiate(v->go_puzzle_outofmoves_progress, m.ev_ns.event_acc.step3_root.get());
      if (!o) return;
      if (auto* sl = o->get_component_in_children<engine::Slider>(true)) {
        // The slider is for display only, so the player must not be able to drag it.
        sl->set_interactable(false);
        sl->min_value = static_cast<float>(c->st.start);
        sl->max_value = static_cast<float>(c->st.target);
        sl->set_value(static_cast<float>(c->st.target), false);
        if (auto* t = sl->game_object().get_component_in_children<engine::Text>(true)) {
          // The stage is always shown as just completed: start 10 and target 25 read 15/15, even
          // if the level collected more than was needed.
          t->set_text(std::to_string(c->st.range()) + "/" + std::to_string(c->st.range()));
        }
      }
      engine::GameObject* box = child(o, "Loader_Reward/Root/Box/Root");
      m.events_populate_reward_visual(kind, *c->epd, false, box, o->get_component_in_children<Accessor_Reward>(true),
                                      nullptr);
    });
  }

  add_bool("outofmoves_priority_event3_stage_should_show", [ctx](Main& m) {
    const auto c = ctx(m, 3);
    // At stage 0 no streak has been built up, so there is nothing to warn about.
    return c && c->st.s > 0;
  });
  add_void("outofmoves_priority_event3_stage_show", [ctx](Main& m) {
    const auto c = ctx(m, 3);
    if (!c) return;
    engine::GameObject* container = m.events_event_common_popup_get_target_container(m.ev_ns.event_acc);
    // The stage index picks the template, so stage 2 loads Events/3/StreakEvent_Target_2. Each
    // stage from 1 up needs a template with its number.
    if (container) m.events_instantiate("Events/3/StreakEvent_Target_" + std::to_string(c->st.s), container);
  });
}

}  // namespace Tovu
