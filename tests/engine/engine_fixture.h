// Shared set-up of the engine tests: a simulated machine with the working folder
// holding a small driver set of the manufacturer "Acme" (as the extraction leaves it),
// the catalogue and profiles the operation state reads, and the report lines caught.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/process_state.h"
#include "base/report.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "engine/operation_state.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::engine::testing {

struct Line {
  uint32_t color;
  std::string text;
  bool operator==(const Line&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << std::hex << l.color << std::dec << " " << l.text;
}

// Three models: ModelA with a language monitor and a comment, ModelB inheriting its
// USB id, ModelC listed only in the second INF; Other's model lives in another section.
inline const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme">
  <Manufacturers>
    <Manufacturer mode="Acme">
      <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B" languagemonitor="1" comment="Label printer A"/>
      <Driver name="ModelB" parent="ModelA" usbname="USBPRINT\AcmeModelB3C4D" languagemonitor="false"/>
      <Driver name="ModelC" usbname="USBPRINT\AcmeModelC5E6F"/>
    </Manufacturer>
    <Manufacturer mode="Other">
      <Driver name="OtherModel" usbname="USBPRINT\OtherOtherModel0000"/>
    </Manufacturer>
  </Manufacturers>
  <Form/>
</Drivers>)";

inline const char* kProfiles = R"(<Manufacturers>
  <Manufacturer><Name>Acme</Name></Manufacturer>
  <Manufacturer><Name>Other</Name></Manufacturer>
</Manufacturers>)";

// An INF of the driver set listing `models` under [Acme.NTamd64].
inline std::string ModelsInf(const std::vector<std::string>& models, const std::string& driverVer) {
  std::string inf =
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n"
      "ClassGUID={4D36E979-E325-11CE-BFC1-08002BE10318}\r\nProvider=%Prov%\r\nDriverVer=" +
      driverVer +
      "\r\n\r\n[Manufacturer]\r\nAcme=Acme,NTamd64\r\n\r\n[Acme.NTamd64]\r\n";
  for (const auto& m : models) inf += "\"" + m + "\" = " + m + "_Install,USBPRINT\\Acme" + m + "\r\n";
  inf += "\r\n[Strings]\r\nProv=\"Acme Provider\"\r\n";
  return inf;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    base::TheSwitches().debugMode = 0;
    base::TheSwitches().noPackage = 0;
    base::TheSwitches().operationSuccess = 0;
    base::TheProcessState().profileName = "Acme";
    base::TheProcessState().mainWindow = 0;
    base::SetMessageSink([this](uint32_t color, const std::string& text) {
      std::lock_guard<std::mutex> lock(linesLock);
      lines.push_back({color, text});
    });
    state.catalogue.LoadBytes(Bytes(kCatalogue));
    state.profileDocument.LoadBytes(Bytes(kProfiles));
    state.profile.Name = "Acme";
    work = base::GetWorkFolder();
    WriteDriverSet();
  }
  ~EngineTest() override { base::SetMessageSink({}); }

  static std::span<const uint8_t> Bytes(const char* text) {
    return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
  }

  void Write(const std::string& windowsPath, const std::string& content) {
    platform::Files& files = *platform::Current().files;
    size_t slash = windowsPath.rfind('\\');
    files.CreateFolderTree(windowsPath.substr(0, slash));
    uint32_t error = 0;
    auto file = files.Open(windowsPath, platform::CreateDisposition::CreateAlways, error);
    ASSERT_TRUE(file) << windowsPath << " " << error;
    file->Write(content.data(), content.size());
  }

  // The driver set as the extraction leaves it for "Acme".
  void WriteDriverSet() {
    const std::string d = work + "Drivers\\Acme\\";
    Write(d + "Acme0.inf", ModelsInf({"ModelA", "ModelB"}, "06/15/2024,1.2.3.40"));
    Write(d + "Acme1.inf", ModelsInf({"ModelC"}, "01/02/2023,2.0.0.1"));
    Write(d + "Acme0.cat", "catalogue 0");
    for (const char* arch : {"amd64", "i386", "arm64"})
      for (const char* lib : {"AcmeUNI.dll", "AcmeUI.dll", "AcmeLM.dll"})
        Write(d + arch + "\\" + lib, std::string(arch) + " " + lib);
    Write(d + "Acme0\\ModelA.dat", "data A");
    Write(d + "Acme0\\ModelB.dat", "data B");
    Write(d + "Acme1\\ModelC.dat", "data C");
  }

  sim::MachineState& Machine() { return tm.machine().State(); }

  // The selection for a model of the catalogue.
  void Select(const std::string& model, const std::string& printer, const std::string& port) {
    state.selection = {};
    state.selection.ref = state.catalogue.FindDriver("Acme", model);
    state.selection.modelName = model;
    state.selection.printerName = printer;
    state.selection.portName = port;
  }

  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(linesLock);
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.text);
    return out;
  }

  ::velmora::testing::TestMachine tm;
  OperationState state;
  std::string work;
  std::mutex linesLock;
  std::vector<Line> lines;
};

}  // namespace velmora::engine::testing
