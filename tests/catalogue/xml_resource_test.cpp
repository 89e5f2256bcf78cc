// Loading the embedded documents: once, from the resource port, with the debugger
// texts of each failure, keeping what a broken document held before its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/profile.h"
#include "catalogue_test_support.h"
#include "platform/resources.h"

namespace velmora::catalogue {
namespace {

using testing::ScopedPlatform;
using Lines = std::vector<std::string>;

// Smallest useful catalogue: one section "Velmora" with one model that has a USB name, enough for
// lookups by name and by USB name.
constexpr std::string_view kSmall = R"(<Drivers model="Velmora" version0="1">
 <Manufacturers>
  <Manufacturer mode="Velmora"><Driver name="VL-420D" usbname="USBPRINT\VelmoraVL-420DE176"/></Manufacturer>
 </Manufacturers>
</Drivers>)";

void ExpectEmptyCatalogue(const Catalogue& cat) {
  EXPECT_TRUE(cat.FirstDriver("QzntPrt").Empty());
  EXPECT_TRUE(cat.FirstDriver("Velmora").Empty());
  EXPECT_TRUE(cat.FindDriver("Velmora", "VL-420D").Empty());
  EXPECT_TRUE(cat.FindDriverByUsbName("QzntPrt", "").Empty());
  EXPECT_TRUE(cat.FindDriverByUsbName("Velmora", "USBPRINT\\VelmoraVL-420DE176").Empty());
  EXPECT_EQ(cat.Model(), "");
  EXPECT_EQ(cat.VersionText(), "0.0.0.0");
  EXPECT_TRUE(cat.PaperNames().empty());
}

// Once Loaded() is true, a second call neither looks the resource up again (finds stays 1) nor
// replaces the document with the newly added content.
TEST(LoadXmlResource, LoadsTheResourceOnce) {
  ScopedPlatform p;
  p.resources.Add("XML", platform::kResourceCatalogue, std::string(kSmall));
  Catalogue cat;
  LoadXmlResource(platform::kResourceCatalogue, cat);
  ASSERT_TRUE(cat.Loaded());
  EXPECT_EQ(GetName(cat.FindDriverByUsbName("Velmora", "USBPRINT\\VelmoraVL-420DE176")), "VL-420D");
  EXPECT_EQ(cat.Model(), "Velmora");
  // A successful load writes nothing to the debugger output.
  EXPECT_TRUE(p.system.debug.empty());

  p.resources.Add("XML", platform::kResourceCatalogue, "<Drivers model=\"Other\"/>");
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_EQ(p.resources.finds, 1);
  EXPECT_EQ(cat.Model(), "Velmora");
}

TEST(LoadXmlResource, MissingResourceLeavesTheHolderUnloadedAndSilent) {
  ScopedPlatform p;
  // A resource with the right id but another type does not count. The catalogue stays unloaded and
  // nothing is written to the debugger output.
  p.resources.Add("ZIPRES", platform::kResourceCatalogue, std::string(kSmall));  // other type
  Catalogue cat;
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_FALSE(cat.Loaded());
  EXPECT_TRUE(p.system.debug.empty());
  ExpectEmptyCatalogue(cat);

  // kErrorResourceTypeNotFound is also a silent miss, unlike the other failures tested below.
  p.resources.Fail("XML", platform::kResourceCatalogue, platform::kErrorResourceTypeNotFound);
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_FALSE(cat.Loaded());
  EXPECT_TRUE(p.system.debug.empty());
}

TEST(LoadXmlResource, LoadFailureAndEmptyResourceAreReportedAndLeaveItUnloaded) {
  ScopedPlatform p;
  Catalogue cat;
  // Any other find failure, here kErrorNotEnoughMemory, writes one debug line and leaves the
  // holder unloaded.
  p.resources.Fail("XML", platform::kResourceCatalogue, platform::kErrorNotEnoughMemory);
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_FALSE(cat.Loaded());
  EXPECT_EQ(p.system.debug, Lines{"load packaga resource error"});

  // An empty resource is found but rejected with its own debug line, appended after the earlier
  // one.
  p.resources.Add("XML", platform::kResourceCatalogue, "");
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_FALSE(cat.Loaded());
  EXPECT_EQ(p.system.debug, (Lines{"load packaga resource error", "load packaga resource error size == 0"}));
  ExpectEmptyCatalogue(cat);

  // Not loaded: a later call tries again.
  p.resources.Add("XML", platform::kResourceCatalogue, std::string(kSmall));
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_TRUE(cat.Loaded());
  EXPECT_FALSE(cat.FirstDriver("Velmora").Empty());
}

TEST(LoadXmlResource, NoResourcesPortDoesNothing) {
  ScopedPlatform p;
  // Copies the installed ports, clears the resources port and installs the copy, so
  // LoadXmlResource finds no port at all.
  platform::Platform ports = platform::Current();
  ports.resources = nullptr;
  platform::Install(ports);
  Catalogue cat;
  LoadXmlResource(platform::kResourceCatalogue, cat);
  EXPECT_FALSE(cat.Loaded());
}

TEST(LoadXmlResource, ParseErrorKeepsThePartialDocumentAndReportsTheLibraryText) {
  // Each case gives the resource bytes, the single debug line expected ("" for none) and the model
  // names the walk finds afterwards.
  struct Case {
    std::string xml;
    std::string debug;
    std::vector<std::string> walk;  // names of the all-sections walk afterwards
  };
  // Opens Drivers, Manufacturers and one Manufacturer "A" without closing them, so each case can
  // end the text at a chosen point.
  const std::string head = "<Drivers model=\"Velmora\"><Manufacturers><Manufacturer mode=\"A\">";
  // The parser keeps the nodes read before an error. A truncated tag still keeps "y", a wrong
  // closing tag keeps models of both sections, and a bad attribute on "x" keeps "x". Blank and
  // binary input give no root at all.
  const Case cases[] = {
      {head + "<Driver name=\"x\"/><Driver name=\"y\" ", "Error parsing start element tag", {"x", "y"}},
      {head + "<Driver name=\"x\"/><Driver name=\"y\"/>", "Start-end tags mismatch", {"x", "y"}},
      {head + "<Driver name=\"x\"/></Manufacturer><Manufacturer mode=\"B\"><Driver name=\"y\"/></Wrong>",
       "Start-end tags mismatch",
       {"x", "y"}},
      {head + "<Driver name=\"x\" usbname=USBPRINT/>", "Error parsing element attribute", {"x"}},
      {"   ", "No document element found", {}},
      {std::string("\x00\x01\x02\xff\xfe garbage", 14), "No document element found", {}},
      {"<Drivers><Manufacturers><Manufacturer mode=\"A\"><Driver name=\"x\"/></Manufacturer></Manufacturers></Drivers><more/>",
       "", {"x"}},  // a second root element is accepted by default
  };
  for (const Case& c : cases) {
    ScopedPlatform p;
    p.resources.Add("XML", platform::kResourceCatalogue, c.xml);
    Catalogue cat;
    LoadXmlResource(platform::kResourceCatalogue, cat);
    // Even after a parse error the catalogue counts as loaded, holding whatever was parsed.
    EXPECT_TRUE(cat.Loaded()) << c.xml;
    EXPECT_EQ(p.system.debug, c.debug.empty() ? Lines{} : Lines{c.debug}) << c.xml;
    std::vector<std::string> walk;
    for (CatalogueRef r = cat.FirstDriver("QzntPrt"); !r.Empty(); r = cat.NextDriver("QzntPrt", r)) {
      walk.push_back(GetName(r));
    }
    EXPECT_EQ(walk, c.walk) << c.xml;
    // Cases that found models also check that the name index holds "x" in section "A".
    if (!c.walk.empty()) {
      EXPECT_FALSE(cat.FindDriver("A", "x").Empty()) << "indexed after a partial load";
    }

    // Loaded: no second attempt.
    LoadXmlResource(platform::kResourceCatalogue, cat);
    EXPECT_EQ(p.resources.finds, 1);
  }
}

TEST(LoadXmlResource, EncodingIsDetectedFromTheData) {
  // The same document in five encodings. Each must give the same UTF-8 model text. UTF-16LE is
  // built with its BOM, low byte first; big-endian is built without a BOM, high byte first.
  const std::string utf8 = "<Drivers model=\"Müller 打印\"/>";
  std::string utf8Bom = "\xEF\xBB\xBF" + utf8;
  std::string utf16le = "\xFF\xFE";
  for (char16_t c : std::u16string(u"<Drivers model=\"Müller 打印\"/>")) {
    utf16le += static_cast<char>(c & 0xFF);
    utf16le += static_cast<char>(c >> 8);
  }
  std::string utf16beNoBom;
  for (char16_t c : std::u16string(u"<Drivers model=\"Müller 打印\"/>")) {
    utf16beNoBom += static_cast<char>(c >> 8);
    utf16beNoBom += static_cast<char>(c & 0xFF);
  }
  // Only the XML declaration says these bytes are ISO-8859-1, yet Model() must still return text
  // equal to the UTF-8 literal "Müller".
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Drivers model=\"M\xFCller\"/>";
  struct Case {
    const char* what;
    std::string bytes;
    const char* model;
  };
  const Case cases[] = {{"utf-8", utf8, "Müller 打印"},
                        {"utf-8 with BOM", utf8Bom, "Müller 打印"},
                        {"utf-16le with BOM", utf16le, "Müller 打印"},
                        {"utf-16be without BOM", utf16beNoBom, "Müller 打印"},
                        {"latin-1 by declaration", latin1, "Müller"}};
  for (const Case& c : cases) {
    Catalogue cat;
    std::string error;
    EXPECT_TRUE(cat.LoadBytes(testing::Bytes(c.bytes), &error)) << c.what << ": " << error;
    EXPECT_EQ(cat.Model(), c.model) << c.what;
  }
}

// The profile document loads from its own resource id, separate from the catalogue resource added
// beside it. FindProfile("velmora") finds the profile named "Velmora".
TEST(LoadXmlResource, ProfileDocumentLoadsFromItsOwnResource) {
  ScopedPlatform p;
  p.resources.Add("XML", platform::kResourceCatalogue, std::string(kSmall));
  p.resources.Add("XML", platform::kResourceProfile,
                  "<Manufacturers><Manufacturer><Name>Velmora</Name></Manufacturer></Manufacturers>");
  ProfileDocument profiles;
  LoadXmlResource(platform::kResourceProfile, profiles);
  ASSERT_TRUE(profiles.Loaded());
  EXPECT_EQ(LoadProfile(profiles.FindProfile("velmora")).Name, "Velmora");
}

// On a parse error LoadBytes returns false and sets error to the parser's text. It still replaces
// the earlier document with the partial new one, and both indexes follow it, so the old model and
// USB name are gone.
TEST(LoadBytes, ReportsTheErrorAndReplacesAnEarlierDocument) {
  Catalogue cat;
  std::string error;
  ASSERT_TRUE(cat.LoadBytes(testing::Bytes(kSmall), &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(cat.LoadBytes(testing::Bytes("<Drivers model=\"x\"><Manufacturers>"), &error));
  EXPECT_EQ(error, "Start-end tags mismatch");
  EXPECT_TRUE(cat.Loaded());
  EXPECT_EQ(cat.Model(), "x");
  EXPECT_TRUE(cat.FindDriver("Velmora", "VL-420D").Empty()) << "the index follows the new document";
  EXPECT_TRUE(cat.FindDriverByUsbName("Velmora", "USBPRINT\\VelmoraVL-420DE176").Empty());
}

}  // namespace
}  // namespace velmora::catalogue
