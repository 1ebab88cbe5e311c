// libFuzzer target of the definition readers (definition_reader_target.h).

#include "engine/core/log.h"
#include "tests/fuzz/definition_reader_target.h"

// Runs once, ahead of the first input. Refused reads log their reason, and this handler drops
// those lines for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::set_handler([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tovu::Fuzz::definition_reader_one_input(data, size);
  return 0;
}
