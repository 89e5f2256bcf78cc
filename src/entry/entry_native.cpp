// The native program's entry: runs the program on a simulated machine.
//
// VELMORA_SIM=<scenario.xml> loads the machine from that file when it exists and saves
// it back when the program ends, so runs chain; its drives live in <scenario.xml>.d/.
// Without it the program runs on a clean machine in a temporary folder that is
// removed at the end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/process_entry.h"
#include "common/cmdline.h"
#include "platform/sim/embedded.h"
#include "platform/posix/posix_sockets.h"
#include "platform/sim/machine.h"
#include "packaged_tools.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace velmora;

  const char* scenario = std::getenv("VELMORA_SIM");
  std::string state = scenario ? scenario : "";
  std::string root;
  bool temporary = state.empty();
  std::error_code ec;
  if (temporary) {
    std::random_device rd;
    root = (fs::temp_directory_path(ec) / ("velmora-sim-" + std::to_string(rd()))).string();
  } else {
    root = state + ".d";
  }

  int exitCode = 1;
  {
    sim::Machine machine(root);
    tools::RegisterPackagedTools(machine);
    if (!temporary && fs::exists(state, ec)) {
      std::string error;
      if (!machine.LoadScenarioFile(state, error)) {
        std::fprintf(stderr, "velmora: cannot load the simulated machine %s: %s\n", state.c_str(), error.c_str());
        return 1;
      }
    }
    sim::MemoryResources resources;
    for (size_t i = 0; i < sim::kEmbeddedResourceCount; ++i) {
      const sim::EmbeddedResource& r = sim::kEmbeddedResources[i];
      resources.Add(r.type, r.id, std::span<const uint8_t>(r.begin, static_cast<size_t>(r.end - r.begin)));
    }
    sim::StdConsole console;
    platform::Platform ports = machine.Ports();
    ports.resources = &resources;
    ports.console = &console;
    ports.sockets = &platform::posix::TheSockets();  // sockets are real on the simulated machine too
    platform::Install(ports);

    std::vector<std::string> args(argv + 1, argv + argc);
    exitCode = app::ProcessEntry(cmdline::Join(args));

    if (!temporary) {
      std::string error;
      if (!machine.SaveScenarioFile(state, error))
        std::fprintf(stderr, "velmora: cannot save the simulated machine %s: %s\n", state.c_str(), error.c_str());
    }
    platform::Install(platform::Platform{});
  }
  if (temporary) fs::remove_all(root, ec);
  // A Linux exit status carries the low 8 bits of the result code.
  return exitCode;
}
