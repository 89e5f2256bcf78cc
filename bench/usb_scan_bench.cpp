// One scan pass of the wizard's USB walk (EnumUsbPrinters) on a simulated machine:
// `queues` print queues and `printers` plugged-in USB printers of a catalogue model,
// already listed (the search page's 500 ms rescan in its steady state). Each pass walks
// the interfaces and, for every listed device, asks every queue whether it serves the
// device; no queue serves them here, so every queue is opened and read each time (the
// worst case). Arguments: queues, printers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "devices/usb_printers.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "support/test_machine.h"

namespace {

using namespace velmora;

constexpr const char* kCatalogue = R"(<Drivers model="Acme"><Manufacturers><Manufacturer mode="Acme">
  <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B"/>
  <Driver name="ModelB" usbname="USBPRINT\AcmeModelBC3D4"/>
</Manufacturer></Manufacturers></Drivers>)";

void BM_UsbScanPass(benchmark::State& state) {
  const int queues = static_cast<int>(state.range(0));
  const int printers = static_cast<int>(state.range(1));
  testing::TestMachine tm;
  catalogue::Catalogue cat;
  std::string text = kCatalogue;
  cat.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  {
    auto lock = tm.machine().Lock();
    sim::MachineState& s = tm.machine().State();
    for (int i = 0; i < printers; ++i) {
      char port[16];
      std::snprintf(port, sizeof port, "USB%03d", i + 1);
      sim::SimDevice d;
      d.instanceId = std::string("USBPRINT\\ACMEMODELA\\7&1A2B&0&") + port;
      d.hardwareId = "USBPRINT\\AcmeModelA1A2B";
      d.port = port;
      d.usbInstanceId = "USB\\VID_2D37&PID_4001\\SN" + std::to_string(i);
      s.devices.push_back(d);
    }
    for (int i = 0; i < queues; ++i) {
      platform::PrinterInfo2 info;
      info.printerName = "Queue " + std::to_string(i);
      info.driverName = "ModelB";
      info.portName = "LPT1:";
      sim::rules::AddQueue(s, info);
    }
  }
  devices::CPrinterDevices list;
  const devices::UsbScanContext context{&cat, "Acme", base::kPortUsb};
  devices::EnumUsbPrinters(list, context);  // listed before the timed passes
  if (static_cast<int>(list.list.size()) != printers) state.SkipWithError("the printers were not listed");
  for (auto _ : state) {
    devices::EnumUsbPrinters(list, context);
    benchmark::DoNotOptimize(list.changed);
  }
  state.counters["queue_checks"] = benchmark::Counter(static_cast<double>(queues) * printers);
}
BENCHMARK(BM_UsbScanPass)
    ->ArgNames({"queues", "printers"})
    ->Args({200, 8})
    ->Args({0, 8})
    ->Args({100, 8})
    ->Args({400, 8})
    ->Args({200, 1})
    ->Args({200, 4})
    ->Args({200, 16})
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
