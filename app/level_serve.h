#pragma once
// `quenbarrow level serve DIR`: the level-file web server the level editor's lister
// browses. GET only; it serves the folders and .json files below DIR and nothing
// else. Folder pages are HTML tables, one row per entry in an explicit tbody: the
// link in cell 0 (percent-encoded, a folder's ending in "/"), the name in cell 1
// (HTML-escaped) and the size in cell 2's "name" attribute (-1 for a folder).
//
// Every request path is decoded and resolved inside DIR by canonical path: "..",
// encoded separators and symbolic links leading out of DIR are answered 404.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace Tovu::App {

class LevelFileServer {
 public:
  struct Answer {
    int status = 404;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body = "Not Found";
  };

  explicit LevelFileServer(std::filesystem::path root);

  // The answer to a GET of the raw (still percent-encoded) request path.
  Answer get(std::string_view raw_path) const;

  // The file or folder a raw request path names inside the root; none when the path
  // is malformed, leaves the root, or names anything but a folder or a .json file.
  std::optional<std::filesystem::path> resolve(std::string_view raw_path) const;

  // The listing page of a folder below the root; shown_path is its path from the
  // root ("/" at the root). Entries whose symbolic links lead out of the root are
  // left out, as their requests are refused.
  std::string listing_page(const std::filesystem::path& folder, const std::string& shown_path) const;

  static std::string html_escape(std::string_view text);
  // Every byte but unreserved ones (letters, digits, "-._~") as %XX.
  static std::string percent_encode(std::string_view text);
  // %XX sequences decoded; none for a malformed escape.
  static std::optional<std::string> percent_decode(std::string_view text);

 private:
  std::filesystem::path root_;
};

// The server's one route: every GET answered by files (the raw request target, so an
// encoded separator stays visible to the resolver).
void add_level_file_routes(httplib::Server& server, const LevelFileServer& files);

int run_level_serve_command(std::span<const std::string> args);

}  // namespace Tovu::App
