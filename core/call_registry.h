#pragma once
// Calling methods by name. A family registers its by-name methods in its
// register_calls(CallRegistry<Main>&); only registered names are callable, so text
// from data can never reach an arbitrary function.
//
// Adapters by the registered method's shape:
// - no parameters: the argument array is ignored;
// - returns engine::Task: started as a frame task owned by the target, with the
//   first array element as its only argument; the result is the task's handle;
// - otherwise: the array must hold exactly one element per parameter, each
//   converted to the parameter's type; the result comes back as a Value.
// A mismatched argument list, or a failure inside the method, throws CallError.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/value.h"
#include "engine/core/engine.h"
#include "engine/core/task.h"

namespace Tovu {

class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The result of a call by name: none, a value, or the handle of a started task.
class CallResult {
 public:
  CallResult() = default;
  static CallResult of(Value value) {
    CallResult r;
    r.kind_ = Kind::Value;
    r.value_ = std::move(value);
    return r;
  }
  static CallResult of_task(engine::TaskHandle task) {
    CallResult r;
    r.kind_ = Kind::Task;
    r.task_ = std::move(task);
    return r;
  }

  bool is_none() const { return kind_ == Kind::None; }
  bool has_value() const { return kind_ == Kind::Value; }
  bool is_task() const { return kind_ == Kind::Task; }
  // The value; null when the result is not a value.
  const Value& value() const { return value_; }
  const engine::TaskHandle& task() const { return task_; }
  // The value read as a flag; fallback when none or not a flag.
  bool to_bool(bool fallback = false) const { return value_.is_boolean() ? value_.get<bool>() : fallback; }

 private:
  enum class Kind { None, Value, Task };
  Kind kind_ = Kind::None;
  Value value_;
  engine::TaskHandle task_;
};

template <class Target>
class CallRegistry {
 public:
  // The handler receives the argument array, or nullptr for none.
  using Handler = std::function<CallResult(Target&, const Value* data)>;

  // Registers a handler; a name registered twice fails at once.
  void add_handler(std::string name, Handler handler) {
    if (name.empty()) throw std::logic_error("call registry: empty method name");
    if (!handlers_.emplace(name, std::move(handler)).second) {
      throw std::logic_error("call registry: duplicate method name '" + name + "'");
    }
  }

  template <class R, class... Args>
  void add(std::string name, R (Target::*method)(Args...)) {
    add_handler(name, make_handler<R, Args...>(
                          name, [method](Target& t, Args... a) -> R { return (t.*method)(std::forward<Args>(a)...); }));
  }

  template <class R, class... Args>
  void add(std::string name, R (Target::*method)(Args...) const) {
    add_handler(name, make_handler<R, Args...>(
                          name, [method](Target& t, Args... a) -> R { return (t.*method)(std::forward<Args>(a)...); }));
  }

  // A free function or lambda taking the target first: fn(Target&, Args...).
  template <class R, class... Args>
  void add_function(std::string name, std::function<R(Target&, Args...)> fn) {
    add_handler(name, make_handler<R, Args...>(name, std::move(fn)));
  }

  // Puts fn in place of whatever that name calls (tests that observe calls by name).
  template <class R, class... Args>
  void replace_function(std::string name, std::function<R(Target&, Args...)> fn) {
    handlers_.erase(name);
    add_function<R, Args...>(std::move(name), std::move(fn));
  }

  bool contains(std::string_view name) const { return handlers_.find(std::string(name)) != handlers_.end(); }
  size_t size() const { return handlers_.size(); }

  // Calls the method of that exact name; none when there is none.
  CallResult call(Target& target, std::string_view name, const Value* data) const {
    const auto it = handlers_.find(std::string(name));
    if (it == handlers_.end()) return {};
    return it->second(target, data);
  }

 private:
  template <class R, class... Args, class F>
  static Handler make_handler(const std::string& name, F fn) {
    if constexpr (std::is_same_v<R, engine::Task>) {
      static_assert(sizeof...(Args) <= 1, "a frame task called by name takes at most one parameter");
      return [name, fn = std::move(fn)](Target& target, const Value* data) -> CallResult {
        auto& scheduler = engine::Engine::current().scheduler();
        if constexpr (sizeof...(Args) == 0) {
          return CallResult::of_task(scheduler.start(fn(target), &target, name));
        } else {
          if (!data || !data->is_array() || data->empty()) {
            throw CallError("call '" + name + "': a frame task with a parameter needs an argument");
          }
          return CallResult::of_task(scheduler.start(fn(target, convert<Args...>(name, (*data)[0])), &target, name));
        }
      };
    } else {
      return [name, fn = std::move(fn)](Target& target, const Value* data) -> CallResult {
        if constexpr (sizeof...(Args) == 0) {
          return finish<R>([&] { return fn(target); });
        } else {
          if (!data || !data->is_array() || data->size() != sizeof...(Args)) {
            throw CallError("call '" + name + "': expected " + std::to_string(sizeof...(Args)) + " arguments");
          }
          return invoke_args<R, Args...>(name, fn, target, *data, std::index_sequence_for<Args...>{});
        }
      };
    }
  }

  template <class Arg>
  static std::decay_t<Arg> convert(const std::string& name, const Value& v) {
    try {
      return v.get<std::decay_t<Arg>>();
    } catch (const nlohmann::json::exception& e) {
      throw CallError("call '" + name + "': bad argument: " + e.what());
    }
  }

  template <class R, class... Args, class F, size_t... I>
  static CallResult invoke_args(const std::string& name, const F& fn, Target& target, const Value& data,
                                std::index_sequence<I...>) {
    return finish<R>([&]() -> R { return fn(target, convert<Args>(name, data[I])...); });
  }

  template <class R, class Call>
  static CallResult finish(Call&& call) {
    if constexpr (std::is_void_v<R>) {
      call();
      return {};
    } else if constexpr (std::is_same_v<std::decay_t<R>, CallResult>) {
      return call();
    } else {
      return CallResult::of(Value(call()));
    }
  }

  std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace Tovu
