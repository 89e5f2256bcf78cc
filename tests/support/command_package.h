// A small package for command-line runs of one manufacturer: the catalogue with
// ModelA, the profile document, and the zip with the eight tools and ModelA's driver
// set (INF with its models section, catalogue file, libraries, data file).
#pragma once

#include <string>

#include "package/zip_builder.h"

namespace velmora::testing {

inline std::string Catalogue(const std::string& mfr) {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model=")" + mfr + R"(">
  <Manufacturers>
    <Manufacturer mode=")" + mfr + R"(">
      <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B" comment="Label printer A"/>
    </Manufacturer>
    <Manufacturer mode="Other">
      <Driver name="OtherModel"/>
    </Manufacturer>
  </Manufacturers>
  <Form/>
</Drivers>)";
}

inline std::string Profiles(const std::string& name) {
  return "<Manufacturers><Manufacturer><Name>" + name + "</Name></Manufacturer></Manufacturers>";
}

inline std::string Inf(const std::string& mfr) {
  return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%P%\r\n"
         "CatalogFile=" + mfr + "0.cat\r\nDriverVer=06/15/2024,1.2.3.40\r\n[Manufacturer]\r\n\"" + mfr + "\"=" + mfr + ",NTamd64\r\n[" + mfr +
         ".NTamd64]\r\n\"ModelA\" = ModelA_Install,USBPRINT\\AcmeModelA1A2B\r\n"
         "[SourceDisksNames]\r\n1=%P%,,,\r\n[SourceDisksFiles.amd64]\r\n" + mfr + "UNI.dll = 1,amd64\r\n" + mfr +
         "UI.dll = 1,amd64\r\nModelA.dat = 1,data\r\n[Strings]\r\nP=\"" + mfr + "\"\r\n";
}

// The package of one manufacturer with the tools and ModelA's driver set.
inline std::string Package(const std::string& mfr) {
  ZipBuilder zip;
  for (const char* tool : {"devcon32.exe", "devcon64.exe", "devconARM64.exe", "devconXP32.exe", "ZivoVODx86.exe",
                           "ZivoVODx64.exe", "ZivoVODarm64.exe", "DrvInstallerSvc.exe"})
    zip.Add(std::string("Drivers/") + tool, "tool");
  zip.Add("Drivers/" + mfr + "/" + mfr + "0.inf", Inf(mfr));
  zip.Add("Drivers/" + mfr + "/" + mfr + "0.cat", "catalogue");
  zip.Add("Drivers/" + mfr + "/amd64/" + mfr + "UNI.dll", "uni");
  zip.Add("Drivers/" + mfr + "/amd64/" + mfr + "UI.dll", "ui");
  zip.Add("Drivers/" + mfr + "/data/ModelA.dat", "data");
  return zip.Build();
}

}  // namespace velmora::testing
