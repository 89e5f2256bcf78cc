// The setup settings in the per-user registry.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::app {
namespace {

using testing::TestMachine;
// Every test in this file reads and checks values under this per-user key; the tests expect
// ReadSetupSettings to create it on a first run.
const char* kKey = "software\\QZNT\\Velmora\\SetupMode";

class SettingsTest : public ::testing::Test {
 protected:
  // The company and product names are set before each test body, so every profile call and
  // ReadSetupSettings in the tests works under kKey.
  void SetUp() override { app.SetRegistryKey("QZNT", "Velmora"); }
  // Creates kKey if needed and then stores one value there; an ASSERT failing inside this void
  // helper returns only from the helper, not from the test.
  void Put(const std::string& name, const platform::RegValue& v) {
    platform::Registry& reg = *platform::Current().registry;
    ASSERT_EQ(reg.CreateKey(platform::RegRoot::CurrentUser, kKey), platform::kOk);
    ASSERT_EQ(reg.SetValue(platform::RegRoot::CurrentUser, kKey, name, v), platform::kOk);
  }
  // tm is declared before app, so the simulated machine is built before CApp and destroyed after
  // it.
  TestMachine tm;
  CApp app;
};

// Each field is first set to a stale value, so the checks show that ReadSetupSettings writes its
// default over every field instead of leaving the old value. ConfigTcpMonMethod defaults to 1; the
// other numbers default to 0 and the strings to "".
TEST_F(SettingsTest, FirstRunGivesDefaultsAndCreatesTheKey) {
  app.SetupMode = 9;
  app.SetupPortType = 9;
  app.ConfigTcpMonMethod = 9;
  app.selection.modelName = "stale";
  app.ReadSetupSettings();
  EXPECT_EQ(app.SetupMode, 0);
  EXPECT_EQ(app.SetupPortType, 0);
  EXPECT_EQ(app.ConfigTcpMonMethod, 1);
  EXPECT_EQ(app.selection.modelName, "");
  EXPECT_EQ(app.manufacturer, "");
  EXPECT_EQ(app.upgradePrinter, "");
  EXPECT_EQ(app.deletePrinter, "");
  std::vector<std::string> names;
  // The key exists and holds no values, so reading creates the key but stores none of the
  // defaults.
  EXPECT_EQ(platform::Current().registry->EnumValueNames(platform::RegRoot::CurrentUser, kKey, names), platform::kOk);
  EXPECT_TRUE(names.empty());
}

TEST_F(SettingsTest, StoredValuesAreRead) {
  Put("SetupMode", platform::RegValue::Dword(2));
  Put("SetupPortType", platform::RegValue::Dword(5));
  Put("SetupPrinter", platform::RegValue::String("VL-420T"));
  Put("Manufacturer", platform::RegValue::String("Velmora"));
  // A non-ASCII UTF-8 string has to come back byte for byte.
  Put("UpgradePrinter", platform::RegValue::String("Shop \xE6\x89\x93\xE5\x8D\xB0"));
  Put("DeletePrinter", platform::RegValue::String("Old"));
  Put("ConfigTcpMonMethod", platform::RegValue::Dword(0));
  app.ReadSetupSettings();
  EXPECT_EQ(app.SetupMode, 2);
  EXPECT_EQ(app.SetupPortType, 5);
  EXPECT_EQ(app.selection.modelName, "VL-420T");
  EXPECT_EQ(app.manufacturer, "Velmora");
  EXPECT_EQ(app.upgradePrinter, "Shop \xE6\x89\x93\xE5\x8D\xB0");
  EXPECT_EQ(app.deletePrinter, "Old");
  EXPECT_EQ(app.ConfigTcpMonMethod, 0);
}

// Each stored value has a type its reader does not take: text for a number, a binary value, a
// number for text. Each field then gets its default, as on a first run.
TEST_F(SettingsTest, ValuesOfTheWrongTypeGiveTheDefault) {
  platform::RegValue shortDword;
  shortDword.type = platform::RegType::Dword;
  // A Dword with two data bytes instead of four counts as the wrong type.
  shortDword.data = {1, 2};
  platform::RegValue binary;
  binary.type = platform::RegType::Binary;
  binary.data = {'a', 0, 'b', 0};
  Put("SetupMode", platform::RegValue::String("2"));
  Put("SetupPortType", shortDword);
  Put("ConfigTcpMonMethod", binary);
  Put("SetupPrinter", platform::RegValue::Dword(7));
  Put("Manufacturer", binary);
  app.ReadSetupSettings();
  EXPECT_EQ(app.SetupMode, 0);
  EXPECT_EQ(app.SetupPortType, 0);
  EXPECT_EQ(app.ConfigTcpMonMethod, 1);
  EXPECT_EQ(app.selection.modelName, "");
  EXPECT_EQ(app.manufacturer, "");
}

// Round trips through the profile calls: a negative int comes back unchanged, and an empty string
// comes back empty rather than as the supplied default.
TEST_F(SettingsTest, WrittenValuesReadBack) {
  EXPECT_TRUE(app.WriteProfileInt("SetupMode", "SetupPortType", -1));
  EXPECT_EQ(app.GetProfileInt("SetupMode", "SetupPortType", 0), -1);
  EXPECT_TRUE(app.WriteProfileString("Language", "Note", ""));
  EXPECT_EQ(app.GetProfileString("Language", "Note", "dflt"), "");
  const uint8_t bytes[] = {0, 1, 2, 255};
  EXPECT_TRUE(app.WriteProfileBinary("SetupMode", "Blob", bytes));
  std::vector<uint8_t> back;
  EXPECT_TRUE(app.GetProfileBinary("SetupMode", "Blob", back));
  EXPECT_EQ(back, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));
  // SetupPortType now holds a number, so reading it as binary fails.
  EXPECT_FALSE(app.GetProfileBinary("SetupMode", "SetupPortType", back));
}

}  // namespace
}  // namespace velmora::app
