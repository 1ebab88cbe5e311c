/*
 * Builds the address of a game page from the given web site or, without one, as a percent-encoded
 * file address of the shipped copy.
 */
#include "shell/web_pages.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"

#ifndef QB_WEB_SITE
#define QB_WEB_SITE ""
#endif

namespace Tovu {

std::string web_site() { return QB_WEB_SITE; }

std::string file_url(const std::string& absolute_path) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : absolute_path) {
    // Where char is signed, a byte above 127 would be negative and give HEX a negative index.
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                       u == '.' || u == '_' || u == '~' || u == '/';
    if (plain) {
      out.push_back(c);
    } else {
      // A space becomes %20, and the UTF-8 letter é, two bytes long, becomes %C3%A9.
      out.push_back('%');
      out.push_back(HEX[u >> 4]);
      out.push_back(HEX[u & 15]);
    }
  }
  return out;
}

std::string web_page_url(const std::string& page, const std::string& site, const engine::Files& files) {
  if (!site.empty()) return site + "/" + page;
  // Only the shipped copy: a file in the persistent folder is never taken for a page.
  const auto shipped = files.find_shipped_resource("web/" + page);
  if (!shipped) {
    engine::Log::warning("[main] no web site and no shipped copy of " + page);
    return {};
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(*shipped, ec);
  // If the absolute form cannot be had, the found path is used instead. Normalising works on the
  // text alone and does not touch the disk.
  return file_url((ec ? *shipped : absolute).lexically_normal().string());
}

}  // namespace Tovu
