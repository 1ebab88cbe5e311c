#include "economy/main_timed_vi.h"

#include <gtest/gtest.h>

#include "game/main.h"

namespace Tovu {
namespace {

// A fixed clock for the saved data.
class ClockOwner : public DataOwner {
 public:
  int32_t now_ut() override { return now; }
  bool client_id_marker_exists() override { return false; }
  std::string device_identifier() override { return "n/a"; }
  std::string new_guid() override { return "guid"; }
  void save_now() override {}
  int32_t now = 5000;
};

TEST(MainTimedVi, AnswersFromTheLiveSaveByTimedKey) {
  Main main(1, 2);
  EXPECT_EQ(main.timed_vi_get_unlimited_end_time(GameVirtualItem::Life), 0);  // nothing loaded yet
  ClockOwner clock;
  main.ds.data = std::make_shared<Data>();
  main.ds.data->owner = &clock;
  main.ds.data->unlimited_end_time_at_ut_by_vi[GameVirtualItem::Timed_Infinite_Life] = 6000;
  EXPECT_EQ(main.timed_vi_get_unlimited_end_time(GameVirtualItem::Life), 6000);
  EXPECT_TRUE(main.timed_vi_is_unlimited_active(GameVirtualItem::Life));
  EXPECT_FALSE(main.timed_vi_is_unlimited_active(GameVirtualItem::Prebooster_1));
  clock.now = 7000;
  EXPECT_FALSE(main.timed_vi_is_unlimited_active(GameVirtualItem::Life));
  EXPECT_EQ(main.ds.data->unlimited_end_time_at_ut_by_vi.at(GameVirtualItem::Timed_Infinite_Life), 0);
}

}  // namespace
}  // namespace Tovu
