/*
 * Turns reward descriptions in JSON into filled-in widgets and lays them out in a tooltip. A
 * reward widget owns a list of records, one per look; templates fill their settings and
 * references, set_reward_record picks the matching one, and the sound, badge and animation methods
 * then act on that selection. The tooltip borrows widgets from a shared pool, fills and arranges
 * them, and returns them when it is cleared or disabled. Much of the code resets state explicitly
 * because a widget is reused for one reward after another. Main::instance supplies the name
 * mappings, the pool, the showroom data and the sounds.
 */
#include "shell/accessor_reward.h"

#include <charconv>

#include "core/enum_names.h"
#include "core/sound_id.h"
#include "core/util_anim.h"
#include "core/util_text.h"
#include "engine/anim/clip_player.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/template_library.h"
#include "engine/render/template_schema.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/main.h"

namespace Tovu {

namespace {

// Passed as the last argument of all three sound calls below, so that they share one value.
constexpr float SFX_WINDOW = 0.01f;

// A missing key or a value that is not a string gives the fallback silently, since leaving a key
// out is normal; a string that names no enum value gives the fallback too, but is logged.
template <class E>
E parse_or(const nlohmann::ordered_json& j, const char* key, E fallback) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return fallback;
  const auto parsed = enum_parse<E>(it->get<std::string>());
  if (!parsed) engine::Log::error(std::string("[rewards] unknown ") + key + " " + it->dump());
  return parsed.value_or(fallback);
}

// "amount" as the text the entry holds: numbers in plain decimal.
std::string amount_text(const nlohmann::ordered_json& jo) {
  const auto it = jo.find("amount");
  if (it == jo.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  // Fractions use the JSON form, so 2.5 stays "2.5"; std::to_string would make it "2.500000".
  if (it->is_number()) return it->dump();
  return "";
}

// Accepts a JSON integer or a string that is a number from end to end: 120 and "120" both give
// 120, while "120m", "" and 1.5 give no value.
std::optional<int32_t> int_member(const nlohmann::ordered_json& jo, const char* key) {
  const auto it = jo.find(key);
  if (it == jo.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int32_t>();
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reports success even when it stops early, so the end position must be checked
    // too; for "120m" it stops at the m.
    if (ec == std::errc() && end == s.data() + s.size()) return v;
  }
  return std::nullopt;
}

// Absent and wrongly typed members both come back as an empty string, so callers have a single
// case to test.
std::string string_member(const nlohmann::ordered_json& jo, const char* key) {
  const auto it = jo.find(key);
  return it != jo.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts null so that callers can pass references a template left unbound.
void set_active(engine::GameObject* go, bool active) {
  if (go) go->set_active(active);
}

// Activates the object as well as setting the text, because an earlier reward or the template may
// have left it hidden. An unbound text is skipped.
void show_text(const engine::Ref<engine::Text>& txt, std::string text) {
  if (engine::Text* t = txt.get()) {
    t->game_object().set_active(true);
    t->set_text(std::move(text));
  }
}

// Case matters: "RewardText" counts, "rewardtext" does not.
bool contains_text(std::string_view name) { return name.find("Text") != std::string_view::npos; }

}  // namespace

// ---- Accessor_Reward ----

void Accessor_Reward::apply_settings(const nlohmann::ordered_json& settings) {
  const auto it = settings.find("reward_records");
  if (it == settings.end() || !it->is_array()) return;
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& r = (*it)[i];
    // References may have created this slot already, or may come later, so the list grows on
    // demand and is never cut down. Settings and references for index i must land in the same
    // record.
    if (reward_records.size() <= i) reward_records.resize(i + 1);
    RewardRecord& record = reward_records[i];
    // A non-object entry still takes up its slot, which keeps later indexes in line with the
    // reference paths.
    if (!r.is_object()) continue;
    // Item None marks a currency record; set_reward_record relies on this when it looks for a
    // match.
    record.item = parse_or(r, "item", GameVirtualItem::None);
    record.currency = parse_or(r, "currency", GameCurrency::None);
    record.target_hud_id = parse_or(r, "target_hud_id", HudId::HUD_MANAGER);
    record.collect_sfx = string_member(r, "collect_sfx");
    record.collect_anim_name_postfix = string_member(r, "collect_anim_name_postfix");
  }
}

// Splits paths of the form "reward_records.2.txt1": without the prefix "2.txt1" remains, the index
// is read as 2, and "txt1" picks the member. An unknown name returns false.
bool Accessor_Reward::set_reference(std::string_view field, engine::GameObject& target) {
  if (field == "root") {
    root = &target;
    return true;
  }
  if (field.starts_with("go_txt_all.")) {
    // What follows the dot is not read, so entries are stored in the order in which they arrive.
    go_txt_all.emplace_back(&target);
    return true;
  }
  constexpr std::string_view prefix = "reward_records.";
  if (!field.starts_with(prefix)) return false;
  field.remove_prefix(prefix.size());
  size_t index = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), index);
  // The limit keeps a bad path from growing the list without bound; 256 itself is still accepted.
  // The test for the end of the text must come before *end is read.
  if (ec != std::errc() || index > 256 || end == field.data() + field.size() || *end != '.') return false;
  field.remove_prefix(static_cast<size_t>(end - field.data()) + 1);
  if (reward_records.size() <= index) reward_records.resize(index + 1);
  // Taken after the resize, which can move the records and would leave an earlier reference
  // dangling.
  RewardRecord& r = reward_records[index];
  if (field == "reward_go") {
    r.reward_go = &target;
  } else if (field == "txt1") {
    r.txt1 = target.get_component<engine::Text>();
  } else if (field == "txt2") {
    r.txt2 = target.get_component<engine::Text>();
  } else if (field == "go_txt") {
    r.go_txt = &target;
  } else if (field == "category_icon") {
    r.category_icon = target.get_component<engine::UiImage>();
  } else if (field == "showroom_item_thumbnail") {
    r.showroom_item_thumbnail = target.get_component<engine::UiImage>();
  } else if (field == "go_badge_silver") {
    r.go_badge_silver = &target;
  } else if (field == "go_badge_gold") {
    r.go_badge_gold = &target;
  } else {
    return false;
  }
  return true;
}

// Redirects each template reference from the source's parts to the copy's. A reference added to
// RewardRecord has to be added here too, or copies would go on changing the original's object.
void Accessor_Reward::on_cloned(const engine::CloneMap& map) {
  root = map.remap(root.get());
  for (auto& go : go_txt_all) go = map.remap(go.get());
  for (RewardRecord& r : reward_records) {
    r.reward_go = map.remap(r.reward_go.get());
    r.txt1 = map.remap(r.txt1.get());
    r.txt2 = map.remap(r.txt2.get());
    r.go_txt = map.remap(r.go_txt.get());
    r.category_icon = map.remap(r.category_icon.get());
    r.showroom_item_thumbnail = map.remap(r.showroom_item_thumbnail.get());
    r.go_badge_silver = map.remap(r.go_badge_silver.get());
    r.go_badge_gold = map.remap(r.go_badge_gold.get());
  }
  // The copy has not been given a reward yet, so it starts without a selection instead of
  // inheriting the source's.
  selected_reward.reset();
  go_selected_reward = nullptr;
}

// Looked up on the widget's own object rather than bound by the template, which is why
// set_reference has no "anim" field.
void Accessor_Reward::awake() { anim = get_component<engine::ClipPlayer>(); }

// The selection is stored as an index, so it survives a resize of the list, but the pointer
// returned here does not; fetch it again rather than keep it. No selection gives null.
const Accessor_Reward::RewardRecord* Accessor_Reward::selected() const {
  return selected_reward && *selected_reward < reward_records.size() ? &reward_records[*selected_reward] : nullptr;
}

// Negative durations count as zero. The helper takes seconds, so 90 minutes is passed as 5400.
std::string Accessor_Reward::format_duration(int64_t minutes) {
  return Util::seconds_to_text(std::max<int64_t>(minutes, 0) * 60, false, true, ":", "{0}", "", "h", "m", "", true, 999,
                               -1);
}

// Searches depth first, beginning with go itself, and returns the first match. Inactive objects
// are searched too, which matters for a badge that is currently hidden. Null in gives null out.
engine::GameObject* Accessor_Reward::find_child_with_name(engine::GameObject* go, std::string_view name) {
  if (!go) return nullptr;
  if (go->name() == name) return go;
  for (size_t i = 0; i < go->child_count(); ++i) {
    if (engine::GameObject* found = find_child_with_name(go->child(i), name)) return found;
  }
  return nullptr;
}

void Accessor_Reward::set_reward_record(const nlohmann::ordered_json& reward_jo) {
  Main* m = Main::instance;
  if (engine::GameObject* r = root.get()) {
    // Hides the looks left from an earlier reward. It covers direct children only, and those with
    // "Text" in their name keep their state.
    for (size_t i = 0; i < r->child_count(); ++i) {
      engine::GameObject* child = r->child(i);
      if (!contains_text(child->name())) child->set_active(false);
    }
  }
  // Cleared before the checks below, so that a reward that cannot be shown leaves no stale
  // selection for the sound and badge methods to act on.
  selected_reward.reset();
  go_selected_reward = nullptr;
  if (!reward_jo.is_object() || !m) return;

  const auto& names = m->main_vars_ns;
  // Whatever is not exactly "virtual_item", a missing type included, is handled as a currency.
  const bool is_item = string_member(reward_jo, "type") == "virtual_item";
  GameVirtualItem item = GameVirtualItem::None;
  GameCurrency currency = GameCurrency::None;
  if (is_item) {
    const auto it =
        names.config_virtual_item_to_game_virtual_item_mapping.find(string_member(reward_jo, "virtual_item_type"));
    if (it == names.config_virtual_item_to_game_virtual_item_mapping.end()) {
      engine::Log::warning("[rewards] unknown virtual item in " + reward_jo.dump());
      return;
    }
    item = it->second;
  } else {
    const auto it = names.config_currency_to_game_currency_mapping.find(string_member(reward_jo, "currency_type"));
    if (it == names.config_currency_to_game_currency_mapping.end()) {
      engine::Log::warning("[rewards] unknown currency in " + reward_jo.dump());
      return;
    }
    currency = it->second;
  }
  size_t index = 0;
  for (; index < reward_records.size(); ++index) {
    const RewardRecord& r = reward_records[index];
    // The first match wins. For a currency the record's item must also be None, so a record made
    // for an item is not picked just because its currency happens to match.
    if (is_item ? r.item == item : (r.item == GameVirtualItem::None && r.currency == currency)) break;
  }
  if (index == reward_records.size()) {
    engine::Log::warning("[rewards] no look for " + reward_jo.dump());
    return;
  }
  selected_reward = index;
  RewardRecord& record = reward_records[index];

  // -1 stands for no duration and is tested for again below.
  const int32_t duration = int_member(reward_jo, "duration_in_mins").value_or(-1);
  // The look was chosen by the plain item, but the text and badge follow the item returned here,
  // which also depends on the duration. For a currency the record's item is None.
  const GameVirtualItem shown = MainTimedVi::get_vi_for_analytics(record.item, duration);
  const bool timed = MainTimedVi::is_timed_vi(shown);
  // Set in both directions, so a badge shown for the previous reward goes away again.
  if (engine::GameObject* badge = find_child_with_name(record.reward_go.get(), BADGE_UNLIMITED)) {
    badge->set_active(timed && shown != GameVirtualItem::Timed_Infinite_Life);
  }

  switch (shown) {
    case GameVirtualItem::Dailygift_Jackpot:
      // Blanks the text without activating its object, unlike show_text.
      if (record.txt1) record.txt1->set_text("");
      break;
    case GameVirtualItem::Showroom_Category_Unlock:
    case GameVirtualItem::Showroom_Subcategory_Unlock:
    case GameVirtualItem::Showroom_Item_Unlock:
    case GameVirtualItem::Showroom_Item: show_showroom_row(record, shown, reward_jo); break;
    default:
      if (timed) {
        // An item timed by itself needs a duration to show one.
        if (duration != -1) show_text(record.txt1, format_duration(duration));
      } else if (record.txt1) {
        const std::string amount = amount_text(reward_jo);
        // A currency of 250 reads "250", while an untimed item with amount 3 reads "x3".
        show_text(record.txt1, shown == GameVirtualItem::None ? amount : "x" + amount);
      }
      break;
  }
  set_active(record.go_txt.get(), true);
  go_selected_reward = record.reward_go;
  // Comes last, so the look appears after its texts and icons have been set.
  set_active(record.reward_go.get(), true);
}

void Accessor_Reward::show_showroom_row(RewardRecord& record, GameVirtualItem shown,
                                        const nlohmann::ordered_json& reward_jo) {
  // Dereferenced without a test: set_reward_record, the caller, has already returned if there is
  // no instance.
  Main& m = *Main::instance;
  const EconomyDefinition* economy = m.showroom_economy_definition();
  const std::optional<int32_t> id = int_member(reward_jo, "id");
  // Ids count from 1 here, so zero and negative values are rejected along with a missing id.
  if (!economy || !id || *id <= 0) {
    engine::Log::warning("[rewards] no showroom element for " + reward_jo.dump());
    return;
  }
  std::string shown_name;
  if (shown == GameVirtualItem::Showroom_Category_Unlock) {
    const auto* category = economy->category(*id);
    if (!category) return;
    show_text(record.txt1, "Category Unlocked");
    if (record.category_icon) record.category_icon->sprite = DECORATION_ICONS + category->codename;
    show_text(record.txt2, category->name);
    shown_name = category->name;
  } else if (shown == GameVirtualItem::Showroom_Subcategory_Unlock) {
    const auto* sub = economy->subcategory(*id);
    // The icon name needs the parent category as well. A missing subcategory also makes category
    // null, so the one test below covers both.
    const auto* category = sub ? economy->category(sub->category_id) : nullptr;
    if (!category) return;
    show_text(record.txt1, "SubCategory Unlocked");
    // The sprite key joins both codenames: "kitchen" and "sink" would end in "kitchen_sink".
    if (record.category_icon)
      record.category_icon->sprite = DECORATION_ICONS + category->codename + "_" + sub->codename;
    show_text(record.txt2, sub->name);
    shown_name = sub->name;
  } else {
    const auto* item = economy->item(*id);
    if (!item) return;
    show_text(record.txt1, item->name);
    // This branch serves both the item itself and its unlock; the second text is what tells them
    // apart.
    show_text(record.txt2, shown == GameVirtualItem::Showroom_Item ? "Gift" : "Unlocked");
    if (record.showroom_item_thumbnail) m.showroom_set_item_sprite(*record.showroom_item_thumbnail, *item);
    using Rarity = EconomyDefinition::Item::ItemRarityType;
    // Both badges are set each time, so a reused widget cannot show the old rarity; any rarity
    // other than silver or gold hides both.
    set_active(record.go_badge_silver.get(), item->item_rarity == Rarity::Silver);
    set_active(record.go_badge_gold.get(), item->item_rarity == Rarity::Gold);
    shown_name = item->name;
  }
  // Reached only once the element has been found, so a failed lookup leaves the previous name in
  // place.
  m.grv_ns.last_shown_showroom_element_name = shown_name;
}

void Accessor_Reward::disable_unlimited_badge() {
  const RewardRecord* r = selected();
  // Without a selection the search gets null, returns null, and set_active ignores it.
  set_active(find_child_with_name(r ? r->reward_go.get() : nullptr, BADGE_UNLIMITED), false);
}

// Null when the widget has no clip player, so callers must check the result.
engine::ClipState* Accessor_Reward::get_ast(std::string_view anim_name) {
  return anim ? anim->state(anim_name) : nullptr;
}

void Accessor_Reward::play_anim(std::string_view anim_name) {
  // Puts the clip in its starting pose before playing it, so the pose left by an earlier clip does
  // not linger. A player without the clip is skipped, which lets one name be tried on both players
  // below.
  auto pose_and_play = [anim_name](engine::ClipPlayer* player) {
    if (!player || !player->has(anim_name)) return;
    Util::anim_sample_zero(*player, anim_name);
    player->play(anim_name);
  };
  pose_and_play(anim.get());
  const RewardRecord* r = selected();
  // The selected look's text object may have a clip player of its own, and it is started together
  // with the widget's.
  if (r && r->go_txt) pose_and_play(r->go_txt->get_component<engine::ClipPlayer>());
}

void Accessor_Reward::play_collect_sfx() {
  const RewardRecord* r = selected();
  if (!r || r->collect_sfx.empty() || !Main::instance) return;
  // An empty name has already been ruled out above; a name that matches no SoundID plays nothing.
  if (const auto id = enum_parse<SoundID>(r->collect_sfx)) Main::instance->main_sound_play_sfx(*id, -1, SFX_WINDOW);
}

void Accessor_Reward::digging_sfx() {
  if (Main::instance) Main::instance->main_sound_play_sfx(SoundID::Meta_Dailygift_Digging, -1, SFX_WINDOW);
}

void Accessor_Reward::reward_reveal_sfx() {
  if (Main::instance) Main::instance->main_sound_play_sfx(SoundID::Meta_Dailygift_Reward_Reveal, -1, SFX_WINDOW);
}

// ---- Accessor_Reward_Tooltip ----

bool Accessor_Reward_Tooltip::set_reference(std::string_view field, engine::GameObject& target) {
  if (field != "tr_content_root") return false;
  tr_content_root = &target.transform();
  return true;
}

void Accessor_Reward_Tooltip::on_cloned(const engine::CloneMap& map) {
  tr_content_root = map.remap(tr_content_root.get());
}

// Replaces the content as a whole. Clearing first returns the old widgets, so they can be lent
// again at once and repeated calls do not pile up. Anything but an array leaves the tooltip empty.
void Accessor_Reward_Tooltip::set_rewards(const nlohmann::ordered_json& rewards) {
  clear();
  Main* m = Main::instance;
  if (!m || !rewards.is_array()) return;
  ObjectPool<Accessor_Reward>* pool = m->generic_rewards_reward_pool();
  if (!pool) return;
  // Has to be the same parent that clear() works out, or the widgets would not be found and
  // returned.
  engine::Transform* parent = tr_content_root ? tr_content_root.get() : &transform();
  const engine::Vec3 scale =
      m->grv_ns.reward_template ? m->grv_ns.reward_template->transform().local_scale() : engine::Vec3::one();
  std::vector<Accessor_Reward*> shown;
  for (const auto& entry : rewards) {
    Accessor_Reward* widget = pool->get(parent);
    // When the pool has nothing more to give, the widgets obtained so far are still arranged and
    // shown.
    if (!widget) break;
    // A pooled widget may still have the scale of an earlier use, so the template's scale is set
    // again, or one if there is no template.
    widget->transform().set_local_scale(scale);
    widget->set_reward_record(entry);
    // Added even if the reward was not recognised, so such an entry leaves a gap in the grid.
    shown.push_back(widget);
  }
  arrange(shown);
}

void Accessor_Reward_Tooltip::arrange(const std::vector<Accessor_Reward*>& widgets) {
  // Rows of at most ROW_LENGTH, centred on the content root.
  const auto n = static_cast<int32_t>(widgets.size());
  // Rounds up: with a row length of 4, six widgets give (6 + 3) / 4 = 2 rows, and no widgets give
  // 0.
  const int32_t rows = (n + ROW_LENGTH - 1) / ROW_LENGTH;
  for (int32_t i = 0; i < n; ++i) {
    auto* rt = widgets[static_cast<size_t>(i)]->get_component<engine::RectTransform>();
    // A widget without a RectTransform is not moved, but its place in the row stays reserved.
    if (!rt) continue;
    const engine::Vec2 size = rt->size_delta();
    const int32_t row = i / ROW_LENGTH;
    // The last row may be shorter and is centred by its own count: with 4 per row and six widgets,
    // row 1 holds min(4, 6 - 4) = 2.
    const int32_t in_row = std::min(ROW_LENGTH, n - row * ROW_LENGTH);
    // Two widgets in a row get the factors -0.5 and 0.5, and three get -1, 0 and 1, so a row is
    // balanced around zero. The step uses each widget's own size, so even spacing relies on equal
    // sizes.
    const float x = (static_cast<float>(i % ROW_LENGTH) - static_cast<float>(in_row - 1) / 2) * (size.x + SPACING);
    // With two rows the factors are 0.5 and -0.5, which gives the first row the larger y.
    const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * (size.y + SPACING);
    rt->set_anchored_position({x, y});
  }
}

void Accessor_Reward_Tooltip::clear() {
  Main* m = Main::instance;
  ObjectPool<Accessor_Reward>* pool = m ? m->grv_ns.accessor_reward_pool.get() : nullptr;
  if (!pool) return;
  engine::Transform* parent = tr_content_root ? tr_content_root.get() : &transform();
  // Collected first and returned afterwards, because put_back may move a child elsewhere and upset
  // the indexes of this loop.
  std::vector<Accessor_Reward*> lent;
  for (size_t i = 0; i < parent->game_object().child_count(); ++i) {
    engine::GameObject* child = parent->game_object().child(i);
    auto* widget = child->get_component<Accessor_Reward>();
    // Leaves alone children that did not come from the pool, as well as ones already returned, so
    // nothing is put back twice.
    if (widget && child->active_self() && pool->lent(widget)) lent.push_back(widget);
  }
  for (Accessor_Reward* widget : lent) pool->put_back(widget);
}

// Hiding the tooltip gives its widgets back, so set_rewards has to be called again before it is
// next shown.
void Accessor_Reward_Tooltip::on_disable() { clear(); }

// ---- Accessor_TargetChipHolder ----

bool Accessor_TargetChipHolder::set_reference(std::string_view field, engine::GameObject& target) {
  // The names here, the remapping in on_cloned and the schema entry at the end of the file list
  // the same eight references; a new one belongs in all three.
  if (field == "txt_target_counter") {
    txt_target_counter = target.get_component<engine::Text>();
  } else if (field == "txt_target_counter2") {
    txt_target_counter2 = target.get_component<engine::Text>();
  } else if (field == "target_shadow_sprite") {
    target_shadow_sprite = target.get_component<engine::UiImage>();
  } else if (field == "target_sprite") {
    target_sprite = target.get_component<engine::UiImage>();
  } else if (field == "icon_sprite") {
    icon_sprite = target.get_component<engine::UiImage>();
  } else if (field == "icon_cross") {
    icon_cross = target.get_component<engine::UiImage>();
  } else if (field == "icon_completed") {
    icon_completed = target.get_component<engine::UiImage>();
  } else if (field == "anim") {
    anim = target.get_component<engine::ClipPlayer>();
  } else {
    return false;
  }
  return true;
}

void Accessor_TargetChipHolder::on_cloned(const engine::CloneMap& map) {
  txt_target_counter = map.remap(txt_target_counter.get());
  txt_target_counter2 = map.remap(txt_target_counter2.get());
  target_shadow_sprite = map.remap(target_shadow_sprite.get());
  target_sprite = map.remap(target_sprite.get());
  icon_sprite = map.remap(icon_sprite.get());
  icon_cross = map.remap(icon_cross.get());
  icon_completed = map.remap(icon_completed.get());
  anim = map.remap(anim.get());
}

// Builds a tooltip with fixed rewards from a template and returns its component, or null if there
// is no engine or the template lacks the expected child.
Accessor_Reward_Tooltip* rewards_build_sample() {
  engine::Engine* engine = engine::Engine::current_or_null();
  if (!engine) return nullptr;
  engine::TemplateLibrary templates(engine->files());
  engine::GameObject* root = templates.instantiate("Rewards/TooltipSample", nullptr, engine::HandlerLookup{});
  engine::GameObject* tooltip_object = root ? root->find_child("Tooltip") : nullptr;
  auto* tooltip = tooltip_object ? tooltip_object->get_component<Accessor_Reward_Tooltip>() : nullptr;
  if (!tooltip) {
    engine::Log::error("[rewards] the template Rewards/TooltipSample has no Tooltip with an Accessor_Reward_Tooltip");
    // Removes the half-built object, since the caller gets null and would have no way to reach it.
    if (root) engine::GameObject::destroy_now(root);
    return nullptr;
  }
  // The entries exercise different paths: a currency, a counted item, two items with durations,
  // and two showroom elements looked up by id.
  tooltip->set_rewards(nlohmann::ordered_json::parse(R"([
    {"type": "currency", "currency_type": "coin", "amount": 250},
    {"type": "virtual_item", "virtual_item_type": "inbooster1", "amount": 3},
    {"type": "virtual_item", "virtual_item_type": "life", "amount": 1, "duration_in_mins": 120},
    {"type": "virtual_item", "virtual_item_type": "inbooster2", "amount": 1, "duration_in_mins": 90},
    {"type": "virtual_item", "virtual_item_type": "showroom_subcategory_unlock", "id": 1},
    {"type": "virtual_item", "virtual_item_type": "showroom_item", "id": 1}])"));
  return tooltip;
}

void register_reward_components(engine::ComponentRegistry& registry, engine::TemplateSchema* schema) {
  registry.add<Accessor_Reward>();
  registry.add<Accessor_Reward_Tooltip>();
  registry.add<Accessor_TargetChipHolder>();
  // Without a schema the components can still be created; just the description of their fields is
  // left out.
  if (!schema) return;
  // reward_records is listed twice on purpose: as an array it feeds apply_settings, and as a
  // pattern it admits the paths that set_reference takes apart.
  schema->declare({"Accessor_Reward",
                   {{"reward_records", engine::PropertyKind::Array}},
                   {"root", "go_txt_all.*", "reward_records.*"},
                   {},
                   {}});
  schema->declare({"Accessor_Reward_Tooltip", {}, {"tr_content_root"}, {}, {}});
  schema->declare({"Accessor_TargetChipHolder",
                   {},
                   {"txt_target_counter", "txt_target_counter2", "target_shadow_sprite", "target_sprite", "icon_sprite",
                    "icon_cross", "icon_completed", "anim"},
                   {},
                   {}});
}

}  // namespace Tovu
