/*
 * Provides the spooler contract tests' fixture. SetUp picks the spooler environment name of the
 * native machine, gives the run its driver and printer names, and removes anything those names
 * left behind. InstallDriver and AddQueue record each driver, queue and written file, so that
 * CleanUp at TearDown deletes queues, then drivers, then files. Under Wine only, WineGap collects
 * the places where answers differ from Windows, and SkipForWineGaps then ends the test as skipped.
 */
#include "spooler_fixture.h"

#include <algorithm>

#include "common/text.h"

namespace velmora::contract {

using platform::kOk;

void SpoolerContract::SetUp() {
  Contract::SetUp();
  platform::Wow64Machines machines;
  bool wow64 = false;
  // Starts from the build's pointer size and lets IsWow64Process2's native machine win when it is
  // known. Without that, a WOW64 process means an x64 host. Example: a 32-bit build on ARM64
  // starts at I386 and ends at ARM64.
  uint16_t native = sizeof(void*) == 8 ? platform::kMachineAmd64 : platform::kMachineI386;
  if (ports().system->IsWow64Process2(machines) && machines.native != platform::kMachineUnknown)
    native = machines.native;
  else if (ports().system->IsWow64Process(wow64) && wow64)
    native = platform::kMachineAmd64;
  // Any machine other than x64 and ARM64, I386 included, maps to the x86 environment name.
  environment_ = native == platform::kMachineAmd64   ? "Windows x64"
                 : native == platform::kMachineArm64 ? "Windows ARM64"
                                                     : "Windows NT x86";
  driverName_ = Unique("Velmora Contract Label");
  printerName_ = Unique("Velmora Contract Queue");
  // The lists are still empty here, so only the fixed printer, renamed printer and driver names
  // are looked for.
  CleanUp();  // what an earlier, failed run left
}

void SpoolerContract::TearDown() {
  // spooler() dereferences the spooler port, so clean-up is left out when that port is absent.
  if (env().ports.spooler) CleanUp();
  Contract::TearDown();
}

void SpoolerContract::CleanUp() {
  // The renamed form covers the rename test; a name that does not exist only makes RemovePrinter
  // return early.
  for (const std::string& name : {printerName_, printerName_ + " renamed"}) RemovePrinter(name);
  for (const std::string& name : printers_) RemovePrinter(name);
  // Queues go first because the spooler refuses to delete a driver a queue still uses. The run's
  // driver is added here so it goes even when no test recorded it; a name listed twice only gets a
  // second, unchecked delete.
  drivers_.push_back(driverName_);
  for (const std::string& name : drivers_) {
    // Wine refuses the flag (87): the driver then goes without it.
    if (spooler().DeletePrinterDriverEx(environment_, name, platform::kDpdDeleteUnusedFiles, 0) != kOk)
      spooler().DeletePrinterDriverEx(environment_, name, 0, 0);
  }
  // Files go after their driver; results are not checked.
  for (const std::string& file : files_) ports().files->DeleteFile(file);
  // Emptied so a later CleanUp acts only on what was recorded after this one.
  printers_.clear();
  drivers_.clear();
  files_.clear();
}

platform::DriverInfo SpoolerContract::Driver(const std::string& name) const {
  platform::DriverInfo d;
  d.version = 3;
  d.name = name;
  d.environment = environment_;
  d.driverPath = Unique("VelmoraCtUNI") + ".dll";
  d.dataFile = name + ".dat";
  d.configFile = Unique("VelmoraCtUI") + ".dll";
  d.dependentFiles = {d.driverPath, d.configFile, d.dataFile};
  d.defaultDataType = "RAW";
  d.driverDate = 133628832000000000ull;  // 15 June 2024
  // Four 16-bit fields packed from high to low: this is version 1.2.3.40.
  d.driverVersion = (1ull << 48) | (2ull << 32) | (3ull << 16) | 40;
  d.mfgName = "QZNT";
  d.provider = "QZNT Printers";
  return d;
}

void SpoolerContract::WriteDriverFiles(const platform::DriverInfo& driver) {
  std::string directory;
  ASSERT_EQ(spooler().GetPrinterDriverDirectory(environment_, directory), kOk);
  for (const std::string& file : {driver.driverPath, driver.configFile, driver.dataFile}) {
    const std::string path = text::WithTrailingBackslash(directory) + file;
    const std::string content = "placeholder of " + file;
    ASSERT_EQ(platform::WriteWholeFile(*ports().files, path, content.data(), content.size()), kOk) << path;
    // Recorded only after a successful write, for CleanUp to delete.
    files_.push_back(path);
  }
}

uint32_t SpoolerContract::InstallDriver(const std::string& name) {
  platform::DriverInfo driver = Driver(name);
  WriteDriverFiles(driver);
  // Recorded before the add, so a partly installed driver is still deleted; the spooler's error
  // number goes back to the test.
  drivers_.push_back(name);
  return spooler().AddPrinterDriver(driver);
}

platform::PrinterInfo2 SpoolerContract::Queue(const std::string& name, const std::string& driver) const {
  platform::PrinterInfo2 p;
  p.printerName = name;
  p.portName = "FILE:";
  p.driverName = driver;
  p.comment = "Dispatch labels";
  p.location = "";
  p.printProcessor = "WinPrint";
  p.datatype = "RAW";
  p.attributes = platform::kPrinterAttributeLocal;
  return p;
}

uint32_t SpoolerContract::AddQueue(const std::string& name, const std::string& driver) {
  platform::PrinterHandle h = 0;
  // Recorded before the add for the same reason as in InstallDriver; any handle the call gave is
  // closed, even on failure.
  printers_.push_back(name);
  uint32_t error = spooler().AddPrinter(Queue(name, driver), h);
  if (h) spooler().ClosePrinter(h);
  return error;
}

void SpoolerContract::RemovePrinter(const std::string& name) {
  platform::PrinterHandle h = 0;
  // A missing printer, like any other open failure, ends the call quietly.
  if (spooler().OpenPrinter(name, platform::kPrinterAllAccess, 0, h) != kOk) return;
  spooler().DeletePrinter(h);
  spooler().ClosePrinter(h);
}

bool SpoolerContract::WineGap(bool differs, const std::string& what) {
  // Outside Wine, or with no difference, returns false so the caller checks the Windows answer.
  // Each gap text is kept once, however often it is noted.
  if (!wine() || !differs) return false;
  if (std::find(wineGaps_.begin(), wineGaps_.end(), what) == wineGaps_.end()) wineGaps_.push_back(what);
  return true;
}

void SpoolerContract::SkipForWineGaps() {
  if (wineGaps_.empty()) return;
  std::string text = "Wine 8 differs from Windows:";
  for (const auto& gap : wineGaps_) text += "\n- " + gap;
  GTEST_SKIP() << text;
}

bool SpoolerContract::HasPrinter(const std::string& name) {
  std::vector<platform::PrinterInfo2> printers;
  // A failed listing only records a failure and the search goes on; names compare without case.
  EXPECT_EQ(spooler().EnumLocalPrinters(printers), kOk);
  for (const auto& p : printers)
    if (text::EqualsNoCase(p.printerName, name)) return true;
  return false;
}

bool SpoolerContract::HasPort(const std::string& name) {
  std::vector<platform::PortInfo2> list;
  EXPECT_EQ(spooler().EnumPorts(list), kOk);
  for (const auto& p : list)
    if (text::EqualsNoCase(p.portName, name)) return true;
  return false;
}

bool SpoolerContract::HasDriver(const std::string& name) {
  std::vector<platform::DriverInfo> drivers;
  // Level 1 is enough, since only names are compared.
  EXPECT_EQ(spooler().EnumPrinterDrivers(environment_, 1, drivers), kOk);
  for (const auto& d : drivers)
    if (text::EqualsNoCase(d.name, name)) return true;
  return false;
}

}  // namespace velmora::contract
