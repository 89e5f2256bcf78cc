// Walks, look-ups and inherited attributes of the catalogue on small documents that
// show one rule each.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue_test_support.h"

namespace velmora::catalogue {
namespace {

using testing::Bytes;

// Sections: Native (base models), Brand, Other, a second "Brand" section, an empty
// section, and a section after it that the all-sections walk never reaches.
constexpr std::string_view kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Drivers model="Velmora" product="产品" product_en="Product" company="公司" company_en="Company"
         website="https://velmora.example" email="help@velmora.example" tel="555-0100"
         copyright="(C) Velmora" version0="2" version1="0x1F" version2="7abc" version3="99999999999"
         time="2024-06-11 09:30">
 <Manufacturers>
  <Manufacturer mode="Native">
   <Driver name="BaseA" usbname="USBPRINT\NativeBaseA0001" wifi="0" comment="base comment"
           customname="Base A" customprinttestpage="1"/>
   <Driver name="BaseB" usbname="USBPRINT\NativeBaseB0002" lan="no" udpsearch="Yes"/>
   <Driver name="BaseNoUsb"/>
  </Manufacturer>
  <Manufacturer mode="Brand" customprinttestpage="0">
   <Driver name="M1" parent="BaseA" usbname="USBPRINT\BrandM10003"/>
   <Note name="not a driver"/>
   <Driver name="M2" parent="BaseA"/>
   <Driver name="M3" parent="BaseA" usbname=""/>
   <Driver name="M4" parent="BaseB" wifi=""/>
   <Driver name="M5" parent="Missing"/>
   <Driver name="M1" parent="BaseB" usbname="USBPRINT\BrandM1dup0006"/>
  </Manufacturer>
  <Manufacturer mode="Other">
   <Driver name="O1" parent="M1" parentmanufacturer="Brand"/>
   <Driver name="O2" parent="BaseA" usbname="USBPRINT\BrandM10003" customprinttestpage="0"/>
   <Driver name="O3" parent="Hidden" parentmanufacturer="Brand"/>
  </Manufacturer>
  <Manufacturer mode="Brand">
   <Driver name="Hidden" usbname="USBPRINT\Hidden0004"/>
  </Manufacturer>
  <Manufacturer mode="Empty"/>
  <Manufacturer mode="After">
   <Driver name="Unreachable" usbname="USBPRINT\After0005"/>
  </Manufacturer>
 </Manufacturers>
 <Form>
  <Papers type="LABEL" comment="labels">
   <Paper name="4 x 6 in" size="101.6, 152.4"/>
   <Paper name="2 x 1 in" size="50.8, 25.4" margin="0, 0, 0, 0"/>
  </Papers>
  <Papers type="RECEIPT" comment="rolls">
   <Paper name="80 x 200 mm" size="80, 200" res="203"/>
   <Paper size="58, 200"/>
  </Papers>
 </Form>
</Drivers>)";

// Each test gets its own Catalogue loaded from kCatalogue, so no test sees another's state. The
// helpers use only the public calls the tests check.
class CatalogueQueryTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE in SetUp stops the test before its body runs if the document fails to load. The
  // loader's error text is streamed into the failure message.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cat.LoadBytes(Bytes(kCatalogue), &error)) << error;
  }
  CatalogueRef Find(std::string_view mode, std::string_view name) const { return cat.FindDriver(mode, name); }
  // Collects names with FirstDriver and then NextDriver until an empty reference comes back. A
  // name is recorded as often as it is visited, so "Brand" yields M1 twice.
  std::vector<std::string> WalkNames(std::string_view mode) const {
    std::vector<std::string> names;
    for (CatalogueRef r = cat.FirstDriver(mode); !r.Empty(); r = cat.NextDriver(mode, r)) names.push_back(GetName(r));
    return names;
  }
  std::string UsbMatch(std::string_view mode, std::string_view id) const {
    CatalogueRef r = cat.FindDriverByUsbName(mode, id);
    if (r.Empty()) return "<none>";
    return GetManufacturerMode(r) + "/" + GetName(r) + (GetUsbName(r) == id ? "" : " (usbname differs)");
  }

  // The catalogue under test, reloaded by SetUp for every test.
  Catalogue cat;
};

// FirstDriver returns the first Driver of the first section whose mode matches exactly. The
// pseudo-mode "QzntPrt" is the exception: it matches in any letter case and always starts at the
// first section, which is Native here.
TEST_F(CatalogueQueryTest, FirstDriverFindsTheFirstSectionOfTheMode) {
  EXPECT_EQ(GetName(cat.FirstDriver("Native")), "BaseA");
  EXPECT_EQ(GetName(cat.FirstDriver("Brand")), "M1");
  // Compares nodes, so the walk's first reference must be the very element FindDriver returns, not
  // just another driver that has the same name.
  EXPECT_EQ(cat.FirstDriver("Brand").node, Find("Brand", "M1").node);
  EXPECT_TRUE(cat.FirstDriver("Nowhere").Empty());
  EXPECT_TRUE(cat.FirstDriver("brand").Empty()) << "modes compare exactly";
  // The "Empty" section exists but holds no Driver, so the result is empty, just as for an unknown
  // mode.
  EXPECT_TRUE(cat.FirstDriver("Empty").Empty());
  EXPECT_TRUE(cat.FirstDriver("").Empty());
  // Every spelling of the pseudo-mode, whatever its letter case, begins the walk at BaseA.
  for (std::string_view all : {"QzntPrt", "QZNTPRT", "qzntprt", "qZnTpRt"}) {
    EXPECT_EQ(GetName(cat.FirstDriver(all)), "BaseA") << all;
  }
}

// A single-mode walk visits only the first section with that mode. It skips the Note element,
// includes Brand's second M1, and never goes on into the later "Brand" section that holds Hidden.
TEST_F(CatalogueQueryTest, WalkWithOneModeStaysInItsFirstSection) {
  EXPECT_EQ(WalkNames("Brand"), (std::vector<std::string>{"M1", "M2", "M3", "M4", "M5", "M1"}));
  EXPECT_EQ(WalkNames("Other"), (std::vector<std::string>{"O1", "O2", "O3"}));
  EXPECT_TRUE(WalkNames("Empty").empty());
  // An empty reference given to NextDriver yields an empty reference; the walk does not restart.
  EXPECT_TRUE(cat.NextDriver("Brand", CatalogueRef{}).Empty());
}

// The pseudo-mode walks the sections in document order and includes later sections that repeat a
// mode, so Hidden is visited. It ends at the first section with no Driver child, so "After" is
// never reached.
TEST_F(CatalogueQueryTest, AllSectionsWalkStopsAtTheFirstSectionWithoutDrivers) {
  const std::vector<std::string> expected = {"BaseA", "BaseB", "BaseNoUsb", "M1", "M2", "M3", "M4",
                                             "M5",    "M1",    "O1",        "O2", "O3", "Hidden"};
  EXPECT_EQ(WalkNames("QzntPrt"), expected);
  EXPECT_EQ(WalkNames("QZNTPRT"), expected);
  // The walk's mode decides, not where the reference came from: a reference of a
  // single-section walk continues into the next section under the pseudo-mode.
  CatalogueRef lastOfBrand = cat.FirstDriver("Brand");
  // Steps through the Brand walk, keeping the last non-empty reference, which ends as Brand's
  // second M1.
  for (CatalogueRef r = lastOfBrand; !r.Empty(); r = cat.NextDriver("Brand", r)) lastOfBrand = r;
  // The same reference, walked under the pseudo-mode, continues into the Other section.
  EXPECT_EQ(GetName(cat.NextDriver("qzntprt", lastOfBrand)), "O1");
  EXPECT_TRUE(cat.NextDriver("Brand", lastOfBrand).Empty());
}

// FindDriver searches only the first section whose mode matches exactly and returns the first
// equal name in document order. It has no pseudo-mode, and the end of the all-sections walk does
// not limit it.
TEST_F(CatalogueQueryTest, FindDriverSearchesOnlyTheFirstSectionOfTheModeAndComparesExactly) {
  CatalogueRef m1 = Find("Brand", "M1");
  ASSERT_FALSE(m1.Empty());
  // The reference records which catalogue produced it.
  EXPECT_EQ(m1.catalogue, &cat);
  EXPECT_EQ(GetUsbName(m1), "USBPRINT\\BrandM10003") << "the first of two equal names";
  EXPECT_TRUE(Find("Brand", "m1").Empty());
  // Names are not trimmed, so a trailing space makes the name different.
  EXPECT_TRUE(Find("Brand", "M1 ").Empty());
  EXPECT_TRUE(Find("Brand", "Hidden").Empty()) << "second section with the same mode";
  EXPECT_TRUE(Find("Other", "M1").Empty());
  EXPECT_TRUE(Find("QzntPrt", "M1").Empty()) << "no pseudo-mode for FindDriver";
  EXPECT_FALSE(Find("After", "Unreachable").Empty()) << "the walk's end does not limit FindDriver";
  EXPECT_TRUE(Find("Nowhere", "M1").Empty());
}

// Each row walks the mode in walk order and returns the first driver whose inherited usbname
// equals the id exactly. A usbname absent from the whole chain counts as "". Example: for "Brand"
// and the NativeBaseA0001 id, M1's own usbname differs. M2 has none of its own, so it takes
// BaseA's, and M2 wins.
TEST_F(CatalogueQueryTest, FindDriverByUsbNameUsesTheInheritedValueAndTheWalkOfTheMode) {
  struct Case {
    std::string_view mode, id, expected;
  };
  const Case cases[] = {
      {"Brand", "USBPRINT\\BrandM10003", "Brand/M1"},
      {"Brand", "USBPRINT\\NativeBaseA0001", "Brand/M2"},  // M2 inherits its parent's
      {"QzntPrt", "USBPRINT\\NativeBaseA0001", "Native/BaseA"},
      {"qzntprt", "USBPRINT\\BrandM10003", "Brand/M1"},
      {"Other", "USBPRINT\\BrandM10003", "Other/O1"},  // two levels up: O1 -> Brand/M1
      {"Other", "USBPRINT\\Hidden0004", "<none>"},  // O3's parent is in no searched section
      {"Brand", "USBPRINT\\BrandM1dup0006", "Brand/M1"},
      {"Brand", "usbprint\\brandm10003", "<none>"},  // case-sensitive
      {"Brand", "USBPRINT\\BrandM1000", "<none>"},   // full length
      {"Brand", "USBPRINT\\BrandM100034", "<none>"},
      {"Brand", "USBPRINT\\Hidden0004", "<none>"},   // second "Brand" section is not searched
      {"QzntPrt", "USBPRINT\\Hidden0004", "Brand/Hidden"},
      {"QzntPrt", "USBPRINT\\After0005", "<none>"},  // beyond the empty section
      {"After", "USBPRINT\\After0005", "After/Unreachable"},
      {"Brand", "", "Brand/M3"},  // usbname="" wins before the parent's
      {"Native", "", "Native/BaseNoUsb"},
      {"Nowhere", "USBPRINT\\BrandM10003", "<none>"},
  };
  // Streams the mode and id so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(UsbMatch(c.mode, c.id), c.expected) << c.mode << " " << c.id;
}

// A parent is found with FindDriver in the section named by parentmanufacturer, or in "Native"
// when that attribute is absent. An inherited look-up returns the first own attribute met while
// climbing the chain.
TEST_F(CatalogueQueryTest, ParentsAndInheritedAttributes) {
  CatalogueRef m2 = Find("Brand", "M2"), m3 = Find("Brand", "M3"), m5 = Find("Brand", "M5");
  CatalogueRef o1 = Find("Other", "O1");
  // M2 has no parentmanufacturer, so its parent BaseA is looked up in Native.
  EXPECT_EQ(cat.FindParentDriver(m2).node, Find("Native", "BaseA").node);
  EXPECT_EQ(cat.FindParentDriver(o1).node, Find("Brand", "M1").node) << "parentmanufacturer";
  EXPECT_TRUE(cat.FindParentDriver(m5).Empty()) << "missing parent";
  // BaseA has no parent attribute, so there is no parent to return.
  EXPECT_TRUE(cat.FindParentDriver(Find("Native", "BaseA")).Empty());
  EXPECT_TRUE(cat.FindParentDriver(CatalogueRef{}).Empty());

  EXPECT_EQ(GetUsbName(m2), "USBPRINT\\NativeBaseA0001");
  // An attribute that is present but empty is still a value: the result holds "" rather than
  // nullopt.
  EXPECT_EQ(GetInheritedAttribute(m3, "usbname"), std::optional<std::string>(""));
  EXPECT_EQ(GetUsbName(m3), "") << "an empty value does not consult the parent";
  // M5's parent "Missing" is not found, so the chain ends without a value.
  EXPECT_EQ(GetInheritedAttribute(m5, "usbname"), std::nullopt);
  EXPECT_EQ(GetInheritedAttribute(o1, "comment"), "base comment") << "chain of two";
  EXPECT_EQ(GetCustomName(o1), "Base A");
  EXPECT_EQ(GetInheritedAttribute(o1, "Comment"), std::nullopt) << "attribute names are case-sensitive";
  // "parent" is an ordinary attribute to the look-up, found on M2 itself.
  EXPECT_EQ(GetInheritedAttribute(m2, "parent"), "BaseA");
  EXPECT_EQ(GetInheritedAttribute(CatalogueRef{}, "usbname"), std::nullopt);

  EXPECT_EQ(GetName(o1), "O1");
  // Getters on an empty reference return "" instead of failing.
  EXPECT_EQ(GetName(CatalogueRef{}), "");
  EXPECT_EQ(GetManufacturerMode(o1), "Other");
  EXPECT_EQ(GetManufacturerMode(CatalogueRef{}), "");
}

// When the inherited look-up finds nothing, each typed getter falls back to its own default: wifi
// and lan default to true, udpsearch to false.
TEST_F(CatalogueQueryTest, TypedGettersFallBackToTheirDefaults) {
  CatalogueRef m4 = Find("Brand", "M4"), m5 = Find("Brand", "M5"), m1 = Find("Brand", "M1");
  // wifi: parent says 0; empty own value is false; nothing set anywhere is true.
  EXPECT_FALSE(GetWifi(m1));
  // M4's own wifi="" stops the look-up before BaseB is reached, and an empty text reads as false.
  EXPECT_FALSE(GetWifi(m4));
  // M5's chain ends at a missing parent, so the default of true applies.
  EXPECT_TRUE(GetWifi(m5));
  EXPECT_FALSE(GetLan(m4)) << "\"no\" from the parent";
  EXPECT_TRUE(GetUdpSearch(m4)) << "\"Yes\" from the parent";

  // A driver with a broken parent chain and an empty reference both give the defaults, so a failed
  // chain is treated like having no driver at all.
  for (const CatalogueRef& r : {m5, CatalogueRef{}}) {
    EXPECT_EQ(GetUsbName(r), "");
    EXPECT_EQ(GetCustomName(r), "");
    EXPECT_EQ(GetComment(r), "");
    EXPECT_FALSE(GetBtAdapter(r));
    // Among the Bluetooth getters, GetBluetoothDriver defaults to true while GetBtAdapter defaults
    // to false.
    EXPECT_TRUE(GetBluetoothDriver(r));
    EXPECT_TRUE(GetWifi(r));
    EXPECT_TRUE(GetLan(r));
    EXPECT_FALSE(GetUdpSearch(r));
    EXPECT_FALSE(GetConfigUsbNetwork(r));
    EXPECT_FALSE(GetConfigBluetoothNetwork(r));
    EXPECT_FALSE(GetLanguageMonitor(r));
    EXPECT_FALSE(GetCustomPrintTestPage(r));
  }
}

// The order is: the driver's own attribute, then its own section's attribute, then attributes met
// while climbing the parent chain.
TEST_F(CatalogueQueryTest, CustomPrintTestPageLooksAtTheOwnSectionBeforeTheParents) {
  EXPECT_TRUE(GetCustomPrintTestPage(Find("Native", "BaseA")));
  // Brand's section says 0 before BaseA's 1 is reached.
  EXPECT_FALSE(GetCustomPrintTestPage(Find("Brand", "M2")));
  // Other's section says nothing; the chain reaches M1 and then BaseA. M1's own section
  // (Brand, "0") is not consulted for O1.
  EXPECT_TRUE(GetCustomPrintTestPage(Find("Other", "O1")));
  // O2's own "0" is used before BaseA's "1" is ever reached.
  EXPECT_FALSE(GetCustomPrintTestPage(Find("Other", "O2"))) << "own value first";
  // The plain inherited look-up never consults sections.
  EXPECT_EQ(GetInheritedAttribute(Find("Brand", "M2"), "customprinttestpage"), "1");
}

// Header accessors read the root element's attributes. Version texts become int32 values in the
// same way as the table in the next test.
TEST_F(CatalogueQueryTest, HeaderAndPapers) {
  EXPECT_EQ(cat.Model(), "Velmora");
  EXPECT_EQ(cat.Product(), "产品");
  EXPECT_EQ(cat.ProductEn(), "Product");
  EXPECT_EQ(cat.Company(), "公司");
  EXPECT_EQ(cat.CompanyEn(), "Company");
  EXPECT_EQ(cat.Website(), "https://velmora.example");
  EXPECT_EQ(cat.Email(), "help@velmora.example");
  EXPECT_EQ(cat.Tel(), "555-0100");
  EXPECT_EQ(cat.Copyright(), "(C) Velmora");
  EXPECT_EQ(cat.Time(), "2024-06-11 09:30");
  EXPECT_EQ(cat.Version(0), 2);
  // "0x1F" is read as hexadecimal, giving 31.
  EXPECT_EQ(cat.Version(1), 31);
  // "7abc" stops at the first non-digit, giving 7.
  EXPECT_EQ(cat.Version(2), 7);
  // "99999999999" is beyond the int32 range, so it is clamped to INT32_MAX.
  EXPECT_EQ(cat.Version(3), INT32_MAX);
  // Indices outside 0..3 return 0.
  EXPECT_EQ(cat.Version(4), 0);
  EXPECT_EQ(cat.Version(-1), 0);
  // VersionText joins the four parsed numbers with dots, not the raw attribute texts.
  EXPECT_EQ(cat.VersionText(), "2.31.7.2147483647");
  // Collects every Paper of every Papers group in document order. A Paper without a name
  // contributes "".
  EXPECT_EQ(cat.PaperNames(), (std::vector<std::string>{"4 x 6 in", "2 x 1 in", "80 x 200 mm", ""}));
}

// Each row builds a one-driver document that puts the same value on wifi, lan and udpsearch. In
// this table, a value reads as true when its first character is 1, T, t, Y or y; so "10" is true,
// but " 1" and "on" are false.
TEST(CatalogueValueForms, BooleansAndIntegersAsTheCatalogueWritesThem) {
  struct BoolCase {
    // nullptr leaves all three attributes off, so each getter's default shows instead.
    const char* value;  // nullptr: attribute absent
    bool expected;
  };
  const BoolCase bools[] = {{"1", true},  {"T", true},      {"Y", true},  {"t", true},   {"y", true},
                            {"true", true}, {"yes", true},  {"10", true}, {"0", false},  {"F", false},
                            {"false", false}, {"no", false}, {"N", false}, {"", false},  {" 1", false},
                            {"2", false}, {"on", false},    {"是", false}, {nullptr, true}};
  for (const BoolCase& c : bools) {
    std::string xml = "<Drivers><Manufacturers><Manufacturer mode=\"M\"><Driver name=\"d\"";
    if (c.value) xml += std::string(" wifi=\"") + c.value + "\" lan=\"" + c.value + "\" udpsearch=\"" + c.value + "\"";
    xml += "/></Manufacturer></Manufacturers></Drivers>";
    Catalogue cat;
    ASSERT_TRUE(cat.LoadBytes(Bytes(xml)));
    CatalogueRef d = cat.FirstDriver("M");
    EXPECT_EQ(GetWifi(d), c.expected) << (c.value ? c.value : "(absent)");
    EXPECT_EQ(GetLan(d), c.expected) << (c.value ? c.value : "(absent)");
    // An absent udpsearch defaults to false, unlike wifi and lan, so only the absent row expects
    // false here.
    EXPECT_EQ(GetUdpSearch(d), c.value ? c.expected : false) << (c.value ? c.value : "(absent)");
  }

  // In these rows, leading whitespace and a sign are accepted. "0x" or "0X" selects hexadecimal,
  // and reading stops at the first invalid character. Values out of range clamp to INT32_MIN or
  // INT32_MAX, and "007" shows a leading zero still reads as decimal.
  struct IntCase {
    const char* value;
    int32_t expected;
  };
  const IntCase ints[] = {{"0", 0},           {"42", 42},          {"-7", -7},          {"+7", 7},
                          {"  12", 12},       {"\t-3", -3},        {"0x1F", 31},        {"0X1f", 31},
                          {"-0x10", -16},     {"0x", 0},           {"12abc", 12},       {"3.9", 3},
                          {"abc", 0},         {"", 0},             {"2147483647", INT32_MAX},
                          {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-99999999999", INT32_MIN},
                          {"0xFFFFFFFF", INT32_MAX}, {"007", 7}};
  for (const IntCase& c : ints) {
    // The value is pasted in raw; no row contains a quote or ampersand, so the XML stays well
    // formed.
    std::string xml = std::string("<Drivers version2=\"") + c.value + "\"/>";
    Catalogue cat;
    ASSERT_TRUE(cat.LoadBytes(Bytes(xml)));
    EXPECT_EQ(cat.Version(2), c.expected) << '"' << c.value << '"';
  }
}

// Each loop ends its look-up as "not found" once a driver repeats in the chain.
TEST(CatalogueParentChains, LoopingAndSelfNamedChainsEnd) {
  constexpr std::string_view kLoops = R"(<Drivers><Manufacturers>
    <Manufacturer mode="Native">
      <Driver name="A" parent="B" comment="on A"/>
      <Driver name="B" parent="A" usbname="USBPRINT\B0001"/>
      <Driver name="Self" parent="Self"/>
      <Driver name="C" parent="D" parentmanufacturer="Loop"/>
    </Manufacturer>
    <Manufacturer mode="Loop">
      <Driver name="D" parent="C"/>
      <Driver name="E" parent="D" parentmanufacturer="Loop" lan="0"/>
    </Manufacturer>
  </Manufacturers></Drivers>)";
  Catalogue cat;
  ASSERT_TRUE(cat.LoadBytes(Bytes(kLoops)));
  CatalogueRef a = cat.FindDriver("Native", "A"), b = cat.FindDriver("Native", "B");
  CatalogueRef self = cat.FindDriver("Native", "Self"), e = cat.FindDriver("Loop", "E");
  // A -> B -> A: neither has wifi, so the look-up ends with nullopt and GetWifi falls back to
  // true.
  EXPECT_EQ(GetInheritedAttribute(a, "wifi"), std::nullopt);
  EXPECT_TRUE(GetWifi(a));
  // A's usbname comes from B, one step up, before the repeat of A is reached.
  EXPECT_EQ(GetUsbName(a), "USBPRINT\\B0001");
  EXPECT_EQ(GetComment(b), "on A");
  // FindParentDriver does no loop check: Self's parent resolves to Self itself.
  EXPECT_EQ(cat.FindParentDriver(self).node, self.node);
  EXPECT_EQ(GetInheritedAttribute(self, "usbname"), std::nullopt);
  // The self-loop yields no value, and the Native section sets nothing, so the default of false
  // applies.
  EXPECT_FALSE(GetCustomPrintTestPage(self));
  EXPECT_EQ(GetInheritedAttribute(e, "usbname"), std::nullopt) << "E -> D -> C -> D";
  // E carries lan="0" itself, so it is found before the loop is entered.
  EXPECT_FALSE(GetLan(e));
  // The pseudo-mode walk meets A first, and A inherits B's usbname.
  EXPECT_EQ(GetName(cat.FindDriverByUsbName("QzntPrt", "USBPRINT\\B0001")), "A");
  // C has no parentmanufacturer, so D's parent is Native's C and the chain D -> C -> D finds no
  // usbname. That counts as "", so D is the first match in the Loop section.
  EXPECT_EQ(GetName(cat.FindDriverByUsbName("Loop", "")), "D");
}

// One chain of 20,000 models, each the parent of the one before (fuzz/catalogue_fuzzer):
// the look-ups once walked the whole chain with a quadratic loop check, so loading it
// (the index reads every model's inherited usbname) took hours. A look-up follows at
// most kMaxParentSteps parents; a value further up counts as not found, as in a loop.
TEST(CatalogueParentChains, ALongChainLoadsQuicklyAndEndsAfterTheStepLimit) {
  constexpr int kModels = 20000;
  std::string xml = "<Drivers><Manufacturers><Manufacturer mode=\"Native\">";
  // Model m(i) names m(i+1) as its parent, and only the last model carries usbname and lan. So
  // m(top - k) reaches those attributes after exactly k parent steps.
  for (int i = 0; i < kModels; ++i) {
    xml += "<Driver name=\"m" + std::to_string(i) + "\"";
    if (i + 1 < kModels) xml += " parent=\"m" + std::to_string(i + 1) + "\"";
    if (i + 1 == kModels) xml += " usbname=\"USBPRINT\\Top\" lan=\"0\"";
    xml += "/>";
  }
  xml += "</Manufacturer></Manufacturers></Drivers>";
  Catalogue cat;
  ASSERT_TRUE(cat.LoadBytes(Bytes(xml)));
  const int top = kModels - 1;
  // Covers both sides of the limit: kMaxParentSteps steps still reach the top model, one step more
  // does not, and top steps is the far end of the chain.
  for (int steps : {0, 1, static_cast<int>(kMaxParentSteps), static_cast<int>(kMaxParentSteps) + 1, top}) {
    CatalogueRef ref = cat.FindDriver("Native", "m" + std::to_string(top - steps));
    ASSERT_FALSE(ref.Empty()) << steps;
    const bool reached = steps <= static_cast<int>(kMaxParentSteps);
    EXPECT_EQ(GetUsbName(ref), reached ? "USBPRINT\\Top" : "") << steps;
    // Where lan="0" is found the result is false; otherwise the default of true applies.
    EXPECT_EQ(GetLan(ref), !reached) << steps;  // lan="0" up there, else the default
  }
  // The index agrees: the usbname finds the top model first in document order only
  // among those that reach it.
  EXPECT_EQ(GetName(cat.FindDriverByUsbName("Native", "USBPRINT\\Top")),
            "m" + std::to_string(top - static_cast<int>(kMaxParentSteps)));
  // Calls GetCustomPrintTestPage on every model in the full walk and discards the result. This
  // checks that walking the whole chain and looking up each model finishes.
  for (CatalogueRef ref = cat.FirstDriver("QzntPrt"); !ref.Empty(); ref = cat.NextDriver("QzntPrt", ref))
    (void)GetCustomPrintTestPage(ref);
}

}  // namespace
}  // namespace velmora::catalogue
