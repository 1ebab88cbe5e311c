#pragma once
// JSON records: one field table per record drives both the writer and the reader,
// so member order and defaults cannot drift apart. Used by the saved data (Data and
// its records) and by every definition record read from shipped data or server
// answers.
//
// Declaring a record: give it public fields with their defaults as member
// initialisers, then list the saved fields, in order, with QB_JSON_RECORD:
//
//   struct SettingsData {
//     bool is_sfx_on = true;
//     std::optional<std::string> name;
//     int32_t shown_this_session = 0;  // not listed, so not saved
//     QB_JSON_RECORD(SettingsData, "Tovu.Data+SettingsData, qb_core",
//                    QB_JSON_FIELD(is_sfx_on), QB_JSON_FIELD(name))
//   };
//
// Field kinds: int32_t, uint8_t, bool, double (a decimal, written with a decimal
// place), std::string, std::optional<T> (JSON null for none), enumerations (their
// integer value), Value (a JSON piece kept unchanged), OpenValue (any registered
// record, or a JSON piece), records, std::vector<T> (a list), Json::Set<T>,
// Json::Array<T>, std::map<K, V> (keys: int32_t, std::string or an enumeration
// declared with QB_ENUM, written by name) and std::pair<int32_t, int32_t>.
//
// Written form: every record begins with "$type"; lists, sets and arrays are objects
// {"$type", "$values": [...]}; maps are objects with "$type" and one member per entry.
// Reading is lenient where the data may be older or newer than the code: members
// that match no field are ignored, missing members keep the defaults, "$type" is
// accepted but not needed, and a plain JSON array is accepted for a list. A value of
// the wrong kind raises Json::ReadError naming the path to it.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/enum_names.h"
#include "core/value.h"

namespace Tovu::Json {

// A value of the wrong kind; what() is "<path>: <reason>" (path like "settings.name"
// or "rewards[2].reward_id").
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(std::string reason, std::string path = {})
      : std::runtime_error(path.empty() ? reason : path + ": " + reason),
        reason_(std::move(reason)),
        path_(std::move(path)) {}
  const std::string& reason() const { return reason_; }
  const std::string& path() const { return path_; }

 private:
  std::string reason_;
  std::string path_;
};

template <class R, class M>
struct Field {
  const char* name;
  M R::*member;
};

template <class R, class M>
constexpr Field<R, M> field(const char* name, M R::*member) {
  return {name, member};
}

#define QB_JSON_RECORD(Self, type_name_text, ...)                    \
  static constexpr std::string_view json_type_name = type_name_text; \
  static constexpr auto json_fields() {                              \
    using qb_json_self_ [[maybe_unused]] = Self;                     \
    return std::make_tuple(__VA_ARGS__);                             \
  }

#define QB_JSON_FIELD(name) ::Tovu::Json::field(#name, &qb_json_self_::name)
// A field whose JSON member name differs from the C++ name.
#define QB_JSON_FIELD_AS(name, json_name) ::Tovu::Json::field(json_name, &qb_json_self_::name)

template <class T>
concept Record = requires {
  { T::json_type_name } -> std::convertible_to<std::string_view>;
  T::json_fields();
};

// A record that keeps the members its fields do not name (a save of a newer build):
// an object field json_unknown_members, not itself listed, read from and written
// after the listed fields.
template <class T>
concept KeepsUnknownMembers = Record<T> && requires(T& t) {
  { t.json_unknown_members } -> std::same_as<Value&>;
};

// A list without duplicates that keeps insertion order.
template <class T>
struct Set : std::vector<T> {
  using std::vector<T>::vector;
  bool insert_unique(T value) {
    if (std::find(this->begin(), this->end(), value) != this->end()) return false;
    this->push_back(std::move(value));
    return true;
  }
};

// A fixed-length array in the game's terms; kept as a vector because older saves
// may carry fewer elements (the upgrade fills them up).
template <class T>
struct Array : std::vector<T> {
  using std::vector<T>::vector;
};

// Records that an open value may hold, by their "$type".
class OpenRecordBase {
 public:
  virtual ~OpenRecordBase() = default;
  virtual std::unique_ptr<OpenRecordBase> clone() const = 0;
  virtual Value write() const = 0;
  virtual std::string_view type_name() const = 0;
};

template <class R>
class OpenRecord final : public OpenRecordBase {
 public:
  explicit OpenRecord(R value) : value(std::move(value)) {}
  std::unique_ptr<OpenRecordBase> clone() const override { return std::make_unique<OpenRecord>(value); }
  Value write() const override;
  std::string_view type_name() const override { return R::json_type_name; }
  R value;
};

// The record kinds an open value can recreate. Each subsystem registers the records
// it keeps in open values during its start-up (and tests register their own).
class OpenRecordTypes {
 public:
  using Reader = std::function<std::unique_ptr<OpenRecordBase>(const Value&)>;

  template <class R>
  static void add();
  static const Reader* find(std::string_view type_name) {
    const auto& map = readers();
    const auto it = map.find(type_name);
    return it == map.end() ? nullptr : &it->second;
  }

 private:
  static std::map<std::string, Reader, std::less<>>& readers() {
    static std::map<std::string, Reader, std::less<>> map;
    return map;
  }
};

// A value of any kind: none (null), a record of a registered kind, or a JSON piece
// kept exactly as read (a configuration object, or a record of a kind this build
// does not know, so that a save written by a newer build survives unchanged).
class OpenValue {
 public:
  OpenValue() = default;
  OpenValue(const OpenValue& other) : record_(other.record_ ? other.record_->clone() : nullptr), json_(other.json_) {}
  OpenValue(OpenValue&&) noexcept = default;
  OpenValue& operator=(const OpenValue& other) {
    if (this != &other) *this = OpenValue(other);
    return *this;
  }
  OpenValue& operator=(OpenValue&&) noexcept = default;

  template <Record R>
  static OpenValue of(R value) {
    OpenValue v;
    v.record_ = std::make_unique<OpenRecord<R>>(std::move(value));
    return v;
  }
  static OpenValue of_json(Value json) {
    OpenValue v;
    v.json_ = std::move(json);
    return v;
  }

  bool is_null() const { return !record_ && json_.is_null(); }
  bool holds_record() const { return record_ != nullptr; }
  // The record when this holds one of kind R, else nullptr.
  template <Record R>
  R* as() {
    auto* holder = dynamic_cast<OpenRecord<R>*>(record_.get());
    return holder ? &holder->value : nullptr;
  }
  template <Record R>
  const R* as() const {
    auto* holder = dynamic_cast<const OpenRecord<R>*>(record_.get());
    return holder ? &holder->value : nullptr;
  }
  // The JSON piece when this holds one (null otherwise).
  const Value& json() const { return json_; }

  Value write() const { return record_ ? record_->write() : json_; }
  static OpenValue read(const Value& j);

 private:
  std::unique_ptr<OpenRecordBase> record_;
  Value json_;
};

// ---- codecs ----------------------------------------------------------------------

template <class T, class Enable = void>
struct Codec;

template <class T>
Value to_json(const T& value) {
  return Codec<T>::write(value);
}

// Reads j into out; raises ReadError on a value of the wrong kind.
template <class T>
void from_json(const Value& j, T& out) {
  Codec<T>::read(j, out);
}

template <class T>
T from_json(const Value& j) {
  T out{};
  Codec<T>::read(j, out);
  return out;
}

template <class T>
std::string type_name() {
  return Codec<T>::type_name();
}

namespace detail {

inline std::string kind_of(const Value& j) { return j.type_name(); }

[[noreturn]] inline void fail(std::string_view expected, const Value& j) {
  throw ReadError("expected " + std::string(expected) + ", found " + kind_of(j));
}

// Prefixes the path of the member being read to an error raised inside it.
template <class F>
void at(std::string_view where, F&& read) {
  try {
    read();
  } catch (const ReadError& e) {
    std::string path(where);
    if (!e.path().empty()) {
      if (e.path().front() != '[') path += '.';
      path += e.path();
    }
    throw ReadError(e.reason(), std::move(path));
  } catch (const nlohmann::json::exception& e) {
    throw ReadError(e.what(), std::string(where));
  }
}

inline void emplace_member(Value& obj, std::string_view name, Value value) {
  obj.get_ref<Value::object_t&>().emplace_back(std::string(name), std::move(value));
}

template <class T>
std::string wrap(std::string_view outer, const std::string& inner) {
  return std::string(outer) + "<" + inner + ">";
}

template <class I>
I read_integer(const Value& j, std::string_view kind) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(v);
    } else {
      const auto v = j.get<int64_t>();
      if (v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max()) return static_cast<I>(v);
    }
    throw ReadError("expected " + std::string(kind) + ", found " + j.dump() + " (out of range)");
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
        d <= static_cast<double>(std::numeric_limits<I>::max())) {
      return static_cast<I>(d);
    }
    throw ReadError("expected " + std::string(kind) + ", found " + j.dump());
  }
  fail(kind, j);
}

}  // namespace detail

template <>
struct Codec<int32_t> {
  static Value write(int32_t v) { return v; }
  static void read(const Value& j, int32_t& out) { out = detail::read_integer<int32_t>(j, "an integer"); }
  static std::string type_name() { return "Int32"; }
};

template <>
struct Codec<int64_t> {
  static Value write(int64_t v) { return v; }
  static void read(const Value& j, int64_t& out) { out = detail::read_integer<int64_t>(j, "an integer"); }
  static std::string type_name() { return "Int64"; }
};

template <>
struct Codec<uint8_t> {
  static Value write(uint8_t v) { return v; }
  static void read(const Value& j, uint8_t& out) { out = detail::read_integer<uint8_t>(j, "a byte"); }
  static std::string type_name() { return "Byte"; }
};

template <>
struct Codec<bool> {
  static Value write(bool v) { return v; }
  static void read(const Value& j, bool& out) {
    if (!j.is_boolean()) detail::fail("a flag", j);
    out = j.get<bool>();
  }
  static std::string type_name() { return "Boolean"; }
};

// A decimal: always written with a decimal place (5 is 5.0).
template <>
struct Codec<double> {
  static Value write(double v) { return std::isfinite(v) ? Value(v) : Value(0.0); }
  static void read(const Value& j, double& out) {
    if (!j.is_number()) detail::fail("a number", j);
    out = j.get<double>();
  }
  static std::string type_name() { return "Decimal"; }
};

// Text that is never null (elements of text lists); a null reads as empty.
template <>
struct Codec<std::string> {
  static Value write(const std::string& v) { return v; }
  static void read(const Value& j, std::string& out) {
    if (j.is_null()) {
      out.clear();
      return;
    }
    if (!j.is_string()) detail::fail("a text", j);
    out = j.get_ref<const std::string&>();
  }
  static std::string type_name() { return "String"; }
};

template <>
struct Codec<Value> {
  static Value write(const Value& v) { return v; }
  static void read(const Value& j, Value& out) { out = j; }
  static std::string type_name() { return "Object"; }
};

template <>
struct Codec<OpenValue> {
  static Value write(const OpenValue& v) { return v.write(); }
  static void read(const Value& j, OpenValue& out) { out = OpenValue::read(j); }
  static std::string type_name() { return "Object"; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static Value write(E v) { return static_cast<int64_t>(static_cast<U>(v)); }
  // Hand-written data may name an enumerator instead (enumerations declared with
  // QB_ENUM or QB_MEMBER_ENUM); names are exact and case-sensitive.
  static void read(const Value& j, E& out) {
    if constexpr (requires { qb_enum_entries(E{}); }) {
      if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        const auto value = enum_parse<E>(name);
        if (!value) throw ReadError("unknown enumeration name \"" + name + "\"");
        out = *value;
        return;
      }
    }
    out = static_cast<E>(detail::read_integer<U>(j, "an enumeration value"));
  }
  static std::string type_name() { return "Enum"; }
};

template <class T>
struct Codec<std::optional<T>> {
  static Value write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Value(nullptr); }
  static void read(const Value& j, std::optional<T>& out) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    T value{};
    Codec<T>::read(j, value);
    out = std::move(value);
  }
  static std::string type_name() { return Codec<T>::type_name(); }
};

template <>
struct Codec<std::pair<int32_t, int32_t>> {
  static Value write(const std::pair<int32_t, int32_t>& v) {
    Value obj = Value::object();
    detail::emplace_member(obj, "$type", type_name());
    detail::emplace_member(obj, "Item1", v.first);
    detail::emplace_member(obj, "Item2", v.second);
    return obj;
  }
  static void read(const Value& j, std::pair<int32_t, int32_t>& out) {
    if (!j.is_object()) detail::fail("a pair object", j);
    if (const auto it = j.find("Item1"); it != j.end())
      detail::at("Item1", [&] { Codec<int32_t>::read(*it, out.first); });
    if (const auto it = j.find("Item2"); it != j.end()) {
      detail::at("Item2", [&] { Codec<int32_t>::read(*it, out.second); });
    }
  }
  static std::string type_name() { return "ValueTuple<Int32,Int32>"; }
};

namespace detail {

template <class C>
struct SequenceCodec {
  using T = typename C::value_type;
  static Value write(const C& v, std::string_view outer) {
    Value values = Value::array();
    auto& arr = values.get_ref<Value::array_t&>();
    arr.reserve(v.size());
    for (const auto& e : v) arr.push_back(Codec<T>::write(e));
    Value obj = Value::object();
    emplace_member(obj, "$type", wrap<T>(outer, Codec<T>::type_name()));
    emplace_member(obj, "$values", std::move(values));
    return obj;
  }
  template <class Add>
  static void read(const Value& j, Add&& add) {
    const Value* values = &j;
    if (j.is_object()) {
      const auto it = j.find("$values");
      if (it == j.end()) throw ReadError("expected a list, found an object without \"$values\"");
      values = &*it;
    }
    if (!values->is_array()) fail("a list", *values);
    size_t i = 0;
    for (const auto& e : *values) {
      at("[" + std::to_string(i++) + "]", [&] {
        T value{};
        Codec<T>::read(e, value);
        add(std::move(value));
      });
    }
  }
};

}  // namespace detail

template <class T>
struct Codec<std::vector<T>> {
  static Value write(const std::vector<T>& v) { return detail::SequenceCodec<std::vector<T>>::write(v, "List"); }
  static void read(const Value& j, std::vector<T>& out) {
    out.clear();
    detail::SequenceCodec<std::vector<T>>::read(j, [&](T&& e) { out.push_back(std::move(e)); });
  }
  static std::string type_name() { return detail::wrap<T>("List", Codec<T>::type_name()); }
};

template <class T>
struct Codec<Set<T>> {
  static Value write(const Set<T>& v) { return detail::SequenceCodec<Set<T>>::write(v, "HashSet"); }
  static void read(const Value& j, Set<T>& out) {
    out.clear();
    detail::SequenceCodec<Set<T>>::read(j, [&](T&& e) { out.insert_unique(std::move(e)); });
  }
  static std::string type_name() { return detail::wrap<T>("HashSet", Codec<T>::type_name()); }
};

template <class T>
struct Codec<Array<T>> {
  static Value write(const Array<T>& v) { return detail::SequenceCodec<Array<T>>::write(v, "Array"); }
  static void read(const Value& j, Array<T>& out) {
    out.clear();
    detail::SequenceCodec<Array<T>>::read(j, [&](T&& e) { out.push_back(std::move(e)); });
  }
  static std::string type_name() { return detail::wrap<T>("Array", Codec<T>::type_name()); }
};

// Map keys: integers in decimal, texts unchanged, enumerations by name (a value
// without a name in decimal, which reads back the same).
template <class K, class Enable = void>
struct KeyCodec;

template <>
struct KeyCodec<int32_t> {
  static std::string write(int32_t k) { return std::to_string(k); }
  static int32_t read(const std::string& text) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
      throw ReadError("expected an integer key, found \"" + text + "\"");
    }
    return v;
  }
  static std::string type_name() { return "Int32"; }
};

template <>
struct KeyCodec<std::string> {
  static std::string write(const std::string& k) { return k; }
  static std::string read(const std::string& text) { return text; }
  static std::string type_name() { return "String"; }
};

template <class E>
struct KeyCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static std::string write(E k) {
    const std::string_view name = enum_name(k);
    return name.empty() ? std::to_string(static_cast<int64_t>(static_cast<U>(k))) : std::string(name);
  }
  static E read(const std::string& text) {
    if (const auto v = enum_parse<E>(text)) return *v;
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && n >= std::numeric_limits<U>::min() &&
        n <= std::numeric_limits<U>::max()) {
      return static_cast<E>(static_cast<U>(n));
    }
    throw ReadError("unknown enumeration name \"" + text + "\" as a map key");
  }
  static std::string type_name() { return "Enum"; }
};

template <class K, class V>
struct Codec<std::map<K, V>> {
  static Value write(const std::map<K, V>& v) {
    Value obj = Value::object();
    obj.get_ref<Value::object_t&>().reserve(v.size() + 1);
    detail::emplace_member(obj, "$type", type_name());
    for (const auto& [k, e] : v) detail::emplace_member(obj, KeyCodec<K>::write(k), Codec<V>::write(e));
    return obj;
  }
  static void read(const Value& j, std::map<K, V>& out) {
    if (!j.is_object()) detail::fail("a map object", j);
    out.clear();
    for (const auto& item : j.items()) {
      // Named, not bound: lambdas may not capture structured bindings on every compiler.
      const std::string& key = item.key();
      const Value& e = item.value();
      if (key == "$type") continue;
      detail::at("[" + key + "]", [&] {
        V value{};
        Codec<V>::read(e, value);
        out.insert_or_assign(KeyCodec<K>::read(key), std::move(value));
      });
    }
  }
  static std::string type_name() {
    return "Dictionary<" + KeyCodec<K>::type_name() + "," + Codec<V>::type_name() + ">";
  }
};

template <Record R>
struct Codec<R> {
  static Value write(const R& v) {
    Value obj = Value::object();
    auto& members = obj.get_ref<Value::object_t&>();
    constexpr size_t n = std::tuple_size_v<decltype(R::json_fields())>;
    members.reserve(n + 1);
    detail::emplace_member(obj, "$type", R::json_type_name);
    std::apply([&](const auto&... f) { (detail::emplace_member(obj, f.name, to_json(v.*(f.member))), ...); },
               R::json_fields());
    if constexpr (KeepsUnknownMembers<R>) {
      if (v.json_unknown_members.is_object()) {
        for (const auto& [name, value] : v.json_unknown_members.items()) {
          if (!obj.contains(name)) detail::emplace_member(obj, name, value);
        }
      }
    }
    return obj;
  }

  static void read(const Value& j, R& out) {
    if (j.is_null()) {
      out = R{};
      return;
    }
    if constexpr (KeepsUnknownMembers<R>) {
      out.json_unknown_members = Value();
      if (j.is_object()) {
        for (const auto& member : j.get_ref<const Value::object_t&>()) {
          const std::string& name = member.first;
          const Value& value = member.second;
          bool known = name == "$type";
          std::apply([&](const auto&... f) { known = known || ((name == f.name) || ...); }, R::json_fields());
          if (!known) out.json_unknown_members[name] = value;
        }
      }
    }
    if (!j.is_object()) detail::fail("a record object", j);
    const auto& object = j.get_ref<const Value::object_t&>();
    const auto members = object.begin();
    const size_t size = object.size();
    // Members usually come in field order, so each lookup first tries the member
    // after the previous match.
    size_t cursor = 0;
    auto find = [&](std::string_view name) -> const Value* {
      if (cursor < size && members[cursor].first == name) return &members[cursor++].second;
      for (size_t i = 0; i < size; ++i) {
        if (members[i].first == name) {
          cursor = i + 1;
          return &members[i].second;
        }
      }
      return nullptr;
    };
    std::apply(
        [&](const auto&... f) {
          (
              [&] {
                if (const Value* m = find(f.name)) detail::at(f.name, [&] { from_json(*m, out.*(f.member)); });
              }(),
              ...);
        },
        R::json_fields());
  }

  static std::string type_name() { return std::string(R::json_type_name); }
};

template <class R>
Value OpenRecord<R>::write() const {
  return Codec<R>::write(value);
}

template <class R>
void OpenRecordTypes::add() {
  readers().insert_or_assign(std::string(R::json_type_name), [](const Value& j) -> std::unique_ptr<OpenRecordBase> {
    R value{};
    Codec<R>::read(j, value);
    return std::make_unique<OpenRecord<R>>(std::move(value));
  });
}

inline OpenValue OpenValue::read(const Value& j) {
  if (j.is_object()) {
    const auto it = j.find("$type");
    if (it != j.end() && it->is_string()) {
      if (const auto* reader = OpenRecordTypes::find(it->get_ref<const std::string&>())) {
        OpenValue v;
        v.record_ = (*reader)(j);
        return v;
      }
    }
  }
  return of_json(j);
}

// The text form: indented by two blanks, ": " between name and value; text that is
// not valid UTF-8 is replaced rather than failing the whole document.
inline std::string dump(const Value& v) { return v.dump(2, ' ', false, Value::error_handler_t::replace); }

}  // namespace Tovu::Json
