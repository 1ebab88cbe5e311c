#pragma once
// The named easing equations: each maps (start, end, t in 0..1) to the value between.
// Configuration chooses them by name (fall and fly speed curves), tweens by name or
// by enumerator. The names are matched exactly, with case.

#include <optional>
#include <string_view>

namespace engine {

// One list drives the enumeration and its name table; the order is the order in
// which the names are documented for configuration.
#define QB_EASE_LIST(X)                    \
  X(Ease_In_Quad, "EaseInQuad")            \
  X(Ease_Out_Quad, "EaseOutQuad")          \
  X(Ease_In_Out_Quad, "EaseInOutQuad")     \
  X(Ease_In_Cubic, "EaseInCubic")          \
  X(Ease_Out_Cubic, "EaseOutCubic")        \
  X(Ease_In_Out_Cubic, "EaseInOutCubic")   \
  X(Ease_In_Quart, "EaseInQuart")          \
  X(Ease_Out_Quart, "EaseOutQuart")        \
  X(Ease_In_Out_Quart, "EaseInOutQuart")   \
  X(Ease_In_Quint, "EaseInQuint")          \
  X(Ease_Out_Quint, "EaseOutQuint")        \
  X(Ease_In_Out_Quint, "EaseInOutQuint")   \
  X(Ease_In_Sine, "EaseInSine")            \
  X(Ease_Out_Sine, "EaseOutSine")          \
  X(Ease_In_Out_Sine, "EaseInOutSine")     \
  X(Ease_In_Expo, "EaseInExpo")            \
  X(Ease_Out_Expo, "EaseOutExpo")          \
  X(Ease_In_Out_Expo, "EaseInOutExpo")     \
  X(Ease_In_Circ, "EaseInCirc")            \
  X(Ease_Out_Circ, "EaseOutCirc")          \
  X(Ease_In_Out_Circ, "EaseInOutCirc")     \
  X(Linear, "Linear")                      \
  X(Spring, "Spring")                      \
  X(Ease_In_Bounce, "EaseInBounce")        \
  X(Ease_Out_Bounce, "EaseOutBounce")      \
  X(Ease_In_Out_Bounce, "EaseInOutBounce") \
  X(Ease_In_Back, "EaseInBack")            \
  X(Ease_Out_Back, "EaseOutBack")          \
  X(Ease_In_Out_Back, "EaseInOutBack")     \
  X(Ease_In_Elastic, "EaseInElastic")      \
  X(Ease_Out_Elastic, "EaseOutElastic")    \
  X(Ease_In_Out_Elastic, "EaseInOutElastic")

enum class Ease {
#define QB_EASE_ENUMERATOR(id, text) id,
  QB_EASE_LIST(QB_EASE_ENUMERATOR)
#undef QB_EASE_ENUMERATOR
};

inline constexpr int EASE_COUNT = 32;

using EaseFunction = float (*)(float start, float end, float t);

// The equation of an easing; never null.
EaseFunction ease_function(Ease ease);
inline float ease_value(Ease ease, float start, float end, float t) { return ease_function(ease)(start, end, t); }

const char* ease_name(Ease ease);
// The easing of an exact name ("EaseInQuad"); none for any other text.
std::optional<Ease> ease_parse(std::string_view name);

}  // namespace engine
