// Registry port: round trips below a throwaway key of the current user.
#include <algorithm>
#include <string>
#include <vector>

#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using platform::RegRoot;
using platform::RegType;
using platform::RegValue;

// Fixture giving each test its own key below the current user's root, built from Unique, and
// removing that whole tree both before and after the test, so values from an earlier run or from
// another test cannot show up.
class RegistryContract : public Contract {
 protected:
  void SetUp() override {
    Contract::SetUp();
    base_ = "software\\QZNT\\" + Unique("VelmoraContract");
    // Clears a tree left behind by an interrupted run; the result is ignored because the key
    // normally does not exist yet.
    reg().DeleteKeyTree(RegRoot::CurrentUser, base_);
  }
  void TearDown() override {
    // Only touches the registry when the port is set, because reg() dereferences it without a
    // check.
    if (ports().registry) reg().DeleteKeyTree(RegRoot::CurrentUser, base_);
    Contract::TearDown();
  }
  // Dereferences the registry port unchecked, so tests call it only after SetUp has run.
  platform::Registry& reg() { return *ports().registry; }
  // Key path relative to the current-user root; every test creates its keys below it and TearDown
  // deletes it with everything beneath.
  std::string base_;
};

// Takes the vector by value and returns the sorted copy, so the comparisons below do not depend on
// the order in which the port enumerates names.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_P(RegistryContract, ValuesRoundTrip) {
  // The key is below base_ but is not created yet, so the first SetValue must fail rather than
  // create it.
  const std::string key = base_ + "\\SetupMode";
  // Setting a value needs the key.
  EXPECT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "SetupMode", RegValue::Dword(2)), platform::kErrorFileNotFound);
  // The second CreateKey on the same path must also report kOk, so callers can create a key
  // without first checking whether it exists.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, key), platform::kOk);
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, key), platform::kOk);  // opening an existing key is fine

  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "SetupMode", RegValue::Dword(0xFEDCBA98)), platform::kOk);
  // A name with non-ASCII UTF-8 bytes, read back below to check the text survives the port's
  // conversion both ways.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "SetupPrinter", RegValue::String("Drucker B\xc3\xbcro \xe6\x89\x93")),
            platform::kOk);
  // An empty string must still be stored and read back as a present, empty string rather than as a
  // missing value.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "Empty", RegValue::String("")), platform::kOk);
  RegValue binary;
  // The binary data holds a zero byte and 0xFF, so it must come back byte for byte, with no text
  // handling of either.
  binary.type = RegType::Binary;
  binary.data = {0, 1, 2, 0xFF};
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "Bytes", binary), platform::kOk);

  RegValue v;
  uint32_t n = 0;
  std::string s;
  // The same v is reused for every read, and each later check compares whole fields, so every
  // GetValue must replace the type and data entirely.
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "SetupMode", v), platform::kOk);
  EXPECT_EQ(v.type, RegType::Dword);
  ASSERT_TRUE(v.AsDword(n));
  EXPECT_EQ(n, 0xFEDCBA98u);
  EXPECT_FALSE(v.AsString(s));  // a DWORD is no string

  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "SetupPrinter", v), platform::kOk);
  EXPECT_EQ(v.type, RegType::Sz);
  ASSERT_TRUE(v.AsString(s));
  EXPECT_EQ(s, "Drucker B\xc3\xbcro \xe6\x89\x93");
  EXPECT_FALSE(v.AsDword(n));  // a string is no DWORD
  EXPECT_EQ(v.data.size(), 2u * 15u);  // UTF-16 with the terminator

  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "Empty", v), platform::kOk);
  ASSERT_TRUE(v.AsString(s));
  EXPECT_EQ(s, "");

  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "Bytes", v), platform::kOk);
  EXPECT_EQ(v.type, RegType::Binary);
  EXPECT_EQ(v.data, binary.data);

  // Key paths and value names ignore case.
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, "SOFTWARE\\qznt\\" + Unique("velmoracontract") + "\\setupmode",
                           "SETUPMODE", v),
            platform::kOk);
  // Reached through the path and value name in another case, the DWORD written earlier comes back
  // unchanged.
  ASSERT_TRUE(v.AsDword(n));
  EXPECT_EQ(n, 0xFEDCBA98u);

  // Overwriting changes the type too.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, key, "SetupMode", RegValue::String("1")), platform::kOk);
  // After the overwrite the stored type is Sz, not the earlier Dword.
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "SetupMode", v), platform::kOk);
  EXPECT_EQ(v.type, RegType::Sz);

  std::vector<std::string> names;
  ASSERT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, key, names), platform::kOk);
  // Still four names, so overwriting SetupMode replaced the entry rather than adding a second one.
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Bytes", "Empty", "SetupMode", "SetupPrinter"}));

  ASSERT_EQ(reg().DeleteValue(RegRoot::CurrentUser, key, "Empty"), platform::kOk);
  // Deleting the same value twice reports not found the second time rather than success.
  EXPECT_EQ(reg().DeleteValue(RegRoot::CurrentUser, key, "Empty"), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().GetValue(RegRoot::CurrentUser, key, "Empty", v), platform::kErrorFileNotFound);
}

// SetUp deleted base_, so Missing is absent and every operation on it, including the tree delete,
// must answer kErrorFileNotFound.
TEST_P(RegistryContract, MissingKeysAndValues) {
  RegValue v;
  std::vector<std::string> names;
  const std::string missing = base_ + "\\Missing";
  EXPECT_EQ(reg().GetValue(RegRoot::CurrentUser, missing, "SetupMode", v), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().DeleteValue(RegRoot::CurrentUser, missing, "SetupMode"), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, missing, names), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, missing, names), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().DeleteKeyTree(RegRoot::CurrentUser, missing), platform::kErrorFileNotFound);

  // With the key present, a missing value is still not found, while enumerating a key that has no
  // values gives kOk and an empty list.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, base_), platform::kOk);
  EXPECT_EQ(reg().GetValue(RegRoot::CurrentUser, base_, "NoSuchValue", v), platform::kErrorFileNotFound);
  ASSERT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, base_, names), platform::kOk);
  EXPECT_TRUE(names.empty());
}

TEST_P(RegistryContract, KeyTreesAreCreatedAndDeletedWhole) {
  // Every missing level is created.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, base_ + "\\A\\B\\C"), platform::kOk);
  // B2 is a sibling of B and Z a sibling of A, giving the tree delete below something it must
  // spare.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, base_ + "\\A\\B2"), platform::kOk);
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, base_ + "\\Z"), platform::kOk);
  // Values sit at a leaf and at an inner key, so the tree delete has to remove values at more than
  // one level.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, base_ + "\\A\\B\\C", "V", RegValue::Dword(1)), platform::kOk);
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, base_ + "\\A", "V", RegValue::Dword(1)), platform::kOk);

  std::vector<std::string> names;
  // EnumSubKeys lists direct children only: A and Z, never B, B2 or C.
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_, names), platform::kOk);
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"A", "Z"}));
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_ + "\\A", names), platform::kOk);
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"B", "B2"}));
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_ + "\\A\\B\\C", names), platform::kOk);
  EXPECT_TRUE(names.empty());

  // The key goes with its values and every key below it; its siblings stay.
  ASSERT_EQ(reg().DeleteKeyTree(RegRoot::CurrentUser, base_ + "\\a"), platform::kOk);
  RegValue v;
  // The delete named the key as lowercase a, yet A is gone with its descendants, so reading the
  // deepest value fails as not found.
  EXPECT_EQ(reg().GetValue(RegRoot::CurrentUser, base_ + "\\A\\B\\C", "V", v), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_ + "\\A", names), platform::kErrorFileNotFound);
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_, names), platform::kOk);
  // Z is the only entry left, so no sort is needed, and the sibling of the deleted tree survived.
  EXPECT_EQ(names, std::vector<std::string>{"Z"});
}

TEST_P(RegistryContract, APlainDeleteTakesOnlyAKeyWithoutSubkeys) {
  // CreateKey makes Ports and USB009 in one call; Ports gets a value so the later plain delete
  // must remove it too.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, base_ + "\\Ports\\USB009"), platform::kOk);
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, base_ + "\\Ports", "V", RegValue::Dword(1)), platform::kOk);
  // A key with subkeys stays (the caller then deletes the tree).
  EXPECT_EQ(reg().DeleteKey(RegRoot::CurrentUser, base_ + "\\Ports"), platform::kErrorAccessDenied);
  // A leaf goes with its values; the names ignore case.
  ASSERT_EQ(reg().DeleteKey(RegRoot::CurrentUser, base_ + "\\ports\\usb009"), platform::kOk);
  // Once removed, the leaf cannot be deleted again.
  EXPECT_EQ(reg().DeleteKey(RegRoot::CurrentUser, base_ + "\\Ports\\USB009"), platform::kErrorFileNotFound);
  // Ports has no subkeys now, so a plain delete takes it together with its value V.
  ASSERT_EQ(reg().DeleteKey(RegRoot::CurrentUser, base_ + "\\Ports"), platform::kOk);
  std::vector<std::string> names;
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, base_, names), platform::kOk);
  EXPECT_TRUE(names.empty());
  // The root itself is never deleted.
  EXPECT_EQ(reg().DeleteKey(RegRoot::CurrentUser, ""), platform::kErrorInvalidParameter);
}

// Runs every test once per factory from ContractFactories, naming each instance by the factory's
// name field.
INSTANTIATE_TEST_SUITE_P(Machines, RegistryContract, ::testing::ValuesIn(ContractFactories()),
                         [](const ::testing::TestParamInfo<NamedFactory>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::contract
