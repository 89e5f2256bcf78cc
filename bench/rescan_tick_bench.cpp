// One tick of the search page's 500 ms USB rescan timer in the wizard's main window:
// the scan pass (the USB walk with its queue checks) and the found-device page's
// rows, on a simulated machine with `printers` plugged-in USB printers of a catalogue
// model and `queues` print queues (none of which serves them, so every queue is read
// for every printer: the worst case). The main window is built from the shipped
// layouts with the device pages, on the headless toolkit; a tick is the clock advanced
// by the period, which also runs the loading animations.
//   BM_RescanTick: the steady state (the list does not change).
//   BM_RescanTickWithChange: every tick finds one printer more or one fewer, so the
//   found-device page is given the new row count as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "pages/devices/device_pages.h"
#include "pages/setup/setup_pages.h"
#include "pages/devices/form_printer_search.h"
#include "engine/output_capture.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "support/test_machine.h"
#include "ui/headless/driver.h"
#include "wizard/main_frame.h"
#include "wizard/views/msg_wnd2.h"

namespace {

using namespace velmora;

constexpr const char* kCatalogue = R"(<Drivers model="Acme"><Manufacturers><Manufacturer mode="Acme">
  <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B"/>
  <Driver name="ModelB" usbname="USBPRINT\AcmeModelBC3D4"/>
</Manufacturer></Manufacturers></Drivers>)";

sim::SimDevice Printer(int i) {
  char port[16];
  std::snprintf(port, sizeof port, "USB%03d", i + 1);
  sim::SimDevice d;
  d.instanceId = std::string("USBPRINT\\ACMEMODELA\\7&1A2B&0&") + port;
  d.hardwareId = "USBPRINT\\AcmeModelA1A2B";
  d.port = port;
  d.usbInstanceId = "USB\\VID_2D37&PID_4001\\SN" + std::to_string(i);
  return d;
}

struct Wizard {
  Wizard(int queues, int printers) {
    machine.machine().Clock().SetManual({2024, 5, 1, 9, 0, 0, 0});
    const std::filesystem::path root = VELMORA_SOURCE_DIR "/resources/layouts";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      driver.AddResource(std::filesystem::relative(e.path(), root).generic_string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::string text = kCatalogue;
    op.catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    op.profile.Name = "Acme";
    op.SetupPortType = base::kPortUsb;
    wizard::RegisterMessageView(driver.toolkit());
    {
      auto lock = machine.machine().Lock();
      sim::MachineState& s = machine.machine().State();
      for (int i = 0; i < printers; ++i) s.devices.push_back(Printer(i));
      for (int i = 0; i < queues; ++i) {
        platform::PrinterInfo2 info;
        info.printerName = "Queue " + std::to_string(i);
        info.driverName = "ModelB";
        info.portName = "LPT1:";
        sim::rules::AddQueue(s, info);
      }
    }
    frame = std::make_unique<wizard::CMainFrame>(
        state, 0, std::vector<wizard::PageFactory>{pages::CreateSetupPage, pages::CreateDevicePage});
    ok = frame->Create();
    frame->Show();
    driver.Pump();
    if (ok) frame->Page<pages::CFormPrinterSearch>()->Enter();
  }
  ~Wizard() {
    frame.reset();
    engine::StopOutputCapture();
    wizard::UnregisterMessageView();
  }
  void Tick() { driver.AdvanceClock(pages::kRescanPeriodMs); }

  testing::TestMachine machine;
  ui::headless::Driver driver;
  engine::OperationState op;
  devices::CPrinterDevices devices;
  std::string manufacturer;
  int32_t configTcpMonMethod = 0;
  wizard::WizardState state{op, devices, manufacturer, configTcpMonMethod};
  std::unique_ptr<wizard::CMainFrame> frame;
  bool ok = false;
};

void BM_RescanTick(benchmark::State& state) {
  const int queues = static_cast<int>(state.range(0));
  const int printers = static_cast<int>(state.range(1));
  Wizard w(queues, printers);
  if (!w.ok) state.SkipWithError(w.frame->LastError().c_str());
  if (static_cast<int>(w.devices.list.size()) != printers || w.frame->CurrentPage() != "form_printer_mode")
    state.SkipWithError("the printers were not found");
  for (auto _ : state) {
    w.Tick();
    benchmark::DoNotOptimize(w.devices.changed);
  }
}
BENCHMARK(BM_RescanTick)
    ->ArgNames({"queues", "printers"})
    ->Args({200, 8})
    ->Args({0, 8})
    ->Args({200, 1})
    ->Args({400, 16})
    ->Unit(benchmark::kMillisecond);

void BM_RescanTickWithChange(benchmark::State& state) {
  const int queues = static_cast<int>(state.range(0));
  const int printers = static_cast<int>(state.range(1));
  Wizard w(queues, printers);
  if (!w.ok) state.SkipWithError(w.frame->LastError().c_str());
  bool plugged = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto lock = w.machine.machine().Lock();
      w.machine.machine().State().devices.back().present = !plugged;
    }
    plugged = !plugged;
    state.ResumeTiming();
    w.Tick();
    benchmark::DoNotOptimize(w.devices.changed);
  }
}
BENCHMARK(BM_RescanTickWithChange)
    ->ArgNames({"queues", "printers"})
    ->Args({200, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
