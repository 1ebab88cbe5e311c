/*
 * Runs the Download popup from a bundle manifest entry to its own closing, and fills and confirms
 * the User_Migration popup. For Download, the init step keeps the view, the prepare step starts a
 * scheduler task that fetches the bundle and writes the progress, and that task then waits for a
 * moment when a close request can only hit Download. User_Migration works from the migration
 * record in the shared data store: prepare reads the amounts from it, and the confirm click marks
 * it and closes the popup.
 */
#include "shell/main_popup_download.h"

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/main.h"
#include "shell/accessor_popup_views.h"

namespace Tovu {

using engine::Log;

namespace {

// Looks on the popup's canvas object first and then below it. An id outside the canvas table, an
// empty slot or a missing component gives null.
template <class T>
T* popup_view(Main& m, PopupID id) {
  const auto index = static_cast<size_t>(id);
  if (index >= m.main_vars_s.popup_canvases.size()) return nullptr;
  engine::GameObject* canvas = m.main_vars_s.popup_canvases[index].get();
  if (!canvas) return nullptr;
  if (T* view = canvas->get_component<T>()) return view;
  return canvas->get_component_in_children<T>(true);
}

// The emptiness test must come first, as back() on an empty vector is undefined.
bool download_on_top(const Main& m) {
  return !m.pv_ns.open_popups.empty() && m.pv_ns.open_popups.back().popup_id == PopupID::Download;
}

}  // namespace

Main& MainPopupDownload::main() { return static_cast<Main&>(*this); }

// Keeps the view for the progress callback, which runs many frames later; the reference is checked
// there again before use.
void MainPopupDownload::popup_download_init_once() {
  pdv_ns.acc = popup_view<Accessor_PopupDownload>(main(), PopupID::Download);
}

void MainPopupDownload::popup_download_prepare(Value data) {
  Main& m = main();
  std::vector<std::string> errors;
  // The manifest reader takes a list, so the single entry is wrapped in an array, and at most its
  // first result is used.
  const Value files = Value::array({data});
  const std::vector<AssetBundleManifest> read = read_asset_bundle_manifest(&files, false, &errors);
  if (read.empty()) {
    // Nothing to wait for: the popup would never close.
    Log::error("[popup] Download opened without a bundle manifest; closing it");
    m.popup_close_top(MainPopup::POPUP_BUTTON_ID_CLOSE);
    return;
  }
  const AssetBundleManifest& abm = read.front();
  // The fields are passed by value because the list they come from is a local that ends with this
  // method, while the task goes on for many frames.
  engine::Engine::current().scheduler().start(popup_download_prepare_co(abm.id, abm.name, abm.loc, abm.type), &m,
                                              "popup_download_prepare_co");
}

// Fetches the bundle, then closes the popup. The close follows whatever the fetch delivered: a
// null bundle is merely not released, and the player is not left behind a popup that cannot end.
engine::Task MainPopupDownload::popup_download_prepare_co(int32_t id, std::string name, AssetBundleLocation loc,
                                                          AssetBundleDataType type) {
  Main& m = main();
  AssetBundleManifest abm;
  abm.id = id;
  abm.name = std::move(name);
  abm.loc = loc;
  abm.type = type;
  auto done = std::make_shared<bool>(false);
  engine::Task get = m.asset_bundle_get(
      abm, 2,
      [&m, done](MainAssetBundle::BundlePtr bundle) {
        // The episode loader runs its own request for the same bundle.
        if (bundle) m.asset_bundle_release(bundle);
        *done = true;
      },
      [this](float p) {
        // Read anew on each progress report, so a view that has gone in the meantime just stops
        // receiving text.
        Accessor_PopupDownload* acc = pdv_ns.acc.get();
        if (acc && acc->txt_progress) {
          acc->txt_progress->set_text(MainScreenAppLaunch::screen_applaunch_progress_text(acc->text, p));
        }
      });
  co_await get;
  engine::Task close = popup_download_close_when_on_top();
  co_await close;
}

// A close request hits whatever is on top when it is processed. With Download open and a Generic
// request queued, closing now would run after Generic opened and close that one; so this waits
// until Download is on top and the queue is empty.
engine::Task MainPopupDownload::popup_download_close_when_on_top() {
  Main& m = main();
  // A popup over Download (or a queued request) is left alone until Download shows again.
  while (!download_on_top(m) || !m.pv_ns.popup_open_close_queue.empty()) {
    // Gives up when Download is no longer in the stack at all. This is decided only with an empty
    // queue, since a waiting request can still change the stack. With Download below Generic it is
    // found, and the wait goes on.
    if (!download_on_top(m) && m.pv_ns.popup_open_close_queue.empty()) {
      bool open = false;
      for (const auto& info : m.pv_ns.open_popups) open = open || info.popup_id == PopupID::Download;
      if (!open) co_return;
    }
    co_await engine::next_frame();
  }
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

// ---------------------------------------------------------------- migration

std::string MainPopupDownload::popup_user_migration_amount_text(int32_t amount) {
  return std::string(GEM_SPRITE_TAG) + std::to_string(amount);
}

// The listener is added in the once-only step; added on each opening, listeners would pile up and
// one click would confirm several times.
void MainPopupDownload::popup_user_migration_init_once() {
  Main& m = main();
  auto* view = popup_view<Accessor_PopupUserMigration>(m, PopupID::User_Migration);
  if (!view || !view->btn_confirm) return;
  view->btn_confirm->on_click.add_listener([&m] { m.popup_user_migration_confirm_clicked(); });
  view->btn_confirm->add_runtime_handler("popup_user_migration_confirm_clicked");
}

void MainPopupDownload::popup_user_migration_prepare() {
  Main& m = main();
  auto* view = popup_view<Accessor_PopupUserMigration>(m, PopupID::User_Migration);
  if (!view) return;
  // Works on a copy, or on a default record when there is none, so the texts are written in both
  // cases.
  const UserMigrationNonSerializable um = m.ds.um_ns.value_or(UserMigrationNonSerializable{});
  // Writes the amount and hides the row when it is zero. With 100 fixed, 0 from levels and 50 from
  // purchases, two rows show and the total reads 150.
  const auto row = [](engine::Ref<engine::GameObject>& root, engine::Ref<engine::Text>& txt, int32_t amount) {
    if (txt) txt->set_text(popup_user_migration_amount_text(amount));
    if (root) root->set_active(amount != 0);
  };
  row(view->root_fixed_reward, view->txt_fixed_reward, um.diamond_fixed);
  row(view->root_levels_completed_amount, view->txt_levels_completed_amount, um.diamond_from_levels);
  row(view->root_purchases_made_amount, view->txt_purchases_made_amount, um.diamond_from_purchases);
  if (view->txt_total_amount) {
    view->txt_total_amount->set_text(
        popup_user_migration_amount_text(um.diamond_fixed + um.diamond_from_levels + um.diamond_from_purchases));
  }
}

void MainPopupDownload::popup_user_migration_confirm_clicked() {
  Main& m = main();
  // Set on the stored record, where other code can see it, and before the close is queued, so that
  // the answer is in place by the time the popup goes away.
  if (m.ds.um_ns) m.ds.um_ns->confirm_clicked = true;
  m.popup_close_top(MainPopup::POPUP_BUTTON_ID_ACTION);
}

namespace {

// Turns a member pointer into a registry entry on Main, with the argument types deduced from the
// method.
template <class R, class... A>
void add_call(CallRegistry<Main>& calls, const char* name, R (MainPopupDownload::*fn)(A...)) {
  calls.add_function<R, A...>(name,
                              std::function<R(Main&, A...)>([fn](Main& m, A... a) -> R { return (m.*fn)(a...); }));
}

}  // namespace

// The init and prepare strings must keep the form popup, lower-case id, step, because the popup
// processor finds them by that name.
void MainPopupDownload::register_popup_download_calls(CallRegistry<Main>& calls) {
  add_call(calls, "popup_download_init_once", &MainPopupDownload::popup_download_init_once);
  add_call(calls, "popup_download_prepare", &MainPopupDownload::popup_download_prepare);
  add_call(calls, "popup_user_migration_init_once", &MainPopupDownload::popup_user_migration_init_once);
  add_call(calls, "popup_user_migration_prepare", &MainPopupDownload::popup_user_migration_prepare);
  add_call(calls, "popup_user_migration_confirm_clicked", &MainPopupDownload::popup_user_migration_confirm_clicked);
}

}  // namespace Tovu
