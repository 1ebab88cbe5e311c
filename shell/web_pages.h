#pragma once
// The game's web pages (privacy policy, terms of service): below the web site the
// build names (QB_WEB_SITE, an https: address without a trailing "/"), or, when it
// names none, the copies shipped under data/web/ opened as file: addresses.

#include <string>

namespace engine {
class Files;
}

namespace Tovu {

// The build's web site; empty when it names none.
std::string web_site();
// site + "/" + page, else the shipped copy "web/<page>" as a file: address, else
// empty (logged). page is one of the game's own names, never outside input.
std::string web_page_url(const std::string& page, const std::string& site, const engine::Files& files);
// A local path as a file: address, its bytes outside the unreserved set and "/"
// percent-encoded.
std::string file_url(const std::string& absolute_path);

}  // namespace Tovu
