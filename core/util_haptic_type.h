#pragma once
// Util::HapticFeedbackType: the kinds of haptic feedback the game asks for (resource
// flights name one per animation; Util::haptic takes one).

#include <cstdint>

#include "core/enum_names.h"

namespace Tovu::Util {

// clang-format off
#define QB_HAPTIC_FEEDBACK_TYPES(X) \
  X(Low_Intensity, 0) X(High_Intensity, 1) X(Medium_Intensity, 2) X(Selection, 3) X(Success, 4) \
  X(Warning, 5) X(Failure, 6) X(Rigid, 7) X(Soft, 8)
// clang-format on
QB_ENUM(HapticFeedbackType, int32_t, QB_HAPTIC_FEEDBACK_TYPES)

}  // namespace Tovu::Util
