// The simulated registry: case rules, error numbers, enumeration order.
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using platform::RegRoot;
using platform::RegValue;

// Gives each test the simulated machine's registry through reg(), so the calls below read as any
// caller of the registry port would make them.
class SimRegistryTest : public SimTest {
 protected:
  // Dereferences the registry port held in the fixture's ports; the reference is valid only while
  // the fixture lives.
  platform::Registry& reg() { return *ports.registry; }
};

TEST_F(SimRegistryTest, KeysAndValuesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith) {
  // The key is created in mixed case; every later call spells it differently, so each one passes
  // only if lookups fold case.
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\SetupMode"), 0u);
  // Reaches the same key with all-lower and all-upper parts and writes a new value named
  // "SetupMode" with 2.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "software\\qznt\\VELMORA\\setupmode", "SetupMode", RegValue::Dword(2)),
            0u);
  // "SETUPMODE" names the value just written, so this overwrites 2 with 3 instead of adding a
  // second value.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\SetupMode", "SETUPMODE", RegValue::Dword(3)),
            0u);
  RegValue v;
  // A third spelling of both key and value name reads back 3, proving both writes hit one value.
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, "SOFTWARE\\Qznt\\velmora\\SETUPMODE", "setupmode", v), 0u);
  uint32_t d = 0;
  ASSERT_TRUE(v.AsDword(d));
  EXPECT_EQ(d, 3u);

  std::vector<std::string> names;
  // The answer is "Velmora", the case the key was created with, not the lower case of the query
  // path.
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, "software\\qznt", names), 0u);
  EXPECT_EQ(names, std::vector<std::string>{"Velmora"});
  ASSERT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\SetupMode", names), 0u);
  // One name after three spellings, and it keeps the case of the first write even though the
  // second write used "SETUPMODE".
  EXPECT_EQ(names, std::vector<std::string>{"SetupMode"});
  // The two roots are separate trees.
  EXPECT_EQ(reg().GetValue(RegRoot::LocalMachine, "Software\\QZNT\\Velmora\\SetupMode", "SetupMode", v),
            platform::kErrorFileNotFound);
}

TEST_F(SimRegistryTest, MissingKeysAndValuesAnswerFileNotFound) {
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, "Software\\A"), 0u);
  RegValue v;
  std::vector<std::string> names;
  const RegRoot cu = RegRoot::CurrentUser;
  // A missing key and a missing value under an existing key both give the same file-not-found
  // code.
  EXPECT_EQ(reg().GetValue(cu, "Software\\Missing", "x", v), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().GetValue(cu, "Software\\A", "missing", v), platform::kErrorFileNotFound);
  // SetValue does not create the key it writes into; the key must exist first.
  EXPECT_EQ(reg().SetValue(cu, "Software\\Missing", "x", RegValue::Dword(1)), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().DeleteValue(cu, "Software\\A", "missing"), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().DeleteKeyTree(cu, "Software\\Missing"), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().EnumSubKeys(cu, "Software\\Missing", names), platform::kErrorFileNotFound);
  EXPECT_EQ(reg().EnumValueNames(cu, "Software\\Missing", names), platform::kErrorFileNotFound);
  // A leading backslash is refused as a bad path rather than read as starting at the root.
  EXPECT_EQ(reg().CreateKey(cu, "\\Software\\B"), kErrorBadPathname);
  EXPECT_EQ(reg().DeleteKeyTree(cu, ""), platform::kErrorInvalidParameter);  // never the whole root
}

TEST_F(SimRegistryTest, SubkeysListInRegistryOrderAndValuesInCreationOrder) {
  // The registry orders subkeys by their upper-case form: '1' < 'B' < '_'.
  for (const char* k : {"b", "A_", "a1", "_z", "Ab"})
    ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, std::string("T\\") + k), 0u);
  std::vector<std::string> names;
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, "T", names), 0u);
  // Upper-cased, the names are "A1", "AB", "A_", "B", "_Z"; since '1' < 'B' < '_' and 'A' < 'B' <
  // '_', this is their sorted order, while the stored case is what comes back.
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "Ab", "A_", "b", "_z"}));

  for (const char* v : {"z", "a", "M"}) ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "T", v, RegValue::Dword(1)), 0u);
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "T", "A", RegValue::Dword(2)), 0u);  // rewrites "a" in place
  ASSERT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, "T", names), 0u);
  // Values stay in creation order z, a, M; the write of "A" found "a" by folding case and kept
  // both its name and position.
  EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "M"}));
  // "Z" removes "z" by folding case; the remaining values keep their relative order.
  ASSERT_EQ(reg().DeleteValue(RegRoot::CurrentUser, "T", "Z"), 0u);
  ASSERT_EQ(reg().EnumValueNames(RegRoot::CurrentUser, "T", names), 0u);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "M"}));
}

TEST_F(SimRegistryTest, DeleteKeyTreeRemovesEverythingBelow) {
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\SetupMode"), 0u);
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\Language"), 0u);
  // A lower-case path removes the mixed-case key together with both of its subkeys in one call.
  ASSERT_EQ(reg().DeleteKeyTree(RegRoot::CurrentUser, "software\\qznt\\velmora"), 0u);
  std::vector<std::string> names;
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, "Software\\QZNT", names), 0u);
  EXPECT_TRUE(names.empty());
  // The grandchild is gone as well, so asking for it answers file-not-found rather than an empty
  // list.
  EXPECT_EQ(reg().EnumSubKeys(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\Language", names),
            platform::kErrorFileNotFound);
}

TEST_F(SimRegistryTest, CurrentControlSetIsControlSet001) {
  // The same key seen through ControlSet001; the test passes only if both names lead to one tree.
  const std::string ports = "SYSTEM\\ControlSet001\\Control\\Print\\Monitors\\USB Monitor\\Ports";
  ASSERT_EQ(reg().CreateKey(RegRoot::LocalMachine,
                            "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor\\Ports\\USB001"),
            0u);
  std::vector<std::string> names;
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::LocalMachine, ports, names), 0u);
  EXPECT_EQ(names, std::vector<std::string>{"USB001"});
  // The clean machine has the port monitors' keys.
  ASSERT_EQ(reg().EnumSubKeys(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors", names), 0u);
  // The four monitor keys come back in the upper-case order shown above.
  EXPECT_EQ(names, (std::vector<std::string>{"Local Port", "Standard TCP/IP Port", "USB Monitor", "WSD Port"}));
}

TEST_F(SimRegistryTest, ValuesKeepTheirBytes) {
  ASSERT_EQ(reg().CreateKey(RegRoot::CurrentUser, "V"), 0u);
  RegValue odd;
  odd.type = platform::RegType::Binary;
  // Bytes include zero and 0xFF, so anything that treats the data as text would alter it.
  odd.data = {0, 1, 2, 0xFF};
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "V", "bin", odd), 0u);
  // The empty name is the key's default value; the non-ASCII text checks that strings survive
  // storage and AsString.
  ASSERT_EQ(reg().SetValue(RegRoot::CurrentUser, "V", "", RegValue::String("默认 ü")), 0u);
  RegValue v;
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, "V", "bin", v), 0u);
  EXPECT_EQ(v.type, platform::RegType::Binary);
  EXPECT_EQ(v.data, odd.data);
  ASSERT_EQ(reg().GetValue(RegRoot::CurrentUser, "V", "", v), 0u);
  std::string s;
  ASSERT_TRUE(v.AsString(s));
  EXPECT_EQ(s, "默认 ü");
}

}  // namespace
}  // namespace velmora::sim::testing
