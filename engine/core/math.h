#pragma once
// Small value types of the scene: 2D and 3D vectors and rotations as unit
// quaternions. Transforms, tweens and renderers share them.

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }

  // Component-wise product and quotient (scales); a zero divisor gives 0.
  static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 unscale(Vec3 a, Vec3 b) {
    return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
  }
  static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec2 xy() const { return {x, y}; }
};

// A rotation as a unit quaternion. Euler angles are in degrees and apply z first,
// then x, then y, so a 2D rotation is simply euler (0, 0, angle).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }

  static Quat angle_axis(float degrees, Vec3 axis) {
    const float len = axis.length();
    if (len == 0) return identity();
    const float half = degrees * DEG_TO_RAD * 0.5f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
  }
  static Quat euler(Vec3 degrees) {
    return angle_axis(degrees.y, {0, 1, 0}) * angle_axis(degrees.x, {1, 0, 0}) * angle_axis(degrees.z, {0, 0, 1});
  }

  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
  }
  friend bool operator==(Quat a, Quat b) = default;

  Quat inverse() const { return {-x, -y, -z, w}; }

  // Degrees in [0, 360) per axis, the inverse of euler() away from the poles.
  Vec3 euler_angles() const {
    const float sinx = 2 * (w * x - y * z);
    Vec3 e;
    if (std::fabs(sinx) >= 0.9999f) {
      e.x = std::copysign(90.0f, sinx);
      e.y = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * RAD_TO_DEG;
      e.z = 0;
    } else {
      e.x = std::asin(sinx) * RAD_TO_DEG;
      e.y = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * RAD_TO_DEG;
      e.z = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * RAD_TO_DEG;
    }
    return {wrap_degrees(e.x), wrap_degrees(e.y), wrap_degrees(e.z)};
  }

  static float wrap_degrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 359.9995f ? 0.0f : d;
  }

  static constexpr float DEG_TO_RAD = 3.14159265358979323846f / 180.0f;
  static constexpr float RAD_TO_DEG = 180.0f / 3.14159265358979323846f;

 private:
  static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
};

}  // namespace engine
