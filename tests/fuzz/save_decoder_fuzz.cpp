// libFuzzer target of the save decoder (save_decoder_target.h).

#include "engine/core/log.h"
#include "tests/fuzz/save_decoder_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Log lines are dropped from here on; a broken rule still shows, since broken() prints to stderr
  // itself before it aborts.
  engine::Log::set_handler([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovu::Fuzz::save_decoder_one_input(data, size);
  return 0;
}
