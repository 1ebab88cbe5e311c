#pragma once
// Main::RemoteLevelEnvironment: which level server the level packages come from.

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu {

#define QB_REMOTE_LEVEL_ENVIRONMENTS(X) X(PROD, 0) X(DEV, 1) X(STAGING, 2)
QB_ENUM(RemoteLevelEnvironment, int32_t, QB_REMOTE_LEVEL_ENVIRONMENTS)
#undef QB_REMOTE_LEVEL_ENVIRONMENTS

}  // namespace Tovu
