// The stage-ladder kinds on a headless board: what a level counts for each kind,
// the neon colour of a level, the collect flights the board starts and the
// out-of-moves warnings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util_calls.h"
#include "engine/anim/anim_components.h"
#include "engine/render/render_components.h"
#include "engine/render/template_library.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "events/accessor_event_panel.h"
#include "events/accessor_event_puzzle_tween.h"
#include "events/accessor_popup_daily_gift.h"
#include "events/accessor_popup_event.h"
#include "events/event_panels.h"
#include "shell/accessor_reward.h"
#include "shell/screens_scene.h"
#include "shell/shell_components.h"
#include "tests/puzzle/board/headless_puzzle.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using Color = ChipDefinition::Color;
using Index = Events_EventCommonPopupAccessor::LossesShownIndex;

// Fixture for the ladder tests. It puts fresh player data and the event definitions on the
// headless board, so that a test adds participations, sets the level's counters by hand and calls
// the hooks of Main directly. Expected amounts follow from targets in the event definitions, such
// as 20, 50, 100 for kind 2, so a change to those targets changes the numbers here too.
class EventsLadder : public Test::HeadlessPuzzle {
 protected:
  // The base set-up must come first because it makes engine_ and the board. The component types
  // have to be registered before a test instantiates a popup or panel template that uses them.
  void SetUp() override {
    HeadlessPuzzle::SetUp();
    auto& reg = engine_->components();
    engine::register_anim_components(reg);
    // The two guarded registrations are skipped when the base fixture has already brought their
    // types into the registry.
    if (!reg.contains("TextLabel")) engine::register_render_components(reg, nullptr);
    engine::register_ui_components(reg, nullptr);
    register_shell_components(reg, nullptr);
    register_events_components(reg, nullptr);
    if (!reg.contains("Accessor_PopupBase")) register_screen_components(reg, nullptr);
    // New data for each test keeps participations from leaking between tests. Three progress
    // entries are made since entry 0, the main track, is written directly by the flight tests.
    m().ds.data = std::make_shared<Data>();
    m().ds.hold_writes();
    m().ds.data->level_progress.resize(3);
    auto defs = EventsVisualDefinition::load(engine_->files());
    ASSERT_TRUE(defs);
    m().ev_ns.events_visualdefs = std::move(*defs);
    m().events_load_definitions();
  }
  // The returned reference points into the player's own list, so it ends when the list is cleared
  // and should not be held across another add. Tests with several kinds look the record up again
  // through epd().
  EPD& add(int32_t kind, State state = State::Active, int32_t progression = 0) {
    EPD epd;
    epd.event_type_id = kind;
    epd.state = state;
    epd.progression = progression;
    m().ds.data->event_participations.push_back(epd);
    return m().ds.data->event_participations.back();
  }
  // Finds the record whatever its state, so it still works after a popup has moved the state on.
  // The result is dereferenced unchecked: the kind must have been added before.
  EPD& epd(int32_t kind) { return *m().events_get_event_participation_data_any_state(kind); }
  // The level's difficulty as the reward multiplier reads it.
  void difficulty(int32_t d) { board().pld.difficulty = static_cast<decltype(board().pld.difficulty)>(d); }
  // Gives each recorded flight as "kind text cells" and empties the record, so a second call
  // returns just what came after the first. "2 +12 4" is kind 2, the text +12 and four counted
  // cells.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& c : m().ev_ns.collect_shown) {
      out.push_back(std::to_string(c.kind) + " " + c.text + " " + std::to_string(c.cells));
    }
    m().ev_ns.collect_shown.clear();
    return out;
  }
};

// A board of known colours: row 0 holds a red group of four beside two blues.
const std::vector<std::string> GROUP_ROWS = {
    "6 6 6 6 2 2", "3 4 5 7 3 4", "4 5 7 3 4 5", "5 7 3 4 5 7", "7 3 4 5 7 3", "3 4 5 7 3 4",
};

// Sets every counter to a different mix, so that a hook reading the wrong counter or the wrong
// index gives another number. These are raw counts, before difficulty or double rewards multiply
// them.
TEST_F(EventsLadder, ProgressHooksReadTheLevelsCounters) {
  add(1);
  add(2);
  add(3);
  add(9);
  auto& ppa = m().av_ns.ppa;
  ppa = {};
  ppa.num_powerupcombo_used = {1, 0, 2, 0, 0, 1};
  ppa.num_chip_col = {4, 0, 0, 0, 7, 1};
  ppa.num_powerup_gen = {3, 2, 0};
  ppa.num_powerup_gen_by_remaining_moves = {4, 0, 0};
  struct Case {
    int32_t kind;
    Color neon;
    int32_t progress;
  };
  // Kind 1 sums the combos: 1 + 2 + 1 = 4. Kind 2 reads the count of the neon colour alone, and 0
  // without one. Kind 3 gives 1 here, for the level itself. Kind 9 adds the first entries of both
  // rocket counters, 3 + 4 = 7, and leaves out the 2 beside them.
  const std::vector<Case> cases = {
      {1, Color::No_Color, 4},  // every combo kind
      {2, Color::Red, 7},       // red is index 4
      {2, Color::Blue, 4},     {2, Color::No_Color, 0},
      {3, Color::No_Color, 1}, {9, Color::No_Color, 7},  // rockets made plus those from the remaining moves
  };
  for (const auto& c : cases) {
    m().spv_ns.neon_event_cur_level_color = c.neon;
    const EventData* ed = m().events_get_event_data(c.kind);
    ASSERT_TRUE(ed) << c.kind;
    EXPECT_EQ(m().events_get_progress(epd(c.kind), *ed), c.progress) << c.kind << " " << enum_name(c.neon);
  }
}

// Unlike the raw progress, the reported amount includes the multipliers. At difficulty 2 with
// double rewards, 5 red chips give 5 * 2 * 2 = 20 and 3 rockets give 12.
TEST_F(EventsLadder, AnalyticsDataOfTheLevelBeingPlayed) {
  add(2);
  add(9);
  // The load comes before the counters and the colour are set, because loading a level with an
  // active kind 2 chooses a neon colour itself and would replace the one the test wants.
  load(GROUP_ROWS);
  difficulty(2);
  m().spv_ns.is_double_rewards_active = true;
  m().av_ns.ppa.num_chip_col = {0, 0, 0, 0, 5, 0};
  m().av_ns.ppa.num_powerup_gen = {3, 0, 0};
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  const auto neon = m().events_get_custom_analytic_data_for_level_complete(epd(2), *m().events_get_event_data(2));
  ASSERT_TRUE(neon);
  // The colour is written as its index in num_chip_col, 4 for red, and not as the chip id 6.
  EXPECT_EQ(neon->dump(), R"({"color":4,"amount":20})");
  const auto rockets = m().events_get_custom_analytic_data_for_level_complete(epd(9), *m().events_get_event_data(9));
  ASSERT_TRUE(rockets);
  EXPECT_EQ(rockets->dump(), R"({"amount":12})");
  m().spv_ns.neon_event_cur_level_color = Color::No_Color;
  // With no neon colour there is nothing to report for kind 2, and the result is empty instead of
  // an amount of 0.
  EXPECT_FALSE(m().events_get_custom_analytic_data_for_level_complete(epd(2), *m().events_get_event_data(2)));
}

// Calls the choice directly with hand-made spawn weights. Colours of weight 100 other than the
// previous one come first, then the heaviest other colour. The previous colour is not repeated
// even when it is the sole candidate, and the answer is then No_Color.
TEST_F(EventsLadder, NeonColourChoice) {
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, int32_t>> weights;  // cid, weight
    Color prev;
    std::vector<Color> allowed;
  };
  // Basic chip ids 2..7 are Blue..Yellow.
  const std::vector<Case> cases = {
      {"the only other weight-100 colour", {{2, 100}, {6, 100}, {3, 50}}, Color::Blue, {Color::Red}},
      {"heaviest other colour without a 100", {{2, 100}, {3, 50}, {6, 70}}, Color::Blue, {Color::Red}},
      {"first of equal weights", {{2, 100}, {3, 70}, {6, 70}}, Color::Blue, {Color::Green}},
      {"any weight-100 colour but the last", {{2, 100}, {3, 100}, {4, 100}}, Color::Green, {Color::Blue, Color::Pink}},
      {"no other colour", {{2, 100}}, Color::Blue, {Color::No_Color}},
      {"basic chips only", {{22, 100}, {6, 10}}, Color::No_Color, {Color::Red}},
  };
  for (const auto& c : cases) {
    Board b;
    // Clears the weights first, so the slots that a case does not fill hold no chip that could be
    // chosen.
    b.pld.spawn_weights = {};
    for (size_t i = 0; i < c.weights.size(); ++i) {
      b.pld.spawn_weights[i].cid = c.weights[i].first;
      b.pld.spawn_weights[i].weight = c.weights[i].second;
    }
    // The choice among several weight-100 colours is random, so each case runs with eight seeds
    // and every result must be an allowed one. The test does not ask that each allowed colour
    // turns up.
    for (int32_t seed = 1; seed <= 8; ++seed) {
      Random rnd(seed);
      const Color got = Main::events_event2_choose_neon_color(b, m().spv_ns.cdefs, c.prev, rnd);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end())
          << c.name << ": " << enum_name(got);
    }
  }
}

// Follows the colour through its life: chosen at the first load, kept in the custom data for a
// retry, and moved from current to previous by a win. The next load then has to choose another
// colour.
TEST_F(EventsLadder, NeonColourStaysForARetryAndMovesOnAfterAWin) {
  add(2);
  // The level is limited to chips 2 and 6, blue and red. After a win with one of them, the other
  // is the sole colour left, which makes the last choice certain.
  load(GROUP_ROWS, 1, {2, 6});
  auto& cd = m().events_event2_custom_data(epd(2));
  const Color first = cd.cur_level_neon_chip_color;
  EXPECT_TRUE(first == Color::Blue || first == Color::Red) << enum_name(first);
  EXPECT_EQ(m().spv_ns.neon_event_cur_level_color, first);
  load(GROUP_ROWS, 7, {2, 6});  // a retry of a lost level
  EXPECT_EQ(m().spv_ns.neon_event_cur_level_color, first);
  // The win leaves the current colour empty, and this is what lets the next load choose again.
  // Without it the stored colour would be taken for a retry.
  m().events_event2_on_level_won();
  EXPECT_EQ(m().events_event2_custom_data(epd(2)).prev_level_neon_chip_color, first);
  EXPECT_EQ(m().events_event2_custom_data(epd(2)).cur_level_neon_chip_color, Color::No_Color);
  load(GROUP_ROWS, 3, {2, 6});
  EXPECT_NE(m().spv_ns.neon_event_cur_level_color, first);
  EXPECT_NE(m().spv_ns.neon_event_cur_level_color, Color::No_Color);
  // The record survives a save and load as the neon record.
  const Value saved = Json::to_json(epd(2));
  // custom_data can hold records of different types, so the round trip must bring back the neon
  // type as well as its values. A lost previous colour would allow a repeat after a restart.
  EPD back = Json::from_json<EPD>(saved);
  ASSERT_TRUE(back.custom_data.as<Event2_CustomData>());
  EXPECT_EQ(back.custom_data.as<Event2_CustomData>()->prev_level_neon_chip_color, first);
}

// A participation still waiting for its intro popup does not count as active, so loading a level
// must leave the colour unset.
TEST_F(EventsLadder, NoNeonColourWithoutAnActiveNeonEvent) {
  add(2, State::Waiting_Intro_Popup);
  load(GROUP_ROWS);
  EXPECT_EQ(m().spv_ns.neon_event_cur_level_color, Color::No_Color);
}

// Hands collected cells straight to the flight code and compares what it recorded. A case covers
// which cells count, how the amount is multiplied, and whether a flight is allowed at the player's
// place on the track.
TEST_F(EventsLadder, CollectFlights) {
  using C = MainEvents::EventsPuzzleCollectData;
  // A cell is a chip id with its column and row. The first four are the red group of row 0 and the
  // last two the blues beside it, so a neon flight for red counts four of six.
  const std::vector<C> group = {{6, 0, 0}, {6, 1, 0}, {6, 2, 0}, {6, 3, 0}, {2, 4, 0}, {2, 5, 0}};
  const std::vector<C> blues = {{2, 4, 0}, {2, 5, 0}};
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<C> cells;
    Color neon;
    int32_t difficulty;
    int32_t track_index;  // the player's main-track index; the level is index 30
    bool from_editor;
    std::vector<std::string> shown;
  };
  // The amount is the counted cells times the difficulty: four reds at 3 give +12, one rocket at 2
  // gives +2. Index 30 is the level still being played, 31 the same level just won, and 40 a
  // replay. Rockets still fly at 31, since rockets made from the remaining moves count too, while
  // combos do not.
  const std::vector<Case> cases = {
      {"four of six are neon", 2, group, Color::Red, 3, 30, false, {"2 +12 4"}},
      {"none of the neon colour", 2, blues, Color::Red, 3, 30, false, {}},
      {"no neon colour", 2, group, Color::No_Color, 1, 30, false, {}},
      {"a rocket at difficulty 2", 9, {{8, 1, 1}}, Color::No_Color, 2, 30, false, {"9 +2 1"}},
      {"rockets fly after the win", 9, {{9, 1, 1}}, Color::No_Color, 2, 31, false, {"9 +2 1"}},
      {"a combo", 1, {{10, 2, 2}}, Color::No_Color, 1, 30, false, {"1 +1 1"}},
      {"no combo flight after the win", 1, {{10, 2, 2}}, Color::No_Color, 1, 31, false, {}},
      {"a replay shows nothing", 2, group, Color::Red, 1, 40, false, {}},
      {"the editor's replay does", 2, group, Color::Red, 1, 40, true, {"2 +4 4"}},
      {"kind 3 has no flight", 3, {{6, 0, 0}}, Color::No_Color, 1, 30, false, {}},
  };
  // All four kinds are active at once, so each case also proves that a call for one kind starts no
  // flight for another.
  for (int32_t kind : {1, 2, 3, 9}) add(kind);
  load(GROUP_ROWS);
  for (const auto& c : cases) {
    m().spv_ns.neon_event_cur_level_color = c.neon;
    difficulty(c.difficulty);
    m().ds.data->level_progress[0].index = c.track_index;
    m().spv_ns.from_editor = c.from_editor;
    m().events_puzzle_collect_tween(static_cast<MainEvents::EventID>(c.kind), c.cells.data(),
                                    static_cast<int32_t>(c.cells.size()));
    EXPECT_EQ(shown(), c.shown) << c.name;
  }
  // The last cases leave other track and editor values behind. They are put back so that the next
  // flight belongs to a level being played; the difficulty is still 1.
  m().spv_ns.from_editor = false;
  m().ds.data->level_progress[0].index = 30;
  // A flight sits over the counted cells' middle and goes back to its pool.
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  m().events_puzzle_collect_tween(MainEvents::EventID::E2_Neon, group.data(), 6);
  auto& pool = *m().spv_ns.custom_template_pools.at("Events/E2_Neon_Tween");
  engine::GameObject* flight = nullptr;
  // The loop has no early exit and keeps the last match, because flights from the cases above may
  // still be under the holder.
  for (size_t i = 0; i < m().spv_ns.go_chips_holder->transform().child_count(); ++i) {
    auto& o = m().spv_ns.go_chips_holder->transform().child(i)->game_object();
    if (o.name().starts_with("Events/E2_Neon_Tween") || o.get_component<Accessor_EventPuzzleTween>()) flight = &o;
  }
  ASSERT_TRUE(flight);
  const auto a = m().screen_puzzle_calculate_chip_pos(0, 0, false);
  const auto b = m().screen_puzzle_calculate_chip_pos(3, 0, false);
  // The middle is taken over the counted cells in columns 0 to 3. The blues in columns 4 and 5
  // must not pull it to the right.
  EXPECT_FLOAT_EQ(flight->transform().local_position().x, (a.x + b.x) / 2);
  EXPECT_EQ(flight->get_component<Accessor_EventPuzzleTween>()->txt_amount->text, "+4");
  // The flight is on loan from its pool while it plays, and after 120 frames it must have been
  // handed back. A flight that stayed lent would make the pool grow during a level.
  EXPECT_TRUE(pool.lent(&flight->transform()));
  frames(120);
  EXPECT_FALSE(pool.lent(&flight->transform()));
}

// Goes through a real tap on the board, where the other flight test calls the function directly,
// and so covers the link from collecting chips to the flight.
TEST_F(EventsLadder, EveryBoardCallSiteReachesTheFlight) {
  add(2);
  load(GROUP_ROWS, 1, {6});
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  // Throws away whatever the load may have recorded, so that the first line below belongs to the
  // tap.
  shown();
  ASSERT_TRUE(tap(0, 0));
  const auto lines = shown();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "2 +4 4");  // four red cells at difficulty 1
}

// ---- warnings ----

class EventsWarnings : public EventsLadder {
 protected:
  // The board is loaded before the accessor is set up on the host object. Each test starts with no
  // step shown, and the assertion stops it early if the roots for the warnings were not found.
  void SetUp() override {
    EventsLadder::SetUp();
    engine::TemplateLibrary templates(engine_->files());
    host = engine::GameObject::create("Host", nullptr);
    load(GROUP_ROWS);
    m().events_event_common_popup_accessor_init(host, "PopupReset_OutOfMoves_");
    ASSERT_TRUE(m().ev_ns.event_acc.step2_root);
  }
  // The host goes first, while the engine beneath it is still there.
  void TearDown() override {
    engine::GameObject::destroy_now(host);
    EventsLadder::TearDown();
  }
  // Replaces the priority list with the given entries, all active, as id, step and whether the
  // entry is held back unless it comes first. Their order is kept, as it decides which entry wins.
  void list(std::vector<std::tuple<const char*, int32_t, bool>> items) {
    using Def = MainPopupPriority::OutofMovesPriorityListDefinition::OutofMovesPriorityDefinition;
    auto& out = m().oompv_ns.oompld.outofmoves_priorities;
    out.clear();
    for (const auto& [id, step, postpone] : items) {
      Def d;
      d.id = id;
      d.step = step;
      d.is_active = true;
      d.postpone_if_not_first = postpone;
      out.push_back(d);
    }
  }
  // Acts as one press on the decline button and returns the step reached. Max means that no
  // warning is left and the player has given up.
  Index decline() {
    m().events_event_common_popup_accessor_warn_player();
    return m().ev_ns.event_acc.losses_shown_index;
  }
  // Counts the pieces put under the root of a step; every step other than 2 is read as step 3.
  size_t placed(int32_t step) {
    auto& root = step == 2 ? m().ev_ns.event_acc.step2_root : m().ev_ns.event_acc.step3_root;
    return root->transform().child_count();
  }
  engine::GameObject* host = nullptr;
};

// The target entries belong to step 2 and the progress entries to step 3. Kind 3 has an entry for
// step 2 alone.
const std::vector<std::tuple<const char*, int32_t, bool>> SHIPPED = {
    {"event3_stage", 2, false},    {"event1_target", 2, false},   {"event2_target", 2, false},
    {"event9_target", 2, false},   {"event1_progress", 3, false}, {"event2_progress", 3, false},
    {"event9_progress", 3, false},
};

// No participation is added, so no entry applies and both steps are skipped at once. A further
// decline must stay at Max and not start the sequence over.
TEST_F(EventsWarnings, NothingToLoseGivesUpAtTheFirstDecline) {
  list(SHIPPED);
  EXPECT_EQ(decline(), Index::Max);
  EXPECT_TRUE(m().ev_ns.event_acc.is_shown_sequence_over);
  EXPECT_EQ(decline(), Index::Max);
}

TEST_F(EventsWarnings, StepTwoThenStepThreeThenGiveUp) {
  list(SHIPPED);
  // 15 plus the 5 red chips at difficulty 1 reaches exactly 20, so the player would lose a
  // finished stage and both steps have something to show.
  add(2, State::Active, 15);  // stage 0 runs to 20
  m().av_ns.ppa.num_chip_col = {0, 0, 0, 0, 5, 0};
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  difficulty(1);
  EXPECT_EQ(decline(), Index::Step2);
  EXPECT_EQ(placed(2), 1u);
  EXPECT_EQ(decline(), Index::Step3);
  EXPECT_EQ(placed(3), 1u);
  EXPECT_EQ(decline(), Index::Max);
}

// Both kinds have something to lose and both entries are for step 2, yet one piece is placed,
// since the second entry is marked as postponed.
TEST_F(EventsWarnings, PostponedEntriesShowOnlyAlone) {
  add(2, State::Active, 0);
  add(9, State::Active, 0);
  m().av_ns.ppa.num_chip_col = {0, 0, 0, 0, 5, 0};
  m().av_ns.ppa.num_powerup_gen = {1, 0, 0};
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  list({{"event2_target", 2, false}, {"event9_target", 2, true}});
  EXPECT_EQ(decline(), Index::Step2);
  EXPECT_EQ(placed(2), 1u);
  m().av_ns.ppa.num_chip_col = {};
  // Initialising the accessor again restarts the sequence. Without it the next decline would go on
  // from step 2 instead of looking at the entries afresh.
  m().events_event_common_popup_accessor_init(m().ev_ns.event_acc);
  EXPECT_EQ(decline(), Index::Step2);
  EXPECT_EQ(placed(2), 1u);  // the first no longer applies: the postponed one shows
}

// The counter shows the multiplied amount, 5 * 2 * 2 = 20, and not the 5 chips collected. It is
// what the player would see added after a win.
TEST_F(EventsWarnings, NeonCounterCountsWhatAWinWouldAdd) {
  list(SHIPPED);
  add(2, State::Active, 0);
  m().av_ns.ppa.num_chip_col = {0, 0, 0, 0, 5, 0};
  m().spv_ns.neon_event_cur_level_color = Color::Red;
  difficulty(2);
  m().spv_ns.is_double_rewards_active = true;
  EXPECT_EQ(decline(), Index::Step2);
  auto* holder = m().ev_ns.event_acc.step2_root->get_component_in_children<Accessor_TargetChipHolder>(true);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->txt_target_counter->text(), "20");
}

// Kind 1 is compared with its target without the multiplier. One combo at 4 gives 4 + 1 = 5, which
// reaches the target, and both steps show.
TEST_F(EventsWarnings, KindOneComparesRawCombos) {
  list(SHIPPED);
  add(1, State::Active, 3);  // the shipped first stage runs to 5
  difficulty(3);
  m().av_ns.ppa.num_powerupcombo_used = {1, 0, 0, 0, 0, 0};
  EXPECT_EQ(decline(), Index::Max);  // 3 + 1 < 5 although a win would add 3
  epd(1).progression = 4;
  m().events_event_common_popup_accessor_init(m().ev_ns.event_acc);
  EXPECT_EQ(decline(), Index::Step2);
  EXPECT_EQ(decline(), Index::Step3);
  EXPECT_EQ(m().ev_ns.event_acc.txt_all_collected->text(), "5/5");
}

// At progression 0 the streak has no stage behind it to lose, so there is no warning. From 1 on,
// the kind 3 entry applies.
TEST_F(EventsWarnings, StreakWarnsOnlyPastItsFirstStage) {
  list(SHIPPED);
  add(3, State::Active, 0);
  EXPECT_EQ(decline(), Index::Max);
  epd(3).progression = 1;
  m().events_event_common_popup_accessor_init(m().ev_ns.event_acc);
  EXPECT_EQ(decline(), Index::Step2);
  EXPECT_EQ(placed(2), 1u);
}

// ---- popups ----

class EventsPopups : public EventsLadder {
 protected:
  // Builds the four event popups from their templates with button handlers that go to the call
  // registry, and puts each at the canvas index of its id, where the popup code looks for it.
  void SetUp() override {
    EventsLadder::SetUp();
    engine::TemplateLibrary templates(engine_->files());
    auto& canvases = m().main_vars_s.popup_canvases;
    engine::HandlerLookup handlers;
    handlers.is_known = [this](std::string_view n) { return m().call_registry().contains(n); };
    handlers.invoke = [this](std::string_view n) { m().call_registry().call(m(), n, nullptr); };
    for (PopupID id : {PopupID::Event1, PopupID::Event2, PopupID::Event3, PopupID::Event9}) {
      engine::GameObject* popup = templates.instantiate("Popups/" + std::string(enum_name(id)), nullptr, handlers);
      ASSERT_TRUE(popup) << enum_name(id);
      // The canvas list is indexed by popup id, so it is widened to fit before the slot is
      // written.
      if (canvases.size() <= static_cast<size_t>(id)) canvases.resize(static_cast<size_t>(id) + 1);
      canvases[static_cast<size_t>(id)] = popup;
      popups.push_back(popup);
    }
  }
  void TearDown() override {
    for (auto* p : popups) engine::GameObject::destroy_now(p);
    EventsLadder::TearDown();
  }
  // Works just for the four popups made in SetUp; another id would have no canvas to read.
  Accessor_PopupEvent& view(PopupID id) {
    return *m().main_vars_s.popup_canvases[static_cast<size_t>(id)]->get_component<Accessor_PopupEvent>();
  }
  // Calls the popup's prepare function by its registered name, such as popup_event2_prepare, with
  // the options as the one argument.
  void prepare(int32_t kind, MainPopupEvent::PopupEventOpenOptions::State state) {
    Util::call_func(m(), "popup_event" + std::to_string(kind) + "_prepare",
                    Value::array({MainPopupEvent::PopupEventOpenOptions{kind, state}.to_value()}));
  }
  // Lists the popups waiting to be opened, in queue order. Closing requests share the same queue
  // and are left out.
  std::vector<PopupID> queued_opens() {
    std::vector<PopupID> out;
    for (const auto& q : m().pv_ns.popup_open_close_queue) {
      if (q.should_open) out.push_back(q.popup_id);
    }
    return out;
  }
  std::vector<engine::GameObject*> popups;
};

using S = MainPopupEvent::PopupEventOpenOptions::State;

// Preparing a popup counts as the player having seen it, so intro and completion move the state on
// while a progress view leaves it alone. The text is relative to the current stage.
TEST_F(EventsPopups, ProgressTextsAndTheSeenRule) {
  struct Case {
    const char* name;
    int32_t kind;
    State state_before;
    int32_t progression;
    S phase;
    std::string text;
    State state_after;
  };
  // Kind 2's shipped ladder starts 20, 50, 100; kind 9's 10, 25, 50, 90.
  const std::vector<Case> cases = {
      {"intro moves on", 2, State::Waiting_Intro_Popup, 0, S::Intro, "0/20", State::Active},
      {"a reached target counts as the next stage", 2, State::Active, 20, S::Progress, "0/30", State::Active},
      {"overflow past the last target is not clamped", 9, State::Active, 95, S::Progress, "45/40", State::Active},
      {"completion moves on", 9, State::Waiting_Completion_Popup, 90, S::Completion, "40/40", State::Completed},
  };
  for (const auto& c : cases) {
    m().ds.data->event_participations.clear();
    add(c.kind, c.state_before, c.progression);
    prepare(c.kind, c.phase);
    const PopupID id = *Main::events_get_popup_id(c.kind);
    EXPECT_EQ(view(id).progress_text->text(), c.text) << c.name;
    EXPECT_EQ(epd(c.kind).state, c.state_after) << c.name;
    EXPECT_EQ(m().pev_ns.options.state, c.phase) << c.name;
  }
}

// A stage with several rewards shows a box and one with a single reward shows an icon. Preparing
// again must replace the earlier content, and a finished ladder hides both.
TEST_F(EventsPopups, TwoPreparationsLeaveOneBoxAndAFinishedLadderShowsNone) {
  add(2, State::Active, 30);  // stage 1: a box of two rewards
  prepare(2, S::Progress);
  prepare(2, S::Progress);
  // The box of the first preparation may leave the tree as late as the end of a frame, so the
  // children are counted after one.
  frames(1);
  auto& v = view(PopupID::Event2);
  EXPECT_EQ(v.tr_box_root->transform().child_count(), 1u);
  EXPECT_TRUE(v.tr_box_root->active_self());
  EXPECT_FALSE(v.acc_reward->game_object().active_self());
  EXPECT_EQ(v.grand_prize_text->text(), m().events_get_event_data(2)->stages.back().pack["fixed"][0]["amount"].dump());
  epd(2).progression = 5;  // stage 0: one reward, shown as its icon
  prepare(2, S::Progress);
  frames(1);
  EXPECT_EQ(v.tr_box_root->transform().child_count(), 0u);
  EXPECT_TRUE(v.acc_reward->game_object().active_self());
  epd(2).progression = m().events_get_event_data(2)->stages.back().progression_target;  // finished
  // Calls the filling code directly, because the case under test is a progression at the last
  // target, where no next stage exists to take a reward from.
  m().events_populate_reward_visual(2, epd(2), false, v.tr_box_root.get(), v.acc_reward.get(), nullptr);
  frames(1);
  EXPECT_FALSE(v.tr_box_root->active_self());
  EXPECT_FALSE(v.acc_reward->game_object().active_self());
}

// The same button does two things, depending on the phase the popup was last prepared for.
TEST_F(EventsPopups, ButtonsAfterIntroPlayAndAfterCompletionOnlyClose) {
  add(9, State::Waiting_Intro_Popup);
  prepare(9, S::Intro);
  // Requests from before the click are dropped, so the queue holds just what the button adds.
  m().pv_ns.popup_open_close_queue.clear();
  Util::call_func(m(), "on_popup_event9_action_clicked");
  // The play flow: the level-enter popup, or the no-more-levels one without a level.
  const auto opens = queued_opens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_TRUE(opens[0] == PopupID::Level_Enter || opens[0] == PopupID::No_More_Levels);
  EXPECT_EQ(m().ppv_ns.cur_popup_complete_result, MainPopupPriority::PopupPriorityCompleteResult::ActionTaken);

  epd(9).state = State::Waiting_Completion_Popup;
  prepare(9, S::Completion);
  m().pv_ns.popup_open_close_queue.clear();
  Util::call_func(m(), "on_popup_event9_action_clicked");
  EXPECT_TRUE(queued_opens().empty());
  EXPECT_EQ(m().pv_ns.popup_open_close_queue.size(), 1u);  // the close
}

// An intro item shows while its event waits for the intro popup and not while another kind waits
// for completion. Kind 3 has no completion item at all, and kind 5 no popup id.
TEST_F(EventsPopups, PriorityItemsFollowTheStates) {
  add(1, State::Waiting_Intro_Popup);
  add(3, State::Waiting_Completion_Popup);
  EXPECT_TRUE(Util::call_func(m(), "priority_event1_should_show").to_bool());
  EXPECT_FALSE(Util::call_func(m(), "priority_event1_completion_should_show").to_bool());
  EXPECT_FALSE(Util::call_func(m(), "priority_event3_should_show").to_bool());
  EXPECT_FALSE(m().call_registry().contains("priority_event3_completion_should_show"));
  Util::call_func(m(), "priority_event1_show");
  ASSERT_EQ(queued_opens(), std::vector<PopupID>{PopupID::Event1});
  EXPECT_EQ(Main::events_get_popup_id(5), std::nullopt);
}

// ---- level panels ----

class EventsPanels : public EventsLadder {
 protected:
  // Makes a level panel from its template, for kind 9 "Events/9/9", and keeps it for TearDown. The
  // result can be null, so callers assert it.
  engine::GameObject* panel(int32_t kind) {
    engine::TemplateLibrary templates(engine_->files());
    const std::string n = std::to_string(kind);
    engine::GameObject* p = templates.instantiate("Events/" + n + "/" + n, nullptr, {});
    if (p) made.push_back(p);
    return p;
  }
  void TearDown() override {
    for (auto* p : made) engine::GameObject::destroy_now(p);
    EventsLadder::TearDown();
  }
  std::vector<engine::GameObject*> made;
};

// Clips may exist in variants with a suffix. A missing clip or a null animation must give false
// and a length of 0, so a caller that waits for the length does not wait at all.
TEST_F(EventsPanels, ClipSuffixesAndFallbacks) {
  EXPECT_EQ(events_ab_suffix(true, 1), "");
  EXPECT_EQ(events_ab_suffix(false, 1), "_A");
  EXPECT_EQ(events_ab_suffix(false, 2), "_B");
  EXPECT_EQ(events_ab_suffix(false, 0), "_B");
  EPD& p = add(9);
  engine::GameObject* o = panel(9);
  ASSERT_TRUE(o);
  auto* anim = o->get_component<Accessor_EventPanel>()->anim.get();
  ASSERT_TRUE(anim);
  // Outside a test the base clip plays though its variants exist.
  const auto played = events_maybe_play_anim(m(), p, anim, "n_Progress");
  EXPECT_TRUE(played.first);
  EXPECT_GT(played.second, 0.0f);
  EXPECT_TRUE(anim->is_playing("n_Progress"));
  EXPECT_EQ(events_maybe_play_anim(m(), p, anim, "7_Progress"), std::make_pair(false, 0.0f));
  EXPECT_EQ(events_maybe_sample_anim_zero(m(), p, nullptr, "Reset"), std::make_pair(false, 0.0f));
}

// The panel starts from the display progression, which lags behind the real one: 25 in stage 20 to
// 50 reads 5/30 although the record says 30. The pending gain goes to the counters separately.
TEST_F(EventsPanels, PreparingShowsTheStageAndThePendingGain) {
  struct Case {
    const char* name;
    int32_t pending;
    bool double_rewards;
    bool played;
    std::string counter;
  };
  const std::vector<Case> cases = {
      {"nothing pending plays nothing", 0, false, false, "0"},
      {"a gain of one", 1, false, true, "1"},
      {"three with double rewards shows one", 3, true, true, "1"},
      {"six with double rewards shows three", 6, true, true, "3"},
  };
  for (const auto& c : cases) {
    m().ds.data->event_participations.clear();
    EPD& p = add(2, State::Active, 30);
    p.progression_for_display = 25;
    p.new_progress_for_display = c.pending;
    m().spv_ns.is_double_rewards_active = c.double_rewards;
    engine::GameObject* o = panel(2);
    ASSERT_TRUE(o);
    events_panel_prepare(m(), *o, p, true, true);
    auto* acc = o->get_component<Accessor_EventPanel>();
    EXPECT_EQ(acc->txt_progress->text(), "5/30") << c.name;  // display progression 25 in stage 20..50
    EXPECT_EQ(acc->is_collect_tween_anim_played, c.played) << c.name;
    auto* tags = o->get_component<Accessor_Event2Panel>();
    EXPECT_EQ(tags->txt_collected_neon_chips->text(), c.counter) << c.name;
    EXPECT_EQ(tags->txt_collected_neon_chips_golden_tag->text(), c.counter) << c.name;
    EXPECT_TRUE(acc->btn->interactable) << c.name;
  }
  // Preparing twice keeps one hub subscription per message.
  MHubMessage key;
  key.type = MHubMessageType::Button_Clicked;
  key.id = "Level_Enter_Play";
  // Four panels have been prepared by now and are all still alive, yet one subscription remains. A
  // second one would make the play button's message run the handler twice.
  EXPECT_EQ(m().mhub_subscriber_count(key), 1u);
}

// The fill goes from 40 to 50 in stage 1, which began at 20, so the text ends at 30/30 and the
// clip towards the next stage plays.
TEST_F(EventsPanels, AFillReachingItsTargetMovesToTheNextStage) {
  EPD& p = add(2, State::Active, 50);
  p.progression_for_display = 40;
  p.new_progress_for_display = 10;  // reaches stage 1's target 50
  engine::GameObject* o = panel(2);
  ASSERT_TRUE(o);
  events_panel_prepare(m(), *o, p, false, true);
  auto* acc = o->get_component<Accessor_EventPanel>();
  engine::Task fill = events_event_panel_progress_bar_update_co(m(), *o, p, 20);
  auto h = engine_->scheduler().start(std::move(fill), &m(), "fill");
  frames(40);
  EXPECT_TRUE(h.done());
  EXPECT_EQ(acc->txt_progress->text(), "30/30");
  EXPECT_TRUE(acc->anim->is_playing("1_to2"));

  // The sequence moves the display progression to the target, then the box update.
  p.progression_for_display = 50;
  p.new_progress_for_display = 0;
  // The next stage appears only once the display progression stands on the old target. The text
  // then counts from 0 of 50, while the slider keeps absolute values, 50 to 100.
  events_event_panel_update_box(m(), *o, p);
  frames(80);
  EXPECT_EQ(acc->txt_progress->text(), "0/50");
  EXPECT_FLOAT_EQ(acc->sl_progress->min_value, 50);
  EXPECT_FLOAT_EQ(acc->sl_progress->max_value, 100);
}

// The fill from 12 to 15 stops short of the target 25, so the text ends at 15 - 10 = 5 of 25 - 10
// = 15 and no stage change plays.
TEST_F(EventsPanels, AFillInsideTheStageEndsIdle) {
  EPD& p = add(9, State::Active, 15);
  p.progression_for_display = 12;
  p.new_progress_for_display = 3;
  engine::GameObject* o = panel(9);
  ASSERT_TRUE(o);
  events_panel_prepare(m(), *o, p, false, true);
  auto h = engine_->scheduler().start(events_event_panel_progress_bar_update_co(m(), *o, p, 10), &m(), "fill");
  frames(30);
  EXPECT_TRUE(h.done());
  auto* acc = o->get_component<Accessor_EventPanel>();
  EXPECT_EQ(acc->txt_progress->text(), "5/15");  // stage 1: 10..25
  EXPECT_FALSE(acc->anim->is_playing("1_to2"));
}

}  // namespace
}  // namespace Tovu
