// The ranked events' heads-up buttons on the shipped items: the look each state poses.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/clip_player.h"
#include "events/main_ranked_events.h"
#include "tests/shell/shipped_main_fixture.h"

namespace Tovu {
namespace {

using EPD = Data::EventParticipationData;
using State = EPD::State;
using MDV = MonitorAndDisplayValues::Type;

// The look a test expects, kept apart from the participation state because several states share
// one look.
enum class Look { Intro, Progress, Complete };

// Ties together the three keys of one button: the event kind used in participations, the id that
// finds its object, and the display type that is refreshed.
struct Item {
  int32_t kind;
  HudId hud;
  MDV look_type;
};
const Item LOOP{4, HudId::Endless_Loop, MDV::Endless_Loop_Hud};
const Item PLAYER{7, HudId::Player_Tournament, MDV::Player_Tournament_Hud};
const Item TEAM{8, HudId::Team_Tournament, MDV::Team_Tournament_Hud};

class RankedHudLooks : public test::ShippedMain {
 public:
  // The config is set before build(), and the definitions are loaded once main exists. It holds no
  // rewards, since only the state drives the looks tested here.
  RankedHudLooks() {
    config = R"({"events": [
      {"id": 4, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 8, 16, 32, 64, 128, 256]},
      {"id": 7, "active": true, "backend_controlled": true, "state_sequence": [1, 2, 4, 8, 16, 32, 64, 128, 256]},
      {"id": 8, "active": true, "backend_controlled": true, "state_sequence": [1, 8, 16, 32, 64, 128, 256]}]})";
    build();
    main->events_load_definitions();
    // Shown, as on the meta screens, so their displays are bound.
    for (const Item& item : {LOOP, PLAYER, TEAM}) {
      if (HudItem* h = HudItem::get(item.hud)) h->game_object().set_active(true);
    }
  }
  // The kind's participation in state, or none for std::nullopt.
  void participate(const Item& item, std::optional<State> state) {
    auto& list = main->ds.data->event_participations;
    std::erase_if(list, [&](const EPD& p) { return p.event_type_id == item.kind; });
    if (!state) return;
    EPD epd;
    epd.event_type_id = item.kind;
    epd.state = *state;
    epd.remaining_secs = 3600;
    epd.backend.event_id = 900 + item.kind;
    list.push_back(epd);
  }
  // Reads the part's own active flag, whatever its parents are set to. A missing button or part
  // counts as not shown.
  bool shown(const Item& item, const std::string& part) {
    HudItem* h = HudItem::get(item.hud);
    engine::GameObject* g = h ? h->game_object().find_child("Root/Look/" + part) : nullptr;
    return g && g->active_self();
  }
  engine::ClipPlayer* player(const Item& item) {
    HudItem* h = HudItem::get(item.hud);
    return h ? h->game_object().get_component<engine::ClipPlayer>() : nullptr;
  }
};

// Having no participation at all poses the Complete look, just as a finished event does. The loop
// button goes from Complete to Intro and back, so a refresh must also switch off the parts that
// the previous look turned on.
TEST_F(RankedHudLooks, EachStatePosesItsLookOnItsItem) {
  struct Case {
    const Item& item;
    std::optional<State> state;
    Look look;
  };
  // In this order: each case changes the look the one before left.
  const Case cases[] = {
      {LOOP, State::Waiting_Intro_Popup, Look::Intro},
      {LOOP, State::Active, Look::Progress},
      {LOOP, State::Waiting_Completion_Popup, Look::Complete},
      {LOOP, State::Waiting_Level_Completion, Look::Intro},
      {LOOP, std::nullopt, Look::Complete},
      {PLAYER, State::Waiting_Level_Completion, Look::Intro},
      {PLAYER, State::Waiting_Entry_Reward_Claim, Look::Progress},
      {PLAYER, State::Waiting_Completion_Reward_Claim, Look::Complete},
      {PLAYER, State::Waiting_Final_Leaderboard, Look::Progress},
      {TEAM, State::Waiting_Intro_Popup, Look::Intro},
      {TEAM, State::Completed, Look::Complete},
      {TEAM, State::Waiting_Entry_Popup, Look::Progress},
  };
  for (const Case& c : cases) {
    participate(c.item, c.state);
    // The refresh goes by display type and must follow the change to the list, as it poses the
    // button from the participation found at that moment.
    MonitorAndDisplayValues::refresh(c.item.look_type);
    const std::string what =
        std::to_string(c.item.kind) + " in " + (c.state ? std::string(enum_name(*c.state)) : "no participation");
    // All four parts are checked for each case. Progress, for example, means the plate is on while
    // Intro, Complete and Check are off.
    EXPECT_EQ(shown(c.item, "Intro"), c.look == Look::Intro) << what;
    EXPECT_EQ(shown(c.item, "Complete"), c.look == Look::Complete) << what;
    EXPECT_EQ(shown(c.item, "Check"), c.look == Look::Complete) << what;
    // The rank keeps its plate once the event runs.
    EXPECT_EQ(shown(c.item, "RankPlate"), c.look != Look::Intro) << what;
  }
  // A missing clip is logged under this tag, so its absence shows that each look above found its
  // clip.
  EXPECT_FALSE(log.contains("[values]"));
}

TEST_F(RankedHudLooks, AMissingLookIsLoggedAndTheItemKeepsItsPose) {
  // Sets a known Progress pose first, with the plate on and Complete off, so that the checks after
  // the failed change can tell a kept pose from a new one.
  participate(PLAYER, State::Active);
  MonitorAndDisplayValues::refresh(PLAYER.look_type);
  ASSERT_TRUE(shown(PLAYER, "RankPlate"));
  ASSERT_NE(player(PLAYER), nullptr);
  // Takes away just the clip for the Complete look. The Completed state below then asks for a clip
  // that the player no longer has.
  player(PLAYER)->remove_clip("Button_Reset_Complete");

  participate(PLAYER, State::Completed);
  MonitorAndDisplayValues::refresh(PLAYER.look_type);
  EXPECT_TRUE(log.contains("[values] Player_Tournament: no clip Button_Reset_Complete for Player_Tournament_Hud"));
  EXPECT_FALSE(shown(PLAYER, "Complete"));
  EXPECT_TRUE(shown(PLAYER, "RankPlate"));

  // A look display on an object without a clip player.
  log.clear();
  engine::GameObject* bare = engine::GameObject::create("Bare");
  auto* display = bare->add_component<MonitorAndDisplayValues>();
  // Setting the type is enough to reach the clip player check; no refresh is needed. The bare
  // object is destroyed at the end so that it does not outlive this test.
  display->set_new_type(MDV::Team_Tournament_Hud);
  EXPECT_TRUE(log.contains("[values] Bare: Team_Tournament_Hud needs a clip player on its object"));
  engine::GameObject::destroy_now(bare);
}

}  // namespace
}  // namespace Tovu
