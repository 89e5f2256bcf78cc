// The scenario loader of the simulated machine: the bytes are a scenario document,
// loaded into a fresh machine (Machine::LoadScenarioText). A document the loader
// refuses must say why.
//
// The scenario codec is being rewritten; this target calls only its entry point and
// is re-pointed with it. The machine's drives live in a scratch folder that is emptied
// before every input, so that files one input creates never change the next one's run
// (VELMORA_FUZZ_SCRATCH, default: the system's temporary folder).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "platform/sim/machine.h"

using namespace velmora;

namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

void RemoveRoot() {
  std::error_code ec;
  std::filesystem::remove_all(Root(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* scratch = std::getenv("VELMORA_FUZZ_SCRATCH");
  std::filesystem::path base = scratch && *scratch ? std::filesystem::path(scratch)
                                                   : std::filesystem::temp_directory_path();
  Root() = base / ("velmora-fuzz-scenario-" + std::to_string(getpid()));
  std::atexit(RemoveRoot);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RemoveRoot();
  sim::Machine machine(Root().string());
  std::string error;
  if (!machine.LoadScenarioText(std::string(fuzz::Text(data, size)), error)) {
    fuzz::Note("refused: " + error);
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
