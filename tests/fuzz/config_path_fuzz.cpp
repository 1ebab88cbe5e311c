// libFuzzer target of the configuration path language (config_path_target.h).

#include "tests/fuzz/config_path_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovu::Fuzz::config_path_one_input(data, size);
  return 0;
}
