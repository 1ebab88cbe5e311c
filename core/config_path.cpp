/*
 * Turns a path into a list of steps, then runs them in order over a set of pointers into the
 * document. Parser handles all the text and throws on malformed input; apply finds what one step
 * matches from one value, and select_all feeds each step's matches to the next. Nothing is copied
 * out of the document, so the results are usable only while root stays alive and unchanged. select
 * is the same search limited to at most one match.
 */
#include "core/config_path.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <variant>

namespace Tovu {
namespace {

// ---- Filter expressions ----

struct Literal {
  enum class Kind { Number, Text, Flag, Null } kind = Kind::Null;
  double number = 0;
  std::string text;
  bool flag = false;
};

struct Comparison {
  std::vector<std::string> member_path;  // after "@."; empty for "@" itself
  std::string op;                        // "" for an existence test
  Literal literal;
};

// Disjunction of conjunctions: (a && b) || c.
using Filter = std::vector<std::vector<Comparison>>;

// One stage of a parsed path; which fields carry meaning depends on kind.
struct Step {
  // Descend_All: the value itself and everything below it ("..[" before a bracket).
  enum class Kind { Member, Index, Wildcard, Descend, Descend_All, Filter } kind = Kind::Member;
  std::string name;   // Member and Descend ("" with Descend means any member)
  int64_t index = 0;  // Index
  // Set only for Filter steps; apply dereferences it without a check, so a Filter step must have
  // one.
  std::shared_ptr<Filter> filter;
};

class Parser {
 public:
  explicit Parser(std::string_view path) : p_(path) {}

  // "economy..spend[0]" becomes Member economy, Descend spend, Index 0. An empty path or a lone
  // "$" gives no steps, which makes select_all return the root itself.
  std::vector<Step> parse() {
    std::vector<Step> steps;
    if (peek() == '$') {
      ++i_;
    } else if (!at_end() && peek() != '.' && peek() != '[') {
      // Only a bare first name is read here; a path that opens with '.' or '[' goes straight to
      // the loop.
      steps.push_back({Step::Kind::Member, read_name(), 0, nullptr});
    }
    while (!at_end()) {
      const char c = peek();
      if (c == '.') {
        ++i_;
        if (peek() == '.') {
          ++i_;
          if (peek() == '*') {
            ++i_;
            steps.push_back({Step::Kind::Descend, "", 0, nullptr});
          } else if (peek() == '[') {
            // The bracket is left unread, so the next pass turns it into a step of its own:
            // "a..[0]" gives Member a, Descend_All, Index 0.
            steps.push_back({Step::Kind::Descend_All, "", 0, nullptr});
          } else {
            steps.push_back({Step::Kind::Descend, read_name(), 0, nullptr});
          }
        } else if (peek() == '*') {
          ++i_;
          steps.push_back({Step::Kind::Wildcard, "", 0, nullptr});
        } else {
          steps.push_back({Step::Kind::Member, read_name(), 0, nullptr});
        }
      } else if (c == '[') {
        ++i_;
        steps.push_back(read_bracket());
      } else {
        fail("unexpected character");
      }
    }
    return steps;
  }

 private:
  bool at_end() const { return i_ >= p_.size(); }
  // The '\0' at the end equals none of the characters the parser looks for, so callers can compare
  // without a bounds check.
  char peek() const { return at_end() ? '\0' : p_[i_]; }
  void skip_blanks() {
    while (!at_end() && (p_[i_] == ' ' || p_[i_] == '\t')) ++i_;
  }
  [[noreturn]] void fail(const char* why) const {
    throw ConfigPathError("bad configuration path \"" + std::string(p_) + "\": " + why + " at " + std::to_string(i_));
  }
  void expect(char c) {
    skip_blanks();
    if (peek() != c) fail((std::string("expected '") + c + "'").c_str());
    ++i_;
  }

  // The stopping character stays unread. parse accepts only '.' or '[' after a name, so "a b"
  // fails at position 1.
  std::string read_name() {
    const size_t start = i_;
    while (!at_end() && p_[i_] != '.' && p_[i_] != '[') {
      if (p_[i_] == ']' || p_[i_] == ' ' || p_[i_] == '(' || p_[i_] == ')') break;
      ++i_;
    }
    if (i_ == start) fail("empty member name");
    return std::string(p_.substr(start, i_ - start));
  }

  // Call with i_ on the opening quote. A backslash keeps the next character as it is, with no
  // special escapes, so \n yields a plain n.
  std::string read_quoted() {
    const char quote = p_[i_++];
    std::string out;
    while (!at_end() && p_[i_] != quote) {
      if (p_[i_] == '\\' && i_ + 1 < p_.size()) ++i_;
      out += p_[i_++];
    }
    if (at_end()) fail("unterminated quote");
    ++i_;
    return out;
  }

  int64_t read_integer() {
    const size_t start = i_;
    if (peek() == '-') ++i_;
    while (!at_end() && p_[i_] >= '0' && p_[i_] <= '9') ++i_;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(p_.data() + start, p_.data() + i_, v);
    // A lone '-', no digits at all, or a number too large for int64_t ends here. A negative index
    // does parse, but apply never matches it.
    if (ec != std::errc() || end != p_.data() + i_) fail("bad index");
    return v;
  }

  Step read_bracket() {
    skip_blanks();
    Step step;
    const char c = peek();
    if (c == '\'' || c == '"') {
      step = {Step::Kind::Member, read_quoted(), 0, nullptr};
    } else if (c == '*') {
      ++i_;
      step.kind = Step::Kind::Wildcard;
    } else if (c == '?') {
      ++i_;
      expect('(');
      step.kind = Step::Kind::Filter;
      step.filter = std::make_shared<Filter>(read_filter());
      expect(')');
    } else {
      step.kind = Step::Kind::Index;
      step.index = read_integer();
    }
    expect(']');
    return step;
  }

  // && binds tighter than ||, since each || opens a new group: "@.a && @.b || @.c" gives {{a, b},
  // {c}}. Each group receives a comparison right after it is opened, so none stays empty.
  Filter read_filter() {
    Filter filter(1);
    for (;;) {
      filter.back().push_back(read_comparison());
      skip_blanks();
      // i_ never passes the end of the text, so substr cannot throw here; at the end it is just
      // shorter and matches neither operator.
      if (p_.substr(i_, 2) == "&&") {
        i_ += 2;
      } else if (p_.substr(i_, 2) == "||") {
        i_ += 2;
        filter.emplace_back();
      } else {
        return filter;
      }
    }
  }

  Comparison read_comparison() {
    skip_blanks();
    Comparison cmp;
    if (peek() != '@') fail("a filter must start with @");
    ++i_;
    while (peek() == '.') {
      ++i_;
      const size_t start = i_;
      while (!at_end() && p_[i_] != '.' && p_[i_] != ' ' && p_[i_] != '=' && p_[i_] != '!' && p_[i_] != '<' &&
             p_[i_] != '>' && p_[i_] != ')' && p_[i_] != '&' && p_[i_] != '|') {
        ++i_;
      }
      if (i_ == start) fail("empty member name in filter");
      cmp.member_path.emplace_back(p_.substr(start, i_ - start));
    }
    skip_blanks();
    // Two-character operators must come before "<" and ">". Otherwise "<=" would be taken as "<"
    // and the leftover "=" would fail as a literal.
    for (const char* op : {"==", "!=", "<=", ">=", "<", ">"}) {
      const std::string_view o(op);
      if (p_.substr(i_, o.size()) == o) {
        cmp.op = op;
        i_ += o.size();
        break;
      }
    }
    // An existence test such as "?(@.id)". Stray text after it is caught by the expect(')') in
    // read_bracket.
    if (cmp.op.empty()) return cmp;
    skip_blanks();
    cmp.literal = read_literal();
    return cmp;
  }

  Literal read_literal() {
    Literal lit;
    const char c = peek();
    if (c == '\'' || c == '"') {
      lit.kind = Literal::Kind::Text;
      lit.text = read_quoted();
      return lit;
    }
    for (const auto& [word, flag] : {std::pair{"true", true}, std::pair{"false", false}}) {
      if (p_.substr(i_, std::string_view(word).size()) == word) {
        i_ += std::string_view(word).size();
        lit.kind = Literal::Kind::Flag;
        lit.flag = flag;
        return lit;
      }
    }
    if (p_.substr(i_, 4) == "null") {
      i_ += 4;
      // kind is already Null by default.
      return lit;
    }
    const size_t start = i_;
    // The run is gathered loosely and from_chars judges it as a whole: "1-2" is rejected because
    // part is left over, and "+5" because from_chars takes no leading plus, while "1e+5" is read.
    while (!at_end() && (std::isdigit(static_cast<unsigned char>(p_[i_])) || p_[i_] == '-' || p_[i_] == '+' ||
                         p_[i_] == '.' || p_[i_] == 'e' || p_[i_] == 'E')) {
      ++i_;
    }
    const auto [end, ec] = std::from_chars(p_.data() + start, p_.data() + i_, lit.number);
    if (i_ == start || ec != std::errc() || end != p_.data() + i_) fail("bad filter value");
    lit.kind = Literal::Kind::Number;
    return lit;
  }

  std::string_view p_;
  size_t i_ = 0;
};

// ---- Evaluation ----

std::optional<int> compare_values(const Value& v, const Literal& lit) {
  // Yields -1, 0 or 1 for the value against the literal, or nullopt when their types differ. Text
  // is ordered by std::string::compare, so "10" sorts before "9".
  switch (lit.kind) {
    case Literal::Kind::Number:
      if (!v.is_number()) return std::nullopt;
      {
        const double d = v.get<double>();
        if (v.is_number_integer() && !v.is_number_unsigned()) {
          // Exact for large integers, which a double would blur.
          const auto i = v.get<int64_t>();
          if (static_cast<double>(i) == lit.number) return 0;
        }
        return d < lit.number ? -1 : (d > lit.number ? 1 : 0);
      }
    case Literal::Kind::Text:
      if (!v.is_string()) return std::nullopt;
      {
        const int c = v.get_ref<const std::string&>().compare(lit.text);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
    case Literal::Kind::Flag:
      if (!v.is_boolean()) return std::nullopt;
      return v.get<bool>() == lit.flag ? 0 : 1;
    case Literal::Kind::Null: return v.is_null() ? std::optional<int>(0) : std::nullopt;
  }
  return std::nullopt;
}

// Walks member_path down from the element, then compares what it finds. A missing member fails
// whatever the operator, so "@.x != 1" does not match an element without x.
bool test(const Value& element, const Comparison& cmp) {
  const Value* v = &element;
  for (const auto& name : cmp.member_path) {
    if (!v->is_object()) return false;
    const auto it = v->find(name);
    if (it == v->end()) return false;
    v = &*it;
  }
  if (cmp.op.empty()) return true;
  const std::optional<int> c = compare_values(*v, cmp.literal);
  // Differing types count as unequal: a text "7" satisfies != 7, and any present value that is not
  // null satisfies != null. The other operators are false for such pairs.
  if (cmp.op == "!=") return !c || *c != 0;
  if (!c) return false;
  if (cmp.op == "==") return *c == 0;
  if (cmp.op == "<") return *c < 0;
  if (cmp.op == "<=") return *c <= 0;
  if (cmp.op == ">") return *c > 0;
  return *c >= 0;  // ">="
}

bool test(const Value& element, const Filter& filter) {
  for (const auto& all : filter) {
    bool ok = true;
    for (const auto& cmp : all) ok = ok && test(element, cmp);
    if (ok) return true;
  }
  return false;
}

// Adds a match before looking inside it, and keeps searching below it: for the name a,
// {"a":{"a":1}} gives the outer value, then the inner one. Array elements have no name, so only an
// empty name collects them. Recursion goes as deep as the document is nested.
void descend(const Value& v, const std::string& name, std::vector<const Value*>& out) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (name.empty() || it.key() == name) out.push_back(&*it);
      descend(*it, name, out);
    }
  } else if (v.is_array()) {
    for (const auto& child : v) {
      if (name.empty()) out.push_back(&child);
      descend(child, name, out);
    }
  }
}

// Appends the matches of one step from one value; a value of the wrong shape adds nothing and is
// no error.
void apply(const Step& step, const Value& v, std::vector<const Value*>& out) {
  switch (step.kind) {
    case Step::Kind::Member:
      if (v.is_object()) {
        if (const auto it = v.find(step.name); it != v.end()) out.push_back(&*it);
      }
      break;
    case Step::Kind::Index:
      // The sign is tested before the cast, which would turn a negative index into a huge one.
      if (v.is_array() && step.index >= 0 && static_cast<size_t>(step.index) < v.size()) {
        out.push_back(&v[static_cast<size_t>(step.index)]);
      }
      break;
    case Step::Kind::Wildcard:
      // The type test is needed because iterating a plain JSON number, text or flag yields that
      // value itself once.
      if (v.is_object() || v.is_array()) {
        for (const auto& child : v) out.push_back(&child);
      }
      break;
    case Step::Kind::Descend: descend(v, step.name, out); break;
    case Step::Kind::Descend_All:
      // The value goes in ahead of its descendants, so the bracket that follows is tried on it
      // too.
      out.push_back(&v);
      descend(v, "", out);
      break;
    case Step::Kind::Filter:
      if (v.is_array()) {
        for (const auto& child : v) {
          if (test(child, *step.filter)) out.push_back(&child);
        }
      }
      break;
  }
}

}  // namespace

std::vector<const Value*> ConfigPath::select_all(const Value& root, std::string_view path) {
  // The whole path is parsed first, so a malformed tail throws even if an earlier step would match
  // nothing.
  const std::vector<Step> steps = Parser(path).parse();
  std::vector<const Value*> current{&root};
  std::vector<const Value*> next;
  for (const Step& step : steps) {
    next.clear();
    for (const Value* v : current) apply(step, *v, next);
    if ((step.kind == Step::Kind::Descend || step.kind == Step::Kind::Descend_All) && current.size() > 1) {
      // Nested starting points reach the same values again; each counts once.
      std::unordered_set<const Value*> seen;
      // With {"a":{"a":{"b":1}}}, "$..a..b" reaches b from both the outer and inner a. The first
      // occurrence is kept, so the order of the rest is unchanged.
      std::erase_if(next, [&](const Value* v) { return !seen.insert(v).second; });
    }
    current.swap(next);
    if (current.empty()) break;
  }
  return current;
}

const Value* ConfigPath::select(const Value& root, std::string_view path) {
  const std::vector<const Value*> matches = select_all(root, path);
  // Counted after duplicates are dropped, so one value reached along two descents is still a
  // single match.
  if (matches.size() > 1) {
    throw ConfigPathError("configuration path \"" + std::string(path) + "\" matched " + std::to_string(matches.size()) +
                          " values");
  }
  return matches.empty() ? nullptr : matches.front();
}

}  // namespace Tovu
