/*
 * Fetches folder pages from a level-file server, turns their table rows into panel rows and
 * downloads the file a click asks for. Control runs from open or click through list and get to an
 * HTTP callback; a page then goes through show_page, which parses, sorts, decodes and filters it
 * into rows_. The folder names in folders_ are the shared state that requests are built from, so
 * they are changed before list is called. Answers arrive later, so callbacks test life_ before
 * touching the lister, and listing answers also test listing_generation_.
 */
#include "puzzle/screen/level_file_lister.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/http/http_client.h"
#include "engine/http/http_request.h"
#include "engine/http/http_response.h"

namespace Tovu {

namespace {

constexpr std::string_view TAG = "[web-lister] ";

// These deleters let parse_listing return early at any step. The objects there are declared
// document first, then context, then result, so they are released in the reverse order and nothing
// outlives the document it points into.
struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct ContextFree {
  void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct ObjectFree {
  void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};

// Tag names are compared without regard to case. The type test comes first because text and
// comment nodes also appear among a node's children.
bool is_element(const xmlNode* n, const char* name) {
  return n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// libxml2 hands out an allocated copy, so the value is copied into a string and released here.
// None means the attribute is absent, which differs from one that is present but empty.
std::optional<std::string> attribute(const xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  if (!v) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

std::string text_of(const xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  if (!v) return {};
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

// Searches depth first in document order, so a link wrapped in other elements, such as a span
// inside the cell, is found too.
const xmlNode* first_link(const xmlNode* n) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    if (is_element(c, "a")) return c;
    if (const xmlNode* deeper = first_link(c)) return deeper;
  }
  return nullptr;
}

// The whole text has to be the number: "-1" gives -1, while "12 KB", " 12" and a value beyond 32
// bits give none.
std::optional<int32_t> int32_of(std::string_view s) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Only the collate category comes from the environment; the other categories stay those of the
// classic locale.
std::locale environment_collation() {
  try {
    return std::locale(std::locale::classic(), std::locale(""), std::locale::collate);
  } catch (const std::exception&) {
    // An environment naming a locale the system lacks: byte order.
    return std::locale::classic();
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> LevelFileLister::parse_base_address(std::string_view url, std::string* error) {
  auto refuse = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = "the level-file server address \"" + std::string(url) + "\" " + why;
    return std::nullopt;
  };
  constexpr std::string_view scheme = "http://";
  if (!url.starts_with(scheme)) return refuse("must start with http://");
  const std::string_view rest = url.substr(scheme.size());
  if (rest.find_first_of("/?#@") != std::string_view::npos) return refuse("must be http://host:port, nothing more");
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos) return refuse("must name a port (http://host:port)");
  const std::string_view host = rest.substr(0, colon);
  const std::string_view port = rest.substr(colon + 1);
  if (host.empty()) return refuse("has no host");
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  for (const char c : bracketed ? host.substr(1, host.size() - 2) : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || (bracketed && c == ':');
    if (!ok) return refuse("must be http://host:port, nothing more");
  }
  const auto p = int32_of(port);
  // port.front() is reached only after int32_of gave a number, so the port is not empty there.
  if (!p || *p < 1 || *p > 65535 || port.front() == '+' || port.front() == '-') {
    return refuse("must end with a port number 1..65535");
  }
  return std::string(url);
}

std::optional<std::string> LevelFileLister::base_address_setting(std::string_view configured, std::string* error) {
  return configured.empty() ? std::string(DEFAULT_SERVER) : parse_base_address(configured, error);
}

std::optional<std::vector<ScreenPuzzleEditorWebListerItemData>> LevelFileLister::parse_listing(std::string_view html,
                                                                                               std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ScreenPuzzleEditorWebListerItemData>> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::vector<ScreenPuzzleEditorWebListerItemData> items;
  // An empty body counts as a folder without entries and is not handed to the parser.
  if (html.empty()) return items;
  // htmlReadMemory takes its length as an int, so a larger size could not be passed on unchanged.
  if (html.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("the page is too large");
  const std::unique_ptr<xmlDoc, DocFree> doc(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), "listing.html", "UTF-8",
                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  if (!doc) return fail("the page is no HTML");
  const std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
  if (!context) return fail("the page cannot be searched");
  // Only rows inside a tbody are taken, which passes over a heading row kept in a thead. A page
  // without such rows gives an empty list, not an error.
  const std::unique_ptr<xmlXPathObject, ObjectFree> rows(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//table//tbody//tr"), context.get()));
  if (!rows || !rows->nodesetval) return items;
  for (int r = 0; r < rows->nodesetval->nodeNr; ++r) {
    const xmlNode* tr = rows->nodesetval->nodeTab[r];
    std::vector<const xmlNode*> cells;
    for (const xmlNode* c = tr->children; c; c = c->next) {
      if (is_element(c, "td")) cells.push_back(c);
    }
    const std::string where = "row " + std::to_string(r + 1);
    // One bad row refuses the whole page, so the caller gets either a complete listing or a
    // reason. Row numbers in the reasons count from 1.
    if (cells.size() < 3) return fail(where + " has " + std::to_string(cells.size()) + " cells, 3 are needed");
    const xmlNode* link = first_link(cells[0]);
    const auto href = link ? attribute(link, "href") : std::nullopt;
    if (!href) return fail(where + " has no link in its first cell");
    const auto size_text = attribute(cells[2], "name");
    const auto size = size_text ? int32_of(*size_text) : std::nullopt;
    if (!size) return fail(where + "'s size (the \"name\" of its third cell) is no integer");
    items.push_back({*href, text_of(cells[1]), *size});
  }
  return items;
}

std::string LevelFileLister::percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // The unsigned value matters for bytes above 0x7f: a negative char would index HEX out of
    // range. A space, 0x20, becomes "%20", and a slash becomes "%2F", so a name stays one path
    // segment.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::optional<std::string> LevelFileLister::percent_decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%41" passes with i = 0 and size 3 and gives 4 * 16 +
    // 1 = 65, "A", while "%4" is refused. A "+" is kept as it is.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex_digit(text[i + 1]);
    const int lo = hex_digit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Has to be given the decoded name, since "a%2Fb" shows its slash only after decoding. Just one
// trailing slash is taken off a folder's name, so "../" is judged as ".." and "a//" still holds a
// slash.
std::optional<std::string> LevelFileLister::unsafe_name_reason(const std::string& decoded, bool is_folder) {
  std::string_view name(decoded);
  if (is_folder && name.ends_with('/')) name.remove_suffix(1);
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "names no entry of its own";
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/') return "holds \"/\"";
    if (c == '\\') return "holds \"\\\"";
    if (c < 0x20 || c == 0x7f) return "holds a control character";
  }
  return std::nullopt;
}

LevelFileLister::LevelFileLister(std::string base_address)
    : base_(std::move(base_address)), collation_(environment_collation()) {}

std::vector<std::string> LevelFileLister::row_labels() const {
  std::vector<std::string> out;
  for (const Row& r : rows_) out.push_back(r.label);
  return out;
}

Value LevelFileLister::state_json() const {
  Value out = Value::object();
  out["open"] = open_;
  out["folder"] = folder_path();
  out["rows"] = row_labels();
  return out;
}

// Folders "a" and "b" give "/a/b". The names are not escaped here, so this is text for display;
// listing_url does the escaping for requests.
std::string LevelFileLister::folder_path() const {
  std::string path;
  for (const std::string& f : folders_) path += "/" + f;
  return path;
}

std::string LevelFileLister::listing_url() const {
  std::string url = base_;
  for (const std::string& f : folders_) url += "/" + percent_encode(f);
  return url;
}

std::string LevelFileLister::file_url(const std::string& decoded_name) const {
  std::string url = base_;
  for (const std::string& f : folders_) url += "/" + percent_encode(f);
  return url + "/" + percent_encode(decoded_name);
}

void LevelFileLister::open(engine::HttpClient& http) {
  open_ = true;
  list(http);
}

// Shared by listings and downloads. It logs a failure and records it in last_error_, and calls
// on_ok only for a good response. on_ok runs even when the lister is gone, so each callback passed
// in has to test life_ itself.
engine::HttpCall LevelFileLister::get(engine::HttpClient& http, const std::string& url,
                                      std::function<void(const std::string& body)> on_ok) {
  engine::HttpRequest request;
  request.url = url;
  request.timeout_seconds = TIMEOUT_SECONDS;
  request.max_body_bytes = MAX_BODY_BYTES;
  if (on_request) on_request(url);
  std::weak_ptr<char> alive = life_;
  return http.start(std::move(request), [this, alive, url, on_ok = std::move(on_ok)](const engine::HttpResponse& r) {
    if (!r.ok()) {
      // A completed exchange with a bad status has its status reported, such as "HTTP 404";
      // otherwise the client's own error text is used.
      const std::string why = r.result == engine::HttpResult::Ok ? "HTTP " + std::to_string(r.status) : r.error;
      const std::string line = "GET " + url + " failed: " + why;
      engine::Log::error(std::string(TAG) + line);
      if (!alive.expired()) last_error_ = line;
      return;
    }
    if (!alive.expired()) last_error_.clear();
    on_ok(std::string(r.body_text()));
  });
}

engine::HttpCall LevelFileLister::list(engine::HttpClient& http) {
  const uint64_t generation = ++listing_generation_;
  std::weak_ptr<char> alive = life_;
  return get(http, listing_url(), [this, alive, generation](const std::string& body) {
    // expired() is tested first because the other two conditions read members. If two folders are
    // clicked quickly, the requests carry generations 1 and 2, and the answer to 1 is dropped
    // whenever it arrives.
    if (alive.expired() || generation != listing_generation_ || !open_) return;
    show_page(body);
  });
}

void LevelFileLister::header_rows() {
  rows_.clear();
  rows_.push_back({RowKind::Header, folders_.empty() ? "Root" : folder_path(), "", 70, -1});
  if (!folders_.empty()) rows_.push_back({RowKind::Up, "..", "..", 150, -1});
}

void LevelFileLister::sort_items(std::vector<ScreenPuzzleEditorWebListerItemData>& items) const {
  const auto& collate = std::use_facet<std::collate<char>>(collation_);
  // Folders come before files, and within each kind the collation decides. The sort is stable, so
  // names that collate as equal keep their page order.
  std::stable_sort(items.begin(), items.end(), [&collate](const auto& a, const auto& b) {
    if (a.is_folder() != b.is_folder()) return a.is_folder();
    return collate.compare(a.name.data(), a.name.data() + a.name.size(), b.name.data(), b.name.data() + b.name.size()) <
           0;
  });
}

void LevelFileLister::show_page(std::string_view html) {
  // The header rows are built before parsing, so ".." is still there to click when the page cannot
  // be read.
  header_rows();
  std::string error;
  auto items = parse_listing(html, &error);
  if (!items) {
    last_error_ = "the listing of \"" + (folders_.empty() ? "/" : folder_path()) + "\" cannot be read: " + error;
    engine::Log::error(std::string(TAG) + last_error_);
    return;
  }
  sort_items(*items);
  for (const auto& item : *items) {
    const auto decoded = percent_decode(item.name);
    const auto reason =
        decoded ? unsafe_name_reason(*decoded, item.is_folder()) : std::optional<std::string>("has a malformed escape");
    if (reason) {
      engine::Log::warning(std::string(TAG) + "left out the entry \"" + item.name + "\": it " + *reason);
      continue;
    }
    rows_.push_back({item.is_folder() ? RowKind::Folder : RowKind::File, *decoded, *decoded, 0, item.size});
  }
}

engine::HttpCall LevelFileLister::click(engine::HttpClient& http, const Row& row, LevelHandler on_level) {
  switch (row.kind) {
    case RowKind::Header: return {};
    case RowKind::Up:
      if (!folders_.empty()) folders_.pop_back();
      return list(http);
    case RowKind::Folder: {
      std::string name = row.name;
      // folders_ holds names without the slash, because folder_path and the two URL builders put
      // the separators in themselves.
      if (name.ends_with('/')) name.pop_back();
      folders_.push_back(std::move(name));
      return list(http);
    }
    case RowKind::File: break;
  }
  std::weak_ptr<char> alive = life_;
  // The name is copied because the answer comes later, when rows_ may have been rebuilt and the
  // clicked row may no longer exist.
  const std::string name = row.name;
  return get(http, file_url(name), [this, alive, name, on_level = std::move(on_level)](const std::string& body) {
    if (alive.expired()) return;
    if (on_level) on_level(name, body);
    close();
  });
}

// With equal labels the first row wins. The pointer leads into rows_ and must not be kept across a
// new page or close().
const LevelFileLister::Row* LevelFileLister::find_row(std::string_view label) const {
  for (const Row& r : rows_) {
    if (r.label == label) return &r;
  }
  return nullptr;
}

void LevelFileLister::close() {
  rows_.clear();
  open_ = false;
  // Raising the generation drops a listing still under way, even if the lister is opened again
  // before its answer arrives.
  ++listing_generation_;
}

}  // namespace Tovu
