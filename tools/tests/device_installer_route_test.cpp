// The installer's device-installer route with the packaged device installer itself on
// a simulated Windows 10 machine: the engine's command line, the tool's exit code and
// the queue Plug and Play creates for the present printer.
#include "engine/device_installer.h"
#include "engine/engine_fixture.h"
#include "packaged_tools.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;

// Acme0.inf with ModelA's install section and the files it names.
std::string FullInf() {
  // ModelB appears in the model list but has no ModelB_Install section, which the last case relies
  // on.
  return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Prov%\r\n"
         "DriverVer=06/15/2024,1.2.3.40\r\n[Manufacturer]\r\nAcme=Acme,NTamd64\r\n"
         "[Acme.NTamd64]\r\n\"ModelA\" = ModelA_Install,USBPRINT\\AcmeModelA1A2B\r\n"
         "\"ModelB\" = ModelB_Install,USBPRINT\\AcmeModelB3C4D\r\n"
         "[ModelA_Install]\r\nCopyFiles=AcmeFiles,@ModelA.dat\r\nDriverFile=AcmeUNI.dll\r\nConfigFile=AcmeUI.dll\r\n"
         "DataFile=ModelA.dat\r\n[DestinationDirs]\r\nDefaultDestDir=66000\r\n[AcmeFiles]\r\nAcmeUNI.dll\r\nAcmeUI.dll\r\n"
         "[SourceDisksNames]\r\n1=%Prov%,,,\r\n[SourceDisksFiles.amd64]\r\nAcmeUNI.dll=1,amd64\r\nAcmeUI.dll=1,amd64\r\n"
         "ModelA.dat=1,Acme0\r\n[Strings]\r\nProv=\"Acme Provider\"\r\n";
}

class DeviceInstallerRouteTest : public EngineTest {
 protected:
  DeviceInstallerRouteTest() {
    // Registers the packaged tools so the simulated machine can run devcon64.exe against the INF
    // written below.
    tools::RegisterPackagedTools(tm.machine());
    Write(work + "Drivers\\devcon64.exe", "tool");
    Write(work + "Drivers\\Acme\\Acme0.inf", FullInf());
  }

  // Always the same instance id on USB001; only the hardware id and the restart flag change
  // between cases.
  void Plug(const std::string& hardwareId, bool needsRestart = false) {
    sim::SimDevice device;
    device.instanceId = "USBPRINT\\ACMEMODELA\\7&1A&0&USB001";
    device.hardwareId = hardwareId;
    device.port = "USB001";
    device.needsRestart = needsRestart;
    auto lock = tm.machine().Lock();
    Machine().devices.push_back(device);
  }

  // Each queue as "name@port:driver", so the port and the driver are checked along with the name.
  std::vector<std::string> Queues() {
    std::vector<platform::PrinterInfo2> printers;
    Current().spooler->EnumLocalPrinters(printers);
    std::vector<std::string> names;
    for (const auto& p : printers) names.push_back(p.printerName + "@" + p.portName + ":" + p.driverName);
    return names;
  }
};

TEST_F(DeviceInstallerRouteTest, ThePackagedToolMakesThePlugAndPlayQueueOrSaysWhyNot) {
  const struct {
    const char* what;
    const char* model;
    const char* device;  // "" = none plugged in
    bool needsRestart;
    int success;
    std::vector<std::string> queues;
    std::string report;
  } cases[] = {
      {"a present printer", "ModelA", "USBPRINT\\AcmeModelA1A2B", false, 1, {"ModelA@USB001:ModelA"},
       "安装打印机驱动成功: ModelA. "},
      {"a present printer that needs a restart", "ModelA", "USBPRINT\\AcmeModelA1A2B", true, 1,
       {"ModelA@USB001:ModelA"}, "安装打印机驱动成功: ModelA. 需要重启系统."},
      {"no printer plugged in", "ModelA", "", false, 0, {},
       "安装打印机驱动失败: ModelA. 查看日志文件(C:\\Windows\\INF\\setupapi.dev.log)获取详细信息."},
      {"an INF line without its install section", "ModelB", "USBPRINT\\AcmeModelB3C4D", false, 0, {},
       "安装打印机驱动失败: ModelB. 查看日志文件(C:\\Windows\\INF\\setupapi.dev.log)获取详细信息."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Each case starts with no devices, queues or drivers, so nothing is left over from the
      // previous one.
      auto lock = tm.machine().Lock();
      Machine().devices.clear();
      Machine().spooler.printers.clear();
      Machine().spooler.drivers.clear();
    }
    if (*c.device) Plug(c.device, c.needsRestart);
    // Reset so that a failing case reads 0 rather than the previous case's 1.
    base::TheSwitches().operationSuccess = 0;
    {
      // lines is guarded by linesLock; clearing it lets Texts() show only this case's report.
      std::lock_guard<std::mutex> lock(linesLock);
      lines.clear();
    }
    Select(c.model, "Label", "");
    InstallDriverWithDevcon(state);
    EXPECT_EQ(base::TheSwitches().operationSuccess, c.success);
    EXPECT_EQ(Queues(), c.queues);
    // Exactly one report line per case; a restart adds its sentence to the success line.
    EXPECT_EQ(Texts(), std::vector<std::string>{c.report});
  }
}

}  // namespace
}  // namespace velmora::engine::testing
