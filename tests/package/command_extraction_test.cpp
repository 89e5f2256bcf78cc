// The command line's extraction step: every command that gets past the listings
// extracts the package first; a failed extraction ends with 10040, arguments that name
// no command end with 10039 after the extraction.
#include <gtest/gtest.h>

#include "app/process_entry.h"
#include "engine/installer_service.h"
#include "engine/service_control.h"
#include "package_fixture.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"

namespace velmora::app {
namespace {

using testing::PackageSpec;
using testing::SamplePackage;
using testing::SampleWorkFiles;

const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme" version0="2" version1="1" version2="0" version3="7">
  <Manufacturers>
    <Manufacturer mode="Acme">
      <Driver name="Acme-80" usbname="USBPRINT\AcmeAcme-80C0DE"/>
    </Manufacturer>
  </Manufacturers>
  <Form/>
</Drivers>)";

const char* kProfiles = R"(<Manufacturers>
  <Manufacturer><Name>Native</Name></Manufacturer>
  <Manufacturer><Name>Acme</Name></Manufacturer>
</Manufacturers>)";

class CommandExtractionTest : public testing::PackageTest {
 protected:
  CommandExtractionTest() {
    tm.AddResourceText("XML", 131, kCatalogue);
    tm.AddResourceText("XML", 132, kProfiles);
  }
};

TEST_F(CommandExtractionTest, NoCommandExtractsThenEndsWith10039) {
  UsePackage(SamplePackage().Build());
  EXPECT_EQ(ProcessEntry("-name x"), 10039);
  EXPECT_EQ(tm.console().out, "Return Code: 10039\nInvalid Parameters: No command needs to be executed.");
  EXPECT_EQ(FilesBelow(work), SampleWorkFiles());
}

TEST_F(CommandExtractionTest, FailedExtractionEndsWith10040) {
  const struct {
    const char* what;
    std::string zip;  // empty: no package resource at all
  } cases[] = {
      {"no package", ""},
      {"a tool is missing", [] {
         PackageSpec p = SamplePackage();
         p.Remove("Drivers/DrvInstallerSvc.exe");
         return p.Build();
       }()},
      {"a data file is missing", [] {
         PackageSpec p = SamplePackage();
         p.Remove("Drivers/Acme/Acme1/ModelC.dat");
         return p.Build();
       }()},
  };
  for (const auto& c : cases) {
    for (const char* args : {"-name x", "-install -model Acme-80 -name P -port USB001", "-remove -printer P"}) {
      testing::TestMachine fresh;
      fresh.AddResourceText("XML", 131, kCatalogue);
      fresh.AddResourceText("XML", 132, kProfiles);
      catalogue::ResetThePackage();
      if (!c.zip.empty()) fresh.AddResourceText("ZIPRES", platform::kResourcePackage, c.zip);
      EXPECT_EQ(ProcessEntry(args), 10040) << c.what << " / " << args;
      EXPECT_EQ(fresh.console().out, "Return Code: 10040\nExtract driver package failed.") << c.what << " / " << args;
    }
  }
}

// Every command that reaches the extraction stops and deletes the installer service
// first; the command's last step installs it again only for a printer that needs it,
// and this machine has none.
TEST_F(CommandExtractionTest, CommandsRemoveTheInstallerServiceBeforeExtracting) {
  UsePackage(SamplePackage().Build());
  const std::string program = work + "Drivers\\DrvInstallerSvc.exe";
  for (const char* args : {"-name x", "-install -model Acme-80 -name P -port USB001", "-remove -printer P"}) {
    platform::Current().files->CreateFolderTree(work + "Drivers");
    ASSERT_EQ(platform::WriteWholeFile(*platform::Current().files, program, "MZ", 2), platform::kOk);
    {
      engine::ServiceControl control;
      ASSERT_TRUE(control.OpenManager());
      ASSERT_TRUE(control.Create(program));
      ASSERT_TRUE(control.Start());
    }
    ProcessEntry(args);
    engine::ServiceControl control;
    EXPECT_FALSE(control.OpenService(engine::kInstallerServiceName)) << args;
  }
}

// Without the user's local application data folder there is no working folder: the
// command ends with 10040 after the message, and nothing is written anywhere.
TEST_F(CommandExtractionTest, NoLocalApplicationDataFolderWritesNothing) {
  UsePackage(SamplePackage().Build());
  {
    auto lock = tm.machine().Lock();
    tm.machine().State().failures.localAppData = platform::kErrorFileNotFound;
  }
  recorder.calls.clear();
  EXPECT_EQ(ProcessEntry("-name x"), 10040);
  EXPECT_EQ(tm.console().out, "Return Code: 10040\nExtract driver package failed.");
  EXPECT_EQ(recorder.calls, std::vector<std::string>{});
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|SHGetFolderPath failed"});
}

TEST_F(CommandExtractionTest, ListingsExtractNothing) {
  UsePackage(SamplePackage().Build());
  EXPECT_EQ(ProcessEntry("-install -enum-drivers"), 0);
  EXPECT_EQ(tm.console().out, "driver:Acme-80,\t\tpnp:USBPRINT\\AcmeAcme-80C0DE;\r\n");
  EXPECT_FALSE(platform::Current().files->Exists(work + "Drivers"));
}

}  // namespace
}  // namespace velmora::app
