/*
 * Checks an address in open() and passes it to the subclass's open_checked only if is_allowed
 * accepts it; a refused one is logged in shortened form.
 */
#include "engine/platform/url_opener.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/log.h"

namespace engine {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
  }
  return true;
}

// What a log line may show of a refused address.
std::string loggable(std::string_view url) {
  // Keeps the entry on one line and at most 203 characters long: 200 bytes with control characters
  // replaced, plus the dots.
  std::string out;
  for (char c : url.substr(0, 200)) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

bool UrlOpener::is_allowed(std::string_view url) {
  if (url.empty() || url.size() > MAX_URL_LENGTH) return false;
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  for (std::string_view scheme : {"https://", "http://", "file:///"}) {
    if (starts_with_nocase(url, scheme) && url.size() > scheme.size()) return true;
  }
  return false;
}

bool UrlOpener::open(const std::string& url) {
  if (!is_allowed(url)) {
    Log::warning("[platform] open url refused (only https, http and file addresses): " + loggable(url));
    return false;
  }
  return open_checked(url);
}

bool DesktopUrlOpener::open_checked(const std::string& url) {
  if (!windowed_) {
    Log::info("[platform] open url " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::warning("[platform] open url failed: " + std::string(SDL_GetError()));
    return false;
  }
  Log::info("[platform] open url " + url);
  return true;
}

}  // namespace engine
