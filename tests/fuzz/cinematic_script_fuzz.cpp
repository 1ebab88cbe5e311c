// libFuzzer target of the scene script reader (cinematic_script_target.h).

#include "tests/fuzz/cinematic_script_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovu::Fuzz::cinematic_script_one_input(data, size);
  return 0;
}
