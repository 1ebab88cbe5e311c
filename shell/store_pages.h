#pragma once
// The store this build is sold in: the application id (QB_STORE_APP_ID) and the
// address of its store page (QB_STORE_PAGE_URL, an https: address). Both are build
// settings; an empty page address means the build has no store page, and then
// nothing that would send the player to a store is offered.

#include <string>

namespace Tovu {

std::string store_app_id();
// Empty when the build names no store page.
std::string store_page_url();

}  // namespace Tovu
