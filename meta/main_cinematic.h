#pragma once
// MainCinematic: the queue of scenes waiting to play (Data.play_cinematic_records).
// So far only the question the decoration confirmation asks of it; the player that
// plays the queued scenes is its own step.

namespace Tovu {

class Main;

class MainCinematic {
 public:
  // A queued scene belongs to the episode on screen.
  bool cinematic_is_pending() const;

 private:
  const Main& main() const;
};

}  // namespace Tovu
