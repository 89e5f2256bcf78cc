// Catalogue benchmarks on the large generated catalogue (the size of a full package:
// 53 sections, 1778 models, 22 paper types): loading with indexing, and the look-ups
// the wizard and the USB scan make. The linear variants walk the models the way the
// look-ups are defined, for comparison with the index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue_gen.h"

namespace {

using velmora::catalogue::Catalogue;
using velmora::catalogue::CatalogueRef;

const std::string& LargeXml() {
  static const std::string xml = velmora::catalogue_gen::Generate(velmora::catalogue_gen::Options{});
  return xml;
}

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

const Catalogue& Large() {
  static const Catalogue* cat = [] {
    auto* c = new Catalogue();
    c->LoadBytes(Bytes(LargeXml()));
    return c;
  }();
  return *cat;
}

// The last model of a walk.
CatalogueRef Last(std::string_view mode) {
  CatalogueRef last;
  for (CatalogueRef r = Large().FirstDriver(mode); !r.Empty(); r = Large().NextDriver(mode, r)) last = r;
  return last;
}

CatalogueRef LinearByUsbName(std::string_view mode, std::string_view id) {
  for (CatalogueRef r = Large().FirstDriver(mode); !r.Empty(); r = Large().NextDriver(mode, r)) {
    if (velmora::catalogue::GetUsbName(r) == id) return r;
  }
  return {};
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(LargeXml().data(), LargeXml().size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LargeXml().size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAndIndex(benchmark::State& state) {
  for (auto _ : state) {
    Catalogue cat;
    benchmark::DoNotOptimize(cat.LoadBytes(Bytes(LargeXml())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LargeXml().size()));
}
BENCHMARK(BM_LoadAndIndex)->Unit(benchmark::kMillisecond);

// arg 0: hit on the last model of the walk; arg 1: miss.
void UsbNameArgs(benchmark::internal::Benchmark* b) { b->ArgName("miss")->Arg(0)->Arg(1); }

void BM_FindDriverByUsbName_Velmora(benchmark::State& state) {
  const std::string id = state.range(0) ? "USBPRINT\\Nothing0000" : velmora::catalogue::GetUsbName(Last("Velmora"));
  for (auto _ : state) benchmark::DoNotOptimize(Large().FindDriverByUsbName("Velmora", id));
}
BENCHMARK(BM_FindDriverByUsbName_Velmora)->Apply(UsbNameArgs);

void BM_FindDriverByUsbName_AllSections(benchmark::State& state) {
  const std::string id = state.range(0) ? "USBPRINT\\Nothing0000" : velmora::catalogue::GetUsbName(Last("QzntPrt"));
  for (auto _ : state) benchmark::DoNotOptimize(Large().FindDriverByUsbName("QzntPrt", id));
}
BENCHMARK(BM_FindDriverByUsbName_AllSections)->Apply(UsbNameArgs);

void BM_LinearByUsbName_AllSections(benchmark::State& state) {
  const std::string id = state.range(0) ? "USBPRINT\\Nothing0000" : velmora::catalogue::GetUsbName(Last("QzntPrt"));
  for (auto _ : state) benchmark::DoNotOptimize(LinearByUsbName("QzntPrt", id));
}
BENCHMARK(BM_LinearByUsbName_AllSections)->Apply(UsbNameArgs)->Unit(benchmark::kMicrosecond);

void BM_FindDriver(benchmark::State& state) {
  const std::string name = velmora::catalogue::GetName(Last("Velmora"));
  for (auto _ : state) benchmark::DoNotOptimize(Large().FindDriver("Velmora", name));
}
BENCHMARK(BM_FindDriver);

void BM_WalkAllWithUsbName(benchmark::State& state) {
  for (auto _ : state) {
    size_t total = 0;
    for (CatalogueRef r = Large().FirstDriver("QzntPrt"); !r.Empty(); r = Large().NextDriver("QzntPrt", r)) {
      total += velmora::catalogue::GetUsbName(r).size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_WalkAllWithUsbName)->Unit(benchmark::kMicrosecond);

// arg 0: found on the parent ("cmd"); arg 1: set nowhere (the whole chain is read).
void BM_GetInheritedAttribute(benchmark::State& state) {
  const CatalogueRef model = Last("Velmora");
  const char* attribute = state.range(0) ? "notset" : "cmd";
  for (auto _ : state) benchmark::DoNotOptimize(velmora::catalogue::GetInheritedAttribute(model, attribute));
}
BENCHMARK(BM_GetInheritedAttribute)->ArgName("notset")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
