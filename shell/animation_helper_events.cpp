// The clip-event handlers of AnimationHelper (declared in core/animation_helper.h):
// they reach the families of the central object, so they live in the shell.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/animation_helper.h"
#include "core/reward_id.h"
#include "core/util_calls.h"
#include "core/util_scene.h"
#include "core/util_services.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tweens.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/text.h"
#include "events/accessor_event_panel.h"
#include "game/main.h"
#include "shell/hud_item.h"

namespace Tovu {

namespace {

constexpr const char* PREFIX = "[anim-helper] ";

// Returns a view into the caller's text, so it must not outlive that text. Text made up of
// whitespace alone gives an empty view.
std::string_view trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Fields between commas; no quoting, so no field holds a comma.
std::vector<std::string> split(std::string_view arg, bool trimmed) {
  // The result holds at least one field, since the last field is added before the loop ends. An
  // empty argument gives one empty field and "a,,b" gives three, the middle one empty. Callers
  // rely on this when they read the first field without checking the size.
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = arg.find(',', start);
    const std::string_view field = arg.substr(start, comma == std::string_view::npos ? arg.npos : comma - start);
    out.emplace_back(trimmed ? trim(field) : field);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// A number with a point as the decimal separator, whatever the locale.
std::optional<float> parse_float(std::string_view s) {
  float v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "1.5" gives 1.5, while "1.5s" stops at the s and is refused.
  // Leading spaces are refused too, so fields that may be padded have to be trimmed first.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Same strictness as parse_float: "12" gives 12, while "12.5", " 12" and a number too large for 32
// bits give none.
std::optional<int32_t> parse_int(std::string_view s) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<SoundID> parse_sound_id(std::string_view s) {
  // The name is tried first, then the number. A number counts only if it belongs to a declared
  // sound, so a stray value never reaches the sound player as an id.
  if (const auto id = enum_parse<SoundID>(s)) return id;
  const auto n = parse_int(s);
  if (!n || enum_name(static_cast<SoundID>(*n)).empty()) return std::nullopt;
  return static_cast<SoundID>(*n);
}

// A declared RewardId, or a number inside one of its ranges (event stages, mystery
// chests, comeback rewards).
std::optional<RewardId> parse_reward_id(std::string_view s) {
  if (const auto id = enum_parse<RewardId>(s)) return id;
  const auto n = parse_int(s);
  if (!n) return std::nullopt;
  const auto id = static_cast<RewardId>(*n);
  if (!enum_name(id).empty()) return id;
  // This is one span with both ends included, not a test for each range. Numbers without a
  // declared name, such as a single stage, get through here.
  if (*n >= static_cast<int32_t>(RewardId::Events_Reward_Start) &&
      *n <= static_cast<int32_t>(RewardId::Comeback_Reward_End)) {
    return id;
  }
  return std::nullopt;
}

// The line reads handler, object name, the quoted argument and then the reason, so a bad clip
// event can be traced to the object that received it.
void warn(const AnimationHelper& h, const char* handler, const std::string& arg, std::string_view why) {
  engine::Log::warning(std::string(PREFIX) + handler + " " + h.game_object().name() + " '" + arg +
                       "': " + std::string(why));
}

// Nothing is put between the prefix and the object name, so callers end the prefix with a space. A
// null arg leaves the argument out of the line.
void debug_line(const AnimationHelper& h, const char* prefix, const std::string* arg = nullptr) {
  std::string line = std::string(PREFIX) + prefix + h.game_object().name();
  if (arg) line += " " + *arg;
  engine::Log::info(line);
}

// May be null, so the handlers test the result before using it and do nothing without it.
Main* main_object() { return Main::instance; }

struct Triple {
  float delay = 0;
  std::string path;
  std::string anim;
};

// The whole argument as triples, or none when a field is bad.
std::optional<std::vector<Triple>> parse_triples(const std::string& arg) {
  const std::vector<std::string> fields = split(arg, true);
  // An empty argument splits into one empty field, and 1 % 3 is not 0, so it is refused here. A
  // returned list therefore holds at least one triple.
  if (fields.size() % 3 != 0) return std::nullopt;
  std::vector<Triple> out;
  for (size_t i = 0; i < fields.size(); i += 3) {
    const auto delay = parse_float(fields[i]);
    // One bad triple rejects the whole argument, so a chain is never started halfway.
    // "0.5,this,Open" gives one triple; "0.5,this,Open,x,this,Close" gives none because of the x.
    if (!delay || fields[i + 1].empty() || fields[i + 2].empty()) return std::nullopt;
    out.push_back({*delay, fields[i + 1], fields[i + 2]});
  }
  return out;
}

bool events_active() {
  Main* m = main_object();
  // Without a central object, events count as inactive.
  return m && m->events_get_num_active_non_completed_epds(false) > 0;
}

}  // namespace

void AnimationHelper::register_clip_events() {
  using H = AnimationHelper;
  // The strings are the names under which clip events find their handlers, so a method can be
  // renamed freely but its string cannot without changing the clips that use it. Some of the same
  // strings are compared in check_event_argument, which must be kept in step.
  engine::ClipEventTable::define<H>()
      .on("play_anim", &H::play_anim)
      .on("play_anim_if_events_active", &H::play_anim_if_events_active)
      .on("activate_if_events_active", &H::activate_if_events_active)
      .on("play_sfx", &H::play_sfx)
      .on("haptic_light", &H::haptic_light)
      .on("haptic_heavy", &H::haptic_heavy)
      .on("haptic_medium", &H::haptic_medium)
      .on("haptic_selection", &H::haptic_selection)
      .on("haptic_success", &H::haptic_success)
      .on("haptic_warning", &H::haptic_warning)
      .on("haptic_failure", &H::haptic_failure)
      .on("haptic_rigid", &H::haptic_rigid)
      .on("haptic_soft", &H::haptic_soft)
      .on("close_top_action_btn", &H::close_top_action_btn)
      .on("close_top_close_btn", &H::close_top_close_btn)
      .on("anim_for_reward", &H::anim_for_reward)
      .on("custom_reward_sequence_completed", &H::custom_reward_sequence_completed)
      .on("custom_reward_sequence_ended", &H::custom_reward_sequence_ended)
      .on("click_to_continue", &H::click_to_continue)
      .on("click_to_continue_no_cb", &H::click_to_continue_no_cb)
      .on("events_maybe_execute_rewards", &H::events_maybe_execute_rewards)
      .on("mystery_chest_maybe_execute", &H::mystery_chest_maybe_execute)
      .on("mystery_chest_enter_if_present", &H::mystery_chest_enter_if_present)
      .on("event_progress_bar_update", &H::event_progress_bar_update)
      .on("update_txt", &H::update_txt)
      .on("give_rewards", &H::give_rewards)
      .on("copy_reward_posscale_ref_info", &H::copy_reward_posscale_ref_info)
      .on("header_enter", &H::header_enter)
      .on("header_exit", &H::header_exit)
      .on("description_enter", &H::description_enter)
      .on("description_exit", &H::description_exit)
      .on("events_enter_if_events_active", &H::events_enter_if_events_active)
      .on("events_exit_if_events_active", &H::events_exit_if_events_active)
      .on("refresh_event_panel_reward", &H::refresh_event_panel_reward)
      .on("pos_tween", &H::pos_tween)
      .on("pos_tween_o", &H::pos_tween_o)
      .on("scale_tween", &H::scale_tween)
      .on("scale_tween_o", &H::scale_tween_o)
      .on("deflect90_tween", &H::deflect90_tween)
      .on("deflect90_o_tween", &H::deflect90_o_tween)
      .on("update_event_score_text", &H::update_event_score_text)
      .on("update_event_reward_text", &H::update_event_reward_text)
      .on("stop_all_particles", &H::stop_all_particles)
      .on("dummy", &H::dummy);
}

std::optional<std::string> AnimationHelper::check_event_argument(std::string_view method, const std::string* text) {
  // A null text is checked as if it were empty.
  const std::string arg = text ? *text : std::string();
  // Returns a message for a bad argument, or nothing when it is fine or the method has no check
  // here. It uses the same parsers as the handlers, so a sound or reward id accepted here is also
  // accepted when the event fires.
  if (method == "play_sfx") {
    if (!parse_sound_id(arg)) return "'" + arg + "' is no sound effect id";
  } else if (method == "play_anim" || method == "play_anim_if_events_active") {
    const std::vector<std::string> fields = split(arg, true);
    if (fields.size() % 3 != 0) return "'" + arg + "' has " + std::to_string(fields.size()) + " fields, not triples";
    for (size_t i = 0; i < fields.size(); i += 3) {
      if (!parse_float(fields[i])) return "delay '" + fields[i] + "' is not a number";
    }
  } else if (method == "anim_for_reward") {
    const std::vector<std::string> fields = split(arg, false);
    if (!parse_reward_id(fields[0])) return "'" + fields[0] + "' is no reward id";
    // One field means no callback, and three give a callback path and its clip. Two fields cannot
    // be used, and anim_for_reward refuses them as well.
    if (fields.size() == 2) return "'" + arg + "' has a callback path without a clip";
  }
  return std::nullopt;
}

// ---- chained clips ----

void AnimationHelper::play_anim(const std::string& arg) {
  debug_line(*this, "play_anim ", &arg);
  const auto triples = parse_triples(arg);
  if (!triples) {
    warn(*this, "play_anim", arg, "expected delay,path,anim triples");
    return;
  }
  // Sum of the delays of the triples accepted so far. A skipped triple adds nothing to it and does
  // not become the previous clip: with "0.5,gone,A,0.2,b,B" and no object at gone, B starts after
  // 0.2, as if it were the first.
  float sum = 0;
  engine::Ref<engine::ClipPlayer> previous_player;
  std::string previous_anim;
  bool played_one = false;
  // The delayed calls hold a Ref instead of a bare this, because the object may be destroyed
  // before they run. They test it and then do nothing.
  const engine::Ref<AnimationHelper> self(this);
  for (const Triple& t : *triples) {
    // The path "this" stands for the object that received the event; other paths are looked up in
    // the scene.
    engine::GameObject* go = t.path == "this" ? &game_object() : Util::get_go_at_path(t.path);
    engine::ClipPlayer* player = go ? go->get_component<engine::ClipPlayer>() : nullptr;
    // A missing object or player is passed over without a warning, and the chain goes on with the
    // next triple.
    if (!player) continue;
    if (!player->has(t.anim)) {
      // Its length is unknown, so it can time nothing after it: skipped like a
      // missing object.
      warn(*this, "play_anim", arg, "'" + t.path + "' has no clip '" + t.anim + "'");
      continue;
    }
    // Activated now, not when its clip starts, so the targets of later triples are also active
    // while they wait.
    go->set_active(true);
    // The first usable triple has nothing to wait for but its own delay, so its player is captured
    // directly and the clip is started from the callback.
    if (!played_one) {
      const engine::Ref<engine::ClipPlayer> target(player);
      engine::tweens::delayed_call(
          t.delay,
          [target, anim = t.anim] {
            if (engine::ClipPlayer* p = target.get()) p->play(anim);
          },
          true);
    } else {
      const engine::ClipState* prev = previous_player ? previous_player->state(previous_anim) : nullptr;
      // A later triple waits for the delays before it plus the length of the clip just before it;
      // its own delay is added afterwards by play_anim_triple. With "0.5,a,A,0.2,b,B" and A
      // lasting 1 second, the call comes at 0.5 + 1 = 1.5 and B starts at 1.7.
      const double wait = sum + (prev ? prev->length() : 0.0);
      engine::tweens::delayed_call(
          wait,
          [self, t] {
            // Passes the path, not the player, so the object is looked up again when the wait is
            // over.
            if (AnimationHelper* h = self.get()) h->play_anim_triple(t.delay, t.path, t.anim);
          },
          true);
    }
    played_one = true;
    // Must follow the wait computed above, which may not include this triple's own delay.
    sum += t.delay;
    previous_player = player;
    previous_anim = t.anim;
  }
}

void AnimationHelper::play_anim_triple(float delay, const std::string& path, const std::string& anim) {
  // Rebuilt just for the log line; the values used below are the separate parameters.
  const std::string arg = std::to_string(delay) + "," + path + "," + anim;
  debug_line(*this, "play_anim ", &arg);
  engine::GameObject* go = path == "this" ? &game_object() : Util::get_go_at_path(path);
  engine::ClipPlayer* player = go ? go->get_component<engine::ClipPlayer>() : nullptr;
  // The scene may have changed during the wait, so object, player and clip are checked again. If
  // one is gone, this clip is dropped silently, while later ones in the chain keep their own
  // timers.
  if (!player || !player->has(anim)) return;
  go->set_active(true);
  const engine::Ref<engine::ClipPlayer> target(player);
  engine::tweens::delayed_call(
      delay,
      [target, anim] {
        if (engine::ClipPlayer* p = target.get()) p->play(anim);
      },
      true);
}

void AnimationHelper::play_anim_if_events_active(const std::string& arg) {
  debug_line(*this, "play_anim_if_events_active ", &arg);
  // Parsed before the event check, so a malformed argument is reported even when no event is
  // active. The triples themselves are thrown away, as play_anim parses the text again.
  if (!parse_triples(arg)) {
    warn(*this, "play_anim_if_events_active", arg, "expected delay,path,anim triples");
    return;
  }
  if (events_active()) play_anim(arg);
}

void AnimationHelper::activate_if_events_active(const std::string& arg) {
  debug_line(*this, "activate_if_events_active ", &arg);
  if (!events_active()) return;
  // The whole argument is the path: it is neither split at commas nor trimmed.
  if (engine::GameObject* go = Util::get_go_at_path(arg)) go->set_active(true);
}

// ---- sound and haptics ----

void AnimationHelper::play_sfx(const std::string& arg) {
  debug_line(*this, "play_sfx ", &arg);
  const auto id = parse_sound_id(arg);
  // An unknown id is dropped without a warning here; check_event_argument is where it gets a
  // message.
  if (!id) return;
  if (Main* m = main_object()) m->main_sound_play_sfx(*id, -1, 0.01f);
}

void AnimationHelper::haptic_light() { Util::haptic(Util::HapticFeedbackType::Low_Intensity); }
void AnimationHelper::haptic_heavy() { Util::haptic(Util::HapticFeedbackType::High_Intensity); }
void AnimationHelper::haptic_medium() { Util::haptic(Util::HapticFeedbackType::Medium_Intensity); }
void AnimationHelper::haptic_selection() { Util::haptic(Util::HapticFeedbackType::Selection); }
void AnimationHelper::haptic_success() { Util::haptic(Util::HapticFeedbackType::Success); }
void AnimationHelper::haptic_warning() { Util::haptic(Util::HapticFeedbackType::Warning); }
void AnimationHelper::haptic_failure() { Util::haptic(Util::HapticFeedbackType::Failure); }
void AnimationHelper::haptic_rigid() { Util::haptic(Util::HapticFeedbackType::Rigid); }
void AnimationHelper::haptic_soft() { Util::haptic(Util::HapticFeedbackType::Soft); }

// ---- popups ----

void AnimationHelper::close_top_action_btn() {
  if (Main* m = main_object()) m->popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

void AnimationHelper::close_top_close_btn() {
  if (Main* m = main_object()) m->popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
}

// ---- the generic reward sequence ----

void AnimationHelper::anim_for_reward(const std::string& arg) {
  debug_line(*this, "anim_for_reward ", &arg);
  const std::vector<std::string> f = split(arg, false);
  const auto id = parse_reward_id(f[0]);
  // Checked before the central object is fetched, so a bad argument is reported even without one.
  // The fields are not trimmed, so a number with a space in front is refused. Reading f[0] is fine
  // on an empty argument because split returns at least one field.
  if (!id || f.size() == 2) {
    warn(*this, "anim_for_reward", arg, "expected a reward id, then optionally a callback path and clip");
    return;
  }
  Main* m = main_object();
  if (!m) return;
  // With the two-field form refused above, anything longer than one field has both f[1] and f[2].
  // Fields after the third are ignored.
  if (f.size() == 1) {
    m->generic_rewards_anim_for_reward(*id, std::nullopt, std::nullopt);
  } else {
    m->generic_rewards_anim_for_reward(*id, f[1], f[2]);
  }
}

void AnimationHelper::custom_reward_sequence_completed() {
  debug_line(*this, "custom_reward_sequence_completed ");
  // Makes the same call as custom_reward_sequence_ended; the two events differ only in what they
  // log.
  if (Main* m = main_object()) m->generic_rewards_custom_sequence_ended(std::nullopt);
}

void AnimationHelper::custom_reward_sequence_ended() {
  debug_line(*this, "reward_sequence_ended ");
  if (Main* m = main_object()) m->generic_rewards_custom_sequence_ended(std::nullopt);
}

void AnimationHelper::click_to_continue(const std::string& arg) {
  debug_line(*this, "click_to_continue ", &arg);
  // Path and clip are passed on untrimmed, so a space after the comma becomes part of the clip
  // name.
  const std::vector<std::string> f = split(arg, false);
  if (f.size() < 2) {
    warn(*this, "click_to_continue", arg, "expected a callback path and clip");
    return;
  }
  if (Main* m = main_object()) m->generic_rewards_click_to_continue(f[0], f[1]);
}

void AnimationHelper::click_to_continue_no_cb() {
  debug_line(*this, "click_to_continue_no_cb ");
  if (Main* m = main_object()) m->generic_rewards_click_to_continue_no_cb();
}

void AnimationHelper::events_maybe_execute_rewards(const std::string& arg) {
  debug_line(*this, "events_maybe_execute_rewards ", &arg);
  const std::vector<std::string> f = split(arg, false);
  Main* m = main_object();
  if (!m) return;
  // The second field is optional here, unlike in click_to_continue, and its absence is passed on
  // as no value. An empty argument still makes the call, with an empty first field.
  m->generic_rewards_events_maybe_execute_rewards(f[0], f.size() > 1 ? std::optional<std::string>(f[1]) : std::nullopt);
}

void AnimationHelper::mystery_chest_maybe_execute(const std::string& arg) {
  debug_line(*this, "mystery_chest_maybe_execute ", &arg);
  const std::vector<std::string> f = split(arg, false);
  if (f.size() < 2) {
    warn(*this, "mystery_chest_maybe_execute", arg, "expected a callback path and clip");
    return;
  }
  if (Main* m = main_object()) m->generic_rewards_mystery_chest_maybe_execute(f[0], f[1]);
}

void AnimationHelper::mystery_chest_enter_if_present() {
  debug_line(*this, "mystery_chest_enter_if_present ");
  Main* m = main_object();
  // The data can be absent even when the central object exists, and the loop below reads through
  // it.
  if (!m || !m->ds.data) return;
  const auto first = static_cast<int32_t>(RewardId::Mystery_Chest);
  const auto last = static_cast<int32_t>(RewardId::Mystery_Chest_End);
  for (const auto& reward : m->ds.data->rewards) {
    // Both ends of the range count as a chest. The first match starts the presentation and
    // returns, so several chests in the list still start one task.
    if (reward.reward_id < first || reward.reward_id > last) continue;
    // Owned by this object: deactivating it ends the presentation.
    engine::Task task = m->generic_rewards_mystery_chest_enter();
    game_object().start_task(std::move(task), "generic_rewards_mystery_chest_enter");
    return;
  }
}

void AnimationHelper::event_progress_bar_update(const std::string& arg) {
  debug_line(*this, "events_progress_bar_update ");
  const std::vector<std::string> f = split(arg, false);
  const auto event_id = parse_int(f[0]);
  // Both numbers are required and parsed untrimmed: "3,10" is accepted, while "3, 10" is refused
  // because of the space.
  const auto frames = f.size() > 1 ? parse_int(f[1]) : std::nullopt;
  if (!event_id || !frames) {
    warn(*this, "event_progress_bar_update", arg, "expected an event id and a frame count");
    return;
  }
  // Comes after the argument check, so a malformed event gives no haptic, but before the central
  // object is tested, so it does not depend on that.
  Util::haptic(Util::HapticFeedbackType::Medium_Intensity);
  if (Main* m = main_object()) m->generic_rewards_event_progress_bar_update(*event_id, *frames);
}

void AnimationHelper::update_txt(const std::string& arg) {
  debug_line(*this, "update_txt ", &arg);
  const std::vector<std::string> f = split(arg, false);
  if (f.size() < 2) {
    warn(*this, "update_txt", arg, "expected a path and a text");
    return;
  }
  engine::GameObject* go = Util::get_go_at_path(f[0]);
  // The text is the second field alone, so it cannot contain a comma: "a/b,Hi, you" shows "Hi". A
  // missing object or text component is passed over silently.
  if (engine::Text* text = go ? go->get_component<engine::Text>() : nullptr) text->set_text(f[1]);
}

void AnimationHelper::give_rewards() {
  debug_line(*this, "give_rewards ");
  if (Main* m = main_object()) m->generic_rewards_give_rewards();
}

void AnimationHelper::copy_reward_posscale_ref_info(const std::string& arg) {
  debug_line(*this, "copy_reward_posscale_ref_info ");
  if (Main* m = main_object()) m->generic_rewards_copy_posscale_ref_info(arg);
}

void AnimationHelper::header_enter() {
  debug_line(*this, "header_enter ");
  if (Main* m = main_object()) m->generic_rewards_header_enter();
}

void AnimationHelper::header_exit() {
  debug_line(*this, "header_exit ");
  if (Main* m = main_object()) m->generic_rewards_header_exit();
}

void AnimationHelper::description_enter() {
  debug_line(*this, "description_enter ");
  if (Main* m = main_object()) m->generic_rewards_description_enter();
}

void AnimationHelper::description_exit() {
  debug_line(*this, "description_exit ");
  if (Main* m = main_object()) m->generic_rewards_description_exit();
}

// ---- event panels ----

void AnimationHelper::events_enter_if_events_active() {
  debug_line(*this, "events_enter ");
  if (Main* m = main_object()) m->events_panel_enter(false, true, false);
}

void AnimationHelper::events_exit_if_events_active() {
  debug_line(*this, "events_exit ");
  if (Main* m = main_object()) m->events_panel_exit();
}

void AnimationHelper::refresh_event_panel_reward() {
  Main* m = main_object();
  // The event id comes from the panel on this same object, so the clip event needs no argument.
  const auto* panel = get_component<Accessor_EventPanel>();
  if (!m || !panel) return;
  const auto* epd = m->events_get_event_participation_data_any_state(panel->event_id);
  // Objects cross the by-name call as the panel object's instance id and the
  // participation's event kind (null without one).
  Value args = Value::array();
  args.push_back(game_object().instance_id());
  args.push_back(epd ? Value(epd->event_type_id) : Value());
  args.push_back(true);
  // The method is found by its built name: event id 9 calls events_event9_panel_prepare. The
  // compiler cannot check that name or the order of the three arguments, so a change to such a
  // method has to be matched here by hand.
  Util::call_func(*m, "events_event" + std::to_string(panel->event_id) + "_panel_prepare", args);
}

void AnimationHelper::update_event_score_text(const std::string& arg) {
  Main* m = main_object();
  const auto kind = parse_int(arg);
  if (!m || !kind) return;
  const auto* epd = m->events_get_event_participation_data_any_state(*kind);
  if (!epd) return;
  const int32_t score = m->events_calculate_score(epd);
  // Picks the counter that belongs to the event. Other kinds return before the lookup, so hud
  // holds a value once the switch is passed.
  std::optional<HudId> hud;
  switch (static_cast<MainEvents::EventID>(*kind)) {
    case MainEvents::EventID::E7_Player_Tournament: hud = HudId::Player_Tournament; break;
    case MainEvents::EventID::E8_Team_Tournament: hud = HudId::Team_Tournament; break;
    case MainEvents::EventID::E4_Endless_Loop: hud = HudId::Endless_Loop; break;
    default: return;
  }
  HudItem* item = HudItem::get(*hud);
  // The child path must match the layout of the counter. If the counter, the child or its text
  // component is missing, nothing is written.
  engine::GameObject* go = item ? item->game_object().find_child("TrophyTween/Root/Text/TxtValue") : nullptr;
  // Twice the score, as the trophy counter has always shown it.
  if (engine::Text* text = go ? go->get_component<engine::Text>() : nullptr) text->set_text(std::to_string(score * 2));
}

void AnimationHelper::update_event_reward_text(const std::string& arg) {
  Main* m = main_object();
  const std::vector<std::string> f = split(arg, true);
  const auto kind = parse_int(f[0]);
  // The size test comes before f[1] is read below; f[0] exists for any argument.
  if (!m || !kind || f.size() < 2) return;
  if (!m->events_get_event_participation_data_any_state(*kind)) return;
  engine::GameObject* go = Util::get_go_at_path(f[1]);
  if (!go) return;
  // The two panel types are fetched by their own class but used through their shared base, which
  // holds the label. For other event kinds the pointer stays null and the handler ends at the
  // label test.
  Accessor_GoldenTagPanel* panel = nullptr;
  if (*kind == static_cast<int32_t>(MainEvents::EventID::E9_Rocket_Rush)) {
    panel = go->get_component<Accessor_Event9Panel>();
  } else if (*kind == static_cast<int32_t>(MainEvents::EventID::E2_Neon)) {
    panel = go->get_component<Accessor_Event2Panel>();
  }
  engine::Text* text = panel ? panel->txt_collected_neon_chips_golden_tag.get() : nullptr;
  if (!text) return;
  // The value is read back from the label, not from the event data, so each firing doubles again:
  // 12 becomes 24, then 48. A label that is not a plain whole number, such as "1,200", is left as
  // it is.
  const auto value = parse_int(trim(text->text()));
  if (!value) return;
  // Doubled whatever it holds: the golden tag shows the doubled collection.
  text->set_text(std::to_string(*value * 2));
}

// ---- tweens ----

void AnimationHelper::pos_tween(const std::string& arg) {
  debug_line(*this, "pos_tween ", &arg);
  const std::vector<std::string> f = split(arg, true);
  // A missing field and an unreadable duration both end up as no value, so one test covers the
  // two. The size check also keeps f[1] from being read past the end.
  const auto duration = f.size() >= 3 ? parse_float(f[1]) : std::nullopt;
  if (!duration) {
    warn(*this, "pos_tween", arg, "expected a destination path, a duration and a curve");
    return;
  }
  engine::GameObject* dest = Util::get_go_at_path(f[0]);
  if (!dest) return;
  // The destination's position is taken when the event fires, and it is this object's own
  // transform that moves.
  engine::tweens::move(transform(), dest->transform().position(), *duration);
}

void AnimationHelper::pos_tween_o(const std::string& arg) {
  debug_line(*this, "pos_tween_o ", &arg);
  const std::vector<std::string> f = split(arg, true);
  // The moved object's path comes first here, which shifts the duration from index 1 to index 2
  // compared with pos_tween.
  const auto duration = f.size() >= 4 ? parse_float(f[2]) : std::nullopt;
  if (!duration) {
    warn(*this, "pos_tween_o", arg, "expected a path, a destination path, a duration and a curve");
    return;
  }
  engine::GameObject* go = Util::get_go_at_path(f[0]);
  engine::GameObject* dest = Util::get_go_at_path(f[1]);
  if (!go || !dest) return;
  // The id tags the tween so that it can be addressed as part of a group; pos_tween sets none.
  engine::tweens::move(go->transform(), dest->transform().position(), *duration)->set_id("SCREEN_PUZZLE");
}

void AnimationHelper::scale_tween(const std::string& arg) {
  debug_line(*this, "scale_tween ", &arg);
  const std::vector<std::string> f = split(arg, true);
  // Here the scale comes first and the duration second. Both are required, and one bad value stops
  // the tween.
  const auto scale = f.size() >= 3 ? parse_float(f[0]) : std::nullopt;
  const auto duration = f.size() >= 3 ? parse_float(f[1]) : std::nullopt;
  if (!scale || !duration) {
    warn(*this, "scale_tween", arg, "expected a scale, a duration and a curve");
    return;
  }
  engine::tweens::scale(transform(), *scale, *duration);
}

void AnimationHelper::scale_tween_o(const std::string& arg) {
  debug_line(*this, "scale_tween ", &arg);
  const std::vector<std::string> f = split(arg, true);
  // Same fields as scale_tween, moved up by one to make room for the object's path.
  const auto scale = f.size() >= 4 ? parse_float(f[1]) : std::nullopt;
  const auto duration = f.size() >= 4 ? parse_float(f[2]) : std::nullopt;
  if (!scale || !duration) {
    warn(*this, "scale_tween_o", arg, "expected a path, a scale, a duration and a curve");
    return;
  }
  engine::GameObject* go = Util::get_go_at_path(f[0]);
  if (!go) return;
  engine::tweens::scale(go->transform(), *scale, *duration);
}

void AnimationHelper::deflect_event(engine::Transform& tr, std::string_view rest, const std::string& full_arg,
                                    const char* handler) {
  // Shared by both deflect events. rest holds the deflect fields alone, while full_arg and handler
  // serve the warning, which should show the event as it was written in the clip.
  const std::vector<std::string> f = split(rest, true);
  const auto distance = f.size() >= 5 ? parse_float(f[1]) : std::nullopt;
  const auto duration = f.size() >= 5 ? parse_float(f[2]) : std::nullopt;
  const auto rotation = f.size() >= 5 ? parse_float(f[4]) : std::nullopt;
  if (!distance || !duration || !rotation) {
    warn(*this, handler, full_arg, "expected an end path, a distance, a duration, a curve and a rotation");
    return;
  }
  engine::GameObject* end = Util::get_go_at_path(f[0]);
  if (!end) return;
  // The helper takes rotation, duration, distance, the reverse of their order in the argument. All
  // three are floats, so a swap would still compile.
  deflect_tween_helper(tr, end->transform().position(), *rotation, *duration, *distance, f[3], nullptr);
}

void AnimationHelper::deflect90_tween(const std::string& arg) {
  debug_line(*this, "deflect90_tween ", &arg);
  deflect_event(transform(), arg, arg, "deflect90_tween");
}

void AnimationHelper::deflect90_o_tween(const std::string& arg) {
  debug_line(*this, "deflect90_o_tween ", &arg);
  // The first comma separates the object's path from the deflect fields. "a/b,c/d,1,0.5,curve,90"
  // moves a/b, and rest becomes "c/d,1,0.5,curve,90", the form deflect_event reads.
  const size_t comma = arg.find(',');
  if (comma == std::string::npos) {
    warn(*this, "deflect90_o_tween", arg, "expected a path, then the deflect fields");
    return;
  }
  const std::string_view rest = std::string_view(arg).substr(comma + 1);
  // Checked before the object is looked up: a bad field does nothing either way.
  const std::vector<std::string> f = split(rest, true);
  // Repeats the tests of deflect_event, so the two must change together. The message here also
  // names the leading path, which deflect_event knows nothing about.
  if (f.size() < 5 || !parse_float(f[1]) || !parse_float(f[2]) || !parse_float(f[4])) {
    warn(*this, "deflect90_o_tween", arg,
         "expected a path, an end path, a distance, a duration, a curve and a rotation");
    return;
  }
  engine::GameObject* go = Util::get_go_at_path(trim(std::string_view(arg).substr(0, comma)));
  if (!go) return;
  // The original argument goes along for the warning text.
  deflect_event(go->transform(), rest, arg, "deflect90_o_tween");
}

void AnimationHelper::stop_all_particles() {
  for (auto* emitter : game_object().get_components_in_children<engine::ParticleEmitter>()) {
    emitter->stop(false, true);
  }
}

}  // namespace Tovu
