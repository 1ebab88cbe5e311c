// The commands of a scene's groups, the character slots behind them and the one
// place the game asks a skeleton to play an animation (MainCinematic).

#include <algorithm>
#include <cstdio>

#include "core/util_calls.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tweens.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/object_template.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "meta/main_cinematic.h"

namespace Tovu {

namespace {

using Log = engine::Log;
using Setting = EpisodeDefinition::Task::Type;

// tolower is defined for values of unsigned char and EOF, so the lambda takes each byte as
// unsigned char; a plain negative char from a UTF-8 sequence would be undefined behaviour.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// UTF-16 units of one UTF-8 sequence by its lead byte.
int units_of_lead(unsigned char c) { return c >= 0xF0 ? 2 : 1; }
// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them. Every
// other byte counts as the start of a character.
bool is_lead(unsigned char c) { return (c & 0xC0) != 0x80; }

// Counts at lead bytes and adds nothing for continuation bytes. "a" followed by an emoji of four
// bytes gives 1 + 2 = 3 units, although the text has five bytes and two characters.
int32_t utf16_length(std::string_view text) {
  int32_t n = 0;
  for (const char c : text) {
    if (is_lead(static_cast<unsigned char>(c))) n += units_of_lead(static_cast<unsigned char>(c));
  }
  return n;
}

// Characters whose every UTF-16 unit lies within the first `units`: a pair of
// surrogates shows only whole.
int32_t characters_within(std::string_view text, int32_t units) {
  // For "a", an emoji and "b" the running total goes 1, 3, 4. With units = 2 the emoji would bring
  // it to 3, so the loop stops and 1 is returned; with units = 3 the result is 2.
  int32_t shown = 0;
  int32_t used = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!is_lead(b)) continue;
    used += units_of_lead(b);
    if (used > units) break;
    ++shown;
  }
  return shown;
}

// A skeleton on the object itself wins over those found among its children, and of several found
// there the first is taken. A null object gives null, so callers can pass an unset reference's
// pointer straight in.
engine::Skeleton* skeleton_under(engine::GameObject* g) {
  if (!g) return nullptr;
  if (auto* s = g->get_component<engine::Skeleton>()) return s;
  const auto all = g->get_components_in_children<engine::Skeleton>(true);
  return all.empty() ? nullptr : all.front();
}

// A missing text returns null without a log line, because the caller still has a fallback to try.
// A text that fails to parse also returns null, but logs the first parse error together with where
// it came from.
std::shared_ptr<const engine::ObjectTemplate> parse_template(const std::optional<std::string>& text,
                                                             const std::string& where) {
  if (!text) return nullptr;
  std::vector<std::string> errors;
  auto parsed = engine::ObjectTemplate::parse(*text, &errors);
  if (!parsed) {
    Log::error(std::string(MainCinematic::TAG) + " " + where + ": " +
               (errors.empty() ? "not a template" : errors.front()));
    return nullptr;
  }
  return std::make_shared<const engine::ObjectTemplate>(std::move(*parsed));
}

}  // namespace

// The episode of the record being played comes before the one on screen. An unknown episode gives
// "", which is why the two "talking in room" tests also demand a non-empty slot name: two empty
// strings would otherwise count as a match.
std::string MainCinematic::style_character() const {
  const Main& m = main();
  const int32_t episode = cv_ns.cur_cr ? cv_ns.cur_cr->episode_id : episode_on_screen();
  const EpisodeDefinition* def = m.episodes_get_epd(episode);
  return def ? def->style_character_name : std::string();
}

// The room's own episode wins, then the episode of the current record, then 0 when neither exists.
// Skin and animation names and the saved overrides are all keyed by this result, so a change here
// moves where they are looked up and stored.
int32_t MainCinematic::episode_on_screen() const {
  const Main& m = main();
  if (m.smv_ns.epd) return m.smv_ns.epd->id;
  return cv_ns.cur_cr ? cv_ns.cur_cr->episode_id : 0;
}

bool MainCinematic::cinematic_is_style_character_talking_in_design_room(int32_t chr_id) const {
  const auto it = cv_ns.chr_names.find(chr_id);
  return it != cv_ns.chr_names.end() && !it->second.empty() && it->second == style_character() &&
         cv_ns.cur_setting == Setting::Design;
}

bool MainCinematic::cinematic_is_style_character_talking_in_style_room(int32_t chr_id) const {
  const auto it = cv_ns.chr_names.find(chr_id);
  return it != cv_ns.chr_names.end() && !it->second.empty() && it->second == style_character() &&
         cv_ns.cur_setting == Setting::Style;
}

// In the style room the style character speaks from the middle panel, whatever slot it was given.
// Otherwise the slot number indexes chr_go_name directly, so entry 0 belongs to no slot, and a
// number outside 1..4 gives "".
std::string MainCinematic::cinematic_get_panel_name_for_char(int32_t chr_id) const {
  if (cinematic_is_style_character_talking_in_style_room(chr_id)) return "ChrMiddle";
  if (chr_id < 1 || chr_id > NUM_SLOTS) return "";
  return cv_ns.chr_go_name[static_cast<size_t>(chr_id)];
}

engine::Text* MainCinematic::cinematic_get_name_tag_for_char(int32_t chr_id) const {
  // Name tags are numbered from 0, unlike the roots and clip players: slot 1 uses tag 0 and slot 4
  // uses tag 3, which leaves index 4 for the middle panel.
  if (cinematic_is_style_character_talking_in_style_room(chr_id)) return cv_ns.dialogue.txt_speaker_names[4].get();
  if (chr_id < 1 || chr_id > NUM_SLOTS) return nullptr;
  return cv_ns.dialogue.txt_speaker_names[static_cast<size_t>(chr_id - 1)].get();
}

// A slot without a character is looked up under the empty name; if no override is stored there,
// the requested animation comes back unchanged.
std::string MainCinematic::cinematic_chr_get_anim_name(int32_t chr_id, const std::string& anim_name) const {
  const auto it = cv_ns.chr_names.find(chr_id);
  return cinematic_chr_get_anim_name(it == cv_ns.chr_names.end() ? std::string() : it->second, anim_name);
}

std::string MainCinematic::cinematic_chr_get_anim_name(const std::string& chr_name,
                                                       const std::string& anim_name) const {
  const Main& m = main();
  if (!m.ds.data) return anim_name;
  // The lookup goes episode, character, animation, and a miss at any level returns the name as
  // asked. It uses find, so reading adds no entries to the saved data. One step is followed: with
  // A replaced by B and B by C, asking for A gives B.
  const auto progress = m.ds.data->epd.find(episode_on_screen());
  if (progress == m.ds.data->epd.end()) return anim_name;
  const auto chr = progress->second.character_anim_overrides.find(chr_name);
  if (chr == progress->second.character_anim_overrides.end()) return anim_name;
  const auto it = chr->second.find(anim_name);
  return it == chr->second.end() ? anim_name : it->second;
}

// Searches below the slot's root for whatever figure SET_CHR put there. The result is null for a
// slot out of range, a missing root or a root without a skeleton.
engine::Skeleton* MainCinematic::slot_skeleton(int32_t chr_id) const {
  if (chr_id < 1 || chr_id > NUM_SLOTS) return nullptr;
  engine::Transform* root = cv_ns.dialogue.chr_roots[static_cast<size_t>(chr_id)].get();
  return root ? skeleton_under(&root->game_object()) : nullptr;
}

// With episode 12 on screen, "default" becomes "12_style0". If the slot's character is listed as a
// guest from episode 7, the same call gives "7_style0", because a guest's skins carry the number
// of its own episode.
std::string MainCinematic::cinematic_full_skin_name(int32_t chr_id, const std::string& skin_name) const {
  const Main& m = main();
  const std::string skin = skin_name == "default" ? "style0" : skin_name;
  int32_t episode = episode_on_screen();
  const auto name = cv_ns.chr_names.find(chr_id);
  if (const EpisodeDefinition* def = m.episodes_get_epd(episode_on_screen()); def && name != cv_ns.chr_names.end()) {
    for (const auto& guest : def->guest_characters) {
      if (guest.name == name->second) {
        episode = guest.episode_id;
        break;
      }
    }
  }
  return std::to_string(episode) + "_" + skin;
}

void MainCinematic::cinematic_skin_character(int32_t chr_id, const std::string& skin_name) {
  // The style character in the style room is the room's own figure and not a slot figure, so its
  // dressing stays as it is.
  if (cinematic_is_style_character_talking_in_style_room(chr_id)) return;
  engine::Skeleton* skeleton = slot_skeleton(chr_id);
  if (!skeleton) return;
  const engine::SkeletonSkin* found = skeleton->data().find_skin(cinematic_full_skin_name(chr_id, skin_name));
  // An unknown skin leaves the figure in the one it already wears. The slots are reset after the
  // new skin is set, so that their setup pose is taken with that skin in place.
  if (!found) return;
  skeleton->set_skin(engine::Skeleton::compose("cinematic_anim", {found}));
  skeleton->set_slots_to_setup_pose();
}

void MainCinematic::cinematic_pose_character(int32_t chr_id, const std::string& anim_name, bool reset_tracks,
                                             bool stop_at_last_frame, bool dont_blend, float delay, bool loop) {
  Main& m = main();
  // Decides which figure is posed: the style character standing in the room, or the one under the
  // slot's root. It also selects the matching idle, F_Idle or C_Idle, when the pose is "default".
  const bool in_style_room = cinematic_is_style_character_talking_in_style_room(chr_id);
  // 1
  engine::Skeleton* skeleton =
      in_style_room ? skeleton_under(m.smv_ns.style_character_skeleton.get()) : slot_skeleton(chr_id);
  if (!skeleton) return;
  std::string name = anim_name;
  // 2: a pose may name a skin as well.
  if (lower(name) != "default") {
    // The skin is searched under the name as given, before the number prefix is stripped. A match
    // does not end the function: the same name goes on to be played as an animation.
    if (const engine::SkeletonSkin* skin = skeleton->data().find_skin(name)) {
      skeleton->set_skin(engine::Skeleton::compose("cinematic_anim", {skin}));
      skeleton->set_slots_to_setup_pose();
    }
  } else {
    // 3
    name = cinematic_chr_get_anim_name(chr_id, in_style_room ? "F_Idle" : "C_Idle");
  }
  // 4
  name = cinematic_strip_number_prefix(name);
  // 5
  int32_t episode = episode_on_screen();
  // Guests animate under their home episode's number, by the same rule as their skins. The number
  // becomes the prefix that skeleton_play_anim tries first.
  const auto chr = cv_ns.chr_names.find(chr_id);
  if (const EpisodeDefinition* def = m.episodes_get_epd(episode_on_screen()); def && chr != cv_ns.chr_names.end()) {
    for (const auto& guest : def->guest_characters) {
      if (guest.name == chr->second) episode = guest.episode_id;
    }
  }
  // 6
  skeleton_play_anim(skeleton, name, loop, 0, delay, dont_blend, reset_tracks, stop_at_last_frame, 1.0f, episode);
}

std::shared_ptr<engine::TrackEntry> MainCinematic::skeleton_play_anim(engine::Skeleton* skeleton,
                                                                      const std::string& anim_name, bool loop,
                                                                      int32_t track_index, float delay, bool dont_blend,
                                                                      bool reset_tracks, bool stop_at_last_frame,
                                                                      float blend_duration, int32_t episode_id) {
  // 1
  char blend[32];
  // The blend time is logged with two decimals, so 0.1 reads "0.10". The log line is written
  // before the null check, which means a request for a missing skeleton is still recorded.
  std::snprintf(blend, sizeof blend, "%.2f", blend_duration);
  Log::info(std::string(TAG) + " skeleton_play_anim " + anim_name + " track " + std::to_string(track_index) +
            " blend " + (dont_blend ? "no" : "yes") + " reset " + (reset_tracks ? "yes" : "no") + " hold " +
            (stop_at_last_frame ? "yes" : "no") + " duration " + blend);
  if (!skeleton) return nullptr;
  // 2
  if (reset_tracks) {
    skeleton->clear_tracks();
    skeleton->set_empty_animations(0);
    skeleton->set_to_setup_pose();
  }
  // 3
  if (episode_id == -1) episode_id = episode_on_screen();
  // The episode's own version is preferred: for episode 12 and "C_Idle", "12_C_Idle" is tried
  // first and then plain "C_Idle". If the skeleton has neither, null is returned and no track
  // entry is made.
  std::string name = std::to_string(episode_id) + "_" + anim_name;
  if (!skeleton->data().find_animation(name)) name = anim_name;
  if (!skeleton->data().find_animation(name)) return nullptr;
  // 4
  std::shared_ptr<engine::TrackEntry> entry = delay == -1 ? skeleton->set_animation(track_index, name, loop)
                                                          : skeleton->add_animation(track_index, name, loop, delay);
  if (!entry) return nullptr;
  // 5
  if (stop_at_last_frame) entry->animation_end = engine::Skeleton::HOLD_LAST_FRAME;
  // 6
  entry->mix_duration = dont_blend ? 0 : blend_duration;
  // Delay -1 has replaced whatever the track was playing, while another delay has queued the
  // animation behind it. CHR_SAY relies on both: the talk animation starts with -1 and the idle is
  // queued after it with 0.
  return entry;
}

// Commands take their argument by value because a coroutine keeps its own copy in its frame; a
// reference could dangle after the first suspension. This command does not raise num_busy, so it
// does not hold its group open.
engine::Task MainCinematic::Cinematic_Command_SET_CHR(CinematicCommand cmd) {
  Main& m = main();
  // The name is stored before a figure is loaded, so name tags and overrides work for this slot
  // even if no template can be found.
  cv_ns.chr_names[cmd.who] = cmd.character;
  if (engine::Transform* root = cv_ns.dialogue.chr_roots[static_cast<size_t>(cmd.who)].get()) {
    // A slot holds one figure: an earlier one goes first.
    while (root->child_count() > 0)
      engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
    // Three sources are tried in order: the episode's loader, the character's resource file, then
    // the default character. For a character "Ann" the second path is
    // "_GameData/Characters/Ann/Ann-C". An error is logged when all of them fail, and the slot
    // stays empty.
    std::shared_ptr<const engine::ObjectTemplate> tmpl = m.screen_episode_load_character(cmd.character + "-C");
    const auto& files = engine::Engine::current().files();
    if (!tmpl) {
      const std::string path = "_GameData/Characters/" + cmd.character + "/" + cmd.character + "-C";
      tmpl = parse_template(files.read_resource_text(path), path);
    }
    if (!tmpl) {
      const std::string path =
          std::string("_GameData/Characters/") + DEFAULT_CHARACTER + "/" + DEFAULT_CHARACTER + "-C";
      tmpl = parse_template(files.read_resource_text(path), path);
    }
    // Handler names inside the template are checked against Main's call registry and run through
    // it, so a name has to be registered there to be known.
    engine::HandlerLookup handlers;
    handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
    handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
    if (tmpl) {
      if (engine::GameObject* go = tmpl->instantiate(root, handlers)) go->set_name(OBJECT_NAME);
    } else {
      Log::error(std::string(TAG) + " no character " + cmd.character + " and no default character");
    }
  }
  co_await engine::next_frame();
}

// Brings a slot's figure on screen, or highlights one that is already there when the speaker
// changes. The style room's figure needs neither and leaves before num_busy is raised, which keeps
// the count balanced. A change from slot 2 to slot 1 plays Chr_Active on slot 1; when there was no
// previous speaker (0), that clip is left out.
engine::Task MainCinematic::CHR_ENTER_internal(int32_t chr_id) {
  // 1
  if (cinematic_is_style_character_talking_in_style_room(chr_id)) co_return;
  // 2
  ++cv_ns.num_busy;
  const auto slot = static_cast<size_t>(chr_id);
  if (std::find(cv_ns.chrs_in_screen.begin(), cv_ns.chrs_in_screen.end(), chr_id) == cv_ns.chrs_in_screen.end()) {
    // 3.1: the style room's dressing stands for the skins of completed style tasks.
    if (cinematic_is_style_character_talking_in_design_room(chr_id)) {
      // The default skin and idle go on first, so that a saved skin override applied further down
      // replaces them. In the other order the override would be lost.
      cinematic_skin_character(chr_id, "default");
      cinematic_pose_character(chr_id, cinematic_chr_get_anim_name(chr_id, "C_Idle"), true, true, true, -1, false);
    }
    // 3.2
    const Main& m = main();
    if (m.ds.data) {
      const auto progress = m.ds.data->epd.find(episode_on_screen());
      const auto name = cv_ns.chr_names.find(chr_id);
      if (progress != m.ds.data->epd.end() && name != cv_ns.chr_names.end()) {
        const auto skin = progress->second.character_skin_overrides.find(name->second);
        if (skin != progress->second.character_skin_overrides.end()) cinematic_skin_character(chr_id, skin->second);
      }
    }
    // 3.3
    cv_ns.chrs_in_screen.push_back(chr_id);
    if (engine::ClipPlayer* p = cv_ns.dialogue.chr_animations[slot].get()) {
      const char* clip = chr_id == cv_ns.active_chr_id ? "Chr_Active" : "Chr_Passive";
      if (engine::ClipState* st = p->state(clip)) {
        // Puts the figure straight into the clip's end pose without playing it: the state is moved
        // to its end at full weight, sampled once, then disabled and rewound. The figure therefore
        // slides in already highlighted or dimmed.
        st->set_normalized_time(1);
        st->set_weight(1);
        st->set_enabled(true);
        p->sample();
        st->set_enabled(false);
        st->set_time(0);
      }
    }
    // 3.4
    engine::Task slide = play_and_wait(cv_ns.chr_go_name[slot] + "_SlideIn");
    co_await slide;
  } else if (chr_id == cv_ns.active_chr_id && cv_ns.prev_active_chr_id != chr_id && cv_ns.prev_active_chr_id != 0) {
    // 4
    if (engine::ClipPlayer* p = cv_ns.dialogue.chr_animations[slot].get()) p->play("Chr_Active");
  }
  // 5
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_CHR_ENTER(CinematicCommand cmd) {
  Main& m = main();
  engine::TaskHandle entry =
      engine::Engine::current().scheduler().start(CHR_ENTER_internal(cmd.who), &m, "CHR_ENTER_internal");
  // Waits for the whole entrance, slide included. The group is held open in the meantime by the
  // count that CHR_ENTER_internal keeps.
  co_await entry;
  co_await engine::next_frame();
}

engine::Task MainCinematic::Cinematic_Command_CHR_ANIM(CinematicCommand cmd) {
  // Tracks are reset for the room's figure but not for a slot figure. In both cases the pose
  // replaces the current animation at once, without blending, and holds its last frame.
  cinematic_pose_character(cmd.who, cmd.anim_name, cinematic_is_style_character_talking_in_style_room(cmd.who), true,
                           true, -1, false);
  co_await engine::next_frame();
}

engine::Task MainCinematic::Cinematic_Command_CHR_ANIM_OVERRIDE(CinematicCommand cmd) {
  Main& m = main();
  const auto name = cv_ns.chr_names.find(cmd.who);
  if (m.ds.data && name != cv_ns.chr_names.end()) {
    // Stored by character name under the episode on screen, so it follows the character into any
    // slot and into later scenes. The brackets create missing entries. The animation now playing
    // is untouched; the change shows at the next lookup.
    m.ds.data->epd[episode_on_screen()].character_anim_overrides[name->second][cmd.anim_name] = cmd.new_anim_name;
    m.ds.save(false);
  }
  co_return;
}

engine::Task MainCinematic::Cinematic_Command_CHR_SKIN(CinematicCommand cmd) {
  Main& m = main();
  const auto name = cv_ns.chr_names.find(cmd.who);
  if (m.ds.data && name != cv_ns.chr_names.end()) {
    // The skin name is saved as written, "default" included, and is expanded when worn.
    // CHR_ENTER_internal puts it back on at a later entrance. In the style room it is saved too,
    // although the figure there is not redressed.
    m.ds.data->epd[episode_on_screen()].character_skin_overrides[name->second] = cmd.skin_name;
    m.ds.save(false);
  }
  cinematic_skin_character(cmd.who, cmd.skin_name);
  co_return;
}

void MainCinematic::typewriter_show(float units) {
  cv_ns.line_typed_units = units;
  if (engine::Text* t = cv_ns.dialogue.txt_dialogue.get()) {
    // The tween runs in fractional UTF-16 units, cut to whole ones here: 2.9 shows what fits in 2.
    // The text component limits characters, hence the conversion.
    t->max_visible_characters = characters_within(cv_ns.line_text, static_cast<int32_t>(units));
  }
}

// Ends the typing, either from the tween's completion or directly from CHR_SAY. It shows the whole
// line and the continue arrow, then sets line_typed, which releases the typing loop in CHR_SAY.
void MainCinematic::line_complete() {
  typewriter_show(static_cast<float>(cv_ns.line_units));
  if (engine::Text* t = cv_ns.dialogue.txt_dialogue.get()) t->max_visible_characters = -1;
  if (engine::GameObject* next = cv_ns.dialogue.btn_next.get()) next->set_active(true);
  if (engine::ClipPlayer* p = cv_ns.anim.get(); p && p->has("Panel_NextArrow")) p->play("Panel_NextArrow");
  cv_ns.line_typed = true;
}

// Speaks one line in two waits: the first lasts until the line is typed, the second until the
// player continues. The entrance and the panel slide run beside it as tasks of their own, so
// typing does not wait for them.
engine::Task MainCinematic::Cinematic_Command_CHR_SAY(CinematicCommand cmd) {
  Main& m = main();
  auto& scheduler = engine::Engine::current().scheduler();
  // 1
  ++cv_ns.num_busy;
  ++cv_ns.num_progress;
  // A press left over from the previous line must not finish this one.
  cv_ns.continue_pressed = false;
  cv_ns.continue_press_counter = 1;
  // 2
  const int32_t who = cmd.who;
  // Variables are replaced before the length is measured, so the typing time and the character
  // limit fit the text the player really sees.
  const std::string line = m.sv_replace_vars(cmd.text);
  // 3
  if (engine::GameObject* next = cv_ns.dialogue.btn_next.get()) next->set_active(false);
  // These fields are set before typewriter_show and the tween use them: the first reads line_text,
  // the second runs up to line_units.
  cv_ns.line_text = line;
  cv_ns.line_units = utf16_length(line);
  cv_ns.line_typed = false;
  if (engine::Text* t = cv_ns.dialogue.txt_dialogue.get()) {
    t->set_text("");
    t->set_text(line);
  }
  typewriter_show(0);
  // 4
  engine::tweens::kill(TWEEN_ID);
  // At the default 0.03 seconds, a line of 40 units takes 1.2 seconds. The tween left from an
  // earlier line is killed beforehand, since it would go on writing its own progress into the new
  // text.
  const double duration = static_cast<double>(cv_ns.dialogue.delay_between_chars_in_secs) * cv_ns.line_units;
  engine::tweens::value(0.f, static_cast<float>(cv_ns.line_units), duration,
                        [this](float units) { typewriter_show(units); })
      ->set_ease(engine::Ease::Linear)
      .set_id(TWEEN_ID)
      .on_complete([this] { line_complete(); });
  // 5
  const auto name = cv_ns.chr_names.find(who);
  cv_ns.speaker_name = name == cv_ns.chr_names.end() ? std::string() : name->second;
  // Only the speaker's tag shows (its plate is the text's parent).
  const auto plate = [](engine::Text* tag) {
    return tag->transform().parent() ? &tag->transform().parent()->game_object() : nullptr;
  };
  for (int i = 0; i < 5; ++i) {
    // All five plates are hidden first, the middle one included, because the previous speaker may
    // have used any of them.
    if (engine::Text* tag = cv_ns.dialogue.txt_speaker_names[static_cast<size_t>(i)].get()) {
      if (engine::GameObject* g = plate(tag)) g->set_active(false);
    }
  }
  if (engine::Text* tag = cinematic_get_name_tag_for_char(who)) {
    tag->set_text(cv_ns.speaker_name);
    if (engine::GameObject* g = plate(tag)) g->set_active(true);
  }
  // 6
  for (const int32_t slot : cv_ns.chrs_in_screen) {
    // active_chr_id still names the previous speaker here, so this must run before it is
    // overwritten below. Someone who speaks twice in a row is not dimmed.
    if (slot == cv_ns.active_chr_id && slot != who) {
      if (engine::ClipPlayer* p = cv_ns.dialogue.chr_animations[static_cast<size_t>(slot)].get())
        p->play("Chr_Passive");
    }
  }
  // 7
  cv_ns.prev_active_chr_id = cv_ns.active_chr_id;
  // Set before CHR_ENTER_internal starts, which compares the slot with it to choose between the
  // active and passive look.
  cv_ns.active_chr_id = who;
  co_await engine::next_frame();
  // 8
  scheduler.start(CHR_ENTER_internal(who), &m, "CHR_ENTER_internal");
  // 9
  const bool figure_speaks = cinematic_is_style_character_talking_in_style_room(who);
  engine::Skeleton* figure = skeleton_under(m.smv_ns.style_character_skeleton.get());
  if (figure_speaks && figure) {
    // The talk animation runs once and the looping idle is queued behind it, so the figure falls
    // back to idle by itself when the line outlasts the talk.
    skeleton_play_anim(figure, cinematic_chr_get_anim_name(who, "F_Talk"), false, 0, -1, false, false, false, 0.1f, -1);
    skeleton_play_anim(figure, cinematic_chr_get_anim_name(who, "F_Idle"), true, 0, 0, false, false, false, 1.0f, -1);
  }
  // 10
  if (cv_ns.prev_active_chr_id != who || !cv_ns.is_panel_shown) scheduler.start(PANEL_SHOW(who), &m, "PANEL_SHOW");
  // 11
  cv_ns.continue_press_counter = 0;
  // 12
  while (!cv_ns.continue_pressed && !cv_ns.is_skip_clicked && !cv_ns.line_typed) co_await engine::next_frame();
  // 13
  if (!cv_ns.line_typed) {
    // Reached when a press or a skip cut the typing short. Completing the tween is meant to run
    // line_complete through its callback; the second check calls it directly if that did not
    // happen.
    engine::tweens::complete(TWEEN_ID);
    if (!cv_ns.line_typed) line_complete();
  }
  // 14
  if (figure_speaks && figure) {
    // Returns to idle at once, in case the talk animation is still running when the typing ends.
    skeleton_play_anim(figure, cinematic_chr_get_anim_name(who, "F_Idle"), true, 0, -1, false, false, false, 0.1f, -1);
  }
  // 15
  cv_ns.continue_press_counter = 0;
  // The press that finished the typing is used up here, so closing the line takes another one. A
  // skip is not cleared, and both loops fall through on it.
  cv_ns.continue_pressed = false;
  // 16
  while (!cv_ns.continue_pressed && !cv_ns.is_skip_clicked) co_await engine::next_frame();
  // 17
  m.main_sound_play_sfx(SoundID::Cinematics_Dialog_Pop, -1, 0.01f);
  --cv_ns.num_busy;
}

engine::Task MainCinematic::PANEL_SHOW(int32_t chr_id) {
  // Raised before the slide begins, so a following line by the same speaker does not slide the
  // panel in again. For the style character in the style room the clip is
  // "Panel_SlideIn_ChrMiddle".
  cv_ns.is_panel_shown = true;
  ++cv_ns.num_busy;
  engine::Task slide = play_and_wait("Panel_SlideIn_" + cinematic_get_panel_name_for_char(chr_id));
  co_await slide;
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_CHR_EXIT(CinematicCommand cmd) {
  ++cv_ns.num_busy;
  const int32_t who = cmd.who;
  if (!cinematic_is_style_character_talking_in_style_room(who)) {
    engine::Task slide = play_and_wait(cv_ns.chr_go_name[static_cast<size_t>(who)] + "_SlideOut");
    co_await slide;
    // Removed after the slide has ended; the slot's next entrance then counts as a first one and
    // slides in again.
    std::erase(cv_ns.chrs_in_screen, who);
  }
  // With no active speaker left, the next line records 0 as its previous speaker.
  if (cv_ns.active_chr_id == who) cv_ns.active_chr_id = 0;
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_PANEL_HIDE(CinematicCommand) {
  ++cv_ns.num_busy;
  co_await engine::next_frame();
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_BAR_SHOW(CinematicCommand) {
  // Raised before the slide in, whereas BAR_HIDE lowers it after the slide out, so the flag covers
  // the whole time the bars are moving or in place.
  cv_ns.is_bars_shown = true;
  ++cv_ns.num_busy;
  engine::Task slide = play_and_wait("Bars_SlideIn");
  co_await slide;
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_BAR_HIDE(CinematicCommand) {
  ++cv_ns.num_busy;
  engine::Task slide = play_and_wait("Bars_SlideOut");
  co_await slide;
  cv_ns.is_bars_shown = false;
  --cv_ns.num_busy;
}

engine::Task MainCinematic::Cinematic_Command_SCREEN(CinematicCommand cmd) {
  ++cv_ns.num_busy;
  // "design" in any letter case selects the design room; every other name selects the style room.
  // The change of cur_setting matters beyond the view, as it decides whether the style character
  // speaks as the room's figure or from a slot.
  cinematic_prepare_setting(lower(cmd.screen_name) == "design" ? Setting::Design : Setting::Style);
  --cv_ns.num_busy;
  co_return;
}

}  // namespace Tovu
