#include "app/cli.h"

namespace Tovu::App {

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {};
  return list;
}

}  // namespace Tovu::App
