// Datastore: the upgrade every Data passes through before use (starting amounts,
// format steps up to version 11, the build stamp) and the migration of a save of
// the older game.

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/datastore.h"
#include "core/json_text.h"
#include "engine/core/log.h"

namespace Tovu {

namespace fs = std::filesystem;
using engine::Log;

namespace {

using State = Data::EventParticipationData::State;

// The parts of the episode definitions the coin recount reads.
struct RecountTask {
  int32_t id = 0;
  int32_t num_options = 0;
  int32_t cost_coins = 0;
  int32_t type = 0;
  QB_JSON_RECORD(RecountTask, "Tovu.EpisodeDefinition+Task, qb_core", QB_JSON_FIELD(id), QB_JSON_FIELD(num_options),
                 QB_JSON_FIELD(cost_coins), QB_JSON_FIELD(type))
};

// The slice of an episode definition needed to recount coins and to replay the opening cinematic.
// A task id that is not defined raises instead of counting as free, which ends the recount.
struct RecountEpisode {
  int32_t id = 0;
  int32_t opening_cinematic_id = 0;
  int32_t opening_cinematic_setting = 0;
  bool opening_cinematic_is_skippable = false;
  std::vector<RecountTask> tasks;
  QB_JSON_RECORD(RecountEpisode, "Tovu.EpisodeDefinition, qb_core", QB_JSON_FIELD(id),
                 QB_JSON_FIELD(opening_cinematic_id), QB_JSON_FIELD(opening_cinematic_setting),
                 QB_JSON_FIELD(opening_cinematic_is_skippable), QB_JSON_FIELD(tasks))

  const RecountTask& task(int32_t task_id) const {
    for (const auto& t : tasks) {
      if (t.id == task_id) return t;
    }
    throw std::runtime_error("task " + std::to_string(task_id) + " of episode " + std::to_string(id) +
                             " is missing from the episode definitions");
  }
};

constexpr int32_t EPISODE_COMPLETE = 2;  // EpisodeDefinition::Task::Type::Episode_Complete
// Credited for each level passed and once more for each finished episode.
constexpr int64_t COINS_PER_LEVEL = 450;

const RecountEpisode& find_episode(const std::vector<RecountEpisode>& defs, int32_t id) {
  for (const auto& e : defs) {
    if (e.id == id) return e;
  }
  throw std::runtime_error("episode " + std::to_string(id) + " is missing from the episode definitions");
}

// Narrows a 64-bit total without wrapping: 3000000000 becomes 2147483647. Negative totals stay
// negative.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Marks a fault in the old save or its compensation table. migrate() logs this type; other
// exceptions, such as a missing starting amount, pass through it unlogged.
struct MigrationFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text of an old save's member: a string's value, null as empty; numbers keep
// their decimal text.
std::string old_text(const Value& obj, const char* key, const char* where) {
  const auto it = obj.find(key);
  // An absent key fails the whole migration, while a key that is present but null is accepted as
  // empty text.
  if (it == obj.end()) throw MigrationFailed(std::string("the old save has no ") + where + "." + key);
  if (it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  throw MigrationFailed(std::string("the old save's ") + where + "." + key + " is not a text");
}

}  // namespace

// Runs the format steps in ascending order, each guarded by the version the save came with, so a
// version 8 save takes the steps for 8, 9 and 10 in one call. The version is raised only after the
// last step. The result reports changed contents; the version and the build stamp alone do not set
// it.
bool Datastore::init_if_necessary_then_upgrade(Data& d, UpgradeOptions options) {
  Log::info("[datastore] init_if_necessary_then_upgrade");
  bool changed = false;

  // Starting amounts are given once per save. The flag is set before the configuration is read, so
  // when a strict read raises, the object is left marked as started with only some amounts filled
  // in.
  if (!d.initted) {
    d.initted = true;
    auto initial = [&](const char* path) -> int32_t {
      if (options.strict_config) {
        if (!env_.config_int) throw std::runtime_error(std::string("no configuration for ") + path);
        return env_.config_int(path);
      }
      try {
        if (!env_.config_int) throw std::runtime_error("no configuration");
        return env_.config_int(path);
      } catch (const std::exception& e) {
        Log::error(std::string("[datastore] error: starting amount ") + path + " taken as 0: " + e.what());
        return 0;
      }
    };
    d.set_vi_amount(GameVirtualItem::Life, initial("economy.virtual_item.life.initial"));
    d.set_vi_amount(GameVirtualItem::Prebooster_1, initial("economy.virtual_item.prebooster1.initial"));
    d.set_vi_amount(GameVirtualItem::Prebooster_2, initial("economy.virtual_item.prebooster2.initial"));
    d.set_vi_amount(GameVirtualItem::Prebooster_3, initial("economy.virtual_item.prebooster3.initial"));
    d.set_vi_amount(GameVirtualItem::Inbooster_1, initial("economy.virtual_item.inbooster1.initial"));
    d.set_vi_amount(GameVirtualItem::Inbooster_2, initial("economy.virtual_item.inbooster2.initial"));
    d.set_vi_amount(GameVirtualItem::Inbooster_3, initial("economy.virtual_item.inbooster3.initial"));
    d.set_currency_amount(GameCurrency::Coin, initial("economy.currency.coin.initial"));
    d.set_currency_amount(GameCurrency::Money, initial("economy.currency.money.initial"));
    d.set_currency_amount(GameCurrency::Gems, initial("economy.currency.gems.initial"));
    changed = true;
  }

  // Must come before the reference below is taken, since it points inside this optional part, and
  // the steps for versions 5 and 7 write through it.
  if (!d.client_only_data) d.client_only_data.emplace();
  auto& from = d.account;
  auto& to = d.client_only_data->account;
  // The source is reset explicitly because a move alone does not promise to empty it; afterwards
  // the value is held in one place only.
  auto move_text = [](Data::Text& src, Data::Text& dst) {
    dst = std::move(src);
    src.reset();
  };
  auto move_flag = [](bool& src, bool& dst) {
    dst = src;
    src = false;
  };

  // Each id moves together with its sent flag, so the flag keeps describing the same value.
  // Running this step twice would overwrite the moved ids with the emptied sources; the version
  // guard prevents that.
  if (d.version <= 5) {
    move_text(from.device_id, to.device_id);
    move_flag(from.device_id_sent, to.device_id_sent);
    move_text(from.gps_adid, to.gps_adid);
    move_flag(from.gps_adid_sent, to.gps_adid_sent);
    move_text(from.idfa, to.idfa);
    move_flag(from.idfa_sent, to.idfa_sent);
    move_text(from.idfv, to.idfv);
    move_flag(from.idfv_sent, to.idfv_sent);
    move_text(from.mmp_device_id, to.mmp_device_id);
    move_flag(from.mmp_device_id_sent, to.mmp_device_id_sent);
    move_text(from.push_token, to.push_token);
    move_flag(from.push_token_sent, to.push_token_sent);
    changed = true;
  }
  if (d.version <= 6) {
    d.set_vi_amount(GameVirtualItem::Extramoves, 0);
    d.unlimited_end_time_at_ut_by_vi[GameVirtualItem::Life] = d.unlimited_lives_end_time_at_ut;
    // Unlimited-lives periods are read under Life's timed key; without this copy an
    // old save's running period would be lost.
    d.unlimited_end_time_at_ut_by_vi[Data::timed_item_key(GameVirtualItem::Life)] = d.unlimited_lives_end_time_at_ut;
    changed = true;
  }
  // The same move for the sign-in ids, which stayed in the shared account part up to version 7. A
  // version 6 save skips the first move but still needs this one.
  if (d.version <= 7) {
    move_text(from.apple_uid, to.apple_uid);
    move_flag(from.apple_uid_sent, to.apple_uid_sent);
    move_text(from.google_uid, to.google_uid);
    move_flag(from.google_uid_sent, to.google_uid_sent);
    move_text(from.fb_uid, to.fb_uid);
    move_flag(from.fb_uid_sent, to.fb_uid_sent);
    changed = true;
  }
  if (d.version <= 8) {
    d.special_offer_records.clear();
    changed = true;
  }
  // A save that has not reached episode 1 has nothing to recount. A failure is logged and the
  // upgrade goes on; as the version still rises below, the recount is not tried again on a later
  // load.
  if (d.version <= 9 && d.max_episode_id >= 1) {
    try {
      recount_coins(d);
      changed = true;
    } catch (const std::exception& e) {
      Log::error(std::string("[datastore] error: coin recount: ") + e.what());
    }
  }
  if (d.version <= 10) {
    for (auto& p : d.event_participations) {
      // Compares plain numbers because the stored value still uses the old numbering. Each state
      // is converted in a single switch, so a converted value cannot match a second case; unlisted
      // numbers stay as they are.
      switch (static_cast<int32_t>(p.state)) {
        case 2: p.state = State::Active; break;
        case 4: p.state = State::Waiting_Completion_Popup; break;
        case 8: p.state = State::Completed; break;
        case 16: p.state = State::Delete; break;
        default: break;
      }
      // The old event id was really the type: an entry with event_id 7 ends with event_type_id 7
      // and event_id 0. The copy has to come before the zeroing, and a second pass would lose the
      // type.
      p.event_type_id = p.event_id;
      p.event_id = 0;
    }
    changed = true;
  }
  // A save of a newer build keeps its version: writing it back must not claim an older format.
  d.version = std::max(d.version, Data::FORMAT_VERSION);

  // Existing entries are kept and default ones appended, so a save with one entry gains two.
  // Longer lists are not cut.
  if (d.level_progress.size() < 3) {
    d.level_progress.resize(3);
    changed = true;
  }

  // The build stamp; clearing the caches of an earlier build is for the start-up load only.
  const int32_t build = env_.build_number ? env_.build_number() : 0;
  // The comparison must come before the stamp is overwritten below, or a change of build would
  // never be noticed.
  if (d.analytics.latest_build_number != build && in_start_up_load_) delete_build_caches();
  d.analytics.latest_version = env_.app_version ? env_.app_version() : std::string();
  d.analytics.latest_build_number = build;
  d.analytics.latest_version_install_date = now_ut();
  return changed;
}

// Removes both folders whole. The error_code overloads keep a file system error from raising, so a
// cache that cannot be deleted costs a warning and not the load.
void Datastore::delete_build_caches() {
  for (const fs::path& dir : {env_.persistent_dir / "_GameData" / "Levels", env_.temporary_cache_dir / "Crests"}) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) continue;
    fs::remove_all(dir, ec);
    if (ec) Log::warning("[datastore] could not delete " + dir.string() + ": " + ec.message());
  }
}

namespace {

// Turns a parse failure into an exception, so the recount has one way to fail and its caller logs
// the parser's reason.
Value parse_or_throw(std::string_view text) {
  std::string error;
  Value v = Json::parse_checked(text, &error);
  if (v.is_discarded()) throw std::runtime_error(error);
  return v;
}

}  // namespace

// Rebuilds the coin balance from progress instead of trusting the stored one: starting amount,
// plus 450 per level passed and per finished episode, minus the cost of completed tasks. With a
// starting amount of 100, level index 11, one finished episode and 1200 spent, that is 100 + 4500
// + 450 - 1200 = 3850. Raises when definitions or progress are missing.
void Datastore::recount_coins(Data& d) {
  const auto text = env_.read_resource ? env_.read_resource("_GameData/Episodes/episodes") : std::nullopt;
  if (!text) throw std::runtime_error("no episode definitions (_GameData/Episodes/episodes)");
  const auto defs = Json::from_json<std::vector<RecountEpisode>>(parse_or_throw(*text));

  if (!env_.config_int) throw std::runtime_error("no configuration for economy.currency.coin.initial");
  // Index 1 means no level passed yet and adds nothing. The sum is 64-bit so a large index cannot
  // overflow, and at(0) raises on an empty list, which is possible here because the list is padded
  // only later in the upgrade.
  int64_t earned = int64_t{env_.config_int("economy.currency.coin.initial")} +
                   COINS_PER_LEVEL * (int64_t{d.level_progress.at(0).index} - 1);
  int64_t spent = 0;
  for (const auto& [id, episode] : d.epd) {
    const RecountEpisode& def = find_episode(defs, episode.id);
    // Ends as the type of the last task in the list, so the order of the completed tasks decides
    // the episode bonus; -1 stands for an episode without completed tasks and earns none.
    int32_t last_type = -1;
    for (const auto& done : episode.task_ids_completed) {
      const RecountTask& task = def.task(done.task_id);
      spent += task.cost_coins;
      last_type = task.type;
    }
    if (last_type == EPISODE_COMPLETE) earned += COINS_PER_LEVEL;
  }
  Log::info("Total Earned: " + std::to_string(earned));
  Log::info("Total Spent: " + std::to_string(spent));
  Log::info("Total Coins: " + std::to_string(earned - spent));
  d.set_currency_amount(GameCurrency::Coin, clamp32(earned - spent));

  const RecountEpisode& first = find_episode(defs, 1);
  const auto it = d.epd.find(1);
  if (it == d.epd.end()) throw std::runtime_error("the save has no progress for episode 1");
  Data::EpisodeData& ep1 = it->second;
  if (d.max_episode_id > 1) {
    for (auto& done : ep1.task_ids_completed) {
      // Caps a stored choice at num_options + 1: with 3 options, 6 becomes 4 and 2 stays 2.
      done.option_id = std::min(done.option_id, first.task(done.task_id).num_options + 1);
    }
    return;
  }
  // Still in episode 1: its tasks are refunded and it starts over.
  for (const auto& done : ep1.task_ids_completed) {
    // These costs were subtracted as spent above, so adding them back cancels them: 1000 earned
    // with 300 spent was set to 700 and returns to 1000. This must run before the list is replaced
    // below.
    d.inc_currency_amount(GameCurrency::Coin, first.task(done.task_id).cost_coins, INT32_MAX);
  }
  Data::EpisodeData fresh;
  fresh.id = 1;
  // The restarted episode counts task 0 as already done with option 1; all other progress in it is
  // dropped.
  fresh.task_ids_completed.push_back({.task_id = 0, .option_id = 1});
  ep1 = std::move(fresh);
  d.play_cinematic_records.clear();
  d.seen_cinematic_records.clear();
  // With both record lists emptied, the opening cinematic is queued as if never seen. An id of 0
  // means the episode has none.
  if (first.opening_cinematic_id != 0) {
    d.play_cinematic_records.push_back({.episode_id = 1,
                                        .setting = first.opening_cinematic_setting,
                                        .cinematic_id = first.opening_cinematic_id,
                                        .is_skippable = first.opening_cinematic_is_skippable});
  }
  if (env_.reset_episode_screen_memory) env_.reset_episode_screen_memory();
}

// Builds a new Data from a few members of the old save. Level progress is not carried over: the
// level reached and the coins bought only determine the gems granted. On failure it raises and
// leaves um_ns untouched.
std::shared_ptr<Data> Datastore::migrate(const Value& old_save) {
  try {
    UserMigrationNonSerializable um;
    const auto account = old_save.find("account");
    const auto analytics = old_save.find("analytics");
    if (account == old_save.end() || !account->is_object()) throw MigrationFailed("the old save has no account object");
    if (analytics == old_save.end() || !analytics->is_object()) {
      throw MigrationFailed("the old save has no analytics object");
    }

    // No Coin entry means nothing was bought and pays 0, but an entry without an integer amount_p
    // fails the migration.
    if (const auto currencies = analytics->find("currencies");
        currencies != analytics->end() && currencies->is_object() && currencies->contains("Coin")) {
      const Value& coin = (*currencies)["Coin"];
      if (!coin.is_object() || !coin.contains("amount_p") || !coin["amount_p"].is_number_integer()) {
        throw MigrationFailed("the old save's analytics.currencies.Coin.amount_p is not an integer");
      }
      const auto bought = coin["amount_p"].get<int32_t>();
      Log::info("[user-migration] coin_purchased: " + std::to_string(bought));
      // A 32-bit product rounded half to even, as the older game computed it.
      const float product = static_cast<float>(bought) * 3.35f;
      // Under the default rounding mode a tie goes to the even number: 30 coins give 100.5 and so
      // 100 gems, not 101.
      um.diamond_from_purchases = static_cast<int32_t>(std::nearbyint(product));
    }
    um.diamond_fixed = 350;

    const auto progress = old_save.find("level_progress");
    const Value* values = nullptr;
    if (progress != old_save.end() && progress->is_object() && progress->contains("$values")) {
      values = &(*progress)["$values"];
    }
    if (!values || !values->is_array() || values->empty() || !(*values)[0].is_object() ||
        !(*values)[0].contains("index") || !(*values)[0]["index"].is_number_integer()) {
      throw MigrationFailed("the old save has no level_progress index");
    }
    // Rounds down to a multiple of ten: level 47 looks up "40", while level 7 gives 0, skips the
    // map and earns no level gems.
    const int32_t level = (*values)[0]["index"].get<int32_t>() / 10 * 10;
    if (level >= 10) {
      const Value map = env_.config_object ? env_.config_object("user_migration_level_diamond_map") : Value();
      const std::string key = std::to_string(level);
      if (!map.is_object() || !map.contains(key) || !map[key].is_number_integer()) {
        throw MigrationFailed("user_migration_level_diamond_map has no entry for level " + key);
      }
      um.diamond_from_levels = map[key].get<int32_t>();
    }

    auto d = std::make_shared<Data>();
    d->owner = this;
    // Fills the starting amounts and creates client_only_data, which the id copies below
    // dereference, so it has to run first.
    init_if_necessary_then_upgrade(*d, {.strict_config = true});

    // The player's consent carries over as it was; migration grants none by itself.
    if (const auto settings = old_save.find("settings"); settings != old_save.end() && settings->is_object()) {
      const auto gdpr = settings->find("gdpr_permission");
      d->settings.gdpr_permission = gdpr != settings->end() && gdpr->is_boolean() && gdpr->get<bool>();
    }
    d->account.client_id = old_text(*account, "user_id", "account");
    auto& ids = d->client_only_data->account;
    ids.fb_uid = old_text(*account, "fb_user_id", "account");
    ids.device_id.reset();
    ids.idfa = old_text(*account, "idfa", "account");
    ids.idfv = old_text(*account, "idfv", "account");
    ids.mmp_device_id = old_text(*account, "adid", "account");
    ids.gps_adid = old_text(*account, "gps_adid", "account");
    ids.push_token = old_text(*account, "push_token", "account");

    // Added on top of the starting gems. With 120 from the level map and 100 from purchases, the
    // player receives 350 + 120 + 100 = 570 more.
    d->inc_currency_amount(GameCurrency::Gems, um.diamond_fixed + um.diamond_from_levels + um.diamond_from_purchases,
                           INT32_MAX);
    // Set last, so the popup data exists only for a migration that succeeded.
    um_ns = um;
    return d;
  } catch (const MigrationFailed& e) {
    Log::error(std::string("[user-migration] error: ") + e.what());
    throw;
  }
}

}  // namespace Tovu
