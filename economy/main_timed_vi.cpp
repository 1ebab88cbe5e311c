#include "economy/main_timed_vi.h"

#include "game/main.h"

namespace Tovu {

Main& MainTimedVi::main() { return static_cast<Main&>(*this); }

int32_t MainTimedVi::timed_vi_get_unlimited_end_time(GameVirtualItem vi) {
  const auto& data = main().ds.data;
  return data ? data->timed_vi_get_unlimited_end_time(vi) : 0;
}

bool MainTimedVi::timed_vi_is_unlimited_active(GameVirtualItem vi) {
  const auto& data = main().ds.data;
  return data && data->timed_vi_is_unlimited_active(vi);
}

}  // namespace Tovu
