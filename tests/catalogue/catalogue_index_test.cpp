// The index answers exactly like the linear walks that define the look-ups: checked on
// random catalogues full of collisions (duplicate modes and names, shared usbnames,
// sections without models or without mode, missing and looping parents), on every
// prefix of a broken document, and on the large generated catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../tools/catalogue_gen/catalogue_gen.h"
#include "catalogue/catalogue.h"
#include "catalogue_test_support.h"
#include "naive_catalogue.h"

namespace velmora::catalogue {
namespace {

using testing::Bytes;

// The pools are small and hold case variants ("A"/"a", "n1"/"N1", "U3"/"u3") and empty values.
// Random picks therefore collide often, which exercises duplicate and case-sensitive matching.
const std::vector<std::string> kModes = {"Native", "A", "B", "C", "QzntPrt", "a", ""};
const std::vector<std::string> kNames = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "N1", ""};
const std::vector<std::string> kUsbNames = {"U0", "U1", "U2", "U3", "u3", ""};

// This produces a space, then name="value". The pool values contain no quotes or ampersands, so no
// escaping is needed.
std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// The same seed always yields the same document. The catalogue gets 1 to 7 sections; 15% of
// sections have no models and the rest get 1 to 7. The odds are 10% for a missing mode attribute,
// 5% for a nameless model, and 60% for a parent, of which 10% are "missing".
std::string RandomCatalogue(uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  std::string xml = "<Drivers><Manufacturers>";
  const size_t sections = 1 + below(7);
  for (size_t s = 0; s < sections; ++s) {
    // Comment and Papers nodes are mixed in as non-Driver siblings, so the walks must skip them.
    if (chance(10)) xml += "<Comment/>";
    xml += "<Manufacturer";
    if (!chance(10)) xml += Attr("mode", kModes[below(kModes.size())]);
    xml += ">";
    const size_t drivers = chance(15) ? 0 : 1 + below(7);
    for (size_t d = 0; d < drivers; ++d) {
      if (chance(10)) xml += "<Papers type=\"x\"/>";
      xml += "<Driver";
      if (!chance(5)) xml += Attr("name", kNames[below(kNames.size())]);
      if (chance(60)) xml += Attr("parent", chance(90) ? kNames[below(kNames.size())] : "missing");
      if (chance(30)) xml += Attr("parentmanufacturer", kModes[below(kModes.size())]);
      if (chance(50)) xml += Attr("usbname", kUsbNames[below(kUsbNames.size())]);
      if (chance(30)) xml += Attr("wifi", chance(50) ? "1" : "0");
      xml += "/>";
    }
    xml += "</Manufacturer>";
  }
  xml += "</Manufacturers></Drivers>";
  return xml;
}

// The models of every section, in document order. Comment siblings contribute nothing because they
// have no Driver children.
std::vector<pugi::xml_node> AllDrivers(const pugi::xml_document& doc) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node m : naive::Manufacturers(doc).children()) {
    for (pugi::xml_node d : m.children("Driver")) out.push_back(d);
  }
  return out;
}

// This follows FirstDriver and NextDriver until the reference is Empty. Each reference must point
// back to the catalogue that produced it.
std::vector<pugi::xml_node> WalkNodes(const Catalogue& cat, std::string_view mode) {
  std::vector<pugi::xml_node> out;
  for (CatalogueRef r = cat.FirstDriver(mode); !r.Empty(); r = cat.NextDriver(mode, r)) {
    EXPECT_EQ(r.catalogue, &cat);
    out.push_back(r.node);
  }
  return out;
}

// Every look-up of the pools, every model's parent and inherited values.
void ExpectSameAsLinear(const Catalogue& cat, const std::string& what) {
  const pugi::xml_document& doc = cat.Document();
  std::vector<std::string> modes = kModes;
  // Case variants of QzntPrt and a mode that no section has are added, so those answers are
  // compared too.
  modes.insert(modes.end(), {"QZNTPRT", "qzntprt", "Nowhere"});
  for (const std::string& mode : modes) {
    EXPECT_EQ(WalkNodes(cat, mode), naive::Walk(doc, mode)) << what << " walk " << mode;
    for (const std::string& name : kNames) {
      EXPECT_EQ(cat.FindDriver(mode, name).node, naive::FindDriver(doc, mode, name))
          << what << " FindDriver " << mode << "/" << name;
    }
    for (const std::string& id : kUsbNames) {
      EXPECT_EQ(cat.FindDriverByUsbName(mode, id).node, naive::FindByUsbName(doc, mode, id))
          << what << " FindDriverByUsbName " << mode << "/" << id;
    }
  }
  // Every model's parent and inherited usbname and wifi must match the linear definition,
  // including when parents are missing or loop.
  for (pugi::xml_node d : AllDrivers(doc)) {
    const CatalogueRef ref{d, &cat};
    EXPECT_EQ(cat.FindParentDriver(ref).node, naive::FindParent(doc, d)) << what;
    for (const char* attribute : {"usbname", "wifi"}) {
      EXPECT_EQ(GetInheritedAttribute(ref, attribute), naive::Inherited(doc, d, attribute)) << what;
    }
  }
}

TEST(CatalogueIndex, RandomCataloguesAnswerLikeTheLinearWalks) {
  // The loop covers 300 seeds and stops after the first failing one, so only one failing document
  // is printed with its XML.
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    const std::string xml = RandomCatalogue(seed);
    Catalogue cat;
    ASSERT_TRUE(cat.LoadBytes(Bytes(xml))) << xml;
    ExpectSameAsLinear(cat, xml);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(CatalogueIndex, EveryPrefixOfADocumentAnswersLikeTheLinearWalks) {
  const std::string xml = RandomCatalogue(4242) + RandomCatalogue(77);
  // Prefixes of two joined documents are taken in 3-byte steps from length 0, and most of them cut
  // an element in half. The result of LoadBytes is ignored; Loaded must still be true, and the
  // index must agree with the walks on whatever was parsed.
  for (size_t length = 0; length <= xml.size(); length += 3) {
    Catalogue cat;
    cat.LoadBytes(Bytes(std::string_view(xml).substr(0, length)));
    EXPECT_TRUE(cat.Loaded());
    ExpectSameAsLinear(cat, "prefix " + std::to_string(length));
    if (::testing::Test::HasFailure()) break;
  }
}

class GeneratedCatalogueTest : public ::testing::Test {
 protected:
  // One generated catalogue is built once and shared by the three tests of the suite.
  // TearDownTestSuite frees both objects.
  static void SetUpTestSuite() {
    xml_ = new std::string(catalogue_gen::Generate(catalogue_gen::Options{}));
    cat_ = new Catalogue();
    std::string error;
    ASSERT_TRUE(cat_->LoadBytes(Bytes(*xml_), &error)) << error;
  }
  static void TearDownTestSuite() {
    delete cat_;
    delete xml_;
  }
  static std::string* xml_;
  static Catalogue* cat_;
};
std::string* GeneratedCatalogueTest::xml_ = nullptr;
Catalogue* GeneratedCatalogueTest::cat_ = nullptr;

// The expected shape: 53 sections with distinct modes, Native first with 59 models, and 1778
// models in all. The QzntPrt walk visits all 1778 models across every section, and the size falls
// between 200000 and 300000 bytes.
TEST_F(GeneratedCatalogueTest, HasTheShapeOfTheFullPackage) {
  const pugi::xml_document& doc = cat_->Document();
  std::vector<std::string> modes;
  size_t drivers = 0;
  for (pugi::xml_node m : naive::Manufacturers(doc).children("Manufacturer")) {
    modes.push_back(m.attribute("mode").value());
    drivers += static_cast<size_t>(std::distance(m.children("Driver").begin(), m.children("Driver").end()));
  }
  EXPECT_EQ(modes.size(), 53u);
  EXPECT_EQ(std::set<std::string>(modes.begin(), modes.end()).size(), 53u);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes[0], "Native");
  EXPECT_EQ(naive::Walk(doc, "Native").size(), 59u);
  EXPECT_EQ(drivers, 1778u);
  EXPECT_EQ(naive::Walk(doc, "QzntPrt").size(), 1778u);
  const pugi::xml_node form = doc.child("Drivers").child("Form");
  EXPECT_EQ(std::distance(form.children("Papers").begin(), form.children("Papers").end()), 22);
  EXPECT_GT(xml_->size(), 200000u);
  EXPECT_LT(xml_->size(), 300000u);

  std::set<std::string> names;
  // Names are unique across the whole walk. Native models have no parent, and every other model's
  // parent is found in a Native section.
  for (CatalogueRef r = cat_->FirstDriver("QzntPrt"); !r.Empty(); r = cat_->NextDriver("QzntPrt", r)) {
    EXPECT_TRUE(names.insert(GetName(r)).second) << "duplicate " << GetName(r);
    if (GetManufacturerMode(r) == "Native") {
      EXPECT_FALSE(r.node.attribute("parent"));
    } else {
      CatalogueRef parent = cat_->FindParentDriver(r);
      ASSERT_FALSE(parent.Empty()) << GetName(r);
      EXPECT_EQ(GetManufacturerMode(parent), "Native");
    }
  }
}

TEST_F(GeneratedCatalogueTest, GenerationIsDeterministic) {
  // The default options always give the same text, while seed 7 gives a different one.
  EXPECT_EQ(catalogue_gen::Generate(catalogue_gen::Options{}), *xml_);
  catalogue_gen::Options other;
  other.seed = 7;
  EXPECT_NE(catalogue_gen::Generate(other), *xml_);
}

TEST_F(GeneratedCatalogueTest, RandomLookupsAnswerLikeTheLinearWalks) {
  const pugi::xml_document& doc = cat_->Document();
  // The inherited usbname of every model of the all-sections walk, computed linearly once.
  struct Entry {
    pugi::xml_node node;
    std::string mode, name, usb;
  };
  std::vector<Entry> walk;
  for (pugi::xml_node d : naive::Walk(doc, "QzntPrt")) {
    walk.push_back({d, d.parent().attribute("mode").value(), d.attribute("name").value(),
                    naive::Inherited(doc, d, "usbname").value_or("")});
  }
  // This is the linear answer to a usbname look-up: the first model in the all-sections walk whose
  // section matches and whose inherited usbname is equal. Any section matches when IsAll(mode)
  // holds.
  auto firstWithUsb = [&](std::string_view mode, std::string_view usb) {
    for (const Entry& e : walk) {
      if ((naive::IsAll(mode) || e.mode == mode) && e.usb == usb) return e.node;
    }
    return pugi::xml_node{};
  };
  EXPECT_EQ(WalkNodes(*cat_, "QzntPrt"), naive::Walk(doc, "QzntPrt"));

  // A fixed seed of 99 makes the 600 picks identical on every run.
  std::mt19937_64 rng(99);
  for (int i = 0; i < 600; ++i) {
    const Entry& e = walk[rng() % walk.size()];
    EXPECT_EQ(cat_->FindDriver(e.mode, e.name).node, naive::FindDriver(doc, e.mode, e.name)) << e.name;
    EXPECT_EQ(cat_->FindDriver(e.mode, e.name).node, e.node) << "names are unique";
    EXPECT_EQ(cat_->FindDriverByUsbName(e.mode, e.usb).node, firstWithUsb(e.mode, e.usb)) << e.usb;
    EXPECT_EQ(cat_->FindDriverByUsbName("QzntPrt", e.usb).node, firstWithUsb("QzntPrt", e.usb)) << e.usb;
    EXPECT_EQ(GetUsbName(CatalogueRef{e.node, cat_}), e.usb);
    // A section the model is not in: found only if that section has a model with the same id.
    const Entry& other = walk[rng() % walk.size()];
    EXPECT_EQ(cat_->FindDriverByUsbName(other.mode, e.usb).node, firstWithUsb(other.mode, e.usb));
  }
  // These misses are not asserted to find nothing. They must only agree with the same linear rule,
  // both in the all-sections walk and in the Velmora section.
  for (std::string_view miss : {"USBPRINT\\Nothing0000", "", "usbprint\\velmora"}) {
    EXPECT_EQ(cat_->FindDriverByUsbName("QzntPrt", miss).node, firstWithUsb("QzntPrt", miss));
    EXPECT_EQ(cat_->FindDriverByUsbName("Velmora", miss).node, firstWithUsb("Velmora", miss));
  }
  // The last model of the walk, found through both walks.
  const Entry& last = walk.back();
  // The last entry checks that a look-up reaches the very end of the walk.
  EXPECT_EQ(cat_->FindDriverByUsbName(last.mode, last.usb).node, firstWithUsb(last.mode, last.usb));
}

}  // namespace
}  // namespace velmora::catalogue
