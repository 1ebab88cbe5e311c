#pragma once
// The level editor's web level-file lister without its panel: it fetches the folder
// pages of a level-file server (HTML tables, one row per entry: link in cell 0, text
// in cell 1, size in cell 2's "name" attribute, -1 for folders), keeps the rows the
// panel draws (header, "..", then folders and files), walks folders on row clicks and
// downloads a clicked level file for the editor to load.
//
// Page content is server input. Names that decode to "." or "..", hold "/" (but a
// folder's trailing one), "\" or a control character, or have a malformed escape are
// left out with a warning; requests are built from the remembered folder names with
// each segment percent-encoded again, always on the configured host (links in a page
// never choose it). Bodies are capped at 1 MB and requests time out after 10 s.

#include <cstdint>
#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "engine/http/http_call.h"

namespace engine {
class HttpClient;
}

namespace Tovu {

// One parsed listing row.
struct ScreenPuzzleEditorWebListerItemData {
  std::string name;  // the link as written in the page (escaped); a folder's ends with "/"
  std::string inner_text;
  int32_t size = 0;  // -1 marks a folder
  bool is_folder() const { return size == -1; }
};

class LevelFileLister {
 public:
  static constexpr const char* DEFAULT_SERVER = "http://127.0.0.1:8080";
  static constexpr size_t MAX_BODY_BYTES = 1u << 20;
  static constexpr double TIMEOUT_SECONDS = 10;

  enum class RowKind { Header, Up, Folder, File };
  struct Row {
    RowKind kind = RowKind::File;
    std::string label;  // the decoded name, a folder's with its "/"
    std::string name;   // what a click passes on: the decoded name, ".." for Up
    int32_t max_font_size = 0;
    int32_t size = -1;  // the entry's size as the page gives it, -1 for folders and header rows
  };

  // "http://host:port" and nothing else (no path, user, query or trailing slash);
  // none with the reason in error otherwise.
  static std::optional<std::string> parse_base_address(std::string_view url, std::string* error);

  // The setting `editor.level_file_server`: DEFAULT_SERVER when empty, else as above.
  static std::optional<std::string> base_address_setting(std::string_view configured, std::string* error);

  // The page's rows in page order; none with the reason when a row has fewer than
  // three cells, no link in its first cell, or no integer "name" in its third.
  static std::optional<std::vector<ScreenPuzzleEditorWebListerItemData>> parse_listing(std::string_view html,
                                                                                       std::string* error);
  // Every byte but letters, digits and "-._~" as %XX.
  static std::string percent_encode(std::string_view text);
  // None for a malformed escape.
  static std::optional<std::string> percent_decode(std::string_view text);
  // Why a decoded name is left out, or none when it may be shown.
  static std::optional<std::string> unsafe_name_reason(const std::string& decoded, bool is_folder);

  // base_address must have passed parse_base_address. Names are ordered by the
  // environment's LC_COLLATE (byte order under the C locale).
  explicit LevelFileLister(std::string base_address);

  const std::string& base_address() const { return base_; }
  bool is_open() const { return open_; }
  // The folder names from the root down, decoded; kept while the lister is closed.
  const std::vector<std::string>& folders() const { return folders_; }
  const std::vector<Row>& rows() const { return rows_; }
  std::vector<std::string> row_labels() const;

  // The `--state` form: {"open", "folder" ("" at the root), "rows" (labels in order)}.
  Value state_json() const;

  // "" at the root, else "/" and each folder name.
  std::string folder_path() const;
  // The addresses of the current folder's page and of a file in it.
  std::string listing_url() const;
  std::string file_url(const std::string& decoded_name) const;

  // Opens the panel and fetches the current folder.
  void open(engine::HttpClient& http);
  // Fetches the current folder; on failure logs the request's error and keeps the rows.
  engine::HttpCall list(engine::HttpClient& http);
  // Replaces the rows with the header rows and the page's entries (what a fetched
  // page does). A page that does not parse leaves the header rows and logs why.
  void show_page(std::string_view html);

  // A row was clicked. A folder or ".." changes the folder and fetches it; a file is
  // downloaded and handed to on_level (the editor loads it), then the lister closes.
  // A failed download is logged and leaves the lister open.
  using LevelHandler = std::function<void(const std::string& name, std::string_view text)>;
  engine::HttpCall click(engine::HttpClient& http, const Row& row, LevelHandler on_level);
  // The row whose label is that text (scripted presses); null when none.
  const Row* find_row(std::string_view label) const;

  // Empties the rows and hides the panel.
  void close();

  // What the last request or page went wrong with; empty after one that worked.
  const std::string& last_error() const { return last_error_; }

  // Called with every request the lister makes (the editor's tests watch them).
  std::function<void(const std::string& url)> on_request;

 private:
  engine::HttpCall get(engine::HttpClient& http, const std::string& url,
                       std::function<void(const std::string& body)> on_ok);
  void header_rows();
  void sort_items(std::vector<ScreenPuzzleEditorWebListerItemData>& items) const;

  std::string base_;
  bool open_ = false;
  std::vector<std::string> folders_;
  std::vector<Row> rows_;
  std::locale collation_;
  std::string last_error_;
  // Answers to an older listing are dropped; answers after the lister is gone too.
  uint64_t listing_generation_ = 0;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace Tovu
