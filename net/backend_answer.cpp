/*
 * Parses the response envelope, checks the field types of its data, unpacks server saves and
 * escapes server text for messages. Both JSON paths go through parse_limited, which reports faults
 * by throwing. Its callers here turn those exceptions into values: parse returns a malformed()
 * answer, and decode_server_save fills in fault.
 */
#include "net/backend_answer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/util_archive.h"

namespace Tovu::BackendAnswers {

namespace {

// Carries the fault text from any check inside parse to the one handler at its end, so each
// refusal gets the same form from malformed().
struct MalformedAnswer {
  std::string what;
};

// Unsigned values need their own branch: read as int64_t, 18446744073709551615 would turn into -1
// and pass the range test. A floating-point number such as 1.0 is refused.
bool is_int32(const Value& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

// Kept apart from Value::exception so that parse can tell excessive nesting from broken JSON;
// other callers can catch it as std::runtime_error.
struct TooDeep : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

Value parse_limited(std::string_view text, int32_t max_depth) {
  // Deep nesting is refused while parsing, before anything deep is built.
  Value::parser_callback_t limit = [max_depth](int depth, Value::parse_event_t, Value&) {
    // Returning false would merely discard the value and let parsing go on, so the limit has to
    // throw to stop it.
    if (depth > max_depth) throw TooDeep("nested deeper than " + std::to_string(max_depth));
    return true;
  };
  return Value::parse(text.begin(), text.end(), limit);
}

BackendAnswer malformed(const std::string& what) {
  BackendAnswer bad;
  bad.error = "malformed answer: " + what;
  bad.status = BackendHttpStatus::HTTP_ERROR;
  return bad;
}

BackendAnswer parse(std::string_view text) {
  BackendAnswer answer;
  try {
    Value v;
    try {
      v = parse_limited(text);
    } catch (const TooDeep& e) {
      throw MalformedAnswer{e.what()};
    } catch (const Value::exception&) {
      throw MalformedAnswer{"not JSON"};
    }
    if (!v.is_object()) throw MalformedAnswer{"not a JSON object"};
    const auto success = v.find("success");
    if (success == v.end() || !success->is_boolean()) throw MalformedAnswer{"success is not a flag"};
    answer.success = success->get<bool>();
    if (const auto e = v.find("err"); e != v.end() && !e->is_null()) {
      if (!e->is_string()) throw MalformedAnswer{"err is not a text"};
      answer.err = e->get<std::string>();
    }
    if (const auto d = v.find("data"); d != v.end() && !d->is_null()) {
      if (!d->is_object()) throw MalformedAnswer{"data is not an object"};
      // Without a status the default OK stays, even when success is false, so a caller has to look
      // at both.
      if (const auto s = d->find("status"); s != d->end() && !s->is_null()) {
        if (!s->is_string()) throw MalformedAnswer{"data.status is not a text"};
        const std::string& name = s->get_ref<const std::string&>();
        const auto parsed = enum_parse<BackendHttpStatus>(name);
        if (!parsed) throw MalformedAnswer{"unknown status \"" + loggable(name) + "\""};
        answer.status = *parsed;
      }
      // The move comes last in this block because s and name refer into *d.
      answer.data = std::move(*d);
    }
    // An unsuccessful answer without err leaves error empty too.
    if (!answer.success) answer.error = answer.err;
    return answer;
  } catch (const MalformedAnswer& m) {
    return malformed(m.what);
  }
}

// Missing and null members pass. The first fault found is returned, in the order data,
// data_version, client_id.
std::optional<std::string> sync_fields_fault(const Value& data) {
  if (const auto it = data.find("data"); it != data.end() && !it->is_null() && !it->is_string())
    return "data.data is not a text";
  if (const auto it = data.find("data_version"); it != data.end() && !it->is_null() && !is_int32(*it))
    return "data.data_version is not a 32-bit integer";
  if (const auto it = data.find("client_id"); it != data.end() && !it->is_null() && !it->is_string())
    return "data.client_id is not a text";
  return std::nullopt;
}

ServerSave decode_server_save(std::string_view base64, int32_t newest_format) {
  ServerSave save;
  try {
    std::string text = Util::text_from_gzipped_data_as_base64(base64, MAX_SERVER_SAVE_BYTES);
    // Parsed just to probe the format; what the caller receives is the original text, not a new
    // dump of it.
    const Value probe = parse_limited(text);
    if (!probe.is_object()) {
      save.fault = "the server's save data is not a JSON object";
      return save;
    }
    // Compared as double so that whole and fractional versions are handled alike: with
    // newest_format 7, versions 7.5 and 8 are refused and 7 passes. A save without a version is
    // not taken as newer.
    if (const auto v = probe.find("version");
        v != probe.end() && v->is_number() && v->get<double>() > static_cast<double>(newest_format)) {
      save.fault = "the server's save data is of a newer format (" + loggable(v->dump()) + ")";
      return save;
    }
    save.text = std::move(text);
  } catch (const std::exception& e) {
    save.fault = std::string("the server's save data cannot be read: ") + e.what();
  }
  return save;
}

std::string loggable(std::string_view text) {
  // The limit counts input bytes before escaping. A control byte grows to four characters, so the
  // result can be longer than MAX_LOGGED_TEXT.
  std::string_view cut = text.substr(0, std::min(text.size(), MAX_LOGGED_TEXT));
  // Do not end inside a UTF-8 sequence.
  if (cut.size() < text.size()) {
    // text[end] is the first byte left out. While it is a continuation byte, the end moves back to
    // the lead byte, which is dropped too: a three-byte character at bytes 199 to 201 moves the
    // end from 200 to 199.
    size_t end = cut.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut = cut.substr(0, end);
  }
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(cut.size() + 8);
  for (const char ch : cut) {
    const auto c = static_cast<unsigned char>(ch);
    // Escaping the backslash itself keeps a real line break distinct from a text that contains a
    // backslash and an n.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // High half first, then low: byte 0x1B becomes \x1b. Bytes from 0x80 up take the last branch
      // unchanged, so UTF-8 text stays readable.
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += ch;
    }
  }
  if (cut.size() < text.size()) out += "...";
  return out;
}

}  // namespace Tovu::BackendAnswers
