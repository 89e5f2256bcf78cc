// The end of the wizard on a simulated machine: the main window with a catalogue of one
// manufacturer ("Acme": ModelA with its driver set in the package, ModelB with a
// `customname`), the package in the program's resources, the packaged tools as the
// machine's programs, and a current selection set directly, as the model and port pages
// leave it, so that a test starts at the queue name page.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/switches.h"
#include "base/system_facts.h"
#include "base/translate.h"
#include "catalogue/package.h"
#include "engine/extraction.h"
#include "engine/thread_operation.h"
#include "packaged_tools.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "support/command_package.h"
#include "ui/controls/controls.h"
#include "pages/setup/form_printer_name.h"
#include "pages/setup/form_setup_end.h"
#include "wizard_fixture.h"

namespace velmora::wizard::test {

inline constexpr const char* kMfr = "Acme";
inline constexpr const char* kUsbHardwareId = "USBPRINT\\AcmeModelA1A2B";

// The catalogue; `modelAttrs` and `mfrAttrs` are added to ModelA and to its
// Manufacturer element.
inline std::string RunsCatalogue(const std::string& modelAttrs = "", const std::string& mfrAttrs = "") {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme" version0="2" version1="0" version2="11" version3="7"><Manufacturers>
  <Manufacturer mode="Acme" )" +
         mfrAttrs + R"(>
    <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B" comment="Label printer A" )" +
         modelAttrs + R"(/>
    <Driver name="ModelB" usbname="USBPRINT\AcmeModelB5E6F" customname="Front Desk Label"/>
  </Manufacturer>
</Manufacturers></Drivers>)";
}

// ModelA's INF: the model with its hardware id and install section (what the device
// installer reads), the files each architecture needs.
inline std::string RunsInf(const std::string& driverVersion) {
  return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%P%\r\nCatalogFile=Acme0.cat\r\n"
         "DriverVer=06/15/2024," + driverVersion + "\r\n[Manufacturer]\r\n\"Acme\"=Acme,NTamd64\r\n"
         "[Acme.NTamd64]\r\n\"ModelA\" = ModelA_Install,USBPRINT\\AcmeModelA1A2B\r\n"
         "[ModelA_Install]\r\nCopyFiles=AcmeFiles,@ModelA.dat\r\nDriverFile=AcmeUNI.dll\r\nConfigFile=AcmeUI.dll\r\n"
         "DataFile=ModelA.dat\r\n[DestinationDirs]\r\nDefaultDestDir=66000\r\n[AcmeFiles]\r\nAcmeUNI.dll\r\nAcmeUI.dll\r\n"
         "[SourceDisksNames]\r\n1=%P%,,,\r\n[SourceDisksFiles.amd64]\r\nAcmeUNI.dll = 1,amd64\r\nAcmeUI.dll = 1,amd64\r\n"
         "ModelA.dat = 1,Acme0\r\n[Strings]\r\nP=\"Acme\"\r\n";
}

// The package: the eight tools and, unless `withDriverSet` is false, ModelA's driver
// set whose INF carries the given driver version.
inline std::string RunsPackage(const std::string& driverVersion = "1.2.3.40", bool withDriverSet = true) {
  velmora::testing::ZipBuilder zip;
  for (const char* tool : engine::kPackageTools) zip.Add(std::string("Drivers/") + tool, "tool");
  if (withDriverSet) {
    zip.Add("Drivers/Acme/Acme0.inf", RunsInf(driverVersion));
    zip.Add("Drivers/Acme/Acme0.cat", "catalogue");
    zip.Add("Drivers/Acme/amd64/AcmeUNI.dll", "uni");
    zip.Add("Drivers/Acme/amd64/AcmeUI.dll", "ui");
    zip.Add("Drivers/Acme/Acme0/ModelA.dat", "data");
  }
  return zip.Build();
}

// The [StringResource] rows of a shipped translation source as a string table.
inline std::string StringTableOf(const std::string& language) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR "/resources/lang/") + language + ".txt", std::ios::binary);
  auto escape = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '&') out += "&amp;";
      else if (c == '<') out += "&lt;";
      else if (c == '"') out += "&quot;";
      else out += c;
    }
    return out;
  };
  std::string xml = "<Language>";
  std::string line;
  bool inStrings = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inStrings = line == "[StringResource]";
      continue;
    }
    size_t tab = line.find('\t');
    if (!inStrings || line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    xml += "<String id=\"" + escape(line.substr(0, tab)) + "\" text=\"" + escape(line.substr(tab + 1)) + "\"/>";
  }
  return xml + "</Language>";
}

class RunsTest : public WizardTest {
 protected:
  RunsTest() {
    catalogue::ResetThePackage();
    base::TheSwitches().noPackage = 0;
    base::TheSwitches().operationSuccess = 0;
    LoadCatalogue();
    SetPackage(RunsPackage());
    op.profile.Name = kMfr;
    tools::RegisterPackagedTools(tm.machine());
  }
  ~RunsTest() override {
    frame.reset();
    engine::SetRemovalSteps({});
    base::LoadStringTable({});
    catalogue::ResetThePackage();
  }

  void LoadCatalogue(const std::string& modelAttrs = "", const std::string& mfrAttrs = "") {
    std::string text = RunsCatalogue(modelAttrs, mfrAttrs);
    ASSERT_TRUE(catalogue.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }
  void SetPackage(const std::string& zip) {
    catalogue::ResetThePackage();
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
  }
  // The shipped translations of a language (the table is empty otherwise: every text
  // stands for itself, as in Chinese).
  void UseLanguage(const std::string& language) {
    std::string xml = StringTableOf(language);
    base::LoadStringTable(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
  }

  // The selection the model and port pages leave: the model, the port kind and port.
  void Select(const std::string& model, int32_t portType, const std::string& port = "") {
    op.SetupMode = engine::kSetupInstall;
    op.SetupPortType = portType;
    op.selection = catalogue::DriverModelRecord{};
    op.selection.ref = catalogue.FindDriver(kMfr, model);
    ASSERT_FALSE(op.selection.ref.Empty()) << model;
    op.selection.modelName = model;
    op.selection.portName = port;
    op.selection.hardwareId = catalogue::GetUsbName(op.selection.ref);
    if (portType == base::kPortNetWifi || portType == base::kPortNetLan) op.selection.ipAddress = "192.168.1.50";
  }

  // The window open on the queue name page.
  void OpenAtNamePage() {
    if (!frame) Open();
    NamePage().Enter();
    drv->Pump();
    ASSERT_EQ(frame->CurrentPage(), "form_printer_name");
  }
  CFormPrinterName& NamePage() { return *frame->Page<CFormPrinterName>(); }
  CFormSetupEnd& EndPage() { return *frame->Page<CFormSetupEnd>(); }
  std::string Shown(std::string_view control) { return drv->State(control).text; }
  bool Visible(std::string_view control) { return drv->State(control).visible; }
  // The finish page's buttons that show, in layout order.
  std::vector<std::string> FinishButtons() {
    std::vector<std::string> shown;
    for (const char* b : {"btn_form_setup_first", "btn_form_setup_printer_document_properties",
                          "btn_form_setup_printer_device_properties", "btn_form_setup_print_test_page",
                          "btn_form_setup_cancel"})
      if (Visible(b)) shown.push_back(b);
    return shown;
  }

  // A USB printer of ModelA plugged in and arrived (the USB monitor made its port).
  void PlugPrinter(const std::string& port = "USB001", const std::string& serial = "SN01") {
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\ACMEMODELA\\7&" + serial + "&0&" + port;
    d.hardwareId = kUsbHardwareId;
    d.port = port;
    d.usbInstanceId = "USB\\VID_2D37&PID_4001\\" + serial;
    tm.machine().PlugUsbPrinter(d);
  }
  // A queue made by hand (no driver of ours).
  void AddQueue(const std::string& name, const std::string& port = "LPT3:") {
    auto lock = tm.machine().Lock();
    platform::PrinterInfo2 info;
    info.printerName = name;
    info.driverName = "Generic / Text Only";
    info.portName = port;
    sim::rules::AddQueue(tm.machine().State(), info);
  }
  std::optional<platform::PrinterInfo2> Printer(const std::string& name) {
    platform::Spooler& spooler = *platform::Current().spooler;
    platform::PrinterHandle h = 0;
    if (spooler.OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return std::nullopt;
    platform::PrinterInfo info;
    uint32_t rc = spooler.GetPrinter(h, 2, info);
    spooler.ClosePrinter(h);
    if (rc != platform::kOk) return std::nullopt;
    return std::get<platform::PrinterInfo2>(info);
  }
  std::vector<std::string> PrinterNames() {
    std::vector<std::string> names;
    platform::Current().spooler->EnumPrinterNames(names);
    return names;
  }
  std::string DefaultPrinter() {
    std::string name;
    platform::Current().spooler->GetDefaultPrinter(name);
    return name;
  }
  // The catalogue files of the package count as signed by Microsoft: USB installs take
  // the device installer, and Plug and Play makes the queue (named after the model).
  void SignCatalogues() {
    auto lock = tm.machine().Lock();
    tm.machine().State().signatures.push_back(
        {base::GetWorkFolder() + "Drivers\\Acme\\Acme0.cat", "Microsoft Windows Hardware Compatibility Publisher", 0});
  }

  // The view's lines, and the colour each starts with.
  std::vector<std::string> ViewLines() {
    std::vector<std::string> lines;
    std::string text = ViewText();
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  uint32_t ColorOfLine(const std::string& line) {
    CMsgWnd2UI* view = LiveMessageView();
    size_t at = view != nullptr ? view->Text().find(line) : std::string::npos;
    return at == std::string::npos ? 0xFFFFFFFFu : view->ColorAt(at);
  }
};

}  // namespace velmora::wizard::test
