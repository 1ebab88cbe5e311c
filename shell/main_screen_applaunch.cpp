/*
 * Runs the app's launch screen, from its opening clips to the switch to the first episode screen.
 * The init step starts the clips, and the opened step starts one long task that goes through
 * consent, bundle download, migration and the launch buttons, waiting frame by frame on flags that
 * popups and button handlers set. That task ends in the intro video, which runs as a second task,
 * or goes straight to the episode; both paths meet in screen_applaunch_goto_episode. Progress
 * lives in salv_ns, the video objects in vpv_ns and the saved answers in ds.data. Other code
 * reaches the steps and click handlers by the names registered at the end, so those strings matter
 * as much as the methods.
 */
#include "shell/main_screen_applaunch.h"

#include <cmath>
#include <utility>

#include "core/enum_names.h"
#include "core/util_anim.h"
#include "core/util_calls.h"
#include "core/util_services.h"
#include "core/util_time.h"
#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/main.h"
#include "shell/accessor_popup_views.h"
#include "shell/monitor_and_display_values.h"
#include "shell/preloader.h"
#include "shell/video_player.h"

namespace Tovu {

using engine::Log;
using Stage = MainVars::AnalyticsAppLaunchStage;

namespace {

// The clips of the launch screen and the layer each runs on.
constexpr std::pair<const char*, int> LAUNCH_CLIPS[] = {
    {"LaunchScreen_Open", 1},
    {"LaunchScreen_Close", 1},
    {"LaunchScreen_Loading_Open", 2},
    {"LaunchScreen_Loading_Close", 2},
    {"LaunchScreen_ProgressBar_Open", 3},
    {"LaunchScreen_ProgressBar_Close", 3},
    {"LaunchScreen_Buttons_Open", 4},
    {"LaunchScreen_Buttons_Close", 4},
};

// The launch buttons take taps or not (while they fly in, a tap would be lost).
void set_buttons_enabled(Main& m, bool enabled) {
  engine::GameObject* root = m.main_vars_s.launch_screen.get();
  engine::GameObject* buttons = root ? root->find_child("Content/Buttons") : nullptr;
  if (!buttons) return;
  for (engine::Button* b : buttons->get_components_in_children<engine::Button>(true)) b->set_enabled(enabled);
}

// The tap target stays off from the moment the intro is shown until vp_frame_ready_co starts
// playback. A missing canvas, child or button is passed over.
void set_intro_tap_enabled(Main& m, bool enabled) {
  engine::GameObject* canvas = m.vpv_ns.go_vp_canvas.get();
  engine::GameObject* tap = canvas ? canvas->find_child("Tap") : nullptr;
  if (engine::Button* b = tap ? tap->get_component<engine::Button>() : nullptr) b->set_enabled(enabled);
}

// Subscribing and unsubscribing both go through this one key, so the two messages cannot drift
// apart. It is built on first use and then shared.
const MHubMessage& generic_closed_key() {
  static const MHubMessage key{
      MHubMessageType::Popup_Closed, std::nullopt, std::string(enum_name(PopupID::Generic)), {}};
  return key;
}

}  // namespace

// The downcast holds because Main derives from this class; an object of this class that is not
// part of a Main must not call it.
Main& MainScreenAppLaunch::main() { return static_cast<Main&>(*this); }
const Main& MainScreenAppLaunch::main() const { return static_cast<const Main&>(*this); }

// Looks the player up afresh on each call instead of caching it, so a launch screen that has gone
// away gives null here and callers simply skip the clip.
engine::ClipPlayer* MainScreenAppLaunch::launch_anim() {
  engine::GameObject* root = main().main_vars_s.launch_screen.get();
  return root ? root->get_component<engine::ClipPlayer>() : nullptr;
}

Accessor_PopupDownload* MainScreenAppLaunch::launch_view() {
  engine::GameObject* root = main().main_vars_s.launch_screen.get();
  return root ? root->get_component<Accessor_PopupDownload>() : nullptr;
}

// The stage travels as a plain number and is cast unchecked, so a caller must pass a value that
// AnalyticsAppLaunchStage knows. The time sent is counted from app launch, not from the previous
// stage.
void MainScreenAppLaunch::report(int32_t stage) {
  main().main_report_launch_stage(static_cast<Stage>(stage), Util::msecs_since_launch());
}

// Stops just the clips on the same layer. The Open and Close clips of a pair share a layer, so
// each replaces the other, while pairs on other layers keep running. A clip the player lacks is
// skipped.
void MainScreenAppLaunch::play_clip(const std::string& clip) {
  engine::ClipPlayer* anim = launch_anim();
  if (anim && anim->has(clip)) anim->play(clip, engine::ClipPlayer::PlayMode::Stop_Same_Layer);
}

// Polls once a frame until the clip's state is no longer enabled. A missing player or clip, or one
// that has already ended, returns without waiting a frame, so a launch screen without clips cannot
// stall the sequence. The name is taken by value because the coroutine outlives the caller's
// argument.
engine::Task MainScreenAppLaunch::wait_clip(std::string clip) {
  for (;;) {
    engine::ClipPlayer* anim = launch_anim();
    engine::ClipState* state = anim ? anim->state(clip) : nullptr;
    if (!state || !state->enabled()) co_return;
    co_await engine::next_frame();
  }
}

void MainScreenAppLaunch::values_refresh_resume() {
  // The bound value displays take updates again from here (start-up suspended them).
  if (MonitorAndDisplayValues::updates_suspended() > 0) --MonitorAndDisplayValues::updates_suspended();
  MonitorAndDisplayValues::refresh_all();
}

// ---------------------------------------------------------------- screen handlers

engine::Task MainScreenAppLaunch::screen_applaunch_init_once() {
  Main& m = main();
  Log::info("[applaunch] init_once");
  // The subscription is made in init_once, which runs on the first visit, so later visits do not
  // add a second listener. The listener is called by name with the cinematic's id, or an empty
  // string when the message has none.
  MHubCallback cb;
  cb.owner = this;
  cb.name = "screen_main_mhub_cinematic_close_listener";
  cb.fn = [&m](const MHubMessage& message) {
    Util::call_func(m, "screen_main_mhub_cinematic_close_listener", Value::array({message.id.value_or("")}));
  };
  m.mhub_sub(MHubMessage{MHubMessageType::Cinematic, std::string("Close"), std::nullopt, {}}, std::move(cb));
  co_return;
}

engine::Task MainScreenAppLaunch::screen_applaunch_init() {
  Log::info("[applaunch] init");
  report(400);
  if (engine::GameObject* root = main().main_vars_s.launch_screen.get()) root->set_active(true);
  if (engine::ClipPlayer* anim = launch_anim()) {
    // Layers must be set before the two plays below. LaunchScreen_Open and
    // LaunchScreen_Loading_Open run together, and on one shared layer the second play would stop
    // the first.
    for (const auto& [clip, layer] : LAUNCH_CLIPS) {
      if (engine::ClipState* state = anim->state(clip)) state->set_layer(layer);
    }
  }
  play_clip("LaunchScreen_Open");
  play_clip("LaunchScreen_Loading_Open");
  report(1100);
  co_return;
}

engine::Task MainScreenAppLaunch::screen_applaunch_opened(Value) {
  Main& m = main();
  Log::info("[applaunch] opened");
  // A second opening while the sequence runs (a switch back to this screen) must not
  // run it twice: it would ask for consent twice.
  if (!salv_ns.sequence.done()) co_return;
  // The sequence gets its own task and this step returns at once, so the screen switch can finish
  // and give input back; the consent popup and the buttons need that input while the sequence
  // runs.
  salv_ns.sequence =
      engine::Engine::current().scheduler().start(screen_applaunch_opened_post(), &m, "screen_applaunch_opened_post");
  co_return;
}

engine::Task MainScreenAppLaunch::screen_applaunch_pre_finit() {
  engine::GameObject* root = main().main_vars_s.launch_screen.get();
  // With the intro not seen before this launch, step 10 of the sequence has already played the
  // closing clip and sent 1500 and 1600, so the screen is just hidden. salv_ns.intro_seen keeps
  // its step 10 value even after the video marks the save data as seen, which stops the clip and
  // the stages from coming twice.
  if (!salv_ns.intro_seen) {
    if (root) root->set_active(false);
    co_return;
  }
  report(1500);
  play_clip("LaunchScreen_Close");
  engine::Task wait = wait_clip("LaunchScreen_Close");
  co_await wait;
  report(1600);
  // The pointer is fetched again because the launch screen may have been destroyed during the
  // frames spent waiting.
  if ((root = main().main_vars_s.launch_screen.get())) root->set_active(false);
}

engine::Task MainScreenAppLaunch::screen_applaunch_finit() {
  if (engine::GameObject* root = main().main_vars_s.launch_screen.get()) root->set_active(false);
  if (vpv_ns.vp) vpv_ns.vp->stop();
  destroy_video_objects();
  Util::gc(true);
  // The flag is cleared before the call and checked first, so a hold taken in
  // screen_applaunch_show_intro is released once, and a launch without the intro leaves the
  // display setting alone.
  if (vpv_ns.screen_saver_held) {
    vpv_ns.screen_saver_held = false;
    if (vpv_ns.keep_display_awake) vpv_ns.keep_display_awake(false);
  }
  report(1900);
  co_return;
}

engine::Task MainScreenAppLaunch::screen_applaunch_back_clicked() { co_return; }

// Runs early in the sequence when the intro was already seen, and again from finit. Clearing the
// pointers makes the second run do nothing, and tells the wait loops in vp_frame_ready_co that the
// player is gone.
void MainScreenAppLaunch::destroy_video_objects() {
  if (vpv_ns.vp) engine::GameObject::destroy(&vpv_ns.vp->game_object());
  if (vpv_ns.go_vp_camera) engine::GameObject::destroy(vpv_ns.go_vp_camera.get());
  if (vpv_ns.go_vp_canvas) engine::GameObject::destroy(vpv_ns.go_vp_canvas.get());
  vpv_ns.vp = nullptr;
  vpv_ns.go_vp_camera = nullptr;
  vpv_ns.go_vp_canvas = nullptr;
}

// ---------------------------------------------------------------- the sequence

int32_t MainScreenAppLaunch::screen_applaunch_first_episode(const Data& data, const EpisodeDefinition* epd) {
  // Example with max_episode_id 5: without a cinematic, 1 completed task gives episode 4 and 2
  // give episode 5. With a cinematic, an unseen one gives 4 whatever the task count, and a seen
  // one gives 5 even with no task completed. An id of 0 is raised to 1, and the result never falls
  // below 1.
  const int32_t max_id = std::max(1, data.max_episode_id);
  const int32_t cinematic = epd ? epd->opening_cinematic_id : 0;
  size_t completed = 0;
  // An episode without a save record counts as having no completed tasks.
  if (const auto it = data.epd.find(max_id); it != data.epd.end()) completed = it->second.task_ids_completed.size();
  // (a) barely begun and nothing to open it with.
  const bool barely_begun = completed <= 1 && cinematic == 0;
  // (b) an opening cinematic that has not been seen yet plays in the episode before.
  bool opening_unseen = false;
  if (cinematic != 0) {
    opening_unseen = true;
    for (const auto& r : data.seen_cinematic_records) {
      if (r.episode_id == max_id && r.cinematic_id == cinematic) opening_unseen = false;
    }
  }
  return (barely_begun || opening_unseen) ? std::max(1, max_id - 1) : max_id;
}

std::string MainScreenAppLaunch::screen_applaunch_progress_text(const std::string& templ, double p) {
  // Ties go to the even number: 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows
  // 38.
  const auto percent = static_cast<int64_t>(std::nearbyint(p * 100.0));  // half to even (default rounding mode)
  std::string out = templ;
  const std::string key = "[PROGRESS]";
  // Replaces each occurrence, so "[PROGRESS]%" at 0.42 becomes "42%". The search resumes at the
  // inserted digits, which cannot contain the key, so the loop ends.
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at)) {
    out.replace(at, key.size(), std::to_string(percent));
  }
  return out;
}

void MainScreenAppLaunch::screen_applaunch_show_progress(double p) {
  Accessor_PopupDownload* v = launch_view();
  if (!v) return;
  if (v->txt_progress) v->txt_progress->set_text(screen_applaunch_progress_text(v->text, p));
  // The floor applies to the bar alone: at 0 the text reads 0 while the slider stays at
  // PROGRESS_SLIDER_FLOOR.
  if (v->slider_progress) v->slider_progress->set_value(std::max(PROGRESS_SLIDER_FLOOR, static_cast<float>(p)), false);
}

void MainScreenAppLaunch::screen_applaunch_sample_layout(const std::string& variant) {
  // The name is recorded even when the player has no such clip, so screen_applaunch_state_json
  // reports the layout that was asked for. The layouts used here are Google, None and
  // None_WithPlay.
  salv_ns.layout = variant;
  if (engine::ClipPlayer* anim = launch_anim()) {
    const std::string clip = LAYOUT_PREFIX + variant;
    if (anim->has(clip)) Util::anim_sample_zero(*anim, clip);
  }
  Log::info("[applaunch] buttons " + variant);
}

void MainScreenAppLaunch::screen_applaunch_prepare_buttons() { screen_applaunch_sample_layout("Google"); }

engine::Task MainScreenAppLaunch::screen_applaunch_opened_post() {
  Main& m = main();
  Log::info("[applaunch] opened_post");
  // Ending here completes the task, so a later opening of the screen can start the sequence again.
  if (!m.ds.data) {
    Log::error("[applaunch] error: no save data; the launch sequence cannot go on");
    co_return;
  }
  if (m.ds.data->is_intro_seen) destroy_video_objects();

  // 2: consent
  bool loading_closed = false;
  // Steps 2, 5 and 6 each may need the loading clip closed, and loading_closed lets the first one
  // that does so spare the others. The lambda is itself a coroutine that uses its captures after a
  // wait, so the closure has to stay a local of this function, whose frame outlives each call.
  auto close_loading = [this, &loading_closed]() -> engine::Task {
    play_clip("LaunchScreen_Loading_Close");
    engine::Task wait = wait_clip("LaunchScreen_Loading_Close");
    co_await wait;
    loading_closed = true;
  };
  // Permission already in the save data skips the popup and both stages. Otherwise the loop below
  // waits for the popup to set it, with no time limit.
  const bool did_asked_gdpr = !m.ds.data->settings.gdpr_permission;
  if (did_asked_gdpr) {
    engine::Task close = close_loading();
    co_await close;
    report(500);
    m.popup_open(PopupID::GDPR);
    while (!(m.ds.data && m.ds.data->settings.gdpr_permission)) co_await engine::next_frame();
    report(600);
  }

  // 3: first episode
  const EpisodeDefinition* newest = screen_applaunch_epd(m.ds.data->max_episode_id);
  salv_ns.episode_id = screen_applaunch_first_episode(*m.ds.data, newest);

  // 4: bundle check; the shipped episodes need no download.
  const AssetBundleManifest epd_manifest = m.asset_bundle_get_episode_ab_manifest(salv_ns.episode_id);
  // A download needs three things at once: no definition at hand for the episode, a manifest with
  // a name, and a bundle not yet present. The definition lookup also loads the shipped ones, so
  // this works before the episodes start up.
  salv_ns.is_ab_download_required = !screen_applaunch_epd(salv_ns.episode_id) && !epd_manifest.name.empty() &&
                                    !m.asset_bundle_is_present(epd_manifest);

  // 5: migration
  if (m.ds.um_ns) {
    if (!loading_closed) {
      engine::Task close = close_loading();
      co_await close;
    }
    report(900);
    m.popup_open(PopupID::User_Migration);
    while (m.ds.um_ns && !m.ds.um_ns->confirm_clicked) co_await engine::next_frame();
    report(1000);
  }

  // 6
  {
    // The opening clip was started in init and may have ended during the popups, in which case
    // this returns at once. Stage 1200 therefore marks that the clip is over, not the moment it
    // ended.
    engine::Task wait = wait_clip("LaunchScreen_Open");
    co_await wait;
  }
  report(1200);
  if (!loading_closed) {
    engine::Task close = close_loading();
    co_await close;
  }

  // 7: download
  if (salv_ns.is_ab_download_required) {
    // Set before the bar opens, so it does not fly in with old text or an old value.
    screen_applaunch_show_progress(0);
    play_clip("LaunchScreen_ProgressBar_Open");
    engine::Task open = wait_clip("LaunchScreen_ProgressBar_Open");
    co_await open;
    report(1300);
    // The bundle itself is not kept: a loaded one is released at once, and a null one is ignored,
    // so the sequence goes on to the buttons in both cases.
    engine::Task get = m.asset_bundle_get(
        epd_manifest, 1,
        [&m](MainAssetBundle::BundlePtr bundle) {
          // The episode screens load their own copy once they exist.
          if (bundle) m.asset_bundle_release(bundle);
        },
        [this](float p) { screen_applaunch_show_progress(p); });
    co_await get;
    play_clip("LaunchScreen_ProgressBar_Close");
    engine::Task close = wait_clip("LaunchScreen_ProgressBar_Close");
    co_await close;
    report(1400);
  }

  // 8: buttons
  bool show_buttons = false;
  const bool reloading = Preloader::instance && Preloader::instance->is_reloading;
  // During a reload there is no button step and no wait for a tap; the sequence carries on by
  // itself.
  if (reloading) {
    screen_applaunch_sample_layout("None");
  } else {
    show_buttons = true;
    const auto& ids =
        m.ds.data->client_only_data ? m.ds.data->client_only_data->account : data_record::ClientOnlyAccountData{};
    const auto set = [](const auto& id) { return id && !id->empty(); };
    // One linked account of any kind is enough for the layout with the play button alone; an id
    // that is present but empty counts as not linked.
    screen_applaunch_sample_layout(set(ids.fb_uid) || set(ids.apple_uid) || set(ids.google_uid) ? "None_WithPlay"
                                                                                                : "Google");
    // A tap while the buttons fly in would be lost (step 9 starts from no tap):
    // they take taps only once they are in place.
    set_buttons_enabled(m, false);
    play_clip("LaunchScreen_Buttons_Open");
    engine::Task open = wait_clip("LaunchScreen_Buttons_Open");
    co_await open;

    // 9
    salv_ns.is_play_clicked = false;
    set_buttons_enabled(m, true);
    // Three things end the wait: a tap on play, a social link that needs a reload, which sets the
    // same flag, and a reload that begins meanwhile.
    while (!salv_ns.is_play_clicked && !(Preloader::instance && Preloader::instance->is_reloading)) {
      co_await engine::next_frame();
    }
    play_clip("LaunchScreen_Buttons_Close");
    engine::Task close = wait_clip("LaunchScreen_Buttons_Close");
    co_await close;
  }
  (void)show_buttons;

  // 10
  salv_ns.intro_seen = m.ds.data && m.ds.data->is_intro_seen;
  // The intro plays while this screen is still the active one, so no switch will close the launch
  // view and it must be closed here. When the intro was seen, screen_applaunch_pre_finit plays the
  // same clip during the switch.
  if (!salv_ns.intro_seen) {
    Log::info("[app-launch] Launch screen closing anim will start");
    report(1500);
    play_clip("LaunchScreen_Close");
    engine::Task close = wait_clip("LaunchScreen_Close");
    co_await close;
    Log::info("[app-launch] Launch screen closing anim ended");
    report(1600);
  }

  // 11
  values_refresh_resume();

  // 12
  if (salv_ns.intro_seen) {
    engine::Task go = screen_applaunch_goto_episode();
    co_await go;
  } else {
    screen_applaunch_show_intro();
  }
}

// ---------------------------------------------------------------- intro

void MainScreenAppLaunch::screen_applaunch_show_intro() {
  Main& m = main();
  // The callback is made only when no hold is in force, so showing the intro twice still needs a
  // single release in finit.
  if (vpv_ns.keep_display_awake && !vpv_ns.screen_saver_held) vpv_ns.keep_display_awake(true);
  vpv_ns.screen_saver_held = true;
  report(1700);
  if (vpv_ns.vp) vpv_ns.vp->game_object().set_active(true);
  if (vpv_ns.go_vp_canvas) vpv_ns.go_vp_canvas->set_active(true);
  if (vpv_ns.go_vp_camera) vpv_ns.go_vp_camera->set_active(true);
  if (vpv_ns.go_vp_skip_button) vpv_ns.go_vp_skip_button->set_active(false);
  // A tap before playback shows nothing: the tap target waits for it.
  set_intro_tap_enabled(m, false);
  vpv_ns.is_vp_skip_clicked = false;
  if (vpv_ns.vp) {
    vpv_ns.vp->free_running_time = true;
    vpv_ns.vp->prepare();
  }
  engine::Engine::current().scheduler().start(vp_frame_ready_co(), &m, "vp_frame_ready_co");
}

// Prepares, plays, records and leaves for the episode. Each loop tests the player again, since
// destroy_video_objects may clear it between frames; without a player the loops fall through, and
// the intro still counts as seen.
engine::Task MainScreenAppLaunch::vp_frame_ready_co() {
  Main& m = main();
  auto& clock = engine::Engine::current().time();
  // 1; without a player the intro is over at once.
  while (vpv_ns.vp && !vpv_ns.vp->is_prepared()) co_await engine::next_frame();
  Log::info("[intro] prepared.");
  if (vpv_ns.vp) vpv_ns.vp->play();
  set_intro_tap_enabled(m, true);
  salv_ns.intro = ScreenAppLaunchVarsNonSerializable::Intro::Playing;
  m.analytics_message_cinematic_started(0, 0);
  Log::info("[intro] playing");
  vpv_ns.intro_video_start_time_in_secs = clock.unscaled_time();
  // 2
  while (vpv_ns.vp && vpv_ns.vp->is_playing() && !vpv_ns.is_vp_skip_clicked) co_await engine::next_frame();
  if (vpv_ns.vp) vpv_ns.vp->stop();
  // 3
  report(1800);
  // Unscaled time keeps the figure independent of the game's time scale. The cast cuts the
  // fraction off, so 12.9 seconds are sent as 12.
  const auto secs = static_cast<int32_t>(clock.unscaled_time() - vpv_ns.intro_video_start_time_in_secs);
  m.analytics_message_cinematic_completed(0, 0, vpv_ns.is_vp_skip_clicked, 0, secs);
  salv_ns.intro = ScreenAppLaunchVarsNonSerializable::Intro::Done;
  // Saved before the switch, so the next launch goes past the video. A skipped intro is marked in
  // the same way as one watched to its end.
  if (m.ds.data) {
    m.ds.data->is_intro_seen = true;
    m.ds.save(false);
  }
  // 4
  engine::Task go = screen_applaunch_goto_episode();
  co_await go;
}

// Skipping takes two taps: the first, anywhere on the target, brings up the skip button, and the
// second, on that button, skips.
void MainScreenAppLaunch::on_main_vp_clicked() {
  if (vpv_ns.vp && vpv_ns.vp->is_playing() && vpv_ns.go_vp_skip_button) vpv_ns.go_vp_skip_button->set_active(true);
}

// Sets just the flag; vp_frame_ready_co sees it on its next pass, stops the player and passes the
// flag on to analytics.
void MainScreenAppLaunch::on_main_vp_skip_clicked() {
  if (!vpv_ns.vp || !vpv_ns.vp->is_playing()) return;
  Util::haptic(Util::HapticFeedbackType::Low_Intensity);
  vpv_ns.is_vp_skip_clicked = true;
}

// ---------------------------------------------------------------- first episode screen

const EpisodeDefinition* MainScreenAppLaunch::screen_applaunch_epd(int32_t episode_id) {
  Main& m = main();
  if (const EpisodeDefinition* epd = m.episodes_get_epd(episode_id)) return epd;
  // Until the episodes start up, the shipped definitions (variant 0).
  if (!episodes_loaded_ && m.epv_ns.epds.empty()) {
    episodes_loaded_ = true;
    for (auto& e : EpisodeDefinition::load_all(engine::Engine::current().files())) {
      if (e.variant_id == 0) m.epv_ns.epds.emplace(e.id, std::move(e));
    }
  }
  return m.episodes_get_epd(episode_id);
}

// A task is active when it is not completed and each of its dependencies is; one without
// dependencies is active from the start. With task 1 done, task 2 needing 1 and task 3 needing 1
// and 2, the result is just 2. The order is that of the definition, which the caller relies on.
std::vector<int32_t> MainScreenAppLaunch::screen_applaunch_active_tasks() {
  Main& m = main();
  std::vector<int32_t> out;
  if (!m.smv_ns.epd || !m.ds.data) return out;
  std::vector<int32_t> done;
  if (const auto it = m.ds.data->epd.find(m.smv_ns.epd->id); it != m.ds.data->epd.end()) {
    for (const auto& t : it->second.task_ids_completed) done.push_back(t.task_id);
  }
  const auto is_done = [&done](int32_t id) { return std::find(done.begin(), done.end(), id) != done.end(); };
  for (const auto& task : m.smv_ns.epd->tasks) {
    if (is_done(task.id)) continue;
    bool open = true;
    for (int32_t dep : task.dependencies) open = open && is_done(dep);
    if (open) out.push_back(task.id);
  }
  return out;
}

// The first active task decides. With no episode loaded or no task open, the setting is Design.
EpisodeDefinition::Task::Type MainScreenAppLaunch::screen_applaunch_determine_active_task_setting() {
  Main& m = main();
  const std::vector<int32_t> tasks = screen_applaunch_active_tasks();
  if (tasks.empty() || !m.smv_ns.epd) return EpisodeDefinition::Task::Type::Design;
  for (const auto& task : m.smv_ns.epd->tasks) {
    if (task.id == tasks.front()) return task.type;
  }
  return EpisodeDefinition::Task::Type::Design;
}

engine::Task MainScreenAppLaunch::screen_applaunch_goto_episode() {
  Main& m = main();
  // 1: the episode screens' own set-up and loading, by name once they exist.
  Util::call_func(m, "screen_episode_main_init_once_helper");
  // Loading has to come before the setting is worked out, because that reads smv_ns.epd. If the
  // loader is not registered or gives no task, the definition found here is copied in instead.
  if (const CallResult load =
          Util::call_func(m, "screen_episode_load_episode_assets", Value::array({salv_ns.episode_id, false}));
      load.is_task()) {
    co_await load.task();
  } else if (const EpisodeDefinition* epd = screen_applaunch_epd(salv_ns.episode_id)) {
    m.smv_ns.epd = *epd;
  }
  // 3
  EpisodeDefinition::Task::Type setting = screen_applaunch_determine_active_task_setting();
  // A waiting cinematic overrides the task's setting, so the player lands on the screen it plays
  // in. The answers are checked for type first; an absent call leaves the task's setting in place.
  if (const CallResult pending = Util::call_func(m, "cinematic_is_pending");
      pending.has_value() && pending.value().is_boolean() && pending.value().get<bool>()) {
    const CallResult s = Util::call_func(m, "cinematic_get_pending_cinematic_setting");
    if (s.has_value() && s.value().is_number_integer()) {
      setting = static_cast<EpisodeDefinition::Task::Type>(s.value().get<int32_t>());
    }
  }
  // 4
  if (setting != EpisodeDefinition::Task::Type::Design) {
    Util::call_func(m, "screen_episode_style_update_screen", Value::array({false}));
    m.popup_switch_to_screen(ScreenID::Episode_Style, false, false, false);
  } else {
    Util::call_func(m, "screen_episode_design_update_screen");
    m.popup_switch_to_screen(ScreenID::Episode_Main, false, false, false);
  }
}

// ---------------------------------------------------------------- buttons

void MainScreenAppLaunch::on_screen_applaunch_play_clicked() { salv_ns.is_play_clicked = true; }

void MainScreenAppLaunch::on_screen_applaunch_fb_clicked() {
  social_clicked(static_cast<int32_t>(SocialLoginData::Provider::fb));
}
void MainScreenAppLaunch::on_screen_applaunch_apple_clicked() {
  social_clicked(static_cast<int32_t>(SocialLoginData::Provider::apple));
}
void MainScreenAppLaunch::on_screen_applaunch_google_clicked() {
  social_clicked(static_cast<int32_t>(SocialLoginData::Provider::google));
}

// Input goes off here and comes back on at the end of social_link_co. The two calls are a pair, so
// a new early exit in that coroutine would have to enable input as well.
void MainScreenAppLaunch::social_clicked(int32_t provider) {
  Main& m = main();
  m.input_disable_all();
  engine::Engine::current().scheduler().start(social_link_co(provider), &m, "screen_applaunch_social_link");
}

engine::Task MainScreenAppLaunch::social_link_co(int32_t provider) {
  Main& m = main();
  // The one-operation limit refuses the link without a result popup: nothing
  // would bring the buttons back, so the failure layout comes at once.
  const bool refused = m.bv_ns.api_call_in_progress;
  // Shared with the callback, so the value stays valid whichever of the two lives longer. If the
  // callback is never called, the optional stays empty and counts as a failure.
  auto answered = std::make_shared<std::optional<bool>>();
  engine::Task body = m.backend_link_co(static_cast<SocialLoginData::Provider>(provider), std::nullopt);
  engine::Task op = m.backend_op(
      std::move(body),
      [&m, answered](bool success, std::optional<std::string>, std::shared_ptr<MainBackend::BackendResponseData>,
                     BackendHttpStatus) {
        *answered = success;
        if (success && m.bv_ns.needs_reload) m.salv_ns.is_play_clicked = true;
      },
      false);
  co_await op;
  const bool success = answered->value_or(false);
  if (refused) {
    // Three outcomes: a refused link shows the buttons again at once; a success that needs a
    // reload leaves the layout alone, because the play flag already moves the sequence on; the
    // rest hide the buttons until the generic popup closes.
    screen_applaunch_sample_layout("Google");
  } else if (!(success && m.bv_ns.needs_reload)) {
    screen_applaunch_sample_layout("None");
    MHubCallback cb;
    cb.owner = this;
    // The owner and this name identify the subscription, and the two handlers below repeat them to
    // unsubscribe. Renaming one side alone would leave the handler subscribed.
    cb.name = success ? "on_screen_applaunch_social_login_succeeded" : "on_screen_applaunch_social_login_failed";
    cb.fn = success ? std::function<void(const MHubMessage&)>(
                          [&m](const MHubMessage&) { m.on_screen_applaunch_social_login_succeeded(); })
                    : [&m](const MHubMessage&) { m.on_screen_applaunch_social_login_failed(); };
    m.mhub_sub(generic_closed_key(), std::move(cb));
  }
  m.input_enable_all();
}

// Works once per link: it removes its own subscription, so that closing some later generic popup
// does not change the buttons.
void MainScreenAppLaunch::on_screen_applaunch_social_login_succeeded() {
  screen_applaunch_sample_layout("None_WithPlay");
  main().mhub_unsub(generic_closed_key(), MHubCallback{this, "on_screen_applaunch_social_login_succeeded", {}});
}

void MainScreenAppLaunch::on_screen_applaunch_social_login_failed() {
  screen_applaunch_sample_layout("Google");
  main().mhub_unsub(generic_closed_key(), MHubCallback{this, "on_screen_applaunch_social_login_failed", {}});
}

// ---------------------------------------------------------------- state and calls

Value MainScreenAppLaunch::screen_applaunch_state_json() const {
  // A snapshot of the launch state: layout is null until one has been sampled, and stages carries
  // the stage numbers without their times.
  const Main& m = main();
  Value out = Value::object();
  out["layout"] = salv_ns.layout ? Value(*salv_ns.layout) : Value(nullptr);
  Value stages = Value::array();
  for (const auto& [stage, msecs] : m.main_vars_ns.launch_stages) stages.push_back(static_cast<int32_t>(stage));
  out["stages"] = std::move(stages);
  out["episode_id"] = salv_ns.episode_id;
  using Intro = ScreenAppLaunchVarsNonSerializable::Intro;
  out["intro"] = salv_ns.intro == Intro::None ? "none" : salv_ns.intro == Intro::Playing ? "playing" : "done";
  return out;
}

namespace {

// Deduces the return and argument types from the member pointer, so a handler's signature is
// written in one place. The wrapper takes a Main, which works because Main derives from this
// class.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainScreenAppLaunch::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The screen steps are found by these strings, and a missing step is skipped without an error, so
// a typing mistake here shows up as a step that silently does not run.
void MainScreenAppLaunch::register_screen_applaunch_calls(CallRegistry<Main>& calls) {
  add_call(calls, "screen_applaunch_init_once", &MainScreenAppLaunch::screen_applaunch_init_once);
  add_call(calls, "screen_applaunch_init", &MainScreenAppLaunch::screen_applaunch_init);
  add_call(calls, "screen_applaunch_opened", &MainScreenAppLaunch::screen_applaunch_opened);
  add_call(calls, "screen_applaunch_pre_finit", &MainScreenAppLaunch::screen_applaunch_pre_finit);
  add_call(calls, "screen_applaunch_finit", &MainScreenAppLaunch::screen_applaunch_finit);
  add_call(calls, "screen_applaunch_back_clicked", &MainScreenAppLaunch::screen_applaunch_back_clicked);
  add_call(calls, "on_screen_applaunch_play_clicked", &MainScreenAppLaunch::on_screen_applaunch_play_clicked);
  add_call(calls, "on_screen_applaunch_fb_clicked", &MainScreenAppLaunch::on_screen_applaunch_fb_clicked);
  add_call(calls, "on_screen_applaunch_apple_clicked", &MainScreenAppLaunch::on_screen_applaunch_apple_clicked);
  add_call(calls, "on_screen_applaunch_google_clicked", &MainScreenAppLaunch::on_screen_applaunch_google_clicked);
  add_call(calls, "on_main_vp_clicked", &MainScreenAppLaunch::on_main_vp_clicked);
  add_call(calls, "on_main_vp_skip_clicked", &MainScreenAppLaunch::on_main_vp_skip_clicked);
}

}  // namespace Tovu
