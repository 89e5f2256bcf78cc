// The Bluetooth-name model table: the built-in table's rules and fallback, that every
// model it yields is a model of the sample catalogue's brand, and the clear errors of
// a malformed table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "catalogue/catalogue.h"
#include "devices/usb_bluetooth_names.h"

namespace velmora::devices {
namespace {

// ModelFor tries the rules in order, then the fallback: "Candoria_L42_Pro_0815" also contains
// "L42_" but gets the Pro model from the earlier rule, and "Candoria_Z9" matches no rule but
// contains the fallback text "Candoria_".
TEST(BluetoothNames, BuiltInTableMapsNames) {
  const BluetoothNameTable& table = BuiltInBluetoothNames();
  EXPECT_GE(table.rules.size(), 25u);
  const struct {
    const char* name;
    const char* model;
  } cases[] = {
      {"Candoria_L42_Pro", "Candoria L42 Pro"},
      {"Candoria_L42", "Candoria L42"},
      {"Candoria_L42_0815", "Candoria L42"},       // contains "L42_"
      {"Candoria_L42_Pro_0815", "Candoria L42 Pro"},  // "L42_Pro" comes first
      {"CND-P80", "Candoria P80"},
      {"Shop P80-7", "Candoria P80"},
      {"Candoria_M2", "Candoria M2"},
      {"Candoria_Z9", "Candoria P58"},  // the brand's fallback
      {"candoria_z9", ""},              // texts compare exactly
      {"Printer", ""},
      {"", ""},
  };
  // Streaming the name identifies the failing row.
  for (const auto& c : cases) EXPECT_EQ(table.ModelFor(c.name), c.model) << c.name;
}

// Collects every Candoria driver name in the sample catalogue; each rule's model and the fallback
// model must be among them, so the table never yields a model the catalogue lacks.
TEST(BluetoothNames, EveryModelIsInTheSampleCatalogue) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/catalogue.xml", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  catalogue::Catalogue cat;
  ASSERT_TRUE(cat.LoadBytes(bytes));
  std::vector<std::string> names;
  for (catalogue::CatalogueRef r = cat.FirstDriver("Candoria"); !r.Empty(); r = cat.NextDriver("Candoria", r))
    names.push_back(catalogue::GetName(r));
  const BluetoothNameTable& table = BuiltInBluetoothNames();
  auto known = [&names](const std::string& m) { return std::find(names.begin(), names.end(), m) != names.end(); };
  for (const BluetoothNameRule& r : table.rules) EXPECT_TRUE(known(r.model)) << r.text << " -> " << r.model;
  EXPECT_TRUE(known(table.fallbackModel)) << table.fallbackModel;
  EXPECT_EQ(table.fallbackContains, "Candoria_");
}

// Only the start of each error is compared, so a reason may carry details after it, as the
// parser's message does after "not an XML document: "; rules are counted from 1.
TEST(BluetoothNames, MalformedTablesAreRefusedWithAReason) {
  const struct {
    const char* xml;
    const char* error;
  } cases[] = {
      {"<BluetoothNames>", "not an XML document: "},
      {"<Names/>", "the root element is not <BluetoothNames>"},
      {"<BluetoothNames><Rule kind='starts' text='a' model='b'/></BluetoothNames>",
       "rule 1: kind \"starts\" is neither \"equals\" nor \"contains\""},
      {"<BluetoothNames><Rule kind='equals' text='a' model='b'/><Rule kind='equals' text='' model='b'/></BluetoothNames>",
       "rule 2: a rule needs a text and a model"},
      {"<BluetoothNames><Fallback contains='x'/></BluetoothNames>", "the fallback needs both a text and a model"},
  };
  for (const auto& c : cases) {
    BluetoothNameTable table;
    std::string error;
    EXPECT_FALSE(ParseBluetoothNameTable(c.xml, table, error)) << c.xml;
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.xml;
  }
  // A table with one contains rule and no fallback parses: "axb" contains "x" and gives M, while
  // "Candoria_Q" gets no model here, unlike with the built-in table.
  BluetoothNameTable table;
  std::string error;
  ASSERT_TRUE(ParseBluetoothNameTable("<BluetoothNames><Rule kind='contains' text='x' model='M'/></BluetoothNames>",
                                      table, error));
  EXPECT_EQ(table.ModelFor("axb"), "M");
  EXPECT_EQ(table.ModelFor("Candoria_Q"), "");  // no fallback given
}

// The three hardware IDs are recognised only when spelled exactly: a lowercase spelling or a
// trailing space is refused.
TEST(BluetoothNames, SpecialHardwareIds) {
  EXPECT_TRUE(IsBluetoothNamedHardwareId("USBPRINT\\Candoria_A6B36A"));
  EXPECT_TRUE(IsBluetoothNamedHardwareId("USBPRINT\\Candoria_A877EB"));
  EXPECT_TRUE(IsBluetoothNamedHardwareId("USBPRINT\\Candoria_A773AB"));
  EXPECT_FALSE(IsBluetoothNamedHardwareId("USBPRINT\\candoria_a6b36a"));
  EXPECT_FALSE(IsBluetoothNamedHardwareId("USBPRINT\\Candoria_A6B36A "));
}

}  // namespace
}  // namespace velmora::devices
