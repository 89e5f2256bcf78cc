// The packaged tools' Windows programs (the package's own builds) and the device
// installation adapter on the running Windows — under Wine in the tests. Wine has no
// USB devices, so the device installer's successful paths cannot be exercised there:
// those tests check what Wine can answer and say so when they skip.
#include <gtest/gtest.h>

#include "platform/win32/win32_api.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devcon/devcon.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/devices/win32_device_install.h"
#include "platform/win32/devices/win32_setup_inf.h"
#include "zivovod/zivovod.h"

namespace {

using velmora::platform::win32::RunsUnderWine;
using velmora::platform::win32::Win32DeviceInstall;

// Skip message shared by the device installer test and the adapter test when Wine answers success
// for an update with no device.
constexpr const char* kUpdateStub =
    "Wine's UpdateDriverForPlugAndPlayDevices answers success for a hardware id no device has and an INF that "
    "does not exist (it installs nothing)";

// Whether this system's UpdateDriverForPlugAndPlayDevices is Wine's, which succeeds
// without a device.
bool UpdateIsWinesStub() {
  // Outside Wine the call is never taken for a stub, so the tests below expect the update to fail
  // there.
  if (!RunsUnderWine()) return false;
  Win32DeviceInstall devices;
  bool restart = false;
  // The probe uses a hardware id and an INF path that exist nowhere; only a stub could answer kOk.
  return devices.UpdateDriverForPlugAndPlayDevices("USBPRINT\\NoSuchPrinter0000", "C:\\no such folder\\x.inf",
                                                   restart) == velmora::platform::kOk;
}

// The package's tools folder as a Windows path (a host path under Wine is on drive Z:).
std::wstring ToolsFolder() {
  std::string folder = VELMORA_PACKAGE_TOOLS;
  // A path starting with '/' is a host path and gets "Z:" in front. For example, "/build/tools"
  // becomes "Z:\build\tools" once the slashes are turned below.
  if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
  // Widened char by char, with no code page conversion.
  std::wstring wide(folder.begin(), folder.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

// Exit code plus everything the program wrote to standard output and standard error. Both stay at
// zero and empty when the program cannot be started.
struct Outcome {
  DWORD exitCode = 0;
  std::string output;
};

// Runs a packaged program with arguments; its standard output through a pipe.
Outcome RunProgram(const std::wstring& program, const std::wstring& arguments) {
  // The pipe handles are created inheritable so that the child can receive the write end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  EXPECT_TRUE(::CreatePipe(&read, &write, &inherit, 0));
  ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // The child writes both output streams to the same write end and takes the test's own standard
  // input.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = write;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  // The program's full path is quoted. Callers quote their arguments themselves, as the settings
  // tool cases do around printer names and paths.
  std::wstring line = L"\"" + ToolsFolder() + L"\\" + program + L"\" " + arguments;
  Outcome outcome;
  // CreateProcessW may write into the command line, so a mutable buffer is passed. Inheriting
  // handles is what hands the write end to the child, and CREATE_NO_WINDOW keeps a console window
  // from opening.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "cannot start the program, error " << ::GetLastError();
    ::CloseHandle(read);
    ::CloseHandle(write);
    // Returns exit code 0 and empty output after marking the test failed.
    return outcome;
  }
  ::CloseHandle(write);
  // The parent's write end is closed first, so ReadFile stops once the child exits and its copy
  // closes. Reading before waiting keeps the child from blocking on a full pipe.
  char buffer[512];
  DWORD got = 0;
  while (::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) outcome.output.append(buffer, got);
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  ::GetExitCodeProcess(pi.hProcess, &outcome.exitCode);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(read);
  return outcome;
}

// Both builds of the settings tool get the same arguments. A printer name that cannot be opened,
// an import file in a missing folder, and /import without /path must each give their own exit
// code.
TEST(PackagedPrograms, TheSettingsToolAnswersWithTheResultCodes) {
  const struct {
    const wchar_t* arguments;
    DWORD exitCode;
  } cases[] = {
      {L"/check /printer \"No printer of this name\"", velmora::tools::kZivoExitOpenPrinter},
      {L"/export /printer \"No printer of this name\" /path \"C:\\velmora-settings.xml\"",
       velmora::tools::kZivoExitOpenPrinter},
      {L"/import /printer \"No printer\" /path \"C:\\no such folder\\settings.xml\"", velmora::tools::kZivoExitOpenFile},
      {L"/import /printer \"P\"", velmora::tools::kExitWrongUsage},
  };
  for (const wchar_t* program : {L"ZivoVODx64.exe", L"ZivoVODx86.exe"}) {
    for (const auto& c : cases) {
      // SCOPED_TRACE takes a narrow string; the wide arguments are narrowed char by char, only for
      // the failure message.
      SCOPED_TRACE(std::string(c.arguments, c.arguments + wcslen(c.arguments)));
      Outcome outcome = RunProgram(program, c.arguments);
      EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
    }
  }
}

// The settings tool on the system's spooler: a queue of the sample driver on FILE:
// (as the driver probe makes one), its settings exported, changed and imported again.
TEST(PackagedPrograms, TheSettingsToolRestoresAQueuesSettingsOnTheSpooler) {
#ifndef VELMORA_SAMPLE_SET
  GTEST_SKIP() << "the package carries another driver set than the sample one";
#else
  using namespace velmora::platform;
  // The real Win32 platform replaces the current one for this test. Restore's destructor puts the
  // saved platform back on every way out, including a failed ASSERT's early return.
  const Platform saved = Current();
  Install(win32::MakePlatform());
  struct Restore {
    Platform saved;
    ~Restore() { Install(saved); }
  } restore{saved};
  Spooler& spooler = *Current().spooler;
  // The pointer size picks the spooler environment, driver folder and tool build that match this
  // test's own build.
  const bool x64 = sizeof(void*) == 8;
  const std::string environment = x64 ? "Windows x64" : "Windows NT x86";
  std::string set = VELMORA_SAMPLE_SET;
  // The same drive Z: and backslash conversion as ToolsFolder, on a narrow string.
  if (!set.empty() && set[0] == '/') set = "Z:" + set;
  for (char& c : set)
    if (c == '/') c = '\\';
  const std::string printer = "Velmora settings tool test";
  const std::string path = "C:\\velmora-settings-tool-test.xml";

  std::string directory;
  // The driver files are copied into the spooler's driver directory for this environment before
  // AddPrinterDriver is called.
  ASSERT_EQ(spooler.GetPrinterDriverDirectory(environment, directory), kOk);
  const std::string arch = x64 ? "amd64" : "i386";
  for (const char* file : {"VelmoraUNI.dll", "VelmoraUI.dll"})
    ASSERT_EQ(Current().files->CopyFile(set + "\\" + arch + "\\" + file, directory + "\\" + file, false), kOk) << file;
  ASSERT_EQ(Current().files->CopyFile(set + "\\Velmora0\\VL-430T.dat", directory + "\\VL-430T.dat", false), kOk);
  DriverInfo driver;
  driver.version = 3;
  driver.name = "VL-430T";
  driver.environment = environment;
  driver.driverPath = "VelmoraUNI.dll";
  driver.dataFile = "VL-430T.dat";
  driver.configFile = "VelmoraUI.dll";
  // The files are given by bare name, as they were copied into the driver directory.
  driver.dependentFiles = {"VelmoraUNI.dll", "VelmoraUI.dll", "VL-430T.dat"};
  driver.defaultDataType = "RAW";
  ASSERT_EQ(spooler.AddPrinterDriver(driver), kOk);
  PrinterHandle handle = 0;
  PrinterInfo2 queue;
  queue.printerName = printer;
  queue.portName = "FILE:";
  queue.driverName = "VL-430T";
  queue.printProcessor = "winprint";
  queue.datatype = "RAW";
  // A queue of the same name left behind by an earlier run is deleted first, so AddPrinter does
  // not meet a duplicate name.
  PrinterHandle leftover = 0;
  if (spooler.OpenPrinter(printer, kPrinterAllAccess, 0, leftover) == kOk) {
    spooler.DeletePrinter(leftover);
    spooler.ClosePrinter(leftover);
  }
  ASSERT_EQ(spooler.AddPrinter(queue, handle), kOk);
  // Declared only after AddPrinter succeeded, so it runs just for a queue that exists. The queue
  // is deleted before the driver it uses.
  struct Cleanup {
    Spooler& spooler;
    PrinterHandle handle;
    std::string environment;
    ~Cleanup() {
      spooler.DeletePrinter(handle);
      spooler.ClosePrinter(handle);
      spooler.DeletePrinterDriverEx(environment, "VL-430T", 0, 0);
    }
  } cleanup{spooler, handle, environment};

  // Reads the queue's device mode afresh through level 2 on each call.
  auto devMode = [&] {
    PrinterInfo info;
    EXPECT_EQ(spooler.GetPrinter(handle, 2, info), kOk);
    return std::get<PrinterInfo2>(info).devMode;
  };
  auto speed = [&] {
    RegValue value;
    uint32_t v = 0;
    EXPECT_EQ(spooler.GetPrinterDataEx(handle, "PrinterDriverData", "Speed", value), kOk);
    value.AsDword(v);
    return v;
  };
  // Speed is set to 5 before the export, so the import can be seen to put it back over the 9 set
  // later.
  ASSERT_EQ(spooler.SetPrinterDataEx(handle, "PrinterDriverData", "Speed", RegValue::Dword(5)), kOk);
  const DevMode original = devMode();
  ASSERT_TRUE(original.Valid());

  const std::wstring tool = x64 ? L"ZivoVODx64.exe" : L"ZivoVODx86.exe";
  const std::wstring args = L"/printer \"" + std::wstring(printer.begin(), printer.end()) + L"\" /path \"" +
                            std::wstring(path.begin(), path.end()) + L"\"";
  // The export writes the queue's device mode and driver data to the file at path.
  Outcome exported = RunProgram(tool, L"/export " + args);
  ASSERT_EQ(exported.exitCode, 0u) << exported.output;

  // The orientation is flipped, so the changed device mode differs from the exported one whatever
  // it was.
  DevModeFields fields = original.Fields();
  fields.orientation = fields.orientation == kDmOrientLandscape ? kDmOrientPortrait : kDmOrientLandscape;
  fields.fields |= kDmOrientation;
  PrinterInfo read;
  ASSERT_EQ(spooler.GetPrinter(handle, 2, read), kOk);
  PrinterInfo2 changed = std::get<PrinterInfo2>(read);
  // The original driver extra bytes are kept, so only the public orientation field changes.
  changed.devMode = DevMode::Make(fields, original.DriverExtra());
  changed.securityDescriptor.clear();
  ASSERT_EQ(spooler.SetPrinter(handle, changed), kOk);
  ASSERT_EQ(spooler.SetPrinterDataEx(handle, "PrinterDriverData", "Speed", RegValue::Dword(9)), kOk);
  // Confirms the change reached the spooler; otherwise a passing import would prove nothing.
  ASSERT_NE(devMode().bytes, original.bytes);

  Outcome imported = RunProgram(tool, L"/import " + args);
  ASSERT_EQ(imported.exitCode, 0u) << imported.output;
  EXPECT_EQ(devMode().Fields().orientation, original.Fields().orientation);
  // Wine keeps stale bytes after the terminator of the device name (the first 32
  // characters) in what it hands back; everything after the name must be the same.
  const std::vector<uint8_t> restored = devMode().bytes;
  ASSERT_EQ(restored.size(), original.bytes.size());
  // The device name takes 32 wide characters, that is 32 × 2 = 64 bytes, so the comparison starts
  // at byte 64.
  ASSERT_GT(restored.size(), 64u);
  EXPECT_TRUE(std::equal(restored.begin() + 64, restored.end(), original.bytes.begin() + 64));
  // The 9 written before the import must be back to the exported 5.
  EXPECT_EQ(speed(), 5u);
  // Removes the exported file; this is only reached when every ASSERT above passed.
  Current().files->DeleteFile(path);
#endif
}

// Run from a console with /scan, the service program must exit 0 and report that it has no queue
// to move. An unknown command such as "start" answers the wrong-usage code.
TEST(PackagedPrograms, TheInstallerServiceScansFromAConsole) {
  Outcome outcome = RunProgram(L"DrvInstallerSvc.exe", L"/scan");
  EXPECT_EQ(outcome.exitCode, 0u) << outcome.output;
  EXPECT_NE(outcome.output.find("no queue to move"), std::string::npos) << outcome.output;
  EXPECT_EQ(RunProgram(L"DrvInstallerSvc.exe", L"start").exitCode, velmora::tools::kExitWrongUsage);
}

// These checks need no device. Removing an instance id that does not exist fails, while /r with no
// command, or update with only an INF, is wrong usage.
TEST(PackagedPrograms, TheDeviceInstallerFailsForADeviceThatIsNotThere) {
  for (const wchar_t* program : {L"devcon64.exe", L"devcon32.exe"}) {
    SCOPED_TRACE(std::string(program, program + wcslen(program)));
    EXPECT_EQ(RunProgram(program, L"/r remove \"@USBPRINT\\NOSUCHPRINTER\\1&0&USB099\"").exitCode,
              velmora::tools::kDevconExitFailed);
    EXPECT_EQ(RunProgram(program, L"/r").exitCode, velmora::tools::kExitWrongUsage);
    EXPECT_EQ(RunProgram(program, L"/r update \"C:\\x.inf\"").exitCode, velmora::tools::kExitWrongUsage);
  }
  // The update check below is skipped where Wine's stub would answer success.
  if (UpdateIsWinesStub()) GTEST_SKIP() << kUpdateStub;
  for (const wchar_t* program : {L"devcon64.exe", L"devcon32.exe"})
    EXPECT_EQ(RunProgram(program, L"/r update \"C:\\no such folder\\x.inf\" \"USBPRINT\\NoSuchPrinter0000\"").exitCode,
              velmora::tools::kDevconExitFailed);
}

TEST(DeviceInstallAdapter, ListsThePresentUsbPrintingDevices) {
  Win32DeviceInstall devices;
  std::vector<velmora::platform::UsbPrintingDevice> list;
  ASSERT_EQ(devices.EnumUsbPrintingDevices(list), velmora::platform::kOk);
  for (const auto& d : list) {
    // Each listed device must have an instance id starting with "USBPRINT\" and the port name that
    // UsbPortOfInstanceId derives from it.
    EXPECT_EQ(d.instanceId.rfind("USBPRINT\\", 0), 0u) << d.instanceId;
    EXPECT_EQ(d.portName, velmora::platform::UsbPortOfInstanceId(d.instanceId));
  }
  // The skip comes after the checks, so an empty list still proves that the enumeration succeeded.
  if (list.empty()) GTEST_SKIP() << "no USB printing device is present (Wine has no USB devices)";
}

TEST(DeviceInstallAdapter, RemovingAnUnknownNodeFails) {
  Win32DeviceInstall devices;
  // Starts as true, so the test sees the failing call clear it.
  bool restart = true;
  EXPECT_EQ(devices.RemoveDevice("USBPRINT\\NOSUCHPRINTER\\1&0&USB099", restart), velmora::platform::kErrorNoSuchDevinst);
  EXPECT_FALSE(restart);
}

TEST(DeviceInstallAdapter, UpdatingWithoutADeviceFails) {
  Win32DeviceInstall devices;
  bool restart = true;
  uint32_t error =
      devices.UpdateDriverForPlugAndPlayDevices("USBPRINT\\NoSuchPrinter0000", "C:\\no such folder\\x.inf", restart);
  // The skip applies only when the call succeeds under Wine; elsewhere a success fails the test.
  if (error == velmora::platform::kOk && RunsUnderWine()) GTEST_SKIP() << kUpdateStub;
  EXPECT_NE(error, velmora::platform::kOk);
  EXPECT_FALSE(restart);
}

TEST(DeviceInstallAdapter, RescanAnswersAConfigurationManagerCode) {
  Win32DeviceInstall devices;
  velmora::platform::ConfigRet cr = devices.RescanDevices();
  // Under Wine a failing code is shown in hexadecimal in the skip message; elsewhere only kSuccess
  // passes.
  if (cr != velmora::platform::ConfigRet::kSuccess && RunsUnderWine())
    GTEST_SKIP() << "Wine's configuration manager does not re-enumerate the device tree (CM_Reenumerate_DevNode "
                    "answers 0x"
                 << std::hex << velmora::platform::Value(cr) << ")";
  EXPECT_EQ(cr, velmora::platform::ConfigRet::kSuccess);
}

}  // namespace
