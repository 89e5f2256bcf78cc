// Package extraction against Debian's unzip, in one run on the same package.
//
// Generates a driver package of about 50 MB (multi-megabyte library-like entries of
// low compressibility, many small data files, the INFs that list them), then times,
// alternately and several times each:
//   ours:  ExtractPackage on the simulated machine, whose drive is a host folder, into a
//          fresh working folder (the package's central directory is read anew each time);
//   unzip: `unzip -o -q package.zip -d <fresh folder>` on the same zip file.
// Both write the same files with the same bytes (checked once). Prints the medians and
// the ratio ours / unzip.
//
// A second layout has realistic INFs: each of them lists the libraries in its three
// architecture sections and its data files in all three sections. The extraction then
// writes every library once per INF and every data file three times, by design, while
// unzip writes each file once; that ratio is shown for information.
//
// Usage: velmora_extract_bench [repetitions=7] [--keep] [--ours-only]
//   --keep       leave the generated package and folders in the temporary folder
//   --ours-only  time only the extraction (for a profiler), no unzip
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/extraction.h"
#include "catalogue/package.h"
#include "package/zip_builder.h"
#include "platform/platform.h"
#include "platform/sim/machine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velmora::testing::ZipBuilder;

constexpr const char* kMfr = "Acme";
constexpr int kInfCount = 4;
constexpr int kModelsPerInf = 300;

// Library-like bytes: a mix of random blocks (compressed code), blocks drawn from a
// small alphabet (instructions, tables) and string tables, about 70 % after deflate.
std::string LibraryLike(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(size);
  const std::string strings = "GetPrinterDataW\0SetPrinterDataW\0DocumentPropertiesW\0DrvDeviceCapabilities\0";
  while (out.size() < size) {
    const size_t block = std::min<size_t>(4096, size - out.size());
    const unsigned kind = rng() % 20;
    if (kind < 11) {
      for (size_t i = 0; i < block; ++i) out.push_back(static_cast<char>(rng()));
    } else if (kind < 17) {
      for (size_t i = 0; i < block; ++i) out.push_back(static_cast<char>(0x40 + (rng() % 24)));
    } else {
      for (size_t i = 0; i < block; ++i) out.push_back(strings[(i + rng() % 3) % strings.size()]);
    }
  }
  return out;
}

// A model's data file: text of feature lines, about a quarter of its size after deflate.
std::string DataFile(const std::string& model, size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out = "*GPDFileName: \"" + model + ".dat\"\r\n*ModelName: \"" + model + "\"\r\n";
  static const char* kFeatures[] = {"PaperSize", "Resolution", "MediaType", "Darkness", "PrintSpeed", "Cutter"};
  while (out.size() < size) {
    out += "*Option: ";
    out += kFeatures[rng() % 6];
    out += std::to_string(rng() % 400);
    out += " { *Command: CmdSelect *Cmd: \"" + std::to_string(rng() % 100000) + "\" *Order: DOC_SETUP." +
           std::to_string(rng() % 40) + " }\r\n";
  }
  out.resize(size);
  return out;
}

struct Package {
  std::string zip;
  size_t uncompressed = 0;
  size_t entries = 0;
};

// The driver package. `realistic`: every INF lists the libraries in its three
// architecture sections and its data files in all three sections, as real INFs do;
// otherwise each file is listed once in all (the libraries by INF 0, the data files in
// the amd64 section).
Package MakePackage(bool realistic) {
  ZipBuilder zip;
  Package p;
  auto add = [&](const std::string& name, const std::string& data) {
    zip.Add(name, data);
    p.uncompressed += data.size();
    ++p.entries;
  };
  unsigned seed = 1;
  const std::pair<const char*, size_t> tools[] = {
      {"devcon32.exe", 90 << 10},         {"devcon64.exe", 110 << 10},     {"devconARM64.exe", 120 << 10},
      {"devconXP32.exe", 80 << 10},       {"ZivoVODx86.exe", 3300 << 10},  {"ZivoVODx64.exe", 3900 << 10},
      {"ZivoVODarm64.exe", 4100 << 10},   {"DrvInstallerSvc.exe", 450 << 10}};
  for (const auto& [name, size] : tools) add(std::string("Drivers/") + name, LibraryLike(size, seed++));
  const std::string mfr = kMfr;
  const std::pair<std::string, size_t> libs[] = {
      {mfr + "UNI.dll", 4200 << 10}, {mfr + "UI.dll", 7600 << 10}, {mfr + "LM.dll", 520 << 10}};
  const char* arches[] = {"amd64", "arm64", "i386"};
  for (const char* arch : arches)
    for (const auto& [name, size] : libs) add("Drivers/" + mfr + "/" + arch + "/" + name, LibraryLike(size, seed++));
  for (int n = 0; n < kInfCount; ++n) {
    const std::string base = mfr + std::to_string(n);
    std::string sections[3];
    for (int a = 0; a < 3 && (realistic || n == 0); ++a) {
      for (const auto& lib : libs) sections[a] += lib.first + " = 1," + arches[a] + "\r\n";
    }
    for (int m = 0; m < kModelsPerInf; ++m) {
      const std::string model = "TP-" + std::to_string(n) + "-" + std::to_string(100 + m);
      add("Drivers/" + mfr + "/" + base + "/" + model + ".dat", DataFile(model, 24000 + (m * 7919) % 32000, seed++));
      const std::string line = model + ".dat = 1," + base + "\r\n";
      for (int a = 0; a < (realistic ? 3 : 1); ++a) sections[a] += line;
    }
    std::string inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Mfr%\r\nCatalogFile=" +
                      base + ".cat\r\nDriverVer=03/14/2024,2.1.0.7\r\n\r\n[SourceDisksNames]\r\n1=%Disk%,,,\r\n\r\n";
    inf += "[SourceDisksFiles.amd64]\r\n" + sections[0] + "\r\n";
    inf += "[SourceDisksFiles.arm64]\r\n" + sections[1] + "\r\n";
    inf += "[SourceDisksFiles.x86]\r\n" + sections[2] + "\r\n";
    inf += "[Strings]\r\nMfr=\"Acme\"\r\nDisk=\"Acme driver disk\"\r\n";
    add("Drivers/" + mfr + "/" + base + ".inf", inf);
    add("Drivers/" + mfr + "/" + base + ".cat", LibraryLike(12 << 10, seed++));
  }
  p.zip = zip.Build();
  return p;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }
double CpuSeconds(const rusage& u) { return Seconds(u.ru_utime) + Seconds(u.ru_stime); }
double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return CpuSeconds(u);
}

// Runs unzip; `cpu` is the child's user + system time.
bool RunUnzip(const fs::path& zip, const fs::path& target, double& cpu) {
  std::string z = zip.string(), t = target.string();
  std::vector<char*> argv = {const_cast<char*>("unzip"), const_cast<char*>("-o"), const_cast<char*>("-q"), z.data(),
                             const_cast<char*>("-d"), t.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cpu = CpuSeconds(usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Figures {
  double ours = 0;      // median wall time
  double unzip = 0;
  double oursMin = 0;
  double unzipMin = 0;
  double oursCpu = 0;   // median user + system time
  double unzipCpu = 0;
  double reading = 0;   // inflating and checking every entry once, nothing written
};

bool oursOnly = false;

// Times both on one package; false when either fails or their files differ.
bool Compare(const char* title, const Package& package, const fs::path& root, int repetitions, Figures& figures) {
  fs::create_directories(root);
  const fs::path zipPath = root / "package.zip";
  {
    std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
    out.write(package.zip.data(), static_cast<std::streamsize>(package.zip.size()));
  }
  velmora::sim::Machine machine((root / "machine").string());
  velmora::sim::MemoryResources resources;
  velmora::sim::CaptureConsole console;
  resources.Add("ZIPRES", velmora::platform::kResourcePackage,
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(package.zip.data()), package.zip.size()));
  velmora::platform::Platform ports = machine.Ports();
  ports.resources = &resources;
  ports.console = &console;
  velmora::platform::Install(ports);
  const fs::path work = machine.HostPath("C:\\Users\\Admin\\AppData\\Local\\Velmora");

  std::vector<double> ours, unzip, oursCpu, unzipCpu;
  for (int rep = -1; rep < repetitions; ++rep) {  // rep -1 warms the caches and compares the files
    fs::remove_all(work);
    velmora::catalogue::ResetThePackage();
    const double c0 = OwnCpuSeconds();
    const auto t0 = Clock::now();
    bool ok = velmora::catalogue::ExtractPackage(kMfr);
    const auto t1 = Clock::now();
    const double c1 = OwnCpuSeconds();
    if (!ok) {
      std::fprintf(stderr, "%s: the extraction failed\n", title);
      return false;
    }
    if (rep >= 0) {
      ours.push_back(Seconds(t0, t1));
      oursCpu.push_back(c1 - c0);
    }
    if (oursOnly) continue;
    const fs::path target = root / ("unzip-" + std::to_string(rep + 1));
    fs::remove_all(target);
    fs::create_directories(target);
    double cpu = 0;
    const auto t2 = Clock::now();
    ok = RunUnzip(zipPath, target, cpu);
    const auto t3 = Clock::now();
    if (!ok) {
      std::fprintf(stderr, "%s: unzip failed (is the unzip package installed?)\n", title);
      return false;
    }
    if (rep >= 0) {
      unzip.push_back(Seconds(t2, t3));
      unzipCpu.push_back(cpu);
    } else {
      // Both wrote the same files with the same bytes.
      size_t files = 0;
      for (const auto& e : fs::recursive_directory_iterator(target)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path mine = work / fs::relative(e.path(), target);
        if (ReadHostFile(mine) != ReadHostFile(e.path())) {
          std::fprintf(stderr, "%s: %s differs\n", title, mine.string().c_str());
          return false;
        }
      }
      if (files != package.entries) {
        std::fprintf(stderr, "%s: unzip wrote %zu files of %zu\n", title, files, package.entries);
        return false;
      }
    }
    fs::remove_all(target);
  }
  // The share of reading the package alone: every entry inflated and checked once.
  std::vector<double> reading;
  for (int rep = 0; rep < repetitions; ++rep) {
    velmora::catalogue::ResetThePackage();
    const auto t0 = Clock::now();
    const velmora::catalogue::CPackage& p = velmora::catalogue::ThePackage();
    velmora::catalogue::PackageBuffer buffer;
    for (const auto& entry : p.Entries()) {
      std::span<const uint8_t> bytes;
      if (p.Read(entry, buffer, bytes) != velmora::catalogue::PackageStatus::kOk) return false;
    }
    reading.push_back(Seconds(t0, Clock::now()));
  }
  velmora::catalogue::ResetThePackage();
  velmora::platform::Install(velmora::platform::Platform{});
  figures.reading = Median(reading);
  figures.ours = Median(ours);
  figures.oursMin = *std::min_element(ours.begin(), ours.end());
  figures.oursCpu = Median(oursCpu);
  std::printf("%s: %.1f MB zip, %.1f MB in %zu files\n", title, package.zip.size() / 1e6, package.uncompressed / 1e6,
              package.entries);
  std::printf("  ours  %7.1f ms (min %7.1f), CPU %7.1f ms; reading the package alone %.1f ms\n", figures.ours * 1e3,
              figures.oursMin * 1e3, figures.oursCpu * 1e3, figures.reading * 1e3);
  if (!oursOnly) {
    figures.unzip = Median(unzip);
    figures.unzipMin = *std::min_element(unzip.begin(), unzip.end());
    figures.unzipCpu = Median(unzipCpu);
    std::printf("  unzip %7.1f ms (min %7.1f), CPU %7.1f ms\n", figures.unzip * 1e3, figures.unzipMin * 1e3,
                figures.unzipCpu * 1e3);
    std::printf("  ours/unzip %.2f (CPU %.2f)\n", figures.ours / figures.unzip, figures.oursCpu / figures.unzipCpu);
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 7;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--keep") {
      keep = true;
    } else if (std::string(argv[i]) == "--ours-only") {
      oursOnly = true;
    } else {
      repetitions = std::max(1, std::atoi(argv[i]));
    }
  }
  const fs::path root = fs::temp_directory_path() / ("velmora-extract-bench-" + std::to_string(getpid()));
  fs::create_directories(root);
  std::printf("Package extraction: %d repetitions each, alternating, medians\n", repetitions);

  int rc = 0;
  Figures once, every;
  if (!Compare("each file listed once", MakePackage(false), root / "once", repetitions, once)) rc = 1;
  if (rc == 0 && !Compare("realistic INFs (libraries in every INF, data files in all 3 sections)", MakePackage(true),
                          root / "every", repetitions, every))
    rc = 1;
  if (rc == 0 && !oursOnly)
    std::printf("ratio ours/unzip (same files written): %.2f (aim: at most 1.10)\n", once.ours / once.unzip);
  if (!keep) fs::remove_all(root);
  return rc;
}
