// The catalogue (XML 131) and the manufacturer profile document (XML 132): load the
// bytes into both holders, as start-up loads the two resources, then run what the
// program runs on them — the profile choice, the header, the model walks in every
// section and across all of them, the look-ups by name and by USB id, every inherited
// attribute — and compare the indexed look-ups with their plain linear definitions
// (tests/catalogue/naive_catalogue.h).
//
// One input feeds both documents: a document may hold a <Drivers> and a
// <Manufacturers> element side by side (the XML reader takes several top-level
// elements), so the fuzzer can make the profile's names meet the catalogue's modes.
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/profile.h"
#include "fuzz_check.h"
#include "../tests/catalogue/naive_catalogue.h"

using namespace velmora;
using catalogue::Catalogue;
using catalogue::CatalogueRef;

namespace {

// The naive look-ups are quadratic and worse; they are compared for the first models
// met only, so that a large input stays fast.
constexpr size_t kCompared = 32;

void QueryModel(const CatalogueRef& ref) {
  (void)catalogue::GetName(ref);
  (void)catalogue::GetManufacturerMode(ref);
  (void)catalogue::GetUsbName(ref);
  (void)catalogue::GetCustomName(ref);
  (void)catalogue::GetComment(ref);
  (void)catalogue::GetBtAdapter(ref);
  (void)catalogue::GetBluetoothDriver(ref);
  (void)catalogue::GetWifi(ref);
  (void)catalogue::GetLan(ref);
  (void)catalogue::GetUdpSearch(ref);
  (void)catalogue::GetConfigUsbNetwork(ref);
  (void)catalogue::GetConfigBluetoothNetwork(ref);
  (void)catalogue::GetLanguageMonitor(ref);
  (void)catalogue::GetCustomPrintTestPage(ref);
}

// The walk of `mode` through FirstDriver/NextDriver, checked against the naive walk.
std::vector<CatalogueRef> Walk(const Catalogue& c, const std::string& mode) {
  std::vector<CatalogueRef> refs;
  for (CatalogueRef ref = c.FirstDriver(mode); !ref.Empty(); ref = c.NextDriver(mode, ref)) {
    FUZZ_CHECK(ref.catalogue == &c);
    refs.push_back(ref);
  }
  const std::vector<pugi::xml_node> naive = catalogue::naive::Walk(c.Document(), mode);
  FUZZ_CHECK(naive.size() == refs.size());
  for (size_t i = 0; i < refs.size(); ++i) FUZZ_CHECK(refs[i].node == naive[i]);
  return refs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes = fuzz::Bytes(data, size);
  Catalogue cat;
  catalogue::ProfileDocument profiles;
  std::string error;
  if (!cat.LoadBytes(bytes, &error)) {
    fuzz::Note("partial document: " + error);
    FUZZ_CHECK(!error.empty());
  }
  (void)profiles.LoadBytes(bytes);
  // A document that does not parse keeps what was parsed before the fault: the
  // program goes on with it, so everything below runs on partial documents too.
  FUZZ_CHECK(cat.Loaded() && profiles.Loaded());

  // Start-up: the profile from the catalogue's header, then the first profile of the
  // document that is not "Native"; the command line lists the models of its section.
  catalogue::ManufacturerProfile profile = catalogue::InitialProfile(cat);
  (void)cat.VersionText();
  (void)cat.Time();
  (void)cat.PaperNames();
  profile.Name.clear();
  (void)catalogue::ChooseFirstProfile(profile, profiles);
  fuzz::Note("profile: \"" + profile.Name + "\"");

  std::set<std::string> modes = {std::string(catalogue::kAllManufacturers), std::string(catalogue::kNativeSection),
                                 profile.Name};
  for (const pugi::xml_node& m : profiles.Profiles()) {
    const catalogue::ManufacturerProfile p = catalogue::LoadProfile(m);
    FUZZ_CHECK(profiles.FindProfile(p.Name) != pugi::xml_node());
    modes.insert(p.Name);
  }
  for (const pugi::xml_node& m : cat.Document().child("Drivers").child("Manufacturers").children("Manufacturer"))
    modes.insert(m.attribute("mode").value());

  const pugi::xml_document& doc = cat.Document();
  size_t compared = 0;
  for (const std::string& mode : modes) {
    for (const CatalogueRef& ref : Walk(cat, mode)) {
      QueryModel(ref);
      const std::string name = catalogue::GetName(ref);
      const std::string usbName = catalogue::GetUsbName(ref);
      (void)catalogue::GetInheritedAttribute(ref, "parent");
      if (compared++ >= kCompared) continue;
      // The indexed look-ups answer as their linear definitions do.
      FUZZ_CHECK(cat.FindDriver(mode, name).node == catalogue::naive::FindDriver(doc, mode, name));
      FUZZ_CHECK(cat.FindDriverByUsbName(mode, usbName).node == catalogue::naive::FindByUsbName(doc, mode, usbName));
      FUZZ_CHECK(cat.FindParentDriver(ref).node == catalogue::naive::FindParent(doc, ref.node));
      FUZZ_CHECK(catalogue::GetInheritedAttribute(ref, "usbname") ==
                 catalogue::naive::Inherited(doc, ref.node, "usbname"));
      FUZZ_CHECK(catalogue::GetInheritedAttribute(ref, "wifi") == catalogue::naive::Inherited(doc, ref.node, "wifi"));
    }
  }
  return 0;
}
