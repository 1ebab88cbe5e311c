/*
 * Computes eased values between a start s and an end e for a progress t that runs from 0 to 1. A
 * caller turns an Ease value into a function with ease_function, or text into an Ease with
 * ease_parse, and then calls the function directly. The curves keep no state; TABLE ties them to
 * their names, and its index is the Ease value, so the lookups all rest on its order. Results may
 * leave the range s to e, as the back, elastic and spring curves do, and spring alone clamps t.
 */
#include "engine/anim/easing.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float PI = 3.14159265358979323846f;
// Overshoot of the back easings: 10 % beyond the end value.
constexpr float BACK = 1.70158f;

// Every equation below is written on the change c = end - start and returns start + c * shape(t).

float linear(float s, float e, float t) { return s + (e - s) * t; }

float in_quad(float s, float e, float t) { return (e - s) * t * t + s; }
float out_quad(float s, float e, float t) { return -(e - s) * t * (t - 2) + s; }
float in_out_quad(float s, float e, float t) {
  const float c = e - s;
  t *= 2;
  if (t < 1) return c / 2 * t * t + s;
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + s;
}

float in_cubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float out_cubic(float s, float e, float t) {
  // Shifts t to -1..0, so the cube climbs from -1 to 0 and the + 1 lifts it to 0..1: t = 0.5 gives
  // -0.125 + 1 = 0.875.
  t -= 1;
  return (e - s) * (t * t * t + 1) + s;
}
float in_out_cubic(float s, float e, float t) {
  const float c = e - s;
  t *= 2;
  if (t < 1) return c / 2 * t * t * t + s;
  t -= 2;
  return c / 2 * (t * t * t + 2) + s;
}

float in_quart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float out_quart(float s, float e, float t) {
  t -= 1;
  // An even power stays positive for the shifted t, hence the negated form, unlike the cubic and
  // quintic: t = 0.5 gives -(0.0625 - 1) = 0.9375.
  return -(e - s) * (t * t * t * t - 1) + s;
}
float in_out_quart(float s, float e, float t) {
  const float c = e - s;
  t *= 2;
  if (t < 1) return c / 2 * t * t * t * t + s;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + s;
}

float in_quint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float out_quint(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * t * t * t + 1) + s;
}
float in_out_quint(float s, float e, float t) {
  const float c = e - s;
  t *= 2;
  if (t < 1) return c / 2 * t * t * t * t * t + s;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + s;
}

float in_sine(float s, float e, float t) {
  const float c = e - s;
  return -c * std::cos(t * (PI / 2)) + c + s;
}
float out_sine(float s, float e, float t) { return (e - s) * std::sin(t * (PI / 2)) + s; }
float in_out_sine(float s, float e, float t) { return -(e - s) / 2 * (std::cos(PI * t) - 1) + s; }

// The exponential curves never reach their ends by themselves; t = 0 and t = 1 are
// pinned so that a tween starts and lands exactly.
float in_expo(float s, float e, float t) {
  // Without this the curve would start at 2^-10, about a thousandth of the change, above s.
  if (t == 0) return s;
  return (e - s) * std::pow(2.0f, 10 * (t - 1)) + s;
}
float out_expo(float s, float e, float t) {
  if (t == 1) return e;
  return (e - s) * (-std::pow(2.0f, -10 * t) + 1) + s;
}
float in_out_expo(float s, float e, float t) {
  if (t == 0) return s;
  if (t == 1) return e;
  const float c = e - s;
  t *= 2;
  if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + s;
  t -= 1;
  return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + s;
}

// Follows a quarter circle; t must stay within -1..1, since the root of a negative number is NaN.
float in_circ(float s, float e, float t) { return -(e - s) * (std::sqrt(1 - t * t) - 1) + s; }
float out_circ(float s, float e, float t) {
  t -= 1;
  return (e - s) * std::sqrt(1 - t * t) + s;
}
float in_out_circ(float s, float e, float t) {
  const float c = e - s;
  t *= 2;
  if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + s;
  t -= 2;
  return c / 2 * (std::sqrt(1 - t * t) + 1) + s;
}

// A damped wobble around the end value that settles at t = 1.
float spring(float s, float e, float t) {
  // The clamp also keeps the base of the fractional power below from going negative, which would
  // yield NaN. At t = 1 that power is 0 and the last factor 1, so k is 1.
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const float k = (std::sin(t * PI * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
  return s + (e - s) * k;
}

float out_bounce(float s, float e, float t) {
  const float c = e - s;
  if (t < 1 / 2.75f) return c * (7.5625f * t * t) + s;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + s;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + s;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + s;
}
float in_bounce(float s, float e, float t) {
  const float c = e - s;
  // Plays out_bounce backwards and upside down; passing 0 and c keeps s out of the mirrored part,
  // so it is added just once.
  return c - out_bounce(0, c, 1 - t) + s;
}
float in_out_bounce(float s, float e, float t) {
  const float c = e - s;
  if (t < 0.5f) return in_bounce(0, c, t * 2) * 0.5f + s;
  return out_bounce(0, c, t * 2 - 1) * 0.5f + c * 0.5f + s;
}

float in_back(float s, float e, float t) { return (e - s) * t * t * ((BACK + 1) * t - BACK) + s; }
float out_back(float s, float e, float t) {
  t -= 1;
  return (e - s) * (t * t * ((BACK + 1) * t + BACK) + 1) + s;
}
float in_out_back(float s, float e, float t) {
  const float c = e - s;
  // The larger overshoot factor makes up in part for each half covering only half of the change.
  const float k = BACK * 1.525f;
  t *= 2;
  if (t < 1) return c / 2 * (t * t * ((k + 1) * t - k)) + s;
  t -= 2;
  return c / 2 * (t * t * ((k + 1) * t + k) + 2) + s;
}

// Elastic: amplitude equal to the change, period 0.3 (0.45 for the in-out form).
float in_elastic(float s, float e, float t) {
  if (t == 0) return s;
  if (t == 1) return e;
  const float c = e - s;
  const float p = 0.3f;
  // A quarter period of phase puts the sine at -1 when the shifted t is 0, so the negated product
  // equals c there and the curve meets e.
  const float q = p / 4;
  t -= 1;
  return -(c * std::pow(2.0f, 10 * t) * std::sin((t - q) * (2 * PI) / p)) + s;
}
float out_elastic(float s, float e, float t) {
  if (t == 0) return s;
  if (t == 1) return e;
  const float c = e - s;
  const float p = 0.3f;
  const float q = p / 4;
  return c * std::pow(2.0f, -10 * t) * std::sin((t - q) * (2 * PI) / p) + c + s;
}
float in_out_elastic(float s, float e, float t) {
  if (t == 0) return s;
  if (t == 1) return e;
  const float c = e - s;
  const float p = 0.3f * 1.5f;
  const float q = p / 4;
  t *= 2;
  t -= 1;
  if (t < 0) return -0.5f * (c * std::pow(2.0f, 10 * t) * std::sin((t - q) * (2 * PI) / p)) + s;
  return c * std::pow(2.0f, -10 * t) * std::sin((t - q) * (2 * PI) / p) * 0.5f + c + s;
}

struct Entry {
  const char* name;
  EaseFunction fn;
};

constexpr std::array<Entry, EASE_COUNT> TABLE = {{
    {"EaseInQuad", in_quad},
    {"EaseOutQuad", out_quad},
    {"EaseInOutQuad", in_out_quad},
    {"EaseInCubic", in_cubic},
    {"EaseOutCubic", out_cubic},
    {"EaseInOutCubic", in_out_cubic},
    {"EaseInQuart", in_quart},
    {"EaseOutQuart", out_quart},
    {"EaseInOutQuart", in_out_quart},
    {"EaseInQuint", in_quint},
    {"EaseOutQuint", out_quint},
    {"EaseInOutQuint", in_out_quint},
    {"EaseInSine", in_sine},
    {"EaseOutSine", out_sine},
    {"EaseInOutSine", in_out_sine},
    {"EaseInExpo", in_expo},
    {"EaseOutExpo", out_expo},
    {"EaseInOutExpo", in_out_expo},
    {"EaseInCirc", in_circ},
    {"EaseOutCirc", out_circ},
    {"EaseInOutCirc", in_out_circ},
    {"Linear", linear},
    {"Spring", spring},
    {"EaseInBounce", in_bounce},
    {"EaseOutBounce", out_bounce},
    {"EaseInOutBounce", in_out_bounce},
    {"EaseInBack", in_back},
    {"EaseOutBack", out_back},
    {"EaseInOutBack", in_out_back},
    {"EaseInElastic", in_elastic},
    {"EaseOutElastic", out_elastic},
    {"EaseInOutElastic", in_out_elastic},
}};

// The table must follow the enumeration's order.
#define QB_EASE_CHECK(id, text) \
  static_assert(std::string_view(TABLE[static_cast<int>(Ease::id)].name) == std::string_view(text));
// Compares each listed name with the entry at its enum index, so a swapped or misspelt row stops
// the build.
QB_EASE_LIST(QB_EASE_CHECK)
#undef QB_EASE_CHECK

}  // namespace

EaseFunction ease_function(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  // A negative value converts to a huge size_t, so this single bound covers both sides; anything
  // outside the table eases linearly.
  return i < TABLE.size() ? TABLE[i].fn : linear;
}

const char* ease_name(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < TABLE.size() ? TABLE[i].name : "";
}

// Matches the whole name, case included: "EaseInQuad" is found, "easeinquad" gives nullopt.
std::optional<Ease> ease_parse(std::string_view name) {
  for (size_t i = 0; i < TABLE.size(); ++i) {
    if (name == TABLE[i].name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
