/*
 * Plays clips on an object: it moves each enabled state's time, writes the sampled tracks to the
 * child objects and calls the handlers of the events passed. A frame goes through step, where
 * advance collects events and ended states, pose_states writes the pose, and dispatch runs
 * handlers last because they may change or destroy the player. While stepping_ is above 0, removed
 * states are only marked, since raw pointers to them are still in use. Each state's generation_
 * goes up when it is started, stopped or removed, which lets step drop events that no longer
 * apply.
 */
#include "engine/anim/clip_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/clip_event_table.h"
#include "engine/anim/look.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Rounding of summed frame steps must not make an event or an end miss its frame.
constexpr double EPS = 1e-6;

// Clip and event names already reported; looked up without building a key, so an
// unanswered event that keeps firing costs no allocation.
struct WarnedLess {
  using is_transparent = void;
  using Key = std::pair<std::string, std::string>;
  using View = std::pair<std::string_view, std::string_view>;
  static View view(const Key& k) { return {k.first, k.second}; }
  bool operator()(const Key& a, const Key& b) const { return view(a) < view(b); }
  bool operator()(const Key& a, const View& b) const { return view(a) < b; }
  bool operator()(const View& a, const Key& b) const { return a < view(b); }
};

// One set for the whole program, so a clip and event pair is reported once however many players
// run it.
std::set<std::pair<std::string, std::string>, WarnedLess>& warned_events() {
  static std::set<std::pair<std::string, std::string>, WarnedLess> warned;
  return warned;
}

Quat nlerp(Quat a, Quat b, float t) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation. Flipping b when the dot product is
  // negative blends along the shorter way round.
  if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A sum of length 0 has no direction to normalise, so the result falls back to no rotation.
  return len > 0 ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat::identity();
}

// The clip time a state shows: within the loop, or clamped to the clip.
double pose_time(const ClipState& st) {
  const double len = st.length();
  if (len <= 0) return 0;
  if (st.effective_wrap_mode() == WrapMode::Loop) {
    // floor rather than fmod: every idle loop on the board comes through here each frame.
    const double t = st.time() - len * std::floor(st.time() / len);
    return std::clamp(t, 0.0, len);
  }
  return std::clamp(st.time(), 0.0, len);
}

void write_track(GameObject& target, TrackProperty property, const TrackSample& s, float weight) {
  // Below full weight the sample is mixed with what the target holds now, which may be what a
  // lower layer wrote earlier in the same pass. A weight of 0.25 moves a value from 0 towards 8 to
  // 2.
  const bool full = weight >= 1;
  Transform& tr = target.transform();
  switch (property) {
    case TrackProperty::Position: {
      const Vec3 v{s.v[0], s.v[1], s.v[2]};
      tr.set_local_position(full ? v : Vec3::lerp(tr.local_position(), v, weight));
      break;
    }
    case TrackProperty::Rotation: {
      const Quat q = Quat::euler({s.v[0], s.v[1], s.v[2]});
      tr.set_local_rotation(full ? q : nlerp(tr.local_rotation(), q, weight));
      break;
    }
    case TrackProperty::Scale: {
      const Vec3 v{s.v[0], s.v[1], s.v[2]};
      tr.set_local_scale(full ? v : Vec3::lerp(tr.local_scale(), v, weight));
      break;
    }
    case TrackProperty::Active:
      // On and off cannot be mixed, so the state with at least half the weight decides. set_active
      // is called on a real change only, not each frame.
      if (weight >= 0.5f && target.active_self() != s.active) target.set_active(s.active);
      break;
    case TrackProperty::Colour: {
      Look& look = Look::of(target);
      const Color c{s.v[0], s.v[1], s.v[2], s.v[3]};
      look.set_color(full ? c : Color::lerp(look.color(), c, weight));
      break;
    }
    case TrackProperty::Alpha: {
      Look& look = Look::of(target);
      look.set_alpha(full ? s.v[0] : look.alpha() + (s.v[0] - look.alpha()) * weight);
      break;
    }
    case TrackProperty::Sprite:
      if (weight >= 0.5f && s.sprite) Look::of(target).set_sprite(*s.sprite);
      break;
  }
}

}  // namespace

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : Component(other), default_clip_(other.default_clip_), play_automatically_(other.play_automatically_) {
  // The copy shares the clips and takes over the settings of each state, but not its time, whether
  // it was playing, or the queue.
  for (const auto& s : other.states_) {
    if (s->removed_) continue;
    auto copy = std::make_unique<ClipState>(s->name_, s->clip_);
    copy->weight_ = s->weight_;
    copy->speed_ = s->speed_;
    copy->layer_ = s->layer_;
    copy->wrap_ = s->wrap_;
    states_.push_back(std::move(copy));
  }
  // The found targets are left behind, as they belong to the other player's object.
  // restore_rest_pose looks them up by path below the new one.
  rest_ = other.rest_;
}

ClipPlayer::~ClipPlayer() { unregister_player(); }

void ClipPlayer::reset_event_warnings() { warned_events().clear(); }

// ---- states ----

ClipState* ClipPlayer::add_clip(ClipPtr clip, std::string name) {
  if (!clip) return nullptr;
  if (name.empty()) name = clip->name();
  if (ClipState* old = state(name)) {
    // The queue holds raw pointers, so entries for the old state must go before the state can be
    // erased.
    std::erase_if(queue_, [old](const Queued& q) { return q.state == old; });
    // Marked rather than erased, because a handler may call this in the middle of a step. state()
    // skips marked entries, so the name already leads to the new state.
    old->removed_ = true;
    old->enabled_ = false;
    any_removed_ = true;
    erase_removed();
  }
  // Each state is allocated on its own, so pointers given out earlier stay good when the vector
  // grows.
  states_.push_back(std::make_unique<ClipState>(std::move(name), std::move(clip)));
  return states_.back().get();
}

ClipState* ClipPlayer::add_clip(const std::string& clip_name) {
  // A player that is not attached yet has no object to ask for its engine and uses the current
  // one.
  ClipPtr clip = Animation::of(attached() ? game_object().engine() : Engine::current()).clips().get(clip_name);
  return clip ? add_clip(std::move(clip)) : nullptr;
}

void ClipPlayer::remove_clip(std::string_view name) {
  ClipState* st = state(name);
  if (!st) return;
  std::erase_if(queue_, [st](const Queued& q) { return q.state == st; });
  st->removed_ = true;
  st->enabled_ = false;
  ++st->generation_;
  any_removed_ = true;
  erase_removed();
}

ClipState* ClipPlayer::state(std::string_view name) const {
  for (const auto& s : states_) {
    if (!s->removed_ && s->name_ == name) return s.get();
  }
  return nullptr;
}

std::vector<ClipState*> ClipPlayer::states() const {
  std::vector<ClipState*> out;
  for (const auto& s : states_) {
    if (!s->removed_) out.push_back(s.get());
  }
  return out;
}

void ClipPlayer::erase_removed() {
  // During a step the lists of fired events, ended states and pose order point into states_.
  // stepping_ is a count and not a flag because a handler may call sample(), which must not
  // release the states of the step around it.
  if (stepping_ > 0 || !any_removed_) return;
  any_removed_ = false;
  std::erase_if(states_, [](const std::unique_ptr<ClipState>& s) { return s->removed_; });
}

// ---- playback ----

void ClipPlayer::stop_state(ClipState& st) {
  st.enabled_ = false;
  st.time_ = 0;
  st.inclusive_ = st.hold_ = true;
  // Makes step skip events of this state that were collected but not yet dispatched.
  ++st.generation_;
}

void ClipPlayer::start_state(ClipState& st, bool hold) {
  // Done even for a state that already plays, so playing it again looks up its targets afresh when
  // children have changed.
  st.bound_ = false;
  // A playing state keeps its time: play() on it does not restart the clip. Play_Now in
  // play_queued stops it first for that reason.
  if (st.enabled_) return;
  st.enabled_ = true;
  // inclusive_ lets an event exactly at the start time fire, and hold_ keeps the first step from
  // moving, so the starting frame is shown. A clip from the queue passes false and moves in its
  // first step.
  st.inclusive_ = true;
  st.hold_ = hold;
  ++st.generation_;
}

bool ClipPlayer::play(std::string_view name, PlayMode mode) {
  ClipState* st = state(name.empty() ? std::string_view(default_clip_) : name);
  if (!st) {
    Log::error("[anim] " + (attached() ? game_object().name() : std::string("?")) + " has no clip \"" +
               std::string(name.empty() ? std::string_view(default_clip_) : name) + "\"");
    return false;
  }
  for (const auto& other : states_) {
    // By default a clip replaces those on its own layer, and Stop_All reaches across layers. The
    // chosen state is left out so that it can run on.
    if (other.get() != st && other->enabled_ && !other->removed_ &&
        (mode == PlayMode::Stop_All || other->layer_ == st->layer_)) {
      stop_state(*other);
    }
  }
  // Waiting clips give way by the same rule, otherwise they would still start after the clip the
  // caller has just asked for.
  std::erase_if(queue_, [&](const Queued& q) { return mode == PlayMode::Stop_All || q.state->layer_ == st->layer_; });
  start_state(*st, true);
  return true;
}

ClipState* ClipPlayer::play_queued(std::string_view name, QueueMode queue, PlayMode mode) {
  ClipState* st = state(name);
  if (!st) {
    Log::error("[anim] " + (attached() ? game_object().name() : std::string("?")) + " has no clip \"" +
               std::string(name) + "\" to queue");
    return nullptr;
  }
  if (queue == QueueMode::Play_Now) {
    stop_state(*st);
    start_state(*st, true);
    return st;
  }
  // A layer counts as busy while one of its states is enabled. A looping state does not end by
  // itself, so clips queued behind it wait until it is stopped.
  const bool layer_busy = std::any_of(states_.begin(), states_.end(), [&](const auto& s) {
    return s->enabled_ && !s->removed_ && s->layer_ == st->layer_;
  });
  if (!layer_busy) {
    play(name, mode);
  } else {
    queue_.push_back({st, mode});
  }
  return st;
}

void ClipPlayer::start_queued() {
  // The index stays put after an erase, as the next entry slides into its place. Starting a state
  // makes its layer busy, so with A and B queued on one idle layer, A starts and B waits.
  for (size_t i = 0; i < queue_.size();) {
    ClipState* st = queue_[i].state;
    const bool layer_busy = std::any_of(states_.begin(), states_.end(), [&](const auto& s) {
      return s->enabled_ && !s->removed_ && s->layer_ == st->layer_;
    });
    if (layer_busy) {
      ++i;
      continue;
    }
    const PlayMode mode = queue_[i].mode;
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
    if (mode == PlayMode::Stop_All) {
      for (const auto& other : states_) {
        if (other->enabled_ && other.get() != st) stop_state(*other);
      }
    }
    // It starts where the clip before it ended: the next step already moves it.
    start_state(*st, false);
  }
}

void ClipPlayer::stop() {
  queue_.clear();
  for (const auto& s : states_) {
    // A state that is not playing but stands at another time than 0 is reset as well.
    if (!s->removed_ && (s->enabled_ || s->time_ != 0)) stop_state(*s);
  }
}

void ClipPlayer::stop(std::string_view name) {
  ClipState* st = state(name);
  if (!st) return;
  std::erase_if(queue_, [st](const Queued& q) { return q.state == st; });
  stop_state(*st);
}

void ClipPlayer::rewind() {
  for (const auto& s : states_) {
    if (!s->removed_) s->set_time(0);
  }
}

void ClipPlayer::rewind(std::string_view name) {
  if (ClipState* st = state(name)) st->set_time(0);
}

bool ClipPlayer::is_playing() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_ && !s->removed_; });
}

bool ClipPlayer::is_playing(std::string_view name) const {
  const ClipState* st = state(name);
  return st && st->enabled_;
}

// ---- the frame step ----

bool ClipPlayer::advance(ClipState& st, double dt) {
  // Moves the state by dt and adds the events it passes to fires_ in the direction of play. It
  // returns true when a Once clip reaches its end, leaving the time on that end so that the last
  // frame can still be posed.
  const Clip& clip = *st.clip_;
  const auto& events = clip.events();
  const double len = clip.length();
  const WrapMode wrap = st.effective_wrap_mode();
  const bool inclusive = st.inclusive_;
  const double from = st.time_;
  const double delta = st.hold_ ? 0.0 : dt * st.speed_;
  // Both flags count for one step. Later steps leave out events at their starting time, because
  // the step before has fired them.
  st.inclusive_ = st.hold_ = false;
  double to = from + delta;

  if (events.empty() && len > 0) {
    // Nothing to fire (idle loops and most poses): only the end matters.
    bool ended = false;
    if (wrap == WrapMode::Once && st.speed_ >= 0 && to >= len - EPS) {
      ended = true;
      to = len;
    } else if (wrap == WrapMode::Once && st.speed_ < 0 && to <= EPS) {
      ended = true;
      to = 0;
    }
    st.time_ = to;
    return ended;
  }

  // The clip and generation are placeholders here; step fills them in before the events are
  // dispatched.
  auto fire = [&](size_t i) { fires_.push_back({&st, nullptr, 0, i}); };
  // Events in [lo, hi] of one pass over the clip, in the direction of play.
  auto forward = [&](double lo, bool lo_inclusive, double hi) {
    for (size_t i = 0; i < events.size(); ++i) {
      const double e = events[i].time;
      // The far end is included and the near end is not, with EPS on both sides. Going from 0.1 to
      // 0.2 fires an event at 0.2, and the next step, from 0.2, leaves it out.
      if ((lo_inclusive ? e >= lo - EPS : e > lo + EPS) && e <= hi + EPS) fire(i);
    }
  };
  auto backward = [&](double lo, double hi, bool hi_inclusive) {
    for (size_t i = events.size(); i-- > 0;) {
      const double e = events[i].time;
      if ((hi_inclusive ? e <= hi + EPS : e < hi - EPS) && e >= lo - EPS) fire(i);
    }
  };

  bool ended = false;
  // A clip without length fires its events in the first step after a start. Once then ends; the
  // other modes stay on that one pose.
  if (len <= 0) {
    if (inclusive) forward(0, true, 0);
    to = 0;
    ended = wrap == WrapMode::Once;
  } else if (wrap == WrapMode::Loop) {
    // The numbers of the passes in which the step starts and ends, as the time of a looping state
    // is not wrapped. With length 1, going from 0.9 to 2.1 covers passes 0 to 2: above 0.9 to 1,
    // then 0 to 1, then 0 to 0.1.
    const double k_from = std::floor(from / len + EPS / len);
    const double k_to = std::floor(to / len + EPS / len);
    if (st.speed_ >= 0) {
      // A very long frame walks through the latest passes only and skips the events of older ones,
      // so the work in one step has a limit.
      const double k_first = std::max(k_from, k_to - MAX_LOOPS_PER_STEP);
      for (double k = k_first; k <= k_to; k += 1) {
        // Only the pass the step began in starts part of the way through. Later passes start at 0
        // and include it, so an event at 0 fires on each loop.
        const bool first = k == k_from;
        const double lo = first ? from - k * len : 0;
        const double hi = k == k_to ? to - k * len : len;
        forward(lo, first ? inclusive : true, hi);
      }
    } else {
      // The mirror image for negative speed. With length 1, going from 1.2 to 0.7 covers 0.2 down
      // to 0, then 1 down to 0.7.
      const double k_last = std::min(k_from, k_to + MAX_LOOPS_PER_STEP);
      for (double k = k_last; k >= k_to; k -= 1) {
        const bool first = k == k_from;
        const double hi = first ? from - k * len : len;
        const double lo = k == k_to ? to - k * len : 0;
        backward(lo, hi, first ? inclusive : true);
      }
    }
  } else if (st.speed_ >= 0) {
    // A Clamp_Forever state's time keeps growing past the end. From there the range is empty of
    // events, and pose_time holds the last frame.
    if (from <= len + EPS) forward(from, inclusive, std::min(to, len));
    if (wrap == WrapMode::Once && to >= len - EPS) {
      ended = true;
      to = len;
    }
  } else {
    // Playing backwards from beyond the end reaches no event until the time is back inside the
    // clip.
    if (to <= len + EPS) backward(std::max(to, 0.0), std::min(from, len), inclusive);
    if (wrap == WrapMode::Once && to <= EPS) {
      ended = true;
      to = 0;
    }
  }
  st.time_ = to;
  return ended;
}

void ClipPlayer::bind(ClipState& st) {
  const auto& tracks = st.clip_->tracks();
  // targets_ runs parallel to the clip's tracks, and pose_states uses one index for both.
  st.targets_.resize(tracks.size());
  GameObject& self = game_object();
  for (size_t i = 0; i < tracks.size(); ++i) {
    GameObject* target = tracks[i].path.empty() ? &self : self.find_child(tracks[i].path);
    // A child that is not found leaves an empty entry, and its track is skipped. The search is not
    // repeated each frame; start_state clears bound_ to allow a new one.
    st.targets_[i] = Ref<GameObject>(target);
  }
  st.bound_ = true;
}

void ClipPlayer::pose_states() {
  if (!attached()) return;
  // A member that is emptied and filled again, so its memory is reused from frame to frame.
  pose_order_.clear();
  for (const auto& s : states_) {
    if (s->enabled_ && !s->removed_ && s->weight_ > 0 && !s->clip_->tracks().empty()) pose_order_.push_back(s.get());
  }
  // Lower layers first, equal layers in state order. An insertion sort: a handful
  // of states at most, and stable_sort would take a scratch buffer every frame.
  for (size_t i = 1; i < pose_order_.size(); ++i) {
    ClipState* st = pose_order_[i];
    size_t j = i;
    // Strictly greater, so equal layers are not swapped: layers 1, 0, 1 become 0, first 1, second
    // 1. The order matters, as a later state writes over or blends onto an earlier one.
    for (; j > 0 && pose_order_[j - 1]->layer_ > st->layer_; --j) pose_order_[j] = pose_order_[j - 1];
    pose_order_[j] = st;
  }
  for (ClipState* st : pose_order_) {
    if (!st->bound_) bind(*st);
    const auto t = static_cast<float>(pose_time(*st));
    const auto& tracks = st->clip_->tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
      // Empty when the child was not found or has been destroyed since the binding.
      if (GameObject* target = st->targets_[i].get()) {
        write_track(*target, tracks[i].property, tracks[i].sample(t), st->weight_);
      }
    }
  }
}

void ClipPlayer::sample() {
  // Writing a pose can switch objects on or off and so run other code. The count keeps the states
  // in pose_order_ alive until the loop is over.
  ++stepping_;
  pose_states();
  --stepping_;
  erase_removed();
}

void ClipPlayer::dispatch(const Clip& clip, const ClipEvent& event) {
  GameObject& object = game_object();
  // Handlers may add or destroy components: the ones there now are called, each
  // only while it lives. Small objects keep the list on the stack.
  constexpr size_t LOCAL = 16;
  std::array<Ref<Component>, LOCAL> local;
  std::vector<Ref<Component>> many;
  // Counted once, so components that a handler adds do not get the event that is being sent.
  const size_t count = object.component_count();
  Ref<Component>* targets = local.data();
  if (count > LOCAL) {
    many.resize(count);
    targets = many.data();
  }
  for (size_t i = 0; i < count; ++i) targets[i] = Ref<Component>(object.component(i));
  bool handled = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = targets[i].get();
    if (!c) continue;
    const ClipEventTable* table = ClipEventTable::find_table(*c);
    const ClipEventTable::Handler* handler = table ? table->find(event.method) : nullptr;
    if (!handler) continue;
    // Set before the call, because after it the object may be gone. For the same reason the method
    // returns without touching the object once a handler has run.
    handled = true;
    (*handler)(*c, event.text ? &*event.text : nullptr);
  }
  // No handler ran, so the object is as it was.
  if (handled) return;
  auto& warned = warned_events();
  const std::pair<std::string_view, std::string_view> key{clip.name(), event.method};
  // The lookup uses views of the names; strings are built just once, when the pair is first
  // reported.
  if (warned.find(key) != warned.end()) return;
  warned.emplace(clip.name(), event.method);
  Log::warning("[anim] no handler for event \"" + event.method + "\" of clip \"" + clip.name() + "\" on " +
               object.name());
}

void ClipPlayer::step(double dt) {
  // A player that is disabled or not attached neither moves nor fires; its queue waits too.
  if (!attached() || !is_active_and_enabled()) return;
  ++stepping_;
  fires_.clear();
  ended_.clear();
  for (const auto& s : states_) {
    if (!s->enabled_ || s->removed_) continue;
    const size_t first_fire = fires_.size();
    if (advance(*s, dt)) ended_.push_back(s.get());
    // The event keeps its own share of the clip, so clip and event stay valid when a handler
    // removes the state.
    for (size_t i = first_fire; i < fires_.size(); ++i) fires_[i].clip = s->clip_;
  }
  // Once clips that ended show their last frame, then stop.
  pose_states();
  for (ClipState* st : ended_) {
    st->enabled_ = false;
    // Reset by hand, not through stop_state, and before the generations are noted below, so the
    // events of the last stretch still go out.
    st->time_ = 0;
  }
  for (Fire& f : fires_) f.generation = f.state->generation_;

  if (!fires_.empty()) {
    // Handlers may play, stop or remove clips, or destroy this player: work from a
    // local list and skip the events of a state that code has moved since.
    std::vector<Fire> fires = std::move(fires_);
    const Ref<ClipPlayer> self(this);
    for (const Fire& f : fires) {
      // Once the player is destroyed no member may be touched, not even stepping_, so the method
      // leaves at once.
      if (!self) return;
      // The state can still be read after its removal, because erase_removed waits until stepping_
      // is back at 0.
      if (f.state->removed_ || f.state->generation_ != f.generation) continue;
      dispatch(*f.clip, f.clip->events()[f.event]);
    }
    if (!self) return;
    // Drops the shares in the clips but keeps the memory, which goes back to fires_ for the next
    // frame.
    fires.clear();
    fires_ = std::move(fires);
  }
  --stepping_;
  if (stop_after_step_) {
    // on_disable left this for now. stop() also empties the queue, so start_queued finds nothing
    // to start.
    stop_after_step_ = false;
    stop();
  }
  // Runs after the ended states are disabled, so a waiting clip takes over a free layer within the
  // same step.
  start_queued();
  erase_removed();
}

// ---- rest pose ----

void ClipPlayer::capture_rest_pose() {
  rest_.clear();
  rest_targets_.clear();
  rest_bound_ = false;
  if (!attached()) return;
  GameObject& self = game_object();
  for (const auto& s : states_) {
    if (s->removed_) continue;
    for (const ClipTrack& track : s->clip_->tracks()) {
      // Several clips may animate the same property of the same child; one stored value is enough
      // for them.
      const bool known = std::any_of(rest_.begin(), rest_.end(), [&](const RestValue& r) {
        return r.property == track.property && r.path == track.path;
      });
      if (known) continue;
      GameObject* target = track.path.empty() ? &self : self.find_child(track.path);
      if (!target) continue;
      RestValue r{track.path, track.property, {}, {}};
      const Transform& tr = target->transform();
      const Look* look = target->get_component<Look>();
      // Without a Look the default colour is stored, and the alpha case below takes its a from it.
      const Color colour = look ? look->color() : Color{};
      switch (track.property) {
        case TrackProperty::Position: {
          const Vec3 v = tr.local_position();
          r.value.v = {v.x, v.y, v.z, 0};
          break;
        }
        case TrackProperty::Rotation: {
          // Stored as Euler angles because write_track builds the rotation from these when the
          // pose is restored.
          const Vec3 v = tr.local_euler_angles();
          r.value.v = {v.x, v.y, v.z, 0};
          break;
        }
        case TrackProperty::Scale: {
          const Vec3 v = tr.local_scale();
          r.value.v = {v.x, v.y, v.z, 0};
          break;
        }
        case TrackProperty::Active: r.value.active = target->active_self(); break;
        case TrackProperty::Colour: r.value.v = {colour.r, colour.g, colour.b, colour.a}; break;
        // Alpha goes into the first channel, where write_track reads it, and not into the fourth
        // as in a colour.
        case TrackProperty::Alpha: r.value.v = {colour.a, 0, 0, 0}; break;
        case TrackProperty::Sprite: r.sprite = look ? look->sprite() : std::string(); break;
      }
      rest_.push_back(std::move(r));
    }
  }
}

void ClipPlayer::restore_rest_pose() {
  if (rest_.empty() || !attached()) return;
  GameObject& self = game_object();
  // The children are looked up on the first restore and kept. capture_rest_pose clears the flag,
  // since its new list may hold other paths.
  if (!rest_bound_) {
    rest_targets_.resize(rest_.size());
    for (size_t i = 0; i < rest_.size(); ++i) {
      rest_targets_[i] = Ref<GameObject>(rest_[i].path.empty() ? &self : self.find_child(rest_[i].path));
    }
    rest_bound_ = true;
  }
  for (size_t i = 0; i < rest_.size(); ++i) {
    GameObject* target = rest_targets_[i].get();
    if (!target) continue;
    const RestValue& r = rest_[i];
    if (r.property == TrackProperty::Sprite) {
      // Only a sprite the clips changed is set back (set_sprite takes a copy).
      const Look* look = target->get_component<Look>();
      if (look && look->sprite() != r.sprite) Look::of(*target).set_sprite(r.sprite);
      continue;
    }
    // Weight 1 writes the stored value itself, with nothing of the current pose mixed in.
    write_track(*target, r.property, r.value, 1);
  }
}

// ---- lifecycle ----

void ClipPlayer::register_player() {
  // animation_ doubles as the mark of being registered, so enabling twice adds the player once,
  // and the calls from on_disable, on_destroy and the destructor remove it once.
  if (animation_) return;
  animation_ = &Animation::of(game_object().engine());
  animation_->add_player(*this);
}

void ClipPlayer::unregister_player() {
  if (!animation_) return;
  animation_->remove_player(*this);
  animation_ = nullptr;
}

void ClipPlayer::on_enable() {
  register_player();
  // Asks has() first so that a default clip that was not added is passed over without the error
  // play() would log.
  if (play_automatically_ && !default_clip_.empty() && has(default_clip_)) play(default_clip_);
}

void ClipPlayer::on_disable() {
  unregister_player();
  // Disabled by its own handler or pose, the player is still in the middle of its lists. Stopping
  // now would raise the generations and drop events already collected, so the stop is put off.
  if (stepping_ > 0) {
    stop_after_step_ = true;
  } else {
    stop();
  }
}

void ClipPlayer::on_destroy() { unregister_player(); }

void ClipPlayer::apply_settings(const nlohmann::ordered_json& settings) {
  if (const auto it = settings.find("clips"); it != settings.end() && it->is_array()) {
    for (const auto& name : *it) {
      // The state is named after the clip, not the path: a file clip loaded as
      // "Element_Soap/Destroy" is played as "Destroy". That short name is also what "clip" has to
      // hold.
      if (name.is_string()) add_clip(name.get<std::string>());
    }
  }
  if (const auto it = settings.find("clip"); it != settings.end() && it->is_string()) {
    default_clip_ = it->get<std::string>();
  }
  if (const auto it = settings.find("play_automatically"); it != settings.end() && it->is_boolean()) {
    play_automatically_ = it->get<bool>();
  }
}

WaitUntil wait_while_playing(ClipPlayer& player, std::string name) {
  // The wait may outlive both the call and the player, so it holds its own copy of the name and a
  // Ref, and ends when the player is gone. An empty name waits until no state is playing.
  return wait_until([ref = Ref<ClipPlayer>(&player), name = std::move(name)] {
    const ClipPlayer* p = ref.get();
    if (!p) return true;
    return name.empty() ? !p->is_playing() : !p->is_playing(name);
  });
}

}  // namespace engine
