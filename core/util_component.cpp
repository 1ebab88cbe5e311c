/*
 * Keeps the global instance pointer in step with the component's life: awake sets it, and teardown
 * clears it only while it still points here.
 */
#include "core/util_component.h"

#include "core/data_account.h"
#include "engine/core/log.h"

namespace Tovu::Util {

UtilComponent::~UtilComponent() {
  if (instance == this) instance = nullptr;
}

void UtilComponent::awake() {
  if (instance && instance != this) engine::Log::warning("[util] a second Util component replaces the first");
  instance = this;
  rgo_buffer.reserve(100);
}

void UtilComponent::on_destroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace Tovu::Util
