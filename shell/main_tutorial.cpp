/*
 * Runs scripted tutorials: a hub message is compared with the first step of each tutorial, its
 * header, and the first match is started as a frame task over the remaining steps. A step either
 * waits for its trigger or locks controls, shows a view, runs actions and then waits. The parts
 * share mtv_ns, which holds the running tutorial, the current step, one queued tutorial, the view,
 * the allowed cells and the backups that undo locks and canvas changes. Input goes off at the top
 * of each step and returns when the player may act. tutorial_end clears this state, announces
 * completion and starts the queued tutorial.
 */
#include "shell/main_tutorial.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "core/definition_reader.h"
#include "core/enum_names.h"
#include "core/util_anim.h"
#include "core/util_files.h"
#include "core/util_scene.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/template_library.h"
#include "engine/render/text_label.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event_relay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/anim_controller_button.h"
#include "shell/custom_yield_mhub.h"
#include "shell/hud_item.h"
#include "shell/mhub_button.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using engine::Log;
using Step = Tutorial::Step;

namespace {

constexpr std::string_view RESOURCE = "_GameData/tutorials";
constexpr const char* TAG = "[tutorial]";

// Ids become part of a resource path only when they are plain names.
bool is_plain_name(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  // Dots and slashes are not in the list, so Intro_1 passes while ../x fails and cannot lead out
  // of the template folder. The ranges are spelled out so that the locale has no influence.
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Keeps empty pieces, because parameters are taken by position: "a,,b" gives three pieces with an
// empty one in the middle, and "a," gives two. An empty text gives none.
std::vector<std::string> split_commas(std::string_view s) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  size_t start = 0;
  while (true) {
    const auto comma = s.find(',', start);
    out.emplace_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// The whole trimmed text has to be one number in range: " 12 " gives 12, while "12x", "+5", an
// empty text and 3000000000 give nothing.
std::optional<int32_t> parse_int(std::string_view text) {
  const std::string t = trim(text);
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

// A currency without a panel here is still granted by tutorial_give_currency_co; it just has no
// target to fly to.
std::optional<HudId> currency_hud(GameCurrency c) {
  switch (c) {
    case GameCurrency::Coin: return HudId::Panel_Coins;
    case GameCurrency::Money: return HudId::Panel_Cash;
    case GameCurrency::Gems: return HudId::Panel_Gems;
    default: return std::nullopt;
  }
}

// The lockable kinds, in their order: first of each on the object, or every one
// below it (inactive ones too) with recursive.
std::vector<engine::Component*> lockable_components(engine::GameObject& go, bool recursive) {
  std::vector<engine::Component*> out;
  // The null pointer passed in carries nothing but the type to look for. An object that has
  // several of the kinds contributes one entry for each.
  auto take = [&]<class T>(T*) {
    if (recursive) {
      for (T* c : go.get_components_in_children<T>(true)) out.push_back(c);
    } else if (T* c = go.get_component<T>()) {
      out.push_back(c);
    }
  };
  take(static_cast<AnimController_Button*>(nullptr));
  take(static_cast<MHub_Button*>(nullptr));
  take(static_cast<engine::PointerEventRelay*>(nullptr));
  take(static_cast<engine::Button*>(nullptr));
  take(static_cast<engine::ScrollRect*>(nullptr));
  return out;
}

// Text_go is set even when the tagged object has no Text component, so the caller can still use
// the object's position.
engine::Text* find_step_text(engine::GameObject*& text_go) {
  text_go = engine::GameObject::find_with_tag(MainTutorial::TEXT_TAG);
  return text_go ? text_go->get_component<engine::Text>() : nullptr;
}

}  // namespace

Main& MainTutorial::main() { return static_cast<Main&>(*this); }
const Main& MainTutorial::main() const { return static_cast<const Main&>(*this); }

void MainTutorial::tutorial_init_once() {
  const MHubCallback cb{this, "tutorial_mhub_listener", [this](const MHubMessage& m) { tutorial_mhub_listener(m); }};
  auto& hub = main();
  // Screen_Opened is heard for these categories alone. The "Episode" category is not among them:
  // tutorials for it are tried through the priority_tutorial calls at the end of the file.
  for (const char* category : {"AppLaunch", "Cinematic", "Puzzle", "Episode_Select", "Showroom"}) {
    hub.mhub_sub({MHubMessageType::Screen_Opened, category, {}, {}}, cb);
  }
  for (const MHubMessageType type : {MHubMessageType::Popup_Opened, MHubMessageType::Button_Clicked,
                                     MHubMessageType::Generic_Rewards, MHubMessageType::Puzzle}) {
    hub.mhub_sub({type, {}, {}, {}}, cb);
  }
  std::vector<Tutorial> tutorials;
  // Shipped resources only: what runs and what it grants is never taken from the
  // persistent folder.
  if (const auto text = Util::read_all_text(RESOURCE, true)) {
    if (const auto json = DefinitionReader::parse_text(*text, RESOURCE, TAG)) {
      if (auto list = DefinitionReader::read<std::vector<Tutorial>>(*json, RESOURCE, TAG)) tutorials = std::move(*list);
    }
  } else {
    Log::error(std::string(TAG) + " Can not read " + std::string(RESOURCE) + ": no such resource");
  }
  // Also reached when the resource is missing or malformed: the list is then empty, and no
  // tutorial can match.
  tutorial_load(std::move(tutorials));
}

// Replaces the definitions but does not stop a running tutorial, whose task works on its own copy
// of the steps. The backups are forgotten here, not applied.
void MainTutorial::tutorial_load(std::vector<Tutorial> tutorials) {
  mtv_ns.td = std::move(tutorials);
  mtv_ns.queued_tutorial.reset();
  mtv_ns.allowed_cells.clear();
  mtv_ns.lock_path_backup.clear();
  mtv_ns.canvas_state_backup.clear();
}

void MainTutorial::tutorial_mhub_listener(const MHubMessage& message) {
  tutorial_check_conditions_and_maybe_execute(message, true);
}

// No save data, or an episode below 1, reads as episode 1.
int32_t MainTutorial::tutorial_current_episode() const {
  const auto& data = main().ds.data;
  if (!data) return 1;
  return std::max(1, data->max_episode_id);
}

// A state field of 0 asks for nothing; the trigger and each nonzero field must all hold. Nothing
// is changed here, so the test can be repeated freely.
bool MainTutorial::tutorial_conditions_met(const Tutorial& tutorial, const MHubMessage& message) const {
  if (tutorial.steps.empty()) return false;
  const Step& header = tutorial.steps.front();
  if (!MainMHub::mhub_conditions_met(header.trigger, message)) return false;
  const Step::State& s = header.state;
  const auto& data = main().ds.data;
  // Without save data no progress can be checked, so a header passes here just when it asks for
  // none.
  if (!data)
    return s.current_episode == 0 && s.passed_level == 0 && s.current_level == 0 && s.task_completed == 0 &&
           s.task_not_completed == 0 && s.cinematic_completed == 0 && s.item_owned == 0 && s.item_not_owned == 0 &&
           s.tutorial_not_marked == 0;
  const int32_t episode = tutorial_current_episode();
  // The first progress entry supplies the player's level; no entries means level 0.
  const int32_t level = data->level_progress.empty() ? 0 : data->level_progress.front().index;
  if (s.current_episode != 0 && episode != s.current_episode) return false;
  // Passed_level is a minimum and current_level an exact match: at level 6, a passed_level of 5
  // holds and a current_level of 5 does not.
  if (s.passed_level != 0 && level < s.passed_level) return false;
  if (s.current_level != 0 && level != s.current_level) return false;
  // A level played from a file need not be the player's: a puzzle tutorial of the
  // player's level does not start on another level's board.
  const bool puzzle_trigger =
      message.type == MHubMessageType::Puzzle ||
      (message.type == MHubMessageType::Screen_Opened && message.category == std::string("Puzzle"));
  if (s.current_level != 0 && puzzle_trigger && main().sps_ns.level_loaded &&
      main().spv_ns.board.pld.level_index != s.current_level) {
    return false;
  }
  // Tasks are looked up under the episode named in the header, not the player's, so a header that
  // asks about a task has to set current_episode as well. An episode without a record counts as
  // having no task done.
  auto task_done = [&](int32_t task_id) {
    const auto it = data->epd.find(s.current_episode);
    if (it == data->epd.end()) return false;
    const auto& done = it->second.task_ids_completed;
    return std::any_of(done.begin(), done.end(), [&](const auto& t) { return t.task_id == task_id; });
  };
  if (s.task_completed != 0 && !task_done(s.task_completed)) return false;
  if (s.task_not_completed != 0 && task_done(s.task_not_completed)) return false;
  if (s.cinematic_completed != 0) {
    const auto& seen = data->seen_cinematic_records;
    if (std::none_of(seen.begin(), seen.end(), [&](const auto& r) {
          return r.episode_id == s.current_episode && r.cinematic_id == s.cinematic_completed;
        })) {
      return false;
    }
  }
  const auto& owned = data->showroom.inventory_data.owned_items;
  const bool owns = std::find(owned.begin(), owned.end(), s.item_owned) != owned.end();
  if (s.item_owned != 0 && !owns) return false;
  if (s.item_not_owned != 0 && std::find(owned.begin(), owned.end(), s.item_not_owned) != owned.end()) return false;
  if (s.tutorial_not_marked != 0) {
    const auto& marks = data->tutorial_breadcrumbs;
    // Marks are stored as text: 12 is searched as "12", the form that the Mark_Tutorial action
    // writes when its parameter is 12.
    if (std::find(marks.begin(), marks.end(), std::to_string(s.tutorial_not_marked)) != marks.end()) return false;
  }
  return true;
}

// List order decides: the first match is taken and later ones are not tried for this message. True
// means that a match exists, even if tutorial_execute then queues it or ignores it as already
// running. With should_execute_if_found false this is a pure query.
bool MainTutorial::tutorial_check_conditions_and_maybe_execute(const MHubMessage& message,
                                                               bool should_execute_if_found) {
  for (const Tutorial& t : mtv_ns.td) {
    if (!tutorial_conditions_met(t, message)) continue;
    if (should_execute_if_found) {
      // Copied so that the tutorial stays valid should the list be reloaded while it is being
      // started.
      const Tutorial copy = t;
      tutorial_execute(copy);
    }
    return true;
  }
  return false;
}

// Starts the tutorial, or keeps it for later if another is running. There is one queue slot and
// the latest request wins: with A running, B and then C arriving, C follows A and B is lost. A
// repeat of the running tutorial is ignored.
void MainTutorial::tutorial_execute(const std::optional<Tutorial>& tutorial) {
  if (!tutorial || tutorial->steps.empty()) return;
  auto& v = mtv_ns;
  if (v.is_executing) {
    if (v.cur_tutorial && v.cur_tutorial->tutorial_id() == tutorial->tutorial_id()) return;
    Log::info(std::string(TAG) + " Queued: " + tutorial->tutorial_id());
    v.queued_tutorial = *tutorial;
    return;
  }
  v.cur_tutorial = *tutorial;
  // The header is not counted: four entries make three steps.
  const int32_t n = static_cast<int32_t>(tutorial->steps.size()) - 1;
  main().analytics_tutorial(tutorial->tutorial_id(), n, true);
  // Set before the task is started, so a message that arrives in between queues its tutorial
  // instead of starting a second one.
  v.is_executing = true;
  main().input_disable_all();
  v.executing_tutorial =
      engine::Engine::current().scheduler().start(tutorial_execute_co(), &main(), "tutorial_execute_co");
}

engine::Task MainTutorial::tutorial_execute_co() {
  auto& v = mtv_ns;
  // The tutorial is held by value: a queued one replacing cur_tutorial at the end
  // must not pull the steps from under this loop.
  const Tutorial tutorial = *v.cur_tutorial;
  const std::string header_id = tutorial.tutorial_id();
  const int32_t n = static_cast<int32_t>(tutorial.steps.size()) - 1;
  Log::info(std::string(TAG) + " Started: " + header_id);
  MonitorAndDisplayValues::refresh_all();
  v.go_step.reset();
  main().input_enable_all();
  // Starts at 1 because entry 0 is the header, which holds the start conditions and is not shown.
  for (int32_t i = 1; i < static_cast<int32_t>(tutorial.steps.size()); ++i) {
    Log::info(std::string(TAG) + " Step loop top: " + std::to_string(i));
    main().input_disable_all();
    // The backups are discarded here, which is possible because a step with a view or locks
    // restores its changes in tutorial_end_step_v2 before it returns.
    tutorial_reset_step();
    const Step& step = tutorial.steps[static_cast<size_t>(i)];
    v.cur_step = step;
    main().analytics_message_tutorial_step(header_id, i, n, true);
    // The two waits differ in who can act: here the player can use the game until the trigger
    // comes, while with WaitCondition input stays off until it has come.
    if (step.type == Step::Type::WaitConditionInputEnabled) {
      Log::info(std::string(TAG) + " Wait condition Input Enabled");
      main().input_enable_all();
      CustomYield_MHub wait(step.trigger);
      co_await engine::wait_for(wait);
    } else if (step.type == Step::Type::WaitCondition) {
      Log::info(std::string(TAG) + " Wait condition");
      CustomYield_MHub wait(step.trigger);
      co_await engine::wait_for(wait);
      main().input_enable_all();
    } else {
      // The step is passed by reference. It belongs to this coroutine's own copy of the tutorial,
      // which stays alive while the step is awaited.
      engine::Task run = tutorial_run_step_co(step, header_id);
      co_await run;
    }
    main().analytics_message_tutorial_step(header_id, i, n, false);
  }
  tutorial_end();
}

// Runs one step in a fixed order: subscribe to the trigger, find the parent, lock, build and open
// the view, act, wait for the trigger, act again, close and restore. A missing parent or view does
// not end the step; it still runs its actions and waits for its trigger.
engine::Task MainTutorial::tutorial_run_step_co(const Step& step, std::string header_id) {
  auto& v = mtv_ns;
  auto& m = main();
  auto& engine = engine::Engine::current();
  Log::info(std::string(TAG) + " Not a wait condition");
  // Armed first: a trigger during the opening already counts.
  auto passed = std::make_shared<bool>(false);
  const MHubCallback trigger_cb{this, "tutorial_step_trigger", [passed](const MHubMessage&) { *passed = true; }};
  m.mhub_sub(step.trigger, trigger_cb);

  engine::GameObject* parent = nullptr;
  const Util::TagPath& tp = step.view_insert_tagpath;
  if (!tp.is_empty()) {
    const double start = engine.time().unscaled_time();
    std::optional<std::vector<engine::GameObject*>> found;
    while (true) {
      found = Util::get_go_at_tagpath(tp);
      if (found && !found->empty()) break;
      // Checked after the search, so even a wait of 0 gets one try. With 2, the search ends on the
      // first frame on which more than 2 seconds have passed. Unscaled time keeps the limit
      // working while the game's time stands still.
      if (tp.max_wait_in_secs < engine.time().unscaled_time() - start) break;
      co_await engine::next_frame();
    }
    if (found && !found->empty()) {
      // The first object found becomes the parent. The locks below depend on it too: without a
      // parent, this step locks nothing and adds no allowed cells.
      parent = found->front();
      Log::info(std::string(TAG) + " Insert tagpath resolved");
      for (int b = 0; b < 3; ++b) {
        if (step.puzzle.locking.inboosters[static_cast<size_t>(b)]) {
          // Array entries count from 0 and call names from 1: entry 0 calls
          // screen_puzzle_disable_inbooster1.
          m.call_registry().call(m, "screen_puzzle_disable_inbooster" + std::to_string(b + 1), nullptr);
        }
      }
      v.allowed_cells.insert(v.allowed_cells.end(), step.puzzle.allowed_cells.begin(), step.puzzle.allowed_cells.end());
      HudItem::apply_lock_state(step.locking.hvgd, 1);
      tutorial_lock_components(step.locking);
      Log::info(std::string(TAG) + " Locking completed");
    }
  }
  if (v.go_step) {
    Log::info(std::string(TAG) + " Old go destroyed");
    // The old view has to go before the new one is made, or the search for the text tag below
    // could find the old view's text.
    engine::GameObject::destroy_now(v.go_step.get());
    v.go_step.reset();
  }
  engine::ClipPlayer* clips = nullptr;
  if (parent) {
    if (!is_plain_name(header_id) || !is_plain_name(step.id)) {
      Log::warning(std::string(TAG) + " Not a plain name, no step view: " + header_id.substr(0, 64) + "-" +
                   step.id.substr(0, 64));
    } else {
      // Header Intro and step 2 give Tutorials/Intro-2, read from
      // templates/Tutorials/Intro-2.json. Without such a resource the step simply has no view.
      const std::string name = "Tutorials/" + header_id + "-" + step.id;
      engine::GameObject* go = nullptr;
      if (engine.files().find_resource("templates/" + name + ".json")) {
        engine::TemplateLibrary templates(engine.files());
        engine::HandlerLookup handlers;
        // Buttons in the view name their handlers, and these are resolved in the main object's
        // call registry, so a step view can call whatever is registered there.
        handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
        handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
        go = templates.instantiate(name, &parent->transform(), handlers);
      }
      if (go) {
        v.go_step = go;
        clips = go->get_component<engine::ClipPlayer>();
        // Puts the view in the first pose of its opening clip, so it does not appear fully open
        // while the text is still being looked for.
        auto pose_open = [&] {
          if (!clips) return;
          if (auto* s = clips->state(CLIP_OPEN)) {
            s->set_time(0);
            clips->sample();
          }
        };
        pose_open();
        if (!step.text.empty()) {
          const double start = engine.time().unscaled_time();
          engine::GameObject* text_go = nullptr;
          // The tagged object may appear some frames after the view. When the time runs out the
          // step goes on without text instead of blocking the game.
          while (!(text_go = engine::GameObject::find_with_tag(TEXT_TAG))) {
            if (engine.time().unscaled_time() - start > TEXT_WAIT_SECS) {
              Log::warning(std::string(TAG) + " No Tutorial_Text in " + name);
              break;
            }
            co_await engine::next_frame();
          }
          if (text_go) {
            const std::string text = tutorial_enrich_text(step.text);
            if (auto* label = text_go->get_component<engine::TextLabel>()) {
              label->text = text;
            } else if (auto* ui_text = text_go->get_component<engine::Text>()) {
              ui_text->set_text(text);
            }
          }
        }
        // Tested again because the wait for the text may have let other code destroy the view, and
        // go is a plain pointer that would not show it.
        if (v.go_step) {
          go->transform().set_local_scale(engine::Vec3::one());
          if (auto* rt = go->get_component<engine::RectTransform>()) {
            rt->set_anchored_position({0, 0});
          } else {
            go->transform().set_local_position({0, 0, 100});
          }
          if (step.puzzle.center_last_created_chip && !step.puzzle.allowed_cells.empty()) {
            const auto& cell = m.spv_ns.board.find_chip_by_uid(v.last_created_chip_uid);
            if (cell.cd.acc || cell.ocd.acc) {
              const Cell created{cell.x, cell.y};
              go->transform().set_local_position(tutorial_center_on(go->transform().local_position(),
                                                                    step.puzzle.allowed_cells.front(), created,
                                                                    static_cast<float>(m.spv_ns.piece_wh)));
              // The allowed cell moves along with the view, so the cell the player may use is the
              // one the view points at. Any other allowed cells stay as defined.
              if (!v.allowed_cells.empty()) v.allowed_cells.front() = created;
            }
          }
        }
      }
    }
  }

  if (!v.go_step) {
    engine::Task before = tutorial_auto_action(step.auto_action_before);
    co_await before;
  } else {
    Log::info(std::string(TAG) + " Open anim starting");
    // Fetched again, and the clip rewound once more, since frames may have passed since the view
    // was posed.
    clips = v.go_step->get_component<engine::ClipPlayer>();
    if (clips) {
      if (auto* s = clips->state(CLIP_OPEN)) {
        s->set_time(0);
        clips->sample();
      }
      clips->play(CLIP_OPEN);
      while (v.go_step && clips->is_playing(CLIP_OPEN)) co_await engine::next_frame();
    }
    Log::info(std::string(TAG) + " Open anim completed");
    // Plays while the player is expected to act, and is replaced by the closing clip after the
    // trigger.
    if (v.go_step && clips) clips->play(CLIP_LOOP);
    engine::Task before = tutorial_auto_action(step.auto_action_before);
    co_await before;
  }
  Log::info(std::string(TAG) + " Auto action before completed");
  // Input returns after the opening and the first action, so the player cannot act on a half-open
  // view. A trigger that already came makes the wait below end at once.
  m.input_enable_all();
  Log::info(std::string(TAG) + " Waiting pass trigger");
  while (!*passed) co_await engine::next_frame();
  m.input_disable_all();
  // Has to name the same trigger and callback as the subscription above. It comes before the
  // second action, whose own messages therefore no longer reach this step.
  m.mhub_unsub(step.trigger, trigger_cb);
  Log::info(std::string(TAG) + " Passed trigger");
  engine::Task after = tutorial_auto_action(step.auto_action_after);
  co_await after;
  if (v.go_step) {
    clips = v.go_step->get_component<engine::ClipPlayer>();
    if (clips && clips->play(CLIP_CLOSE)) {
      // A view that is switched off or destroyed while closing ends the wait; its clip might
      // otherwise not finish and the tutorial would hang.
      while (v.go_step && clips->is_playing(CLIP_CLOSE) && v.go_step->active_in_hierarchy()) {
        co_await engine::next_frame();
      }
    }
  }
  engine::Task end = tutorial_end_step_v2();
  co_await end;
  Log::info(std::string(TAG) + " End step completed");
  m.input_enable_all();
}

// Moves the view by the distance between the cell it was drawn for and the cell of the new chip.
// Board y and view y run in opposite directions, so y is subtracted the other way round: with a
// piece of 100, first allowed (3, 4) and created (5, 2), the view moves by +200 in x and +200 in
// y.
engine::Vec3 MainTutorial::tutorial_center_on(engine::Vec3 pos, Cell first_allowed, Cell created, float piece) {
  pos.x += static_cast<float>(created.x - first_allowed.x) * piece;
  pos.y += static_cast<float>(first_allowed.y - created.y) * piece;
  return pos;
}

// Locks come first and unlocks second, so a component named by both ends up enabled. A step can
// thus lock a whole panel recursively and free one button in it.
void MainTutorial::tutorial_lock_components(const Step::Locking& locking) {
  auto& backup = mtv_ns.lock_path_backup;
  for (const Util::TagPath& tp : locking.lock_tagpaths) {
    const auto found = Util::get_go_at_tagpath(tp);
    if (!found) continue;
    for (engine::GameObject* go : *found) {
      for (engine::Component* c : lockable_components(*go, tp.recursive)) {
        backup.push_back({c, c->enabled()});
        c->set_enabled(false);
      }
    }
  }
  for (const Util::TagPath& tp : locking.unlock_tagpaths) {
    const auto found = Util::get_go_at_tagpath(tp);
    if (!found) continue;
    for (engine::GameObject* go : *found) {
      for (engine::Component* c : lockable_components(*go, tp.recursive)) {
        // A component locked above already has its original state in the backup. A second record
        // would hold the disabled state and, being applied later, would leave it disabled after
        // the step.
        const bool known = std::any_of(backup.begin(), backup.end(), [c](const auto& r) { return r.mb.get() == c; });
        if (!known) backup.push_back({c, c->enabled()});
        c->set_enabled(true);
      }
    }
  }
}

// Forgets the step's state without undoing anything, so it has to follow tutorial_end_step_v2. The
// view is not touched: it stays until a later step replaces it or the tutorial ends.
void MainTutorial::tutorial_reset_step() {
  auto& v = mtv_ns;
  v.allowed_cells.clear();
  v.target_cell_index = 0;
  v.cur_step.reset();
  v.lock_path_backup.clear();
  v.canvas_state_backup.clear();
}

std::string MainTutorial::tutorial_enrich_text(const std::string& text) { return main().sv_replace_vars(text); }

// Runs the named actions in order, each taking its parameters from one shared list. Names
// "Hud_Sorting,Mark_Tutorial" with parameters "Panel_Coins,5,Top,12" give the HUD item Panel_Coins
// order 5 on layer Top, then store mark 12.
engine::Task MainTutorial::tutorial_auto_action(Step::AutoAction aa) {
  if (aa.name.empty()) co_return;
  const std::vector<std::string> names = split_commas(aa.name);
  const std::vector<std::string> params = split_commas(aa.parameter);
  size_t cursor = 0;
  // A missing parameter reads as empty text, which each action then handles in its own way.
  auto next = [&]() -> std::string { return cursor < params.size() ? params[cursor++] : std::string(); };
  auto& m = main();
  for (const std::string& raw : names) {
    const std::string name = trim(raw);
    if (name == "Hud_Sorting") {
      // All three parameters are taken before any check, so that an action which fails still
      // leaves the cursor at the next action's first parameter.
      const std::string id = trim(next());
      const auto order = parse_int(next());
      const std::string layer = trim(next());
      const auto hud_id = enum_parse<HudId>(id);
      HudItem* item = hud_id ? HudItem::get(*hud_id) : nullptr;
      if (!item || !order) {
        Log::warning(std::string(TAG) + " Hud_Sorting: cannot raise " + id.substr(0, 64));
        continue;
      }
      auto* canvas = item->game_object().get_component<engine::Canvas>();
      if (!canvas) canvas = item->game_object().add_component<engine::Canvas>();
      // Saved before the change, for tutorial_end_step_v2. A canvas added just above remains on
      // the item and gets its initial values back.
      mtv_ns.canvas_state_backup.push_back(
          {canvas, canvas->override_sorting, canvas->sorting_layer, canvas->order_in_layer});
      canvas->override_sorting = true;
      canvas->sorting_layer = layer;
      canvas->order_in_layer = *order;
    } else if (name == "Mark_Tutorial") {
      const std::string mark = trim(next());
      if (m.ds.data) {
        m.ds.data->tutorial_breadcrumbs.push_back(mark);
        m.ds.save(true);
      }
    } else if (name == "Open_Popup") {
      const std::string id = trim(next());
      if (const auto popup = enum_parse<PopupID>(id)) {
        m.popup_open(*popup, {}, {}, std::string(), PopupSubID::None);
      } else {
        Log::warning(std::string(TAG) + " Open_Popup: unknown popup " + id.substr(0, 64));
      }
    } else if (name == "Give_Currency") {
      // Drawn in two statements because the order in which function arguments are evaluated is not
      // fixed, and the two could be swapped.
      std::string currency = next();
      std::string amount = next();
      engine::Task give = tutorial_give_currency_co(std::move(currency), std::move(amount));
      co_await give;
    } else if (!name.empty()) {
      Log::warning(std::string(TAG) + " Unknown action " + name.substr(0, 64));
    }
  }
}

// Grants the currency once for each combination of tutorial, step and currency, then shows it
// flying from the step's text to the HUD. It returns when the flight is over, so the next action
// waits for it.
engine::Task MainTutorial::tutorial_give_currency_co(std::string currency_name, std::string amount_text) {
  auto& m = main();
  auto& v = mtv_ns;
  const auto currency = enum_parse<GameCurrency>(trim(currency_name));
  const auto amount = parse_int(amount_text);
  if (!currency || !amount || !m.ds.data || !v.cur_tutorial) {
    Log::warning(std::string(TAG) + " Give_Currency: bad parameters " + trim(currency_name).substr(0, 64));
    co_return;
  }
  const std::string step_id = v.cur_step ? v.cur_step->id : std::string();
  // Tutorial Intro, step 2 and Coin give Intro_2_Currency_Coin. A later run, or a second grant of
  // the same currency within the step, finds this mark and gives nothing.
  const std::string mark =
      v.cur_tutorial->tutorial_id() + "_" + step_id + "_Currency_" + std::string(enum_name(*currency));
  auto& marks = m.ds.data->tutorial_breadcrumbs;
  if (std::find(marks.begin(), marks.end(), mark) != marks.end()) co_return;
  // The mark goes to disk before the grant, so a crash between them never grants twice.
  marks.push_back(mark);
  m.ds.save(true);
  m.ds.data->inc_currency_amount(*currency, *amount, 2147483647);
  m.ds.save(true);
  m.main_sound_play_sfx(SoundID::Tutorial_Cash_Back, -1, 0.01f);
  MonitorAndDisplayValues::refresh_all();
  const auto hud = currency_hud(*currency);
  HudItem* target = hud ? HudItem::get(*hud) : nullptr;
  engine::GameObject* text_go = nullptr;
  engine::Text* text = find_step_text(text_go);
  // The amount is already granted and saved here, so a missing panel or text costs no more than
  // the animation.
  if (!target || !text_go) co_return;
  const std::string sprite(enum_name(*currency));
  // The flight starts at the currency's icon if the text shows one, otherwise at the text object
  // itself, which is also the case for a TextLabel.
  const bool has_sprite = text && text->text().find("<sprite name=\"" + sprite + "\"") != std::string::npos;
  const engine::Vec3 start =
      has_sprite ? Util::resource_anim_sprite_pos_in_text(*text, sprite) : text_go->transform().position();
  const engine::Vec3 end = target->get_collect_target_pos();
  engine::Task flight = Util::resource_anim(start, end, *amount, "Tween_Tutorial_FreeMoney", -1, -1, false);
  co_await flight;
}

// Undoes what the step changed. The saved references turn null when their object is destroyed, so
// parts that vanished during the step are skipped. The backup lists themselves are emptied by
// tutorial_reset_step.
engine::Task MainTutorial::tutorial_end_step_v2() {
  for (auto& b : mtv_ns.canvas_state_backup) {
    if (engine::Canvas* c = b.canvas.get()) {
      c->sorting_layer = b.sorting_layer;
      c->order_in_layer = b.sorting_order;
      c->override_sorting = b.sorting_override;
    }
  }
  HudItem::lock_unlock_all(false, 1);
  // Comes after the general HUD unlock, so the individually saved states have the last word.
  for (auto& b : mtv_ns.lock_path_backup) {
    if (engine::Component* c = b.mb.get()) c->set_enabled(b.enabled);
  }
  co_await engine::next_frame();
}

void MainTutorial::tutorial_end() {
  auto& v = mtv_ns;
  auto& m = main();
  // Cleared first, so that the calls and listeners below already see no tutorial running.
  v.is_executing = false;
  m.call_registry().call(m, "screen_puzzle_update_inbooster_state", nullptr);
  // A copy, because cur_tutorial is reset below while its id is still needed for the completion
  // message.
  const Tutorial ended = v.cur_tutorial ? *v.cur_tutorial : Tutorial{};
  const std::string header_id = ended.tutorial_id();
  Log::info(std::string(TAG) + " Ended: " + header_id);
  m.analytics_tutorial(header_id, static_cast<int32_t>(ended.steps.size()) - 1, false);
  if (v.go_step) engine::GameObject::destroy(v.go_step.get());
  v.go_step.reset();
  // Cleared before the message: a listener that starts a tutorial from it keeps it.
  v.cur_tutorial.reset();
  tutorial_reset_step();
  m.mhub_send({MHubMessageType::Tutorial, "Completed", header_id, {}});
  // The message may have led a listener to start the next tutorial. In that case the puzzle is
  // left as it is, and the end of that tutorial releases it.
  if (!v.is_executing) {
    m.spv_ns.is_tutorial_active = false;
    if (m.pv_ns.active_screen_id == ScreenID::Puzzle) m.screen_puzzle_process_cell_groups();
  }
  MonitorAndDisplayValues::refresh_all();
  if (v.queued_tutorial) {
    // Moved out before the start, because tutorial_execute may write to the slot: if a listener
    // has already started a different tutorial, this one is queued again. Its conditions are not
    // checked a second time.
    std::optional<Tutorial> queued = std::move(v.queued_tutorial);
    v.queued_tutorial.reset();
    tutorial_execute(queued);
  }
}

// Asks whether a tutorial would start on the episode screen, without starting it.
// priority_tutorial_show repeats the same search, so a change of progress between the two calls
// can alter the outcome.
bool MainTutorial::priority_tutorial_should_show() {
  return tutorial_check_conditions_and_maybe_execute({MHubMessageType::Screen_Opened, "Episode", {}, {}}, false);
}

void MainTutorial::priority_tutorial_show() {
  tutorial_check_conditions_and_maybe_execute({MHubMessageType::Screen_Opened, "Episode", {}, {}}, true);
}

int32_t MainTutorial::priority_tutorial_is_complete() {
  using R = MainPopupPriority::PopupPriorityCompleteResult;
  // Looks at whether any tutorial is running, not at a particular one, so a queued tutorial that
  // follows directly keeps the answer at NotCompleted.
  return static_cast<int32_t>(mtv_ns.is_executing ? R::NotCompleted : R::Closed);
}

Value MainTutorial::tutorial_state_json() const {
  const auto& v = mtv_ns;
  Value out = Value::object();
  // Null between tutorials; the step and the queued entry are null in the same way when there is
  // none.
  out["running"] = v.is_executing && v.cur_tutorial ? Value(v.cur_tutorial->tutorial_id()) : Value(nullptr);
  out["step"] = v.cur_step ? Value(v.cur_step->id) : Value(nullptr);
  out["queued"] = v.queued_tutorial ? Value(v.queued_tutorial->tutorial_id()) : Value(nullptr);
  return out;
}

// Makes the three priority calls reachable by name. The texts are the link to their callers, so
// renaming a method does not require changing them, while changing a text breaks the lookup.
void MainTutorial::register_tutorial_calls(CallRegistry<Main>& calls) {
  calls.add_function<bool>("priority_tutorial_should_show",
                           std::function<bool(Main&)>([](Main& m) { return m.priority_tutorial_should_show(); }));
  calls.add_function<void>("priority_tutorial_show",
                           std::function<void(Main&)>([](Main& m) { m.priority_tutorial_show(); }));
  calls.add_function<int32_t>("priority_tutorial_is_complete",
                              std::function<int32_t(Main&)>([](Main& m) { return m.priority_tutorial_is_complete(); }));
}

}  // namespace Tovu
