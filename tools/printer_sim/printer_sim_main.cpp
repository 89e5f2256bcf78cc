// velmora_printer_sim: the printer simulator as a program. It prints "ready usb=<port>"
// once its endpoints are open, then serves until its standard input ends (or the
// line "quit" arrives), so a test that started it stops it by closing the pipe.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "printer_simulator.h"
#include "simulator_sockets.h"

int main(int argc, char** argv) {
  using namespace velmora::printer_sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(SimulatorUsage().c_str(), stdout);
      return 0;
    }
  }
  SimulatorOptions options;
  options.state.wired.ip = "127.0.0.1";
  Switches switches;
  std::string error;
  if (!ParseSimulatorArguments(args, options, switches, error)) {
    std::fprintf(stderr, "velmora_printer_sim: %s\n%s", error.c_str(), SimulatorUsage().c_str());
    return 2;
  }
  velmora::platform::Sockets& sockets = SimulatorSockets();
  if (sockets.Startup() != 0) {
    std::fprintf(stderr, "velmora_printer_sim: the sockets cannot start\n");
    return 1;
  }
  PrinterSimulator simulator(sockets, options);
  simulator.SetSwitches(switches);
  if (!simulator.Start(error)) {
    std::fprintf(stderr, "velmora_printer_sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("ready usb=%u\n", static_cast<unsigned>(simulator.UsbPort()));
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") {
  }
  simulator.Stop();
  std::printf("answers=%llu jobs=%zu\n", static_cast<unsigned long long>(simulator.DiscoveryAnswers()),
              simulator.Jobs().size());
  sockets.Cleanup();
  return 0;
}
