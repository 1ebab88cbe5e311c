#include "core/episode_definition.h"

#include <gtest/gtest.h>

namespace Tovu {
namespace {

TEST(EpisodeDefinition, NewRecordsHoldOnlyZeroFalseAndEmpty) {
  const EpisodeDefinition episode;
  EXPECT_EQ(episode.id, 0);
  EXPECT_EQ(episode.opening_cinematic_setting, EpisodeDefinition::Task::Type::Design);
  EXPECT_TRUE(episode.tasks.empty());
  const EpisodeDefinition::Task task;
  EXPECT_EQ(task.cost_coins, 0);
  EXPECT_EQ(task.image_type, EpisodeDefinition::Task::ImageType::Full_Image);
  EXPECT_TRUE(task.dependencies.empty());
  EXPECT_FALSE(task.install_drop);
}

TEST(EpisodeDefinition, TaskEnumerationsCarryTheirDeclaredValuesAndNames) {
  using Type = EpisodeDefinition::Task::Type;
  EXPECT_EQ(static_cast<int>(Type::Endless_Loop), 4);
  EXPECT_EQ(enum_parse<Type>("Episode_Complete"), Type::Episode_Complete);
  EXPECT_EQ(enum_name(EpisodeDefinition::Task::ImageType::Remove), "Remove");
}

}  // namespace
}  // namespace Tovu
