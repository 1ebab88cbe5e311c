/*
 * Switches a control between two end looks by driving a pair of clips on one player. start() binds
 * the pair and its clip states, and transition() works on that binding, with st recording the last
 * look asked for. Without a bound pair a transition still updates st but moves nothing.
 */
#include "shell/animated_state_switcher.h"

#include "engine/core/game_object.h"

namespace Tovu {

void AnimatedStateSwitcher::add_anim_names(std::string anim_st1, std::string anim_st2) {
  anim_name_alternatives.push_back(StateAnimNames{{std::move(anim_st1), std::move(anim_st2)}});
}

void AnimatedStateSwitcher::start(engine::ClipPlayer* player) {
  // st is kept, so after a restart a transition to the recorded state poses its end rather than
  // playing.
  anim = player;
  anim_names.reset();
  asts = {};
  if (!player) return;
  for (auto it = anim_name_alternatives.rbegin(); it != anim_name_alternatives.rend(); ++it) {
    engine::ClipState* s1 = player->state(it->anim_names[0]);
    engine::ClipState* s2 = player->state(it->anim_names[1]);
    if (!s1 || !s2) continue;
    anim_names = *it;
    asts = {s1, s2};
    s1->set_wrap_mode(engine::WrapMode::Clamp_Forever);
    s2->set_wrap_mode(engine::WrapMode::Clamp_Forever);
    return;
  }
}

AnimatedStateSwitcher::State AnimatedStateSwitcher::get_other_st(State st) {
  return st == State::ST1 ? State::ST2 : State::ST1;
}

engine::ClipState* AnimatedStateSwitcher::state_of(State s) const {
  // UNSET is -1 and Max is 2, so both must be refused before the value indexes asts.
  if (!anim_names || !anim || (s != State::ST1 && s != State::ST2)) return nullptr;
  return asts[static_cast<size_t>(s)];
}

void AnimatedStateSwitcher::pose_at_end(engine::ClipPlayer& player, engine::ClipState& state) {
  state.set_normalized_time(1);
  state.set_weight(1);
  state.set_enabled(true);
  // Sampling must come while the state is enabled at full weight, or its end pose would not be
  // applied.
  player.sample();
  state.set_enabled(false);
  state.set_weight(0);
}

void AnimatedStateSwitcher::transition(State to_st) {
  engine::ClipState* target = state_of(to_st);
  if (!target) {
    if (to_st == State::ST1 || to_st == State::ST2) st = to_st;
    return;
  }
  engine::ClipPlayer& player = *anim;
  if (to_st == st) {
    if (!target->enabled()) pose_at_end(player, *target);
    return;
  }
  // An interrupted clip jumps to its final pose before the other one starts.
  if (engine::ClipState* other = state_of(get_other_st(to_st))) pose_at_end(player, *other);
  if (player.game_object().active_in_hierarchy()) {
    target->set_normalized_time(0);
    target->set_weight(1);
    target->set_enabled(true);
    player.play(anim_names->anim_names[static_cast<size_t>(to_st)]);
  } else {
    pose_at_end(player, *target);
  }
  st = to_st;
}

}  // namespace Tovu
