// The Win32 backend under Wine: a tree of n nodes filled in one batch (and node by
// node), and a virtual grid of n rows, each in a shown window with a real message
// loop. The fills are linear in n (docs/ui-win32.md).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/win32/system/win32_clock.h"
#include "ui/controls/grid.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"
#include "ui/win32/win32_backend.h"
#include "ui/window.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

const char kLayout[] = R"(<Window size="480,400" title="Bench"><VerticalLayout>
  <TreeView name="tree"/>
  <Grid name="grid" virtual="true"><Column text="" width="30" celltype="checkbox"/><Column text="Model"/>
    <Column text="Port"/></Grid>
</VerticalLayout></Window>)";

// Fills the rows a virtual grid shows.
class Filler : public Form {
 public:
  void OnDrawItem(const Notify& n) override {
    auto* g = dynamic_cast<Grid*>(n.sender);
    if (g == nullptr) return;
    int row = static_cast<int>(n.wParam);
    g->SetCellText(row, 1, "VL-430T " + std::to_string(row));
    g->SetCellText(row, 2, "USB" + std::to_string(row % 100));
  }
};

// One process-wide window: the backend, the toolkit and the window live for the run.
struct Bench {
  Bench() {
    platform::Platform p;
    p.clock = &clock;
    platform::Install(p);
    toolkit = std::make_unique<Toolkit>(backend);
    auto res = std::make_shared<MemoryResourceSource>();
    res->Add("Bench.xml", kLayout);
    toolkit->SetResourceSource(res);
    window.AddForm(&filler);
    usable = backend.IsUsable() && window.Create("Bench.xml");
    if (usable) {
      window.Show();
      backend.PumpNative();
    }
  }
  platform::win32::Win32Clock clock;
  win32::Win32Backend backend;
  std::unique_ptr<Toolkit> toolkit;
  Filler filler;
  Window window;
  bool usable = false;
};

Bench& TheBench() {
  static Bench b;
  return b;
}

// n nodes as 1 + n/50 parents with up to 50 children each.
void FillTree(TreeView& t, int n, bool batch) {
  if (batch) t.BeginUpdate();
  TreeNode* parent = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 50 == 0) parent = t.AddNode(nullptr, "Port " + std::to_string(i / 50));
    else t.AddNode(parent, "VL-430T " + std::to_string(i));
  }
  if (batch) t.EndUpdate();
}

void TreeFill(benchmark::State& state, bool batch) {
  Bench& b = TheBench();
  if (!b.usable) {
    state.SkipWithError("no native windows here");
    return;
  }
  auto* t = b.window.Find<TreeView>("tree");
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    t->Clear();
    b.backend.PumpNative();
    state.ResumeTiming();
    FillTree(*t, n, batch);
    b.backend.PumpNative();
  }
  if (b.backend.NativeNodeCount(*t) != n) state.SkipWithError("the native tree does not hold every node");
  state.SetComplexityN(n);
}

void BM_TreeFillBatch(benchmark::State& state) { TreeFill(state, true); }
void BM_TreeFillNodeByNode(benchmark::State& state) { TreeFill(state, false); }

void BM_VirtualGridRows(benchmark::State& state) {
  Bench& b = TheBench();
  if (!b.usable) {
    state.SkipWithError("no native windows here");
    return;
  }
  auto* g = b.window.Find<Grid>("grid");
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    g->SetVirtualRowCount(0);
    b.backend.PumpNative();
    state.ResumeTiming();
    g->SetVirtualRowCount(n);
    b.backend.PumpNative();
  }
  if (b.backend.NativeRowCount(*g) != n) state.SkipWithError("the list view does not hold every row");
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_TreeFillBatch)->RangeMultiplier(2)->Range(625, 5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_TreeFillNodeByNode)->RangeMultiplier(2)->Range(625, 5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_VirtualGridRows)->RangeMultiplier(2)->Range(1250, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
