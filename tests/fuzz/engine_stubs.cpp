// The few engine entry points the save store names but a decoder run never calls
// (the engine's own folders, device info): the fuzz build links the store without
// the scene, render and platform libraries.

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/device_info.h"

namespace engine {

Engine* Engine::current_ = nullptr;

DeviceInfo& DeviceInfo::current() { std::abort(); }

std::string new_guid() { return "6f9619ff-8b86-d011-b42d-00c04fc96401"; }

}  // namespace engine
