// The simulated machine's trust verdicts, WOW64's file-system redirection as the 32-bit
// program sees it, and the shell's printer commands.
#include <thread>

#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

class SimTrustRedirectionTest : public SimTest {
 protected:
  // Writes the native machine, the process machine and whether IsWow64Process exists, all while
  // holding the machine's lock. The lock lives until the function returns. The redirection tests
  // read only these three fields to decide whether the program runs under WOW64.
  void SetOs(uint16_t native, uint16_t process, bool hasIsWow64Process = true) {
    auto lock = machine.Lock();
    machine.State().os.nativeMachine = native;
    machine.State().os.processMachine = process;
    machine.State().os.hasIsWow64Process = hasIsWow64Process;
  }
};

// Each verdict comes from the scenario's signature entries, but only for files that exist on the
// simulated disk. A file with no entry, a missing file or a folder gets a status of its own.
TEST_F(SimTrustRedirectionTest, SignaturesAreTheScenariosVerdicts) {
  std::string error;
  ASSERT_TRUE(machine.LoadScenarioText(
      "<machine><signatures>"
      "<signature path='C:\\Drivers\\qz\\qz.cat' signer='Microsoft Windows Hardware Compatibility Publisher'/>"
      "<signature path='C:\\Drivers\\qz\\old.cat' signer='QZNT' status='0x800B0101'/>"
      "</signatures></machine>",
      error))
      << error;
  // The catalogues have to be on disk: the scenario alone does not make a file verifiable, as the
  // deletion at the end of the test shows.
  ASSERT_EQ(ports.files->CreateFolderTree("C:\\Drivers\\qz"), kOk);
  Write("C:\\Drivers\\qz\\qz.cat", "catalogue");
  Write("C:\\Drivers\\qz\\old.cat", "catalogue");
  // unsigned.cat exists but has no signature entry, so its expected verdict is kTrustENoSignature
  // with an empty signer.
  Write("C:\\Drivers\\qz\\unsigned.cat", "catalogue");
  struct Case {
    const char* path;
    HResult status;
    const char* signer;
  };
  // Paths match without regard to case, as in the first row. An entry without a status attribute
  // gives kSOk; with one, that status is reported. A missing file in an existing folder, a missing
  // folder and a folder path each give a different Win32 error, wrapped as an HResult.
  const Case cases[] = {
      {"c:\\drivers\\QZ\\qz.cat", kSOk, "Microsoft Windows Hardware Compatibility Publisher"},  // case ignored
      {"C:\\Drivers\\qz\\old.cat", kCertEExpired, "QZNT"},
      {"C:\\Drivers\\qz\\unsigned.cat", kTrustENoSignature, ""},
      {"C:\\Drivers\\qz\\missing.cat", HResultFromWin32(kErrorFileNotFound), ""},
      {"C:\\Drivers\\none\\missing.cat", HResultFromWin32(kErrorPathNotFound), ""},
      {"C:\\Drivers\\qz", HResultFromWin32(kErrorAccessDenied), ""},
  };
  for (const Case& c : cases) {
    SignatureInfo info;
    // The call returns kOk in every case. The verdict travels only in info.status, so callers must
    // read that field, not the return value.
    ASSERT_EQ(ports.trust->VerifyFileSignature(c.path, info), kOk) << c.path;
    EXPECT_EQ(Value(info.status), Value(c.status)) << c.path;
    EXPECT_EQ(info.signerName, c.signer) << c.path;
  }
  // A signed file that is gone is verified no more.
  ASSERT_EQ(ports.files->DeleteFile("C:\\Drivers\\qz\\qz.cat"), kOk);
  SignatureInfo info;
  // The signature entry is still in the scenario, yet deleting the file turns the verdict into
  // file-not-found.
  ASSERT_EQ(ports.trust->VerifyFileSignature("C:\\Drivers\\qz\\qz.cat", info), kOk);
  EXPECT_EQ(Value(info.status), Value(HResultFromWin32(kErrorFileNotFound)));
}

TEST_F(SimTrustRedirectionTest, System32IsRedirectedForThe32BitProgram) {
  std::string system;
  // The system folder is reported in lower case as system32, while the paths below use System32;
  // lookups ignore the difference.
  ASSERT_EQ(ports.files->SystemFolder(system), kOk);
  EXPECT_EQ(system, "C:\\Windows\\system32");
  // The clean machine: the 32-bit program on x64 sees SysWOW64 as its System32, except
  // for the exempt folders; Sysnative is the real one.
  struct Case {
    const char* path;
    bool exists;
  };
  // sc.exe exists in both folders, so it is found even when redirected. spoolsv.exe exists only in
  // the real System32 and is reached only through Sysnative. spool\drivers\x64 is exempt from
  // redirection.
  const Case redirected[] = {
      {"C:\\Windows\\System32\\sc.exe", true},              // SysWOW64 has its own
      {"C:\\Windows\\System32\\spoolsv.exe", false},        // only in the real System32
      {"C:\\Windows\\Sysnative\\spoolsv.exe", true},
      {"C:\\Windows\\System32\\spool\\drivers\\x64", true}, // exempt
  };
  for (const Case& c : redirected) EXPECT_EQ(ports.files->Exists(c.path), c.exists) << c.path;
  // drivers\etc is exempt too, so the tree and the hosts file land in the real System32, and
  // reading them back through Sysnative proves it.
  ASSERT_EQ(ports.files->CreateFolderTree("C:\\Windows\\System32\\drivers\\etc"), kOk);
  Write("C:\\Windows\\System32\\drivers\\etc\\hosts", "127.0.0.1 localhost");
  EXPECT_EQ(ReadAll("C:\\Windows\\Sysnative\\drivers\\etc\\hosts"), "127.0.0.1 localhost");  // exempt too

  // Switched off for this thread only.
  uintptr_t previous = 7;
  ASSERT_EQ(ports.files->DisableWow64FsRedirection(previous), kOk);
  EXPECT_EQ(previous, 0u);
  EXPECT_TRUE(ports.files->Exists("C:\\Windows\\System32\\spoolsv.exe"));
  bool otherThread = true;
  // Redirection is per thread: a new thread is still redirected and does not see spoolsv.exe,
  // while this thread does.
  std::thread([&] { otherThread = ports.files->Exists("C:\\Windows\\System32\\spoolsv.exe"); }).join();
  EXPECT_FALSE(otherThread);
  uintptr_t nested = 0;
  ASSERT_EQ(ports.files->DisableWow64FsRedirection(nested), kOk);
  EXPECT_EQ(nested, 1u);
  // Reverting with the nested value (1) leaves redirection off. Only reverting with the first
  // value (0) turns it back on, so reverts must run in reverse order of the disables.
  ASSERT_EQ(ports.files->RevertWow64FsRedirection(nested), kOk);
  EXPECT_TRUE(ports.files->Exists("C:\\Windows\\System32\\spoolsv.exe"));
  ASSERT_EQ(ports.files->RevertWow64FsRedirection(previous), kOk);
  EXPECT_FALSE(ports.files->Exists("C:\\Windows\\System32\\spoolsv.exe"));
}

TEST_F(SimTrustRedirectionTest, OnlyAProgramUnderWow64IsRedirected) {
  struct Case {
    const char* what;
    uint16_t native, process;
    bool hasIsWow64Process;
    uint32_t error;
    bool seesTheRealSystem32;
  };
  // A program whose process machine is kMachineUnknown is not under WOW64: disabling fails with
  // kErrorInvalidFunction, or with kErrorProcNotFound when the system lacks IsWow64Process. In
  // both cases the program sees the real System32. Only the 32-bit program on ARM64 is redirected.
  const Case cases[] = {
      {"64-bit program on x64", kMachineAmd64, kMachineUnknown, true, kErrorInvalidFunction, true},
      {"32-bit Windows", kMachineI386, kMachineUnknown, true, kErrorInvalidFunction, true},
      {"a system without the switch", kMachineI386, kMachineUnknown, false, kErrorProcNotFound, true},
      {"32-bit program on ARM64", kMachineArm64, kMachineI386, true, kOk, false},
  };
  for (const Case& c : cases) {
    // The fixture's state carries over between rows; each row fully overwrites the three OS
    // fields.
    SetOs(c.native, c.process, c.hasIsWow64Process);
    uintptr_t previous = 0;
    EXPECT_EQ(ports.files->DisableWow64FsRedirection(previous), c.error) << c.what;
    // Reverts only when the disable succeeded, so redirection is back on for the ARM64 row and
    // spoolsv.exe stays hidden on the next line.
    if (c.error == kOk) ports.files->RevertWow64FsRedirection(previous);
    EXPECT_EQ(ports.files->Exists("C:\\Windows\\System32\\spoolsv.exe"), c.seesTheRealSystem32) << c.what;
  }
}

TEST_F(SimTrustRedirectionTest, PrinterCommandsAndNotificationsAreRecorded) {
  std::string error;
  ASSERT_TRUE(machine.LoadScenarioText(
      "<machine><spooler><drivers><driver name='QZ-420 Label'/></drivers>"
      "<printers><printer name='Label Printer' port='FILE:' driver='QZ-420 Label'/></printers></spooler></machine>",
      error))
      << error;
  Shell& shell = *ports.shell;
  // 0x4242 is the owner window recorded with the command. A server prefix of \\DESKTOP-VELMORA
  // resolves to the local printer, while \\OTHER-PC below does not.
  EXPECT_EQ(shell.InvokePrinterCommand(0x4242, kPrintActionProperties, "\\\\DESKTOP-VELMORA\\Label Printer", "", false),
            kOk);
  // The bare name matches regardless of case. The final true makes the command modal, as the log
  // below shows.
  EXPECT_EQ(shell.InvokePrinterCommand(0x4242, kPrintActionProperties, "label printer", "", true), kOk);
  EXPECT_EQ(shell.InvokePrinterCommand(0, kPrintActionProperties, "\\\\OTHER-PC\\Label Printer", "", false),
            kErrorInvalidPrinterName);
  EXPECT_EQ(shell.InvokePrinterCommand(0, kPrintActionTestPage, "Gone", "", false), kErrorInvalidPrinterName);
  // An action the shell does not know, here 99, is refused with kErrorInvalidParameter, but it is
  // still recorded.
  EXPECT_EQ(shell.InvokePrinterCommand(0, 99, "Label Printer", "", false), kErrorInvalidParameter);
  // Every call is logged, failed ones included, as action|printer name|the empty fourth
  // argument|modal or modeless. The properties action logs as 1 and the test page as 4.
  EXPECT_EQ(machine.PrinterCommands(),
            (std::vector<std::string>{"1|\\\\DESKTOP-VELMORA\\Label Printer||modeless", "1|label printer||modal",
                                      "1|\\\\OTHER-PC\\Label Printer||modeless", "4|Gone||modeless",
                                      "99|Label Printer||modeless"}));
  // The owners are kept in a parallel list, in the same order as the commands.
  EXPECT_EQ(machine.PrinterCommandOwners(), (std::vector<uintptr_t>{0x4242, 0x4242, 0, 0, 0}));
  shell.NotifyPrinterChanged("Label Printer");
  EXPECT_EQ(machine.PrinterNotifications(), std::vector<std::string>{"Label Printer"});
}

}  // namespace
}  // namespace velmora::sim::testing
