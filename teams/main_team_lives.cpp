// The lives inbox: one row per life a team mate sent, taken one by one or up to the
// life maximum at once. A taken life's row closes with its clip; the rows after it
// move their index down so every open row keeps pointing at its inbox entry.

#include <string>
#include <utility>

#include "core/util_anim.h"
#include "core/util_services.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/main.h"
#include "shell/monitor_and_display_values.h"
#include "teams/accessor_team_views.h"
#include "teams/main_team.h"
#include "teams/team_calls.h"

namespace Tovu {

using engine::Log;
using Display = MonitorAndDisplayValues::Type;

namespace {

// The clip a row plays before it is destroyed. A row without it is destroyed with no wait.
constexpr const char* ROW_CLOSE = "Row_TeamLives_Close";
// Distance between neighbouring rows, used for both the row positions and the content height, so
// the two stay in step.
constexpr float LIFE_ROW_SPACING = 96;

void start(Main& m, engine::Task task, const char* name) {
  if (auto* eng = engine::Engine::current_or_null()) eng->scheduler().start(std::move(task), &m, name);
}

std::string row_name(Accessor_PopupTeamLives_LifeRow& row) {
  return row.txt_player_name ? row.txt_player_name->text() : std::string();
}

}  // namespace

// Looks the view up on each call. A canvas list too short for this popup, an empty slot or a
// canvas without the component all give null, which callers must check.
Accessor_PopupTeamLives* MainTeam::popup_team_lives_view() {
  const auto index = static_cast<size_t>(PopupID::Team_Lives);
  auto& canvases = main().main_vars_s.popup_canvases;
  engine::GameObject* canvas = index < canvases.size() ? canvases[index].get() : nullptr;
  return canvas ? canvas->get_component_in_children<Accessor_PopupTeamLives>(true) : nullptr;
}

// Full means the count has reached the maximum or an unlimited-life period is active. Both the
// single add and the fill button ask here before touching the inbox.
bool MainTeam::popup_team_lives_full() {
  Main& m = main();
  int32_t max = 5;
  try {
    // A missing setting throws; the fallback of 5 keeps the inbox usable.
    max = m.ci("economy.virtual_item.life.max");
  } catch (const std::exception& e) {
    Log::error(std::string("[team-lives] economy.virtual_item.life.max missing, using 5: ") + e.what());
  }
  return m.ds.data->get_vi_amount(GameVirtualItem::Life) >= max ||
         m.timed_vi_is_unlimited_active(GameVirtualItem::Life);
}

// Rebuilds the list from scratch: old rows go first, then one row is made per inbox entry, in
// inbox order, so that a row's index is its entry's position.
void MainTeam::popup_team_lives_prepare() {
  Main& m = main();
  popup_team_common_prepare_back_button();
  Accessor_PopupTeamLives* acc = popup_team_lives_view();
  if (!acc) return;
  if (engine::Transform* root = acc->tr_content_lives_root.get()) {
    // The loop ends only because destroy_now takes the child out immediately; a deferred destroy
    // would leave the count unchanged.
    while (root->child_count() > 0)
      engine::GameObject::destroy_now(&root->child(root->child_count() - 1)->game_object());
  }
  const auto top = m.popup_get_top_info();
  const PopupSubID sub_id = top ? top->popup_sub_id : PopupSubID::None;
  if (auto* anim = acc->game_object().get_component<engine::ClipPlayer>()) {
    // The reset clip is chosen by the popup's sub id and sampled at its start. A sub id without a
    // clip of that name is skipped.
    const std::string clip = "Popup_Reset_" + std::string(enum_name(sub_id));
    if (anim->state(clip)) Util::anim_sample_zero(*anim, clip);
  }
  const auto& gifts = m.ds.data->team.life_gifts;
  for (size_t i = 0; i < gifts.size(); ++i) popup_team_lives_prepare_life_row(*acc, gifts[i], static_cast<int32_t>(i));
}

// Clones the template under the list root, places it, fills in the sender's name and binds the add
// button. Rows have to be made in ascending index order, because each call sets the content height
// to end at its own row.
void MainTeam::popup_team_lives_prepare_life_row(Accessor_PopupTeamLives& acc, const std::string& player_name,
                                                 int32_t index) {
  engine::GameObject* tpl = acc.template_row_lives.get();
  engine::Transform* root = acc.tr_content_lives_root.get();
  if (!tpl || !root) return;
  engine::GameObject* go = engine::GameObject::instantiate(*tpl, root);
  go->set_active(true);
  // The half step centres the row in its slot: row 0 is at -48 and row 1 at -144. After row 1 the
  // content is 192 high.
  if (auto* rt = go->get_component<engine::RectTransform>())
    rt->set_anchored_position({0, -LIFE_ROW_SPACING * (static_cast<float>(index) + 0.5F)});
  if (auto* content = root->game_object().get_component<engine::RectTransform>())
    content->set_size_delta({content->size_delta().x, LIFE_ROW_SPACING * static_cast<float>(index + 1)});
  auto* row = go->get_component<Accessor_PopupTeamLives_LifeRow>();
  if (!row) {
    Log::error("[team-lives] The life row template has no Accessor_PopupTeamLives_LifeRow");
    return;
  }
  row->index = index;
  if (engine::Text* t = row->txt_player_name.get()) {
    std::string shown = t->text();
    const std::string name = popup_team_peer_name(player_name);
    // Replaces each placeholder, which is 13 characters long. The search resumes after the
    // inserted name, so a name that itself contains the placeholder text cannot make the loop run
    // forever.
    for (size_t at = shown.find("[MEMBER_NAME]"); at != std::string::npos; at = shown.find("[MEMBER_NAME]", at)) {
      shown.replace(at, 13, name);
      at += name.size();
    }
    t->set_text(shown);
  }
  if (engine::Button* b = row->btn_add.get()) {
    // The listener holds a checked reference instead of a plain pointer, since the row can be
    // destroyed before the button is pressed.
    engine::Ref<Accessor_PopupTeamLives_LifeRow> ref(row);
    b->on_click.remove_all_listeners();
    b->on_click.add_listener([this, ref] {
      if (ref) on_popup_team_lives_add_button_clicked(*ref);
    });
  }
}

// Takes one life: it grants the life, removes the inbox entry, starts closing the row and moves
// the later rows' indices down. Nothing is changed when lives are full or the index lies outside
// the inbox.
void MainTeam::on_popup_team_lives_add_button_clicked(Accessor_PopupTeamLives_LifeRow& row) {
  Main& m = main();
  if (popup_team_lives_full()) {
    Util::show_message("Your lives are full.");
    return;
  }
  auto& gifts = m.ds.data->team.life_gifts;
  if (row.index < 0 || static_cast<size_t>(row.index) >= gifts.size()) {
    Log::error("[team-lives] A row points past the inbox: " + std::to_string(row.index));
    return;
  }
  m.analytics_message_team_help_used(1);
  m.life_reward_life(1);
  // Erasing shifts every later entry down by one, which is why the rows' stored indices must
  // follow.
  gifts.erase(gifts.begin() + row.index);
  start(m, popup_team_lives_remove_life_row_co(engine::Ref<Accessor_PopupTeamLives_LifeRow>(&row)),
        "popup_team_lives_remove_life_row_co");
  Log::info("[team-lives] Remove index at: " + std::to_string(row.index));
  if (engine::Transform* parent = row.game_object().transform().parent()) {
    // With open rows 0 to 3, taking row 1 turns old index 2 into 1 and old index 3 into 2,
    // matching the shortened inbox.
    for (size_t p = static_cast<size_t>(row.index) + 1; p < parent->child_count(); ++p) {
      auto* other = parent->child(p)->game_object().get_component<Accessor_PopupTeamLives_LifeRow>();
      if (!other) continue;
      Log::info("[team-lives] Old index for " + std::to_string(p) + ": " + std::to_string(other->index));
      auto* anim = other->game_object().get_component<engine::ClipPlayer>();
      // A row whose clip is playing keeps its index; a closing row has no inbox entry left to
      // point at.
      if (!anim || !anim->is_playing()) {
        --other->index;
        Log::info("[team-lives] New index for " + std::to_string(p) + ": " + std::to_string(other->index));
      }
    }
  }
  MonitorAndDisplayValues::refresh(Display::Team_Life_Gift_Notification);
  MonitorAndDisplayValues::refresh(Display::Life);
  if (gifts.empty()) m.popup_close_top(0);
  // Saved after both the reward and the erase, so the stored data does not hold one change without
  // the other.
  m.ds.save(true);
  if (engine::GameObject* tween = row.game_object().find_child("CurrencyTween")) {
    // The text is set before the object is activated, so the old amount is not shown. The effect
    // is optional and is skipped if the row has no such child.
    if (auto* t = tween->get_component_in_children<engine::Text>(true)) t->set_text(currency_tween_text("Life", 1));
    tween->set_active(true);
    if (auto* anim = tween->get_component<engine::ClipPlayer>(); anim && anim->has("CurrencyTween")) {
      anim->play("CurrencyTween");
    }
  }
}

// Takes lives from the front of the inbox until the maximum is reached or the inbox is empty. With
// 3 lives, a maximum of 5 and 4 gifts, two are taken and two remain.
void MainTeam::on_popup_team_lives_fill_lives_button_clicked() {
  Main& m = main();
  if (popup_team_lives_full()) {
    Util::show_message("Your lives are full.");
    return;
  }
  int32_t max = 5;
  try {
    // No log on failure, since popup_team_lives_full has just reported the same missing setting.
    max = m.ci("economy.virtual_item.life.max");
  } catch (const std::exception&) {
    max = 5;
  }
  auto& gifts = m.ds.data->team.life_gifts;
  int32_t k = 0;
  // Each pass removes one gift, so the loop ends even if the life count does not rise.
  while (m.ds.data->get_vi_amount(GameVirtualItem::Life) < max && !gifts.empty()) {
    m.life_reward_life(1);
    gifts.erase(gifts.begin());
    // k is also the child position of the row to close. This relies on closing rows remaining
    // children of the root while their clips play, which puts the next open row one place further
    // on.
    start(m, popup_team_lives_remove_life_row_at_co(k), "popup_team_lives_remove_life_row_co");
    MonitorAndDisplayValues::refresh(Display::Team_Life_Gift_Notification);
    MonitorAndDisplayValues::refresh(Display::Life);
    ++k;
  }
  // Reported once with the total instead of once per life; k is 0 if the inbox was already empty.
  m.analytics_message_team_help_used(k);
  m.ds.save(true);
  if (gifts.empty()) m.popup_close_top(0);
}

void MainTeam::on_popup_team_lives_request_button_clicked() {
  // The popup is closed before the team screen is opened, while it is still the top one. It passes
  // 1, where the close button passes 0.
  main().popup_close_top(1);
  main().on_screen_meta_team_hud_clicked();
}

void MainTeam::on_popup_team_lives_join_button_clicked() { on_popup_team_lives_request_button_clicked(); }
void MainTeam::on_popup_team_lives_close_button_clicked() { main().popup_close_top(0); }
void MainTeam::popup_team_lives_front_from_back() { popup_team_common_prepare_back_button(); }

// Turns a child position into a row and waits for its removal. A missing view, a position out of
// range or a child without the row component ends it quietly.
engine::Task MainTeam::popup_team_lives_remove_life_row_at_co(int32_t index) {
  Accessor_PopupTeamLives* acc = popup_team_lives_view();
  engine::Transform* root = acc ? acc->tr_content_lives_root.get() : nullptr;
  if (!root || index < 0 || static_cast<size_t>(index) >= root->child_count()) co_return;
  auto* row = root->child(static_cast<size_t>(index))->game_object().get_component<Accessor_PopupTeamLives_LifeRow>();
  if (!row) co_return;
  engine::Task removal = popup_team_lives_remove_life_row_co(engine::Ref<Accessor_PopupTeamLives_LifeRow>(row));
  co_await removal;
}

// Plays the closing clip, then destroys the row. The reference is taken by value so that it stays
// in the coroutine across frames, and it is tested again after waiting because rebuilding the list
// may have destroyed the row.
engine::Task MainTeam::popup_team_lives_remove_life_row_co(engine::Ref<Accessor_PopupTeamLives_LifeRow> row) {
  if (!row) co_return;
  const std::string name = row_name(*row);
  Log::info("[team-lives] popup_team_lives_remove_life_row_co: " + name);
  // Stops a second tap on the closing row from taking another gift.
  if (row->btn_add) row->btn_add->set_interactable(false);
  auto* anim = row->game_object().get_component<engine::ClipPlayer>();
  if (anim && anim->has(ROW_CLOSE)) {
    anim->play(ROW_CLOSE);
    // A clip that never ends holds the row a second past its length at most.
    const double limit = anim->state(ROW_CLOSE)->length() + 1.0;
    const double begun = engine::Engine::current().time().unscaled_time();
    // The row is tested first because anim belongs to it and must not be used once the row is
    // gone. Unscaled time keeps the limit independent of the game's time scale: a clip of 0.5
    // seconds holds the row for about 1.5 at most.
    while (row && anim->is_playing(ROW_CLOSE) && engine::Engine::current().time().unscaled_time() - begun < limit) {
      co_await engine::next_frame();
    }
  }
  if (!row) co_return;
  if (row->btn_add) row->btn_add->set_interactable(true);
  Log::info("[team-lives] popup_team_lives_remove_life_row_co: Destroy: " + name);
  engine::GameObject::destroy_now(&row->game_object());
}

// The add button's handler is not registered by name, since it needs its row and is bound when
// that row is built.
void MainTeam::register_team_lives_calls(CallRegistry<Main>& calls) {
  add_team_call(calls, "popup_team_lives_init_once", &MainTeam::popup_team_lives_init_once);
  add_team_call(calls, "popup_team_lives_prepare", &MainTeam::popup_team_lives_prepare);
  add_team_call(calls, "popup_team_lives_front_from_back", &MainTeam::popup_team_lives_front_from_back);
  add_team_call(calls, "on_popup_team_lives_fill_lives_button_clicked",
                &MainTeam::on_popup_team_lives_fill_lives_button_clicked);
  add_team_call(calls, "on_popup_team_lives_request_button_clicked",
                &MainTeam::on_popup_team_lives_request_button_clicked);
  add_team_call(calls, "on_popup_team_lives_join_button_clicked", &MainTeam::on_popup_team_lives_join_button_clicked);
  add_team_call(calls, "on_popup_team_lives_close_button_clicked", &MainTeam::on_popup_team_lives_close_button_clicked);
}

}  // namespace Tovu
