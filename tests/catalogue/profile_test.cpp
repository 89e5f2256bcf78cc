// The manufacturer profile record, its document and the driver model record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/driver_model.h"
#include "catalogue/profile.h"
#include "catalogue_test_support.h"

namespace velmora::catalogue {
namespace {

using testing::Bytes;

// The profiles are: a first "Native" with only a port type, a full profile, one whose port type is
// empty, a lower-case "native", and a second profile named like the full one.
constexpr std::string_view kProfiles = R"(<?xml version="1.0" encoding="UTF-8"?>
<Manufacturers>
 <Manufacturer local_bNeedCompile="1"><Name>Native</Name><DefaultSetupPortType>3</DefaultSetupPortType></Manufacturer>
 <Manufacturer>
  <Name>Velmora</Name>
  <ProductName>打印机安装</ProductName><ProductEnName>Printer Setup</ProductEnName>
  <CompanyName>公司</CompanyName><CompanyEnName>Velmora Ltd.</CompanyEnName>
  <WebSite>https://velmora.example</WebSite><Email>a@velmora.example</Email><Tel>555</Tel>
  <CopyRight><![CDATA[(C) <Velmora>]]></CopyRight><LogoFile>logo.png</LogoFile>
  <Manufacturer>Velmora Mfg</Manufacturer><SetupPackageName>VelmoraSetup</SetupPackageName>
  <V0>1</V0><V1> -2</V1><V2>3rd</V2><V3>0x1F</V3>
  <Time>2024-06-11</Time><Disable>Yes</Disable><Remark>note</Remark>
  <DefaultSetupPortType>2</DefaultSetupPortType><MacOsNetWorkUtils>true</MacOsNetWorkUtils>
 </Manufacturer>
 <Manufacturer><Name>Plimsy</Name><DefaultSetupPortType></DefaultSetupPortType><Disable>0</Disable></Manufacturer>
 <Manufacturer><Name>native</Name></Manufacturer>
 <Manufacturer><Name>Velmora</Name><Remark>second with the same name</Remark></Manufacturer>
</Manufacturers>)";

// Loads kProfiles fresh for every test; a failed load stops the test in SetUp.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc.LoadBytes(Bytes(kProfiles))); }
  ProfileDocument doc;
};

// LoadProfile fills each field from the text of the child element with the matching name.
TEST_F(ProfileTest, LoadProfileReadsEveryFieldFromTheChildTexts) {
  ManufacturerProfile p = LoadProfile(doc.FindProfile("Velmora"));
  EXPECT_EQ(p.Name, "Velmora");
  EXPECT_EQ(p.ProductName, "打印机安装");
  EXPECT_EQ(p.ProductEnName, "Printer Setup");
  EXPECT_EQ(p.CompanyName, "公司");
  EXPECT_EQ(p.CompanyEnName, "Velmora Ltd.");
  EXPECT_EQ(p.WebSite, "https://velmora.example");
  EXPECT_EQ(p.Email, "a@velmora.example");
  EXPECT_EQ(p.Tel, "555");
  EXPECT_EQ(p.CopyRight, "(C) <Velmora>") << "character data counts as text";
  EXPECT_EQ(p.LogoFile, "logo.png");
  EXPECT_EQ(p.Manufacturer, "Velmora Mfg");
  EXPECT_EQ(p.SetupPackageName, "VelmoraSetup");
  EXPECT_EQ(p.V0, 1);
  // The leading space before the sign is skipped.
  EXPECT_EQ(p.V1, -2);
  EXPECT_EQ(p.V2, 3) << "read up to the first non-digit";
  EXPECT_EQ(p.V3, 31) << "0x hexadecimal";
  EXPECT_EQ(p.Time, "2024-06-11");
  EXPECT_TRUE(p.Disable);
  EXPECT_EQ(p.Remark, "note");
  EXPECT_EQ(p.DefaultSetupPortType, 2);
  EXPECT_TRUE(p.MacOsNetWorkUtils);
}

// Missing children give "" for strings, 0 for integers and false for booleans.
// DefaultSetupPortType defaults to -1 instead.
TEST_F(ProfileTest, MissingChildrenGiveTheDefaults) {
  ManufacturerProfile p = LoadProfile(doc.FindProfile("Plimsy"));
  EXPECT_EQ(p.Name, "Plimsy");
  EXPECT_EQ(p.ProductName, "");
  EXPECT_EQ(p.V3, 0);
  EXPECT_FALSE(p.Disable);
  EXPECT_FALSE(p.MacOsNetWorkUtils);
  EXPECT_EQ(p.DefaultSetupPortType, -1) << "an element without text counts as missing";
  // The look-up ignores letter case, so "native" finds the first "Native" profile, whose port type
  // is 3.
  EXPECT_EQ(LoadProfile(doc.FindProfile("native")).DefaultSetupPortType, 3);

  // A null node yields a profile with every field at its default.
  ManufacturerProfile none = LoadProfile(pugi::xml_node{});
  EXPECT_EQ(none.Name, "");
  EXPECT_EQ(none.DefaultSetupPortType, -1);
}

// FindProfile compares names ignoring letter case, does no trimming, and returns the first match.
TEST_F(ProfileTest, FindProfileIgnoresCaseAndTakesTheFirst) {
  // "VELMORA" finds the first of the two profiles with that name, whose Remark is "note".
  EXPECT_EQ(LoadProfile(doc.FindProfile("VELMORA")).Remark, "note");
  EXPECT_EQ(doc.FindProfile("NATIVE"), doc.Profiles()[0]);
  EXPECT_TRUE(doc.FindProfile("Nobody").empty());
  EXPECT_TRUE(doc.FindProfile("Velmora ").empty());
  // Profiles lists every Manufacturer child, duplicates included: five here.
  EXPECT_EQ(doc.Profiles().size(), 5u);
  // A document that never loaded gives empty results rather than failing.
  EXPECT_TRUE(ProfileDocument().FindProfile("Velmora").empty());
  EXPECT_TRUE(ProfileDocument().Profiles().empty());
}

// With an empty name, ChooseFirstProfile loads the first profile whose name is not exactly
// "Native".
TEST_F(ProfileTest, ChooseFirstProfileSkipsExactlyNative) {
  ManufacturerProfile current;
  ASSERT_TRUE(ChooseFirstProfile(current, doc));
  EXPECT_EQ(current.Name, "Velmora");
  // Port type 2 shows the whole profile was loaded, not just its name.
  EXPECT_EQ(current.DefaultSetupPortType, 2);

  // A name already set is kept as it is.
  ManufacturerProfile named;
  named.Name = "Plimsy";
  named.Remark = "mine";
  // It returns true and leaves every field untouched.
  EXPECT_TRUE(ChooseFirstProfile(named, doc));
  EXPECT_EQ(named.Remark, "mine");

  // "native" in lower case is an ordinary profile.
  ProfileDocument lower;
  ASSERT_TRUE(lower.LoadBytes(Bytes(
      "<Manufacturers><Manufacturer><Name>Native</Name></Manufacturer>"
      "<Manufacturer><Name>native</Name><V0>9</V0></Manufacturer></Manufacturers>")));
  ManufacturerProfile fromLower;
  // The comparison with "Native" is case-sensitive, so "native" is chosen and loaded with its V0.
  EXPECT_TRUE(ChooseFirstProfile(fromLower, lower));
  EXPECT_EQ(fromLower.Name, "native");
  EXPECT_EQ(fromLower.V0, 9);

  // Nothing to choose: the profile stays as it was.
  ProfileDocument onlyNative;
  ASSERT_TRUE(onlyNative.LoadBytes(Bytes("<Manufacturers><Manufacturer><Name>Native</Name></Manufacturer></Manufacturers>")));
  ManufacturerProfile empty;
  empty.Remark = "kept";
  // With nothing to choose, it returns false and leaves the record unchanged; a document that
  // never loaded behaves the same way.
  EXPECT_FALSE(ChooseFirstProfile(empty, onlyNative));
  EXPECT_EQ(empty.Remark, "kept");
  EXPECT_FALSE(ChooseFirstProfile(empty, ProfileDocument()));
}

// InitialProfile copies the header strings and the four parsed versions from the catalogue. Time
// is not copied, and the port type stays 0, unlike LoadProfile's -1.
TEST(InitialProfile, TakesTheCatalogueHeader) {
  Catalogue cat;
  ASSERT_TRUE(cat.LoadBytes(Bytes(
      R"(<Drivers model="Velmora" product="P" product_en="PE" company="C" company_en="CE" website="W"
                  email="E" tel="T" copyright="R" version0="1" version1="2" version2="0x10" version3="4x"
                  time="2024"/>)")));
  ManufacturerProfile p = InitialProfile(cat);
  EXPECT_EQ(p.Name, "Velmora");
  EXPECT_EQ(p.ProductName, "P");
  EXPECT_EQ(p.ProductEnName, "PE");
  EXPECT_EQ(p.CompanyName, "C");
  EXPECT_EQ(p.CompanyEnName, "CE");
  EXPECT_EQ(p.WebSite, "W");
  EXPECT_EQ(p.Email, "E");
  EXPECT_EQ(p.Tel, "T");
  EXPECT_EQ(p.CopyRight, "R");
  // version2 "0x10" reads as 16, and version3 "4x" as 4 because reading stops at the x.
  EXPECT_EQ((std::vector<int32_t>{p.V0, p.V1, p.V2, p.V3}), (std::vector<int32_t>{1, 2, 16, 4}));
  EXPECT_EQ(p.Time, "") << "not part of the initial profile";
  EXPECT_EQ(p.DefaultSetupPortType, 0);
  EXPECT_FALSE(p.Disable);

  // A default-constructed catalogue gives an empty name and port type 0.
  ManufacturerProfile fromNothing = InitialProfile(Catalogue());
  EXPECT_EQ(fromNothing.Name, "");
  EXPECT_EQ(fromNothing.DefaultSetupPortType, 0);
}

// Checks the defaults, that a copy is independent, and which fields ResetForNewSetup clears and
// which it keeps.
TEST(DriverModelRecord, NewCopyAndReset) {
  DriverModelRecord r;
  EXPECT_TRUE(r.ref.Empty());
  // The pin starts at this fixed string, and ResetForNewSetup restores it.
  EXPECT_EQ(r.pin, "6729");
  EXPECT_EQ(r.installed, 0);
  EXPECT_EQ(r.radioHandle, 0u);
  EXPECT_EQ(r.bluetoothInfo.address, 0u);

  Catalogue cat;
  ASSERT_TRUE(cat.LoadBytes(Bytes("<Drivers><Manufacturers><Manufacturer mode=\"M\"><Driver name=\"d\"/>"
                                  "</Manufacturer></Manufacturers></Drivers>")));
  r.ref = cat.FirstDriver("M");
  r.modelName = "d";
  r.printerName = "d(1)";
  r.deviceInterfacePath = "\\\\?\\usb#vid_2d37";
  r.deviceInstanceId = "USB\\VID_2D37&PID_4001\\1";
  r.childDeviceInstanceId = "USBPRINT\\d\\7&1&USB001";
  r.vid = "2D37";
  r.pid = "4001";
  r.hardwareId = "USBPRINT\\dABCD";
  r.portName = "USB001";
  r.installed = 1;
  r.foundByUsbScan = 1;
  r.radioHandle = 42;
  r.pin = "0000";
  r.bluetoothInfo.address = 0x001122334455;
  r.bluetoothInfo.name = "BT";
  r.bluetoothAddress = "001122334455";
  r.ipAddress = "192.168.1.50";

  // The copy is taken before the reset so that later checks can compare against the untouched
  // values.
  DriverModelRecord copy = r;
  EXPECT_EQ(copy.ref, r.ref);
  EXPECT_EQ(copy.bluetoothInfo.name, "BT");
  EXPECT_EQ(copy.ipAddress, "192.168.1.50");

  // Reset clears the per-install fields (printer name, instance ids, vid, pid, hardware id, port,
  // flags, radio handle) and restores the default pin. It keeps the model reference, model name,
  // interface path, and the Bluetooth and IP details.
  r.ResetForNewSetup();
  for (const std::string* cleared : {&r.printerName, &r.deviceInstanceId, &r.childDeviceInstanceId, &r.vid,
                                     &r.pid, &r.hardwareId, &r.portName}) {
    EXPECT_EQ(*cleared, "");
  }
  EXPECT_EQ(r.installed, 0);
  EXPECT_EQ(r.foundByUsbScan, 0);
  EXPECT_EQ(r.radioHandle, 0u);
  EXPECT_EQ(r.pin, "6729");
  EXPECT_EQ(r.ref, copy.ref);
  EXPECT_EQ(r.modelName, "d");
  EXPECT_EQ(r.deviceInterfacePath, "\\\\?\\usb#vid_2d37");
  EXPECT_EQ(r.bluetoothInfo.address, 0x001122334455u);
  EXPECT_EQ(r.bluetoothInfo.name, "BT");
  EXPECT_EQ(r.bluetoothAddress, "001122334455");
  EXPECT_EQ(r.ipAddress, "192.168.1.50");
  EXPECT_EQ(copy.printerName, "d(1)") << "the copy is independent";
}

}  // namespace
}  // namespace velmora::catalogue
