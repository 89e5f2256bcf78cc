// The wizard's main window: building CMainFrame from the shipped MainFrame.xml with
// its 25 page layouts, and 6,000 report lines posted through ReportMessage and
// inserted by the message view (which empties itself once on the way).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/switches.h"
#include "support/test_machine.h"
#include "catalogue/catalogue.h"
#include "base/report.h"
#include "engine/output_capture.h"
#include "ui/headless/driver.h"
#include "wizard/main_frame.h"
#include "wizard/views/msg_wnd2.h"

namespace {

using namespace velmora;

// Shared fixture: the simulated clock is set by hand, every layout file is loaded into the
// headless driver as a resource, and the message view is registered on its toolkit, which the
// destructor unregisters after stopping output capture.
struct Setup {
  Setup() {
    machine.machine().Clock().SetManual({2024, 5, 1, 9, 0, 0, 0});
    const std::filesystem::path root = VELMORA_SOURCE_DIR "/resources/layouts";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      // Resource keys are paths relative to the layouts folder with forward slashes on every
      // platform.
      driver.AddResource(std::filesystem::relative(e.path(), root).generic_string(),
                         std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // The catalogue has only its version attributes and no manufacturers or drivers.
    std::string header = R"(<Drivers version0="1" version1="2" version2="3" version3="4"/>)";
    catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
    wizard::RegisterMessageView(driver.toolkit());
  }
  ~Setup() {
    engine::StopOutputCapture();
    wizard::UnregisterMessageView();
  }
  testing::TestMachine machine;
  ui::headless::Driver driver;
  catalogue::Catalogue catalogue;
};

void BM_MainFrameCreate(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    // Each iteration builds, shows, pumps and destroys a whole frame, so the time includes loading
    // the layouts.
    wizard::CMainFrame frame(s.catalogue);
    if (!frame.Create()) state.SkipWithError(frame.LastError().c_str());
    frame.Show();
    s.driver.Pump();
    benchmark::DoNotOptimize(frame.CurrentPage());
    frame.Destroy();
    // Destroy is followed by ResetQuit so that every frame starts from the same toolkit state.
    s.driver.toolkit().ResetQuit();
  }
}
BENCHMARK(BM_MainFrameCreate)->Unit(benchmark::kMillisecond);

void BM_MessageView6000Reports(benchmark::State& state) {
  Setup s;
  wizard::CMainFrame frame(s.catalogue);
  if (!frame.Create()) state.SkipWithError(frame.LastError().c_str());
  frame.Show();
  s.driver.Pump();
  for (auto _ : state) {
    // Emptying the view first makes every round insert 6,000 lines into an empty view.
    wizard::LiveMessageView()->SetText("");
    for (int i = 0; i < 6000; ++i) base::ReportMessage(base::kColorInfo, "安装打印机驱动程序: step " + std::to_string(i));
    // The pump is inside the timed loop, so the message view's insertion of the posted reports is
    // counted too.
    s.driver.Pump();
    benchmark::DoNotOptimize(wizard::LiveMessageView()->LineCount());
  }
  // Items per iteration are the 6,000 reports, so the rate reads as reports per second.
  state.SetItemsProcessed(state.iterations() * 6000);
  frame.Destroy();
  s.driver.toolkit().ResetQuit();
}
BENCHMARK(BM_MessageView6000Reports)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
