// A whole explicit install on the simulated machine, as the command line runs it:
//   BM_CommandInstall  ProcessEntry("-install -model ModelA -name P<n> -port LPT1:"):
//                      start-up, extraction of the package, the operation worker (driver
//                      files, language monitor, driver, queue), the installer service
//                      step, shut-down;
//   BM_OperationOnly   the operation worker alone on an extracted package: the driver
//                      step and the queue;
//   BM_ExportImport    ProcessEntry("-export ...") then ProcessEntry("-import ...") of one
//                      queue through the package's settings tool (each command with its
//                      start-up, extraction and installer service step).
// The machine's clock is driven by hand, so spooler restarts and service waits cost
// clock time, not real time. CPU time is the whole process's (the worker thread included). Each iteration installs a queue of its own name; the
// machine is made fresh every 200 iterations so that the spooler's lists stay short.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/process_entry.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "catalogue/package.h"
#include "engine/extraction.h"
#include "engine/operation_state.h"
#include "engine/thread_operation.h"
#include "packaged_tools.h"
#include "support/command_package.h"
#include "support/test_machine.h"

namespace {

using namespace velmora;

struct Setup {
  Setup() { Fresh(); }
  void Fresh() {
    machine.reset();  // its destructor uninstalls the ports: before the new one installs its own
    machine = std::make_unique<testing::TestMachine>();
    machine->machine().Clock().SetManual({2024, 5, 1, 9, 0, 0, 0});
    catalogue::ResetThePackage();
    machine->AddResourceText("XML", 131, testing::Catalogue("Acme"));
    machine->AddResourceText("XML", 132, testing::Profiles("Acme"));
    std::string zip = testing::Package("Acme");
    machine->resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    installed = 0;
  }
  std::unique_ptr<testing::TestMachine> machine;
  int installed = 0;
};

void BM_CommandInstall(benchmark::State& state) {
  Setup s;
  int n = 0;
  for (auto _ : state) {
    if (s.installed == 200) {
      state.PauseTiming();
      s.Fresh();
      state.ResumeTiming();
    }
    int code = app::ProcessEntry("-install -model ModelA -name P" + std::to_string(n++) + " -port LPT1:");
    if (code != 0) state.SkipWithError(("exit code " + std::to_string(code)).c_str());
    ++s.installed;
  }
}
BENCHMARK(BM_CommandInstall)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OperationOnly(benchmark::State& state) {
  Setup s;
  engine::OperationState op;
  std::string catalogue = testing::Catalogue("Acme");
  op.catalogue.LoadBytes({reinterpret_cast<const uint8_t*>(catalogue.data()), catalogue.size()});
  op.profile.Name = "Acme";
  auto prepare = [&] { engine::ExtractPackage("Acme"); };
  prepare();
  int n = 0;
  for (auto _ : state) {
    if (s.installed == 200) {
      state.PauseTiming();
      s.Fresh();
      prepare();
      state.ResumeTiming();
    }
    op.SetupMode = engine::kSetupInstall;
    op.SetupPortType = base::kPortCustom;
    op.selection = {};
    op.selection.ref = op.catalogue.FindDriver("Acme", "ModelA");
    op.selection.modelName = "ModelA";
    op.selection.printerName = "P" + std::to_string(n++);
    op.selection.portName = "LPT1:";
    if (!engine::CThreadOperation::RunAndWait(op)) state.SkipWithError("install failed");
    ++s.installed;
  }
}
BENCHMARK(BM_OperationOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ExportImport(benchmark::State& state) {
  Setup s;
  tools::RegisterPackagedTools(s.machine->machine());
  if (app::ProcessEntry("-install -model ModelA -name P -port LPT1:") != 0) state.SkipWithError("install failed");
  for (auto _ : state) {
    int exported = app::ProcessEntry("-export -printer P -path C:\\p.xml");
    int imported = app::ProcessEntry("-import -printer P -path C:\\p.xml");
    if (exported != 0 || imported != 0) state.SkipWithError("export or import failed");
  }
}
BENCHMARK(BM_ExportImport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
