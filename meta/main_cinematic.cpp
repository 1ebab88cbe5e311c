#include "meta/main_cinematic.h"

#include <algorithm>

#include "game/main.h"

namespace Tovu {

const Main& MainCinematic::main() const { return static_cast<const Main&>(*this); }

bool MainCinematic::cinematic_is_pending() const {
  const Main& m = main();
  if (!m.smv_ns.epd || !m.ds.data) return false;
  const int32_t id = m.smv_ns.epd->id;
  const auto& queue = m.ds.data->play_cinematic_records;
  return std::any_of(queue.begin(), queue.end(), [id](const auto& r) { return r.episode_id == id; });
}

}  // namespace Tovu
