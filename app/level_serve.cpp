/*
 * Serves a folder tree of level files over HTTP. A request's raw path goes from the one route to
 * get(), which has resolve() turn it into a canonical path below the root or into nothing; a
 * folder then becomes an HTML listing and a file is sent as read. Resolving and listing use the
 * same containment test, so both judge a symbolic link by where it leads. The command at the end
 * checks its arguments, binds the port and then blocks while the server listens.
 */
#include "app/level_serve.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "app/cli.h"
#include "engine/core/files.h"

namespace Tovu::App {

namespace fs = std::filesystem;

namespace {

// The comparison is case-sensitive, so "a.JSON" is not a level file, and a file named just ".json"
// has an empty extension and is not one either.
bool is_level_file(const fs::path& p) { return p.extension() == ".json"; }

// The root itself or below it, both canonical.
bool inside(const fs::path& root, const fs::path& p) {
  // Compares whole path components, not characters: against the root /srv/lv, the path
  // /srv/lv2/a.json differs at "lv2" and is outside, while /srv/lv itself uses up the root and
  // counts as inside.
  const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

}  // namespace

LevelFileServer::LevelFileServer(fs::path root) {
  std::error_code ec;
  root_ = fs::canonical(root, ec);
  // canonical() needs an existing path; when it fails, the root is only made absolute and links in
  // it stay unresolved.
  if (ec) root_ = fs::absolute(root);
}

// Both kinds of quote are escaped too, so the result fits inside a quoted attribute as well as in
// text.
std::string LevelFileServer::html_escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string LevelFileServer::percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // The cast comes first because isalnum() is undefined for negative values, and a negative char
    // would also index HEX wrongly. Byte 0xC3 gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::optional<std::string> LevelFileServer::percent_decode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // -1 stands for a missing digit as well as a bad one, so "%4" and "%G1" both give no result,
    // while "%2F" gives 2 * 16 + 15 = 47, which is "/".
    const int hi = i + 1 < text.size() ? hex(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? hex(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::optional<fs::path> LevelFileServer::resolve(std::string_view raw_path) const {
  if (raw_path.empty() || raw_path.front() != '/') return std::nullopt;
  // Split before decoding: an encoded "/" (%2F) is a character of a name, which no
  // file or folder name may hold.
  fs::path rel;
  size_t start = 1;
  while (start <= raw_path.size()) {
    // On the last segment find() gives npos, which min() turns into the end of the path; start
    // then becomes size + 1 and ends the loop.
    const size_t end = std::min(raw_path.find('/', start), raw_path.size());
    const std::string_view segment = raw_path.substr(start, end - start);
    start = end + 1;
    // Skipping empty segments makes "/a//b/" name the same thing as "/a/b"; for "/" rel stays
    // empty and the root is meant.
    if (segment.empty()) continue;
    const auto name = percent_decode(segment);
    // The explicit length 3 keeps the NUL in the set, where a plain literal would end before it. A
    // ".." is refused even if it would stay below the root.
    if (!name || name->empty() || *name == "." || *name == ".." ||
        name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
      return std::nullopt;
    }
    if (std::any_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      return std::nullopt;
    }
    rel /= *name;
  }
  std::error_code ec;
  // canonical() follows links and fails on a missing path, so the containment test sees the real
  // location; testing root_ / rel itself would miss a link that leads out.
  const fs::path target = fs::canonical(root_ / rel, ec);
  if (ec || !inside(root_, target)) return std::nullopt;
  if (fs::is_directory(target, ec)) return target;
  if (fs::is_regular_file(target, ec) && is_level_file(target)) return target;
  return std::nullopt;
}

std::string LevelFileServer::listing_page(const fs::path& folder, const std::string& shown_path) const {
  struct Entry {
    std::string name;
    bool folder = false;
    uintmax_t size = 0;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // Each entry has its own error code, so a dangling link is skipped without ending the listing.
    std::error_code entry_ec;
    const std::string name = e.path().filename().string();
    // A link is listed only when what it leads to is inside the root.
    const fs::path target = fs::canonical(e.path(), entry_ec);
    if (entry_ec || !inside(root_, target)) continue;
    if (e.is_directory(entry_ec)) {
      entries.push_back({name, true, 0});
    } else if (e.is_regular_file(entry_ec) && is_level_file(e.path())) {
      entries.push_back({name, false, e.file_size(entry_ec)});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Index of " + html_escape(shown_path) +
                     "</title></head>\n<body><h1>Index of " + html_escape(shown_path) +
                     "</h1>\n<table>\n<thead><tr><th>Link</th><th>Name</th><th>Size</th></tr></thead>\n<tbody>\n";
  for (const Entry& e : entries) {
    // The "/" is added after encoding, which would turn it into %2F. With it, a browser resolves
    // the links of the folder's own page inside the folder and not beside it.
    const std::string link = percent_encode(e.name) + (e.folder ? "/" : "");
    const std::string text = html_escape(e.name) + (e.folder ? "/" : "");
    const std::string size = e.folder ? "-1" : std::to_string(e.size);
    page += "<tr><td><a href=\"" + link + "\">" + text + "</a></td><td>" + text + "</td><td name=\"" + size + "\">" +
            (e.folder ? "-" : size) + "</td></tr>\n";
  }
  return page + "</tbody>\n</table>\n</body></html>\n";
}

LevelFileServer::Answer LevelFileServer::get(std::string_view raw_path) const {
  const auto target = resolve(raw_path);
  // A default Answer is the 404, so a malformed path, one outside the root and an unreadable file
  // all look alike to the client.
  if (!target) return {};
  std::error_code ec;
  if (fs::is_directory(*target, ec)) {
    std::string shown = "/" + fs::relative(*target, root_, ec).generic_string();
    if (shown == "/.") shown = "/";
    return {200, "text/html; charset=utf-8", listing_page(*target, shown)};
  }
  const auto read = engine::Files::read_file_checked(*target);
  if (!read.text) return {};
  return {200, "application/json", *read.text};
}

void add_level_file_routes(httplib::Server& server, const LevelFileServer& files) {
  // GET only: anything else is refused by the library's own 405/400 answers.
  server.Get(R"(/.*)", [&files](const httplib::Request& request, httplib::Response& response) {
    // The raw target: the library has decoded req.path already, which would hide
    // an encoded separator.
    std::string raw = request.target;
    if (const size_t q = raw.find('?'); q != std::string::npos) raw.resize(q);
    const auto answer = files.get(raw);
    response.status = answer.status;
    response.set_content(answer.body, answer.content_type.c_str());
  });
}

int run_level_serve_command(std::span<const std::string> args) {
  std::vector<std::string> positional;
  int port = 8080;
  std::string bind = "127.0.0.1";
  ArgReader reader(args);
  while (!reader.done()) {
    const std::string& arg = reader.take();
    if (arg == "--port") {
      const std::string& value = reader.value_of("--port");
      char* end = nullptr;
      const long p = std::strtol(value.c_str(), &end, 10);
      // An empty value passes the end-of-text test but parses as 0, so the lower bound refuses it;
      // "80x" fails because parsing stops at the "x".
      if (!end || *end || p < 1 || p > 65535) throw UsageError{"level serve: --port needs a port number"};
      port = static_cast<int>(p);
    } else if (arg == "--bind") {
      bind = reader.value_of("--bind");
    } else if (arg.starts_with("-")) {
      throw UsageError{"level serve: unknown option '" + arg + "'"};
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 1) throw UsageError{"level serve needs the folder to serve"};
  std::error_code ec;
  if (!fs::is_directory(positional[0], ec)) {
    std::fprintf(stderr, "quenbarrow: level serve: '%s' is not a folder\n", positional[0].c_str());
    return EXIT_USAGE;
  }
  // Declared before the server, so it is destroyed after it: the route's handler holds a reference
  // to this object.
  const LevelFileServer files(positional[0]);
  httplib::Server server;
  add_level_file_routes(server, files);
  // Binding apart from listening lets a port in use be reported before the address line is
  // printed.
  if (!server.bind_to_port(bind, port)) {
    std::fprintf(stderr, "quenbarrow: level serve: cannot listen on %s:%d\n", bind.c_str(), port);
    return EXIT_USAGE;
  }
  std::printf("level serve: %s on http://%s:%d\n", positional[0].c_str(), bind.c_str(), port);
  // Listening blocks, so a program reading this line through a pipe would not get it without the
  // flush.
  std::fflush(stdout);
  return server.listen_after_bind() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace Tovu::App
