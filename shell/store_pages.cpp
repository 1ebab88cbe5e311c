/*
 * Returns the build's store settings as strings.
 */
#include "shell/store_pages.h"

namespace Tovu {

std::string store_app_id() { return QB_STORE_APP_ID; }

std::string store_page_url() { return QB_STORE_PAGE_URL; }

}  // namespace Tovu
