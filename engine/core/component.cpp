/*
 * Ties a component to its object and engine: enabling runs lifecycle callbacks through GameObject,
 * and tasks go to the engine's scheduler under task_owner(), the key stop_tasks uses to end them.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// Needs an attached component; owner_ is not tested here, unlike in is_active_and_enabled.
Transform& Component::transform() const { return owner_->transform(); }

bool Component::is_active_and_enabled() const { return owner_ && enabled_ && owner_->active_in_hierarchy(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a change made while detached or inactive is kept without
  // running callbacks.
  if (!owner_ || !owner_->active_in_hierarchy() || destroying_) return;
  if (enabled) {
    GameObject::enable_component(*this);
  } else {
    GameObject::disable_component(*this);
  }
}

TaskHandle Component::start_task(Task task, std::string name) {
  if (!owner_ || !owner_->active_in_hierarchy() || destroying_) {
    Log::error("[scene] error: task '" + name + "' not started: '" + (owner_ ? owner_->name() : std::string("?")) +
               "' is not active");
    return {};
  }
  return owner_->engine().scheduler().start(std::move(task), task_owner(), std::move(name));
}

void Component::stop_tasks() {
  if (owner_) owner_->engine().scheduler().stop_owner(task_owner());
}

namespace detail {

// Builds a label such as "Door/ClipPlayer.update", with "?" as the object name when detached.
void log_callback_exception(const Component& c, const char* callback, const std::exception& e) {
  const std::string where =
      (c.attached() ? c.game_object().name() : std::string("?")) + "/" + std::string(c.type_name()) + "." + callback;
  Log::exception("[scene] error: " + where + " failed: " + e.what(), where);
}

}  // namespace detail

}  // namespace engine
