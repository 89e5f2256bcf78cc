// Spooler port: a driver and a queue added, listed, opened, changed and deleted, and
// the spooler's error numbers on the way.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "spooler_fixture.h"

namespace velmora::contract {
namespace {

using platform::kOk;
using platform::PrinterHandle;

// Exact, case-sensitive match. The pointer points into the list and is valid only while the list
// lives.
const platform::DriverInfo* FindDriver(const std::vector<platform::DriverInfo>& list, const std::string& name) {
  for (const auto& d : list)
    if (d.name == name) return &d;
  return nullptr;
}

// With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path comes
// back. Example: "C:\d\3\x.dll" gives "x.dll".
std::string FileName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

TEST_P(SpoolerContract, ADriverIsAddedListedAtEveryLevelAndDeleted) {
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  // A fresh description to compare against; the file name checks rely on Driver giving the same
  // file names for the same driver name.
  const platform::DriverInfo given = Driver(driverName_);
  std::string directory;
  ASSERT_EQ(spooler().GetPrinterDriverDirectory(Environment(), directory), kOk);
  // Every level the test knows is listed, 7 left out.
  for (uint32_t level : {1u, 2u, 3u, 4u, 5u, 6u, 8u}) {
    std::vector<platform::DriverInfo> list;
    ASSERT_EQ(spooler().EnumPrinterDrivers(Environment(), level, list), kOk) << level;
    const platform::DriverInfo* d = FindDriver(list, driverName_);
    ASSERT_NE(d, nullptr) << "level " << level;
    EXPECT_EQ(d->level, level);
    // Level 1 carries only the name.
    if (level == 1) continue;
    EXPECT_EQ(d->version, 3u) << level;
    EXPECT_EQ(d->environment, Environment()) << level;
    // The files now lie in the driver directory's version folder, named with their paths.
    EXPECT_TRUE(text::StartsWithNoCase(d->driverPath, directory + "\\3\\")) << d->driverPath;
    EXPECT_EQ(FileName(d->driverPath), given.driverPath) << level;
    EXPECT_EQ(FileName(d->dataFile), given.dataFile) << level;
    EXPECT_EQ(FileName(d->configFile), given.configFile) << level;
    // The reported path must lead to a file that exists.
    EXPECT_TRUE(ports().files->Exists(d->configFile)) << d->configFile;
    // Levels 2 and 5 carry no default data type, dependent files or monitor, so the checks below
    // apply to levels 3, 4, 6 and 8.
    if (level == 2 || level == 5) continue;
    EXPECT_EQ(d->defaultDataType, "RAW") << level;
    std::vector<std::string> dependent;
    for (const auto& f : d->dependentFiles) dependent.push_back(FileName(f));
    // Three because Driver lists driver, configuration and data file as dependent.
    EXPECT_EQ(dependent.size(), 3u) << level;
    EXPECT_TRUE(d->monitorName.empty()) << level;
    // Only levels 6 and 8 carry manufacturer, provider, date and version.
    if (level < 6) continue;
    // Counts as a gap only when all of these come back empty or zero.
    if (WineGap(d->mfgName.empty() && d->provider.empty() && d->driverVersion == 0,
                "DRIVER_INFO_6 and 8 come back without the manufacturer, provider, driver date and version "
                "AddPrinterDriver was given"))
      continue;
    EXPECT_EQ(d->mfgName, "QZNT") << level;
    EXPECT_EQ(d->provider, "QZNT Printers") << level;
    EXPECT_EQ(d->driverVersion, given.driverVersion) << level;
    EXPECT_EQ(d->driverDate, given.driverDate) << level;
  }
  // Under Wine the flag is refused with 87, so the delete is retried without it before the result
  // is checked.
  uint32_t error = spooler().DeletePrinterDriverEx(Environment(), driverName_, platform::kDpdDeleteUnusedFiles, 0);
  if (WineGap(error == platform::kErrorInvalidParameter, "DeletePrinterDriverEx answers 87 for DPD_DELETE_UNUSED_FILES"))
    error = spooler().DeletePrinterDriverEx(Environment(), driverName_, 0, 0);
  ASSERT_EQ(error, kOk);
  EXPECT_FALSE(HasDriver(driverName_));
  // A second delete finds no driver of that name.
  EXPECT_EQ(spooler().DeletePrinterDriverEx(Environment(), driverName_, 0, 0), platform::kErrorUnknownPrinterDriver);
  SkipForWineGaps();
}

TEST_P(SpoolerContract, AQueueIsAddedOpenedRenamedPurgedAndDeleted) {
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  PrinterHandle added = 0;
  // Added directly rather than through AddQueue so that the returned handle can be checked. The
  // fixture's clean-up still finds the queue by printerName_ or its renamed form.
  ASSERT_EQ(spooler().AddPrinter(Queue(printerName_, driverName_), added), kOk);
  ASSERT_NE(added, 0u);
  ASSERT_EQ(spooler().ClosePrinter(added), kOk);
  EXPECT_TRUE(HasPrinter(printerName_));

  // Opened with all access (the caller falls back to use access itself).
  PrinterHandle h = 0;
  ASSERT_EQ(spooler().OpenPrinter(printerName_, platform::kPrinterAllAccess, 0, h), kOk);
  platform::PrinterInfo info;
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  // Kept as a copy so the rename below writes back all other level-2 fields unchanged.
  platform::PrinterInfo2 p = std::get<platform::PrinterInfo2>(info);
  EXPECT_EQ(p.printerName, printerName_);
  EXPECT_EQ(p.portName, "FILE:");
  EXPECT_EQ(p.driverName, driverName_);
  EXPECT_EQ(p.comment, "Dispatch labels");
  // The print processor's name is compared without case.
  EXPECT_TRUE(text::EqualsNoCase(p.printProcessor, "WinPrint")) << p.printProcessor;
  EXPECT_EQ(p.datatype, "RAW");
  EXPECT_NE(p.attributes & platform::kPrinterAttributeLocal, 0u);
  ASSERT_EQ(spooler().GetPrinter(h, 4, info), kOk);
  EXPECT_EQ(std::get<platform::PrinterInfo4>(info).printerName, printerName_);
  ASSERT_EQ(spooler().GetPrinter(h, 5, info), kOk);
  EXPECT_EQ(std::get<platform::PrinterInfo5>(info).portName, "FILE:");

  // Renamed by writing level 2 back with the new name.
  const std::string renamed = printerName_ + " renamed";
  p.printerName = renamed;
  // Writing level 2 with another name renames the queue behind the same open handle.
  ASSERT_EQ(spooler().SetPrinter(h, platform::PrinterInfo{p}), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  EXPECT_EQ(std::get<platform::PrinterInfo2>(info).printerName, renamed);
  EXPECT_TRUE(HasPrinter(renamed));
  EXPECT_FALSE(HasPrinter(printerName_));
  PrinterHandle old = 0;
  // Any handle opened under the old name is closed before the error is checked.
  uint32_t error = spooler().OpenPrinter(printerName_, platform::kPrinterAccessUse, 0, old);
  if (old) spooler().ClosePrinter(old);
  if (!WineGap(error == kOk, "a renamed printer still opens under its old name")) {
    EXPECT_EQ(error, platform::kErrorInvalidPrinterName);
  }

  error = spooler().PurgePrinter(h);
  // Purging the empty queue must succeed; under Wine it answers 124.
  if (!WineGap(error == platform::kErrorInvalidLevel, "SetPrinter's purge (level 0, PRINTER_CONTROL_PURGE) answers 124")) {
    EXPECT_EQ(error, kOk);
  }
  // The driver stays while a queue uses it.
  error = spooler().DeletePrinterDriverEx(Environment(), driverName_, 0, 0);
  // Under Wine the driver may already be gone, and then the final delete below is not expected.
  const bool driverGone = WineGap(error == kOk, "DeletePrinterDriverEx deletes a driver that a queue still uses");
  if (!driverGone) {
    EXPECT_EQ(error, platform::kErrorPrinterDriverInUse);
  }
  // Deleted through the still-open handle; the name disappears from the list only after that.
  ASSERT_EQ(spooler().DeletePrinter(h), kOk);
  ASSERT_EQ(spooler().ClosePrinter(h), kOk);
  EXPECT_FALSE(HasPrinter(renamed));
  // old is only reused as the out parameter here.
  EXPECT_EQ(spooler().OpenPrinter(renamed, platform::kPrinterAccessUse, 0, old), platform::kErrorInvalidPrinterName);
  if (!driverGone) {
    // With no queue left, the driver can go.
    EXPECT_EQ(spooler().DeletePrinterDriverEx(Environment(), driverName_, 0, 0), kOk);
  }
  SkipForWineGaps();
}

TEST_P(SpoolerContract, ErrorNumbersOfTheSpooler) {
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  ASSERT_EQ(AddQueue(printerName_, driverName_), kOk);
  const std::string other = Unique("Velmora Contract Other");
  struct Case {
    const char* what;
    platform::PrinterInfo2 queue;
    uint32_t error;
  };
  // Each case changes one field of a valid queue; the unknown-driver and unknown-port cases use a
  // free name so that the name check does not answer first.
  platform::PrinterInfo2 unknownDriver = Queue(other, Unique("Velmora No Such Driver"));
  platform::PrinterInfo2 unknownPort = Queue(other, driverName_);
  unknownPort.portName = "VELMORA-NO-PORT:";
  const Case cases[] = {
      {"a printer name that is taken", Queue(printerName_, driverName_), platform::kErrorPrinterAlreadyExists},
      {"a driver that is not installed", unknownDriver, platform::kErrorUnknownPrinterDriver},
      {"a port that does not exist", unknownPort, platform::kErrorUnknownPort},
  };
  for (const Case& c : cases) {
    PrinterHandle h = 0;
    uint32_t error = spooler().AddPrinter(c.queue, h);
    if (h) spooler().ClosePrinter(h);
    // Under Wine such a queue may be created; it is not recorded, which is why
    // RemovePrinter(other) follows the loop.
    if (WineGap(error == kOk, "AddPrinter succeeds with " + std::string(c.what))) continue;
    EXPECT_EQ(error, c.error) << c.what;
  }
  RemovePrinter(other);
  PrinterHandle h = 0;
  // After the removal the free name must not open.
  EXPECT_EQ(spooler().OpenPrinter(other, platform::kPrinterAccessUse, 0, h), platform::kErrorInvalidPrinterName);
  EXPECT_EQ(spooler().DeletePrinterDriverEx(Environment(), unknownDriver.driverName, 0, 0),
            platform::kErrorUnknownPrinterDriver);
  EXPECT_EQ(spooler().DeleteMonitor(Environment(), Unique("Velmora No Such Monitor")), platform::kErrorUnknownPrintMonitor);
  // The queue added above still uses the driver, so the delete must be refused.
  const uint32_t error = spooler().DeletePrinterDriverEx(Environment(), driverName_, 0, 0);
  if (!WineGap(error == kOk, "DeletePrinterDriverEx deletes a driver that a queue still uses")) {
    EXPECT_EQ(error, platform::kErrorPrinterDriverInUse);
  }
  SkipForWineGaps();
}

TEST_P(SpoolerContract, PrinterDataPerKey) {
  ASSERT_EQ(InstallDriver(driverName_), kOk);
  ASSERT_EQ(AddQueue(printerName_, driverName_), kOk);
  PrinterHandle h = 0;
  ASSERT_EQ(spooler().OpenPrinter(printerName_, platform::kPrinterAllAccess, 0, h), kOk);
  const platform::RegValue type = platform::RegValue::String("Bluetooth");
  const platform::RegValue address = platform::RegValue::String("0011223344AB");
  platform::RegValue dword = platform::RegValue::Dword(7);
  ASSERT_EQ(spooler().SetPrinterDataEx(h, "PrinterDriverData", "DeviceType", type), kOk);
  ASSERT_EQ(spooler().SetPrinterDataEx(h, "PrinterDriverData", "BluetoothAddress", address), kOk);
  // A backslash in the key name makes Velmora a subkey of PrinterDriverData.
  ASSERT_EQ(spooler().SetPrinterDataEx(h, "PrinterDriverData\\Velmora", "Count", dword), kOk);

  platform::RegValue v;
  std::string s;
  ASSERT_EQ(spooler().GetPrinterDataEx(h, "PrinterDriverData", "DeviceType", v), kOk);
  EXPECT_EQ(v.type, platform::RegType::Sz);
  ASSERT_TRUE(v.AsString(s));
  EXPECT_EQ(s, "Bluetooth");
  // Key and value names are matched without case.
  ASSERT_EQ(spooler().GetPrinterDataEx(h, "printerdriverdata", "bluetoothaddress", v), kOk);  // names ignore case
  ASSERT_TRUE(v.AsString(s));
  EXPECT_EQ(s, "0011223344AB");
  ASSERT_EQ(spooler().GetPrinterDataEx(h, "PrinterDriverData\\Velmora", "Count", v), kOk);
  uint32_t n = 0;
  ASSERT_TRUE(v.AsDword(n));
  EXPECT_EQ(n, 7u);

  std::vector<platform::PrinterDataValue> values;
  ASSERT_EQ(spooler().EnumPrinterDataEx(h, "PrinterDriverData", values), kOk);
  std::vector<std::string> names;
  for (const auto& value : values) names.push_back(value.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "DeviceType"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "BluetoothAddress"), names.end());
  std::vector<std::string> subkeys;
  // EnumPrinterKey lists only the direct subkeys, here just Velmora.
  uint32_t error = spooler().EnumPrinterKey(h, "PrinterDriverData", subkeys);
  if (!WineGap(error == platform::kErrorCallNotImplemented, "EnumPrinterKey is not implemented (120)")) {
    EXPECT_EQ(error, kOk);
    EXPECT_EQ(subkeys, std::vector<std::string>{"Velmora"});
  }

  // Missing values and keys are 2.
  EXPECT_EQ(spooler().GetPrinterDataEx(h, "PrinterDriverData", "DeviceInstanceId", v), platform::kErrorFileNotFound);
  // A key that was never written also answers 2, not a key-specific error.
  EXPECT_EQ(spooler().GetPrinterDataEx(h, "PnPData", "DeviceInstanceId", v), platform::kErrorFileNotFound);
  // Under Wine, answer 87 skips the checks that the value is gone and that a second delete answers
  // 2.
  error = spooler().DeletePrinterDataEx(h, "PrinterDriverData", "DeviceType");
  if (!WineGap(error == platform::kErrorInvalidParameter, "DeletePrinterDataEx answers 87 and deletes nothing")) {
    ASSERT_EQ(error, kOk);
    EXPECT_EQ(spooler().GetPrinterDataEx(h, "PrinterDriverData", "DeviceType", v), platform::kErrorFileNotFound);
    EXPECT_EQ(spooler().DeletePrinterDataEx(h, "PrinterDriverData", "DeviceType"), platform::kErrorFileNotFound);
  }
  // Under Wine WineGap(true, ...) always returns true, so DeletePrinterKey is never called there;
  // elsewhere it returns false and the key is deleted.
  if (!WineGap(true, "DeletePrinterKey is an unimplemented-function stub that ends the program")) {
    ASSERT_EQ(spooler().DeletePrinterKey(h, "PrinterDriverData\\Velmora"), kOk);
    EXPECT_EQ(spooler().GetPrinterDataEx(h, "PrinterDriverData\\Velmora", "Count", v), platform::kErrorFileNotFound);
    EXPECT_EQ(spooler().DeletePrinterKey(h, "PrinterDriverData\\Velmora"), platform::kErrorFileNotFound);
  }
  spooler().ClosePrinter(h);
  SkipForWineGaps();
}

}  // namespace

// Runs every SpoolerContract test linked into this program once per contract factory, and each run
// is named after its factory.
INSTANTIATE_TEST_SUITE_P(Machines, SpoolerContract, ::testing::ValuesIn(ContractFactories()),
                         [](const ::testing::TestParamInfo<NamedFactory>& info) { return info.param.name; });

}  // namespace velmora::contract
