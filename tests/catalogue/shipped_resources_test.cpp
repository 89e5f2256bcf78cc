// The package's own catalogue and profile documents (resources/catalogue.xml and
// resources/profile.xml) hold what the program and its tests rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/profile.h"
#include "catalogue_test_support.h"

namespace velmora::catalogue {
namespace {

// Reads a file below VELMORA_SOURCE_DIR as raw bytes in 8 KiB chunks. A file that cannot be opened
// gives an empty string, and callers treat that as "not readable", not as an empty document.
std::string ReadSourceFile(const std::string& relative) {
  std::string path = std::string(VELMORA_SOURCE_DIR) + "/" + relative;
  std::string data;
  // The "rb" mode keeps the bytes unchanged, so a BOM or CRLF reaches the parser exactly as it is
  // stored in the file.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
  }
  return data;
}

// Fixture that loads the shipped catalogue for each test and collects the models found by walking
// with mode "QzntPrt". HeaderAndSections checks that walk against a direct count of Driver
// elements.
class ShippedCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xml = ReadSourceFile("resources/catalogue.xml");
    // An ASSERT in SetUp ends the test before any expectation can run on an empty catalogue.
    ASSERT_FALSE(xml.empty()) << "resources/catalogue.xml not readable below " << VELMORA_SOURCE_DIR;
    std::string error;
    ASSERT_TRUE(cat.LoadBytes(testing::Bytes(xml), &error)) << error;
    for (CatalogueRef r = cat.FirstDriver("QzntPrt"); !r.Empty(); r = cat.NextDriver("QzntPrt", r)) {
      models.push_back(r);
    }
  }
  // Collects the drivers of one section, by mode, in walk order. An unknown mode gives an empty
  // vector because FirstDriver returns an empty ref.
  std::vector<CatalogueRef> Section(std::string_view mode) const {
    std::vector<CatalogueRef> out;
    for (CatalogueRef r = cat.FirstDriver(mode); !r.Empty(); r = cat.NextDriver(mode, r)) out.push_back(r);
    return out;
  }

  Catalogue cat;
  std::vector<CatalogueRef> models;  // the all-sections walk
};

TEST_F(ShippedCatalogueTest, HeaderAndSections) {
  EXPECT_EQ(cat.Model(), "Velmora");
  EXPECT_EQ(cat.VersionText(), "1.0.0.0");
  // The About box shows only the version for this package.
  EXPECT_EQ(cat.Product() + cat.ProductEn() + cat.Company() + cat.CompanyEn() + cat.Website() + cat.Email() +
                cat.Tel() + cat.Time(),
            "");

  size_t documentModels = 0;
  std::vector<std::string> modes;
  for (pugi::xml_node m : cat.Document().child("Drivers").child("Manufacturers").children("Manufacturer")) {
    modes.push_back(m.attribute("mode").value());
    for (pugi::xml_node d = m.child("Driver"); d; d = d.next_sibling("Driver")) ++documentModels;
  }
  ASSERT_FALSE(modes.empty());
  // The first Manufacturer element must be the "Native" section. ShippedProfiles makes the same
  // demand of the profile document.
  EXPECT_EQ(modes[0], "Native");
  // A repeated mode shrinks the set below the vector's size. For example, five sections with two
  // named alike give 4 against 5.
  EXPECT_EQ(std::set<std::string>(modes.begin(), modes.end()).size(), modes.size()) << "one section per brand";
  for (const char* brand : {"Velmora", "Plimsy", "Morvex", "Hollisbrook", "Candoria"}) {
    EXPECT_FALSE(cat.FirstDriver(brand).Empty()) << brand;
  }
  EXPECT_EQ(models.size(), documentModels) << "the all-sections walk reaches every model";
  EXPECT_GE(Section("Native").size(), 8u);
  EXPECT_GE(Section("Velmora").size(), 40u);
  // rfind(prefix, 0) returns 0 only when the name starts with "Candoria ", so this is a pure
  // prefix check.
  for (const CatalogueRef& r : Section("Candoria")) EXPECT_EQ(GetName(r).rfind("Candoria ", 0), 0u) << GetName(r);
}

TEST_F(ShippedCatalogueTest, NamesParentsAndUsbNames) {
  std::set<std::string> names;
  std::map<std::string, std::set<std::string>> usbBySection;
  // Matches "USBPRINT\", then characters other than a backslash, ending in four uppercase hex
  // digits. For example, in "USBPRINT\VelmoraVL-420DE176" the part "VelmoraVL-420D" takes the
  // middle and "E176" the hex run.
  const std::regex usbForm(R"(USBPRINT\\[^\\]+[0-9A-F]{4})");
  // These flags require the shipped data to keep at least one 7-character name, one 8-character
  // name and one model without a usbname.
  bool len7 = false, len8 = false, noUsb = false;
  for (const CatalogueRef& r : models) {
    const std::string name = GetName(r), mode = GetManufacturerMode(r), usb = GetUsbName(r);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << "duplicate model name " << name;
    len7 |= name.size() == 7;
    len8 |= name.size() == 8;
    // Native models carry no parent attribute. Every other model must resolve its parent to a
    // model in the Native section.
    if (mode == "Native") {
      EXPECT_FALSE(r.node.attribute("parent")) << name;
    } else {
      CatalogueRef parent = cat.FindParentDriver(r);
      ASSERT_FALSE(parent.Empty()) << name << " names a parent that does not exist";
      EXPECT_EQ(GetManufacturerMode(parent), "Native") << name;
    }
    if (usb.empty()) {
      noUsb = true;
      continue;
    }
    EXPECT_TRUE(std::regex_match(usb, usbForm)) << name << ": " << usb;
    // USB names must be unique within a section. The same name in two different sections is
    // allowed because each mode has its own set.
    EXPECT_TRUE(usbBySection[mode].insert(usb).second) << "two models of " << mode << " share " << usb;
    // The USB-name lookup must return this exact model, so the index agrees with the walk.
    EXPECT_EQ(cat.FindDriverByUsbName(mode, usb), r) << name;
  }
  EXPECT_TRUE(len7 && len8) << "names of 7 and of 8 characters (model listing)";
  EXPECT_TRUE(noUsb) << "a model without usbname";
}

TEST_F(ShippedCatalogueTest, EveryWizardAttributeAppearsSetInheritedTrueAndFalse) {
  // Pairs an attribute name with the typed getter that reads it, so that one loop can check every
  // wizard attribute.
  struct Attribute {
    const char* name;
    bool (*get)(const CatalogueRef&);
  };
  const Attribute attributes[] = {{"btadapter", GetBtAdapter},
                                  {"bluetoothdriver", GetBluetoothDriver},
                                  {"wifi", GetWifi},
                                  {"lan", GetLan},
                                  {"udpsearch", GetUdpSearch},
                                  {"configusbnetwork", GetConfigUsbNetwork},
                                  {"configbluetoothnetwork", GetConfigBluetoothNetwork},
                                  {"languagemonitor", GetLanguageMonitor},
                                  {"customprinttestpage", GetCustomPrintTestPage}};
  for (const Attribute& a : attributes) {
    bool own = false, inherited = false, isTrue = false, isFalse = false;
    // Over the Velmora section: "own" needs a model that sets the attribute itself, and
    // "inherited" needs a model that lacks it but still gets a value through
    // GetInheritedAttribute. isTrue and isFalse need both getter results to occur.
    for (const CatalogueRef& r : Section("Velmora")) {
      (r.node.attribute(a.name) ? own : inherited) |= GetInheritedAttribute(r, a.name).has_value();
      (a.get(r) ? isTrue : isFalse) = true;
    }
    // Fails, naming the attribute, if the shipped data stops covering any of the four cases.
    EXPECT_TRUE(own && inherited && isTrue && isFalse) << a.name;
  }
  // Text attributes have no boolean getter, so only the set and inherited forms are required.
  for (const char* text : {"usbname", "customname", "comment"}) {
    bool own = false, inherited = false;
    for (const CatalogueRef& r : Section("Velmora")) {
      (r.node.attribute(text) ? own : inherited) |= GetInheritedAttribute(r, text).has_value();
    }
    EXPECT_TRUE(own && inherited) << text;
  }
  // customprinttestpage on a section element.
  bool sectionSays = false;
  for (pugi::xml_node m : cat.Document().child("Drivers").child("Manufacturers").children("Manufacturer")) {
    // Converting the pugixml attribute to bool gives true whenever it is present, whatever its
    // value, so customprinttestpage="0" also counts.
    sectionSays |= static_cast<bool>(m.attribute("customprinttestpage"));
  }
  EXPECT_TRUE(sectionSays);
}

TEST_F(ShippedCatalogueTest, PapersAreRealSizesAndModelPaperListsExist) {
  std::set<std::string> types;
  // Each Papers element under Form is one paper list named by its type. Each size must look like
  // "210, 297" or "215.9, 279.4": numbers with optional decimals, separated by a comma and exactly
  // one space.
  for (pugi::xml_node p : cat.Document().child("Drivers").child("Form").children("Papers")) {
    types.insert(p.attribute("type").value());
    for (pugi::xml_node paper : p.children("Paper")) {
      EXPECT_STRNE(paper.attribute("name").value(), "");
      EXPECT_TRUE(std::regex_match(paper.attribute("size").value(), std::regex(R"(\d+(\.\d+)?, \d+(\.\d+)?)")))
          << paper.attribute("size").value();
    }
  }
  EXPECT_GE(types.size(), 6u);
  EXPECT_FALSE(cat.PaperNames().empty());
  for (const CatalogueRef& r : models) {
    // A model's paperlist, whether set or inherited, must name one of the collected types. Models
    // without one are not checked.
    if (auto list = GetInheritedAttribute(r, "paperlist")) {
      EXPECT_TRUE(types.count(*list)) << GetName(r);
    }
  }
}

TEST(ShippedProfiles, NativeFirstAndEveryBrandHasASection) {
  const std::string xml = ReadSourceFile("resources/profile.xml");
  ASSERT_FALSE(xml.empty());
  ProfileDocument doc;
  std::string error;
  ASSERT_TRUE(doc.LoadBytes(testing::Bytes(xml), &error)) << error;
  Catalogue cat;
  // The catalogue is loaded so that each profile name can be matched against a catalogue section
  // of the same mode.
  ASSERT_TRUE(cat.LoadBytes(testing::Bytes(ReadSourceFile("resources/catalogue.xml"))));

  const std::vector<pugi::xml_node> profiles = doc.Profiles();
  ASSERT_GE(profiles.size(), 2u);
  // Profile order matters: the first profile must be Native, just as the first catalogue section
  // is.
  EXPECT_EQ(LoadProfile(profiles[0]).Name, "Native");
  for (const pugi::xml_node& m : profiles) {
    const ManufacturerProfile p = LoadProfile(m);
    EXPECT_FALSE(cat.FirstDriver(p.Name).Empty()) << p.Name << " has no catalogue section";
    // DefaultSetupPortType must lie between -1 and 6 inclusive.
    EXPECT_GE(p.DefaultSetupPortType, -1);
    EXPECT_LE(p.DefaultSetupPortType, 6);
  }
  // The start-up profile names a profile of the document; the command line would pick
  // the same brand.
  ManufacturerProfile current = InitialProfile(cat);
  // FindProfile returns an empty node when no profile has that name, so the start-up profile must
  // exist in the document.
  EXPECT_FALSE(doc.FindProfile(current.Name).empty());
  ManufacturerProfile chosen;
  // ChooseFirstProfile fills `chosen` from the document and returns false on failure. Its pick
  // must match the start-up profile.
  ASSERT_TRUE(ChooseFirstProfile(chosen, doc));
  EXPECT_EQ(chosen.Name, current.Name);
}

}  // namespace
}  // namespace velmora::catalogue
