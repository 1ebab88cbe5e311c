/*
 * Loads the content of one episode at a time, from resources shipped with the game or from a
 * downloaded bundle, and hands out its pieces by name. A load first records the episode number and
 * manifest in smv_ns, because the loaders choose their source and path from those two. It then
 * swaps the bundle and builds the room content, which stays in smv_ns for the sprite search and
 * the screens. Content that is missing comes back empty and is passed over, while content that is
 * broken throws and drives the retry loop of the load. Unloading sets the episode number back to
 * 0, so that the next request loads again.
 */
#include "meta/main_screen_meta.h"

#include <charconv>
#include <stdexcept>

#include "core/piece_name.h"
#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"

namespace Tovu {

using engine::Log;

namespace {

constexpr const char* TAG = "[episodes]";

// The argument for the Download popup; the enums travel as their names, not as numbers.
Value manifest_json(const AssetBundleManifest& abm) {
  return Value{{"id", abm.id},
               {"type", std::string(enum_name(abm.type))},
               {"location", std::string(enum_name(abm.loc))},
               {"asset_bundle_name", abm.name}};
}

// Null when no graphics exist; sheet_of then falls back to a catalogue of its own.
engine::SpriteCatalogue* catalogue() {
  engine::Graphics* g = engine::Graphics::current();
  return g ? &g->sprites() : nullptr;
}

}  // namespace

// The cast has no runtime check: it holds because this class is a base of Main and the object is
// in fact a Main.
Main& MainScreenMeta::main() { return static_cast<Main&>(*this); }

// Accepts 1 to 96 characters from ASCII letters, digits, underscore, hyphen, dot and space, with
// no leading dot and no two dots in a row. Slashes fail, so a name stays one path component when a
// loader appends it to a folder: "alpha-0" and "a.b" pass, "a/b", ".a" and "a..b" do not.
bool MainScreenMeta::screen_episode_is_plain_name(std::string_view name) {
  if (name.empty() || name.size() > 96 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ' ';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos;
}

// Answers from the recorded manifest, not from whether a bundle is held. During a remote load it
// is already true before the bundle has arrived.
bool MainScreenMeta::loaded_is_remote() const { return smv_ns.loaded_abm.loc == AssetBundleLocation::Remote; }

// Depends on loaded_episode_assets, so the number must be set before a loader runs: 3 gives
// "_GameData/Episodes/3/".
std::string MainScreenMeta::resource_base() const {
  return "_GameData/Episodes/" + std::to_string(smv_ns.loaded_episode_assets) + "/";
}

// ---------------------------------------------------------------- loading

engine::Task MainScreenMeta::screen_episode_load_episode_assets(int32_t episode_id, bool skip_downloading) {
  Main& m = main();
  // A newer build's save may name an episode this build lacks.
  const int32_t wanted = m.episodes_defined_episode_at_or_below(episode_id);
  if (wanted <= 0) {
    Log::error(std::string(TAG) + " no episode to load for " + std::to_string(episode_id));
    co_return;
  }
  // The number is recorded before the first wait, so a second call for the same episode returns
  // here at once, even while the first call is still waiting for its bundle.
  if (smv_ns.loaded_episode_assets == wanted) co_return;
  for (int32_t attempt = 1;; ++attempt) {
    // 2
    const std::shared_ptr<engine::Bundle> old = smv_ns.ab;
    // Set ahead of the content because resource_base() and loaded_is_remote() read these fields
    // while it is being made.
    smv_ns.loaded_episode_assets = wanted;
    const AssetBundleManifest abm = m.asset_bundle_get_episode_ab_manifest(wanted);
    smv_ns.loaded_abm = abm;
    // 3
    const bool remote = abm.loc == AssetBundleLocation::Remote;
    // A bundle already held under the same name is kept and not fetched again. After a failed
    // remote attempt the held bundle has been dropped, so old is null and this branch fetches a
    // new one.
    if (!skip_downloading && remote && (!old || old->name() != abm.name)) {
      if (!m.asset_bundle_is_present(abm)) m.popup_open(PopupID::Download, manifest_json(abm), {}, std::string());
      // Flag and result live on the heap and are shared with the callback, so they stay valid
      // however late it runs. The task may end before the callback has come, hence the wait frame
      // by frame after it.
      auto arrived = std::make_shared<bool>(false);
      auto got = std::make_shared<std::shared_ptr<engine::Bundle>>();
      engine::Task get = m.asset_bundle_get(abm, 2,
                                            [arrived, got](MainAssetBundle::BundlePtr bundle) {
                                              *got = std::move(bundle);
                                              *arrived = true;
                                            },
                                            {});
      co_await get;
      while (!*arrived) co_await engine::next_frame();
      smv_ns.ab = *got;
    }
    // 5 (before the content is made, so that a retry never releases the new bundle)
    if (!skip_downloading) {
      // Switching from one bundle to another, smv_ns.ab already holds the new one and stays.
      // Switching to a shipped episode, it still holds the old one and is cleared here.
      if (old && old->name() != abm.name) {
        m.asset_bundle_release(old);
        if (smv_ns.ab == old) smv_ns.ab.reset();
      }
    }
    // The message is carried out of the handler because C++ forbids co_await inside a catch block,
    // and the retry below waits a frame.
    std::string error;
    try {
      create_episode_content(wanted, skip_downloading);
      co_return;
    } catch (const std::exception& e) {
      error = e.what();
    }
    Log::error(std::string(TAG) + " exception while loading episode " + std::to_string(wanted) + " (attempt " +
               std::to_string(attempt) + " of " + std::to_string(LOAD_MAX_ATTEMPTS) + "): " + error);
    // Dropping the bundle and clearing the cache makes the next attempt fetch the data anew
    // instead of parsing the same broken copy. Shipped content has nothing to drop and is simply
    // read again.
    if (remote) {
      if (smv_ns.ab) m.asset_bundle_release(smv_ns.ab);
      smv_ns.ab.reset();
      m.asset_bundle_cache().clear();
    }
    if (attempt >= LOAD_MAX_ATTEMPTS) {
      Log::error(std::string(TAG) + " error: the content of episode " + std::to_string(wanted) +
                 " could not be loaded; the next screen tries again");
      Util::show_message("The episode could not be loaded. Please try again.");
      // With the number left at wanted, the next call would take the early return and the episode
      // would stay without content.
      smv_ns.loaded_episode_assets = 0;
      co_return;
    }
    co_await engine::next_frame();
  }
}

void MainScreenMeta::destroy_room_objects() {
  // Takes child 0 until none is left; this relies on destroy_now removing the child from its
  // parent at once.
  if (engine::GameObject* overlays = smv_ns.task_overlays.get()) {
    while (overlays->child_count() > 0) engine::GameObject::destroy_now(overlays->child(0));
  }
  if (engine::GameObject* root = smv_ns.tr_style_character_root.get()) {
    // Removes the first child not named FULL_IMAGE, which is the character made by an earlier
    // load, and keeps the full image. The loop stops after one removal, as the indices behind it
    // have shifted.
    for (size_t i = 0; i < root->child_count(); ++i) {
      if (root->child(i)->name() != FULL_IMAGE) {
        engine::GameObject::destroy_now(root->child(i));
        break;
      }
    }
  }
  smv_ns.style_character_skeleton.reset();
}

// Builds the room from the recorded source and throws when the definition is missing or a piece is
// broken; the caller catches and retries. It can therefore run several times for one load, and so
// begins by removing what an earlier run left. With skip_downloading it refreshes the definition
// and the flags but makes no character, sprites or decoration object.
void MainScreenMeta::create_episode_content(int32_t episode_id, bool skip_downloading) {
  Main& m = main();
  // Counts attempts, failed ones included, not finished loads.
  ++smv_ns.loads_run;
  // 4
  destroy_room_objects();
  if (!skip_downloading) Util::gc(true);
  // 6
  const EpisodeDefinition* epd = m.episodes_get_epd(episode_id);
  if (!epd) throw std::runtime_error("episode " + std::to_string(episode_id) + " has no definition");
  smv_ns.epd = *epd;
  smv_ns.design_is_dirty = true;
  smv_ns.style_is_dirty = true;
  // Entries in temp_sprite_return_buffer point into this list, so results of an earlier search end
  // here.
  smv_ns.episode_sprites.clear();
  // Connects handler names found in templates to the call registry: is_known tells whether a name
  // is registered, invoke calls it without an argument.
  engine::HandlerLookup handlers;
  handlers.is_known = [&m](std::string_view h) { return m.call_registry().contains(h); };
  handlers.invoke = [&m](std::string_view h) { m.call_registry().call(m, h, nullptr); };
  // 7
  if (!skip_downloading) {
    // Without the meta screen's places (not built yet) nothing is made: stray roots
    // would show over whatever screen is open.
    engine::GameObject* root = smv_ns.tr_style_character_root.get();
    // The "-F" suffix is part of the content name: a style_character_name of "Robot" asks for
    // "Robot-F".
    if (const auto character = screen_episode_load_character(epd->style_character_name + "-F"); character && root) {
      if (engine::GameObject* go = character->instantiate(&root->transform(), handlers)) {
        smv_ns.style_character_skeleton = go;
      }
    }
    // Reads alpha-0, noalpha-0, alpha-1, noalpha-1 and so on, which fixes the order of the list. A
    // sheet that does not exist adds nothing.
    for (int32_t i = 0; i < NUM_SHEETS; ++i) {
      for (const char* kind : {"alpha-", "noalpha-"}) {
        auto sprites = screen_episode_load_episode_asset_sprites(kind + std::to_string(i));
        for (auto& s : sprites) smv_ns.episode_sprites.push_back(std::move(s));
      }
    }
  }
  // 8
  if (engine::GameObject* edit = m.secv_ns.go_decorationselect.get()) engine::GameObject::destroy_now(edit);
  // The old object goes even when skip_downloading makes no new one, so both references are
  // cleared before the branch below.
  m.secv_ns.go_decorationselect.reset();
  m.secv_ns.anim_decorationselect.reset();
  if (!skip_downloading) {
    engine::GameObject* play = smv_ns.go_play.get();
    if (const auto edit = screen_episode_load_episode_asset_decoration_edit_prefab(DECORATION_EDIT); edit && play) {
      if (engine::GameObject* go = edit->instantiate(&play->transform(), handlers)) {
        m.secv_ns.go_decorationselect = go;
        // Pins show only in the rooms, which turn on the ones they offer.
        for (size_t i = 0; i < go->child_count(); ++i) go->child(i)->set_active(false);
        if (auto* anim = go->get_component<engine::ClipPlayer>()) {
          m.secv_ns.anim_decorationselect = anim;
          if (anim->has(DECORATION_EDIT_CLOSE)) Util::anim_sample_one(*anim, DECORATION_EDIT_CLOSE);
        }
      }
    }
  }
  // 9
  MonitorAndDisplayValues::refresh(MonitorAndDisplayValues::Type::Task_Notification);
  Log::info(std::string(TAG) + " episode " + std::to_string(episode_id) + " content loaded (" +
            std::to_string(smv_ns.episode_sprites.size()) + " room sprites, " +
            (loaded_is_remote() ? "bundle " + smv_ns.loaded_abm.name : std::string("shipped")) + ")");
}

// Releases the room and its bundle. The sprite list and the definition stay as they were until the
// next content load replaces them.
void MainScreenMeta::screen_episode_unload_assets() {
  Main& m = main();
  destroy_room_objects();
  if (smv_ns.ab) m.asset_bundle_release(smv_ns.ab);
  smv_ns.ab.reset();
  Util::gc(true);
  // The room objects are gone, so both views must be drawn again.
  smv_ns.design_is_dirty = true;
  smv_ns.style_is_dirty = true;
  smv_ns.loaded_episode_assets = 0;
}

// ---------------------------------------------------------------- loaders

std::optional<std::string> MainScreenMeta::bundle_text(std::string_view name) const {
  if (!smv_ns.ab) return std::nullopt;
  // The first match wins: "alpha-0" is looked up as "alpha-0", then "alpha-0.json", then
  // "alpha-0.txt".
  for (const char* ext : {"", ".json", ".txt"}) {
    const std::string path = std::string(name) + ext;
    if (engine::is_bundle_entry_path(path) && smv_ns.ab->contains(path)) return smv_ns.ab->read_text(path);
  }
  return std::nullopt;
}

std::shared_ptr<const engine::ObjectTemplate> MainScreenMeta::template_of(std::optional<std::string> text,
                                                                          const std::string& where) {
  // Missing text is a normal result and gives null; text that does not parse throws below. The
  // where argument serves as the prefix of that error.
  if (!text) return nullptr;
  std::vector<std::string> errors;
  auto parsed = engine::ObjectTemplate::parse(*text, &errors);
  if (!parsed) {
    // Broken content is an error of the content: the load tries again.
    throw std::runtime_error(where + ": " + (errors.empty() ? std::string("not a template") : errors.front()));
  }
  return std::make_shared<const engine::ObjectTemplate>(std::move(*parsed));
}

// Follows the same rule as template_of: no text gives an empty list, unreadable text throws. With
// graphics running, the sheet is also registered in the shared catalogue under path.
std::vector<engine::SheetSprite> MainScreenMeta::sheet_of(std::optional<std::string> text, const std::string& path) {
  if (!text) return {};
  std::vector<engine::SheetSprite> sprites;
  if (engine::SpriteCatalogue* sprites_catalogue = catalogue()) {
    auto sheet = sprites_catalogue->add_sheet(path, *text);
    if (!sheet) throw std::runtime_error(path + ": not a sprite sheet");
    return std::move(*sheet);
  }
  // Without rendering (tools, tests) the sheet is read into a catalogue of its own.
  engine::SpriteCatalogue local;
  auto sheet = local.add_sheet(path, *text);
  if (!sheet) throw std::runtime_error(path + ": not a sprite sheet");
  return std::move(*sheet);
}

namespace {

// Gate at the start of the loaders, ahead of any path building. A refused name is logged, cut to
// 64 characters, and treated like a missing piece, so it does not set off a retry.
bool plain_or_log(std::string_view name) {
  if (MainScreenMeta::screen_episode_is_plain_name(name)) return true;
  Log::warning(std::string(TAG) + " not a plain content name, read as missing: '" + std::string(name.substr(0, 64)) +
               "'");
  return false;
}

}  // namespace

// Shipped prefabs of this kind lie under "Small/", while a bundle is searched by the bare name.
// The same split between folder and flat name runs through the loaders below.
std::shared_ptr<const engine::ObjectTemplate> MainScreenMeta::screen_episode_load_episode_asset_prefab(
    std::string_view name) {
  if (!plain_or_log(name)) return nullptr;
  if (loaded_is_remote()) return template_of(bundle_text(name), smv_ns.loaded_abm.name + ": " + std::string(name));
  const std::string path = resource_base() + "Small/" + std::string(name);
  return template_of(engine::Engine::current().files().read_resource_text(path), path);
}

std::shared_ptr<const engine::ObjectTemplate> MainScreenMeta::screen_episode_load_episode_asset_decoration_edit_prefab(
    std::string_view name) {
  if (!plain_or_log(name)) return nullptr;
  if (loaded_is_remote()) return template_of(bundle_text(name), smv_ns.loaded_abm.name + ": " + std::string(name));
  const std::string path = resource_base() + std::string(name);
  return template_of(engine::Engine::current().files().read_resource_text(path), path);
}

// The name occurs twice in the shipped path: "12" reads "TaskAnimations/12/TaskAnim_12" below the
// episode folder, and the entry "TaskAnim_12" in a bundle.
std::shared_ptr<const engine::ObjectTemplate> MainScreenMeta::screen_episode_load_episode_asset_task_animation_prefab(
    std::string_view name) {
  if (!plain_or_log(name)) return nullptr;
  const std::string entry = "TaskAnim_" + std::string(name);
  if (loaded_is_remote()) return template_of(bundle_text(entry), smv_ns.loaded_abm.name + ": " + entry);
  const std::string path = resource_base() + "TaskAnimations/" + std::string(name) + "/" + entry;
  return template_of(engine::Engine::current().files().read_resource_text(path), path);
}

std::optional<std::string> MainScreenMeta::screen_episode_load_episode_asset_text(std::string_view name) {
  if (!plain_or_log(name)) return std::nullopt;
  if (loaded_is_remote()) return bundle_text(name);
  return engine::Engine::current().files().read_resource_text(resource_base() + std::string(name));
}

std::shared_ptr<const engine::ObjectTemplate> MainScreenMeta::screen_episode_load_character(
    std::string_view character_name) {
  if (!plain_or_log(character_name)) return nullptr;
  const std::string name(character_name);
  if (loaded_is_remote()) return template_of(bundle_text(name), smv_ns.loaded_abm.name + ": " + name);
  const auto& files = engine::Engine::current().files();
  // The "-Normal" variant is tried first and the plain name second; a bundle is asked for the
  // plain name alone.
  for (const std::string& path : {resource_base() + name + "-Normal", resource_base() + name}) {
    if (auto text = files.read_resource_text(path)) return template_of(std::move(text), path);
  }
  return nullptr;
}

std::vector<engine::SheetSprite> MainScreenMeta::screen_episode_load_episode_asset_sprites(std::string_view name) {
  if (!plain_or_log(name)) return {};
  if (loaded_is_remote())
    return sheet_of(bundle_text(name), "bundles/" + smv_ns.loaded_abm.name + "/" + std::string(name));
  const std::string path = resource_base() + "Small/" + std::string(name);
  return sheet_of(engine::Engine::current().files().read_resource_text(path), path);
}

// Unlike the other loaders it catches a broken sheet, logs it and returns nothing, so a bad icon
// does not reach the caller as an exception. Passing force_resources reads the shipped icon even
// for a remote episode.
std::optional<std::string> MainScreenMeta::screen_episode_load_episode_asset_task_thumbnail(std::string_view name,
                                                                                            bool force_resources) {
  if (!plain_or_log(name)) return std::nullopt;
  std::vector<engine::SheetSprite> sheet;
  try {
    if (loaded_is_remote() && !force_resources) {
      sheet = sheet_of(bundle_text(name), "bundles/" + smv_ns.loaded_abm.name + "/Icons/" + std::string(name));
    } else {
      const std::string path = resource_base() + "Icons/" + std::string(name);
      sheet = sheet_of(engine::Engine::current().files().read_resource_text(path), path);
    }
  } catch (const std::exception& e) {
    Log::error(std::string(TAG) + " thumbnail " + std::string(name) + ": " + e.what());
    return std::nullopt;
  }
  if (sheet.empty()) return std::nullopt;
  // An icon sheet stands for one picture, so its first sprite is the result.
  return sheet.front().sprite;
}

// ---------------------------------------------------------------- sprite lookup

void MainScreenMeta::screen_episode_find_episode_visual(int32_t task_id, int32_t option_index, int32_t left_or_right) {
  // The result is this count plus that many leading buffer entries; entries beyond it are left
  // over from earlier searches.
  smv_ns.num_sprites_in_temp_buffer = 0;
  for (const engine::SheetSprite& s : smv_ns.episode_sprites) {
    int32_t task = 0;
    int32_t option = 0;
    int32_t side = 0;
    int32_t depth = 0;
    // Fields 0, 1, 3 and 4 of the name are task, option, side and depth; field 2 is not looked at.
    // Fields reading 12, 1, x, 0, 5 match task 12, option 1, side 0 and are stored with depth 5. A
    // name without a number in one of the four places is passed over.
    if (!piece_name_int_field(s.name, 0, task) || !piece_name_int_field(s.name, 1, option) ||
        !piece_name_int_field(s.name, 3, side) || !piece_name_int_field(s.name, 4, depth)) {
      continue;
    }
    if (task != task_id || option != option_index || side != left_or_right) continue;
    // A full buffer ends the search with the sprites found so far, and the count stays at
    // SPRITE_BUFFER_SIZE.
    if (smv_ns.num_sprites_in_temp_buffer >= SPRITE_BUFFER_SIZE) {
      Log::error(std::string(TAG) + " more than " + std::to_string(SPRITE_BUFFER_SIZE) + " sprites for " +
                 std::to_string(task_id) + "-" + std::to_string(option_index) + " side " +
                 std::to_string(left_or_right));
      return;
    }
    // Stores a pointer into episode_sprites, not a copy. Entries follow list order and are not
    // sorted by depth.
    smv_ns.temp_sprite_return_buffer[static_cast<size_t>(smv_ns.num_sprites_in_temp_buffer++)] = {&s, depth};
  }
}

void MainScreenMeta::on_screen_meta_episode_tasks_clicked() {
  Main& m = static_cast<Main&>(*this);
  // The message goes out before the popup is opened, so listeners hear of the click first.
  m.mhub_send({MHubMessageType::Button_Clicked, std::nullopt, std::string("Episode_Tasks"), {}});
  m.popup_open(PopupID::Meta_Episode_Tasks);
}

void MainScreenMeta::register_screen_meta_calls(CallRegistry<Main>& calls) {
  calls.add_function<void>("on_screen_meta_episode_tasks_clicked",
                           std::function<void(Main&)>([](Main& m) { m.on_screen_meta_episode_tasks_clicked(); }));
  // By name a frame task receives the first argument only: the episode id (callers
  // by name never skip the download); an [id, skip_downloading] array is read too.
  calls.add_function<engine::Task, Value>("screen_episode_load_episode_assets",
                                          std::function<engine::Task(Main&, Value)>([](Main& m, Value arg) {
                                            // The argument 7 loads episode 7 with downloading, and
                                            // [7, true] loads it with skip_downloading set. Values
                                            // of other types leave the id at 0 and skip at false.
                                            int32_t id = 0;
                                            bool skip = false;
                                            if (arg.is_number_integer()) id = arg.get<int32_t>();
                                            if (arg.is_array() && !arg.empty() && arg[0].is_number_integer())
                                              id = arg[0].get<int32_t>();
                                            if (arg.is_array() && arg.size() > 1 && arg[1].is_boolean())
                                              skip = arg[1].get<bool>();
                                            return m.screen_episode_load_episode_assets(id, skip);
                                          }));
  calls.add_function<void>("screen_episode_unload_assets",
                           std::function<void(Main&)>([](Main& m) { m.screen_episode_unload_assets(); }));
}

}  // namespace Tovu
