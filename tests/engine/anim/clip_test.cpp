/*
 * Checks how a Clip is read from JSON and sampled, what its parser refuses, and how ClipLibrary
 * loads clips from a resources folder. One text, TAP, covers the track kinds with keys and events
 * partly out of order; the refused texts must each yield a message.
 */
#include "engine/anim/clip.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

constexpr const char* TAP = R"({
  "name": "Tap", "length": 0.5, "wrap": "loop",
  "events": [{"time": 0.5, "method": "end"}, {"time": 0.25, "method": "collect", "text": "Destroy"},
             {"time": 0.25, "method": "second"}],
  "tracks": [
    {"path": "Root/Chip", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": [2, 3]}]},
    {"path": "", "property": "rotation", "interpolation": "step",
     "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 90}]},
    {"path": "M", "property": "position", "keys": [{"time": 0.1, "value": [1, 2]}, {"time": 0.3, "value": [3, 6, 9]}]},
    {"path": "Fx", "property": "colour", "keys": [{"time": 0, "value": [1, 0, 0]}]},
    {"path": "Fx", "property": "active", "keys": [{"time": 0.4, "value": false}, {"time": 0, "value": true}]},
    {"path": "Fx", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.25, "value": "b"}]}
  ]})";

TEST(Clip, ParsesEventsInTimeOrderAndSamplesTracks) {
  std::string error;
  const auto clip = Clip::parse(TAP, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "Tap");
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->wrap_mode(), WrapMode::Loop);
  ASSERT_EQ(clip->events().size(), 3u);
  // The file lists the event at 0.5 first, so the events are sorted by time, with a sort that
  // keeps the order of equal times.
  EXPECT_EQ(clip->events()[0].method, "collect");
  EXPECT_EQ(clip->events()[0].text, "Destroy");
  EXPECT_EQ(clip->events()[1].method, "second");  // same time: file order
  EXPECT_FALSE(clip->events()[1].text.has_value());
  EXPECT_EQ(clip->events()[2].method, "end");

  const auto& tracks = clip->tracks();
  ASSERT_EQ(tracks.size(), 6u);
  const TrackSample scale = tracks[0].sample(0.25f);
  // A single number counts for every axis, so x goes from 1 to 2 and y from 1 to 3; half way they
  // are 1.5 and 2.
  EXPECT_FLOAT_EQ(scale.v[0], 1.5f);
  EXPECT_FLOAT_EQ(scale.v[1], 2);
  EXPECT_FLOAT_EQ(scale.v[2], 1);  // [x, y] keeps z = 1
  // Step interpolation holds a value until the next key's exact time. The angle sits in v[2], the
  // turn about z.
  EXPECT_FLOAT_EQ(tracks[1].sample(0.19f).v[2], 0);
  EXPECT_FLOAT_EQ(tracks[1].sample(0.2f).v[2], 90);
  EXPECT_FLOAT_EQ(tracks[2].sample(0).v[0], 1);  // before the first key
  // A position given as [x, y] has z = 0, unlike a scale, so half way to 9 is 4.5.
  EXPECT_FLOAT_EQ(tracks[2].sample(0.2f).v[2], 4.5f);
  EXPECT_FLOAT_EQ(tracks[3].sample(0.3f).v[3], 1);  // opaque by default
  // Keys are sorted as well: the file gives 0.4 before 0.
  EXPECT_TRUE(tracks[4].sample(0.39f).active);
  EXPECT_FALSE(tracks[4].sample(0.5f).active);
  EXPECT_EQ(*tracks[5].sample(0.24f).sprite, "a");
  EXPECT_EQ(*tracks[5].sample(0.25f).sprite, "b");
}

TEST(Clip, RefusesBrokenData) {
  // Less obvious cases are an event later than the clip's length, a position given as one number,
  // which a scale would accept, and an active key of 1 where true or false is needed.
  const char* cases[] = {
      "not json",
      R"({"length": 1})",
      R"({"name": "A"})",
      R"({"name": "A", "length": -1})",
      R"({"name": "A", "length": 1, "wrap": "pingpong"})",
      R"({"name": "A", "length": 1, "events": [{"time": 2, "method": "x"}]})",
      R"({"name": "A", "length": 1, "events": [{"time": 0.5}]})",
      R"({"name": "A", "length": 1, "tracks": [{"property": "size", "keys": [{"time": 0, "value": 1}]}]})",
      R"({"name": "A", "length": 1, "tracks": [{"property": "position", "keys": []}]})",
      R"({"name": "A", "length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]})",
      R"({"name": "A", "length": 1, "tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(Clip::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ClipLibrary, ReadsClipsOnceAndReportsMissingOrBrokenOnes) {
  Tovu::Test::TempDir dir;
  dir.write("res/clips/Tap.json", TAP);
  dir.write("res/clips/Bad.json", R"({"name": "Bad", "length": "long"})");
  Files files;
  files.set_persistent_dir(dir.path() / "persist");
  files.set_resources_dir(dir.path() / "res");
  ClipLibrary library(files);
  LogCapture log;
  const ClipPtr tap = library.get("Tap");
  ASSERT_TRUE(tap);
  // The same pointer comes back, so users of a clip share one object.
  EXPECT_EQ(library.get("Tap"), tap);
  EXPECT_FALSE(library.get("Bad"));
  // Asked for twice on purpose: the failure is remembered, which keeps the count of log lines
  // below at one.
  EXPECT_FALSE(library.get("Bad"));
  EXPECT_FALSE(library.get("Gone"));
  EXPECT_EQ(log.count("[anim] clip Bad is broken: \"length\" must be a number"), 1u);
  EXPECT_EQ(log.count("[anim] clip not found: Gone"), 1u);
}

}  // namespace
}  // namespace engine
