/*
 * Reads the cinematic script from JSON text into typed entries, scenes and command groups, and
 * collects a line-numbered message for what it refuses. It works in two passes: Reader turns the
 * text into a tree of Nodes that remember their starting lines, and stops at the first syntax
 * error. Interpreter then walks the tree from entry to scene to command, where a bad part is
 * reported and dropped while its neighbours are kept. The name and lookup functions at the end
 * serve code that uses the result.
 */
#include "meta/cinematic_script.h"

#include <array>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

#include "engine/core/utf8.h"

namespace Tovu {

namespace {

// The position of a name is the numeric value of its type, since the two conversion functions
// below cast between index and enum. The macro list must therefore keep the enum's order, and the
// size must grow with it: too small does not compile, too large leaves empty names at the end.
constexpr std::array<std::string_view, 11> TYPE_NAMES = {
#define QB_CINEMATIC_NAME(name) #name,
    QB_CINEMATIC_COMMAND_TYPES(QB_CINEMATIC_NAME)
#undef QB_CINEMATIC_NAME
};

// Deep enough for any script; bounds the reader's recursion on hostile input.
constexpr int MAX_DEPTH = 32;

// A JSON value with the line it starts on.
struct Node {
  // Int is a whole number that fits 64 bits, with its value in integer. Number is any other
  // number; its value is not stored.
  enum class Kind { Null, Bool, Int, Number, String, Array, Object };
  Kind kind = Kind::Null;
  int32_t line = 1;
  bool boolean = false;
  int64_t integer = 0;
  std::string string;
  // Array items, or object member values (keys beside them: std::pair of an
  // incomplete type is not allowed in a vector).
  std::vector<Node> items;
  // keys[i] names items[i]. For arrays this stays empty.
  std::vector<std::string> keys;

  // Returns the first member of that name, since repeated names are kept in the tree. A node that
  // is not an object has no keys and so gives null.
  const Node* member(std::string_view name) const {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == name) return &items[i];
    }
    return nullptr;
  }
};

// A recursive descent parser. Each parsing method starts with pos_ on the first character of its
// construct, leaves it just past the end, and returns false once an error is recorded. It holds a
// view of the text, which must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The document, or none with error() set.
  std::optional<Node> document() {
    Node root;
    skip_space();
    if (!value(root, 0)) return std::nullopt;
    skip_space();
    // Without this test, a valid value followed by stray text would be accepted.
    if (pos_ != text_.size()) return fail("text after the end of the document");
    return root;
  }
  const std::string& error() const { return error_; }
  int32_t line() const { return line_; }

 private:
  std::nullopt_t fail(std::string reason) {
    // The first reason is kept, as it is the one nearest the cause. Returning nullopt lets
    // document() pass the failure on in one statement.
    if (error_.empty()) error_ = std::move(reason);
    return std::nullopt;
  }
  bool failed(std::string reason) {
    fail(std::move(reason));
    return false;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  // The end of the text reads as '\0', which matches no token, so callers can test a character
  // without checking the end first. An empty document thus ends in number() as "unexpected
  // character".
  char peek() const { return at_end() ? '\0' : text_[pos_]; }

  void skip_space() {
    while (!at_end()) {
      const char c = text_[pos_];
      if (c == '\n') {
        // This is the only place lines are counted. That is enough because string() refuses raw
        // line breaks, so a newline can only be passed here.
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    // Only the word's own length is compared. In "truex" the literal succeeds and the caller then
    // refuses the "x".
    if (text_.substr(pos_, word.size()) != word) return failed("unknown literal");
    pos_ += word.size();
    return true;
  }

  bool value(Node& out, int depth) {
    // The document is depth 0 and each array or object adds one, so a value inside 32 containers
    // is read and one inside 33 is refused.
    if (depth > MAX_DEPTH) return failed("nested too deeply");
    // Taken before the value is parsed, because a value of several lines moves line_ to its end.
    out.line = line_;
    switch (peek()) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': out.kind = Node::Kind::String; return string(out.string);
      case 't':
        out.kind = Node::Kind::Bool;
        out.boolean = true;
        return literal("true");
      case 'f': out.kind = Node::Kind::Bool; return literal("false");
      case 'n': out.kind = Node::Kind::Null; return literal("null");
      default: return number(out);
    }
  }

  bool object(Node& out, int depth) {
    out.kind = Node::Kind::Object;
    ++pos_;
    skip_space();
    if (peek() == '}') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_space();
      if (peek() != '"') return failed("expected a member name");
      std::string key;
      if (!string(key)) return false;
      skip_space();
      if (peek() != ':') return failed("expected ':' after a member name");
      ++pos_;
      skip_space();
      Node v;
      if (!value(v, depth + 1)) return false;
      // Key and value are added together, and only after the value was read, which keeps the two
      // vectors in step.
      out.keys.push_back(std::move(key));
      out.items.push_back(std::move(v));
      skip_space();
      // After a comma the loop demands another member name, so a trailing comma as in {"a": 1,} is
      // an error.
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        return true;
      }
      return failed("expected ',' or '}'");
    }
  }

  bool array(Node& out, int depth) {
    out.kind = Node::Kind::Array;
    ++pos_;
    skip_space();
    if (peek() == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      skip_space();
      Node v;
      // After a comma a value must follow: in [1,] the bracket reaches number() and fails there.
      if (!value(v, depth + 1)) return false;
      out.items.push_back(std::move(v));
      skip_space();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        return true;
      }
      return failed("expected ',' or ']'");
    }
  }

  bool hex4(uint32_t& out) {
    if (pos_ + 4 > text_.size()) return failed("short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        out |= static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        out |= static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return failed("bad \\u escape");
      }
    }
    return true;
  }

  bool string(std::string& out) {
    ++pos_;
    while (true) {
      if (at_end()) return failed("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return true;
      // The cast keeps UTF-8 bytes, negative where char is signed, from being taken for control
      // characters. They are copied to the output unchanged.
      if (static_cast<unsigned char>(c) < 0x20) return failed("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) return failed("unterminated string");
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          // Code points above 0xFFFF are written as two escapes, a high surrogate and then a low
          // one. Either half alone is an error, as it has no UTF-8 form.
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(pos_, 2) != "\\u") return failed("lone surrogate in a \\u escape");
            pos_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return failed("lone surrogate in a \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return failed("lone surrogate in a \\u escape");
          }
          engine::append_utf8(out, cp);
          break;
        }
        default: return failed("unknown escape in a string");
      }
    }
  }

  bool number(Node& out) {
    const size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (!(peek() >= '0' && peek() <= '9')) return failed("unexpected character");
    // A leading zero ends the whole part, as JSON demands: "012" stops after the 0 and the caller
    // refuses the rest.
    if (peek() == '0') {
      ++pos_;
    } else {
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    bool integral = true;
    if (peek() == '.') {
      integral = false;
      ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) return failed("bad number");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) return failed("bad number");
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    out.kind = Node::Kind::Number;
    if (integral) {
      int64_t v = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
      // A whole number too large for 64 bits stays a Number, so as_int32() refuses it instead of
      // seeing a wrapped value. "1.0" and "1e2" are Numbers too.
      if (ec == std::errc() && end == digits.data() + digits.size()) {
        out.kind = Node::Kind::Int;
        out.integer = v;
      }
    }
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int32_t line_ = 1;
  std::string error_;
};

// Accepts null so that the result of member() can be passed straight in; a missing member, a wrong
// kind and an out-of-range value all give none.
std::optional<int32_t> as_int32(const Node* n) {
  if (!n || n->kind != Node::Kind::Int) return std::nullopt;
  if (n->integer < std::numeric_limits<int32_t>::min() || n->integer > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(n->integer);
}

std::optional<int32_t> decimal_id(std::string_view name) {
  // Ten digits are enough for the largest int32 and always fit the int64 below, so from_chars
  // cannot overflow. 2147483647 passes and 2147483648 is refused by the last test.
  if (name.empty() || name.size() > 10) return std::nullopt;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // One spelling per id: "0" and "7" pass, "07" does not.
  if (name.size() > 1 && name.front() == '0') return std::nullopt;
  int64_t v = 0;
  std::from_chars(name.data(), name.data() + name.size(), v);
  if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Character names become part of resource paths.
bool plain_name(std::string_view name) {
  // No slash is allowed, nor a leading dot or "..", so a name stays a single path part and cannot
  // step to a parent folder.
  if (name.empty() || name.size() > 96 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == ' ';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos;
}

// Bit flags, combined by args_of() to say which members a command type must have.
enum Arg : unsigned { WHO = 1, CHARACTER = 2, ANIM = 4, NEW_ANIM = 8, SKIN = 16, TEXT = 32, SCREEN_NAME = 64 };

// There is no default case, so compilers that check enum switches can point out a type added
// without its arguments.
unsigned args_of(CinematicCommandType type) {
  using T = CinematicCommandType;
  switch (type) {
    case T::SET_CHR: return WHO | CHARACTER;
    case T::CHR_ENTER: return WHO;
    case T::CHR_ANIM: return WHO | ANIM;
    case T::CHR_ANIM_OVERRIDE: return WHO | ANIM | NEW_ANIM;
    case T::CHR_SKIN: return WHO | SKIN;
    case T::CHR_SAY: return WHO | TEXT;
    case T::CHR_EXIT: return WHO;
    case T::SCREEN: return SCREEN_NAME;
    case T::PANEL_HIDE:
    case T::BAR_SHOW:
    case T::BAR_HIDE: return 0;
  }
  return 0;
}

// Turns Nodes into script structures. The problem list belongs to the caller and is shared with
// the result being built.
class Interpreter {
 public:
  Interpreter(std::string_view file, std::vector<std::string>& problems) : file_(file), problems_(problems) {}

  void problem(int32_t line, const std::string& reason) {
    problems_.push_back(std::string(file_) + ":" + std::to_string(line) + ": " + reason);
  }

  // Gives the command, or none after reporting its first problem at the line where the command
  // starts. Members its type does not use are ignored.
  std::optional<CinematicCommand> command(const Node& n) {
    if (n.kind != Node::Kind::Object) {
      problem(n.line, "a command is not an object");
      return std::nullopt;
    }
    const Node* type = n.member("type");
    if (!type || type->kind != Node::Kind::String) {
      problem(n.line, "a command without a \"type\" text");
      return std::nullopt;
    }
    const auto t = cinematic_command_type_from_name(type->string);
    if (!t) {
      // The quoted name is cut to 40 bytes, so a long text cannot flood the message.
      problem(n.line, "unknown command type \"" + type->string.substr(0, 40) + "\"");
      return std::nullopt;
    }
    CinematicCommand c;
    c.type = *t;
    c.line = n.line;
    const std::string name(cinematic_command_type_name(*t));
    const unsigned args = args_of(*t);
    if (args & WHO) {
      const auto who = as_int32(n.member("who"));
      if (!who) {
        problem(n.line, name + ": \"who\" is missing or not an integer");
        return std::nullopt;
      }
      if (*who < 1 || *who > 4) {
        problem(n.line, name + ": \"who\" " + std::to_string(*who) + " is outside 1..4");
        return std::nullopt;
      }
      c.who = *who;
    }
    // Pairs each text argument with its member name and its destination in c, so one loop checks
    // and copies them all.
    const std::pair<Arg, std::pair<const char*, std::string*>> texts[] = {
        {CHARACTER, {"character", &c.character}},
        {ANIM, {"anim_name", &c.anim_name}},
        {NEW_ANIM, {"new_anim_name", &c.new_anim_name}},
        {SKIN, {"skin_name", &c.skin_name}},
        {TEXT, {"text", &c.text}},
        {SCREEN_NAME, {"screen_name", &c.screen_name}}};
    for (const auto& [arg, field] : texts) {
      if (!(args & arg)) continue;
      const Node* v = n.member(field.first);
      if (!v || v->kind != Node::Kind::String) {
        problem(n.line, name + ": \"" + field.first + "\" is missing or not a text");
        return std::nullopt;
      }
      *field.second = v->string;
    }
    if ((args & CHARACTER) && !plain_name(c.character)) {
      problem(n.line, name + ": \"character\" is not a plain name");
      return std::nullopt;
    }
    return c;
  }

  std::optional<CinematicScene> scene(int32_t id, const Node& n) {
    if (n.kind != Node::Kind::Object) {
      problem(n.line, "scene " + std::to_string(id) + " is not an object");
      return std::nullopt;
    }
    const Node* groups = n.member("command_groups");
    if (!groups || groups->kind != Node::Kind::Array) {
      problem(n.line, "scene " + std::to_string(id) + ": \"command_groups\" is missing or not an array");
      return std::nullopt;
    }
    CinematicScene s;
    s.cinematic_id = id;
    s.line = n.line;
    for (const Node& g : groups->items) {
      if (g.kind != Node::Kind::Array) {
        problem(g.line, "scene " + std::to_string(id) + ": a command group is not an array");
        // A group that is not an array is left out and later groups move up, whereas a group whose
        // commands were all refused stays as an empty one.
        continue;
      }
      CinematicCommandGroup group;
      for (const Node& cmd : g.items) {
        if (auto c = command(cmd)) group.push_back(std::move(*c));
      }
      s.command_groups.push_back(std::move(group));
    }
    return s;
  }

  std::optional<CinematicEntry> entry(const Node& n) {
    if (n.kind != Node::Kind::Object) {
      problem(n.line, "an entry is not an object");
      return std::nullopt;
    }
    const auto episode = as_int32(n.member("episode_id"));
    const auto variant = as_int32(n.member("variant_id"));
    if (!episode || !variant) {
      problem(n.line, "an entry without integer \"episode_id\" and \"variant_id\"");
      return std::nullopt;
    }
    CinematicEntry e;
    e.episode_id = *episode;
    e.variant_id = *variant;
    e.line = n.line;
    std::set<int32_t> ids;
    // Walks the members instead of looking them up by name, because the scene ids are the names
    // and a repeated one has to be seen.
    for (size_t i = 0; i < n.keys.size(); ++i) {
      const std::string& key = n.keys[i];
      const Node& value = n.items[i];
      if (key == "episode_id" || key == "variant_id") continue;
      const auto id = decimal_id(key);
      if (!id) {
        problem(value.line, "member \"" + key.substr(0, 40) + "\" is not a decimal cinematic id");
        continue;
      }
      // The id is recorded before its scene is read, so a repeat is refused even when the first
      // scene turned out bad.
      if (!ids.insert(*id).second) {
        problem(value.line, "scene " + key + " is named twice");
        continue;
      }
      if (auto s = scene(*id, value)) e.scenes.push_back(std::move(*s));
    }
    return e;
  }

 private:
  std::string_view file_;
  std::vector<std::string>& problems_;
};

}  // namespace

std::string_view cinematic_command_type_name(CinematicCommandType type) {
  // A value outside the table, negative ones included after the cast, gives an empty name.
  const auto i = static_cast<size_t>(type);
  return i < TYPE_NAMES.size() ? TYPE_NAMES[i] : std::string_view{};
}

std::optional<CinematicCommandType> cinematic_command_type_from_name(std::string_view name) {
  for (size_t i = 0; i < TYPE_NAMES.size(); ++i) {
    if (TYPE_NAMES[i] == name) return static_cast<CinematicCommandType>(i);
  }
  return std::nullopt;
}

// The pointer refers into the entry's own vector and is valid until that vector changes.
const CinematicScene* CinematicEntry::scene(int32_t cinematic_id) const {
  for (const auto& s : scenes) {
    if (s.cinematic_id == cinematic_id) return &s;
  }
  return nullptr;
}

const CinematicEntry* CinematicScript::entry(int32_t episode_id) const {
  for (const auto& e : entries) {
    // Entries of other variants stay in the script but are not found here.
    if (e.episode_id == episode_id && e.variant_id == 0) return &e;
  }
  return nullptr;
}

CinematicScriptRead read_cinematic_script(std::string_view text, std::string_view file) {
  CinematicScriptRead out;
  Reader reader(text);
  const auto root = reader.document();
  if (!root) {
    // The line is where reading stopped, which may lie after the start of the faulty value.
    out.problems.push_back(std::string(file) + ":" + std::to_string(reader.line()) + ": " + reader.error());
    return out;
  }
  if (root->kind != Node::Kind::Array) {
    out.problems.push_back(std::string(file) + ":" + std::to_string(root->line) + ": the script is not an array");
    return out;
  }
  // From here on, problems cost only the parts they concern; the rest of the script is still
  // returned.
  out.readable = true;
  Interpreter in(file, out.problems);
  std::set<int32_t> variant0;
  for (const Node& n : root->items) {
    auto e = in.entry(n);
    if (!e) continue;
    // The set is touched only for variant 0, so repeated entries of other variants are kept. Of
    // two variant-0 entries the first stays.
    if (e->variant_id == 0 && !variant0.insert(e->episode_id).second) {
      in.problem(e->line, "a second variant-0 entry of episode " + std::to_string(e->episode_id));
      continue;
    }
    out.script.entries.push_back(std::move(*e));
  }
  return out;
}

std::string cinematic_strip_number_prefix(std::string_view anim_name) {
  const size_t cut = anim_name.find('_');
  // With no underscore, or nothing after it, the name is returned whole: "12_" stays "12_".
  if (cut == std::string_view::npos || cut + 1 >= anim_name.size()) return std::string(anim_name);
  std::string_view head = anim_name.substr(0, cut);
  // One minus sign may precede the digits: "-3_Sad" gives "Sad". "C_Idle" and "_Wave" stay as they
  // are, and "1_2_Run" loses only its first number, giving "2_Run".
  if (head.starts_with('-')) head.remove_prefix(1);
  if (head.empty()) return std::string(anim_name);
  for (const char c : head) {
    if (c < '0' || c > '9') return std::string(anim_name);
  }
  return std::string(anim_name.substr(cut + 1));
}

}  // namespace Tovu
