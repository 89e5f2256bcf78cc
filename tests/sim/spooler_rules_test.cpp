// The simulated spooler's rules that the contract tests cannot show under Wine:
// driver files, administrator rights, device modes, directory publishing, monitors in
// use, driver-store packages and the default printer.
#include "platform/devmode.h"
#include "spooler_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

// Installing copies the files from the driver directory into the subfolder named after the
// driver's version (3), and reports the paths there: "QZUNI.dll" becomes "...\\x64\\3\\QZUNI.dll".
TEST_F(SimSpoolerRulesTest, DriverFilesMoveIntoTheVersionFolder) {
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  std::vector<DriverInfo> list;
  ASSERT_EQ(spooler().EnumPrinterDrivers("Windows x64", 3, list), kOk);
  ASSERT_EQ(list.size(), 1u);
  const std::string version = std::string(kDriverDirectory) + "\\3\\";
  EXPECT_EQ(list[0].driverPath, version + "QZUNI.dll");
  EXPECT_EQ(list[0].dataFile, version + "QZ-420 Label.dat");
  EXPECT_EQ(list[0].dependentFiles, (std::vector<std::string>{version + "QZUNI.dll", version + "QZUI.dll",
                                                              version + "QZ-420 Label.dat"}));
  EXPECT_EQ(ReadAll(version + "QZUI.dll"), "file QZUI.dll");
  // The 32-bit program's own environment holds no driver of that name.
  ASSERT_EQ(spooler().EnumPrinterDrivers("", 1, list), kOk);
  EXPECT_TRUE(list.empty());

  // A second driver shares a file; deleting the first leaves the shared file.
  ASSERT_EQ(InstallDriver("QZ-430 Label"), kOk);
  // The driver name is matched without regard to case. kDpdDeleteUnusedFiles removes only the
  // files no other driver lists: the .dat file goes, and QZUNI.dll stays because QZ-430 Label also
  // lists it.
  ASSERT_EQ(spooler().DeletePrinterDriverEx("Windows x64", "qz-420 label", kDpdDeleteUnusedFiles, 0), kOk);
  EXPECT_FALSE(ports.files->Exists(version + "QZ-420 Label.dat"));
  EXPECT_TRUE(ports.files->Exists(version + "QZUNI.dll"));
  // Without a flag the files stay.
  ASSERT_EQ(spooler().DeletePrinterDriverEx("Windows x64", "QZ-430 Label", 0, 0), kOk);
  EXPECT_TRUE(ports.files->Exists(version + "QZ-430 Label.dat"));
}

TEST_F(SimSpoolerRulesTest, AddingADriverChecksItsDescription) {
  struct Case {
    const char* what;
    void (*change)(DriverInfo&);
    uint32_t error;
  };
  // Each case starts from a fresh valid description whose files have been written, then breaks one
  // field.
  const Case cases[] = {
      {"a file missing from the driver directory", [](DriverInfo& d) { d.dataFile = "missing.dat"; },
       kErrorFileNotFound},
      {"a language monitor that is not installed", [](DriverInfo& d) { d.monitorName = "QZ Language Monitor"; },
       kErrorUnknownPrintMonitor},
      {"an unknown environment", [](DriverInfo& d) { d.environment = "Windows 12"; }, kErrorInvalidEnvironment},
      {"no name", [](DriverInfo& d) { d.name.clear(); }, kErrorInvalidParameter},
      {"no configuration file", [](DriverInfo& d) { d.configFile.clear(); }, kErrorInvalidParameter},
  };
  for (const Case& c : cases) {
    DriverInfo d = Driver("QZ-420 Label");
    WriteFiles(d);
    c.change(d);
    EXPECT_EQ(spooler().AddPrinterDriver(d), c.error) << c.what;
  }
  std::vector<DriverInfo> list;
  // "all" enumerates every environment. The empty result shows that none of the failed additions
  // left an entry behind.
  ASSERT_EQ(spooler().EnumPrinterDrivers("all", 1, list), kOk);
  EXPECT_TRUE(list.empty());
  // Level 7 is not a driver level, so enumeration refuses it.
  EXPECT_EQ(spooler().EnumPrinterDrivers("Windows x64", 7, list), kErrorInvalidLevel);
}

TEST_F(SimSpoolerRulesTest, AStandardUserOpensPrintersForUseOnly) {
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label"), kOk);
  {
    auto lock = machine.Lock();
    // A printers failure of access-denied acts as a standard user: opening for all access, opening
    // the TCP/IP monitor for administration, and adding a queue are all refused.
    machine.State().failures.printers = kErrorAccessDenied;
  }
  PrinterHandle h = 0;
  EXPECT_EQ(spooler().OpenPrinter("Label Printer", kPrinterAllAccess, 0, h), kErrorAccessDenied);
  EXPECT_EQ(spooler().OpenPrinter(kTcpIpMonitorXcv, kServerAccessAdminister, 0, h), kErrorAccessDenied);
  EXPECT_EQ(AddQueue("Second", "QZ-420 Label"), kErrorAccessDenied);
  // The fallback: use access is granted, and it reads but does not change the printer.
  ASSERT_EQ(OpenPrinterWithFallback(spooler(), "Label Printer", h), kOk);
  PrinterHandle missing = 7;
  // On failure the fallback clears the handle: it starts at 7 and ends at 0.
  EXPECT_EQ(OpenPrinterWithFallback(spooler(), "Gone", missing), kErrorInvalidPrinterName);
  EXPECT_EQ(missing, 0u);
  PrinterInfo info;
  // A use handle can read level 2, but every call below that changes the printer is refused.
  EXPECT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  EXPECT_EQ(spooler().SetPrinterDataEx(h, "PrinterDriverData", "DeviceType", RegValue::String("USB")),
            kErrorAccessDenied);
  EXPECT_EQ(spooler().SetPrinter(h, info), kErrorAccessDenied);
  EXPECT_EQ(spooler().PurgePrinter(h), kErrorAccessDenied);
  EXPECT_EQ(spooler().DeletePrinter(h), kErrorAccessDenied);
  // The user's own device mode (level 9) needs no more than use.
  EXPECT_EQ(spooler().GetPrinter(h, 8, info), kOk);
  EXPECT_EQ(spooler().SetPrinter(h, PrinterInfo9{std::get<PrinterInfo8>(info).devMode}), kOk);
  spooler().ClosePrinter(h);
}

TEST_F(SimSpoolerRulesTest, DeviceModesComeFromTheDriverAndAreEdited) {
  {
    auto lock = machine.Lock();
    // Paper entries are set before the driver is installed. The queue's device mode later reports
    // paperSize 258 and paperWidth 508 from the second entry, which the driver names as its
    // default below.
    machine.State().spooler.papers = {{"QZ-420 Label", "4 x 6 in", 257, 1016, 1524},
                                      {"QZ-420 Label", "2 x 1 in", 258, 508, 254}};
  }
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  {
    auto lock = machine.Lock();
    // FindDriver returns the driver's stored state, changed here under the lock. driverExtra 16
    // makes the device mode kDevModeSize + 16 bytes long, the extra 16 being the driver's private
    // part.
    SimDriver* d = machine.State().spooler.FindDriver("Windows x64", "QZ-420 Label");
    d->defaultPaper = "2 x 1 in";
    d->driverExtra = 16;
  }
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label"), kOk);
  PrinterHandle h = Open("Label Printer");
  uint32_t size = 0;
  ASSERT_EQ(spooler().DocumentPropertiesSize(h, "Label Printer", size), kOk);
  EXPECT_EQ(size, kDevModeSize + 16);
  PrinterInfo info;
  ASSERT_EQ(spooler().GetPrinter(h, 8, info), kOk);
  const DevMode original = std::get<PrinterInfo8>(info).devMode;
  DevModeFields f = original.Fields();
  EXPECT_EQ(f.deviceName, "Label Printer");
  EXPECT_EQ(f.formName, "2 x 1 in");
  EXPECT_EQ(f.paperSize, 258);
  EXPECT_EQ(f.paperWidth, 508);
  // The value 203 comes from the simulated driver; this test does not set it.
  EXPECT_EQ(f.printQuality, 203);
  EXPECT_EQ(original.DriverExtra().size(), 16u);

  // DM_IN_BUFFER takes the fields the input marks and the driver accepts.
  DevModeFields edit = f;
  // Only copies and orientation are marked. formName changes too but is unmarked, so the output
  // keeps "2 x 1 in".
  edit.fields = kDmCopies | kDmOrientation;
  edit.copies = 3;
  edit.orientation = kDmOrientLandscape;
  edit.formName = "not marked";
  DevMode out;
  int32_t answer = 0;
  const DevMode input = DevMode::Make(edit);
  // 0x5150 is the owner window value, which the dialog record shows later. With only the in and
  // out buffer flags no dialog is shown: the dialog record is still empty below.
  ASSERT_EQ(spooler().DocumentProperties(0x5150, h, "Label Printer", &input, &out, kDmInBuffer | kDmOutBuffer, answer),
            kOk);
  EXPECT_EQ(answer, kIdOk);
  EXPECT_EQ(out.Fields().copies, 3);
  EXPECT_EQ(out.Fields().orientation, kDmOrientLandscape);
  EXPECT_EQ(out.Fields().formName, "2 x 1 in");
  EXPECT_EQ(out.DriverExtra().size(), 16u);  // the driver's private part is kept
  // Copies 0 is refused and the printer's value 1 is returned, not the 3 from the previous call.
  // DocumentProperties edits only its output and does not store it in the printer.
  edit.copies = 0;  // out of range: the driver keeps its value
  const DevMode bad = DevMode::Make(edit);
  ASSERT_EQ(spooler().DocumentProperties(0, h, "Label Printer", &bad, &out, kDmInBuffer | kDmOutBuffer, answer), kOk);
  EXPECT_EQ(out.Fields().copies, 1);
  EXPECT_TRUE(machine.SpoolerDialogs().empty());

  // The driver's dialog: cancelled, the output stays as it was; confirmed, it is filled.
  machine.AnswerSpoolerDialogs(false);
  DevMode untouched;
  const uint32_t prompt = 0x4000004E;  // DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER | 0x40 | bit 30
  ASSERT_EQ(spooler().DocumentProperties(0x5150, h, "Label Printer", &input, &untouched, prompt, answer), kOk);
  EXPECT_EQ(answer, kIdCancel);
  // Cancelling leaves the output device mode empty and answers IdCancel.
  EXPECT_TRUE(untouched.Empty());
  machine.AnswerSpoolerDialogs(true);
  ASSERT_EQ(spooler().DocumentProperties(0x5150, h, "Label Printer", &input, &out, prompt, answer), kOk);
  EXPECT_EQ(answer, kIdOk);
  // Both prompted calls are recorded, the cancelled one included, each with owner 0x5150.
  EXPECT_EQ(machine.SpoolerDialogs(),
            (std::vector<std::string>{"DocumentProperties|Label Printer", "DocumentProperties|Label Printer"}));
  EXPECT_EQ(machine.SpoolerDialogOwners(), (std::vector<uintptr_t>{0x5150, 0x5150}));

  // Written back at level 2, the printer's global device mode is the edited one, kept in
  // its registry key; the user's own (level 9) is separate.
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  // Writing the edited device mode at level 2 changes the printer's global one. Level 8 then
  // returns exactly those bytes, and the registry value "Default DevMode" holds them too.
  std::get<PrinterInfo2>(info).devMode = out;
  ASSERT_EQ(spooler().SetPrinter(h, info), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 8, info), kOk);
  EXPECT_EQ(std::get<PrinterInfo8>(info).devMode.bytes, out.bytes);
  RegValue stored;
  ASSERT_EQ(ports.registry->GetValue(RegRoot::LocalMachine,
                                     "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Label Printer",
                                     "Default DevMode", stored),
            kOk);
  EXPECT_EQ(stored.data, out.bytes);
  // The user's level 9 device mode stays empty until it is set, independent of the global one.
  ASSERT_EQ(spooler().GetPrinter(h, 9, info), kOk);
  EXPECT_TRUE(std::get<PrinterInfo9>(info).devMode.Empty());
  ASSERT_EQ(spooler().SetPrinter(h, PrinterInfo9{original}), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 9, info), kOk);
  EXPECT_EQ(std::get<PrinterInfo9>(info).devMode.bytes, original.bytes);
  // A three-byte device mode is refused at level 8.
  EXPECT_EQ(spooler().SetPrinter(h, PrinterInfo8{DevMode{{1, 2, 3}}}), kErrorInvalidParameter);
  spooler().ClosePrinter(h);
}

TEST_F(SimSpoolerRulesTest, DirectoryPublishingOfLevel7) {
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label"), kOk);
  PrinterHandle h = Open("Label Printer");
  PrinterInfo info;
  ASSERT_EQ(spooler().GetPrinter(h, 7, info), kOk);
  // A new queue is unpublished. Publishing gives an object GUID starting with '{', an update keeps
  // the same GUID, and unpublishing clears it.
  EXPECT_EQ(std::get<PrinterInfo7>(info).action, kDsPrintUnpublish);
  ASSERT_EQ(spooler().SetPrinter(h, PrinterInfo7{"", kDsPrintPublish}), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 7, info), kOk);
  const std::string guid = std::get<PrinterInfo7>(info).objectGuid;
  EXPECT_EQ(std::get<PrinterInfo7>(info).action, kDsPrintPublish);
  EXPECT_EQ(guid.front(), '{');
  // An update (what editing the preferences sends) keeps the object.
  ASSERT_EQ(spooler().SetPrinter(h, PrinterInfo7{"", kDsPrintUpdate}), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 7, info), kOk);
  EXPECT_EQ(std::get<PrinterInfo7>(info).objectGuid, guid);
  ASSERT_EQ(spooler().SetPrinter(h, PrinterInfo7{"", kDsPrintUnpublish}), kOk);
  ASSERT_EQ(spooler().GetPrinter(h, 7, info), kOk);
  EXPECT_EQ(std::get<PrinterInfo7>(info).objectGuid, "");
  // 0x40 is not one of the action values, so it is refused as a parameter. Level 1 cannot be set
  // at all.
  EXPECT_EQ(spooler().SetPrinter(h, PrinterInfo7{"", 0x40}), kErrorInvalidParameter);
  EXPECT_EQ(spooler().SetPrinter(h, PrinterInfo1{}), kErrorInvalidLevel);
  spooler().ClosePrinter(h);
}

TEST_F(SimSpoolerRulesTest, ALanguageMonitorComesFromTheRealSystemFolderAndStaysWhileInUse) {
  const MonitorInfo2 monitor{"QZ Language Monitor", "Windows x64", "QZLM.dll"};
  // The 32-bit program's System32 is SysWOW64: the spooler does not find the library there.
  Write("C:\\Windows\\System32\\QZLM.dll", "monitor");
  // The write above went through redirection, so the spooler, looking in the real System32, does
  // not find the library.
  EXPECT_EQ(spooler().AddMonitor(monitor), kErrorModNotFound);
  uintptr_t previous = 0;
  // With redirection disabled the write reaches the real System32. RevertWow64FsRedirection with
  // the saved value restores redirection before AddMonitor.
  ASSERT_EQ(ports.files->DisableWow64FsRedirection(previous), kOk);
  Write("C:\\Windows\\System32\\QZLM.dll", "monitor");
  ASSERT_EQ(ports.files->RevertWow64FsRedirection(previous), kOk);
  ASSERT_EQ(spooler().AddMonitor(monitor), kOk);
  EXPECT_EQ(spooler().AddMonitor(monitor), kErrorPrintMonitorAlreadyInstalled);
  // An x86 environment is refused for a monitor on this machine.
  EXPECT_EQ(spooler().AddMonitor({"Other", "Windows NT x86", "QZLM.dll"}), kErrorInvalidEnvironment);
  // The monitor's "Driver" value under the Monitors registry key shows the registration. After
  // deletion the same read fails with file-not-found.
  RegValue driver;
  ASSERT_EQ(ports.registry->GetValue(RegRoot::LocalMachine,
                                     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\QZ Language Monitor",
                                     "Driver", driver),
            kOk);

  DriverInfo d = Driver("QZ-420 Label");
  d.monitorName = monitor.name;
  WriteFiles(d);
  ASSERT_EQ(spooler().AddPrinterDriver(d), kOk);
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label"), kOk);
  EXPECT_EQ(spooler().DeleteMonitor("", monitor.name), kErrorInvalidEnvironment);  // the 32-bit program's own
  // The monitor is in use through the queue. After the queue is deleted the removal succeeds, even
  // though the driver naming the monitor is still installed.
  EXPECT_EQ(spooler().DeleteMonitor("Windows x64", monitor.name), kErrorPrintMonitorInUse);
  PrinterHandle h = Open("Label Printer");
  // DeletePrinter works on the open handle, and ClosePrinter still succeeds afterwards.
  ASSERT_EQ(spooler().DeletePrinter(h), kOk);
  ASSERT_EQ(spooler().ClosePrinter(h), kOk);
  ASSERT_EQ(spooler().DeleteMonitor("Windows x64", monitor.name), kOk);
  EXPECT_EQ(spooler().DeleteMonitor("Windows x64", monitor.name), kErrorUnknownPrintMonitor);
  EXPECT_EQ(ports.registry->GetValue(RegRoot::LocalMachine,
                                     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\QZ Language Monitor",
                                     "Driver", driver),
            kErrorFileNotFound);
}

TEST_F(SimSpoolerRulesTest, ADriverStorePackageGoesWhenNoDriverUsesIt) {
  const std::string inf = "C:\\Windows\\System32\\DriverStore\\FileRepository\\qz0.inf_amd64_1\\qz0.inf";
  // Registers a driver-store package with the driver names and hardware IDs it provides. Level 8
  // enumeration then reports the package's inf path.
  machine.InstallDriverPackage({inf, {"QZ-420 Label"}, {"USBPRINT\\QZNTQZ-4207A2B"}});
  std::vector<DriverInfo> list;
  ASSERT_EQ(spooler().EnumPrinterDrivers("Windows x64", 8, list), kOk);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].infPath, inf);
  // Package deletion answers with HRESULTs: in use while a driver from it exists, kSOk once the
  // driver is gone, then file-not-found wrapped as an HRESULT.
  EXPECT_EQ(spooler().DeletePrinterDriverPackage(inf, "Windows x64"), kHrPrinterDriverPackageInUse);
  ASSERT_EQ(spooler().DeletePrinterDriverEx("Windows x64", "QZ-420 Label", 0, 0), kOk);
  EXPECT_EQ(spooler().DeletePrinterDriverPackage(inf, "Windows x64"), kSOk);
  EXPECT_EQ(spooler().DeletePrinterDriverPackage(inf, "Windows x64"), HResultFromWin32(kErrorFileNotFound));
  // The package is already gone, yet the answer is invalid-environment, so the environment is
  // checked before the package is looked up.
  EXPECT_EQ(spooler().DeletePrinterDriverPackage(inf, "Windows 12"), HResultFromWin32(kErrorInvalidEnvironment));
}

TEST_F(SimSpoolerRulesTest, TheDefaultPrinterFollowsItsQueue) {
  std::string name;
  // With no default set, the answer is file-not-found.
  EXPECT_EQ(spooler().GetDefaultPrinter(name), kErrorFileNotFound);
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  ASSERT_EQ(AddQueue("Label Printer", "QZ-420 Label"), kOk);
  ASSERT_EQ(AddQueue("Second", "QZ-420 Label"), kOk);
  // A leading computer name is accepted when it is this machine's. The queue name matches without
  // regard to case, and the default is reported in the queue's own spelling.
  ASSERT_EQ(spooler().SetDefaultPrinter("\\\\DESKTOP-VELMORA\\label printer"), kOk);  // this computer's name
  ASSERT_EQ(spooler().GetDefaultPrinter(name), kOk);
  EXPECT_EQ(name, "Label Printer");
  EXPECT_EQ(spooler().SetDefaultPrinter("\\\\OTHER\\Label Printer"), kErrorInvalidPrinterName);
  PrinterHandle h = Open("Label Printer");
  PrinterInfo info;
  ASSERT_EQ(spooler().GetPrinter(h, 2, info), kOk);
  std::get<PrinterInfo2>(info).printerName = "Dispatch";
  // Renaming the queue at level 2 carries the default along to the new name.
  ASSERT_EQ(spooler().SetPrinter(h, info), kOk);
  ASSERT_EQ(spooler().GetDefaultPrinter(name), kOk);
  EXPECT_EQ(name, "Dispatch");
  ASSERT_EQ(spooler().DeletePrinter(h), kOk);
  // Deleting the queue clears the default even though its handle is still open.
  EXPECT_EQ(spooler().GetDefaultPrinter(name), kErrorFileNotFound);
  spooler().ClosePrinter(h);
  // No name: the first printer becomes the default.
  ASSERT_EQ(spooler().SetDefaultPrinter(""), kOk);
  ASSERT_EQ(spooler().GetDefaultPrinter(name), kOk);
  EXPECT_EQ(name, "Second");
}

}  // namespace
}  // namespace velmora::sim::testing
